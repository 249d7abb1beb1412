// The hint of a list's row whose text the list cannot show whole: a window laid exactly over
// the row, in the tooltip colours, showing the whole text. The lists that use it (the board's
// lists, the check lists of dialogs) move it from row to row with the mouse and take it away
// when the mouse rests on a row that fits, leaves the list, or the list is clicked, scrolled
// or typed into.
#pragma once

#include "foundation/colors/ControlTheme.h"
#include "platform/Window.h"

#include <functional>

namespace qlx {

// A row needs the hint when its text and the 6 pixels around it take the width left beside
// the scroll bar (0 when the bar is hidden) or more.
bool ListRowNeedsHint(int32_t textWidth, int32_t listWidth, int32_t scrollBarWidth);

// The hint's place: from 2 pixels left of the list and 1 above the row, as wide as the text
// with the hint's borders and as high as the row with one pixel above and below. With
// `screen` the window moves left so that its right edge stays on it.
TRect ListRowHintBounds(int32_t listLeftOnScreen, const TRect& rowOnScreen, int32_t textWidth, const TRect* screen);

// The hint's place over a row whose text box (the text with 2 pixels each side) starts at
// `textBoxOnScreen`: one pixel up and left of the box, the text's width and 6 pixels wide, the
// row's height and 2 high, moved left so that it stays on `screen`. The hint's text stands 3
// pixels in, where the row draws it.
TRect RowHintBoundsOverText(TPoint textBoxOnScreen, int32_t textWidth, int32_t rowHeight, const TRect& screen);
inline constexpr int32_t kRowHintTextLeftOverText = 3;

class TListRowHint final : public platform::TWindow {
 public:
  // `bold`: the text is drawn bold, as the board's lists draw their rows.
  explicit TListRowHint(bool bold = true);

  // Shows the text over the row (already in screen pixels), its left `textLeft` pixels in.
  void ShowOver(const TRect& bounds, int32_t textLeft, StringView text);
  void HideHint();
  const String& Text() const { return Shown; }
  // Draws the line itself in the hint's area inside its frame (the list's own drawing of the
  // row, with a count or colours the plain text lacks); without it the text is drawn.
  std::function<void(platform::TCanvas& canvas, const TRect& area)> PaintLine;

  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;

 private:
  TControlText Font;
  String Shown;
  int32_t TextLeft = 0;
  bool Bold = true;
};

}  // namespace qlx
