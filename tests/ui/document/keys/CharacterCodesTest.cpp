// The rules that turn a typed code into a character: OEM, ANSI and Unicode levels, decimal and
// hexadecimal, and the codes refused.
#include "ui/document/keys/CharacterCodes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qlx {
namespace {

TEST(CharacterCodesTest, CodesFollowTheLevelOfTheirLeadingZeros) {
  const struct {
    const char* Code;
    std::optional<char16_t> Expected;
  } cases[] = {
      {"65", u'A'},             // OEM code page
      {"130", u'\u00E9'},       // OEM 130 is e acute; ANSI 130 would be a low quote
      {"0130", u'\u201A'},      // ANSI (1252)
      {"0169", u'\u00A9'},
      {"00169", u'\u00A9'},     // Unicode
      {"8364", u'\u20AC'},      // above 255: Unicode without the zeros
      {"1", u'\u263A'},         // the OEM symbols of 1 to 31
      {"31", u'\u25BC'},
      {"173", char16_t(31)},    // the soft hyphen is the program's optional hyphen
      {"X263a", u'\u263A'},
      {"X00e9", u'\u00E9'},
      {"0", std::nullopt},      // a zero and nothing after it
      {"", std::nullopt},
      {"01", std::nullopt},     // control codes only at the OEM level
      {"0031", std::nullopt},
      {"0300", u'\u012C'},      // 300 forces Unicode even after one zero
      {"65534", std::nullopt},  // not a character
      {"70000", std::nullopt},
      {"12a", std::nullopt},    // not a decimal number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    EXPECT_EQ(CharacterFromCode(c.Code), c.Expected);
  }
}

}  // namespace
}  // namespace qlx
