// Our RTF as an office suite reads it: every RTF fixture is loaded, saved as RTF, converted to
// plain text by the suite's own reader (one headless run for all of them), and compared with
// what our plain-text writer makes of the same document. The DOCX fixtures go through the
// same run, and so do the ODT fixtures: the suite reads each package itself, and its text is
// compared with what our writer makes of our reading of it. So does our DOCX of every RTF and
// DOCX fixture. Skipped only where the suite is not installed.
#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/rtf/RtfWriter.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/plaintext/TextEncodings.h"
#include "foundation/text/Memory.h"
#include "platform/Files.h"
#include "platform/ProgramRun.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/docx/DocxReaderTestSupport.h"
#include "tests/engine/readers/odt/OdtReaderTestSupport.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/engine/writers/RtfSaveSupport.h"
#include "tests/interop/OfficeInteropSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {
namespace {

using namespace test;

constexpr const char* kFixtures[] = {"bookmarks",      "char_format",  "codepages",    "fields",
                                     "headers_footers", "info",         "list_tables",  "notes",
                                     "par_format",     "pn_numbering", "sections",     "skipped_groups",
                                     "style_tables",   "table_merged", "table_nested", "tabs_borders",
                                     "unicode_uc"};


// What the two writers do differently by design, taken out of both texts before they are
// compared. Everything else must be the same.
struct TDesignedDifferences {
  // Our writer joins the cells of a row with tabs; the suite gives each cell its own line.
  bool CellsOnLines = false;
  // Our writer ends the paragraph that closes a section with a line end of its own; the suite
  // writes nothing for a section break. Empty lines are then not compared.
  bool SectionBreakLines = false;
  // The labels our writer puts in front of list paragraphs ("* " for a bullet, the number
  // text otherwise); the suite indents its own labels with blanks and draws bullets as
  // bullets. Only the text after the label is compared on such lines.
  std::vector<std::string> ListLabels;
  // Whole lines whose difference is by design: page fields that the suite counts again and
  // note numbers that our writer leaves out (see kLineDifferences).
  std::vector<std::pair<std::string, std::string>> Lines;
  // Whole lines of ours that the suite's text leaves out (see kOurOwnLines).
  std::vector<std::string> OurOwnLines;
};

struct TLineDifference {
  const char* Fixture;
  const char* Ours;
  const char* Theirs;
};

// The suite lays the document out and writes what page fields give then, where our writer
// keeps the result the file holds; and it writes note numbers into the text (also after a
// note's own mark), which our writer leaves out.
constexpr TLineDifference kLineDifferences[] = {
    {"fields", "Page 3 of ?", "Page 1 of 1"},
    // A symbol field in a package keeps its result, and the suite shows its character before
    // that result (its reading of our RTF, which stores no result for it, shows it once).
    {"fields", "\xC2\xB7 symbol", "\xC2\xB7\xC2\xB7 symbol"},
    {"notes", "Text more.", "Text1 morei."},
    {"notes", "Custom*", "Custom*2"},
    {"docx_notes", "Text more.", "Text1 morei."},
    // An inline picture is one character of our text; a linked picture keeps its field's one
    // space. The suite writes nothing for either.
    {"docx_pictures", "Inline   picture.", "Inline  picture."},
    {"docx_pictures", "Linked  ", "Linked "},
    {"docx_bitmaps", "A GIF  ", "A GIF "},
    {"docx_bitmaps", "A BMP  ", "A BMP "},
    // A drop cap in a table cell stays a paragraph of its own: the model holds drop caps in
    // the main text only. The suite joins it to the paragraph that follows.
    {"docx_drop_cap", "n a cell it stays", "In a cell it stays"},
    {"odt_notes", "Text more.", "Text1 more."},
    {"odt_notes", "Closing", "Closingi"},
    {"odt_frames", "Inline   picture.", "Inline  picture."},
};

// Lines only our text has by design: the text of a text box joins the body as our reader
// reads it, while the suite's text export leaves text boxes out; a drop cap in a table cell
// keeps its own line (see kLineDifferences).
constexpr TLineDifference kOurOwnLines[] = {
    {"docx_textbox", "First box line", nullptr},
    {"docx_textbox", "Second box line", nullptr},
    {"docx_drop_cap", "I", nullptr},
    {"odt_frames", "First box line", nullptr},
    {"odt_frames", "Second box line", nullptr},
};

TDesignedDifferences DifferencesOf(TDoc& doc, const char* fixture) {
  TDesignedDifferences d;
  d.SectionBreakLines = doc.SectionCount() > 1;
  TDocPlainTextSource source(doc);
  for (int32_t i = doc.GetStoryStart(TStory::Main); i <= doc.GetStoryEnd(TStory::Main); ++i) {
    const int32_t level = GetParFormatField(doc.Paragraph(i).Format, TParProp::TableLevel);
    if (level > 0 && level != kUndefined32) d.CellsOnLines = true;
    switch (source.ListLabelKind(i)) {
      case TListLabelKind::Bullet: d.ListLabels.push_back("* "); break;
      case TListLabelKind::Numbered: d.ListLabels.push_back(platform::Utf16ToUtf8(source.ListLabelText(i))); break;
      case TListLabelKind::None: break;
    }
  }
  for (const TLineDifference& line : kLineDifferences)
    if (std::string_view(line.Fixture) == fixture) d.Lines.emplace_back(line.Ours, line.Theirs);
  for (const TLineDifference& line : kOurOwnLines)
    if (std::string_view(line.Fixture) == fixture) d.OurOwnLines.emplace_back(line.Ours);
  return d;
}

// Brings both texts to what they must share; on list lines, both become "<label> " and the text.
void TakeOutDesignedDifferences(const TDesignedDifferences& d, std::vector<std::string>& ours,
                                std::vector<std::string>& theirs) {
  for (std::string& line : theirs) line = WithoutSymbolArea(line);
  for (const std::string& line : d.OurOwnLines) std::erase(ours, line);
  for (const auto& [mine, other] : d.Lines)
    for (std::string& line : theirs)
      if (line == other) line = mine;
  if (d.CellsOnLines) {
    ours = SplitAt(ours, '\t');
    theirs = SplitAt(theirs, '\t');
  }
  if (d.SectionBreakLines) {
    std::erase(ours, std::string());
    std::erase(theirs, std::string());
  }
  if (d.ListLabels.empty() || ours.size() != theirs.size()) return;
  for (size_t i = 0; i < ours.size(); ++i) {
    for (const std::string& label : d.ListLabels) {
      if (label.empty() || !ours[i].starts_with(label)) continue;
      const std::string text = TrimmedFront(std::string_view(ours[i]).substr(label.size()));
      const std::string other = TrimmedFront(theirs[i]);
      if (text.empty() || !other.ends_with(text)) continue;
      // The suite's label: at most one word in front of the text (none for a level without
      // number text, which it only indents), blanks around it.
      const std::string theirLabel = other.substr(0, other.size() - text.size());
      const size_t end = theirLabel.find_last_not_of(" \t");
      const std::string word = end == std::string::npos ? std::string() : theirLabel.substr(0, end + 1);
      if (word.find_first_of(" \t") != std::string::npos) continue;
      ours[i] = theirs[i] = "<label> " + text;
      break;
    }
  }
}

class RtfOfficeInterop : public test::RtfReaderTest {
 protected:
  static void SetUpTestSuite() {
    test::RtfReaderTest::SetUpTestSuite();
    // List labels are numbered on demand, as in the program.
    InstallListRenumberer();
  }

  static std::string SaveRtf(TDoc& doc) { return test::SaveRtfToMemory(doc); }
  static std::string SaveDocxToMemory(TDoc& doc) { return test::SaveDocxToMemory(doc); }
};

TEST_F(RtfOfficeInterop, TheSuiteReadsTheTextOurPlainTextWriterWrites) {
  const String soffice = FindOfficeSuite();
  if (soffice.empty()) GTEST_SKIP() << "no office suite (soffice) on PATH; scripts/install-deps installs one";

  const std::string folder = test::MakeScratchFolder();
  const std::string inFolder = folder + "/rtf";
  const std::string outFolder = folder + "/txt";
  ASSERT_TRUE(platform::CreateDirectories(platform::Utf8ToUtf16(inFolder)));
  std::vector<String> arguments = {u"-env:UserInstallation=file://" + platform::Utf8ToUtf16(folder + "/profile"),
                                   u"--headless", u"--norestore", u"--convert-to", u"txt:Text",
                                   u"--outdir", platform::Utf8ToUtf16(outFolder)};
  std::vector<TDesignedDifferences> differences;
  for (const char* name : kFixtures) {
    SCOPED_TRACE(name);
    TLoaded loaded = LoadFixture(name);
    ASSERT_TRUE(loaded.Result.Ok);
    differences.push_back(DifferencesOf(*loaded.Doc, name));
    WriteFile(inFolder + "/" + name + ".rtf", SaveRtf(*loaded.Doc));
    const TPlainTextReport report = SaveDocAsPlainText(
        *loaded.Doc, platform::Utf8ToUtf16(folder + "/" + name + ".txt"), {TextEncoding::Utf8, 0}, nullptr);
    ASSERT_EQ(report.Result, 0);
    arguments.push_back(platform::Utf8ToUtf16(inFolder + "/" + name + ".rtf"));
  }

  // The DOCX fixtures as they are; "docx_" keeps their texts apart from the RTF ones.
  std::vector<std::string> packageNames;
  for (const char* fixture : test::kDocxFeatureFixtures) {
    const std::string name = std::string("docx_") + fixture;
    SCOPED_TRACE(name);
    bool ok = false;
    auto doc = test::LoadDocxFixture(fixture, &ok);
    ASSERT_TRUE(ok);
    differences.push_back(DifferencesOf(*doc, name.c_str()));
    WriteFile(inFolder + "/" + name + ".docx", ReadFile(test::DocxFixturePath(fixture)));
    const TPlainTextReport report =
        SaveDocAsPlainText(*doc, platform::Utf8ToUtf16(folder + "/" + name + ".txt"), {TextEncoding::Utf8, 0}, nullptr);
    ASSERT_EQ(report.Result, 0);
    arguments.push_back(platform::Utf8ToUtf16(inFolder + "/" + name + ".docx"));
    packageNames.push_back(name);
  }

  // The ODT fixtures as they are, kept apart by "odt_".
  for (const char* fixture : test::kOdtFeatureFixtures) {
    const std::string name = std::string("odt_") + fixture;
    SCOPED_TRACE(name);
    bool ok = false;
    auto doc = test::LoadOdtFixture(fixture, &ok);
    ASSERT_TRUE(ok);
    differences.push_back(DifferencesOf(*doc, name.c_str()));
    WriteFile(inFolder + "/" + name + ".odt", ReadFile(test::OdtFixturePath(fixture)));
    const TPlainTextReport report =
        SaveDocAsPlainText(*doc, platform::Utf8ToUtf16(folder + "/" + name + ".txt"), {TextEncoding::Utf8, 0}, nullptr);
    ASSERT_EQ(report.Result, 0);
    arguments.push_back(platform::Utf8ToUtf16(inFolder + "/" + name + ".odt"));
    packageNames.push_back(name);
  }

  // Our DOCX of every fixture, read by the suite: its text must be ours. "docxout_" keeps
  // these texts apart; the designed differences are the fixture's own.
  std::vector<std::string> ourDocxNames;
  const auto addOurDocx = [&](TDoc& doc, const std::string& fixture) {
    const std::string name = "docxout_" + fixture;
    differences.push_back(DifferencesOf(doc, fixture.c_str()));
    // Text-box lines are paragraphs of our document, so our package holds them as such.
    differences.back().OurOwnLines.clear();
    WriteFile(inFolder + "/" + name + ".docx", SaveDocxToMemory(doc));
    const TPlainTextReport report =
        SaveDocAsPlainText(doc, platform::Utf8ToUtf16(folder + "/" + name + ".txt"), {TextEncoding::Utf8, 0}, nullptr);
    ASSERT_EQ(report.Result, 0);
    arguments.push_back(platform::Utf8ToUtf16(inFolder + "/" + name + ".docx"));
    ourDocxNames.push_back(name);
  };
  for (const char* name : kFixtures) {
    SCOPED_TRACE(std::string("docxout_") + name);
    TLoaded loaded = LoadFixture(name);
    ASSERT_TRUE(loaded.Result.Ok);
    addOurDocx(*loaded.Doc, name);
  }
  // Packages that once lost text or numbering here: as our reader reads them and as our
  // writer writes them, the suite must read the same text.
  for (const char* fixture : {"merge_continuation_first_row", "list_format_override"}) {
    SCOPED_TRACE(std::string("docxout_docx_") + fixture);
    bool ok = false;
    auto doc = test::LoadDocxFixture(fixture, &ok);
    ASSERT_TRUE(ok);
    addOurDocx(*doc, std::string("docx_") + fixture);
  }
  for (const char* fixture : test::kDocxFeatureFixtures) {
    SCOPED_TRACE(std::string("docxout_docx_") + fixture);
    bool ok = false;
    auto doc = test::LoadDocxFixture(fixture, &ok);
    ASSERT_TRUE(ok);
    addOurDocx(*doc, std::string("docx_") + fixture);
  }

  const platform::TProgramRun run = platform::RunProgram(soffice, arguments, kConversionTimeoutMs);
  ASSERT_TRUE(run.Started);
  ASSERT_FALSE(run.TimedOut) << "the conversion ran longer than " << kConversionTimeoutMs << " ms:\n" << run.Output;
  ASSERT_EQ(run.ExitCode, 0) << run.Output;

  std::vector<std::string> names(std::begin(kFixtures), std::end(kFixtures));
  names.insert(names.end(), packageNames.begin(), packageNames.end());
  names.insert(names.end(), ourDocxNames.begin(), ourDocxNames.end());
  for (size_t f = 0; f < names.size(); ++f) {
    const std::string& name = names[f];
    SCOPED_TRACE(name);
    const std::string theirText = ReadFile(outFolder + "/" + name + ".txt");
    ASSERT_NE(theirText, "<missing>") << "the suite wrote no text for it:\n" << run.Output;
    std::vector<std::string> ours = NormalizedLines(ReadFile(folder + "/" + name + ".txt"));
    std::vector<std::string> theirs = NormalizedLines(theirText);
    TakeOutDesignedDifferences(differences[f], ours, theirs);
    EXPECT_EQ(theirs, ours);
  }
}

}  // namespace
}  // namespace qlx
