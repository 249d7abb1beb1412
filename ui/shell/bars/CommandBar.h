// One toolbar: the program's own control that lays its command list out as buttons, split
// buttons, separators and combo boxes in rows, hands what does not fit to an overflow window
// that opens while the mouse rests on the bar, keeps enabled and checked states in step with
// the command manager, and times the hover that leads from the brief tooltip to the rich one.
#pragma once

#include "platform/Window.h"
#include "ui/shell/bars/CommandBarLayout.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TControlText;
class TRichHintWindow;
struct TFullListPreviewHit;
struct TFullListPreviewItem;

class TCommandBar final : public platform::TWindow {
 public:
  enum class TResizeKind : uint8_t { None, Width, Rows, Combo };
  TCommandBar(platform::TWindow* parent, int toolbar, bool isExtension = false);
  ~TCommandBar() override;

  int Toolbar() const { return ToolbarIndex; }
  bool CanOverflow = true;
  bool IsContext = false;
  bool InBand = true;
  uint8_t TooltipMode = 1;
  TCommandBar* OwnerBar = nullptr;
  // The edges that carry a border line (BarBorder), given by the band for the bar's place:
  // the line at the top of a bar at a side and the one below a floating band take room in
  // the layout, so the band builds the bar again when its lines move the items.
  uint8_t BorderSides() const { return BorderSides_; }
  void SetBorderSides(uint8_t sides) { BorderSides_ = sides; }
  // Runs a clicked item's command; by default through the command manager.
  std::function<void(int32_t command)> OnCommand;
  // A bar on a side panel: no border lines and no toolbar customising menu; its checked
  // states may come from its owner instead of the command manager.
  bool OnPanel = false;
  std::function<int(int32_t command)> CheckStateOf;
  // The customising palette: its buttons are dragged onto the toolbars, never clicked.
  bool IsPalette = false;
  // A button dragged away and let go: its command, its place in the bar's list and the
  // screen point. Only bars with this handler start drags (the palette, and the band's bars
  // while the toolbars are customised); a press without a drag stays a click.
  std::function<void(int32_t command, size_t listIndex, TPoint screen)> OnDrop;
  bool Dragging() const { return Dragging_; }

  // While the toolbars are customised: the bar being customised (and its overflow window's
  // bar) wears a blue frame on the edges it does not share with the band's rim, and a bar
  // with a resize handler has its right edge (its left edge with ResizeEdgeLeft: a side panel
  // standing at the right grows to the left) as a red handle that drags its width within the
  // limits given, showing "%d pixels" meanwhile. The handler gets the new
  // width when the handle is let go, and 0 (the default width) after a double click on it.
  bool Marked = false;
  bool ResizeEdgeLeft = false;
  int32_t ResizeMin = 0;
  int32_t ResizeMax = 0;
  std::function<void(int32_t width)> OnResize;
  // The handle's place, and the width shown while it is dragged (0 when it is not).
  TRect ResizeHandleRect() const;
  // The edges (BarBorder bits) of the customising frame, in blue and in red (the handles).
  struct TCustomizeFrame {
    uint8_t Blue = 0;
    uint8_t Red = 0;
  };
  TCustomizeFrame CustomizeFrame() const;
  int32_t ResizeWidth() const { return Resizing == TResizeKind::Width ? ResizeDragValue : 0; }
  // A bar standing at a side: with a rows handler its bottom edge is a red handle that drags
  // the bar's number of rows, a line on the screen snapping to the row boundaries meanwhile.
  // The handler gets the rows when the handle is let go, and after a double click on it the
  // rows that show every item of the bar at its width.
  std::function<void(int rows)> OnRowsResize;
  TRect RowsHandleRect() const;
  // With a combo handler each combo box carries a red handle on its right edge that drags
  // the box's width within the limits given; the handler gets the box's command and width,
  // 0 (the default width) after a double click.
  int32_t ComboResizeMin = 0;
  int32_t ComboResizeMax = 0;
  std::function<void(int32_t combo, int32_t width)> OnComboResize;
  TRect ComboHandleRect(size_t item) const;
  // While the toolbars are customised a click on the bar (or its overflow window) picks the
  // toolbar instead of running a command or opening a drop-down.
  std::function<void()> OnPicked;

  void BuildButtons(const std::vector<int32_t>& list, size_t start, uint32_t flags, int rowLimit, int32_t width);
  void UpdateButtonStates();
  // Each timer tick: opens the overflow window while the mouse rests on the bar (not while
  // one of its handles is held), closes it once the mouse has been away long enough, and
  // shows the rich tooltip when its time came.
  void UpdateOverflowState();
  void ShowOverflow();
  void HideOverflow();
  bool Expanded() const { return Expanded_; }
  TCommandBar* OverflowBar() const { return Overflow.get(); }
  int RowsUsed() const { return Layout.RowsUsed; }
  int32_t LayoutHeight() const { return Layout.Height; }
  const std::vector<TBarItem>& Items() const { return Layout.Items; }

  // The item's state as last refreshed.
  bool ItemEnabled(size_t item) const;
  uint8_t ItemCheckState(size_t item) const;
  // The item's tooltip text, taken when asked: it changes only with the hot keys and the
  // tooltip mode, so the refresh pass between keys does not build it for every button.
  std::string ItemHint(size_t item) const;
  const String& ComboText(size_t item) const;
  // The index of the item (in Items) that shows the command; SIZE_MAX when none here.
  size_t FindItem(int32_t command) const;

  // Drops down the list of the command's combo box, or the drop-down of its button, as a
  // click would; false when the bar shows no such item.
  bool OpenDropDownOf(int32_t command);

  // Whether the bar's tick runs: only while the pointer is over the bar or its overflow
  // window, the overflow window is open or a tooltip is pending or shown.
  bool WatchesPointer() const { return BarTimerRunning; }

  // The item under the mouse whose rich tooltip is pending or shown.
  void StartHover(size_t item);
  void CancelHint();
  bool RichHintShown() const;
  // The rich tooltip text of the hovered command as last shown (markup included).
  const std::string& RichHintText() const { return ShownRichHint; }

  // Ticks of the program's clock; tests may set their own.
  static std::function<uint32_t()> Clock;

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseMove(platform::TShiftState shift, TPoint point) override;
  void OnMouseLeave() override;
  void OnCancelMode() override;
  void OnTimer(uint32_t id) override;
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;

 private:
  struct TItemState {
    bool Enabled = true;
    uint8_t Check = 0;
    String ComboText;
  };
  enum class TPart : uint8_t { None, Main, Arrow };
  TRect ButtonScreenRect(int32_t left, const TRect& part) const;

  int ToolbarIndex;
  bool IsExtension;
  uint8_t BorderSides_ = BarBorder::Left | BarBorder::Right;
  bool Expanded_ = false;
  bool MouseInside = false;
  bool BarTimerRunning = false;
  uint32_t EnterTime = 0;
  uint32_t LeaveTime = 0;
  uint32_t HoverStart = 0;
  int32_t HoverCommand = 0;
  size_t HoverItem = SIZE_MAX;
  size_t HotItem = SIZE_MAX;
  TPart HotPart = TPart::None;
  size_t PressedItem = SIZE_MAX;
  TPart PressedPart = TPart::None;
  TPoint PressPoint;
  bool Dragging_ = false;
  // A handle being dragged: where it was taken (screen x, or y for rows), the value it
  // started from and the one it shows now (a width or a number of rows), and for a combo box
  // its item; for rows, the distance from the pointer to the line.
  TResizeKind Resizing = TResizeKind::None;
  int32_t ResizePress = 0;
  int32_t ResizeFrom = 0;
  int32_t ResizeDragValue = 0;
  int32_t ResizeGrabOffset = 0;
  size_t ResizeItem = SIZE_MAX;
  void PaintCustomizingMarks(platform::TCanvas& canvas);
  void PaintCustomizeFrame(platform::TCanvas& canvas);
  bool TakeResizeHandle(TPoint point);
  void DragResizeHandle(TPoint point);
  void LetGoResizeHandle();
  void EndResizeDrag();
  int32_t HeightForRows(int rows) const;
  int RowsAtLine(int32_t line) const;
  void PlaceRowsLine();
  void PickedOrClicked(size_t item, TPart part);
  std::vector<int32_t> List;
  TBarLayout Layout;
  TBarLayoutParams LayoutParams;
  int RowsHoldingAllItems() const;
  std::vector<TItemState> States;
  std::unique_ptr<TCommandBar> Overflow;
  std::unique_ptr<TControlText> Text;
  std::string ShownRichHint;

  std::pair<size_t, TPart> HitTest(TPoint point) const;
  void PaintItems(platform::TCanvas& canvas);
  void PaintButton(platform::TCanvas& canvas, const TBarItem& item, const TItemState& state, size_t index);
  void PaintCombo(platform::TCanvas& canvas, const TBarItem& item, const TItemState& state);
  TRect ComboBox(const TBarItem& item) const;
  // The style and font boxes offer the whole name when the box cuts it off.
  bool CutOffComboAt(TPoint screen, TFullListPreviewHit& hit);
  void PaintWholeComboText(platform::TCanvas& canvas, const TFullListPreviewItem& item, TPoint origin);
  void Click(size_t item, TPart part);
  bool CanDragItems() const;
  void EndDrag(TPoint point);
  void DropDown(size_t item);
  void ShowRichHint();
  TCommandBar& HoverOwner();
  bool MouseOverBarOrOverflow() const;
  bool PointerReallyOverBar() const;
  void WakeBarTimer();
  bool BarTimerNeeded() const;
  void TimeRichHint();
};

// The rich tooltip and the name window are shared by all bars and made on first use; the
// band frees them with its bars.
void FreeCommandBarHintWindows();
// The window that names the toolbar under its open overflow window; null when none shows.
const platform::TWindow* ToolbarNameWindow();

}  // namespace qlx
