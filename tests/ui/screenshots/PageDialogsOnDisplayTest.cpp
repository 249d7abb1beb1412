// The page dialogs on a real display (Xvfb), driven by the X server's own input (XTest):
// Page Settings opens from its command on a document holding a note, a table and a
// picture; margins, paper, orientation and line numbering changed there reach every section
// as one step that Undo takes back byte for byte, and the office suite prints the saved file
// on the chosen paper with the chosen margins. Cancel leaves the file as it was.
#include "engine/model/document/Doc.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/units/MeasurementUnits.h"
#include "platform/Forms.h"
#include "platform/Process.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/OfficePdf.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/PageSettingsDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XKey = test::XKey;
namespace XModifier = test::XModifier;

constexpr int32_t kUndoCommand = 3840, kRedoCommand = 3860;

// Where the office suite prints the first word of the first page, and that page's size,
// in points.
struct TPrintedPage {
  double Width = 0, Height = 0;
  std::string FirstWord;
  double X = 0, Y = 0;
};

// The saved file converted to PDF by the office suite, and its first page read back.
TPrintedPage OfficePrintedFirstPage(const String& saved) {
  const test::TPdfPage pdf = test::OfficePdfFirstPage(saved);
  TPrintedPage page{pdf.Width, pdf.Height};
  if (!pdf.Words.empty()) {
    page.FirstWord = pdf.Words.front().Text;
    page.X = pdf.Words.front().XMin;
    page.Y = pdf.Words.front().YMin;
  }
  return page;
}

class PageDialogsOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  PageDialogsOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/page_dialogs.rtf") {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    TPageFormatForm::RememberedPage() = 0;
    ClearSelection(Doc(), 0);
    Doc().Caret = TDocPos{0, 0};
    Saved = test::SavedRtfOf(Doc());
  }

  // Page Settings from its command: the script runs in it, then `closing` ends it.
  bool RunPageSettings(const std::function<void()>& script, const std::function<void()>& closing, TRun& run) {
    RunDialog(run, "PageFormatForm", [] { ExecuteCommand(260); }, script, closing);
    return run.Scripted;
  }

  Bytes Saved;
};

// A4 in landscape with a 1.5-inch top margin and a 2-inch left one, applied to the whole
// document: every section changes in one step, the office suite prints the saved file on
// that paper with the first word where the margins put it, and one Undo gives back the file.
TEST_F(PageDialogsOnDisplayTest, PageSettingsChangePaperAndMarginsAsOneStep) {
  TRun run;
  const bool scripted = RunPageSettings(
      [&] {
        Input.TypeIntoChild("TMEdt", FormatMeasurement(2160));
        Input.TypeIntoChild("LMEdt", FormatMeasurement(2880));
        Input.ClickTab("Pages", 1);
        Input.ChooseItem("SizeBx", 9);  // "A4 sheet"
        Input.ClickChild("LandBtn");
        Input.ChooseItem("ApplyBx", 9);  // "Whole document", always the last
      },
      [&] { Input.ClickChild(platform::kOKButton); }, run);
  ASSERT_TRUE(scripted);
  EXPECT_TRUE(test::MatchesExpectedImage(run.Shot, "ui/screenshots/expected", "page_settings_format", 16));
  const std::string dump = test::DumpModel(Doc());
  for (const TSection* s : Doc().SectionsInOrder()) {
    SCOPED_TRACE(s->Index);
    const TPageFormat& p = s->PageFormat;
    EXPECT_EQ(std::make_pair(p.PageWidth, p.PageHeight), std::make_pair(16838, 11905));
    EXPECT_EQ(p.Landscape, 1);
    EXPECT_EQ(std::make_pair(p.TopMargin, p.LeftMargin), std::make_pair(2160, 2880));
    EXPECT_EQ(std::make_pair(p.BottomMargin, p.RightMargin), std::make_pair(1440, 1440));
  }
  EXPECT_NE(dump.find("page 16838x11905 margins 2880"), std::string::npos) << dump;

  // One Undo gives back the file; Redo brings the change back for the office suite.
  ASSERT_TRUE(ExecuteCommand(kUndoCommand));
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  ASSERT_TRUE(ExecuteCommand(kRedoCommand));
  EXPECT_EQ(test::DumpModel(Doc()), dump);

  ASSERT_TRUE(ExecuteCommand(180));  // Save
  const TPrintedPage printed = OfficePrintedFirstPage(Doc().FileName);
  EXPECT_NEAR(printed.Width, 16838 / 20.0, 1.0);
  EXPECT_NEAR(printed.Height, 11905 / 20.0, 1.0);
  EXPECT_EQ(printed.FirstWord, "Firstword");
  EXPECT_NEAR(printed.X, 2880 / 20.0, 2.0);
  EXPECT_GE(printed.Y, 2160 / 20.0 - 1.0);
  EXPECT_LT(printed.Y, 2160 / 20.0 + 16.0);
}

// Values changed and then Cancel: nothing changes and no step is left to undo.
TEST_F(PageDialogsOnDisplayTest, CancelLeavesTheDocumentAsItWas) {
  const bool couldUndo = CanUndo(Doc());
  TRun run;
  const bool scripted = RunPageSettings(
      [&] {
        Input.TypeIntoChild("BMEdt", FormatMeasurement(2880));
        Input.ClickChild("MirrorBx");
        Input.ClickTab("Pages", 1);
        Input.ClickChild("LandBtn");
      },
      [&] { Input.ClickChild(platform::kCancelButton); }, run);
  ASSERT_TRUE(scripted);
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  EXPECT_EQ(CanUndo(Doc()), couldUndo);
}

// "Line Numbers..." on the Layout page edits the numbering of the page format in place; OK
// of Page Settings then applies it with the rest, in one step.
TEST_F(PageDialogsOnDisplayTest, TheLineNumbersButtonEditsTheNumberingApplied) {
  TRun run;
  const bool scripted = RunPageSettings(
      [&] {
        Input.ClickTab("Pages", 2);
        test::TOneShotTimer lineNumbers(100, [&] {
          if (!test::WaitForModalDialog("LineNumForm")) return;
          Input.ClickChild("EnableChkBx");
          Input.TypeIntoChild("ModEdt", "5");
          Input.ClickChild("ContBtn");
          Input.ClickChild(platform::kOKButton);
        });
        Input.ClickChild("LineNumBtn");
        test::WaitForModalDialog("PageFormatForm");
      },
      [&] { Input.ClickChild(platform::kOKButton); }, run);
  ASSERT_TRUE(scripted);
  EXPECT_TRUE(test::MatchesExpectedImage(run.Shot, "ui/screenshots/expected", "page_settings_layout", 16));
  const TSection& first = *Doc().SectionsInOrder().front();
  EXPECT_EQ(first.PageFormat.LineNumberingCountBy, 5);
  EXPECT_EQ(first.PageFormat.LineNumberingRestart, 2);
  ASSERT_TRUE(ExecuteCommand(kUndoCommand));
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
}

}  // namespace
}  // namespace qlx
