#include "ui/dialogs/insert/HyperlinkDialog.h"

#include "platform/Unicode.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// What OK questions in a typed target: a "#" inside what looks like a file name, and a
// "%xx" escape in a file name (not among its last three characters, not in a web address).
TEST(HyperlinkTargets, HashesAndEscapesInFileNamesAreQuestioned) {
  const struct {
    const char16_t* Target;
    bool HashQuestion;
    const char* Escape;
  } cases[] = {
      {u"/home/u/Notes/week#12.txt", true, ""},
      {u"/home/u/Notes/week#12.document", false, ""},  // no extension of 1-3 letters nor a known one
      {u"/home/u/report#draft", false, ""},
      {u"#Intro", false, ""},
      {u"https://example.org/page.htm#part", false, ""},
      {u"/docs/my%20file.txt", false, "%20"},
      {u"/docs/file%20", false, ""},
      {u"https://example.org/a%20b.htm", false, ""},
      {u"/docs/100%zz.txt", false, ""},
      {u"/docs/a%2Fb%41c.rtf", false, "%41"},  // the last one before the tail counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Target));
    EXPECT_EQ(HashLooksLikePartOfFileName(c.Target), c.HashQuestion);
    EXPECT_EQ(platform::Utf16ToUtf8(EscapeInFileName(SplitHyperlinkTarget(c.Target).Target)), c.Escape);
  }
  const THyperlinkTargetParts parts = SplitHyperlinkTarget(u"C/Notes/week#12.txt#x");
  EXPECT_EQ(parts.Target, u"C/Notes/week");
  EXPECT_EQ(parts.Bookmark, u"12.txt#x");
}

}  // namespace
}  // namespace qlx
