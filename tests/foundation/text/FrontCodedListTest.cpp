/*
 * Checks in-place expansion of front-coded lists, where a leading code character in a column
 * stands for the characters shared with the same column of the previous expanded line.
 */
#include "foundation/text/FrontCodedList.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(FrontCodedList, EachColumnSharesItsOwnPrefix) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Stored, Expanded;
  };
  // The count is the code minus 13: \x0F takes two characters, "ab", and \x12 takes five, "house".
  // The first line has no predecessor, so it stays as stored.
  const std::vector<TCase> cases = {
      {"two columns", {"abc\tdef", "\x0F" "x\t\x0E" "y"}, {"abc\tdef", "abx\tdy"}},
      {"a code past the previous column takes all of it", {"ab", "\x1F" "c"}, {"ab", "abc"}},
      {"a line without a tab expands its left column only", {"abc\tdef", "\x0F" "z"}, {"abc\tdef", "abz"}},
      {"each line builds on the expanded one before", {"house", "\x12" "s", "\x12" "hold"}, {"house", "houses", "household"}},
      {"one line stays", {"\x0F" "x"}, {"\x0F" "x"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> lines = c.Stored;
    ExpandFrontCodedList(lines);
    EXPECT_EQ(lines, c.Expanded);
  }
  std::vector<String> wide = {u"caf\u00E9s", u"\x11-au-lait"};
  ExpandFrontCodedList(wide);
  EXPECT_EQ(wide[1], u"caf\u00E9-au-lait");
}

}  // namespace
}  // namespace qlx
