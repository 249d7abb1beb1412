// The eBook export with the engine started as the program starts it: the packages of the
// fixtures and of a hundred-page document are judged by epubcheck, their chapters are read
// back in spine order by an independent reader (python3 with lxml) and compared with the
// document's text, the document is as it was after an export, and the rules of the chapter
// plan, the style sheet and the package texts hold.
#include "engine/writers/epub/EbookExport.h"

#include "bench/ThousandPageRtf.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/Operation.h"
#include "engine/model/fields/Field.h"
#include "engine/writers/html/HtmlWriter.h"
#include "engine/writers/epub/EbookStyleSheet.h"
#include "foundation/packages/UnpackedZip.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/engine/writers/RtfSaveSupport.h"
#include "tests/engine/writers/epub/EbookTestSupport.h"
#include "tests/support/DocumentRendering.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>

namespace qlx {
namespace {

// Prefers the system's interpreter by its full path and otherwise leaves the choice to the search
// path; the interpreter used needs lxml for the reader script.
std::string Python() { return platform::FileExists(u"/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

class EbookExportTest : public test::RtfReaderTest {
 protected:
  // This static function hides the one of the base class, which therefore has to be called by
  // name, and it runs before the engine is started.
  static void SetUpTestSuite() {
    test::RtfReaderTest::SetUpTestSuite();
    test::StartEngineForTool();
  }
  // Runs after each test. The error code overload keeps a test that never created the folder, or a
  // file that cannot be removed, from ending in an exception.
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
  }

  // The process number in the name keeps test processes that run side by side out of each other's
  // files.
  static std::filesystem::path Folder() {
    return std::filesystem::temp_directory_path() / ("qlx-ebook-" + std::to_string(getpid()));
  }
  // Creates the folder on demand, because the end of the previous test has removed it.
  static std::string Target(const std::string& name) {
    std::filesystem::create_directories(Folder());
    return (Folder() / (name + ".epub")).string();
  }
  // The same details serve all books and just the title varies. The author has a lowercase
  // particle before a capitalised one, which the chapter test uses to check the sort name.
  static TSaveDocAsEbook_Options Book(const char16_t* title) {
    TSaveDocAsEbook_Options o;
    o.Title = title;
    o.Author = u"Jean de LA Fontaine";
    o.Date = u"2024-05";
    o.Identifier = u"urn:isbn:9780000000000";
    return o;
  }
  // The path is returned even when the export fails; the failure is recorded with the name of the
  // book, and later checks then find no entries.
  static std::string Export(TDoc& doc, const std::string& name, const TEbookSettings& settings = {}) {
    const std::string path = Target(name);
    EXPECT_TRUE(ExportEbook(doc, platform::Utf8ToUtf16(path), Book(u"Moonlit Harbour"), settings).Written) << name;
    return path;
  }
  // A missing entry and one that cannot be unpacked both read as an empty string. A check that
  // something does not occur therefore proves little unless another check shows that the entry has
  // content.
  static std::string Entry(const std::string& path, const std::string& name) {
    TUnpackedZip zip(platform::Utf8ToUtf16(path), String());
    const TZipEntry* entry = zip.Find(platform::Utf8ToUtf16(name));
    if (!entry) return {};
    return TUnpackedZip::Unpack(*entry).value_or("");
  }

  // This is the expected side of the comparison with ReaderText. Both join their pieces with
  // blanks and collapse them, so differences in spacing do not count, while missing, repeated or
  // reordered text does.
  static std::string DocumentText(TDoc& doc, bool manualLists = false) {
    std::string joined;
    for (const std::string& text : test::EbookParagraphTexts(doc, manualLists)) joined += text + " ";
    return test::CollapseBlanks(joined);
  }
  static std::string Collapse(const std::string& text) { return test::CollapseBlanks(text); }
  // What the independent reader finds in the book, blocks joined by blanks.
  static std::string ReaderText(const std::string& epub) {
    std::string output;
    // The path is relative, so the tests have to be run from the root of the source tree.
    const std::string script = "tests/engine/writers/epub/epub_blocks.py";
    EXPECT_EQ(test::RunTool(Python() + " " + script + " '" + epub + "'", &output), 0) << output;
    // The JSON list of blocks: strings only, so a plain unescaping serves.
    std::string joined;
    // Matches one quoted string, stepping over a backslash together with the character after it,
    // so an escaped quote does not end the string. The first group is the content without its
    // quotes.
    static const std::regex quoted("\"((?:[^\"\\\\]|\\\\.)*)\"");
    for (std::sregex_iterator it(output.begin(), output.end(), quoted), end; it != end; ++it) {
      std::string block = (*it)[1];
      // Escaped quotes and escaped backslashes are the two forms undone here. Any other escape
      // stays as printed, so the script has to write accented letters as themselves for the
      // comparison to hold.
      block = std::regex_replace(block, std::regex("\\\\\""), "\"");
      block = std::regex_replace(block, std::regex("\\\\\\\\"), "\\");
      joined += block + " ";
    }
    return Collapse(joined);
  }
  static void ExpectEpubcheckPasses(const std::string& epub) {
    const char* jar = "/usr/share/java/epubcheck.jar";
    // A failed ASSERT leaves this helper and not the calling test, which goes on after the failure
    // is recorded.
    ASSERT_TRUE(platform::FileExists(platform::Utf8ToUtf16(jar))) << "epubcheck is not installed (scripts/install-deps)";
    std::string output;
    // Both output streams are joined, so the summary is found whichever one the tool writes it to.
    EXPECT_EQ(test::RunTool(std::string("java -jar ") + jar + " '" + epub + "' 2>&1", &output), 0) << output;
    // The exit code alone is not enough: the summary must also report no warnings.
    EXPECT_NE(output.find("0 fatals / 0 errors / 0 warnings"), std::string::npos) << output;
  }
};

TEST_F(EbookExportTest, BooksPassEpubcheckAndReadBackAsTheDocumentsText) {
  TEbookSettings manualLists;
  manualLists.ManualLists = true;
  // Turns many options on together, to show that size limit, note numbering, brackets, margins and
  // fonts leave the text of the book unchanged.
  TEbookSettings everything;
  everything.LimitSize = true;
  everything.ContinuousNotes = true;
  everything.NoteBrackets = true;
  everything.SaveMargins = true;
  everything.MarginLeft = "1,5";
  everything.Fonts = 2;
  struct TCase {
    const char* Fixture;
    TEbookSettings Settings;
    bool Epubcheck;
  };
  // The text is compared for each case, while the slower epubcheck run is asked for by the flag.
  // The first fixture appears twice, with default settings and with the combined ones.
  const TCase cases[] = {{"ebook_book", {}, true},          {"ebook_book", everything, false}, {"notes", {}, false},
                         {"list_tables", manualLists, false},         {"fields", {}, false},             {"table_merged", {}, false},
                         {"pictures_inline", {}, false},     {"drop_caps", {}, false},          {"par_borders", {}, false},
                         {"symbol_bullets", {}, false},      {"bookmarks", {}, false},          {"sections", {}, false}};
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Fixture);
    TLoaded loaded = LoadFixture(c.Fixture);
    ASSERT_TRUE(loaded.Result.Ok);
    // The running number keeps the two exports of the same fixture apart, as ebook_book0 and
    // ebook_book1.
    const std::string path = Export(*loaded.Doc, std::string(c.Fixture) + std::to_string(n++), c.Settings);
    // The document's text is collected with the same list setting as the export, because that
    // setting changes what the paragraphs are expected to contain.
    EXPECT_EQ(ReaderText(path), DocumentText(*loaded.Doc, c.Settings.ManualLists));
    if (c.Epubcheck) ExpectEpubcheckPasses(path);
  }
}

TEST_F(EbookExportTest, HundredPageDocumentPassesEpubcheckInFilesOfAtMost300KB) {
  TLoaded loaded = Load(bench::GeneratedDocumentOfPages(100));
  ASSERT_TRUE(loaded.Result.Ok);
  TEbookSettings limited;
  limited.LimitSize = true;
  const std::string path = Target("hundred");
  // Calls the export directly, since the helper returns the path alone and the file count and
  // largest size are needed here.
  const TEbookExportResult result = ExportEbook(*loaded.Doc, platform::Utf8ToUtf16(path), Book(u"A long document"), limited);
  ASSERT_TRUE(result.Written);
  EXPECT_GT(result.ChapterFiles, 1);
  // The bound that is tested is 250000, tighter than the 300 KB in the test's name.
  EXPECT_LE(result.LargestChapter, 250000);
  EXPECT_EQ(ReaderText(path), DocumentText(*loaded.Doc));
  ExpectEpubcheckPasses(path);
}

// The export changes the document only inside an operation it undoes: the saved bytes, the
// undo list and the modified state are as before, with the layout attached and the
// preparation splitting paragraphs, flagging the cover and bookmarking the contents.
TEST_F(EbookExportTest, ExportLeavesTheDocumentAsSaved) {
  // A document made to need preparation: a picture of 4320 twips, or three inches, alone in the
  // first paragraph, a table of contents field, a footnote, and a page break inside a paragraph.
  const std::string cover =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
      "\\pard {\\pict\\pngblip\\picw2\\pich2\\picwgoal4320\\pichgoal4320 "
      "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a"
      "73000000124944415478da63f8cfc0c000c20cff8100001fee05fbf1abba770000000049454e44ae426082}\\par"
      "\\pard {\\field{\\*\\fldinst TOC \\\\o \"1-3\" \\\\h}{\\fldrslt Contents}}\\par"
      "\\pard One{\\super\\chftn{\\footnote\\pard{\\super\\chftn} Note.}}\\page Two\\par}";
  for (const std::string& rtf : {test::ReadFixture("data/rtf/ebook_book.rtf"), cover}) {
    TLoaded loaded = Load(rtf);
    ASSERT_TRUE(loaded.Result.Ok);
    TDoc& doc = *loaded.Doc;
    SetDocumentHasWindow(doc, true);
    // The layout is complete before the first snapshot is taken, so whatever laying out does to
    // the document is not mistaken for an effect of the export.
    HtmlLayoutSource()->LayOutToEnd(doc);
    const std::string before = test::SaveRtfToMemory(doc);
    const int32_t paragraphs = doc.ParagraphCount();
    // The length of the undo list is compared as well as the saved bytes, because an operation
    // that was undone but left in the list would not show in the file.
    const size_t steps = History(doc).List.size();
    const bool modified = doc.Modified();
    Export(doc, "unchanged");
    EXPECT_EQ(doc.ParagraphCount(), paragraphs);
    EXPECT_EQ(History(doc).List.size(), steps);
    EXPECT_EQ(doc.Modified(), modified);
    EXPECT_EQ(test::SaveRtfToMemory(doc), before);
    // Undoes the setting made at the start of the round, before the document goes out of scope.
    SetDocumentHasWindow(doc, false);
  }
}

// Files are cut at page breaks, forced breaks and covers; headings get navigation points,
// a subheading shares its heading's file, notes go to notes.html with links both ways.
TEST_F(EbookExportTest, ChaptersNavigationAndNotes) {
  TLoaded loaded = LoadFixture("ebook_book");
  ASSERT_TRUE(loaded.Result.Ok);
  TEbookSettings brackets;
  brackets.NoteBrackets = true;
  const std::string path = Export(*loaded.Doc, "chapters", brackets);
  const std::string first = Entry(path, "Ops/001.html");
  const std::string second = Entry(path, "Ops/002.html");
  const std::string notes = Entry(path, "Ops/notes.html");
  const std::string ncx = Entry(path, "Ops/toc.ncx");
  const std::string opf = Entry(path, "Ops/content.opf");
  EXPECT_NE(first.find("<title>Title page</title>"), std::string::npos);
  // The heading carries the anchor ncx2, and the navigation file must point to 001.html#ncx2.
  // Together the two checks show that the entry leads into the shared file and not to one of its
  // own.
  EXPECT_NE(first.find("<h2 class=\"h20\"><a id=\"ncx2\"></a>The Quay</h2>"), std::string::npos) << first;
  EXPECT_NE(second.find("<p class=\"p0\">The next page begins"), std::string::npos) << second;
  EXPECT_NE(ncx.find("<content src=\"001.html#ncx2\"/>"), std::string::npos) << ncx;
  EXPECT_NE(ncx.find("<meta name=\"dtb:depth\" content=\"2\"/>"), std::string::npos) << ncx;
  // {1} in the text links to the note, and the note's {1} back to the text.
  std::smatch to;
  // The first group is the anchor at the reference and the second is its target among the notes.
  // If the text has a3 linking to a7, the notes must have the anchor a7 linking back to
  // 001.html#a3.
  ASSERT_TRUE(std::regex_search(first, to, std::regex("<a id=\"a(\\d+)\"></a><a href=\"notes.html#a(\\d+)\">\\{1\\}</a>")))
      << first;
  EXPECT_NE(notes.find("<a id=\"a" + to[2].str() + "\"></a><a href=\"001.html#a" + to[1].str() + "\">"), std::string::npos)
      << notes;
  EXPECT_NE(first.find("<a href=\"http://example.com/harbour\">"), std::string::npos);
  EXPECT_NE(opf.find("opf:file-as=\"LA Fontaine, Jean de\""), std::string::npos) << opf;
  // The big picture in the text is the package's cover image, with no cover file of its own.
  EXPECT_NE(opf.find("<meta name=\"cover\" content=\"cover\"/>"), std::string::npos);
  EXPECT_EQ(opf.find("<guide>"), std::string::npos);
  const std::string raw = platform::ReadWholeFile(platform::Utf8ToUtf16(path)).value_or("");
  // The header of a zip entry has 30 fixed bytes, followed by the name and then the data. The 28
  // bytes are the 8 of mimetype and the 20 of its content, so the check needs this entry to be
  // first, uncompressed and without an extra field.
  EXPECT_EQ(raw.substr(30, 28), "mimetypeapplication/epub+zip");
}

TEST_F(EbookExportTest, FlaggedCoverGetsItsOwnFileAndEmptyBookmarkSuppressesIt) {
  const std::string picture =
      "{\\pict\\pngblip\\picw2\\pich2\\picwgoal4320\\pichgoal4320 "
      "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a"
      "73000000124944415478da63f8cfc0c000c20cff8100001fee05fbf1abba770000000049454e44ae426082}";
  // The picture stands alone in the first paragraph, with text after it, and is expected to become
  // a separate cover page.
  TLoaded withCover = Load("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard " + picture + "\\par\\pard Text after.\\par}");
  ASSERT_TRUE(withCover.Result.Ok);
  const std::string path = Export(*withCover.Doc, "cover");
  const std::string opf = Entry(path, "Ops/content.opf");
  // The cover page is in the reading order but marked as not part of the linear text.
  EXPECT_NE(opf.find("<itemref idref=\"id001\" linear=\"no\"/>"), std::string::npos) << opf;
  EXPECT_NE(opf.find("<reference type=\"cover\" title=\"Cover\" href=\"001.html\"/>"), std::string::npos) << opf;
  EXPECT_NE(Entry(path, "Ops/001.html").find("href=\"cover.css\""), std::string::npos);
  EXPECT_FALSE(Entry(path, "Ops/cover.css").empty());
  ExpectEpubcheckPasses(path);

  // The bookmark ends where it starts, right before the same picture, so it encloses nothing.
  TLoaded suppressed = Load("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard {\\*\\bkmkstart _ebook_cover}{\\*\\bkmkend _ebook_cover}" +
                            picture + "\\par\\pard Text after.\\par}");
  ASSERT_TRUE(suppressed.Result.Ok);
  const std::string none = Entry(Export(*suppressed.Doc, "nocover"), "Ops/content.opf");
  // Searches for the bare word, so no cover page, guide reference, style sheet or cover image
  // entry may be left in the package file.
  EXPECT_EQ(none.find("cover"), std::string::npos) << none;
}

// With the limit, a long text is cut into files below 300 KB at paragraph ends, never inside
// a table; without it the same text is one file.
TEST_F(EbookExportTest, SizeLimitCutsFilesButNotTables) {
  TLoaded loaded = Load(bench::GeneratedDocumentOfPages(60));
  ASSERT_TRUE(loaded.Result.Ok);
  // The same loaded document is exported twice, first without and then with the limit, so the
  // difference in the number of files comes from the setting.
  const TEbookExportResult whole = ExportEbook(*loaded.Doc, platform::Utf8ToUtf16(Target("whole")), Book(u"Long"), {});
  TEbookSettings limited;
  limited.LimitSize = true;
  const std::string path = Target("limited");
  const TEbookExportResult cut = ExportEbook(*loaded.Doc, platform::Utf8ToUtf16(path), Book(u"Long"), limited);
  EXPECT_EQ(whole.ChapterFiles, 2);  // the main text and notes.html
  EXPECT_GT(cut.ChapterFiles, 3);
  EXPECT_LE(cut.LargestChapter, 250000);
  for (int f = 1; f < cut.ChapterFiles - 1; ++f) {
    // File names have three digits, so 7 becomes 007.html and 12 becomes 012.html; the prefix
    // covers numbers up to 99.
    const std::string file = Entry(path, "Ops/" + std::string(f < 10 ? "00" : "0") + std::to_string(f) + ".html");
    // A file that was not found reads as empty and would pass the table check below with neither
    // tag present, so it has to contain some markup first.
    EXPECT_EQ(std::count(file.begin(), file.end(), '<') > 0, true);
    // Looks at whether each tag occurs, not how often: a table cut in two would leave an opening
    // tag in one file and the closing tag in another.
    const size_t opened = std::string::npos == file.find("<table") ? 0 : 1;
    const size_t closed = std::string::npos == file.find("</table>") ? 0 : 1;
    EXPECT_EQ(opened, closed) << f;
  }
}

// The style sheet: relative font sizes on the element rules, em lengths, margins with a
// decimal point, fonts embedded from their files unless excepted, and none without fonts.
TEST_F(EbookExportTest, StyleSheetFontsAndMargins) {
  TLoaded loaded = Load(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}{\\f1 DejaVu Sans;}}"
      "\\pard\\fi720\\f0\\fs24 Serif body text in twelve points.\\par"
      "\\pard\\fi720\\f0\\fs24 More {\\b bold serif} and {\\f1 sans} text.\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  TEbookSettings embed;
  embed.Fonts = 2;
  embed.SaveMargins = true;
  // The decimal comma is on purpose: the style sheet must write the value as 1.5cm.
  embed.MarginLeft = "1,5";
  embed.EmbedExceptions = {u"DejaVu Sans"};
  const std::string path = Export(*loaded.Doc, "fonts", embed);
  const std::string css = Entry(path, "Ops/style.css");
  // Both the regular and the bold file are expected, since the text uses the face in both weights.
  EXPECT_NE(css.find("@font-face{font-family:\"Liberation Serif\";font-style:normal;font-weight:normal;"
                     "src:url(fonts/LiberationSerif-Regular.ttf)}"),
            std::string::npos)
      << css;
  EXPECT_NE(css.find("font-weight:bold;src:url(fonts/LiberationSerif-Bold.ttf)}"), std::string::npos) << css;
  // When the first and the last match are at the same place there is at most one mention. An
  // embedded face would be named a second time in its font-face rule.
  EXPECT_EQ(css.find("DejaVu"), css.rfind("DejaVu")) << "the excepted face is named once, never embedded\n" << css;
  // The margins are written in the order top, right, bottom, left, so the value that was set comes
  // last and the other three are 0.5cm.
  EXPECT_NE(css.find("@page{margin:0.5cm 0.5cm 0.5cm 1.5cm}\r\nbody{margin:0}"), std::string::npos) << css;
  EXPECT_NE(css.find("p{font-family:\"Liberation Serif\",serif;font-size:109%}"), std::string::npos) << css;
  // The first-line indent of 720 twips is 36 points, three times the 12 point text.
  EXPECT_NE(css.find(".p0{text-indent:3em;"), std::string::npos) << css;
  EXPECT_FALSE(Entry(path, "Ops/fonts/LiberationSerif-Regular.ttf").empty());
  const std::string opf = Entry(path, "Ops/content.opf");
  EXPECT_NE(opf.find("href=\"fonts/LiberationSerif-Regular.ttf\" media-type=\"application/vnd.ms-opentype\""),
            std::string::npos)
      << opf;
  ExpectEpubcheckPasses(path);

  TEbookSettings noFonts;
  noFonts.Fonts = 0;
  EXPECT_EQ(Entry(Export(*loaded.Doc, "nofonts", noFonts), "Ops/style.css").find("font-family"), std::string::npos);
}

TEST(EbookTexts, AuthorFileAs) {
  // The last word goes to the front, together with a capitalised particle before it: Le Vau moves
  // as a whole, while the lowercase de stays behind. Jr. remains at the end and a single name is
  // unchanged. A name already turned round is turned again, so the author has to be given in
  // natural order.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"Jean de LA Fontaine", u"LA Fontaine, Jean de"},
      {u"John Smith Jr.", u"Smith, John Jr."},
      {u"Homer", u"Homer"},
      {u"", u""},
      {u"Ada Lovelace", u"Lovelace, Ada"},
      {u"Smith, John", u"John, Smith"},
      {u"Mary Ann Evans", u"Evans, Mary Ann"},
      {u"Louis Le Vau", u"Le Vau, Louis"},
  };
  for (const auto& [author, fileAs] : cases) EXPECT_EQ(AuthorFileAs(author), String(fileAs)) << platform::Utf16ToUtf8(author);
}

TEST(EbookTexts, PublicationDates) {
  // A year may be followed by a month and then a day, with four, two and two digits.
  for (const char16_t* good : {u"1995", u"2002-05", u"2012-07-31", u"0001-01-01"}) EXPECT_TRUE(IsValidPublicationDate(good));
  // Rejected are parts with too few digits, a month of 13, a day of 32, the year 0000, letters,
  // and characters after a complete date.
  for (const char16_t* bad : {u"1995-1", u"12", u"2012-7-31", u"2012-13", u"2012-12-32", u"0000", u"abcd", u"2012-07-31x"})
    EXPECT_FALSE(IsValidPublicationDate(bad)) << platform::Utf16ToUtf8(bad);
}

TEST(EbookTexts, LengthsInEm) {
  struct TCase {
    int64_t Twips;
    int32_t Size;
    const char* Em;
  };
  // The size is in half-points, and one half-point is 10 twips, so the result is twips divided by
  // ten times the size. 720 at 22 gives 720/220, or 3.273em, with three decimals, and 120 at 24
  // gives .5em without the leading zero. 1 at 240 is 1/2400, which rounds to nothing and is
  // written as 0 without a unit.
  for (const TCase& c : std::initializer_list<TCase>{{720, 22, "3.273em"}, {720, 24, "3em"}, {120, 24, ".5em"},
                                                      {-60, 24, "-.25em"}, {0, 24, "0"}, {1, 24, ".004em"}, {1, 240, "0"}, {24000, 24, "100em"}})
    EXPECT_EQ(TwipsToEm(c.Twips, c.Size), c.Em) << c.Twips << " " << c.Size;
  // The primary language is in the low ten bits of the identifier, so a regional form such as
  // 0x0C0A still gives es. 0x0417 comes down to 23 and gets the fallback en.
  EXPECT_EQ(EbookLanguageCode(0x0407), "de");
  EXPECT_EQ(EbookLanguageCode(0x0C0A), "es");
  EXPECT_EQ(EbookLanguageCode(0x0476), "la");
  EXPECT_EQ(EbookLanguageCode(0x0417), "en");  // 23 has no code of its own
}

}  // namespace
}  // namespace qlx
