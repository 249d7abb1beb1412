// Convert Between Keyboard Layouts on a real display (Xvfb): the command asks for the two
// layouts, the lists never show the same one (choosing in the first list the layout the
// second shows moves the second away), OK converts the selected text from the first to the
// second layout and Cancel leaves it as it was.
#include "engine/model/document/Doc.h"
#include "foundation/text/KeyboardLayouts.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "tests/support/SurfacePng.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "ui/dialogs/keyboard/KeyLayoutsDialog.h"
#include "ui/shell/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
  } cases[] = {{"cancelled", platform::kCancelButton, before}, {"confirmed", platform::kOKButton, converted}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Input.Key('a', XModifier::Ctrl);
    test::SettleEvents();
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
          Input.ChooseItem("FromLstBx", 0);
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
  }
}

}  // namespace
}  // namespace qlx
