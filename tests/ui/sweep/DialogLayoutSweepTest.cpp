// Every dialog and tool window that a named command opens, and every panel of the Control
// Board, after the program's real start-up, laid out at the interface font's own size and at
// 160 %, in the light and in the dark colour mode: on every page, no caption is cut, no control
// leaves the form and none lies over another. The dialogs are cancelled and the tool windows
// closed, so the document is never changed by them.
#include "engine/model/document/Doc.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/colors/ColorModes.h"
#include "platform/Application.h"
#include "platform/FileDialog.h"
#include "platform/Forms.h"
#include "platform/PopupMenu.h"
#include "platform/Printers.h"
#include "tests/platform/screenshots/FormLayoutCheck.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/ui/sweep/CommandSweep.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/keys/DocEditCommands.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace qlx {
namespace {

// The places a dialog is opened from: the states of the sweep's fixtures whose dialogs differ
// (text, a selection, a table cell, a note, pictures and fields).
struct TLayoutPlace {
  const char* Fixture;
  test::TSweepStateKind State;
};
constexpr TLayoutPlace kLayoutPlaces[] = {
    {"notes", test::TSweepStateKind::CaretMidParagraph},
    {"notes", test::TSweepStateKind::Word},
    {"notes", test::TSweepStateKind::Note},
    {"table", test::TSweepStateKind::TableCell},
    {"objects", test::TSweepStateKind::Word},
};

// Commands the sweep leaves out that still open dialogs worth checking: cancelled, they write
// and change nothing.
// Customize Toolbars (645, 646) is left out: it is no dialog but a mode of the bars, in which
// commands are dragged rather than run.
bool OpensOnlyADialogWhenCancelled(int32_t id) {
  return (id >= 180 && id <= 235) || (id >= 640 && id <= 644);
}

struct TLayoutMode {
  int32_t Percent;
  int ColorMode;  // 0 light, 1 dark
  std::string Name() const { return std::to_string(Percent) + " %" + (ColorMode ? ", dark" : ", light"); }
};

// One started program serves every place of a shard.
class TLayoutSweepShell : public testing::Environment {
 public:
  void SetUp() override {
    // Print runs with no dialog when there is no display: the PDF printer stands in for the
    // machine's default, so nothing reaches a queue.
    platform::SetTestDefaultPrinter(platform::kPdfPrinterName);
    Home = std::make_unique<test::TFakeHome>();
    Session = test::StartTestShell({u"-dss"});
    test::InstallHeadlessBoxes();
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
    Home.reset();
    platform::SetTestDefaultPrinter(u"");
  }

 private:
  std::unique_ptr<test::TFakeHome> Home;
  std::unique_ptr<TShellSession> Session;
};
const testing::Environment* const gLayoutSweepShell = testing::AddGlobalTestEnvironment(new TLayoutSweepShell);

class DialogLayoutSweep : public testing::TestWithParam<TLayoutPlace> {
 protected:

  TDoc* OpenPlace(const TLayoutPlace& place) {
    TDocDispatcher& dispatcher = *GetDocDispatcher();
    while (TDoc* doc = GetActiveDoc()) dispatcher.CloseDocument(*doc);
    for (const test::TSweepFixture& fixture : test::SweepFixtures()) {
      if (std::string(fixture.Name) != place.Fixture) continue;
      String& copy = FixtureCopies[fixture.Name];
      if (copy.empty()) copy = test::PrivateFixtureCopy(fixture.File);
      if (!dispatcher.OpenDocument(copy)) return nullptr;
      for (const test::TSweepState& state : fixture.States)
        if (state.Kind == place.State) PlaceState = state;
      return GetActiveDoc();
    }
    return nullptr;
  }

  static std::set<platform::TForm*> OpenFormWindows() {
    std::set<platform::TForm*> windows;
    for (platform::TForm* form : platform::OpenForms())
      if (!form->Embedded()) windows.insert(form);
    return windows;
  }

  // Checks the open form on each of its pages.
  void CheckPages(platform::TForm& form, const std::string& where) {
    std::vector<std::string> pageControls;
    for (const auto& [name, kind] : form.ControlList())
      if (kind == platform::TControlKind::PageControl && form.ShownWithForm(name)) pageControls.push_back(name);
    const auto check = [&](const std::string& page) {
      for (const std::string& fault : test::WholeFormLayoutFaults(form))
        Faults[form.Caption() + page].insert(fault + " (" + where + ")");
    };
    if (std::getenv("QLX_LAYOUT_VERBOSE"))
      std::printf("form \"%s\": %d wide, title bar %d\n", form.Caption().c_str(), form.ClientSize().Width,
                  form.CaptionBarWidth());
    check("");
    for (const std::string& pages : pageControls) {
      const int32_t first = form.Value(pages);
      const int32_t count = form.ItemCount(pages);
      for (int32_t page = 0; page < count; ++page) {
        if (page == first) continue;
        form.SetValue(pages, page);
        platform::ProcessPendingEvents();
        check(", page " + std::to_string(page + 1));
      }
      form.SetValue(pages, first);
    }
  }

  // Runs the command with every dialog checked and cancelled, every file dialog and menu
  // answered with nothing, and every tool window it opens (a window the user works beside,
  // without a modal loop) checked and closed; true when a dialog or tool window showed.
  bool RunChecked(int32_t id, TDoc& doc, const std::string& where) {
    bool shown = false;
    const std::set<platform::TForm*> windowsBefore = OpenFormWindows();
    platform::SetModalFormHook([&](platform::TForm& form) {
      shown = true;
      CheckPages(form, where);
      if (form.IsOpen()) form.EndModal(platform::FormResult::Cancel);
    });
    platform::SetFileDialogAnswerer([](const platform::TFileDialogSpec&) { return platform::TFileDialogResult{}; });
    platform::SetPopupMenuChooser([](const std::vector<platform::TMenuItem>&) { return 0; });
    const int32_t before = History(doc).Current;
    ExecuteCommand(id);
    platform::ProcessPendingEvents();
    for (platform::TForm* window : OpenFormWindows()) {
      if (windowsBefore.count(window)) continue;
      shown = true;
      CheckPages(*window, where + ", a tool window");
      // Closed by its close box, as the user would.
      if (window->IsOpen()) window->CloseBox();
      if (window->IsOpen()) window->EndModal(platform::FormResult::Cancel);
    }
    platform::SetPopupMenuChooser(nullptr);
    platform::SetFileDialogAnswerer(nullptr);
    platform::SetModalFormHook(nullptr);
    // A command that edits without a dialog is taken back, so the next one finds the place.
    if (GetActiveDoc() == &doc && History(doc).Current != before) ExecuteCommand(EditCmd::Undo);
    return shown;
  }

  std::map<std::string, String> FixtureCopies;
  test::TSweepState PlaceState{test::TSweepStateKind::CaretAtStart};
  std::map<std::string, std::set<std::string>> Faults;  // by dialog caption and page
};

TEST_P(DialogLayoutSweep, NoDialogCutsACaptionOrOverlapsControlsAtEitherFontSizeOrColourMode) {
  // The first mode finds which commands open dialogs here; the others open only those.
  const TLayoutPlace& place = GetParam();
  std::vector<int32_t> dialogCommands;
  const TLayoutMode modes[] = {{100, 0}, {160, 0}, {100, 1}, {160, 1}};
  for (const TLayoutMode& mode : modes) {
    SelectColorMode(mode.ColorMode);
    std::optional<test::TLargerInterfaceFont> larger;
    if (mode.Percent != 100) larger.emplace(mode.Percent);
    const bool discovering = &mode == &modes[0];
    TDoc* doc = OpenPlace(place);
    ASSERT_NE(doc, nullptr) << place.Fixture;
    const std::vector<int32_t> commands = discovering ? test::SweepCommands() : dialogCommands;
    for (const int32_t id : commands) {
      if (discovering && test::SweepSkipReason(id) && !OpensOnlyADialogWhenCancelled(id)) continue;
      if (GetActiveDoc() != doc) doc = OpenPlace(place);
      // Each command finds the selection where the place puts it, whatever the last one did.
      test::ApplySweepState(*doc, PlaceState);
      if (!GetCommandManager()->IsEnabled(id)) continue;
      const std::string where = std::to_string(id) + " \"" + GetCommandName(id) + "\" on " + place.Fixture + ", " +
                                mode.Name();
      const bool shown = RunChecked(id, *doc, where);
      if (std::getenv("QLX_LAYOUT_VERBOSE")) std::printf("%s%s\n", where.c_str(), shown ? ": dialog" : "");
      if (shown && discovering) dialogCommands.push_back(id);
    }
  }
  SelectColorMode(0);
  std::printf("%zu commands open dialogs on %s, each checked in %zu modes\n", dialogCommands.size(), place.Fixture,
              std::size(modes));
  EXPECT_GT(dialogCommands.size(), 10u) << "the commands opened few dialogs: the sweep did not reach them";
  std::string report;
  for (const auto& [dialog, faults] : Faults) {
    report += dialog + ":\n";
    for (const std::string& fault : faults) report += "  " + fault + "\n";
  }
  EXPECT_EQ(report, "");
}

// The Control Board's panels, each brought forward on the board in every mode: the panels
// made of a form's controls are checked as the board shows them (the others draw lists of
// their own, with no controls to cut).
TEST_P(DialogLayoutSweep, NoBoardPanelCutsACaptionOrOverlapsControlsAtEitherFontSizeOrColourMode) {
  const TLayoutPlace& place = GetParam();
  std::set<std::string> checkedPanels;
  const TLayoutMode modes[] = {{100, 0}, {160, 0}, {100, 1}, {160, 1}};
  for (const TLayoutMode& mode : modes) {
    SelectColorMode(mode.ColorMode);
    std::optional<test::TLargerInterfaceFont> larger;
    if (mode.Percent != 100) larger.emplace(mode.Percent);
    TDoc* doc = OpenPlace(place);
    ASSERT_NE(doc, nullptr) << place.Fixture;
    test::ApplySweepState(*doc, PlaceState);
    for (int panel = 0; panel < kBoardPanelCount; ++panel) {
      ShowControlBoardPanel(panel);
      platform::ProcessPendingEvents();
      if (!ControlBoardPanelShown(panel)) continue;
      const std::string where = std::string("the board's ") + BoardPanelInfo(panel).MenuCaption + " panel on " +
                                place.Fixture + ", " + mode.Name();
      for (platform::TForm* form : platform::OpenForms()) {
        if (!form->Embedded()) continue;
        checkedPanels.insert(BoardPanelInfo(panel).MenuCaption);
        CheckPages(*form, where);
      }
    }
  }
  SelectColorMode(0);
  std::printf("%zu board panels of controls checked on %s\n", checkedPanels.size(), place.Fixture);
  EXPECT_GE(checkedPanels.size(), 5u) << "few board panels showed: the check did not reach them";
  std::string report;
  for (const auto& [panel, faults] : Faults) {
    report += panel + ":\n";
    for (const std::string& fault : faults) report += "  " + fault + "\n";
  }
  EXPECT_EQ(report, "");
}

INSTANTIATE_TEST_SUITE_P(Places, DialogLayoutSweep, testing::ValuesIn(kLayoutPlaces),
                         [](const testing::TestParamInfo<TLayoutPlace>& info) {
                           return std::string(info.param.Fixture) + "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace qlx
