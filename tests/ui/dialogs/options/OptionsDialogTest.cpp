// The Options dialog on the program's live options: switches reach the option words only on
// OK and Cancel leaves everything as it was; the enabling rules keep the values they disable;
// the full-screen set and the view-mode list store what they say; the Spellcheck page's
// exchange with Vurad Urar; and loading settings from a file, which replaces the settings
// file for a restart with this run's own arguments and keeps the exit from writing over it;
// the factory reset's restart, which passes the settings file's name as one argument.
#include "ui/dialogs/options/OptionsDialog.h"

#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/CommandLine.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/FileDialog.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/commands/CommandMenus.h"
#include "ui/dialogs/options/FactorySettingsDialog.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace qlx {
namespace {

class OptionsDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
    Boxes = test::InstallHeadlessBoxes();
  }
  void TearDown() override {
    SetModalFormObserver(nullptr);
    platform::SetFileDialogAnswerer(nullptr);
    ClearPendingProgram();
    test::StopTestShell(std::move(Session));
  }
  // Runs the dialog on a page; `act` works on it, then it ends with OK or Cancel.
  bool Run(int page, const std::function<void(platform::TForm&)>& act, bool ok) {
    SetModalFormObserver([&](TFormEx& form) {
      if (!form.Form().HasControl("CategoryLstBx")) return;
      act(form.Form());
      if (form.Form().IsOpen()) form.Form().Click(ok ? platform::kOKButton : platform::kCancelButton);
    });
    const bool accepted = ExecuteOptionsDialog(page);
    SetModalFormObserver(nullptr);
    return accepted;
  }
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
};

struct TSwitchCase {
  const char* Box;
  uint32_t* (*Word)();
  uint32_t Bit;
};

TEST_F(OptionsDialogTest, SwitchesReachTheOptionsOnOkOnly) {
  const TSwitchCase cases[] = {
      {"NewDocChkBx", [] { return &GeneralOptions().Flags; }, 1u << 24},
      {"HideDocBarChkBx", [] { return &ViewOptions().Flags; }, 1u << 8},
      {"DragDropChkBx", [] { return &EditOptions().Flags; }, 1u << 0},
      {"HighlightChkBx", [] { return &EditOptions().Flags; }, 1u << 16},  // inverted
      {"ReloadDocsChkBx", [] { return &LoadSaveOptions().Flags; }, 1u << 6},
      {"JustifyNbspChkBx", [] { return &GeneralOptions().FlagsDOn; }, 1u << 0},
      {"HeavyMarginsChkBx", [] { return &GeneralOptions().FlagsDOff; }, 1u << 2},
  };
  for (const TSwitchCase& c : cases) {
    SCOPED_TRACE(c.Box);
    const uint32_t before = *c.Word();
    EXPECT_FALSE(Run(0, [&](platform::TForm& f) { EXPECT_TRUE(f.Click(c.Box)); }, false));
    EXPECT_EQ(*c.Word(), before) << "Cancel changes nothing";
    EXPECT_TRUE(Run(0, [&](platform::TForm& f) { EXPECT_TRUE(f.Click(c.Box)); }, true));
    EXPECT_EQ(*c.Word() ^ before, c.Bit) << "OK flips exactly the box's bit";
  }
}

TEST_F(OptionsDialogTest, EnablingRulesKeepTheValuesTheyDisable) {
  GeneralOptions().FlagsDOff |= 1u << 9;  // clear the file history at exit
  Run(0, [](platform::TForm& f) {
    f.SetText("HistEdt", "0");
    EXPECT_FALSE(f.Enabled("ClrFilesChkBx"));
    EXPECT_FALSE(f.Enabled("RemoveObsoleteChkBx"));
    EXPECT_EQ(f.Value("ClrFilesChkBx"), 1);
    EXPECT_TRUE(f.Click("CompactRtfChkBx"));
    EXPECT_FALSE(f.Enabled("BinaryPicsChkBx"));
  }, true);
  EXPECT_EQ(GeneralOptions().Histories, 0);
  EXPECT_NE(GeneralOptions().FlagsDOff & (1u << 9), 0u);
  EXPECT_EQ(LoadSaveOptions().Flags & 1u, 0u);
}

TEST_F(OptionsDialogTest, FullScreenBoxesAndTheLastViewChoiceStoreWhatTheySay) {
  const char* parts[] = {"FSMenuChkBx", "FSToolbarsChkBx", "FSRulersChkBx", "FSScrollbarsChkBx",
                         "FSBoardChkBx", "FSDocBarChkBx", "FSStatusChkBx", "FSTaskbarChkBx"};
  for (const int checked : {0, 1}) {
    Run(1, [&](platform::TForm& f) {
      for (const char* part : parts)
        if (f.Value(part) != checked) f.Click(part);
    }, true);
    EXPECT_EQ(ViewOptions().FS_GUI, checked ? 0 : 255);
  }
  TOptionsHolder& holder = GetOptionsHolder();
  holder.Live.ViewModeTXT = 2;
  GeneralOptions().FlagsDOn &= ~(1u << 5);
  Run(1, [](platform::TForm& f) {
    f.SetValue("DefViewKindCmbBx", 1);
    f.NotifyChange("DefViewKindCmbBx");
    f.SetValue("DefViewCmbBx", 3);
    f.NotifyChange("DefViewCmbBx");
  }, true);
  EXPECT_NE(GeneralOptions().FlagsDOn & (1u << 5), 0u);
  EXPECT_EQ(holder.Live.ViewModeTXT, 2);
}

void CollectMenuCaptions(const TMenuNode& node, std::vector<std::string>& captions) {
  for (const auto& item : node.Items) {
    if (item->Visible) captions.push_back(item->Caption);
    CollectMenuCaptions(*item, captions);
  }
}

// "Show full filenames including paths" gives the recent documents of the main menu their
// folders as soon as the dialog's OK applies it; off, only a name two entries share keeps its
// folder. (The Window menu's numbered entry for the start-up's new document is left aside.)
TEST_F(OptionsDialogTest, FullFileNamesShowTheRecentDocumentsFolders) {
  GetOptionsHolder().RecentDocs.Items = {u"/c/A/Plan.rtf", u"/d/Memo.rtf", u"/e/Memo.rtf"};
  TMenuNode& menu = GetMainForm()->MainMenu();
  CommandUnitFlags() |= CommandFlag::RecentChanged;
  RebuildRecentDocumentsMenu(menu);
  const struct {
    int Checked;
    std::vector<std::string> Shown;
  } cases[] = {
      {1, {"/c/A/Plan.rtf", "/d/Memo.rtf", "/e/Memo.rtf"}},
      {0, {"Plan.rtf", "/d/Memo.rtf", "/e/Memo.rtf"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Checked);
    Run(0, [&](platform::TForm& f) {
      if (f.Value("FullNamesChkBx") != c.Checked) f.Click("FullNamesChkBx");
    }, true);
    EXPECT_EQ((GeneralOptions().Flags & 0x08000000u) != 0, c.Checked == 1);
    RebuildRecentDocumentsMenu(menu);
    std::vector<std::string> captions, files;
    CollectMenuCaptions(menu, captions);
    for (const std::string& caption : captions)
      if (caption.size() > 4 && caption[0] != '&' && caption.compare(caption.size() - 4, 4, ".rtf") == 0)
        files.push_back(caption);
    EXPECT_EQ(files, c.Shown);
  }
}

TEST_F(OptionsDialogTest, TurningSpellingOffAsksWhenVuradUrarNeedsIt) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    EditOptions().Flags = (EditOptions().Flags | (1u << 12)) & ~(1u << 13);
    GeneralOptions().SCFlags |= 0x80;
    Boxes->Script = {yes ? ModalResult::Yes : ModalResult::No};
    Run(5, [](platform::TForm& f) { f.Click("SpellAsYouTypeChkBx"); }, true);
    EXPECT_EQ((GeneralOptions().SCFlags & 0x80) == 0, yes);
    EXPECT_EQ((EditOptions().Flags & (1u << 12)) == 0, yes);
    EXPECT_EQ((EditOptions().Flags & (1u << 13)) != 0, yes);
  }
}

TEST_F(OptionsDialogTest, LoadingSettingsRestartsWithThisRunsArgumentsAndKeepsTheLoadedFile) {
  const std::string folder = test::MakeScratchFolder();
  const String settings = platform::Utf8ToUtf16(folder + "/Quillora.ini");
  // A name that a shell would split and run: it must reach nothing but the file copy.
  const String chosen = platform::Utf8ToUtf16(folder + "/my settings; touch pwned.ini");
  std::ofstream(platform::Utf16ToUtf8(chosen)) << "[General]\nHistories=7\n";
  TOptionsHolder& holder = GetOptionsHolder();
  holder.SetStorageChoice({false, false, settings});
  const std::vector<String> arguments = {u"-m", u"/tmp/a file.rtf"};
  SetCommandLineArguments(arguments);
  platform::SetFileDialogAnswerer([&](const platform::TFileDialogSpec& spec) {
    EXPECT_EQ(spec.Filter, "INI files (*.ini)|*.ini");
    platform::TFileDialogResult result;
    result.Accepted = true;
    result.Files = {chosen};
    return result;
  });
  Boxes->Script = {ModalResult::Yes};
  EXPECT_FALSE(Run(0, [](platform::TForm& f) { f.Click("LoadFileBtn"); }, true)) << "it closes as Cancel does";
  EXPECT_EQ(PendingProgram().Arguments, arguments);
  holder.SaveOptionsAtExit();
  std::ifstream in(platform::Utf16ToUtf8(settings));
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "[General]\nHistories=7\n") << "the exit leaves the loaded settings for the restart";
  holder.State &= ~TOptionsHolder::kStateSettingsReplaced;
}

TEST_F(OptionsDialogTest, FactoryResetRestartsWithTheSettingsFileAsOneArgument) {
  // A name with blanks and quotes: a command line joined from it would split or break it.
  const String name = u"my \"odd\" settings.ini";
  GetOptionsHolder().SetStorageChoice({false, false, name});
  SetModalFormObserver([](TFormEx& form) {
    if (form.Form().HasControl("SwitchBtn")) form.Form().Click("SwitchBtn");
  });
  Boxes->Script = {ModalResult::Yes};
  EXPECT_TRUE(ExecuteFactorySettings());
  EXPECT_EQ(PendingProgram().Arguments, (std::vector<String>{u"-dls", u"-sfn", name}));
  EXPECT_EQ(TestCopyArguments(), (std::vector<String>{u"-dls", u"-dss"}));
}

}  // namespace
}  // namespace qlx
