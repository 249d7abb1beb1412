/*
 * Finds X window ids and screen rectangles for this process's windows, and moves the real pointer
 * over them through the X server. A pointer move goes out through a TXServerInput made for that
 * call, and HandleOwnInput then runs this process's events until the move has been handled.
 * HandleShowingOf uses the same wait between the window's exposure and an idle pass.
 */
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"

#include "platform/Application.h"
#include "platform/Forms.h"
#include "platform/Screens.h"
#include "platform/Window.h"
#include "platform/qt/FormDialog.h"
#include "platform/qt/WindowWidget.h"
#include "tests/platform/screenshots/ScreenTesting.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace qlx::test {

uint32_t TopLevelWindowOf(platform::TWindow& window) {
  return uint32_t(window.Private().Widget->window()->winId());
}

uint32_t WindowOfForm(platform::TForm& form) { return uint32_t(form.Native().winId()); }

TRect ScreenRectOf(platform::TWindow& window) {
  QWidget& widget = *window.Private().Widget;
  const QPoint topLeft = widget.mapToGlobal(QPoint(0, 0));
  return {topLeft.x(), topLeft.y(), topLeft.x() + widget.width(), topLeft.y() + widget.height()};
}

bool HandleOwnInput(TXServerInput& x) {
  // Any shown window of this process takes the echo: they all share its one connection.
  QWidget* window = QApplication::activeModalWidget();
  // The modal dialog comes first, then the active window, then a visible top-level one. Widgets
  // without a native window are passed over, as winId() would create one.
  if (!window) window = QApplication::activeWindow();
  for (QWidget* shown : QApplication::topLevelWidgets())
    if (!window && shown->isVisible() && shown->windowHandle()) window = shown;
  x.Sync();
  // With no window to take the echo, only the events already pending are handled.
  if (!window) {
    platform::ProcessPendingEvents();
    return true;
  }
  return x.WaitForInputHandled(uint32_t(window->winId()), std::chrono::seconds(60), [] { platform::WaitForEvents(10); });
}

bool HandleShowingOf(platform::TWindow& window) {
  if (!WaitExposed(window)) return false;
  TXServerInput x;
  // The idle wait comes last, so the pass it counts runs after the showing's events.
  return HandleOwnInput(x) && WaitForIdle();
}

uint32_t ModalDialogWindow() {
  QWidget* dialog = QApplication::activeModalWidget();
  return dialog ? uint32_t(dialog->winId()) : 0;
}

void MoveMouse(platform::TWindow& window, TPoint point) {
  TXServerInput x;
  x.MoveTo(window.ClientToScreen(point));
  HandleOwnInput(x);
}

namespace {

// The desktop's corner (a pixel inside it) farthest from the middle of the rectangle.
TPoint DesktopCornerFarthestFrom(const TRect& away) {
  // An empty rectangle marks the start, so the first monitor is taken as it is and not joined to
  // the point 0,0.
  TRect desktop{0, 0, 0, 0};
  for (const platform::TMonitor& monitor : platform::Monitors())
    desktop = desktop.IsEmpty() ? monitor.Bounds
                                : TRect{std::min(desktop.Left, monitor.Bounds.Left), std::min(desktop.Top, monitor.Bounds.Top),
                                        std::max(desktop.Right, monitor.Bounds.Right),
                                        std::max(desktop.Bottom, monitor.Bounds.Bottom)};
  // On a desktop 1920 wide, a window from 100 to 500 has its middle at 300; 300 is less than 1620,
  // so the pointer goes to x 1919. A tie goes to the left or top.
  const int32_t middleX = (away.Left + away.Right) / 2, middleY = (away.Top + away.Bottom) / 2;
  const bool right = middleX - desktop.Left < desktop.Right - middleX;
  const bool bottom = middleY - desktop.Top < desktop.Bottom - middleY;
  return {right ? desktop.Right - 1 : desktop.Left, bottom ? desktop.Bottom - 1 : desktop.Top};
}

}  // namespace

void LeaveWindow(platform::TWindow& window) {
  TXServerInput x;
  x.MoveTo(DesktopCornerFarthestFrom(ScreenRectOf(window)));
  HandleOwnInput(x);
}

}  // namespace qlx::test
