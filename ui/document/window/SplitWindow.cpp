#include "ui/document/window/SplitWindow.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/view/ViewPainter.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocCursors.h"
#include "ui/document/window/DocForm.h"

#include <algorithm>
#include <string>
#include <utility>

namespace qlx {
namespace {

constexpr int32_t kLeastSplitRatio = 2000, kMostSplitRatio = 8000, kSplitRatioStep = 50;
constexpr TColor kSplitterEdgeColour = 0x808080;
constexpr TColor kSplitterFaceColour = 0xD8D8D8;
// The view options' bits of the two split settings.
constexpr uint32_t kViewFlagDimInactivePane = 0x1000000, kViewFlagFollowLinksIntoNextPane = 0x2000000;
// A dimmed pane's pixels are taken halfway to this grey.
constexpr uint32_t kDimmedPaneGrey = 0xC0;

// Halves every channel's distance to the dimming grey: the pane stays legible but reads as
// the one that is not live.
void DimSplitPanePicture(platform::TSurface& picture) {
  for (int32_t y = 0; y < picture.Height(); ++y) {
    platform::TPixel* row = picture.Row(y);
    for (int32_t x = 0; x < picture.Width(); ++x) {
      const uint32_t p = row[x];
      uint32_t dimmed = p & 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) dimmed |= ((((p >> shift) & 0xFFu) + kDimmedPaneGrey) / 2) << shift;
      row[x] = dimmed;
    }
  }
}

// The live pane's repaint covers only the live pane: the window is invalidated whole so that
// the other pane is drawn anew as well.
void OutdateEverySplitPane() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!dispatcher) return;
  for (TDoc* doc : dispatcher->Documents())
    if (TDocForm* form = dispatcher->FormOf(*doc); form && form->Split().On()) {
      form->Split().Outdate();
      form->RepaintView();
      form->Invalidate();
    }
}

std::vector<TDocRange> SelectionRanges(TDoc& doc) {
  std::vector<TDocRange> out;
  const TCompoundFragment& selection = doc.Selection();
  for (int32_t i = 0; i < selection.GetCount(); ++i) out.push_back(selection.GetRange(i));
  return out;
}

void RestoreSelectionRanges(TDoc& doc, const std::vector<TDocRange>& ranges) {
  TCompoundFragment& selection = doc.Selection();
  if (ranges.empty()) {
    selection.Clear();
    return;
  }
  selection.SetCount(0);
  selection.Block = false;
  for (const TDocRange& r : ranges) selection.AppendRange(r);
}

// Inverts a rectangle of the window's backing surface (twice leaves it as it was).
void InvertSplitLine(platform::TSurface& surface, const TRect& r) {
  for (int32_t y = std::max(0, r.Top); y < std::min(r.Bottom, surface.Height()); ++y)
    for (int32_t x = std::max(0, r.Left); x < std::min(r.Right, surface.Width()); ++x) surface.Row(y)[x] ^= 0x00FFFFFFu;
}

}  // namespace

int32_t SplitRatioForOffset(int32_t offset, int32_t splitterStart, int32_t areaStart, int32_t panesLength) {
  if (panesLength <= 0) return 5000;
  const int64_t ratio = int64_t(offset + splitterStart - areaStart) * 10000 / panesLength;
  const int64_t stepped = (ratio + kSplitRatioStep / 2) / kSplitRatioStep * kSplitRatioStep;
  return int32_t(std::clamp<int64_t>(stepped, kLeastSplitRatio, kMostSplitRatio));
}

String SplitRatioHint(int32_t ratio) {
  std::string text = std::to_string(ratio / 100);
  if (ratio % 100 >= 50) text += ".5";
  String out(text.begin(), text.end());
  return out + u"%";
}

bool DimInactivePaneOption() { return (ViewOptions().Flags & kViewFlagDimInactivePane) != 0; }
bool FollowLinksIntoNextPaneOption() { return (ViewOptions().Flags & kViewFlagFollowLinksIntoNextPane) != 0; }

void ToggleDimInactivePane() {
  ViewOptions().Flags ^= kViewFlagDimInactivePane;
  OutdateEverySplitPane();
}

void ToggleFollowLinksIntoNextPane() { ViewOptions().Flags ^= kViewFlagFollowLinksIntoNextPane; }

TSplitWindow::TSplitWindow(TDocForm& form) : Form(form) {}

// The document's zoom for the pane about to be shown or drawn: page rectangles scaled and the
// pages arranged again; the lines themselves keep their twips.
void TSplitWindow::ApplyZoom(int32_t zoom) {
  TDoc& doc = Form.Document();
  if (doc.Zoom() == zoom) return;
  doc.SetZoom(zoom);
  for (TPage* page : DocLayout(doc).Pages) page->UpdateDeviceRects();
  Form.View().Rearrange();
}

void TSplitWindow::Toggle(bool sideBySide) {
  if (Dragging) CancelDrag();
  TDoc& doc = Form.Document();
  Split.On = !Split.On;
  // Closing the split leaves the live pane's zoom.
  if (Split.On) {
    Split.SideBySide = sideBySide;
    // The other pane starts where the live one is, at the left edge.
    SavedScroll = {0, Form.View().Scroll.Y};
    SavedCaret = doc.Caret;
    SavedSelection = SelectionRanges(doc);
    SavedZoom = doc.Zoom();
    PictureOutdated = true;
  }
  // The command rules and the other views ask the document's own split state.
  SplitOrientationOption() = sideBySide ? 1 : 0;
  if (SplitViewOf(doc).Split != Split.On) ToggleSplitView(doc);
  Relayout();
}

void TSplitWindow::Swap() {
  if (!Split.On) return;
  TDoc& doc = Form.Document();
  TDocView& view = Form.View();
  const TPoint target = SavedScroll;
  SavedScroll = view.Scroll;
  const int32_t liveZoom = doc.Zoom();
  ApplyZoom(SavedZoom);
  SavedZoom = liveZoom;
  std::swap(SavedCaret, doc.Caret);
  std::vector<TDocRange> liveSelection = SelectionRanges(doc);
  RestoreSelectionRanges(doc, SavedSelection);
  SavedSelection = std::move(liveSelection);
  // The pane that was drawn becomes the live one where it stands.
  Split.LiveSecond = !Split.LiveSecond;
  view.Scroll = target;
  Relayout();
  NotifySelectionChanged(doc);
}

void TSplitWindow::SwapSides() {
  if (!Split.On) return;
  Split.Ratio = 10000 - Split.Ratio;
  Split.LiveSecond = !Split.LiveSecond;
  Relayout();
}

// The live pane takes the new rectangle and its saved origin; the other pane is drawn anew.
void TSplitWindow::Relayout() {
  TDocView& view = Form.View();
  const TPoint keep = view.Scroll;
  Form.ArrangeViewControls();
  PictureOutdated = true;
  view.ScrollTo(view.ClampScroll(keep));
  Form.RepaintView();
  Form.RebuildCaret();
  Form.Invalidate();
}

TRect TSplitWindow::Arrange(const TRect& viewArea) {
  Panes = SplitPaneRects(viewArea, Split);
  PictureOutdated = true;
  return Panes.Active;
}

// The other pane's picture: the view is pointed at that pane for one paint, then back.
void TSplitWindow::Render() {
  PictureOutdated = false;
  const TRect pane = Panes.Inactive;
  if (!Split.On || pane.IsEmpty()) return;
  TDocView& view = Form.View();
  TViewPainter& painter = Form.Painter();
  const TViewArea liveArea = view.Area;
  const TPoint liveScroll = view.Scroll;
  const int32_t liveZoom = Form.Document().Zoom();
  view.Area = {pane.Left, pane.Top, pane.Width(), pane.Height()};
  ApplyZoom(SavedZoom);
  view.Scroll = view.ClampScroll(SavedScroll);
  SavedScroll = view.Scroll;
  view.EnsureVisiblePages();
  painter.Paint(nullptr);
  if (Picture.Allocate(pane.Width(), pane.Height())) {
    Picture.Canvas().CopyFrom(Picture.Bounds(), painter.Surface(), {0, 0});
    if (DimInactivePaneOption()) DimSplitPanePicture(Picture);
  }
  view.Area = liveArea;
  ApplyZoom(liveZoom);
  view.Scroll = liveScroll;
  painter.Paint(nullptr);
}

void TSplitWindow::Paint(platform::TCanvas& canvas, const TRect& updateRect) {
  if (!Split.On) {
    // The split box: a raised face with a groove along its middle.
    if (Box.IsEmpty()) return;
    canvas.FillRect(Box, kSplitterFaceColour);
    canvas.FrameRect(Box, kSplitterEdgeColour);
    const int32_t middle = (Box.Top + Box.Bottom) / 2;
    canvas.FillRect({Box.Left + 2, middle, Box.Right - 2, middle + 1}, kSplitterEdgeColour);
    return;
  }
  if (PictureOutdated) Render();
  const TRect pane = Panes.Inactive;
  if (Picture.IsAllocated()) canvas.CopyFrom(pane, Picture, {0, 0});
  // The splitter: a line at each long edge and the face between them.
  const TRect s = Panes.Resizer;
  if (s.IsEmpty()) return;
  canvas.FillRect(s, kSplitterFaceColour);
  if (Split.SideBySide) {
    canvas.FillRect({s.Left, s.Top, s.Left + 1, s.Bottom}, kSplitterEdgeColour);
    canvas.FillRect({s.Right - 1, s.Top, s.Right, s.Bottom}, kSplitterEdgeColour);
  } else {
    canvas.FillRect({s.Left, s.Top, s.Right, s.Top + 1}, kSplitterEdgeColour);
    canvas.FillRect({s.Left, s.Bottom - 1, s.Right, s.Bottom}, kSplitterEdgeColour);
  }
  (void)updateRect;
}

// --- the mouse ---

bool TSplitWindow::MouseDown(bool left, TPoint at) {
  if (!Split.On) {
    if (!left || !Box.Contains(at)) return false;
    BoxDragging = true;
    BoxLineY = -1;
    Form.SetCapture();
    BoxMove(at);
    return true;
  }
  if (Panes.Inactive.Contains(at)) {
    Swap();
    return true;
  }
  if (!left || !Panes.Resizer.Contains(at)) return false;
  Dragging = true;
  StartCoord = Along(at);
  Offset = 0;
  RatioNow = Split.Ratio;
  Form.SetCapture();
  ToggleDragLine();
  return true;
}

bool TSplitWindow::MouseMove(TPoint at) {
  if (BoxDragging) return BoxMove(at);
  if (!Dragging) {
    if (!Split.On) {
      if (!Box.Contains(at)) return false;
      ApplyDocCursor(Form, DocCursor::HorizontalSplit);
      return true;
    }
    if (Panes.Resizer.Contains(at)) {
      ApplyDocCursor(Form, Split.SideBySide ? DocCursor::VerticalSplit : DocCursor::HorizontalSplit);
      return true;
    }
    if (!Panes.Inactive.Contains(at)) return false;
    ApplyDocCursor(Form, DocCursor::Arrow);
    return true;
  }
  const bool side = Split.SideBySide;
  const int32_t areaStart = side ? std::min(Panes.Active.Left, Panes.Inactive.Left)
                                 : std::min(Panes.Active.Top, Panes.Inactive.Top);
  const int32_t panes = side ? Panes.Active.Width() + Panes.Inactive.Width()
                             : Panes.Active.Height() + Panes.Inactive.Height();
  const int32_t splitterStart = side ? Panes.Resizer.Left : Panes.Resizer.Top;
  const int32_t ratio = SplitRatioForOffset(Along(at) - StartCoord, splitterStart, areaStart, panes);
  const int32_t offset = int32_t(int64_t(panes) * ratio / 10000) + areaStart - splitterStart;
  if (offset == Offset) return true;
  ToggleDragLine();
  Offset = offset;
  RatioNow = ratio;
  ToggleDragLine();
  return true;
}

// The split box follows the pointer down the view: a line where the splitter would come and
// the first pane's share beside it. Above the view the line stays away (no split).
bool TSplitWindow::BoxMove(TPoint at) {
  const TRect area = Form.GetViewRect();
  ApplyDocCursor(Form, DocCursor::HorizontalSplit);
  const int32_t usable = std::max(1, area.Height() - Split.ResizerThickness);
  int32_t y = -1;
  if (at.Y > area.Top) {
    RatioNow = SplitRatioForOffset(at.Y - area.Top, 0, 0, usable);
    y = area.Top + int32_t(int64_t(usable) * RatioNow / 10000);
  }
  if (y == BoxLineY) return true;
  ToggleBoxLine();
  BoxLineY = y;
  ToggleBoxLine();
  ShowDragHint({area.Right, y + Split.ResizerThickness}, y < 0 ? 0 : RatioNow);
  return true;
}

void TSplitWindow::ToggleBoxLine() {
  if (BoxLineY < 0) return;
  const TRect area = Form.GetViewRect();
  const TRect line{area.Left, BoxLineY, area.Right, BoxLineY + Split.ResizerThickness};
  InvertSplitLine(Form.Backing(), line);
  Form.ShowBackingChanges(line);
}

// ratio 0 hides the hint.
void TSplitWindow::ShowDragHint(TPoint at, int32_t ratio) {
  HintText = ratio > 0 ? SplitRatioHint(ratio) : String{};
  Form.ShowHint(at, HintText);
}

bool TSplitWindow::MouseUp(TPoint) {
  if (BoxDragging) {
    const bool split = BoxLineY >= 0;
    CancelDrag();
    if (Form.HasCapture()) Form.ReleaseCapture();
    if (!split) return true;
    // The new pane is the upper one; the live view goes on below the splitter.
    Split.Ratio = RatioNow;
    Split.LiveSecond = true;
    Toggle(false);
    return true;
  }
  if (!Dragging) return false;
  CancelDrag();
  if (Form.HasCapture()) Form.ReleaseCapture();
  // The first pane's share: the live pane is the second one when LiveSecond.
  Split.Ratio = RatioNow;
  Relayout();
  return true;
}

bool TSplitWindow::DoubleClick(TPoint at) {
  if (!Split.On || !Panes.Resizer.Contains(at)) return false;
  Toggle();
  return true;
}

bool TSplitWindow::Wheel(TPoint at) {
  if (!Split.On || !Panes.Inactive.Contains(at)) return false;
  Swap();
  return true;
}

void TSplitWindow::CancelDrag() {
  if (LineShown) ToggleDragLine();
  if (BoxDragging) {
    ToggleBoxLine();
    BoxLineY = -1;
    BoxDragging = false;
  }
  if (!HintText.empty()) ShowDragHint({}, 0);
  Dragging = false;
}

void TSplitWindow::ToggleDragLine() {
  TRect line = Panes.Resizer;
  if (Split.SideBySide) {
    line.Left += Offset;
    line.Right += Offset;
  } else {
    line.Top += Offset;
    line.Bottom += Offset;
  }
  InvertSplitLine(Form.Backing(), line);
  Form.ShowBackingChanges(line);
  LineShown = !LineShown;
  // The share shows beside the line: right of it side by side, below it otherwise.
  if (LineShown) ShowDragHint(Split.SideBySide ? TPoint{line.Right, (line.Top + line.Bottom) / 2} : TPoint{(line.Left + line.Right) / 2, line.Bottom}, RatioNow);
}

}  // namespace qlx
