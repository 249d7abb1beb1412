// Our web pages as an office suite reads them: RTF fixtures are loaded, written as HTML,
// converted to plain text by the suite's HTML import (one headless run for all of them) and
// compared with what our plain-text writer makes of the main text; the notes' text must
// follow it. Skipped only where the suite is not installed.
#include "engine/EngineServices.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "engine/writers/html/HtmlWriter.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/plaintext/TextEncodings.h"
#include "foundation/text/Memory.h"
#include "platform/Files.h"
#include "platform/ProgramRun.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/engine/writers/RtfSaveSupport.h"
#include "tests/interop/OfficeInteropSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace qlx {
namespace {

using namespace test;

constexpr const char* kHtmlFixtures[] = {"bookmarks", "char_format", "codepages",  "fields",    "list_tables",
                                         "notes",     "par_format",  "table_merged", "tabs_borders", "unicode_uc"};

// The page leaves out what the plain text writes for note references (see the RTF interop
// test), and the suite counts page fields again.
struct TLineDifference {
  const char* Fixture;
  const char* Ours;
  const char* Theirs;
};
constexpr TLineDifference kLineDifferences[] = {
    {"fields", "Page 3 of ?", "Page 1 of 1"},
    {"notes", "Text more.", "Text1 morei."},
};

// Tabs are written as no-break spaces (a page has no tab stops), runs of blanks keep their
// width with no-break spaces, bullets are the bullet character (the page shows the bullet a
// symbol face draws at U+00B7 as U+2022) and an empty paragraph holds a no-break space: all of
// these are blanks or "*" once both sides are brought together.
std::string Comparable(std::string line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line.compare(i, 2, "\xC2\xA0") == 0) {
      out += ' ';
      ++i;
    } else if (line.compare(i, 3, "\xE2\x80\xA2") == 0) {
      out += '*';
      i += 2;
    } else if (line.compare(i, 2, "\xC2\xB7") == 0) {
      out += '*';
      ++i;
    } else {
      out += line[i] == '\t' ? ' ' : line[i];
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return TrimmedFront(out);
}

// The notes' text, each note's automatic number written where its own mark stands, as the page
// shows it.
std::vector<std::string> NoteLines(TDoc& doc) {
  std::map<int32_t, String> numbers;  // first paragraph of a note -> its number
  for (const auto& object : doc.RangeObjects())
    if (object->Kind == TRangeKind::NoteContainer && object->Linked()) numbers[object->Range.Start.Par] = object->Linked()->MarkText;
  std::vector<std::string> lines;
  for (const TStory story : {TStory::Footnotes, TStory::Endnotes})
    for (int32_t i = doc.GetStoryStart(story); i <= doc.GetStoryEnd(story) && doc.StorySize(story) > 0; ++i) {
      String text;
      for (const char16_t c : doc.Paragraph(i).PlainText())
        if (c == SpecialChar::AutoNoteNumber && numbers.contains(i)) text += numbers[i];
        else if (c >= 0x20) text += c;
      lines.push_back(Comparable(platform::Utf16ToUtf8(text)));
    }
  return lines;
}

class HtmlOfficeInterop : public test::RtfReaderTest {
 protected:
  static void SetUpTestSuite() {
    test::RtfReaderTest::SetUpTestSuite();
    InstallListRenumberer();
  }
};

TEST_F(HtmlOfficeInterop, TheSuiteReadsOurPagesAsOurText) {
  const String soffice = FindOfficeSuite();
  if (soffice.empty()) GTEST_SKIP() << "no office suite (soffice) on PATH; scripts/install-deps installs one";

  const std::string folder = MakeScratchFolder();
  const std::string inFolder = folder + "/html";
  const std::string outFolder = folder + "/txt";
  ASSERT_TRUE(platform::CreateDirectories(platform::Utf8ToUtf16(inFolder)));
  // The writer's own HTML import, so the text export of the word processor applies.
  std::vector<String> arguments = {u"-env:UserInstallation=file://" + platform::Utf8ToUtf16(folder + "/profile"),
                                   u"--headless", u"--norestore", u"--infilter=HTML (StarWriter)",
                                   u"--convert-to", u"txt:Text (encoded):UTF8", u"--outdir",
                                   platform::Utf8ToUtf16(outFolder)};
  std::vector<std::vector<std::string>> notes;
  std::vector<bool> tables;
  for (const char* name : kHtmlFixtures) {
    SCOPED_TRACE(name);
    TLoaded loaded = LoadFixture(name);
    ASSERT_TRUE(loaded.Result.Ok);
    bool table = false;
    for (int32_t i = 0; i < loaded.Doc->MainParagraphCount(); ++i) {
      const int32_t level = GetParFormatField(loaded.Doc->Paragraph(i).Format, TParProp::TableLevel);
      table = table || (level > 0 && level != kUndefined32);
    }
    tables.push_back(table);
    notes.push_back(NoteLines(*loaded.Doc));
    WriteFile(inFolder + "/" + name + ".htm", test::SaveHtmlToMemory(*loaded.Doc));
    const TPlainTextReport report = SaveDocAsPlainText(
        *loaded.Doc, platform::Utf8ToUtf16(folder + "/" + name + ".txt"), {TextEncoding::Utf8, 0}, nullptr);
    ASSERT_EQ(report.Result, 0);
    arguments.push_back(platform::Utf8ToUtf16(inFolder + "/" + name + ".htm"));
  }

  const platform::TProgramRun run = platform::RunProgram(soffice, arguments, kConversionTimeoutMs);
  ASSERT_TRUE(run.Started);
  ASSERT_FALSE(run.TimedOut) << run.Output;
  ASSERT_EQ(run.ExitCode, 0) << run.Output;

  for (size_t f = 0; f < std::size(kHtmlFixtures); ++f) {
    const std::string name = kHtmlFixtures[f];
    SCOPED_TRACE(name);
    const std::string theirText = ReadFile(outFolder + "/" + name + ".txt");
    ASSERT_NE(theirText, "<missing>") << run.Output;
    std::vector<std::string> ours = NormalizedLines(ReadFile(folder + "/" + name + ".txt"));
    std::vector<std::string> theirs = NormalizedLines(theirText);
    if (tables[f]) ours = SplitAt(ours, '\t');
    for (std::string& line : ours) line = Comparable(line);
    for (std::string& line : theirs) line = Comparable(WithoutSymbolArea(line));
    for (const TLineDifference& d : kLineDifferences)
      if (name == d.Fixture) std::replace(theirs.begin(), theirs.end(), std::string(d.Theirs), std::string(d.Ours));
    // The notes follow the main text after an empty paragraph and the separator rule.
    std::vector<std::string> theirNotes;
    if (!notes[f].empty()) {
      const auto separator = std::find(theirs.begin(), theirs.end(), std::string());
      ASSERT_NE(separator, theirs.end());
      theirNotes.assign(separator, theirs.end());
      theirs.erase(separator, theirs.end());
      std::erase(theirNotes, std::string());
    }
    std::erase(ours, std::string());
    std::erase(theirs, std::string());
    EXPECT_EQ(theirs, ours);
    EXPECT_EQ(theirNotes, notes[f]);
  }
}

// A page of Symbol-face characters, written as the program writes a page beside its picture
// folder: the suite reads the characters the face draws, not pictures of them.
TEST_F(HtmlOfficeInterop, TheSuiteReadsTheCharactersOfASymbolFace) {
  const String soffice = FindOfficeSuite();
  if (soffice.empty()) GTEST_SKIP() << "no office suite (soffice) on PATH; scripts/install-deps installs one";
  StartEngine();
  TLoaded loaded = Load("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}"
                        "\\pard Greek {\\f1 abgd} and {\\f1 S\\'b3\\'a5}\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string folder = MakeScratchFolder();
  RegisterHtmlWriter();
  TDocSavingOptions save;
  save.Flags = SaveFlag::SaveHtml | SaveFlag::SaveCopy;
  save.Range = WholeMainStoryRange(*loaded.Doc);
  save.TargetFile = platform::Utf8ToUtf16(folder + "/symbols.htm");
  ASSERT_EQ(WriteDocument(*loaded.Doc, save), 0);
  const platform::TProgramRun run = platform::RunProgram(
      soffice,
      {u"-env:UserInstallation=file://" + platform::Utf8ToUtf16(folder + "/profile"), u"--headless", u"--norestore",
       u"--infilter=HTML (StarWriter)", u"--convert-to", u"txt:Text (encoded):UTF8", u"--outdir",
       platform::Utf8ToUtf16(folder + "/txt"), save.TargetFile},
      kConversionTimeoutMs);
  ASSERT_TRUE(run.Started);
  ASSERT_FALSE(run.TimedOut) << run.Output;
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(NormalizedLines(ReadFile(folder + "/txt/symbols.txt")),
            std::vector<std::string>{"Greek \u03B1\u03B2\u03B3\u03B4 and \u03A3\u2265\u221E"});
}

}  // namespace
}  // namespace qlx
