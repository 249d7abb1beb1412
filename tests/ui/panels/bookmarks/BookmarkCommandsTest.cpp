// The names New bookmark and Rename bookmark accept: the reserved name is refused in any case
// before the characters are looked at; quotes, separators and a leading digit are refused;
// letters of any script, digits after the first place and "_" are taken.
#include "ui/panels/bookmarks/BookmarkCommands.h"

#include "foundation/forms/MessageDialogs.h"
#include "platform/Unicode.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(BookmarkCommandsTest, NamesFollowTheRulesOrSayWhyNot) {
  struct TCase {
    String Name;
    const char* Message;  // nullptr: accepted
  };
  const char* reserved = "\"_PictureBullets\" is a reserved bookmark name. Please choose another name.";
  const char* characters =
      "A bookmark name can contain only letters, digits, and underscores, and cannot begin with a digit.";
  const TCase cases[] = {
      {u"", "This value cannot be blank."},
      {u"_picturebullets", reserved},
      {u"_PICTUREBULLETS", reserved},
      {u"1abc", characters},
      {u"a-b", characters},
      {u"two words", characters},
      {u"it\u2019s", characters},
      {u"\u00ABquoted\u00BB", characters},
      {u"_1abc", nullptr},
      {u"abc_1", nullptr},
      {u"\u00DCberblick", nullptr},
      {u"\u0412\u0432\u0435\u0434\u0435\u043D\u0438\u0435", nullptr},
  };
  test::TScriptedBoxes boxes;
  for (const TCase& c : cases) {
    boxes.Boxes->Shown.clear();
    const std::string name = platform::Utf16ToUtf8(c.Name);
    EXPECT_EQ(BookmarkNameFollowsRules(c.Name), c.Message == nullptr) << name;
    if (!c.Message) {
      EXPECT_TRUE(boxes.Boxes->Shown.empty()) << name;
      continue;
    }
    ASSERT_EQ(boxes.Boxes->Shown.size(), 1u) << name;
    EXPECT_EQ(boxes.Boxes->Shown[0].Text, c.Message) << name;
  }
}

}  // namespace
}  // namespace qlx
