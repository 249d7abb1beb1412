// The split document window: two panes show the same document, only one of them live (the
// window's view, with caret, selection and input). The other pane shows a picture of the
// document at its own scroll position, caret and selection; a press or the wheel over it
// swaps the two, the splitter between them is dragged to share the length anew (in steps
// of 0.5 %, between 20 % and 80 %) and double-clicked to close the split. An unsplit window
// offers the split box at the top of its vertical scroll bar: dragged down into the view it
// splits the window where it is let go. Each pane keeps its own zoom.
#pragma once

#include "engine/model/document/DocPos.h"
#include "platform/Surface.h"
#include "platform/Types.h"
#include "ui/document/mouse/DocMouseGeometry.h"

#include <cstdint>
#include <vector>

namespace qlx {

namespace platform {
class TCanvas;
}
class TDocForm;

// The share of the first pane for a splitter dragged `offset` pixels from its place: the
// panes' area starts at `areaStart` and is `panesLength` long without the splitter, which
// starts at `splitterStart`. Rounded to 0.5 % (halves up), kept within 20..80 %.
int32_t SplitRatioForOffset(int32_t offset, int32_t splitterStart, int32_t areaStart, int32_t panesLength);
// The hint beside a dragged splitter: the share in per cent, with a half when it has one.
String SplitRatioHint(int32_t ratio);

// The split view's two settings, kept with the view options: the other pane drawn dimmed,
// and links inside the document followed in the other pane (which then becomes the live one).
bool DimInactivePaneOption();
bool FollowLinksIntoNextPaneOption();
// Each turns its setting over; dimming draws every split window's other pane anew.
void ToggleDimInactivePane();
void ToggleFollowLinksIntoNextPane();

class TSplitWindow {
 public:
  explicit TSplitWindow(TDocForm& form);

  const TSplitState& State() const { return Split; }
  bool On() const { return Split.On; }
  TRect InactivePane() const { return Split.On ? Panes.Inactive : TRect{}; }
  TRect Splitter() const { return Split.On ? Panes.Resizer : TRect{}; }
  // The other pane's scroll origin (document pixels).
  TPoint InactiveScroll() const { return SavedScroll; }

  // Switches the split on (the other pane starts as a copy of the live one) or off.
  void Toggle(bool sideBySide = false);
  // The other pane becomes live: scroll origins, carets and selections change places.
  void Swap();
  // Mirrors the layout: the live pane goes to the other side keeping its size.
  void SwapSides();
  // The window's layout: the rectangle for the view becomes the live pane; the splitter and
  // the other pane are kept.
  TRect Arrange(const TRect& viewArea);
  // Draws the picture of the other pane (rendered again when outdated) and the splitter.
  void Paint(platform::TCanvas& canvas, const TRect& updateRect);
  void Outdate() { PictureOutdated = true; }

  // The split box above the vertical scroll bar (window pixels; empty while split).
  void SetSplitBox(const TRect& box) { Box = box; }
  TRect SplitBox() const { return Split.On ? TRect{} : Box; }
  // The other pane's zoom (per cent).
  int32_t InactiveZoom() const { return SavedZoom; }
  // The hint a splitter or split-box drag shows now; empty when none runs.
  const String& DragHint() const { return HintText; }

  // The mouse over the splitter and the other pane; true when consumed.
  bool MouseDown(bool left, TPoint at);
  bool MouseMove(TPoint at);
  bool MouseUp(TPoint at);
  bool DoubleClick(TPoint at);
  bool Wheel(TPoint at);
  void CancelDrag();
  int32_t DragRatio() const { return Dragging ? RatioNow : Split.Ratio; }

 private:
  void Render();
  void ToggleDragLine();
  int32_t Along(TPoint p) const { return Split.SideBySide ? p.X : p.Y; }
  void Relayout();
  void ShowDragHint(TPoint at, int32_t ratio);
  void ApplyZoom(int32_t zoom);
  bool BoxMove(TPoint at);
  void ToggleBoxLine();

  TDocForm& Form;
  TSplitState Split;
  TSplitPanes Panes;
  TPoint SavedScroll{};
  TDocPos SavedCaret{};
  std::vector<TDocRange> SavedSelection;
  platform::TSurface Picture;
  bool PictureOutdated = true;
  bool Dragging = false;
  int32_t StartCoord = 0;
  int32_t Offset = 0;
  int32_t RatioNow = 5000;
  bool LineShown = false;
  int32_t SavedZoom = 100;
  String HintText;
  // The split box and its drag: the ratio and the line where the pointer is.
  TRect Box{};
  bool BoxDragging = false;
  int32_t BoxLineY = -1;
};

}  // namespace qlx
