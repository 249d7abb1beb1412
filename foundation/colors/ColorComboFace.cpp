/*
 * Paints the shell of a colour box in the current control theme, and the dotted focus mark that
 * fits inside it. The frame routine returns the rectangle the focus routine expects.
 */
#include "foundation/colors/ColorComboFace.h"

#include "foundation/colors/ControlTheme.h"

#include <algorithm>

namespace qlx {

TRect PaintColorComboFrame(platform::TCanvas& canvas, TSize size) {
  const TControlThemeColors& theme = ControlTheme();
  const TRect all{0, 0, size.Width, size.Height};
  canvas.FillRect(all, theme.Window);
  canvas.FrameRect(all, theme.Frame);
  // The drop button at the right: a down triangle.
  const int32_t button = std::min(size.Height, 17);
  const TRect drop{size.Width - button - 1, 1, size.Width - 1, size.Height - 1};
  canvas.FillRect(drop, theme.ButtonFace);
  const int32_t cx = (drop.Left + drop.Right) / 2;
  const int32_t cy = (drop.Top + drop.Bottom) / 2;
  // Four rows 7, 5, 3 and 1 pixels wide, each starting one pixel further right.
  for (int32_t i = 0; i < 4; ++i) canvas.FillRect({cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i}, theme.Text);
  return {3, 3, drop.Left - 2, size.Height - 3};
}

void PaintColorComboFocus(platform::TCanvas& canvas, const TRect& edit) {
  const TRect f{edit.Left - 1, edit.Top - 1, edit.Right + 1, edit.Bottom + 1};
  // Right and Bottom are exclusive, so the corners step back one pixel; the first point is
  // repeated to close the outline.
  const TPoint corners[] = {{f.Left, f.Top}, {f.Right - 1, f.Top}, {f.Right - 1, f.Bottom - 1}, {f.Left, f.Bottom - 1},
                            {f.Left, f.Top}};
  canvas.Polyline(corners, ControlTheme().Text, platform::TPenStyle::Dotted);
}

}  // namespace qlx
