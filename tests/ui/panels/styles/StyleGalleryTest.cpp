// The Styles panel's gallery items as the painters draw them from a document whose "Steps"
// style numbers its paragraphs: the style's list label comes before its name, and a sample
// that would start beyond 80 % of the item is moved left until its first character, the
// label when there is one, starts there.
#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/panels/styles/StylePanel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qlx {
namespace {

// Where a gallery item's ink lies across it, and the widest run of blank columns inside it.
struct TGalleryInk {
  int32_t Left = 0, Right = 0, WidestGap = 0;
};

TGalleryInk GalleryItemInk(platform::TSurface& item) {
  item.Flush();
  // Inside the frames; the corner inside them shows the item's fill.
  const int32_t top = 2, bottom = item.Height() - 2;
  const platform::TPixel fill = item.PixelAt(3, 3) & 0xFFFFFF;
  std::vector<bool> inked;
  for (int32_t x = 2; x < item.Width() - 2; ++x) {
    bool any = false;
    for (int32_t y = top; y < bottom && !any; ++y) any = (item.PixelAt(x, y) & 0xFFFFFF) != fill;
    inked.push_back(any);
  }
  TGalleryInk ink{-1, -1, 0};
  int32_t gap = 0;
  for (size_t i = 0; i < inked.size(); ++i) {
    const int32_t x = int32_t(i) + 2;
    if (!inked[i]) {
      ++gap;
      continue;
    }
    if (ink.Left < 0) ink.Left = x;
    else ink.WidestGap = std::max(ink.WidestGap, gap);
    ink.Right = x + 1;
    gap = 0;
  }
  return ink;
}

class StyleGalleryItems : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/style_lists.rtf")});
    Boxes = test::InstallHeadlessBoxes();
    Doc = GetActiveDoc();
    ASSERT_NE(Doc, nullptr);
  }
  void TearDown() override { test::StopTestShell(std::move(Session)); }

  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  TDoc* Doc = nullptr;
};

TEST_F(StyleGalleryItems, AListStylesLabelLeadsItsSampleAndCountsForTheShiftLeft) {
  const struct {
    const char* Style;
    int32_t LeftIndent;  // twips given to the style; 0: its own (half an inch, a quarter hanging)
                         // (the items are 600 pixels wide)
    int32_t InkLeft;     // pixels
    bool Label;          // the tab after "1." leaves a gap before the name
  } cases[] = {
      {"Steps", 0, 10 + 24, true},          // the label at the first-line indent
      {"Steps", 7560, 600 * 8 / 10, true},  // moved left until the label starts at 80 %
      {"Tasks", 0, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Style << " at " << c.LeftIndent);
    const int32_t index = Doc->Styles.IndexOfName(platform::Utf8ToUtf16(c.Style));
    ASSERT_GE(index, 0);
    TStyle& style = Doc->Styles[index];
    if (c.LeftIndent > 0) SetParFormatField(style.ParFormat, TParProp::LeftIndent, c.LeftIndent);
    platform::TSurface item;
    ASSERT_TRUE(item.Allocate(600, 34));
    PaintStyleGalleryItem(item, *Doc, style, StyleGalleryText(style), false);
    const TGalleryInk ink = GalleryItemInk(item);
    EXPECT_NEAR(ink.Left, c.InkLeft, 2);
    EXPECT_EQ(ink.WidestGap >= 6, c.Label) << ink.WidestGap;
  }
}

}  // namespace
}  // namespace qlx
