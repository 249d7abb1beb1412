/*
 * Checks that normalising a paragraph's tagged text gives one canonical order of tags and leaves
 * the characters and their formats as they were. The tests write their text in the [kind:value]
 * notation, load it with SetParText, call NormalizeTags and look at the result, mostly through
 * Notation. Later tests cover what the same walk leaves beside the text: flags, the shape list,
 * anchors reported to the fake document and the width cache. Loading has to come before
 * normalising, because a paragraph still marked as normalised is left alone.
 */
#include "engine/model/paragraphs/Par.h"
#include "platform/Unicode.h"
#include "tests/engine/model/paragraphs/ParTestSupport.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

using test::Notation;
using test::SetParText;

class NormalizeTags : public testing::Test {
 protected:
  // Sets up the format constants for US English (0x0409) before a paragraph exists, since
  // normalising compares tags with default values.
  void SetUp() override { InitFormatConstants(0x0409); }
  // GoogleTest builds a new fixture for each test, so the recorded anchors start empty and the
  // document outlives the paragraphs that point to it.
  test::TFakeDoc Doc;
};

std::string Utf8(const std::u16string& s) { return platform::Utf16ToUtf8(s); }

// Tag kinds: 2 bold, 3 italic, 4 strike, 20 vertical offset, 23 special (2 = mark), 28/29 range
// begin/end. Handles 100-108 are the fake document's range objects (see ParTestSupport.h).
TEST_F(NormalizeTags, CanonicalFormOfTagSequences) {
  // One row traced: in a[3:1][2:1][28:103][4:1][2:0]b the begin tag moves ahead of the pending
  // property tags. Bold was off at a, so [2:0] cancels the pending [2:1] instead of being written.
  // Tags 3 and 4 remain in property order, which gives a[28:103][3:1][4:1]b.
  struct Case {
    const char* why;
    std::u16string_view in;
    std::u16string_view out;
  } cases[] = {
      {"mark only", u"[23:2]", u"[23:2]"},
      {"on then off before a letter", u"[2:1][2:0]a[23:2]", u"a[23:2]"},
      {"bold on, italic on, bold off between letters", u"a[2:1][3:1][2:0]b[23:2]", u"a[3:1]b[23:2]"},
      {"a later tag of one property replaces the pending one", u"a[2:1][2:2]b[23:2]", u"a[2:2]b[23:2]"},
      {"removing a pending tag moves later pending ones", u"a[2:1][3:1][4:1][2:0]b[23:2]", u"a[3:1][4:1]b[23:2]"},
      {"the value in force is not repeated", u"a[2:1]b[2:1]c[23:2]", u"a[2:1]bc[23:2]"},
      {"twice the same tag", u"a[2:1][2:1]b[23:2]", u"a[2:1]b[23:2]"},
      {"default value at the start", u"[2:0]a[23:2]", u"a[23:2]"},
      {"change back after a letter stays", u"[2:1]a[2:0]b[23:2]", u"[2:1]a[2:0]b[23:2]"},
      {"object characters count as characters", u"[2:1][23:9][2:0]a[23:2]", u"[2:1][23:9][2:0]a[23:2]"},
      {"property tag before a begin moves behind it", u"a[2:1][28:103]b[23:2]", u"a[28:103][2:1]b[23:2]"},
      {"begin already first stays", u"a[28:103][2:1]b[23:2]", u"a[28:103][2:1]b[23:2]"},
      {"range tags pass several property tags", u"[2:1][3:1][28:103]a[23:2]", u"[28:103][2:1][3:1]a[23:2]"},
      {"property tags after the mark are dropped, end tags stay", u"a[23:2][2:1][29:103]", u"a[23:2][29:103]"},
      {"several trailing property tags", u"a[23:2][2:1][3:1][4:1]", u"a[23:2]"},
      {"a note opens outside a field that opens there", u"[28:103][28:104]a[23:2]", u"[28:104][28:103]a[23:2]"},
      {"a field does not open outside a note", u"[28:104][28:103]a[23:2]", u"[28:104][28:103]a[23:2]"},
      {"a note container opens before a bookmark closes", u"a[29:100][28:101]b[23:2]", u"a[28:101][29:100]b[23:2]"},
      {"a note container opens before an index entry closes", u"a[29:102][28:101]b[23:2]", u"a[28:101][29:102]b[23:2]"},
      {"but not before a field closes", u"a[29:103][28:101]b[23:2]", u"a[29:103][28:101]b[23:2]"},
      {"a field closes inside a note that closes there", u"a[29:104][29:103][23:2]", u"a[29:103][29:104][23:2]"},
      {"an index entry closes first", u"a[29:103][29:102][23:2]", u"a[29:102][29:103][23:2]"},
      {"an index entry does not close before a begin", u"a[28:103][29:102][23:2]", u"a[28:103][29:102][23:2]"},
      {"two index entries closing together keep their order", u"a[29:102][29:109][23:2]", u"a[29:102][29:109][23:2]"},
      {"an index entry stays after its own begin", u"a[28:102][29:102][23:2]", u"a[28:102][29:102][23:2]"},
      {"two plain fields keep their order", u"a[29:103][29:108][23:2]", u"a[29:103][29:108][23:2]"},
      {"range tags never pass a character", u"a[2:1]b[28:103]c[23:2]", u"a[2:1]b[28:103]c[23:2]"},
      {"property tags at one position go in property order", u"a[20:3][4:1][2:1]b[3:0][23:2]",
       u"a[2:1][4:1][20:3]b[23:2]"},
      {"a replaced tag takes its property's place", u"[2:1]a[3:1][2:0][3:0][4:1]b[23:2]", u"[2:1]a[2:0][4:1]b[23:2]"},
      {"property order holds on both sides of a range tag", u"a[3:1][2:1][28:103][4:1][2:0]b[23:2]",
       u"a[28:103][3:1][4:1]b[23:2]"},
      {"property tags around a range tag", u"a[2:1][28:103][2:0]b[23:2]", u"a[28:103]b[23:2]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TPar par(&Doc);
    SetParText(par, c.in);
    const String plainBefore = par.PlainText();
    par.NormalizeTags();
    EXPECT_EQ(Utf8(Notation(par.Text)), Utf8(std::u16string(c.out)));
    EXPECT_EQ(par.PlainText(), plainBefore) << "normalising never changes the characters";
    // A tag of kind 23 takes one position like a letter, so [2:1][23:9][2:0]a[23:2] has length 3:
    // tab, letter and mark.
    EXPECT_EQ(par.Length, static_cast<int32_t>(plainBefore.size()));
    EXPECT_TRUE(par.Flags & ParFlag::TagsNormalized);
    // Normalising is idempotent: a second pass on a cleared flag changes nothing.
    const std::u16string once = Notation(par.Text);
    // Clears the normalised mark. Without this the second call would return at once and the
    // comparison below would prove nothing.
    par.TextChanged();
    par.NormalizeTags();
    EXPECT_EQ(Utf8(Notation(par.Text)), Utf8(once));
  }
}

// Compares formats character by character instead of the notation. The first text gives a bold, b
// plain, c struck through, and d and the mark bold, however many tags are left to say so.
TEST_F(NormalizeTags, FormatAtEachCharacterIsKept) {
  // Whatever tags are removed, every character keeps the format it had.
  const std::u16string_view texts[] = {
      u"[2:1]a[3:1][2:0][3:0]b[4:1][4:1]c[2:1][4:0]d[23:2]",
      u"[20:3][20:0][2:1]a[28:103][2:0]b[29:103][2:1]c[23:2][2:0]",
  };
  for (auto text : texts) {
    SCOPED_TRACE(Utf8(std::u16string(text)));
    TPar par(&Doc);
    SetParText(par, text);
    std::vector<TCharFormat> before;
    for (int32_t n = 0; n < par.Length; ++n) before.push_back(par.CharFormatAt(n));
    par.NormalizeTags();
    // The loop includes the mark. In the second text [2:0] stands after it and can be dropped, so
    // the mark at position 3 stays bold from the [2:1] before c.
    for (int32_t n = 0; n < par.Length; ++n) EXPECT_TRUE(CharFormatsEqual(par.CharFormatAt(n), before[static_cast<std::size_t>(n)])) << n;
  }
}

TEST_F(NormalizeTags, ShortBufferKeepsItsTrailingTag) {
  // Trailing property tags are dropped only from buffers of more than 17 bytes.
  TPar par(&Doc);
  // A letter of 2 bytes and a tag of 9 make 11 bytes, below the limit. The table's
  // a[23:2][2:1][3:1][4:1] has 38 bytes and loses its trailing tags.
  SetParText(par, u"a[2:1]");
  par.NormalizeTags();
  EXPECT_EQ(Utf8(Notation(par.Text)), "a[2:1]");
}

TEST_F(NormalizeTags, DoesNothingWhileMarkedNormalised) {
  TPar par(&Doc);
  SetParText(par, u"[2:1][2:0]a[23:2]");
  // Set after SetParText, which reports a text change and would clear the mark again.
  par.Flags |= ParFlag::TagsNormalized;
  par.NormalizeTags();
  EXPECT_EQ(Utf8(Notation(par.Text)), "[2:1][2:0]a[23:2]");
  par.AppendText(u"b");  // any change clears the mark
  EXPECT_FALSE(par.Flags & ParFlag::TagsNormalized);
}

TEST_F(NormalizeTags, FlagsAndAnchorsFollowTheText) {
  // Each row leads to at most one derived flag. A drop cap counts only when it begins at position
  // 0, so the same range after x gives none, and a SYMBOL field sets the symbol flag without a
  // font tag.
  struct Case {
    const char* why;
    std::u16string_view text;
    uint16_t flags;
  } cases[] = {
      {"symbol font", u"a[0:7]b[23:2]", ParFlag::HasSymbolText},
      {"other font", u"a[0:3]b[23:2]", 0},
      {"raised text", u"a[20:4]b[20:0]c[23:2]", ParFlag::HasRaisedText},
      {"inline picture", u"a[27:501]b[23:2]", ParFlag::HasInlinePicture},
      {"horizontal rule", u"[27:502][23:2]", ParFlag::HasHorizontalRule},
      {"floating shape anchor", u"a[28:105][29:105]b[23:2]", ParFlag::AnchorsShape},
      {"drop cap at the start", u"[28:106]a[29:106]b[23:2]", ParFlag::StartsWithDropCap},
      {"drop cap later is none", u"x[28:106]a[29:106]b[23:2]", 0},
      {"SYMBOL field", u"a[28:107]b[29:107][23:2]", ParFlag::HasSymbolText},
      {"plain text", u"ab[23:2]", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TPar par(&Doc);
    // Stale derived flags and the word-list flag are cleared by the walk.
    par.Flags = ParFlag::Derived | ParFlag::WordListCurrent | ParFlag::LaidOut;
    SetParText(par, c.text);
    par.NormalizeTags();
    // No row expects WordListCurrent, so keeping it in the mask also checks that it was cleared.
    EXPECT_EQ(par.Flags & (ParFlag::Derived | ParFlag::WordListCurrent), c.flags);
    EXPECT_TRUE(par.Flags & ParFlag::LaidOut) << "flags outside the derived set stay";
  }
}

TEST_F(NormalizeTags, ShapesAreAnchoredWhereTheyStand) {
  TPar par(&Doc);
  SetParText(par, u"ab[28:105][29:105]c[27:501]d[23:2]");
  par.Shapes = {999};  // rebuilt from the text
  par.NormalizeTags();
  // The inline picture 501 is reported as an anchor below but does not enter this list.
  EXPECT_EQ(par.Shapes.Vector(), std::vector<TObjHandle>{test::kFloatingShape});
  ASSERT_EQ(Doc.Anchors.size(), 2u);
  EXPECT_EQ(Doc.Anchors[0].Shape, test::kFloatingShape);
  // The begin tag has no width: a is 0 and b is 1, so the shape stands at 2, where c is.
  EXPECT_EQ(Doc.Anchors[0].Position, 2);
  EXPECT_EQ(Doc.Anchors[0].Field, test::kShapeAnchor);
  EXPECT_EQ(Doc.Anchors[0].Par, &par);
  EXPECT_EQ(Doc.Anchors[1].Shape, test::kInlinePicture);
  // The picture is a character itself and is anchored at its own position, after c at 2.
  EXPECT_EQ(Doc.Anchors[1].Position, 3);
  EXPECT_EQ(Doc.Anchors[1].Field, kNoObject);
}

TEST_F(NormalizeTags, WidthCacheIsDiscarded) {
  TPar par(&Doc);
  SetParText(par, u"ab[23:2]");
  // The text is already canonical here, so the cache must go even when no tag moves.
  par.WidthCache = {1, 2, 3};
  par.NormalizeTags();
  EXPECT_TRUE(par.WidthCache.empty());
}

TEST_F(NormalizeTags, StandaloneParagraphWithoutOwner) {
  // Without a document, range tags still come before property tags; objects resolve to nothing.
  TPar par(nullptr);
  SetParText(par, u"[2:1][28:103]a[27:501][23:2][2:0]");
  par.NormalizeTags();
  EXPECT_EQ(Utf8(Notation(par.Text)), "[28:103][2:1]a[27:501][23:2]");
  // With no document to ask about horizontal rules, a tag of kind 27 counts as an inline picture.
  EXPECT_EQ(par.Flags & ParFlag::Derived, ParFlag::HasInlinePicture);
}

TEST_F(NormalizeTags, DamagedTailIsDropped) {
  TPar par(&Doc);
  SetParText(par, u"ab[23:2]");
  const uint8_t partial[4] = {0, 0, 2, 1};  // the start of a tag cut short
  par.Text.Append(partial, sizeof partial);
  // The bytes went straight into the buffer, so the paragraph has to be told of the change.
  par.TextChanged();
  par.NormalizeTags();
  EXPECT_EQ(Utf8(Notation(par.Text)), "ab[23:2]");
  EXPECT_EQ(par.Length, 3);
}

}  // namespace
}  // namespace qlx
