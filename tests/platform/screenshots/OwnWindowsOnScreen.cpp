#include "tests/platform/screenshots/OwnWindowsOnScreen.h"

#include "platform/Application.h"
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

bool HandleOwnInput(TXServerInput& x) {
  // Any shown window of this process takes the echo: they all share its one connection.
  QWidget* window = QApplication::activeModalWidget();
  if (!window) window = QApplication::activeWindow();
  for (QWidget* shown : QApplication::topLevelWidgets())
    if (!window && shown->isVisible() && shown->windowHandle()) window = shown;
  x.Sync();
  if (!window) {
    platform::ProcessPendingEvents();
    return true;
  }
  return x.WaitForInputHandled(uint32_t(window->winId()), std::chrono::seconds(60), [] { platform::WaitForEvents(10); });
}

uint32_t ModalDialogWindow() {
  QWidget* dialog = QApplication::activeModalWidget();
  return dialog ? uint32_t(dialog->winId()) : 0;
}

}  // namespace qlx::test
