/*
 * Feeds small HTML pages to the document loader and checks the document model that comes out of
 * them. Most tests wrap the page in a clipboard header, load it from memory through LoadHtml, and
 * read the result back with Texts, ParWith, Tags or ShapesIn. Two tests load page files instead,
 * with the format detected from content, and the last test runs the markup parser alone. Expected
 * numbers are in the model's units: lengths in twips (1440 to the inch, 20 to the point), font
 * sizes in half-points, colours with red in the low byte. Pointers to paragraphs, rows and shapes
 * belong to the loaded document, so it has to outlive them.
 */
#include "engine/readers/html/HtmlReader.h"

#include "engine/model/formats/AutoList.h"
#include "engine/model/tables/TableRow.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/model/fields/Field.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/shapes/ShapeProps.h"
#include "engine/model/formats/Style.h"
#include "foundation/text/NumberStyles.h"
#include "engine/readers/html/HtmlTree.h"
#include "foundation/environment/FormatCodes.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace qlx::test {
namespace {

// A clipboard item as browsers write it: the header, then the page.
std::string ClipboardItem(const std::string& page) {
  char header[200];
  // Must equal the length of the text printed below: 13 bytes for the version line, then 22, 20,
  // 26 and 24 for the four offset lines, each number being exactly ten digits wide. If a label or
  // a width changes without this number, StartHTML no longer points at the page's first byte.
  const int headerLength = 105;
  // The offsets count bytes from the start of the item, and the fragment is the whole page. A page
  // of 20 bytes gives 105 for both starts and 125 for both ends.
  std::snprintf(header, sizeof header,
                "Version:0.9\r\nStartHTML:%.10d\r\nEndHTML:%.10d\r\nStartFragment:%.10d\r\nEndFragment:%.10d\r\n",
                headerLength, headerLength + static_cast<int>(page.size()), headerLength,
                headerLength + static_cast<int>(page.size()));
  return std::string(header) + page;
}

// The helpers are public and static because ShapesIn, a free function further down, calls Tags
// from outside the class.
class HtmlReaderTest : public RtfReaderTest {
 public:
  // The options get a pointer to the item's bytes, so the item must stay alive until LoadDocument
  // returns. Without `ok` a failed load goes unreported here and shows up just in what the caller
  // checks next.
  static std::unique_ptr<TDoc> LoadHtml(const std::string& item, bool* ok = nullptr) {
    auto doc = NewDoc();
    doc->SetModeFlag(DocMode::CompleteDocument, true);
    TDocOpeningOptions options;
    InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(item.data()), item.size());
    // Naming the format sends the item to the clipboard reader directly, where the file tests
    // below ask for detection.
    options.Format = kFormatClipboardHtml;
    const bool loaded = LoadDocument(*doc, options);
    if (ok) *ok = loaded;
    return doc;
  }
  // The temporary item lives until LoadHtml has returned, which covers the whole load.
  static std::unique_ptr<TDoc> LoadPage(const std::string& page) { return LoadHtml(ClipboardItem(page)); }

  // The main story's paragraphs as text: line breaks as "|", other marks left out.
  static std::vector<std::string> Texts(const TDoc& doc) {
    std::vector<std::string> out;
    // GetStoryEnd is the index of the story's last paragraph, not one past it, hence the inclusive
    // bound.
    for (int32_t i = doc.GetStoryStart(TStory::Main); i <= doc.GetStoryEnd(TStory::Main); ++i) {
      String text;
      for (const char16_t c : doc.Paragraph(i).PlainText()) {
        if (c == SpecialChar::LineBreak) text += u'|';
        else if (c >= 32 || c == u'\t') text += c;
      }
      // Paragraphs with nothing readable are dropped, so an expected list says nothing about blank
      // paragraphs or about those holding just an object. The horizontal rule test relies on this.
      if (!text.empty()) out.push_back(platform::Utf16ToUtf8(text));
    }
    return out;
  }

  // The tags of a paragraph in order.
  static std::vector<TTag> Tags(const TPar& par) {
    std::vector<TTag> tags;
    const uint8_t* p = par.Text.Data();
    // Text is two-byte characters with tags of kTagSize bytes set between them. The walk has to
    // step by whole units: a wrong step would land inside a tag or a character and take its bytes
    // for something else. The bound also keeps the two-byte look inside the buffer.
    for (size_t at = 0; at + 2 <= par.Text.Size();) {
      if (IsTagAt(p, par.Text.Size(), at)) {
        tags.push_back(ReadTagAt(p, at));
        at += kTagSize;
      } else {
        at += 2;
      }
    }
    return tags;
  }

  // The paragraph holding `text` and the format of its first character.
  static const TPar* ParWith(const TDoc& doc, const char16_t* text, TCharFormat* format = nullptr) {
    // Searches the paragraphs of the whole document, not just the main story, and takes the first
    // one that contains the text. A test's search text must therefore not occur in an earlier
    // paragraph, nor earlier in the same one if the format matters.
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
      const TPar& par = doc.Paragraph(i);
      const size_t at = par.PlainText().find(text);
      if (at == String::npos) continue;
      // The position found in the plain text is passed on as the character position, so the format
      // is that of the match's first character: for "thin" in "x thin" that is position 2.
      if (format) *format = par.CharFormatAt(static_cast<int32_t>(at));
      return &par;
    }
    // This marks the test as failed but lets it run on, and `format` is left as the caller set it.
    // Callers check the pointer before using it, or start from a zeroed format.
    ADD_FAILURE() << "no paragraph holds " << platform::Utf16ToUtf8(text);
    return nullptr;
  }
};

// One page and the paragraphs it should give. Page is body content only, as the test adds the html
// and body tags around it; Name labels a failure.
struct THtmlTextCase {
  const char* Name;
  std::string Page;
  std::vector<std::string> Expected;
};

// What text the page gives: references, white space, implied ends, scripts, line breaks.
TEST_F(HtmlReaderTest, TextComesThroughAsABrowserShowsIt) {
  // In the first case "&amp;copy;" must give the text "&copy;", so a decoded reference is not
  // decoded a second time, while "&euro;" is expected to stay as written. In the last case the
  // text after the div opens a new paragraph, and the b element has to join that one instead of
  // starting another.
  const std::vector<THtmlTextCase> cases = {
      {"references", "<p>&amp;copy; &#169; &#xA9; &euro; &lt;b&gt;</p>", {"&copy; \xC2\xA9 \xC2\xA9 &euro; <b>"}},
      {"spaces collapse across elements", "<p>one  <b> two</b>   three</p>", {"one two three"}},
      {"a lone less-than is text", "<p>a < b</p>", {"a < b"}},
      {"pre keeps breaks and spaces", "<pre>x  y\nz</pre>", {"x  y", "z"}},
      {"implied paragraph ends", "<p>first<p>second<div>third</div>", {"first", "second", "third"}},
      {"br is a line break", "<p>up<br>down</p>", {"up|down"}},
      {"scripts and styles are not text", "<style>p{color:red}</style><script>alert(1)</script><p>kept</p>",
       {"kept"}},
      {"comments and declarations vanish", "<!DOCTYPE html><!-- <p>no</p> --><p>yes</p>", {"yes"}},
      {"four-byte UTF-8 survives", "<p>\xF0\x9F\x98\x80!</p>", {"\xF0\x9F\x98\x80!"}},
      {"quotes around q", "<p>say <q>hi</q></p>", {"say \"hi\""}},
      {"an inline element after text after a block stays on the text's line", "<div>x</div>tail <b>b</b>",
       {"x", "tail b"}},
  };
  for (const THtmlTextCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadPage("<html><body>" + c.Page + "</body></html>");
    EXPECT_EQ(Texts(*doc), c.Expected);
    EXPECT_EQ(LaidOutPages(*doc), 1);
  }
}

// Covers a missing StartHTML, an offset far past the item's end that also exceeds 32 bits, and an
// offset that is no number. Each must load successfully and give an empty document, not an error.
TEST_F(HtmlReaderTest, AnItemWithoutAUsableHeaderPastesNothingAndSucceeds) {
  for (const std::string& item : {std::string("<p>no header</p>"), std::string("StartHTML:9999999999<p>x</p>"),
                                  std::string("StartHTML:x<p>x</p>")}) {
    SCOPED_TRACE(item);
    bool ok = false;
    auto doc = LoadHtml(item, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Texts(*doc).empty());
  }
}

// A web page opened as a file, as the program opens any file (format by content), shows the
// page: its paragraphs and tables, none of its markup. It keeps no format a save could
// write back, so saving it asks for a name and a format.
TEST_F(HtmlReaderTest, AWebPageFileOpensAsThePageItShows) {
  auto doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  options.FileName = PrivateFixtureCopy("data/doc/table_nested.html");
  options.Format = kFormatDetect;
  ASSERT_TRUE(LoadDocument(*doc, options));
  // Detection must report the page-file format, which is distinct from the clipboard format
  // LoadHtml asks for.
  EXPECT_EQ(doc->Format, kFormatHtmlPage);
  const std::vector<std::string> texts = Texts(*doc);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "Before the table");
  EXPECT_EQ(texts.back(), "After the table");
  // An angle bracket in the text would mean that markup had been loaded as plain text.
  for (const std::string& text : texts) EXPECT_EQ(text.find('<'), std::string::npos) << text;
  EXPECT_FALSE(Rows(*doc).empty());
  EXPECT_EQ(LaidOutPages(*doc), 1);
}

// A page file in a single-byte character set reads in the one its head names; a page that
// names none, or UTF-8, is read as UTF-8.
TEST_F(HtmlReaderTest, AWebPageFileIsReadInTheCharacterSetItNames) {
  // The bytes above 0x7F decide these cases. 0xE9 is e-acute in iso-8859-1, and 0x93 and 0x94 are
  // curly quotes in windows-1252, but none of them is valid UTF-8 where it stands. Expected is
  // always UTF-8, the form Texts returns.
  const struct {
    const char* Name;
    std::string Page;
    std::string Expected;
  } cases[] = {
      {"meta charset", "<!DOCTYPE html><html><head><meta charset=\"iso-8859-1\"></head><body><p>caf\xE9</p></body></html>",
       "caf\xC3\xA9"},
      {"http-equiv content",
       "<html>\n<HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\"></HEAD>"
       "<body><p>\x93quoted\x94</p></body></html>",
       "\xE2\x80\x9Cquoted\xE2\x80\x9D"},
      {"utf-8 named", "<html><head><meta charset=utf-8></head><body><p>caf\xC3\xA9</p></body></html>", "caf\xC3\xA9"},
      {"none named", "<html><body><p>caf\xC3\xA9</p></body></html>", "caf\xC3\xA9"},
  };
  const std::string folder = MakeScratchFolder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case rewrites the same file. That works because the previous case's document is
    // destroyed at the end of its pass, before the next write.
    const std::string path = folder + "/page.html";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file. Binary mode keeps the bytes exactly as given.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.Page;
    auto doc = NewDoc();
    doc->SetModeFlag(DocMode::CompleteDocument, true);
    TDocOpeningOptions options;
    options.FileName = platform::Utf8ToUtf16(path);
    options.Format = kFormatDetect;
    ASSERT_TRUE(LoadDocument(*doc, options));
    EXPECT_EQ(Texts(*doc), std::vector<std::string>{c.Expected});
  }
}

// One page and one property to check, read at the first character of Text. Expected is the raw
// stored value, so its unit depends on Prop.
struct TCharCase {
  const char* Name;
  std::string Page;
  const char16_t* Text;
  TCharProp Prop;
  int32_t Expected;
};

TEST_F(HtmlReaderTest, CharacterFormatsFollowTagsStyleSheetsAndInlineStyles) {
  const TFontManager* fonts = GetFontManager();
  ASSERT_NE(fonts, nullptr);
  // The font that text has when the page asks for nothing; the Georgia case expects to get this
  // same font back.
  const int32_t base = DefaultCharFormat()[TCharProp::Font];
  // Sizes are half-points: 18pt is 36, 16px is 12pt and so 24, and h1 at twice the 12pt base is
  // 48. One step larger gives 27, that is 13.5pt. Colours are stored with red lowest, so #FF0000
  // becomes 0x0000FF and navy, #000080, becomes 0x800000. The id rule "#k" is expected to match id
  // "K", so ids compare without regard to case.
  const std::vector<TCharCase> cases = {
      {"b", "<p>x <b>bold</b></p>", u"bold", TCharProp::Bold, 1},
      {"font-weight 400 clears bold", "<p><b>x <span style=\"font-weight:400\">thin</span></b></p>", u"thin",
       TCharProp::Bold, 0},
      {"em", "<p><em>it</em></p>", u"it", TCharProp::Italic, 1},
      {"u", "<p><u>under</u></p>", u"under", TCharProp::Underline, 1},
      {"wavy", "<p><span style=\"text-decoration:underline wavy\">w</span></p>", u"w", TCharProp::Underline, 11},
      {"strike", "<p><s>gone</s></p>", u"gone", TCharProp::Strike, 1},
      {"sup", "<p>x<sup>2</sup></p>", u"2", TCharProp::Script, 1},
      {"sub inside span", "<p>H<sub><span>2</span></sub>O</p>", u"2", TCharProp::Script, 2},
      {"hex colour", "<p><span style=\"color:#FF0000\">red</span></p>", u"red", TCharProp::Color, 0x0000FF},
      {"rgb percent", "<p><span style=\"color:rgb(0, 100%, 0)\">g</span></p>", u"g", TCharProp::Color, 0x00FF00},
      {"keyword", "<p><font color=\"navy\">n</font></p>", u"n", TCharProp::Color, 0x800000},
      {"grey spelling is not a colour", "<p><span style=\"color:grey\">q</span></p>", u"q", TCharProp::Color,
       DefaultCharFormat()[TCharProp::Color]},
      {"white on nothing is automatic", "<p><span style=\"color:white\">w</span></p>", u"w", TCharProp::Color,
       static_cast<int32_t>(kColorAuto)},
      {"size in pt", "<p><span style=\"font-size:18pt\">big</span></p>", u"big", TCharProp::Size, 36},
      {"size in px", "<p><span style=\"font-size:16px\">px</span></p>", u"px", TCharProp::Size, 24},
      {"h1 is 2em bold", "<h1>Head</h1>", u"Head", TCharProp::Size, 48},
      {"larger steps from the nearest named size", "<p><big>L</big></p>", u"L", TCharProp::Size, 27},
      {"other family keeps the target font", "<p><span style=\"font-family:Georgia\">g</span></p>", u"g",
       TCharProp::Font, base},
      {"class rule", "<style>.hot{font-weight:bold}</style><p class=\"x hot\">cls</p>", u"cls", TCharProp::Bold, 1},
      {"id rule", "<style>#k{font-style:italic}</style><p id=\"K\">idr</p>", u"idr", TCharProp::Italic, 1},
      {"descendant selectors are skipped", "<style>p b{font-style:italic}</style><p><b>d</b></p>", u"d",
       TCharProp::Italic, 0},
      {"uppercase", "<p style=\"text-transform:uppercase\">up</p>", u"up", TCharProp::AllCaps, 1},
      {"highlight", "<p><span style=\"background-color:yellow\">hl</span></p>", u"hl", TCharProp::Highlight,
       0x00FFFF},
  };
  for (const TCharCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadPage("<html><head></head><body>" + c.Page + "</body></html>");
    TCharFormat format{};
    // ParWith has already recorded the failure, so the remaining cases still run.
    if (!ParWith(*doc, c.Text, &format)) continue;
    EXPECT_EQ(format[c.Prop], c.Expected);
  }
}

TEST_F(HtmlReaderTest, FontShorthandAndCodeGiveAFixedPitchFace) {
  auto doc = LoadPage("<body><p style=\"font: bold 12pt/1.5 'Courier New'\">short</p></body>");
  TCharFormat format{};
  const TPar* par = ParWith(*doc, u"short", &format);
  ASSERT_NE(par, nullptr);
  EXPECT_EQ(format[TCharProp::Bold], 1);
  EXPECT_EQ(format[TCharProp::Size], 24);
  // Courier New, or the fixed-pitch face standing in for it where it is not installed.
  const TFontManager& fonts = *GetFontManager();
  // Turns a font handle into its face name, since the handle's number says nothing about which
  // face was chosen.
  const auto faceName = [&](int32_t handle) { return platform::Utf16ToUtf8(fonts.FontOrDefault(handle).Name); };
  const std::string face = faceName(format[TCharProp::Font]);
  EXPECT_TRUE(face == "Courier New" || face == "Liberation Mono" || face == "DejaVu Sans Mono") << face;
  auto code = LoadPage("<body><p>x <code>c</code></p></body>");
  TCharFormat codeFormat{}, plainFormat{};
  ParWith(*code, u"c", &codeFormat);
  ParWith(*code, u"x", &plainFormat);
  // The handles come from two separately loaded documents and can be compared because both are
  // looked up in the one font manager. Code text must end up in the same face as an explicit
  // request for Courier New.
  EXPECT_EQ(codeFormat[TCharProp::Font], format[TCharProp::Font]);
  EXPECT_EQ(plainFormat[TCharProp::Font], DefaultCharFormat()[TCharProp::Font]) << "other text keeps its face";
  // A line height of 1.5 is stored as 1.5 times 240, which is 360, and the flag checked next marks
  // the value as a multiple.
  EXPECT_EQ(GetParFormatField(par->Format, TParProp::LineSpacing), 360);
  EXPECT_EQ(GetParFormatField(par->Format, TParProp::LineSpacingMultiple), 1);
}

TEST_F(HtmlReaderTest, ParagraphFormatsComeFromTheBlock) {
  auto doc = LoadPage(
      "<body><p style=\"text-align:center\">mid</p><div style=\"margin-left:0.5in;margin-top:12pt\">ind</div>"
      "<p style=\"text-indent:36pt\">first</p></body>");
  const TPar* mid = ParWith(*doc, u"mid");
  const TPar* ind = ParWith(*doc, u"ind");
  const TPar* first = ParWith(*doc, u"first");
  ASSERT_TRUE(mid && ind && first);
  // Alignment 1 is centred. The lengths that follow are in twips: half an inch is 720, 12pt is 240
  // and 36pt is 720.
  EXPECT_EQ(GetParFormatField(mid->Format, TParProp::Alignment), 1);
  EXPECT_EQ(GetParFormatField(ind->Format, TParProp::LeftIndent), 720);
  EXPECT_EQ(GetParFormatField(ind->Format, TParProp::SpaceBefore), 240);
  EXPECT_EQ(GetParFormatField(first->Format, TParProp::FirstIndent), 720);
}

TEST_F(HtmlReaderTest, ListsNestAndAnUnclosedItemStaysInItsList) {
  // The li elements are left open on purpose. "two" must end "one" and stay at level 0, while the
  // two inner lists put "in" at level 1 and "deep" at level 2.
  auto doc = LoadPage("<body><ul><li>one<li>two<ul><li>in<ul><li>deep</ul></ul></ul><ol><li>num</ol></body>");
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"one", "two", "in", "deep", "num"}));
  const TPar* one = ParWith(*doc, u"one");
  const TPar* two = ParWith(*doc, u"two");
  const TPar* deep = ParWith(*doc, u"deep");
  const TPar* num = ParWith(*doc, u"num");
  ASSERT_TRUE(one && two && deep && num);
  const int32_t list = GetParFormatField(one->Format, TParProp::List);
  // Zero means that the paragraph is in no list, so the comparisons below would prove nothing
  // without this check.
  ASSERT_NE(list, 0);
  EXPECT_EQ(GetParFormatField(two->Format, TParProp::List), list) << "the second item joins the same list";
  EXPECT_EQ(GetParFormatField(two->Format, TParProp::ListLevel), 0);
  EXPECT_EQ(GetParFormatField(deep->Format, TParProp::ListLevel), 2);
  const TAutoList* bullets = doc->List(list);
  ASSERT_NE(bullets, nullptr);
  EXPECT_EQ(bullets->Levels[0].LevelText, u"\u00B7");
  EXPECT_EQ(bullets->Levels[1].LevelText, u"\u00B0");
  EXPECT_EQ(bullets->Levels[2].LevelText, u"\u00A7");
  // The third level's bullet character depends on its font: in an ordinary text face the same code
  // shows as a section sign.
  EXPECT_EQ(bullets->Levels[2].NumberFormat[TCharProp::Font], GetFontManager()->WingdingsFont());
  const TAutoList* numbers = doc->List(GetParFormatField(num->Format, TParProp::List));
  ASSERT_NE(numbers, nullptr);
  EXPECT_NE(numbers, bullets);
  EXPECT_EQ(numbers->Levels[0].Style, NumberStyle::Decimal);
  // The level text is a character of value 0 followed by a full stop. It is put together from two
  // parts because a String made from a plain literal would end at the zero.
  EXPECT_EQ(numbers->Levels[0].LevelText, String(1, u'\0') + u".");
}

TEST_F(HtmlReaderTest, LinksAndBookmarks) {
  auto doc = LoadPage(
      "<body><p id=\"top\">Go <a href=\"https://example.org/x#part\" title=\"tip\">there</a> "
      "<a href=\"https://example.org/empty\"></a> <a href=\"javascript:alert(1)\">js</a></p></body>");
  // Collects the code of every range object that is not a bookmark, so the count checked below
  // covers all links in the document. A range tag holds just a number, and RangeObjectOf turns it
  // into the object.
  std::vector<String> codes;
  bool bookmark = false;
  for (int32_t i = 0; i < doc->ParagraphCount(); ++i) {
    for (const TTag& tag : Tags(doc->Paragraph(i)))
      if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin))
        if (const TField* f = doc->RangeObjectOf(tag.Value)) {
          if (f->Kind == TRangeKind::Bookmark) bookmark = f->Code == u"top";
          else codes.push_back(f->Code);
        }
  }
  EXPECT_TRUE(bookmark);
  // The two codes are the link around "there" and the empty link; the javascript one must not add
  // a third.
  ASSERT_EQ(codes.size(), 2u) << "the script link is text only";
  EXPECT_NE(codes[0].find(u"https://example.org/x"), String::npos);
  // The part of the address after "#" must survive in the code as well, whichever way it is
  // written there.
  EXPECT_NE(codes[0].find(u"part"), String::npos);
  // The spaces around the empty link collapse to one; the link adds its own.
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"Go there  js"})) << "an empty link gets a space";
}

TEST_F(HtmlReaderTest, TablesWithSpansBordersAndNestedTablesAsText) {
  auto doc = LoadPage(
      "<body><table style=\"width:4in\"><tr><td rowspan=\"2\" style=\"border-left:1px solid red\">A</td>"
      "<td>B<table><tr><td>inner</td></tr></table></td></tr><tr><td>C</td></tr></table><p>after</p></body>");
  // Rows are found by the row-end tags in the text. The nested table must add none, which is why
  // exactly two are expected.
  std::vector<const TTableRow*> rows;
  for (int32_t i = 0; i < doc->ParagraphCount(); ++i) {
    for (const TTag& tag : Tags(doc->Paragraph(i)))
      if (tag.Kind == static_cast<uint8_t>(TTagKind::RowEnd)) rows.push_back(doc->TableRowOf(tag.Value));
  }
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_TRUE(rows[0] && rows[1]);
  // The second source row has a single td, yet two cells are expected: the rowspan above leaves a
  // continuation cell in front of "C".
  ASSERT_EQ(rows[1]->Format.Count(), 2);
  EXPECT_TRUE(rows[1]->Format.Cells[0].IsContinuation()) << "the cell below a rowspan continues it";
  EXPECT_TRUE(rows[0]->Format.Cells[0].StartsMerge());
  const TTableCell& a = rows[0]->Format.Cells[0];
  // "1px solid red" is given for the left side only. Red is 0x0000FF here, and a style of 255 on
  // the right side shows that the setting did not spread.
  EXPECT_EQ(a.Border(TCellSide::Left).Color, 0x0000FF);
  EXPECT_EQ(a.Border(TCellSide::Left).Style, 1);
  EXPECT_EQ(a.Border(TCellSide::Right).Style, 255) << "only the left side is coloured";
  // Right is the cell's right edge, so the last column ends at the full table width: 4 inches
  // times 1440 is 5760.
  EXPECT_EQ(rows[0]->Format.Cells[1].Right, 5760) << "two equal columns of a four-inch table";
  const std::vector<std::string> texts = Texts(*doc);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "inner"), texts.end()) << "a nested table is text of its cell";
  EXPECT_EQ(texts.back(), "after");
  const TPar* after = ParWith(*doc, u"after");
  ASSERT_NE(after, nullptr);
  // Text after the table has to be back at table level 0, or it would still count as part of a
  // cell.
  EXPECT_EQ(GetParFormatField(after->Format, TParProp::TableLevel), 0);
}

TEST_F(HtmlReaderTest, ARowOfMoreThanSixtyThreeCellsContinuesInANewRow) {
  std::string page = "<body><table><tr>";
  // The limit is 63 cells to a row, so 70 cells need a second row for the remaining 7.
  for (int i = 0; i < 70; ++i) page += "<td>" + std::to_string(i) + "</td>";
  page += "</tr></table></body>";
  auto doc = LoadPage(page);
  int rows = 0, cells = 0;
  for (int32_t i = 0; i < doc->ParagraphCount(); ++i) {
    const TPar& par = doc->Paragraph(i);
    // A paragraph's last character tells whether it closes a row or a cell, so counting those
    // characters counts the rows and cells.
    if (par.GetLastChar() == SpecialChar::RowEnd) ++rows;
    if (par.GetLastChar() == SpecialChar::CellEnd) ++cells;
  }
  EXPECT_EQ(rows, 2);
  // No cell may be lost or added at the split. Just the totals are checked, not which row a cell
  // lands in.
  EXPECT_EQ(cells, 70);
}

// Hostile pages: nothing is fetched, deep nesting and huge spans stay bounded, and the
// result is well-formed.
TEST_F(HtmlReaderTest, HostilePagesStayBounded) {
  std::string deep = "<body>";
  // Opens 10,000 tags and closes none of them, which would exhaust the stack of a reader that
  // recursed without a limit.
  for (int i = 0; i < 5000; ++i) deep += "<span><li>";
  deep += "bottom</body>";
  // The check after the loop picks the remote picture as pages[1], so the order matters. In the
  // unterminated case 0x110000 lies past the last Unicode code point and 55296 is a lone
  // surrogate, so neither is a character. In the last case the rowspan exceeds 32 bits, 9e300 fits
  // a double but no integer type, and 1e999 overflows even a double.
  const std::vector<std::pair<const char*, std::string>> pages = {
      {"deep nesting", deep},
      {"remote picture", "<body><p>a<img src=\"http://127.0.0.1:9/x.png\">b</p></body>"},
      {"local picture", "<body><p>a<img src=\"file:///etc/passwd\">b</p></body>"},
      {"huge spans", "<body><table><tr><td colspan=\"99999999\" rowspan=\"99999999\">x</td></tr><tr><td>y</td></tr>"
                     "</table></body>"},
      {"unterminated everything", "<body><p class=\"a<table><tr><td>&#x110000;&#55296;&"},
      {"numbers beyond any integer", "<body><table style=\"width:%0%\"><tr><td rowspan=8888888888888888888 "
                                     "colspan=\"-1e999\" style=\"font-size:9e300pt;line-height:9e300\">a</td>"
                                     "</tr></table></body>"},
  };
  for (const auto& [name, page] : pages) {
    SCOPED_TRACE(name);
    auto doc = LoadPage(page);
    for (int32_t i = 0; i < doc->ParagraphCount(); ++i) {
      const TPar& par = doc->Paragraph(i);
      // Well-formed tagged text is the one property asked of every page here; what text or format
      // each gives is left open.
      EXPECT_TRUE(IsWellFormedTaggedText({par.Text.Data(), par.Text.Size()}));
    }
  }
  auto pictures = LoadPage(pages[1].second);
  EXPECT_EQ(Texts(*pictures), (std::vector<std::string>{"ab"})) << "no picture was made from an address";
}

// A 4 by 4 red picture, as a page carries it inside itself.
constexpr const char* kRedSquare =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGP4z8AARwzEcQCukw/x0F8jngAAAABJRU5ErkJggg==";

// The shapes a paragraph names: inline ones by their object tags, floating ones by the
// anchors that stand in the text.
std::vector<const TShape*> ShapesIn(TDoc& doc, const TPar& par, bool floating) {
  // An inline object's tag carries the shape's number itself. A floating shape takes one step
  // more: the tag names a range object, and if that is a shape anchor, its Shape field holds the
  // number. Other ranges, such as bookmarks, are passed over.
  std::vector<const TShape*> shapes;
  for (const TTag& tag : HtmlReaderTest::Tags(par)) {
    if (!floating && tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) shapes.push_back(doc.ShapeOf(tag.Value));
    if (floating && tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin))
      if (const TField* field = doc.RangeObjectOf(tag.Value); field && field->Kind == TRangeKind::ShapeAnchor)
        shapes.push_back(doc.ShapeOf(field->Shape));
  }
  return shapes;
}

// A clipboard item whose header names the page's address.
std::string ClipboardItemFrom(const std::string& sourceUrl, const std::string& page) {
  const std::string head = "Version:0.9\r\nSourceURL:" + sourceUrl + "\r\nStartHTML:";
  // The page starts after the header text, ten digits and a line end, hence 12 more than the text
  // before the number. There is no fixed length as in ClipboardItem because the address can be of
  // any length.
  const size_t start = head.size() + 12;
  char offset[16];
  std::snprintf(offset, sizeof offset, "%.10d\r\n", static_cast<int>(start));
  return head + offset + page;
}

// Pictures a page names by address are read from this computer's files through the checked
// path, relative to the page's own folder ("%20" standing for a space); a device, a pipe or
// a page without a place of its own gives none, and the text around stays.
TEST_F(HtmlReaderTest, LocalPicturesAPageNamesAreReadThroughTheCheckedPath) {
  static const char kPng[] =
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00\x04\x08\x02"
      "\x00\x00\x00\x26\x93\x09\x29\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x47\x0c\xc4\x71"
      "\x00\xae\x93\x0f\xf1\xd0\x5f\x23\x9e\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
  const std::string folder = MakeScratchFolder();
  {
    std::FILE* f = std::fopen((folder + "/red square.png").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The array ends with the zero byte every string literal gets, which is not part of the
    // picture.
    std::fwrite(kPng, 1, sizeof kPng - 1, f);
    std::fclose(f);
  }
  const std::string fifo = folder + "/pipe.png";
  // The pipe has no writer, so an ordinary open for reading would block and hang the test.
  // /dev/zero is the opposite case: it opens at once but never comes to an end.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string page = "file://" + folder + "/page.html";
  // The first and last cases name the same picture in the same way and differ in the header alone.
  // Without a SourceURL there is no folder to resolve the name against, so no picture is expected.
  const struct {
    const char* Name;
    std::string Item;
    size_t Pictures;
  } cases[] = {
      {"relative to the page", ClipboardItemFrom(page, "<body><p>a<img src=\"red%20square.png\">b</p></body>"), 1},
      {"a whole path", ClipboardItemFrom(page, "<body><p>a<img src=\"file://" + folder + "/red%20square.png\">b</p></body>"), 1},
      {"a device", ClipboardItemFrom(page, "<body><p>a<img src=\"/dev/zero\">b</p></body>"), 0},
      {"a pipe", ClipboardItemFrom(page, "<body><p>a<img src=\"pipe.png\">b</p></body>"), 0},
      {"a page without a place", ClipboardItem("<body><p>a<img src=\"red%20square.png\">b</p></body>"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadHtml(c.Item);
    EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"ab"}));
    // The page is one paragraph, so any picture is in paragraph 0, and it is looked for as an
    // inline object because no float is asked for.
    EXPECT_EQ(ShapesIn(*doc, doc->Paragraph(0), false).size(), c.Pictures);
  }
}

TEST_F(HtmlReaderTest, HorizontalRulesTakeWidthAlignmentHeightAndColour) {
  struct TCase {
    const char* Name;
    const char* Markup;
    int32_t Percent, Align, Colour, Width, Height;
  };
  // Percent is in tenths of a percent, so 50% is 500 and the full width 1000. An absolute width
  // sets Percent to 0 and fills Width instead: 2in is 2880, and 20in, which would be 28800, is cut
  // to 12240. A height of 6pt is 120. kPropNone means the property is not set at all.
  const TCase cases[] = {
      {"plain", "<hr>", 1000, 1, 0x808080, kPropNone, kPropNone},
      {"left, half the width", "<hr align=\"left\" style=\"width:50%\">", 500, 0, 0x808080, kPropNone, kPropNone},
      {"right, two inches, red, 6pt high", "<hr align=right style=\"width:2in;height:6pt;color:#ff0000\">", 0, 2,
       0x0000FF, 2880, 120},
      {"a width beyond the page is cut to the room there", "<hr style=\"width:20in\">", 0, 1, 0x808080, 12240,
       kPropNone},
      {"a percentage out of range keeps the full width", "<hr style=\"width:0.5%\">", 1000, 1, 0x808080, kPropNone,
       kPropNone},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadPage(std::string("<body><p>above</p>") + c.Markup + "<p>below</p></body>");
    EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"above", "below"}));
    std::vector<const TShape*> rules;
    // Kept beside the shapes so that the checks below can tell that the rule's paragraph is
    // neither of its neighbours.
    std::vector<const TPar*> ruleParagraphs;
    for (int32_t i = 0; i < doc->ParagraphCount(); ++i)
      for (const TShape* shape : ShapesIn(*doc, doc->Paragraph(i), false)) {
        rules.push_back(shape);
        ruleParagraphs.push_back(&doc->Paragraph(i));
      }
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_NE(ruleParagraphs[0], ParWith(*doc, u"above")) << "the rule stands on a line of its own";
    EXPECT_NE(ruleParagraphs[0], ParWith(*doc, u"below"));
    const TShapeProps& props = rules[0]->Props;
    EXPECT_TRUE(rules[0]->IsHorizontalRule());
    EXPECT_EQ(props.GetProp(ShapeProp::PctHR), c.Percent);
    EXPECT_EQ(props.GetProp(ShapeProp::AlignHR), c.Align);
    EXPECT_EQ(props.GetProp(ShapeProp::FillColor), c.Colour);
    EXPECT_EQ(props.GetProp(ShapeProp::WidthHR), c.Width);
    EXPECT_EQ(props.GetProp(ShapeProp::HeightHR), c.Height);
  }
}

TEST_F(HtmlReaderTest, FloatingPicturesStandAtTheirSideAnchoredInTheText) {
  struct TCase {
    const char* Style;
    bool Floating;
    int32_t Side;
  };
  for (const TCase& c : {TCase{"float:left", true, 1}, TCase{"float:right;width:30px", true, 3},
                         TCase{"float:none", false, 0}, TCase{"", false, 0}}) {
    SCOPED_TRACE(c.Style);
    auto doc = LoadPage(std::string("<body><p>a<img style=\"") + c.Style + "\" src=\"" + kRedSquare + "\">b</p></body>");
    const TPar* par = ParWith(*doc, u"a");
    ASSERT_NE(par, nullptr);
    const std::vector<const TShape*> floating = ShapesIn(*doc, *par, true);
    const std::vector<const TShape*> inlined = ShapesIn(*doc, *par, false);
    // The picture has to appear exactly once, either anchored or inline. This also makes the
    // indexing below valid.
    ASSERT_EQ(floating.size() + inlined.size(), 1u);
    ASSERT_EQ(floating.size(), c.Floating ? 1u : 0u);
    const TShape& shape = c.Floating ? *floating[0] : *inlined[0];
    if (!c.Floating) {
      EXPECT_EQ(shape.Props.Placement, TPlacementKind::Inline);
      continue;
    }
    EXPECT_EQ(shape.Props.Placement, TPlacementKind::Square);
    // Side 1 is the left and 3 the right, measured against the reference that PosRelH 0 selects.
    EXPECT_EQ(shape.Props.GetProp(ShapeProp::PosH), c.Side);
    EXPECT_EQ(shape.Props.GetProp(ShapeProp::PosRelH), 0);
    // ScaleX is a percentage, so the shown width is the natural width times ScaleX over 100. The
    // frame must match it exactly, and the check that it is above zero keeps two empty widths from
    // passing as equal.
    const int32_t width = shape.Props.NaturalWidth * shape.Props.ScaleX / 100;
    EXPECT_EQ(shape.Props.FloatRect.Width(), width);
    EXPECT_GT(width, 0);
  }
}

TEST_F(HtmlReaderTest, HeadingsTakeTheDocumentsHeadingStyles) {
  auto doc = LoadPage("<body><h1>Title</h1><h3>Sub <b>bold</b></h3><h6>Small</h6><p>body</p></body>");
  // A level of -1 stands for text that is no heading, which should carry the style with id 0.
  const std::vector<std::pair<const char16_t*, int32_t>> expected = {
      {u"Title", 1}, {u"Sub", 3}, {u"Small", 6}, {u"body", -1}};
  for (const auto& [text, level] : expected) {
    SCOPED_TRACE(platform::Utf16ToUtf8(text));
    const TPar* par = ParWith(*doc, text);
    ASSERT_NE(par, nullptr);
    // The paragraph stores an index into the document's style table, not the style's id, so the
    // style is looked up before its id is compared with the heading level.
    const int32_t index = GetParFormatField(par->Format, TParProp::Style);
    const TStyle* style = doc->Styles.At(index);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->StyleId, level < 0 ? 0 : level);
  }
}

// The two views of the tree differ on purpose. The second li stays among the first one's children,
// at index 1 after the text "a", while HtmlParentOf gives the ul. Code that walks Children and
// code that climbs through HtmlParentOf therefore see different nesting.
TEST(HtmlTreeTest, ImpliedEndsKeepTheElementWhereItWasMadeButMoveItsParentLink) {
  const THtmlTree tree = ParseHtmlMarkup("<ul><li>a<li>b</ul>");
  const TXml& ul = *tree.Root->Children.at(0);
  ASSERT_EQ(ul.Tag, HtmlTag::Ul);
  const TXml& first = *ul.Children.at(0);
  ASSERT_EQ(first.Tag, HtmlTag::Li);
  const TXml& second = *first.Children.at(1);
  EXPECT_EQ(second.Tag, HtmlTag::Li);
  EXPECT_EQ(HtmlParentOf(second), &ul);
}

}  // namespace
}  // namespace qlx::test
