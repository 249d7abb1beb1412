// The page dialogs on a real display (Xvfb), driven by the X server's own input (XTest):
// Page Settings opens from its command on a document holding a note, a table and a
// picture; margins, paper, orientation and line numbering changed there reach every section
// as one step that Undo takes back byte for byte, and the office suite prints the saved file
// on the chosen paper with the chosen margins. Cancel leaves the file as it was.
#include "engine/model/document/Doc.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/MeasurementUnits.h"
#include "platform/Forms.h"
#include "platform/Process.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "proofing/spelling/Spellchecker.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/FreshOpenComparison.h"
#include "tests/ui/support/OfficePdf.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/page/PageSettingsDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XKey = test::XKey;
namespace XModifier = test::XModifier;

constexpr int32_t kUndoCommand = 3840, kRedoCommand = 3860;

// A word the office suite prints, with its left and right edges and its top, in points.
struct TPrintedWord {
  std::string Text;
  double Left = 0, Right = 0, Top = 0;
};

// Where the office suite prints the first word of the first page, and that page's size and
// words, in points.
struct TPrintedPage {
  double Width = 0, Height = 0;
  std::string FirstWord;
  double X = 0, Y = 0;
  std::vector<TPrintedWord> Words;
};

// The saved file converted to PDF by the office suite, and its first page read back.
TPrintedPage OfficePrintedFirstPage(const String& saved) {
  const test::TPdfPage pdf = test::OfficePdfFirstPage(saved);
  TPrintedPage page{pdf.Width, pdf.Height};
  for (const test::TPdfWord& word : pdf.Words) page.Words.push_back({word.Text, word.XMin, word.XMax, word.YMin});
  if (!page.Words.empty())
    page.X = page.Words.front().Left, page.Y = page.Words.front().Top, page.FirstWord = page.Words.front().Text;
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

  // One Undo gives back the file byte for byte; Redo brings the change back (the model as
  // `dump` shows it), which is saved and printed by the office suite.
  TPrintedPage UndoRedoSaveAndPrint(const std::string& dump) {
    EXPECT_TRUE(ExecuteCommand(kUndoCommand));
    EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
    EXPECT_TRUE(ExecuteCommand(kRedoCommand));
    EXPECT_EQ(test::DumpModel(Doc()), dump);
    EXPECT_TRUE(ExecuteCommand(180));  // Save
    return OfficePrintedFirstPage(Doc().FileName);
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

  const TPrintedPage printed = UndoRedoSaveAndPrint(dump);
  EXPECT_NEAR(printed.Width, 16838 / 20.0, 1.0);
  EXPECT_NEAR(printed.Height, 11905 / 20.0, 1.0);
  EXPECT_EQ(printed.FirstWord, "Firstword");
  EXPECT_NEAR(printed.X, 2880 / 20.0, 2.0);
  EXPECT_GE(printed.Y, 2160 / 20.0 - 1.0);
  EXPECT_LT(printed.Y, 2160 / 20.0 + 16.0);
}

// Values changed in each dialog and then Cancel: nothing changes and no step is left to undo.
TEST_F(PageDialogsOnDisplayTest, CancelLeavesTheDocumentAsItWas) {
  struct TCase {
    const char* Form;
    std::function<void()> Open;
    std::function<void()> Script;
  };
  const TCase cases[] = {
      {"PageFormatForm", [] { ExecuteCommand(260); },
       [&] {
         Input.TypeIntoChild("BMEdt", FormatMeasurement(2880));
         Input.ClickChild("MirrorBx");
         Input.ClickTab("Pages", 1);
         Input.ClickChild("LandBtn");
       }},
      {"PageNumForm", [&] { Input.Keys({{'i', XModifier::Alt}, {'u'}}); },  // Insert > Page Numbers
       [&] {
         Input.ChooseItem("PosCmbBx", 0);
         Input.ClickChild("FirstPageChkBx");
       }},
      {"ColumnEditForm", [&] { Input.Keys({{'i', XModifier::Alt}, {'c'}}); },  // Insert > Columns
       [&] {
         Input.TypeIntoChild("ColCountEdt", "2");
         Input.ClickChild("LineBetweenChkBx");
         Input.ClickChild("PresetRBx");
       }},
  };
  const bool couldUndo = CanUndo(Doc());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Form);
    // The keys go to the document again, as after the user clicks into it.
    Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
    Input.FocusUnderPointer();
    TRun run;
    RunDialog(run, c.Form, c.Open, c.Script,
              [&] { Input.ClickChild(platform::kCancelButton); });
    ASSERT_TRUE(run.Scripted);
    EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
    EXPECT_EQ(CanUndo(Doc()), couldUndo);
  }
}

// Three columns with a line between them over the whole document: every section changes in
// one step that Undo takes back byte for byte, and the office suite prints the saved file's
// first page in three columns: no word stands in a gap between them, and the first paragraph
// wraps at the first column's right edge.
TEST_F(PageDialogsOnDisplayTest, ColumnsSetsThreeColumnsAsOneStep) {
  TRun run;
  RunDialog(run, "ColumnEditForm", [&] { Input.Keys({{'i', XModifier::Alt}, {'c'}}); },
            [&] {
              Input.TypeIntoChild("ColCountEdt", "3");
              Input.ClickChild("LineBetweenChkBx");
              Input.ChooseItem("ApplyToCmbBx", 9);  // "Whole document", always the last
            },
            [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  EXPECT_TRUE(test::MatchesExpectedImage(run.Shot, "ui/screenshots/expected", "columns_three", 16));
  for (const TSection* s : Doc().SectionsInOrder()) {
    SCOPED_TRACE(s->Index);
    EXPECT_EQ(s->Columns.ColumnCount, 3);
    EXPECT_EQ(s->Columns.EqualColumns, 1);
    EXPECT_EQ(s->Columns.ColumnSpacing, 720);
    EXPECT_EQ(s->Columns.SeparatorLine, 1);
  }
  const std::string dump = test::DumpModel(Doc());
  EXPECT_NE(dump.find("columns 3 equal 1 spacing 720"), std::string::npos) << dump;

  const TPrintedPage printed = UndoRedoSaveAndPrint(dump);
  // Letter paper with 1-inch margins: 468 points of text, three columns of 132 points with
  // 36 between them.
  constexpr double kLeft = 72, kColumn = 132, kGap = 36, kSlack = 2;
  ASSERT_FALSE(printed.Words.empty());
  std::array<int, 3> wordsInColumn{};
  for (const TPrintedWord& w : printed.Words) {
    if (w.Top > printed.Height - 72) continue;  // the page's foot: the note
    const int column = std::clamp(int((w.Left - kLeft) / (kColumn + kGap)), 0, 2);
    const double columnLeft = kLeft + column * (kColumn + kGap);
    EXPECT_GE(w.Left, columnLeft - kSlack) << w.Text;
    EXPECT_LE(w.Right, columnLeft + kColumn + kSlack) << w.Text;
    ++wordsInColumn[size_t(column)];
  }
  EXPECT_GT(wordsInColumn[0], 10);
}

// A double click on the "Left" pattern closes Columns with it: a narrow column and a wide one,
// a third and two thirds of what the spacing leaves of the text width.
TEST_F(PageDialogsOnDisplayTest, DoubleClickingAPatternClosesColumnsWithIt) {
  TRun run;
  RunDialog(run, "ColumnEditForm", [&] { Input.Keys({{'i', XModifier::Alt}, {'c'}}); }, [] {},
            [&] { Input.DoubleClickChild("PresetLBx"); });
  ASSERT_TRUE(run.Scripted);
  const TSectColumns& c = Doc().SectionsInOrder().front()->Columns;
  constexpr int32_t kRoom = 9360 - 720;
  EXPECT_EQ(c.ColumnCount, 2);
  EXPECT_EQ(c.EqualColumns, 0);
  EXPECT_EQ(c.Columns[0].Width, kRoom / 3);
  EXPECT_EQ(c.Columns[0].Gap, 720);
  EXPECT_EQ(c.Columns[1].Width, kRoom - kRoom / 3);
}

// Page numbers centred in the footers: one step that Undo takes back byte for byte, and the
// office suite prints the number at the foot of the saved file's first page, in the middle.
TEST_F(PageDialogsOnDisplayTest, PageNumbersGoCentredIntoTheFooters) {
  GeneralOptions().InsPgNum = {1, 2, 1};
  TRun run;
  RunDialog(run, "PageNumForm", [&] { Input.Keys({{'i', XModifier::Alt}, {'u'}}); },
            [&] { Input.ChooseItem("AlignCmbBx", 1); },  // "Center"
            [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  EXPECT_EQ(GeneralOptions().InsPgNum[1], 1);
  const TSection& first = *Doc().SectionsInOrder().front();
  EXPECT_NE(first.Slot(THeaderFooterSlot::Footer), 0);
  const std::string dump = test::DumpModel(Doc());

  const TPrintedPage printed = UndoRedoSaveAndPrint(dump);
  const auto number = std::find_if(printed.Words.begin(), printed.Words.end(), [&](const TPrintedWord& w) {
    return w.Text == "1" && w.Top > printed.Height - 72;
  });
  ASSERT_NE(number, printed.Words.end()) << "no page number at the foot of the page";
  // Not the note's number, which stands at the left margin above the footer.
  EXPECT_NEAR((number->Left + number->Right) / 2, printed.Width / 2, 4.0);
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

// Page Settings' OK with a left margin of 3.5 cm, landscape paper and line numbering, the
// caret left where it was: the window draws the new pages at once, as a fresh open of the
// saved file shows them, not only once the caret moves.
TEST_F(PageDialogsOnDisplayTest, PageSettingsOkIsDrawnAtOnce) {
  // A document just opened shows no spelling marks until it is edited: the comparison is
  // about the pages, not about the checker's marks.
  const uint16_t spellingOptions = GeneralOptions().SCFlags;
  GeneralOptions().SCFlags &= uint16_t(~SpellOption::AsYouType);
  Form().RepaintView();
  test::SettleEvents();
  TRun run;
  const bool scripted = RunPageSettings(
      [&] {
        Input.TypeIntoChild("LMEdt", FormatMeasurement(1984));  // 3.5 cm
        Input.ClickTab("Pages", 1);
        Input.ClickChild("LandBtn");
        Input.ClickTab("Pages", 2);
        test::TOneShotTimer lineNumbers(100, [&] {
          if (!test::WaitForModalDialog("LineNumForm")) return;
          Input.ClickChild("EnableChkBx");
          Input.ClickChild(platform::kOKButton);
        });
        Input.ClickChild("LineNumBtn");
        test::WaitForModalDialog("PageFormatForm");
        Input.ChooseItem("ApplyBx", 9);  // "Whole document", always the last
      },
      [&] { Input.ClickChild(platform::kOKButton); }, run);
  ASSERT_TRUE(scripted);
  ASSERT_EQ(Doc().SectionsInOrder().front()->PageFormat.Landscape, 1);
  TDocForm& edited = Form();
  test::SettleEvents();
  platform::TSurface shown;
  ASSERT_TRUE(test::CaptureDocumentView(edited, shown));
  const TRect caret = test::CaretInDocumentView(edited);
  const TSize size = edited.ClientSize();

  const std::string copy = test::MakeScratchFolder() + "/saved.rtf";
  std::ofstream(copy, std::ios::binary) << test::SavedRtfOf(Doc());
  ASSERT_TRUE(GetDocDispatcher()->OpenDocument(platform::Utf8ToUtf16(copy)));
  TDocForm& fresh = Form();
  ASSERT_NE(&fresh, &edited);
  fresh.SetClientSize(size);
  ASSERT_TRUE(test::WaitExposed(fresh));
  platform::TSurface reopened;
  const bool same = test::SettleUntil([&] {
    return test::CaptureDocumentView(fresh, reopened) &&
           test::PixelsDiffering(shown, reopened, test::CaretInDocumentView(fresh)) <= caret.Width() * caret.Height();
  });
  EXPECT_TRUE(same) << "the window did not draw what Page Settings applied";
  if (!same) {
    std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
    test::WriteSurfacePng(shown, std::string(QLX_SCREENSHOT_OUTPUT) + "/page_settings_ok_shown.png");
    test::WriteSurfacePng(reopened, std::string(QLX_SCREENSHOT_OUTPUT) + "/page_settings_ok_reopened.png");
  }
  GeneralOptions().SCFlags = spellingOptions;
}

}  // namespace
}  // namespace qlx
