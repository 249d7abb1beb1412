// The mouse in the document window: what a press, a move, a release and a double or triple
// click do to the caret and the selection (selecting by characters, words, lines and
// paragraphs; the selection bar at the left of the text), resizing an inline picture by its
// handles, the cursor over each kind of spot, auto-scrolling while a drag reaches an edge of
// the text area, free scrolling from a middle press, the right button's caret placement and
// context menu, and the one place where every mouse action ends (the cancel mode).
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "engine/model/document/DocPos.h"
#include "platform/Keys.h"
#include "platform/Types.h"
#include "platform/Window.h"
#include "ui/document/mouse/HeaderFooterEditing.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

namespace platform {
class TCanvas;
}
class ISelectedShapeOutline;
class TDoc;
struct TMenuNode;
class TBox;
class TDocForm;
enum class TDragSource : uint8_t;
class TField;
class TLine;
class TPage;
struct TShapeAnchorLine;
class TTableRow;
struct TRowFormatRequest;

// Units of a drag selection.
namespace DragUnit {
inline constexpr uint8_t Characters = 0, Sentences = 1, Lines = 2, Paragraphs = 3, Words = 4, Rows = 7;
}

// What lies under a point of the window, as the mouse needs it.
// The context-menu groups that depend on the place (fields, links, lists, tables), as bits
// of the group table, and appending the groups' menus to a menu (with a separator before the
// first when asked). The spelling menu offers the same groups after its own items.
uint32_t ContextGroupsOfPlace(TDoc& doc, const TDocPos& at);
void AppendContextGroupMenus(TMenuNode& menu, uint32_t groups, bool separateFirst);

struct TMouseHit {
  bool HasPos = false;
  TDocPos Pos{};        // the nearest character boundary
  TDocPos CharUnder{};  // the character whose extent holds the point
  TLine* Line = nullptr;
  bool SelectionBar = false;  // left of the line's text by more than the selection-bar width
  bool InLine = false;
  bool InText = false;
  bool OnSelection = false;
  bool OnObjectChar = false;
  bool OnListNumber = false;  // on the list number or bullet before a list item's text
  TObjHandle Picture = 0;  // the inline picture of the object character under the point
  TRect PictureRect{};     // window pixels
  uint8_t PictureHandle = 0;  // 1-8 on a handle of the selected picture
  uint8_t BorderKind = 0;     // 4 a cell's left border, 5 its right, 7 its bottom, 0 none
  int32_t BorderTwips = 0;    // the border's place in the row's coordinates
  int32_t BorderX = 0;        // window pixels
  int32_t BorderY = 0;        // window pixels of a bottom border (kind 7)
  TRect CellRect{};           // window pixels of the cell box the border belongs to
  TField* Link = nullptr;     // the hyperlink field under the point
  bool OnWebAddress = false;  // on an address written as plain text
  TDocRange WebAddress{};
  // Around the text (filled by FillHitSurroundings).
  int32_t Page = -1;          // the page under the point
  bool PageGap = false;       // the band above a page
  TPageZone Zone{};           // header, body or footer of the page (Print Layout)
  bool TableMoveHandle = false;
  bool TableResizeHandle = false;
  bool CellSelectionZone = false;    // just inside a cell's left edge
  bool ColumnSelectionZone = false;  // just below the top of a first-row cell
  bool RowSelectionZone = false;     // left of a table row
  TField* Field = nullptr;           // innermost field at the character under the point
  TField* NoteContainer = nullptr;   // the note story container there
  TField* NoteReference = nullptr;   // note reference and own mark at the position
  TField* NoteMark = nullptr;
};

class TDocMouse {
 public:
  explicit TDocMouse(TDocForm& form);
  ~TDocMouse();

  void LeftDown(platform::TShiftState shift, TPoint at);
  void Move(platform::TShiftState shift, TPoint at);
  void LeftUp(platform::TShiftState shift, TPoint at);
  void DoubleClick(platform::TShiftState shift, TPoint at);
  void RightDown(platform::TShiftState shift, TPoint at);
  void RightUp();
  void MiddleDown(TPoint at);
  void MiddleUp();
  // Timers of the window that belong to the mouse; false for other ids.
  bool Timer(uint32_t id);
  // Ends any mouse action: feedback erased, timers stopped, tracking bits cleared, capture
  // released, caret rebuilt.
  void CancelMode();
  // A press started an action that the release (or the cancel mode) ends.
  bool InAction() const;
  // A drag from another window or program came over this one: the drop caret follows it from
  // `at` on. `copies`: the drop will copy (the status text says so).
  void BeginOutsideDrag(platform::TShiftState shift, TPoint at, bool copies);

  TMouseHit HitAt(TPoint window);
  // The handles of the table under the pointer: the move handle left of its top-left corner
  // (where the table starts) and the resize handle right of its bottom-right corner (where it
  // ends), window pixels; empty when not shown.
  TRect TableMoveHandle();
  TRect TableResizeHandle();
  // The dotted guide a ruler drag shows across the view at a window x; -1 takes it away.
  void ShowRulerGuide(int32_t windowX);
  // The same across the view at a window y, for the vertical ruler.
  void ShowRulerGuideRow(int32_t windowY);
  // Inverts the outlines a drag shows once more (around the window's paint).
  void InvertShownFeedback();
  // Draws the handles of the table under the pointer over the painted view.
  void PaintTableHandles(platform::TCanvas& canvas);
  // A table insert marker: kind 1 inserts a row before BeforeRow (none: after the last row)
  // copying CopyRow, kind 2 a column at Edge (twips); Rect is the marker in window pixels.
  struct TInsertMarker {
    uint8_t Kind = 0;
    int32_t Par = -1;
    TObjHandle CopyRow = 0;
    TObjHandle BeforeRow = 0;
    int32_t Edge = 0;
    TRect Rect{};
  };
  // The insert marker of the table under the pointer whose zone holds the point (kind 0:
  // none) (DocMouseMarkers.cpp).
  TInsertMarker InsertMarkerAt(TPoint window);
  // The collapse marker before a heading's first line (window pixels; empty when the
  // heading is not laid out), and the heading whose marker lies under a hit (-1 none).
  TRect CollapseMarkerRect(int32_t par);
  int32_t CollapseMarkerAt(const TMouseHit& hit, TPoint window);
  // The anchor mark of the first selected floating shape, in the margin beside its anchor
  // paragraph's line (while its anchor is dragged: beside the paragraph it would go to);
  // empty when none shows. A press on it starts moving the anchor.
  TRect AnchorMarkRect();
  // Draws the insert marker under the pointer and the collapse markers over the painted view,
  // and, while the middle button scrolls, the marker at the origin it scrolls from.
  void PaintMarkers(platform::TCanvas& canvas);
  // The middle-button scrolling marker's place (window pixels), shown or not.
  TRect WheelMarkerRect() const;
  // The first paragraph of the table under the pointer, -1 for none.
  int32_t HotTablePar() const { return HotTable; }
  // The picture rectangle being dragged (window pixels); empty when no resize runs.
  TRect PictureFeedback() const { return FeedbackShown ? PictureNow : TRect{}; }
  // The context-menu groups the last right click chose (bit i: group i).
  uint32_t LastContextGroups = 0;
  // What of the floating shapes lies under a window point: the topmost shape, the handle of
  // a selected one, and a vertex or an edge of the wrap outline being edited.
  struct TShapeSpot {
    TObjHandle Shape = 0;
    int32_t Page = -1;
    TRect Rect{};        // the shape in window pixels
    uint8_t Handle = 0;  // 1-8 on a handle of a selected shape
    int32_t WrapVertex = -1;
    int32_t WrapEdge = -1;
  };
  TShapeSpot ShapeSpotAt(TPoint window);
  // The shape whose wrap outline the view shows and the mouse edits (0: none): the only
  // selected shape when it wraps tightly or through.
  TObjHandle WrapShape() const;
  // The wrap outline in window pixels, with a vertex being dragged at its new place.
  std::vector<TPoint> WrapOutlineInWindow();
  // The outline of a moved or resized shape (window pixels); empty when none is dragged.
  TRect ShapeFeedback() const { return ShapeFeedbackShown ? ShapeNow : TRect{}; }
  // Selects the list numbers of list items after a click on one: mode 1 the clicked item,
  // 2 every item of its list at its level, 3 every item of its list; with `togglePar`
  // (a Ctrl+click while list numbers are selected) that item joins or leaves the selection.
  void ClickListNumber(const TDocPos& pos, int32_t mode, int32_t togglePar);
  bool ListNumbersSelected() const { return ListNumbersChosen; }
  // The magnifier's step: zooms in or out by 25 % keeping the window point where it is.
  void ZoomAt(TPoint at, bool zoomIn);

 private:
  void PressOnText(const TMouseHit& hit, platform::TShiftState shift, bool triple);
  bool PressInRowZone(platform::TShiftState shift, bool triple, const TMouseHit& hit);
  void SelectUnit(const TDocRange& range, uint8_t unit, bool caretAtEnd);
  void ExtendDrag(const TMouseHit& hit);
  TDocRange UnitRangeAt(const TDocPos& pos, uint8_t unit);
  void SelectObjectAt(const TDocPos& pos);
  void TrackTextDrag(platform::TShiftState shift, TPoint at);
  void DropDraggedText(bool copies, bool sound);
  void DragSelectionOut();
  void StartPictureResize(const TMouseHit& hit, TPoint at);
  void TrackPictureResize(TPoint at);
  void FinishPictureResize();
  void TogglePictureFeedback();
  void ArmAutoScroll(platform::TShiftState shift, TPoint at);
  void AutoScrollTick();
  void WheelScrollTick();
  void HoverCursor(platform::TShiftState shift, TPoint at);
  int32_t WheelCursorFor(TPoint at) const;
  void ShowContextMenu(const TMouseHit& hit, TPoint at);
  TRect TextAreaInWindow() const;
  void FollowLink(const TMouseHit& hit);
  void OpenAddress(const String& address);
  void ShowLinkHint(const TMouseHit& hit, TPoint at);
  // Notes and the page gap (DocMouseHints.cpp).
  const TField* NoteReferenceUnder(const TMouseHit& hit);
  String NoteHintText(const TField& reference);
  bool InPageGap(TPoint window);
  String PageGapHint() const;
  void StartBorderDrag(const TMouseHit& hit, TPoint at);
  void TrackBorderDrag(platform::TShiftState shift, TPoint at);
  int32_t SnappedBorderPlace(platform::TShiftState shift, int32_t place) const;
  void ShowDropStatus(TDragSource source, bool targetInserts, bool copies);
  // The status bar's message area during a drag; empty clears it.
  void ShowMouseStatus(const std::string& text);
  void FinishBorderDrag(platform::TShiftState shift);
  void ToggleBorderFeedback();
  void FindBorderHit(TMouseHit& hit, TPoint window, int32_t page);
  TMouseHit HitTextAt(TPoint window);
  bool StartTableHandleDrag(TPoint at);
  void StartRowBorderDrag(const TMouseHit& hit, TPoint at);
  void FinishRowBorderDrag(int32_t par, TRowFormatRequest& request);
  void FinishTableHandleDrag(uint8_t kind, const std::vector<TTableRow*>& rows, int32_t distance,
                             TRowFormatRequest& request);
  void TrackHotTable(const TMouseHit& hit, TPoint at);
  bool EnclosingBoxRect(int32_t par, TBox* (TBox::*enclosing)(), TRect& out);
  bool TableBoxRect(int32_t par, TRect& out);
  // Table insert markers and collapse markers (DocMouseMarkers.cpp).
  bool CellBoxRect(int32_t par, TRect& out);
  bool PressOnInsertMarker(TPoint at);
  bool PressOnCollapseMarker(const TMouseHit& hit, TPoint at);
  bool HeadingCollapsed(int32_t par);
  void TrackMarkers(const TMouseHit& hit, TPoint at);
  // The anchor of floating shapes dragged to another paragraph (DocMouseShapes.cpp).
  TRect AnchorMarkRectAt(const TDocPos& anchor);
  bool StartAnchorMove(TPoint at);
  void TrackAnchorMove(TPoint at);
  void FinishAnchorMove();
  // Auto-scroll moved the view by (dx, dy) pixels under a shape drag.
  void ShiftShapeDrag(int32_t dx, int32_t dy);
  void SnapShapeMove(TPage& page, const TRect& pageInWindow, int32_t& dx, int32_t& dy);
  int32_t DraftAlignmentOfMove(const TShapeAnchorLine* line);
  bool MovedShapeAnchorLine(TShapeAnchorLine& out);
  void FollowMovedShapeAnchor(const TShapeAnchorLine* line);

  // Floating shapes and their wrap outlines (DocMouseShapes.cpp).
  void InstallWrapOutline();
  bool StartShapeAction(platform::TShiftState shift, TPoint at);
  bool SelectShapeForPress(const TShapeSpot& spot, platform::TShiftState shift);
  void StartWrapPointDrag(const TShapeSpot& spot, TPoint at);
  bool DeleteWrapVertex(const TShapeSpot& spot);
  void TrackShapeAction(TPoint at);
  void FinishShapeAction(uint32_t flags);
  void FinishShapeMove();
  void FinishShapeResize();
  void FinishWrapPoint();
  void ToggleShapeFeedback();
  bool ShapeHoverCursor(platform::TShiftState shift, TPoint at);
  TRect ShapeWindowRect(int32_t page, const TRect& twips) const;
  std::vector<TPoint> WrapPolygonOf(TObjHandle shape) const;
  TPoint WindowToWrapPoint(TPoint window) const;
  // Column blocks and list numbers (DocMouseBlocks.cpp).
  void StartColumnBlock(const TMouseHit& hit, TPoint at);
  void ExtendColumnBlock(TPoint at);
  bool OnListNumberOf(const TMouseHit& hit, TPoint window);
  // Mouse tools (DocMouseTools.cpp): the hand grabs the page, the magnifier zooms, the
  // format picker adds a palette item.
  bool ToolPress(TPoint at);
  bool ToolDoubleClick(TPoint at);
  bool ToolRightPress(TPoint at);
  void PickFormatAt(TPoint at);
  void TrackHand(TPoint at);
  void ReleaseHand();
  bool ToolCursor(int32_t& cursor) const;
  // Over text: the I-beam, or the caret cursor of the tool painting formats (Format Brush,
  // highlighter, font colour brush); each has an italic twin shown over italic text when
  // the option for italic cursors is on.
  int32_t CaretFamilyCursor(const TMouseHit& hit) const;
  // Over the selection bar: the line-selection arrow, or the tool's own.
  int32_t SelectionBarCursor() const;

  TDocForm& Form;
  std::unique_ptr<ISelectedShapeOutline> WrapOutline;
  TObjHandle DragShape = 0;
  int32_t DragShapePage = -1;
  uint8_t DragShapeHandle = 0;
  TRect ShapeStart{};
  TRect ShapeNow{};
  TPoint ShapeGrab{};
  bool ShapeFeedbackShown = false;
  TPoint ShapeMovedTwips{};  // how far a moved shape goes on its page (snapped)
  int32_t ShapeAlignment = 0;  // Draft views: 1 left, 2 centre, 3 right where it would land
  TDocPos AnchorNow{};     // where a dragged anchor (or a moved shape's anchor) goes
  bool AnchorFound = false;
  int32_t WrapIndex = 0;     // the vertex dragged; negative: a new vertex inserted at -WrapIndex
  TPoint WrapPointNow{};     // in the polygon's units
  TDocPos BlockStart{};
  int32_t BlockStartX = 0;  // document pixels
  TDocPos BlockEnd{};
  int32_t BlockEndX = 0;
  bool ListNumbersChosen = false;
  TPoint HandScrollStart{};
  TPoint HandPressPoint{};
  TPoint PressPoint{};
  TPoint DragOrigin{};
  bool PressPointLeft = false;
  uint32_t LastDblClickTick = 0;
  TPoint LastDblClickPoint{};
  uint8_t Unit = DragUnit::Characters;
  TDocRange AnchorUnit{};
  TDocPos CharDragStart{};
  // The last move, replayed by the auto-scroll timer after each scroll.
  TPoint LastMovePoint{};
  platform::TShiftState LastMoveShift = 0;
  uint32_t LastMoveTick = 0;
  bool AutoScrollArmed = false;
  TPoint WheelOrigin{};
  // Inline picture resize.
  TObjHandle PictureShape = 0;
  uint8_t PictureHandleGrabbed = 0;
  TPoint PictureGrab{};
  TRect PictureStart{};
  TRect PictureNow{};
  TSize PictureMin{}, PictureMax{};
  bool FeedbackShown = false;
  // Column border drag: the table's paragraph, the border at the press (twips), the bounds
  // the border may move in (window pixels), where it was pressed and where it is now.
  int32_t BorderPar = -1;
  int32_t BorderStartTwips = 0;
  int32_t BorderLowX = 0, BorderHighX = 0;
  int32_t BorderStartX = 0, BorderNowX = 0;
  int32_t BorderGrab = 0;
  TRect BorderLine{};
  bool BorderShown = false;
  std::vector<int32_t> BorderCandidates;  // the table's other column borders (twips)
  bool StatusShown = false;
  int32_t HotTable = -1;
  TInsertMarker HotMarker;
  int32_t HotHeading = -1;
  int32_t RulerGuideX = -1;
  int32_t RulerGuideY = -1;
  uint8_t TableHandleKind = 2;  // 0 move handle, 1 corner handle, 2 a column border, 3 a row's bottom
  int32_t RowTopY = 0;
  int32_t TableStartY = 0, TablePointerY = 0, TableHeightPx = 0;  // the corner handle's vertical drag
  int32_t TableLeftX = 0;
  bool OutsideDragCopies = false;
  TPoint LinkPressPoint{};
  const void* HintedObject = nullptr;
};

}  // namespace qlx
