// Every named command of the command table, in each selection state of each small fixture,
// after the program's real start-up (headless, the layout attached): a command that changed
// the document must come back through Undo to the saved bytes and the model dump it started
// from, through Redo to its first result, and through Undo again to the start. A crash, a
// hang or an inexact step fails and names the command and the state. Dialogs a command opens
// are answered with their OK button and their defaults.
#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/statistics/EditingTime.h"
#include "engine/operations/undo/Operation.h"
#include "platform/Application.h"
#include "platform/FileDialog.h"
#include "platform/Forms.h"
#include "platform/PopupMenu.h"
#include "platform/Printers.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/ui/sweep/CommandSweep.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/keys/DocEditCommands.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace qlx {
namespace {

// One started program serves every test of a shard: starting it per state would cost more
// than the commands.
class TSweepShell {
 public:
  static TSweepShell& Get() {
    static TSweepShell shell;
    return shell;
  }
  void Stop() {
    if (Session) test::StopTestShell(std::move(Session));
    Home.reset();
    platform::SetTestDefaultPrinter(u"");
  }

 private:
  TSweepShell() {
    // Print runs with no dialog when there is no display, on the default printer: the PDF
    // printer stands in for it, so the sweep prints every fixture to a file beside its copy
    // and nothing reaches a queue of the machine's.
    platform::SetTestDefaultPrinter(platform::kPdfPrinterName);
    Home = std::make_unique<test::TFakeHome>();
    Session = test::StartTestShell({u"-dss"});
    test::InstallHeadlessBoxes();
  }
  std::unique_ptr<test::TFakeHome> Home;
  std::unique_ptr<TShellSession> Session;
};

class TSweepEnvironment : public testing::Environment {
 public:
  void TearDown() override { TSweepShell::Get().Stop(); }
};
const testing::Environment* const gSweepEnvironment = testing::AddGlobalTestEnvironment(new TSweepEnvironment);

struct TSweepCase {
  const test::TSweepFixture* Fixture;
  test::TSweepState State;
};

std::vector<TSweepCase> AllSweepCases() {
  std::vector<TSweepCase> cases;
  for (const test::TSweepFixture& fixture : test::SweepFixtures())
    for (const test::TSweepState& state : fixture.States) cases.push_back({&fixture, state});
  return cases;
}

struct TSweepCounts {
  int Run = 0, Changed = 0, InexactUndo = 0, InexactRedo = 0, Dialogs = 0;
};

class CommandSweep : public testing::TestWithParam<TSweepCase> {
 protected:
  void SetUp() override {
    TSweepShell::Get();
    OpenFixture();
    // Paste pastes the fixture's first paragraph (notes, fields and pictures included) until a
    // command of the state copies something else: the same in every run of the state.
    const TDocRange first = GetParagraphRange(*Doc, 0);
    SetSelection(*Doc, first.Start.Par, first.Start.Offset, 0, first.End.Offset, first.End.Par);
    ExecuteCommand(3340);
  }
  void TearDown() override {
    platform::SetModalFormHook(nullptr);
    CloseAll();
  }

  void CloseAll() {
    TDocDispatcher* dispatcher = GetDocDispatcher();
    while (TDoc* doc = GetActiveDoc()) dispatcher->CloseDocument(*doc);
  }
  void OpenFixture() {
    CloseAll();
    // One private copy per state: a step that went wrong is opened afresh from it.
    if (FixtureFile.empty()) FixtureFile = test::PrivateFixtureCopy(GetParam().Fixture->File);
    ASSERT_TRUE(GetDocDispatcher()->OpenDocument(FixtureFile));
    Doc = GetActiveDoc();
    ASSERT_NE(Doc, nullptr);
    test::ApplySweepState(*Doc, GetParam().State);
    StartRtf = test::SavedRtf(*Doc);
    StartDump = test::DumpModel(*Doc);
    StartEditingMs = EditingTimeOf(*Doc).Milliseconds;
  }

  std::string RunName(int32_t id) const {
    return std::to_string(id) + " \"" + GetCommandName(id) + "\" on " + GetParam().Fixture->Name + ", " +
           test::SweepStateName(GetParam().State.Kind);
  }

  // Runs the command as the user would, answering any dialog with its OK button.
  void RunCommand(int32_t id) {
    platform::SetModalFormHook([this](platform::TForm& form) {
      ++Counts.Dialogs;
      for (const char* ok : {"OKBtn", "OK", "OkBtn"})
        if (form.HasControl(ok) && form.Enabled(ok)) {
          form.Click(ok);
          break;
        }
      if (form.IsOpen()) form.EndModal(platform::FormResult::Cancel);
    });
    // Open dialogs choose a picture or a small document; save dialogs are cancelled.
    platform::SetFileDialogAnswerer([this](const platform::TFileDialogSpec& spec) {
      ++Counts.Dialogs;
      platform::TFileDialogResult result;
      if (spec.Save || spec.ChooseFolder) return result;
      const bool pictures = spec.Filter.find("*.png") != std::string::npos;
      result.Accepted = true;
      String& chosen = pictures ? PictureFile : InsertedFile;
      if (chosen.empty())
        chosen = test::PrivateFixtureCopy(pictures ? "data/rtf/pictures/command_picture.png" : "data/rtf/sweep/inserted.rtf");
      result.Files = {chosen};
      return result;
    });
    // A menu's items are commands of their own, swept in their turn: menus choose nothing.
    platform::SetPopupMenuChooser([](const std::vector<platform::TMenuItem>&) { return 0; });
    ExecuteCommand(id);
    platform::SetPopupMenuChooser(nullptr);
    platform::SetModalFormHook(nullptr);
    platform::SetFileDialogAnswerer(nullptr);
  }

  // True when the document is where the step should have left it: the saved bytes, and the
  // model dump (only its document part when `documentOnly`: what the history holds for
  // undo or redo is no part of the document).
  bool Matches(const std::string& rtf, const std::string& dump, bool documentOnly, std::string& what) {
    const std::string nowRtf = test::SavedRtf(*Doc);
    const std::string nowDump = test::DumpModel(*Doc);
    const auto part = [&](const std::string& d) { return documentOnly ? test::DocumentPartOfDump(d) : d; };
    if (nowRtf == rtf && part(nowDump) == part(dump)) return true;
    what = nowRtf != rtf ? "saved file differs" : "model differs";
    if (Verbose) {
      // The two sides go to files for a diff.
      const std::string stem = "/tmp/sweep-" + std::to_string(VerboseCount++);
      std::ofstream(stem + "-expected.txt") << rtf << "\n" << dump;
      std::ofstream(stem + "-actual.txt") << nowRtf << "\n" << nowDump;
      what += ", see " + stem + "-*.txt";
    }
    return false;
  }

  // Undo, Redo, Undo: each must land exactly where it should. False after the first that
  // does not, which is counted and reported.
  bool UndoRedoUndo(const std::string& name, const std::string& afterRtf, const std::string& afterDump) {
    struct TStep {
      int32_t Command;
      const char* Name;
      bool Redo;
    } steps[] = {{EditCmd::Undo, "Undo", false}, {EditCmd::Redo, "Redo", true}, {EditCmd::Undo, "the second Undo", false}};
    for (const TStep& step : steps) {
      ExecuteCommand(step.Command);
      std::string what;
      const bool exact = step.Redo ? Matches(afterRtf, afterDump, false, what) : Matches(StartRtf, StartDump, true, what);
      if (exact) continue;
      ++(step.Redo ? Counts.InexactRedo : Counts.InexactUndo);
      ADD_FAILURE() << name << ": " << step.Name << " is inexact (" << what << ")";
      return false;
    }
    // With the history gone, nothing is held any more: what a redo kept goes with it.
    ClearRedoHistory(*Doc);
    ClearUndoHistory(*Doc);
    std::string what;
    if (Matches(StartRtf, StartDump, false, what)) return true;
    ++Counts.InexactUndo;
    ADD_FAILURE() << name << ": objects outlive the history that held them (" << what << ")";
    return false;
  }

  void SweepOne(int32_t id, test::TSweepWatch& watch) {
    TCommandManager& manager = *GetCommandManager();
    test::ApplySweepState(*Doc, GetParam().State);
    if (!manager.IsEnabled(id)) return;
    const std::string name = RunName(id);
    watch.Begin(name);
    ++Counts.Run;
    const int32_t before = History(*Doc).Current;
    const uint32_t lastId = LastOperationId(*Doc);
    // Every edit, undo and redo adds to the document's editing time, which is saved in whole
    // minutes: over many commands on a busy machine it passes half a minute, and the saved file
    // changes with no command to blame. Each command starts from the fixture's time.
    EditingTimeOf(*Doc).Milliseconds = StartEditingMs;
    RunCommand(id);
    {
      // Idle steps a command leaves behind (the jump to the next misspelling opens the spelling
      // menu) run here: their menus choose nothing, as the command's own do.
      platform::SetPopupMenuChooser([](const std::vector<platform::TMenuItem>&) { return 0; });
      platform::ProcessPendingEvents();
      platform::SetPopupMenuChooser(nullptr);
    }
    if (GetActiveDoc() != Doc) {
      // The command opened or made another document: ours is checked as it stands.
      TDocDispatcher& dispatcher = *GetDocDispatcher();
      while (dispatcher.Documents().size() > 1 && dispatcher.Documents().back() != Doc)
        dispatcher.CloseDocument(*dispatcher.Documents().back());
      dispatcher.SetActiveDoc(Doc);
    }
    const bool recorded = History(*Doc).Current != before || LastOperationId(*Doc) != lastId;
    const std::string afterRtf = test::SavedRtf(*Doc);
    const std::string afterDump = test::DumpModel(*Doc);
    if (Verbose) std::ofstream("/tmp/sweep-after-" + std::to_string(id) + ".rtf") << afterRtf;
    const bool viewChanged = test::ViewSettingsOf(afterRtf) != test::ViewSettingsOf(StartRtf);
    if (!recorded && test::WithoutViewSettings(afterRtf) == test::WithoutViewSettings(StartRtf) && afterDump == StartDump) {
      watch.End();
      // The zoom and the view kind are no edit; the next command starts from the fixture's.
      if (viewChanged) OpenFixture();
      return;
    }
    ++Counts.Changed;
    bool exact = false;
    if (!recorded && test::SweepNoUndoReason(id)) {
      watch.End();
      OpenFixture();
      return;
    }
    if (!recorded)
      ADD_FAILURE() << name << ": changed the document without an undo step"
                    << (Verbose ? "\n--- before\n" + StartRtf + "\n--- after\n" + afterRtf + "\n" + StartDump + "\n" + afterDump : "");
    else
      exact = UndoRedoUndo(name, afterRtf, afterDump);
    watch.End();
    // A step that did not come back exactly leaves a document the next command cannot be
    // judged on: the fixture is opened afresh.
    if (!exact || viewChanged) OpenFixture();
  }

  TDoc* Doc = nullptr;
  String FixtureFile, PictureFile, InsertedFile;
  std::string StartRtf, StartDump;
  double StartEditingMs = 0;
  TSweepCounts Counts;
  bool Verbose = std::getenv("QLX_SWEEP_VERBOSE") != nullptr;
  int VerboseCount = 0;
};

TEST_P(CommandSweep, EveryCommandUndoesAndRedoesExactly) {
  test::TSweepWatch watch(60);
  const char* only = std::getenv("QLX_SWEEP_ONLY");
  for (const int32_t id : test::SweepCommands()) {
    if (test::SweepSkipReason(id)) continue;
    if (only && std::to_string(id) != only) continue;
    SweepOne(id, watch);
  }
  std::printf("sweep %s, %s: %d run, %d changed, %d inexact undos, %d inexact redos, %d dialogs\n",
              GetParam().Fixture->Name, test::SweepStateName(GetParam().State.Kind).c_str(), Counts.Run,
              Counts.Changed, Counts.InexactUndo, Counts.InexactRedo, Counts.Dialogs);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CommandSweep, testing::ValuesIn(AllSweepCases()),
                         [](const testing::TestParamInfo<TSweepCase>& info) {
                           std::string name = std::string(info.param.Fixture->Name) + "_";
                           for (const char c : test::SweepStateName(info.param.State.Kind))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// Print is swept like any command: on a fixture with fields, a bookmark and a picture it writes
// the whole document to the PDF file beside it, and the document is left as it was.
TEST(CommandSweepPrint, PrintIsSweptAndWritesThePdfBesideTheDocumentUnchanged) {
  constexpr int32_t kPrintCommand = 280;
  EXPECT_EQ(test::SweepSkipReason(kPrintCommand), nullptr) << "the sweep leaves Print out";
  TSweepShell::Get();
  const String fixture = test::PrivateFixtureCopy("data/rtf/sweep/objects.rtf");
  ASSERT_TRUE(GetDocDispatcher()->OpenDocument(fixture));
  TDoc* doc = GetActiveDoc();
  ASSERT_NE(doc, nullptr);
  const std::string before = test::SavedRtf(*doc);
  const std::string pdf = platform::Utf16ToUtf8(fixture.substr(0, fixture.rfind(u'.'))) + ".pdf";
  std::remove(pdf.c_str());
  ASSERT_TRUE(GetCommandManager()->IsEnabled(kPrintCommand));
  ExecuteCommand(kPrintCommand);
  platform::ProcessPendingEvents();
  std::ifstream written(pdf, std::ios::binary);
  ASSERT_TRUE(written.good()) << "no PDF at " << pdf;
  std::string head(5, '\0');
  written.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  // The time of printing goes into the document's information; nothing else changes.
  std::string after = test::SavedRtf(*doc);
  const size_t printed = after.find("{\\printim");
  ASSERT_NE(printed, std::string::npos) << "the print time is not recorded";
  after.erase(printed, after.find('}', printed) + 1 - printed);
  EXPECT_EQ(after, before);
  GetDocDispatcher()->CloseDocument(*doc);
}

// The commands the sweep leaves out, each with its reason: the closing note lists them.
TEST(CommandSweepList, SkippedCommandsAreListedWithTheirReasons) {
  int skipped = 0;
  for (const int32_t id : test::SweepCommands())
    if (const char* why = test::SweepSkipReason(id)) {
      std::printf("skipped %d \"%s\": %s\n", id, GetCommandName(id).c_str(), why);
      ++skipped;
    }
  for (const int32_t id : test::SweepCommands())
    if (const char* why = test::SweepNoUndoReason(id))
      std::printf("no undo step by design %d \"%s\": %s\n", id, GetCommandName(id).c_str(), why);
  std::printf("%zu named commands, %d skipped\n", test::SweepCommands().size(), skipped);
  EXPECT_GT(test::SweepCommands().size(), 500u);
}

}  // namespace
}  // namespace qlx
