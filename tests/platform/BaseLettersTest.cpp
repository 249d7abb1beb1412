#include "platform/BaseLetters.h"

#include <gtest/gtest.h>

#include <utility>

namespace qlx::platform {
namespace {

// Index headings group words under the letter without its accent; letters that are no
// accented form of another keep their own heading.
TEST(BaseLettersTest, AccentedLettersGiveTheirBaseLetter) {
  const std::pair<char16_t, char16_t> cases[] = {
      {u'\u00C9', u'E'},  // É
      {u'\u00E5', u'a'},  // å
      {u'\u00D6', u'O'},  // Ö
      {u'\u0108', u'C'},  // Ĉ
      {u'\u1E9E', u'\u1E9E'},  // capital sharp s: no decomposition
      {u'\u00D8', u'\u00D8'},  // Ø is a letter of its own
      {u'A', u'A'},
      {u'7', u'7'},
  };
  for (const auto& [letter, base] : cases) {
    SCOPED_TRACE(static_cast<int>(letter));
    EXPECT_EQ(BaseLetterOf(letter), base);
  }
}

}  // namespace
}  // namespace qlx::platform
