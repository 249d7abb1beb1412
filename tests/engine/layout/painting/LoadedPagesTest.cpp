// Documents read from RTF fixtures through the document loader, laid out by the real layout
// (line builder, floating shapes, inline pictures, list labels, tables, headers) and painted
// page by page through the page painter with the shape hook, compared with expected images.
#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/LayoutStartup.h"
#include "engine/layout/lines/LineFormatter.h"
#include "engine/layout/shapes/PageShapeHook.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/fields/NoteNumbering.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/Shape.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/support/RenderToPng.h"
#include "tests/support/SurfaceCheck.h"

namespace qlx::test {
namespace {

// The text of a body line on its page, in page twips: from the line's start to the end of its
// last character that is not a space or the paragraph mark (an empty rectangle for a line of
// no text). Boxes sit in their parents' outer coordinates; lines in their box's content.
TRect LineTextOnPage(const TLine& line) {
  if (line.Box == nullptr || line.Positions.empty()) return {};
  TPoint origin{line.Box->Insets.Left, line.Box->Insets.Top};
  for (const TBox* b = line.Box; b != nullptr && b->Parent != nullptr; b = b->Parent) {
    origin.X += b->Bounds.Left;
    origin.Y += b->Bounds.Top;
  }
  int32_t end = 0;
  for (int32_t k = 1; k < static_cast<int32_t>(line.Positions.size()) && k <= line.Count; ++k) {
    const char16_t c = line.CharAt(k - 1);
    if (c != u' ' && c != SpecialChar::ParagraphMark) end = k;
  }
  if (end == 0) return {};
  // Positions are layout units, sixteen to fifteen twips.
  return {origin.X + line.Positions.front() * 15 / 16, origin.Y + line.Top,
          origin.X + line.Positions[static_cast<std::size_t>(end)] * 15 / 16, origin.Y + line.Top + line.Height};
}

bool Overlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The pixel rectangle of a rectangle in page twips, on a page painted at the request's
// resolution and zoom with its margin around it.
TRect PagePixels(const TRect& twips, const TPageRenderRequest& request) {
  auto px = [&](int32_t t) { return int32_t(int64_t(t) * request.Dpi * request.Zoom / (1440 * 100)); };
  return {request.Margin + px(twips.Left), request.Margin + px(twips.Top), request.Margin + px(twips.Right) + 1,
          request.Margin + px(twips.Bottom) + 1};
}

// How many runs of neighbouring columns of the area have ink (pixels that are not white):
// for spaced-out letters, one per letter that left any ink.
int32_t InkColumnRuns(const platform::TSurface& surface, const TRect& area) {
  int32_t runs = 0;
  bool previous = false;
  for (int32_t x = area.Left; x < area.Right; ++x) {
    bool ink = false;
    for (int32_t y = area.Top; y < area.Bottom && !ink; ++y) ink = surface.PixelAt(x, y) != 0xFFFFFF;
    runs += ink && !previous;
    previous = ink;
  }
  return runs;
}

class LoadedPagesTest : public RtfReaderTest {
 public:
  static void SetUpTestSuite() {
    RtfReaderTest::SetUpTestSuite();
    InitLayout();
  }

 protected:
  void SetUp() override {
    // The application's registries (fonts and tabs of the pinned test fonts) lay the text
    // out, as they are what the reader registered the document's fonts in.
    Saved = LineLayoutServices();
    LineLayoutServices().Fonts = nullptr;
    LineLayoutServices().Tabs = nullptr;
    LineLayoutServices().DecimalSeparator = u'.';
    // Pictures are spooled to a private scratch folder.
    const String folder = platform::Utf8ToUtf16(MakeScratchFolder()) + u"/pictures";
    ASSERT_TRUE(platform::MakePrivateFolder(folder));
    SetPictureFolder(folder);
  }

  void TearDown() override {
    // Lines and boxes go back to their pools with the document; the pools are emptied so
    // nothing of the layout outlives the test.
    if (Loaded.Doc)
      for (int32_t i = 0; i < Loaded.Doc->ParagraphCount(); ++i) ResetLines(Loaded.Doc->Paragraph(i), false, 0);
    Loaded.Doc.reset();
    ReleaseBoxPools();
    ReleaseLinePool();
    SetPictureFolder({});
    LineLayoutServices() = Saved;
  }

  // Loads the fixture and lays the whole document out.
  TDocLayout& LoadAndLayOut(const std::string& name) {
    Loaded = LoadFixture(name);
    EXPECT_TRUE(Loaded.Result.Ok) << name;
    PaginateToEnd(*Loaded.Doc);
    return DocLayout(*Loaded.Doc);
  }

  // Paints the page (0-based) at 96 dpi, 100 % and compares it with the expected image.
  void ExpectPage(int32_t index, const std::string& golden) {
    SCOPED_TRACE(golden);
    TPage* page = DocLayout(*Loaded.Doc).Page(index);
    ASSERT_NE(page, nullptr) << "page " << index + 1 << " missing";
    TPageRenderRequest request;
    request.Options.Shapes = &DocPageShapePainter();
    platform::TSurface surface;
    RenderPage(*GetFontManager(), *page, request, surface);
    EXPECT_TRUE(MatchesExpectedPng(surface, golden));
  }

  TLoaded Loaded;
  TLineLayoutServices Saved;
};

TEST_F(LoadedPagesTest, InlinePicturesOfEveryFormatPaintInTheirLines) {
  // PNG, JPEG (scaled and cropped), EMF, WMF and a DIB, each in a paragraph of its own. The
  // fixture's metafiles hold no drawing records, so their lines keep only the room.
  const TDocLayout& layout = LoadAndLayOut("pictures_inline");
  ASSERT_GE(layout.PageCount(), 1);
  ExpectPage(0, "loaded_pictures_inline_p1");
}

TEST_F(LoadedPagesTest, FloatingShapesOfEachWrapKindPaintWithTextAroundThem) {
  // Top-and-bottom, square, tight, through, behind and in front of the text, one per paragraph.
  const TDocLayout& layout = LoadAndLayOut("shapes_wrap");
  // All of it fits on one page: the square-wrapped picture pushes the following lines right,
  // the one in front of the text covers the last word, the header's picture shows pale.
  ASSERT_EQ(layout.PageCount(), 1);
  // No body text under a square or top-and-bottom wrapped shape; some text beside one.
  TPage& page = *layout.Page(0);
  int32_t wrapped = 0, besideSquare = 0;
  for (const TPlacedShape& placed : page.Shapes) {
    const TShape* shape = Loaded.Doc->ShapeOf(placed.Shape);
    ASSERT_NE(shape, nullptr);
    const TPlacementKind kind = shape->Props.Placement;
    if (kind != TPlacementKind::Square && kind != TPlacementKind::TopAndBottom) continue;
    ++wrapped;
    for (const TLine* line : page.CollectLines({BoxArea::Body})) {
      if (line == nullptr) continue;
      const TRect text = LineTextOnPage(*line);
      if (text.Left >= text.Right) continue;
      EXPECT_FALSE(Overlap(text, placed.Rect)) << "shape " << placed.Shape << ", line of paragraph " << line->Par->GetIndex();
      if (kind == TPlacementKind::Square && text.Top < placed.Rect.Bottom && placed.Rect.Top < text.Bottom) ++besideSquare;
    }
  }
  EXPECT_GE(wrapped, 3);
  EXPECT_GT(besideSquare, 0);
  ExpectPage(0, "loaded_shapes_wrap_p1");
}

TEST_F(LoadedPagesTest, HeadersAndFootersPaintOnTheirPages) {
  const TDocLayout& layout = LoadAndLayOut("headers_footers");
  ASSERT_GE(layout.PageCount(), 1);
  ExpectPage(0, "loaded_headers_footers_p1");
  // The second section opens a page with its own header.
  ASSERT_GE(layout.PageCount(), 2);
  ExpectPage(1, "loaded_headers_footers_p2");
}

// The cell boxes of the page's table parts, in page twips.
std::vector<TRect> CellRectsOnPage(const TBox& box) {
  std::vector<TRect> out;
  for (const TBox* child : box.Children) {
    if (child->Has(BoxFlag::Cell) && !child->Has(BoxFlag::RowEnd) && !child->Has(BoxFlag::HiddenCell)) {
      const TPoint o = child->OffsetToAncestor(nullptr);
      out.push_back({o.X, o.Y, o.X + child->Width(), o.Y + child->Height()});
    }
    for (const TRect& r : CellRectsOnPage(*child)) out.push_back(r);
  }
  return out;
}

TEST_F(LoadedPagesTest, ATableAfterASquareWrappedPictureStartsBelowIt) {
  // A two-inch picture wrapped square at the top of the page, then a two-cell table that
  // would run across it, then a paragraph.
  const TDocLayout& layout = LoadAndLayOut("table_below_shape");
  ASSERT_EQ(layout.PageCount(), 1);
  const TPage& page = *layout.Page(0);
  ASSERT_EQ(page.Shapes.size(), 1u);
  const TRect shape = page.Shapes.front().Rect;
  const std::vector<TRect> cells = CellRectsOnPage(page);
  ASSERT_EQ(cells.size(), 2u);
  for (const TRect& cell : cells) {
    EXPECT_FALSE(Overlap(cell, shape)) << "cell at " << cell.Left << "," << cell.Top;
    EXPECT_GE(cell.Top, shape.Bottom);
    // Right below it: the table skips the picture and no more.
    EXPECT_LT(cell.Top, shape.Bottom + 200);
  }
  // The text after the table follows the table, not the picture.
  for (const TLine* line : page.CollectLines({BoxArea::Body}))
    if (line->Par->PlainText().starts_with(u"After")) { EXPECT_GE(LineTextOnPage(*line).Top, cells.front().Bottom); }
}

// The device pixels (96 dpi, 100 %) of character k of a placed line on its page.
TRect CharPixelsOnPage(const TLine& line, int32_t k) {
  TPoint origin{line.Box->Insets.Left, line.Box->Insets.Top};
  for (const TBox* b = line.Box; b != nullptr && b->Parent != nullptr; b = b->Parent) {
    origin.X += b->Bounds.Left;
    origin.Y += b->Bounds.Top;
  }
  // Layout units are sixteen to fifteen twips, fifteen twips a pixel.
  const auto x = [&](int32_t i) { return (origin.X + line.Positions[static_cast<std::size_t>(i)] * 15 / 16) / 15; };
  return {x(k), (origin.Y + line.Top) / 15, x(k + 1), (origin.Y + line.Top + line.Height) / 15};
}

int32_t InkIn(platform::TSurface& surface, const TRect& r) {
  surface.Flush();
  int32_t ink = 0;
  for (int32_t y = std::max(r.Top, 0); y < std::min(r.Bottom, surface.Height()); ++y)
    for (int32_t x = std::max(r.Left, 0); x < std::min(r.Right, surface.Width()); ++x)
      if ((surface.Row(y)[x] & 0xFFFFFF) != 0xFFFFFF) ++ink;
  return ink;
}

TEST_F(LoadedPagesTest, AutomaticNoteNumbersShowInTheTextAndInTheNotes) {
  // Two footnotes and an endnote, numbered automatically; endnotes in lower roman at the end
  // of the document. The endnote is in 12 points: a 10-point note's superscript "i" is too
  // thin to leave a pixel in the unsmoothed text path.
  const TDocLayout& layout = LoadAndLayOut("notes_numbered");
  ASSERT_EQ(layout.PageCount(), 1);
  TPage& page = *layout.Page(0);
  // Every automatic number, in the text and at the start of each note, shows its mark.
  struct Expected {
    TStory Story;
    int32_t Index;  // paragraph in the story
    std::vector<String> Marks;
  };
  const Expected expected[] = {{TStory::Main, 0, {u"1", u"2", u"i"}},
                               {TStory::Footnotes, 0, {u"1"}},
                               {TStory::Footnotes, 1, {u"2"}},
                               {TStory::Endnotes, 0, {u"i"}}};
  platform::TSurface surface;
  TPageRenderRequest request;
  RenderPage(*GetFontManager(), page, request, surface);
  for (const Expected& e : expected) {
    const int32_t p = Loaded.Doc->GetStoryStart(e.Story) + e.Index;
    SCOPED_TRACE(testing::Message() << "paragraph " << p);
    TPar& par = Loaded.Doc->Paragraph(p);
    std::vector<String> marks;
    for (const TLine* line : par.Lines) {
      ASSERT_NE(line->Box, nullptr) << "placed on the page";
      for (int32_t k = 0; k < line->Count; ++k) {
        if (line->CharAt(k) != SpecialChar::AutoNoteNumber) continue;
        marks.push_back(AutoNoteMarkText(par, par.BufferOffsetOfChar(line->Start + k)));
        // The formatter made room for the mark and the painter drew it there.
        TRect cell = CharPixelsOnPage(*line, k);
        // The page stands inside the image's margin.
        cell = {cell.Left + request.Margin, cell.Top + request.Margin, cell.Right + request.Margin,
                cell.Bottom + request.Margin};
        EXPECT_GT(cell.Right, cell.Left);
        EXPECT_GT(InkIn(surface, cell), 0) << "mark " << marks.size() << " is blank";
      }
    }
    EXPECT_EQ(marks, e.Marks);
  }
  ExpectPage(0, "loaded_notes_numbered_p1");
}

TEST_F(LoadedPagesTest, MergedTableCellsPaintAsOne) {
  const TDocLayout& layout = LoadAndLayOut("table_merged");
  ASSERT_GE(layout.PageCount(), 1);
  ExpectPage(0, "loaded_table_merged_p1");
}

// Small text at low resolutions: at 72 dpi and at half size on the screen every letter of
// the spaced-out lines (8 and 11 points, serif and sans serif) leaves ink of its own: there
// are as many runs of inked columns as letters. A narrow stem that misses every pixel
// centre would otherwise vanish.
TEST_F(LoadedPagesTest, SmallTextKeepsEveryStrokeAtLowResolutions) {
  const TDocLayout& layout = LoadAndLayOut("small_text");
  ASSERT_EQ(layout.PageCount(), 1);
  TPage& page = *layout.Page(0);
  struct TCase {
    int32_t Dpi;
    int32_t Zoom;
    const char* Golden;
  };
  const int32_t lettersOf[] = {0, 20, 20, 12, 0};  // per paragraph; 0: a sentence
  for (const TCase& c : {TCase{72, 100, "small_text_72dpi"}, TCase{96, 50, "small_text_96dpi_50"}}) {
    SCOPED_TRACE(c.Golden);
    TPageRenderRequest request;
    request.Dpi = c.Dpi;
    request.Zoom = c.Zoom;
    request.Screen = false;
    platform::TSurface surface;
    RenderPage(*GetFontManager(), page, request, surface);
    surface.Flush();
    EXPECT_TRUE(MatchesExpectedPng(surface, c.Golden));
    int32_t checked = 0;
    for (const TLine* line : page.CollectLines({BoxArea::Body})) {
      const int32_t par = line->Par->GetIndex();
      if (par < 0 || par >= int32_t(std::size(lettersOf)) || lettersOf[par] == 0) continue;
      // A row off the top and bottom, so that no neighbouring line's ink joins two letters.
      TRect band = PagePixels(LineTextOnPage(*line), request);
      band = {band.Left - 2, band.Top + 1, band.Right + 2, band.Bottom - 1};
      EXPECT_EQ(InkColumnRuns(surface, band), lettersOf[par]) << "paragraph " << par;
      ++checked;
    }
    EXPECT_EQ(checked, 3);
  }
}

// A bullet written as U+F0B7 in a Symbol-charset font, where no Symbol face is installed,
// paints as a bullet with the face that stands in for it: a round dot, neither the stand-in's
// own middle dot at that byte code nor the empty box of a missing glyph.
TEST_F(LoadedPagesTest, SymbolFontBulletsPaintWithTheStandInFace) {
  const TDocLayout& layout = LoadAndLayOut("symbol_bullets");
  ASSERT_GE(layout.PageCount(), 1);
  // The reader keeps symbol-font text at its byte codes.
  EXPECT_EQ(Loaded.Doc->Paragraph(0).PlainText().substr(0, 1), u"\u00B7");
  ExpectPage(0, "symbol_bullets");
  TPage& page = *layout.Page(0);
  TPageRenderRequest request;
  platform::TSurface surface;
  RenderPage(*GetFontManager(), page, request, surface);
  const std::vector<TLine*> lines = page.CollectLines({BoxArea::Body});
  ASSERT_FALSE(lines.empty());
  const TLine& first = *lines.front();
  ASSERT_GE(first.Positions.size(), 2u);
  // The first character's cell on the page: its advance across the line's height.
  const TRect text = LineTextOnPage(first);
  const TRect cellTwips{text.Left, text.Top, text.Left + (first.Positions[1] - first.Positions[0]) * 15 / 16,
                        text.Bottom};
  const TRect cell = PagePixels(cellTwips, request);
  const TRect dot = InkBox(surface, cell, 0xFFFFFF);
  ASSERT_FALSE(dot.IsEmpty()) << "nothing drawn for the bullet";
  // At 12 points and 96 dpi the bullet is a disc of about 6 pixels; the missing-glyph box
  // would be a hollow rectangle twice as tall.
  EXPECT_GE(dot.Height(), 3);
  EXPECT_LE(dot.Height(), 8);
  EXPECT_LE(std::abs(dot.Width() - dot.Height()), 1);
  int32_t inked = 0;
  for (int32_t y = dot.Top; y < dot.Bottom; ++y)
    for (int32_t x = dot.Left; x < dot.Right; ++x) inked += surface.PixelAt(x, y) != 0xFFFFFF;
  EXPECT_GE(inked * 10, dot.Width() * dot.Height() * 6) << "not a filled dot";
}

}  // namespace
}  // namespace qlx::test
