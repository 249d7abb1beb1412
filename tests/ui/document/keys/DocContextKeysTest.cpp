#include "ui/document/keys/DocContextKeys.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// The event of each typed key: the space 12300, digits 12200-12209 (the keypad's 0 too),
// letters 12100-12125 whatever their case; other keys have none.
TEST(DocContextKeysTest, TypedKeysChooseTheirOwnSound) {
  struct Case {
    uint32_t key;
    int32_t event;
  };
  const Case cases[] = {{32, 12300}, {'0', 12200}, {'9', 12209}, {96, 12200}, {'A', 12100}, {'Z', 12125},
                        {'a', 12100}, {'z', 12125}, {'@', 0},    {'[', 0},     {31, 0},      {97 + 26, 0},
                        {0xC4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(KeystrokeSoundEvent(c.key), c.event);
  }
}

}  // namespace
}  // namespace qlx
