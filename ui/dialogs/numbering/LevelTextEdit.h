// The one-line editor of a list level's label text: a row of items, each a literal character
// or a level placeholder shown as that level's sample number on the level's colour. The
// caret moves by item; typing, Backspace, Delete and pasting edit the row, which holds at
// most 255 items.
#pragma once

#include "platform/Types.h"
#include "platform/Window.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace qlx {

inline constexpr int32_t kMaxLevelTextItems = 255;

class TLevelTextEdit : public platform::TWindow {
 public:
  // A placeholder's shown text and background colour.
  std::function<std::pair<String, TColor>(char16_t placeholder)> Display;
  // After every edit by the user.
  std::function<void()> OnChanged;

  void SetItems(const String& items, int32_t caret);
  const String& Items() const { return Items_; }
  int32_t Caret() const { return Caret_; }
  void SetCaret(int32_t caret);
  // Inserts at the caret and moves the caret past it; false (with a beep) when full or when
  // the item is a control character other than a placeholder.
  bool InsertItem(char16_t item);
  // Removes every occurrence of the item, keeping the caret on the same neighbours.
  void RemoveItem(char16_t item);

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override;
  void OnChar(char16_t unit) override;
  void OnFocus(bool focused) override;

 private:
  int32_t ItemWidth(char16_t item);
  void Reflow();
  void Paste();
  void Edited();

  String Items_;
  int32_t Caret_ = 0;
  int32_t FirstVisible = 0;
};

// The colour a level's placeholder is shown on, levels 0-8.
TColor LevelPlaceholderColor(int level);

}  // namespace qlx
