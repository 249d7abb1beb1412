// Our eBooks as another program reads them: calibre's converter turns each book into plain
// text with its own EPUB reader, and every paragraph of the document must stand in that text,
// in order. Note references are written in braces for the comparison and left out of it.
#include "engine/EngineServices.h"
#include "engine/model/document/Doc.h"
#include "engine/writers/epub/EbookExport.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/engine/writers/epub/EbookTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace qlx {
namespace {

class EpubReaderInterop : public test::RtfReaderTest {
 protected:
  static void SetUpTestSuite() {
    StartEngine();
    test::RtfReaderTest::SetUpTestSuite();
  }
};

TEST_F(EpubReaderInterop, CalibreReadsEveryParagraphInOrder) {
  std::string version;
  ASSERT_EQ(test::RunTool("ebook-convert --version 2>&1", &version), 0) << "calibre is not installed (scripts/install-deps)";
  const std::string folder = test::MakeScratchFolder();
  TEbookSettings braces;
  braces.NoteBrackets = true;
  braces.ContinuousNotes = true;
  for (const char* fixture : {"ebook_book", "notes", "table_merged", "fields", "par_borders", "bookmarks", "list_tables"}) {
    SCOPED_TRACE(fixture);
    TLoaded loaded = LoadFixture(fixture);
    ASSERT_TRUE(loaded.Result.Ok);
    const std::string book = folder + "/" + fixture + ".epub";
    TSaveDocAsEbook_Options texts;
    texts.Title = u"Interop";
    ASSERT_TRUE(ExportEbook(*loaded.Doc, platform::Utf8ToUtf16(book), texts, braces).Written);
    std::string log;
    ASSERT_EQ(test::RunTool("QT_QPA_PLATFORM=offscreen ebook-convert '" + book + "' '" + book + ".txt' 2>&1", &log), 0) << log;
    std::string read = platform::ReadWholeFile(platform::Utf8ToUtf16(book + ".txt")).value_or("");
    read = test::CollapseBlanks(std::regex_replace(read, std::regex("\\{[^}]*\\}"), ""));
    size_t from = 0;
    for (const std::string& paragraph : test::EbookParagraphTexts(*loaded.Doc, false)) {
      const size_t at = read.find(paragraph, from);
      EXPECT_NE(at, std::string::npos) << "missing or out of order: " << paragraph << "\nin: " << read.substr(from, 400);
      if (at != std::string::npos) from = at + paragraph.size();
    }
  }
}

}  // namespace
}  // namespace qlx
