// Batch Conversion on a real display (Xvfb), opened by its menu keys and filled in with the
// X server's keys and clicks: a folder holding a document of every type the dialog reads (one in a subfolder,
// one two levels down, an encrypted one whose password is typed when it is read, a hidden
// file and a web page that must be passed over) is converted to RTF, DOCX, eBooks and encrypted
// documents. The results keep the source's relative paths; the office suite reads each
// document with its text, the eBook reader of another program each book, and the encrypted
// ones, deciphered with the one password given for the batch, read as the documents they hold.
#include "foundation/forms/FormBase.h"
#include "foundation/packages/EncryptedDocumentFile.h"
#include "foundation/packages/EncryptionManager.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/DialogPoller.h"
#include "tests/ui/support/OfficeText.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/conversion/BatchConversionDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace qlx {
namespace {

namespace fs = std::filesystem;
namespace XModifier = test::XModifier;

// Each source below the folder, where the tests' fixtures hold it, and a line of its text.
struct TSource {
  const char* Relative;
  const char* Fixture;  // null: written here
  const char* Text;
};
constexpr TSource kSources[] = {
    {"letter.rtf", nullptr, "Letter written as RTF"},
    {"word6_basic.doc", "data/doc/word6_basic.doc", "Plain bold and italic"},
    {"prose.txt", "data/txt/prose.txt", "THE LIGHTHOUSE KEEPER"},
    {"independent.cod", "foundation/fixtures/cipher/independent.cod", "Written by an independent implementation."},
    {"sub/sections.docx", "data/docx/sections.docx", "Portrait section"},
    {"sub/deeper/tables.odt", "data/odt/tables.odt", "Before the table"},
};
constexpr char kBatchPassword[] = "batch-secret";
constexpr const char* kTypeBoxes[] = {"RTFChkBx", "DOCChkBx", "DOCXChkBx", "ODTChkBx", "CODChkBx", "TXTChkBx"};

class BatchConversionOnDisplay : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
    Scratch = test::MakeScratchFolder();
    MakeSourceFolder(fs::path(Scratch) / "src");
    Session = test::StartTestShell({u"-dss"}, platform::ApplicationMode::Windowed);
    test::SettleEvents();
    ASSERT_TRUE(Input.Ok());
    ASSERT_NE(GetActiveDoc(), nullptr) << "the start-up makes a new document";
    TDocForm* form = GetDocDispatcher()->FormOf(*GetActiveDoc());
    ASSERT_TRUE(test::WaitExposed(*form));
    const TPoint inside = form->ClientToScreen({form->ClientSize().Width / 2, form->ClientSize().Height / 3});
    Input.MoveTo(inside);
    Input.FocusUnderPointer();
    Input.Click(inside);
    test::SettleEvents();
  }
  void TearDown() override {
    SetModalFormObserver(nullptr);
    test::StopTestShell(std::move(Session));
  }

  static void MakeSourceFolder(const fs::path& src) {
    fs::create_directories(src / "sub" / "deeper");
    for (const TSource& source : kSources) {
      std::ofstream out(src / source.Relative, std::ios::binary);
      out << (source.Fixture ? test::ReadFixture(source.Fixture)
                             : std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ") + source.Text + "\\par}");
    }
    // Neither a hidden file nor a type not asked for is converted.
    std::ofstream(src / ".hidden.rtf") << "{\\rtf1 hidden\\par}";
    std::ofstream(src / "page.htm") << "<p>page</p>";
  }

  // Opens the dialog by its menu keys, fills it in and confirms; the encrypted source's
  // password is typed when the conversion reads it.
  void ConvertThroughDialog(int formatRow, const fs::path& target, platform::TSurface& shot, bool encrypted = false) {
    TBatConvForm* shown = nullptr;
    SetModalFormObserver([&](TFormEx& form) {
      if (auto* batch = dynamic_cast<TBatConvForm*>(&form)) shown = batch;
    });
    test::TDialogPoller poller;
    poller.WhenUp(
        "BatConvForm",
        [&] {
          ASSERT_NE(shown, nullptr);
          for (const char* box : kTypeBoxes)
            if (shown->Form().Value(box) != 1) Input.ClickChild(box);
          if (shown->Form().Value("SubFoldChkBx") != 1) Input.ClickChild("SubFoldChkBx");
          Input.TypeIntoChild("SrcPathEdt", (fs::path(Scratch) / "src").string());
          Input.ChooseItem("DestFmtCmbBx", formatRow);
          Input.TypeIntoChild("DestPathEdt", target.string());
          test::SettleUntil([&] { return shown->Form().Text("DestPathEdt") == target.string(); });
        },
        &shot, [&] { Input.ClickChild(platform::kOKButton); });
    if (encrypted)
      poller.WhenUp(
          "EncPswdForSavingForm",
          [&] {
            Input.TypeIntoChild("Edt", kBatchPassword);
            Input.TypeIntoChild("Edt2", kBatchPassword);
          },
          nullptr, [&] { Input.ClickChild(platform::kOKButton); });
    poller.WhenUp("EncPswdForOpeningForm", [&] { Input.TypeIntoChild("Edt", "fuzz"); }, nullptr,
                  [&] { Input.ClickChild(platform::kOKButton); });
    test::TOneShotTimer guard(120000, [] { test::RejectModalDialog(); });
    Input.Keys({{'f', XModifier::Alt}, {'h'}});
    // The saving password is asked once, before the first document is written.
    std::vector<std::string> expected = {"BatConvForm", "EncPswdForOpeningForm"};
    if (encrypted) expected.insert(expected.begin() + 1, "EncPswdForSavingForm");
    test::SettleUntil([&] { return poller.Seen.size() == expected.size(); });
    test::SettleEvents();
    EXPECT_EQ(poller.Seen, expected);
    poller.Clear();
  }

  std::string Scratch;
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  test::TDialogInput Input;
};

// The written files under the target: the sources' relative paths with the new extension.
void ExpectTheSourcesTree(const fs::path& target, const char* extension) {
  std::vector<std::string> written;
  for (const auto& entry : fs::recursive_directory_iterator(target))
    if (entry.is_regular_file()) written.push_back(fs::relative(entry.path(), target).string());
  std::sort(written.begin(), written.end());
  std::vector<std::string> expected;
  for (const TSource& source : kSources) expected.push_back(fs::path(source.Relative).replace_extension(extension).string());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(written, expected);
}

TEST_F(BatchConversionOnDisplay, EveryReadableTypeBecomesRtfAndDocxTheOfficeSuiteReads) {
  struct TCase {
    const char* Name;
    int FormatRow;
    const char* Extension;
  } cases[] = {{"rtf", 0, ".rtf"}, {"docx", 2, ".docx"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path target = fs::path(Scratch) / (std::string("out_") + c.Name);
    platform::TSurface shot;
    ConvertThroughDialog(c.FormatRow, target, shot);
    test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/batch_conversion_" + c.Name + ".png");
    ExpectTheSourcesTree(target, c.Extension);
    for (const TSource& source : kSources) {
      const fs::path file = target / fs::path(source.Relative).replace_extension(c.Extension);
      test::TOfficeText office(platform::Utf8ToUtf16(file.string()));
      EXPECT_TRUE(office.Has(source.Text)) << file << " reads as:\n" << testing::PrintToString(office.Lines);
    }
  }
}

TEST_F(BatchConversionOnDisplay, EveryReadableTypeBecomesAnEbookAnotherReaderReads) {
  std::string version;
  ASSERT_EQ(test::RunTool("ebook-convert --version 2>&1", &version), 0) << "calibre is not installed (scripts/install-deps)";
  const fs::path target = fs::path(Scratch) / "out_epub";
  platform::TSurface shot;
  ConvertThroughDialog(5, target, shot);
  ExpectTheSourcesTree(target, ".epub");
  const fs::path texts = fs::path(Scratch) / "epub_text";
  fs::create_directories(texts);
  for (const TSource& source : kSources) {
    const fs::path book = target / fs::path(source.Relative).replace_extension(".epub");
    const fs::path text = texts / fs::path(source.Relative).filename().replace_extension(".txt");
    std::string output;
    ASSERT_EQ(test::RunTool("ebook-convert '" + book.string() + "' '" + text.string() + "' 2>&1", &output), 0) << output;
    const std::string read = platform::ReadWholeFile(platform::Utf8ToUtf16(text.string())).value_or("");
    EXPECT_NE(read.find(source.Text), std::string::npos) << book << " reads as:\n" << read;
  }
}

TEST_F(BatchConversionOnDisplay, EveryReadableTypeBecomesAnEncryptedDocumentUnderTheOnePasswordGiven) {
  const fs::path target = fs::path(Scratch) / "out_cod";
  platform::TSurface shot;
  ConvertThroughDialog(3, target, shot, true);
  ExpectTheSourcesTree(target, ".cod");
  const fs::path plain = fs::path(Scratch) / "cod_plain";
  fs::create_directories(plain);
  for (const TSource& source : kSources) {
    const fs::path file = target / fs::path(source.Relative).replace_extension(".cod");
    const std::string sealed = platform::ReadWholeFile(platform::Utf8ToUtf16(file.string())).value_or("");
    TEncryptionManager manager;
    Bytes body;
    ASSERT_EQ(DecryptDocument(manager, sealed, kBatchPassword, body), TDecryptResult::Opened) << file;
    const fs::path inside = plain / fs::path(source.Relative).filename().replace_extension(".rtf");
    ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(inside.string()), body));
    test::TOfficeText office(platform::Utf8ToUtf16(inside.string()));
    EXPECT_TRUE(office.Has(source.Text)) << file << " holds:\n" << testing::PrintToString(office.Lines);
  }
}

}  // namespace
}  // namespace qlx
