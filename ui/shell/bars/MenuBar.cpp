/*
 * Draws the main menu as a row of captions and runs menu trees as pop-ups. Mouse and access-key
 * input both end in OpenItem, which refreshes the tree, marks the item open and hands its subtree
 * to PopupMenuNode. That function flattens the visible nodes into platform items, waits for a
 * choice and calls the chosen node's OnClick. Layout is computed afresh for painting and for hit
 * tests, so both follow the present captions. Hot and Open hold item indices, with SIZE_MAX for
 * none.
 */
#include "ui/shell/bars/MenuBar.h"

#include "foundation/colors/ControlTheme.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/PopupMenu.h"
#include "platform/Unicode.h"
#include "ui/commands/CommandMenus.h"
#include "ui/shell/bars/ToolbarColors.h"

namespace qlx {
namespace {

// Design pixels on each side of a caption; Layout and OnPaint must use the same padding or the
// text leaves the middle of its highlight.
constexpr int32_t kItemDesignPadding = 7;
constexpr int32_t kBarDesignMargin = 3;

// The caption as the bar shows it: access-key marks dropped, "&&" as one "&".
String ShownCaption(const std::string& caption, int32_t* underlineAt) {
  // Whatever follows a tab is cut off; without a tab, find gives npos and the whole caption stays.
  const String text = platform::Utf8ToUtf16(caption.substr(0, caption.find('\t')));
  String shown;
  if (underlineAt) *underlineAt = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    // A mark takes the next character with it, so "A && &B" shows as "A & B" with the underline at
    // index 4. Only the first access key is recorded, and a lone "&" at the very end is shown as
    // it is.
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&' && underlineAt && *underlineAt < 0) *underlineAt = int32_t(shown.size());
    }
    shown += text[i];
  }
  return shown;
}

// Hidden items go, and separators are pruned where nothing stands between them.
void ToPlatformItems(TMenuNode& menu, std::vector<platform::TMenuItem>& out, std::vector<TMenuNode*>& tokens) {
  // The token list is shared by all levels of the recursion, so command numbers are unique across
  // the whole tree and not just within one submenu.
  for (auto& child : menu.Items) {
    TMenuNode& node = *child;
    if (!node.Visible) continue;
    if (node.IsSeparator()) {
      // A separator is an item with no command, caption or submenu. One is added only after an
      // item that is not itself a separator, which drops leading and doubled ones.
      if (!out.empty() && !(out.back().Command == 0 && out.back().Caption.empty() && out.back().Submenu.empty()))
        out.push_back({});
      continue;
    }
    platform::TMenuItem item;
    item.Caption = node.Caption;
    item.Checked = node.Checked;
    item.Enabled = node.Enabled;
    item.Bold = node.Default;
    if (!node.Items.empty()) {
      ToPlatformItems(node, item.Submenu, tokens);
      // A submenu whose children are all hidden stays visible but disabled, and is then numbered
      // below like a plain item.
      if (item.Submenu.empty()) item.Enabled = false;
    }
    if (item.Submenu.empty()) {
      tokens.push_back(&node);
      // Numbers start at 1 because 0 marks separators and items that open a submenu; number n
      // stands for tokens[n - 1].
      item.Command = int32_t(tokens.size());
    }
    out.push_back(std::move(item));
  }
  // A separator is added before it is known whether anything visible follows, so those left at the
  // end are taken off here.
  while (!out.empty() && out.back().Command == 0 && out.back().Caption.empty() && out.back().Submenu.empty())
    out.pop_back();
}

}  // namespace

// Menus shown by PopupMenuNode and still open (a submenu's handler may open another).
static int gOpenPopupMenus = 0;

// A count rather than a flag, since the inner of two nested menus may close while the outer is
// still open.
bool PopupMenuNodeOpen() { return gOpenPopupMenus > 0; }

bool PopupMenuNode(TMenuNode& menu, TPoint screenPoint, platform::TWindow* owner) {
  platform::TPopupPlacement placement;
  placement.At = screenPoint;
  // An exclusion without width or height tells the other overload that only the point matters.
  placement.Exclude = {screenPoint.X, screenPoint.Y, screenPoint.X, screenPoint.Y};
  return PopupMenuNode(menu, placement, owner);
}

// Refreshes the tree, converts it, waits for the choice and runs its handler. The tokens point
// into the tree, so its nodes must stay in place until the handler has been called. True means an
// item was chosen, even one without a handler.
bool PopupMenuNode(TMenuNode& menu, const platform::TPopupPlacement& placement, platform::TWindow* owner) {
  UpdateMenu(menu);
  std::vector<platform::TMenuItem> items;
  std::vector<TMenuNode*> tokens;
  ToPlatformItems(menu, items, tokens);
  ++gOpenPopupMenus;
  // With an empty exclusion and no first item to highlight, the plain call at a point is enough;
  // otherwise the placed variant gets the full placement.
  const int32_t chosen = placement.Exclude.Left == placement.Exclude.Right && placement.Exclude.Top == placement.Exclude.Bottom &&
                                 !placement.HighlightFirst
                             ? platform::TrackPopupMenu(items, placement.At, owner)
                             : platform::TrackPopupMenuPlaced(items, placement, owner);
  // Lowered before the handler runs, so this menu no longer counts as open when its command
  // executes.
  --gOpenPopupMenus;
  if (chosen <= 0 || size_t(chosen) > tokens.size()) return false;
  TMenuNode& item = *tokens[size_t(chosen) - 1];
  if (item.OnClick) item.OnClick(item);
  return true;
}

// The menu is kept by reference and must outlive the bar.
TMenuBar::TMenuBar(platform::TWindow& parent, TMenuNode& menu)
    : TWindow(&parent, platform::TWindowKind::Child), Menu(menu), Text(std::make_unique<TControlText>()) {
  // A menu opened and closed leaves the keyboard where it was.
  SetTakesFocus(false);
}

// Defined here because the header only declares TControlText, and unique_ptr needs the complete
// type to delete it.
TMenuBar::~TMenuBar() = default;

// The last 2 pixels are the one-pixel gaps that Layout leaves above and below each item.
int32_t TMenuBar::BarHeight() { return Text->Height() + 2 * ScaleDesignPixels(kBarDesignMargin) + 2; }

std::vector<TRect> TMenuBar::Layout() {
  std::vector<TRect> rects;
  int32_t x = ScaleDesignPixels(kBarDesignMargin);
  const int32_t pad = ScaleDesignPixels(kItemDesignPadding);
  const int32_t height = ClientSize().Height;
  for (auto& item : Menu.Items) {
    if (!item->Visible) {
      // Hidden items still get an empty rectangle, so that index i means the same item in the
      // rectangles and in Menu.Items.
      rects.push_back({});
      continue;
    }
    const int32_t width = Text->Width(ShownCaption(item->Caption, nullptr)) + 2 * pad;
    rects.push_back({x, 1, x + width, height - 1});
    x += width;
  }
  return rects;
}

TRect TMenuBar::ItemRect(size_t index) {
  const std::vector<TRect> rects = Layout();
  return index < rects.size() ? rects[index] : TRect{};
}

// Right and bottom edges are exclusive, so neighbouring items never both match, and the empty
// rectangle of a hidden item matches no point.
size_t TMenuBar::ItemAt(TPoint point) {
  const std::vector<TRect> rects = Layout();
  for (size_t i = 0; i < rects.size(); ++i)
    if (point.X >= rects[i].Left && point.X < rects[i].Right && point.Y >= rects[i].Top && point.Y < rects[i].Bottom)
      return i;
  return SIZE_MAX;
}

void TMenuBar::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  const TToolbarColors& colors = ToolbarColors();
  canvas.FillRect({0, 0, size.Width, size.Height}, colors.MenuColor);
  const std::vector<TRect> rects = Layout();
  for (size_t i = 0; i < rects.size(); ++i) {
    if (rects[i].Right <= rects[i].Left) continue;
    TMenuNode& item = *Menu.Items[i];
    // The open item takes the full highlight even when it is also hovered; a merely hovered one
    // gets a blend with the menu colour.
    if (i == Open || i == Hot) {
      canvas.FillRect(rects[i], i == Open ? colors.HoverFrame : BlendColor(colors.MenuColor, colors.HoverFrame, 50));
    }
    int32_t underline = -1;
    const String shown = ShownCaption(item.Caption, &underline);
    const int32_t x = rects[i].Left + ScaleDesignPixels(kItemDesignPadding);
    const int32_t y = (size.Height - Text->Height()) / 2;
    const TColor color = item.Enabled ? colors.MenuText : colors.MenuTextDisabled;
    Text->Draw(canvas, x, y, shown, color);
    if (underline >= 0) {
      // The line's ends are the widths of the text before and through the access key, so for
      // "File" with index 0 it runs from x to x plus the width of "F".
      const int32_t from = x + Text->Width(StringView(shown).substr(0, size_t(underline)));
      const int32_t to = x + Text->Width(StringView(shown).substr(0, size_t(underline) + 1));
      canvas.DrawLine({from, y + Text->Height() - 1}, {to, y + Text->Height() - 1}, color);
    }
  }
  // Painted last, so the buttons lie over any items that reach the right end of a narrow bar.
  if (OnFrameButton) PaintFrameButtons(canvas, FrameButtonsStrip(), true, colors.MenuColor, colors.MenuText);
}

std::vector<TMenuBar::TShownItem> TMenuBar::ShownItems() const {
  std::vector<TShownItem> items;
  items.reserve(Menu.Items.size());
  for (const auto& item : Menu.Items) items.push_back({item->Caption, item->Visible, item->Enabled});
  return items;
}

// Shown is updated only here, not by painting, and compares the present items with those of the
// previous call.
void TMenuBar::RefreshItems() {
  std::vector<TShownItem> now = ShownItems();
  if (now == Shown) return;
  Shown = std::move(now);
  Invalidate();
}

// Replacing one handler with another looks the same, so only a change between shown and hidden
// repaints.
void TMenuBar::ShowFrameButtons(std::function<void(TFrameButton)> onClick) {
  const bool changed = bool(onClick) != bool(OnFrameButton);
  OnFrameButton = std::move(onClick);
  if (changed) Invalidate();
}

// Three buttons as tall as the bar, at its right end.
TRect TMenuBar::FrameButtonsStrip() {
  // A bar 800 wide and 24 high gives 726 to 799: three squares of 24 and one spare pixel, ending a
  // pixel short of the edge.
  const TSize size = ClientSize();
  return {size.Width - 3 * size.Height - 2, 0, size.Width - 1, size.Height};
}

void TMenuBar::OpenItem(size_t index) {
  if (index >= Menu.Items.size() || !Menu.Items[index]->Visible) return;
  // The whole main menu is refreshed before any of it shows.
  UpdateMenu(Menu);
  // Taken after the refresh, which may change captions or visibility and so move the item.
  const TRect rect = ItemRect(index);
  Open = index;
  Invalidate();
  // Paints the open highlight now, before the menu's own loop takes over.
  Update();
  // Returns only when the menu has closed and the chosen handler has finished; until then
  // OpenIndex() reports this item.
  PopupMenuNode(*Menu.Items[index], ClientToScreen({rect.Left, rect.Bottom}), this);
  Open = SIZE_MAX;
  // The pointer may have left the item while the menu was up, so the hover is dropped until the
  // next mouse move.
  Hot = SIZE_MAX;
  Invalidate();
}

bool TMenuBar::OpenByAccessKey(char16_t key) {
  // The pressed key goes through GetAccessKey as a caption of its own, so both sides of the
  // comparison are derived the same way. The first visible match wins.
  const char32_t wanted = GetAccessKey(std::string("&") + char(key < 0x80 ? key : '?'));
  for (size_t i = 0; i < Menu.Items.size(); ++i)
    if (Menu.Items[i]->Visible && GetAccessKey(Menu.Items[i]->Caption) == wanted) {
      OpenItem(i);
      return true;
    }
  return false;
}

void TMenuBar::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button != platform::TMouseButton::Left) return;
  // The frame buttons are tested before the items, in keeping with their being painted on top.
  if (OnFrameButton) {
    const TFrameButton pressed = FrameButtonAt(FrameButtonsStrip(), point);
    if (pressed != TFrameButton::None) {
      // The handler may close the document and with it change the bar.
      const std::function<void(TFrameButton)> handler = OnFrameButton;
      handler(pressed);
      return;
    }
  }
  const size_t index = ItemAt(point);
  if (index != SIZE_MAX) OpenItem(index);
}

void TMenuBar::OnMouseMove(platform::TShiftState, TPoint point) {
  const size_t index = ItemAt(point);
  // Moves within one item end here, so the bar is repainted only when the hovered item changes.
  if (index == Hot) return;
  Hot = index;
  Invalidate();
}

void TMenuBar::OnMouseLeave() {
  if (Hot == SIZE_MAX) return;
  Hot = SIZE_MAX;
  Invalidate();
}

}  // namespace qlx
