#include "ui/shell/startup/ShellStartup.h"

#include "engine/model/document/Doc.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "foundation/startup/StartupEnvironment.h"
#include "foundation/startup/StartupTable.h"
#include "platform/SystemMetrics.h"
#include "platform/Forms.h"
#include "platform/HookRegistry.h"
#include "platform/Unicode.h"
#include "platform/Window.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "tests/support/DemoForm.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "platform/Files.h"
#include "tests/support/FakeHome.h"
#include "tests/ui/sounds/SoundTestWaves.h"
#include "tests/support/TestEnvironment.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/HotKeyManager.h"
#include "ui/shell/window/MainForm.h"
#include "ui/sounds/SoundEvents.h"
#include "ui/document/files/DocDispatcher.h"

#include <gtest/gtest.h>

#include <memory>

namespace qlx {
namespace {

int gArgc = 1;
char gProgram[] = "quillora";
char* gArgv[] = {gProgram, nullptr};

// The program's own start-up, headless, under a scratch home; the toolkit of the test binary
// stays. Afterwards the steps the start-up put into the table are taken out again.
class ShellStartupTest : public testing::Test {
 protected:
  std::unique_ptr<TShellSession> Start(std::vector<String> arguments) {
    TShellOptions options;
    options.Mode = platform::ApplicationMode::Headless;
    options.OwnsToolkit = false;
    options.RestorePlacement = Placement;
    auto session = StartShell(gArgc, gArgv, std::move(arguments), options);
    auto boxes = std::make_unique<THeadlessMessageBoxes>();
    Boxes = boxes.get();
    OldBoxes = InstallMessageBoxBackend(std::move(boxes));
    return session;
  }
  void Stop(std::unique_ptr<TShellSession> session) {
    TShellOptions options;
    options.OwnsToolkit = false;
    options.RestorePlacement = Placement;
    StopShell(std::move(session), options);
  }
  void TearDown() override {
    test::ForgetShellStartup();
  }

  test::TFakeHome Home;
  bool Placement = false;  // design size unless a test asks for the stored placement
  THeadlessMessageBoxes* Boxes = nullptr;
  std::unique_ptr<IMessageBoxBackend> OldBoxes;
};

TEST_F(ShellStartupTest, TheMainWindowAndTheManagersStandUpAndGoAgain) {
  const String file = test::PrivateFixtureCopy("data/rtf/char_format.rtf");
  auto session = Start({u"-dss", file});
  TMainForm* form = GetMainForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form, session->MainForm.get());
  EXPECT_TRUE(form->IsVisible());
  EXPECT_NE(GetCommandManager(), nullptr);
  EXPECT_NE(GetHotKeyManager(), nullptr);
  ASSERT_NE(GetSoundManager(), nullptr);
  EXPECT_FALSE(GetSoundManager()->Muted());  // the start-up documents were opened muted
  EXPECT_TRUE(GlobalManagersExist());
  // The spelling checkers the program ships are installed, and English is checked.
  ASSERT_TRUE(SpellcheckManagerExists());
  TSpellchecker* english = GetSpellcheckManager().GetSpellchecker(0x0409, true);
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(english->CheckWord("receive", nullptr, true, nullptr, 0x0409), SpellResult::Correct);
  EXPECT_EQ(english->CheckWord("recieve", nullptr, true, nullptr, 0x0409), SpellResult::Misspelt);
  // The environment's metrics are the desktop's, scaled by the interface zoom.
  EXPECT_EQ(EnvironmentMetrics().Scaled.VScrollWidth,
            ScaledByInterfaceZoom(platform::GetSystemMetric(platform::TSystemMetric::VScrollWidth)));
  EXPECT_EQ(EnvironmentMetrics().Scaled.DragWidth,
            ScaledByInterfaceZoom(platform::GetSystemMetric(platform::TSystemMetric::DragDistance)));
  const int32_t minimum = ScaleDesignPixels(kMainMinimumDesignSize);
  EXPECT_EQ(platform::MinimumClientSize(*form), (TSize{minimum, minimum}));
  EXPECT_EQ(form->ClientSize(), (TSize{ScaleDesignPixels(kMainDesignClientSize.Width),
                                       ScaleDesignPixels(kMainDesignClientSize.Height)}));
  // The file of the command line is loaded and has its place in the document area.
  ASSERT_EQ(session->Documents->Documents().size(), 1u);
  EXPECT_GT(session->Documents->Documents()[0]->ParagraphCount(), 0);
  ASSERT_EQ(form->DocumentFrames().size(), 1u);
  // Its frame is captioned with the document's name.
  EXPECT_EQ(form->DocumentFrames()[0]->Title(), u"char_format.rtf");
  EXPECT_EQ(GetCommandTargetDoc(), session->Documents->Documents()[0]);

  // The after-start-up message arrives through the loop; then the refresh pass runs.
  EXPECT_FALSE(form->StartupFinished());
  platform::ProcessPendingEvents();
  EXPECT_TRUE(form->StartupFinished());

  Stop(std::move(session));
  EXPECT_EQ(GetMainForm(), nullptr);
  EXPECT_EQ(GetCommandManager(), nullptr);
  EXPECT_EQ(GetSoundManager(), nullptr);
  EXPECT_FALSE(GlobalManagersExist());
  EXPECT_FALSE(SpellcheckManagerExists());
}

// Closing asks about every document with unsaved work; only "No" lets it go.
TEST_F(ShellStartupTest, ClosingNeverDropsUnsavedWorkWithoutAsking) {
  const String file = test::PrivateFixtureCopy("data/rtf/char_format.rtf");
  auto session = Start({u"-dss", file});
  TMainForm& form = *GetMainForm();
  session->Documents->Documents()[0]->SetModified(true);
  const struct {
    int Answer;
    bool Closes;
  } cases[] = {{ModalResult::Cancel, false}, {ModalResult::Yes, false}, {ModalResult::No, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer);
    form.Show();
    Boxes->Shown.clear();
    Boxes->Script = {c.Answer, ModalResult::OK};
    EXPECT_EQ(form.CloseProgram(), c.Closes);
    ASSERT_FALSE(Boxes->Shown.empty());
    EXPECT_NE(Boxes->Shown[0].Text.find("Save changes to"), std::string::npos);
  }
  // The desktop session ends: without leave to ask, unsaved work keeps it going; with leave,
  // the user's "No" lets it end and the window then closes without asking again.
  Boxes->Shown.clear();
  EXPECT_FALSE(form.QueryEndSession(false));
  EXPECT_TRUE(Boxes->Shown.empty());
  Boxes->Script = {ModalResult::Cancel};
  EXPECT_FALSE(form.QueryEndSession(true));
  Boxes->Script = {ModalResult::No};
  EXPECT_TRUE(form.QueryEndSession(true));
  form.Show();
  Boxes->Shown.clear();
  EXPECT_TRUE(form.CloseProgram());
  EXPECT_TRUE(Boxes->Shown.empty());
  Stop(std::move(session));
  session = Start({u"-dss", file});
  // Nothing unsaved: no question.
  TMainForm& again = *GetMainForm();
  again.Show();
  Boxes->Shown.clear();
  EXPECT_TRUE(again.CloseProgram());
  EXPECT_TRUE(Boxes->Shown.empty());
  Stop(std::move(session));
}

// The user's hot keys are saved with the settings and come back at the next start.
TEST_F(ShellStartupTest, ChangedHotKeysSurviveARestart) {
  auto session = Start({});
  ASSERT_NE(GetHotKeyManager(), nullptr);
  EXPECT_EQ(GetHotKeyManager()->FindCommand(0x5304), 180);
  // Ctrl+S moves from Save to Cascade, as the hot-key dialog does it.
  GetHotKeyManager()->RemoveCommandHotKey(180, 0x5304);
  GetHotKeyManager()->SetCommandHotKeys(90000, {0x5304});
  Stop(std::move(session));

  session = Start({});
  EXPECT_EQ(GetHotKeyManager()->FindCommand(0x5304), 90000);
  EXPECT_EQ(GetHotKeyManager()->GetCommandHotKeys(180), std::vector<THotKeyCode>{0x7100});
  Stop(std::move(session));
}

// The sound choices are written with the other settings at exit and read at the next start;
// the shipped scheme is put into the user folder, and an existing file of its name is kept.
TEST_F(ShellStartupTest, SoundSettingsSurviveARestart) {
  const String folder = platform::Utf8ToUtf16(Home.Home) + u"/Documents/Quillora/";
  ASSERT_TRUE(platform::CreateDirectories(folder));
  auto session = Start({});
  ASSERT_NE(GetSoundManager(), nullptr);
  const auto shipped = platform::ReadWholeFile(folder + u"Basic.qsn");
  ASSERT_TRUE(shipped);
  EXPECT_TRUE(TSoundScheme::OpenBytes(u"Basic.qsn", *shipped));
  TSoundSettings& settings = GetSoundManager()->Settings();
  settings.SchemeFile = folder + u"Basic.qsn";
  settings.DisabledEvents = {12000};
  settings.SetCustomSound(2060, folder + u"save.wav");
  Stop(std::move(session));

  const Bytes mine = test::SchemeFile({test::SchemeSound("START", test::SilentWave(2))});
  platform::ReplaceFileAtomically(folder + u"Basic.qsn", mine);
  session = Start({});
  const TSoundSettings& read = GetSoundManager()->Settings();
  EXPECT_EQ(read.SchemeFile, folder + u"Basic.qsn");
  EXPECT_EQ(read.DisabledEvents, std::vector<int32_t>{12000});
  EXPECT_EQ(read.GetCustomSound(2060), folder + u"save.wav");
  EXPECT_FALSE(GetSoundManager()->TypingSoundsEnabled());
  Stop(std::move(session));
  EXPECT_EQ(platform::ReadWholeFile(folder + u"Basic.qsn"), mine);
}

// The stored placement comes back; "-m" maximises whatever was stored.
TEST_F(ShellStartupTest, TheMainWindowTakesItsStoredPlacement) {
  Placement = true;
  auto session = Start({u"-r"});
  TMainForm& form = *GetMainForm();
  EXPECT_EQ(platform::FrameState(form), platform::TFrameState::Normal);
  const TRect moved{100, 80, 700, 580};
  form.SetBounds(moved);
  const TRect placed = form.Bounds();
  Stop(std::move(session));

  session = Start({});
  EXPECT_EQ(GetMainForm()->Bounds(), placed);
  Stop(std::move(session));
  session = Start({u"-m"});
  EXPECT_EQ(platform::FrameState(*GetMainForm()), platform::TFrameState::Maximized);
  Stop(std::move(session));
}

// Deferred message boxes come one per idle pass, and none before the start-up has finished.
TEST_F(ShellStartupTest, TheIdlePassShowsDeferredBoxesOneAtATime) {
  auto session = Start({u"-dss"});
  QueueMessageDlg("first", TMsgDlgType::Information, MsgDlgButtons::OK, 255);
  RunIdlePass();
  EXPECT_TRUE(Boxes->Shown.empty());
  platform::ProcessPendingEvents();  // the after-start-up message
  RunIdlePass();
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  QueueMessageDlg("second", TMsgDlgType::Warning, MsgDlgButtons::OK, 255);
  QueueMessageDlg("third", TMsgDlgType::Warning, MsgDlgButtons::OK, 255);
  RunIdlePass();
  ASSERT_EQ(Boxes->Shown.size(), 2u);
  EXPECT_EQ(Boxes->Shown[1].Text, "second");
  RunIdlePass();
  ASSERT_EQ(Boxes->Shown.size(), 3u);
  EXPECT_TRUE(MessageDlgQueue().empty());
  Stop(std::move(session));
}

// Ends a modal form once the refresh pass has run inside its loop and taken the pending
// request (or gives up after a while). A pass that ran for another reason before the request
// was taken, as happens on a busy machine, does not end the wait.
class TModalWatcher final : public platform::TWindow {
 public:
  TModalWatcher(platform::TForm& form, uint64_t before) : Form(form), Before(before) { SetTimer(1, 20); }
  bool RefreshSeen = false;
  // The pending request was taken inside the loop; read when the loop ends, since closing the
  // form activates the main window again, which may ask for a refresh of its own.
  bool RequestTaken = false;

 protected:
  void OnTimer(uint32_t) override {
    RefreshSeen = RefreshPassCount() > Before;
    RequestTaken = RefreshSeen && !UIUpdateRequested();
    if (RequestTaken || ++Ticks > 250) {
      KillTimer(1);
      Form.EndModal(1);
    }
  }

 private:
  platform::TForm& Form;
  uint64_t Before;
  int Ticks = 0;
};

TEST_F(ShellStartupTest, TheRefreshPassRunsInsideModalLoops) {
  auto session = Start({u"-dss"});
  platform::ProcessPendingEvents();  // the after-start-up message
  ASSERT_TRUE(GetMainForm()->StartupFinished());
  platform::TForm form(test::DemoFormSpec());
  UpdateUI();
  TModalWatcher watcher(form, RefreshPassCount());
  RequestUIUpdate();
  form.ShowModal();
  EXPECT_TRUE(watcher.RefreshSeen);
  EXPECT_TRUE(watcher.RequestTaken);
  Stop(std::move(session));
}

// The program's real start-up fills every seam a lower layer left for it, as each seam
// declared itself. A seam whose feature is not built yet says so where it is declared; none
// may wait, and one that is filled must say who fills it.
TEST_F(ShellStartupTest, TheRealStartUpLeavesNoSeamEmpty) {
  auto session = Start({u"-dss"});
  std::string waiting;
  int seams = 0;
  for (const THookBase* hook : RegisteredHooks()) {
    ++seams;
    switch (hook->Filler()) {
      case THookFiller::Engine:
      case THookFiller::Program:
        EXPECT_TRUE(hook->Installed()) << "the start-up left empty: " << hook->Name();
        break;
      case THookFiller::NotYetBuilt:
        EXPECT_FALSE(hook->Installed()) << "filled now, so its declaration should say who fills it: " << hook->Name();
        waiting += std::string("  ") + hook->Name() + "\n";
        break;
      case THookFiller::Optional:
        break;
    }
  }
  EXPECT_GT(seams, 50);
  EXPECT_TRUE(waiting.empty()) << "seams waiting for features not built yet:\n" << waiting;
  Stop(std::move(session));
}

}  // namespace
}  // namespace qlx
