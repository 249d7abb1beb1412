/*
 * Fills the find panel's result list piece by piece and builds the line of text shown for each
 * match. The progress lives in the document's search state: PanelResume is where the next slice
 * starts, and a negative PanelNextParagraph means that nothing is left to search. For its run a
 * slice borrows the session's options and the document's search scope, then puts them back. Each
 * match's found part goes through BuildResultText, which cuts the context out of the paragraphs
 * and has ShortenSnippet trim the parts.
 */
#include "engine/find/PanelResults.h"

#include "engine/find/FindSession.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocSearchState.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TextBufferStack.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/TextBoundaries.h"
#include "platform/CharClass.h"

#include <algorithm>
#include <utility>

namespace qlx {
namespace {

// The loop stops before a cut that would leave fewer units than this, so a single 40-letter word
// stays whole and gets no ellipsis.
constexpr std::size_t kSnippetShortest = 9;
constexpr StringView kEllipsis = u" ... ";

bool IsSnippetWordChar(char16_t c) { return platform::IsCharAlphaNumeric(c); }

// A paragraph's text as a display part: breaks and tabs as spaces.
String PartText(TDoc& doc, int32_t par, int32_t from, int32_t to) {
  const int32_t length = doc.Paragraph(par).Length;
  from = std::clamp(from, 0, length);
  to = std::clamp(to, from, length);
  // Only a range that reaches the paragraph's end includes the mark; a range of nothing but the
  // mark gives an empty text.
  if (to > from && doc.Paragraph(par).GetChar(to - 1) == SpecialChar::ParagraphMark) --to;
  return GetSpanText(doc, TTextSpan{par, from, to - from}, SpanTextFlag::BreaksAsSpaces);
}

String WithoutLeadingBlanks(String text) {
  const std::size_t first = text.find_first_not_of(u" \t");
  return first == String::npos ? String() : text.substr(first);
}

bool SameStory(TDoc& doc, int32_t a, int32_t b) {
  // The range test on b comes first, so callers may pass the paragraph before the first or after
  // the last.
  return b >= 0 && b < doc.ParagraphCount() && doc.GetStoryOfParagraph(a) == doc.GetStoryOfParagraph(b);
}

}  // namespace

String ShortenSnippet(StringView input, bool atEnd) {
  String text(input);
  if (text.size() <= static_cast<std::size_t>(kSnippetPartLength)) return text;
  bool shortened = false;
  while (text.size() > static_cast<std::size_t>(kSnippetPartLength)) {
    std::size_t cut;  // how many units go
    if (atEnd) {
      std::size_t start = text.size();
      while (start > 0 && IsSnippetWordChar(text[start - 1])) --start;
      // A trailing word goes together with the one character before it. With 30 units followed by
      // " end", start is 31 and the cut 4, which leaves 30 units plus the 5 of the ellipsis.
      cut = start < text.size() ? text.size() - start + (start > 0 ? 1 : 0) : 1;
    } else {
      std::size_t end = 0;
      while (end < text.size() && IsSnippetWordChar(text[end])) ++end;
      cut = end > 0 ? end + (end < text.size() ? 1 : 0) : 1;
    }
    if (text.size() - cut < kSnippetShortest) break;
    text = atEnd ? text.substr(0, text.size() - cut) : text.substr(cut);
    shortened = true;
  }
  if (!shortened) return text;
  return atEnd ? text + String(kEllipsis) : String(kEllipsis) + text;
}

String BuildResultText(TDoc& doc, const TDocRange& found) {
  const int32_t par = found.Start.Par;
  // The found text: over several paragraphs the rest of the first, and the start of the next
  // one when that rest is short.
  String text;
  if (found.End.Par == par) {
    text = PartText(doc, par, found.Start.Offset, found.End.Offset);
  } else {
    text = PartText(doc, par, found.Start.Offset, doc.Paragraph(par).Length);
    if (text.size() <= static_cast<std::size_t>(kSnippetPartLength) && par + 1 < doc.ParagraphCount())
      text += u'\r' + WithoutLeadingBlanks(PartText(doc, par + 1, 0, doc.Paragraph(par + 1).Length));
  }
  String before;
  if (found.Start.Offset > 0) {
    before = PartText(doc, par, 0, found.Start.Offset);
  } else if (SameStory(doc, par, par - 1)) {
    // The paragraph break stays a line break, so the two paragraphs do not read as one.
    before = PartText(doc, par - 1, 0, doc.Paragraph(par - 1).Length) + u'\r';
  }
  String after;
  const int32_t endPar = found.End.Par;
  const int32_t endLength = doc.Paragraph(endPar).Length;
  // The last unit is the paragraph mark, which is no context: in a paragraph of 10 units, a match
  // that ends at 9 takes the next paragraph's text instead.
  if (found.End.Offset < endLength - 1) {
    after = PartText(doc, endPar, found.End.Offset, endLength);
  } else if (SameStory(doc, endPar, endPar + 1)) {
    after = u'\r' + PartText(doc, endPar + 1, 0, doc.Paragraph(endPar + 1).Length);
  }
  String out;
  out += kSnippetContextMark;
  // Context before the match loses its start and context after it loses its end, so the words
  // beside the match survive.
  out += ShortenSnippet(before, false);
  out += kSnippetContextMark;
  out += kSnippetFoundMark;
  out += ShortenSnippet(text, true);
  out += kSnippetFoundMark;
  out += kSnippetContextMark;
  out += ShortenSnippet(after, true);
  out += kSnippetContextMark;
  return out;
}

namespace {

// The search passes over the collapsed parts; the panel names them, whole paragraphs, so the
// user can select or expand them.
void NoteSkippedCollapsedParts(TDoc& doc, TDocSearchState& state) {
  state.SkippedCollapsedParts.SetCount(0);
  const int32_t count = doc.ParagraphCount();
  for (const auto& [first, last] : CollapsedRanges(doc)) {
    if (first < 0 || first > last || last >= count) continue;
    state.SkippedCollapsedParts.AppendRange({{first, 0}, {last, doc.Paragraph(last).Length}});
  }
}

}  // namespace

bool CollectPanelResults(TFindSession& session, TDoc& doc, StringView findText, std::chrono::milliseconds slice) {
  TDocSearchState& state = SearchStateOf(doc);
  if (state.PanelNextParagraph < 0) return true;
  if (!state.HasPanelResults) {
    state.HasPanelResults = true;
    // PanelResultTexts keeps its old entries: they are overwritten one by one below and the
    // surplus is cut off on completion, so until then it can be longer than the match records.
    state.PanelResults.SetCount(0);
    state.PanelMatchRecords.clear();
    state.PanelNextParagraph = 0;
    state.PanelResume = TDocPos{};
    NoteSkippedCollapsedParts(doc, state);
  }
  // The search runs as over a selection: from where it stopped to the end of the notes.
  const uint8_t options = session.Options;
  // Everything saved here is put back at the end, so a return added between the two would leave
  // the session and the document changed.
  const uint8_t mode = state.Mode;
  const TCompoundFragment fragment = state.SearchFragment;
  auto pump = std::exchange(session.Cancel.Pump, nullptr);
  session.Options &= static_cast<uint8_t>(~FindOption::Backward);
  const int32_t last = doc.GetStoryEnd(TStory::Endnotes);
  state.Mode = SearchMode::Selection;
  state.SearchFragment.SetSingleRange(state.PanelResume.Par, state.PanelResume.Offset, last, doc.Paragraph(last).Length);
  RemoveCollapsedRanges(doc, state.SearchFragment);

  // A message from the pattern check means there is nothing to search with; complete is then true
  // from the start and the slice ends the collection.
  bool complete = !session.CheckFindPattern(findText).empty();
  if (!complete) {
    session.Cancel.Cancelled = false;
    TSearchRun run(session, doc);
    const auto deadline = std::chrono::steady_clock::now() + slice;
    TDocPos at = state.PanelResume;
    while (true) {
      const TFindResult result = run.Search(at, at, deadline);
      if (!result.Found) {
        at = result.Resume;
        complete = !result.DeadlinePassed;
        break;
      }
      state.PanelResults.AppendRange(result.FoundPart);
      const TDocRange& whole = result.WholeMatch;
      state.PanelMatchRecords.push_back({whole.Start.Par, whole.Start.Offset, whole.End.Par, whole.End.Offset});
      const std::size_t index = state.PanelMatchRecords.size() - 1;
      String display = BuildResultText(doc, result.FoundPart);
      if (index < state.PanelResultTexts.size()) state.PanelResultTexts[index] = std::move(display);
      else state.PanelResultTexts.push_back(std::move(display));
      at = result.Resume;
      // Tested after a match is stored, so a slice keeps what it found; complete stays false even
      // after the last match, and the next call finds that nothing follows.
      if (std::chrono::steady_clock::now() >= deadline) break;
    }
    state.PanelResume = at;
    state.PanelNextParagraph = at.Par;
  }
  ClearParPlainTextCache();
  if (complete || state.PanelResume.Par > last) {
    state.PanelNextParagraph = -1;
    state.PanelResultTexts.resize(state.PanelMatchRecords.size());
  }
  state.SearchFragment = fragment;
  state.Mode = mode;
  session.Options = options;
  session.Cancel.Pump = std::move(pump);
  return state.PanelNextParagraph < 0;
}

}  // namespace qlx
