// The "File Conversion" window on a real display (Xvfb), as a user meets it: the program is
// started on a plain-text file whose encoding the text does not settle, the window shows the
// text in the proposed encoding, another encoding is picked with the X server's keys, and
// the document opens with exactly the text the preview showed. Cancel opens nothing. Without
// a display the same start asks no one and goes on with the proposal.
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocTextFace.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/PlainTextSamples.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/conversion/FileConversionDialog.h"
#include "ui/document/files/DocDispatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace qlx {
namespace {

// "Привет, мир" in Windows-1251: high bytes that are no UTF-8.
constexpr char kCyrillicBytes[] = "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0";
constexpr int kWindows1251 = 5, kWindows1252 = 6;

class FileConversionOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    Folder = test::MakeScratchFolder();
    ASSERT_FALSE(Folder.empty());
    File = Folder + "/greeting.txt";
    ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(File), kCyrillicBytes));
  }
  void TearDown() override {
    SetModalFormObserver(nullptr);
    if (Session) test::StopTestShell(std::move(Session));
  }
  // Starts the program on the file; `answer` works the File Conversion window from inside
  // its loop.
  void StartOnFile(platform::ApplicationMode mode, const std::function<void(TFileConversionForm&)>& answer) {
    SetModalFormObserver([&](TFormEx& form) {
      if (auto* conversion = dynamic_cast<TFileConversionForm*>(&form)) {
        ++Asked;
        ProposedEncoding = conversion->Encoding();
        answer(*conversion);
      }
    });
    Session = test::StartTestShell({u"-dss", platform::Utf8ToUtf16(File)}, mode);
    SetModalFormObserver(nullptr);
    test::SettleEvents();
  }
  static std::string OpenedText() {
    const TDoc* doc = GetActiveDoc();
    const std::vector<String> texts = doc ? test::TrimmedMainTexts(*doc) : std::vector<String>{};
    return texts.empty() ? std::string() : platform::Utf16ToUtf8(texts.front());
  }

  test::TFakeHome Home;
  std::string Folder, File;
  std::unique_ptr<TShellSession> Session;
  int Asked = 0, ProposedEncoding = -1;
};

TEST_F(FileConversionOnDisplayTest, TheDocumentOpensWithTheTextThePreviewShowedForTheChosenEncoding) {
  test::TDialogInput input;
  std::string proposedPreview, chosenPreview, previewFace, listFace;
  platform::TSurface shot;
  StartOnFile(platform::ApplicationMode::Windowed, [&](TFileConversionForm& form) {
    ASSERT_TRUE(test::WaitForModalDialog("FileConversionForm"));
    proposedPreview = form.Form().Text("PreviewMemo");
    previewFace = test::ModalDialogControlFace("PreviewMemo");
    listFace = test::ModalDialogControlFace("EncodingLstBx");
    input.ChooseItem("EncodingLstBx", kWindows1252);
    test::SettleUntil([&] { return form.Encoding() == kWindows1252; });
    chosenPreview = form.Form().Text("PreviewMemo");
    test::CaptureModalDialog(shot);
    input.ClickChild(platform::kOKButton);
  });
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/file_conversion_open.png");
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(ProposedEncoding, kWindows1251) << "the letters read best as Cyrillic";
  EXPECT_EQ(proposedPreview, "Привет, мир");
  EXPECT_EQ(chosenPreview, "Ïðèâåò, ìèð");
  EXPECT_EQ(OpenedText(), chosenPreview) << "the document holds what the preview showed";
  // The preview showed the text in the face the document shows it in, not the interface's.
  const std::string documentFace =
      platform::Utf16ToUtf8(platform::ResolveFontFace(DocTextFaceName(GetActiveDoc())).FaceName);
  EXPECT_EQ(previewFace, documentFace);
  EXPECT_NE(previewFace, listFace);
}

TEST_F(FileConversionOnDisplayTest, CancelOpensNothingAndARunWithoutADisplayAsksNoOne) {
  test::TDialogInput input;
  StartOnFile(platform::ApplicationMode::Windowed, [&](TFileConversionForm&) {
    ASSERT_TRUE(test::WaitForModalDialog("FileConversionForm"));
    input.Key(test::XKey::Escape);
  });
  EXPECT_EQ(Asked, 1);
  EXPECT_NE(OpenedText(), "Привет, мир") << "the file was not opened";
  test::StopTestShell(std::move(Session));

  Asked = 0;
  StartOnFile(platform::ApplicationMode::Headless, [](TFileConversionForm& form) { form.Form().EndModal(0); });
  EXPECT_EQ(Asked, 0) << "nobody is there to answer";
  EXPECT_EQ(OpenedText(), "Привет, мир") << "opened with the encoding the text suggests";
}

}  // namespace
}  // namespace qlx
