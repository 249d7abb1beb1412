/*
 * Edits a row of UTF-16 units in which the values 0 to 8 stand for the numbers of list levels and
 * the rest are literal text. The caret is an index between items, and the first visible index
 * follows it so that the caret stays in view. Edits by key, typing and paste end in one place that
 * scrolls, repaints and then tells the owner. Calls from the owner itself change the row without
 * that notice, so the owner has to read the items back on its own.
 */
#include "ui/dialogs/numbering/LevelTextEdit.h"

#include "foundation/colors/ControlTheme.h"
#include "foundation/environment/ScreenUtilities.h"
#include "platform/Canvas.h"
#include "platform/Clipboard.h"
#include "platform/Keys.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <array>

namespace qlx {

namespace {

constexpr int32_t kLevelTextInset = 3;
constexpr char16_t kLastPlaceholder = 8;
// 0x00BBGGRR, levels 1 to 9.
constexpr std::array<TColor, 9> kLevelColors = {0xC0C0C0, 0x00FFFF, 0x00FF00, 0xFF80FF, 0xFF99CC,
                                                0xFFCC99, 0x00A6FF, 0x00CC99, 0x99CCFF};

// Placeholder values are zero-based levels, so 0 is level 1 and 8 is level 9. They lie among the
// control characters, which is why typed and pasted control characters have to be kept out of the
// row.
bool IsPlaceholder(char16_t item) { return item <= kLastPlaceholder; }

TControlText& LevelTextFont() {
  // One text object serves both measuring and drawing, so the widths used for clicks and scrolling
  // match what is painted.
  static TControlText text;
  return text;
}

}  // namespace

TColor LevelPlaceholderColor(int level) { return kLevelColors[static_cast<size_t>(std::clamp(level, 0, 8))]; }

void TLevelTextEdit::SetItems(const String& items, int32_t caret) {
  Items_ = items.substr(0, kMaxLevelTextItems);
  Caret_ = std::clamp(caret, 0, static_cast<int32_t>(Items_.size()));
  FirstVisible = 0;
  Reflow();
}

void TLevelTextEdit::SetCaret(int32_t caret) {
  Caret_ = std::clamp(caret, 0, static_cast<int32_t>(Items_.size()));
  Reflow();
}

bool TLevelTextEdit::InsertItem(char16_t item) {
  // The unsigned item can be a placeholder or a character from 32 up; the values 9 to 31 are
  // refused.
  if (Items_.size() >= static_cast<size_t>(kMaxLevelTextItems) || (item < 32 && !IsPlaceholder(item))) {
    SystemMessageBeep(0);
    return false;
  }
  Items_.insert(static_cast<size_t>(Caret_), 1, item);
  ++Caret_;
  Reflow();
  return true;
}

void TLevelTextEdit::RemoveItem(char16_t item) {
  for (size_t at = Items_.find(item); at != String::npos; at = Items_.find(item)) {
    Items_.erase(at, 1);
    // Only an item before the caret moves the caret: with the caret at 3, removing index 1 gives
    // 2, and removing index 3 leaves 3.
    if (static_cast<int32_t>(at) < Caret_) --Caret_;
  }
  Reflow();
}

int32_t TLevelTextEdit::ItemWidth(char16_t item) {
  // A placeholder gets one pixel of its coloured box on either side of the text; painting draws
  // its text one pixel in to match.
  if (IsPlaceholder(item) && Display) return LevelTextFont().Width(Display(item).first) + 2;
  return LevelTextFont().Width(StringView(&item, 1));
}

// The first visible item follows the caret so that it stays in view.
void TLevelTextEdit::Reflow() {
  // At least one pixel of room is assumed, so a window not yet laid out cannot give a negative
  // width.
  const int32_t room = std::max(1, ClientSize().Width - 2 * kLevelTextInset);
  FirstVisible = std::min(FirstVisible, Caret_);
  // Items leave on the left one by one until the stretch before the caret fits. When that stretch
  // is empty the loop ends, even if a single item is wider than the window.
  for (;;) {
    int32_t width = 0;
    for (int32_t i = FirstVisible; i < Caret_; ++i) width += ItemWidth(Items_[static_cast<size_t>(i)]);
    if (width <= room || FirstVisible >= Caret_) break;
    ++FirstVisible;
  }
  Invalidate();
}

void TLevelTextEdit::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TControlThemeColors& theme = ControlTheme();
  const TSize size = ClientSize();
  canvas.FillRect({0, 0, size.Width, size.Height}, theme.Window);
  canvas.FrameRect({0, 0, size.Width, size.Height}, theme.Frame);
  TControlText& text = LevelTextFont();
  const int32_t top = (size.Height - text.Height()) / 2;
  int32_t x = kLevelTextInset;
  int32_t caretX = x;
  for (int32_t i = FirstVisible; i < static_cast<int32_t>(Items_.size()); ++i) {
    if (i == Caret_) caretX = x;
    const char16_t item = Items_[static_cast<size_t>(i)];
    const int32_t width = ItemWidth(item);
    // An item that does not fit whole is left out, and so is everything after it.
    if (x + width > size.Width - kLevelTextInset) break;
    if (IsPlaceholder(item) && Display) {
      const auto [shown, color] = Display(item);
      canvas.FillRect({x, top, x + width, top + text.Height()}, color);
      text.Draw(canvas, x + 1, top, shown, theme.Text);
    } else {
      text.Draw(canvas, x, top, StringView(&item, 1), theme.Text);
    }
    x += width;
    if (i + 1 == Caret_) caretX = x;
  }
  if (HasFocus()) canvas.FillRect({caretX, top, caretX + 1, top + text.Height()}, theme.Text);
}

void TLevelTextEdit::OnMouseDown(platform::TMouseButton, platform::TShiftState, TPoint point) {
  SetFocus();
  int32_t x = kLevelTextInset;
  int32_t caret = static_cast<int32_t>(Items_.size());
  for (int32_t i = FirstVisible; i < static_cast<int32_t>(Items_.size()); ++i) {
    const int32_t width = ItemWidth(Items_[static_cast<size_t>(i)]);
    // The nearer edge wins: a click in the left half of an item puts the caret before it, in the
    // right half after it.
    if (x + width / 2 > point.X) {
      caret = i;
      break;
    }
    x += width;
  }
  SetCaret(caret);
}

bool TLevelTextEdit::OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool) {
  const int32_t count = static_cast<int32_t>(Items_.size());
  const bool ctrl = (shift & platform::ShiftState::Ctrl) != 0;
  const bool shifted = (shift & platform::ShiftState::Shift) != 0;
  switch (key.Key) {
    case platform::Vk::Back:
      if (Caret_ == 0) {
        SystemMessageBeep(0);
        return true;
      }
      Items_.erase(static_cast<size_t>(--Caret_), 1);
      Edited();
      return true;
    case platform::Vk::Delete:
      if (Caret_ >= count) {
        SystemMessageBeep(0);
        return true;
      }
      Items_.erase(static_cast<size_t>(Caret_), 1);
      Edited();
      return true;
    case platform::Vk::Home: SetCaret(0); return true;
    case platform::Vk::End: SetCaret(count); return true;
    case platform::Vk::Left: SetCaret(Caret_ - 1); return true;
    case platform::Vk::Right: SetCaret(Caret_ + 1); return true;
    case platform::Vk::Insert:
      if (!shifted) return false;
      Paste();
      return true;
    case 'V':
      if (!ctrl) return false;
      Paste();
      return true;
    default: return false;
  }
}

void TLevelTextEdit::OnChar(char16_t unit) {
  // Backspace and other control keys can also arrive as characters, and values up to 8 would
  // otherwise enter the row as placeholders.
  if (unit < 32) return;
  if (InsertItem(unit)) Edited();
}

void TLevelTextEdit::OnFocus(bool) { Invalidate(); }

// The clipboard's text up to its first control character, as far as the row has room.
void TLevelTextEdit::Paste() {
  Bytes bytes;
  if (!platform::Clipboard().Read("text/plain;charset=utf-8", bytes) && !platform::Clipboard().Read("text/plain", bytes))
    return;
  const String text = platform::Utf8ToUtf16(std::string(bytes.begin(), bytes.end()));
  bool changed = false;
  for (char16_t unit : text) {
    if (unit < 32 || Items_.size() >= static_cast<size_t>(kMaxLevelTextItems)) break;
    // The units go in directly and not through InsertItem, so a long paste scrolls and notifies
    // the owner once and ends without a beep when the row is full.
    Items_.insert(static_cast<size_t>(Caret_++), 1, unit);
    changed = true;
  }
  if (changed) Edited();
}

void TLevelTextEdit::Edited() {
  // Scrolling comes first, so the owner's handler finds the view already in step with the caret.
  Reflow();
  if (OnChanged) OnChanged();
}

}  // namespace qlx
