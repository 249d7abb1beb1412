#include "platform/qt/ModalRun.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace qlx::platform {

namespace {

// The control of a lasting window (no menu, no tooltip) that had the keyboard last.
QPointer<QWidget>& LastKeyboardControl() {
  static QPointer<QWidget> control;
  return control;
}

bool IsPassingWindow(const QWidget& widget) {
  const Qt::WindowType type = widget.window()->windowType();
  return type == Qt::Popup || type == Qt::ToolTip;
}

// Where the keyboard was before a modal dialog took it: the active window and its focused
// control; while no window is active (the keyboard following the pointer, a menu just
// closed), the control that had it last, or else the dialog's owner.
struct TKeyboardPlace {
  QPointer<QWidget> Window;
  QPointer<QWidget> Control;
};

TKeyboardPlace KeyboardPlaceBefore(const QDialog& dialog) {
  TKeyboardPlace place;
  QWidget* control = QApplication::focusWidget();
  if (!control || IsPassingWindow(*control)) control = LastKeyboardControl();
  QWidget* window = QApplication::activeWindow();
  if (!window || IsPassingWindow(*window)) window = control ? control->window() : nullptr;
  if (!window && dialog.parentWidget()) window = dialog.parentWidget()->window();
  if (window == &dialog) return place;
  place.Window = window;
  place.Control = control && window && control->window() == window ? control : nullptr;
  return place;
}

void GiveKeyboardBack(const TKeyboardPlace& place) {
  if (!place.Window || !place.Window->isVisible()) return;
  // A dialog the ended one opened and left open keeps the keyboard.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != place.Window) return;
  place.Window->activateWindow();
  if (place.Control && place.Control->isVisible() && place.Control->isEnabled())
    place.Control->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace

void FollowKeyboardPlace() {
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
    if (now && !IsPassingWindow(*now)) LastKeyboardControl() = now;
  });
}

int RunModalDialog(QDialog& dialog) {
  const TKeyboardPlace place = KeyboardPlaceBefore(dialog);
  const int result = dialog.exec();
  GiveKeyboardBack(place);
  return result;
}

}  // namespace qlx::platform
