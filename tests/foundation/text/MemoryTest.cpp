/*
 * Checks a growable byte buffer whose size and capacity are separate. Edits and size changes must
 * keep the surviving bytes in order, and bytes gained by growing read as zero. Capacity outlives
 * clearing and is given up only by freeing or shrinking.
 */
#include "foundation/text/Memory.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

std::string ContentOf(const TMemory& m) { return std::string(reinterpret_cast<const char*>(m.Data()), m.Size()); }

TEST(Memory, AppendInsertDeleteKeepTheBytesInOrder) {
  TMemory m;
  EXPECT_TRUE(m.IsEmpty());
  m.Append("held", 4);
  m.Insert(0, "<", 1);
  m.Insert(5, ">", 1);
  // Offsets refer to the current content: in "<held>" offset 3 lies between 'e' and 'l'.
  m.Insert(3, "--", 2);
  EXPECT_EQ(ContentOf(m), "<he--ld>");
  m.Delete(3, 2);
  EXPECT_EQ(ContentOf(m), "<held>");
  m.Delete(0, 6);
  EXPECT_TRUE(m.IsEmpty());
}

TEST(Memory, GrowingKeepsContentAndZeroFills) {
  TMemory m;
  for (int i = 0; i < 1000; ++i) m.Append("ab", 2);
  EXPECT_EQ(m.Size(), 2000u);
  EXPECT_GE(m.Capacity(), 2000u);
  EXPECT_EQ(ContentOf(m).substr(1996), "abab");
  m.SetSize(10);
  m.SetSize(12);
  // The two new bytes held "ab" before the cut to 10, so growth has to zero them even inside
  // existing capacity.
  EXPECT_EQ(ContentOf(m), std::string("ababababab\0\0", 12));
  const std::size_t capacity = m.Capacity();
  m.Clear();
  EXPECT_EQ(m.Capacity(), capacity) << "clearing keeps the memory for reuse";
  m.FreeBuffer();
  EXPECT_EQ(m.Capacity(), 0u);
  EXPECT_EQ(m.Data(), nullptr);
}

TEST(Memory, ShrinkToFitKeepsTheBytesAndDropsTheSlack) {
  TMemory m;
  for (int i = 0; i < 50; ++i) m.Append("xyz", 3);
  ASSERT_GT(m.Capacity(), m.Size());
  m.ShrinkToFit();
  EXPECT_EQ(m.Capacity(), 150u);
  EXPECT_EQ(ContentOf(m).substr(0, 6), "xyzxyz");
  m.Append("!", 1);
  m.SetSize(153);
  EXPECT_EQ(ContentOf(m).substr(147), std::string("xyz!\0\0", 6)) << "growing after a shrink still zero-fills";
  m.Clear();
  m.ShrinkToFit();
  EXPECT_EQ(m.Capacity(), 0u);
  EXPECT_EQ(m.Data(), nullptr);
}

TEST(Memory, CopiesAreIndependent) {
  TMemory a;
  a.Append("one", 3);
  TMemory b = a;
  b.Append("two", 3);
  EXPECT_EQ(ContentOf(a), "one");
  EXPECT_EQ(ContentOf(b), "onetwo");
  a = b;
  EXPECT_EQ(ContentOf(a), "onetwo");
  // Source and target are the same buffer here, so the bytes must not be dropped before they are
  // copied.
  a.Assign(a);
  EXPECT_EQ(ContentOf(a), "onetwo");
  TMemory moved = std::move(b);
  EXPECT_EQ(ContentOf(moved), "onetwo");
  EXPECT_TRUE(b.IsEmpty());  // NOLINT(bugprone-use-after-move): a moved-from buffer is empty
}

}  // namespace
}  // namespace qlx
