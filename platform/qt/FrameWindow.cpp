// The frame state and minimum size of a top-level window, on the toolkit's window states.
#include "platform/FrameWindow.h"

#include "platform/Window.h"
#include "platform/qt/WindowWidget.h"

#include <QWindow>

namespace qlx::platform {

void SetFrameState(TWindow& window, TFrameState state) {
  QWidget* widget = window.Private().Widget;
  if (!widget) return;
  switch (state) {
    // Assigning the whole state set clears a Minimized flag too, so this also restores a minimized
    // window.
    case TFrameState::Normal: widget->setWindowState(Qt::WindowNoState); break;
    // Or-ing the flag in keeps Maximized or FullScreen set beneath it, so the window can come back
    // in that state.
    case TFrameState::Minimized: widget->setWindowState(widget->windowState() | Qt::WindowMinimized); break;
    case TFrameState::Maximized: widget->setWindowState(Qt::WindowMaximized); break;
    case TFrameState::FullScreen: widget->setWindowState(Qt::WindowFullScreen); break;
  }
}

TFrameState FrameState(TWindow& window) {
  QWidget* widget = window.Private().Widget;
  if (!widget) return TFrameState::Normal;
  const Qt::WindowStates states = widget->windowState();
  // The flags can be set together, so the order decides: a maximized window that was minimized
  // carries both flags and reads as Minimized here.
  if (states & Qt::WindowMinimized) return TFrameState::Minimized;
  if (states & Qt::WindowFullScreen) return TFrameState::FullScreen;
  if (states & Qt::WindowMaximized) return TFrameState::Maximized;
  return TFrameState::Normal;
}

void SetMinimumClientSize(TWindow& window, TSize size) {
  if (QWidget* widget = window.Private().Widget) widget->setMinimumSize(size.Width, size.Height);
}

TSize MinimumClientSize(TWindow& window) {
  QWidget* widget = window.Private().Widget;
  if (!widget) return {};
  return {widget->minimumWidth(), widget->minimumHeight()};
}

bool IsExposed(TWindow& window) {
  QWidget* widget = window.Private().Widget;
  // A widget has no window handle until its native window is created; until then the answer is
  // false.
  return widget && widget->windowHandle() && widget->windowHandle()->isExposed();
}

}  // namespace qlx::platform
