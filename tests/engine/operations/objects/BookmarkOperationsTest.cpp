/*
 * Loads a small four-paragraph text and checks bookmark naming, selection locking and the history
 * of followed links. The edits run through PerformOperation on the current selection, and the
 * tests then read back what the document holds. Locks are compared after UpdateRangeObjects, while
 * bookmarks are read straight after the operation. The fixture loads the text afresh for each
 * test, so positions refer to the literal below.
 */
#include "engine/operations/objects/BookmarkOperations.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/objects/RangeObjects.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

constexpr std::string_view kBookmarkText =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain One two three\\par"
    "\\pard\\plain 2nd part here\\par"
    "\\pard\\plain \\ldblquote Word\\rdblquote\\par"
    "\\pard\\plain\\par}";

class BookmarkOperationsTest : public test::TEditingEngineTest {
 protected:
  void SetUp() override {
    TEditingEngineTest::SetUp();
    Doc = LoadEditable(kBookmarkText);
  }
  // Narrows UTF-16 code units one by one, which gives the right text for ASCII names such as those
  // used here.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const String& n : BookmarkNamesInOrder(*Doc)) out.emplace_back(n.begin(), n.end());
    return out;
  }
  std::unique_ptr<TDoc> Doc;
};

TEST_F(BookmarkOperationsTest, SeveralSelectedRangesGetNumberedNames) {
  Doc->Selection().SetSingleRange(0, 0, 0, 3);
  // Offsets 4 to 7 are "two" in "One two three"; the end offset lies behind the last character.
  Doc->Selection().AppendRange(TDocRange{TDocPos{0, 4}, TDocPos{0, 7}});
  Doc->Selection().AppendRange(TDocRange{TDocPos{1, 0}, TDocPos{1, 3}});
  TBookmarkNameArgs a;
  a.Name = u"Intro";
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::InsertBookmark, a));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Intro", "Intro_2", "Intro_3"}));
  // Inserting the name again moves it: the old one goes first.
  Doc->Selection().SetSingleRange(2, 0, 2, 1);
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::InsertBookmark, a));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Intro_2", "Intro_3", "Intro"}));
  // Looked up without regard to case.
  EXPECT_TRUE(GoToBookmark(*Doc, u"INTRO", true));
  EXPECT_EQ(Doc->Caret.Par, 2);
}

TEST_F(BookmarkOperationsTest, SuggestedNamesComeFromTheText) {
  struct TCase {
    TDocRange Range;
    std::u16string Expected;
  };
  // Spaces turn into underscores and quotation marks drop out, so the six characters of the quoted
  // Word give "_Word". The empty last paragraph has no text to offer and falls back to a numbered
  // name.
  const TCase cases[] = {
      {{{1, 0}, {1, 8}}, u"_2nd_part"},
      {{{2, 0}, {2, 6}}, u"_Word"},
      {{{3, 0}, {3, 0}}, u"Bookmark_1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Expected.begin(), c.Expected.end()));
    EXPECT_EQ(SuggestBookmarkName(*Doc, c.Range), c.Expected);
  }
  // A taken name gets the first free number.
  Doc->Selection().SetSingleRange(1, 0, 1, 1);
  TBookmarkNameArgs a;
  a.Name = u"_2nd_part";
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::InsertBookmark, a));
  EXPECT_EQ(SuggestBookmarkName(*Doc, TDocRange{{1, 0}, {1, 8}}), u"_2nd_part_1");
}

TEST_F(BookmarkOperationsTest, LockingALockedRangeAgainAddsNothing) {
  Doc->Selection().SetSingleRange(0, 4, 0, 7);
  TLockSelectionArgs lock;
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::LockSelection, lock));
  UpdateRangeObjects(*Doc);
  ASSERT_EQ(RangeBook(*Doc).LockList.size(), 1u);
  Doc->Selection().SetSingleRange(0, 4, 0, 7);
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::LockSelection, lock));
  UpdateRangeObjects(*Doc);
  EXPECT_EQ(RangeBook(*Doc).LockList.size(), 1u);
  // The second lock must not leave an undo step either, so the history still holds just the first
  // one.
  EXPECT_EQ(History(*Doc).List.size(), 1u);
  TLockSelectionArgs unlock;
  unlock.Unlock = true;
  // Unlocking names the locks to remove, here the whole current list.
  unlock.Locks = RangeBook(*Doc).LockList;
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::LockSelection, unlock));
  UpdateRangeObjects(*Doc);
  EXPECT_TRUE(RangeBook(*Doc).LockList.empty());
}

TEST_F(BookmarkOperationsTest, ANewFollowAfterGoingBackDropsTheLinksAfterIt) {
  for (const char16_t* name : {u"A", u"B", u"C", u"D"}) {
    // The four bookmarks may share one range because their names differ, so none displaces
    // another.
    Doc->Selection().SetSingleRange(0, 0, 0, 1);
    TBookmarkNameArgs a;
    a.Name = name;
    ASSERT_TRUE(PerformOperation(*Doc, OpCode::InsertBookmark, a));
  }
  const auto handle = [&](const char16_t* name) { return Doc->HandleOf(FindBookmarkByName(*Doc, name)); };
  PushLinkHistory(*Doc, handle(u"A"));
  PushLinkHistory(*Doc, handle(u"B"));
  PushLinkHistory(*Doc, handle(u"C"));
  ASSERT_TRUE(LinkHistoryBack(*Doc));
  ASSERT_TRUE(LinkHistoryBack(*Doc));
  // Two steps back from C lead to A. Pushing D there discards B and C, which leaves A and D.
  PushLinkHistory(*Doc, handle(u"D"));
  const TLinkHistory& h = LinkHistoryOf(*Doc);
  EXPECT_EQ(h.Entries, (std::vector<TObjHandle>{handle(u"A"), handle(u"D")}));
}

}  // namespace
}  // namespace qlx
