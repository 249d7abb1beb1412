/*
 * Checks the conversion between double pipes and line breaks in both directions, running the byte
 * and the UTF-16 forms on the same rows so that the two must agree.
 */
#include "foundation/settings/PipeLineBreaks.h"

#include "platform/Unicode.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(PipeLineBreaks, PairsAreReplacedLeftToRight) {
  // Pairs are taken from the left, so in "|||" the first two pipes become the break and the third
  // stays.
  const std::pair<std::string, std::string> toBreaks[] = {
      {"a||b", "a\r\nb"}, {"|||", "\r\n|"}, {"||||", "\r\n\r\n"}, {"a|b", "a|b"}, {"", ""}, {"|", "|"}};
  for (const auto& [pipes, breaks] : toBreaks) {
    SCOPED_TRACE(pipes);
    EXPECT_EQ(PipesToLineBreaks(pipes), breaks);
    EXPECT_EQ(PipesToLineBreaksW(platform::Widen(pipes)), platform::Widen(breaks));
  }
  // Only a CR directly followed by LF converts: in "\r\r\n" the first CR is kept and the second
  // pairs with the LF.
  const std::pair<std::string, std::string> toPipes[] = {
      {"a\r\nb", "a||b"}, {"\r", "\r"}, {"\n\r\n", "\n||"}, {"\r\r\n", "\r||"}, {"a\nb", "a\nb"}};
  for (const auto& [breaks, pipes] : toPipes) {
    SCOPED_TRACE(pipes);
    EXPECT_EQ(LineBreaksToPipes(breaks), pipes);
    EXPECT_EQ(LineBreaksToPipesW(platform::Widen(breaks)), platform::Widen(pipes));
  }
}

TEST(PipeLineBreaks, WideFormKeepsTextBeyondAscii) {
  const String lines = u"\u00E9t\u00E9\r\n\u4E2D\U0001F600";
  EXPECT_EQ(LineBreaksToPipesW(lines), u"\u00E9t\u00E9||\u4E2D\U0001F600");
  EXPECT_EQ(PipesToLineBreaksW(LineBreaksToPipesW(lines)), lines);
}

}  // namespace
}  // namespace qlx
