#include "proofing/checking/SpellcheckRun.h"

#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/text/WordChars.h"
#include "platform/Unicode.h"
#include "proofing/ProofingServices.h"
#include "proofing/checking/BackgroundSpelling.h"
#include "proofing/checking/LanguageGuessing.h"
#include "tests/engine/operations/SelectionTestSupport.h"
#include "tests/proofing/ProofingTestSupport.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qlx {
namespace {

// The marks of a paragraph as "word:kind" items.
std::vector<std::string> MarksOf(TDoc& doc, int32_t par) {
  std::vector<std::string> marks;
  const TPar& p = doc.Paragraph(par);
  const String text = p.PlainText();
  for (const TSpellingMark& mark : p.Spelling.Marks())
    marks.push_back(platform::Utf16ToUtf8(text.substr(size_t(mark.Start), size_t(mark.End - mark.Start))) + ":" +
                    (mark.Kind == kMisspeltMarkKind ? "misspelt" : "no checker"));
  return marks;
}

std::string TextOf(TDoc& doc) {
  std::string text;
  for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
    String t = doc.Paragraph(p).PlainText();
    if (!t.empty()) t.pop_back();  // the paragraph mark
    text += platform::Utf16ToUtf8(t) + "|";
  }
  return text;
}

class SpellcheckRunTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    InitWordCharTables(9);
    test::InstallBoundaryStandIns();
    RegisterEditingOperations();
    InstallBackgroundSpelling();
    SavedOptions = GeneralOptions().SCFlags;
    GeneralOptions().SCFlags = SpellOption::AsYouType | SpellOption::Underline | SpellOption::ReportDoubled |
                               SpellOption::CaseStrict | SpellOption::IgnoreAddresses;
    ProofingServices().OpenDocuments = [this] { return Open; };
  }
  void TearDown() override {
    ProofingServices() = TProofingServices();
    GeneralOptions().SCFlags = SavedOptions;
    test::ClearBoundaryServices();
  }
  // A document with a window, so its edits keep a history and restart the scan.
  std::unique_ptr<TDoc> Windowed(const std::vector<std::u16string>& paragraphs) {
    auto doc = test::MakeTextDoc(paragraphs);
    SetDocumentHasWindow(*doc, true);
    Open.push_back(doc.get());
    return doc;
  }
  // Runs the background tick until the scan completes; returns the ticks taken.
  // The user's typing at the start of a paragraph, as one undoable step.
  void TypeAtParagraphStart(TDoc& doc, int32_t par, std::u16string_view text) {
    ClearSelection(doc, SelectFlag::NoUiRefresh);
    MakePos(par, 0, doc.Caret);
    TTypeTextArgs typed;
    typed.Text = String(text);
    PerformOperation(doc, OpCode::TypeText, typed);
  }
  int ScanToTheEnd(TDoc& doc) {
    RestartBackgroundSpellcheckNow(doc);
    int ticks = 0;
    while (doc.Spelling.State == SpellState::Running && ticks < 10000) {
      BackgroundSpellcheckTick(&doc, {});
      ++ticks;
    }
    return ticks;
  }
  test::TShippedCheckers Checkers;
  std::vector<TDoc*> Open;
  uint16_t SavedOptions = 0;
  test::TScriptedBoxes Boxes;
};

TEST_F(SpellcheckRunTest, BackgroundScanMarksMisspeltDoubledAndUncheckableWords) {
  auto doc = Windowed({u"Thsi is a tset of the the checker.", u"All words here are fine.", u"Ein Wort auf Deutsch."});
  // The third paragraph is German, for which no checker is installed.
  TFormatFontArgs german;
  german.Format[TCharProp::Language] = 0x0407;
  german.Target = TFormatTarget::OfRange(2, 0, 2, doc->Paragraph(2).Length - 1);
  PerformOperation(*doc, OpCode::FormatFont, german);
  EXPECT_EQ(doc->Spelling.State, SpellState::Running) << "an edit starts the scan";
  ScanToTheEnd(*doc);
  EXPECT_EQ(MarksOf(*doc, 0), (std::vector<std::string>{"Thsi:misspelt", "tset:misspelt", "the:misspelt"}));
  EXPECT_TRUE(MarksOf(*doc, 1).empty());
  EXPECT_EQ(MarksOf(*doc, 2), (std::vector<std::string>{"Ein:no checker", "Wort:no checker", "auf:no checker", "Deutsch:no checker"}));
  EXPECT_EQ(doc->Spelling.State, SpellState::Misspelt);
  EXPECT_TRUE(doc->Paragraph(1).IsSpellingChecked(0, doc->Paragraph(1).Length));
  EXPECT_NE(std::find(MissingLanguages().Keys.begin(), MissingLanguages().Keys.end(), 0x0407), MissingLanguages().Keys.end());
}

TEST_F(SpellcheckRunTest, AnEditRechecksOnlyTheEditedParagraph) {
  std::vector<std::u16string> text(200, u"Every paragraph here is spelled correctly and checked once.");
  text[100] = u"This one has a mistaek.";
  auto doc = Windowed(text);
  ScanToTheEnd(*doc);
  ASSERT_EQ(doc->Spelling.State, SpellState::Misspelt);
  // Typing into paragraph 150 makes only its state stale; the scan skips the others in bulk.
  TypeAtParagraphStart(*doc, 150, u"Wrod ");
  int stale = 0;
  for (int32_t p = 0; p < doc->ParagraphCount(); ++p) stale += doc->Paragraph(p).SpellingIsCurrent() ? 0 : 1;
  EXPECT_EQ(stale, 1);
  EXPECT_LE(ScanToTheEnd(*doc), 3);
  EXPECT_EQ(MarksOf(*doc, 150), (std::vector<std::string>{"Wrod:misspelt"}));
  EXPECT_EQ(MarksOf(*doc, 100), (std::vector<std::string>{"mistaek:misspelt"}));
}

// After an edit the scan starts at the edited paragraph, then goes on from the top up to it:
// the edited paragraph is checked by the first tick, and the misspelling above it still
// decides the state at the end.
TEST_F(SpellcheckRunTest, AnEditIsCheckedFirstAndTheTopOfTheDocumentLast) {
  std::vector<std::u16string> text(3000, u"Every paragraph here is spelled correctly.");
  text[10] = u"This one has a mistaek.";
  auto doc = Windowed(text);
  ScanToTheEnd(*doc);
  ASSERT_EQ(doc->Spelling.State, SpellState::Misspelt);
  TypeAtParagraphStart(*doc, 2500, u"Fine ");
  ASSERT_FALSE(doc->Paragraph(2500).SpellingIsCurrent());
  // A tick's budget is clock time: on a busy machine the first tick must not end early.
  const auto budget = std::exchange(SpellRunState().BackgroundBudget, std::chrono::seconds(10));
  BackgroundSpellcheckTick(doc.get(), {});
  SpellRunState().BackgroundBudget = budget;
  EXPECT_TRUE(doc->Paragraph(2500).IsSpellingChecked(0, doc->Paragraph(2500).Length));
  EXPECT_EQ(doc->Spelling.State, SpellState::Running) << "the top is still to be passed";
  for (int ticks = 0; doc->Spelling.State == SpellState::Running && ticks < 100; ++ticks)
    BackgroundSpellcheckTick(doc.get(), {});
  EXPECT_EQ(doc->Spelling.State, SpellState::Misspelt);
  EXPECT_EQ(MarksOf(*doc, 10), (std::vector<std::string>{"mistaek:misspelt"}));
}

// A tick stops at the first word past its budget and the next one resumes there, in the
// middle of a paragraph: the marks and the final state are those of a scan without pauses.
TEST_F(SpellcheckRunTest, AScanResumedAfterEveryWordFindsWhatOnePassFinds) {
  struct TCase {
    const char* Name;
    std::vector<std::u16string> Paragraphs;
    uint8_t State;
    std::vector<std::string> FirstParagraphMarks;
  };
  const std::vector<TCase> cases = {
      {"doubled words on both sides of a pause", {u"Thsi is a tset of the the checker, and and so on.", u"Fine words."},
       SpellState::Misspelt, {"Thsi:misspelt", "tset:misspelt", "the:misspelt", "and:misspelt"}},
      {"a long paragraph with its slip at the end",
       {u"Every word of this long paragraph is spelled as it should be, one after another, until the very "
        u"last one, which is wronng."},
       SpellState::Misspelt, {"wronng:misspelt"}},
      {"a German run inside English text", {u"Some words then ein Wort auf Deutsch and more."}, SpellState::NoCheckerWords,
       {"ein:no checker", "Wort:no checker", "auf:no checker", "Deutsch:no checker"}},
      // A word inside a field's result is not the checker's.
      {"a field over a misspelt word", {u"Thsi wrod sits before a feild here."}, SpellState::Misspelt,
       {"Thsi:misspelt", "wrod:misspelt"}},
      {"nothing to report", {u"All these words are fine.", u"So are these."}, SpellState::Clean, {}},
      // Runs of blanks are stepped over one blank at a time, between words and at the ends.
      {"blanks before, between and after the words",
       {u"  Two  blanks  then the  the pair,   a slip  wrnog and and  ", u"   "}, SpellState::Misspelt,
       {"the:misspelt", "wrnog:misspelt", "and:misspelt"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = Windowed(c.Paragraphs);
    const std::u16string first = c.Paragraphs[0];
    if (const std::size_t german = first.find(u"ein Wort auf Deutsch"); german != std::u16string::npos) {
      TFormatFontArgs format;
      format.Format[TCharProp::Language] = 0x0407;
      format.Target = TFormatTarget::OfRange(0, int32_t(german), 0, int32_t(german + 20));
      PerformOperation(*doc, OpCode::FormatFont, format);
    }
    if (const std::size_t field = first.find(u"feild"); field != std::u16string::npos) {
      const TObjHandle h = doc->AddRangeObject(NewFieldOfType(33));
      InsertRangeObject(*doc, h, {0, int32_t(field)}, {0, int32_t(field + 5)});
    }
    ScanToTheEnd(*doc);
    const uint8_t onePassState = doc->Spelling.State;
    std::vector<std::vector<std::string>> onePass;
    for (int32_t p = 0; p < doc->ParagraphCount(); ++p) onePass.push_back(MarksOf(*doc, p));
    EXPECT_EQ(onePassState, c.State);
    EXPECT_EQ(onePass[0], c.FirstParagraphMarks);

    // Again with no budget: every tick checks one word and stops.
    for (int32_t p = 0; p < doc->ParagraphCount(); ++p) doc->Paragraph(p).Spelling.MakeStale();
    const auto budget = std::exchange(SpellRunState().BackgroundBudget, std::chrono::microseconds(0));
    RestartBackgroundSpellcheckNow(*doc);
    bool pausedInsideAParagraph = false;
    for (int ticks = 0; doc->Spelling.State == SpellState::Running && ticks < 10000; ++ticks) {
      BackgroundSpellcheckTick(doc.get(), {});
      const int32_t par = doc->Spelling.ScanPar;
      pausedInsideAParagraph |= par < doc->ParagraphCount() && doc->Spelling.ScanOffset > 0 &&
                                doc->Spelling.ScanOffset < doc->Paragraph(par).Length - 1;
    }
    SpellRunState().BackgroundBudget = budget;
    EXPECT_TRUE(pausedInsideAParagraph);
    EXPECT_EQ(doc->Spelling.State, onePassState);
    for (int32_t p = 0; p < doc->ParagraphCount(); ++p) {
      EXPECT_EQ(MarksOf(*doc, p), onePass[size_t(p)]) << "paragraph " << p;
      EXPECT_TRUE(doc->Paragraph(p).IsSpellingChecked(0, doc->Paragraph(p).Length)) << "paragraph " << p;
    }
  }
}

// After a load the document's fields and notes wait to be rescanned, and with them every
// paragraph's formatting marks to be put in order: the ticks do that ordering and rescan before
// the scan reads its first word, so that no single word pays for the whole document.
TEST_F(SpellcheckRunTest, FormattingMarksArePutInOrderBeforeTheScanReadsAWord) {
  auto doc = Windowed({u"First paragraph.", u"This one has a mistaek.", u"Last one."});
  ScanToTheEnd(*doc);
  const std::vector<std::string> marks = MarksOf(*doc, 1);
  ASSERT_EQ(marks, (std::vector<std::string>{"mistaek:misspelt"}));
  for (int32_t p = 0; p < doc->ParagraphCount(); ++p) {
    doc->Paragraph(p).Flags &= static_cast<uint16_t>(~ParFlag::TagsNormalized);
    doc->Paragraph(p).Spelling.MakeStale();
  }
  TRangeObjectBook& book = RangeBook(*doc);
  book.Dirty = true;
  book.SpanFirst = kRescanWholeDocument;
  book.SpanLast = kRescanToEnd;
  RestartBackgroundSpellcheckNow(*doc);
  auto allOrdered = [&] {
    for (int32_t p = 0; p < doc->ParagraphCount(); ++p)
      if (!(doc->Paragraph(p).Flags & ParFlag::TagsNormalized)) return false;
    return true;
  };
  for (int ticks = 0; (!allOrdered() || book.Dirty) && ticks < 100; ++ticks) BackgroundSpellcheckTick(doc.get(), {});
  ASSERT_TRUE(allOrdered());
  ASSERT_FALSE(book.Dirty);
  for (int32_t p = 0; p < doc->ParagraphCount(); ++p)
    EXPECT_FALSE(doc->Paragraph(p).IsSpellingChecked(0, 1)) << "paragraph " << p << " was read in the ordering tick";
  EXPECT_EQ(doc->Spelling.State, SpellState::Running);
  for (int ticks = 0; doc->Spelling.State == SpellState::Running && ticks < 100; ++ticks) BackgroundSpellcheckTick(doc.get(), {});
  EXPECT_EQ(doc->Spelling.State, SpellState::Misspelt);
  EXPECT_EQ(MarksOf(*doc, 1), marks);
}

// Opening a checker reads its lexicons, far longer than a tick may take: a slice that meets
// text whose checker is not open stops before it, and the ticks after it open the checker in
// steps of their own. No tick both checks words and opens the checker.
TEST_F(SpellcheckRunTest, ASliceStopsBeforeTextWhoseCheckerIsNotOpen) {
  auto doc = Windowed({u"An English paragraph with a mistaek.", u"Un paragraphe avec une fote."});
  TFormatFontArgs french;
  french.Format[TCharProp::Language] = 0x040C;
  french.Target = TFormatTarget::OfRange(1, 0, 1, doc->Paragraph(1).Length - 1);
  PerformOperation(*doc, OpCode::FormatFont, french);
  auto frenchOpen = [] {
    const auto& checkers = GetSpellcheckManager().Spellcheckers;
    return std::any_of(checkers.begin(), checkers.end(),
                       [](const auto& c) { return c->SettingsLoaded && c->Language == 0x040C && c->IsOpen; });
  };
  ASSERT_FALSE(frenchOpen());
  // Only the checker's closing can end a slice here, never the clock.
  const auto budget = std::exchange(SpellRunState().BackgroundBudget, std::chrono::seconds(10));
  RestartBackgroundSpellcheckNow(*doc);
  for (int ticks = 0; doc->Spelling.State == SpellState::Running && ticks < 1000; ++ticks) {
    const bool openBefore = frenchOpen();
    const TDocPos before{doc->Spelling.ScanPar, doc->Spelling.ScanOffset};
    BackgroundSpellcheckTick(doc.get(), {});
    const bool moved = before.Par != doc->Spelling.ScanPar || before.Offset != doc->Spelling.ScanOffset;
    EXPECT_FALSE(moved && frenchOpen() && !openBefore) << "tick " << ticks << " opened the checker amid a slice";
  }
  SpellRunState().BackgroundBudget = budget;
  EXPECT_TRUE(frenchOpen());
  EXPECT_EQ(MarksOf(*doc, 0), (std::vector<std::string>{"mistaek:misspelt"}));
  EXPECT_EQ(MarksOf(*doc, 1), (std::vector<std::string>{"fote:misspelt"}));
}

TEST_F(SpellcheckRunTest, TheTypedWordWaitsUntilTheCaretLeavesIt) {
  auto doc = Windowed({u"A sentense"});
  ScanToTheEnd(*doc);
  ASSERT_EQ(MarksOf(*doc, 0), (std::vector<std::string>{"sentense:misspelt"}));
  // The caret stands in the word being typed: a new scan leaves it unmarked.
  MakePos(0, 10, doc->Caret);
  NoteTypedWord(*doc, false);
  ASSERT_TRUE(doc->Spelling.TypedWordPending);
  doc->Paragraph(0).Spelling.MakeStale();
  doc->Spelling.State = SpellState::Running;
  doc->Spelling.ScanPar = 0;
  doc->Spelling.ScanOffset = 0;
  BackgroundSpellcheckTick(doc.get(), {});
  EXPECT_TRUE(MarksOf(*doc, 0).empty());
  EXPECT_EQ(doc->Spelling.State, SpellState::Running) << "no completion while a word is pending";
  EXPECT_FALSE(CaretLeftTypedWord(*doc));
  MakePos(0, 1, doc->Caret);
  EXPECT_TRUE(CaretLeftTypedWord(*doc));
  CheckTypedWord(*doc, false);
  EXPECT_EQ(MarksOf(*doc, 0), (std::vector<std::string>{"sentense:misspelt"}));
}

TEST_F(SpellcheckRunTest, UnlabelledTextIsFlaggedWithoutMarks) {
  auto doc = Windowed({u"Xyzzy plugh frobnitz."});
  TFormatFontArgs none;
  none.Format[TCharProp::Language] = 1024;
  none.Target = TFormatTarget::OfRange(0, 0, 0, doc->Paragraph(0).Length - 1);
  PerformOperation(*doc, OpCode::FormatFont, none);
  ScanToTheEnd(*doc);
  EXPECT_TRUE(MarksOf(*doc, 0).empty());
  EXPECT_EQ(doc->Spelling.State, SpellState::NoCheckerWords);
}

TEST_F(SpellcheckRunTest, TheNextMisspellingIsFoundAfterTheCaretThenFromTheStart) {
  auto doc = Windowed({u"Frist word wrong, then teh second."});
  MakePos(0, 12, doc->Caret);  // after "Frist word "
  EXPECT_TRUE(SpellcheckDocument(*doc, TSpellRunMode::NextMisspelling).Found);
  EXPECT_EQ(doc->Caret.Offset, 26) << "after \"teh\"";
  // A word ending at the caret is passed over, so the search moves on (and wraps around).
  EXPECT_TRUE(SpellcheckDocument(*doc, TSpellRunMode::NextMisspelling).Found);
  EXPECT_EQ(doc->Caret.Offset, 5) << "after \"Frist\"";
}

TEST_F(SpellcheckRunTest, TheInteractiveRunChangesIgnoresAndUndoesAsOneStep) {
  auto doc = Windowed({u"Teh cat and teh dog saw a zorp.", u"Then teh zorp left the the house."});
  MakePos(0, 0, doc->Caret);
  std::vector<std::string> shown;
  // Change All on the first "teh", Ignore All on "zorp", the doubled words become one.
  ProofingServices().ShowSpellcheckDialog = [&](TSpellcheckDialogRequest& request) {
    shown.push_back(request.Word + (request.Doubled ? " (doubled)" : ""));
    if (request.Word == "Teh" || request.Word == "teh") {
      request.Replacement = request.Word == "Teh" ? "The" : "the";
      request.Checker->AddChangeAll(request.Word, request.Replacement);
      return kDialogReplace;
    }
    if (request.Word == "zorp") {
      request.Checker->IgnoreAll(request.Word);
      return kDialogLeave;
    }
    if (request.Doubled) return kDialogReplace;  // the proposed replacement: the single word
    return kDialogLeave;
  };
  const uint32_t before = LastOperationId(*doc);
  const TSpellRunResult result = SpellcheckDocument(*doc, TSpellRunMode::Interactive);
  EXPECT_EQ(TextOf(*doc), "The cat and the dog saw a zorp.|Then the zorp left the house.|");
  EXPECT_EQ(shown, (std::vector<std::string>{"Teh", "teh", "zorp", "the the (doubled)"}));
  EXPECT_EQ(result.Changes, 4);
  // One undo step brings back the whole text.
  EXPECT_GT(CountOperationsAfter(*doc, before), 0);
  UndoStep(*doc, false);
  EXPECT_EQ(TextOf(*doc), "Teh cat and teh dog saw a zorp.|Then teh zorp left the the house.|");
  // Change All lasts one run: the next run shows the word again.
  shown.clear();
  ProofingServices().ShowSpellcheckDialog = [&](TSpellcheckDialogRequest& request) {
    shown.push_back(request.Word);
    return kDialogStop;
  };
  SpellcheckDocument(*doc, TSpellRunMode::Interactive);
  EXPECT_EQ(shown, (std::vector<std::string>{"Teh"}));
}

TEST_F(SpellcheckRunTest, RangesWidenToWholeWordsAndMerge) {
  auto doc = test::MakeTextDoc({u"alpha beta gamma", u"delta epsilon"});
  TCompoundFragment fragment;
  fragment.SetCount(0);
  TDocRange a{}, b{}, c{};
  MakeRange(0, 2, 0, 7, a);   // inside "alpha" to inside "beta"
  MakeRange(0, 8, 0, 9, b);   // inside "beta": merges into the first
  MakeRange(1, 8, 1, 9, c);   // inside "epsilon"
  for (const TDocRange& r : {a, b, c}) fragment.AppendRange(r);
  ExpandRangesToWholeWords(*doc, fragment);
  ASSERT_EQ(fragment.GetCount(), 2);
  EXPECT_EQ(fragment.GetRange(0).Start.Offset, 0);
  EXPECT_EQ(fragment.GetRange(0).End.Offset, 9) << "an end inside a word stops on its last character";
  EXPECT_EQ(fragment.GetRange(1).Start.Offset, 6);
  EXPECT_EQ(fragment.GetRange(1).End.Offset, 12);
}

TEST_F(SpellcheckRunTest, ListLabelsAndOrdinalsAreNoMisspellings) {
  const struct {
    std::u16string Text;
    int32_t Offset, Length;
    bool Label;
  } labels[] = {{u"a) first", 0, 1, true}, {u"12. twelve", 0, 2, true}, {u"iv) four", 0, 2, true},
                {u"see a) here", 4, 1, false}, {u"ab) two", 0, 2, false}};
  for (const auto& c : labels) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Text));
    auto doc = test::MakeTextDoc({c.Text});
    EXPECT_EQ(IsListLabelAt(*doc, {0, c.Offset, 0, 0, c.Length}), c.Label);
  }
  for (const auto& [word, language, ordinal] : std::vector<std::tuple<std::string, int32_t, bool>>{
           {"21st", 0x409, true}, {"12th", 0x409, true}, {"11st", 0x409, false}, {"3rd", 0x809, true},
           {"2e", 0x40C, true}, {"1er", 0x40C, true}, {"2nd", 0x407, false}, {"th", 0x409, false}}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(IsOrdinalNumberWord(word, language), ordinal);
  }
}

// The user's own checker for a language comes after the shipped one and is the one the scan
// opens; the language pass must open the shipped one as well to compare it, not stop at the
// language's open checker in every idle period.
TEST_F(SpellcheckRunTest, TheLanguagePassOpensACheckerWhoseLanguageHasAnOpenOne) {
  TSpellcheckManager& manager = GetSpellcheckManager();
  test::WriteTextFile(Checkers.Folder() + "/own/Own.qsc", "[General]\nLanguage=1033\n");
  manager.RescanSpellcheckers();
  TSpellchecker* own = manager.Spellcheckers.back().get();
  ASSERT_EQ(manager.GetSpellchecker(1033, true), own);
  const auto shipped = std::find_if(manager.Spellcheckers.begin(), manager.Spellcheckers.end() - 1, [](const auto& checker) {
    return checker->LoadSettings() && checker->Language == 1033;
  });
  ASSERT_NE(shipped, manager.Spellcheckers.end() - 1) << "no shipped checker of the language";
  ASSERT_FALSE((*shipped)->IsOpen);

  auto doc = Windowed({u"Some text."});
  for (int idlePeriods = 0; idlePeriods < 10000 && OpenNextGuessingChecker(*doc); ++idlePeriods) {
  }
  for (const auto& checker : manager.Spellcheckers)
    EXPECT_TRUE(checker->IsOpen) << platform::Utf16ToUtf8(checker->SettingsFileName);
  EXPECT_EQ(doc->Spelling.LanguageGuessCursor, GetBodyAndNotesRange(*doc).End.Par);
}

// The language pass over a long document checks a sample spread over it, not the whole text,
// and leaves the sample early with every checker whose marks already rule it out: French
// text marked English is recognised as French; English text with a few slips asks nothing,
// and the French checker gives up after a small part of the sample.
TEST_F(SpellcheckRunTest, TheLanguagePassSamplesALongDocumentAndStopsWhenTheAnswerIsClear) {
  struct TCase {
    std::u16string Sentence;
    std::u16string Slip;  // every tenth paragraph
    int32_t Asked;
  };
  const std::vector<TCase> cases = {
      {u"Le chat noir est sur la table et il mange une pomme rouge avec du pain.", u"", 1036},
      {u"The black cat sits on the table and eats a red apple with some bread.", u" Teh", 0},
  };
  TSpellcheckManager& manager = GetSpellcheckManager();
  for (const TCase& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Sentence));
    std::vector<std::u16string> paragraphs;
    for (int i = 0; i < 400; ++i) paragraphs.push_back(c.Sentence + (i % 10 == 0 ? c.Slip : u""));
    auto doc = Windowed(paragraphs);
    ScanToTheEnd(*doc);
    ASSERT_TRUE(ShouldStartLanguageGuess(*doc, GetBodyAndNotesRange(*doc).End.Par));
    for (int idlePeriods = 0; idlePeriods < 10000 && OpenNextGuessingChecker(*doc); ++idlePeriods) {
    }
    const TDocSpellingState& state = doc->Spelling;
    ASSERT_EQ(state.LanguageGuessMarks.size(), manager.Spellcheckers.size());
    EXPECT_GT(state.LanguageGuessStride, 1) << "a document this long is sampled";
    EXPECT_LT(state.LanguageGuessSampleCharacters, state.LanguageGuessDocumentCharacters);
    for (int ticks = 0; ticks < 100000 && state.LanguageGuessCursor >= 0; ++ticks) LanguageGuessingStep(*doc);
    EXPECT_LT(state.LanguageGuessCursor, 0);
    EXPECT_EQ(LanguageGuessChoice(*doc), c.Asked);
    for (std::size_t i = 0; i < manager.Spellcheckers.size(); ++i) {
      const TSpellchecker& checker = *manager.Spellcheckers[i];
      SCOPED_TRACE(checker.Language);
      EXPECT_LE(state.LanguageGuessChecked[i], state.LanguageGuessSampleCharacters);
      // A checker of the wrong language is out long before the sample's end.
      if ((checker.Language & 0x3FF) != (c.Asked == 0 ? 9 : c.Asked & 0x3FF)) {
        EXPECT_LT(state.LanguageGuessChecked[i], state.LanguageGuessSampleCharacters / 4);
      }
    }
    Open.clear();
  }
}

TEST(LanguageGuessTest, TheQuestionNeedsFarFewerMarks) {
  // Twelve marks under the document's language against one of another checker over 1,000
  // characters ask; eleven do not (1 < 11 - 10 fails).
  EXPECT_TRUE(LanguageGuessWarrantsQuestion(12, 1, 1000));
  EXPECT_FALSE(LanguageGuessWarrantsQuestion(11, 1, 1000));
  EXPECT_FALSE(LanguageGuessWarrantsQuestion(200, 185, 100000)) << "not under 90% of the marks";
  EXPECT_FALSE(LanguageGuessWarrantsQuestion(40, 5, 300)) << "not under one per 70 characters";
}

}  // namespace
}  // namespace qlx
