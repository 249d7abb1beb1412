// The program's clipboard on a real X display (Xvfb) against another program, xclip: what the
// program copies is fetched by xclip in each type, and the office suite reads the fetched RTF
// and HTML as the text that was copied; what xclip offers (a browser's HTML, plain text) is
// pasted by the program's own commands. The program serves the selection from its event loop
// while xclip reads it, so xclip runs in the background and the test pumps events meanwhile.
#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/ProgramRun.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"
#include "tests/interop/OfficeInteropSupport.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/clipboard/ClipboardCommands.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace qlx {
namespace {

constexpr auto kXclipDeadline = std::chrono::seconds(60);

// Runs a command line of the test's own through the shell in the background; the program
// keeps serving the clipboard while it runs.
bool RunInBackground(const std::string& commandLine) {
  return platform::LaunchProgram(u"/bin/sh", {u"-c", platform::Utf8ToUtf16(commandLine)});
}

// Pumps events until the file exists (written by a background command) or time runs out.
bool WaitForFile(const std::string& path) {
  const auto end = std::chrono::steady_clock::now() + kXclipDeadline;
  while (std::chrono::steady_clock::now() < end) {
    if (platform::FileExists(platform::Utf8ToUtf16(path))) return true;
    // The file comes with no event of ours: events are handled as they come meanwhile.
    platform::WaitForEvents(20);
  }
  return false;
}

bool WaitForContentKind(TClipContentKind kind) {
  const auto end = std::chrono::steady_clock::now() + kXclipDeadline;
  while (std::chrono::steady_clock::now() < end) {
    if (GetClipboardManager()->GetContentKind() == kind) return true;
    // The owner's change arrives as an event: wait for it rather than pause.
    platform::WaitForEvents(50);
  }
  return false;
}

std::string MainText(TDoc& doc) {
  std::string out;
  for (int32_t p = doc.GetStoryStart(TStory::Main); p <= doc.GetStoryEnd(TStory::Main); ++p) {
    for (char16_t c : doc.Paragraph(p).PlainText())
      if (c >= 32) out += platform::Utf16ToUtf8(String(1, c));
    out += '\n';
  }
  return out;
}

class ClipboardOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    const String file = test::PrivateFixtureCopy("data/rtf/typing_window.rtf");
    Session = test::StartTestShell({u"-dss", file}, platform::ApplicationMode::Windowed);
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    test::SettleEvents();
    const std::optional<String> folder = platform::CreateTempSubfolder();
    ASSERT_TRUE(folder);
    Folder = platform::Utf16ToUtf8(*folder);
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
  }
  TDoc& Doc() { return *GetActiveDoc(); }

  // xclip fetches one type of the program's clipboard into a file of the folder.
  std::string Fetch(const std::string& mime, const std::string& name) {
    const std::string path = Folder + "/" + name;
    EXPECT_TRUE(RunInBackground("xclip -o -selection clipboard -t '" + mime + "' > '" + path + ".part' && mv '" +
                                path + ".part' '" + path + "'"));
    EXPECT_TRUE(WaitForFile(path)) << "xclip fetched no " << mime;
    return test::ReadFile(path);
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  std::string Folder;
};

TEST_F(ClipboardOnDisplayTest, AnotherProgramReadsOurCopyAndTheSuiteReadsItsRtfAndHtml) {
  ASSERT_NE(GetActiveDoc(), nullptr);
  ASSERT_NE(GetClipboardManager(), nullptr) << "the start-up makes the clipboard manager";
  TDoc& doc = Doc();
  // "First line of text." and "Second paragraph here.", copied through the Copy command.
  doc.Selection().SetSingleRange(0, 0, 1, 22);
  doc.Caret = TDocPos{1, 22};
  ASSERT_TRUE(GetCommandManager()->Execute(ClipboardCmd::Copy));
  test::SettleEvents();

  const std::string targets = Fetch("TARGETS", "targets.txt");
  for (const char* type : {"text/rtf", "text/html", "UTF8_STRING"})
    EXPECT_NE(targets.find(type), std::string::npos) << type << " in " << targets;
  const std::string text = Fetch("UTF8_STRING", "copy.txt");
  EXPECT_EQ(test::NormalizedLines(text), (std::vector<std::string>{"First line of text.", "Second paragraph here."}));
  Fetch("text/rtf", "copy.rtf");
  Fetch("text/html", "copy.html");

  const String soffice = test::FindOfficeSuite();
  ASSERT_FALSE(soffice.empty()) << "scripts/install-deps installs the office suite";
  const auto convert = [&](const std::string& input, const std::vector<String>& filter) {
    std::vector<String> arguments = {u"-env:UserInstallation=file://" + platform::Utf8ToUtf16(Folder + "/profile"),
                                     u"--headless", u"--norestore"};
    arguments.insert(arguments.end(), filter.begin(), filter.end());
    for (const String& a : {String(u"--convert-to"), String(u"txt:Text (encoded):UTF8"), String(u"--outdir"),
                            platform::Utf8ToUtf16(Folder + "/out"), platform::Utf8ToUtf16(Folder + "/" + input)})
      arguments.push_back(a);
    const platform::TProgramRun run = platform::RunProgram(soffice, arguments, test::kConversionTimeoutMs);
    ASSERT_TRUE(run.Started);
    ASSERT_FALSE(run.TimedOut) << run.Output;
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
  };
  const std::vector<std::string> ours = test::NormalizedLines(text);
  // Both conversions write "copy.txt": each is read before the next.
  convert("copy.rtf", {});
  EXPECT_EQ(test::NormalizedLines(test::ReadFile(Folder + "/out/copy.txt")), ours) << "the suite's reading of our RTF";
  convert("copy.html", {u"--infilter=HTML (StarWriter)"});
  EXPECT_EQ(test::NormalizedLines(test::ReadFile(Folder + "/out/copy.txt")), ours) << "the suite's reading of our HTML";
}

TEST_F(ClipboardOnDisplayTest, PastesWhatAnotherProgramOffers) {
  ASSERT_NE(GetActiveDoc(), nullptr);
  TDoc& doc = Doc();
  // A browser's copy: its page as text/html, served by xclip.
  const String fixture = test::PrivateFixtureCopy("data/html/browser_fragment.html");
  ASSERT_TRUE(RunInBackground("xclip -i -selection clipboard -t text/html '" + platform::Utf16ToUtf8(fixture) + "'"));
  ASSERT_TRUE(WaitForContentKind(TClipContentKind::Html));
  doc.Selection().Clear();
  doc.Caret = TDocPos{2, 0};
  ASSERT_TRUE(GetCommandManager()->Execute(ClipboardCmd::Paste));
  const std::string afterHtml = MainText(doc);
  for (const char* piece : {"Weekly notes", "Plain, bold, italic, red and a link.", "first item", "cell two"})
    EXPECT_NE(afterHtml.find(piece), std::string::npos) << piece << " in\n" << afterHtml;
  bool boldFound = false;
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
    const TPar& par = doc.Paragraph(i);
    const size_t at = par.PlainText().find(u"bold,");
    if (at != String::npos) boldFound = par.CharFormatAt(static_cast<int32_t>(at))[TCharProp::Bold] == 1;
  }
  EXPECT_TRUE(boldFound) << "the browser's bold comes across";

  // Plain text as a terminal copies it.
  const std::string plain = Folder + "/plain.txt";
  test::WriteFile(plain, "from xclip\n");
  ASSERT_TRUE(RunInBackground("xclip -i -selection clipboard '" + plain + "'"));
  ASSERT_TRUE(WaitForContentKind(TClipContentKind::PlainText));
  doc.Selection().Clear();
  doc.Caret = TDocPos{0, 0};
  ASSERT_TRUE(GetCommandManager()->Execute(ClipboardCmd::Paste));
  EXPECT_EQ(MainText(doc).substr(0, 10), "from xclip");
}

}  // namespace
}  // namespace qlx
