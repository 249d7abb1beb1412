#include "ui/dialogs/insert/TocDialog.h"

#include "engine/model/formats/Style.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <memory>

namespace qlx {
namespace {

// Custom styles are written level by level, each level's styles in the style list's order.
TEST(TocStyleLevels, LevelOneFirstThenEachLevelInListOrder) {
  TStyleList styles;
  for (const char16_t* name : {u"Alpha", u"Beta", u"Gamma", u"Delta"}) {
    auto style = std::make_unique<TStyle>(&styles);
    style->Name = style->DisplayName = name;
    styles.AddStyle(std::move(style));
  }
  EXPECT_EQ(platform::Utf16ToUtf8(BuildTocStyleLevels(styles, {2, 1, 2, 0})), "Beta,1,Alpha,2,Gamma,2");
  EXPECT_EQ(BuildTocStyleLevels(styles, {0, 0, 0, 0}), u"");
  std::vector<int32_t> levels;
  ASSERT_TRUE(styles.ParseTOCStyleLevels(BuildTocStyleLevels(styles, {2, 1, 2, 0}), levels));
  EXPECT_EQ(levels, (std::vector<int32_t>{2, 1, 2, 0}));
}

}  // namespace
}  // namespace qlx
