/*
 * Turns the match records that a search has left in each document into the caption and marked-up
 * text of a rich label. The build first passes over the searched documents to add up their matches
 * and see whether each one is complete, and the body is written, document by document, after the
 * whole scope is done. Each clickable piece carries a link identifier made from its kind and the
 * document's place in the open list, plus a sub-identifier for the match. Nothing is kept between
 * calls, so a caller animates the caption by passing a new step each time.
 */
#include "ui/panels/find/FindResultsText.h"

#include "engine/find/PanelResults.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocSearchState.h"
#include "foundation/controls/HyperBox.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <string>

namespace qlx {
namespace {

// All four marks are five characters long, so the caption keeps its character count while the dots
// move right and back.
constexpr const char16_t* kSearchingMarks[] = {u"...  ", u" ... ", u"  ...", u" ... "};

String Decimal(int64_t n) { return platform::Widen(std::to_string(n)); }

// The number stands between two copies of the code, and the mask drops the top byte: 0x00F4F4F4 is
// written as 16053492.
String ColourCode(char16_t code, uint32_t colour) { return String(1, code) + Decimal(colour & 0xFFFFFF) + String(1, code); }

// A display text for the rich label: the snippet marks stand as its bold and dimmed codes;
// any other control unit becomes a space, so no text can act as markup.
String SafeSnippet(StringView text) {
  // Works on a copy and replaces unit for unit, so the length stays the same. The carriage return
  // is let through as well as the two marks.
  String out(text);
  for (char16_t& c : out)
    if (c < 32 && c != kSnippetContextMark && c != kSnippetFoundMark && c != u'\r') c = u' ';
  return out;
}

String DocumentName(const TDoc& doc) {
  const String& path = doc.FileName;
  // "/a/b.txt" gives "b.txt", and a name without a slash is returned whole.
  const std::size_t slash = path.find_last_of(u'/');
  return slash == String::npos ? path : path.substr(slash + 1);
}

int32_t MatchCount(TDoc& doc) {
  if (!doc.SearchState) return 0;
  return static_cast<int32_t>(SearchStateOf(doc).PanelMatchRecords.size());
}

// A document that has no search state yet counts as incomplete. A negative next paragraph means
// that none is left to search.
bool Complete(TDoc& doc) {
  return doc.SearchState && SearchStateOf(doc).HasPanelResults && SearchStateOf(doc).PanelNextParagraph < 0;
}

// The note on the collapsed parts the search passed over, with the links that select them
// and that expand them to search them too.
void AppendSkippedPartsNote(String& out, const TDocSearchState& state, int32_t docNumber) {
  const int32_t parts = state.SkippedCollapsedParts.GetCount();
  if (parts <= 0) return;
  out += HyperCode::Bold;
  out += u"Note:";
  out += HyperCode::Bold;
  out += u" The search has omitted the ";
  out += FormatHyperBoxLink(ResultLink::SkippedParts, docNumber, u"collapsed document parts (" + Decimal(parts) + u")");
  out += u".";
  out += HyperCode::LineBreak;
  out += FormatHyperBoxLink(ResultLink::ExpandSkippedParts, docNumber, u"Expand all collapsed parts");
  out += u" to include them in the search.";
  out += HyperCode::LineBreak;
  out += HyperCode::LineBreak;
}

void AppendDocumentResults(String& out, TDoc& doc, int32_t docNumber, bool several, const TResultsTextInput& in) {
  TDocSearchState& state = SearchStateOf(doc);
  const auto count = static_cast<int32_t>(state.PanelMatchRecords.size());
  if (several) {
    if (!out.empty()) out += HyperCode::Rule;
    out += HyperCode::LineBreak;
    // The box and the caption are two links with the same identifiers, so a click on either
    // reports the same heading.
    out += FormatHyperBoxLink(ResultLink::DocumentHeading, docNumber,
                              String(1, state.ResultsCollapsed ? HyperCode::ExpandBox : HyperCode::CollapseBox));
    String caption;
    caption += HyperCode::Bold;
    caption += DocumentName(doc);
    caption += HyperCode::Bold;
    caption += u" " + ColourCode(HyperCode::TextColor, in.WarningColor) + u"(" + GroupedNumber(count) + u")" +
               String(1, HyperCode::TextColor);
    if (!state.ResultsCollapsed) caption += u":";
    out += FormatHyperBoxLink(ResultLink::DocumentHeading, docNumber, caption);
    out += HyperCode::LineBreak;
    if (!state.ResultsCollapsed) out += HyperCode::LineBreak;
  }
  // A collapsed group ends after its heading, without the note on skipped parts.
  if (several && state.ResultsCollapsed) {
    out += HyperCode::LineBreak;
    return;
  }
  AppendSkippedPartsNote(out, state, docNumber);
  if (count == 0) {
    out += u"No matches.";
  } else if (count > kMostListedMatches) {
    out += u"Too many matches.";
  } else {
    for (int32_t i = 0; i < count; ++i) {
      // The first row (i = 0) is shaded and the second is not. The visible number is i + 1, while
      // the links carry the zero-based i.
      out += ColourCode(HyperCode::BackColor, i % 2 == 0 ? in.ShadeColor : in.PanelColor);
      out += HyperCode::LineBreak;
      out += Decimal(i + 1) + u"." + String(1, HyperCode::NoBreakSpace);
      // There can be fewer texts than match records; a match without one still gets its numbered
      // row, with an empty snippet.
      const String& text = static_cast<std::size_t>(i) < state.PanelResultTexts.size() ? state.PanelResultTexts[static_cast<std::size_t>(i)]
                                                                                         : String();
      // For the third open document (index 2) the match links are 1002 and the replace links
      // 10002. The kinds stay distinct while the index is below 2000, where the replace links
      // would reach the skipped-parts identifiers.
      out += FormatHyperBoxLink(ResultLink::Match + docNumber, i, SafeSnippet(text));
      if (in.ReplaceMode) out += u" " + FormatHyperBoxLink(ResultLink::Replace + docNumber, i, u"[replace]");
      out += HyperCode::LineBreak;
    }
  }
  // An odd number of matches ends on a shaded row, so the panel colour is set again before the
  // next document's heading.
  if (several) out += HyperCode::LineBreak + ColourCode(HyperCode::BackColor, in.PanelColor) + u" ";
  out += HyperCode::LineBreak;
}

}  // namespace

String GroupedNumber(int64_t n) {
  String digits = Decimal(n);
  // Works from the right, so the positions still to be visited don't shift: 1234567 becomes "1234
  // 567", then "1 234 567".
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, u' ');
  return digits;
}

TResultsText BuildResultsText(const TResultsTextInput& in) {
  TResultsText out;
  if (!in.Searching) {
    out.Caption = u"Results:";
    return out;
  }
  // An empty scope starts as unfinished, so it isn't reported as "No matches."
  bool finished = !in.Searched.empty();
  for (TDoc* doc : in.Searched) {
    out.Total += MatchCount(*doc);
    if (!Complete(*doc)) finished = false;
    const int32_t count = MatchCount(*doc);
    // One document within the limit is enough, and this is set even while the search is still
    // running.
    if (count >= 1 && count <= kMostListedMatches) out.Selectable = true;
  }
  out.Finished = finished;
  if (finished && out.Total == 0) {
    out.Caption = u"Results:";
    out.Text = u"No matches.";
    return out;
  }
  // With 12 matches this reads "Results (12...  ):" at step 0 and "Results (12):" when finished. A
  // zero total is left out, so only the marks stand in the brackets.
  out.Caption = u"Results (" + (out.Total > 0 ? GroupedNumber(out.Total) : String()) +
                (finished ? String() : String(kSearchingMarks[in.AnimationStep % 4])) + u"):";
  if (!finished) return out;
  const bool several = in.Searched.size() > 1;
  for (TDoc* doc : in.Searched) {
    // The number is the place among the open documents, not within the scope, so the receiver of a
    // click must look it up in that same list.
    const auto at = std::find(in.OpenDocuments.begin(), in.OpenDocuments.end(), doc);
    const auto number = static_cast<int32_t>(at - in.OpenDocuments.begin());
    // When several documents are searched, those without matches get no heading.
    if (MatchCount(*doc) > 0 || !several) AppendDocumentResults(out.Text, *doc, number, several, in);
  }
  out.Text += HyperCode::LineBreak;
  return out;
}

}  // namespace qlx
