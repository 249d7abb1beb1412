#include "tests/platform/screenshots/OwnWindowsOnScreen.h"

#include "platform/Forms.h"
#include "platform/Window.h"
#include "platform/qt/FormDialog.h"
#include "platform/qt/WindowWidget.h"

#include <QApplication>
#include <QWidget>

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

uint32_t ModalDialogWindow() {
  QWidget* dialog = QApplication::activeModalWidget();
  return dialog ? uint32_t(dialog->winId()) : 0;
}

}  // namespace qlx::test
