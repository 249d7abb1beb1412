#include "proofing/checking/BackgroundSpelling.h"

#include "engine/layout/lines/Line.h"
#include "engine/layout/painting/LinePainter.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/view/ViewPagePainter.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "foundation/text/LangManager.h"
#include "platform/HeapUsage.h"
#include "proofing/ProofingServices.h"
#include "proofing/checking/LanguageGuessing.h"
#include "proofing/checking/SpellcheckRun.h"
#include "proofing/spelling/AutocorrectSource.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

namespace qlx {

namespace {

// Past this heap size the tick waits: checking would only add marks to a program short of
// memory.
constexpr std::size_t kTickHeapLimit = 0x39999996;
// Past this one painted paragraphs give their marks back.
constexpr std::size_t kMarksHeapLimit = 0x40000000;
constexpr int32_t kBulkSkipParagraphs = 1025;
// A tick's share of reading a checker's lexicons ahead of opening it.
constexpr auto kLexiconReadSlice = std::chrono::milliseconds(8);
// A tick's share of the rescan of the document's fields and notes.
constexpr auto kRangeRescanSlice = std::chrono::milliseconds(8);

uint64_t NowMs() {
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

bool AsYouTypeOn() { return (SpellingOptions() & SpellOption::AsYouType) != 0; }

bool HasWindow(TDoc& doc) {
  if (!ProofingServices().OpenDocuments) return false;
  const std::vector<TDoc*> open = ProofingServices().OpenDocuments();
  return std::find(open.begin(), open.end(), &doc) != open.end();
}

void RequestRefresh() {
  if (ProofingServices().RequestUIUpdate) ProofingServices().RequestUIUpdate();
}

class TScreenSpellingMarks final : public ISpellingMarks {
 public:
  const std::vector<TSpellingMark>* MarksForLine(TLine& line, bool inPageBox) override {
    if (!SpellcheckLineBeforePaint(line, inPageBox)) return nullptr;
    const std::vector<TSpellingMark>* marks = &line.Par->Spelling.Marks();
    return marks;
  }
};

TScreenSpellingMarks& ScreenMarks() {
  static TScreenSpellingMarks marks;
  return marks;
}

// The paragraph and offset where the line holding the character before the offset starts.
int32_t StartOfLineBefore(const TPar& par, int32_t offset) {
  const int32_t before = std::max(offset - 1, 0);
  for (auto it = par.Lines.rbegin(); it != par.Lines.rend(); ++it)
    if (*it && (*it)->Start <= before) return (*it)->Start;
  return 0;
}

// The scan's last paragraph: of the body and notes, or of the header or footer being edited.
int32_t ScanEndParagraph(TDoc& doc) { return std::clamp(GetBodyAndNotesRange(doc).End.Par, 0, doc.ParagraphCount() - 1); }
// The scan starts where the user works (an edit restarts it there) and, once at the end, goes
// on from the top up to that paragraph: every paragraph is passed once. Kept per document
// while its scan runs.
struct TScanLeg {
  int32_t StartPar = 0;
  bool Wrapped = false;
};
std::map<const TDoc*, TScanLeg>& ScanLegs() {
  static std::map<const TDoc*, TScanLeg> legs;
  return legs;
}
TScanLeg ScanLegOf(const TDoc& doc) {
  const auto it = ScanLegs().find(&doc);
  return it == ScanLegs().end() ? TScanLeg{} : it->second;
}

// Where the current leg of the scan ends: once it wrapped to the top, before where it started.
int32_t ScanLegEndParagraph(TDoc& doc) {
  const int32_t last = ScanEndParagraph(doc);
  const TScanLeg leg = ScanLegOf(doc);
  return leg.Wrapped ? std::min(leg.StartPar - 1, last) : last;
}

// The first paragraph of the caret or the selection, when it lies in the body or the notes:
// after an edit, the edited paragraph. Elsewhere the top.
int32_t ParagraphWhereTheUserWorks(TDoc& doc) {
  int32_t par = doc.Caret.Par;
  if (HasSelection(doc)) par = std::min(par, doc.Selection().GetRange(0).Start.Par);
  const TDocRange body = GetBodyAndNotesRange(doc);
  return par > body.Start.Par && par <= body.End.Par && par < doc.ParagraphCount() ? par : 0;
}

bool EditingHeaderFooter(TDoc& doc) {
  TDocRange edited{};
  return GetEditedHeaderFooterRange(doc, edited);
}

// Hidden text under collapsed headings is not scanned; neither are the notes of such text.
void SkipCollapsedText(TDoc& doc, int32_t last) {
  TDocSpellingState& state = doc.Spelling;
  if (state.ScanPar > last) return;
  int32_t first = -1, hiddenLast = -1;
  CollapsedRangeOf(doc, state.ScanPar, first, hiddenLast);
  if (first >= 0) {
    state.ScanPar = hiddenLast + 1;
    state.ScanOffset = 0;
  }
  while (state.ScanPar <= last && IsNoteOfCollapsedText(doc, state.ScanPar)) {
    ++state.ScanPar;
    state.ScanOffset = 0;
  }
}

// Passes over checked paragraphs without reading their text; their findings still count.
// Returns how many were passed.
int32_t SkipCheckedParagraphs(TDoc& doc, int32_t last) {
  TDocSpellingState& state = doc.Spelling;
  int32_t passed = 0;
  while (passed < kBulkSkipParagraphs && state.ScanPar <= last) {
    TPar& par = doc.Paragraph(state.ScanPar);
    if (state.TypedWordPending && state.TypedWord.Par == state.ScanPar) break;
    if (!par.IsSpellingChecked(0, par.Length)) break;
    // Whether a paragraph is hidden is a walk over the collapsed headings: asked only when
    // its findings would tell the scan something new.
    const uint32_t flags = par.Spelling.MarkCountWord();
    const bool news = ((flags & kHasMisspelling) && !state.MisspellingsSeen) || ((flags & kHasNoCheckerWord) && !state.NoCheckerSeen);
    if (news && !IsParagraphHidden(doc, state.ScanPar)) {
      if (flags & kHasMisspelling) state.MisspellingsSeen = true;
      if (flags & kHasNoCheckerWord) state.NoCheckerSeen = true;
    }
    ++state.ScanPar;
    ++passed;
  }
  return passed;
}

bool ScanReachedEnd(TDoc& doc, int32_t last) {
  const TDocSpellingState& state = doc.Spelling;
  return state.ScanPar > last || (state.ScanPar == last && state.ScanOffset >= doc.Paragraph(last).Length);
}

void CompleteScan(TDoc& doc, int32_t last) {
  TDocSpellingState& state = doc.Spelling;
  state.State = state.MisspellingsSeen ? SpellState::Misspelt
                : state.NoCheckerSeen  ? SpellState::NoCheckerWords
                                       : SpellState::Clean;
  if (ShouldStartLanguageGuess(doc, last)) {
    state.LanguageGuessRunning = true;
    state.LanguageGuessCursor = kGuessCursorNotOpened;
  }
  RequestRefresh();
}

// Opening a language's checker reads its settings and its lexicons, which takes longer than a
// tick may: when the text at the scan position needs a checker not yet open, one tick reads
// the settings, the next ones its lexicons a slice at a time, and the tick after the last
// slice opens it.
bool OpenCheckerForScanPosition(TDoc& doc) {
  const TDocSpellingState& state = doc.Spelling;
  TSpellcheckManager& manager = GetSpellcheckManager();
  if (manager.ForcedSpellchecker || state.ScanPar < 0 || state.ScanPar >= doc.ParagraphCount()) return false;
  const int32_t language = GetLanguageAt(doc, state.ScanPar, state.ScanOffset + 1);
  if (language == kNoLanguage) return false;
  const int32_t key = SpellingLanguageKey(language);
  // The checker GetSpellchecker would take: the last one of the language.
  TSpellchecker* closed = nullptr;
  for (auto it = manager.Spellcheckers.rbegin(); it != manager.Spellcheckers.rend() && !closed; ++it)
    if ((*it)->SettingsLoaded && (*it)->Language == key) closed = it->get();
  // Settings not read yet may name the language's checker. Each checker's settings (with its
  // word lists) are read in a tick of their own, from the last one as GetSpellchecker looks,
  // until the language's checker is among them; a checker is tried once, and a language once,
  // so settings that cannot be read do not hold the scan.
  static std::vector<int32_t> settingsRead;
  static std::vector<const TSpellchecker*> settingsTried;
  if (!closed && std::find(settingsRead.begin(), settingsRead.end(), key) == settingsRead.end()) {
    for (auto it = manager.Spellcheckers.rbegin(); it != manager.Spellcheckers.rend(); ++it) {
      TSpellchecker* checker = it->get();
      if (checker->SettingsLoaded || std::find(settingsTried.begin(), settingsTried.end(), checker) != settingsTried.end())
        continue;
      settingsTried.push_back(checker);
      checker->LoadSettings();
      return true;
    }
    settingsRead.push_back(key);
  }
  if (!closed || closed->IsOpen) return false;
  // The checker whose lexicons are all read: opening it is a tick of its own.
  static const TSpellchecker* lexiconsRead = nullptr;
  if (lexiconsRead == closed) {
    lexiconsRead = nullptr;
    manager.GetSpellchecker(language, true);
  } else if (manager.ReadLexiconsAhead(*closed, std::chrono::steady_clock::now() + kLexiconReadSlice)) {
    lexiconsRead = closed;
  }
  return true;
}

// The first word a scan reads asks which fields and notes lie around it, and after a load or
// an edit that means rescanning where their marks are: over a whole document, longer than a
// tick may take. Ticks take that rescan ahead, a slice at a time; the first word then finds
// the marks read.
bool RescanRangeObjectsAhead(TDoc& doc) {
  if (!RangeBook(doc).Dirty) return false;
  UpdateRangeObjectsUntil(doc, std::chrono::steady_clock::now() + kRangeRescanSlice);
  return true;
}

// The languages whose checker the idle pass has opened ahead of typing (each once: a
// language without a lexicon is not looked for again on every pass).
std::vector<int32_t>& CheckersOpenedAhead() {
  static std::vector<int32_t> keys;
  return keys;
}

void RunScanStep(TDoc& doc) {
  TDocSpellingState& state = doc.Spelling;
  state.LanguageGuessRunning = false;
  if (state.TypedWordPending && NowMs() - state.TypedWordTick >= kTypedWordDelayMs) CheckTypedWord(doc, true);
  const int32_t last = ScanLegEndParagraph(doc);
  // Paragraphs may have gone since the scan stopped (a header edited and closed).
  if (state.ScanPar < 0 || state.ScanPar >= doc.ParagraphCount()) {
    state.ScanPar = std::clamp(state.ScanPar, 0, last + 1);
    state.ScanOffset = 0;
  }
  SkipCollapsedText(doc, last);
  if (!ScanReachedEnd(doc, last)) {
    int32_t passed = 0;
    if (state.ScanOffset == 0 && !EditingHeaderFooter(doc)) passed = SkipCheckedParagraphs(doc, last);
    if (passed == 0 && state.ScanPar <= last) {
      TPar& par = doc.Paragraph(state.ScanPar);
      if (par.SpellingIsCurrent() && par.Spelling.CheckedFrom() != 0) {
        par.Spelling.MakeStale();
        state.ScanOffset = 0;
      }
      if (!OpenCheckerForScanPosition(doc) && !RescanRangeObjectsAhead(doc))
        SpellcheckDocument(doc, TSpellRunMode::BackgroundSlice);
    }
  }
  const TScanLeg leg = ScanLegOf(doc);
  if (ScanReachedEnd(doc, last) && !leg.Wrapped && leg.StartPar > 0) {
    // The paragraphs above where the scan started come last.
    ScanLegs()[&doc].Wrapped = true;
    state.ScanPar = 0;
    state.ScanOffset = 0;
  } else if (ScanReachedEnd(doc, last) && !state.TypedWordPending) {
    ScanLegs().erase(&doc);
    CompleteScan(doc, ScanEndParagraph(doc));
  }
  if (state.RepaintPending) RepaintSpellingMarks(doc);
}

}  // namespace

void InstallBackgroundSpelling() {
  SetSpellingRestarter(RestartBackgroundSpellcheckNow);
  SetScreenSpellingMarks(&ScreenMarks());
}

bool SpellingMarksShown() {
  const uint16_t options = SpellingOptions();
  const bool checking = (options & SpellOption::AsYouType) ||
                        (SpellcheckManagerExists() && (GetSpellcheckManager().Flags & SpellManagerFlag::AsYouTypeSuspended));
  return checking && (options & SpellOption::Underline);
}

void RestartBackgroundSpellcheckNow(TDoc& doc) {
  TDocSpellingState& state = doc.Spelling;
  if (state.ExcludedDepth > 0 || !HasWindow(doc)) return;
  state.MisspellingsSeen = false;
  state.NoCheckerSeen = false;
  if (state.State == SpellState::NotStarted) state.RepaintPending = true;
  state.State = SpellState::Running;
  TDocRange edited{};
  const bool headerFooter = GetEditedHeaderFooterRange(doc, edited);
  // A header or footer being edited is scanned from its top, with nothing to wrap to.
  const int32_t start = headerFooter ? 0 : ParagraphWhereTheUserWorks(doc);
  ScanLegs()[&doc] = TScanLeg{start, false};
  state.ScanPar = headerFooter ? edited.Start.Par : start;
  state.ScanOffset = 0;
  state.TypedWordPending = false;
  RequestRefresh();
}

void RepaintSpellingMarks(TDoc& doc) {
  if (doc.Spelling.State == SpellState::NotStarted) return;
  doc.Spelling.RepaintPending = false;
  if (ProofingServices().RepaintDocument) ProofingServices().RepaintDocument(doc);
}

void NoteTypedWord(TDoc& doc, bool repaint) {
  if (!AsYouTypeOn()) return;
  TDocSpellingState& state = doc.Spelling;
  state.TypingWord = true;
  TSpellWord word;
  int32_t language = 0;
  GetSpellcheckManager().GetNextWord(doc, doc.Caret, word, language);
  state.TypingWord = false;
  state.TypedWord = word.Word;
  state.TypedWordPending = word.Word.Length > 0 && !word.IsUrl;
  if (!state.TypedWordPending) return;
  // A word that began on an earlier line may have been marked there: that line shows it
  // unmarked now.
  if (repaint && ProofingServices().RepaintDocumentRange && word.Word.Par == doc.Caret.Par) {
    const TPar& par = doc.Paragraph(word.Word.Par);
    if (StartOfLineBefore(par, word.Word.Offset + 1) < StartOfLineBefore(par, doc.Caret.Offset))
      ProofingServices().RepaintDocumentRange(doc, word.Word.Par, word.Word.Offset, doc.Caret.Par, doc.Caret.Offset);
  }
  state.TypedWordTick = NowMs();
}

bool CaretLeftTypedWord(TDoc& doc) {
  const TDocSpellingState& state = doc.Spelling;
  if (!state.TypedWordPending) return false;
  if (HasSelection(doc) || doc.Caret.Par != state.TypedWord.Par) return true;
  return doc.Caret.Offset < state.TypedWord.Offset || doc.Caret.Offset > state.TypedWord.Offset + state.TypedWord.Length;
}

void CheckTypedWord(TDoc& doc, bool repaint) {
  TDocSpellingState& state = doc.Spelling;
  if (!state.TypedWordPending) return;
  const TPosLenRecord word = state.TypedWord;
  state.TypedWordPending = false;
  if (word.Par >= 0 && word.Par < doc.ParagraphCount()) {
    const TPar& par = doc.Paragraph(word.Par);
    TSpellRunArgument argument;
    // From the start of the line holding the character before the word: the word before it
    // is checked again for doubling.
    MakeRange(word.Par, StartOfLineBefore(par, word.Offset), word.Par,
              std::min(word.Offset + word.Length, par.Length), argument.Range);
    state.TypedWordCheckRunning = true;
    SpellcheckDocument(doc, TSpellRunMode::Range, &argument);
    state.TypedWordCheckRunning = false;
    if (repaint && ProofingServices().RepaintDocumentRange) {
      int32_t end = par.Length;
      for (const TLine* line : par.Lines)
        if (line && line->Start > word.Offset + word.Length - 1) {
          end = line->Start + 1;
          break;
        }
      ProofingServices().RepaintDocumentRange(doc, word.Par, argument.Range.Start.Offset, word.Par, end);
    }
  }
  RestartBackgroundSpellcheck(doc);
}

TDocPos BackgroundScanLegEnd(TDoc& doc) {
  TDocPos end = GetBodyAndNotesRange(doc).End;
  const TScanLeg leg = ScanLegOf(doc);
  if (leg.Wrapped && leg.StartPar <= end.Par) MakePos(leg.StartPar, 0, end);
  return end;
}

bool OpenCaretCheckerWhenIdle(TDoc& doc) {
  if (!AsYouTypeOn() || !HasWindow(doc) || doc.Caret.Par < 0 || doc.Caret.Par >= doc.ParagraphCount()) return false;
  TSpellcheckManager& manager = GetSpellcheckManager();
  if (manager.ForcedSpellchecker) return false;
  const int32_t language = GetLanguageAt(doc, doc.Caret.Par, doc.Caret.Offset);
  if (language == kNoLanguage) return false;
  std::vector<int32_t>& opened = CheckersOpenedAhead();
  const int32_t key = SpellingLanguageKey(language);
  if (std::find(opened.begin(), opened.end(), key) != opened.end()) return false;
  opened.push_back(key);
  manager.GetSpellchecker(language, true);
  AutocorrectDataFor(language);
  return true;
}

bool BackgroundSpellcheckTick(TDoc* active, const TTickConditions& conditions) {
  if (!active || !AsYouTypeOn() || conditions.ModalWindowOpen || conditions.PrintPreview || SpellRunState().RunActive)
    return false;
  if (platform::RecentHeapBytesInUse() >= kTickHeapLimit) return false;
  TDoc& doc = *active;
  const uint8_t before = doc.Spelling.State;
  if (doc.Spelling.State == SpellState::Running) {
    RunScanStep(doc);
  } else if (doc.Spelling.LanguageGuessRunning && MissingLanguages().AllOffered()) {
    LanguageGuessingStep(doc);
  }
  return doc.Spelling.State != before;
}

bool SpellcheckLineBeforePaint(TLine& line, bool inPageBox) {
  if (!SpellingMarksShown() || line.Par == nullptr) return false;
  TPar& par = *line.Par;
  TDoc* doc = par.Doc();
  if (!doc || doc->Spelling.State == SpellState::NotStarted) return false;
  const bool suspended = SpellcheckManagerExists() && (GetSpellcheckManager().Flags & SpellManagerFlag::AsYouTypeSuspended);
  if (!suspended && !SpellRunState().RunActive) {
    // Headers and footers are painted on every page, each page with its own fields: their
    // lines are checked again whenever painted.
    if (inPageBox) par.Spelling.MakeStale();
    const int32_t from = line.Start, to = std::min(line.Start + line.Count, par.Length);
    if (!par.IsSpellingChecked(from, to)) {
      const int32_t index = par.GetIndex();
      if (index >= 0) {
        TSpellRunArgument argument;
        MakeRange(index, from, index, to, argument.Range);
        doc->PushModeFlagOn(ViewFlag::PaintingSuspended);
        SpellcheckDocument(*doc, TSpellRunMode::Range, &argument);
        doc->PopModeFlag();
      }
    }
  }
  const bool hasMarks = par.SpellingIsCurrent() && par.Spelling.MarkCount() > 0;
  // Short of memory: the marks go once painted, and come back when checked again.
  if (hasMarks && platform::RecentHeapBytesInUse() > kMarksHeapLimit) return false;
  return hasMarks;
}

}  // namespace qlx
