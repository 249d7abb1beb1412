/*
 * Exercises the shared stack of text buffers behind GetPlainText and GetAnsiText. A read raises
 * the depth by one, and ReleaseTextBuffer or a TTextBufferGuard brings it down again, so reads and
 * releases have to balance within a test. Pinned texts bypass the copying but still count towards
 * the depth. The stack and the pins outlive a single test, which is why the teardown clears the
 * pins and checks that the depth is back at zero.
 */
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TextBufferStack.h"
#include "tests/engine/model/paragraphs/ParTestSupport.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class TextBufferStack : public testing::Test {
 protected:
  void SetUp() override {
    InitFormatConstants(0x0409);
    // The bracketed part becomes a single tag, which the plain text shows as the one character
    // \x02 after the letters.
    test::SetParText(First, u"first[23:2]");
    test::SetParText(Second, u"second paragraph[23:2]");
  }
  void TearDown() override {
    ClearParPlainTextCache();
    ClearParAnsiTextCache();
    EXPECT_EQ(TextBufferDepth(), 0);
  }
  test::TFakeDoc Doc;
  TPar First{&Doc};
  TPar Second{&Doc};
};

TEST_F(TextBufferStack, NestedCallsGetDistinctBuffersThatAreReused) {
  const char16_t* outer = First.GetPlainText();
  EXPECT_EQ(TextBufferDepth(), 1);
  const char16_t* inner = Second.GetPlainText();
  const char* ansi = First.GetAnsiText();
  EXPECT_EQ(TextBufferDepth(), 3);
  EXPECT_NE(outer, inner);
  EXPECT_NE(static_cast<const void*>(inner), static_cast<const void*>(ansi));
  // The outer text is intact while the inner ones are in use.
  EXPECT_EQ(std::u16string(outer), u"first\x02");
  EXPECT_EQ(std::u16string(inner), u"second paragraph\x02");
  EXPECT_STREQ(ansi, "first\x02");
  // Two releases take the depth from 3 to 1, so outer stays held and the next read gets the slot
  // that inner had.
  ReleaseTextBuffer();
  ReleaseTextBuffer();
  // The buffer at depth 1 is handed out again, now with the other text.
  const char16_t* again = First.GetPlainText();
  EXPECT_EQ(again, inner);
  EXPECT_EQ(std::u16string(again), u"first\x02");
  ReleaseTextBuffer();
  ReleaseTextBuffer();
}

TEST_F(TextBufferStack, GuardsReleaseOnEveryPath) {
  auto readFirstLetter = [&](bool early) -> char16_t {
    TTextBufferGuard guard;
    const char16_t* text = Second.GetPlainText();
    // The letter is copied into the return value before the guard's destructor gives the buffer
    // back.
    if (early) return text[0];
    TTextBufferGuard innerGuard;
    return First.GetPlainText()[0];
  };
  EXPECT_EQ(readFirstLetter(true), u's');
  EXPECT_EQ(TextBufferDepth(), 0);
  EXPECT_EQ(readFirstLetter(false), u'f');
  EXPECT_EQ(TextBufferDepth(), 0);
}

TEST_F(TextBufferStack, PinnedTextIsHandedOutAndKeepsTheDepthBalanced) {
  CacheParPlainText(First);
  CacheParAnsiText(First);
  const char16_t* pinned = First.GetPlainText();
  EXPECT_EQ(TextBufferDepth(), 1) << "the caller releases a pinned text like any other";
  EXPECT_EQ(std::u16string(pinned), u"first\x02");
  const char16_t* other = Second.GetPlainText();
  EXPECT_NE(other, pinned);
  EXPECT_EQ(First.GetPlainText(), pinned);
  ReleaseTextBuffer();
  ReleaseTextBuffer();
  // Three reads were made, two of them of the pinned text, so three releases are due.
  ReleaseTextBuffer();
  EXPECT_EQ(First.GetChar(1), u'i');
  EXPECT_EQ(First.GetChar(99), 0);
  EXPECT_EQ(First.GetAnsiChar(2), 'r');
  // A change of the text unpins it, so the next read sees the change.
  First.AppendText(u"!");
  EXPECT_EQ(PinnedPlainText().Par, nullptr);
  EXPECT_EQ(PinnedAnsiText().Par, nullptr);
  // The letters fill 0 to 4 and the mark sits at 5, so the appended character lands at 6.
  EXPECT_EQ(First.GetChar(6), u'!');
}

TEST_F(TextBufferStack, DestroyedParagraphIsUnpinned) {
  {
    TPar temporary(&Doc);
    test::SetParText(temporary, u"gone[23:2]");
    CacheParPlainText(temporary);
    EXPECT_EQ(PinnedPlainText().Par, &temporary);
  }
  EXPECT_EQ(PinnedPlainText().Par, nullptr);
}

TEST_F(TextBufferStack, GrowsForALongParagraph) {
  TPar longPar(&Doc);
  longPar.AppendText(std::u16string(100000, u'x'));
  longPar.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  TTextBufferGuard guard;
  const char16_t* text = longPar.GetPlainText();
  EXPECT_EQ(std::char_traits<char16_t>::length(text), 100001u);
}

}  // namespace
}  // namespace qlx
