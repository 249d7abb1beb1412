// The numbering dialogs on the display, driven by the toolkit's own events: the page-numbering
// format dialog, run by its command and from the Insert Page Numbers dialog's "Format...",
// changes the numbering of the caret's section, and the Line Numbers dialog the line numbering
// of the selected sections, each as one step that Undo takes back.
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/page/LineNumbersDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/HeaderFooterEditing.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qlx {
namespace {

constexpr int32_t kPageNumberFormatCommand = 15700;
constexpr int32_t kInsertPageNumbersCommand = 15750;
constexpr int32_t kUndoCommand = 3840;

void SaveNumberingShot(const platform::TSurface& shot, const char* name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  platform::SaveSurfaceAsPng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name);
}

class NumberingDialogsOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    SetCaretBlinkInterval(0);
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy(Fixture())},
                                   platform::ApplicationMode::Windowed);
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    test::SettleEvents();
    ASSERT_TRUE(test::WaitExposed(Form()));
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
  }
  // Three sections, the first two on one page.
  virtual const char* Fixture() const { return "data/rtf/sections.rtf"; }
  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }
  TDoc& Doc() { return *GetActiveDoc(); }
  TSection& FirstSection() { return *Doc().SectionsInOrder()[0]; }
  std::pair<int, int32_t> Numbering() { return {FirstSection().PageNumberFormat, FirstSection().PageNumberStart}; }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

// What a user does in the open dialog, and the numbering the section has after OK.
struct TFormatCase {
  const char* Name;
  int32_t StartBefore;
  int Style;                // list item to choose
  bool ClickStartAt;        // "Start at:" before typing
  const char16_t* Typed;    // into the start number; nullptr types nothing
  int32_t ExpectedStart;
};

// Each case sets its values with keys and clicks, presses OK, and finds the section's
// numbering changed; one Undo restores it.
TEST_F(NumberingDialogsOnDisplayTest, TheFormatCommandSetsTheSectionsNumberingAsOneStep) {
  const TFormatCase cases[] = {
      {"roman from 5", -1, 3, true, u"5", 5},
      // Typing while "continue" is chosen switches to "Start at:".
      {"typing restarts", -1, 2, false, u"12", 12},
      {"style only", 7, 1, false, nullptr, 7},
  };
  for (const TFormatCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FirstSection().PageNumberFormat = 0;
    FirstSection().PageNumberStart = c.StartBefore;
    Doc().Caret = TDocPos{0, 0, 0, 0};
    const auto before = Numbering();
    platform::TSurface shot;
    bool accepted = false;
    {
      test::TOneShotTimer guard(20000, [] { test::RejectModalDialog(); });
      test::TOneShotTimer step(100, [&] {
        if (!test::WaitForModalDialog("PgnFmtForm")) return;
        test::ChooseModalComboItem("CmbBx", c.Style);
        if (c.ClickStartAt) test::ClickModalChild("RestartBtn");
        if (c.Typed) test::TypeIntoModalChild("InitNumUpDnEdt", c.Typed);
        test::SettleEvents();
        test::CaptureModalDialog(shot);
        accepted = test::ClickModalChild(platform::kOKButton);
      });
      ExecuteCommand(kPageNumberFormatCommand);
    }
    ASSERT_TRUE(accepted);
    ASSERT_TRUE(shot.IsAllocated());
    if (c.ClickStartAt) SaveNumberingShot(shot, "page_number_format_dialog.png");
    EXPECT_EQ(Numbering(), std::make_pair(c.Style, c.ExpectedStart));
    ASSERT_TRUE(ExecuteCommand(kUndoCommand));
    EXPECT_EQ(Numbering(), before);
  }
}

// "Continue from previous section" chosen again on a section that continues: OK changes
// nothing, so there is no step to undo.
TEST_F(NumberingDialogsOnDisplayTest, OkWithoutChangesLeavesNoStep) {
  FirstSection().PageNumberFormat = 0;
  FirstSection().PageNumberStart = -1;
  const bool couldUndo = CanUndo(Doc());
  bool accepted = false;
  {
    test::TOneShotTimer guard(20000, [] { test::RejectModalDialog(); });
    test::TOneShotTimer step(100, [&] {
      if (!test::WaitForModalDialog("PgnFmtForm")) return;
      test::ClickModalChild("ContBtn");
      accepted = test::ClickModalChild(platform::kOKButton);
    });
    ExecuteCommand(kPageNumberFormatCommand);
  }
  ASSERT_TRUE(accepted);
  EXPECT_EQ(Numbering(), std::make_pair(0, -1));
  EXPECT_EQ(CanUndo(Doc()), couldUndo);
}

// "Format..." in Insert Page Numbers runs the format dialog; once it changed the document,
// Cancel reads "Close", and closing keeps the new numbering but inserts no page numbers.
TEST_F(NumberingDialogsOnDisplayTest, TheFormatButtonOfInsertPageNumbersChangesTheNumbering) {
  FirstSection().PageNumberFormat = 0;
  FirstSection().PageNumberStart = -1;
  GeneralOptions().InsPgNum = {1, 2, 1};
  std::string cancelCaption;
  platform::TSurface shot;
  bool closed = false;
  {
    test::TOneShotTimer guard(30000, [] { test::RejectModalDialog(); });
    test::TOneShotTimer outer(100, [&] {
      if (!test::WaitForModalDialog("PageNumForm")) return;
      test::TOneShotTimer inner(100, [&] {
        if (!test::WaitForModalDialog("PgnFmtForm")) return;
        test::ChooseModalComboItem("CmbBx", 4);
        test::ClickModalChild(platform::kOKButton);
      });
      test::ClickModalChild("FormatBtn");
      if (!test::WaitForModalDialog("PageNumForm")) return;
      test::CaptureModalDialog(shot);
      closed = test::ClickModalChild(platform::kCancelButton);
    });
    ExecuteCommand(kInsertPageNumbersCommand);
  }
  ASSERT_TRUE(closed);
  ASSERT_TRUE(shot.IsAllocated());
  SaveNumberingShot(shot, "page_numbers_dialog_after_format.png");
  EXPECT_EQ(Numbering(), std::make_pair(4, -1));
  EXPECT_EQ(FirstSection().Slot(THeaderFooterSlot::Footer), 0) << "closing inserts no numbers";
  ASSERT_TRUE(ExecuteCommand(kUndoCommand));
  EXPECT_EQ(Numbering(), std::make_pair(0, -1));
}

// What a user does in the Line Numbers dialog and the block the sections have after OK. The
// first section starts as {count-by, distance, start, restart} = `Before`, the later ones as
// `SecondBefore`; all are selected.
struct TLineNumbersCase {
  const char* Name;
  TLineNumbering Before, SecondBefore;
  bool ClickEnable;
  const char16_t* Start;     // typed when not null
  const char16_t* Distance;
  const char16_t* CountBy;
  const char* Restart;       // radio button clicked when not null
  TLineNumbering After, SecondAfter;
};

TEST_F(NumberingDialogsOnDisplayTest, TheLineNumbersDialogSetsTheSelectedSectionsAsOneStep) {
  const TLineNumbersCase cases[] = {
      {"switched on", {0, 360, 1, 0}, {0, 360, 1, 0}, true, u"5", nullptr, u"3", "SectBtn",
       {3, 360, 5, 1}, {3, 360, 5, 1}},
      // "auto" is automatic distance, stored as 0.
      {"auto distance", {2, 720, 1, 2}, {2, 720, 1, 2}, false, nullptr, u"auto", nullptr, nullptr,
       {2, 0, 1, 2}, {2, 0, 1, 2}},
      {"switched off", {2, 720, 4, 2}, {2, 720, 4, 2}, true, nullptr, nullptr, nullptr, nullptr,
       {0, 720, 4, 2}, {0, 720, 4, 2}},
      // Sections that differ open grey; what is left grey stays as each has it.
      {"mixed keeps each", {0, 0, 1, 0}, {5, 0, 1, 0}, false, nullptr, nullptr, nullptr, "ContBtn",
       {0, 0, 1, 2}, {5, 0, 1, 2}},
  };
  ASSERT_GE(Doc().SectionsInOrder().size(), 2u);
  const auto blockOf = [](const TSection& s) {
    const TPageFormat& p = s.PageFormat;
    return TLineNumbering{p.LineNumberingCountBy, p.LineNumberingDistance, p.LineNumberingStart,
                          p.LineNumberingRestart};
  };
  const auto setBlock = [](TSection& s, const TLineNumbering& b) {
    s.PageFormat.LineNumberingCountBy = b.CountBy;
    s.PageFormat.LineNumberingDistance = b.Distance;
    s.PageFormat.LineNumberingStart = b.Start;
    s.PageFormat.LineNumberingRestart = b.Restart;
  };
  for (const TLineNumbersCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The first section and every later one.
    const std::vector<TSection*>& sections = Doc().SectionsInOrder();
    const auto setAll = [&](const TLineNumbering& first, const TLineNumbering& later) {
      for (TSection* s : sections) setBlock(*s, s == sections.front() ? first : later);
    };
    const auto expectAll = [&](const TLineNumbering& first, const TLineNumbering& later) {
      for (const TSection* s : sections) EXPECT_EQ(blockOf(*s), s == sections.front() ? first : later) << s->Index;
    };
    setAll(c.Before, c.SecondBefore);
    ASSERT_TRUE(ExecuteCommand(3740));  // select all
    platform::TSurface shot;
    bool accepted = false;
    {
      test::TOneShotTimer guard(20000, [] { test::RejectModalDialog(); });
      test::TOneShotTimer step(100, [&] {
        if (!test::WaitForModalDialog("LineNumForm")) return;
        if (c.ClickEnable) test::ClickModalChild("EnableChkBx");
        if (c.Start) test::TypeIntoModalChild("StartEdt", c.Start);
        if (c.Distance) test::TypeIntoModalChild("DistEdt", c.Distance);
        if (c.CountBy) test::TypeIntoModalChild("ModEdt", c.CountBy);
        if (c.Restart) test::ClickModalChild(c.Restart);
        test::SettleEvents();
        test::CaptureModalDialog(shot);
        accepted = test::ClickModalChild(platform::kOKButton);
      });
      EditLineNumbering(Doc());
    }
    ASSERT_TRUE(accepted);
    ASSERT_TRUE(shot.IsAllocated());
    SaveNumberingShot(shot, (std::string("line_numbers_") + c.Name + ".png").c_str());
    expectAll(c.After, c.SecondAfter);
    ASSERT_TRUE(ExecuteCommand(kUndoCommand));
    expectAll(c.Before, c.SecondBefore);
  }
}

// A count outside 1-100 keeps the dialog open on the edit's own message; Cancel then leaves
// the sections as they were.
TEST_F(NumberingDialogsOnDisplayTest, AnInvalidLineCountKeepsTheLineNumbersDialogOpen) {
  auto boxes = std::make_unique<THeadlessMessageBoxes>();
  THeadlessMessageBoxes& shown = *boxes;
  InstallMessageBoxBackend(std::move(boxes));
  TSection& first = *Doc().SectionsInOrder()[0];
  first.PageFormat.LineNumberingCountBy = 2;
  Doc().Caret = TDocPos{0, 0, 0, 0};
  bool stayedOpen = false;
  {
    test::TOneShotTimer guard(20000, [] { test::RejectModalDialog(); });
    test::TOneShotTimer step(100, [&] {
      if (!test::WaitForModalDialog("LineNumForm")) return;
      test::TypeIntoModalChild("ModEdt", u"150");
      test::ClickModalChild(platform::kOKButton);
      stayedOpen = test::WaitForModalDialog("LineNumForm");
      test::ClickModalChild(platform::kCancelButton);
    });
    EXPECT_FALSE(EditLineNumbering(Doc()));
  }
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(shown.Shown.size(), 1u);
  EXPECT_EQ(first.PageFormat.LineNumberingCountBy, 2);
}

// While the header of a page of the second section is edited, the command sets that
// section's numbering and leaves the first section's alone.
class NumberingDialogsInHeadersTest : public NumberingDialogsOnDisplayTest {
 protected:
  // Two sections, the second on a page of its own, sharing the first one's header.
  const char* Fixture() const override { return "data/rtf/linked_headers.rtf"; }
};

TEST_F(NumberingDialogsInHeadersTest, TheFormatCommandInAHeaderSetsThatPagesSection) {
  const std::vector<TSection*>& sections = Doc().SectionsInOrder();
  ASSERT_GE(sections.size(), 2u);
  for (TSection* s : sections) s->PageNumberFormat = 0, s->PageNumberStart = -1;
  CreateMissingHeadersFooters(Form());
  test::SettleEvents();
  const int32_t page = 1;  // the second section's
  TField* header = ContainerOfZone(Form().View(), page, TPageZone::Header);
  ASSERT_NE(header, nullptr);
  EditHeaderFooter(Form(), *header, page);
  ASSERT_TRUE(Form().View().EditingHeaderFooter());
  ASSERT_EQ(EditedPageSection(Form()), sections[1]);
  bool accepted = false;
  {
    test::TOneShotTimer guard(20000, [] { test::RejectModalDialog(); });
    test::TOneShotTimer step(100, [&] {
      if (!test::WaitForModalDialog("PgnFmtForm")) return;
      test::ChooseModalComboItem("CmbBx", 2);
      accepted = test::ClickModalChild(platform::kOKButton);
    });
    ExecuteCommand(kPageNumberFormatCommand);
  }
  ASSERT_TRUE(accepted);
  EXPECT_EQ(sections[1]->PageNumberFormat, 2);
  EXPECT_EQ(sections[0]->PageNumberFormat, 0);
}

}  // namespace
}  // namespace qlx
