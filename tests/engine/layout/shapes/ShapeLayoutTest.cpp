// Floating shapes and inline pictures laid out through the document's own shape source:
// placement against every reference frame, mirrored margins, and text flowing around square,
// tight, through and top-and-bottom wraps with the real line formatter.
#include "engine/layout/shapes/ShapeLayoutSource.h"

#include "tests/engine/layout/shapes/CrescentPolygon.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "engine/layout/pagination/Box.h"
#include "engine/layout/lines/InlinePictures.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/painting/PagePainter.h"
#include "engine/layout/shapes/PageShapeHook.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/layout/painting/LinePainter.h"
#include "engine/layout/shapes/ShapePainter.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/Shape.h"
#include "foundation/units/IntMath.h"
#include "foundation/pictures/PngImage.h"
#include "platform/Bitmap.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"
#include "tests/support/RenderToPng.h"
#include "tests/support/TestEnvironment.h"

#include <cmath>
#include <numbers>

namespace qlx::test {
namespace {

// A wide page for wrapping: 5760 twips (48 characters) of text width and 12 lines of body.
class ShapeLayoutTest : public PageLayoutTest {
 protected:
  void SetUp() override {
    PageLayoutTest::SetUp();
    UseRealLines();
    LineLayoutServices().InlineObjects = &DocInlineObjects();
    TPageFormat& pf = FirstSection().PageFormat;
    pf.PageWidth = 7200;
    pf.PageHeight = 4320;
    pf.TextWidth = 5760;
    TDocLayout& layout = DocLayout(*Doc);
    layout.OwnShapes = MakeDocFloatingShapes(*Doc);
    layout.Shapes = layout.OwnShapes.get();
  }

  void TearDown() override {
    PageLayoutTest::TearDown();
    SetPictureFolder({});
    SetInlineObjectPainter(nullptr);
    PictureMemory().SetBudget(TPictureMemory::kDefaultBudget);
  }

  // Pictures of this test go to a private scratch folder (until TearDown).
  void UsePictureFolder() {
    const String folder = platform::Utf8ToUtf16(MakeScratchFolder()) + u"/pictures";
    ASSERT_TRUE(platform::MakePrivateFolder(folder));
    SetPictureFolder(folder);
  }

  // A floating shape of the size with the placement and properties; returns its handle.
  TObjHandle AddShape(TPlacementKind kind, TSize size, std::initializer_list<std::pair<int32_t, int32_t>> props = {},
                      TPoint offset = {}) {
    auto shape = std::make_unique<TShape>(Doc.get());
    shape->Props.NaturalWidth = size.Width;
    shape->Props.NaturalHeight = size.Height;
    shape->Props.Placement = kind;
    if (kind != TPlacementKind::Inline)
      shape->Props.FloatRect = {offset.X, offset.Y, offset.X + size.Width, offset.Y + size.Height};
    for (const auto& [key, value] : props) shape->Props.SetProp(key, value);
    return Doc->AddShape(std::move(shape));
  }

  // A paragraph of five-letter words, `chars` characters long, anchoring the floating shape
  // (or holding the inline picture) at its start.
  int32_t AddText(int32_t chars, TObjHandle floating = kNoObject, TObjHandle inlinePicture = kNoObject,
                  bool pageBreakBefore = false) {
    auto par = Doc->CreatePar();
    SetParFormatField(par->Format, TParProp::Shading, static_cast<int32_t>(kColorAuto));
    par->AppendTag(static_cast<uint8_t>(TCharProp::Font), Fonts.FindFont(u"Liberation Mono"));
    par->AppendTag(static_cast<uint8_t>(TCharProp::Size), 20);
    if (floating != kNoObject) {
      auto anchor = NewField(TRangeKind::ShapeAnchor);
      anchor->Shape = floating;
      const TObjHandle a = Doc->AddRangeObject(std::move(anchor));
      par->AppendTag(TTagKind::RangeBegin, a);
      par->AppendTag(TTagKind::RangeEnd, a);
    }
    if (inlinePicture != kNoObject) par->AppendTag(TTagKind::InlineObject, inlinePicture);
    std::u16string words(static_cast<std::size_t>(chars), u'a');
    for (std::size_t i = 5; i < words.size(); i += 6) words[i] = u' ';
    par->AppendText(words);
    par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    SetParFormatField(par->Format, TParProp::PageBreakBefore, pageBreakBefore ? 1 : 0);
    return Doc->AppendParagraph(TStory::Main, std::move(par)).GetIndex();
  }

  TRect PlacedOnPage(int32_t pageIndex, TObjHandle shape) {
    const TPage* page = DocLayout(*Doc).Page(pageIndex);
    if (!page) return {};
    for (const TPlacedShape& s : page->Shapes)
      if (s.Shape == shape) return s.Rect;
    return {};
  }
};

// The text a line shows, in twips from its box's content edge: from its start to the end of
// its last character that is not a space.
std::pair<int32_t, int32_t> TextExtent(const TLine& line) {
  if (line.Positions.empty()) return {0, 0};
  int32_t end = 0;
  for (int32_t k = 1; k < static_cast<int32_t>(line.Positions.size()) && k <= line.Count; ++k)
    if (line.CharAt(k - 1) != u' ' && line.CharAt(k - 1) != SpecialChar::ParagraphMark) end = k;
  return {line.Positions.front() * 15 / 16, line.Positions[static_cast<std::size_t>(end)] * 15 / 16};
}

TEST_F(ShapeLayoutTest, ShapesLandRelativeToTheirReferenceFrames) {
  // Margins 1440 left, 720 elsewhere; the anchor paragraph starts below a one-line one
  // (its top at 720 + 226 = 946); the shape is 1000 x 500 and text does not wrap it.
  struct Case {
    const char* Name;
    int32_t PosH, RelH, PosV, RelV;
    TPoint Offset;
    TRect Expected;
  } cases[] = {
      {"left of the margin, top of the margin", 1, 0, 1, 0, {}, {1440, 720, 2440, 1220}},
      {"centred on the page", 2, 1, 2, 1, {}, {3100, 1910, 4100, 2410}},
      {"right of the column, offset below the paragraph", 3, 2, 0, 2, {0, 120}, {5480, 1066, 6480, 1566}},
      {"offset from the character, at the line", 0, 3, 0, 3, {300, 0}, {1740, 946, 2740, 1446}},
      {"right margin area, page bottom", 3, 5, 3, 1, {}, {6200, 3820, 7200, 4320}},
      {"offset from the margin", 0, 0, 0, 0, {200, 100}, {1640, 820, 2640, 1320}},
      {"left of the page is the margin's left edge less the width", 1, 1, 1, 1, {}, {440, 0, 1440, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    FirstSection().PageFormat.LeftMargin = 1440;
    FirstSection().PageFormat.TextWidth = 5040;
    const TObjHandle shape = AddShape(TPlacementKind::None, {1000, 500},
                                      {{ShapeProp::PosH, c.PosH}, {ShapeProp::PosRelH, c.RelH},
                                       {ShapeProp::PosV, c.PosV}, {ShapeProp::PosRelV, c.RelV}},
                                      c.Offset);
    AddText(40);
    AddText(40, shape);
    Paginate();
    EXPECT_EQ(PlacedOnPage(0, shape), c.Expected) << Dump();
    EXPECT_EQ(Doc->ShapeOf(shape)->PlacedRect, c.Expected) << "the shape keeps where layout put it";
  }
}

TEST_F(ShapeLayoutTest, MirroredMarginsSwapOnEvenPages) {
  // Page 2 has an odd page index: with mirrored margins its left margin is the right one,
  // and the inside margin area lies on its left.
  struct Case {
    const char* Name;
    bool Mirror;
    int32_t RelH;
    int32_t Page;
    int32_t ExpectedLeft;
  } cases[] = {
      {"margin, page 1", true, 0, 0, 1440},
      {"margin, page 2 mirrored", true, 0, 1, 720},
      {"margin, page 2 not mirrored", false, 0, 1, 1440},
      {"inside, page 1", true, 6, 0, 6480},
      {"inside, page 2", true, 6, 1, 0},
      {"outside, page 2: the right margin area, from the swapped right margin", true, 7, 1, 5760},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    TPageFormat& pf = FirstSection().PageFormat;
    pf.LeftMargin = 1440;
    pf.TextWidth = 5040;
    pf.MirrorMargins = c.Mirror ? 1 : 0;
    const TObjHandle shape = AddShape(TPlacementKind::None, {600, 300},
                                      {{ShapeProp::PosH, 1}, {ShapeProp::PosRelH, c.RelH}, {ShapeProp::PosV, 1},
                                       {ShapeProp::PosRelV, 0}});
    AddText(40, c.Page == 0 ? shape : kNoObject);
    AddText(40, c.Page == 1 ? shape : kNoObject, kNoObject, true);
    Paginate();
    ASSERT_EQ(DocLayout(*Doc).PageCount(), 2) << Dump();
    EXPECT_EQ(PlacedOnPage(c.Page, shape).Left, c.ExpectedLeft);
  }
}

TEST_F(ShapeLayoutTest, TextFlowsAroundEachWrapKind) {
  // A shape 2880 x 1440 centred in the column at the top of a long paragraph.
  struct Case {
    const char* Name;
    TPlacementKind Kind;
    bool Crescent;
  } cases[] = {
      {"shape_wrap_square", TPlacementKind::Square, false},
      {"shape_wrap_tight_crescent", TPlacementKind::Tight, true},
      {"shape_wrap_through_crescent", TPlacementKind::Through, true},
      {"shape_wrap_top_bottom", TPlacementKind::TopAndBottom, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    const TObjHandle shape =
        AddShape(c.Kind, {2880, 1440},
                 {{ShapeProp::PosH, 2}, {ShapeProp::PosRelH, 2}, {ShapeProp::PosV, 0}, {ShapeProp::PosRelV, 2},
                  {ShapeProp::WrapDistLeft, 120 * kEmuPerTwip}, {ShapeProp::WrapDistRight, 120 * kEmuPerTwip}},
                 {0, 240});
    if (c.Crescent) Doc->ShapeOf(shape)->Props.WrapPolygon = WrapPolygonToBytes(Crescent());
    AddText(460, shape);
    Paginate();
    ExpectDump(c.Name);
    const TRect placed = PlacedOnPage(0, shape);
    ASSERT_EQ(placed, (TRect{2160, 960, 5040, 2400}));
    // Square and top-and-bottom wraps keep text out of the shape's rectangle; around the
    // crescent, text may follow its outer curve, and only through wrap lets it into the
    // hollow between the horns (round the middle of the shape, above the inner arc).
    const bool polygon = c.Kind == TPlacementKind::Tight || c.Kind == TPlacementKind::Through;
    const TRect kept = polygon ? TRect{3300, 960, 3900, 1800} : placed;
    bool inHollow = false;
    const TPage* first = DocLayout(*Doc).Page(0);
    for (const TLine* line : Doc->Paragraph(0).Lines) {
      if (!line->Box || line->Box->Root != first) continue;
      const TPoint origin = line->Box->OffsetToAncestor(first);
      const int32_t top = origin.Y + line->Top, bottom = top + line->Height;
      const auto [start, end] = TextExtent(*line);
      if (end <= start) continue;
      const int32_t left = origin.X + line->Box->Insets.Left + start;
      const int32_t right = origin.X + line->Box->Insets.Left + end;
      if (bottom <= kept.Top || top >= kept.Bottom || right <= kept.Left || left >= kept.Right) continue;
      EXPECT_EQ(c.Kind, TPlacementKind::Through) << "a line at " << top << " runs " << left << ".." << right;
      inHollow = true;
    }
    EXPECT_EQ(inHollow, c.Kind == TPlacementKind::Through) << "through wrap lets text into the hollow";
  }
}

TEST_F(ShapeLayoutTest, InlinePicturesStandAtTheirScaledAndCroppedSize) {
  // Natural 2000 x 1000 twips; crops are fractions in 1/65536 of each side.
  struct Case {
    const char* Name;
    int32_t Scale;
    int32_t CropLeft, CropRight, CropTop, CropBottom;
    TSize Expected;
  } cases[] = {
      {"whole", 100, 0, 0, 0, 0, {2000, 1000}},
      {"half scale", 50, 0, 0, 0, 0, {1000, 500}},
      {"a quarter off the left, half off the bottom", 100, 16384, 0, 0, 32768, {1500, 500}},
      {"cropped and scaled", 200, 16384, 16384, 0, 0, {2000, 2000}},
      {"negative crops cut nothing", 100, -30000, 0, -5, 0, {2000, 1000}},
      {"crops that leave nothing show the whole", 100, 40000, 40000, 0, 0, {2000, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TObjHandle h = AddShape(TPlacementKind::Inline, {2000, 1000},
                                  {{258, c.CropLeft}, {259, c.CropRight}, {256, c.CropTop}, {257, c.CropBottom}});
    TShape& shape = *Doc->ShapeOf(h);
    shape.Props.ScaleX = shape.Props.ScaleY = c.Scale;
    EXPECT_EQ(ShapeDisplaySize(shape), c.Expected);
    const int32_t par = AddText(10, kNoObject, h);
    const TInlineObjectInfo info = DocInlineObjects().Describe(Doc->Paragraph(par), h);
    EXPECT_EQ((TSize{MulDiv(info.Width, info.ScaleX, 100), MulDiv(info.Height, info.ScaleY, 100)}), c.Expected);
  }
  // A file's picture crop in twips of the natural size: 500 off each side of 2000 leaves 1000;
  // crop properties, when present, win over it.
  const TObjHandle h = AddShape(TPlacementKind::Inline, {2000, 1000});
  Doc->ShapeOf(h)->Crop = {500, 250, 500, 0};
  EXPECT_EQ(ShapeDisplaySize(*Doc->ShapeOf(h)), (TSize{1000, 750}));
  Doc->ShapeOf(h)->Props.SetProp(258, 0);
  EXPECT_EQ(ShapeDisplaySize(*Doc->ShapeOf(h)), (TSize{1500, 750}));
}

// A picture of a blue disc on orange, with a dark frame: easy to tell apart from text.
platform::TBitmap DiscPicture(int32_t w, int32_t h) {
  platform::TBitmap b;
  b.Create(w, h, 24);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t dx = 2 * x - w, dy = 2 * y - h;
      const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      const bool disc = dx * dx * h * h + dy * dy * w * w < w * w * h * h * 9 / 16;
      b.SetPixel(x, y, edge ? platform::MakeRgb(40, 40, 40) : disc ? platform::MakeRgb(30, 80, 220) : platform::MakeRgb(250, 170, 60));
    }
  return b;
}

// Paints a laid-out page through the page painter with the document's shape hook, the given
// shapes selected (they show their frames and handles).
void PaintPageForTest(TFontManager& fonts, TPage& page, platform::TSurface& out,
                      const std::vector<TObjHandle>& selected) {
  page.Doc->SelectedShapes = selected;
  TPageTarget target;
  const TSize size = PagePixelSize(page, target);
  ASSERT_TRUE(out.Allocate(size.Width, size.Height));
  target.Canvas = &out.Canvas();
  TPagePaintOptions options;
  options.Shapes = &DocPageShapePainter();
  PaintPage(page, fonts, target, 0, 0, options);
  page.Doc->SelectedShapes.clear();
}

TEST_F(ShapeLayoutTest, PageWithAWrappedPictureAndAnInlinePicturePaints) {
  UsePictureFolder();
  SetInlineObjectPainter(PaintInlineObject);
  const Bytes png = EncodePng(DiscPicture(64, 48));
  // A floating picture 1440 x 1080 at the column's right, square wrap; and an inline one
  // 720 x 540 (natural 1440 x 1080 at 50 %) in the second paragraph.
  const TObjHandle floating =
      AddShape(TPlacementKind::Square, {1440, 1080},
               {{ShapeProp::PosH, 3}, {ShapeProp::PosRelH, 2}, {ShapeProp::PosV, 0}, {ShapeProp::PosRelV, 2}}, {0, 120});
  const TObjHandle inlinePicture = AddShape(TPlacementKind::Inline, {1440, 1080});
  Doc->ShapeOf(inlinePicture)->Props.ScaleX = Doc->ShapeOf(inlinePicture)->Props.ScaleY = 50;
  for (TObjHandle h : {floating, inlinePicture}) {
    ASSERT_TRUE(Doc->ShapeOf(h)->Graphic().StorePicture(png));
  }
  AddText(300, floating);
  AddText(100, kNoObject, inlinePicture);
  Paginate();
  TPage* page = DocLayout(*Doc).Page(0);
  ASSERT_NE(page, nullptr);
  ExpectDump("shape_picture_page");
  platform::TSurface surface;
  PaintPageForTest(Fonts, *page, surface, {floating});
  EXPECT_TRUE(MatchesExpectedPng(surface, "shape_picture_page"));
  // The picture is drawn: the disc's blue shows inside the placed rectangle.
  const TRect r = PlacedOnPage(0, floating);
  const platform::TPixel centre = surface.PixelAt(TwipsToTargetX((r.Left + r.Right) / 2, {}), TwipsToTargetY((r.Top + r.Bottom) / 2, {}));
  EXPECT_EQ(centre & 0xFFFFFF, 0x1E50DCu) << std::hex << centre;
}

TEST_F(ShapeLayoutTest, ShapesBehindTheTextPaintUnderItAndOthersOverIt) {
  platform::TBitmap orange;
  ASSERT_TRUE(orange.Create(8, 8, 24));
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) orange.SetPixel(x, y, platform::MakeRgb(250, 170, 60));
  const Bytes png = EncodePng(orange);
  for (bool behind : {true, false}) {
    SCOPED_TRACE(behind ? "behind" : "in front");
    TearDown();
    SetUp();
    UsePictureFolder();
    // A picture over the first lines of text that does not push the text aside.
    const TObjHandle shape = AddShape(TPlacementKind::None, {2880, 720},
                                      {{ShapeProp::PosH, 0}, {ShapeProp::PosRelH, 2}, {ShapeProp::PosV, 0},
                                       {ShapeProp::PosRelV, 2}, {ShapeProp::BehindDocument, behind ? 1 : 0}});
    ASSERT_TRUE(Doc->ShapeOf(shape)->Graphic().StorePicture(png));
    AddText(200, shape);
    Paginate();
    platform::TSurface surface;
    PaintPageForTest(Fonts, *DocLayout(*Doc).Page(0), surface, {});
    const TRect r = PlacedOnPage(0, shape);
    int32_t ink = 0, picture = 0;
    for (int32_t y = TwipsToTargetY(r.Top, {}); y < TwipsToTargetY(r.Bottom, {}); ++y)
      for (int32_t x = TwipsToTargetX(r.Left, {}); x < TwipsToTargetX(r.Right, {}); ++x) {
        const platform::TPixel p = surface.PixelAt(x, y) & 0xFFFFFF;
        if (p == 0xFAAA3C) ++picture;
        else if (((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100) ++ink;
      }
    EXPECT_GT(picture, 0);
    if (behind)
      EXPECT_GT(ink, 0) << "the text shows over the picture";
    else
      EXPECT_EQ(ink, 0) << "the picture covers the text";
  }
}

TEST_F(ShapeLayoutTest, AnInlineRuleTakesItsShareOfTheLineAndPaintsAsABar) {
  // Half the text width (5760 twips: 384 pixels at 96 dpi), 60 twips thick, in red.
  const TObjHandle rule = AddShape(TPlacementKind::Inline, {},
                                   {{ShapeProp::HorizRule, 1}, {ShapeProp::PctHR, 500}, {ShapeProp::HeightHR, 60},
                                    {ShapeProp::FillColor, 0x0000FF}});
  AddText(0, kNoObject, rule);
  Paginate();
  EXPECT_EQ(Doc->ShapeOf(rule)->Props.NaturalWidth, 2880) << "the formatter keeps the width it worked out";
  SetInlineObjectPainter(PaintInlineObject);
  platform::TSurface surface;
  PaintPageForTest(Fonts, *DocLayout(*Doc).Page(0), surface, {});
  int32_t red = 0, rows = 0;
  for (int32_t y = 0; y < surface.Height(); ++y) {
    int32_t inRow = 0;
    for (int32_t x = 0; x < surface.Width(); ++x) inRow += (surface.PixelAt(x, y) & 0xFFFFFF) == 0xFF0000;
    if (inRow > 0) ++rows;
    red = std::max(red, inRow);
  }
  EXPECT_EQ(red, 192) << "half of the 384-pixel line";
  EXPECT_EQ(rows, 4) << "60 twips at 96 dpi";
}

TEST_F(ShapeLayoutTest, HostileShapeSizesLayOutAndPaintBounded) {
  UsePictureFolder();
  const TObjHandle wide = AddShape(TPlacementKind::Square, {100, 100},
                                   {{ShapeProp::PosH, 0}, {ShapeProp::PosRelH, 2}, {ShapeProp::PosV, 0}, {ShapeProp::PosRelV, 2}});
  Doc->ShapeOf(wide)->Props.FloatRect = {-2147483647, -5, 2147483647, 400};
  const TObjHandle tall = AddShape(TPlacementKind::Inline, {100, 100});
  Doc->ShapeOf(tall)->Props.NaturalHeight = 2147483647;
  Doc->ShapeOf(tall)->Props.ScaleY = 2147483647;
  EXPECT_EQ(ShapeDisplaySize(*Doc->ShapeOf(wide)), (TSize{kMaxShapeSide, 405}));
  EXPECT_EQ(ShapeDisplaySize(*Doc->ShapeOf(tall)).Height, kMaxShapeSide);
  for (TObjHandle h : {wide, tall}) ASSERT_TRUE(Doc->ShapeOf(h)->Graphic().StorePicture(EncodePng(DiscPicture(16, 16))));
  AddText(100, wide);
  AddText(100, kNoObject, tall);
  Paginate();
  EXPECT_TRUE(DocLayout(*Doc).Complete);
  EXPECT_FALSE(DocLayout(*Doc).Stalled);
  platform::TSurface surface;
  SetInlineObjectPainter(PaintInlineObject);
  PaintPageForTest(Fonts, *DocLayout(*Doc).Page(0), surface, {wide});
}

TEST_F(ShapeLayoutTest, PicturesOverTheMemoryBudgetAreDrawnAndUnloadedAgain) {
  UsePictureFolder();
  // Each picture decodes to 64 x 48 x 3 bytes; the budget holds one of them.
  PictureMemory().SetBudget(64 * 48 * 3);
  const Bytes png = EncodePng(DiscPicture(64, 48));
  std::vector<TObjHandle> shapes;
  for (int i = 0; i < 3; ++i) {
    const TObjHandle h = AddShape(TPlacementKind::None, {960, 720},
                                  {{ShapeProp::PosH, 0}, {ShapeProp::PosRelH, 2}, {ShapeProp::PosV, 0}, {ShapeProp::PosRelV, 2}},
                                  {i * 1200, 0});
    ASSERT_TRUE(Doc->ShapeOf(h)->Graphic().StorePicture(png));
    shapes.push_back(h);
  }
  for (TObjHandle h : shapes) AddText(40, h);
  Paginate();
  platform::TSurface surface;
  PaintPageForTest(Fonts, *DocLayout(*Doc).Page(0), surface, {});
  EXPECT_LE(PictureMemory().Loaded(), PictureMemory().Budget());
  for (TObjHandle h : shapes) EXPECT_GE(Doc->ShapeOf(h)->Graphic().DrawCount(), 1u);
}

}  // namespace
}  // namespace qlx::test
