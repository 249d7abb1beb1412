#include "foundation/text/LangManager.h"

#include "foundation/colors/ColorModes.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(LangManagerTest, NamesAndTheRecentList) {
  EXPECT_EQ(GetLanguageName(1024), u"<none>");
  EXPECT_EQ(GetLanguageName(int32_t(0x80000000)), u"<none>");
  EXPECT_EQ(GetLanguageName(1142), u"Latin");
  EXPECT_EQ(GetLanguageName(1033), u"English (United States)");
  EXPECT_EQ(GetLanguageName(1031), u"German (Germany)");
  EXPECT_EQ(GetLanguageName(77777), u"<Unknown language (ID: 77777)>");

  TLangManager manager;
  for (int32_t language : {1031, 1033, 1036}) manager.AddRecentLanguage(language);
  manager.AddRecentLanguage(1033);  // third from the front moves up, no duplicate
  EXPECT_EQ(manager.RecentLanguages(), (std::vector<int32_t>{1033, 1036, 1031}));
  manager.AddRecentLanguage(1024);
  EXPECT_EQ(manager.RecentLanguages().size(), 3u);
  for (int32_t language = 2000; language < 2008; ++language) manager.AddRecentLanguage(language);
  EXPECT_EQ(manager.RecentLanguages().size(), 8u);
  EXPECT_EQ(manager.RecentLanguages().front(), 2007);
}

TEST(ColorModesTest, BuiltInSchemesAndModes) {
  EXPECT_EQ(BuiltInSchemeName(0), u"Standard");
  EXPECT_EQ(BuiltInSchemeName(16), u"Plum Aroma");
  EXPECT_EQ(BuiltInScheme(0), TColorScheme());
  // The dark mode starts from "Sleepwalker's Fantasy", the custom one from "Arctic Kiss".
  EXPECT_EQ(BuiltInSchemeName(8), u"Sleepwalker's Fantasy");
  EXPECT_EQ(BuiltInColorMode(1).Scheme, BuiltInScheme(8));
  EXPECT_EQ(BuiltInColorMode(2).Scheme, BuiltInScheme(9));
  EXPECT_EQ(BuiltInColorMode(1).UiColor, 0x202020u);
  // "Coastal Wind" sets nine entries; the rest stay unset.
  const TColorScheme coastal = BuiltInScheme(7);
  EXPECT_EQ(coastal.Colors[0], -1);
  EXPECT_EQ(coastal.Colors[1], 0x00C0C0C0);
  EXPECT_EQ(coastal.Colors[8], 0x00B8AB34);
  EXPECT_EQ(coastal.Colors[9], -1);
  EXPECT_EQ(ColorSchemeToText(BuiltInScheme(1)).size(), 8u * 13u);  // thirteen entries set
}

}  // namespace
}  // namespace qlx
