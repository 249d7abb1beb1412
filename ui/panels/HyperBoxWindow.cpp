#include "ui/panels/HyperBoxWindow.h"

#include "platform/Canvas.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

THyperBoxWindow::THyperBoxWindow(platform::TWindow* parent)
    : platform::TWindow(parent, parent ? platform::TWindowKind::Child : platform::TWindowKind::TopLevel) {
  Box_.OnHotLinkChange = [this] { Invalidate(); };
}

void THyperBoxWindow::Relayout() {
  const TSize size = ClientSize();
  Box_.LayoutText(std::max(1, size.Width));
  const int32_t lineHeight = std::max(1, Box_.GetLineHeight());
  Box_.VisibleLines = std::max(1, (size.Height - Box_.TopMargin) / lineHeight);
  Box_.TopLine = Box_.ScrollBarChanged(Box_.TopLine);
  Invalidate();
}

void THyperBoxWindow::SetText(const String& text, int32_t topLine) {
  if (text == Box_.Text && topLine == Box_.TopLine) return;
  Box_.Text = text;
  Box_.TopLine = topLine;
  Relayout();
}

void THyperBoxWindow::ScrollLines(int32_t lines) {
  const int32_t before = Box_.TopLine;
  Box_.TopLine = Box_.ScrollBarChanged(Box_.TopLine + lines);
  if (Box_.TopLine != before) Invalidate();
}

void THyperBoxWindow::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  canvas.FillRect({0, 0, size.Width, size.Height}, Box_.BackColor);
  Box_.Paint(canvas, {0, 0}, size.Height);
}

void THyperBoxWindow::OnResize(TSize) { Relayout(); }

void THyperBoxWindow::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button == platform::TMouseButton::Left) Box_.MouseDown(point);
  Invalidate();
}

void THyperBoxWindow::OnMouseUp(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button == platform::TMouseButton::Left) Box_.MouseUp(point);
  Invalidate();
}

void THyperBoxWindow::OnDoubleClick(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button == platform::TMouseButton::Left) Box_.DoubleClick(point);
}

void THyperBoxWindow::OnMouseMove(platform::TShiftState, TPoint point) {
  Box_.MouseMove(point);
  SetCursor(Box_.HotLink() ? platform::TCursorShape::Hand : platform::TCursorShape::Arrow);
  const std::string hint = Box_.HintAt(point);
  SetHint(platform::Utf8ToUtf16(hint));
}

void THyperBoxWindow::OnMouseLeave() {
  Box_.MouseLeave();
  Invalidate();
}

void THyperBoxWindow::OnMouseWheel(int32_t delta, int32_t linesPerNotch, platform::TShiftState, TPoint) {
  ScrollLines(-delta / 120 * std::max(1, linesPerNotch));
}

}  // namespace qlx
