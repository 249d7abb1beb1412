/*
 * Reads and moves the mouse pointer in global screen coordinates, reports a window's client area
 * in them and raises a child window. Without an application object or a widget, the calls return
 * an empty value or do nothing.
 */
#include "platform/Pointer.h"

#include "platform/Keys.h"
#include "platform/Window.h"
#include "platform/qt/WindowWidget.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

namespace qlx::platform {

std::optional<TPoint> PointerScreenPosition() {
  if (!QGuiApplication::instance()) return std::nullopt;
  const QPoint at = QCursor::pos();
  return TPoint{at.x(), at.y()};
}

uint16_t HeldMouseButtons() {
  if (!QGuiApplication::instance()) return 0;
  // Qt gives the buttons as of the events it has handled so far, not the hardware's state.
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  uint16_t held = 0;
  if (buttons & Qt::LeftButton) held |= ShiftState::Left;
  if (buttons & Qt::RightButton) held |= ShiftState::Right;
  if (buttons & Qt::MiddleButton) held |= ShiftState::Middle;
  return held;
}

void MovePointerTo(TPoint screenPoint) {
  if (!QGuiApplication::instance()) return;
  QCursor::setPos(screenPoint.X, screenPoint.Y);
}

TRect ClientScreenRect(const TWindow& window) {
  const QWidget* w = const_cast<TWindow&>(window).Private().Widget;
  if (!w) return {};
  const QPoint origin = w->mapToGlobal(QPoint(0, 0));
  // Right and bottom are exclusive: a client 100 pixels wide at x 20 gives 20 and 120.
  return {origin.x(), origin.y(), origin.x() + w->width(), origin.y() + w->height()};
}

void BringChildToFront(TWindow& window) {
  if (QWidget* w = window.Private().Widget) w->raise();
}

}  // namespace qlx::platform
