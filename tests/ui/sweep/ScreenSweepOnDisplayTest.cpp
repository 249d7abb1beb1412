// What the window shows equals the document: the commands of the sweep that change text or
// formatting run in the real program's window on the display, and after each one (and after
// its undo) the window's view is captured from the screen and compared with the same document
// saved, opened afresh in a window of the same size, scrolled and selected alike. A repaint
// that was missed or a line laid out with stale positions shows as pixels that differ.
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocSearchState.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/FileDialog.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/PopupMenu.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "proofing/spelling/Spellchecker.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/ui/sweep/CommandSweep.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/keys/DocEditCommands.h"
#include "ui/document/window/DocForm.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace qlx {
namespace {

using platform::TSurface;

// The document windows fit in the main window's document area with room for the document bar,
// which shows once a second document opens.
constexpr TSize kClientSize{560, 380};

// The identifier ranges whose commands change text or formatting: editing and inserting,
// paragraphs and lists, fonts, pictures, tables and sections.
constexpr std::pair<int32_t, int32_t> kScreenRanges[] = {{3000, 5999}, {9000, 9999}, {12000, 12999}, {15000, 16999}};

// Commands whose change is kept for the session only, by design: the saved file, and so a
// fresh open, does not show it.
constexpr std::pair<int32_t, int32_t> kSessionOnly[] = {{5350, 5355}};

// Where the window is known to differ from a fresh open, and the fault behind it. The command
// and its undo are still checked; the window's difference is expected, and its end fails the
// check so that the entry goes with the fault.
struct TKnownScreenFault {
  int32_t Command;
  const char* Fixture;
  test::TSweepStateKind State;
  const char* Why;
};
constexpr TKnownScreenFault kKnownScreenFaults[] = {
    {15900, "fonts", test::TSweepStateKind::WholeParagraph,
     "FIXME: a paragraph of small text made a table: the row end is laid out in its own small font in the window "
     "but in the default font once the saved file is read again, so its tint is three pixels taller there"},
};

const TKnownScreenFault* KnownScreenFault(int32_t id, const char* fixture, test::TSweepStateKind state) {
  for (const TKnownScreenFault& known : kKnownScreenFaults)
    if (known.Command == id && std::string(known.Fixture) == fixture && known.State == state) return &known;
  return nullptr;
}

bool ChangesTextOrFormatting(int32_t id) {
  for (const auto& [first, last] : kSessionOnly)
    if (id >= first && id <= last) return false;
  for (const auto& [first, last] : kScreenRanges)
    if (id >= first && id <= last) return true;
  return false;
}

struct TScreenCase {
  const char* Fixture;
  size_t State;  // index into the fixture's sweep states
};

// The states the screen check walks: the fonts of a word and of a whole paragraph, a table
// cell, a note, and the caret in a list item (whose label a list command renumbers).
std::vector<TScreenCase> ScreenCases() {
  return {{"fonts", 2}, {"fonts", 3}, {"table", 4}, {"notes", 4}, {"lists", 1}};
}

const test::TSweepFixture& FixtureNamed(const char* name) {
  for (const test::TSweepFixture& f : test::SweepFixtures())
    if (std::string(f.Name) == name) return f;
  return test::SweepFixtures().front();
}

class ScreenSweepOnDisplay : public testing::TestWithParam<TScreenCase> {
 protected:
  uint16_t SpellingOptions = 0;
  void SetUp() override {
    SetCaretBlinkInterval(0);
    Session = test::StartTestShell({u"-dss"}, platform::ApplicationMode::Windowed);
    test::InstallHeadlessBoxes();
    // A document just opened shows no spelling marks until it is edited, while the changed
    // one underlines its slips: the comparison with a fresh open is about the text's pixels.
    SpellingOptions = GeneralOptions().SCFlags;
    GeneralOptions().SCFlags &= uint16_t(~(SpellOption::AsYouType | SpellOption::Underline));
    test::SettleEvents();
    test::ResizeFromOutside(*GetMainForm(), 1000, 740);
    Fixture = &FixtureNamed(GetParam().Fixture);
    State = Fixture->States[GetParam().State];
    FixtureFile = test::PrivateFixtureCopy(Fixture->File);
    FreshFile = platform::Utf8ToUtf16(test::MakeScratchFolder()) + u"/fresh.rtf";
    OpenFixture();
  }
  void TearDown() override {
    platform::SetModalFormHook(nullptr);
    platform::SetFileDialogAnswerer(nullptr);
    platform::SetPopupMenuChooser(nullptr);
    GeneralOptions().SCFlags = SpellingOptions;
    test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
  }

  void CloseAll() {
    while (TDoc* doc = GetActiveDoc()) GetDocDispatcher()->CloseDocument(*doc);
  }
  // Opens a document into a window of the check's size, shown and focused.
  TDoc* OpenShown(const String& path) {
    if (!GetDocDispatcher()->OpenDocument(path)) return nullptr;
    TDoc* doc = GetActiveDoc();
    TDocForm& form = *GetDocDispatcher()->FormOf(*doc);
    form.SetClientSize(kClientSize);
    test::SettleEvents();
    EXPECT_TRUE(test::WaitExposed(form));
    GetMainForm()->Activate();
    form.SetFocus();
    test::SettleEvents();
    return doc;
  }
  void OpenFixture() {
    CloseAll();
    Doc = OpenShown(FixtureFile);
    ASSERT_NE(Doc, nullptr);
  }
  TDocForm& Form(TDoc& doc) { return *GetDocDispatcher()->FormOf(doc); }

  // A command may leave the find panel open (browsing by find does): the window is compared
  // once the panel has tinted its matches, which it looks for again after every edit.
  void WaitForFindPanelResults(TDoc& doc) {
    TFindPanel* panel = FindPanelIfMade();
    if (!panel || !panel->IsVisible() || panel->Form().Text("FindCmbBx").empty()) return;
    auto complete = [&] {
      return doc.SearchState && SearchStateOf(doc).HasPanelResults && SearchStateOf(doc).PanelNextParagraph < 0;
    };
    EXPECT_TRUE(test::SettleUntil(complete)) << "the find panel did not finish tinting its matches";
  }

  // The view area of the window as the display shows it, the caret hidden.
  void CaptureView(TDoc& doc, TSurface& view) {
    TDocForm& form = Form(doc);
    // Another window coming and going may have rearranged this one.
    form.SetClientSize(kClientSize);
    test::SettleEvents();
    form.HideTextCaret();
    test::SettleEvents();
    WaitForFindPanelResults(doc);
    TSurface whole;
    EXPECT_TRUE(test::CaptureFromScreen(form, whole));
    const TRect r = form.GetViewRect();
    view.Allocate(r.Width(), r.Height());
    for (int32_t y = 0; y < r.Height(); ++y)
      for (int32_t x = 0; x < r.Width(); ++x)
        view.Row(y)[x] = x + r.Left < whole.Width() && y + r.Top < whole.Height() ? whole.PixelAt(x + r.Left, y + r.Top) : 0;
  }

  // The document as it stands saved, opened afresh beside it at the same scroll position with
  // the same selection, captured, and closed again.
  void CaptureFreshOpen(TSurface& shot) {
    const std::string rtf = test::SavedRtf(*Doc);
    EXPECT_TRUE(platform::ReplaceFileAtomically(FreshFile, rtf));
    const TCompoundFragment selection = Doc->Selection();
    const TDocPos caret = Doc->Caret;
    const TPoint scroll = Form(*Doc).View().Scroll;
    TDoc* fresh = OpenShown(FreshFile);
    if (!fresh) return;
    fresh->Selection().Assign(selection);
    fresh->Caret = caret;
    // The selection as a user's would be: its decorations (the tint of the other instances of
    // the selected text) follow, as they do in the window checked.
    Form(*fresh).AfterCaretMove();
    Form(*fresh).ScrollViewTo(scroll);
    Form(*fresh).RepaintView();
    test::SettleEvents();
    CaptureView(*fresh, shot);
    GetDocDispatcher()->CloseDocument(*fresh);
    GetDocDispatcher()->SetActiveDoc(Doc);
    Form(*Doc).SetFocus();
    test::SettleEvents();
  }

  // Pixels that differ; the two pictures are kept beside the build's test output when any do.
  int DifferingPixels(const TSurface& shown, const TSurface& fresh, const std::string& name) {
    int differ = 0;
    if (shown.Width() != fresh.Width() || shown.Height() != fresh.Height()) differ = shown.Width() * shown.Height() + 1;
    else
      for (int32_t y = 0; y < shown.Height(); ++y)
        for (int32_t x = 0; x < shown.Width(); ++x) differ += shown.PixelAt(x, y) != fresh.PixelAt(x, y);
    if (differ) {
      std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
      platform::SaveSurfaceAsPng(shown, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + "-shown.png");
      platform::SaveSurfaceAsPng(fresh, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + "-fresh.png");
    }
    return differ;
  }

  int CompareWithFreshOpen(const std::string& name) {
    TSurface shown, fresh;
    CaptureView(*Doc, shown);
    CaptureFreshOpen(fresh);
    return DifferingPixels(shown, fresh, name);
  }

  void RunCommand(int32_t id) {
    platform::SetModalFormHook([](platform::TForm& form) {
      // The formatting dialogs change something before OK, so that what they apply shows:
      // every border (Borders and Shading), a left indent (Paragraph).
      if (form.HasControl("AllBordersBtn")) form.Click("AllBordersBtn");
      if (form.HasControl("LIEdt")) form.SetText("LIEdt", "1");
      for (const char* ok : {"OKBtn", "OK", "OkBtn"})
        if (form.HasControl(ok) && form.Enabled(ok)) {
          form.Click(ok);
          break;
        }
      if (form.IsOpen()) form.EndModal(platform::FormResult::Cancel);
    });
    platform::SetFileDialogAnswerer([](const platform::TFileDialogSpec&) { return platform::TFileDialogResult{}; });
    platform::SetPopupMenuChooser([](const std::vector<platform::TMenuItem>&) { return 0; });
    ExecuteCommand(id);
    platform::SetModalFormHook(nullptr);
    platform::SetFileDialogAnswerer(nullptr);
    platform::SetPopupMenuChooser(nullptr);
    // Tool windows the command opened (Go To, Find) would stand over the document window.
    test::CloseOtherWindows(*GetMainForm());
  }

  // True when the command changed the document (it was checked then).
  bool CheckOne(int32_t id, test::TSweepWatch& watch, const TVarCommandParam* param = nullptr) {
    test::ApplySweepState(*Doc, State);
    Form(*Doc).AfterCaretMove();
    test::SettleEvents();
    if (!GetCommandManager()->IsEnabled(id)) return false;
    const std::string name = std::to_string(id) + " \"" + GetCommandName(id) + "\" on " + Fixture->Name + ", " +
                             test::SweepStateName(State.Kind);
    watch.Begin(name);
    const uint32_t lastId = LastOperationId(*Doc);
    if (param) {
      ExecuteCommandWithParam(id, *param);
      test::SettleEvents();
    } else {
      RunCommand(id);
    }
    const bool changed = GetActiveDoc() == Doc && LastOperationId(*Doc) != lastId;
    if (changed) {
      const std::string stem = "screen-" + std::string(Fixture->Name) + "-" + std::to_string(GetParam().State) + "-" +
                               std::to_string(id);
      const int afterCommand = CompareWithFreshOpen(stem);
      if (const TKnownScreenFault* known = KnownScreenFault(id, Fixture->Name, State.Kind))
        EXPECT_NE(afterCommand, 0) << name << ": the known difference is gone (" << known->Why << ")";
      else
        EXPECT_EQ(afterCommand, 0) << name << ": the window differs from the document opened afresh";
      ExecuteCommand(EditCmd::Undo);
      test::SettleEvents();
      const int afterUndo = CompareWithFreshOpen(stem + "-undo");
      EXPECT_EQ(afterUndo, 0) << name << ": after Undo the window differs from the document opened afresh";
      Covered.push_back(id);
    }
    watch.End();
    // Every command starts from the fixture as it was opened.
    if (changed || GetActiveDoc() != Doc) OpenFixture();
    return changed;
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  const test::TSweepFixture* Fixture = nullptr;
  test::TSweepState State{test::TSweepStateKind::CaretAtStart};
  String FixtureFile, FreshFile;
  TDoc* Doc = nullptr;
  std::vector<int32_t> Covered;
};

TEST_P(ScreenSweepOnDisplay, TheWindowShowsWhatTheDocumentHolds) {
  test::TSweepWatch watch(60);
  const char* only = std::getenv("QLX_SWEEP_ONLY");
  for (const int32_t id : test::SweepCommands()) {
    if (!ChangesTextOrFormatting(id) || test::SweepSkipReason(id)) continue;
    if (only && std::to_string(id) != only) continue;
    CheckOne(id, watch);
  }
  // The toolbar's boxes commit a value as their argument commands: a size, a font.
  if (!only) {
    TVarCommandParam size;
    size.Number = 28;
    CheckOne(212200, watch, &size);
    TVarCommandParam font;
    font.Value = u"Arial";
    CheckOne(212100, watch, &font);
  }
  std::string list;
  for (const int32_t id : Covered) list += " " + std::to_string(id);
  std::printf("screen check %s, %s: %zu commands:%s\n", Fixture->Name, test::SweepStateName(State.Kind).c_str(),
              Covered.size(), list.c_str());
}

INSTANTIATE_TEST_SUITE_P(States, ScreenSweepOnDisplay, testing::ValuesIn(ScreenCases()),
                         [](const testing::TestParamInfo<TScreenCase>& info) {
                           return std::string(info.param.Fixture) + "_" + std::to_string(info.param.State);
                         });

}  // namespace
}  // namespace qlx
