// The Liang patterns of one language gathered into a trie, so that a word is matched against
// all of them in one walk per starting position instead of one scan per pattern. Patterns
// with the same letters merge by keeping the higher digit at each place, which is what trying
// each of them in turn gives.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TPatternTrie {
 public:
  // Adds one pattern line: letters with digits 0-9 between them; "." marks a word edge and
  // "?" stands for any character.
  void Add(StringView pattern);
  void Clear();
  bool Empty() const { return Nodes.size() <= 1 && Wildcards.empty(); }

  // Raises values[j] (the gap before dotted[j]) to the highest digit any matching pattern
  // puts there. dotted is "." + the lower-case word + "."; values has dotted.size() + 1 places.
  void Apply(StringView dotted, uint8_t* values) const;

 private:
  struct TNode {
    int32_t Digits = -1;       // into DigitPool: key length + 1 values, or -1
    int32_t DigitsLength = 0;
  };
  struct TSlot {
    uint64_t Key = 0;          // (node + 1) << 16 | unit; 0 marks an empty slot
    int32_t Child = 0;
  };
  int32_t ChildOf(int32_t node, char16_t unit) const;
  int32_t AddChild(int32_t node, char16_t unit);
  void Grow();
  void ApplyWildcards(StringView dotted, uint8_t* values) const;

  std::vector<TNode> Nodes{TNode{}};
  std::vector<TSlot> Slots = std::vector<TSlot>(1024);
  std::size_t Used = 0;
  std::vector<uint8_t> DigitPool;
  // Patterns holding "?" are tried one by one: the shipped files have none.
  struct TWildcardPattern {
    String Key;
    std::vector<uint8_t> Digits;
  };
  std::vector<TWildcardPattern> Wildcards;
};

}  // namespace qlx
