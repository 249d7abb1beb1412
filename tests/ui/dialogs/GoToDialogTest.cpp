#include "ui/dialogs/GoToDialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qlx {
namespace {

// The number typed in Go To, from the caret on object 3 (index 2) of 10: absolute numbers
// within the range, relative ones held at the first and the last object.
TEST(GoToTargetIndex, AbsoluteNumbersAreCheckedAndRelativeOnesHeld) {
  const TGoToCount count{2, 10};
  struct TCase {
    const char* Text;
    std::optional<int32_t> Index;
  };
  const TCase cases[] = {
      {"", 3}, {"7", 6}, {"+20", 9}, {"-5", 0}, {"+1", 3}, {"11", std::nullopt}, {"0", std::nullopt},
      {"+0", std::nullopt}, {"x", std::nullopt}, {"+", std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    std::string error;
    EXPECT_EQ(GoToTargetIndex(c.Text, count, error), c.Index);
    EXPECT_EQ(error.empty(), c.Index.has_value());
  }
}

}  // namespace
}  // namespace qlx
