#include "ui/shell/bars/CommandBar.h"
#include "ui/shell/bars/DropDownPickers.h"

#include "foundation/colors/ControlTheme.h"
#include "foundation/controls/RichViewer.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Pointer.h"
#include "platform/Process.h"
#include "platform/Surface.h"
#include "platform/SystemMetrics.h"
#include "platform/Unicode.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/CommandMenus.h"
#include "ui/shell/bars/DropDownMenus.h"
#include "ui/shell/window/FullListPreview.h"
#include "ui/shell/bars/ToolbarCustomizing.h"
#include "ui/shell/bars/IconStrip.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/bars/ToolbarColors.h"
#include "ui/shell/bars/ToolbarCombos.h"
#include "ui/shell/bars/ToolbarManager.h"

#include <algorithm>

namespace qlx {

// The rich tooltip: a bordered pop-up with the hint's rich text, never taking the focus.
class TRichHintWindow final : public platform::TWindow {
 public:
  TRichHintWindow() : TWindow(nullptr, platform::TWindowKind::Popup) {}
  TCommandBar* ShownFor = nullptr;

  void ShowText(TCommandBar& bar, const std::string& text, TPoint screenAt) {
    ShownFor = &bar;
    Viewer.SetWidth(ScaleDesignPixels(300));
    Viewer.SetText(platform::Utf8ToUtf16(text));
    // Narrowed while that costs no line, so short hints get a small window.
    const size_t lines = Viewer.Lines().size();
    int32_t width = Viewer.Width();
    while (width >= ScaleDesignPixels(4) + ScaleDesignPixels(100)) {
      Viewer.SetWidth(width - ScaleDesignPixels(4));
      if (Viewer.Lines().size() > lines) {
        Viewer.SetWidth(width);
        break;
      }
      width -= ScaleDesignPixels(4);
    }
    SetBounds({screenAt.X, screenAt.Y, screenAt.X + Viewer.Width() + 2, screenAt.Y + Viewer.ContentHeight() + 2});
    Show();
    Invalidate();
  }

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect&) override {
    const TSize size = ClientSize();
    canvas.FillRect({0, 0, size.Width, size.Height}, Viewer.BackColor);
    canvas.FrameRect({0, 0, size.Width, size.Height}, 0x808080);
    Viewer.Paint(canvas, {1, 1});
  }

 private:
  TRichViewer Viewer;
};

// The toolbar's name under its open overflow window.
class TToolbarNameWindow final : public platform::TWindow {
 public:
  TToolbarNameWindow() : TWindow(nullptr, platform::TWindowKind::Popup) {}
  const TCommandBar* ShownFor = nullptr;

  void PlaceBelow(const TCommandBar& bar, const TRect& screenRect) {
    ShownFor = &bar;
    Lines.clear();
    const String name = platform::Utf8ToUtf16(ToolbarName(bar.Toolbar()));
    size_t from = 0;
    for (size_t cr = name.find(u'\r'); cr != String::npos; cr = name.find(u'\r', from)) {
      Lines.push_back(name.substr(from, cr - from));
      from = cr + 1;
    }
    Lines.push_back(name.substr(from));
    const int32_t pad = ScaleDesignPixels(4);
    int32_t width = 0;
    for (const String& line : Lines) width = std::max(width, Text.Width(line));
    width = std::max(width + 2 * pad, screenRect.Right - screenRect.Left);
    const int32_t height = int32_t(Lines.size()) * Text.Height() + 2 * pad;
    SetBounds({screenRect.Left, screenRect.Bottom, screenRect.Left + width, screenRect.Bottom + height});
    Show();
    Invalidate();
  }

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect&) override {
    const TSize size = ClientSize();
    canvas.FillRect({0, 0, size.Width, size.Height}, 0xF0F0F0);
    canvas.FillRect({0, 0, 1, size.Height}, 0x808080);
    canvas.FillRect({size.Width - 1, 0, size.Width, size.Height}, 0x808080);
    canvas.FillRect({0, size.Height - 1, size.Width, size.Height}, 0x808080);
    int32_t y = ScaleDesignPixels(4);
    for (const String& line : Lines) {
      Text.Draw(canvas, (size.Width - Text.Width(line)) / 2, y, line, 0x000000);
      y += Text.Height();
    }
  }

 private:
  TControlText Text;
  std::vector<String> Lines;
};

namespace {

constexpr uint32_t kBarTimer = 1;
constexpr uint32_t kBarTimerInterval = 50;
constexpr uint32_t kOverflowCloseDelay = 201;
constexpr uint32_t kAdvancedHintDelay = 500;
constexpr uint32_t kDelayedHintDelay = 3000;
constexpr TColor kContextStripColor = 0x9080FF;  // RGB(255, 128, 144)
constexpr TColor kCustomizeMarkColor = 0x0000FF;  // red
constexpr TColor kCustomizeFrameColor = 0xFF0000;  // blue
constexpr int32_t kResizeHandleDesignWidth = 4;

std::unique_ptr<TRichHintWindow> gRichHint;
std::unique_ptr<TToolbarNameWindow> gNameWindow;

// Where the bottom of a side toolbar goes while its rows are dragged: a line on the screen,
// as the bar itself cannot draw below its own bottom.
class TRowsResizeLine final : public platform::TWindow {
 public:
  TRowsResizeLine() : TWindow(nullptr, platform::TWindowKind::Popup) {}

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect&) override {
    const TSize size = ClientSize();
    canvas.FillRect({0, 0, size.Width, size.Height}, kCustomizeMarkColor);
  }
};
std::unique_ptr<TRowsResizeLine> gRowsResizeLine;

bool Contains(const TRect& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

// A split button's arrow on the dark face, enabled and disabled.
constexpr TColor kDarkModeArrowInk = 0xE6E6E6, kDarkModeDisabledArrowInk = 0x8C8C8C;

void DrawArrowGlyph(platform::TCanvas& canvas, const TRect& rect, TColor color) {
  const int32_t cx = (rect.Left + rect.Right) / 2, cy = (rect.Top + rect.Bottom) / 2;
  for (int32_t d = 0; d < 3; ++d) canvas.DrawLine({cx - 2 + d, cy - 1 + d}, {cx + 3 - d, cy - 1 + d}, color);
}

// A button is never blank: one whose command has no picture shows the command's name (its
// short hint, else its menu caption without the access-key mark). Empty for a button with a
// picture.
String PictureLessButtonCaption(int32_t command) {
  if (GetCommandImageIndex(command) > 0) return {};
  std::string name = GetCommandName(command);
  name.erase(std::remove(name.begin(), name.end(), '&'), name.end());
  return platform::Utf8ToUtf16(name);
}

int32_t ButtonCaptionPadding() { return ScaleDesignPixels(5); }

}  // namespace

std::function<uint32_t()> TCommandBar::Clock = [] { return platform::TickCount() & 0x7FFFFFFF; };

TCommandBar::TCommandBar(platform::TWindow* parent, int toolbar, bool isExtension)
    : TWindow(parent, isExtension ? platform::TWindowKind::Popup : platform::TWindowKind::Child),
      ToolbarIndex(toolbar),
      IsExtension(isExtension),
      Text(std::make_unique<TControlText>()) {
  OnCommand = [](int32_t command) { ExecuteCommand(command); };
  // A click on a button leaves the keyboard with the document.
  SetTakesFocus(false);
  AddFullListPreviewProvider(
      {this, [this](TPoint screen, TFullListPreviewHit& hit) { return CutOffComboAt(screen, hit); },
       [this](platform::TCanvas& canvas, const TFullListPreviewItem& item, TPoint origin) {
         PaintWholeComboText(canvas, item, origin);
       }});
}

TCommandBar::~TCommandBar() {
  RemoveFullListPreviewProvider(*this);
  if (gNameWindow && gNameWindow->ShownFor == this) {
    gNameWindow->Hide();
    gNameWindow->ShownFor = nullptr;
  }
  if (gRichHint && gRichHint->ShownFor == this) {
    gRichHint->Hide();
    gRichHint->ShownFor = nullptr;
  }
}

void TCommandBar::BuildButtons(const std::vector<int32_t>& list, size_t start, uint32_t flags, int rowLimit,
                               int32_t width) {
  CancelHint();
  List = list;
  TToolbarManager* toolbars = GetToolbarManager();
  TBarLayoutParams params;
  params.RowLimit = rowLimit;
  params.Width = width;
  params.Flags = flags;
  params.CanOverflow = CanOverflow;
  params.IsExtension = IsExtension;
  params.InBand = InBand;
  // An overflow window's bar takes the place of its owner's.
  const uint8_t sides = OwnerBar ? OwnerBar->BorderSides() : BorderSides_;
  params.AtSide = (sides & BarBorder::Top) != 0;
  params.AutoHideBand = !params.AtSide && (sides & BarBorder::Bottom) != 0;
  const int toolbar = ToolbarIndex;
  params.ComboWidth = [toolbars, toolbar](int32_t id) {
    return toolbars ? toolbars->GetCurrentSettings().GetComboWidth(toolbar, id) : DefaultComboWidth(id, 1, true);
  };
  params.CaptionWidth = [this](int32_t id) {
    const String caption = PictureLessButtonCaption(id);
    return caption.empty() ? 0 : Text->Width(caption) + 2 * ButtonCaptionPadding();
  };
  Layout = LayoutCommandBar(List, start, params, CommandBarMetrics());
  LayoutParams = params;
  States.assign(Layout.Items.size(), {});
  HotItem = PressedItem = HoverItem = SIZE_MAX;
  if (CanOverflow && !IsExtension) {
    if (!Overflow) {
      Overflow = std::make_unique<TCommandBar>(this, ToolbarIndex, true);
      Overflow->OwnerBar = this;
      Overflow->InBand = InBand;
      Overflow->OnCommand = [this](int32_t command) { OnCommand(command); };
    }
    Overflow->TooltipMode = TooltipMode;
    // The rest of the list, or nothing, so an emptied overflow never shows old items.
    Overflow->BuildButtons(List, Layout.Next, 0, kUnlimitedRows, width);
    if (Layout.Next >= List.size() && Expanded_) HideOverflow();
  }
  if (!(flags & BarBuildFlag::NoResize)) {
    const TRect bounds = Bounds();
    SetBounds({bounds.Left, bounds.Top, bounds.Left + width, bounds.Top + Layout.Height});
  }
  UpdateButtonStates();
  // New buttons in the same bounds whose states match the reset ones would otherwise keep
  // the old buttons' picture (a board's command bar after another panel's).
  Invalidate();
}

bool TCommandBar::ItemEnabled(size_t item) const { return item < States.size() && States[item].Enabled; }
uint8_t TCommandBar::ItemCheckState(size_t item) const { return item < States.size() ? States[item].Check : 0; }
std::string TCommandBar::ItemHint(size_t item) const {
  if (item >= Layout.Items.size()) return {};
  const TCommandManager* manager = GetCommandManager();
  if (Layout.Items[item].Command == kToolbarSeparator && !(manager && manager->IsCustomizing())) return {};
  return GetCommandHint(Layout.Items[item].Command, TooltipMode == 0 ? HintFlag::AppendHotKey : 0);
}
const String& TCommandBar::ComboText(size_t item) const {
  static const String none;
  return item < States.size() ? States[item].ComboText : none;
}

size_t TCommandBar::FindItem(int32_t command) const {
  for (size_t i = 0; i < Layout.Items.size(); ++i)
    if (Layout.Items[i].Command == command) return i;
  return SIZE_MAX;
}

void TCommandBar::UpdateButtonStates() {
  TCommandManager* manager = GetCommandManager();
  const bool customizing = manager && manager->IsCustomizing();
  bool changed = false;
  for (size_t i = 0; i < Layout.Items.size(); ++i) {
    const TBarItem& item = Layout.Items[i];
    TItemState next;
    next.Enabled = customizing || (manager && manager->IsEnabled(item.Command));
    if (!item.Combo && !customizing && CheckStateOf) next.Check = uint8_t(CheckStateOf(item.Command));
    else if (!item.Combo && !customizing && manager) next.Check = uint8_t(manager->GetCheckState(item.Command));
    if (item.Combo && !customizing) next.ComboText = ComboCurrentText(item.Command);
    TItemState& state = States[i];
    if (state.Enabled != next.Enabled || state.Check != next.Check || state.ComboText != next.ComboText) changed = true;
    state = std::move(next);
  }
  if (changed) Invalidate();
  if (Overflow) Overflow->UpdateButtonStates();
}

std::pair<size_t, TCommandBar::TPart> TCommandBar::HitTest(TPoint point) const {
  for (size_t i = 0; i < Layout.Items.size(); ++i) {
    const TBarItem& item = Layout.Items[i];
    if (Contains(item.Bounds, point)) return {i, TPart::Main};
    if (Contains(item.Arrow, point)) return {i, TPart::Arrow};
  }
  return {SIZE_MAX, TPart::None};
}

void TCommandBar::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  const TToolbarColors& colors = ToolbarColors();
  const TCommandBarMetrics& m = CommandBarMetrics();
  canvas.FillRect({0, 0, size.Width, size.Height}, colors.Face);
  if (OnPanel) {
    PaintItems(canvas);
    return;
  }
  // Neighbours share the line on the right (at a side: the one below); the bottom joins an
  // open overflow window. At a side the line on the window's edge is left out.
  const bool atSide = (BorderSides_ & BarBorder::Top) != 0;
  if (!atSide || (BorderSides_ & BarBorder::Right))
    canvas.FillRect({size.Width - m.LinePixels, 0, size.Width, size.Height}, colors.Separator);
  if (atSide && (BorderSides_ & BarBorder::Left)) canvas.FillRect({0, 0, m.LinePixels, size.Height}, colors.Separator);
  if (atSide) canvas.FillRect({0, 0, size.Width, m.LinePixels}, colors.Separator);
  if (!Expanded_ && (!atSide || (BorderSides_ & BarBorder::Bottom)))
    canvas.FillRect({0, size.Height - m.LinePixels, size.Width, size.Height}, colors.Separator);
  if (IsExtension) {
    canvas.FillRect({0, 0, m.LinePixels, size.Height}, colors.Separator);
    canvas.FillRect({0, size.Height - m.LinePixels, size.Width, size.Height}, colors.Separator);
  }
  if (IsContext) canvas.FillRect({0, 0, size.Width, m.GapPixels}, kContextStripColor);
  PaintItems(canvas);
  PaintCustomizingMarks(canvas);
}

TRect TCommandBar::ResizeHandleRect() const {
  if (!OnResize) return {};
  const TSize size = ClientSize();
  const int32_t thick = ScaleDesignPixels(kResizeHandleDesignWidth);
  return ResizeEdgeLeft ? TRect{0, 0, thick, size.Height} : TRect{size.Width - thick, 0, size.Width, size.Height};
}

TRect TCommandBar::RowsHandleRect() const {
  if (!OnRowsResize) return {};
  const TSize size = ClientSize();
  const int32_t grip = CommandBarMetrics().GripPixels;
  return {grip, size.Height - ScaleDesignPixels(kResizeHandleDesignWidth), size.Width - grip, size.Height};
}

TRect TCommandBar::ComboHandleRect(size_t item) const {
  if (!OnComboResize || item >= Layout.Items.size() || !Layout.Items[item].Combo) return {};
  const TRect box = ComboBox(Layout.Items[item]);
  return {box.Right - ScaleDesignPixels(kResizeHandleDesignWidth), box.Top, box.Right, box.Bottom};
}

TCommandBar::TCustomizeFrame TCommandBar::CustomizeFrame() const {
  TCustomizeFrame frame;
  const bool innerBar = IsExtension && OwnerBar;
  if (!(innerBar ? OwnerBar->Marked : Marked)) return frame;
  using namespace BarBorder;
  // An overflow window's bar takes its owner's place: it stands below (or beside) it, open
  // to it only where the two join.
  const uint8_t placeSides = innerBar ? OwnerBar->BorderSides() : BorderSides_;
  const bool atSide = (placeSides & Top) != 0;
  const uint8_t sides = innerBar ? uint8_t(Left | Right | Bottom | (atSide ? Top : 0)) : BorderSides_;
  frame.Blue = uint8_t(sides & (Left | Right | Top));
  if (atSide || innerBar || ToolbarIndex == kHelpToolbar) frame.Blue |= Bottom;
  // The edges that carry a handle are red; an overflow window's bar has none.
  if (!innerBar && OnResize) frame.Red |= ResizeEdgeLeft ? Left : Right;
  if (!innerBar && OnRowsResize) frame.Red |= Bottom;
  frame.Blue &= uint8_t(~frame.Red);
  return frame;
}

void TCommandBar::PaintCustomizeFrame(platform::TCanvas& canvas) {
  const TCustomizeFrame frame = CustomizeFrame();
  if (!frame.Blue && !frame.Red) return;
  const TSize size = ClientSize();
  const TCommandBarMetrics& m = CommandBarMetrics();
  const int32_t border = std::max(1, m.LinePixels * 3 / 2);
  if (IsExtension) {
    // The items of an overflow window's bar stand close to its edges: a line of face first.
    canvas.FrameRect({0, 0, size.Width, size.Height}, ToolbarColors().Face);
  }
  auto edge = [&](uint8_t side) -> TRect {
    switch (side) {
      case BarBorder::Left: return {0, 0, border, size.Height};
      case BarBorder::Right: return {size.Width - border, 0, size.Width, size.Height};
      case BarBorder::Top: return {0, 0, size.Width, border};
      default: return {0, size.Height - border, size.Width, size.Height};
    }
  };
  // Blue first: the red handles stand over the corners they share with it.
  for (const uint8_t side : {BarBorder::Left, BarBorder::Right, BarBorder::Top, BarBorder::Bottom})
    if (frame.Blue & side) canvas.FillRect(edge(side), kCustomizeFrameColor);
  for (const uint8_t side : {BarBorder::Left, BarBorder::Right, BarBorder::Top, BarBorder::Bottom})
    if (frame.Red & side) canvas.FillRect(edge(side), kCustomizeMarkColor);
}

void TCommandBar::PaintCustomizingMarks(platform::TCanvas& canvas) {
  const TSize size = ClientSize();
  const int32_t line = std::max(1, ScaleDesignPixels(2));
  PaintCustomizeFrame(canvas);
  for (size_t i = 0; OnComboResize && i < Layout.Items.size(); ++i)
    if (Layout.Items[i].Combo) canvas.FillRect(ComboHandleRect(i), kCustomizeMarkColor);
  if (Resizing != TResizeKind::Width && Resizing != TResizeKind::Combo) return;
  // The width the handle gives, over the bar or the box it sizes.
  const String text = platform::Utf8ToUtf16(std::to_string(ResizeDragValue) + " pixels");
  const int32_t width = Text->Width(text);
  TRect over{0, 0, size.Width, size.Height};
  if (Resizing == TResizeKind::Combo && ResizeItem < Layout.Items.size()) over = ComboBox(Layout.Items[ResizeItem]);
  const int32_t x = std::max(line, (over.Left + over.Right - width) / 2);
  canvas.FillRect({x - line, std::max(line, over.Top), x + width + line, std::min(size.Height - line, over.Bottom)},
                  ToolbarColors().Face);
  Text->Draw(canvas, x, (over.Top + over.Bottom - Text->Height()) / 2, text, kCustomizeMarkColor);
}

// The height of a bar at a side with that many rows, and the rows whose bottom line (the
// grip's width above the bar's bottom) is nearest to a line at that y.
int32_t TCommandBar::HeightForRows(int rows) const {
  const TCommandBarMetrics& m = CommandBarMetrics();
  return rows * (m.ButtonPixels + m.GapPixels) + 2 * m.LinePixels + m.GapPixels;
}

int TCommandBar::RowsAtLine(int32_t line) const {
  const TCommandBarMetrics& m = CommandBarMetrics();
  const int32_t row = m.ButtonPixels + m.GapPixels;
  const int32_t rest = line + m.GripPixels - 2 * m.LinePixels - m.GapPixels;
  return std::max(1, int((rest + row / 2) / row));
}

void TCommandBar::PlaceRowsLine() {
  if (!gRowsResizeLine) gRowsResizeLine = std::make_unique<TRowsResizeLine>();
  const TPoint at = ClientToScreen({0, HeightForRows(ResizeDragValue) - CommandBarMetrics().GripPixels});
  gRowsResizeLine->SetBounds({at.X, at.Y, at.X + ClientSize().Width, at.Y + std::max(1, ScaleDesignPixels(2))});
  gRowsResizeLine->Show();
  gRowsResizeLine->Invalidate();
}

bool TCommandBar::TakeResizeHandle(TPoint point) {
  const TPoint screen = ClientToScreen(point);
  if (OnResize && ResizeHandleRect().Contains(point)) {
    Resizing = TResizeKind::Width;
    ResizePress = screen.X;
    ResizeFrom = ClientSize().Width;
  } else if (OnRowsResize && RowsHandleRect().Contains(point)) {
    Resizing = TResizeKind::Rows;
    ResizePress = screen.Y;
    const int32_t line = ClientSize().Height - CommandBarMetrics().GripPixels;
    ResizeFrom = RowsAtLine(line);
    ResizeGrabOffset = line - point.Y;
  } else {
    for (size_t i = 0; OnComboResize && i < Layout.Items.size() && Resizing == TResizeKind::None; ++i) {
      if (!Layout.Items[i].Combo || !ComboHandleRect(i).Contains(point)) continue;
      Resizing = TResizeKind::Combo;
      ResizeItem = i;
      ResizePress = screen.X;
      ResizeFrom = Layout.Items[i].Bounds.Width();
    }
    if (Resizing == TResizeKind::None) return false;
  }
  ResizeDragValue = ResizeFrom;
  // The overflow window the resting pointer opened stands where the rows line and the new
  // edge go.
  if (Expanded_) HideOverflow();
  SetCapture();
  if (Resizing == TResizeKind::Rows) PlaceRowsLine();
  Invalidate();
  return true;
}

void TCommandBar::DragResizeHandle(TPoint point) {
  const TPoint screen = ClientToScreen(point);
  if (Resizing == TResizeKind::Rows) {
    // No more rows than the toolbar has items; the line moves only when the rows change.
    const int rows = std::clamp(RowsAtLine(point.Y + ResizeGrabOffset), 1, std::max<int>(1, int(List.size())));
    if (rows == ResizeDragValue) return;
    ResizeDragValue = rows;
    PlaceRowsLine();
    return;
  }
  const int32_t moved = ResizeEdgeLeft && Resizing == TResizeKind::Width ? ResizePress - screen.X : screen.X - ResizePress;
  const int32_t low = Resizing == TResizeKind::Width ? ResizeMin : ComboResizeMin;
  const int32_t high = Resizing == TResizeKind::Width ? ResizeMax : ComboResizeMax;
  ResizeDragValue = std::clamp(ResizeFrom + moved, low, std::max(low, high));
  Invalidate();
}

void TCommandBar::EndResizeDrag() {
  Resizing = TResizeKind::None;
  ResizeItem = SIZE_MAX;
  ResizeDragValue = 0;
  if (gRowsResizeLine) gRowsResizeLine->Hide();
  ReleaseCapture();
  Invalidate();
}

// The handler rebuilds the bar: it comes last.
void TCommandBar::LetGoResizeHandle() {
  const TResizeKind kind = Resizing;
  const int32_t value = ResizeDragValue, from = ResizeFrom;
  const int32_t combo = ResizeItem < Layout.Items.size() ? Layout.Items[ResizeItem].Command : 0;
  EndResizeDrag();
  if (value == from) return;
  if (kind == TResizeKind::Width && OnResize) OnResize(value);
  else if (kind == TResizeKind::Rows && OnRowsResize) OnRowsResize(value);
  else if (kind == TResizeKind::Combo && OnComboResize && combo != 0) OnComboResize(combo, value);
}

void TCommandBar::PaintItems(platform::TCanvas& canvas) {
  const TToolbarColors& colors = ToolbarColors();
  const TCommandBarMetrics& m = CommandBarMetrics();
  for (size_t i = 0; i < Layout.Items.size(); ++i) {
    const TBarItem& item = Layout.Items[i];
    if (item.Command == kToolbarRowBreak) continue;  // shown only while customising
    if (item.Command == kToolbarSeparator) {
      const int32_t x = (item.Bounds.Left + item.Bounds.Right) / 2;
      canvas.FillRect({x, item.Bounds.Top + m.GapPixels, x + m.LinePixels, item.Bounds.Bottom - m.GapPixels},
                      colors.Separator);
      continue;
    }
    if (item.Combo)
      PaintCombo(canvas, item, States[i]);
    else
      PaintButton(canvas, item, States[i], i);
  }
}

void TCommandBar::PaintButton(platform::TCanvas& canvas, const TBarItem& item, const TItemState& state, size_t index) {
  const TToolbarColors& colors = ToolbarColors();
  const TCommandBarMetrics& m = CommandBarMetrics();
  TToolbarManager* toolbars = GetToolbarManager();
  const uint8_t brightness = toolbars ? toolbars->GetCurrentSettings().IconBrightness : 1;
  for (const TPart part : {TPart::Main, TPart::Arrow}) {
    const TRect rect = part == TPart::Main ? item.Bounds : item.Arrow;
    if (rect.Right <= rect.Left) continue;
    const bool hot = HotItem == index && HotPart == part && MouseInside;
    const bool pressed = PressedItem == index && PressedPart == part;
    // The face is drawn on white and tinted, as the strip's cells are.
    platform::TSurface scratch(rect.Right - rect.Left, rect.Bottom - rect.Top);
    platform::TCanvas& face = scratch.Canvas();
    face.FillRect(scratch.Bounds(), 0xFFFFFF);
    // In dark mode the tint would darken the picture's ink with the face: the face is tinted
    // alone and the dark-mode picture, drawn with light ink, is laid on it afterwards. A
    // checked button's face is light blue in dark mode too, so it keeps the dark ink.
    const String caption = part == TPart::Main ? PictureLessButtonCaption(item.Command) : String();
    const bool darkPicture = part == TPart::Main && colors.DarkMode && caption.empty() && state.Check == 0;
    if (part == TPart::Main) {
      if (caption.empty()) {
        if (!darkPicture) DrawCommandImage(face, scratch.Bounds(), std::max(0, GetCommandImageIndex(item.Command)));
      } else {
        const int32_t padding = ButtonCaptionPadding();
        Text->Draw(face, padding, (scratch.Height() - Text->Height()) / 2, caption, 0x000000,
                   std::max(1, scratch.Width() - 2 * padding));
      }
    } else if (!colors.DarkMode)
      DrawArrowGlyph(face, scratch.Bounds(), 0x404040);
    scratch.Flush();
    TButtonTint tint;
    tint.Enabled = state.Enabled;
    tint.CheckState = part == TPart::Main ? state.Check : 0;
    tint.IconBrightness = brightness;
    tint.LinePixels = m.LinePixels;
    TintButtonPixels(scratch, scratch.Bounds(), tint, colors);
    if (darkPicture)
      LayCommandImageForDarkMode(scratch, scratch.Bounds(), GetCommandImageIndex(item.Command), state.Enabled);
    // A split button's arrow in dark mode: dark ink tinted with the face would vanish into it,
    // so the arrow is drawn in light ink on the tinted face, as the pictures are.
    if (part == TPart::Arrow && colors.DarkMode) {
      DrawArrowGlyph(scratch.Canvas(), scratch.Bounds(), state.Enabled ? kDarkModeArrowInk : kDarkModeDisabledArrowInk);
      scratch.Flush();
    }
    canvas.CopyFrom(rect, scratch, {0, 0});
    if (pressed && hot) {
      canvas.FrameRect(rect, 0x8B0000);  // RGB(0, 0, 139)
      canvas.FrameRect({rect.Left + m.LinePixels, rect.Top + m.LinePixels, rect.Right - m.LinePixels,
                        rect.Bottom - m.LinePixels},
                       colors.UiColors[7]);
    } else if (hot && state.Enabled) {
      canvas.FrameRect(rect, colors.HoverFrame);
    }
  }
}

// The boxes whose names can be longer than the box: paragraph styles and fonts.
constexpr int32_t kStyleComboCommand = 209050, kFontComboCommand = 212100;

TRect TCommandBar::ComboBox(const TBarItem& item) const {
  const int32_t height = std::min<int32_t>(item.Bounds.Bottom - item.Bounds.Top, Text->Height() + 6);
  const int32_t top = item.Bounds.Top + (item.Bounds.Bottom - item.Bounds.Top - height) / 2;
  return {item.Bounds.Left, top, item.Bounds.Right, top + height};
}

bool TCommandBar::CutOffComboAt(TPoint screen, TFullListPreviewHit& hit) {
  const TRect client = platform::ClientScreenRect(*this);
  const size_t index = HitTest({screen.X - client.Left, screen.Y - client.Top}).first;
  if (index >= Layout.Items.size() || index >= States.size()) return false;
  const TBarItem& item = Layout.Items[index];
  if (!item.Combo || (item.Command != kStyleComboCommand && item.Command != kFontComboCommand)) return false;
  const TRect box = ComboBox(item);
  const String& text = States[index].ComboText;
  const int32_t room = box.Width() - CommandBarMetrics().NarrowPixels - 4;
  const int32_t needed = Text->Width(text);
  if (text.empty() || needed <= room) return false;
  const int32_t button = ScaleDesignPixels(26);
  hit.Item = {static_cast<int32_t>(index), {0, 0, needed + 6, box.Height()}, 0, item.Command};
  hit.ItemOrigin = {client.Left + box.Left, client.Top + box.Top};
  hit.ButtonPosition = {client.Left + box.Right + 1, client.Top + box.Top + (box.Height() - button) / 2};
  return true;
}

void TCommandBar::PaintWholeComboText(platform::TCanvas& canvas, const TFullListPreviewItem& item, TPoint origin) {
  if (item.Index < 0 || static_cast<size_t>(item.Index) >= States.size()) return;
  const TToolbarColors& colors = ToolbarColors();
  const TColor text = colors.DarkMode ? 0xF0F0F0 : 0x000000;
  canvas.FillRect({origin.X, origin.Y, origin.X + item.Rect.Width(), origin.Y + item.Rect.Height()},
                  colors.DarkMode ? 0x202020 : colors.Face);
  Text->Draw(canvas, origin.X + 3, origin.Y + (item.Rect.Height() - Text->Height()) / 2,
             States[static_cast<size_t>(item.Index)].ComboText, text);
}

void TCommandBar::PaintCombo(platform::TCanvas& canvas, const TBarItem& item, const TItemState& state) {
  const TToolbarColors& colors = ToolbarColors();
  const TCommandBarMetrics& m = CommandBarMetrics();
  const TRect box = ComboBox(item);
  const int32_t height = box.Height();
  const TColor back = colors.DarkMode ? 0x202020 : colors.Face;
  const TColor text = colors.DarkMode ? 0xF0F0F0 : (state.Enabled ? 0x000000 : colors.MenuTextDisabled);
  canvas.FillRect(box, back);
  canvas.FrameRect(box, colors.Separator);
  const int32_t arrowWidth = m.NarrowPixels;
  DrawArrowGlyph(canvas, {box.Right - arrowWidth, box.Top, box.Right, box.Bottom}, text);
  Text->Draw(canvas, box.Left + 3, box.Top + (height - Text->Height()) / 2, state.ComboText, text,
             box.Right - box.Left - arrowWidth - 4);
}

void TCommandBar::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button != platform::TMouseButton::Left) return;
  HoverOwner().CancelHint();
  if (TakeResizeHandle(point)) return;
  const auto [item, part] = HitTest(point);
  if (item == SIZE_MAX) {
    // A press between the buttons picks the toolbar as well.
    if (HoverOwner().OnPicked) HoverOwner().OnPicked();
    return;
  }
  PressedItem = item;
  PressedPart = part;
  PressPoint = point;
  Dragging_ = false;
  SetCapture();
  Invalidate();
}

// Buttons are dragged off the palette, and on and off the band's bars while the toolbars are
// being customised: those with a drop handler.
bool TCommandBar::CanDragItems() const { return OnDrop != nullptr && !IsExtension; }

void TCommandBar::EndDrag(TPoint point) {
  const TBarItem item = Layout.Items[PressedItem];
  Dragging_ = false;
  PressedItem = SIZE_MAX;
  PressedPart = TPart::None;
  SetCursor(platform::TCursorShape::Arrow);
  ReleaseCapture();
  Invalidate();
  OnDrop(item.Command, item.ListIndex, ClientToScreen(point));
}

void TCommandBar::OnMouseUp(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button == platform::TMouseButton::Right) {
    HoverOwner().CancelHint();
    if (OnPanel || IsPalette) return;
    const size_t item = HitTest(point).first;
    ShowToolbarCustomizeMenu(ToolbarIndex, item < Layout.Items.size() ? Layout.Items[item].Command : 0,
                             ClientToScreen(point));
    return;
  }
  if (button == platform::TMouseButton::Left && Resizing != TResizeKind::None) {
    LetGoResizeHandle();
    return;
  }
  if (button != platform::TMouseButton::Left || PressedItem == SIZE_MAX) return;
  if (Dragging_) {
    EndDrag(point);
    return;
  }
  const size_t pressed = PressedItem;
  const TPart part = PressedPart;
  PressedItem = SIZE_MAX;
  PressedPart = TPart::None;
  ReleaseCapture();
  Invalidate();
  const auto [item, overPart] = HitTest(point);
  if (item == pressed && overPart == part && !IsPalette) {
    // While the toolbars are customised a click picks the toolbar; the commands are off then.
    if (HoverOwner().OnPicked) {
      HoverOwner().OnPicked();
      return;
    }
    Click(item, part);
  }
  // Still over the button: its tooltip may come again.
  if (item != SIZE_MAX && overPart == TPart::Main && MouseInside) StartHover(item);
}

// A button (from its left edge, the split part's right edge included) on the screen: the
// drop-downs open below it, or above it near the bottom of the screen.
TRect TCommandBar::ButtonScreenRect(int32_t left, const TRect& part) const {
  const TPoint topLeft = ClientToScreen({left, part.Top});
  const TPoint bottomRight = ClientToScreen({part.Right, part.Bottom});
  return {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

void TCommandBar::Click(size_t index, TPart part) {
  if (index >= Layout.Items.size()) return;
  const TBarItem item = Layout.Items[index];
  if (item.Command == kToolbarSeparator || item.Command == kToolbarRowBreak) return;
  if (item.Combo) {
    if (States[index].Enabled) DropDown(index);
    return;
  }
  if (part == TPart::Arrow || IsMenuButton(item.Command)) {
    const TRect rect = part == TPart::Arrow ? item.Arrow : item.Bounds;
    OpenToolbarDropDown(item.Command, ButtonScreenRect(item.Bounds.Left, rect));
    RequestUIUpdate();
    return;
  }
  // A refused command is run anyway: the command manager tells why it did nothing.
  if (OnCommand) OnCommand(item.Command);
  RequestUIUpdate();
}

bool TCommandBar::OpenDropDownOf(int32_t command) {
  const size_t index = FindItem(command);
  if (index == SIZE_MAX || !IsVisible()) return false;
  const TBarItem& item = Layout.Items[index];
  if (item.Combo) {
    DropDown(index);
  } else {
    const TRect rect = item.Arrow.Bottom > item.Arrow.Top ? item.Arrow : item.Bounds;
    OpenToolbarDropDown(command, ButtonScreenRect(item.Bounds.Left, rect));
  }
  return true;
}

// A combo box's list drops as a menu of its entries; the chosen one is committed.
void TCommandBar::DropDown(size_t index) {
  const TBarItem& item = Layout.Items[index];
  const std::vector<String> entries = ComboEntries(item.Command);
  TMenuNode menu;
  menu.IsPopupRoot = true;
  String chosen;
  bool picked = false;
  for (const String& entry : entries) {
    TMenuNode& node = menu.Add(MenuSafeCaption(entry), 0);
    node.Checked = entry == States[index].ComboText;
    node.OnClick = [&chosen, &picked, entry](TMenuNode&) {
      chosen = entry;
      picked = true;
    };
  }
  if (menu.Items.empty()) menu.Add("(Empty)", 0).Enabled = false;
  PopupMenuNode(menu, ClientToScreen({item.Bounds.Left, item.Bounds.Bottom}), this);
  if (picked) CommitComboValue(item.Command, chosen);
}

void TCommandBar::OnMouseMove(platform::TShiftState, TPoint point) {
  if (Resizing != TResizeKind::None) {
    DragResizeHandle(point);
    return;
  }
  if ((OnResize || OnRowsResize || OnComboResize) && PressedItem == SIZE_MAX) {
    bool acrossCombo = false;
    for (size_t i = 0; OnComboResize && i < Layout.Items.size() && !acrossCombo; ++i)
      acrossCombo = ComboHandleRect(i).Contains(point);
    SetCursor(ResizeHandleRect().Contains(point) || acrossCombo ? platform::TCursorShape::SizeWE
              : RowsHandleRect().Contains(point)                ? platform::TCursorShape::SizeNS
                                                                : platform::TCursorShape::Arrow);
  }
  if (PressedItem != SIZE_MAX && !Dragging_ && CanDragItems() && platform::IsBeyondDragDistance(PressPoint, point)) {
    Dragging_ = true;
    HoverOwner().CancelHint();
    SetCursor(IsPalette ? platform::TCursorShape::DragCopy : platform::TCursorShape::DragMove);
  }
  if (Dragging_) return;
  MouseInside = true;
  HoverOwner().WakeBarTimer();
  const auto [item, part] = HitTest(point);
  if (item == HotItem && part == HotPart) return;
  if (HotItem != SIZE_MAX) HoverOwner().CancelHint();
  HotItem = item;
  HotPart = part;
  // With advanced tooltips the brief one gives way to the rich one.
  SetHint(item != SIZE_MAX && TooltipMode != 1 ? platform::Utf8ToUtf16(ItemHint(item)) : String());
  if (item != SIZE_MAX && part == TPart::Main) StartHover(item);
  Invalidate();
}

// The capture went elsewhere (a window came up, the program lost the focus): a press or a
// drag ends without dropping anything.
void TCommandBar::OnCancelMode() {
  if (Resizing != TResizeKind::None) EndResizeDrag();
  if (PressedItem == SIZE_MAX) return;
  if (Dragging_) SetCursor(platform::TCursorShape::Arrow);
  Dragging_ = false;
  PressedItem = SIZE_MAX;
  PressedPart = TPart::None;
  Invalidate();
}

void TCommandBar::OnMouseLeave() {
  MouseInside = false;
  if (HotItem != SIZE_MAX) HoverOwner().CancelHint();
  HotItem = SIZE_MAX;
  HotPart = TPart::None;
  Invalidate();
}

// As many rows as the bar needs at its width to show its whole list, none left to its
// overflow window.
int TCommandBar::RowsHoldingAllItems() const {
  TBarLayoutParams params = LayoutParams;
  params.RowLimit = kUnlimitedRows;
  return std::max(1, LayoutCommandBar(List, 0, params, CommandBarMetrics()).RowsUsed);
}

// A double click on a handle gives back the default width, or fits the rows to the contents;
// anywhere else it is a second press: two quick clicks on a button run its command twice.
void TCommandBar::OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) {
  int32_t combo = 0;
  for (size_t i = 0; OnComboResize && i < Layout.Items.size() && combo == 0; ++i)
    if (ComboHandleRect(i).Contains(point)) combo = Layout.Items[i].Command;
  const bool width = OnResize && ResizeHandleRect().Contains(point);
  const bool rows = !width && OnRowsResize && RowsHandleRect().Contains(point);
  if (button != platform::TMouseButton::Left || (!width && !rows && combo == 0)) {
    OnMouseDown(button, shift, point);
    return;
  }
  EndResizeDrag();
  if (width) OnResize(0);
  else if (rows) OnRowsResize(RowsHoldingAllItems());
  else OnComboResize(combo, 0);
}

TCommandBar& TCommandBar::HoverOwner() { return OwnerBar ? *OwnerBar : *this; }

void TCommandBar::StartHover(size_t index) {
  if (index >= Layout.Items.size()) return;
  const int32_t command = Layout.Items[index].Command;
  TCommandBar& owner = HoverOwner();
  if (owner.TooltipMode == 0 || command == kToolbarSeparator) return;
  owner.HoverItem = index;
  owner.HoverCommand = command;
  owner.HoverStart = std::max<uint32_t>(1, Clock());
  owner.WakeBarTimer();
}

// The bar's tick watches the pointer over the bar and its overflow window and times the rich
// tooltip. It runs only while one of them has something to watch: a bar the pointer is not
// over, with no window open and no tooltip pending, leaves the program asleep.
void TCommandBar::WakeBarTimer() {
  if (BarTimerRunning) return;
  BarTimerRunning = true;
  SetTimer(kBarTimer, kBarTimerInterval);
}

bool TCommandBar::BarTimerNeeded() const {
  return MouseInside || Expanded_ || HoverStart != 0 || RichHintShown() || (Overflow && Overflow->MouseInside);
}

void TCommandBar::CancelHint() {
  HoverStart = 0;
  HoverItem = SIZE_MAX;
  if (gRichHint && gRichHint->ShownFor == this) {
    gRichHint->Hide();
    gRichHint->ShownFor = nullptr;
  }
}

bool TCommandBar::RichHintShown() const { return gRichHint && gRichHint->ShownFor == this && gRichHint->IsVisible(); }

void TCommandBar::ShowRichHint() {
  int32_t help = 0;
  ShownRichHint = GetRichHint(HoverCommand, help);
  if (!gRichHint) gRichHint = std::make_unique<TRichHintWindow>();
  if (gRichHint->ShownFor && gRichHint->ShownFor != this) gRichHint->ShownFor->CancelHint();
  const TRect bounds = Bounds();
  const TPoint below = ClientToScreen({0, bounds.Bottom - bounds.Top + 2 * CommandBarMetrics().GripPixels});
  gRichHint->ShowText(*this, ShownRichHint, below);
  SetHint(String());
}

bool TCommandBar::MouseOverBarOrOverflow() const {
  return MouseInside || (Overflow && Expanded_ && Overflow->MouseInside);
}

void TCommandBar::UpdateOverflowState() {
  if (IsExtension || !CanOverflow) return;
  const uint32_t now = Clock();
  const bool hasOverflow = Overflow && !Overflow->Items().empty();
  if (!IsVisible() || !hasOverflow) {
    if (Expanded_) HideOverflow();
    return;
  }
  if (!MouseOverBarOrOverflow()) {
    if (Expanded_) {
      if (LeaveTime == 0) LeaveTime = std::max<uint32_t>(1, now);
      else if (now - LeaveTime >= kOverflowCloseDelay) HideOverflow();
    } else {
      EnterTime = 0;
    }
    return;
  }
  LeaveTime = 0;
  if (Expanded_) return;
  // A handle held sizes the bar: the window would open under the pointer at the bar's old
  // edge and stay there, over the new row and the toolbar below, after the handle is let go.
  if (Resizing != TResizeKind::None) {
    EnterTime = 0;
    return;
  }
  // An open drop-down stays in view: the pointer on its way from the button to it, or
  // resting on the bar, opens no overflow window over it.
  if (OpenPickerWindow()) {
    EnterTime = 0;
    return;
  }
  // The first tick inside notes the time; a later one opens the window, unless the pointer
  // has gone meanwhile without the bar hearing of it.
  if (EnterTime == 0) EnterTime = std::max<uint32_t>(1, now);
  else if (PointerReallyOverBar()) ShowOverflow();
  else {
    EnterTime = 0;
    OnMouseLeave();
  }
}

// The bar's own idea of the pointer comes from enter and leave events, and a leave can go
// missing (a drop-down held the pointer while it moved off the bar): before a window opens
// over the document, the window system is asked where the pointer is. Without a desktop to
// ask, the bar's idea stands.
bool TCommandBar::PointerReallyOverBar() const {
  const std::optional<TPoint> pointer = platform::PointerScreenPosition();
  return !pointer || platform::ClientScreenRect(*this).Contains(*pointer);
}

void TCommandBar::ShowOverflow() {
  if (!Overflow || Overflow->Items().empty()) return;
  Expanded_ = true;
  const TRect bounds = Bounds();
  // A panel's bar stands at the bottom of its board: what does not fit opens above it.
  const TPoint at = OnPanel ? ClientToScreen({0, -Overflow->LayoutHeight()}) : ClientToScreen({0, bounds.Bottom - bounds.Top});
  Overflow->SetBounds({at.X, at.Y, at.X + (bounds.Right - bounds.Left), at.Y + Overflow->LayoutHeight()});
  Overflow->Show();
  Overflow->Invalidate();
  TToolbarManager* toolbars = GetToolbarManager();
  if (toolbars && toolbars->GetCurrentSettings().ToolbarNames) {
    if (!gNameWindow) gNameWindow = std::make_unique<TToolbarNameWindow>();
    const TRect shown{at.X, at.Y, at.X + (bounds.Right - bounds.Left), at.Y + Overflow->LayoutHeight()};
    gNameWindow->PlaceBelow(*this, shown);
  }
  EnterTime = LeaveTime = 0;
  Invalidate();
}

void TCommandBar::HideOverflow() {
  if (gNameWindow && gNameWindow->ShownFor == this) {
    gNameWindow->Hide();
    gNameWindow->ShownFor = nullptr;
  }
  if (Overflow) Overflow->Hide();
  Expanded_ = false;
  EnterTime = LeaveTime = 0;
  CancelHint();
  Invalidate();
}

void TCommandBar::OnTimer(uint32_t id) {
  if (id != kBarTimer) return;
  UpdateOverflowState();
  if (HoverStart != 0) TimeRichHint();
  if (!BarTimerNeeded()) {
    KillTimer(kBarTimer);
    BarTimerRunning = false;
  }
}

void TCommandBar::TimeRichHint() {
  const uint32_t delay = TooltipMode == 2 ? kDelayedHintDelay : kAdvancedHintDelay;
  if (!RichHintShown() && Clock() - HoverStart >= delay) ShowRichHint();
  // The tooltip goes once the mouse has left the item it belongs to.
  const bool stillOver = (HotItem == HoverItem && MouseInside) ||
                         (Overflow && Overflow->MouseInside && Overflow->HotItem == HoverItem);
  if (RichHintShown() && !stillOver) CancelHint();
}

void FreeCommandBarHintWindows() {
  gRichHint.reset();
  gNameWindow.reset();
  gRowsResizeLine.reset();
}

const platform::TWindow* ToolbarNameWindow() { return gNameWindow && gNameWindow->ShownFor ? gNameWindow.get() : nullptr; }

}  // namespace qlx
