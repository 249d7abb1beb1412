// The list preview on the program's own start-up: where the labels and text bars of the
// gallery's lists land (the label's ink starts where the level's number position puts it and
// is as wide as the same text laid out in a document), when a rectangle cuts a preview off,
// and the centred texts of "no list" and "none".
#include "engine/model/document/Doc.h"
#include "engine/model/formats/AutoList.h"
#include "platform/Surface.h"
#include "foundation/units/Scaling.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/format/FormatPreview.h"
#include "ui/dialogs/numbering/ListGallery.h"
#include "ui/dialogs/numbering/ListPreview.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr uint32_t kBarGrey = 0xC0C0C0;

// The columns and rows of the surface's pixels that are neither white nor bar grey.
TRect InkBounds(const platform::TSurface& s, const TRect& area) {
  TRect ink{area.Right, area.Bottom, area.Left, area.Top};
  for (int32_t y = area.Top; y < area.Bottom; ++y)
    for (int32_t x = area.Left; x < area.Right; ++x) {
      const uint32_t p = s.PixelAt(x, y) & 0xFFFFFF;
      if (p == 0xFFFFFF || p == kBarGrey) continue;
      ink.Left = std::min(ink.Left, x);
      ink.Right = std::max(ink.Right, x + 1);
      ink.Top = std::min(ink.Top, y);
      ink.Bottom = std::max(ink.Bottom, y + 1);
    }
  return ink;
}

class ListPreviewTest : public test::THeadlessShellTest {
 protected:
  void Paint(platform::TSurface& surface, const TListPreviewRequest& request, int32_t width, int32_t height,
             TListPreviewMeasure* measure) {
    EXPECT_TRUE(surface.Allocate(width, height));
    surface.Canvas().FillRect(surface.Bounds(), 0x123456);
    GenerateListPreview(request, ListGalleryDocument(), measure, surface.Bounds(), surface.Canvas());
    surface.Flush();
  }
};

TEST_F(ListPreviewTest, TheLabelStandsAtTheNumberPositionAsWideAsTheSameTextInADocument) {
  TListPreviewRequest request;
  request.List = GalleryEntry(1, 0);  // "1." at left 720, first line -360
  TListPreviewMeasure measure;
  platform::TSurface preview;
  Paint(preview, request, 120, 170, &measure);
  EXPECT_FALSE(measure.Truncated);
  const int32_t ppi = ScreenPixelsPerInch();
  const int32_t number = 720 * ppi / 1440 / 5 + -360 * ppi / 1440 / 5;
  const TRect label = InkBounds(preview, TRect{0, 0, 40, 40});
  ASSERT_LT(label.Left, label.Right);
  EXPECT_GE(label.Left, number + 7);
  EXPECT_LE(label.Left, number + 7 + 2);

  // The same text laid out in a document, in the default format, by the document painters.
  platform::TSurface sample;
  ASSERT_TRUE(sample.Allocate(300, 60));
  TCharFormat format;
  SetDefaultCharFormat(format);
  PaintFontSample(sample, format, u"1.");
  const TRect whole = InkBounds(sample, TRect{2, 2, 298, 58});
  // The sample stands between underscores: its own ink is the middle of the row.
  TRect text{whole.Right, whole.Bottom, whole.Left, whole.Top};
  for (int32_t x = sample.Width() / 2 - 30; x < sample.Width() / 2 + 30; ++x)
    for (int32_t y = 2; y < 58; ++y) {
      const uint32_t p = sample.PixelAt(x, y) & 0xFFFFFF;
      if (p == 0xFFFFFF || p == kBarGrey) continue;
      if (y >= whole.Bottom - 2) continue;  // the underscores' row
      text.Left = std::min(text.Left, x);
      text.Right = std::max(text.Right, x + 1);
    }
  EXPECT_EQ(label.Right - label.Left, text.Right - text.Left);

  // Each item: a grey bar after the label on its first line, one from the text indent below.
  const int32_t barRow = (label.Top + label.Bottom) / 2;
  int32_t barStart = -1;
  for (int32_t x = label.Right; x < 120 && barStart < 0; ++x)
    for (int32_t y = barRow - 4; y <= barRow + 4; ++y)
      if ((preview.PixelAt(x, y) & 0xFFFFFF) == kBarGrey) barStart = x;
  EXPECT_GE(barStart, label.Right + 5);
  EXPECT_LE(barStart, label.Right + 9);
}

TEST_F(ListPreviewTest, ARectangleTooSmallCutsThePreviewOff) {
  struct TCase {
    int Kind;
    int32_t Width, Height;
    bool Truncated;
  };
  const std::vector<TCase> cases = {
      {1, 120, 170, false},
      {1, 120, 30, true},
      {1, 3, 170, true},
      {2, 120, 170, true},  // fewer than nine levels shown
      {2, 400, 700, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Kind << " " << c.Width << "x" << c.Height);
    TListPreviewRequest request;
    request.List = GalleryEntry(c.Kind, 0);
    request.Level = 0;
    TListPreviewMeasure measure;
    platform::TSurface preview;
    Paint(preview, request, c.Width, c.Height, &measure);
    EXPECT_EQ(measure.Truncated, c.Truncated);
    EXPECT_GE(measure.Needed.Right, c.Width + (c.Truncated ? 20 : 0));
    EXPECT_GE(measure.Needed.Bottom, c.Height);
  }
}

TEST_F(ListPreviewTest, NoListAndNoneAreCentred) {
  for (const TListPreviewSubject subject : {TListPreviewSubject::NoList, TListPreviewSubject::None}) {
    TListPreviewRequest request;
    request.Subject = subject;
    platform::TSurface preview;
    Paint(preview, request, 120, 80, nullptr);
    const TRect ink = InkBounds(preview, preview.Bounds());
    ASSERT_LT(ink.Left, ink.Right);
    EXPECT_NEAR(ink.Left + ink.Right, 120, 3);
    EXPECT_NEAR(ink.Top + ink.Bottom, 80, 6);
  }
}

}  // namespace
}  // namespace qlx
