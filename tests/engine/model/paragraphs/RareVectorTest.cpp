#include "engine/model/paragraphs/RareVector.h"

#include <gtest/gtest.h>

#include <vector>

namespace qlx {
namespace {

std::vector<int> Items(const TRareVector<int>& list) { return {list.begin(), list.end()}; }

// An undo record copies a paragraph's shapes and puts them back later: the copy must not share
// the elements, and a list emptied by removal or assignment reads as empty everywhere.
TEST(RareVector, CopiesAreIndependentAndEmptyingFreesTheList) {
  TRareVector<int> shapes;
  EXPECT_TRUE(shapes.empty());
  EXPECT_EQ(shapes.begin(), shapes.end());
  shapes.push_back(7);
  shapes.push_back(9);
  shapes.push_back(7);
  TRareVector<int> saved = shapes;
  EXPECT_EQ(shapes.Remove(7), 2u);
  EXPECT_EQ(Items(shapes), std::vector<int>({9}));
  EXPECT_EQ(Items(saved), std::vector<int>({7, 9, 7}));
  EXPECT_EQ(shapes.Remove(9), 1u);
  EXPECT_TRUE(shapes.empty());
  EXPECT_EQ(shapes.Vector().size(), 0u);
  shapes = saved;
  EXPECT_EQ(shapes.size(), 3u);
  shapes = {};
  EXPECT_TRUE(shapes.empty());
  saved.assign(2, 0);
  saved[1] = 4;
  EXPECT_EQ(Items(saved), std::vector<int>({0, 4}));
}

}  // namespace
}  // namespace qlx
