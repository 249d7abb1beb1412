/*
 * Checks that a handle table gives out handles from 1 upwards, forgets a removed object without
 * passing its handle on, and answers null for handles it does not hold.
 */
#include "engine/model/document/DocObjectTable.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(DocObjectTable, HandlesAreStableAndNeverReused) {
  int a = 1, b = 2, c = 3;
  THandleTable<int> table;
  const TObjHandle ha = table.Add(&a);
  const TObjHandle hb = table.Add(&b);
  EXPECT_EQ(ha, 1) << "0 stays free for \"none\"";
  EXPECT_EQ(table.Get(ha), &a);
  EXPECT_EQ(table.Get(hb), &b);
  table.Remove(ha);
  EXPECT_EQ(table.Get(ha), nullptr);
  const TObjHandle hc = table.Add(&c);
  EXPECT_NE(hc, ha) << "a removed object's handle does not come back for another object";
  EXPECT_EQ(table.Get(hb), &b);
  // hc + 1 is the nearest handle not yet given out.
  for (TObjHandle bad : {kNoObject, -5, hc + 1, INT32_MIN}) EXPECT_EQ(table.Get(bad), nullptr) << bad;
  table.Remove(12345);  // unknown: nothing happens
  EXPECT_EQ(table.Get(hc), &c);
}

}  // namespace
}  // namespace qlx
