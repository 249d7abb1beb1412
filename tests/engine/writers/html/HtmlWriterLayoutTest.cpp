// The HTML page as the program writes it, with the engine started: tab fills and automatic
// spacing read from the layout, symbol characters as glyph pictures, the page background and
// file links re-based from the document's folder to the page's.
#include "engine/writers/html/HtmlWriter.h"

#include "engine/model/document/Doc.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/pictures/PngImage.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/engine/writers/RtfSaveSupport.h"
#include "tests/support/DocumentRendering.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qlx {
namespace {

class HtmlPageWithLayout : public test::RtfReaderTest {
 protected:
  static void SetUpTestSuite() {
    test::RtfReaderTest::SetUpTestSuite();
    test::StartEngineForTool();
  }
  void TearDown() override { SetHtmlPageInfo({}); }

  // Writes the document as a page file and returns the page's text.
  static std::string SavePage(TDoc& doc, const std::string& path) {
    RegisterHtmlWriter();  // the memory helper takes it away again after each call
    TDocSavingOptions save;
    save.Flags = SaveFlag::SaveHtml | SaveFlag::SaveCopy;
    save.Range = WholeMainStoryRange(doc);
    save.TargetFile = platform::Utf8ToUtf16(path);
    EXPECT_EQ(WriteDocument(doc, save), 0);
    return platform::ReadWholeFile(save.TargetFile).value_or("");
  }

  static std::string Repeat(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
  }
};

// The fixture's first tab runs from the end of "A" to the left stop at 1 inch; the second, a
// centred stop at 2 inches with a dot leader, from the end of "B" to where "C" starts. In
// 12-point Arial (A and B 0.667 em, C 0.722 em, space and period 0.278 em, 1 em = 240 twips)
// that is (1440 - 160) / 66.7 = 19 blanks and (2880 - 87 - 1600) / 66.7 = 17 dots.
TEST_F(HtmlPageWithLayout, TabsAreFilledToTheirLaidOutWidth) {
  TLoaded loaded = LoadFixture("tabs_borders");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string html = test::SaveHtmlToMemory(*loaded.Doc);
  EXPECT_NE(html.find("<p>A" + Repeat("&nbsp;", 19) + "B" + Repeat(".", 17) + "C</p>"), std::string::npos) << html;
}

// Automatic spacing is 14 points between paragraphs and none before the first and after the
// last of the story.
TEST_F(HtmlPageWithLayout, AutomaticSpacingTakesTheLaidOutSpace) {
  const std::string auto_ = "\\pard\\sbauto1\\saauto1 ";
  TLoaded loaded = Load("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}" + auto_ + "One\\par" + auto_ + "Two\\par" + auto_ +
                        "Three\\par" + auto_ + "Four\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string html = test::SaveHtmlToMemory(*loaded.Doc);
  // The middle paragraphs' spaces are the most common, so they are the shared rule.
  EXPECT_NE(html.find("margin-top:14pt;margin-bottom:14pt"), std::string::npos) << html;
  EXPECT_NE(html.find("<p>Two</p>\r\n<p>Three</p>"), std::string::npos) << html;
  EXPECT_NE(html.find("<p style=\"margin-top:0\">One</p>"), std::string::npos) << html;
  EXPECT_NE(html.find("<p style=\"margin-bottom:0\">Four</p>"), std::string::npos) << html;
}

// Characters of the Symbol face are written as the Unicode characters they draw, in a run that
// names the face, so that every reader keeps the text; the characters of a face that stand
// for nothing in Unicode become pictures of their glyphs, made once per character and format;
// the picture holds ink.
TEST_F(HtmlPageWithLayout, SymbolCharactersBecomeTextOrGlyphPictures) {
  TLoaded loaded = Load("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}{\\f2\\fcharset2 Wingdings;}}"
                        "\\pard Angle {\\f1 a} and {\\f1 ab\\'b3}\\par "
                        "\\pard Marks {\\f2 J} and {\\f2 J}{\\f2\\b K}\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string folder = test::MakeScratchFolder();
  const std::string html = SavePage(*loaded.Doc, folder + "/page.htm");
  EXPECT_NE(html.find("Angle <span style=\"font-family:Symbol\">\u03B1</span> and "
                      "<span style=\"font-family:Symbol\">\u03B1\u03B2\u2265</span>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("Marks <img alt=\"\" src=\"page_files/symbol1.png\"> and "
                      "<img alt=\"\" src=\"page_files/symbol1.png\"><img alt=\"\" src=\"page_files/symbol2.png\">"),
            std::string::npos)
      << html;
  for (const char* name : {"symbol1.png", "symbol2.png"}) {
    SCOPED_TRACE(name);
    const auto png = platform::ReadWholeFile(platform::Utf8ToUtf16(folder + "/page_files/" + name));
    ASSERT_TRUE(png);
    TPNGImage image;
    ASSERT_TRUE(image.LoadFromStream(*png).Ok());
    EXPECT_GT(image.Width(), 2);
    EXPECT_GT(image.Height(), 8);
    int dark = 0;
    for (int32_t y = 0; y < image.Height(); ++y)
      for (int32_t x = 0; x < image.Width(); ++x) dark += (image.GetPixel(x, y) & 0xFF) < 0x80;
    EXPECT_GT(dark, 4) << "the glyph is drawn in black on white";
  }
  EXPECT_FALSE(platform::FileExists(platform::Utf8ToUtf16(folder + "/page_files/symbol3.png")));
}

// A background picture is copied beside the page as its first picture; one that no longer
// exists is left out silently.
TEST_F(HtmlPageWithLayout, BackgroundPictureIsCopiedBesideThePage) {
  TLoaded loaded = Load("{\\rtf1\\ansi \\pard Text\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string folder = test::MakeScratchFolder();
  const std::string picture = folder + "/Paper Texture.PNG";
  ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(picture), "not really a png"));
  THtmlPageInfo info;
  info.BackgroundPicture = platform::Utf8ToUtf16(picture);
  SetHtmlPageInfo(info);
  const std::string html = SavePage(*loaded.Doc, folder + "/page.htm");
  EXPECT_NE(html.find("<body background=\"page_files/Img000001.png\">"), std::string::npos) << html;
  EXPECT_EQ(platform::ReadWholeFile(platform::Utf8ToUtf16(folder + "/page_files/Img000001.png")).value_or(""),
            "not really a png");

  info.BackgroundPicture = platform::Utf8ToUtf16(folder + "/gone.png");
  SetHtmlPageInfo(info);
  EXPECT_NE(SavePage(*loaded.Doc, folder + "/other.htm").find("<body>"), std::string::npos);
}

// A link to a file is made absolute against the document's folder and written relative to
// the page's folder; addresses and in-page targets are kept.
TEST_F(HtmlPageWithLayout, FileLinksAreRebasedToThePageFolder) {
  TLoaded loaded = Load(
      "{\\rtf1\\ansi \\pard {\\field{\\*\\fldinst HYPERLINK \"notes\\\\\\\\a b.htm\"}{\\fldrslt file}} "
      "{\\field{\\*\\fldinst HYPERLINK \"https://example.org/x\"}{\\fldrslt web}}\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string folder = test::MakeScratchFolder();
  std::filesystem::create_directories(folder + "/docs");
  std::filesystem::create_directories(folder + "/site");
  loaded.Doc->FileName = platform::Utf8ToUtf16(folder + "/docs/report.rtf");
  const std::string html = SavePage(*loaded.Doc, folder + "/site/page.htm");
  EXPECT_NE(html.find("<a href=\"../docs/notes/a%20b.htm\""), std::string::npos) << html;
  EXPECT_NE(html.find("<a href=\"https://example.org/x\""), std::string::npos) << html;
}

// Rules take their width, height, colour and alignment; floating pictures their wrapping
// (top and bottom as a centred block, square as a float with the wrap distances as margins).
TEST_F(HtmlPageWithLayout, RulesAndFloatingPicturesKeepTheirGeometry) {
  TLoaded rules = Load("{\\rtf1 {\\pict{\\*\\picprop{\\sp{\\sn fHorizRule}{\\sv 1}}{\\sp{\\sn pctHR}{\\sv 500}}"
                       "{\\sp{\\sn alignHR}{\\sv 2}}{\\sp{\\sn dxHeightHR}{\\sv 40}}{\\sp{\\sn fillColor}{\\sv 255}}}"
                       "\\wmetafile8\\picwgoal9000\\pichgoal30 0102}\\par}");
  ASSERT_TRUE(rules.Result.Ok);
  EXPECT_NE(test::SaveHtmlToMemory(*rules.Doc)
                .find("<hr style=\"width:50%;margin-left:25%;margin-right:25%;;height:2pt;background:red;border:0;"
                      "text-align:right;margin-right:0\">"),
            std::string::npos);

  TLoaded pictures = LoadFixture("shapes_wrap");
  ASSERT_TRUE(pictures.Result.Ok);
  const std::string folder = test::MakeScratchFolder();
  const std::string html = SavePage(*pictures.Doc, folder + "/page.htm");
  // 1440 twips square, 96 pixels at 96 per inch.
  EXPECT_NE(html.find("style=\"display:block;margin:0 auto 0 auto\" width=\"96\" height=\"96\">"), std::string::npos)
      << html;
  // The right wrap distance is the default 0.125 inch.
  EXPECT_NE(html.find("style=\"float:left;margin:0 9pt 0 0\" width=\"96\" height=\"96\">"), std::string::npos) << html;
}

}  // namespace
}  // namespace qlx
