// Convert Between Keyboard Layouts on a real display (Xvfb): the command asks for the two
// layouts, the lists never show the same one (choosing in the first list the layout the
// second shows moves the second away), OK converts the selected text (without a selection,
// the word at the caret) from the first to the second layout as one undoable step and Cancel
// leaves it as it was, recording nothing. The
// lists hold the desktop's own layouts (the system's XKB data), named as the desktop names
// them.
#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/text/KeyboardLayouts.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/SurfacePng.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "ui/dialogs/keyboard/KeyLayoutsDialog.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XKey = test::XKey;
namespace XModifier = test::XModifier;
constexpr int32_t kConvertBetweenLayoutsCommand = 3960;
constexpr uint16_t kUsEnglish = 0x0409, kRussian = 0x0419;

class KeyLayoutsOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  KeyLayoutsOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/page_dialogs.rtf") {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    SetInstalledKeyboardLayouts({kUsEnglish, kRussian});
    LayoutManager().LoadLayouts();
    LayoutManager().ActivateLayout(0);
  }
  void TearDown() override {
    SetInstalledKeyboardLayouts({});
    LayoutManager().LoadLayouts();
    TDialogsOnDisplayTest::TearDown();
  }
  std::u16string FirstWord() { return Doc().Paragraph(0).PlainText().substr(0, 5); }
};

TEST_F(KeyLayoutsOnDisplayTest, TheChosenPairConvertsTheSelectionAndCancelLeavesIt) {
  const std::u16string before = FirstWord();
  std::u16string converted;
  for (char16_t c : before) converted += LayoutManager().TranslateChar(c, 0, 1);
  ASSERT_NE(converted, before);
  struct TCase {
    const char* Name;
    const char* Closing;
    std::u16string Expected;
    bool SelectAll;  // else the caret stands in the first word, nothing selected
  } cases[] = {{"cancelled", platform::kCancelButton, before, true},
               {"confirmed", platform::kOKButton, converted, true},
               {"the word at the caret", platform::kOKButton, converted, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.SelectAll) {
      Input.Key('a', XModifier::Ctrl);
      test::SettleEvents();
    } else {
      // The closed dialog took the keyboard with it: the document's window gets it back.
      Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
      Input.FocusUnderPointer();
      Input.Keys({{XKey::Home, XModifier::Ctrl}, {XKey::Right}});
      ASSERT_TRUE(test::SettleUntil([&] { return !HasSelection(Doc()) && Doc().Caret.Par == 0 && Doc().Caret.Offset == 1; }))
          << "the caret in the first word, nothing selected: caret " << Doc().Caret.Par << ":" << Doc().Caret.Offset
          << ", selected " << HasSelection(Doc());
    }
    const int32_t stepsBefore = History(Doc()).Current;
    TKeyLayoutsForm* form = nullptr;
    SetModalFormObserver([&](TFormEx& shown) { form = dynamic_cast<TKeyLayoutsForm*>(&shown); });
    int32_t secondAfterRussian = -1;
    TRun run;
    RunDialog(
        run, "KeyLayoutsForm", [] { ExecuteCommand(kConvertBetweenLayoutsCommand); },
        [&] {
          // Russian in the first list takes it from the second, which moves to US English;
          // US English then in the first sends the second back to Russian.
          Input.ChooseItem("FromLstBx", 1);
          test::SettleUntil([&] { return form && form->Source() == 1; });
          secondAfterRussian = form ? form->Target() : -1;
          // The list has the keyboard: Home goes back to the first row (a second click on the
          // list would be a double click, which is OK).
          Input.Keys({{XKey::Home}});
          test::SettleUntil([&] { return form && form->Target() == 1; });
        },
        [&] { Input.ClickChild(c.Closing); });
    SetModalFormObserver(nullptr);
    ASSERT_TRUE(run.Scripted);
    EXPECT_EQ(secondAfterRussian, 0) << "the second list leaves the layout chosen in the first";
    if (c.Expected == converted) {
      std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
      test::WriteSurfacePng(run.Shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/key_layouts.png");
    }
    EXPECT_EQ(FirstWord(), c.Expected);
    if (c.Expected == before) {
      EXPECT_EQ(History(Doc()).Current, stepsBefore) << "Cancel records no step";
      EXPECT_FALSE(Doc().Modified());
      continue;
    }
    // OK is one step: Undo gives the word back.
    EXPECT_EQ(History(Doc()).Current, stepsBefore + 1);
    ExecuteCommand(3840);
    test::SettleUntil([&] { return FirstWord() == before; });
    EXPECT_EQ(FirstWord(), before);
  }
}

// No layouts set by the test: the dialog offers what the desktop has, and text typed on a
// German keyboard that should have been French comes out as the French keys give it.
class DesktopKeyLayoutsOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  DesktopKeyLayoutsOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/wrong_layout.rtf") {}
};

// The row of a layout in the dialog's lists, which show the layouts in the manager's order.
int32_t RowOfLayout(const std::u16string& caption) {
  for (int32_t i = 0; i < LayoutManager().Count(); ++i)
    if (LayoutManager().Caption(i) == caption) return i;
  return -1;
}

TEST_F(DesktopKeyLayoutsOnDisplayTest, TheListsHoldTheDesktopsLayoutsAndConvertBetweenThem) {
  Input.Key('a', XModifier::Ctrl);
  test::SettleEvents();
  TKeyLayoutsForm* form = nullptr;
  SetModalFormObserver([&](TFormEx& shown) { form = dynamic_cast<TKeyLayoutsForm*>(&shown); });
  int32_t rows = 0, german = -1, french = -1;
  std::string fromShown, toShown;
  TRun run;
  RunDialog(
      run, "KeyLayoutsForm", [] { ExecuteCommand(kConvertBetweenLayoutsCommand); },
      [&] {
        if (!form) return;
        rows = form->Form().ItemCount("FromLstBx");
        german = RowOfLayout(u"German");
        french = RowOfLayout(u"French");
        if (german < 0 || french < 0) return;
        Input.ChooseItem("FromLstBx", german);
        test::SettleUntil([&] { return form->Source() == german; });
        Input.ChooseItem("ToLstBx", french);
        test::SettleUntil([&] { return form->Target() == french; });
        fromShown = form->Form().Text("FromLstBx");
        toShown = form->Form().Text("ToLstBx");
      },
      [&] { Input.ClickChild(german >= 0 && french >= 0 ? platform::kOKButton : platform::kCancelButton); });
  SetModalFormObserver(nullptr);
  ASSERT_TRUE(run.Scripted);
  ASSERT_GE(german, 0) << "the desktop's German layout is offered";
  ASSERT_GE(french, 0) << "the desktop's French layout is offered";
  EXPECT_EQ(rows, LayoutManager().Count());
  EXPECT_GT(rows, 20) << "every layout the desktop has";
  for (const char16_t* name : {u"English (US)", u"Russian", u"Greek", u"Czech", u"Swedish"})
    EXPECT_GE(RowOfLayout(name), 0) << platform::Utf16ToUtf8(name);
  EXPECT_EQ(fromShown, "German");
  EXPECT_EQ(toShown, "French");
  EXPECT_EQ(Doc().Paragraph(0).PlainText().substr(0, 7), u"azertym");
  EXPECT_EQ(Doc().Paragraph(0).CharFormatAt(1)[TCharProp::Language], 0x040C) << "the text is French now";
}

}  // namespace
}  // namespace qlx
