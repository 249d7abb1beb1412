// Batch Conversion on a real display (Xvfb), opened by its command and filled in with the
// X server's keys and clicks: a folder holding a document of every type the dialog reads (one in a subfolder,
// one two levels down, an encrypted one whose password is typed when it is read, a hidden
// file and a web page that must be passed over) is converted to RTF and to DOCX. The results
// keep the source's relative paths and the office suite reads each with its text.
#include "foundation/forms/FormBase.h"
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
#include "ui/shell/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace qlx {
namespace {

namespace fs = std::filesystem;
constexpr int32_t kBatchConversionCommand = 233;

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

  // Opens the dialog by its command, fills it in and confirms; the encrypted source's
  // password is typed when the conversion reads it.
  void ConvertThroughDialog(int formatRow, const fs::path& target, platform::TSurface& shot) {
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
          test::SettleUntil([&] { return shown->Form().Text("DestPathEdt") == target.string(); }, 10000);
        },
        &shot, [&] { Input.ClickChild(platform::kOKButton); });
    poller.WhenUp("EncPswdForOpeningForm", [&] { Input.TypeIntoChild("Edt", "fuzz"); }, nullptr,
                  [&] { Input.ClickChild(platform::kOKButton); });
    test::TOneShotTimer guard(120000, [] { test::RejectModalDialog(); });
    ExecuteCommand(kBatchConversionCommand);
    test::SettleUntil([&] { return poller.Seen.size() == 2; }, 60000);
    test::SettleEvents();
    EXPECT_EQ(poller.Seen, (std::vector<std::string>{"BatConvForm", "EncPswdForOpeningForm"}));
    poller.Clear();
  }

  std::string Scratch;
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  test::TDialogInput Input;
};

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
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(target))
      if (entry.is_regular_file()) written.push_back(fs::relative(entry.path(), target).string());
    std::sort(written.begin(), written.end());
    std::vector<std::string> expected;
    for (const TSource& source : kSources)
      expected.push_back(fs::path(source.Relative).replace_extension(c.Extension).string());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(written, expected);
    for (const TSource& source : kSources) {
      const fs::path file = target / fs::path(source.Relative).replace_extension(c.Extension);
      test::TOfficeText office(platform::Utf8ToUtf16(file.string()));
      EXPECT_TRUE(office.Has(source.Text)) << file << " reads as:\n" << testing::PrintToString(office.Lines);
    }
  }
}

}  // namespace
}  // namespace qlx
