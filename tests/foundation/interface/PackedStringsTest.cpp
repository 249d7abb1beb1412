/*
 * Checks lookups in a packed table that maps numeric keys to texts. A small table built by hand
 * gives the exact answers, cut copies of it test the bounds, and the program's own hint table
 * shows real data. Lookups give views into the table, so the table has to outlive them.
 */
#include "foundation/interface/PackedStrings.h"

#include "foundation/interface/Resources.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

// A table built by hand: keys 10, 20, 30 with texts stored out of key order.
std::string SmallTable() {
  std::string t;
  auto put = [&t](uint32_t v) {
    for (int i = 0; i < 4; ++i) t += char(v >> (8 * i));
  };
  // The count takes 4 bytes and each of the three entries 8, so the texts begin at 28. A text word
  // keeps the length in its low ten bits and the offset above them: "twenty" is 28 * 1024 + 6 =
  // 28678.
  const uint32_t head = 4 + 8 * 3;
  put(3);
  put(10), put(20), put(30);
  put(((head + 6) << 10) | 3);  // "ten"
  put((head << 10) | 6);        // "twenty"
  put(((head + 9) << 10) | 0);  // empty text
  t += "twentyten";
  return t;
}

// Key 30 has an empty text and gives the same result as an absent key, so a lookup cannot tell the
// two apart.
TEST(PackedStringsTest, LookupFindsKeysAndNothingBetweenOrBeyond) {
  const std::string table = SmallTable();
  const struct {
    uint32_t Key;
    const char* Text;
  } cases[] = {{10, "ten"}, {20, "twenty"}, {30, ""}, {9, ""}, {15, ""}, {31, ""}, {0, ""}, {0xFFFFFFFF, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    EXPECT_EQ(LookupPackedString(table, c.Key), c.Text);
  }
  const auto list = LoadPackedStrings(table);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].Key, 20u);
  EXPECT_EQ(list[1].Text, "twenty");
}

// The table needs 28 bytes before its texts and 37 in all. Cutting to 20 splits the entries;
// cutting to 33 leaves both texts ending past the data.
TEST(PackedStringsTest, DamagedTablesGiveNothingInsteadOfReadingPastTheirEnd) {
  const std::string table = SmallTable();
  const struct {
    const char* What;
    std::string Data;
  } cases[] = {
      {"empty", std::string()},
      {"count zero", std::string(4, '\0')},
      {"count beyond the data", table.substr(0, 20)},
      {"texts cut off", table.substr(0, table.size() - 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    for (uint32_t key : {10u, 20u}) {
      const std::string_view text = LookupPackedString(c.Data, key);
      EXPECT_TRUE(text.empty() || (text.data() >= c.Data.data() && text.data() + text.size() <= c.Data.data() + c.Data.size()));
    }
    EXPECT_LE(LoadPackedStrings(c.Data).size(), 3u);
  }
}

TEST(PackedStringsTest, TheProgramsHintTableAnswersByCommand) {
  const auto table = FindResource("COMMANDHINTS", "COMMANDHINTS");
  ASSERT_TRUE(table);
  EXPECT_EQ(LookupPackedString(*table, 100), "Create a new document");
  EXPECT_EQ(LookupPackedString(*table, 212200), "Font size");
  // A caption that only menus give a command is no hint.
  EXPECT_EQ(LookupPackedString(*table, 1500), "");
  EXPECT_EQ(LookupPackedString(*table, 99), "");
}

}  // namespace
}  // namespace qlx
