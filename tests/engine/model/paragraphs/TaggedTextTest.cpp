#include "engine/model/paragraphs/TaggedText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

// A buffer of literal units with a tag after `before` units (none when before < 0), read
// from a byte offset that may be odd (text after a nine-byte tag is not aligned).
struct TRunCase {
  std::size_t Lead;   // bytes in front of the run
  std::size_t Units;  // literal units of the run
  bool TagAfter;      // a tag follows the run
  bool OddTail;       // one stray byte ends the buffer
};

std::vector<uint8_t> RunBuffer(const TRunCase& c) {
  std::vector<uint8_t> bytes(c.Lead, 0x41);
  for (std::size_t i = 0; i < c.Units; ++i) {
    // High bytes of zero and low bytes of zero in turn: only a whole zero unit ends a run.
    const char16_t unit = i % 3 == 0 ? u'a' : (i % 3 == 1 ? char16_t{0x0100} : char16_t{0x4E00});
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  if (c.TagAfter) {
    uint8_t tag[kTagSize];
    WriteTag(tag, static_cast<uint8_t>(TTagKind::Special), 13);
    bytes.insert(bytes.end(), tag, tag + kTagSize);
    bytes.push_back('z');
    bytes.push_back(0);
  }
  if (c.OddTail) bytes.push_back(0x42);
  return bytes;
}

TEST(TaggedText, LiteralRunLengthStopsAtTheTagOrTheLastWholeUnit) {
  const TRunCase cases[] = {
      {0, 0, true, false},  {0, 1, true, false},  {0, 3, true, false},  {0, 4, true, false},
      {0, 5, true, false},  {1, 7, true, false},  {9, 8, true, false},  {3, 31, true, true},
      {0, 0, false, false}, {0, 4, false, false}, {1, 5, false, true},  {9, 64, false, true},
      {2, 3, false, true},  {5, 100, true, true},
  };
  for (const TRunCase& c : cases) {
    SCOPED_TRACE("lead " + std::to_string(c.Lead) + ", units " + std::to_string(c.Units) +
                 (c.TagAfter ? ", tag" : "") + (c.OddTail ? ", odd tail" : ""));
    const std::vector<uint8_t> bytes = RunBuffer(c);
    EXPECT_EQ(LiteralRunLength(bytes.data(), bytes.size(), c.Lead), c.Units);
  }
}

}  // namespace
}  // namespace qlx
