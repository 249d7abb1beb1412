// The print and writing-target dialogs of the running program on a real display (Xvfb): a
// selection chosen in the Print dialog prints to the PDF printer on pages of its own, and the
// current page prints the page holding the caret (read back with pdfinfo and pdftotext); the
// Writing Target dialog shows its choices.
#include "engine/layout/view/CaretPlacement.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/DialogPoller.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/writing/WritingTargetDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/printing/PrintDialog.h"
#include "ui/document/printing/PrintJob.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qlx {
namespace {

using test::TDisplayKey;

// The tests start a shell on a private copy of the fixture document, then either print through the
// Print dialog or open a form directly and inspect its controls. The printing tests arm their
// timers or poller before the command or key that brings the dialog up, because the answers must
// come while it is open. Those callbacks leave their results in local flags, which are asserted
// once the dialog has closed. The PDF is then read back with command-line tools, after any earlier
// copy was deleted before printing. The form tests also write a PNG, which is not compared with
// anything; their checks rest on control state and bounds.
constexpr int32_t kPrintCommand = 280;

class DocumentDialogsOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/print_pages.rtf")},
                                   platform::ApplicationMode::Windowed);
    Boxes = test::InstallHeadlessBoxes();
    test::SettleEvents();
  }
  void TearDown() override { test::StopTestShell(std::move(Session)); }
  TDoc& Doc() { return *GetActiveDoc(); }
  // Gives the index of the first main paragraph containing the word, matched exactly by case, or
  // -1 when there is none. Callers must rule out -1 before indexing with it.
  int32_t ParagraphWith(const std::u16string& word) {
    for (int32_t p = 0; p < Doc().MainParagraphCount(); ++p)
      if (Doc().Paragraph(p).PlainText().find(word) != std::u16string::npos) return p;
    return -1;
  }

  // Members are destroyed in reverse order, so the home declared first outlives the session.
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
};

TEST_F(DocumentDialogsOnDisplayTest, ASelectionPrintsOnPagesOfItsOwn) {
  const int32_t par = ParagraphWith(u"Charlie");
  ASSERT_GE(par, 0);
  const int32_t start = int32_t(Doc().Paragraph(par).PlainText().find(u"Charlie"));
  // The end offset lies just past the last character: 7 + 1 + 5 + 1 + 4 + 1 + 1 = 20. One
  // character more or fewer would fail the exact comparison with the printed text.
  SetSelection(Doc(), par, start, 0, start + 20, par);  // "Charlie marks page 3"
  ASSERT_TRUE(HasSelection(Doc()));
  const String pdf = PdfFileBesideDocument(Doc());
  // A file left by an earlier print would satisfy the checks even if nothing were printed now.
  // Removing a file that does not exist is no error.
  std::filesystem::remove(platform::Utf16ToUtf8(pdf));

  bool chosen = false, selectable = false;
  // Dismisses a dialog that nobody answered within 20 seconds, so the command can return and the
  // test fails on its flags instead of hanging.
  test::TOneShotTimer guard(20000, [] { test::RejectModalDialog(); });
  test::TOneShotTimer step(100, [&] {
    if (!test::WaitForModalDialog("PrintDlg")) return;
    // Down the range choices with the arrow keys, as a keyboard user picks one.
    selectable = test::PressKeyInModalChild("AllRad", TDisplayKey::Down) &&
                 test::PressKeyInModalChild("CurrentRad", TDisplayKey::Down);
    // OK is clicked even if the arrow keys failed, so the dialog still closes; the selectable flag
    // reports that failure separately.
    chosen = test::ClickModalChild(platform::kOKButton);
  });
  ASSERT_TRUE(ExecuteCommand(kPrintCommand));
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(selectable);

  const std::string file = platform::Utf16ToUtf8(pdf);
  std::string info, text;
  ASSERT_EQ(test::RunTool("pdfinfo '" + file + "'", &info), 0) << info;
  // The newlines on both sides pin the whole line, so a count such as 10 or 11 cannot match. The
  // blanks are pdfinfo's column padding.
  EXPECT_NE(info.find("\nPages:           1\n"), std::string::npos) << info;
  ASSERT_EQ(test::RunTool("pdftotext '" + file + "' -", &text), 0) << text;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\f' || text.back() == ' ')) text.pop_back();
  EXPECT_EQ(text, "Charlie marks page 3");
  // The document itself is as it was: nothing of the scratch copy reached it.
  EXPECT_FALSE(Doc().Modified());
}

// What pdftotext reads of a printed file, without the page breaks and blanks at its end.
std::string PrintedText(const std::string& file) {
  std::string text;
  // A fatal assertion cannot be used in a function that returns a value, so a failed run is
  // recorded here and the text is still returned.
  EXPECT_EQ(test::RunTool("pdftotext '" + file + "' -", &text), 0) << text;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\f' || text.back() == ' ')) text.pop_back();
  return text;
}

TEST_F(DocumentDialogsOnDisplayTest, TheCurrentPagePrintsThePageHoldingTheCaret) {
  test::TXServerInput x;
  test::TDialogInput input;
  // The later Ctrl+P is sent as real input and goes where the focus is, so the document window has
  // to be clicked first.
  ASSERT_NE(test::ClickIntoActiveDocument(x, input), nullptr);
  // The caret in the middle of the text on page 2 (the click put it on page 1).
  const int32_t par = ParagraphWith(u"Bravo");
  ASSERT_GE(par, 0);
  TDocForm& window = *GetDocDispatcher()->FormOf(Doc());
  SetCaretAtParChar(window.View(), par, 6, CaretSet::ClearSelection);
  window.AfterCaretMove();
  const String pdf = PdfFileBesideDocument(Doc());
  std::filesystem::remove(platform::Utf16ToUtf8(pdf));

  std::string caption;
  bool chosen = false;
  test::TDialogPoller dialogs;
  test::TOneShotTimer guard(30000, [] { test::RejectModalDialog(); });
  // The first callback reads the caption and picks the choice; the last one presses OK. Only the
  // first result is kept in the flag, so a missed OK shows up in the wait below.
  dialogs.WhenUp(
      "PrintDlg",
      [&] {
        caption = test::ModalDialogText("CurrentRad");
        chosen = input.ClickChild("CurrentRad");
      },
      nullptr, [&] { input.ClickChild(platform::kOKButton); });
  input.Key('p', test::XModifier::Ctrl);
  // Both conditions are needed: before the dialog appears it is also not up, and the wait would
  // end at once without the check that it was seen.
  ASSERT_TRUE(test::HandleEventsUntil([&] { return !dialogs.Seen.empty() && !test::DialogIsUp("PrintDlg"); }));
  test::SettleEvents();
  ASSERT_TRUE(chosen);
  // The number in brackets is the caret's page, and the ampersand marks the access key in the raw
  // caption.
  EXPECT_EQ(caption, "Curr&ent page (2)");

  const std::string file = platform::Utf16ToUtf8(pdf);
  std::string info;
  ASSERT_EQ(test::RunTool("pdfinfo '" + file + "'", &info), 0) << info;
  EXPECT_NE(info.find("\nPages:           1\n"), std::string::npos) << info;
  EXPECT_EQ(PrintedText(file), "Bravo marks page 2 of the printing fixture.");
}

TEST_F(DocumentDialogsOnDisplayTest, TheWritingTargetDialogShowsTheDocumentsTarget) {
  // Set before the form is built, so the checks below have a target to find: switched on, counted
  // in words.
  ApplyWritingTarget(Doc(), true, 1500, WritingTargetKind::Words);
  TTargetForm dialog(Doc());
  dialog.Form().Open();
  test::SettleEvents();
  platform::TSurface shot;
  ASSERT_TRUE(dialog.Form().Grab(shot));
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/writing_target_dialog.png");
  EXPECT_EQ(dialog.Form().Value("ChkBx"), 1);
  EXPECT_TRUE(dialog.Form().Enabled("Edt"));
  EXPECT_EQ(dialog.Form().Text("CmbBx"), "words");
  // Unchecking greys the amount and the kind.
  ASSERT_TRUE(dialog.Form().Click("ChkBx"));
  EXPECT_FALSE(dialog.Form().Enabled("Edt"));
  EXPECT_FALSE(dialog.Form().Enabled("CmbBx"));
  dialog.Form().EndModal(platform::FormResult::Cancel);
}

TEST_F(DocumentDialogsOnDisplayTest, ThePrinterPropertiesShowOneListPerOption) {
  using platform::TPrinterOptionKind;
  // Names and values run in parallel, and the last number is the position of the current choice,
  // not its value. For the paper source, position 1 is "Upper tray" with value 0; no entry there
  // has the value 1.
  const platform::TPrinterOptions options = {
      {TPrinterOptionKind::PaperSource, u"Paper &source:", {u"Automatic", u"Upper tray", u"Manual feed"}, {6, 0, 3}, 1},
      {TPrinterOptionKind::ColorMode, u"&Colour:", {u"Greyscale", u"Colour"}, {0, 1}, 1},
      {TPrinterOptionKind::Resolution, u"&Resolution:", {u"300 dpi", u"600 dpi", u"1200 dpi"}, {300, 600, 1200}, 1}};
  const auto form = MakePrinterPropertiesForm(options, u"Office");
  form->Open();
  test::SettleEvents();
  platform::TSurface shot;
  ASSERT_TRUE(form->Grab(shot));
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/printer_properties_dialog.png");
  // Each list stands right of its caption, on its own row, inside the form.
  for (size_t i = 0; i < options.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string row = std::to_string(i);
    const TRect label = form->ControlBounds("OptionLbl" + row), list = form->ControlBounds("OptionCmb" + row);
    EXPECT_LE(label.Right, list.Left);
    EXPECT_LT(list.Top, label.Bottom);
    EXPECT_LE(list.Right, form->ClientSize().Width);
    // The first row has no predecessor, and subtracting one from an unsigned zero would wrap
    // around.
    if (i > 0) { EXPECT_LE(form->ControlBounds("OptionCmb" + std::to_string(i - 1)).Bottom, list.Top); }
  }
  EXPECT_EQ(form->Text("OptionCmb0"), "Upper tray");
  form->EndModal(platform::FormResult::Cancel);
}

}  // namespace
}  // namespace qlx
