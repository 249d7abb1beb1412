/*
 * Works out where the caret sits on the laid-out pages and words it for the status bar.
 * LocateCaret finds the caret's page and line, counts that line among the lines of its own story
 * and measures its distance from the page top; the two panel functions turn the result into text.
 * A caret that cannot be placed leaves Located false, and both formatters test that before
 * printing its numbers.
 */
#include "ui/document/window/CaretLocation.h"

#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/document/Doc.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/units/Scaling.h"

#include <algorithm>
#include <cstdio>

namespace qlx {
namespace {

constexpr int32_t kOpenEndedPageCount = 1000;

std::string FormatCaretText(const char* format, auto... values) {
  // A longer text is cut to 159 characters plus the terminator.
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The index of the line among the page's lines of the same areas; -1 when it is not there.
int32_t IndexOnPage(const std::vector<TLinePlace>& lines, const TLine* line) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].Line == line) return int32_t(i);
  return -1;
}

}  // namespace

TCaretLocation LocateCaret(TDocView& view, bool countFromStart) {
  TCaretLocation at;
  TDoc& doc = view.Doc;
  TDocPos caret = doc.Caret;
  if (!LocatePos(view, caret)) return at;
  const TPar& par = doc.Paragraph(caret.Par);
  if (caret.Line < 0 || caret.Line >= int32_t(par.Lines.size())) return at;
  TLine* line = par.Lines[size_t(caret.Line)];
  const TAreaSet areas{AreaOfStory(doc, caret.Par)};
  const std::vector<TLinePlace> onPage = PageLines(view, caret.Page, areas);
  const int32_t index = IndexOnPage(onPage, line);
  if (index < 0) return at;
  int32_t before = 0;
  // With 40 and 38 lines on the first two pages, the third line of the third page gets 78 + 2 + 1
  // = 81.
  if (countFromStart)
    for (int32_t page = 0; page < caret.Page; ++page) before += int32_t(PageLines(view, page, areas).size());
  at.Located = true;
  at.Page = caret.Page + 1;
  at.LineOnPage = index + 1;
  at.LineInDocument = countFromStart ? before + index + 1 : 0;
  at.Column = caret.Offset - line->Start + 1;
  const TRect page = view.PageRect(caret.Page);
  const int32_t pixels = onPage[size_t(index)].Rect.Top - page.Top;
  // Document pixels are at the zoom: back to twips through the zoomed pixels per inch.
  const int64_t ppi = int64_t{ScreenPixelsPerInch()} * std::max(1, doc.Zoom());
  // ppi still carries the zoom percentage, hence the factor 100: 144 pixels at 96 per inch and 150
  // % give 144 * 1440 * 100 / 14400 = 1440 twips, one inch.
  at.TopTwips = ppi > 0 ? int32_t(int64_t{pixels} * 1440 * 100 / ppi) : 0;
  return at;
}

std::string PageCountText(TDoc& doc) {
  const TDocLayout& layout = DocLayout(doc);
  const int32_t pages = layout.PageCount();
  // Exactly 1000 pages show without the sign; 1001 unfinished ones read "1001+".
  if (!layout.Complete && pages > kOpenEndedPageCount) return std::to_string(pages) + "+";
  return std::to_string(pages);
}

std::string PositionPanelText(TDocView& view, const TCaretLocation& at, int32_t section, int32_t sections) {
  if (view.Doc.ViewMode != 0 || !at.Located) return FormatCaretText("Sec %d/%d", section, sections);
  return FormatCaretText("Page %d/%s   Sec %d/%d", at.Page, PageCountText(view.Doc).c_str(), section, sections);
}

std::string LinePanelText(const TDocView& view, const TCaretLocation& at) {
  if (!at.Located) return {};
  // The draft views need a location counted from the start, as LineInDocument is 0 otherwise.
  if (view.Doc.ViewMode != 0) return FormatCaretText("Line %d   Col %d", at.LineInDocument, at.Column);
  const std::string distance = FormatMeasurement(at.TopTwips);
  return FormatCaretText("At %s  Line %d  Col %d", distance.c_str(), at.LineOnPage, at.Column);
}

}  // namespace qlx
