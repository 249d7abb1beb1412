/*
 * Checks two operations on a group of open documents: the summary of their statistics and their
 * combination into one new document. The statistics test builds documents in memory and gives each
 * a separate file of known size, so word counts and file sizes can be worked out by hand. The
 * combining test writes real RTF files and opens them through the document dispatcher, because the
 * links under test are resolved by file name. Both hand over plain pointers, so the owners, the
 * fixture or the dispatcher, must keep the documents alive during the call.
 */
#include "ui/document/files/SelectedDocuments.h"

#include "engine/model/document/Doc.h"
#include "engine/readers/plaintext/PlainTextReader.h"
#include "foundation/environment/FormatCodes.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/operations/undo/Operation.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/startup/ShellStartup.h"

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
    // The documents go before the session whose engine they were made in.
    Docs.clear();
    test::StopTestShell(std::move(Session));
  }
  // The format is set after loading, so it is just a label for the statistics. The file on disk
  // holds 1000 filler bytes unrelated to the text.
  TDoc& Add(std::string_view text, int32_t format, int32_t viewMode) {
    auto doc = NewDoc();
    EXPECT_TRUE(LoadPlainTextFromMemory(*doc, text, {}).Read.Ok);
    doc->Format = format;
    doc->ViewMode = viewMode;
    // Named by the current count, so a document added after pop_back() reuses the removed one's
    // name and overwrites its file.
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
  // Cuts from the first match of start to the next carriage return. On the last line find() gives
  // npos, and substr() then stops at the end of the text. Without a match the result is empty.
  static std::string Line(const std::string& text, const std::string& start) {
    const size_t at = text.find(start);
    if (at == std::string::npos) return {};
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
  // 2 + 1 + 3 words; the size below is three files of 1000 bytes, with a space between thousands.
  EXPECT_EQ(Line(text, "Words:"), "Words: 6");
  EXPECT_EQ(Line(text, "File size:"), "File size: 3 000 bytes");
  EXPECT_EQ(text.substr(text.rfind('\r') + 1), "Format: Rich Text Format (2), Plain Text (1)");
  // Every document in Draft view: no pages line at all.
  EXPECT_EQ(text.find("Pages:"), std::string::npos);
  // rfind() from position 0 matches at the start alone, so this says the text begins with the
  // words line.
  EXPECT_EQ(text.rfind("Words:", 0), 0u);

  Docs.pop_back();
  Add("seven", kFormatRtf, 1);
  const std::string same = SelectedDocumentsStatisticsText(All());
  // With a single format in the group, the count in brackets is left out.
  EXPECT_EQ(same.substr(same.rfind('\r') + 1), "Format: Rich Text Format");
  // An untitled document has no file to count.
  Docs.back()->SetModeFlag(DocMode::Untitled, true);
  EXPECT_EQ(Line(SelectedDocumentsStatisticsText(All()), "File size:"), "File size: 2 000 bytes");
}

// Combining the first two of three open documents: the link from the first to a bookmark of
// the second (by a name relative to the first one's folder) now points inside the new
// document; the link to the third, open but not combined, keeps its file.
TEST_F(SelectedDocumentsTest, CombinedDocumentsLinkToEachOtherInside) {
  const auto write = [&](const char16_t* name, const std::string& body) {
    const String path = Folder + u"/" + name;
    EXPECT_TRUE(platform::ReplaceFileAtomically(path, "{\\rtf1\\ansi " + body + "\\par}"));
    return path;
  };
  const String third = write(u"c.rtf", "Gamma {\\*\\bkmkstart mark}x{\\*\\bkmkend mark}.");
  // The doubled backslash in the file is RTF's escape for one literal backslash, so the field code
  // reads \l for the bookmark and \o for the tooltip.
  const String first = write(u"a.rtf", "Alpha {\\field{\\*\\fldinst HYPERLINK \"b.rtf\" \\\\l \"target\"}{\\fldrslt to B}} "
                                       "{\\field{\\*\\fldinst HYPERLINK \"" + platform::Utf16ToUtf8(third) +
                                       "\" \\\\l \"mark\" \\\\o \"tip\"}{\\fldrslt to C}}.");
  const String second = write(u"b.rtf", "Beta {\\*\\bkmkstart target}here{\\*\\bkmkend target}.");
  TDocDispatcher& documents = *GetDocDispatcher();
  for (const String& path : {first, second, third}) ASSERT_TRUE(documents.OpenDocument(path));
  const std::vector<TDoc*> open = documents.Documents();
  // Counted from the end, so documents open beforehand do not matter: this takes a.rtf and b.rtf
  // and leaves out c.rtf.
  const std::vector<TDoc*> parts(open.end() - 3, open.end() - 1);
  ASSERT_TRUE(CombineSelectedDocuments(parts));
  TDoc& combined = *documents.ActiveDoc();
  // Combining adds one document and closes none, so the pointers in parts can still be read below.
  ASSERT_EQ(documents.Documents().size(), open.size() + 1);
  std::vector<THyperlink> links;
  for (const auto& object : combined.RangeObjects())
    if (object->Kind == TRangeKind::Field && object->FieldType() == TFieldType::Hyperlink)
      links.push_back(ParseHyperlinkFieldCode(object->Code));
  ASSERT_EQ(links.size(), 2u);
  // An empty target with a bookmark is a link within the same document.
  EXPECT_EQ(links[0].Target, u"");
  EXPECT_EQ(links[0].Bookmark, u"target");
  EXPECT_EQ(links[1].Target, third);
  EXPECT_EQ(links[1].Bookmark, u"mark");
  EXPECT_EQ(links[1].Tooltip, u"tip");
  EXPECT_FALSE(CanUndo(combined));
  // The sources keep their own links.
  bool sourceKeepsFile = false;
  // Looks at the first source again: the link must have been rewritten in the combined document
  // alone.
  for (const auto& object : parts[0]->RangeObjects())
    if (object->Kind == TRangeKind::Field) sourceKeepsFile |= ParseHyperlinkFieldCode(object->Code).Target == u"b.rtf";
  EXPECT_TRUE(sourceKeepsFile);
}

}  // namespace
}  // namespace qlx
