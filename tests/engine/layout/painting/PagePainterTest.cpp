#include "engine/layout/painting/PagePainter.h"

#include "engine/layout/painting/BorderSegments.h"
#include "engine/layout/pagination/Box.h"
#include "engine/layout/painting/CellPaintStyle.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/painting/HeaderFooterLabels.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/ModelTableSource.h"
#include "engine/layout/shapes/PageShapePainter.h"
#include "engine/model/formats/BorderSets.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "engine/model/tables/TableRow.h"
#include "platform/Canvas.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "tests/support/RenderToPng.h"
#include "tests/support/SurfaceCheck.h"

#include <functional>
#include <string>

namespace qlx::test {
namespace {

constexpr TColor kRed = 0x0000FF;   // 0x00BBGGRR
constexpr TColor kBlue = 0xFF0000;
constexpr platform::TPixel kRedPixel = 0xFF0000;  // 0x00RRGGBB
constexpr platform::TPixel kBluePixel = 0x0000FF;

std::u16string Utf16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::u16string Tag(int kind, int value) {
  return u"[" + Utf16(std::to_string(kind)) + u":" + Utf16(std::to_string(value)) + u"]";
}

TBorder Line(int32_t width, TColor colour = kColorAuto, int32_t style = kBorderStyleSingle, int32_t space = 40) {
  TBorder b;
  b.Width = width;
  b.Style = style;
  b.Color = int32_t(colour);
  b.Space = space;
  return b;
}
TBorder NoLine() { return Line(0, kColorAuto, kBorderStyleNone, 0); }

// The bounding box of the pixels of one colour; all zero when there is none.
TRect ColourBox(platform::TSurface& s, platform::TPixel colour) {
  s.Flush();
  TRect r{s.Width(), s.Height(), 0, 0};
  for (int32_t y = 0; y < s.Height(); ++y)
    for (int32_t x = 0; x < s.Width(); ++x)
      if (s.PixelAt(x, y) == colour) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r.IsEmpty() ? TRect{} : r;
}

// Cells painted from styles the test gives per cell index and row.
class TStandInCellStyles : public ICellPaintStyles {
 public:
  std::function<TCellPaintStyle(const TCellBox&)> Style;
  bool CellStyle(const TCellBox& cell, TCellPaintStyle& out) const override {
    out = Style(cell);
    return true;
  }
};

class TRecordingShapes : public IPageShapePainter {
 public:
  std::vector<std::pair<TShapeLayer, TShapePass>> Calls;
  void PaintShapes(const TPage& page, TShapeLayer layer, TShapePass pass, const TPageTarget& target, int32_t x,
                   int32_t y, bool) override {
    Calls.push_back({layer, pass});
    // A blue square an inch from the page's corner, in target pixels like the text.
    if (layer == TShapeLayer::Body && pass == TShapePass::InFrontOfText) {
      const int32_t a = TargetPixelsX(1440, target), b = TargetPixelsX(1440 + 144, target);
      target.Canvas->FillRect({x + a, y + a, x + b, y + b}, kBlue);
    }
    (void)page;
  }
};

class PagePainterTest : public PageLayoutTest {
 protected:
  void SetUp() override {
    PageLayoutTest::SetUp();
    UseRealLines();
    // A page a little larger than the layout tests' one: 4 x 3 inches, half-inch margins.
    TPageFormat& pf = FirstSection().PageFormat;
    pf.PageWidth = 5760;
    pf.PageHeight = 4320;
    pf.LeftMargin = pf.RightMargin = 720;
    pf.TopMargin = pf.BottomMargin = 720;
    pf.HeaderDistance = pf.FooterDistance = 360;
    pf.TextWidth = 4320;
  }

  // A paragraph of the notation in Liberation Sans at `size` half-points.
  int32_t AddText(std::u16string_view text, const std::function<void(TPar&)>& tweak = {}, int32_t size = 20,
                  TStory story = TStory::Main, char16_t end = SpecialChar::ParagraphMark) {
    auto par = Doc->CreatePar();
    par->Format = DefaultParFormat();
    par->AppendTag(static_cast<uint8_t>(TCharProp::Font), Fonts.FindFont(u"Liberation Sans"));
    par->AppendTag(static_cast<uint8_t>(TCharProp::Size), size);
    AppendNotation(*par, text);
    par->AppendTag(TTagKind::Special, end);
    par->RecountLength();
    if (tweak) tweak(*par);
    return Doc->AppendParagraph(story, std::move(par)).GetIndex();
  }

  // The layout tests' paragraphs carry an all-zero format, whose shading would be black.
  void NoShading() {
    for (int32_t i = 0; i < Doc->ParagraphCount(); ++i)
      SetParFormatField(Doc->Paragraph(i).Format, TParProp::Shading, -1);
  }

  // A table row of the model: a cell paragraph per text, an inch wide each, and the row-end
  // mark naming a row record made from the template and changed by `tweak`.
  void AddModelRow(const std::vector<const char16_t*>& texts, const std::function<void(TTableRowFormat&)>& tweak) {
    auto row = std::make_unique<TTableRow>();
    row->Format = TemplateRowFormat(int32_t(texts.size()));
    for (int32_t i = 0; i < int32_t(texts.size()); ++i) row->Format.Cell(i).Right = 1440 * (i + 1);
    tweak(row->Format);
    const TObjHandle handle = Doc->AddTableRow(std::move(row));
    auto inTable = [](TPar& par) { SetParFormatField(par.Format, TParProp::TableLevel, 1); };
    for (const char16_t* text : texts) AddText(text, inTable, 20, TStory::Main, SpecialChar::CellEnd);
    auto end = Doc->CreatePar();
    end->Format = DefaultParFormat();
    SetParFormatField(end->Format, TParProp::TableLevel, 1);
    end->AppendTag(static_cast<uint8_t>(TTagKind::RowEnd), handle);
    end->RecountLength();
    Doc->AppendParagraph(TStory::Main, std::move(end));
  }

  TPage& Page(int32_t i) {
    TPage* page = DocLayout(*Doc).Page(i);
    if (page == nullptr) throw std::runtime_error("no such page");
    return *page;
  }

  void Render(TPage& page, platform::TSurface& out, int32_t dpi = 96, int32_t zoom = 100) {
    Request.Dpi = dpi;
    Request.Zoom = zoom;
    RenderPage(Fonts, page, Request, out);
  }

  TPageRenderRequest Request;
};

TEST(BorderSegmentsTest, StrongerBorderWinsEachOverlap) {
  struct TCase {
    const char* Name;
    TBorder A, B;
    int Want;
  };
  const TCase cases[] = {
      {"wider wins", Line(30, kRed), Line(10, 0x000000), 1},
      {"darker wins at equal width", Line(10, 0xC0C0C0), Line(10, 0x202020), -1},
      {"automatic counts as black", Line(10, kColorAuto), Line(10, 0x000000), 0},
      {"single beats another style", Line(10, kColorAuto, 1), Line(40, kColorAuto, 3), 1},
      {"any line beats no line", Line(10, kColorAuto, 3), NoLine(), 1},
      {"mixed loses to no line", Line(10, kColorAuto, kUndefined32), NoLine(), -1},
      {"no lines are equal", Line(30, kRed, kBorderStyleNone), NoLine(), 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(BorderPrecedence(c.A, c.B), c.Want);
    EXPECT_EQ(BorderPrecedence(c.B, c.A), -c.Want) << "the order is symmetric";
  }

  // A red 30-twip border beside a black 10-twip border on the same edge: only red remains
  // there; the black one keeps the stretches red does not cover; order does not matter.
  for (const bool redFirst : {true, false}) {
    SCOPED_TRACE(redFirst ? "red first" : "black first");
    TBorderSegments segments(false);
    if (redFirst) segments.Add(TSegmentAxis::Vertical, 50, 10, 20, Line(30, kRed));
    segments.Add(TSegmentAxis::Vertical, 50, 0, 30, Line(10, 0x000000));
    if (!redFirst) segments.Add(TSegmentAxis::Vertical, 50, 10, 20, Line(30, kRed));
    segments.Add(TSegmentAxis::Vertical, 60, 0, 30, NoLine());  // adds nothing without gridlines
    const std::vector<TBorderSegment> all = segments.InPaintOrder();
    ASSERT_EQ(all.size(), 3u);
    // Weakest first: the two black pieces, then red.
    EXPECT_EQ(all[0].Border.Width, 10);
    EXPECT_EQ(all[1].Border.Width, 10);
    EXPECT_EQ(all[2].Border.Color, int32_t(kRed));
    EXPECT_EQ(all[2].Start, 10);
    EXPECT_EQ(all[2].End, 20);
    EXPECT_EQ(std::min(all[0].Start, all[1].Start), 0);
    EXPECT_EQ(std::max(all[0].End, all[1].End), 30);
  }

  // Touching pieces of the same border become one segment.
  TBorderSegments merged(true);
  merged.Add(TSegmentAxis::Horizontal, 5, 0, 10, Line(10));
  merged.Add(TSegmentAxis::Horizontal, 5, 10, 20, Line(10));
  merged.Add(TSegmentAxis::Horizontal, 5, 20, 30, NoLine());  // a gridline stays with gridlines on
  const std::vector<TBorderSegment> all = merged.InPaintOrder();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].Border.Style, kBorderStyleNone);
  EXPECT_EQ(all[1].Start, 0);
  EXPECT_EQ(all[1].End, 20);
}

TEST(HeaderFooterLabelsTest, NameTheKindOfPageAndTheSection) {
  struct TCase {
    THeaderFooterSlot Slot;
    bool Facing;
    int32_t Section, Sections;
    const char16_t* Want;
  };
  const TCase cases[] = {
      {THeaderFooterSlot::Header, false, 1, 1, u"Header"},
      {THeaderFooterSlot::Footer, false, 1, 1, u"Footer"},
      {THeaderFooterSlot::EvenHeader, true, 1, 1, u"Even Page Header"},
      {THeaderFooterSlot::Header, true, 1, 1, u"Odd Page Header"},
      {THeaderFooterSlot::EvenFooter, true, 1, 1, u"Even Page Footer"},
      {THeaderFooterSlot::FirstHeader, true, 1, 1, u"First Page Header"},
      {THeaderFooterSlot::FirstFooter, false, 2, 3, u"Section 2 First Page Footer"},
      {THeaderFooterSlot::Header, false, 3, 3, u"Section 3 Header"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Want, c.Want + std::char_traits<char16_t>::length(c.Want)));
    EXPECT_EQ(HeaderFooterLabelText(c.Slot, c.Facing, c.Section, c.Sections), c.Want);
  }
  EXPECT_EQ(HeaderFooterLabelPoints(50), 7);
  EXPECT_EQ(HeaderFooterLabelPoints(51), 8);
  EXPECT_EQ(HeaderFooterLabelPoints(200), 8);
}

// Every underline kind and the formatting marks, on a page.
TEST_F(PagePainterTest, PageOfUnderlinesAndMarksMatchesExpectedImage) {
  std::u16string kinds;
  for (int32_t kind : UnderlineKinds) {
    if (kind == 0) continue;
    kinds += Tag(6, kind) + u"u" + Utf16(std::to_string(kind)) + Tag(6, 0) + u" ";
  }
  AddText(kinds);
  AddText(u"tab\tnon~breaking and a/line break, " + Tag(4, 1) + u"struck" + Tag(4, 0) + u" and " + Tag(6, 2) +
          u"word by word" + Tag(6, 0));
  AddText(u"");
  Paginate();
  Request.Options.Lines.ShowMarks = true;
  platform::TSurface surface;
  Render(Page(0), surface, 96, 150);
  EXPECT_TRUE(MatchesExpectedPng(surface, "page_underlines_marks"));
}

// Two paragraphs with the same borders share one box: one top, one bottom, the between line
// in the middle and unbroken verticals and shading. A third with other borders gets a box of
// its own.
TEST_F(PagePainterTest, ParagraphBordersJoinForEqualNeighboursAndSplitForOthers) {
  TBorderSet same;
  InitBorderSet(same);
  for (TBorderSide side : {TBorderSide::Left, TBorderSide::Top, TBorderSide::Right, TBorderSide::Bottom})
    same[side] = Line(20, kBlue, kBorderStyleSingle, 60);
  same[TBorderSide::Between] = Line(10, kColorAuto, kBorderStyleSingle, 60);
  const int32_t sameIndex = InternBorderSet(same);
  TBorderSet other = same;
  for (TBorderSide side : {TBorderSide::Left, TBorderSide::Top, TBorderSide::Right, TBorderSide::Bottom})
    other[side] = Line(40, kRed, kBorderStyleSingle, 60);
  const int32_t otherIndex = InternBorderSet(other);
  auto boxed = [&](int32_t set, int32_t shading) {
    return [=](TPar& par) {
      SetParFormatField(par.Format, TParProp::Borders, set);
      SetParFormatField(par.Format, TParProp::Shading, shading);
      SetParFormatField(par.Format, TParProp::SpaceAfter, 120);
      SetParFormatField(par.Format, TParProp::LeftIndent, 360);
    };
  };
  AddText(u"Plain text before the boxes.");
  AddText(u"The first paragraph of a box shared with the next one, long enough to wrap.", boxed(sameIndex, 0xE0FFFF));
  AddText(u"The second paragraph of the shared box.", boxed(sameIndex, 0xE0FFFF));
  AddText(u"A paragraph with borders of its own.", boxed(otherIndex, -1));
  AddText(u"Plain text after.");
  Paginate();
  platform::TSurface surface;
  Render(Page(0), surface);
  EXPECT_TRUE(MatchesExpectedPng(surface, "page_paragraph_borders"));

  // The shared box: its blue left border runs unbroken from its top to its bottom.
  const TRect blue = ColourBox(surface, kBluePixel);
  ASSERT_FALSE(blue.IsEmpty());
  for (int32_t y = blue.Top; y < blue.Bottom; ++y) ASSERT_EQ(surface.PixelAt(blue.Left, y), kBluePixel) << y;
  // The red box starts below the blue one, apart from it.
  const TRect red = ColourBox(surface, kRedPixel);
  ASSERT_FALSE(red.IsEmpty());
  EXPECT_GT(red.Top, blue.Bottom);
  // Exactly one black between line crosses the middle of the shared box (the text is not
  // black at the column just inside the left border... except for the line).
  int32_t blackRows = 0;
  for (int32_t y = blue.Top; y < blue.Bottom; ++y)
    if (surface.PixelAt(blue.Left + 3, y) == 0x000000) ++blackRows;
  EXPECT_EQ(blackRows, 1);
}

// A table with a cell spanning two columns and mixed borders: where a thick red border meets
// a thin black one on the same edge only red shows; a cell without borders shows none.
TEST_F(PagePainterTest, TableWithMergedCellsAndMixedBordersMatchesExpectedImage) {
  AddText(u"Before the table.");
  TTableInfo table;
  table.FirstPar = Doc->MainParagraphCount();
  const std::vector<std::vector<int32_t>> rows{{1440, 2880, 4320}, {2880, 4320}, {1440, 4320}};
  int32_t r = 0;
  for (const auto& rights : rows) {
    TTableRowInfo row;
    row.DefaultMargins = {108, 0, 108, 0};
    const int32_t first = Doc->MainParagraphCount();
    int32_t c = 0;
    for (int32_t right : rights) {
      const std::u16string text = u"r" + Utf16(std::to_string(r)) + u"c" + Utf16(std::to_string(c++));
      const int32_t p = AddText(text, [](TPar& par) { SetParFormatField(par.Format, TParProp::TableLevel, 1); }, 20,
                                TStory::Main, SpecialChar::CellEnd);
      TTableCellInfo cell;
      cell.RightBoundary = right;
      cell.Range = {{p, 0}, {p, Doc->Paragraph(p).Length}};
      row.Cells.push_back(cell);
    }
    row.RowEndPar = AddText(u"", [](TPar& par) { SetParFormatField(par.Format, TParProp::TableLevel, 1); }, 20,
                            TStory::Main, SpecialChar::RowEnd);
    row.Range = {{first, 0}, {row.RowEndPar, 1}};
    table.LastPar = row.RowEndPar;
    table.Rows.push_back(row);
    ++r;
  }
  Tables.Tables.push_back(table);
  DocLayout(*Doc).Tables = &Tables;
  AddText(u"After the table.");
  Paginate();

  TStandInCellStyles styles;
  styles.Style = [](const TCellBox& cell) {
    TCellPaintStyle s;
    for (TBorder& b : s.Borders) b = Line(10, 0x000000);
    s.Shading = kColorAuto;
    if (cell.RowSequence == 0 && cell.CellIndex == 1) {
      // A thick red frame; its neighbours keep their thin black borders on the shared edges.
      for (TBorder& b : s.Borders) b = Line(30, kRed);
      s.Shading = 0xD0FFD0;
    }
    if (cell.RowSequence == 1 && cell.CellIndex == 0) s.Shading = 0xFFE0E0;  // the merged cell
    if (cell.RowSequence == 2 && cell.CellIndex == 1)
      for (TBorder& b : s.Borders) b = NoLine();
    return s;
  };
  Request.Options.Cells = &styles;
  platform::TSurface surface;
  Render(Page(0), surface);
  EXPECT_TRUE(MatchesExpectedPng(surface, "page_table_borders"));

  // The red cell's bottom edge is shared with the merged cell's top: red, thick, no black.
  const TRect red = ColourBox(surface, kRedPixel);
  ASSERT_FALSE(red.IsEmpty());
  const int32_t middle = (red.Left + red.Right) / 2;
  int32_t redRows = 0;
  for (int32_t y = red.Bottom - 6; y < red.Bottom; ++y) redRows += surface.PixelAt(middle, y) == kRedPixel;
  EXPECT_GE(redRows, 2);
  EXPECT_NE(surface.PixelAt(middle, red.Bottom), 0x000000u) << "no black line below the red one";
}

// Header, footer, a footnote and a two-column section with a line between the columns. The
// header and footer are inactive while the body is edited and show pale.
TEST_F(PagePainterTest, HeaderFooterFootnoteAndColumnsMatchExpectedImage) {
  TSection& first = FirstSection();
  first.Columns.ColumnCount = 2;
  first.Columns.EqualColumns = 1;
  first.Columns.ColumnSpacing = 360;
  first.Columns.SeparatorLine = 1;
  AddHeaderFooter(first, THeaderFooterSlot::Header, 1);
  AddHeaderFooter(first, THeaderFooterSlot::Footer, 1);
  PageLayoutTest::AddParagraph(3);
  PageLayoutTest::AddParagraph(2, {.FootnoteLines = 1});
  PageLayoutTest::AddParagraph(4);
  Paginate();
  NoShading();
  platform::TSurface surface;
  Render(Page(0), surface);
  EXPECT_TRUE(MatchesExpectedPng(surface, "page_header_footnote_columns"));

  // While the header is edited, the body dims instead and the labels and boundary lines show.
  Request.Options.EditingHeaderFooter = true;
  platform::TSurface editing;
  Render(Page(0), editing);
  EXPECT_TRUE(MatchesExpectedPng(editing, "page_header_footnote_columns_editing"));
}

// The same page at twice the zoom and at twice the resolution gives the same pixels; at twice
// the resolution every feature lies at twice its place and size: nothing of the screen's own
// resolution leaks into the painting.
TEST_F(PagePainterTest, GeometryScalesWithTheTargetResolution) {
  TBorderSet set;
  InitBorderSet(set);
  for (TBorderSide side : {TBorderSide::Left, TBorderSide::Top, TBorderSide::Right, TBorderSide::Bottom})
    set[side] = Line(30, kRed, kBorderStyleSingle, 80);
  const int32_t index = InternBorderSet(set);
  AddText(u"Some text above.");
  AddText(u"A bordered paragraph.", [&](TPar& par) {
    SetParFormatField(par.Format, TParProp::Borders, index);
    SetParFormatField(par.Format, TParProp::LeftIndent, 720);
  });
  Paginate();
  TRecordingShapes shapes;
  Request.Options.Shapes = &shapes;
  Request.Margin = 0;
  platform::TSurface base, zoomed, printer;
  Render(Page(0), base, 96, 100);
  Render(Page(0), zoomed, 96, 200);
  Render(Page(0), printer, 192, 100);
  ASSERT_EQ(zoomed.Width(), printer.Width());
  ASSERT_EQ(zoomed.Height(), printer.Height());
  EXPECT_EQ(printer.Width(), 2 * base.Width());
  for (int32_t y = 0; y < zoomed.Height(); ++y)
    for (int32_t x = 0; x < zoomed.Width(); ++x) ASSERT_EQ(zoomed.PixelAt(x, y), printer.PixelAt(x, y)) << x << "," << y;

  for (const platform::TPixel colour : {kRedPixel, kBluePixel}) {
    SCOPED_TRACE(colour == kRedPixel ? "paragraph border" : "shape");
    const TRect small = ColourBox(base, colour);
    const TRect large = ColourBox(printer, colour);
    ASSERT_FALSE(small.IsEmpty());
    EXPECT_NEAR(large.Left, 2 * small.Left, 1);
    EXPECT_NEAR(large.Top, 2 * small.Top, 1);
    EXPECT_NEAR(large.Right, 2 * small.Right, 1);
    EXPECT_NEAR(large.Bottom, 2 * small.Bottom, 1);
  }
  // The text too: its ink box doubles.
  const TRect small = InkBox(base, base.Bounds(), 0xFFFFFF);
  const TRect large = InkBox(printer, printer.Bounds(), 0xFFFFFF);
  EXPECT_NEAR(large.Left, 2 * small.Left, 2);
  EXPECT_NEAR(large.Bottom, 2 * small.Bottom, 3);

  // Shapes are asked for both layers, behind and in front, and the selection frames last.
  ASSERT_GE(shapes.Calls.size(), 5u);
  EXPECT_EQ(shapes.Calls[0], std::make_pair(TShapeLayer::HeaderFooter, TShapePass::BehindText));
  EXPECT_EQ(shapes.Calls[4], std::make_pair(TShapeLayer::Body, TShapePass::SelectionFrames));
}

// A table whose first row repeats: the page that continues it paints the header row again
// above its first row, from the cells of the part that holds the table's start.
TEST_F(PagePainterTest, ContinuedTableRepeatsItsHeaderRow) {
  std::vector<TTestRow> rows{{.CellLines = {1, 1}, .RepeatAsHeader = true}};
  for (int i = 0; i < 16; ++i) rows.push_back({.CellLines = {1, 1}});
  AddTable(rows);
  Paginate();
  NoShading();
  ASSERT_GE(DocLayout(*Doc).PageCount(), 2);
  TStandInCellStyles styles;
  styles.Style = [](const TCellBox& cell) {
    TCellPaintStyle s;
    for (TBorder& b : s.Borders) b = Line(10, 0x000000);
    s.Shading = cell.RowSequence == 0 ? kBlue : kColorAuto;
    return s;
  };
  Request.Options.Cells = &styles;
  Request.Margin = 0;
  for (int32_t page = 0; page < 2; ++page) {
    SCOPED_TRACE(page);
    platform::TSurface surface;
    Render(Page(page), surface);
    const TRect header = ColourBox(surface, kBluePixel);
    ASSERT_FALSE(header.IsEmpty());
    // At the top of the body, one row high, as wide as the two cells of an inch each.
    EXPECT_NEAR(header.Top, 48, 2);
    EXPECT_NEAR(header.Width(), 192, 3);
    EXPECT_LT(header.Height(), 40);
    // Its text is painted again too.
    EXPECT_FALSE(InkBox(surface, {header.Left + 2, header.Top + 2, header.Right - 2, header.Bottom - 2}, kBluePixel).IsEmpty());
  }
}

// Line numbers stand left of the text column; a list label ends where its paragraph's text
// starts, in the hanging indent.
TEST_F(PagePainterTest, LineNumbersAndListLabelsStandLeftOfTheText) {
  TPageFormat& pf = FirstSection().PageFormat;
  pf.LineNumberingCountBy = 1;
  pf.LineNumberingStart = 1;
  pf.LineNumberingDistance = 360;
  const int32_t item = AddText(u"Listed item text", [](TPar& par) {
    SetParFormatField(par.Format, TParProp::LeftIndent, 720);
    SetParFormatField(par.Format, TParProp::FirstIndent, -360);
  });
  auto label = Doc->CreatePar();
  label->AppendTag(static_cast<uint8_t>(TCharProp::Font), Fonts.FindFont(u"Liberation Sans"));
  label->AppendTag(static_cast<uint8_t>(TCharProp::Size), 20);
  label->AppendText(u"7.");
  label->RecountLength();
  Doc->Paragraph(item).SetLabel(std::move(label));
  Paginate();
  const TLine& line = *Doc->Paragraph(item).Lines.front();
  ASSERT_EQ(line.LineNumber, 1);
  Request.Margin = 0;
  platform::TSurface surface;
  Render(Page(0), surface);
  const int32_t textLeft = 48 + 48;  // margin plus the left indent, in pixels
  const int32_t top = 48, bottom = 48 + 20;
  // The number: right of the page edge, ending at the numbering distance left of the margin.
  const TRect number = InkBox(surface, {0, top, 48, bottom}, 0xFFFFFF);
  ASSERT_FALSE(number.IsEmpty());
  EXPECT_LE(number.Right, 48 - 24 + 1);
  // The label: between the margin and the text, ending where the text starts.
  const TRect labelInk = InkBox(surface, {48, top, textLeft, bottom}, 0xFFFFFF);
  ASSERT_FALSE(labelInk.IsEmpty());
  EXPECT_LE(labelInk.Right, textLeft);
  EXPECT_GE(labelInk.Right, textLeft - 8);
}

// The colour mode's margin colour fills the four margins; the corners take a shade apart; the
// text area stays the page's colour.
TEST_F(PagePainterTest, MarginShadingFillsTheMarginsAndShadesTheCorners) {
  AddText(u"Text.");
  Paginate();
  Request.Options.MarginColor = 0x808080;
  Request.Margin = 0;
  platform::TSurface surface;
  Render(Page(0), surface);
  EXPECT_EQ(surface.PixelAt(100, 10), 0x808080u);   // top strip
  EXPECT_EQ(surface.PixelAt(5, 100), 0x808080u);    // left strip
  EXPECT_EQ(surface.PixelAt(5, 5), 0x7C7C7Cu);      // corner: each channel 4 darker
  EXPECT_EQ(surface.PixelAt(200, 150), 0xFFFFFFu);  // text area
  // Printing shows no margin colour.
  Request.Screen = false;
  platform::TSurface printed;
  Render(Page(0), printed);
  EXPECT_EQ(printed.PixelAt(100, 10), 0xFFFFFFu);
}

// Without a collapse result every cell paints its own record from the model's row: its
// shading, and on an edge two cells share, the stronger of their two borders.
TEST_F(PagePainterTest, ModelCellsPaintTheirOwnBordersAndShading) {
  AddText(u"Before.");
  AddModelRow({u"one", u"two", u"three"}, [](TTableRowFormat& f) {
    f.Cell(0).Shading = kBlue;
    f.Cell(1).Border(TCellSide::Right) = Line(30, kRed);  // beside cell 2's thin black left
    f.Cell(2).Border(TCellSide::Left) = Line(10, 0x000000);
  });
  AddText(u"After.");
  DocLayout(*Doc).Tables = &ModelTableSource();
  Paginate();
  Request.Margin = 0;
  platform::TSurface surface;
  Render(Page(0), surface);
  const TRect shaded = ColourBox(surface, kBluePixel);
  ASSERT_FALSE(shaded.IsEmpty());
  EXPECT_NEAR(shaded.Width(), 96, 2) << "the first cell, an inch wide";
  const TRect red = ColourBox(surface, kRedPixel);
  ASSERT_FALSE(red.IsEmpty());
  EXPECT_EQ(red.Width(), 2) << "one 30-twip line, centred on the shared edge";
  EXPECT_NEAR(red.Left + 1, 48 + 192, 1);
  for (int32_t y = red.Top + 2; y < red.Bottom - 2; ++y) {
    ASSERT_NE(surface.PixelAt(red.Left - 1, y), 0x000000u) << "no black beside the red line at " << y;
    ASSERT_NE(surface.PixelAt(red.Right, y), 0x000000u) << y;
  }
}

// The view repaints only what its clip asks for: nothing outside the canvas's clip changes,
// and a table without borders shows gridlines only on the screen, only when asked for.
TEST_F(PagePainterTest, PaintingKeepsToTheClipAndGridlinesToTheScreen) {
  AddTable({{.CellLines = {1, 1}}, {.CellLines = {1, 1}}});
  Paginate();
  NoShading();
  TStandInCellStyles styles;
  styles.Style = [](const TCellBox&) {
    TCellPaintStyle s;
    for (TBorder& b : s.Borders) b = NoLine();
    return s;
  };
  Request.Options.Cells = &styles;
  Request.Margin = 0;
  auto greyPixels = [](platform::TSurface& s) {
    int32_t n = 0;
    for (int32_t y = 0; y < s.Height(); ++y)
      for (int32_t x = 0; x < s.Width(); ++x) n += s.PixelAt(x, y) == 0x808080;
    return n;
  };
  platform::TSurface plain, grid, printed;
  Render(Page(0), plain);
  EXPECT_EQ(greyPixels(plain), 0);
  Request.Options.ShowGridlines = true;
  Render(Page(0), grid);
  EXPECT_GT(greyPixels(grid), 100);
  Request.Screen = false;
  Render(Page(0), printed);
  EXPECT_EQ(greyPixels(printed), 0);

  // The same page painted through a clip of its left half: the right half keeps the
  // canvas's colour, the left half is what a full paint gives.
  platform::TSurface clipped;
  const int32_t w = grid.Width(), h = grid.Height();
  ASSERT_TRUE(clipped.Allocate(w, h));
  clipped.Canvas().FillRect(clipped.Bounds(), 0x123456);
  clipped.Canvas().SetClipRect({0, 0, w / 2, h});
  TPageTarget target;
  target.Canvas = &clipped.Canvas();
  Request.Screen = true;
  PaintPage(Page(0), Fonts, target, 0, 0, Request.Options);
  clipped.Flush();
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      ASSERT_EQ(clipped.PixelAt(x, y), x < w / 2 ? grid.PixelAt(x, y) : platform::TPixel(0x563412)) << x << "," << y;
}

// A footnote separator is two inches long; where notes continue from the previous page it
// runs across the whole column.
TEST_F(PagePainterTest, ContinuedFootnotesGetASeparatorAcrossTheColumn) {
  PageLayoutTest::AddParagraph(2);
  PageLayoutTest::AddParagraph(1, {.FootnoteLines = 16});
  PageLayoutTest::AddParagraph(2);
  Paginate();
  NoShading();
  ASSERT_GE(DocLayout(*Doc).PageCount(), 2);
  ASSERT_TRUE(Page(0).PendingFootnotes != nullptr && !IsEmpty(Page(0).PendingFootnotes)) << "the note continues";
  Request.Margin = 0;
  const int32_t widths[] = {192, 288};  // 2880 twips; the column's 4320
  for (int32_t page = 0; page < 2; ++page) {
    SCOPED_TRACE(page);
    platform::TSurface surface;
    Render(Page(page), surface);
    const TRect separator = ColourBox(surface, 0xC0C0C0);
    ASSERT_FALSE(separator.IsEmpty());
    EXPECT_EQ(separator.Left, 48);
    EXPECT_EQ(separator.Width(), widths[page]);
    EXPECT_EQ(separator.Height(), 1);
  }
}

// A cell merged down over the next row paints the bottom border of the last cell it takes in.
TEST_F(PagePainterTest, VerticallyMergedCellEndsWithTheLastRowsBottomBorder) {
  AddModelRow({u"merged", u"b"}, [](TTableRowFormat& f) {
    f.Cell(0).Merged = f.Cell(0).MergeKind = 1;
    f.Cell(0).Border(TCellSide::Bottom) = Line(10, 0x000000);
  });
  AddModelRow({u"", u"d"}, [](TTableRowFormat& f) {
    f.Cell(0).Merged = 1;
    f.Cell(0).Border(TCellSide::Bottom) = Line(40, kRed);
  });
  DocLayout(*Doc).Tables = &ModelTableSource();
  Paginate();
  TCellBox* first = nullptr;
  std::function<void(TBox&)> find = [&](TBox& box) {
    if (box.Kind == TBoxKind::Cell && static_cast<TCellBox&>(box).CellIndex == 0 && first == nullptr)
      first = &static_cast<TCellBox&>(box);
    for (TBox* child : box.Children) find(*child);
  };
  find(Page(0));
  ASSERT_NE(first, nullptr);
  // Table layout marks the merge's last row on its first cell, whose bottom border is drawn there.
  EXPECT_EQ(first->MergeLastRow, first->RowSequence + 1);
  const TCellPaintStyle style = OwnCellPaintStyle(*Doc, *first);
  EXPECT_EQ(style.Borders[3].Width, 40);
  EXPECT_EQ(style.Borders[3].Color, int32_t(kRed));
  first->MergeLastRow = 0;
  EXPECT_EQ(OwnCellPaintStyle(*Doc, *first).Borders[3].Width, 10) << "a cell merged with nothing keeps its own";
}

}  // namespace
}  // namespace qlx::test
