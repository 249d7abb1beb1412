#include "ui/document/printing/TwoSidedIllustrations.h"

#include "foundation/colors/ControlTheme.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <array>

namespace qlx {

namespace {

// Proportions of the picture, in thousandths of its width or height, so it scales with the box.
int32_t DuplexAt(int32_t origin, int32_t extent, int32_t thousandths) { return origin + extent * thousandths / 1000; }

struct TDuplexFrame {
  TRect Area;
  int32_t X(int32_t thousandths) const { return DuplexAt(Area.Left, Area.Width(), thousandths); }
  int32_t Y(int32_t thousandths) const { return DuplexAt(Area.Top, Area.Height(), thousandths); }
  int32_t Unit() const { return std::max(1, std::min(Area.Width(), Area.Height()) / 24); }
};

// The printer's body with its paper slot: a box with a darker top and a slot line.
void DrawDuplexPrinterBody(platform::TCanvas& canvas, const TDuplexFrame& f) {
  const TControlThemeColors& theme = ControlTheme();
  const TRect body{f.X(220), f.Y(300), f.X(780), f.Y(780)};
  canvas.FillRect(body, BlendColor(theme.ButtonFace, theme.ButtonShadow, 35));
  canvas.FillRect({body.Left, body.Top, body.Right, body.Top + 3 * f.Unit()}, theme.ButtonShadow);
  canvas.FrameRect(body, theme.DarkShadow);
  // Feet, so the picture reads as a machine standing on a desk.
  canvas.FillRect({body.Left + f.Unit(), body.Bottom, body.Left + 4 * f.Unit(), body.Bottom + f.Unit()}, theme.DarkShadow);
  canvas.FillRect({body.Right - 4 * f.Unit(), body.Bottom, body.Right - f.Unit(), body.Bottom + f.Unit()}, theme.DarkShadow);
}

// A sheet seen edge-on: a white strip; its text as dashes on the side named.
void DrawDuplexSheet(platform::TCanvas& canvas, const TDuplexFrame& f, int32_t left, int32_t right, int32_t y,
                     bool textAbove, bool textBelow) {
  const TControlThemeColors& theme = ControlTheme();
  const int32_t u = f.Unit();
  const TRect sheet{left, y, right, y + 2 * u};
  canvas.FillRect(sheet, theme.Window);
  canvas.FrameRect(sheet, theme.Text);
  const auto dashes = [&](int32_t top) {
    for (int32_t x = left + u; x + 3 * u <= right - u; x += 4 * u) canvas.FillRect({x, top, x + 3 * u, top + u}, theme.Selection);
  };
  if (textAbove) dashes(sheet.Top - 2 * u);
  if (textBelow) dashes(sheet.Bottom + u);
}

// An arrow along a horizontal line, pointing left (the way the sheet travels).
void DrawDuplexArrowLeft(platform::TCanvas& canvas, const TDuplexFrame& f, int32_t from, int32_t to, int32_t y) {
  const TColor ink = ControlTheme().Text;
  const int32_t u = f.Unit();
  canvas.FillRect({to, y, from, y + u}, ink);
  const std::array<TPoint, 3> head{{{to - 2 * u, y + u / 2}, {to + 2 * u, y - 2 * u}, {to + 2 * u, y + 3 * u}}};
  canvas.FillPolygon(head, ink, platform::TFillMode::Winding);
}

}  // namespace

void DrawDuplexIllustration(platform::TCanvas& canvas, const TRect& area, uint32_t mask) {
  const TControlThemeColors& theme = ControlTheme();
  canvas.FillRect(area, theme.Window);
  const TDuplexFrame f{area};
  DrawDuplexPrinterBody(canvas, f);
  const bool output = (mask & (DuplexPicture::OutputFaceUp | DuplexPicture::OutputSheet)) != 0;
  if (!output) {
    // The input tray on the right, the sheet on it going in; the arrow shows the way.
    canvas.FillRect({f.X(700), f.Y(420), f.X(970), f.Y(420) + f.Unit()}, theme.DarkShadow);
    DrawDuplexSheet(canvas, f, f.X(600), f.X(950), f.Y(420) - 3 * f.Unit(), (mask & DuplexPicture::PrintsFront) != 0,
                    false);
    if (mask & DuplexPicture::PrintsReverse) {
      // The reverse side's text shows under the sheet, beside the tray.
      const int32_t u = f.Unit();
      for (int32_t x = f.X(800) + u; x + 3 * u <= f.X(950); x += 4 * u)
        canvas.FillRect({x, f.Y(420) + 2 * u, x + 3 * u, f.Y(420) + 3 * u}, theme.Selection);
    }
    DrawDuplexArrowLeft(canvas, f, f.X(960), f.X(800), f.Y(180));
    return;
  }
  // The output tray on the left, under the slot the sheet leaves by.
  canvas.FillRect({f.X(30), f.Y(700), f.X(300), f.Y(700) + f.Unit()}, theme.DarkShadow);
  if (mask & DuplexPicture::OutputSheet) {
    const bool up = (mask & DuplexPicture::OutputFaceUp) != 0;
    DrawDuplexSheet(canvas, f, f.X(40), f.X(290), f.Y(700) - 5 * f.Unit(), up, !up);
  }
  DrawDuplexArrowLeft(canvas, f, f.X(200), f.X(40), f.Y(180));
}

void DrawBindingIllustration(platform::TCanvas& canvas, const TRect& area, bool tablet) {
  const TControlThemeColors& theme = ControlTheme();
  canvas.FillRect(area, theme.Window);
  const TDuplexFrame f{area};
  const int32_t u = f.Unit();
  // Two pages meeting at the binding: side by side for a book, one over the other for a tablet.
  const TRect first = tablet ? TRect{f.X(250), f.Y(60), f.X(750), f.Y(490)} : TRect{f.X(80), f.Y(150), f.X(490), f.Y(850)};
  const TRect second = tablet ? TRect{f.X(250), f.Y(510), f.X(750), f.Y(940)} : TRect{f.X(510), f.Y(150), f.X(920), f.Y(850)};
  for (const TRect& page : {first, second}) {
    canvas.FillRect(page, theme.Window);
    canvas.FrameRect(page, theme.Text);
    for (int32_t y = page.Top + 2 * u; y + u <= page.Bottom - 2 * u; y += 3 * u)
      canvas.FillRect({page.Left + 2 * u, y, page.Right - 2 * u, y + u}, theme.Selection);
  }
  // The binding's rings along the edge the pages share.
  if (tablet) {
    for (int32_t x = first.Left + 2 * u; x + 2 * u <= first.Right; x += 5 * u)
      canvas.FillRect({x, first.Bottom - u, x + 2 * u, second.Top + u}, theme.DarkShadow);
  } else {
    for (int32_t y = first.Top + 2 * u; y + 2 * u <= first.Bottom; y += 5 * u)
      canvas.FillRect({first.Right - u, y, second.Left + u, y + 2 * u}, theme.DarkShadow);
  }
}

}  // namespace qlx
