/*
 * Exercises the passes that repair a document once its content is in place: renaming bookmarks
 * that clash with a paste target, turning state bookmarks into a caret position, moving the Normal
 * style to the front, merging one-paragraph lists and zeroing unset level indents. The fixture
 * builds its document by hand instead of parsing a file, after setting up the engine globals. A
 * test then wraps document and options in a load context, runs a single pass and inspects what
 * changed in the document or the context. Bookmark name cleaning and the style index mapping are
 * plain functions and are checked without a document.
 */
#include "engine/readers/loader/PostLoadFixups.h"

#include "engine/model/fields/BookmarkNames.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/readers/loader/LoadContext.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

// Starts with one paragraph holding a sentence and its paragraph mark. Offsets 8 to 20 of the
// untouched sentence span the word "introduction".
class PostLoadFixupsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    Doc = NewDoc();
    Doc->Paragraph(0).AppendText(u"See the introduction here.");
    Doc->Paragraph(0).AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  }

  // The document takes ownership of the object first, because the marks put into the text need the
  // handle it returns. A bookmark keeps its name in Code.
  TObjHandle AddBookmark(StringView name, int32_t from, int32_t to) {
    auto field = std::make_unique<TField>();
    field->Kind = TRangeKind::Bookmark;
    field->Code = String(name);
    const TObjHandle handle = Doc->AddRangeObject(std::move(field));
    InsertRangeObject(*Doc, handle, TDocPos{0, from}, TDocPos{0, to});
    return handle;
  }

  // Works like AddBookmark, but Code holds the field instruction. The position is fixed because
  // the tests look only at the instruction.
  TObjHandle AddField(TFieldType type, StringView code) {
    auto field = std::make_unique<TField>();
    field->Kind = TRangeKind::Field;
    field->Type = static_cast<uint8_t>(type);
    field->Code = String(code);
    const TObjHandle handle = Doc->AddRangeObject(std::move(field));
    InsertRangeObject(*Doc, handle, TDocPos{0, 20}, TDocPos{0, 24});
    return handle;
  }

  // Gives the name of a bookmark or the whole instruction of a field, since both live in Code.
  String NameOf(TObjHandle handle) { return Doc->RangeObjectOf(handle)->Code; }

  std::unique_ptr<TDoc> Doc;
  TDocOpeningOptions Options;
};

// The name is changed in place and the result tells whether anything changed. A leading digit is
// replaced, not prefixed, so "1st" becomes "_st", while a digit further on, as in "x9", stays.
TEST(BookmarkNames, ForbiddenCharactersAndALeadingDigitBecomeUnderscores) {
  const struct {
    const char16_t* In;
    const char16_t* Out;
    bool Changed;
  } cases[] = {
      {u"intro", u"intro", false},       {u"my mark", u"my_mark", true}, {u"1st", u"_st", true},
      {u"a\u201Cquote\u201D", u"a_quote_", true}, {u"x9", u"x9", false}, {u"_x", u"_x", false},
  };
  for (const auto& c : cases) {
    String name = c.In;
    EXPECT_EQ(SanitizeBookmarkName(name), c.Changed) << platform::Utf16ToUtf8(c.In);
    EXPECT_EQ(name, String(c.Out));
  }
}

// One counter runs through all renames. "intro" tries 1, which is taken, and gets 2; "intro_qlx3"
// loses its old suffix, finds 3 taken and gets 4; the long name gets 5. That suffix has 5
// characters, so 35 of the 40 letters remain. "other" has no clash and stays, and "2nd part" is
// only cleaned of forbidden characters.
TEST_F(PostLoadFixupsTest, BookmarksClashingWithThePasteTargetGetFreshNamesAndReferencesFollow) {
  const String longName(40, u'L');
  const TObjHandle intro = AddBookmark(u"intro", 8, 20);
  const TObjHandle marked = AddBookmark(u"intro_qlx3", 0, 3);
  const TObjHandle longOne = AddBookmark(longName, 4, 7);
  const TObjHandle own = AddBookmark(u"other", 21, 25);
  const TObjHandle invalid = AddBookmark(u"2nd part", 9, 10);
  const TObjHandle pageRef = AddField(TFieldType::PageRef, u"PAGEREF intro \\h");
  const TObjHandle link = AddField(TFieldType::Hyperlink, u"HYPERLINK \\l \"intro\" \\o \"tip\"");

  // The upper-case entry clashes with "intro_qlx3" only if case is ignored. The options keep just
  // the address of this vector, so it must outlive the pass.
  const std::vector<String> target = {u"intro", u"INTRO_QLX3", longName, u"intro_qlx1"};
  Options.TargetBookmarkNames = &target;
  TLoadContext context(*Doc, Options);
  RenameClashingBookmarks(context);

  EXPECT_EQ(NameOf(intro), u"intro_qlx2") << "intro_qlx1 is taken by the target";
  EXPECT_EQ(NameOf(marked), u"intro_qlx4") << "keeps its base; its own old name is taken too";
  EXPECT_EQ(NameOf(longOne).size(), kMaxBookmarkNameLength);
  EXPECT_EQ(NameOf(longOne), String(35, u'L') + u"_qlx5") << "shortened from its end to make room";
  EXPECT_EQ(NameOf(own), u"other");
  EXPECT_EQ(NameOf(invalid), u"_nd_part");
  EXPECT_TRUE(Doc->ModeFlag(DocMode::BookmarksRenamed));
  // Only the name inside the instruction changes; the keyword and the switch stay.
  EXPECT_EQ(NameOf(pageRef), u"PAGEREF intro_qlx2 \\h");
  EXPECT_NE(NameOf(link).find(u"intro_qlx2"), String::npos);
}

// The numbers at the end of the name are the data: 12 is the paragraph and 7 the offset. The
// document has a single paragraph, so the pass stores the caret without limiting it to the text.
TEST_F(PostLoadFixupsTest, StateBookmarksBecomeTheCaretAndAreRemoved) {
  AddBookmark(u"_CursorPos_12_7", 0, 0);
  AddBookmark(u"_WritingTarget_5", 0, 0);  // too few numbers: ignored, still removed
  AddBookmark(u"_collapsedh_1", 2, 2);
  TLoadContext context(*Doc, Options);
  ApplyStateBookmarks(context);
  EXPECT_EQ(context.CaretPar, 12);
  EXPECT_EQ(context.CaretOffset, 7);
  // A writing target needs three numbers and the name has one, so all three values stay zero.
  EXPECT_EQ(Doc->WritingTarget, (std::array<int32_t, 3>{}));
  EXPECT_EQ(GetParFormatField(Doc->Paragraph(0).Format, TParProp::Collapsed), 1);
  EXPECT_TRUE(Doc->ModeFlag(DocMode::HasCollapsedHeadings));
  EXPECT_TRUE(BookmarkNamesInOrder(*Doc).empty());
}

// Body, Quote, Normal at 0, 1, 2 become Normal, Body, Quote. Body's base moves from 2 to 0,
// Quote's base from 0 to 1 and the paragraph's style from 1 to 2. An index left unshifted would
// silently point to another style.
TEST_F(PostLoadFixupsTest, NormalMovesToTheFrontAndEveryIndexFollows) {
  TStyleList& styles = Doc->Styles;
  styles.Clear();
  auto add = [&](StringView name, int32_t id, int32_t basedOn) {
    auto s = std::make_unique<TStyle>(&styles);
    s->Name = String(name);
    s->DisplayName = String(name);
    s->StyleId = id;
    s->BasedOn = basedOn;
    styles.AddStyle(std::move(s));
  };
  // Bases are list positions, so Body can refer to Normal at 2 before that style has been added.
  add(u"Body", -1, 2);
  add(u"Quote", -1, 0);
  add(u"Normal", 0, kNoStyle);
  SetParFormatField(Doc->Paragraph(0).Format, static_cast<int>(TParProp::Style), 1);

  TLoadContext context(*Doc, Options);
  FixImportedStyles(context);
  // A lower bound only, since the test depends on nothing behind the first three styles.
  ASSERT_GE(styles.Count(), 3);
  EXPECT_EQ(styles[0].Name, u"Normal");
  EXPECT_EQ(styles[1].Name, u"Body");
  EXPECT_EQ(styles[1].BasedOn, 0);
  EXPECT_EQ(styles[2].BasedOn, 1);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(styles[i].Index(), i);
  EXPECT_EQ(GetParFormatField(Doc->Paragraph(0).Format, TParProp::Style), 2) << "the paragraph keeps Quote";
}

TEST_F(PostLoadFixupsTest, OldStyleNumberingOfThreeParagraphsBecomesOneSharedList) {
  // Levels 0, 1, 0, each paragraph with its own single-level list, as old files number them.
  Doc->Paragraph(0).Text.Clear();
  Doc->Paragraph(0).TextChanged();
  Doc->Paragraph(0).RecountLength();
  for (int i = 1; i < 3; ++i) Doc->AppendParagraph(TStory::Main, Doc->CreatePar());
  const int32_t levels[] = {0, 1, 0};
  for (int i = 0; i < 3; ++i) {
    // The format always sits in level 0 of the paragraph's own list, even for the paragraph at
    // level 1; the depth is set only in the paragraph format below.
    auto list = NewAutoList();
    list->SingleLevel = 1;
    list->Levels[0].Style = NumberStyle::Decimal;
    list->Levels[0].NumberTextAfter = u")";
    const TObjHandle h = Doc->AddList(std::move(list));
    TPar& par = Doc->Paragraph(i);
    par.AppendText(u"item");
    par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    SetParFormatField(par.Format, static_cast<int>(TParProp::List), static_cast<int32_t>(h));
    SetParFormatField(par.Format, static_cast<int>(TParProp::ListLevel), levels[i]);
  }
  TLoadContext context(*Doc, Options);
  MergeLegacyListNumbering(context);

  const int32_t shared = GetParFormatField(Doc->Paragraph(0).Format, TParProp::List);
  for (int i = 1; i < 3; ++i) EXPECT_EQ(GetParFormatField(Doc->Paragraph(i).Format, TParProp::List), shared);
  EXPECT_EQ(Doc->ListCount(), 1) << "the merged lists are deleted";
  const TAutoList* list = Doc->List(static_cast<TObjHandle>(shared));
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->IsSingleLevel());
  // The number's place in the level text is a character whose code is the level, so level 0 uses a
  // null character. The explicit length of 2 is needed because the string would otherwise end at
  // that null.
  EXPECT_EQ(list->Levels[0].LevelText, String(u"\u0000)", 2));
  EXPECT_EQ(list->Levels[1].LevelText, String(u"\u0001)", 2));
}

// Only the left indent of level 3 is set here. The pass must keep its 360 and turn the untouched
// first-line indent of level 0 into a real 0.
TEST_F(PostLoadFixupsTest, UndefinedLevelIndentsBecomeZero) {
  auto list = NewAutoList();
  list->SingleLevel = 0;
  SetParFormatField(list->Levels[3].LevelFormat, static_cast<int>(TParProp::LeftIndent), 360);
  const TObjHandle h = Doc->AddList(std::move(list));
  TLoadContext context(*Doc, Options);
  ClearUndefinedLevelIndents(context);
  const TAutoList* l = Doc->List(h);
  EXPECT_EQ(GetParFormatField(l->Levels[0].LevelFormat, TParProp::FirstIndent), 0);
  EXPECT_EQ(GetParFormatField(l->Levels[3].LevelFormat, TParProp::LeftIndent), 360);
}

// Arguments are an index and the old position of the style moved to the front. The moved style
// becomes 0, those before it go up by one, those after it stay, and a negative index, meaning no
// style, is left alone.
TEST(ShiftStyleIndex, MapsIndexesAroundTheMovedStyle) {
  EXPECT_EQ(ShiftStyleIndex(2, 2), 0);
  EXPECT_EQ(ShiftStyleIndex(-1, 2), -1);
  EXPECT_EQ(ShiftStyleIndex(1, 2), 2);
  EXPECT_EQ(ShiftStyleIndex(3, 2), 3);
}

}  // namespace
}  // namespace qlx
