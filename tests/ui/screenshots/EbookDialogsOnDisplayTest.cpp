// Save as eBook on a real display (Xvfb), as a user reaches it: the File menu's item, the
// program's save dialog answered by typing the name, the eBook dialog filled by key presses
// and clicks and closed with Save; the book is judged by epubcheck and the document is as it
// was. Cancel in the eBook dialog puts back the switches it changed. The three dialogs are
// captured (laid out from their texts' measured sizes).
#include "engine/model/document/Doc.h"
#include "foundation/packages/UnpackedZip.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/engine/writers/RtfSaveSupport.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/files/EbookDialog.h"
#include "ui/dialogs/files/EbookFontExceptionsDialog.h"
#include "ui/dialogs/files/EbookMarginsDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/startup/ShellStartup.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace qlx {
namespace {

using platform::TSurface;
using test::TDisplayKey;

class EbookDialogsOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    Folder = test::MakeScratchFolder();
    ASSERT_FALSE(Folder.empty());
    std::filesystem::copy_file(test::TestsFolder() + "/data/rtf/ebook_book.rtf", Folder + "/harbour.rtf");
    PreviousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(Folder);  // where the file dialogs start
    Session = test::StartTestShell({u"-dss", platform::Utf8ToUtf16(Folder + "/harbour.rtf")},
                                   platform::ApplicationMode::Windowed);
    Boxes = test::InstallHeadlessBoxes();
    test::SettleEvents();
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
    std::filesystem::current_path(PreviousDirectory);
  }
  TDoc& Doc() { return *GetActiveDoc(); }
  TDocForm& Window() { return *GetDocDispatcher()->FormOf(Doc()); }
  // Pixels that differ between two captures of one size; the caret may blink between them.
  static int32_t DifferingPixels(const TSurface& a, const TSurface& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return a.Width() * a.Height();
    int32_t differing = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
      for (int32_t x = 0; x < a.Width(); ++x) differing += a.PixelAt(x, y) != b.PixelAt(x, y);
    return differing;
  }

  // Opens the File menu with the mouse and picks "Save as eBook..."; `script` then answers
  // the dialogs that follow from the toolkit's loop.
  bool SaveAsEbookFromTheMenu(const std::function<void()>& script) {

    TMainForm& form = *GetMainForm();
    if (!test::WaitExposed(form)) return false;
    TMenuBar& bar = form.MenuBar();
    size_t file = SIZE_MAX;
    for (size_t i = 0; i < form.MainMenu().Items.size(); ++i)
      if (form.MainMenu().Items[i]->Caption == "&File") file = i;
    if (file == SIZE_MAX) return false;
    bool clicked = false;
    std::unique_ptr<test::TOneShotTimer> dialogs;
    test::TOneShotTimer user(300, [&] {
      dialogs = std::make_unique<test::TOneShotTimer>(100, script);
      clicked = test::ClickPopupMenuItem("Save as eBook...");
    });
    const TRect item = bar.ItemRect(file);
    test::ClickAt(bar, TPoint{(item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2});
    test::WaitForIdle();
    return clicked;
  }

  std::string Folder;
  std::filesystem::path PreviousDirectory;
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
};

TEST_F(EbookDialogsOnDisplayTest, TheMenuItemWritesTheBookThroughItsDialogs) {
  const std::string before = test::SaveRtfToMemory(Doc());
  ASSERT_TRUE(test::WaitExposed(Window()));
  TSurface windowBefore, windowAfter;
  ASSERT_TRUE(test::CaptureFromScreen(Window(), windowBefore));
  TSurface dialogShot, embedShot;
  bool saved = false, typed = false;
  std::unique_ptr<test::TWhenTrue> ebook;
  test::TOneShotTimer guard(30000, [] { test::RejectModalDialog(); });
  const auto script = [&] {
    if (!test::WaitForModalDialog("SaveDialog")) return;
    test::TypeIntoModalChild("fileNameEdit", u"harbour.epub");
    // Once the eBook dialog is the one on top: a step fired inside the file dialog's own loop
    // would hold that loop, and the eBook dialog that follows it, until the step ended.
    ebook = std::make_unique<test::TWhenTrue>([] { return test::ModalDialogIs("EbookForm"); }, [&] {
      if (!test::WaitForModalDialog("EbookForm")) return;
      test::SettleEvents();
      test::CaptureModalDialog(dialogShot);
      typed = test::TypeIntoModalChild("PubEdt", u"Harbour Press") && test::TypeIntoModalChild("DateEdt", u"2024-05");
      test::ClickModalChild("Limit300ChkBx");
      test::ChooseModalComboItem("FntCmbBx", 2);  // "Save and embed" shows Exceptions...
      test::SettleEvents();
      test::CaptureModalDialog(embedShot);
      saved = test::ClickModalChild(platform::kOKButton);
    });
    test::PressKeyInModalChild("fileNameEdit", TDisplayKey::Return);
  };
  ASSERT_TRUE(SaveAsEbookFromTheMenu(script));
  EXPECT_TRUE(typed);
  ASSERT_TRUE(saved);
  ASSERT_TRUE(dialogShot.IsAllocated());
  test::WriteSurfacePng(dialogShot, std::string(QLX_SCREENSHOT_OUTPUT) + "/ebook_dialog.png");
  test::WriteSurfacePng(embedShot, std::string(QLX_SCREENSHOT_OUTPUT) + "/ebook_dialog_embed.png");

  const std::string book = Folder + "/harbour.epub";
  ASSERT_TRUE(std::filesystem::exists(book));
  TUnpackedZip zip(platform::Utf8ToUtf16(book), String());
  const TZipEntry* opf = zip.Find(u"Ops/content.opf");
  ASSERT_NE(opf, nullptr);
  const std::string package = TUnpackedZip::Unpack(*opf).value_or("");
  EXPECT_NE(package.find("<dc:publisher>Harbour Press</dc:publisher>"), std::string::npos) << package;
  EXPECT_NE(package.find("<dc:date>2024-05</dc:date>"), std::string::npos) << package;
  EXPECT_TRUE(LoadSaveOptions().Flags & kLoadSaveEbookLimitSize);
  EXPECT_EQ(LoadSaveOptions().EbookFntSave, 2);
  std::string check;
  EXPECT_EQ(test::RunTool("java -jar /usr/share/java/epubcheck.jar '" + book + "' 2>&1", &check), 0) << check;
  // The export changed the document only for itself: the same bytes, not modified, and the
  // window shows what it showed before (its pages laid out afresh).
  EXPECT_EQ(test::SaveRtfToMemory(Doc()), before);
  EXPECT_FALSE(Doc().Modified());
  test::WaitForIdle();
  ASSERT_TRUE(test::CaptureFromScreen(Window(), windowAfter));
  test::WriteSurfacePng(windowAfter, std::string(QLX_SCREENSHOT_OUTPUT) + "/ebook_document_after_export.png");
  EXPECT_LT(DifferingPixels(windowBefore, windowAfter), 200);
}

TEST_F(EbookDialogsOnDisplayTest, EscapeInTheEbookDialogPutsBackTheSwitches) {
  const uint32_t flags = LoadSaveOptions().Flags;
  bool escaped = false;
  std::unique_ptr<test::TWhenTrue> ebook;
  test::TOneShotTimer guard(30000, [] { test::RejectModalDialog(); });
  const auto script = [&] {
    if (!test::WaitForModalDialog("SaveDialog")) return;
    test::TypeIntoModalChild("fileNameEdit", u"cancelled.epub");
    // Once the eBook dialog is the one on top: a step fired inside the file dialog's own loop
    // would hold that loop, and the eBook dialog that follows it, until the step ended.
    ebook = std::make_unique<test::TWhenTrue>([] { return test::ModalDialogIs("EbookForm"); }, [&] {
      if (!test::WaitForModalDialog("EbookForm")) return;
      test::ClickModalChild("NoteContNumChkBx");
      test::ClickModalChild("MargChkBx");
      escaped = test::PressKeyInModalChild("TitleEdt", TDisplayKey::Escape);
    });
    test::PressKeyInModalChild("fileNameEdit", TDisplayKey::Return);
  };
  ASSERT_TRUE(SaveAsEbookFromTheMenu(script));
  EXPECT_TRUE(escaped);
  EXPECT_EQ(LoadSaveOptions().Flags, flags);
  EXPECT_FALSE(std::filesystem::exists(Folder + "/cancelled.epub"));
}

TEST_F(EbookDialogsOnDisplayTest, TheMarginsAndExceptionsDialogsShowTheirSettings) {
  LoadSaveOptions().EbookMargUnit = 1;
  LoadSaveOptions().EbookFntEmbedEx = u"DejaVu Sans";
  TEbookPgMargForm margins;
  margins.Form().Open();
  test::SettleEvents();
  TSurface shot;
  ASSERT_TRUE(margins.Form().Grab(shot));
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/ebook_margins_dialog.png");
  EXPECT_EQ(margins.Form().Text("UnitCmbBx"), "in");
  // Laid out as a cross: left, units and right on one row, top above and bottom below.
  const TRect top = margins.Form().ControlBounds("TopEdt"), left = margins.Form().ControlBounds("LeftEdt");
  const TRect right = margins.Form().ControlBounds("RightEdt"), bottom = margins.Form().ControlBounds("BottomEdt");
  EXPECT_EQ(left.Top, right.Top);
  EXPECT_LT(top.Bottom, left.Top);
  EXPECT_GT(bottom.Top, left.Bottom);
  EXPECT_LT(left.Right, right.Left);
  margins.Form().EndModal(platform::FormResult::Cancel);

  TEbookEmbedForm exceptions;
  exceptions.Form().Open();
  test::SettleEvents();
  ASSERT_TRUE(exceptions.Form().Grab(shot));
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/ebook_exceptions_dialog.png");
  EXPECT_EQ(exceptions.CheckedText(), u"DejaVu Sans");
  // The label's text fits the form: the form is as wide as the measured caption needs.
  EXPECT_GE(exceptions.Form().ClientSize().Width, exceptions.Form().ControlBounds("Lbl").Right);
  exceptions.Form().EndModal(platform::FormResult::Cancel);
}

}  // namespace
}  // namespace qlx
