/*
 * Exercises list definitions: their starting state, copying, comparison, classification by level
 * style, and the two directions between label text and level numbers. A TAutoList carries nine
 * levels plus a single-level flag, and that flag decides whether copying bullets, comparing and
 * classifying look at level 0 alone or at the whole array. Picture bullets are plain numbers whose
 * meaning belongs to the caller, so copying into a document and comparing both accept a callback
 * for them. The tests that cover many inputs run tables of cases, each row traced by name or text
 * so that a failure points at its row.
 */
#include "engine/model/formats/AutoList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

TEST(AutoListTest, NewListHasNineDefaultLevels) {
  const auto list = NewAutoList();
  EXPECT_EQ(list->SingleLevel, 0);
  EXPECT_EQ(list->LevelsInUse(), 9);
  EXPECT_TRUE(list->FileListNumbers.empty());
  for (const TListLevel& level : list->Levels) {
    EXPECT_EQ(level.Start, 1);
    EXPECT_EQ(level.Style, NumberStyle::Decimal);
    EXPECT_EQ(level.PictureBullet, 0);
    EXPECT_TRUE(IsCharFormatUndefined(level.NumberFormat));
    // Each paragraph field is asked separately because the fields are packed with different
    // widths, and each width has its own undefined marker.
    for (int n = 0; n < kParPropCount; ++n) EXPECT_TRUE(IsParFormatFieldUndefined(level.LevelFormat, n));
    EXPECT_TRUE(level.LevelText.empty());
  }
}

// Assign transfers the levels and the single-level flag, while the target keeps what ties it to
// its own document: ListId stays 5 instead of becoming 77, and the file numbers {3} do not arrive.
TEST(AutoListTest, AssignCopiesLevelsButNotIdentity) {
  TAutoList src;
  src.ListId = 77;
  src.SingleLevel = 1;
  src.FileListNumbers = {3};
  // The length is given explicitly because the text starts with a zero character, the placeholder
  // for level 0. Built from a bare pointer, the string would end at once and be empty.
  src.Levels[0].LevelText = String(u"\x00.", 2);
  src.Levels[0].AuxText1 = "x";
  src.Levels[4].Start = 5;
  src.Levels[2].PictureBullet = 12;

  TAutoList dst;
  dst.ListId = 5;
  dst.Assign(src);
  EXPECT_EQ(dst.ListId, 5);
  EXPECT_TRUE(dst.FileListNumbers.empty());
  EXPECT_EQ(dst.SingleLevel, 1);
  EXPECT_EQ(dst.Levels[0].LevelText, src.Levels[0].LevelText);
  EXPECT_EQ(dst.Levels[0].AuxText1, "x");
  EXPECT_EQ(dst.Levels[4].Start, 5);
  EXPECT_EQ(dst.Levels[2].PictureBullet, 12);  // shared reference
  // Changing the source after the copy proves that the target holds its own text and does not
  // alias the source's level.
  src.Levels[0].LevelText = u"changed";
  EXPECT_NE(dst.Levels[0].LevelText, src.Levels[0].LevelText);

  // A clone starts with ListId 0 although the source has 77, and still compares equal, since
  // identity takes no part in the comparison.
  const auto clone = CloneAutoList(src);
  EXPECT_TRUE(clone->IsEqualTo(src, 0));
  EXPECT_EQ(clone->ListId, 0);
}

TEST(AutoListTest, AssignIntoDocCopiesBulletsOfLevelsInUse) {
  TAutoList src;
  src.Levels[1].PictureBullet = 4;
  src.Levels[8].PictureBullet = 6;
  std::vector<int32_t> copied;
  TAutoList dst;
  // The callback receives each nonzero bullet in level order and its return value is stored in the
  // target, so 4 becomes 104 on level 1 and 6 becomes 106 on level 8. Levels holding 0 have no
  // bullet and cause no call.
  dst.AssignIntoDoc(src, [&](int32_t bullet) {
    copied.push_back(bullet);
    return bullet + 100;
  });
  EXPECT_EQ(copied, (std::vector<int32_t>{4, 6}));
  EXPECT_EQ(dst.Levels[1].PictureBullet, 104);
  EXPECT_EQ(dst.Levels[8].PictureBullet, 106);

  // A single-level list uses level 0 only, so bullets of the other levels are not copied.
  src.SingleLevel = 1;
  copied.clear();
  dst.AssignIntoDoc(src, [&](int32_t bullet) {
    copied.push_back(bullet);
    return bullet;
  });
  EXPECT_TRUE(copied.empty());
}

TEST(AutoListTest, CompareByFlags) {
  TAutoList base;
  // Decimal is the style a new level starts with, so the base moves to LowerLetter first.
  // Otherwise the "other style" row, which sets Decimal on level 5, would change nothing.
  for (int n = 0; n < kListLevelCount; ++n) base.Levels[static_cast<size_t>(n)].Style = NumberStyle::LowerLetter;

  struct Case {
    const char* name;
    void (*change)(TAutoList&);
    // Expected results for flags 0, kListCompareIgnoreStart and kListCompareStylesOnly, in that
    // order. Ignoring starts forgives just the start number; comparing styles only also forgives
    // indents, label fonts, texts, follow, legal and bullets, but neither a level style nor the
    // single-level flag.
    bool equalPlain, equalIgnoreStart, equalStylesOnly;
  };
  // The flag rows show that SingleLevel is not compared as a whole byte: 1 against 0 differs under
  // all three modes, while 0x80 against 0 is equal in all of them.
  const Case cases[] = {
      {"identical", [](TAutoList&) {}, true, true, true},
      {"other start", [](TAutoList& l) { l.Levels[3].Start = 4; }, false, true, true},
      {"other indent",
       [](TAutoList& l) { SetParFormatField(l.Levels[8].LevelFormat, TParProp::LeftIndent, 720); },
       false, false, true},
      {"other label font size", [](TAutoList& l) { l.Levels[0].NumberFormat[TCharProp::Size] = 20; }, false, false, true},
      {"other style", [](TAutoList& l) { l.Levels[5].Style = NumberStyle::Decimal; }, false, false, false},
      {"other text", [](TAutoList& l) { l.Levels[2].LevelText = u")"; }, false, false, true},
      {"other follow", [](TAutoList& l) { l.Levels[2].Follow = 1; }, false, false, true},
      {"other legal", [](TAutoList& l) { l.Levels[7].Legal = 1; }, false, false, true},
      {"bullet against none", [](TAutoList& l) { l.Levels[1].PictureBullet = 3; }, false, false, true},
      {"other single-level flag", [](TAutoList& l) { l.SingleLevel = 1; }, false, false, false},
      {"only the high bit of the flag", [](TAutoList& l) { l.SingleLevel = 0x80; }, true, true, true},
      {"list id and numbers", [](TAutoList& l) { l.ListId = 9; l.FileListNumbers = {1}; }, true, true, true},
      {"aux texts", [](TAutoList& l) { l.Levels[0].AuxText2 = "z"; }, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAutoList other;
    other.Assign(base);
    // Assign leaves ListId alone, so it is set by hand to make the row's change the sole
    // difference between the two lists.
    other.ListId = base.ListId;
    c.change(other);
    EXPECT_EQ(base.IsEqualTo(other, 0), c.equalPlain);
    EXPECT_EQ(base.IsEqualTo(other, kListCompareIgnoreStart), c.equalIgnoreStart);
    EXPECT_EQ(base.IsEqualTo(other, kListCompareStylesOnly), c.equalStylesOnly);
  }
}

TEST(AutoListTest, SingleLevelListsCompareOnlyLevelZero) {
  TAutoList a, b;
  a.SingleLevel = b.SingleLevel = 1;
  // Level 4 lies outside what a single-level list uses, so this difference goes unnoticed, whereas
  // the start number on level 0 below is enough to make the lists unequal.
  b.Levels[4].Style = NumberStyle::Bullet;
  EXPECT_TRUE(a.IsEqualTo(b, 0));
  b.Levels[0].Start = 2;
  EXPECT_FALSE(a.IsEqualTo(b, 0));
}

TEST(AutoListTest, PictureBulletsCompareThroughTheCaller) {
  TAutoList a, b;
  a.Levels[0].PictureBullet = 1;
  b.Levels[0].PictureBullet = 2;
  // Without a callback the bullet numbers themselves are compared, and 1 is not 2. With one, the
  // callback decides, and it gets this list's bullet first and the other list's second.
  EXPECT_FALSE(a.IsEqualTo(b, 0));  // different shapes of one document
  EXPECT_TRUE(a.IsEqualTo(b, 0, [](int32_t x, int32_t y) { return x == 1 && y == 2; }));
  EXPECT_FALSE(a.IsEqualTo(b, 0, [](int32_t, int32_t) { return false; }));
  // A missing bullet never equals a present one, whatever the pictures.
  b.Levels[0].PictureBullet = 0;
  EXPECT_FALSE(a.IsEqualTo(b, 0, [](int32_t, int32_t) { return true; }));
}

TEST(AutoListTest, KindsOfListsAndLevels) {
  struct Case {
    uint8_t singleLevel;
    int32_t style0, style3;
    TListKind kind;
    // bullet3 is the answer for level 3, noNumbered the answer for the whole list.
    bool bullet3, noNumbered;
  };
  // In a single-level list a question about level 3 is answered from level 0, which is why the
  // first row reports a bullet although level 3 is Decimal. Style None counts as numbered here. In
  // the last two rows the untouched levels are still Decimal, so a numbered level remains.
  const Case cases[] = {
      {1, NumberStyle::Bullet, NumberStyle::Decimal, TListKind::BulletedSingle, true, true},
      {1, NumberStyle::None, NumberStyle::Bullet, TListKind::NumberedSingle, false, false},
      {1, NumberStyle::DecimalLeadingZero, NumberStyle::Bullet, TListKind::NumberedSingle, false, false},
      {0, NumberStyle::Bullet, NumberStyle::Decimal, TListKind::MultiLevel, false, false},
      {0, NumberStyle::Bullet, 60, TListKind::MultiLevel, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "single " << int(c.singleLevel) << " styles " << c.style0 << "/" << c.style3);
    TAutoList list;
    list.SingleLevel = c.singleLevel;
    list.Levels[0].Style = c.style0;
    list.Levels[3].Style = c.style3;
    EXPECT_EQ(list.GetListKind(), c.kind);
    EXPECT_EQ(list.IsBulletLevel(3), c.bullet3);
    EXPECT_EQ(list.IsNumberedLevel(3), !c.bullet3);
    EXPECT_EQ(list.HasNoNumberedLevel(), c.noNumbered);
  }
  // All nine levels must be bullets before a multi-level list has no numbered level.
  TAutoList bullets;
  for (TListLevel& level : bullets.Levels) level.Style = NumberStyle::Bullet;
  EXPECT_TRUE(bullets.HasNoNumberedLevel());
  EXPECT_FALSE(IsBulletListStyle(NumberStyle::None));
  EXPECT_TRUE(IsNonBulletListStyle(NumberStyle::OrdinalText));
}

TEST(AutoListTest, LevelNumberPositions) {
  struct Case {
    String text;
    std::string want;
  };
  // Characters 0 to 8 are placeholders for the levels, and the result holds the one-based position
  // of each level present, ordered by level. In the third text level 0 stands at position 3 and
  // level 2 first at position 1, giving 3 then 1; the second occurrence of level 2 at position 5
  // is ignored.
  const Case cases[] = {
      {String(u"\x01.\x02.", 4) , std::string("\x01\x03", 2)},
      {String(u"(\x00)", 3), std::string("\x02", 1)},
      {String(u"\x02.\x00.\x02", 5), std::string("\x03\x01", 2)},  // level order, first occurrence
      {u"\u2022", ""},
      {String(u"\x08", 1), std::string("\x01", 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
    EXPECT_EQ(LevelNumberPositions(c.text), c.want);
  }
  // A placeholder past position 255 cannot be written as one byte.
  String longText(300, u'x');
  longText[2] = 1;
  longText[280] = 0;
  // Index 2 is position 3 and is kept. Index 280 is position 281, so level 0 is left out
  // altogether; cut to one byte it would have pointed at position 25.
  EXPECT_EQ(LevelNumberPositions(longText), std::string("\x03", 1));
}

TEST(AutoListTest, TypedLabels) {
  struct Case {
    String text;
    std::vector<std::pair<int32_t, int32_t>> readings;  // style, start
    String pattern;
  };
  // One label can have several readings: "c." is Roman 100 or the third letter, "i)" Roman 1 or
  // the ninth letter. Letter labels count by repetition, so AA is 26 + 1 = 27 and zzz is 26 + 26 +
  // 26 = 78. Style 22 needs at least two digits, hence "12)" gives two readings but "1." one.
  // Mixed case, an unmatched bracket, no punctuation or a number too large for 32 bits gives none.
  const Case cases[] = {
      {u"1.", {{0, 1}}, u"."},
      {u"01.", {{22, 1}}, u"."},
      {u"12)", {{0, 12}, {22, 12}}, u")"},
      {u"(7)", {{0, 7}}, u"()"},
      {u"007.", {{0, 7}, {22, 7}}, u"."},
      {u"(iv)", {{2, 4}}, u"()"},
      {u"IX.", {{1, 9}}, u"."},
      {u"c.", {{2, 100}, {4, 3}}, u"."},
      {u"i)", {{2, 1}, {4, 9}}, u")"},
      {u"AA)", {{3, 27}}, u")"},
      {u"(b)", {{4, 2}}, u"()"},
      {u"(a)", {{4, 1}}, u"()"},
      {u"zzz.", {{4, 78}}, u"."},
      {u"Ab.", {}, u""},
      {u"(1.", {}, u""},
      {u"a", {}, u""},
      {u".", {}, u""},
      {u"().", {}, u""},
      {u"1a)", {}, u""},
      {u"-1.", {}, u""},
      {u"99999999999.", {}, u""},
      {u"\u00e9.", {}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
    std::vector<TTypedLabelCandidate> found;
    // The marker text shows that a failed parse leaves the caller's pattern alone.
    String pattern = u"untouched";
    const bool ok = ParseTypedListLabel(c.text, &pattern, found);
    EXPECT_EQ(ok, !c.readings.empty());
    std::vector<std::pair<int32_t, int32_t>> got;
    for (const TTypedLabelCandidate& r : found) got.emplace_back(r.Style, r.Start);
    EXPECT_EQ(got, c.readings);
    EXPECT_EQ(pattern, ok ? c.pattern : String(u"untouched"));
  }
  // Readings are appended to what the caller collected; the pattern is optional.
  std::vector<TTypedLabelCandidate> found = {{5, 5}};
  EXPECT_TRUE(ParseTypedListLabel(u"3)", nullptr, found));
  EXPECT_EQ(found.size(), 2u);
}

}  // namespace
}  // namespace qlx
