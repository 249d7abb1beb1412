// Our Word binary files as an office suite reads them: RTF fixtures and longer generated
// documents are saved as DOC, converted by the suite's own reader to plain text and to PDF
// (one headless run each), and compared with what our plain-text writer and our layout make
// of the same documents: the same text, and on the multi-page documents a page count within
// one of ours. Skipped only where the suite is not installed.
#include "engine/EngineServices.h"
#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/LayoutMeasures.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/Shape.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "engine/operations/objects/ContentsAndIndex.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/plaintext/TextEncodings.h"
#include "platform/Files.h"
#include "platform/ProgramRun.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/docx/DocxReaderTestSupport.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/engine/writers/RtfSaveSupport.h"
#include "tests/engine/writers/WordSaveSupport.h"
#include "tests/interop/OfficeInteropSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace qlx {
namespace {

using namespace test;

// The RTF fixtures whose content the DOC writer holds (pictures and shapes are not written
// yet).
constexpr const char* kDocFixtures[] = {"bookmarks",      "char_format",  "codepages",    "fields",
                                        "headers_footers", "info",         "list_tables",  "notes",
                                        "par_format",     "pn_numbering", "sections",     "skipped_groups",
                                        "style_tables",   "table_merged", "table_nested", "tabs_borders",
                                        "unicode_uc",     "drop_caps",    "cell_borders", "list_tabs",
                                        "picture_bullets", "field_at_end"};

// The suite counts page fields again when it lays the document out, where our text keeps the
// result the file holds; and it writes note numbers into the text, which ours leaves out.
constexpr std::pair<const char*, const char*> kDocFieldResults[] = {
    {"Page 3 of ?", "Page 1 of 1"}, {"Text more.", "Text1 morei."}, {"Custom*", "Custom*2"},
    {"Body with a note.", "Body with a note1."}};

// Documents whose pictures the suite must read back.
constexpr const char* kPictureFixtures[] = {"pictures_inline", "shapes_wrap"};

// Texts of the other stories that the suite must find in the package it converts our file to.
struct TStoryText {
  const char* Fixture;
  const char* Part;
  const char* Text;
};
constexpr TStoryText kStoryTexts[] = {
    {"notes", "content.xml", "A footnote."},        {"notes", "content.xml", "with two paragraphs."},
    {"notes", "content.xml", "Custom mark note."},  {"headers_footers", "styles.xml", "Odd header B"},
    {"headers_footers", "styles.xml", "Even footer"}, {"headers_footers", "styles.xml", "First header"},
    {"headers_footers", "styles.xml", "Second section header"}, {"headers_footers", "styles.xml", "Footer two"},
};

// Documents long enough for several pages: plain paragraphs, and sections of other page sizes
// and orientations with page breaks between them.
std::string LongTextRtf() {
  std::string rtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}}\f0\fs24 )";
  for (int i = 1; i <= 120; ++i)
    rtf += "Paragraph " + std::to_string(i) +
           " holds enough words to fill most of a line and then carry on to a second line of the page.\\par ";
  return rtf + "}";
}

std::string SectionsRtf() {
  std::string rtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}}\f0\fs24 )";
  for (int s = 0; s < 3; ++s) {
    if (s == 1) rtf += R"(\sect\sectd\lndscpsxn\pgwsxn15840\pghsxn12240 )";
    if (s == 2) rtf += R"(\sect\sectd\pgwsxn11906\pghsxn16838\margl1000\margr1000 )";
    for (int i = 1; i <= 40; ++i) {
      rtf += "Section " + std::to_string(s + 1) + " line " + std::to_string(i) + " of some running text.\\par ";
      if (i == 20) rtf += "Before a break\\page After the break\\par ";
    }
  }
  return rtf + "}";
}

// Several tables one after another with text between them, one holding a nested table, over
// more than one page: other readers keep each table whole only when the text between them
// carries no table property and the nested rows carry the nesting properties.
std::string ManyTablesRtf() {
  std::string rtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}}\f0\fs24 )";
  for (int t = 1; t <= 14; ++t) {
    rtf += "\\pard Text before table " + std::to_string(t) + ".\\par ";
    for (int r = 1; r <= 3; ++r) {
      rtf += R"(\trowd\cellx3000\cellx6000\cellx9000 )";
      for (int c = 1; c <= 3; ++c) {
        rtf += R"(\pard\intbl\itap1 )";
        if (t == 5 && r == 2 && c == 2) {
          rtf += R"(Outer cell\par\pard\intbl\itap2 Inner A\nestcell Inner B\nestcell)"
                 R"({\*\nesttableprops\trowd\cellx4500\cellx5900\nestrow}{\nonesttables\par}\pard\intbl\itap1 After inner)";
        } else {
          rtf += "T" + std::to_string(t) + " R" + std::to_string(r) + " C" + std::to_string(c);
        }
        rtf += "\\cell ";
      }
      rtf += "\\row ";
    }
  }
  return rtf + R"(\pard Last paragraph.\par})";
}

// A table of contents whose entries link to their headings and end in page references after
// a tab, and a note whose reference a bookmark surrounds.
std::string ContentsAndNotesRtf() {
  return R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}}{\stylesheet{\s0 Normal;}{\s1 heading 1;}}\f0\fs24 )"
         R"({\field{\*\fldinst TOC \\o "1-3" \\h}{\fldrslt {\field{\*\fldinst HYPERLINK \\l "_Toc1"}{\fldrslt First heading\tab )"
         R"({\field{\*\fldinst PAGEREF _Toc1 \\h}{\fldrslt 1}}}}\par {\field{\*\fldinst HYPERLINK \\l "_Toc2"}{\fldrslt )"
         R"(Second heading\tab {\field{\*\fldinst PAGEREF _Toc2 \\h}{\fldrslt 1}}}}\par }})"
         R"(\pard\s1 {\*\bkmkstart _Toc1}First heading{\*\bkmkend _Toc1}\par\pard Body with a note)"
         R"({\*\bkmkstart _Ref1}{\super\chftn}{\footnote\pard{\super\chftn} The note.}{\*\bkmkend _Ref1}.\par )"
         R"(\pard\s1 {\*\bkmkstart _Toc2}Second heading{\*\bkmkend _Toc2}\par})";
}

// Paragraphs with a right-aligned stop, their tabs and the text after them, and a table of
// rows with one cell each: other readers must keep the tab and each row's text apart.
std::string RightTabRtf() {
  return R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}}{\stylesheet{\s0 Normal;}{\s1\tx720\tx1440 Tabbed;}}\f0\fs24 )"
         R"(\pard\tqr\tx8000 Right\tab 12\par\pard\tx2000\tqr\tx8000 Left\tab Middle\tab 34\par )"
         R"(\pard\tqr\tldot\tx9000 Dotted entry\tab 5\par\pard Plain\tab tab\par )"
         R"(\pard\s1\tqr\tx8000 Styled\tab 6\par\pard\s1\tqr\tx14000 Far\tab 7\par )"
         R"(\pard\tqr\tx8000 {\b Bold}\tab{\i 8}\par\pard\qc\tqr\tx8000 Centred\tab 9\par )"
         R"(\pard\tqc\tx4000\tqr\tx8000\tqdec\tx6000 A\tab B\tab C\tab D\par})";
}

std::string OneCellRowsRtf() {
  std::string rtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}}\f0\fs24 \pard Before\par )";
  for (int r = 1; r <= 4; ++r)
    rtf += "\\trowd\\cellx9000\\pard\\intbl Row " + std::to_string(r) + " text\\cell\\row ";
  return rtf + R"(\pard After\par})";
}

// A list paragraph's label: our writer puts "* " for a bullet and the number text otherwise,
// the suite its own bullet character and the number text, each before the paragraph's text.
// Both become "<label>" when the texts after them agree and the suite's label is one word.
void AlignListLabels(const std::vector<std::string>& labels, std::vector<std::string>& ours,
                     std::vector<std::string>& theirs) {
  if (labels.empty() || ours.size() != theirs.size()) return;
  for (size_t i = 0; i < ours.size(); ++i)
    for (const std::string& label : labels) {
      if (label.empty() || !ours[i].starts_with(label)) continue;
      const std::string text = TrimmedFront(std::string_view(ours[i]).substr(label.size()));
      const std::string other = TrimmedFront(theirs[i]);
      if (text.empty() || !other.ends_with(text)) continue;
      const std::string theirLabel = other.substr(0, other.size() - text.size());
      const size_t end = theirLabel.find_last_not_of(" \t");
      if (end == std::string::npos || theirLabel.substr(0, end + 1).find_first_of(" \t") != std::string::npos) continue;
      ours[i] = theirs[i] = "<label> " + text;
      break;
    }
}

// What the two texts may differ in by design: table cells on lines of their own in the
// suite's text, the empty line our writer puts at a section break, page fields, and the form
// of list labels (the suite must still give every list paragraph one).
void TakeOutDocDifferences(TDoc& doc, std::vector<std::string>& ours, std::vector<std::string>& theirs) {
  bool tables = false;
  std::vector<std::string> labels;
  TDocPlainTextSource source(doc);
  for (int32_t i = doc.GetStoryStart(TStory::Main); i <= doc.GetStoryEnd(TStory::Main); ++i) {
    const int32_t level = GetParFormatField(doc.Paragraph(i).Format, TParProp::TableLevel);
    tables = tables || (level > 0 && level != kUndefined32);
    switch (source.ListLabelKind(i)) {
      case TListLabelKind::Bullet: labels.push_back("* "); break;
      case TListLabelKind::Numbered: labels.push_back(platform::Utf16ToUtf8(source.ListLabelText(i))); break;
      case TListLabelKind::None: break;
    }
  }
  for (std::string& line : theirs) {
    line = WithoutSymbolArea(line);
    for (const auto& [mine, other] : kDocFieldResults)
      if (line == other) line = mine;
  }
  // A page break inside a paragraph is a form feed in our text and a line end in theirs.
  ours = SplitAt(ours, '\f');
  if (tables) {
    ours = SplitAt(ours, '\t');
    theirs = SplitAt(theirs, '\t');
  }
  if (doc.SectionCount() > 1 || tables) {
    std::erase(ours, std::string());
    std::erase(theirs, std::string());
  }
  AlignListLabels(labels, ours, theirs);
  // The suite draws the indent of a list paragraph whose level has no label with blanks.
  if (!labels.empty()) {
    for (std::string& line : ours) line = TrimmedFront(line);
    for (std::string& line : theirs) line = TrimmedFront(line);
  }
}

// Pages of a PDF: its page objects (the page-tree nodes are "/Pages").
int CountPdfPages(const std::string& pdf) {
  static const std::regex kPage(R"(/Type\s*/Page(?![s\w]))");
  return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), kPage), std::sregex_iterator()));
}

class DocOfficeInterop : public RtfReaderTest {
 protected:
  static void SetUpTestSuite() {
    StartEngine();
    RtfReaderTest::SetUpTestSuite();
    InstallListRenumberer();
  }

  struct TCase {
    std::string Name;
    std::unique_ptr<TDoc> Doc;
    bool MultiPage = false;
  };

  static std::vector<TCase> Cases() {
    std::vector<TCase> cases;
    for (const char* name : kDocFixtures) {
      TLoaded loaded = LoadFixture(name);
      EXPECT_TRUE(loaded.Result.Ok) << name;
      cases.push_back({name, std::move(loaded.Doc), false});
    }
    {
      // A table of contents as the program builds it, over the headings of the same text.
      TLoaded loaded = Load(ContentsAndNotesRtf());
      EXPECT_TRUE(loaded.Result.Ok);
      loaded.Doc->Caret = TDocPos{0, 0};
      GenerateTableOfContents(*loaded.Doc, u"TOC \\o \"1-3\" \\h");
      cases.push_back({"generated_contents", std::move(loaded.Doc), false});
      TLoaded written = Load(ContentsAndNotesRtf());
      EXPECT_TRUE(written.Result.Ok);
      cases.push_back({"contents_notes", std::move(written.Doc), false});
    }
    {
      // A list whose override only reformats its level numbers on with its definition's
      // other list ("1.", then "B.", "C."): the labels the suite shows are ours.
      bool ok = false;
      auto doc = test::LoadDocxFixture("list_format_override", &ok);
      EXPECT_TRUE(ok);
      cases.push_back({"list_format_override", std::move(doc), false});
    }
    for (const auto& [name, rtf] : {std::pair{"right_tab", RightTabRtf()}, std::pair{"one_cell_rows", OneCellRowsRtf()}}) {
      TLoaded loaded = Load(rtf);
      EXPECT_TRUE(loaded.Result.Ok) << name;
      cases.push_back({name, std::move(loaded.Doc), false});
    }
    for (const auto& [name, rtf] : {std::pair{"long_text", LongTextRtf()}, std::pair{"long_sections", SectionsRtf()},
                                     std::pair{"many_tables", ManyTablesRtf()}}) {
      TLoaded loaded = Load(rtf);
      EXPECT_TRUE(loaded.Result.Ok) << name;
      cases.push_back({name, std::move(loaded.Doc), true});
    }
    return cases;
  }

  // Converts every file of `inFolder` listed in `files` with one run of the suite.
  static void Convert(const std::string& profile, const std::vector<std::string>& files, const char* target,
                      const std::string& outFolder) {
    std::vector<String> arguments = {u"-env:UserInstallation=file://" + platform::Utf8ToUtf16(profile),
                                     u"--headless", u"--norestore", u"--convert-to", platform::Utf8ToUtf16(target),
                                     u"--outdir", platform::Utf8ToUtf16(outFolder)};
    for (const std::string& file : files) arguments.push_back(platform::Utf8ToUtf16(file));
    const platform::TProgramRun run = platform::RunProgram(FindOfficeSuite(), arguments, kConversionTimeoutMs);
    ASSERT_TRUE(run.Started);
    ASSERT_FALSE(run.TimedOut) << "the conversion ran longer than " << kConversionTimeoutMs << " ms:\n" << run.Output;
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
  }
};

TEST_F(DocOfficeInterop, TheSuiteReadsOurTextAndPagesFromOurDocFiles) {
  if (FindOfficeSuite().empty()) GTEST_SKIP() << "no office suite (soffice) on PATH; scripts/install-deps installs one";
  const std::string folder = MakeScratchFolder();
  const std::string inFolder = folder + "/doc";
  ASSERT_TRUE(platform::CreateDirectories(platform::Utf8ToUtf16(inFolder)));
  std::vector<TCase> cases = Cases();
  std::vector<std::string> files, multiPage;
  for (TCase& c : cases) {
    const std::string file = inFolder + "/" + c.Name + ".doc";
    // Saved as the program saves an open document: laid out, its tabs holding their stops.
    CountPagesAfterFullLayout(*c.Doc);
    WriteFile(file, SaveWordBinaryToMemory(*c.Doc));
    const TPlainTextReport report =
        SaveDocAsPlainText(*c.Doc, platform::Utf8ToUtf16(folder + "/" + c.Name + ".txt"), {TextEncoding::Utf8, 0}, nullptr);
    ASSERT_EQ(report.Result, 0);
    files.push_back(file);
    if (c.MultiPage) multiPage.push_back(file);
  }
  // The list whose override only reformats its level, as the source package holds it and as
  // our DOCX writer writes it: the suite reads the same labels from both. (It restarts such a
  // list in any Word 97-2003 file, its own included, so our DOC of it is judged elsewhere.)
  {
    const auto source = platform::ReadWholeFile(platform::Utf8ToUtf16(test::DocxFixturePath("list_format_override")));
    ASSERT_TRUE(source.has_value());
    WriteFile(inFolder + "/list_override_source.docx", std::string(source->begin(), source->end()));
    files.push_back(inFolder + "/list_override_source.docx");
    for (TCase& c : cases)
      if (c.Name == "list_format_override") WriteFile(inFolder + "/list_override_ours.docx", SaveDocxToMemory(*c.Doc));
    files.push_back(inFolder + "/list_override_ours.docx");
  }
  Convert(folder + "/profile", files, "txt:Text (encoded):UTF8", folder + "/txt");
  {
    const std::vector<std::string> source = NormalizedLines(ReadFile(folder + "/txt/list_override_source.txt"));
    ASSERT_EQ(source.size(), 3u);
    EXPECT_NE(source[1].find("B. Two"), std::string::npos) << source[1];
    EXPECT_EQ(NormalizedLines(ReadFile(folder + "/txt/list_override_ours.txt")), source);
  }
  Convert(folder + "/profile", multiPage, "pdf", folder + "/pdf");
  // Inline pictures and floating shapes: the suite finds each one's own bytes in our file.
  std::vector<TLoaded> pictureDocs;
  for (const char* name : kPictureFixtures) {
    pictureDocs.push_back(LoadFixture(name));
    ASSERT_TRUE(pictureDocs.back().Result.Ok) << name;
    WriteFile(inFolder + "/" + name + ".doc", SaveWordBinaryToMemory(*pictureDocs.back().Doc));
  }
  Convert(folder + "/profile",
          {inFolder + "/notes.doc", inFolder + "/headers_footers.doc", inFolder + "/pictures_inline.doc",
           inFolder + "/shapes_wrap.doc", inFolder + "/picture_bullets.doc", inFolder + "/drop_caps.doc",
           inFolder + "/many_tables.doc"},
          "odt", folder + "/odt");
  // The suite finds the bullet's picture through the private bookmark and the level's index,
  // and our drop caps as its own: three lines with 144 twips (0.254 cm) to the text, and two lines.
  {
    std::string part;
    ASSERT_EQ(RunTool("unzip -p '" + folder + "/odt/picture_bullets.odt' content.xml styles.xml", &part), 0);
    EXPECT_NE(part.find("text:list-level-style-image"), std::string::npos) << "no picture bullet in the suite's list";
    ASSERT_EQ(RunTool("unzip -p '" + folder + "/odt/drop_caps.odt' content.xml styles.xml", &part), 0);
    EXPECT_NE(part.find("style:drop-cap style:lines=\"3\""), std::string::npos) << part;
    EXPECT_NE(part.find("style:drop-cap style:lines=\"2\""), std::string::npos);
  }
  // Each of the fourteen tables stays a table of its own, the nested one inside the fifth.
  {
    std::string part;
    ASSERT_EQ(RunTool("unzip -p '" + folder + "/odt/many_tables.odt' content.xml", &part), 0);
    size_t tables = 0, rows = 0;
    for (size_t at = 0; (at = part.find("<table:table ", at)) != std::string::npos; ++at) ++tables;
    for (size_t at = 0; (at = part.find("<table:table-row", at)) != std::string::npos; ++at) ++rows;
    EXPECT_EQ(tables, 15u);
    EXPECT_EQ(rows, 43u);
  }
  for (size_t f = 0; f < pictureDocs.size(); ++f) {
    const std::string odt = folder + "/odt/" + kPictureFixtures[f] + ".odt";
    SCOPED_TRACE(odt);
    std::string listing;
    ASSERT_EQ(RunTool("unzip -Z1 '" + odt + "'", &listing), 0);
    std::vector<std::string> packaged;
    for (const std::string& name : NormalizedLines(listing)) {
      if (!name.starts_with("Pictures/")) continue;
      std::string bytes;
      ASSERT_EQ(RunTool("unzip -p '" + odt + "' '" + name + "'", &bytes), 0);
      packaged.push_back(bytes);
    }
    int checked = 0;
    for (const TShape* shape : pictureDocs[f].Doc->ShapesInOrder()) {
      const TPictureKind kind = shape->Graphic().Kind();
      if (kind != TPictureKind::Png && kind != TPictureKind::Jpeg) continue;
      const std::optional<Bytes> bytes = shape->Graphic().ReadStoredBytes();
      ASSERT_TRUE(bytes.has_value());
      EXPECT_NE(std::find(packaged.begin(), packaged.end(), *bytes), packaged.end())
          << "shape " << pictureDocs[f].Doc->HandleOf(shape) << " of " << bytes->size() << " bytes is not among the "
          << packaged.size() << " pictures the suite read";
      ++checked;
    }
    EXPECT_GT(checked, 0) << "the fixture holds pictures";
  }
  for (const TStoryText& story : kStoryTexts) {
    SCOPED_TRACE(std::string(story.Fixture) + ": " + story.Text);
    std::string part;
    ASSERT_EQ(RunTool("unzip -p '" + folder + "/odt/" + story.Fixture + ".odt' " + story.Part, &part), 0);
    EXPECT_NE(part.find(story.Text), std::string::npos);
  }

  // Contents rebuilt from a field written elsewhere ("TOC \o "1-3" \h": page numbers at a
  // right tab) keep the tab between each entry and its page number.
  {
    const std::string theirText = ReadFile(folder + "/txt/generated_contents.txt");
    EXPECT_NE(theirText.find("First heading\t"), std::string::npos) << theirText;
    EXPECT_NE(theirText.find("Second heading\t"), std::string::npos) << theirText;
  }
  for (TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string theirText = ReadFile(folder + "/txt/" + c.Name + ".txt");
    ASSERT_NE(theirText, "<missing>") << "the suite wrote no text for it";
    std::vector<std::string> ours = NormalizedLines(ReadFile(folder + "/" + c.Name + ".txt"));
    std::vector<std::string> theirs = NormalizedLines(theirText);
    TakeOutDocDifferences(*c.Doc, ours, theirs);
    EXPECT_EQ(theirs, ours);
    if (!c.MultiPage) continue;
    const int theirPages = CountPdfPages(ReadFile(folder + "/pdf/" + c.Name + ".pdf"));
    const int ourPages = CountPagesAfterFullLayout(*c.Doc);
    EXPECT_GT(ourPages, 1) << "the document is meant to span pages";
    EXPECT_LE(std::abs(theirPages - ourPages), 1) << "the suite lays out " << theirPages << " pages, we " << ourPages;
  }
  // The laid-out lines and boxes go back to their pools with the documents.
  for (TCase& c : cases) {
    for (int32_t i = 0; i < c.Doc->ParagraphCount(); ++i) ResetLines(c.Doc->Paragraph(i), false, 0);
    c.Doc.reset();
  }
  ReleaseBoxPools();
  ReleaseLinePool();
}

}  // namespace
}  // namespace qlx
