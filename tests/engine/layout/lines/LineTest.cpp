#include "engine/layout/pagination/Box.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/painting/ZoomWidths.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/EnginePools.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/TextBufferStack.h"
#include "foundation/units/IntMath.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>

namespace qlx {
namespace {

// Appends text to a paragraph as the model stores it: break codes become special-character
// tags, everything else literal text.
void AppendModelText(TPar& par, const std::u16string& text) {
  std::u16string run;
  for (char16_t c : text) {
    if (c >= SpecialChar::SectionBreak && c <= SpecialChar::PageBreak) {
      // The literal text gathered so far goes in before the tag, otherwise the break would end up
      // ahead of the characters that precede it. The check avoids an empty append when a break
      // comes first or two breaks meet.
      if (!run.empty()) par.AppendText(run);
      run.clear();
      par.AppendTag(TTagKind::Special, c);
    } else {
      run += c;
    }
  }
  if (!run.empty()) par.AppendText(run);
}

// Appends a line covering the next `count` characters with the given layout widths.
TLine* AddLine(TPar& par, int32_t count, const std::vector<int32_t>& widths = {}, int32_t startX = 0) {
  // NewLine takes the start offsets from the last line already in par.Lines, which is why the line
  // is pushed only at the end and why the call order matters.
  TLine* line = NewLine(par, 0);
  line->Count = count;
  // Two bytes per UTF-16 unit, which holds only while the paragraph has no tags inside the line. A
  // test with tags sets TagLength itself.
  line->TagLength = count * 2;
  // Positions holds count + 1 boundaries in sixteenths of a pixel: the start, then the end of each
  // character. With the default width of 160, two characters from 0 give 0, 160, 320, so 10 pixels
  // each.
  line->Positions.push_back(startX);
  for (int32_t i = 0; i < count; ++i)
    line->Positions.push_back(line->Positions.back() + (widths.empty() ? 160 : widths[static_cast<std::size_t>(i)]));
  par.Lines.push_back(line);
  return line;
}

// Starts a test with an empty pool and a heap probe that reports 0, so released lines are kept and
// the counts in the tests are exact.
class LinePool : public testing::Test {
 protected:
  void SetUp() override {
    ReleaseLinePool();
    SetHeapSizeProbe([]() -> std::size_t { return 0; });
  }
  void TearDown() override {
    // The probe and the budget are global, so a test that changed them would otherwise alter how
    // later tests pool their lines.
    SetHeapSizeProbe(nullptr);
    SetPoolHeapBudget(kDefaultPoolHeapBudget);
    ReleaseLinePool();
  }
};

// Takes one line through release and reuse. Reading `first` after its release works only because
// the pool keeps the object alive; a line released while the heap is over budget is destroyed
// instead.
TEST_F(LinePool, ReleasedLinesComeBackClearedAndContinueTheParagraph) {
  TPar par(nullptr);
  par.AppendText(u"Hello world again");
  TLine* first = AddLine(par, 6);
  first->LineNumber = 7;
  first->LastFootnoteRef = reinterpret_cast<TField*>(first);  // any non-null marker
  first->Flags |= LineFlag::Hyphenated;
  // The line leaves the paragraph before it is released, so that the paragraph doesn't hold a
  // pooled line and the next NewLine starts again at offset 0.
  par.Lines.pop_back();
  ReleaseLine(first);
  EXPECT_EQ(PooledLineCount(), 1);
  EXPECT_TRUE(first->Positions.empty()) << "a pooled line holds no positions";

  TLine* again = AddLine(par, 6);
  EXPECT_EQ(again, first) << "the last released line is reused first";
  EXPECT_EQ(again->LineNumber, 0);
  EXPECT_EQ(again->LastFootnoteRef, nullptr);
  // A recycled line carries this one flag rather than none, so the Hyphenated mark set above must
  // not survive the reuse.
  EXPECT_EQ(again->Flags, LineFlag::MayHaveFields);
  EXPECT_EQ(again->Start, 0);
  TLine* second = AddLine(par, 5);
  EXPECT_EQ(second->Start, 6) << "a new line starts where the previous one ends";
  // Six characters of two bytes each: the tag offset advances by the previous line's TagLength,
  // apart from the character offset.
  EXPECT_EQ(second->TagStart, 12);
  EXPECT_EQ(second->Index, 1);

  // The paragraph returns its lines through the releaser hook when it goes away.
  ResetLines(par, false, 0);
  EXPECT_TRUE(par.Lines.empty());
  EXPECT_EQ(PooledLineCount(), 2);
}

// The pool keeps a released line only while the probed heap is within the budget. With 5000
// against 1000 the line is freed and the count stays 0; with 5000 against 10000 it is kept.
// Releasing null changes nothing.
TEST_F(LinePool, LargeHeapFreesInsteadOfPooling) {
  TPar par(nullptr);
  SetPoolHeapBudget(1000);
  SetHeapSizeProbe([]() -> std::size_t { return 5000; });
  ReleaseLine(NewLine(par, 0));
  EXPECT_EQ(PooledLineCount(), 0);
  SetPoolHeapBudget(10000);
  ReleaseLine(NewLine(par, 0));
  EXPECT_EQ(PooledLineCount(), 1);
  ReleaseLine(nullptr);
  EXPECT_EQ(PooledLineCount(), 1);
}

TEST_F(LinePool, PoolDoublesWhenFullAndShutdownEmptiesIt) {
  TPar par(nullptr);
  std::vector<TLine*> held;
  // One line more than 32768, so the last release finds the pool full and doubles its capacity to
  // 65536. The lines are held first, because releasing them one at a time would reuse a single
  // object.
  for (int i = 0; i < 32769; ++i) held.push_back(NewLine(par, 0));
  for (TLine* l : held) ReleaseLine(l);
  EXPECT_EQ(PooledLineCount(), 32769);
  EXPECT_EQ(LinePoolCapacity(), 65536);
  ReleaseEnginePools();
  EXPECT_EQ(PooledLineCount(), 0);
}

// A box points to its lines and a line points back through Box and BoxIndex. Both ways of getting
// rid of a line, pooling and destruction, must null the slot, or the box would keep a dangling
// pointer. The slot is emptied, not erased, so the indices of the other lines stay valid.
TEST_F(LinePool, ReleasingOrDestroyingAPlacedLineEmptiesItsBoxSlot) {
  TPar par(nullptr);
  par.AppendText(u"abc");
  TBox box;
  TLine* a = AddLine(par, 1);
  TLine* b = AddLine(par, 1);
  box.Lines = {a, b};
  a->Box = &box;
  a->BoxIndex = 0;
  b->Box = &box;
  b->BoxIndex = 1;
  ReleaseLine(a);
  EXPECT_EQ(box.Lines[0], nullptr);
  EXPECT_EQ(box.Lines[1], b);
  EXPECT_EQ(a->Box, nullptr);
  // The largest possible heap size is over the budget, so the next release destroys the line. From
  // here on only the box may be examined, not `b`.
  SetHeapSizeProbe([]() -> std::size_t { return ~std::size_t{0}; });
  ReleaseLine(b);  // destroyed: the destructor clears the slot too
  EXPECT_EQ(box.Lines[1], nullptr);
  // Both pointers in the paragraph are stale by now; clearing them keeps the paragraph from
  // releasing the same lines a second time.
  par.Lines.clear();
}

TEST_F(LinePool, RelayoutWithoutTheLineBuilderIsRefused) {
  // Tests that boot the layout before this one leave its builder installed.
  SetParLineBuilder(nullptr);
  TPar par(nullptr);
  par.AppendText(u"abc");
  AddLine(par, 3);
  // ResetLines releases the old lines first and only then asks for a builder, so after the
  // exception the paragraph is left with no lines rather than with outdated ones.
  EXPECT_THROW(ResetLines(par, true, 1000), std::logic_error);
  EXPECT_TRUE(par.Lines.empty()) << "the old lines are released before the rebuild";

  // Static because the builder hook is given a lambda without captures, which can still reach a
  // static local.
  static int built = 0;
  SetParLineBuilder([](TPar& p, int32_t from, int32_t width) {
    built = width;
    EXPECT_EQ(from, 0);
    TLine* l = NewLine(p, 0);
    l->Count = p.Length;
    p.Lines.push_back(l);
  });
  // The indent comes off the width passed to the builder: 1000 - 200 = 800.
  SetParFormatField(par.Format, TParProp::RightIndent, 200);
  ResetLines(par, true, 1000);
  EXPECT_EQ(built, 800) << "the width excludes the right indent";
  EXPECT_EQ(GetLineCount(par), 1);
  EXPECT_TRUE(par.Flags & ParFlag::LaidOut);
  SetParLineBuilder(nullptr);
  // Dropping the lines without a rebuild must also clear LaidOut, or the paragraph would pass for
  // laid out while it has no lines.
  ResetLines(par, false, 0);
  EXPECT_FALSE(par.Flags & ParFlag::LaidOut);
}

// The flags are narrowed twice. Create leaves out DropCap but records Hyphenated;
// RestoreLinePlacement then writes back only the two band marks, so whether the relaid line is
// hyphenated stays its own matter.
TEST(PaginatedLineInfo, PutsPlacementBackWithBandMarksOnly) {
  TBox box;
  TLine line;
  line.Box = &box;
  line.BoxIndex = 3;
  line.Top = 240;
  line.Height = 300;
  line.LineNumber = 9;
  line.Flags = LineFlag::BesideShapes | LineFlag::FirstBand | LineFlag::Hyphenated | LineFlag::DropCap;
  const TPaginatedLineInfo info = TPaginatedLineInfo::Create(line);
  EXPECT_EQ(info.Flags, LineFlag::BesideShapes | LineFlag::FirstBand | LineFlag::Hyphenated);

  TLine relaid;
  relaid.Height = 999;
  RestoreLinePlacement(info, relaid);
  EXPECT_EQ(relaid.Box, &box);
  EXPECT_EQ(relaid.BoxIndex, 3u);
  EXPECT_EQ(relaid.Top, 240);
  EXPECT_EQ(relaid.LineNumber, 9);
  EXPECT_EQ(relaid.Height, 999) << "the height is recorded, never written back";
  EXPECT_EQ(relaid.Flags, LineFlag::BesideShapes | LineFlag::FirstBand);
  // Both lines are detached before they go out of scope, since a line's destructor clears its box
  // slot and this box has no slot 3.
  relaid.Box = nullptr;
  line.Box = nullptr;
}

class LineQueries : public LinePool {};

TEST_F(LineQueries, BreaksAtTheEndOfALine) {
  struct Case {
    std::u16string Text;
    bool EndsWithBreak;
    bool EndsWithPageBreak;
    bool OnlyPageBreak;
    bool FirstTextLine;
  };
  // A column break counts as a page break in these queries, while a line break is only a break.
  const char16_t page = SpecialChar::PageBreak, column = SpecialChar::ColumnBreak, lineBreak = SpecialChar::LineBreak;
  // In the fourth case one character follows the page break and the line still counts as ending
  // with it. A line that holds nothing but a page or column break isn't a first text line.
  const Case cases[] = {
      {u"abc", false, false, false, true},
      {std::u16string(u"ab") + lineBreak, true, false, false, true},
      {std::u16string(u"ab") + column, true, true, false, true},
      {std::u16string(u"ab") + page + u"x", true, true, false, true},
      {std::u16string(1, page), true, true, true, false},
      {std::u16string(1, column), true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.Text.begin(), c.Text.end())));
    TPar par(nullptr);
    AppendModelText(par, c.Text);
    // Guards the setup: a break stored as a tag must still count as one character, or the line
    // below would cover the wrong range.
    ASSERT_EQ(par.Length, static_cast<int32_t>(c.Text.size()));
    TLine* line = AddLine(par, static_cast<int32_t>(c.Text.size()));
    EXPECT_EQ(line->EndsWithBreak(), c.EndsWithBreak);
    EXPECT_EQ(line->EndsWithPageBreak(), c.EndsWithPageBreak);
    EXPECT_EQ(line->IsOnlyPageBreak(), c.OnlyPageBreak);
    EXPECT_EQ(line->IsFirstTextLine(), c.FirstTextLine);
  }
}

TEST_F(LineQueries, FirstTextLineAfterLeadingBreaksAndRows) {
  TPar par(nullptr);
  AppendModelText(par, std::u16string(1, SpecialChar::PageBreak) + u"text more");
  TLine* breakLine = AddLine(par, 1);
  TLine* text = AddLine(par, 5);
  TLine* more = AddLine(par, 4);
  EXPECT_FALSE(breakLine->IsFirstTextLine());
  EXPECT_TRUE(text->IsFirstTextLine()) << "only a break stands before it";
  EXPECT_FALSE(more->IsFirstTextLine());

  // Pieces of one band share a row.
  breakLine->Row = 0;
  // The last two lines now share row 1, so each finds the other as the row's first or last piece,
  // while the break line, alone in row 0, is its own last.
  text->Row = 1;
  more->Row = 1;
  EXPECT_EQ(more->FirstOfRow(), text);
  EXPECT_EQ(text->LastOfRow(), more);
  EXPECT_EQ(breakLine->LastOfRow(), breakLine);
}

TEST_F(LineQueries, CharIndexAtXPicksTheNearerBoundary) {
  // With exact positions on, the answers come from the layout positions; this fixture installs no
  // zoom measurer. The switch is global and is turned off again at the end.
  SetExactTextPositions(true);
  TPar par(nullptr);
  // Model offsets: 'a', a surrogate pair (two units), 'b', then the paragraph's last character.
  par.AppendText(u"a\U0001F600b.");
  ASSERT_EQ(par.Length, 5);
  // 10 px per character, the pair's halves 20 px together (the formatter puts the whole
  // width on the high half and none on the low one).
  TLine* line = AddLine(par, 5, {160, 320, 0, 160, 160}, 160);
  // Boundaries in pixels: 10, 20, 40, 40, 50, 60.
  struct Case {
    int32_t X;
    int32_t Expected;
  };
  const Case cases[] = {
      {0, 0}, {10, 0}, {14, 0}, {15, 1}, {16, 1}, {29, 1}, {30, 3} /* tie: right, never inside the pair */,
      {39, 3}, {44, 3}, {45, 4}, {100, 4} /* not past the paragraph's last character */,
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.X);
    // The midpoint decides. Between 10 and 20 it is 15, so 14 gives character 0 and 15 gives 1.
    // The pair spans 20 to 40 with its midpoint at 30, so 29 gives 1 and 30 gives 3, skipping
    // offset 2. At 100 the answer stays 4, although the line has a boundary 5.
    EXPECT_EQ(line->CharIndexAtX(c.X), c.Expected);
  }
  EXPECT_EQ(line->GetCharX(2), 40);
  SetExactTextPositions(false);
}

// Tops and heights are 15 units to a pixel here, unlike the positions with 16. The height in
// pixels runs to the top of the next line that starts a band, so that rounding leaves no gap: 250
// / 15 falls in pixel 16, 231 / 15 in pixel 15.
TEST_F(LineQueries, PixelHeightCoversTheGapToTheNextLine) {
  TPar par(nullptr);
  par.AppendText(u"abcd");
  TBox box;
  TLine* a = AddLine(par, 1);
  TLine* piece = AddLine(par, 1);
  TLine* b = AddLine(par, 1);
  box.Lines = {a, piece, b};
  for (uint16_t i = 0; i < 3; ++i) {
    box.Lines[i]->Box = &box;
    box.Lines[i]->BoxIndex = i;
  }
  a->Top = 0;
  a->Height = 230;  // 15.33 px
  piece->Flags |= LineFlag::BesideShapes;  // not a band start: skipped
  // If this piece were taken for the next line, the height would come out as 100 / 15, about 6
  // pixels.
  piece->Top = 100;
  b->Top = 250;  // 16.67 px: one more pixel than 15
  b->Height = 10;
  EXPECT_EQ(a->GetPixelHeight(), 16);
  b->Top = 231;
  EXPECT_EQ(a->GetPixelHeight(), 15);
  EXPECT_EQ(b->GetPixelHeight(), 1) << "never 0";
  // The box is destroyed before the paragraph, so lines still attached to it would clear slots in
  // a dead object when the paragraph releases them.
  for (TLine* l : box.Lines) l->Box = nullptr;
}

// --- zoom widths ---

// The stand-in for the formatter's pass at the zoom: each character's layout width scaled
// to the zoom, rounded up (fonts at the zoom that run wide) or down (narrow), tabs jumping
// to their layout stop.
std::vector<int32_t> gLayoutPositions;
bool gWide = true;
// Counts the measurements, which shows whether cached widths were reused.
int gMeasured = 0;

// Appends Count + 1 pixel boundaries to `positions`. It reads the layout from gLayoutPositions and
// not from the line, so a test must copy the positions of the line about to be measured there
// first.
void StandInMeasurer(TLine& line, int32_t zoomX, int32_t, std::vector<int32_t>& positions) {
  ++gMeasured;
  TTextBufferGuard guard;
  const char16_t* text = line.Par->GetPlainText() + line.Start;
  // Sixteenths of a pixel times a percentage, divided by 16 * 100, gives pixels at the zoom.
  positions.push_back(MulDiv(gLayoutPositions[0], zoomX, 1600));
  for (int32_t i = 0; i < line.Count; ++i) {
    // Widened to 64 bits before the product. For a width of 117 at 133% it is 15561, so 9.73
    // pixels become 10 when wide and 9 when narrow.
    const int64_t scaled = int64_t{gLayoutPositions[i + 1] - gLayoutPositions[i]} * zoomX;
    int32_t w = static_cast<int32_t>(gWide ? (scaled + 1599) / 1600 : scaled / 1600);
    // A tab's width is what remains from the pen to its stop, and 0 when wide text has already run
    // past the stop; a negative width would move the pen backwards.
    if (text[i] == SpecialChar::Tab) w = std::max(0, MulDiv(gLayoutPositions[i + 1], zoomX, 1600) - positions.back());
    positions.push_back(positions.back() + w);
  }
}

class ZoomWidths : public LinePool {
 protected:
  void SetUp() override {
    LinePool::SetUp();
    // Installed after the base set-up and removed before the base tear-down, so the hook exists
    // only for this fixture's tests.
    SetZoomLineMeasurer(StandInMeasurer);
    gMeasured = 0;
  }
  void TearDown() override {
    SetZoomLineMeasurer(nullptr);
    LinePool::TearDown();
  }
};

TEST_F(ZoomWidths, SpreadWidthsAddUpToTheZoomedLineAndStayNearTheLayout) {
  // 7.3 px per letter at 100%: every zoom has a fraction to spread. The line ends at a tab.
  const std::u16string text = std::u16string(u"Wording of a line") + SpecialChar::Tab;
  std::vector<int32_t> widths(text.size(), 117);
  widths.back() = 16 * 40;
  for (int32_t zoom : {50, 75, 100, 133, 200}) {
    for (int32_t alignment : {0, 2}) {
      for (bool wide : {true, false}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom << " alignment " << alignment << " wide " << wide);
        gWide = wide;
        auto doc = NewDoc();
        doc->SetZoom(zoom);
        auto par = doc->CreatePar();
        // The extra full stop keeps the line's tab from being the last character of the paragraph.
        par->AppendText(text + u".");
        SetParFormatField(par->Format, TParProp::Alignment, alignment);
        TLine* line = AddLine(*par, static_cast<int32_t>(text.size()), widths, 16 * 30 + 5);
        gLayoutPositions = line->Positions;
        EnsureZoomWidths(*line);
        ASSERT_TRUE(line->Has(LineFlag::ZoomWidths));

        const auto& P = line->Positions;
        const int32_t start = MulDiv(P[0], zoom, 1600);
        int64_t pen = start;
        // Measured in 1/1600 of a zoomed pixel, to compare without rounding. The two pixels
        // allowed left-aligned are layout pixels and grow with the zoom: at 100% the limit is 3200
        // + 1600, three pixels, and at 200% it is 6400 + 1600, five.
        const int64_t tolerance = int64_t{zoom} * 16 * (alignment == 0 ? 2 : 1) + 1600;
        for (int32_t i = 0; i < line->Count; ++i) {
          // The cache is read one entry ahead of the character index: character i has its width at
          // 1 + i. The line starts the paragraph, so no further offset is needed.
          pen += par->WidthCache[1 + static_cast<std::size_t>(i)];
          if (text[static_cast<std::size_t>(i)] != u' ' && i + 1 < line->Count) {
            // No drawn character strays from its layout end by more than the tolerance
            // plus the pixel the next character corrects.
            EXPECT_LE(std::abs(pen * 1600 - int64_t{P[static_cast<std::size_t>(i) + 1]} * zoom), tolerance) << "char " << i;
          }
        }
        const int32_t zoomedTotal = MulDiv(P.back(), zoom, 1600) - start;
        EXPECT_EQ(pen - start, zoomedTotal) << "the tab lands on its stop at the zoom";
        // GetCharX maps the drawn end back to 100%.
        int64_t q = (pen - start) * 100 / zoom;
        if ((pen - start) * 100 % zoom >= 50) ++q;
        EXPECT_EQ(line->GetCharX(line->Count), line->UnzoomedX + q);
        // The zoom cancels out, leaving 485 / 16, so the line starts at pixel 30 whatever the
        // zoom.
        EXPECT_EQ(line->UnzoomedX, MulDiv(P[0], zoom, zoom * 16));
      }
    }
  }
  // The loops end with false, and the flag is global.
  gWide = true;
}

TEST_F(ZoomWidths, WithoutSpreadingTheDriftWouldGrow) {
  // The same line measured wide, summed plainly, runs far ahead of the layout at 133%.
  const int32_t zoom = 133;
  std::vector<int32_t> P{0};
  for (int i = 0; i < 40; ++i) P.push_back(P.back() + 117);
  std::vector<uint16_t> measured, spread(40);
  for (int i = 0; i < 40; ++i) measured.push_back(static_cast<uint16_t>((117 * zoom + 1599) / 1600));
  const std::u16string text(40, u'x');
  TZoomSpreadLine line{P.data(), text.data(), 40, 0, false, zoom};
  SpreadZoomWidths(line, measured.data(), spread.data());
  const int32_t naive = std::accumulate(measured.begin(), measured.end(), 0);
  const int32_t spreadSum = std::accumulate(spread.begin(), spread.end(), 0);
  const int32_t exact = MulDiv(P.back(), zoom, 1600);
  // Rounded up, a character takes 10 pixels instead of 9.73, so 40 of them make 400 where the
  // layout asks for 389. The gap of 11 would keep growing with the length of the line.
  EXPECT_GT(naive - exact, 5);
  EXPECT_LE(std::abs(spreadSum - exact), 3);
}

TEST_F(ZoomWidths, ToleranceIsTwoPixelsLeftAlignedOneRightAlignedAndAfterASpace) {
  // Characters 10 px wide in layout at 100%; the measured widths differ.
  struct Case {
    const char* Name;
    std::u16string Text;
    int32_t Alignment;
    std::vector<uint16_t> Measured;
    std::vector<uint16_t> Expected;
  };
  const std::u16string tab(1, SpecialChar::Tab);
  // Layout ends fall at 10, 20, 30 and so on, and a correction moves the previous character by one
  // pixel. For 11, 11, 11, 11 the pen reaches 22 against 20, so the first becomes 10 and the pen
  // 21; then 32 against 30 shrinks the second, and 42 against 40 the third. The last has no
  // successor to correct it and stays 11. With 16, 16 before a tab the pen is at 31 after one
  // correction, past the stop at 30, so the tab gets 0.
  const Case cases[] = {
      {"one pixel ahead is tolerated left-aligned", u"xxxxxx", 0, {11, 10, 10, 10, 10, 10}, {11, 10, 10, 10, 10, 10}},
      {"but corrected right-aligned", u"xxxxxx", 2, {11, 10, 10, 10, 10, 10}, {10, 10, 10, 10, 10, 10}},
      {"and justified", u"xxxxxx", 3, {11, 10, 10, 10, 10, 10}, {10, 10, 10, 10, 10, 10}},
      {"after a space one pixel is the limit", u"xx xxx", 0, {11, 10, 10, 10, 10, 10}, {11, 10, 9, 10, 10, 10}},
      {"two pixels ahead: the previous shrinks", u"xxxx", 0, {11, 11, 11, 11}, {10, 10, 10, 11}},
      {"two pixels behind: the previous grows", u"xxxx", 0, {9, 9, 9, 9}, {10, 10, 10, 9}},
      {"a tab jumps to its stop", u"xx" + tab + u"x", 0, {11, 11, 5, 10}, {10, 11, 9, 10}},
      {"a tab never pulls back", u"xx" + tab + u"x", 0, {16, 16, 0, 10}, {15, 16, 0, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto n = c.Text.size();
    std::vector<int32_t> P;
    for (std::size_t i = 0; i <= n; ++i) P.push_back(static_cast<int32_t>(i) * 160);
    std::vector<uint16_t> out(n);
    TZoomSpreadLine line{P.data(), c.Text.data(), static_cast<int32_t>(n), c.Alignment, false, 100};
    SpreadZoomWidths(line, c.Measured.data(), out.data());
    EXPECT_EQ(out, c.Expected);
  }
}

// The widths sit in one cache per paragraph, while validity is flagged per line. Re-measuring one
// line after a zoom change must therefore clear the flag on the others, or they would read widths
// of the old zoom.
TEST_F(ZoomWidths, ChangingTheZoomInvalidatesEveryLineOfTheParagraph) {
  auto doc = NewDoc();
  auto par = doc->CreatePar();
  par->AppendText(u"abcdef.");
  TLine* a = AddLine(*par, 3, {160, 160, 160});
  TLine* b = AddLine(*par, 3, {160, 160, 160}, 480);
  gLayoutPositions = a->Positions;
  EXPECT_EQ(a->GetCharX(3), 30);
  gLayoutPositions = b->Positions;
  EXPECT_EQ(b->GetCharX(0), 30);
  EXPECT_EQ(gMeasured, 2);
  EXPECT_EQ(b->GetCharX(2), 50) << "valid widths are not measured again";
  EXPECT_EQ(gMeasured, 2);
  doc->SetZoom(150);
  gLayoutPositions = a->Positions;
  a->GetCharX(1);
  EXPECT_FALSE(b->Has(LineFlag::ZoomWidths)) << "the other line of the paragraph is invalid too";
  gLayoutPositions = b->Positions;
  // GetCharX answers in pixels at 100%, so the line still ends at 60 when drawn at 150%.
  EXPECT_EQ(b->GetCharX(3), 60);
  EXPECT_EQ(gMeasured, 4);
}

TEST_F(ZoomWidths, NoMeasurerNoWidths) {
  SetZoomLineMeasurer(nullptr);
  TPar par(nullptr);
  par.AppendText(u"ab");
  TLine* line = AddLine(par, 2);
  EXPECT_THROW(line->GetCharX(1), std::logic_error);
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

class NoteRefs : public LinePool {};

TEST_F(NoteRefs, NotesWhoseMarksEndInTheLineAreCollectedAndJoined) {
  auto doc = NewDoc();
  // Three footnotes in consecutive note paragraphs 5, 6 and 9, and one endnote.
  struct Note {
    uint8_t Kind;
    int32_t Par;
  };
  const Note notes[] = {{kFootnote, 5}, {kFootnote, 6}, {kEndnote, 7}, {kFootnote, 9}};
  std::vector<TObjHandle> marks;
  for (const Note& n : notes) {
    auto container = std::make_unique<TField>();
    container->Kind = TRangeKind::NoteContainer;
    container->NoteKind = n.Kind;
    container->Range = {{n.Par, 0}, {n.Par, 4}};
    auto mark = std::make_unique<TField>();
    mark->Kind = TRangeKind::NoteReference;
    // Container and mark are linked while both are still at hand; the next calls move them into
    // the document, and from then on the mark is known by its handle.
    LinkNoteObjects(*container, *mark);
    doc->AddRangeObject(std::move(container));
    marks.push_back(doc->AddRangeObject(std::move(mark)));
  }
  auto par = doc->CreatePar();
  std::vector<int32_t> tagOffsetAfterMark;
  for (TObjHandle m : marks) {
    par->AppendText(u"word ");
    par->AppendTag(TTagKind::RangeBegin, m);
    par->AppendText(u"1");
    par->AppendTag(TTagKind::RangeEnd, m);
    tagOffsetAfterMark.push_back(static_cast<int32_t>(par->Text.Size()));
  }
  // Line 1 holds the first three marks, line 2 the last.
  TLine* first = AddLine(*par, 18);
  // Set before the second line is created, because that line takes its TagStart from here. The
  // default of two bytes per character would leave out the range tags around the marks.
  first->TagLength = tagOffsetAfterMark[2];
  TLine* second = AddLine(*par, 6);
  second->TagLength = tagOffsetAfterMark[3] - tagOffsetAfterMark[2];

  // Passing null makes a new fragment, passing an existing one adds to it; the caller releases it
  // either way. Paragraphs 5 and 6 are neighbours and become one range, while 9 stands apart.
  TCompoundFragment* footnotes = first->CollectNoteRefs(kFootnote, nullptr);
  ASSERT_EQ(footnotes->GetCount(), 1);
  EXPECT_EQ(footnotes->GetRange(0).Start.Par, 5);
  EXPECT_EQ(footnotes->GetRange(0).End.Par, 6) << "the next paragraph's note extends the range";
  second->CollectNoteRefs(kFootnote, footnotes);
  ASSERT_EQ(footnotes->GetCount(), 2) << "a note further on gets a range of its own";
  EXPECT_EQ(footnotes->GetRange(1).Start.Par, 9);
  ReleaseFragment(footnotes);

  TCompoundFragment* endnotes = second->CollectNoteRefs(kEndnote, nullptr);
  // A line without matching notes still yields a fragment, an empty one, which the next call can
  // fill.
  EXPECT_TRUE(IsEmpty(endnotes));
  first->CollectNoteRefs(kEndnote, endnotes);
  ASSERT_EQ(endnotes->GetCount(), 1);
  EXPECT_EQ(endnotes->GetRange(0).Start.Par, 7);
  ReleaseFragment(endnotes);
  ResetLines(*par, false, 0);
}

TEST_F(ZoomWidths, APinnedParagraphStaysPinnedAndTheBuffersBalanced) {
  auto doc = NewDoc();
  doc->SetZoom(133);
  auto par = doc->CreatePar();
  par->AppendText(u"pinned text.");
  TLine* line = AddLine(*par, 11, std::vector<int32_t>(11, 117));
  gLayoutPositions = line->Positions;
  CacheParPlainText(*par);
  const int depth = TextBufferDepth();
  line->GetCharX(11);
  EXPECT_EQ(TextBufferDepth(), depth);
  EXPECT_EQ(PinnedPlainText().Par, par.get()) << "re-measuring does not unpin the painter's paragraph";
  // The pin refers to the paragraph by address, so it is dropped before the paragraph goes away.
  ClearParPlainTextCache();
  ResetLines(*par, false, 0);
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

class SpaceBefore : public LinePool {
 protected:
  void SetUp() override {
    LinePool::SetUp();
    // Every paragraph reports the same 240, so a result of 0 or 240 shows only whether the line
    // was chosen to carry the space.
    SetParSpaceBefore([](const TPar&) { return 240; });
  }
  void TearDown() override {
    SetParSpaceBefore(nullptr);
    LinePool::TearDown();
  }
};

TEST_F(SpaceBefore, OnlyTheLinesThatStartTheTextGetIt) {
  const std::u16string pageBreak(1, SpecialChar::PageBreak);
  struct Case {
    const char* Name;
    std::u16string Text;
    std::vector<int32_t> Counts;
    uint32_t Line0Flags;
    uint32_t Line1Flags;
    std::vector<int32_t> Expected;
  };
  // A second line gets the space when the line before it is a drop cap or a lone page break, or
  // when both are pieces of the first band. A lone break gets none itself unless its paragraph is
  // joined to the previous one.
  const Case cases[] = {
      {"second line of plain text", u"abcdef", {3, 3}, 0, 0, {240, 0}},
      {"after a drop-cap line", u"abcdef", {1, 5}, LineFlag::DropCap, 0, {240, 240}},
      {"after a lone page break", pageBreak + u"abc", {1, 3}, 0, 0, {0, 240}},
      {"a piece of the first band", u"abcdef", {3, 3}, LineFlag::FirstBand, LineFlag::FirstBand, {240, 240}},
      {"joined to the previous paragraph", pageBreak + u"abc", {1, 3}, LineFlag::JoinedPrev, 0, {240, 240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPar par(nullptr);
    AppendModelText(par, c.Text);
    TLine* l0 = AddLine(par, c.Counts[0]);
    TLine* l1 = AddLine(par, c.Counts[1]);
    // Added to the flags NewLine has set, not assigned over them.
    l0->Flags |= c.Line0Flags;
    l1->Flags |= c.Line1Flags;
    EXPECT_EQ(l0->GetSpaceBefore(), c.Expected[0]);
    EXPECT_EQ(l1->GetSpaceBefore(), c.Expected[1]);
    ResetLines(par, false, 0);
  }
}

}  // namespace
}  // namespace qlx
