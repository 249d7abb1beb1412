// The keys a dialog answers as the user presses them: Enter for the default button, Esc as
// the close box, F1 for help, and the "&" access keys of labels and buttons.
#include "platform/Forms.h"

#include "platform/Application.h"
#include "platform/Keys.h"
#include "platform/Window.h"
#include "platform/qt/FormDialog.h"
#include "platform/qt/WindowWidget.h"
#include "tests/support/DemoForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>

namespace qlx::platform {
namespace {

// Opens the form and waits until it is the active window, as keys only reach that one.
void OpenActive(TForm& form) {
  form.Open();
  form.Native().activateWindow();
  QElapsedTimer waited;
  waited.start();
  while (QApplication::activeWindow() != &form.Native() && waited.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(QApplication::activeWindow(), &form.Native());
}

// Sends a key press and release to the widget that has the focus, as the keyboard would.
void Press(TForm& form, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QWidget* target = form.Native().focusWidget() ? form.Native().focusWidget() : &form.Native();
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

TEST(FormKeysTest, EnterPressesTheDefaultButtonAfterValidation) {
  TForm form(test::DemoFormSpec());
  bool allow = false;
  form.OnValidate = [&] { return allow; };
  OpenActive(form);
  form.FocusControl("TitleEdt");
  Press(form, Qt::Key_Return);
  EXPECT_TRUE(form.IsOpen());  // vetoed
  allow = true;
  Press(form, Qt::Key_Return);
  EXPECT_FALSE(form.IsOpen());
  EXPECT_EQ(form.Result(), FormResult::OK);
}

TEST(FormKeysTest, EscapeAnswersCancelAndF1AsksForHelp) {
  TForm form(test::DemoFormSpec());
  std::vector<int32_t> help;
  form.OnHelp = [&](int32_t context) { help.push_back(context); };
  OpenActive(form);
  form.FocusControl("AlignCmb");
  Press(form, Qt::Key_F1);
  EXPECT_EQ(help, std::vector<int32_t>{4711});
  EXPECT_TRUE(form.IsOpen());
  Press(form, Qt::Key_Escape);
  EXPECT_FALSE(form.IsOpen());
  EXPECT_EQ(form.Result(), FormResult::Cancel);
}

// An owner-drawn control, as the themed lists, trees and colour combos are: it takes the
// arrows and leaves every other key.
class TDrawnControl : public TWindow {
 public:
  TDrawnControl() : TWindow(nullptr, TWindowKind::Child) {}
  bool OnKeyDown(const TMappedKey& key, TShiftState, bool) override {
    Keys.push_back(key.Key);
    return key.Key == Vk::Up || key.Key == Vk::Down;
  }
  void OnChar(char16_t unit) override { Typed += unit; }
  std::vector<TVirtualKey> Keys;
  std::u16string Typed;
};

TEST(FormKeysTest, DialogKeysPassAnOwnerDrawnControlThatLeavesThem) {
  const struct {
    const char* Name;
    int Key;
    bool Closes;
    int Result;
    int HelpCalls;
  } cases[] = {
      {"Enter presses the default button", Qt::Key_Return, true, FormResult::OK, 0},
      {"keypad Enter too", Qt::Key_Enter, true, FormResult::OK, 0},
      {"Esc cancels", Qt::Key_Escape, true, FormResult::Cancel, 0},
      {"F1 asks for help", Qt::Key_F1, false, 0, 1},
      {"a key the control takes stays with it", Qt::Key_Down, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFormSpec spec = test::DemoFormSpec();
    spec.Controls.push_back({.Name = "Drawn", .Kind = TControlKind::Custom, .Width = 80, .Height = 40});
    TForm form(spec);
    TDrawnControl drawn;
    form.AttachWindow("Drawn", drawn);
    int helpCalls = 0;
    form.OnHelp = [&](int32_t) { ++helpCalls; };
    OpenActive(form);
    form.FocusControl("Drawn");
    ASSERT_EQ(form.Native().focusWidget(), drawn.Private().Widget.data());
    const QString text = c.Key == Qt::Key_Escape ? QString(QChar(27)) : c.Key == Qt::Key_F1 || c.Key == Qt::Key_Down ? QString() : QString("\r");
    Press(form, c.Key, Qt::NoModifier, text);
    EXPECT_FALSE(drawn.Keys.empty()) << "the control is asked first";
    EXPECT_TRUE(drawn.Typed.empty()) << "a key that goes on types nothing";
    EXPECT_EQ(form.IsOpen(), !c.Closes);
    if (c.Closes) {
      EXPECT_EQ(form.Result(), c.Result);
    }
    EXPECT_EQ(helpCalls, c.HelpCalls);
    if (form.IsOpen()) form.EndModal(FormResult::Cancel);
  }
}

TEST(FormKeysTest, AccessKeysFocusTheLabelledControlAndPressButtons) {
  TForm form(test::DemoFormSpec());
  OpenActive(form);
  form.FocusControl("AlignCmb");
  // The shortcut map answers Alt+letter; tests post the shortcut as the platform would.
  auto alt = [&](int key) {
    QKeyEvent press(QEvent::ShortcutOverride, key, Qt::AltModifier);
    QKeyEvent event(QEvent::KeyPress, key, Qt::AltModifier);
    QWidget* target = form.Native().focusWidget();
    QApplication::sendEvent(target, &press);
    if (!press.isAccepted()) QApplication::sendEvent(target, &event);
    QCoreApplication::processEvents();
  };
  alt(Qt::Key_T);
  EXPECT_EQ(form.FocusedControl(), "TitleEdt");  // "&Title:" hands the focus on
  alt(Qt::Key_F);
  // Buttons show the press for a moment before they act.
  QElapsedTimer waited;
  waited.start();
  while (form.Value("FirstChk") != 1 && waited.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(form.Value("FirstChk"), 1);  // "Show on &first page" toggles
}

}  // namespace
}  // namespace qlx::platform
