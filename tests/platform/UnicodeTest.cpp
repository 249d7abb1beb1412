/*
 * Checks the UTF-8 and UTF-16 conversions in both directions, with malformed input replaced by
 * U+FFFD, not dropped or rejected.
 */
#include "platform/Unicode.h"

#include <gtest/gtest.h>

namespace qlx::platform {
namespace {

TEST(Unicode, RoundTripsEveryPlane) {
  const String samples[] = {u"", u"plain", u"\u00e9t\u00e9", u"\u4e2d\u6587", u"\U0001F600 smile"};
  for (const String& text : samples) {
    SCOPED_TRACE(Utf16ToUtf8(text));
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
  }
}

// Each bad byte gives its own U+FFFD: the two bytes E2 82 become two, not one for the whole
// sequence.
TEST(Unicode, MalformedInputBecomesReplacementCharacters) {
  struct Case {
    std::string utf8;
    String expected;
  } cases[] = {
      {"a\x80" "b", u"a\uFFFDb"},                // stray continuation byte
      {"\xC0\xAF", u"\uFFFD\uFFFD"},             // overlong slash
      {"\xE2\x82", u"\uFFFD\uFFFD"},             // truncated sequence
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},   // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.expected);
  }
}

TEST(Unicode, LoneSurrogateBecomesReplacementInUtf8) {
  // Built from units because a string literal can't hold a lone surrogate.
  const String lone = {u'a', char16_t(0xD800), u'b'};
  // The literal is split so that b isn't read as another hex digit of \xBD.
  EXPECT_EQ(Utf16ToUtf8(lone), "a\xEF\xBF\xBD" "b");
}

}  // namespace
}  // namespace qlx::platform
