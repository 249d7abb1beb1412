#include "engine/model/formats/Style.h"
#include "engine/operations/undo/SubOperation.h"
#include "platform/Unicode.h"
#include "ui/dialogs/styles/StyleCommands.h"
#include "ui/dialogs/styles/StyleEditor.h"
#include "ui/dialogs/styles/StyleTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qlx {
namespace {

// Normal (0), Body (1, on Normal), Quote (2, on Body), Aside (3, on Normal), Small (4, on Quote).
void FillStyleRulesList(TStyleList& styles) {
  const struct {
    const char16_t* Name;
    int32_t Base;
  } rows[] = {{u"Normal", kNoStyle}, {u"Body", 0}, {u"Quote", 1}, {u"Aside", 0}, {u"Small", 2}};
  for (const auto& row : rows) {
    auto style = std::make_unique<TStyle>(&styles);
    style->Name = style->DisplayName = row.Name;
    style->BasedOn = row.Base;
    style->StyleId = styles.Count() == 0 ? 0 : -1;
    styles.AddStyle(std::move(style));
  }
}

std::vector<std::string> NamesOf(const TStyleList& styles) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < styles.Count(); ++i) names.push_back(platform::Utf16ToUtf8(styles[i].Name));
  return names;
}

TEST(StyleNameRules, BlankTooLongAndTakenNamesAreRefused) {
  TStyleList styles;
  FillStyleRulesList(styles);
  const struct {
    String Name;
    int32_t Index;
    const char* Problem;
  } cases[] = {
      {u"", 1, "This value cannot be blank."},
      {String(255, u'x'), 1, ""},
      {String(256, u'x'), 1, "Style name cannot be longer than 255 characters."},
      {u"Body", 1, ""},  // a style keeps its own name
      {u"quote", 1, "Style \"quote\" is already present in the style list."},
      {u"Fresh", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name.size());
    EXPECT_EQ(StyleNameProblem(styles, c.Index, c.Name), c.Problem);
  }
}

// The tree shows each style under its base, in name order; the list is flat and sorted.
TEST(StyleRowsOrder, TreeByBaseAndFlatList) {
  TStyleList styles;
  FillStyleRulesList(styles);
  EXPECT_EQ(StyleTreeItems(styles, StyleRows(styles, true)),
            (std::vector<std::string>{"Normal", " Aside", " Body", "  Quote", "   Small"}));
  EXPECT_EQ(StyleTreeItems(styles, StyleRows(styles, false)),
            (std::vector<std::string>{"Aside", "Body", "Normal", "Quote", "Small"}));
}

// Silent deletion takes the derived styles along; Normal is never deleted; the highlight
// moves to the deleted style's base and the style to apply follows the indices.
TEST(StyleDeletion, DerivedStylesGoAlongAndIndicesFollow) {
  TFormatStyleListInfo normal(nullptr);
  FillStyleRulesList(normal.Styles);
  int32_t highlighted = -1;
  EXPECT_FALSE(DeleteStyleWithQuestion(normal, 0, true, highlighted));
  EXPECT_EQ(normal.Styles.Count(), 5);

  TFormatStyleListInfo info(nullptr);
  FillStyleRulesList(info.Styles);
  info.StyleToApply = 3;  // Aside
  ASSERT_TRUE(DeleteStyleWithQuestion(info, 1, true, highlighted));
  EXPECT_EQ(NamesOf(info.Styles), (std::vector<std::string>{"Normal", "Aside"}));
  EXPECT_EQ(highlighted, 0);
  EXPECT_EQ(info.StyleToApply, 1);
  EXPECT_TRUE(info.IsChanged(u"Quote"));
  EXPECT_TRUE(info.IsChanged(u"Small"));
}

}  // namespace
}  // namespace qlx
