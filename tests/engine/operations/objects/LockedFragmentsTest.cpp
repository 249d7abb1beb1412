#include "engine/operations/objects/LockedFragments.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/objects/BookmarkOperations.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/undo/Operation.h"
#include "platform/Unicode.h"
#include "tests/engine/operations/EditingEngineTest.h"
#include "tests/support/ModelDump.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

constexpr std::string_view kLockedText =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain One two three\\par"
    "\\pard\\plain Locked fragments here\\par"
    "\\pard\\plain Last line\\par}";

// Four locks in three fragments: "One", "two", and "Locked fragments", made of two locks
// that overlap ("Locked" and "ked fragments").
class LockedFragmentsTest : public test::TEditingEngineTest {
 protected:
  void SetUp() override {
    TEditingEngineTest::SetUp();
    Doc = LoadEditable(kLockedText);
    Lock({{{0, 0}, {0, 3}}, {{0, 4}, {0, 7}}, {{1, 0}, {1, 6}}});
    Lock({{{1, 3}, {1, 16}}});
    ClearUndoHistory(*Doc);
    Doc->Caret = {2, 2};
    Before = test::DocumentPartOfDump(test::DumpModel(*Doc));
  }
  void Lock(const std::vector<TDocRange>& ranges) {
    Doc->Selection().SetCount(0);
    for (const TDocRange& r : ranges) Doc->Selection().AppendRange(r);
    ASSERT_TRUE(PerformOperation(*Doc, OpCode::LockSelection, TLockSelectionArgs{}));
  }
  std::vector<std::string> FragmentTexts() {
    std::vector<std::string> texts;
    UpdateRangeObjects(*Doc);
    const TCompoundFragment& fragments = LockedRanges(*Doc);
    if (IsEmpty(&fragments)) return texts;
    for (int32_t i = 0; i < fragments.GetCount(); ++i)
      texts.push_back(platform::Utf16ToUtf8(GetRangeText(*Doc, fragments.GetRange(i), 0)));
    return texts;
  }
  std::unique_ptr<TDoc> Doc;
  std::string Before;
};

TEST_F(LockedFragmentsTest, FragmentsMapToTheLocksTheyAreMadeOf) {
  ASSERT_EQ(FragmentTexts(), (std::vector<std::string>{"One", "two", "Locked fragments"}));
  ASSERT_EQ(RangeBook(*Doc).LockList.size(), 4u);
  struct TCase {
    const char* Name;
    std::vector<int32_t> Chosen;
    size_t Locks;
  };
  const TCase cases[] = {
      {"one lock", {1}, 1},
      {"two overlapping locks merged into one fragment", {2}, 2},
      {"all, unsorted and twice", {2, 0, 2, 1}, 4},
      {"places past the list are no fragments", {3, -1, 7}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LocksOfFragments(*Doc, c.Chosen).size(), c.Locks);
    EXPECT_EQ(ChosenLockedFragments(*Doc, c.Chosen).size(), c.Locks == 0 ? 0u : c.Locks == 4 ? 3u : 1u);
  }
}

// Excluding takes the fragments' locks away in one step and leaves the text, the caret and
// the selection; Undo gives the model back as it was.
TEST_F(LockedFragmentsTest, ExcludingRemovesOnlyTheChosenLocksAsOneStep) {
  struct TCase {
    const char* Name;
    std::vector<int32_t> Chosen;
    std::vector<std::string> Left;
  };
  const TCase cases[] = {
      {"the middle one", {1}, {"One", "Locked fragments"}},
      {"a merged fragment takes both its locks", {2}, {"One", "two"}},
      {"first and last", {0, 2}, {"two"}},
      {"all of them", {0, 1, 2}, {}},
  };
  const std::string text = StoryText(*Doc, TStory::Main);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(ExcludeLockedFragments(*Doc, c.Chosen));
    EXPECT_EQ(FragmentTexts(), c.Left);
    EXPECT_EQ(StoryText(*Doc, TStory::Main), text);
    EXPECT_TRUE(SamePos(Doc->Caret, TDocPos{2, 2}));
    ASSERT_EQ(History(*Doc).List.size(), 1u);
    EXPECT_EQ(UndoNameText(History(*Doc).List.back()->UndoName), "lock/unlock selection");
    UndoStep(*Doc, true);
    EXPECT_EQ(test::DocumentPartOfDump(test::DumpModel(*Doc)), Before);
    ClearUndoHistory(*Doc);
  }
  // Nothing chosen that exists: no step.
  EXPECT_FALSE(ExcludeLockedFragments(*Doc, {5}));
  EXPECT_FALSE(CanUndo(*Doc));
}

// Chosen fragments become the selection, as the panel's delete, copy and reselect make it;
// deleting that selection (as Backspace does) takes their text and their locks in one step,
// and Undo brings both back.
TEST_F(LockedFragmentsTest, DeletingChosenFragmentsTakesTextAndLocksInOneStep) {
  ASSERT_TRUE(SelectLockedFragments(*Doc, {2, 0}));
  ASSERT_EQ(Doc->Selection().GetCount(), 2);
  EXPECT_TRUE(SamePos(Doc->Caret, TDocPos{0, 0}));
  EXPECT_EQ(platform::Utf16ToUtf8(GetRangeText(*Doc, Doc->Selection().GetRange(1), 0)), "Locked fragments");

  std::string expected = StoryText(*Doc, TStory::Main);
  expected.erase(0, 3);
  expected.erase(expected.find("Locked fragments"), 16);
  TDeleteTextArgs args;
  args.Fragment = &Doc->Selection();
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::DeleteText, args));
  EXPECT_EQ(StoryText(*Doc, TStory::Main), expected);
  EXPECT_EQ(expected.substr(0, 11), " two three#");
  EXPECT_EQ(FragmentTexts(), (std::vector<std::string>{"two"}));
  EXPECT_EQ(RangeBook(*Doc).LockList.size(), 1u);
  ASSERT_EQ(History(*Doc).List.size(), 1u);

  UndoStep(*Doc, true);
  EXPECT_EQ(test::DocumentPartOfDump(test::DumpModel(*Doc)), Before);
  EXPECT_EQ(FragmentTexts(), (std::vector<std::string>{"One", "two", "Locked fragments"}));

  // A list shown before an edit may name places that are gone: nothing is selected.
  EXPECT_FALSE(SelectLockedFragments(*Doc, {3}));
}

}  // namespace
}  // namespace qlx
