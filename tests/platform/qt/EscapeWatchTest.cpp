#include "platform/Application.h"
#include "platform/Forms.h"
#include "platform/qt/FormDialog.h"
#include "tests/support/DemoForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

namespace qlx::platform {
namespace {

// Long work that raises a message box must let the user answer it, though every other
// window is deaf while the work runs.
TEST(EscapeWatchTest, AModalFormOpenedDuringTheWatchStillGetsItsKeys) {
  TEscapeWatch watch;
  TForm form(test::DemoFormSpec());
  PostTask([&] {
    QWidget* target = form.Native().focusWidget() ? form.Native().focusWidget() : &form.Native();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &esc);
    // Should the key have been swallowed, the form is ended here so the test cannot hang.
    if (form.IsOpen()) form.EndModal(FormResult::None);
  });
  EXPECT_EQ(form.ShowModal(), FormResult::Cancel);
  EXPECT_FALSE(watch.EscapePressed());  // that Esc answered the form, not the work
}

}  // namespace
}  // namespace qlx::platform
