/*
 * Turns a document window's mouse input into caret moves, selections, drags and menus. A press is
 * hit-tested and offered to handlers in a fixed order; a handler that begins a drag sets a bit in
 * Form.FormFlags, and Move routes later moves by that bit. LeftUp copies the flags, lets
 * CancelMode clear bits, timers, capture and feedback, then finishes the action from the fields
 * the drag left behind. Outlines are drawn by inverting pixels, so each must be toggled off with
 * the same coordinates that drew it. Auto-scroll shifts the stored window coordinates and replays
 * the last move.
 */
#include "ui/document/mouse/DocMouse.h"

#include "proofing/spelling/SpellcheckManager.h"
#include "ui/document/spelling/SpellingMenu.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/BoxLayout.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/view/ViewGeometry.h"
#include "engine/model/formats/AutoList.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/sections/Section.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/text/FragmentCopyMove.h"
#include "engine/operations/undo/LinkedSteps.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/objects/ShapeOperations.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableRowFormats.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/text/TextBoundaries.h"
#include "foundation/units/IntMath.h"
#include "foundation/interface/MenuResources.h"
#include "foundation/units/Scaling.h"
#include "foundation/interface/UiTexts.h"
#include "platform/Canvas.h"
#include "platform/DragDrop.h"
#include "platform/Surface.h"
#include "platform/SystemMetrics.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/window/DocCursors.h"
#include "ui/document/mouse/DocDragDrop.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/DocMouseGeometry.h"
#include "ui/document/mouse/DragFeedback.h"
#include "ui/document/mouse/HeaderFooterEditing.h"
#include "ui/document/mouse/HitSurroundings.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/CommandMenus.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

namespace qlx {
namespace {

constexpr int32_t kSelectionBarDesignWidth = 24;
constexpr int32_t kPictureHandleDesignSize = 4;
constexpr int32_t kTableHandleDesignSize = 9;
// A value of TableHandleKind, beside 0 (whole table moved), 1 (corner handle) and 2 (column
// border). While it is set, the Border...X fields hold window y coordinates.
constexpr uint8_t kRowBorderDrag = 3;
constexpr TColor kTableHandleColour = 0x0000FF;  // red (BGR)
// Window pixels around the middle press, not scaled with the display; an offset of exactly 16
// still counts as standing still.
constexpr int32_t kWheelStillZone = 16;
// Timer tells its two timers apart by id alone, so this must differ from DocFormTimer::AutoScroll.
constexpr uint32_t kWheelScrollTimer = 4;
constexpr int32_t kMouseClickSound = 13000;
constexpr int32_t kDoubleClickSound = 13100;
constexpr int32_t kPictureFormatCommand = 15000;
constexpr uint8_t kHyperlinkFieldType = 88;
constexpr int32_t kLinkClickSound = 10140;
constexpr int32_t kOpenAddressCommand = 202500;
constexpr int32_t kWhiteSpaceCommand = 8110;
constexpr int32_t kDropSound = 10020;

// The context-menu groups in bit order: the main window's menus of those names.
constexpr const char* kContextGroupMenus[16] = {"CLIPBRD", "TXTFMT",  "PIC",         "HR",    "FIELD", "HLINK",
                                                "TOC",     "FOOTNOTE", "ENDNOTE",    "FOOTENDNOTE", "BLIST", "NLIST",
                                                "TABLE",   "INDEX",   "HEADING",     "DROPCAP"};
// Bit numbers of a group mask, and at the same time indexes into kContextGroupMenus: bit 12 loads
// entry 12, "TABLE". Reordering the names means changing these too.
constexpr int32_t kGroupText = 1, kGroupPicture = 2, kGroupField = 4, kGroupLink = 5, kGroupBulletList = 10,
                  kGroupNumberList = 11, kGroupTable = 12;

// Milliseconds cut to 32 bits, so the count wraps after about 49 days; callers must compare by
// unsigned subtraction, which stays right across the wrap.
uint32_t MouseTickNow() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  // Setting the low bit costs at most one millisecond: 1000 becomes 1001, and 1001 stays.
  return uint32_t(ms.count()) | 1u;  // 0 means "none"
}

// The bits CancelMode clears. A new drag mode has to be listed here, or it would outlive its
// cancellation and go on catching moves.
uint32_t MouseTrackingBits() {
  using namespace DocFormFlag;
  return TextDragPending | DragCopy | ClearOnRelease | OleDropTarget | DragSelecting | ColumnBlock | PictureResize |
         TableDrag | HandDragging | WheelScrolling | LinkPressed | ShapeMoving | ShapeResizing | AnchorMoving |
         WrapPointDragging;
}

// A mouse action is under way while one of these bits is set.
uint32_t MouseActionBits() {
  using namespace DocFormFlag;
  // Hand dragging and wheel scrolling are left out: LeftUp ends the hand in a branch of its own,
  // MiddleUp ends the wheel, and a right press does not break off either.
  return TextDragPending | DragSelecting | ColumnBlock | PictureResize | TableDrag | ShapeMoving | ShapeResizing |
         AnchorMoving | WrapPointDragging;
}

// `c` names a character, not a gap between two, so each range is half open: a range from 5 to 8
// holds the characters 5, 6 and 7.
bool CharInSelection(TDoc& doc, const TDocPos& c) {
  if (!HasSelection(doc)) return false;
  TCompoundFragment& sel = doc.Selection();
  for (int32_t i = 0; i < sel.GetCount(); ++i) {
    const TDocRange& r = sel.GetRange(i);
    if (ComparePos(r.Start, c) <= 0 && ComparePos(c, r.End) < 0) return true;
  }
  return false;
}

// The end is exclusive: offset 4 with length 3 gives 4 to 7. Page and line stay 0, so the result
// is good for the text but is not a located position.
TDocRange SpanRange(const TTextSpan& span) {
  return {{span.Par, span.Offset, 0, 0}, {span.Par, span.Offset + span.Length, 0, 0}};
}

// A Ctrl-drag scales cells only when every row taking part spans the same outer edges.
bool RowsShareOuterEdges(const std::vector<TTableRow*>& rows) {
  if (rows.empty()) return false;
  const TTableRowFormat& first = rows.front()->Format;
  if (first.Count() == 0) return false;
  for (const TTableRow* row : rows) {
    const TTableRowFormat& f = row->Format;
    // The count is tested first because Cell(Count() - 1) needs at least one cell. Inner borders
    // may differ from row to row; the left edge and the last right edge must not.
    if (f.Count() == 0 || f.LeftEdge != first.LeftEdge || f.Cell(f.Count() - 1).Right != first.Cell(first.Count() - 1).Right)
      return false;
  }
  return true;
}

// Handles are numbered from 1 along the rows of the frame: 1 to 3 on top, 4 and 5 at the sides, 6
// to 8 below. Opposite handles add up to 9 and share a cursor.
int32_t HandleCursor(uint8_t handle) {
  switch (handle) {
    case 2: case 7: return DocCursor::SizeNS;
    case 3: case 6: return DocCursor::SizeNESW;
    case 4: case 5: return DocCursor::SizeWE;
    case 1: case 8: return DocCursor::SizeNWSE;
    default: return DocCursor::Arrow;
  }
}

// The right and bottom limits are exclusive: in a client area 800 wide, x 799 is inside and 800 is
// outside.
bool IsInsideClient(const platform::TWindow& window, TPoint at) {
  const TSize client = window.ClientSize();
  return at.X >= 0 && at.Y >= 0 && at.X < client.Width && at.Y < client.Height;
}

}  // namespace


TRect TDocMouse::TextAreaInWindow() const { return Form.GetViewRect(); }

// --- hit test ---

TMouseHit TDocMouse::HitAt(TPoint window) {
  // The surroundings are filled in even when the text test stopped early, so a point without a
  // text position still gets them.
  TMouseHit hit = HitTextAt(window);
  FillHitSurroundings(Form, window, hit);
  return hit;
}

// Fills the hit in stages and returns at the first stage that fails; fields of later stages keep
// their defaults. Callers therefore test HasPos before they rely on the position, and a true
// HasPos does not promise a line.
TMouseHit TDocMouse::HitTextAt(TPoint window) {
  TMouseHit hit;
  TDocView& view = Form.View();
  TDoc& doc = Form.Document();
  const TPoint point = Form.WindowToDocPoint(window);
  TAreaSet areas = HitAreas(view);
  // A drag selection stays in the story of its anchor.
  if (Form.Flags() & DocFormFlag::DragSelecting) areas = TAreaSet{AreaOfStory(doc, Form.MouseAnchor.Par)};
  if (!PointToPos(view, point, hit.Pos, areas)) return hit;
  hit.HasPos = true;
  TPar& par = doc.Paragraph(hit.Pos.Par);
  // The line index is checked against the paragraph's present lines before it is used; on a
  // mismatch the hit keeps its position but has no Line, which FindBorderHit tests for.
  if (hit.Pos.Line < 0 || hit.Pos.Line >= int32_t(par.Lines.size())) return hit;
  hit.Line = par.Lines[size_t(hit.Pos.Line)];
  TLinePlace place;
  if (!PlaceOfLine(view, *hit.Line, place)) return hit;
  // A position can be found for a point that is not on the line itself, so the line's height is
  // tested separately; the bottom is exclusive.
  hit.InLine = point.Y >= place.Rect.Top && point.Y < place.Rect.Bottom;
  // Done before the three point lookups below, so a border is still reported when one of them
  // fails.
  FindBorderHit(hit, window, place.Page);
  TDocPos lineStart{hit.Pos.Par, hit.Line->Start, hit.Pos.Page, hit.Pos.Line};
  TDocPos lineEnd{hit.Pos.Par, hit.Line->Start + hit.Line->Count, hit.Pos.Page, hit.Pos.Line};
  TDocPos at = hit.Pos;
  TCaretPoint startPoint, endPoint, posPoint;
  if (!PosToPoint(view, lineStart, startPoint) || !PosToPoint(view, lineEnd, endPoint) ||
      !PosToPoint(view, at, posPoint))
    return hit;
  // The bar begins more than the scaled width to the left of the line's start: with a width of 24
  // pixels and a line starting at x 200, it covers x below 176.
  hit.SelectionBar = point.X < startPoint.X - ScaleDesignPixels(kSelectionBarDesignWidth);
  hit.OnListNumber = OnListNumberOf(hit, window);
  hit.InText = point.X >= startPoint.X && point.X < endPoint.X;
  hit.CharUnder = hit.Pos;
  // Pos is a gap between characters, CharUnder the character the pointer is on. If the gap lies
  // right of the pointer, the character is the one before it: gap 6 gives character 5. At the
  // line's start there is nothing to step back to on this line.
  if (posPoint.X > point.X && hit.Pos.Offset > hit.Line->Start) --hit.CharUnder.Offset;
  hit.OnSelection = hit.InLine && hit.InText && CharInSelection(doc, hit.CharUnder);
  if (hit.InLine && hit.InText) {
    hit.Link = FindFieldOfTypeAt(doc, hit.CharUnder, kHyperlinkFieldType);
    const TTextSpan url = GetUrlAtPos(doc, hit.Pos);
    // The address is looked up from the gap, which may merely touch its edge, so the character
    // must lie inside as well: offset 10 and length 5 accept characters 10 to 14.
    hit.OnWebAddress = url.Length > 0 && hit.CharUnder.Par == url.Par && hit.CharUnder.Offset >= url.Offset &&
                       hit.CharUnder.Offset < url.Offset + url.Length;
    if (hit.OnWebAddress) hit.WebAddress = SpanRange(url);
  }
  if (!(hit.InLine && hit.InText) || hit.CharUnder.Offset >= int32_t(par.PlainText().size())) return hit;
  // Reached with an offset inside the paragraph's text, as the test above makes sure before a
  // character is read.
  hit.OnObjectChar = par.GetChar(hit.CharUnder.Offset) == SpecialChar::InlineObject;
  if (!hit.OnObjectChar) return hit;
  hit.Picture = GetShapeAtPos(doc, hit.CharUnder);
  TShape* shape = doc.ShapeOf(hit.Picture);
  // OnObjectChar stays true without a shape: the character can still be selected, but there is no
  // rectangle and no handle.
  if (!shape) return hit;
  TDocPos objectStart = hit.CharUnder, objectEnd = hit.CharUnder;
  ++objectEnd.Offset;
  TCaretPoint left, right;
  if (!PosToPoint(view, objectStart, left) || !PosToPoint(view, objectEnd, right)) return hit;
  // The picture stands on the baseline, so its top is the baseline less this height. Its width is
  // not calculated: it is the distance between the caret points before and after the character.
  const int32_t height = doc.ScaledTwipsToPixelsY(shape->Props.NaturalHeight, shape->Props.ScaleY);
  const TPoint topLeft = Form.DocToWindowPoint({left.X, left.Baseline - height});
  const TPoint bottomRight = Form.DocToWindowPoint({right.X, left.Baseline});
  hit.PictureRect = {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
  // Handles exist for a picture that is the whole selection; in a longer selection a press on it
  // begins a text drag instead.
  if (!hit.OnSelection || !IsSingleObjectSelected(doc)) return hit;
  // Eight handles; the one whose centre is nearest wins among those the point lies on.
  const TRect& r = hit.PictureRect;
  const int32_t cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  const TPoint centres[8] = {{r.Left, r.Top}, {cx, r.Top},     {r.Right, r.Top},   {r.Left, cy},
                             {r.Right, cy},   {r.Left, r.Bottom}, {cx, r.Bottom}, {r.Right, r.Bottom}};
  // The reach goes this far to each side of a centre: a scaled size of 4 gives 8 pixels each way,
  // so on a small picture several handles can cover one point.
  const int32_t reach = 2 * ScaleDesignPixels(kPictureHandleDesignSize);
  int32_t best = INT32_MAX;
  for (uint8_t i = 0; i < 8; ++i) {
    const int32_t dx = std::abs(window.X - centres[i].X), dy = std::abs(window.Y - centres[i].Y);
    // Distance is dx + dy, and a tie keeps the lower number. On a picture 10 pixels wide, x 4 on
    // the top edge is 4 from handle 1 and 1 from handle 2, so handle 2 wins.
    if (dx > reach || dy > reach || dx + dy >= best) continue;
    best = dx + dy;
    hit.PictureHandle = uint8_t(i + 1);
  }
  return hit;
}

// A vertical border of the cell that holds the hit line: the band 4 pixels wide centred on
// the cell box's left or right edge.
void TDocMouse::FindBorderHit(TMouseHit& hit, TPoint window, int32_t page) {
  TDoc& doc = Form.Document();
  // Needs hit.Line and the paragraph from HitTextAt; outside a table BorderKind stays 0 and the
  // callers go on to the text.
  if (!hit.Line || !hit.Line->Box || !IsTableParagraph(doc, hit.Pos.Par)) return;
  TBox* cell = hit.Line->Box->GetCellBox();
  if (!cell) return;
  const TRect pageRect = Form.View().PageRect(page);
  // The offset is relative to the page, so the page's own corner is added before the change to
  // window coordinates.
  const TPoint at = cell->DeviceOffsetToAncestor(nullptr);
  const TPoint topLeft = Form.DocToWindowPoint({pageRect.Left + at.X, pageRect.Top + at.Y});
  hit.CellRect = {topLeft.X, topLeft.Y, topLeft.X + cell->DeviceBounds.Width(), topLeft.Y + cell->DeviceBounds.Height()};
  // The bottom border: a band 4 pixels high just above the cell box's bottom edge.
  if (std::abs(window.Y - (hit.CellRect.Bottom - 2)) <= 2 && window.X > hit.CellRect.Left + 2 &&
      window.X < hit.CellRect.Right - 2) {
    // With the cell's bottom at 100 the band covers y 96 to 100. The 2 pixels at each side are
    // left out, so near a corner the vertical border can still be taken.
    hit.BorderKind = 7;
    hit.BorderY = hit.CellRect.Bottom;
    return;
  }
  if (window.Y < hit.CellRect.Top + 2 || window.Y >= hit.CellRect.Bottom) return;
  const auto bounds = CellBoundsOfParagraph(doc, hit.Pos.Par);
  // The mark that ends a row belongs to no cell and has no bounds to drag.
  if (bounds.first == kRowEndColumn) return;
  if (std::abs(window.X - hit.CellRect.Left) <= 2) {
    hit.BorderKind = 4;
    // The same edge is kept twice, in twips from the row format and in window pixels;
    // StartBorderDrag uses the pair as the reference point for converting its limits.
    hit.BorderTwips = bounds.first;
    hit.BorderX = hit.CellRect.Left;
  } else if (std::abs(window.X - hit.CellRect.Right) <= 2) {
    hit.BorderKind = 5;
    hit.BorderTwips = bounds.second;
    hit.BorderX = hit.CellRect.Right;
  }
}

// --- left button ---

void TDocMouse::LeftDown(platform::TShiftState shift, TPoint at) {
  // The order of the tests below is the order of precedence: what is drawn over the text (tools,
  // shapes, table handles, markers) comes before borders, and borders come before text.
  if (!Form.IsUsable()) return;
  if (!Form.HasFocus()) Form.SetFocus();
  PressPoint = at;
  PressPointLeft = false;
  const uint32_t now = MouseTickNow();
  // The third click arrives as an ordinary press soon after a double click. Move clears the tick
  // when the pointer strays too far, so time alone is enough to test here.
  const bool triple =
      LastDblClickTick != 0 && now - LastDblClickTick <= uint32_t(platform::GetSystemMetric(platform::TSystemMetric::DoubleClickTime));
  // Used up by this press: a fourth click counts as a single one again.
  LastDblClickTick = 0;
  if (ToolPress(at)) return;
  if (StartShapeAction(shift, at)) return;
  if (StartTableHandleDrag(at)) return;
  if (PressOnInsertMarker(at)) return;
  // The handlers above work from the point alone; the full hit test is made once they have
  // declined.
  const TMouseHit hit = HitAt(at);
  if (!hit.HasPos) return;
  if (PressOnCollapseMarker(hit, at)) return;
  // With Alt held both border tests are skipped, so a column block can be started on top of a
  // table border.
  if (hit.BorderKind == 7 && !(shift & platform::ShiftState::Alt)) {
    StartRowBorderDrag(hit, at);
    return;
  }
  if (hit.BorderKind != 0 && !(shift & platform::ShiftState::Alt)) {
    StartBorderDrag(hit, at);
    return;
  }
  // False means the zone did not take the press, for instance because Shift or Ctrl is down, and
  // it goes on as a press on text.
  if (hit.RowSelectionZone && PressInRowZone(shift, triple, hit)) return;
  // A press on a link with nothing selected is followed if the release comes at this point.
  if (hit.Link && !HasSelection(Form.Document())) {
    // This only notes the link and does not end the press: the caret is still placed and a
    // selection drag can still begin. LeftUp decides whether the link is followed.
    Form.FormFlags |= DocFormFlag::LinkPressed;
    LinkPressPoint = at;
  }
  // Other bits of `shift` are dropped, so the comparisons by equality below mean "this key and no
  // other of the three".
  const platform::TShiftState keys = shift & (platform::ShiftState::Shift | platform::ShiftState::Ctrl | platform::ShiftState::Alt);
  if (keys == platform::ShiftState::Alt && !Form.View().EditingHeaderFooter()) {
    StartColumnBlock(hit, at);
    return;
  }
  if (keys == platform::ShiftState::Ctrl && hit.OnWebAddress && !hit.Link && !hit.OnSelection) {
    // Ctrl+click on an address written as plain text opens it.
    Form.Navigator->SetCaret(hit.Pos);
    ClearSelection(Form.Document(), SelectFlag::NoUiRefresh);
    Form.MouseAnchor = Form.Document().Caret;
    PlaySoundEvent(kLinkClickSound);
    OpenAddress(GetRangeText(Form.Document(), hit.WebAddress, 0));
    Form.AfterCaretMove();
    return;
  }
  PressOnText(hit, shift, triple);
  Form.AfterCaretMove();
}

// The left button alone in the band left of a table row selects the row (a drag goes on by
// rows); a triple click there selects everything.
bool TDocMouse::PressInRowZone(platform::TShiftState shift, bool triple, const TMouseHit& hit) {
  using namespace platform;
  if ((shift & (ShiftState::Shift | ShiftState::Ctrl | ShiftState::Alt)) != 0) return false;
  TDoc& doc = Form.Document();
  if (triple) {
    SelectAll(doc);
  } else {
    const TDocRange row = RowRangeOfParagraph(doc, hit.Pos.Par);
    // Without a row there is nothing to select here, and the press falls back to the text
    // handling.
    if (IsRangeEmpty(row)) return false;
    SelectUnit(row, DragUnit::Rows, false);
  }
  Form.AfterCaretMove();
  return true;
}

// The program opens addresses through one command, which hands them to the desktop.
void TDocMouse::OpenAddress(const String& address) {
  // An empty address runs no command, so callers may pass text they have not checked.
  if (address.empty()) return;
  TVarCommandParam param;
  param.Value = address;
  ExecuteCommandWithParam(kOpenAddressCommand, param);
}

void TDocMouse::FollowLink(const TMouseHit& hit) {
  if (!hit.Link) return;
  const THyperlink link = ParseHyperlinkFieldCode(hit.Link->Code);
  // Target "a.htm" with bookmark "x" opens "a.htm#x". A link that has a bookmark but no target
  // does nothing.
  if (!link.Target.empty()) OpenAddress(link.Bookmark.empty() ? link.Target : link.Target + u"#" + link.Bookmark);
}

// The hint over a hyperlink (while nothing is selected): its screen tip, else its address,
// with the bookmark after "#". Over a note reference: the note's text; over the gap between
// pages: what a double click there does.
void TDocMouse::ShowLinkHint(const TMouseHit& hit, TPoint at) {
  // With a selection a press does not follow a link, so no hint offers it.
  const TField* link = HasSelection(Form.Document()) ? nullptr : hit.Link;
  // The object's address serves as the identity of what is hinted at and is compared, not read
  // through; a move within the same object then does not set the hint again.
  const void* object = link;
  String text;
  if (link) {
    const THyperlink parts = ParseHyperlinkFieldCode(link->Code);
    text = parts.Tooltip;
    if (text.empty()) text = parts.Bookmark.empty() ? parts.Target : parts.Target + u"#" + parts.Bookmark;
  } else if (const TField* note = NoteReferenceUnder(hit)) {
    text = NoteHintText(*note);
    // A note without text counts as no object, which takes down a hint that was shown before.
    object = text.empty() ? nullptr : note;
  } else if (InPageGap(at)) {
    text = PageGapHint();
    object = &HintedObject;  // the gap has no object of its own
  }
  // While the object is the same the text just built is thrown away and the hint is left as it
  // stands.
  if (object == HintedObject) return;
  HintedObject = object;
  Form.SetHint(object ? text : String{});
}

void TDocMouse::PressOnText(const TMouseHit& hit, platform::TShiftState shift, bool triple) {
  TDoc& doc = Form.Document();
  TDocView& view = Form.View();
  using namespace platform;
  const TShiftState keys = shift & (ShiftState::Shift | ShiftState::Ctrl | ShiftState::Alt);
  PlaySoundEvent(kMouseClickSound);
  // The last argument names the paragraph to toggle, or -1 for a plain click. Ctrl toggles when
  // list numbers are already selected; otherwise it acts like a click without it.
  if (hit.OnListNumber && (keys == 0 || keys == ShiftState::Ctrl)) {
    const bool toggling = keys == ShiftState::Ctrl && ListNumbersSelected();
    ClickListNumber(hit.Pos, triple ? 3 : 1, toggling ? hit.Pos.Par : -1);
    return;
  }
  // A press anywhere else ends the choice of list numbers, so a later Ctrl+click on a number
  // starts afresh.
  ListNumbersChosen = false;
  if (keys == ShiftState::Shift) {
    // Extends the selection from the anchor to the point, within the caret's story only.
    const TDocRange story = GetCurrentStoryRange(doc);
    // A point in another story is ignored and the selection stays as it was: a range cannot run
    // from the body into a note.
    if (hit.Pos.Par < story.Start.Par || hit.Pos.Par > story.End.Par) return;
    // An existing selection keeps its anchor, so repeated Shift+clicks all turn about the same
    // place; without one the caret becomes the anchor.
    if (!HasSelection(doc)) Form.MouseAnchor = doc.Caret;
    Form.ExtendSelectionTo(hit.Pos);
    return;
  }
  // Ctrl on the selection itself is passed over here, because further down it arms a drag that
  // copies.
  if (keys == ShiftState::Ctrl && !hit.OnSelection) {
    if (hit.SelectionBar) {
      SelectAll(doc);
      return;
    }
    // The sentence under the point, dragged by sentences.
    SelectUnit(GetSentenceRange(doc, hit.Pos), DragUnit::Sentences, true);
    return;
  }
  if (hit.SelectionBar) {
    if (triple) {
      SelectAll(doc);
      return;
    }
    SelectUnit(UnitRangeAt(hit.Pos, DragUnit::Lines), DragUnit::Lines, false);
    return;
  }
  if (hit.OnSelection) {
    if (triple) {
      SelectUnit(UnitRangeAt(hit.Pos, DragUnit::Paragraphs), DragUnit::Paragraphs, false);
      return;
    }
    // Tested after the triple click and before the text drag; a nonzero handle already implies
    // that the picture is the selection.
    if (hit.PictureHandle != 0) {
      StartPictureResize(hit, PressPoint);
      return;
    }
    // A press on the selection may start a text drag; released in place it places the caret.
    Form.FormFlags |= DocFormFlag::TextDragPending;
    Form.FormFlags &= ~DocFormFlag::DragSoundPlayed;
    // Ctrl leaves ClearOnRelease unset, so a Ctrl+click on the selection keeps it. Without Ctrl
    // the release clears the selection, unless Move has seen the pointer go beyond the drag
    // distance.
    Form.FormFlags |= (keys == ShiftState::Ctrl) ? DocFormFlag::DragCopy : DocFormFlag::ClearOnRelease;
    DragOrigin = PressPoint;
    // The caret moves while the selection stays, as the selection may be about to be dragged. If
    // the press is released in place, LeftUp takes this caret as the new anchor.
    SetCaretAtParChar(view, hit.Pos.Par, hit.Pos.Offset, CaretSet::RefreshOnChange | CaretSet::NoRefresh);
    Form.SetCapture();
    return;
  }
  if (hit.OnObjectChar) {
    SelectObjectAt(hit.CharUnder);
    return;
  }
  // The caret is set first because the anchor is then read back from doc.Caret.
  Form.Navigator->SetCaret(hit.Pos);
  ClearSelection(doc, SelectFlag::NoUiRefresh);
  Form.MouseAnchor = doc.Caret;
  CharDragStart = hit.Pos;
  Unit = DragUnit::Characters;
  // Left empty for a drag by characters; ExtendDrag then works from the mouse anchor and not from
  // a unit.
  AnchorUnit = {hit.Pos, hit.Pos};
  Form.FormFlags |= DocFormFlag::DragSelecting;
  Form.SetCapture();
}

// The range a unit drag takes at a position.
TDocRange TDocMouse::UnitRangeAt(const TDocPos& pos, uint8_t unit) {
  // The returned ends are exclusive. SelectUnit uses the result as the first unit, and ExtendDrag
  // calls this again with the same unit for the place under the pointer.
  TDoc& doc = Form.Document();
  switch (unit) {
    case DragUnit::Sentences:
      return GetSentenceRange(doc, pos);
    case DragUnit::Paragraphs:
      return GetParagraphRange(doc, pos.Par);
    case DragUnit::Words: {
      const TTextSpan word = GetWordAtPos(doc, pos);
      // The gap just behind a word still belongs to it: a word at offset 4 with length 3 is taken
      // for the offsets 4 to 7.
      if (word.Length > 0 && pos.Offset >= word.Offset && pos.Offset <= word.Offset + word.Length) return SpanRange(word);
      return {pos, {pos.Par, pos.Offset + 1, 0, 0}};
    }
    case DragUnit::Rows:
      // A drag by rows that runs out of the table goes on by whole paragraphs.
      if (IsTableParagraph(doc, pos.Par)) return RowRangeOfParagraph(doc, pos.Par);
      return GetParagraphRange(doc, pos.Par);
    case DragUnit::Lines: {
      // The line comes from the position itself, so it must be a located one from a hit test: a
      // position whose line was left at 0 would give the paragraph's first line.
      TDocPos located = pos;
      TPar& par = doc.Paragraph(pos.Par);
      if (located.Line >= 0 && located.Line < int32_t(par.Lines.size())) {
        const TLine& line = *par.Lines[size_t(located.Line)];
        return {{pos.Par, line.Start, 0, 0}, {pos.Par, line.Start + line.Count, 0, 0}};
      }
      // When the line index does not fit the paragraph's lines, the whole paragraph is taken.
      return GetParagraphRange(doc, pos.Par);
    }
    default:
      return {pos, pos};
  }
}

// Selects the range and begins a drag by the same unit: AnchorUnit keeps the first unit, below
// which ExtendDrag does not shrink the selection. caretAtEnd picks the end that receives the
// caret.
void TDocMouse::SelectUnit(const TDocRange& range, uint8_t unit, bool caretAtEnd) {
  TDoc& doc = Form.Document();
  // Mind the argument order: the start is paragraph then offset, the end is offset then paragraph.
  SetSelection(doc, range.Start.Par, range.Start.Offset, SelectFlag::NoUiRefresh, range.End.Offset, range.End.Par);
  Form.MouseAnchor = range.Start;
  const TDocPos caret = caretAtEnd ? range.End : range.Start;
  SetCaretAtParChar(Form.View(), caret.Par, caret.Offset, CaretSet::RefreshOnChange);
  Unit = unit;
  AnchorUnit = range;
  Form.FormFlags |= DocFormFlag::DragSelecting;
  Form.SetCapture();
}

// An inline object is one character, so the range is one long. Unlike SelectUnit this sets no drag
// bit and takes no capture: moving on after the press does not extend the selection.
void TDocMouse::SelectObjectAt(const TDocPos& pos) {
  TDoc& doc = Form.Document();
  SetSelection(doc, pos.Par, pos.Offset, SelectFlag::NoUiRefresh, pos.Offset + 1, pos.Par);
  Form.MouseAnchor = pos;
  SetCaretAtParChar(Form.View(), pos.Par, pos.Offset, CaretSet::RefreshOnChange);
}

void TDocMouse::Move(platform::TShiftState shift, TPoint at) {
  if (!Form.IsUsable()) return;
  uint32_t& flags = Form.FormFlags;
  // Once the pointer has gone beyond the drag distance the press is no longer a click; coming back
  // to the same spot does not bring the bit back.
  if ((flags & DocFormFlag::ClearOnRelease) && platform::IsBeyondDragDistance(DragOrigin, at))
    flags &= ~DocFormFlag::ClearOnRelease;
  if ((flags & DocFormFlag::TextDragPending) && platform::IsBeyondDragDistance(DragOrigin, at))
    ShowDropStatus(TDragSource::ThisWindow, true, (shift & platform::ShiftState::Ctrl) != 0);
  // A pointer that has strayed since the double click cannot complete a triple one.
  if (LastDblClickTick != 0 && platform::IsBeyondDragDistance(LastDblClickPoint, at)) LastDblClickTick = 0;
  // From here each mode has its own branch, which returns, so the first matching bit decides. The
  // wheel timer reads the point stored here, so the scrolling goes on while the pointer rests.
  if (flags & DocFormFlag::WheelScrolling) {
    LastMovePoint = at;
    ApplyDocCursor(Form, WheelCursorFor(at));
    return;
  }
  if (flags & DocFormFlag::HandDragging) {
    TrackHand(at);
    return;
  }
  if (flags & (DocFormFlag::ShapeMoving | DocFormFlag::ShapeResizing | DocFormFlag::WrapPointDragging |
               DocFormFlag::AnchorMoving)) {
    // Moving a shape or an anchor may scroll the view; resizing and dragging wrap points do not
    // arm it, which agrees with the bits AutoScrollTick accepts.
    if (flags & (DocFormFlag::ShapeMoving | DocFormFlag::AnchorMoving)) ArmAutoScroll(shift, at);
    TrackShapeAction(at);
    return;
  }
  if (flags & DocFormFlag::PictureResize) {
    ArmAutoScroll(shift, at);
    TrackPictureResize(at);
    return;
  }
  if (flags & DocFormFlag::TableDrag) {
    ArmAutoScroll(shift, at);
    TrackBorderDrag(shift, at);
    return;
  }
  if (flags & DocFormFlag::ColumnBlock) {
    ArmAutoScroll(shift, at);
    ExtendColumnBlock(at);
    return;
  }
  if (flags & DocFormFlag::TextDragPending) {
    TrackTextDrag(shift, at);
    return;
  }
  if (flags & DocFormFlag::DragSelecting) {
    // A small tremor after the press must not select or extend. The latch stays set once the
    // pointer has left, so the selection can afterwards be drawn back right up to the press point.
    if (!PressPointLeft) {
      if (!platform::IsBeyondDragDistance(PressPoint, at)) return;
      PressPointLeft = true;
    }
    ArmAutoScroll(shift, at);
    const TMouseHit hit = HitAt(at);
    if (!hit.HasPos) return;
    TDoc& doc = Form.Document();
    // Points in another story leave the selection as it is until the pointer returns.
    if (doc.GetStoryOfParagraph(hit.Pos.Par) != doc.GetStoryOfParagraph(Form.MouseAnchor.Par)) return;
    ExtendDrag(hit);
    ApplyDocCursor(Form, CaretFamilyCursor(hit));
    Form.AfterCaretMove();
    return;
  }
  if (flags & MouseActionBits()) return;  // other actions keep the cursor they set
  HoverCursor(shift, at);
}

void TDocMouse::ExtendDrag(const TMouseHit& hit) {
  TDoc& doc = Form.Document();
  if (Unit == DragUnit::Characters) {
    // The pointer is still in the same gap between characters, so there is nothing to extend.
    if (SamePos(hit.Pos, doc.Caret)) return;
    Form.ExtendSelectionTo(hit.Pos);
    return;
  }
  const TDocRange under = UnitRangeAt(hit.Pos, Unit);
  // The anchor unit itself counts as forward. With the anchor 10 to 15, the unit 20 to 24 gives 10
  // to 24 with the caret at 24; the unit 2 to 6 gives 2 to 15 with the caret at 2.
  const bool forward = ComparePos(under.Start, AnchorUnit.Start) >= 0;
  const TDocPos start = forward ? AnchorUnit.Start : under.Start;
  TDocPos end = AnchorUnit.End;
  // The end grows and does not shrink: a unit that ends inside the anchor unit leaves the anchor's
  // end in place.
  if (forward && ComparePos(under.End, end) > 0) end = under.End;
  SetSelection(doc, start.Par, start.Offset, SelectFlag::NoUiRefresh, end.Offset, end.Par);
  const TDocPos caret = forward ? end : start;
  SetCaretAtParChar(Form.View(), caret.Par, caret.Offset, CaretSet::RefreshOnChange);
}

void TDocMouse::LeftUp(platform::TShiftState shift, TPoint at) {
  if (!Form.IsUsable()) return;
  // A copy, because CancelMode clears the bits while the branches below still need to know which
  // action was running.
  const uint32_t flags = Form.FormFlags;
  TDoc& doc = Form.Document();
  // Only the release of the press on the selection places the caret: the releases of later
  // double and triple clicks keep the word or paragraph they selected.
  if (flags & DocFormFlag::ClearOnRelease) {
    // The caret was already placed by the press; clearing the selection and moving the anchor to
    // it completes the click.
    Form.FormFlags &= ~DocFormFlag::ClearOnRelease;
    ClearSelection(doc, SelectFlag::NoUiRefresh);
    Form.MouseAnchor = doc.Caret;
  }
  // Followed when the release is on exactly the pressed pixel; the hit is made again, so the link
  // must still be there.
  if ((flags & DocFormFlag::LinkPressed) && at.X == LinkPressPoint.X && at.Y == LinkPressPoint.Y) {
    const TMouseHit hit = HitAt(at);
    if (hit.Link) {
      // The mode and the capture end before the address is opened, so no drag is left running
      // behind the command.
      CancelMode();
      FollowLink(hit);
      return;
    }
  }
  Form.FormFlags &= ~DocFormFlag::LinkPressed;
  // A shown drop caret means that TrackTextDrag accepted the drag and doc.Caret is the drop point.
  // Without it the release is treated as a click.
  if ((flags & DocFormFlag::TextDragPending) && (flags & DocFormFlag::DropCaretShown) && HasSelection(doc)) {
    CancelMode();
    DropDraggedText((flags & DocFormFlag::DragCopy) != 0, (flags & DocFormFlag::DragSoundPlayed) != 0);
    return;
  }
  if (flags & DocFormFlag::HandDragging) {
    CancelMode();
    ReleaseHand();
    return;
  }
  if (flags & MouseActionBits()) {
    // Taken down first: the feedback is erased while its coordinates are still the drawn ones.
    // CancelMode leaves those fields alone, and the Finish methods below read their result from
    // them.
    CancelMode();
    if (flags & DocFormFlag::PictureResize) FinishPictureResize();
    if (flags & DocFormFlag::TableDrag) FinishBorderDrag(shift);
    // Receives the old flags, since the live ones no longer say which shape action ran.
    FinishShapeAction(flags);
  }
  if (Form.HasCapture()) Form.ReleaseCapture();
  Form.AfterCaretMove();
}

// --- dragging text ---

void TDocMouse::BeginOutsideDrag(platform::TShiftState shift, TPoint at, bool copies) {
  // Called when data enters the window from a desktop drag. OleDropTarget sets it apart from a
  // drag begun by a press here, so TrackTextDrag skips the drag distance and does not start a
  // second desktop drag.
  Form.FormFlags |= DocFormFlag::TextDragPending | DocFormFlag::OleDropTarget;
  // With DropCaretShown cleared, the first tracked move places the drop caret even if the text
  // caret already stands at that position.
  Form.FormFlags &= ~(DocFormFlag::DragSoundPlayed | DocFormFlag::DropCaretShown | DocFormFlag::ClearOnRelease);
  OutsideDragCopies = copies;
  DragOrigin = at;
  TrackTextDrag(shift, at);
}

// The drop caret follows the pointer while it is over the window; when a drag of this
// window's selection leaves it, the drag goes on as the desktop's drag.
void TDocMouse::TrackTextDrag(platform::TShiftState shift, TPoint at) {
  uint32_t& flags = Form.FormFlags;
  TDoc& doc = Form.Document();
  const bool outside = (flags & DocFormFlag::OleDropTarget) != 0;
  // The distance counts until the drop caret first appears; after that the drag stays alive even
  // back at its origin. A selection of nothing but row end marks cannot be dragged.
  if (!outside && !(flags & DocFormFlag::DropCaretShown)) {
    if (!platform::IsBeyondDragDistance(DragOrigin, at) || IsSelectionOnlyRowEndMarks(doc)) return;
  }
  // Outside the window a drag of its own selection is handed to the desktop, while one that came
  // from the desktop simply is not tracked there.
  if (!IsInsideClient(Form, at)) {
    if (!outside) DragSelectionOut();
    return;
  }
  ArmAutoScroll(shift, at);
  const bool copies = outside ? OutsideDragCopies : (flags & DocFormFlag::DragCopy) != 0;
  // A drag from another program inserts its data; this window's own drag moves or copies.
  ShowDropStatus(outside ? TDragSource::OtherWindow : TDragSource::ThisWindow, outside, copies);
  const TMouseHit hit = HitAt(at);
  // The second condition covers the first move: the caret may already be at the hit position and
  // must still be shown as the drop caret.
  if (hit.HasPos && (!SamePos(hit.Pos, doc.Caret) || !(flags & DocFormFlag::DropCaretShown))) {
    // The caret is the drop point; the selection stays what is dragged.
    SetCaretAtParChar(Form.View(), hit.Pos.Par, hit.Pos.Offset, CaretSet::RefreshOnChange | CaretSet::NoRefresh);
    flags |= DocFormFlag::DropCaretShown;
    Form.RebuildCaret();
  }
  ApplyDocCursor(Form, copies ? DocCursor::DupText : DocCursor::DragText);
}

// The selection moves (or with Ctrl at the press, is copied) to the drop caret as one step.
void TDocMouse::DropDraggedText(bool copies, bool sound) {
  TDoc& doc = Form.Document();
  // The caret is the drop point, set by TrackTextDrag. When the move is refused or does nothing,
  // the caret is refreshed but no edit is reported.
  if (!MoveOrCopySelection(doc, doc.Caret, !copies)) {
    Form.AfterCaretMove();
    return;
  }
  if (sound) PlaySoundEvent(kDropSound);
  Form.AfterEdit();
}

// The pointer left the window: other windows and programs get the selection in the types a
// copy writes; when one of them took it as a move, the selection goes here.
void TDocMouse::DragSelectionOut() {
  TClipboardManager* manager = GetClipboardManager();
  TDoc& doc = Form.Document();
  std::vector<platform::TClipboardData> content;
  // With nothing to offer the drag stays pending inside the window, and the next move outside
  // tries again.
  if (!manager || !manager->SelectionContent(doc, content)) return;
  // Scrolling, drop caret and status text belong to the drag inside the window and are taken down
  // before the desktop's drag begins.
  Form.KillTimer(DocFormTimer::AutoScroll);
  AutoScrollArmed = false;
  Form.FormFlags &= ~DocFormFlag::DropCaretShown;
  Form.FormFlags |= DocFormFlag::OleDragSource;
  ShowMouseStatus({});
  Form.RebuildCaret();
  const platform::TDropEffect effect = DragFromDocument(Form, content);
  Form.FormFlags &= ~DocFormFlag::OleDragSource;
  // The form can have become unusable while the drag ran, so this is checked before the document
  // is touched again.
  if (!Form.IsUsable()) return;
  // Taking the step also clears it; the step of a copy must not be left for a later deletion to
  // link to.
  if (effect != platform::TDropEffect::Move) TakeDropStep();
  // A drop back into this window has already moved the text itself and reports a copy, so the
  // deletion here does not run a second time on it.
  if (effect == platform::TDropEffect::Move && HasSelection(doc)) {
    SetPendingUndoName(doc, kDragDropUndoName);
    TDeleteTextArgs args;
    args.Fragment = &doc.Selection();
    // Comparing operation ids before and after tells whether the deletion recorded a step; without
    // a new one the last step would be an older, unrelated edit.
    const uint32_t before = LastOperationId(doc);
    PerformOperation(doc, OpCode::DeleteText, args);
    // A move into another document of the program is one action: the deletion here and the
    // insertion there undo and redo together.
    TOperation* drop = TakeDropStep();
    if (drop != nullptr && LastOperationId(doc) != before)
      if (TOperation* deletion = LastAppliedStep(doc)) {
        LinkSteps(*deletion, *drop);
        // Both halves carry the same name, whichever document the Undo is called from.
        drop->UndoName = kDragDropUndoName;
      }
    CancelMode();
    Form.AfterEdit();
    return;
  }
  // The desktop's drag ends with the button's release: taken as a copy, dropped back here, or
  // cancelled, the selection stays.
  CancelMode();
  Form.AfterCaretMove();
}

// --- double click ---

void TDocMouse::DoubleClick(platform::TShiftState shift, TPoint at) {
  if (!Form.IsUsable()) return;
  // Above or below a page's margins it goes into (or out of) the header or footer, which
  // pages cut to their text do not show.
  if (!Form.View().Options.HideSpaceBetweenPages && HeaderFooterDoubleClick(Form, at)) {
    CancelMode();
    return;
  }
  TDoc& doc = Form.Document();
  PressPoint = at;
  PressPointLeft = false;
  const TMouseHit hit = HitAt(at);
  // Arms the triple click: LeftDown compares its own time with this tick, and Move compares the
  // pointer with the point.
  LastDblClickTick = MouseTickNow();
  LastDblClickPoint = at;
  // Tools come before the page gap, the shapes and the text, as they do for a single press.
  if (ToolDoubleClick(at)) return;
  if (InPageGap(at)) {
    ExecuteCommand(kWhiteSpaceCommand);
    return;
  }
  if (ShapeSpotAt(at).Shape) {
    ExecuteCommand(kPictureFormatCommand);
    return;
  }
  if (!hit.HasPos) return;
  // A double click on a table border does nothing more than its press did.
  if (hit.BorderKind != 0) return;
  if (hit.OnListNumber) {
    ClickListNumber(hit.Pos, 2, -1);
    Form.AfterCaretMove();
    return;
  }
  PlaySoundEvent(kDoubleClickSound);
  if (hit.SelectionBar) {
    SelectUnit(UnitRangeAt(hit.Pos, DragUnit::Paragraphs), DragUnit::Paragraphs, false);
  } else if (hit.OnObjectChar) {
    // A picture that is already the whole selection is left alone; anything else selected is
    // replaced by the object, so the command acts on it.
    if (!IsSingleObjectSelected(doc) || !hit.OnSelection) SelectObjectAt(hit.CharUnder);
    Form.AfterCaretMove();
    ExecuteCommand(kPictureFormatCommand);
    return;
  } else {
    // The word under the point, or the single character when the hit lies outside it.
    if (shift & platform::ShiftState::Ctrl) BeginAddSelectionRange(doc);
    // Looks up the character under the pointer and not the nearest gap, so the right half of a
    // word's last letter still selects that word. The drag then goes on by words.
    SelectUnit(UnitRangeAt(hit.CharUnder, DragUnit::Words), DragUnit::Words, true);
  }
  Form.AfterCaretMove();
}

// --- inline picture resize ---

void TDocMouse::StartPictureResize(const TMouseHit& hit, TPoint at) {
  TDoc& doc = Form.Document();
  TShape* shape = doc.ShapeOf(hit.Picture);
  // With no shape behind the character no mode is entered, and the press ends without effect.
  if (!shape) return;
  Form.HideTextCaret();
  PictureShape = hit.Picture;
  PictureHandleGrabbed = hit.PictureHandle;
  PictureStart = PictureNow = hit.PictureRect;
  // The distance from the pointer to the grabbed edge, kept for the whole drag so the edge does
  // not jump. A right edge at 300 caught at 297 gives 3; the pointer at 320 then means an edge at
  // 323.
  PictureGrab = {0, 0};
  if (HandleMovesLeft(hit.PictureHandle)) PictureGrab.X = hit.PictureRect.Left - at.X;
  if (HandleMovesRight(hit.PictureHandle)) PictureGrab.X = hit.PictureRect.Right - at.X;
  if (HandleMovesTop(hit.PictureHandle)) PictureGrab.Y = hit.PictureRect.Top - at.Y;
  if (HandleMovesBottom(hit.PictureHandle)) PictureGrab.Y = hit.PictureRect.Bottom - at.Y;
  // 5 % and 1000 % of the natural size, at the zoom.
  const int32_t naturalW = doc.ScaledTwipsToPixelsX(shape->Props.NaturalWidth, 100);
  const int32_t naturalH = doc.ScaledTwipsToPixelsY(shape->Props.NaturalHeight, 100);
  // A picture with a natural width of 400 pixels can be dragged between 20 and 4000. The lower
  // bound of 1 keeps tiny pictures from reaching zero size.
  PictureMin = {std::max(1, naturalW * 5 / 100), std::max(1, naturalH * 5 / 100)};
  PictureMax = {std::max(1, naturalW * 10), std::max(1, naturalH * 10)};
  Form.FormFlags |= DocFormFlag::PictureResize;
  Form.SetCapture();
  TogglePictureFeedback();
}

// Drawing and erasing are the same inversion, so PictureNow must not change while the frame is
// shown: toggle off, change, toggle on.
void TDocMouse::TogglePictureFeedback() {
  InvertFocusFrame(Form.Backing(), PictureNow);
  Form.ShowBackingChanges(PictureNow);
  FeedbackShown = !FeedbackShown;
}

void TDocMouse::TrackPictureResize(TPoint at) {
  TDoc& doc = Form.Document();
  TShape* shape = doc.ShapeOf(PictureShape);
  // The shape is looked up again on each move; if it is gone the frame stays where it was.
  if (!shape) return;
  const bool keepAspect = shape->Props.GetProp(ShapeProp::LockAspectRatio) != 0;
  const TRect next = TrackPictureRect(PictureStart, PictureHandleGrabbed, at, PictureGrab, PictureMin, PictureMax,
                                      keepAspect);
  if (next == PictureNow) return;
  // The old frame is erased with the old rectangle before PictureNow takes the new one.
  if (FeedbackShown) TogglePictureFeedback();
  PictureNow = next;
  TogglePictureFeedback();
  ApplyDocCursor(Form, HandleCursor(PictureHandleGrabbed));
  // The frame's size against the picture's own, as the release will scale it.
  const int32_t ppiX = doc.TwipsToPixelsX(1440), ppiY = doc.TwipsToPixelsY(1440);
  // 192 pixels at 96 per inch are 2880 twips. The product is made in 64 bits, because a width
  // times 1440 can exceed 32.
  const int32_t widthTwips = int32_t(int64_t(PictureNow.Right - PictureNow.Left) * 1440 / std::max(1, ppiX));
  const int32_t heightTwips = int32_t(int64_t(PictureNow.Bottom - PictureNow.Top) * 1440 / std::max(1, ppiY));
  ShowMouseStatus(PictureSizeStatusText(widthTwips, heightTwips, shape->Props.NaturalWidth, shape->Props.NaturalHeight));
}

void TDocMouse::FinishPictureResize() {
  TDoc& doc = Form.Document();
  TShape* shape = doc.ShapeOf(PictureShape);
  PictureShape = 0;
  // A release without a change of size records no step for Undo.
  if (!shape || PictureNow == PictureStart) return;
  const int32_t dpi = doc.TwipsToPixelsX(1440);  // pixels per inch at the zoom
  // The shape is not written to directly: a changed copy goes through the operation, which makes
  // the resize a step of its own.
  TShapeProps props = shape->Props;
  props.ScaleX = PictureScaleOf(PictureNow.Right - PictureNow.Left, dpi, props.NaturalWidth);
  props.ScaleY = PictureScaleOf(PictureNow.Bottom - PictureNow.Top, dpi, props.NaturalHeight);
  // A small drag can come out at the same scale; then there is nothing to record.
  if (props == shape->Props) return;
  TFormatShapeArgs args;
  args.Shapes = {doc.HandleOf(shape)};
  args.Mode = ShapeFormatMode::Properties;
  args.Props = {props};
  PerformOperation(doc, OpCode::FormatShape, args);
  Form.AfterEdit();
}

// --- table column borders ---

void TDocMouse::StartBorderDrag(const TMouseHit& hit, TPoint at) {
  TDoc& doc = Form.Document();
  std::vector<TTableRow*> rows;
  TableRowsOfParagraph(doc, hit.Pos.Par, &rows);
  // The cells on both sides of the border bound it: 180 twips from their other edges.
  int32_t lower = INT32_MIN, upper = INT32_MAX;
  bool touches = false;
  // Looks through all rows for the tightest limits, so that no cell beside the border becomes too
  // narrow in whichever row it stands. A row the border does not touch sets no limit.
  for (TTableRow* row : rows) {
    const TTableRowFormat& f = row->Format;
    std::vector<int32_t> rights;
    for (int32_t i = 0; i < f.Count(); ++i) rights.push_back(f.Cell(i).Right);
    int32_t left = -1, right = -1;
    FindBorderCells(f.LeftEdge, rights, hit.BorderTwips, left, right);
    if (left < 0 && right < 0) continue;
    touches = true;
    // With a left cell beginning at 1000 and a right cell ending at 4000, the border can go from
    // 1180 to 3820.
    if (left >= 0) lower = std::max(lower, f.CellLeft(left) + 180);
    if (right >= 0) upper = std::min(upper, f.Cell(right).Right - 180);
  }
  if (!touches) return;
  const int32_t ppi = doc.TwipsToPixelsX(1440);
  // Converts relative to the grabbed border: with the border at 2000 twips and x 300, and 96
  // pixels per inch, 1180 twips become 300 - 54 = 246.
  const auto toX = [&](int32_t twips) { return hit.BorderX + int32_t(int64_t(twips - hit.BorderTwips) * ppi / 1440); };
  const TRect view = TextAreaInWindow();
  // With no cell on one side, as at the table's outer edges, the view's edge is the limit there.
  BorderLowX = lower == INT32_MIN ? view.Left : toX(lower);
  BorderHighX = upper == INT32_MAX ? view.Right : toX(upper);
  TableHandleKind = 2;
  BorderPar = hit.Pos.Par;
  BorderStartTwips = hit.BorderTwips;
  // The table's other column borders catch the dragged one.
  BorderCandidates.clear();
  for (TTableRow* row : rows) {
    const TTableRowFormat& f = row->Format;
    for (int32_t edge = -1; edge < f.Count(); ++edge) {
      const int32_t twips = edge < 0 ? f.LeftEdge : f.Cell(edge).Right;
      // Edges within 3 twips are the dragged border itself, as other rows store it; as candidates
      // they would hold it at its starting place.
      if (std::abs(twips - hit.BorderTwips) > 3) BorderCandidates.push_back(twips);
    }
  }
  BorderStartX = BorderNowX = hit.BorderX;
  // Keeps the border at the same distance from the pointer, so it does not jump when the press was
  // a pixel or two beside it.
  BorderGrab = hit.BorderX - at.X;
  BorderLine = {hit.BorderX, view.Top, hit.BorderX + 1, view.Bottom};
  Form.HideTextCaret();
  Form.FormFlags |= DocFormFlag::TableDrag;
  Form.SetCapture();
  ToggleBorderFeedback();
}

// A dotted guide across the view: horizontal for a row's bottom border, else vertical.
void TDocMouse::ToggleBorderFeedback() {
  const bool horizontal = TableHandleKind == kRowBorderDrag;
  InvertDottedGuide(Form.Backing(), BorderLine, horizontal, horizontal ? BorderLine.Top : BorderLine.Left);
  Form.ShowBackingChanges(BorderLine);
  BorderShown = !BorderShown;
}

void TDocMouse::TrackBorderDrag(platform::TShiftState shift, TPoint at) {
  const bool rowBorder = TableHandleKind == kRowBorderDrag;
  const int32_t along = rowBorder ? at.Y : at.X;
  // std::clamp requires that the low limit not exceed the high one. Cells narrower than the
  // minimum can make the two cross; the inner max then pins the border to the low limit.
  const int32_t x = std::clamp(SnappedBorderPlace(shift, along + BorderGrab), BorderLowX, std::max(BorderLowX, BorderHighX));
  // The corner handle also makes the table taller or shorter.
  if (TableHandleKind == 1) TablePointerY = std::max(at.Y, TableStartY - TableHeightPx + 1);
  // A purely vertical move of the corner handle ends here: its y is already stored and the
  // vertical guide has not moved.
  if (x == BorderNowX) return;
  // The guide goes off before BorderLine changes and on again afterwards, as the same inversion
  // erases it.
  if (BorderShown) ToggleBorderFeedback();
  BorderNowX = x;
  if (rowBorder) {
    BorderLine.Top = x;
    BorderLine.Bottom = x + 1;
  } else {
    BorderLine.Left = x;
    BorderLine.Right = x + 1;
  }
  ToggleBorderFeedback();
  ApplyDocCursor(Form, rowBorder ? DocCursor::HorizontalSplit : DocCursor::VerticalSplit);
}

// A row's bottom border follows the pointer down the view; it cannot rise above the row's top.
void TDocMouse::StartRowBorderDrag(const TMouseHit& hit, TPoint at) {
  TDoc& doc = Form.Document();
  if (!TableRowOfParagraph(doc, hit.Pos.Par)) return;
  const TRect view = TextAreaInWindow();
  TableHandleKind = kRowBorderDrag;
  BorderPar = hit.Pos.Par;
  // The top is kept because the release measures the new height from it; AutoScrollTick moves it
  // along with the page.
  RowTopY = hit.CellRect.Top;
  // For this kind the X fields carry y values, which lets TrackBorderDrag and the scrolling share
  // their code with column borders.
  BorderStartX = BorderNowX = hit.BorderY;
  BorderLowX = hit.CellRect.Top + 1;
  BorderHighX = view.Bottom;
  BorderGrab = hit.BorderY - at.Y;
  BorderLine = {view.Left, hit.BorderY, view.Right, hit.BorderY + 1};
  Form.HideTextCaret();
  Form.FormFlags |= DocFormFlag::TableDrag;
  Form.SetCapture();
  ToggleBorderFeedback();
}

// The row's height becomes the distance from its top to the border; an exact height stays
// exact, an automatic one becomes an "at least" height when the border went down.
void TDocMouse::FinishRowBorderDrag(int32_t par, TRowFormatRequest& request) {
  TDoc& doc = Form.Document();
  TTableRow* row = TableRowOfParagraph(doc, par);
  if (!row) return;
  // A copy, so the row itself stays untouched until the operation applies the request.
  TTableRowFormat f = row->Format;
  const int32_t ppi = doc.TwipsToPixelsY(1440);
  // 48 pixels at 96 per inch give 720 twips. The result is at least 1, because 0 would turn the
  // row into one of automatic height.
  const int32_t height = std::max(1, int32_t(int64_t(BorderNowX - RowTopY) * 1440 / ppi));
  const bool down = BorderNowX > BorderStartX;
  // The sign tells the kind: below 0 exact, above 0 at least, 0 automatic. A dragged height of 720
  // is stored as -720 in an exact row. An automatic row whose border went up adds nothing, and the
  // caller then performs no operation.
  if (f.Height < 0) f.Height = -height;
  else if (f.Height > 0 || down) f.Height = height;
  else return;
  request.Rows.push_back(doc.HandleOf(row));
  request.Formats.push_back(f);
}

// The edge between the left-hand and the right-hand cell moves by the distance in every
// row that touches it; the right-hand cell absorbs the change. With Shift every edge from
// the border on moves, so the cells on the right keep their widths.
void TDocMouse::FinishBorderDrag(platform::TShiftState shift) {
  TDoc& doc = Form.Document();
  const int32_t par = BorderPar;
  // Read and reset to the column kind in one go. CancelMode has run before this, so the guide was
  // erased while the kind still said which way it lay.
  const uint8_t kind = std::exchange(TableHandleKind, uint8_t(2));
  BorderPar = -1;
  const int32_t rowsTaller = kind == 1 ? TablePointerY - TableStartY : 0;
  // The corner handle counts as moved when the height alone changed; for the other kinds
  // rowsTaller is 0 and an unmoved border ends here.
  if (par < 0 || (BorderNowX == BorderStartX && rowsTaller == 0)) return;
  const int32_t ppi = doc.TwipsToPixelsX(1440);
  // Whole pixels back to twips: 24 pixels at 96 per inch are 360.
  const int32_t distance = int32_t(int64_t(BorderNowX - BorderStartX) * 1440 / ppi);
  std::vector<TTableRow*> rows;
  TableRowsOfParagraph(doc, par, &rows);
  TRowFormatRequest request;
  request.TablePar = par;
  const bool shifted = (shift & platform::ShiftState::Shift) != 0;
  // Ctrl scales for column borders only, and Shift wins when both are held.
  const bool scaling = !shifted && (shift & platform::ShiftState::Ctrl) != 0 && kind == 2 && RowsShareOuterEdges(rows);
  if (kind == kRowBorderDrag) {
    FinishRowBorderDrag(par, request);
    if (request.Rows.empty()) return;
    PerformOperation(doc, OpCode::FormatTableRows, request);
    Form.AfterEdit();
    return;
  }
  if (kind != 2) {
    FinishTableHandleDrag(kind, rows, distance, request);
    if (request.Rows.empty()) return;
    PerformOperation(doc, OpCode::FormatTableRows, request);
    Form.AfterEdit();
    return;
  }
  for (TTableRow* row : rows) {
    TTableRowFormat f = row->Format;
    std::vector<int32_t> rights;
    for (int32_t i = 0; i < f.Count(); ++i) rights.push_back(f.Cell(i).Right);
    int32_t left = -1, right = -1;
    FindBorderCells(f.LeftEdge, rights, BorderStartTwips, left, right);
    if (left < 0 && right < 0) continue;
    // When the scaling reports failure the row falls through to the plain move below, so it is not
    // left out of the request.
    if (scaling && ScaleCellsAroundBorder(f.LeftEdge, rights, left, distance)) {
      // Ctrl: both sides scale, the table's outer edges stay.
      for (int32_t i = 0; i < f.Count(); ++i) f.Cell(i).Right = rights[size_t(i)];
      request.Rows.push_back(doc.HandleOf(row));
      request.Formats.push_back(f);
      continue;
    }
    // A negative `left` means that the border is the row's own left edge. Rights of 2000 and 4000
    // with the first moved by 360 become 2360 and 4000, or 2360 and 4360 with Shift.
    if (left < 0) f.LeftEdge += distance;
    else f.Cell(left).Right += distance;
    // Edges are absolute positions, so keeping the widths on the right means adding the distance
    // to each. From the row's left edge the loop starts at cell 0 and the whole row shifts.
    if (shifted)
      for (int32_t i = left + 1; i < f.Count(); ++i) f.Cell(i).Right += distance;
    request.Rows.push_back(doc.HandleOf(row));
    request.Formats.push_back(f);
  }
  // One request holds all rows, so the drag is one operation however many rows it changes.
  if (request.Rows.empty()) return;
  PerformOperation(doc, OpCode::FormatTableRows, request);
  Form.AfterEdit();
}

// The move handle drags the whole table sideways within its column; the corner handle
// moves its right edge, every cell keeping its share and at least 180 twips.
bool TDocMouse::StartTableHandleDrag(TPoint at) {
  const TRect move = TableMoveHandle(), resize = TableResizeHandle();
  // The handles are those of HotTable, the table the last hover found; without one neither
  // contains the point.
  const bool moving = move.Contains(at), resizing = resize.Contains(at);
  if (!moving && !resizing) return false;
  TDoc& doc = Form.Document();
  TRect table;
  if (!TableBoxRect(HotTable, table)) return false;
  std::vector<TTableRow*> rows;
  TableRowsOfParagraph(doc, HotTable, &rows);
  if (rows.empty()) return false;
  const TRect view = TextAreaInWindow();
  const int32_t ppi = doc.TwipsToPixelsX(1440);
  // The two kinds differ in the edge they follow: the left one for the move, the right one for the
  // corner.
  TableHandleKind = moving ? 0 : 1;
  BorderPar = HotTable;
  if (moving) {
    BorderStartX = BorderNowX = table.Left;
    BorderLowX = view.Left;
    BorderHighX = view.Right;
  } else {
    int32_t mostCells = 1;
    for (TTableRow* row : rows) mostCells = std::max(mostCells, row->Format.Count());
    BorderStartX = BorderNowX = table.Right;
    TableStartY = TablePointerY = at.Y;
    TableHeightPx = table.Height();
    // Room for 180 twips per cell of the fullest row: four cells need 48 pixels at 96 per inch. A
    // table already narrower than that takes its present edge as the limit, so the drag does not
    // begin with a jump.
    BorderLowX = std::min(table.Right, table.Left + int32_t(int64_t(180) * mostCells * ppi / 1440));
    BorderHighX = view.Right;
  }
  TableLeftX = table.Left;
  BorderGrab = BorderStartX - at.X;
  BorderLine = {BorderStartX, view.Top, BorderStartX + 1, view.Bottom};
  Form.HideTextCaret();
  Form.FormFlags |= DocFormFlag::TableDrag;
  Form.SetCapture();
  ToggleBorderFeedback();
  return true;
}

void TDocMouse::FinishTableHandleDrag(uint8_t kind, const std::vector<TTableRow*>& rows, int32_t distance,
                                      TRowFormatRequest& request) {
  TDoc& doc = Form.Document();
  // Left edge and right edges shift together, so the widths stay as they are.
  if (kind == 0) {
    for (TTableRow* row : rows) {
      TTableRowFormat f = row->Format;
      f.LeftEdge += distance;
      for (int32_t i = 0; i < f.Count(); ++i) f.Cell(i).Right += distance;
      request.Rows.push_back(doc.HandleOf(row));
      request.Formats.push_back(f);
    }
    return;
  }
  // Scaled from the leftmost row indent by the new width over the old one.
  int32_t origin = INT32_MAX, right = INT32_MIN;
  for (TTableRow* row : rows) {
    origin = std::min(origin, row->Format.LeftEdge);
    if (row->Format.Count() > 0) right = std::max(right, row->Format.Cell(row->Format.Count() - 1).Right);
  }
  // Also guards the division in `scaled`: rows without cells or without width leave nothing to
  // scale.
  if (right <= origin) return;
  const int64_t oldWidth = right - origin, newWidth = std::max<int64_t>(1, oldWidth + distance);
  // Rows with a measured height grow with the table's height.
  const int32_t taller = TablePointerY - TableStartY;
  const TSection* section = doc.GetSectionOfParagraph(request.TablePar);
  // The section's page height limits how tall a row can become; without a section 15840 twips,
  // which is 11 inches, stands in.
  const int32_t mostHeight = section ? section->PageFormat.PageHeight : 15840;
  // From origin 0, an old width of 6000 and a new one of 9000, an edge at 2000 goes to 3000. The
  // rows share one origin and one factor, so borders that lined up are scaled alike.
  const auto scaled = [&](int32_t edge) { return origin + int32_t((edge - origin) * newWidth / oldWidth); };
  for (TTableRow* row : rows) {
    TTableRowFormat f = row->Format;
    f.LeftEdge = scaled(f.LeftEdge);
    int32_t previous = f.LeftEdge;
    for (int32_t i = 0; i < f.Count(); ++i) {
      // The minimum is measured from the edge just placed, so a widened cell pushes the next ones
      // on: rights 200 and 400 at half size would be 100 and 200 and become 180 and 360.
      f.Cell(i).Right = std::max(previous + 180, scaled(f.Cell(i).Right));
      previous = f.Cell(i).Right;
    }
    f.Height = ScaledRowHeight(f.Height, TableHeightPx, taller, mostHeight);
    request.Rows.push_back(doc.HandleOf(row));
    request.Formats.push_back(f);
  }
}

// Where a dragged border rests for a pointer place (window pixels along the drag): a
// column border on the unit's grid or another border of the table, a row's bottom border
// on the grid counted from where it started, so an unmoved grid value keeps the start.
int32_t TDocMouse::SnappedBorderPlace(platform::TShiftState shift, int32_t place) const {
  // The table's move and corner handles follow the pointer freely; snapping is for column and row
  // borders.
  if (TableHandleKind != 2 && TableHandleKind != kRowBorderDrag) return place;
  TDoc& doc = Form.Document();
  const bool rowBorder = TableHandleKind == kRowBorderDrag;
  const int32_t ppi = std::max(1, rowBorder ? doc.TwipsToPixelsY(1440) : doc.TwipsToPixelsX(1440));
  const TBorderSnap snap = (shift & platform::ShiftState::Alt) ? TBorderSnap::Free : TBorderSnap::Snap;
  const TMeasurementUnit unit = CurrentMeasurementUnit();
  // The place is turned into a distance from the start, so the start itself is met exactly,
  // whatever the zoom rounds.
  const int32_t movedTwips = int32_t(int64_t(place - BorderStartX) * 1440 / ppi);
  const int32_t snappedMove = rowBorder
                                  ? SnapRowBorderOffset(movedTwips, snap, unit)
                                  : SnapColumnBorder(BorderStartTwips + movedTwips, BorderCandidates, snap, unit) -
                                        BorderStartTwips;
  // Back to whole pixels for the guide. The release works its distance out from these pixels, so
  // at 96 per inch it comes in steps of 15 twips.
  return BorderStartX + MulDiv(snappedMove, ppi, 1440);
}

// The first move of a text drag sounds once; every move names the drop action.
void TDocMouse::ShowDropStatus(TDragSource source, bool targetInserts, bool copies) {
  uint32_t& flags = Form.FormFlags;
  // The flag is set for data from elsewhere too, though that makes no sound. LeftUp passes it on
  // to decide whether the drop of this window's own drag sounds.
  if (!(flags & DocFormFlag::DragSoundPlayed)) {
    if (source == TDragSource::ThisWindow) PlaySoundEvent(kDragStartSound);
    flags |= DocFormFlag::DragSoundPlayed;
  }
  ShowMouseStatus(DropStatusText(source, targetInserts, copies));
}

void TDocMouse::ShowMouseStatus(const std::string& text) {
  // Remembered so that CancelMode clears the status text when a mouse action has put one there and
  // otherwise leaves the host's text alone.
  StatusShown = !text.empty();
  if (TDocumentHost* host = GetDocumentHost()) host->SetStatusText(text.empty() ? 0 : 2, text);
}

// --- auto-scroll ---

void TDocMouse::ArmAutoScroll(platform::TShiftState shift, TPoint at) {
  // Stored on each call, also well inside the view, because AutoScrollTick scrolls towards this
  // point and replays this move.
  LastMovePoint = at;
  LastMoveShift = shift;
  LastMoveTick = MouseTickNow();
  const TRect area = TextAreaInWindow();
  // The margin lies inside the text area, so scrolling can begin before the pointer leaves the
  // window, which matters when the window fills the screen.
  const bool outside = at.X <= area.Left + kAutoScrollMargin || at.X >= area.Right - kAutoScrollMargin ||
                       at.Y <= area.Top + kAutoScrollMargin || at.Y >= area.Bottom - kAutoScrollMargin;
  // The flag keeps the many moves of one drag from setting the timer again each time.
  if (outside && !AutoScrollArmed) {
    AutoScrollArmed = true;
    Form.SetPreciseTimer(DocFormTimer::AutoScroll, 1);
  }
}

void TDocMouse::AutoScrollTick() {
  // The timer stops itself at the first tick that finds none of these drags running.
  if (!(Form.FormFlags & (DocFormFlag::DragSelecting | DocFormFlag::ColumnBlock | DocFormFlag::PictureResize |
                          DocFormFlag::TableDrag | DocFormFlag::ShapeMoving | DocFormFlag::AnchorMoving))) {
    Form.KillTimer(DocFormTimer::AutoScroll);
    AutoScrollArmed = false;
    return;
  }
  TDocView& view = Form.View();
  const TPoint from = view.Scroll;
  const TPoint to = view.ClampScroll(AutoScrollOrigin(from, TextAreaInWindow(), LastMovePoint));
  // At the end of the document, or with the pointer away from the edges, nothing moves, and the
  // feedback does not flicker.
  if (to.X == from.X && to.Y == from.Y) return;
  const bool feedback = FeedbackShown;
  // The inverted outlines are part of the backing's pixels: left on, they would scroll with the
  // text and could no longer be erased at their own coordinates.
  if (feedback) TogglePictureFeedback();
  const bool border = BorderShown;
  if (border) ToggleBorderFeedback();
  Form.ScrollViewTo(to);
  if (border) {
    // Measured from the scroll that really happened and not from the one asked for. Scrolling down
    // by 10 gives dy -10: what is fixed to the page goes up by 10 in the window.
    const int32_t dx = from.X - view.Scroll.X, dy = from.Y - view.Scroll.Y;
    // The tracked coordinate is y for a row's bottom border, else x.
    const int32_t along = TableHandleKind == kRowBorderDrag ? dy : dx;
    // Limits, start and present place all move together, so the distance already dragged,
    // BorderNowX - BorderStartX, is not changed by the scroll.
    BorderLowX += along;
    BorderHighX += along;
    BorderStartX += along;
    BorderNowX += along;
    RowTopY += dy;
    BorderLine = {BorderLine.Left + dx, BorderLine.Top + dy, BorderLine.Right + dx, BorderLine.Bottom + dy};
    ToggleBorderFeedback();
  }
  if (feedback) {
    // The picture's rectangle moves with the page under the pointer.
    const int32_t dx = from.X - view.Scroll.X, dy = from.Y - view.Scroll.Y;
    // The start rectangle moves too, as TrackPictureResize works out each new frame from it.
    PictureStart = {PictureStart.Left + dx, PictureStart.Top + dy, PictureStart.Right + dx, PictureStart.Bottom + dy};
    PictureNow = {PictureNow.Left + dx, PictureNow.Top + dy, PictureNow.Right + dx, PictureNow.Bottom + dy};
    TogglePictureFeedback();
  }
  // Shape drags keep window coordinates of their own and need the same shift before the move is
  // replayed.
  ShiftShapeDrag(from.X - view.Scroll.X, from.Y - view.Scroll.Y);
  // The remembered move again, so the selection follows the scrolled view.
  const uint32_t tick = LastMoveTick;
  Move(LastMoveShift, LastMovePoint);
  // Move arms the scroll again and so stamps a new time; the old one is put back, so the tick
  // still tells when the pointer itself last moved.
  LastMoveTick = tick;
}

// --- middle button ---

void TDocMouse::MiddleDown(TPoint at) {
  if (!Form.IsUsable()) return;
  // A drag still running is ended first, so two modes do not share the capture.
  CancelMode();
  if (!Form.HasFocus()) Form.SetFocus();
  Form.FormFlags |= DocFormFlag::WheelScrolling;
  // Press point and last point begin equal: nothing scrolls until the pointer leaves the still
  // zone.
  WheelOrigin = LastMovePoint = at;
  Form.Invalidate(WheelMarkerRect());
  Form.SetCapture();
  Form.SetPreciseTimer(kWheelScrollTimer, 1);
  ApplyDocCursor(Form, WheelCursorFor(at));
}

void TDocMouse::MiddleUp() { CancelMode(); }

int32_t TDocMouse::WheelCursorFor(TPoint at) const {
  const int32_t dx = at.X - WheelOrigin.X, dy = at.Y - WheelOrigin.Y;
  const int32_t v = dy < -kWheelStillZone ? 0 : (dy > kWheelStillZone ? 2 : 1);
  int32_t h = dx > kWheelStillZone ? 2 : (dx < -kWheelStillZone ? 0 : 1);
  const TDocView& view = Form.View();
  // No sideways arrow when the pages fit the view's width or the zoom is not a plain percentage.
  if (view.Arrangement().TotalWidth <= view.Area.Width || view.ZoomMode != ZoomFit::Percent) h = 1;
  // The nine cursors must be numbered consecutively, three to a row: up, still, down, each with
  // left, still, right. A pointer 30 pixels straight above the press gives v 0 and h 1, so the
  // second cursor.
  return DocCursor::WheelScroll00 + 3 * v + h;
}

void TDocMouse::WheelScrollTick() {
  if (!(Form.FormFlags & DocFormFlag::WheelScrolling)) {
    Form.KillTimer(kWheelScrollTimer);
    return;
  }
  const TPoint pointer = LastMovePoint;
  const int32_t dx = pointer.X - WheelOrigin.X, dy = pointer.Y - WheelOrigin.Y;
  TPoint to = Form.View().Scroll;
  // The speed grows with the distance: 60 pixels away means 3 pixels per tick. The division drops
  // the rest, so between 17 and 19 the cursor already shows a direction but the view stands still.
  if (std::abs(dx) > kWheelStillZone) to.X += dx / 20;
  if (std::abs(dy) > kWheelStillZone) to.Y += dy / 20;
  const TPoint before = Form.View().Scroll;
  // Nothing scrolled, so the marker is still in its place and needs no repaint.
  if (!Form.ScrollViewTo(Form.View().ClampScroll(to))) return;
  // The marker's pixels moved with the text: drawn again in its place, and where they went.
  const TPoint after = Form.View().Scroll;
  const TRect marker = WheelMarkerRect();
  const int32_t shiftX = before.X - after.X, shiftY = before.Y - after.Y;
  Form.Invalidate({marker.Left + shiftX, marker.Top + shiftY, marker.Right + shiftX, marker.Bottom + shiftY});
  Form.Invalidate(WheelMarkerRect());
}

// Returns false for an id that is not one of the two mouse timers, so the caller can tell that it
// was not handled here.
bool TDocMouse::Timer(uint32_t id) {
  if (id == DocFormTimer::AutoScroll) {
    AutoScrollTick();
    return true;
  }
  if (id == kWheelScrollTimer) {
    WheelScrollTick();
    return true;
  }
  return false;
}

// --- cursor while hovering ---

void TDocMouse::HoverCursor(platform::TShiftState shift, TPoint at) {
  int32_t toolCursor = DocCursor::Arrow;
  if (ToolCursor(toolCursor)) {
    ApplyDocCursor(Form, toolCursor);
    return;
  }
  if (ShapeHoverCursor(shift, at)) return;
  const TMouseHit hit = HitAt(at);
  // Comes before the choice of cursor, because the handle rectangles tested below depend on
  // HotTable.
  TrackHotTable(hit, at);
  TrackMarkers(hit, at);
  ShowLinkHint(hit, at);
  // The first match in the chain wins, so a border or a table handle hides the cursor of the text
  // it lies over.
  int32_t cursor = DocCursor::Arrow;
  if (InPageGap(at)) cursor = Form.View().Options.HideSpaceBetweenPages ? DocCursor::ShowWhiteSpace : DocCursor::HideWhiteSpace;
  else if (!hit.HasPos) cursor = DocCursor::Arrow;
  else if (hit.BorderKind == 7) cursor = DocCursor::HorizontalSplit;
  else if (hit.BorderKind != 0) cursor = DocCursor::VerticalSplit;
  else if (TableMoveHandle().Contains(at)) cursor = DocCursor::MoveTable;
  else if (TableResizeHandle().Contains(at)) cursor = DocCursor::SizeNWSE;
  else if (HotMarker.Kind != 0 || CollapseMarkerAt(hit, at) >= 0) cursor = DocCursor::Arrow;
  else if (hit.OnListNumber) cursor = DocCursor::SelectBullet;
  else if (hit.SelectionBar) cursor = SelectionBarCursor();
  else if (hit.Link && !HasSelection(Form.Document())) cursor = DocCursor::SystemHand;
  else if (hit.OnSelection) cursor = hit.PictureHandle ? HandleCursor(hit.PictureHandle) : DocCursor::Arrow;
  else if (hit.OnObjectChar) cursor = DocCursor::SelectPicture;
  else if (NoteReferenceUnder(hit)) cursor = DocCursor::Footnote;
  else cursor = CaretFamilyCursor(hit);
  ApplyDocCursor(Form, cursor);
}

// --- the table under the pointer ---

// The window shows the handles of the table under the pointer: a move to another table (or
// off every table) repaints, so the handles follow the pointer.
void TDocMouse::TrackHotTable(const TMouseHit& hit, TPoint at) {
  TDoc& doc = Form.Document();
  // A table is known by its first paragraph, so moving between cells of one table changes nothing;
  // -1 stands for no table.
  int32_t table = -1;
  if (hit.HasPos && hit.InLine && IsTableParagraph(doc, hit.Pos.Par))
    table = TableRangeOfParagraph(doc, hit.Pos.Par).Start.Par;
  // On its handles the table stays the one under the pointer.
  if (table < 0 && HotTable >= 0 &&
      (TableMoveHandle().Contains(at) || TableResizeHandle().Contains(at) || InsertMarkerAt(at).Kind != 0))
    return;
  if (table == HotTable) return;
  HotTable = table;
  Form.Invalidate();
}

// The window rectangle of the box that encloses the paragraph's first line: its table part
// or its cell, as `enclosing` picks.
bool TDocMouse::EnclosingBoxRect(int32_t par, TBox* (TBox::*enclosing)(), TRect& out) {
  TDocView& view = Form.View();
  // Starts as the paragraph's first position with page and line unset; LocatePos fills those in.
  TDocPos pos{par, 0, 0, 0};
  if (!LocatePos(view, pos)) return false;
  TPar& paragraph = Form.Document().Paragraph(par);
  if (pos.Line < 0 || pos.Line >= int32_t(paragraph.Lines.size())) return false;
  TLine* line = paragraph.Lines[size_t(pos.Line)];
  TLinePlace place;
  if (!line || !line->Box || !PlaceOfLine(view, *line, place)) return false;
  // Calls the member function the caller passed, so the table's box and the cell's box share this
  // code. On failure `out` is left unchanged.
  TBox* box = (line->Box->*enclosing)();
  if (!box) return false;
  const TRect pageRect = view.PageRect(place.Page);
  const TPoint at = box->DeviceOffsetToAncestor(nullptr);
  const TPoint topLeft = Form.DocToWindowPoint({pageRect.Left + at.X, pageRect.Top + at.Y});
  out = {topLeft.X, topLeft.Y, topLeft.X + box->DeviceBounds.Width(), topLeft.Y + box->DeviceBounds.Height()};
  return true;
}

bool TDocMouse::TableBoxRect(int32_t par, TRect& out) { return EnclosingBoxRect(par, &TBox::GetTableBox, out); }

TRect TDocMouse::TableMoveHandle() {
  TRect table;
  if (HotTable < 0 || !TableBoxRect(HotTable, table)) return {};
  const int32_t size = ScaleDesignPixels(kTableHandleDesignSize);
  // Outside the table's top left corner with a gap of 2 pixels: for a corner at 100, 50 and a size
  // of 9 it covers x 89 to 98 and y 39 to 48. Empty when no table is under the pointer.
  return {table.Left - size - 2, table.Top - size - 2, table.Left - 2, table.Top - 2};
}

TRect TDocMouse::TableResizeHandle() {
  TRect table;
  if (HotTable < 0) return {};
  const TDocRange range = TableRangeOfParagraph(Form.Document(), HotTable);
  // The box of the last paragraph is asked for and not that of the first, so in a table that runs
  // over several pages this handle stands at the part where the table ends.
  if (!TableBoxRect(range.End.Par, table)) return {};
  const int32_t size = ScaleDesignPixels(kTableHandleDesignSize);
  return {table.Right + 2, table.Bottom + 2, table.Right + 2 + size, table.Bottom + 2 + size};
}

void TDocMouse::PaintTableHandles(platform::TCanvas& canvas) {
  // Hidden during a table drag, when the dotted guide shows the new place instead.
  if (HotTable < 0 || (Form.FormFlags & DocFormFlag::TableDrag)) return;
  const TRect move = TableMoveHandle();
  if (!move.IsEmpty()) {
    // A frame with a bar through its middle and a mark near each end of the bar.
    canvas.FrameRect(move, kTableHandleColour);
    const int32_t middle = (move.Top + move.Bottom) / 2;
    canvas.FillRect({move.Left + 2, middle, move.Right - 2, middle + 1}, kTableHandleColour);
    canvas.FillRect({move.Left + 2, middle - 2, move.Left + 3, middle + 3}, kTableHandleColour);
    canvas.FillRect({move.Right - 3, middle - 2, move.Right - 2, middle + 3}, kTableHandleColour);
  }
  const TRect resize = TableResizeHandle();
  if (!resize.IsEmpty()) canvas.FrameRect(resize, kTableHandleColour);
}

// --- ruler guide ---

namespace {

// Every other pixel of a column inverted: a dotted line that a second call takes away.
void InvertDottedColumn(platform::TSurface& surface, int32_t x, int32_t top, int32_t bottom) {
  if (x < 0 || x >= surface.Width()) return;
  // The exclusive or flips the three colour bytes and leaves the top byte alone. To erase the line
  // the second call needs the same top, or it would hit the pixels between the dots.
  for (int32_t y = std::max(0, top); y < std::min(bottom, surface.Height()); y += 2) surface.Row(y)[x] ^= 0x00FFFFFFu;
}

void InvertDottedRow(platform::TSurface& surface, int32_t y, int32_t left, int32_t right) {
  if (y < 0 || y >= surface.Height()) return;
  uint32_t* row = surface.Row(y);
  // Clipped to the surface on both sides; a left edge below 0 starts at the first pixel.
  for (int32_t x = std::max(0, left); x < std::min(right, surface.Width()); x += 2) row[x] ^= 0x00FFFFFFu;
}

}  // namespace

void TDocMouse::ShowRulerGuideRow(int32_t windowY) {
  if (windowY == RulerGuideY) return;
  const TRect area = TextAreaInWindow();
  // Two inversions in one pass: the first erases the old guide, the second draws the new one. A
  // place outside the text area is neither drawn nor erased, so passing one hides the guide.
  for (const int32_t y : {RulerGuideY, windowY}) {
    if (y < area.Top || y >= area.Bottom) continue;
    InvertDottedRow(Form.Backing(), y, area.Left, area.Right);
    Form.ShowBackingChanges({area.Left, y, area.Right, y + 1});
  }
  RulerGuideY = windowY;
}

// The same for the column, with a state of its own, so a row guide and a column guide can be shown
// together.
void TDocMouse::ShowRulerGuide(int32_t windowX) {
  if (windowX == RulerGuideX) return;
  const TRect area = TextAreaInWindow();
  for (const int32_t x : {RulerGuideX, windowX}) {
    if (x < area.Left || x >= area.Right) continue;
    InvertDottedColumn(Form.Backing(), x, area.Top, area.Bottom);
    Form.ShowBackingChanges({x, area.Top, x + 1, area.Bottom});
  }
  RulerGuideX = windowX;
}

// The window's paint copies fresh pixels over whatever outlines are shown: they are inverted
// once before the copy and once after, so they stand whole on the new pixels and unchanged
// elsewhere, without asking for another paint.
void TDocMouse::InvertShownFeedback() {
  // The flags and places are only read: the two calls around a paint must find the same state, or
  // the second would not undo the first. Conditions here have to match those under which the
  // outlines are drawn.
  platform::TSurface& backing = Form.Backing();
  if (FeedbackShown) InvertFocusFrame(backing, PictureNow);
  if (BorderShown) {
    const bool horizontal = TableHandleKind == kRowBorderDrag;
    InvertDottedGuide(backing, BorderLine, horizontal, horizontal ? BorderLine.Top : BorderLine.Left);
  }
  const TRect area = TextAreaInWindow();
  if (RulerGuideX >= area.Left && RulerGuideX < area.Right)
    InvertDottedColumn(backing, RulerGuideX, area.Top, area.Bottom);
  if (RulerGuideY >= area.Top && RulerGuideY < area.Bottom) InvertDottedRow(backing, RulerGuideY, area.Left, area.Right);
}

// --- cancel mode ---

bool TDocMouse::InAction() const { return (Form.FormFlags & MouseActionBits()) != 0; }

// Ends whatever mouse action is running without applying it, and is harmless when none is. Results
// stay in their fields, so LeftUp can call this first and then finish the action.
void TDocMouse::CancelMode() {
  uint32_t& flags = Form.FormFlags;
  const bool hidingCaret = (flags & (DocFormFlag::TextDragPending | DocFormFlag::ColumnBlock |
                                     DocFormFlag::PictureResize | DocFormFlag::TableDrag |
                                     DocFormFlag::HandDragging | DocFormFlag::ShapeMoving |
                                     DocFormFlag::ShapeResizing | DocFormFlag::WrapPointDragging)) != 0;
  // Feedback goes off before the bits and the table handle kind can change, as its shape and
  // direction are worked out from them.
  if (FeedbackShown) TogglePictureFeedback();
  if (BorderShown) ToggleBorderFeedback();
  if (StatusShown) ShowMouseStatus({});
  if (ShapeFeedbackShown) ToggleShapeFeedback();
  // These two are read before the bits are cleared; the repaints they ask for come afterwards,
  // when the window is drawn without the mode.
  const bool wrapOutlineMoved = (flags & DocFormFlag::WrapPointDragging) != 0;
  const bool wheelMarkerShown = (flags & DocFormFlag::WheelScrolling) != 0;
  Form.KillTimer(DocFormTimer::AutoScroll);
  Form.KillTimer(kWheelScrollTimer);
  AutoScrollArmed = false;
  flags &= ~MouseTrackingBits();
  if (wrapOutlineMoved) Form.RepaintView();
  if (wheelMarkerShown) Form.Invalidate(WheelMarkerRect());
  // Cleared on its own because it is not among the tracking bits. The caret built below is then
  // the ordinary one again.
  flags &= ~DocFormFlag::DropCaretShown;
  if (Form.HasCapture()) Form.ReleaseCapture();
  if (hidingCaret || Form.IsUsable()) Form.RebuildCaret();
}

// --- right button ---

void TDocMouse::RightDown(platform::TShiftState, TPoint at) {
  if (!Form.IsUsable()) return;
  // A right press breaks off a running left drag without applying it, then goes on to its own
  // work.
  if (Form.FormFlags & MouseActionBits()) CancelMode();
  if (!Form.HasFocus()) Form.SetFocus();
  if (ToolRightPress(at)) return;
  TDoc& doc = Form.Document();
  const TMouseHit first = HitAt(at);
  if (!first.HasPos) return;
  // On a word the checker marked, or with exactly such a word selected, the spelling menu
  // stands in for the ordinary one.
  if (first.InText && !first.OnObjectChar && IsInsideMarkedWord(doc, first.Pos)) {
    // The spelling manager checks the word at the caret, so the caret has to come to the pointer
    // first.
    Form.Navigator->SetCaret(first.Pos);
    ClearSelection(doc, SelectFlag::NoUiRefresh);
    Form.MouseAnchor = doc.Caret;
    Form.AfterCaretMove();
    GetSpellcheckManager().CheckWordAtCaret(doc);
    // If the check finds no word to report after all, the press goes on to the ordinary menu, with
    // the caret already moved.
    if (GetSpellcheckManager().CaretWord.Word.Length > 0) {
      ShowSpellingMenu(Form);
      return;
    }
  }
  if (first.OnSelection && IsCaretOnMisspelling(Form)) {
    ShowSpellingMenu(Form);
    return;
  }
  // A press on the selection leaves it in place, so the menu's commands apply to it.
  if (!first.OnSelection) {
    // The caret (or the object) comes to the point first, so the menu fits the new place.
    if (first.OnObjectChar) SelectObjectAt(first.CharUnder);
    else {
      Form.Navigator->SetCaret(first.Pos);
      ClearSelection(doc, SelectFlag::NoUiRefresh);
      Form.MouseAnchor = doc.Caret;
    }
    Form.AfterCaretMove();
  }
  // Hit-tested anew, because selecting an object or clearing the selection above has changed what
  // lies under the pointer.
  ShowContextMenu(HitAt(at), at);
}

void TDocMouse::RightUp() {
  if (Form.FormFlags & MouseActionBits()) CancelMode();
}

// Field and link are looked up at the place given, list and table at the caret's paragraph. The
// caret must therefore have been brought to the place before, as RightDown does unless the press
// is on the selection.
uint32_t ContextGroupsOfPlace(TDoc& doc, const TDocPos& at) {
  uint32_t groups = 0;
  if (FindFieldOfClassAt(doc, at, 0)) groups |= 1u << kGroupField;
  if (FindFieldOfTypeAt(doc, at, kHyperlinkFieldType)) groups |= 1u << kGroupLink;
  // The list of the caret's paragraph: a bulleted or a numbered one.
  const TPar& caretPar = doc.Paragraph(doc.Caret.Par);
  if (const TAutoList* list = doc.List(TObjHandle(ParProp(caretPar, int(TParProp::List))))) {
    const int level = ParProp(caretPar, int(TParProp::ListLevel));
    // One list can mix bullets and numbers over its levels, so the paragraph's own level decides;
    // a level that is neither adds no group.
    if (list->IsBulletLevel(level)) groups |= 1u << kGroupBulletList;
    else if (list->IsNumberedLevel(level)) groups |= 1u << kGroupNumberList;
  }
  if (IsTableParagraph(doc, doc.Caret.Par)) groups |= 1u << kGroupTable;
  return groups;
}

void AppendContextGroupMenus(TMenuNode& menu, uint32_t groups, bool separateFirst) {
  int32_t previous = -1;
  for (int32_t group = 0; group < 16; ++group) {
    if (!(groups & (1u << group))) continue;
    // A separator stands between groups that do not belong together. separateFirst is for a menu
    // that already has entries; otherwise the first group would open with a separator.
    if ((previous >= 0 && !ContextGroupJoinsPrevious(group, previous)) || (previous < 0 && separateFirst)) menu.Add("-", 0);
    LoadMenuResource(menu, kContextGroupMenus[group]);
    previous = group;
  }
}

void TDocMouse::ShowContextMenu(const TMouseHit& hit, TPoint at) {
  TDoc& doc = Form.Document();
  uint32_t groups = 1;  // the clipboard group always
  bool picture = false;
  if (hit.OnObjectChar) picture = true;
  else if (hit.OnSelection) picture = CollectSelectedObjects(doc, nullptr, nullptr, 1) > 0 && hit.OnObjectChar;
  // Exactly one of the picture and text groups is chosen.
  groups |= 1u << (picture ? kGroupPicture : kGroupText);
  // Inside the text the character under the pointer counts; beside it there is none, so the
  // nearest position is used. In a numbered paragraph of a table, without field or link, the mask
  // has bits 0, 1, 11 and 12.
  groups |= ContextGroupsOfPlace(doc, hit.InText ? hit.CharUnder : hit.Pos);
  TMenuNode menu;
  menu.IsPopupRoot = true;
  AppendContextGroupMenus(menu, groups, false);
  BindMenu(&menu);
  // Stored before the menu opens, so it already describes this menu while it is shown.
  LastContextGroups = groups;
  PopupMenuNode(menu, Form.ClientToScreen(at), &Form);
}

}  // namespace qlx
