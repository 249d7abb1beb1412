// The hot-key dialogs on a real display (Xvfb), opened from their command and worked with the
// X server's keys and clicks: a key pressed into the box is assigned, taken from the command
// that had it after the user agreed, and the document then answers the key with the new
// command; Cancel gives every key back; a font size bound to a key chosen from the list of
// unused keys sizes the selection, a second key for the same size replaces the first, and the
// list of every key in force copies to the clipboard.
#include "engine/model/document/Doc.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "foundation/controls/HotKeyEdit.h"
#include "platform/Clipboard.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/ui/support/DialogPoller.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/MemoryClipboard.h"
#include "ui/shell/commands/CommandManager.h"
#include "ui/shell/commands/HotKeyManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XKey = test::XKey;
namespace XModifier = test::XModifier;

constexpr int32_t kHotKeysCommand = 642, kBold = 12120, kUnderline = 12160;
constexpr THotKeyCode kCtrlB = 0x4204;
constexpr const char* kHotKeysForm = "HotKeysFrm";

void SaveShot(const platform::TSurface& shot, const std::string& name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  platform::SaveSurfaceAsPng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
}

int RowOf(const std::string& list, const std::string& text) {
  const std::vector<std::string> items = test::ModalDialogListItems(list);
  const auto it = std::find(items.begin(), items.end(), text);
  return it == items.end() ? -1 : int(it - items.begin());
}

class HotKeyDialogsOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  HotKeyDialogsOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/page_dialogs.rtf") {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    GetHotKeyManager()->SetOverrides({});
    for (int list = 0; list < THotKeyManager::kValueListCount; ++list) GetHotKeyManager()->SetValueList(list, {});
  }

  // Picks the category, waits for its items, then picks the item: what a user's clicks and
  // arrow keys do in the two lists.
  void ChooseItemOfCategory(const std::string& category, const std::string& item) {
    ASSERT_GE(RowOf("CategoryLstBx", category), 0) << category;
    Input.ChooseItem("CategoryLstBx", RowOf("CategoryLstBx", category));
    ASSERT_TRUE(test::SettleUntil([&] { return RowOf("CmdLstBx", item) >= 0; })) << item;
    Input.ChooseItem("CmdLstBx", RowOf("CmdLstBx", item));
  }
  // Clicks into the hot-key box and presses the key there.
  void PressIntoBox(uint32_t key, unsigned modifiers) {
    Input.ClickChild("HotKeyBox");
    Input.Key(key, modifiers);
  }
  // The document's whole text selected by the user's Ctrl+A, then the key pressed on it.
  void PressOnSelectedText(uint32_t key, unsigned modifiers) {
    Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
    Input.FocusUnderPointer();
    Input.Key('a', XModifier::Ctrl);
    Input.Key(key, modifiers);
    test::SettleEvents();
  }
  int32_t FirstCharProp(TCharProp prop) { return GetCharFormatInParagraph(Doc(), 0, 2)[prop]; }
};

// Ctrl+B taken from Bold for Underline (Yes to the question) underlines the selected text;
// reopened, Bold shows no key and may get its original back, Cancel keeps Ctrl+B with
// Underline, and Restore with OK gives it back to Bold.
TEST_F(HotKeyDialogsOnDisplayTest, AKeyTakenFromItsCommandWorksForTheNewOneAndComesBack) {
  THotKeyManager& hotKeys = *GetHotKeyManager();
  Boxes->Boxes->Script = {ModalResult::Yes};
  TRun run;
  RunDialog(
      run, kHotKeysForm, [] { ExecuteCommand(kHotKeysCommand); },
      [&] {
        ChooseItemOfCategory("Font", "Underline");
        PressIntoBox('b', XModifier::Ctrl);
        Input.ClickChild("AssignBtn");
        EXPECT_TRUE(test::SettleUntil([&] { return test::ModalDialogListItems("AssignedLstBx").size() == 2; }));
      },
      [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  SaveShot(run.Shot, "hot_keys_assigned");
  ASSERT_EQ(Boxes->Boxes->Shown.size(), 1u);
  EXPECT_NE(Boxes->Boxes->Shown[0].Text.find("\"Ctrl+B\" hot key is already assigned to the \"Bold\" command"),
            std::string::npos)
      << Boxes->Boxes->Shown[0].Text;
  Boxes->Boxes->Shown.clear();
  EXPECT_EQ(hotKeys.FindCommand(kCtrlB), kUnderline);
  EXPECT_TRUE(hotKeys.GetCommandHotKeys(kBold).empty());

  ASSERT_EQ(FirstCharProp(TCharProp::Underline), 0);
  PressOnSelectedText('b', XModifier::Ctrl);
  EXPECT_NE(FirstCharProp(TCharProp::Underline), 0) << "Ctrl+B now underlines";
  EXPECT_EQ(FirstCharProp(TCharProp::Bold), 0) << "and no longer makes bold";

  // Bold shows "(None)" and may restore its original key; Cancel puts Ctrl+B back with Underline.
  struct TCase {
    const char* Closing;
    int32_t CtrlBOwner;
  } cases[] = {{platform::kCancelButton, kUnderline}, {platform::kOKButton, kBold}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Closing);
    std::vector<std::string> boldKeys;
    bool restorable = false;
    TRun again;
    RunDialog(
        again, kHotKeysForm, [] { ExecuteCommand(kHotKeysCommand); },
        [&] {
          ChooseItemOfCategory("Font", "Bold");
          test::SettleUntil([&] { return test::ModalDialogListItems("AssignedLstBx") == std::vector<std::string>{"(None)"}; });
          boldKeys = test::ModalDialogListItems("AssignedLstBx");
          restorable = test::ModalDialogControlEnabled("RestoreBtn");
          Input.ClickChild("RestoreBtn");
          test::SettleUntil([&] { return hotKeys.FindCommand(kCtrlB) == kBold; });
        },
        [&] { Input.ClickChild(c.Closing); });
    ASSERT_TRUE(again.Scripted);
    EXPECT_EQ(boldKeys, std::vector<std::string>{"(None)"});
    EXPECT_TRUE(restorable);
    EXPECT_EQ(hotKeys.FindCommand(kCtrlB), c.CtrlBOwner);
  }
  PressOnSelectedText('b', XModifier::Ctrl);
  EXPECT_EQ(FirstCharProp(TCharProp::Bold), 1) << "Ctrl+B makes bold again";
}

// "..." lists the unused keys; the first (F4) double-clicked goes into the box and is given
// to 24 pt, which F4 then sets on the selection. A second key for the size replaces F4.
TEST_F(HotKeyDialogsOnDisplayTest, AFontSizeTakesAKeyChosenFromTheUnusedOnes) {
  THotKeyManager& hotKeys = *GetHotKeyManager();
  test::TDialogPoller nested;
  platform::TSurface chooseShot;
  std::vector<std::string> offered;
  TRun run;
  RunDialog(
      run, kHotKeysForm, [] { ExecuteCommand(kHotKeysCommand); },
      [&] {
        ChooseItemOfCategory("Font Sizes", "24 pt");
        nested.WhenUp(
            "ChooseHotKeyFrm", [&] { offered = test::ModalDialogListItems("KeysLstBx"); }, &chooseShot,
            [&] { Input.DoubleClickChildItem("KeysLstBx", 0); });
        Input.ClickChild("ChooseBtn");
        test::SettleUntil([&] { return !nested.Seen.empty() && test::DialogIsUp(kHotKeysForm); }, 10000);
        Input.ClickChild("AssignBtn");
        test::SettleUntil([&] { return hotKeys.FindComplexHotKey(1, "48") != 0; });
      },
      [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  SaveShot(chooseShot, "choose_hot_key");
  SaveShot(run.Shot, "hot_keys_font_size");
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered[0], "F4") << "F1 to F3 run commands";
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "Ctrl+B"), 0);
  EXPECT_EQ(hotKeys.FindComplexHotKey(1, "48"), 0x7300u);

  PressOnSelectedText(0xFFC1 /* F4 */, XModifier::None);
  EXPECT_EQ(FirstCharProp(TCharProp::Size), 48);

  // Ctrl+Alt+J for the same size, then every key in force listed and copied as text.
  test::TMemoryClipboard clipboard;
  platform::SetClipboard(&clipboard);
  platform::TSurface assignedShot;
  RunDialog(
      run, kHotKeysForm, [] { ExecuteCommand(kHotKeysCommand); },
      [&] {
        ChooseItemOfCategory("Font Sizes", "24 pt");
        PressIntoBox('j', XModifier::Ctrl | XModifier::Alt);
        Input.ClickChild("AssignBtn");
        test::SettleUntil([&] { return hotKeys.FindComplexHotKey(1, "48") == 0x4A06u; });
        nested.WhenUp(
            "AssignedHotKeysForm", [&] { Input.ClickChild("CopyBtn"); }, &assignedShot,
            [&] { Input.ClickChild(platform::kCancelButton); });
        Input.ClickChild("ShowAllBtn");
        test::SettleUntil([&] { return nested.Seen.size() == 2 && test::DialogIsUp(kHotKeysForm); }, 10000);
      },
      [&] { Input.ClickChild(platform::kOKButton); });
  platform::SetClipboard(nullptr);
  SaveShot(assignedShot, "assigned_hot_keys");
  EXPECT_EQ(hotKeys.FindComplexHotKey(1, "48"), 0x4A06u);
  EXPECT_EQ(hotKeys.ValueList(1).size(), 1u) << "a value keeps one key";
  const std::string copied = clipboard.Data("text/plain;charset=utf-8");
  EXPECT_NE(copied.find("Ctrl+Alt+J\tFont size (24 pt)\n"), std::string::npos) << copied;
  EXPECT_EQ(copied.find("F4\t"), std::string::npos) << "F4 was replaced";
  EXPECT_NE(copied.find("Ctrl+B\tBold\n"), std::string::npos);
}

}  // namespace
}  // namespace qlx
