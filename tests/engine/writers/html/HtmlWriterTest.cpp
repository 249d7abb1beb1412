/*
 * Checks the HTML writer at two levels: first the small text helpers on their own, then pages
 * written from fixtures or short RTF strings and searched for expected pieces of markup. The page
 * tests go through one fixture class, which takes away the layout source and installs a list
 * renumberer for the suite, then undoes both. Page info, the registered writer and the layout
 * source are shared by the whole process, so a test that sets one clears it again once its pages
 * are written. The last test hands the pages to a Python script for a second opinion.
 */
#include "engine/writers/html/HtmlWriter.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/text/Memory.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/engine/writers/RtfSaveSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

using test::SaveHtmlToMemory;

// Quotes stay as they are in running text and are escaped only in attribute values, where a bare
// one would end the value. In a run of blanks the last stays an ordinary blank, so a browser can
// still break the line there.
TEST(HtmlText, EscapesMarkupAndKeepsRunsOfBlanks) {
  struct TCase {
    std::u16string In;
    std::string Out;
  };
  const TCase cases[] = {
      {u"a<b>&c", "a&lt;b&gt;&amp;c"},
      {u"say \"hi\"", "say \"hi\""},
      {u"a   b", "a\xC2\xA0\xC2\xA0 b"},  // three blanks: two no-break spaces and a blank
      {u"\u00E9\U0001F600", "\xC3\xA9\xF0\x9F\x98\x80"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.In));
    EXPECT_EQ(HtmlEscape(c.In), c.Out);
  }
  EXPECT_EQ(HtmlAttrText(u"a\"b<c>&"), "a&quot;b&lt;c&gt;&amp;");
}

// Colours keep red in the lowest byte: 0x0080FF holds red FF, green 80 and blue 00, hence #ff8000.
// Lengths are in twips, 20 to the point, so 240 gives 12pt and 10 gives 0.5pt; zero is written
// without a unit.
TEST(HtmlText, ColoursAndLengths) {
  EXPECT_EQ(HtmlColor(0x0000FF), "red");
  EXPECT_EQ(HtmlColor(0xFF0000), "blue");
  EXPECT_EQ(HtmlColor(0x0080FF), "#ff8000");  // orange, stored blue-green-red
  EXPECT_EQ(PtText(240), "12pt");
  EXPECT_EQ(PtText(10), "0.5pt");
  EXPECT_EQ(PtText(0), "0");
}

TEST(HtmlText, LinkTargetsThatWouldRunScriptAreRefused) {
  struct TCase {
    std::u16string In;
    std::string Out;
  };
  // An empty result means that there is to be no link. Leading blanks, mixed case and a tab inside
  // the scheme are tried because browsers drop or ignore them when they read an address, so
  // comparing the plain start of the string would not be enough. Harmless targets are only tidied:
  // a missing scheme is added, a blank becomes %20 and a backslash a slash.
  const TCase cases[] = {
      {u"www.example.com", "http://www.example.com"},
      {u"WWW.Example.com/a b", "http://WWW.Example.com/a%20b"},
      {u"#chapter", "#chapter"},
      {u"https://example.com/?q=1&r=2", "https://example.com/?q=1&r=2"},
      {u"docs\\file.htm", "docs/file.htm"},
      {u"javascript:alert(1)", ""},
      {u"  JavaScript:alert(1)", ""},
      {u"java\tscript:alert(1)", ""},
      {u"vbscript:msgbox", ""},
      {u"data:text/html,<b>x</b>", ""},
      {u"", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.In));
    EXPECT_EQ(LinkTarget(c.In), c.Out);
  }
}

class HtmlWriterFixtures : public test::RtfReaderTest {
 protected:
  // These pages are written without a layout (tabs as one blank), whatever suites that
  // start the engine ran before in the same process.
  static void SetUpTestSuite() {
    test::RtfReaderTest::SetUpTestSuite();
    InstallListRenumberer();
    // The source is read before it is cleared; in the other order null would be saved, and the
    // suites that run later would lose their layout.
    SavedLayout = HtmlLayoutSource();
    SetHtmlLayoutSource(nullptr);
  }
  // Later suites of the binary expect no renumberer, as they found it.
  static void TearDownTestSuite() {
    SetListRenumberer(nullptr);
    SetHtmlLayoutSource(SavedLayout);
  }
  // Static because the suite's set-up and tear-down are static and have no test object to keep it
  // in.
  static inline IHtmlLayoutSource* SavedLayout = nullptr;
};

TEST_F(HtmlWriterFixtures, PageHeadAndSharedRule) {
  TLoaded loaded = LoadFixture("char_format");
  ASSERT_TRUE(loaded.Result.Ok);
  // The title is written as element text and the author as an attribute value, so the two check
  // both kinds of escaping within one page.
  SetHtmlPageInfo({u"A <title>", u"k1, k2", u"Ann \"A\" Author", kNoPageColor, false});
  const std::string html = SaveHtmlToMemory(*loaded.Doc);
  // The info would outlive this test and show up in later pages. Clearing it here, before the
  // checks, is enough because the page is already held in the string.
  SetHtmlPageInfo({});
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n"));
  EXPECT_NE(html.find("<title>A &lt;title&gt;</title>"), std::string::npos);
  EXPECT_NE(html.find("<meta name=\"Author\" content=\"Ann &quot;A&quot; Author\">"), std::string::npos);
  EXPECT_NE(html.find("<style>p{"), std::string::npos);
  EXPECT_TRUE(html.ends_with("</body>\r\n</html>"));
}

// The clipboard's HTML: only the range's paragraphs, between the fragment comments, with
// pictures as absolute file addresses.
TEST_F(HtmlWriterFixtures, FragmentHoldsTheRangeAndFileAddresses) {
  TLoaded text = LoadFixture("par_format");
  ASSERT_TRUE(text.Result.Ok);
  const std::string folder = test::MakeScratchFolder();
  // One registration serves both fragments below; the empty writer is put back only after the
  // second is written.
  RegisterHtmlWriter();
  // Start and end are the same position, offset 0 of paragraph 1 counted from zero, yet that
  // paragraph is expected whole: an empty range still takes in the paragraph it stands in.
  const std::string html = WriteHtmlFragment(*text.Doc, {{1, 0}, {1, 0}}, platform::Utf8ToUtf16(folder));
  EXPECT_TRUE(html.starts_with("<html>\r\n")) << html;
  EXPECT_NE(html.find("<body>\r\n<!--StartFragment-->\r\n\r\n<p"), std::string::npos) << html;
  EXPECT_NE(html.find("Justified single</p>\r\n\r\n<!--EndFragment-->\r\n</body>"), std::string::npos) << html;
  EXPECT_EQ(html.find("Centred indented"), std::string::npos);

  TLoaded pictures = LoadFixture("pictures_inline");
  ASSERT_TRUE(pictures.Result.Ok);
  const std::string withPictures =
      WriteHtmlFragment(*pictures.Doc, WholeMainStoryRange(*pictures.Doc), platform::Utf8ToUtf16(folder));
  RegisterFormatWriter(TWriterKind::Html, {});
  // The picture lies directly in the folder passed in, without a "_files" folder between, since a
  // fragment has no page file to name one after.
  EXPECT_NE(withPictures.find("src=\"file://" + folder + "/Img000001.png\""), std::string::npos) << withPictures;
}

// A hyperlink whose target would run script keeps its text but is not a link.
TEST_F(HtmlWriterFixtures, ScriptLinkIsWrittenAsText) {
  // The second link is the counterpart: it shows that links are written at all, so the missing
  // script address is not just a page without links.
  TLoaded loaded = Load(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 a {\\field{\\*\\fldinst HYPERLINK \"javascript:alert(1)\"}"
      "{\\fldrslt click}} b {\\field{\\*\\fldinst HYPERLINK \"www.example.com\"}{\\fldrslt site}}\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string html = SaveHtmlToMemory(*loaded.Doc);
  EXPECT_EQ(html.find("javascript"), std::string::npos);
  EXPECT_NE(html.find("click"), std::string::npos);
  EXPECT_NE(html.find("<a href=\"http://www.example.com\""), std::string::npos);
}

// Pieces of the pages of fixtures, as read in the written pages and checked against what a
// browser makes of them: formatting equal to the shared rule is written bare, notes link both
// ways, merged cells span rows and the continued cell is left out.
TEST_F(HtmlWriterFixtures, FixturePagesHoldTheExpectedMarkup) {
  struct TCase {
    const char* Fixture;
    const char* Piece;
  };
  // The tabs come out as one &nbsp; because the suite runs without a layout source; with a layout
  // the same fixture gets fills of measured width. The superscript's 9.6pt is 0.8 of the shared
  // rule's 12pt. In the notes the ids cross over: the mark in the text is _0 and points to _1, the
  // note's own mark is _1 and points back to _0. The row with B2 has a single cell, as the one
  // before it is covered by the rowspan of 2.
  const TCase cases[] = {
      {"char_format", "<style>p{margin-top:0;margin-bottom:0;font-family:Arial;font-size:12pt;color:black}</style>"},
      {"char_format", "<p>Plain <b>bold</b> plain <i><u>italic underlined</u></i></p>"},
      {"char_format", "<sup><span style=\"font-size:9.6pt;\">sup</span></sup>"},
      {"char_format", "<span style=\"font-family:Times New Roman;font-size:16pt;color:red\">red Times</span>"},
      {"notes", "Text<a id=\"_0\"></a><a href=\"#_1\"><sup><span style=\"font-size:9.6pt;\">1</span></sup></a> more"},
      {"notes", "<p><a id=\"_1\"></a><a href=\"#_0\"><sup>"},
      {"notes", "<p>&nbsp;</p>\r\n<hr align=\"left\" size=\"1\" width=\"33%\">\r\n"},
      {"table_merged", "<table style=\"border-spacing:0;border-collapse:collapse;width:100%;margin-left:auto;margin-right:auto\">"},
      {"table_merged", "<td valign=\"middle\" rowspan=\"2\" style=\"width:51.31%;"},
      {"table_merged", "<tr>\r\n<td valign=\"top\" style=\"padding:1pt 5.4pt 0 2.5pt;border:0 black;\">\r\n<p>B2</p>\r\n</td>\r\n</tr>"},
      {"tabs_borders", "<p>A&nbsp;B&nbsp;C</p>"},
      {"tabs_borders", "<div style=\"background:green\">\r\n<p>Shaded</p>\r\n</div>"},
      {"bookmarks", "<p><a id=\"first\"></a>Marked text and <a id=\"open\"></a>open to the end</p>"},
      {"list_tables", "<p>1.&nbsp;One</p>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Fixture);
    TLoaded loaded = LoadFixture(c.Fixture);
    ASSERT_TRUE(loaded.Result.Ok);
    const std::string html = SaveHtmlToMemory(*loaded.Doc);
    EXPECT_NE(html.find(c.Piece), std::string::npos) << c.Piece << "\n" << html;
  }
}

// A note reference field links to the same note as the reference mark it names.
TEST_F(HtmlWriterFixtures, NoteReferenceFieldLinksToTheNote) {
  // The bookmark encloses the note mark, and the NOTEREF field names the bookmark, so the writer
  // has to go from field to bookmark to note to find the target.
  TLoaded loaded = Load(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Text{\\*\\bkmkstart _Ref1}{\\super\\chftn}"
      "{\\footnote\\pard{\\super\\chftn} Note.}{\\*\\bkmkend _Ref1} see "
      "{\\field{\\*\\fldinst NOTEREF _Ref1 \\\\h}{\\fldrslt 1}}\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string html = SaveHtmlToMemory(*loaded.Doc);
  const size_t reference = html.find("<a href=\"#_");
  ASSERT_NE(reference, std::string::npos) << html;
  // Takes the first link's tag up to, but without, its closing bracket. The quote after the target
  // is included, so a target such as #_1 cannot be mistaken for the start of #_10.
  const std::string href = html.substr(reference, html.find('>', reference) - reference);
  EXPECT_NE(html.find(" see " + href), std::string::npos) << html;
}

// Paragraphs with the same borders share one box; the line between them is drawn between.
TEST_F(HtmlWriterFixtures, BorderGroupsShareOneBox) {
  // The second paragraph has no \\pard before it and so inherits the borders; the third resets
  // them. Widths are in twips: 20 is 1pt for the box and 10 is 0.5pt for the line between.
  TLoaded loaded = Load(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\pard\\brdrt\\brdrs\\brdrw20\\brdrb\\brdrs\\brdrw20"
      "\\brdrbtw\\brdrs\\brdrw10 one\\par two\\par\\pard after\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string html = SaveHtmlToMemory(*loaded.Doc);
  // The box's style starts with border-left and that of the line between with border-top, which is
  // how the searches tell the two apart.
  const size_t box = html.find("<div style=\"border-left:");
  ASSERT_NE(box, std::string::npos) << html;
  EXPECT_EQ(html.find("<div style=\"border", box + 1), html.find("<div style=\"border-top:0.5pt solid black;padding-bottom:")) << html;
  // The box must close right after its last member, leaving the unbordered paragraph outside.
  EXPECT_NE(html.find("<p>two</p>\r\n</div>\r\n<p>after</p>"), std::string::npos) << html;
}

// Pictures are files beside the page, in its "_files" folder; a file already there keeps its
// content and the picture takes the next free name.
TEST_F(HtmlWriterFixtures, PicturesAreFilesBesideThePage) {
  TLoaded loaded = LoadFixture("pictures_inline");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string folder = test::MakeScratchFolder();
  ASSERT_TRUE(platform::CreateDirectories(platform::Utf8ToUtf16(folder + "/my page_files")));
  // Occupies the name the first picture would get, so the picture has to move on to Img000002.
  ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(folder + "/my page_files/Img000001.png"), "keep"));
  RegisterHtmlWriter();
  TDocSavingOptions save;
  save.Flags = SaveFlag::SaveHtml;
  save.Range = WholeMainStoryRange(*loaded.Doc);
  // The blank in the page's name carries over to the picture folder: it stays a blank on disk but
  // must be %20 in the src attribute.
  save.TargetFile = platform::Utf8ToUtf16(folder + "/my page.htm");
  EXPECT_EQ(WriteDocument(*loaded.Doc, save), 0);
  RegisterFormatWriter(TWriterKind::Html, {});

  const auto page = platform::ReadWholeFile(save.TargetFile);
  ASSERT_TRUE(page);
  const std::string html(page->begin(), page->end());
  // The search stops at the dot because the picture may be stored as PNG or JPEG; the file checks
  // below accept either.
  EXPECT_NE(html.find("<img alt=\"\" src=\"my%20page_files/Img000002."), std::string::npos) << html;
  const auto kept = platform::ReadWholeFile(platform::Utf8ToUtf16(folder + "/my page_files/Img000001.png"));
  ASSERT_TRUE(kept);
  EXPECT_EQ(std::string(kept->begin(), kept->end()), "keep");
  const bool png = platform::FileExists(platform::Utf8ToUtf16(folder + "/my page_files/Img000002.png"));
  const bool jpeg = platform::FileExists(platform::Utf8ToUtf16(folder + "/my page_files/Img000002.jpg"));
  EXPECT_TRUE(png || jpeg);
}

// Every fixture written as a page is well formed by Python's own parser and holds the
// elements its content calls for.
TEST_F(HtmlWriterFixtures, PagesAreWellFormedForAnIndependentParser) {
  std::string output;
  // Without Python the test is skipped rather than failed, as the machine and not the writer is at
  // fault.
  if (test::RunTool("python3 -c 'import html.parser'", &output) != 0) GTEST_SKIP() << "no python3: " << output;
  struct TCase {
    const char* Fixture;
    std::vector<std::string> Expect;
  };
  // The words are passed to the script as they stand: an element, with an attribute after a dot
  // and a text after an equals sign where one is wanted.
  const TCase cases[] = {
      {"char_format", {"html", "head", "style", "body", "p", "b", "i", "span.style"}},
      {"par_format", {"p.style=text-indent", "p.style"}},
      {"fields", {"a.href"}},
      {"bookmarks", {"a.id"}},
      {"notes", {"hr", "a.href=#_", "a.id=_"}},
      {"table_merged", {"table.style=border-spacing:0", "tr", "td.rowspan", "td.valign"}},
      {"table_nested", {"table", "td"}},
      {"tabs_borders", {"div.style=border"}},
      {"list_tables", {"p"}},
      {"unicode_uc", {"p"}},
      {"pictures_inline", {"img.src", "img.width"}},
  };
  const std::string folder = test::MakeScratchFolder();
  const std::string script = test::TestsFolder() + "/tools/check_html.py";
  THtmlPageInfo info;
  // The pages are made in memory and saved by the test itself, so the folder for their pictures is
  // given through the page info. It holds for the whole loop and is cleared after it.
  info.PictureFolder = platform::Utf8ToUtf16(folder);
  SetHtmlPageInfo(info);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Fixture);
    TLoaded loaded = LoadFixture(c.Fixture);
    ASSERT_TRUE(loaded.Result.Ok);
    const std::string page = folder + "/" + c.Fixture + ".htm";
    ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(page), SaveHtmlToMemory(*loaded.Doc)));
    // Single quotes keep the shell from splitting a path at blanks, so neither the paths nor the
    // expected words may contain a single quote.
    std::string command = "python3 '" + script + "' '" + page + "'";
    for (const std::string& expect : c.Expect) command += " '" + expect + "'";
    std::string report;
    EXPECT_EQ(test::RunTool(command, &report), 0) << report;
  }
  SetHtmlPageInfo({});
}

}  // namespace
}  // namespace qlx
