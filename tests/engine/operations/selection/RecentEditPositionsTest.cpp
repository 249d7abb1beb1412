/*
 * Checks the global ring of recently edited places: how many it keeps, that typing adds to it and
 * that the navigation command brings the caret back. The ring outlives a document, so the fixture
 * empties it around each test.
 */
#include "engine/operations/selection/RecentEditPositions.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/text/Typing.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class RecentEditPositionsTest : public test::TEditingEngineTest {
 protected:
  void SetUp() override {
    TEditingEngineTest::SetUp();
    RecentEditPositions().fill(TEditPositionEntry{});
    Doc = LoadEditable("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard 0123456789 abcdefghij\\par}");
  }
  void TearDown() override {
    RecentEditPositions().fill(TEditPositionEntry{});
    TEditingEngineTest::TearDown();
  }
  // A slot with DocKey 0 counts as empty.
  int Entries() {
    int n = 0;
    for (const TEditPositionEntry& e : RecentEditPositions()) n += e.DocKey != 0 ? 1 : 0;
    return n;
  }
  std::unique_ptr<TDoc> Doc;
};

TEST_F(RecentEditPositionsTest, TheRingKeepsTheLastFivePlacesOnce) {
  // Offsets 0, 2, 4, 6, 8 and 10 go in, so the sixth pushes out offset 0.
  for (int32_t place = 0; place < 6; ++place) RememberEditPosition(*Doc, TDocPos{0, place * 2}, 100 + place);
  EXPECT_EQ(Entries(), 5);
  for (const TEditPositionEntry& e : RecentEditPositions()) EXPECT_NE(e.Pos.Offset, 0);  // the oldest went
  RememberEditPosition(*Doc, TDocPos{0, 10}, 200);
  EXPECT_EQ(Entries(), 5);
}

TEST_F(RecentEditPositionsTest, TypedTextIsRememberedAndTheCommandWrapsAround) {
  Doc->Caret = TDocPos{0, 3};
  TTypeTextArgs a;
  a.Text = u"X";
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::TypeText, a));
  EXPECT_EQ(Entries(), 1);
  // Typing at 3 left the remembered place at 4; the caret moves away first so that the jump shows.
  Doc->Caret = TDocPos{0, 15};
  ASSERT_TRUE(NavigateRecentLocations(*Doc));
  EXPECT_EQ(Doc->Caret.Offset, 4);
}

}  // namespace
}  // namespace qlx
