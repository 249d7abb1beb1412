// Every DOCX and RTF fixture of the reader tests, loaded, saved as DOCX and loaded again by our
// reader, gives the same model, except where a DOCX package cannot hold what the model holds
// (each listed below with the reason); from our own package on, saving and loading changes
// nothing more.
#include "engine/writers/docx/DocxWriter.h"

#include "engine/model/document/Doc.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/docx/DocxReaderTestSupport.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/engine/writers/RtfSaveSupport.h"
#include "tests/support/ModelDump.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace qlx {
namespace {

// What a DOCX package cannot hold, or holds otherwise, so that the first save cannot give the
// first load's model back exactly. Bits, as a fixture may show several.
enum TDocxChange : unsigned {
  kNoChange = 0,
  // Lists are numbered by the writer (abstract and instance numbers); the reader keeps those
  // numbers as the list's identity.
  kListNumbers = 1,
  // The note-reference styles are stored with the notes; reading them back wraps the number
  // of every note in its own mark (as our RTF does).
  kNoteOwnMarks = 2,
  // A bookmark ends inside its paragraph: one that ends after the final paragraph mark comes
  // back ending just before it.
  kRangeEndBeforeMark = 4,
  // Headers and footers are stored slot by slot (even, default, first), and a reader makes
  // them in the order it meets them.
  kHeaderOrder = 8,
  // Line numbering's distance is stored only while numbering is on.
  kLineNumberingOff = 16,
  // A table nested in a cell is stored as the cell's paragraphs.
  kNestedTable = 32,
  // Pictures: metafiles are stored as the PNG they show, a picture's scale is folded into
  // its displayed size (a package has no natural size), cropping, fill colours and the laid-
  // out page rectangle are not stored, an aligned position has no offset, an inline
  // picture's locked aspect is not read back, and our reader takes no picture bullets from a
  // package.
  kPictures = 64,
};

struct TDocxFixtureCase {
  const char* Name;
  unsigned Changes;
};

constexpr TDocxFixtureCase kRtfFixtures[] = {
    {"bookmarks", kRangeEndBeforeMark},
    {"char_format", kNoChange},
    {"codepages", kNoChange},
    {"fields", kNoChange},
    {"headers_footers", kNoChange},
    {"info", kNoChange},
    {"list_tables", kListNumbers},
    {"notes", kNoteOwnMarks},
    {"par_format", kNoChange},
    {"pn_numbering", kListNumbers},
    {"sections", kLineNumberingOff},
    {"skipped_groups", kNoChange},
    {"style_tables", kNoChange},
    {"table_merged", kNoChange},
    {"table_nested", kNestedTable},
    {"tabs_borders", kNoChange},
    {"unicode_uc", kNoChange},
    {"pictures_inline", kPictures},
    {"shapes_wrap", kPictures},
    {"picture_bullets", kListNumbers | kPictures},
};

constexpr TDocxFixtureCase kDocxFixtures[] = {
    {"styles", kNoChange},     {"numbering", kNoChange},            {"fields", kNoChange},
    {"hyperlinks", kNoChange}, {"bookmarks", kRangeEndBeforeMark},   {"sections", kHeaderOrder},
    {"tables", kNoChange},     {"notes", kNoteOwnMarks},             {"pictures", kNoChange},
    {"textbox", kNoChange},
};

std::vector<std::string> DumpLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Range objects by their number in the dump ("[<3]", "[3>]", "range 3 ...").
void EraseRangeObject(std::vector<std::string>& lines, const std::string& number) {
  const std::regex entry("^range " + number + " .*$");
  std::erase_if(lines, [&](const std::string& line) { return std::regex_match(line, entry); });
  for (std::string& line : lines)
    for (const std::string& bound : {"[<" + number + "]", "[" + number + ">]"})
      for (size_t at; (at = line.find(bound)) != std::string::npos;) line.erase(at, bound.size());
}

// The dump with every designed change taken out; applied to both sides of a comparison.
std::string Normalized(const std::string& dump, unsigned changes) {
  std::vector<std::string> lines = DumpLines(dump);
  if (changes & kListNumbers) {
    static const std::regex kListLine(R"(^(list \d+) id -?\d+( single \d+) overrides[ \d]*$)");
    for (std::string& line : lines) line = std::regex_replace(line, kListLine, "$1$2");
  }
  if (changes & kNoteOwnMarks) {
    static const std::regex kOwnMark(R"(^range (\d+) own mark$)");
    std::vector<std::string> marks;
    std::smatch match;
    for (const std::string& line : lines)
      if (std::regex_match(line, match, kOwnMark)) marks.push_back(match[1]);
    for (const std::string& mark : marks) EraseRangeObject(lines, mark);
  }
  if (changes & kRangeEndBeforeMark) {
    static const std::regex kAfterMark(R"(\[par\]((\[\d+>\])+)$)");
    for (std::string& line : lines) line = std::regex_replace(line, kAfterMark, "$1[par]");
  }
  if (changes & kHeaderOrder) {
    static const std::regex kHeaderEntry(R"(^range (\d+) header/footer$)");
    std::vector<std::string> headers;
    std::smatch match;
    for (const std::string& line : lines)
      if (std::regex_match(line, match, kHeaderEntry)) headers.push_back(match[1]);
    for (const std::string& header : headers) EraseRangeObject(lines, header);
    // The stories' paragraphs compared as a set, and the slots not at all.
    const auto begin = std::find(lines.begin(), lines.end(), "story headers and footers");
    auto end = begin;
    while (end != lines.end() && (end == begin || end->starts_with("  "))) ++end;
    std::vector<std::string> texts;
    for (auto it = begin; it != end; ++it)
      if (it->starts_with("    ")) texts.push_back(*it);
    std::sort(texts.begin(), texts.end());
    lines.erase(begin, end);
    lines.insert(lines.end(), texts.begin(), texts.end());
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("    headers "); });
  }
  if (changes & kLineNumberingOff) {
    static const std::regex kLines(R"(^    lines 0/\d+/)");
    for (std::string& line : lines) line = std::regex_replace(line, kLines, "    lines 0/0/");
  }
  if (changes & kNestedTable) {
    // Only the text stays: the paragraphs, cells and rows around it change.
    std::string text;
    for (const std::string& line : lines) {
      if (!line.starts_with("    ") || line.starts_with("    cell")) continue;
      const std::string plain = std::regex_replace(line, std::regex(R"(\[[^\]]*\])"), "");
      if (plain.find_first_not_of(' ') != std::string::npos) text += plain + "\n";
    }
    return text;
  }
  if (changes & kPictures) {
    std::vector<std::string> kept;
    bool inShape = false;
    for (const std::string& line : lines) {
      if (line.starts_with("shape ")) inShape = true;
      else if (!line.starts_with("    ")) inShape = false;
      if (!inShape) kept.push_back(std::regex_replace(line, std::regex(R"( bullet shape \d+$)"), ""));
    }
    lines = kept;
  }
  return JoinedLines(lines);
}

class DocxRoundTrip : public test::RtfReaderTest {
 protected:
  // Our package opened as a user opens a file: detection, the loader, its fix-ups.
  static std::unique_ptr<TDoc> LoadPackage(const std::string& package, const std::string& name) {
    const std::string path = test::MakeScratchFolder() + "/" + name + ".docx";
    EXPECT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(path), package));
    auto doc = NewDoc();
    doc->SetModeFlag(DocMode::CompleteDocument, true);
    TDocOpeningOptions options;
    options.FileName = platform::Utf8ToUtf16(path);
    options.Format = kFormatDetect;
    EXPECT_TRUE(LoadDocument(*doc, options));
    EXPECT_EQ(doc->Format, kFormatDocx);
    doc->File.Close();
    return doc;
  }

  // Saves, loads, and compares; then checks that our own package is stable.
  static void ExpectRoundTrip(TDoc& first, const TDocxFixtureCase& fixture) {
    const std::string firstDump = test::DumpModel(first);
    const std::string saved = test::SaveDocxToMemory(first);
    auto second = LoadPackage(saved, fixture.Name);
    const std::string secondDump = test::DumpModel(*second);
    EXPECT_EQ(Normalized(secondDump, fixture.Changes), Normalized(firstDump, fixture.Changes));
    if (fixture.Changes != kNoChange && !(fixture.Changes & kNestedTable)) {
      EXPECT_NE(secondDump, firstDump) << "the fixture no longer shows the designed change";
    }
    if (fixture.Changes == kNoChange) {
      EXPECT_EQ(secondDump, firstDump);
    }
    // From our own package on, the model stays as it is.
    auto third = LoadPackage(test::SaveDocxToMemory(*second), fixture.Name);
    EXPECT_EQ(test::DumpModel(*third), secondDump);
  }
};

TEST_F(DocxRoundTrip, RtfFixturesKeepTheirModelThroughADocxSave) {
  for (const TDocxFixtureCase& fixture : kRtfFixtures) {
    SCOPED_TRACE(fixture.Name);
    TLoaded first = LoadFixture(fixture.Name);
    ASSERT_TRUE(first.Result.Ok);
    ExpectRoundTrip(*first.Doc, fixture);
  }
}

TEST_F(DocxRoundTrip, DocxFixturesKeepTheirModelThroughOurSave) {
  for (const TDocxFixtureCase& fixture : kDocxFixtures) {
    SCOPED_TRACE(fixture.Name);
    bool ok = false;
    auto first = test::LoadDocxFixture(fixture.Name, &ok);
    ASSERT_TRUE(ok);
    ExpectRoundTrip(*first, fixture);
  }
}

// The structure of every package we write, checked by a script of its own (lxml): well-formed
// parts, relationship targets present, content types for every part, identifiers unique.
TEST_F(DocxRoundTrip, OurPackagesPassTheStructuralCheck) {
  const std::string folder = test::MakeScratchFolder();
  std::string command = std::string(platform::FileExists(u"/usr/bin/python3") ? "/usr/bin/python3" : "python3") +
                        " '" + test::TestsFolder() + "/tools/check_docx.py'";
  const auto keep = [&](TDoc& doc, const std::string& name) {
    const std::string path = folder + "/" + name + ".docx";
    ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(path), test::SaveDocxToMemory(doc)));
    command += " '" + path + "'";
  };
  for (const TDocxFixtureCase& fixture : kRtfFixtures) {
    TLoaded loaded = LoadFixture(fixture.Name);
    ASSERT_TRUE(loaded.Result.Ok) << fixture.Name;
    keep(*loaded.Doc, std::string("rtf_") + fixture.Name);
  }
  for (const TDocxFixtureCase& fixture : kDocxFixtures) {
    bool ok = false;
    auto doc = test::LoadDocxFixture(fixture.Name, &ok);
    ASSERT_TRUE(ok) << fixture.Name;
    keep(*doc, std::string("docx_") + fixture.Name);
  }
  // Control characters in names, codes and properties have no place in XML: they are left out.
  TLoaded controls = LoadFixture("fields");
  ASSERT_TRUE(controls.Result.Ok);
  for (const auto& object : controls.Doc->RangeObjects()) object->Code += u"\x01\x1F";
  controls.Doc->Styles[0].Name += u"\x02";
  controls.Doc->Title = u"Title\x03";
  keep(*controls.Doc, "control_characters");
  std::string report;
  EXPECT_EQ(test::RunTool(command, &report), 0) << report;
  EXPECT_NE(report.find("ok"), std::string::npos) << report;
}

}  // namespace
}  // namespace qlx
