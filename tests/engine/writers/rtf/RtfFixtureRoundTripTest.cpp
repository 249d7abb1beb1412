// Every RTF fixture of the reader's tests, loaded, saved as RTF and loaded again, gives the
// same model; saving the reloaded document gives the same bytes again.
#include "engine/writers/rtf/RtfWriter.h"

#include "engine/model/document/Doc.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/text/Memory.h"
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

class RtfFixtureRoundTrip : public test::RtfReaderTest {
 protected:
  static std::string SaveRtf(TDoc& doc) { return test::SaveRtfToMemory(doc); }
};

// What loading one of our own saves changes in a document by design, so that the first save
// cannot give the first load's model back exactly.
enum class TDesignedChange {
  None,
  // Lists are saved as list tables numbered by the writer (\listid, \ls); the reader keeps
  // those numbers as the list's identity. Old-style numbering had none at all.
  ListNumbering,
  // The writer always declares the note-reference styles; reading them back wraps the number
  // of every note in its own mark, which a file without those styles never gets.
  NoteOwnMarks,
};

struct TFixtureCase {
  const char* Name;
  TDesignedChange Change;
};

constexpr TFixtureCase kFixtures[] = {
    {"bookmarks", TDesignedChange::None},      {"char_format", TDesignedChange::None},
    {"codepages", TDesignedChange::None},      {"fields", TDesignedChange::None},
    {"headers_footers", TDesignedChange::None}, {"info", TDesignedChange::None},
    {"list_tables", TDesignedChange::ListNumbering}, {"notes", TDesignedChange::NoteOwnMarks},
    {"par_format", TDesignedChange::None},     {"pn_numbering", TDesignedChange::ListNumbering},
    {"sections", TDesignedChange::None},       {"skipped_groups", TDesignedChange::None},
    {"style_tables", TDesignedChange::None},   {"table_merged", TDesignedChange::None},
    {"table_nested", TDesignedChange::None},   {"tabs_borders", TDesignedChange::None},
    {"unicode_uc", TDesignedChange::None},     {"pictures_inline", TDesignedChange::None},
    {"shapes_wrap", TDesignedChange::None},    {"picture_bullets", TDesignedChange::None},
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The dump without the list numbers that the writer hands out: "list 1 id 100 single 0
// overrides 1 2" becomes "list 1 single 0".
std::string WithoutListNumbers(const std::string& dump) {
  static const std::regex kListLine(R"(^(list \d+) id -?\d+( single \d+) overrides[ \d]*$)");
  std::vector<std::string> lines = Lines(dump);
  for (std::string& line : lines) line = std::regex_replace(line, kListLine, "$1$2");
  return Joined(lines);
}

// The dump without the own marks of note numbers: their bounds in the text and their entries.
std::string WithoutOwnMarks(const std::string& dump) {
  static const std::regex kOwnMark(R"(^range (\d+) own mark$)");
  std::vector<std::string> lines = Lines(dump);
  std::vector<std::string> marks;
  std::smatch match;
  for (const std::string& line : lines)
    if (std::regex_match(line, match, kOwnMark)) marks.push_back(match[1]);
  std::erase_if(lines, [](const std::string& line) { return std::regex_match(line, kOwnMark); });
  for (std::string& line : lines)
    for (const std::string& mark : marks)
      for (const std::string& bound : {"[<" + mark + "]", "[" + mark + ">]"})
        for (std::size_t at; (at = line.find(bound)) != std::string::npos;) line.erase(at, bound.size());
  return Joined(lines);
}

TEST_F(RtfFixtureRoundTrip, FixturesKeepTheirModelThroughASave) {
  for (const TFixtureCase& fixture : kFixtures) {
    SCOPED_TRACE(fixture.Name);
    const std::string rtf = test::ReadFixture(std::string("data/rtf/") + fixture.Name + ".rtf");
    ASSERT_FALSE(rtf.empty());
    TLoaded first = Load(rtf);
    ASSERT_TRUE(first.Result.Ok);
    const std::string saved = SaveRtf(*first.Doc);
    TLoaded second = Load(saved);
    ASSERT_TRUE(second.Result.Ok);
    const std::string firstDump = test::DumpModel(*first.Doc);
    const std::string secondDump = test::DumpModel(*second.Doc);
    const std::string savedAgain = SaveRtf(*second.Doc);
    switch (fixture.Change) {
      case TDesignedChange::None:
        EXPECT_EQ(secondDump, firstDump);
        EXPECT_EQ(savedAgain, saved) << "saving the reloaded document gives the same bytes";
        continue;
      case TDesignedChange::ListNumbering:
        EXPECT_EQ(WithoutListNumbers(secondDump), WithoutListNumbers(firstDump));
        EXPECT_NE(secondDump, firstDump) << "the fixture no longer shows the designed change";
        break;
      case TDesignedChange::NoteOwnMarks:
        EXPECT_EQ(WithoutOwnMarks(secondDump), WithoutOwnMarks(firstDump));
        EXPECT_NE(secondDump, firstDump) << "the fixture no longer shows the designed change";
        break;
    }
    // From our own save on, the document stays as it is: the model and the bytes.
    TLoaded third = Load(savedAgain);
    ASSERT_TRUE(third.Result.Ok);
    EXPECT_EQ(test::DumpModel(*third.Doc), secondDump);
    EXPECT_EQ(SaveRtf(*third.Doc), savedAgain) << "saving the document loaded from our save gives the same bytes";
  }
}

TEST_F(RtfFixtureRoundTrip, NestedTablesAreWrittenNestedWithTheirRowsDefinedAtTheEnd) {
  TLoaded loaded = Load(test::ReadFixture("data/rtf/table_nested.rtf"));
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string rtf = SaveRtf(*loaded.Doc);
  // The outer row is defined once, before its first cell, with its own cells only.
  const auto outer = rtf.find("\\cellx3000\\cellx6000");
  ASSERT_NE(outer, std::string::npos);
  EXPECT_LT(outer, rtf.find("Outer one"));
  EXPECT_EQ(rtf.find("\\trowd", rtf.find("\\trowd") + 1), rtf.find("{\\*\\nesttableprops\\trowd") + 18);
  EXPECT_NE(rtf.find("\\itap2 Inner one\\nestcell"), std::string::npos);
  EXPECT_NE(rtf.find("\\cellx1500\\cellx2900\\nestrow}{\\nonesttables\\par}"), std::string::npos);
  // Back at the outer level, the cell and the row end as the outer table's.
  EXPECT_NE(rtf.find("\\itap1\\f0 After inner\\cell"), std::string::npos);
}

}  // namespace
}  // namespace qlx
