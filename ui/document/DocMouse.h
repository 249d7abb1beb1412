// The mouse in the document window: what a press, a move, a release and a double or triple
// click do to the caret and the selection (selecting by characters, words, lines and
// paragraphs; the selection bar at the left of the text), resizing an inline picture by its
// handles, the cursor over each kind of spot, auto-scrolling while a drag reaches an edge of
// the text area, free scrolling from a middle press, the right button's caret placement and
// context menu, and the one place where every mouse action ends (the cancel mode).
#pragma once

#include "engine/model/DocObjectTable.h"
#include "engine/model/DocPos.h"
#include "platform/Keys.h"
#include "platform/Types.h"
#include "platform/Window.h"

#include <cstdint>
#include <vector>

namespace qlx {

namespace platform {
class TCanvas;
}
class TDocForm;
class TField;
class TLine;
class TTableRow;
struct TRowFormatRequest;

// Units of a drag selection.
namespace DragUnit {
inline constexpr uint8_t Characters = 0, Sentences = 1, Lines = 2, Paragraphs = 3, Words = 4;
}

// What lies under a point of the window, as the mouse needs it.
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
};

class TDocMouse {
 public:
  explicit TDocMouse(TDocForm& form);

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
  // Draws the handles of the table under the pointer over the painted view.
  void PaintTableHandles(platform::TCanvas& canvas);
  // The first paragraph of the table under the pointer, -1 for none.
  int32_t HotTablePar() const { return HotTable; }
  // The picture rectangle being dragged (window pixels); empty when no resize runs.
  TRect PictureFeedback() const { return FeedbackShown ? PictureNow : TRect{}; }
  // The context-menu groups the last right click chose (bit i: group i).
  uint32_t LastContextGroups = 0;

 private:
  void PressOnText(const TMouseHit& hit, platform::TShiftState shift, bool triple);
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
  void ShowLinkHint(const TMouseHit& hit);
  void StartBorderDrag(const TMouseHit& hit, TPoint at);
  void TrackBorderDrag(TPoint at);
  void FinishBorderDrag(platform::TShiftState shift);
  void ToggleBorderFeedback();
  void FindBorderHit(TMouseHit& hit, TPoint window, int32_t page);
  bool StartTableHandleDrag(TPoint at);
  void StartRowBorderDrag(const TMouseHit& hit, TPoint at);
  void FinishRowBorderDrag(int32_t par, TRowFormatRequest& request);
  void FinishTableHandleDrag(uint8_t kind, const std::vector<TTableRow*>& rows, int32_t distance,
                             TRowFormatRequest& request);
  void TrackHotTable(const TMouseHit& hit, TPoint at);
  bool TableBoxRect(int32_t par, TRect& out);

  TDocForm& Form;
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
  int32_t HotTable = -1;
  int32_t RulerGuideX = -1;
  uint8_t TableHandleKind = 2;  // 0 move handle, 1 corner handle, 2 a column border, 3 a row's bottom
  int32_t RowTopY = 0;
  int32_t TableLeftX = 0;
  bool OutsideDragCopies = false;
  TPoint LinkPressPoint{};
  const TField* HintedLink = nullptr;
};

}  // namespace qlx
