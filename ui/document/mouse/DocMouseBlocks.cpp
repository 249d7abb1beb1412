// Two selections the mouse makes apart from runs of text: the column block of an Alt-drag
// (on each line the characters between the block's two sides) and the list numbers of list
// items a click on a number or bullet selects.
#include "engine/layout/pagination/BoxLayout.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/formats/AutoList.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "ui/document/window/DocCursors.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/DocMouse.h"
#include "ui/document/mouse/DocMouseGeometry.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>

namespace qlx {
namespace {

// A block started outside tables stays outside them; one started in a cell stays in it.
bool BlockMayTake(TDoc& doc, int32_t firstPar, int32_t par) {
  const bool inTable = IsTableParagraph(doc, firstPar);
  if (inTable != IsTableParagraph(doc, par)) return false;
  if (!inTable) return true;
  const TDocRange cell = CellRangeOfParagraph(doc, firstPar);
  return par >= cell.Start.Par && par <= cell.End.Par;
}

// The characters of the line between the two x positions (document pixels), as a range.
bool LineBlockRange(TDocView& view, TPar& par, int32_t parIndex, int32_t lineIndex, int32_t x1, int32_t x2,
                    TDocRange& out) {
  const TLine& line = *par.Lines[size_t(lineIndex)];
  // The paragraph mark never joins a block.
  int32_t textEnd = std::min(line.Start + line.Count, par.Length - 1);
  if (line.EndsWithBreak() && textEnd == line.Start + line.Count) --textEnd;
  std::vector<int32_t> boundaries;
  for (int32_t offset = line.Start; offset <= textEnd; ++offset) {
    TDocPos pos{parIndex, offset, 0, lineIndex};
    TCaretPoint point;
    if (!PosToPoint(view, pos, point)) return false;
    boundaries.push_back(point.X);
  }
  int32_t first = 0, count = 0;
  ColumnBlockSpan(boundaries, x1, x2, first, count);
  if (count == 0) return false;
  out = {{parIndex, line.Start + first, 0, 0}, {parIndex, line.Start + first + count, 0, 0}};
  return true;
}

int32_t ListOf(const TPar& par) { return ParProp(par, int(TParProp::List)); }
int32_t LevelOf(const TPar& par) { return ParProp(par, int(TParProp::ListLevel)); }

}  // namespace

// --- column blocks ---

void TDocMouse::StartColumnBlock(const TMouseHit& hit, TPoint at) {
  Form.Navigator->SetCaret(hit.Pos);
  BlockStart = BlockEnd = hit.Pos;
  BlockStartX = BlockEndX = Form.WindowToDocPoint(at).X;
  Form.HideTextCaret();
  Form.FormFlags |= DocFormFlag::ColumnBlock;
  Form.SetCapture();
}

void TDocMouse::ExtendColumnBlock(TPoint at) {
  const TMouseHit hit = HitAt(at);
  ApplyDocCursor(Form, DocCursor::Arrow);
  if (!hit.HasPos) return;
  TDoc& doc = Form.Document();
  const int32_t x = Form.WindowToDocPoint(at).X;
  if (SamePos(hit.Pos, BlockEnd) && hit.Pos.Line == BlockEnd.Line && x == BlockEndX) return;
  if (doc.GetStoryOfParagraph(hit.Pos.Par) != doc.GetStoryOfParagraph(BlockStart.Par)) return;
  BlockEnd = hit.Pos;
  BlockEndX = x;
  // The corners in text order: lines of the first and last paragraphs from and to the
  // corners' lines, the paragraphs between whole.
  TDocPos first = BlockStart, last = BlockEnd;
  if (first.Par > last.Par || (first.Par == last.Par && first.Line > last.Line)) std::swap(first, last);
  TCompoundFragment& selection = doc.Selection();
  selection.Clear();
  TDocView& view = Form.View();
  for (int32_t p = first.Par; p <= last.Par; ++p) {
    if (!BlockMayTake(doc, BlockStart.Par, p)) continue;
    TPar& par = doc.Paragraph(p);
    const int32_t lines = int32_t(par.Lines.size());
    const int32_t from = p == first.Par ? std::max(0, first.Line) : 0;
    const int32_t to = p == last.Par ? std::min(lines - 1, last.Line) : lines - 1;
    for (int32_t line = from; line <= to; ++line) {
      TDocRange range;
      if (LineBlockRange(view, par, p, line, BlockStartX, BlockEndX, range)) selection.AppendRange(range);
    }
  }
  // Lines too short to reach the block leave nothing behind.
  for (int32_t i = selection.GetCount(); i-- > 0;)
    if (SamePos(selection.GetRange(i).Start, selection.GetRange(i).End)) selection.DeleteRange(i);
  selection.Block = selection.GetCount() > 1;
  // The caret follows the block's moving corner.
  const TDocPos caret = selection.GetCount() > 0 ? selection.GetRange(selection.GetCount() - 1).End : hit.Pos;
  Form.Navigator->SetCaret(ComparePos(BlockEnd, BlockStart) >= 0 ? caret
                                                                  : (selection.GetCount() ? selection.GetRange(0).Start : caret));
  NotifySelectionChanged(doc);
  Form.RepaintView();
  Form.HideTextCaret();
}

// --- list numbers ---

// The list number stands on an item's first line, in the indent before its text.
bool TDocMouse::OnListNumberOf(const TMouseHit& hit, TPoint window) {
  // The label's own lines exist only while it is painted: the item's first text line
  // stands for it.
  if (!hit.Line || !hit.InLine || !hit.Line->IsFirstTextLine() || hit.Line->Has(LineFlag::DropCap)) return false;
  TDoc& doc = Form.Document();
  if (!doc.List(TObjHandle(ListOf(doc.Paragraph(hit.Pos.Par))))) return false;
  TDocPos lineStart{hit.Pos.Par, hit.Line->Start, hit.Pos.Page, hit.Pos.Line};
  TCaretPoint text;
  if (!PosToPoint(Form.View(), lineStart, text)) return false;
  const TPoint point = Form.WindowToDocPoint(window);
  const int32_t hanging = -ParProp(doc.Paragraph(hit.Pos.Par), int(TParProp::FirstIndent));
  const int32_t width = std::max(doc.TwipsToPixelsX(std::max(hanging, 0)), doc.TwipsToPixelsX(180));
  return point.X < text.X && point.X >= text.X - width;
}

void TDocMouse::ClickListNumber(const TDocPos& pos, int32_t mode, int32_t togglePar) {
  TDoc& doc = Form.Document();
  std::vector<int32_t> chosen;
  const TPar& clicked = doc.Paragraph(pos.Par);
  const TAutoList* list = doc.List(TObjHandle(ListOf(clicked)));
  if (togglePar >= 0 && ListNumbersChosen && HasSelection(doc)) {
    // The items already chosen, with the given one added or taken out.
    const TCompoundFragment& selection = doc.Selection();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
      const int32_t p = selection.GetRange(i).Start.Par;
      if (doc.List(TObjHandle(ListOf(doc.Paragraph(p)))) && (chosen.empty() || chosen.back() != p)) chosen.push_back(p);
    }
    const auto at = std::find(chosen.begin(), chosen.end(), togglePar);
    if (at != chosen.end()) chosen.erase(at);
    else chosen.push_back(togglePar);
    std::sort(chosen.begin(), chosen.end());
  } else if (list && mode >= 2) {
    const TDocRange story = GetCurrentStoryRange(doc);
    for (int32_t p = story.Start.Par; p <= story.End.Par; ++p) {
      const TPar& par = doc.Paragraph(p);
      if (ListOf(par) != ListOf(clicked)) continue;
      if (mode == 3 || list->IsSingleLevel() || LevelOf(par) == LevelOf(clicked)) chosen.push_back(p);
    }
  } else if (list) {
    chosen.push_back(pos.Par);
  }
  Form.Navigator->SetCaret({pos.Par, 0, 0, 0});
  ListNumbersChosen = !chosen.empty();
  if (chosen.empty()) {
    ClearSelection(doc, SelectFlag::NoUiRefresh);
  } else {
    // Each item's range covers its text, so the commands on list items reach it.
    TCompoundFragment& selection = doc.Selection();
    selection.SetCount(0);
    selection.Block = false;
    for (int32_t p : chosen) {
      selection.AppendRange({{p, 0, 0, 0}, {p, std::max(0, doc.Paragraph(p).Length - 1), 0, 0}});
    }
    ExpandCollapsedHeadingsIn(doc, selection);
  }
  Form.MouseAnchor = doc.Caret;
  NotifySelectionChanged(doc);
  RequestUIUpdate();
  Form.RepaintView();
}

}  // namespace qlx
