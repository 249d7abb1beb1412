// The form's combo box as the program's boxes need it: the list opening and closing are
// reported, Up and Down may open the list, and the item highlighted in the open list is known.
#include "platform/Forms.h"

#include "platform/qt/FormDialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

#include <string>
#include <vector>

namespace qlx::platform {
namespace {

TFormSpec ComboForm() {
  TFormSpec spec;
  spec.Name = "ComboFrm";
  spec.Controls = {
      {.Name = "FontCmb", .Kind = TControlKind::ComboBox, .Items = {"Arial", "Courier", "Times"}, .ArrowsOpenList = true},
      {.Name = "SizeCmb", .Kind = TControlKind::ComboBox, .Items = {"8", "10", "12"}},
  };
  return spec;
}

void PressOn(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

TEST(FormComboTest, ArrowsOpenTheListAndOpeningAndClosingAreReported) {
  TForm form(ComboForm());
  std::vector<std::string> log;
  form.OnDropDown = [&](const std::string& name) { log.push_back("drop " + name); };
  form.OnCloseUp = [&](const std::string& name) { log.push_back("close " + name); };
  form.OnChange = [&](const std::string& name) { log.push_back("change " + name); };
  form.Open();
  form.SetValue("FontCmb", 1);
  form.SetValue("SizeCmb", 1);
  log.clear();
  auto* font = form.Native().findChild<QComboBox*>("FontCmb");
  auto* size = form.Native().findChild<QComboBox*>("SizeCmb");
  ASSERT_TRUE(font && size);

  // Down on the closed box opens its list and leaves the selection.
  PressOn(font, Qt::Key_Down);
  EXPECT_TRUE(form.DroppedDown("FontCmb"));
  EXPECT_EQ(form.Value("FontCmb"), 1);
  EXPECT_EQ(form.HighlightedItem("FontCmb"), 1);
  // Moving through the open list highlights without a change.
  font->view()->setCurrentIndex(font->model()->index(2, 0));
  EXPECT_EQ(form.HighlightedItem("FontCmb"), 2);
  EXPECT_EQ(form.Value("FontCmb"), 1);
  form.ShowDropDown("FontCmb", false);
  EXPECT_FALSE(form.DroppedDown("FontCmb"));
  EXPECT_EQ(form.HighlightedItem("FontCmb"), -1);
  EXPECT_EQ(log, (std::vector<std::string>{"drop FontCmb", "close FontCmb"}));

  // An ordinary box keeps the toolkit's arrows.
  log.clear();
  PressOn(size, Qt::Key_Down);
  EXPECT_FALSE(form.DroppedDown("SizeCmb"));
  EXPECT_EQ(form.Value("SizeCmb"), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"change SizeCmb"}));

  // The open list takes the width asked for, never less than the box.
  form.SetDroppedWidth("FontCmb", 400);
  form.ShowDropDown("FontCmb", true);
  EXPECT_GE(font->view()->window()->width(), 400);
  form.ShowDropDown("FontCmb", false);
}

}  // namespace
}  // namespace qlx::platform

#include "platform/Application.h"
#include "platform/ColorDialog.h"

#include <QColorDialog>
#include <QTimer>

namespace qlx::platform {
namespace {

TEST(ColorDialogTest, ChooseColorReturnsThePickedColourAndCancelKeepsIt) {
  // The dialog is answered from the loop it runs, as the user would.
  auto answer = [](bool accept, QColor pick) {
    QTimer::singleShot(0, [accept, pick] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->setCurrentColor(pick);
      if (accept) dialog->accept();
      else dialog->reject();
    });
  };
  TColor color = 0x0000FF;
  answer(true, QColor(0x12, 0x34, 0x56));
  EXPECT_TRUE(ChooseColor(color));
  EXPECT_EQ(color, 0x563412u);
  answer(false, QColor(0, 0, 0));
  EXPECT_FALSE(ChooseColor(color));
  EXPECT_EQ(color, 0x563412u);
}

}  // namespace
}  // namespace qlx::platform
