/*
 * Walks line ends and offers the words there for hyphenation, turning each choice into undoable
 * text edits. HyphenateManually takes the hyphenator out of line layout, stores the settings and
 * passes each paragraph of the ranges to HyphenateParagraphManually. That finds a line end, the
 * word at it and its hyphenation points, asks the dialog and applies the answer before looking for
 * the next line end. The hyphenator is kept in a file-level pointer for the length of the run and
 * goes back to layout afterwards, whether the run was cancelled or not.
 */
#include "engine/layout/lines/ManualHyphenation.h"
#include "platform/HookRegistry.h"

#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/LineFormatter.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/text/Typing.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/CharClass.h"

#include <algorithm>
#include <cstdio>

namespace qlx {

namespace {

THook<IManualHyphenationDialog*> gHyphenationDialog{"hyphenation: the Manual Hyphenation dialog", THookFiller::Program};
// Where the run takes the words' hyphenation points: the hyphenator layout had before the
// run switched automatic hyphenation off.
IHyphenator* gRunHyphenator = nullptr;

constexpr char16_t kTypedOptionalHyphen = 0x00AD;
// Bounds the passes over one paragraph; each pass deals with one line end.
constexpr int32_t kMaxScannedLines = 100000;

// Optional hyphens count as part of a word, so a word that already has some is found whole.
bool IsManualHyphenWordUnit(char16_t c) {
  return c == SpecialChar::OptionalHyphen || platform::IsCharAlphaNumeric(c);
}

// The word that runs over a line end: the characters round the break that belong to words.
struct TLineEndWord {
  // Start and End (exclusive) are paragraph offsets that count the optional hyphens, so End -
  // Start is the size of Text plus the number of OptionalHyphens.
  int32_t Start = 0;
  int32_t End = 0;
  String Text;                       // without optional hyphens
  std::vector<int32_t> OptionalHyphens;  // paragraph offsets, ascending
};

// breakAt is the first character of the next line and must belong to a word. In "the hyphenation"
// broken at 4, the space at 3 stops the search to the left, so the word is 4 to 15: the one that
// moved down whole. Words of a single character are refused.
bool FindLineEndWord(const String& text, int32_t breakAt, TLineEndWord& out) {
  const int32_t length = static_cast<int32_t>(text.size());
  if (breakAt <= 0 || breakAt >= length || !IsManualHyphenWordUnit(text[static_cast<std::size_t>(breakAt)])) return false;
  out.Start = out.End = breakAt;
  while (out.Start > 0 && IsManualHyphenWordUnit(text[static_cast<std::size_t>(out.Start - 1)])) --out.Start;
  while (out.End < length && IsManualHyphenWordUnit(text[static_cast<std::size_t>(out.End)])) ++out.End;
  out.Text.clear();
  out.OptionalHyphens.clear();
  for (int32_t i = out.Start; i < out.End; ++i) {
    const char16_t c = text[static_cast<std::size_t>(i)];
    if (c == SpecialChar::OptionalHyphen) out.OptionalHyphens.push_back(i);
    else out.Text += c;
  }
  return out.Text.size() > 1;
}

// The end offset of the first line after `scan` that is not the paragraph's last; -1 when none.
int32_t NextLineEnd(TDoc& doc, int32_t par, int32_t scan) {
  // An applied choice may have changed the text since the last call, so layout is brought up to
  // date before the lines are read.
  EnsureParagraphPaginated(doc, par);
  const TPar& p = doc.Paragraph(par);
  for (std::size_t i = 0; i + 1 < p.Lines.size(); ++i) {
    const TLine* line = p.Lines[i];
    if (line == nullptr) continue;
    const int32_t end = line->Start + line->Count;
    if (end > scan) return end;
  }
  return -1;
}

// Runs one change of the run: the first that records starts the step (under the settings'
// undo name), every later one is chained to it.
void PerformHyphenationChange(TDoc& doc, TManualHyphenationRun& run, uint8_t code, const TOperationArgs& args) {
  const uint8_t name = DefaultUndoNameOfCode(OpCode::ChangeHyphenationOptions);
  // An operation that records nothing leaves the last id as it was; HasStep then stays false and
  // the next change starts the step instead of chaining to nothing.
  const uint32_t before = LastOperationId(doc);
  if (run.HasStep) {
    PerformChained(doc, code, args, name);
  } else {
    SetPendingUndoName(doc, name);
    PerformOperation(doc, code, args);
  }
  if (LastOperationId(doc) != before) run.HasStep = true;
}

// Puts the choice into the word: its optional hyphens go (last first), then the chosen one
// is typed. Returns the offset after the word's new break.
int32_t ApplyHyphenChoice(TDoc& doc, TManualHyphenationRun& run, int32_t par, const TLineEndWord& word,
                          const TManualHyphenChoice& choice, int32_t& end) {
  // Going from the last to the first keeps the remaining offsets valid: with hyphens at 5 and 9,
  // deleting 9 leaves 5 where it was.
  for (auto it = word.OptionalHyphens.rbegin(); it != word.OptionalHyphens.rend(); ++it) {
    TDeleteTextArgs del;
    del.Start = TDocPos{par, *it};
    del.End = TDocPos{par, *it + 1};
    doc.Selection().Clear();
    doc.Caret = del.Start;
    PerformHyphenationChange(doc, run, OpCode::DeleteText, del);
  }
  const int32_t removed = static_cast<int32_t>(word.OptionalHyphens.size());
  // The caller's range end follows the edits: down by the hyphens removed, up by one for the
  // hyphen typed.
  end -= removed;
  const int32_t wordLength = static_cast<int32_t>(word.Text.size());
  // Without a position strictly inside the word no hyphen is typed, but the old ones are gone all
  // the same. The result is then the word's last character, so a line end right after the word is
  // still looked at.
  if (choice.Kind != TManualHyphenChoice::TKind::AtPosition || choice.Position <= 0 || choice.Position >= wordLength)
    return word.End - removed - 1;
  doc.Selection().Clear();
  // Position counts characters of Text, which match the paragraph now that the old hyphens are
  // out. For a word at 10 and position 4 the hyphen goes in at 14 and 15 is returned, so a line
  // ending just after it is not offered again.
  doc.Caret = TDocPos{par, word.Start + choice.Position};
  TTypeTextArgs type;
  type.Text = String(1, kTypedOptionalHyphen);
  PerformHyphenationChange(doc, run, OpCode::TypeText, type);
  ++end;
  return word.Start + choice.Position + 1;
}

bool HasNoHyphenation(const TPar& par) { return GetParFormatField(par.Format, TParProp::NoHyphenation) != 0; }

}  // namespace

void SetManualHyphenationDialog(IManualHyphenationDialog* dialog) { gHyphenationDialog = dialog; }

std::string ManualHyphenationMessage(int32_t skipped) {
  if (skipped <= 0) return "Hyphenation is complete.";
  char count[16];
  std::snprintf(count, sizeof count, "%d", skipped);
  return std::string("Hyphenation is complete.\r\rQuillora skipped over ") + count +
         " paragraph(s) which had the \"Do not hyphenate\" attribute set. If you now want to hyphenate these "
         "paragraphs either automatically or manually, you must first toggle the \"Do not hyphenate\" attribute off "
         "for these paragraphs (\"Format | Paragraph...\" dialog, \"Line and Page Breaks\" tab).";
}

// True lets the run go on, also for paragraphs passed over; false ends it, and a missing dialog
// counts as a cancel. Hidden paragraphs are not added to the skipped count.
bool HyphenateParagraphManually(TDoc& doc, TManualHyphenationRun& run, int32_t par, int32_t start, int32_t end) {
  if (par < 0 || par >= doc.ParagraphCount() || IsParagraphHidden(doc, par)) return true;
  if (HasNoHyphenation(doc.Paragraph(par))) {
    ++run.SkippedParagraphs;
    return true;
  }
  if (gHyphenationDialog == nullptr) return false;
  end = std::min(end, doc.Paragraph(par).Length);
  int32_t scan = start;
  for (int32_t guard = 0; guard < kMaxScannedLines; ++guard) {
    const int32_t breakAt = NextLineEnd(doc, par, scan);
    // A line end exactly at the range's end is still handled.
    if (breakAt < 0 || breakAt > end) break;
    const String text = doc.Paragraph(par).PlainText();
    TLineEndWord word;
    std::vector<int32_t> points;
    uint16_t language = 0;
    // Outside a run of HyphenateManually the hyphenator pointer is null, no points are found and
    // every line end is passed over.
    if (FindLineEndWord(text, breakAt, word) && gRunHyphenator != nullptr) {
      language = static_cast<uint16_t>(doc.Paragraph(par).CharFormatAt(word.Start)[TCharProp::Language] & 0xFFFF);
      if (gRunHyphenator->HasData(language)) points = gRunHyphenator->Hyphenate(word.Text, language);
    }
    if (points.empty()) {
      scan = breakAt;
      continue;
    }
    doc.Selection().SetSingleRange(par, word.Start, par, word.End);
    doc.Caret = TDocPos{par, word.End};
    const TManualHyphenChoice choice = gHyphenationDialog->Choose(word.Text, points, language);
    if (choice.Kind == TManualHyphenChoice::TKind::Cancel) return false;
    // Taking the larger offset keeps the scan moving forward even when the new hyphen lies before
    // the old break.
    scan = std::max(breakAt, ApplyHyphenChoice(doc, run, par, word, choice, end));
  }
  return true;
}

bool HyphenateManually(TDoc& doc, const THyphenationArgs& settings) {
  TManualHyphenationRun run;
  // Lines break at whole words while the run looks for the words to offer.
  IHyphenator* const automatic = LineLayoutServices().Hyphenator;
  gRunHyphenator = automatic;
  LineLayoutServices().Hyphenator = nullptr;
  // Drops lines that were broken with automatic hyphenation, so that the walk sees breaks at whole
  // words.
  FreeLayout(doc);
  const uint32_t before = LastOperationId(doc);
  PerformOperation(doc, OpCode::ChangeHyphenationOptions, settings);
  run.HasStep = LastOperationId(doc) != before;

  // The ranges are held apart from the document's selection, which is replaced for every word
  // offered.
  TCompoundFragment ranges(doc.Selection());
  ranges.Normalize();
  if (IsEmpty(&ranges)) {
    const TStory story = doc.GetStoryOfParagraph(doc.Caret.Par);
    const int32_t last = doc.GetStoryEnd(story);
    ranges.SetSingleRange(doc.GetStoryStart(story), 0, last, doc.Paragraph(last).Length);
  }
  const TDocPos runStart = ranges.GetRange(0).Start;
  bool cancelled = false;
  for (int32_t r = 0; r < ranges.GetCount() && !cancelled; ++r) {
    const TDocRange range = ranges.GetRange(r);
    for (int32_t p = range.Start.Par; p <= range.End.Par && !cancelled; ++p) {
      // For a range from paragraph 3, offset 12, to paragraph 5, offset 40, paragraph 3 is walked
      // from 12, 4 in full and 5 up to 40.
      const int32_t from = p == range.Start.Par ? range.Start.Offset : 0;
      const int32_t to = p == range.End.Par ? range.End.Offset : doc.Paragraph(p).Length;
      cancelled = !HyphenateParagraphManually(doc, run, p, from, to);
    }
  }

  // A cancel leaves the loops through the flag rather than a return, so it also passes here;
  // choices made before it stay in the document.
  LineLayoutServices().Hyphenator = automatic;
  gRunHyphenator = nullptr;
  FreeLayout(doc);
  doc.Selection().Clear();
  doc.Caret = runStart;
  if (!cancelled) ShowInformation(ManualHyphenationMessage(run.SkippedParagraphs));
  return !cancelled;
}

}  // namespace qlx
