// TToken: one element of a compiled find or replace pattern. The root is a group whose items
// are characters, sets, back-references, anchors and (in the find pattern) parenthesised
// groups of such elements; groups never nest. A compiled tree is only read while searching:
// where a match's elements lie belongs to that match (TPatternMatch), never to the tree, which
// the find panel may compile again at any time.
#pragma once

#include "engine/model/document/DocPos.h"
#include "engine/model/document/ModelConstants.h"
#include "platform/Types.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

enum class TTokenKind : uint8_t {
  Group = 0,  // the root or a parenthesised group
  Char = 1,
  Set = 2,
  ExcludedSet = 3,
  BackReference = 4,
  WordStart = 5,
  WordEnd = 6,
  ParagraphStart = 7,
};

inline constexpr int32_t kUnlimitedCount = 0x7FFFFFFF;
// FoundFirst / FoundAfter of a pattern without that pipe sign.
inline constexpr int32_t kNoPipe = kUndefined32;
// GroupIndex of "^&": the whole found text.
inline constexpr int32_t kWholeFoundText = -1;

class TToken {
 public:
  TToken() = default;
  explicit TToken(TTokenKind kind) : Kind(kind) {}
  TToken(const TToken&) = delete;
  TToken& operator=(const TToken&) = delete;

  bool IsAnchor() const {
    return Kind == TTokenKind::WordStart || Kind == TTokenKind::WordEnd || Kind == TTokenKind::ParagraphStart;
  }
  bool IsSet() const { return Kind == TTokenKind::Set || Kind == TTokenKind::ExcludedSet; }
  // A set entry: first and last code packed as the store keeps them (last in the high half).
  static int32_t PackRange(char16_t first, char16_t last) { return static_cast<int32_t>((uint32_t{last} << 16) | first); }
  static char16_t RangeFirst(int32_t entry) { return static_cast<char16_t>(static_cast<uint32_t>(entry) & 0xFFFF); }
  static char16_t RangeLast(int32_t entry) { return static_cast<char16_t>(static_cast<uint32_t>(entry) >> 16); }
  // Empties the token to a fresh group (the compiler's first step).
  void ResetToGroup() {
    Kind = TTokenKind::Group;
    Items.clear();
    Groups.clear();
    Greedy = Strict = Referenced = UsesFoundText = false;
    MinCount = MaxCount = 1;
    FoundFirst = FoundAfter = kNoPipe;
  }

  TTokenKind Kind = TTokenKind::Group;
  bool Greedy = false;  // repetition tries as many occurrences as possible first
  bool Strict = false;  // a character compared exactly even without "Exact match"
  int32_t MinCount = 1;
  int32_t MaxCount = 1;
  std::vector<std::unique_ptr<TToken>> Items;
  // Root only: the parenthesised groups in the order they close (not owned; they are items).
  std::vector<TToken*> Groups;
  char16_t Code = 0;
  std::vector<int32_t> Ranges;
  std::vector<uint8_t> RangeStrict;
  int32_t GroupIndex = 0;
  // A group of the find pattern that the replace pattern names with a back-reference.
  bool Referenced = false;
  // Root only: the items before FoundFirst and from FoundAfter on are context.
  int32_t FoundFirst = kNoPipe;
  int32_t FoundAfter = kNoPipe;
  // Find root only: the replace pattern uses "^&" (set after compiling the replace text).
  bool UsesFoundText = false;
  // Find root only: the pattern was generated for a format-only search, and whether
  // optional hyphens in the text are passed over (no "^-" in the pattern).
  bool Generated = false;
  bool SkipOptionalHyphens = true;


  // A copy of the whole tree, the root's group list naming the copy's groups: a search keeps
  // its own, which no later compile of the original changes.
  std::unique_ptr<TToken> Clone() const {
    auto copy = std::make_unique<TToken>(Kind);
    copy->Greedy = Greedy;
    copy->Strict = Strict;
    copy->MinCount = MinCount;
    copy->MaxCount = MaxCount;
    copy->Code = Code;
    copy->Ranges = Ranges;
    copy->RangeStrict = RangeStrict;
    copy->GroupIndex = GroupIndex;
    copy->Referenced = Referenced;
    copy->FoundFirst = FoundFirst;
    copy->FoundAfter = FoundAfter;
    copy->UsesFoundText = UsesFoundText;
    copy->Generated = Generated;
    copy->SkipOptionalHyphens = SkipOptionalHyphens;
    for (const auto& item : Items) {
      copy->Items.push_back(item->Clone());
      if (std::find(Groups.begin(), Groups.end(), item.get()) != Groups.end()) copy->Groups.push_back(copy->Items.back().get());
    }
    return copy;
  }
};

}  // namespace qlx
