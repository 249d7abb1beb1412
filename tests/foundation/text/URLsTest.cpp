/*
 * Splits URLs into parts, resolves relative links against a base, reads the target out of shortcut
 * files and packs version texts into one integer. The expected values show which parts are
 * normalised, such as slashes and dot segments, and which are kept as written, such as the case of
 * the scheme.
 */
#include "foundation/text/URLs.h"

#include "platform/Unicode.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(URLs, ParsesTheParts) {
  // Outer blanks are dropped. Path has no leading slash; AbsolutePath records that there was one.
  const TURLComponents c = ParseURL(u"  HTTP://example.org/a/b.html;p?q=1#top ");
  EXPECT_EQ(c.Scheme, u"HTTP");
  EXPECT_EQ(c.Host, u"example.org");
  EXPECT_EQ(c.Path, u"a/b.html");
  EXPECT_TRUE(c.AbsolutePath);
  EXPECT_EQ(c.Parameters, u"p");
  EXPECT_EQ(c.Query, u"q=1");
  EXPECT_EQ(c.Fragment, u"top");
  // With three slashes the drive, not an empty name, ends up as Host, and backslashes in the path
  // become slashes.
  const TURLComponents file = ParseURL(u"file:///C:\\docs\\a.rtf");
  EXPECT_TRUE(file.FileScheme);
  EXPECT_EQ(file.Host, u"C:");
  EXPECT_EQ(file.Path, u"docs/a.rtf");
  EXPECT_EQ(ParseURL(u"//host/x").Scheme, u"http");
  EXPECT_EQ(ParseURL(u"notes/a.txt").Path, u"notes/a.txt");
}

TEST(URLs, ResolvesRelativeLinksAgainstTheBase) {
  struct TCase {
    const char16_t* Base;
    const char16_t* Relative;
    const char16_t* Expected;
  };
  // A relative path replaces what follows the base's last slash: for base b/c/d, "../g" drops d,
  // then c, giving b/g. Surplus ".." steps stop at the root. "?y" keeps path and parameters, and
  // "#s" keeps the query as well.
  const TCase cases[] = {
      {u"http://h/b/c/d;p?q", u"../g", u"http://h/b/g"},
      {u"http://h/b/c/d;p?q", u"?y", u"http://h/b/c/d;p?y"},
      {u"http://h/b/c/d;p?q", u"//other/x", u"//other/x"},
      {u"http://h/a/b", u"./x/./y", u"http://h/a/x/y"},
      {u"http://h/b/c/d;p?q", u"g", u"http://h/b/c/g"},
      {u"http://h/b/c/d;p?q", u"/g", u"http://h/g"},
      {u"http://h/b/c/d;p?q", u"g/", u"http://h/b/c/g/"},
      {u"http://h/b/c/d;p?q", u"..", u"http://h/b/"},
      {u"http://h/b/c/d;p?q", u"../../../g", u"http://h/g"},
      {u"http://h/b/c/d;p?q", u"#s", u"http://h/b/c/d;p?q#s"},
      {u"http://h/b/c/d;p?q", u"https://e.org/z", u"https://e.org/z"},
      {u"", u"g", u"g"},
      {u"http://h/b", u"", u"http://h/b"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(test.Relative));
    EXPECT_EQ(ResolveURL(test.Base, test.Relative), test.Expected);
  }
}

TEST(URLs, ShortcutsAndVersions) {
  EXPECT_EQ(InternetShortcutURL(u"[InternetShortcut]\r\nURL=https://example.org/\r\nIconIndex=0\r\n"),
            u"https://example.org/");
  // The section name does not matter, but the key must be the whole word before the equals sign,
  // so NoURL is not taken for URL.
  EXPECT_EQ(InternetShortcutURL(u"[Desktop Entry]\nType=Link\nURL=file:///home/a.rtf\n"), u"file:///home/a.rtf");
  EXPECT_EQ(InternetShortcutURL(u"[X]\nNoURL=x\n"), u"");
  // The parts weigh 10,000,000, 100,000, 1,000 and 1: 40,000,000 + 300,000 + 2,000 + 1. A part
  // that is not a number counts as 0 and keeps its place.
  EXPECT_EQ(ParseVersionNumber(u"4.3.2.1"), 40302001);
  EXPECT_EQ(ParseVersionNumber(u"4.10"), 41000000);
  EXPECT_EQ(ParseVersionNumber(u"4.x.2"), 40002000);
  EXPECT_EQ(ParseVersionNumber(u"1.0.0.0.7"), 10000007);
}

}  // namespace
}  // namespace qlx
