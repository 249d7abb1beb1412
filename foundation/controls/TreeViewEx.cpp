/*
 * Renders a tree of nodes as one string of markup, has a rich-text box lay it out, and fits scroll
 * bars around the result. RebuildView is the hub: clicks, scrolling, resizing and a newly set
 * selection change some state and then call it, and the bar rectangles, hit tests and painting use
 * the geometry it leaves behind. Mouse input goes to a bar or to the box, whose link clicks come
 * back through LinkClick and change the selection or a node's collapsed state. The window class at
 * the end supplies size, input, capture and the repeat timer, and reports selections to a form.
 */
#include "foundation/controls/TreeViewEx.h"

#include "foundation/units/IntMath.h"
#include "platform/SystemMetrics.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace qlx {

namespace {

// Expand boxes are links with this sub-identifier: the rich label's identifiers are never
// negative, so the box cannot be told apart by an inverted node id.
constexpr int32_t kExpandBoxSubId = 1;
// Wide enough that captions are in practice not wrapped, which keeps one line per shown node;
// VisibleIndexOf relies on that when it uses node counts as line numbers.
constexpr int32_t kUnboundedWidth = 1 << 20;
constexpr uint32_t kTreeViewRepeatTimer = 1;

// The string is UTF-8 and is converted to UTF-16 later, so a code must be below 0x80 to survive as
// a single unit.
void AppendUnit(std::string& out, char16_t unit) { out += char(unit); }

// The decimal colour value stands between two copies of the code, so colour 255 becomes code,
// "255", code.
void AppendColor(std::string& out, char16_t code, TColor color) {
  AppendUnit(out, code);
  out += std::to_string(color);
  AppendUnit(out, code);
}

// The identifier of node 12 is written as "12" for its caption and "12:1" for its expand box; a
// zero sub-identifier is left out.
std::string LinkMarkup(int32_t id, int32_t subId, const std::string& caption) {
  std::string out;
  AppendUnit(out, HyperCode::Link);
  AppendUnit(out, HyperCode::IdStart);
  out += std::to_string(id);
  if (subId != 0) out += ":" + std::to_string(subId);
  AppendUnit(out, HyperCode::IdEnd);
  out += caption;
  AppendUnit(out, HyperCode::Link);
  return out;
}

}  // namespace

// ---- nodes ----

TTreeNodeEx& TTreeNodeEx::Add(std::string text, int32_t id) {
  // Children are held by pointer, so the returned reference stays valid when the vector grows.
  auto node = std::make_unique<TTreeNodeEx>();
  node->Parent = this;
  node->Text = std::move(text);
  node->Id = id;
  Children.push_back(std::move(node));
  return *Children.back();
}

// The node it is called on is not tested, only its descendants. Should an id occur twice, the
// match in the later sibling's branch wins.
const TTreeNodeEx* TTreeNodeEx::FindNode(int32_t id) const {
  for (auto it = Children.rbegin(); it != Children.rend(); ++it) {
    if ((*it)->Id == id) return it->get();
    if (const TTreeNodeEx* found = (*it)->FindNode(id)) return found;
  }
  return nullptr;
}

TTreeNodeEx* TTreeNodeEx::FindNode(int32_t id) {
  // as_const selects the const overload; without it this method would call itself endlessly.
  return const_cast<TTreeNodeEx*>(std::as_const(*this).FindNode(id));
}

// The node's own Collapsed flag is left as it is.
void TTreeNodeEx::ExpandParents() {
  for (TTreeNodeEx* p = Parent; p; p = p->Parent) p->Collapsed = false;
}

// Strict: a node is not its own ancestor. Null gives false, which EmitNode relies on when nothing
// is selected.
bool TTreeNodeEx::IsAncestorOf(const TTreeNodeEx* node) const {
  for (const TTreeNodeEx* p = node ? node->Parent : nullptr; p; p = p->Parent)
    if (p == this) return true;
  return false;
}

// ---- the tree ----

TTreeViewEx::TTreeViewEx(int32_t scrollBarSize) : FHorz(false, scrollBarSize), FVert(true, scrollBarSize) {
  // Real ids are 0 or more, so the hidden root cannot be mistaken for a node.
  Root.Id = -1;
  FBox.LinkStyle = false;
  FBox.Border = false;
  FBox.OnLinkClick = [this](const THyperBoxHLink& link, TPoint point, bool doubleClick) {
    LinkClick(link.Id, link.SubId == kExpandBoxSubId, point, doubleClick);
  };
  FBox.OnHotLinkChange = [this] { Invalidate(); };
  // The bar counts from 0 upward while the box's offset is zero or negative: position 30 becomes
  // offset -30. The owner's variable must be written before RebuildView, which prefers it to the
  // box's own offset. RebuildView sets the range again, so SetRange must not raise OnScroll.
  FHorz.OnScroll = [this] {
    FBox.HorizontalOffset = -FHorz.Position();
    if (HorizontalOffsetRef) *HorizontalOffsetRef = FBox.HorizontalOffset;
    RebuildView();
    Invalidate();
  };
  FVert.OnScroll = [this] {
    TopLine() = FVert.Position();
    RebuildView();
    Invalidate();
  };
  for (TScrollBarEx* bar : {&FHorz, &FVert}) {
    bar->OnInvalidate = [this] { Invalidate(); };
    // The owner's callback is looked up at call time, so it may be assigned after construction.
    bar->OnCapture = [this](bool capture) {
      if (OnCapture) OnCapture(capture);
    };
    bar->OnRepeatTimer = [this](bool run) {
      if (OnRepeatTimer) OnRepeatTimer(run);
    };
  }
}

void TTreeViewEx::Invalidate() const {
  if (OnInvalidate) OnInvalidate();
}

// Writes one line for the node and recurses into its children in order. The flag first is shared
// by the whole recursion, so a break precedes each line but the very first. A node is never both
// selected and an ancestor of the selection, so the two styles below do not nest.
void TTreeViewEx::EmitNode(const TTreeNodeEx& node, int32_t depth, std::string& out, bool& first) {
  const TControlThemeColors& theme = ControlTheme();
  const TTreeNodeEx* selected = SelectedId >= 0 ? Root.FindNode(SelectedId) : nullptr;
  const bool isSelected = selected == &node;
  const bool holdsSelection = node.IsAncestorOf(selected);
  if (!first) AppendUnit(out, HyperCode::LineBreak);
  first = false;
  if (isSelected) {
    AppendColor(out, HyperCode::BackColor, theme.Selection);
    AppendColor(out, HyperCode::TextColor, theme.SelectionText);
  }
  // One blank box width per level; a node at depth 2 gets two before its own box.
  for (int32_t i = 0; i < depth; ++i) {
    out += ' ';
    AppendUnit(out, HyperCode::BoxSpace);
    out += ' ';
  }
  out += ' ';
  if (!node.Children.empty()) {
    std::string box;
    AppendUnit(box, node.Collapsed ? HyperCode::ExpandBox : HyperCode::CollapseBox);
    out += LinkMarkup(node.Id, kExpandBoxSubId, box);
  } else {
    // A leaf gets a blank in place of the box, so its caption lines up with those of siblings that
    // have one.
    AppendUnit(out, HyperCode::BoxSpace);
  }
  out += ' ';
  if (holdsSelection) {
    AppendUnit(out, HyperCode::Bold);
    AppendColor(out, HyperCode::TextColor, theme.Emphasis);
  }
  out += LinkMarkup(node.Id, 0, node.Text);
  if (holdsSelection) {
    AppendUnit(out, HyperCode::Bold);
    AppendColor(out, HyperCode::TextColor, theme.Text);
  }
  // The colours are put back to the theme's normal ones before the children's lines follow.
  if (isSelected) {
    AppendColor(out, HyperCode::BackColor, theme.Window);
    AppendColor(out, HyperCode::TextColor, theme.Text);
  }
  if (node.Collapsed) return;
  for (const auto& child : node.Children) EmitNode(*child, depth + 1, out, first);
}

std::string TTreeViewEx::BuildMarkup() {
  std::string out;
  bool first = true;
  for (const auto& child : Root.Children) EmitNode(*child, 0, out, first);
  return out;
}

// Measures all lines first, then decides on the bars, then clamps both scroll positions to the new
// content. It does not repaint; callers invalidate where needed.
void TTreeViewEx::RebuildView() {
  const TControlThemeColors& theme = ControlTheme();
  FBox.BackColor = theme.Window;
  FBox.TextColor = theme.Text;
  FBox.Text = platform::Utf8ToUtf16(BuildMarkup());
  FBox.VisibleLines = INT_MAX;
  FBox.LayoutText(kUnboundedWidth);
  const int32_t lineHeight = FBox.GetLineHeight();
  const int32_t margin = FBox.TopMargin;
  const int32_t lines = int32_t(FBox.Lines().size());
  const int32_t widest = FBox.MaxLineWidth();
  const int32_t barW = FVert.ButtonSize();
  const int32_t barH = FHorz.ButtonSize();

  // The 2 is the one-pixel frame above and below. This first row count ignores the horizontal bar
  // and only tells whether a vertical bar will narrow the text.
  const int32_t rows = (MaxHeight - 2 * margin - 2) / lineHeight;
  // With Width 200 and a 17-pixel vertical bar, 181 pixels remain: a widest line of 165 plus both
  // 8-pixel margins just fits, 166 brings up the horizontal bar.
  FHorzShown = Width - (rows < lines ? barW : 0) - 2 < 2 * kBoxLeftMargin + widest;
  // Counted again, because the horizontal bar takes height and can itself make the vertical bar
  // necessary. The lower bound covers a control too small for a single row.
  const int32_t visible = std::max(0, (MaxHeight - 2 * margin - (FHorzShown ? barH : 0) - 2) / lineHeight);
  // With 30 lines and 11 visible the top line stays within 0..19. The result is written back
  // through TopLineRef when there is one.
  TopLine() = std::clamp(TopLine(), 0, std::max(0, lines - visible));
  FVertShown = visible < lines;

  const int32_t boxWidth = Width - 2 - (FVertShown ? barW : 0);
  FBoxRect = {1, 1, 1 + boxWidth, 1 + lineHeight * visible + margin};
  FBox.VisibleLines = visible;
  FBox.TopLine = TopLine();
  const int32_t offset = HorizontalOffsetRef ? *HorizontalOffsetRef : FBox.HorizontalOffset;
  // Limits scrolling to the part that overflows: content 216 wide in a box of 186 allows 30, so an
  // offset of -50 becomes -30, and content that fits gives 0.
  FBox.HorizontalOffset = -std::min(-offset, std::max(0, 2 * kBoxLeftMargin + widest - boxWidth));
  if (HorizontalOffsetRef) *HorizontalOffsetRef = FBox.HorizontalOffset;
  FHeight = FBoxRect.Height() + margin + 2 + (FHorzShown ? barH : 0);

  if (FHorzShown) {
    FHorz.SetRange(0, widest + 2 * kBoxLeftMargin, boxWidth, -FBox.HorizontalOffset);
    FHorz.LargeChange = MulDiv(boxWidth, 90, 100);
    FHorz.SetSize({boxWidth, barH});
  }
  if (FVertShown) {
    FVert.SetRange(0, lines, visible, TopLine());
    // Paging keeps one line of the previous page in view, and still moves by one when a single row
    // or none is visible.
    FVert.LargeChange = std::max(1, visible - 1);
    FVert.SetSize({barW, FHeight - 2 - (FHorzShown ? barH : 0)});
  }
}

// Valid only after RebuildView. The bar ends at the box's right edge, leaving the corner free when
// both bars show.
TRect TTreeViewEx::HorzBarRect() const {
  const int32_t h = FHorz.ButtonSize();
  return {1, FHeight - h - 1, 1 + FBoxRect.Width(), FHeight - 1};
}

TRect TTreeViewEx::VertBarRect() const {
  const int32_t w = FVert.ButtonSize();
  return {Width - w - 1, 1, Width - 1, FHeight - 1 - (FHorzShown ? FHorz.ButtonSize() : 0)};
}

void TTreeViewEx::MakeNodeVisible(int32_t id) {
  if (!TopLineRef || FBox.VisibleLines <= 0 || FBox.VisibleLines == INT_MAX) return;
  const int32_t row = VisibleIndexOf(id);
  if (row < 0) return;
  int32_t& top = *TopLineRef;
  if (row < top) top = row;
  else if (row >= top + FBox.VisibleLines) top = row - FBox.VisibleLines + 1;
  RebuildView();
}

// Walks in the same order as EmitNode and skips collapsed branches, so the count of nodes passed
// equals the line number in the box.
int32_t TTreeViewEx::VisibleIndexOf(int32_t id) {
  int32_t row = 0;
  std::function<bool(const TTreeNodeEx&)> walk = [&](const TTreeNodeEx& parent) {
    for (const auto& child : parent.Children) {
      if (child->Id == id) return true;
      ++row;
      if (!child->Collapsed && walk(*child)) return true;
    }
    return false;
  };
  return walk(Root) ? row : -1;
}

void TTreeViewEx::LinkClick(int32_t id, bool expandBox, TPoint point, bool doubleClick) {
  if (expandBox) {
    TTreeNodeEx* node = Root.FindNode(id);
    if (!node) return;
    node->Collapsed = !node->Collapsed;
    // Collapsing over the selection moves it to the node that hides it.
    if (SelectedId >= 0 && VisibleIndexOf(SelectedId) < 0) SelectedId = node->Id;
    if (OnToggleNode) OnToggleNode();
  } else {
    // Clicking the node already selected raises no OnSelectNode. SelectedId is set first, so the
    // callback reads the new value.
    if (id != SelectedId) {
      SelectedId = id;
      if (OnSelectNode) OnSelectNode(point);
    }
    if (doubleClick && OnNodeDblClick) OnNodeDblClick();
  }
  RebuildView();
  Invalidate();
}

// The shown flags are checked because the rectangles are computed for hidden bars too. local is
// set only when a bar is returned.
TScrollBarEx* TTreeViewEx::BarAt(TPoint point, TPoint& local) {
  if (FHorzShown && HorzBarRect().Contains(point)) {
    local = {point.X - HorzBarRect().Left, point.Y - HorzBarRect().Top};
    return &FHorz;
  }
  if (FVertShown && VertBarRect().Contains(point)) {
    local = {point.X - VertBarRect().Left, point.Y - VertBarRect().Top};
    return &FVert;
  }
  return nullptr;
}

void TTreeViewEx::MouseDown(TPoint point) {
  TPoint local;
  if (TScrollBarEx* bar = BarAt(point, local)) {
    // From here until the button is released, moves and timer ticks go to this bar, even when the
    // pointer is outside its rectangle.
    FBarWithMouse = bar;
    bar->MouseDown(local);
    return;
  }
  FBox.MouseDown({point.X - FBoxRect.Left, point.Y - FBoxRect.Top});
}

void TTreeViewEx::MouseMove(TPoint point) {
  if (FBarWithMouse) {
    const TRect r = FBarWithMouse == &FHorz ? HorzBarRect() : VertBarRect();
    FBarWithMouse->MouseMove({point.X - r.Left, point.Y - r.Top});
    return;
  }
  FBox.MouseMove({point.X - FBoxRect.Left, point.Y - FBoxRect.Top});
}

void TTreeViewEx::MouseUp(TPoint point) {
  if (FBarWithMouse) {
    const TRect r = FBarWithMouse == &FHorz ? HorzBarRect() : VertBarRect();
    TScrollBarEx* bar = FBarWithMouse;
    // Cleared before the call, so callbacks raised by the release already find no bar held.
    FBarWithMouse = nullptr;
    bar->MouseUp({point.X - r.Left, point.Y - r.Top});
    return;
  }
  FBox.MouseUp({point.X - FBoxRect.Left, point.Y - FBoxRect.Top});
}

void TTreeViewEx::DoubleClick(TPoint point) {
  TPoint local;
  // A double click on a bar must not reach the box as a click on a caption.
  if (BarAt(point, local)) return;
  FBox.DoubleClick({point.X - FBoxRect.Left, point.Y - FBoxRect.Top});
}

void TTreeViewEx::TimerTick() {
  if (FBarWithMouse) FBarWithMouse->TimerTick();
}

void TTreeViewEx::Paint(platform::TCanvas& canvas) {
  const TControlThemeColors& theme = ControlTheme();
  canvas.FrameRect({0, 0, Width, FHeight}, theme.Frame);
  canvas.FillRect({1, 1, Width - 1, FHeight - 1}, theme.Window);
  canvas.SaveClip();
  // Captions scrolled sideways would otherwise paint over the frame and the vertical bar. The clip
  // is restored before the bars are drawn, as they lie outside this rectangle.
  canvas.IntersectClipRect(FBoxRect);
  FBox.Paint(canvas, {FBoxRect.Left, FBoxRect.Top}, FBoxRect.Height());
  canvas.RestoreClip();
  if (FHorzShown) FHorz.Draw(canvas, HorzBarRect().Left, HorzBarRect().Top);
  if (FVertShown) FVert.Draw(canvas, VertBarRect().Left, VertBarRect().Top);
}

// ---- the window ----

TTreeViewWindow::TTreeViewWindow()
    : TWindow(nullptr, platform::TWindowKind::Child),
      FTree(platform::GetSystemMetric(platform::TSystemMetric::VScrollWidth)) {
  SetWantTabs(false);
  // MakeNodeVisible does nothing without this reference. The horizontal offset has none here, so
  // the box keeps its own.
  FTree.TopLineRef = &FTopLine;
  FTree.OnInvalidate = [this] { Invalidate(); };
  FTree.OnCapture = [this](bool capture) {
    if (capture) SetCapture();
    else ReleaseCapture();
  };
  FTree.OnRepeatTimer = [this](bool run) {
    if (run) SetTimer(kTreeViewRepeatTimer, TScrollBarEx::kRepeatInterval);
    else KillTimer(kTreeViewRepeatTimer);
  };
}

// The form is kept as a plain pointer and must outlive its use by these callbacks.
void TTreeViewWindow::Attach(platform::TForm& form, const std::string& name) {
  Form = &form;
  Name = name;
  FTree.OnSelectNode = [this](TPoint) {
    if (Form) Form->NotifyChange(Name);
  };
  FTree.OnNodeDblClick = [this] {
    if (Form) Form->NotifyDoubleClick(Name);
  };
  form.AttachWindow(name, *this, this);
}

// An unknown or negative id clears the selection. Ancestors are expanded before the rebuild so
// that the node has a row, and the rebuild comes before scrolling, which needs the current line
// count. The form is not notified, as OnSelectNode comes only from clicks.
void TTreeViewWindow::SetControlValue(int32_t id) {
  TTreeNodeEx* node = id >= 0 ? FTree.Root.FindNode(id) : nullptr;
  FTree.SelectedId = node ? id : -1;
  if (node) node->ExpandParents();
  FTree.RebuildView();
  FTree.MakeNodeVisible(FTree.SelectedId);
  Invalidate();
}

std::string TTreeViewWindow::ControlText() const {
  const TTreeNodeEx* node = FTree.SelectedId >= 0 ? FTree.Root.FindNode(FTree.SelectedId) : nullptr;
  return node ? node->Text : std::string();
}

void TTreeViewWindow::OnPaint(platform::TCanvas& canvas, const TRect&) {
  // The tree may be shorter than the window, so the whole client area is filled first.
  canvas.FillRect({0, 0, ClientSize().Width, ClientSize().Height}, ControlTheme().Window);
  FTree.Paint(canvas);
}

void TTreeViewWindow::OnResize(TSize clientSize) {
  FTree.Width = clientSize.Width;
  // The client height is only an upper limit; the tree takes whole rows and may end up lower.
  FTree.MaxHeight = clientSize.Height;
  FTree.RebuildView();
}

void TTreeViewWindow::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button == platform::TMouseButton::Left) FTree.MouseDown(point);
}

void TTreeViewWindow::OnMouseUp(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button == platform::TMouseButton::Left) FTree.MouseUp(point);
}

void TTreeViewWindow::OnDoubleClick(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button == platform::TMouseButton::Left) FTree.DoubleClick(point);
}

void TTreeViewWindow::OnMouseMove(platform::TShiftState, TPoint point) { FTree.MouseMove(point); }

void TTreeViewWindow::OnTimer(uint32_t id) {
  if (id == kTreeViewRepeatTimer) FTree.TimerTick();
}

}  // namespace qlx
