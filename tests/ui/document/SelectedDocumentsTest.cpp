/*
 * Builds a few small documents inside a headless shell session and checks the statistics text made
 * for them as a group: words and file sizes are summed, and formats are named once each. The
 * fixture loads each document from memory and writes a 1000-byte file under its name, so the word
 * count comes from the text and the size from the disk. The session has to be running before a
 * document is added.
 */
#include "ui/document/SelectedDocuments.h"

#include "engine/model/Doc.h"
#include "engine/readers/PlainTextReader.h"
#include "foundation/FormatCodes.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/shell/ShellStartup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qlx {
namespace {

// Documents with hand-counted words, each with a file of a known size, in the program's
// engine (started headless).
class SelectedDocumentsTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
  }
  void TearDown() override {
    // The documents are destroyed while the session they were made in is still running.
    Docs.clear();
    test::StopTestShell(std::move(Session));
  }
  TDoc& Add(std::string_view text, int32_t format, int32_t viewMode) {
    auto doc = NewDoc();
    EXPECT_TRUE(LoadPlainTextFromMemory(*doc, text, {}).Read.Ok);
    doc->Format = format;
    doc->ViewMode = viewMode;
    // The name is the current number of documents, so the one added after a pop_back gets 2.txt
    // again and replaces that file.
    doc->FileName = Folder + u"/" + platform::Utf8ToUtf16(std::to_string(Docs.size())) + u".txt";
    EXPECT_TRUE(platform::ReplaceFileAtomically(doc->FileName, std::string(1000, 'x')));
    Docs.push_back(std::move(doc));
    return *Docs.back();
  }
  std::vector<TDoc*> All() const {
    std::vector<TDoc*> all;
    for (const auto& doc : Docs) all.push_back(doc.get());
    return all;
  }
  static std::string Line(const std::string& text, const std::string& start) {
    const size_t at = text.find(start);
    if (at == std::string::npos) return {};
    // On the last line there is no further carriage return: find gives npos, and the huge length
    // makes substr take the rest.
    return text.substr(at, text.find('\r', at) - at);
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  String Folder = platform::Utf8ToUtf16(test::MakeScratchFolder());
  std::vector<std::unique_ptr<TDoc>> Docs;
};

TEST_F(SelectedDocumentsTest, CountsAreSummedAndFormatsNamedOnce) {
  Add("one two", kFormatRtf, 1);
  Add("three", kFormatRtf, 1);
  Add("four five six", kFormatTxt, 1);
  const std::string text = SelectedDocumentsStatisticsText(All());
  EXPECT_EQ(Line(text, "Words:"), "Words: 6");
  EXPECT_EQ(Line(text, "File size:"), "File size: 3 000 bytes");
  EXPECT_EQ(text.substr(text.rfind('\r') + 1), "Format: Rich Text Format (2), Plain Text (1)");
  // Every document in Draft view: no pages line at all.
  EXPECT_EQ(text.find("Pages:"), std::string::npos);
  EXPECT_EQ(text.rfind("Words:", 0), 0u);

  Docs.pop_back();
  Add("seven", kFormatRtf, 1);
  const std::string same = SelectedDocumentsStatisticsText(All());
  // The number in brackets appears only with more than one format; three alike give the bare name.
  EXPECT_EQ(same.substr(same.rfind('\r') + 1), "Format: Rich Text Format");
  // An untitled document has no file to count.
  Docs.back()->SetModeFlag(DocMode::Untitled, true);
  EXPECT_EQ(Line(SelectedDocumentsStatisticsText(All()), "File size:"), "File size: 2 000 bytes");
}

}  // namespace
}  // namespace qlx
