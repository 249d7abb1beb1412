// The hyphenation and thesaurus dialogs on a real display (Xvfb), driven by the X server's
// own input (XTest): the Thesaurus from its hot key puts the synonym typed into its lookup box
// in place of the word, in the word's capitals; the Hyphenation dialog sets the document's
// options and starts manual hyphenation, whose dialog places an optional hyphen. Each change
// goes back with one Undo.
#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/operations/selection/SelectionModel.h"
#include "platform/Forms.h"
#include "platform/ProgramRun.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "proofing/hyphenation/HyphManager.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/ui/support/DialogPoller.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XKey = test::XKey;
namespace XModifier = test::XModifier;

constexpr int32_t kUndoCommand = 3840;
constexpr int32_t kHyphenationCommand = 870;
constexpr uint32_t kF7Key = 0xFFC4;

void SaveProofingShot(const platform::TSurface& shot, const std::string& name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  platform::SaveSurfaceAsPng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
}

int32_t CountOptionalHyphensIn(TDoc& doc) {
  int32_t count = 0;
  for (int32_t p = 0; p < doc.MainParagraphCount(); ++p) {
    const String text = doc.Paragraph(p).PlainText();
    count += static_cast<int32_t>(std::count(text.begin(), text.end(), SpecialChar::OptionalHyphen));
  }
  return count;
}

class ProofingDialogsOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  ProofingDialogsOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/hyphenation_thesaurus.rtf") {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    Loaded = test::DumpModel(Doc());
  }
  void TearDown() override {
    Dialogs.Clear();
    TDialogsOnDisplayTest::TearDown();
  }

  // Once the dialog of the name is up (polling, as the keys that open a dialog return only
  // once it closes), runs the script on it, captures it and runs `closing`.
  void WhenDialogUp(const std::string& formName, std::function<void()> script, platform::TSurface* shot,
                    std::function<void()> closing) {
    Dialogs.WhenUp(formName, std::move(script), shot, std::move(closing));
  }
  void ExpectOneUndoRestores() {
    ASSERT_TRUE(ExecuteCommand(kUndoCommand));
    EXPECT_EQ(test::DumpModel(Doc()), Loaded);
  }

  test::TDialogPoller Dialogs;
  std::string Loaded;
};

// Shift+F7 on "Happy": the dialog shows its meanings; a synonym typed into the lookup box and
// inserted replaces the word with a capital first letter, as the word had.
TEST_F(ProofingDialogsOnDisplayTest, TheThesaurusReplacesTheWordAtTheCaret) {
  ClearSelection(Doc(), 0);
  Doc().Caret = TDocPos{0, 2};
  test::TOneShotTimer guard(60000, [] { test::RejectModalDialog(); });
  platform::TSurface lookup, typed;
  WhenDialogUp("ThesForm", [] {}, &lookup, [&] {
    Input.TypeIntoChild("LookupEdt", "glad");
    test::SettleEvents();
    test::CaptureModalDialog(typed);
    Input.ClickChild(platform::kOKButton);
  });
  Input.Key(kF7Key, XModifier::Shift);
  test::SettleEvents();
  ASSERT_EQ(Dialogs.Seen, std::vector<std::string>{"ThesForm"});
  SaveProofingShot(lookup, "thesaurus_dialog");
  SaveProofingShot(typed, "thesaurus_dialog_glad");
  EXPECT_EQ(platform::Utf16ToUtf8(Doc().Paragraph(0).PlainText()), "Glad\x02");
  ExpectOneUndoRestores();
}

// Tools > Hyphenation: "Manual..." closes the options and starts the run; the first word
// offered is hyphenated where the dialog suggests, the second run is cancelled. What the run
// did stays and goes back with one Undo; the dialog's automatic hyphenation box applies the
// option as its own step.
TEST_F(ProofingDialogsOnDisplayTest, TheHyphenationDialogsSetOptionsAndPlaceAHyphen) {
  ClearSelection(Doc(), 0);
  Doc().Caret = TDocPos{1, 0};
  test::TOneShotTimer guard(60000, [] { test::RejectModalDialog(); });
  platform::TSurface options, manual;
  TRect first, second;
  WhenDialogUp("HyphOptForm", [] {}, &options, [&] {
    WhenDialogUp("ManualHyphForm", [&] { first = test::ModalDialogScreenBounds(); }, &manual, [&] {
      WhenDialogUp("ManualHyphForm", [&] { second = test::ModalDialogScreenBounds(); }, nullptr,
                   [&] { Input.ClickChild("CancelBtn"); });
      Input.ClickChild("YesBtn");
    });
    Input.ClickChild("ManBtn");
  });
  ASSERT_TRUE(ExecuteCommand(kHyphenationCommand));
  test::SettleEvents();
  SaveProofingShot(options, "hyphenation_options_dialog");
  ASSERT_EQ(Dialogs.Seen, (std::vector<std::string>{"HyphOptForm", "ManualHyphForm", "ManualHyphForm"}));
  // The first word's dialog stands centred over the main window, raised by a fifteenth of its
  // height; the next one where the last one was left (its left edge and its bottom).
  TMainForm& main = *GetMainForm();
  const TPoint origin = main.ClientToScreen({0, 0});
  const TSize client = main.ClientSize();
  EXPECT_NEAR((first.Left + first.Right) / 2, origin.X + client.Width / 2, 1);
  EXPECT_NEAR((first.Top + first.Bottom) / 2, origin.Y + client.Height / 2 - client.Height / 15, 1)
      << "the dialog's middle is not a fifteenth of the main window above the window's middle";
  EXPECT_EQ(second.Left, first.Left);
  EXPECT_EQ(second.Bottom, first.Bottom);
  SaveProofingShot(manual, "manual_hyphenation_dialog");
  EXPECT_EQ(CountOptionalHyphensIn(Doc()), 1);
  ExpectOneUndoRestores();

  Dialogs.Seen.clear();
  WhenDialogUp("HyphOptForm", [&] { Input.ClickChild("AutoBx"); }, nullptr,
               [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(ExecuteCommand(kHyphenationCommand));
  test::SettleEvents();
  ASSERT_EQ(Dialogs.Seen, std::vector<std::string>{"HyphOptForm"});
  EXPECT_EQ(Doc().AutoHyphenation & 1, 1);
  ExpectOneUndoRestores();
  EXPECT_EQ(Doc().AutoHyphenation & 1, 0);
}

// "Customize..." in the Hyphenation dialog: a typed pattern is cleaned ("hy--phen-" becomes
// "hy-phen") and added; cancelling the Hyphenation dialog afterwards takes the confirmed
// custom patterns back too.
TEST_F(ProofingDialogsOnDisplayTest, CancellingTheOptionsTakesBackTheCustomPatterns) {
  TLangHyphData& english = GetHyphManager().GetLangData(1033);
  english.SetUserPatterns({});
  test::TOneShotTimer guard(60000, [] { test::RejectModalDialog(); });
  platform::TSurface customize;
  std::vector<std::string> patternsWhileOpen;
  WhenDialogUp("HyphOptForm", [] {}, nullptr, [&] {
    WhenDialogUp("CustomizeHyphForm",
                 [&] {
                   Input.TypeIntoChild("PatternEdt", "hy--phen-");
                   Input.ClickChild("AddBtn");
                 },
                 &customize, [&] {
                   WhenDialogUp("HyphOptForm", [] {}, nullptr, [&] {
                     for (const TUserPattern& p : english.UserPatterns)
                       patternsWhileOpen.push_back(platform::Utf16ToUtf8(p.Pattern));
                     Input.ClickChild(platform::kCancelButton);
                   });
                   Input.ClickChild(platform::kOKButton);
                 });
    Input.ClickChild("CustomizeBtn");
  });
  ASSERT_TRUE(ExecuteCommand(kHyphenationCommand));
  test::SettleEvents();
  SaveProofingShot(customize, "customize_hyphenation_dialog");
  ASSERT_EQ(Dialogs.Seen, (std::vector<std::string>{"HyphOptForm", "CustomizeHyphForm", "HyphOptForm"}));
  EXPECT_EQ(patternsWhileOpen, std::vector<std::string>{"hy-phen"});
  EXPECT_TRUE(english.UserPatterns.empty());
  EXPECT_EQ(test::DumpModel(Doc()), Loaded);
}

// Shift+F7 with the caret inside an initialism: the thesaurus looks up the word as spelling
// reads it, "U.S.A." whole, not the one letter between two dots.
class ThesaurusWordOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  ThesaurusWordOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/thesaurus_initialism.rtf") {}
  void TearDown() override {
    Dialogs.Clear();
    TDialogsOnDisplayTest::TearDown();
  }
  test::TDialogPoller Dialogs;
};

TEST_F(ThesaurusWordOnDisplayTest, TheWordAtTheCaretIsTheOneSpellingReads) {
  ClearSelection(Doc(), 0);
  const String text = Doc().Paragraph(0).PlainText();
  const std::size_t at = text.find(u"S.A.");
  ASSERT_NE(at, String::npos);
  Doc().Caret = TDocPos{0, static_cast<int32_t>(at)};
  test::TOneShotTimer guard(60000, [] { test::RejectModalDialog(); });
  std::string looked;
  Dialogs.WhenUp("ThesForm", [&] { looked = test::ModalDialogText("LookupEdt"); }, nullptr,
                 [&] { Input.ClickChild(platform::kCancelButton); });
  Input.Key(kF7Key, XModifier::Shift);
  test::SettleEvents();
  ASSERT_EQ(Dialogs.Seen, std::vector<std::string>{"ThesForm"});
  EXPECT_EQ(looked, "U.S.A.");
}

}  // namespace
}  // namespace qlx
