/*
 * Makes a window's widget pass mouse input on to what lies beneath it; without a widget, nothing
 * happens.
 */
#include "platform/MouseThrough.h"

#include "platform/qt/WindowWidget.h"

namespace qlx::platform {

void LetMouseThrough(TWindow& window) {
  if (QWidget* widget = window.Private().Widget) {
    widget->setWindowFlag(Qt::WindowTransparentForInput, true);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
}

}  // namespace qlx::platform
