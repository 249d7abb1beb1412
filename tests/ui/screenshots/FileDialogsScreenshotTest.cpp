// Opening and saving through the program's own file dialogs on a real display (Xvfb), driven
// by key events on the toolkit's path: Ctrl+O opens a document through the Open dialog (its
// preview panel captured), the text is edited, Ctrl+S saves it, F12 saves it as DOCX, DOC and
// plain text and the web-page command as HTML; each file is read back by the loader and
// compared with the document (an office suite reads the DOCX and DOC files too). Save As into
// a folder the user may not write shows the system's reason and leaves the old file as it was.
// The Document Properties dialog is captured as well.
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/undo/ObjectSubOperations.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/Surface.h"
#include "foundation/colors/ColorManager.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/files/DocPropertiesDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/DocFileCommands.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/PlainTextSamples.h"
#include "tests/ui/support/UserOnDisplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace qlx {
namespace {

using platform::TSurface;
using test::DisplayModifier::Ctrl;
using test::TDisplayKey;

constexpr uint32_t kXO = 32, kXS = 39, kXF12 = 96;

bool IsDarkPixel(uint32_t pixel) { return (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF) < 3 * 128; }

int32_t DarkPixelsIn(const TSurface& shot, const TRect& area) {
  int32_t dark = 0;
  for (int32_t y = std::max(area.Top, 0); y < std::min(area.Bottom, shot.Height()); ++y)
    for (int32_t x = std::max(area.Left, 0); x < std::min(area.Right, shot.Width()); ++x)
      dark += IsDarkPixel(shot.PixelAt(x, y));
  return dark;
}

// Pixels that are not the white of an edit box, inside the box's frame.
int32_t InkPixelsIn(const TSurface& shot, const TRect& box) {
  int32_t ink = 0;
  for (int32_t y = box.Top + 3; y < box.Bottom - 3 && y < shot.Height(); ++y)
    for (int32_t x = box.Left + 3; x < box.Right - 3 && x < shot.Width(); ++x) ink += shot.PixelAt(x, y) != 0xFFFFFFu;
  return ink;
}

std::unique_ptr<TDoc> LoadBack(const String& path) {
  auto doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  // The saved document holds its file against writers: the loader reads a copy.
  doc->SetModeFlag(DocMode::CopyLockedFile, true);
  TDocOpeningOptions opening;
  opening.FileName = path;
  if (!doc->LoadDocument(opening)) return nullptr;
  doc->File.Close();
  return doc;
}

class FileDialogsOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    // A private folder, so runs side by side never share files; its name differs from the
    // expected picture's in a few letters only, well inside the picture's tolerance.
    ShotFolder = test::MakeScratchFolder();
    ASSERT_FALSE(ShotFolder.empty());
    std::filesystem::permissions(ShotFolder, std::filesystem::perms(0755));
    Folder = platform::Utf8ToUtf16(ShotFolder);
    std::filesystem::copy_file(test::TestsFolder() + "/data/rtf/small_text.rtf", ShotFolder + "/letter.rtf");
    PreviousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(ShotFolder);  // where the file dialogs start
    const String start = test::PrivateFixtureCopy("data/rtf/typing_window.rtf");
    Session = test::StartTestShell({u"-dss", start}, platform::ApplicationMode::Windowed);
    Boxes = test::InstallHeadlessBoxes();
    test::SettleEvents();
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
    std::filesystem::current_path(PreviousDirectory);
    std::error_code ignored;
    std::filesystem::permissions(ShotFolder + "/locked", std::filesystem::perms(0755),
                                 std::filesystem::perm_options::replace, ignored);
  }

  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }
  void FocusDocument() {
    TDocForm& form = Form();
    ASSERT_TRUE(test::WaitExposed(form));
    ASSERT_TRUE(test::FocusInMainWindow(form));
  }
  // Presses F12 in the document; the Save As dialog that comes takes the type (by its place
  // in the list) and the name, then Enter.
  void SaveAsThroughDialog(int typeIndex, const std::u16string& name) {
    bool answered = false;
    // A dialog the script did not expect is closed, so the test fails rather than waits.
    test::TOneShotTimer guard(20000, [] { test::RejectModalDialog(); });
    test::TOneShotTimer step(100, [&] {
      if (!test::WaitForModalDialog("SaveDialog")) return;
      test::ChooseModalComboItem("fileTypeCombo", typeIndex);
      test::TypeIntoModalChild("fileNameEdit", name);
      answered = test::PressKeyInModalChild("fileNameEdit", TDisplayKey::Return);
    });
    // Plain text then asks its encoding (the setting asks each time): the user takes the
    // proposal with OK.
    SetModalFormObserver([this](TFormEx& form) {
      if (!form.Form().HasControl("EncodingLstBx") || !test::WaitForModalDialog("FileConversionForm")) return;
      ++EncodingAsked;
      test::ClickModalChild(platform::kOKButton);
    });
    test::SendKey(Form(), TDisplayKey::F12, 0, kXF12);
    SetModalFormObserver(nullptr);
    EXPECT_TRUE(answered);
  }
  int EncodingAsked = 0;

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  std::string ShotFolder;
  String Folder;
  std::filesystem::path PreviousDirectory;
};

TEST_F(FileDialogsOnDisplayTest, OpenEditSaveAndSaveAsThroughTheDialogs) {
  FocusDocument();
  const String letter = Folder + u"/letter.rtf";

  // Ctrl+O: the Open dialog; the typed name selects the file and the preview shows it.
  TSurface dialogShot, pagesShot;
  TRect previewArea;
  bool opened = false;
  {
    test::TOneShotTimer guard(20000, [] { test::RejectModalDialog(); });
    test::TOneShotTimer step(100, [&] {
      if (!test::WaitForModalDialog("OpenDialog")) return;
      test::TypeIntoModalChild("fileNameEdit", u"letter.rtf");
      test::SettleEvents();
      previewArea = test::ModalChildBounds("PreviewPicture");
      test::CaptureModalDialog(dialogShot);
      // The preview button shows the document's pages enlarged; Esc closes them.
      test::TOneShotTimer enlarged(100, [&] {
        if (!test::WaitForModalDialog("PreviewWindow")) return;
        test::CaptureModalDialog(pagesShot);
        test::PressKeyInModalChild("PreviewScroll", TDisplayKey::Escape);
      });
      test::ClickModalChild("PreviewButton");
      opened = test::WaitForModalDialog("OpenDialog") &&
               test::PressKeyInModalChild("fileNameEdit", TDisplayKey::Return);
    });
    test::SendKey(Form(), TDisplayKey::O, Ctrl, kXO);
  }
  ASSERT_TRUE(opened);
  ASSERT_TRUE(dialogShot.IsAllocated());
  // The readable preview holds the letter's text: dark glyph pixels fill part of its area.
  ASSERT_GT(previewArea.Right - previewArea.Left, 100);
  EXPECT_GT(DarkPixelsIn(dialogShot, previewArea), 200) << "no text in the preview";
  EXPECT_TRUE(test::MatchesExpectedImage(dialogShot, "ui/screenshots/expected", "open_dialog_preview", 8));

  // The enlarged preview: the page (white, with the letter's text) on the space between pages.
  ASSERT_TRUE(pagesShot.IsAllocated());
  EXPECT_GT(DarkPixelsIn(pagesShot, pagesShot.Bounds()), 300) << "no text on the enlarged page";
  const TColor between = GetColorManager() ? GetColorManager()->Entry(TPaletteEntry::InterpageSpace) : 0x808080;
  int32_t betweenPixels = 0;
  for (int32_t y = 0; y < pagesShot.Height(); ++y)
    for (int32_t x = 0; x < pagesShot.Width(); ++x)
      betweenPixels += (pagesShot.PixelAt(x, y) & 0xFFFFFF) == platform::ColorToPixel(between & 0xFFFFFF);
  EXPECT_GT(betweenPixels, 1000) << "no space between pages around the page";
  platform::SaveSurfaceAsPng(pagesShot, std::string(QLX_SCREENSHOT_OUTPUT) + "/enlarged_preview.png");

  ASSERT_NE(GetActiveDoc(), nullptr);
  TDoc& doc = *GetActiveDoc();
  ASSERT_EQ(doc.FileName, letter);
  const std::string original = platform::ReadWholeFile(letter).value_or("");

  // Edit and Ctrl+S: the file on disk is the document, read back to the same model.
  FocusDocument();
  test::TypeText(Form(), u"Dear reader, ");
  ASSERT_TRUE(doc.Modified());
  test::SendKey(Form(), TDisplayKey::S, Ctrl, kXS);
  EXPECT_FALSE(doc.Modified());
  EXPECT_NE(platform::ReadWholeFile(letter).value_or(""), original);
  {
    auto back = LoadBack(letter);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(test::DumpModel(*back), test::DumpModel(doc));
  }
  const std::vector<String> texts = test::TrimmedMainTexts(doc);
  ASSERT_EQ(texts.front().substr(0, 13), u"Dear reader, ");

  // F12 into each format the writers support, in the order of the type list:
  // RTF, DOC, DOCX, encrypted, plain text.
  const struct {
    int TypeIndex;
    const char16_t* Name;
    int32_t Format;
  } targets[] = {{2, u"letter.docx", 2}, {1, u"letter.doc", 1}, {4, u"letter.txt", 6}};
  for (const auto& target : targets) {
    SCOPED_TRACE(platform::Utf16ToUtf8(target.Name));
    Boxes->Script = {ModalResult::Yes};  // plain text: yes, formatting may be lost
    Boxes->Shown.clear();
    EncodingAsked = 0;
    SaveAsThroughDialog(target.TypeIndex, target.Name);
    // Only plain text asks, and it asks once, then its encoding.
    EXPECT_EQ(Boxes->Shown.size(), target.Format == 6 ? 1u : 0u);
    EXPECT_EQ(EncodingAsked, target.Format == 6 ? 1 : 0);
    const String path = Folder + u"/" + target.Name;
    EXPECT_EQ(doc.FileName, path);
    EXPECT_EQ(doc.Format, target.Format);
    EXPECT_FALSE(doc.Modified());
    auto back = LoadBack(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(test::TrimmedMainTexts(*back), texts);
  }
  // An office suite reads the DOCX and DOC files with the same first line.
  for (const char* name : {"letter.docx", "letter.doc"}) {
    SCOPED_TRACE(name);
    const std::string out = ShotFolder + "/office";
    std::string log;
    // A profile of its own, so a suite another test runs at the same time does not take the job.
    ASSERT_EQ(test::RunTool("soffice -env:UserInstallation=file://" + ShotFolder +
                                "/profile --headless --convert-to txt:Text --outdir " + out + " " + ShotFolder + "/" +
                                name + " 2>&1",
                            &log),
              0)
        << log;
    const std::string text =
        platform::ReadWholeFile(platform::Utf8ToUtf16(out + "/letter.txt")).value_or("<not converted>");
    EXPECT_NE(text.find("Dear reader, If little tiles fill it"), std::string::npos) << text;
    std::filesystem::remove(out + "/letter.txt");
  }

  // The web page: a copy, the document keeps its own file. The web-page dialog comes after
  // the file name; its title and background colour reach the page.
  {
    bool answered = false;
    TSurface webShot;
    std::unique_ptr<test::TWhenTrue> web;
    test::TOneShotTimer guard(20000, [] { test::RejectModalDialog(); });
    test::TOneShotTimer step(100, [&] {
      if (!test::WaitForModalDialog("SaveDialog")) return;
      test::TypeIntoModalChild("fileNameEdit", u"letter.htm");
      // The web-page dialog opens once the file dialog has closed; the step waits for it to be
      // on top, as one fired inside the file dialog's own loop would hold that loop.
      web = std::make_unique<test::TWhenTrue>([] { return test::ModalDialogIs("SaveAsWebForm"); }, [&] {
        if (!test::WaitForModalDialog("SaveAsWebForm")) return;
        test::TypeIntoModalChild("TitleEdt", u"Letter on the web");
        test::ChooseModalComboItem("ColorCmb", 2);  // Ivory
        test::SettleEvents();
        test::CaptureModalDialog(webShot);
        answered = test::ClickModalChild("SaveBtn");
      });
      test::PressKeyInModalChild("fileNameEdit", TDisplayKey::Return);
    });
    ExecuteCommand(FileCmd::SaveAsWebPage);
    EXPECT_TRUE(answered);
    ASSERT_TRUE(webShot.IsAllocated());
    test::WriteSurfacePng(webShot, std::string(QLX_SCREENSHOT_OUTPUT) + "/save_as_web_dialog.png");
  }
  const std::string page = platform::ReadWholeFile(Folder + u"/letter.htm").value_or("");
  EXPECT_NE(page.find("Dear reader, If little tiles fill it"), std::string::npos);
  EXPECT_NE(page.find("<title>Letter on the web</title>"), std::string::npos) << page.substr(0, 600);
  EXPECT_NE(page.find(" bgcolor=\"#fffff0\""), std::string::npos) << page.substr(0, 600);
  EXPECT_EQ(doc.FileName, Folder + u"/letter.txt");

  // Save As into a folder the user may not write: the system's reason, nothing changed.
  const std::string locked = ShotFolder + "/locked";
  std::filesystem::create_directory(locked);
  std::filesystem::permissions(locked, std::filesystem::perms(0555), std::filesystem::perm_options::replace);
  test::TypeText(Form(), u"More ");
  const std::string before = platform::ReadWholeFile(doc.FileName).value_or("<missing>");
  Boxes->Shown.clear();
  {
    test::TScopedOrdinaryUser user;
    SaveAsThroughDialog(0, u"locked/letter.rtf");
  }
  ASSERT_FALSE(Boxes->Shown.empty());
  EXPECT_NE(Boxes->Shown.back().Text.find("Cannot create file"), std::string::npos) << Boxes->Shown.back().Text;
  EXPECT_NE(Boxes->Shown.back().Text.find("Permission denied"), std::string::npos) << Boxes->Shown.back().Text;
  EXPECT_EQ(doc.FileName, Folder + u"/letter.txt");
  EXPECT_TRUE(doc.Modified());
  EXPECT_EQ(platform::ReadWholeFile(doc.FileName).value_or(""), before);
  EXPECT_FALSE(std::filesystem::exists(locked + "/letter.rtf"));
}

TEST_F(FileDialogsOnDisplayTest, DocumentPropertiesDialog) {
  TDocProps props;
  props.Texts[TDocProps::Title] = u"Quarterly letter";
  props.Texts[TDocProps::Author] = u"Ada Lovelace";
  props.Texts[TDocProps::Comments] = u"First line\r\nSecond line";
  TDocPropertiesForm dialog(props, nullptr, "01:05:00");
  dialog.Form().Open();
  test::SettleEvents();
  TSurface shot;
  ASSERT_TRUE(dialog.Form().Grab(shot));
  // Every text stands in its own box, the comment with its line break.
  EXPECT_EQ(dialog.Form().Text("TitleEdt"), "Quarterly letter");
  EXPECT_EQ(dialog.Form().Text("CommentMemo"), "First line\nSecond line");
  // The document's editing time stands below the texts, for reading only.
  EXPECT_EQ(dialog.Form().Text("EditTimeVal"), "01:05:00");
  EXPECT_GT(InkPixelsIn(shot, dialog.Form().ControlBounds("EditTimeVal")), 20) << "the editing time is not drawn";
  const TRect title = dialog.Form().ControlBounds("TitleEdt");
  const TRect memo = dialog.Form().ControlBounds("CommentMemo");
  EXPECT_GT(memo.Bottom - memo.Top, 2 * (title.Bottom - title.Top));
  // Filled boxes hold ink (or the selection's tint), an empty one none.
  const TRect subject = dialog.Form().ControlBounds("SubjEdt");
  EXPECT_GT(InkPixelsIn(shot, title), 100) << "the title is not drawn";
  EXPECT_GT(InkPixelsIn(shot, memo), 60) << "the comment is not drawn";
  EXPECT_EQ(InkPixelsIn(shot, subject), 0) << "an empty box shows something";
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "doc_properties", 8));
  // What the user types comes back with the comment's line breaks as the document keeps them.
  dialog.Form().SetText("SubjEdt", "Results");
  const TDocProps typed = dialog.Texts();
  EXPECT_EQ(typed.Texts[TDocProps::Subject], u"Results");
  EXPECT_EQ(typed.Texts[TDocProps::Comments], u"First line\r\nSecond line");
  dialog.Form().EndModal(platform::FormResult::Cancel);
}

}  // namespace
}  // namespace qlx
