// What the office suite reads in a saved document: the file converted to UTF-8 text headless,
// with a private profile beside the document, read back as normalised lines. Tests judge a
// writer's output by it (list labels, headings, field results).
#pragma once

#include "platform/ProgramRun.h"
#include "platform/Unicode.h"
#include "tests/interop/OfficeInteropSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qlx::test {

// The lines the office suite reads in the saved document.
class TOfficeText {
 public:
  explicit TOfficeText(const String& document) : Folder(std::filesystem::path(platform::Utf16ToUtf8(document)).parent_path()) {
    const String soffice = FindOfficeSuite();
    EXPECT_FALSE(soffice.empty()) << "scripts/install-deps installs the office suite";
    if (soffice.empty()) return;
    const std::vector<String> arguments = {
        u"-env:UserInstallation=file://" + platform::Utf8ToUtf16((Folder / "profile").string()), u"--headless",
        u"--norestore", u"--convert-to", u"txt:Text (encoded):UTF8", u"--outdir",
        platform::Utf8ToUtf16((Folder / "out").string()), document};
    const platform::TProgramRun run = platform::RunProgram(soffice, arguments, kConversionTimeoutMs);
    EXPECT_TRUE(run.Started && !run.TimedOut && run.ExitCode == 0) << run.Output;
    const std::string name = std::filesystem::path(platform::Utf16ToUtf8(document)).stem().string() + ".txt";
    Lines = NormalizedLines(ReadFile((Folder / "out" / name).string()));
  }
  // Whether a line holds the text.
  bool Has(const std::string& text) const {
    for (const std::string& line : Lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> Lines;

 private:
  std::filesystem::path Folder;
};

}  // namespace qlx::test
