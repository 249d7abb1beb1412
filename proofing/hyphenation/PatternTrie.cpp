/*
 * Builds a trie from hyphenation patterns and lays the digits of the matching ones over a word.
 * Add splits a line into letters and digits, walks the letters into nodes and stores the digits in
 * one shared pool; lines holding "?" go to a side list. Apply then walks the trie from each start
 * of the dotted word and raises the caller's values, so the order in which patterns were added
 * does not matter.
 */
#include "proofing/hyphenation/PatternTrie.h"

#include <algorithm>

namespace qlx {

namespace {

// Splits a pattern line into its letters and the digit before each letter and after the last.
void SplitHyphenationPattern(StringView pattern, String& key, std::vector<uint8_t>& digits) {
  // For example ".h2e" gives the key ".he" and the digits 0, 0, 2, 0: one more digit than letters,
  // with 0 where the pattern has none.
  key.clear();
  digits.assign(1, 0);
  for (char16_t c : pattern) {
    if (c >= u'0' && c <= u'9') {
      digits.back() = std::max<uint8_t>(digits.back(), static_cast<uint8_t>(c - u'0'));
    } else {
      key.push_back(c);
      digits.push_back(0);
    }
  }
}

uint64_t TrieSlotKey(int32_t node, char16_t unit) {
  // The node is raised by one so that the root with unit 0 does not yield key 0, which marks an
  // empty slot.
  return (static_cast<uint64_t>(node) + 1) << 16 | unit;
}

std::size_t TrieSlotHash(uint64_t key) {
  key *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(key >> 29);
}

}  // namespace

void TPatternTrie::Clear() {
  Nodes.assign(1, TNode{});
  Slots.assign(1024, TSlot{});
  Used = 0;
  DigitPool.clear();
  Wildcards.clear();
}

int32_t TPatternTrie::ChildOf(int32_t node, char16_t unit) const {
  const uint64_t key = TrieSlotKey(node, unit);
  // The slot count is a power of two, so the mask wraps the probe; the loop ends because AddChild
  // leaves at least half of the slots empty.
  const std::size_t mask = Slots.size() - 1;
  for (std::size_t i = TrieSlotHash(key) & mask;; i = (i + 1) & mask) {
    const TSlot& slot = Slots[i];
    if (slot.Key == key) return slot.Child;
    if (slot.Key == 0) return -1;
  }
}

void TPatternTrie::Grow() {
  std::vector<TSlot> old(Slots.size() * 2);
  old.swap(Slots);
  const std::size_t mask = Slots.size() - 1;
  // The mask has changed, so each used slot is placed anew; the child indexes and the nodes stay
  // as they are.
  for (const TSlot& slot : old) {
    if (slot.Key == 0) continue;
    std::size_t i = TrieSlotHash(slot.Key) & mask;
    while (Slots[i].Key != 0) i = (i + 1) & mask;
    Slots[i] = slot;
  }
}

int32_t TPatternTrie::AddChild(int32_t node, char16_t unit) {
  const int32_t existing = ChildOf(node, unit);
  if (existing >= 0) return existing;
  // Kept at most half full, so a miss ends after a few probes.
  if ((Used + 1) * 2 > Slots.size()) Grow();
  // Probing starts afresh here, because Grow may have changed both the mask and the free slots.
  const uint64_t key = TrieSlotKey(node, unit);
  const std::size_t mask = Slots.size() - 1;
  std::size_t i = TrieSlotHash(key) & mask;
  while (Slots[i].Key != 0) i = (i + 1) & mask;
  const int32_t child = static_cast<int32_t>(Nodes.size());
  Nodes.push_back(TNode{});
  Slots[i] = TSlot{key, child};
  ++Used;
  return child;
}

void TPatternTrie::Add(StringView pattern) {
  String key;
  std::vector<uint8_t> digits;
  SplitHyphenationPattern(pattern, key, digits);
  if (key.empty()) return;
  if (key.find(u'?') != String::npos) {
    Wildcards.push_back({std::move(key), std::move(digits)});
    return;
  }
  int32_t node = 0;
  for (char16_t c : key) node = AddChild(node, c);
  // Taken after the walk: AddChild appends to Nodes, which may move them.
  TNode& end = Nodes[static_cast<std::size_t>(node)];
  if (end.Digits < 0) {
    end.Digits = static_cast<int32_t>(DigitPool.size());
    end.DigitsLength = static_cast<int32_t>(digits.size());
    DigitPool.insert(DigitPool.end(), digits.begin(), digits.end());
    return;
  }
  // The same letters once more: both lines apply, so the higher digit wins at each place.
  for (std::size_t i = 0; i < digits.size(); ++i) {
    uint8_t& d = DigitPool[static_cast<std::size_t>(end.Digits) + i];
    d = std::max(d, digits[i]);
  }
}

void TPatternTrie::Apply(StringView dotted, uint8_t* values) const {
  const std::size_t n = dotted.size();
  for (std::size_t start = 0; start < n; ++start) {
    int32_t node = 0;
    for (std::size_t i = start; i < n; ++i) {
      node = ChildOf(node, dotted[i]);
      if (node < 0) break;
      const TNode& at = Nodes[static_cast<std::size_t>(node)];
      // A node without digits is the prefix of a longer pattern, so the walk goes on.
      if (at.Digits < 0) continue;
      const uint8_t* digits = DigitPool.data() + at.Digits;
      // A pattern "a1b" has the digits 0, 1, 0; found at start 2 it raises values[3] to at least
      // 1.
      for (int32_t k = 0; k < at.DigitsLength; ++k)
        values[start + static_cast<std::size_t>(k)] = std::max(values[start + static_cast<std::size_t>(k)], digits[k]);
    }
  }
  if (!Wildcards.empty()) ApplyWildcards(dotted, values);
}

void TPatternTrie::ApplyWildcards(StringView dotted, uint8_t* values) const {
  for (const TWildcardPattern& p : Wildcards) {
    if (p.Key.size() > dotted.size()) continue;
    // Anchored keys match only at their edge of the word; others never take the leading dot.
    const std::size_t last = dotted.size() - p.Key.size();
    const std::size_t first = p.Key.front() == u'.' ? 0 : p.Key.back() == u'.' ? last : 1;
    const std::size_t final = p.Key.front() == u'.' ? 0 : last;
    // With a dotted length of 6 and an unanchored key of 3, starts 1 to 3 are tried.
    for (std::size_t start = first; start <= final; ++start) {
      bool match = true;
      for (std::size_t i = 0; i < p.Key.size() && match; ++i)
        match = p.Key[i] == u'?' || p.Key[i] == dotted[start + i];
      if (!match) continue;
      for (std::size_t k = 0; k < p.Digits.size(); ++k) values[start + k] = std::max(values[start + k], p.Digits[k]);
    }
  }
}

}  // namespace qlx
