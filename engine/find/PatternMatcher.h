// The matcher: whether a compiled find pattern matches at a position of a document, and
// where each of its elements matched. Elements are compared one character at a time with
// backtracking: lazy repetitions (*, @, ?{n,}) take the fewest occurrences first and grow
// one at a time, greedy ones (braces, ^w) take all they can and give back one at a time,
// and groups are tried again inside when what follows fails. A match may run over several
// paragraphs of one story but never into another story, nor from text into a table. Every
// matched character outside the context parts passes the find format's check.
//
// The work is counted: every few thousand steps the cancel flag and the caller's deadline are
// read and the caller's pump runs when its interval has passed, so a pattern that would take
// long stops soon after Esc (or a benchmark's flag) asks it to, and a slice of the find
// panel's search ends on time even inside one attempt. One attempt may take a bounded amount
// of work: one that needs more is given up as no match there.
//
// The matcher works from its own copy of the compiled pattern and keeps the spans of its last
// match itself, so a search elsewhere with the same pattern, or a compile of it again (the
// find panel's refresh), cannot change what a match found.
#pragma once

#include "engine/find/CharMatching.h"
#include "engine/find/FindFormat.h"
#include "engine/find/FindToken.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/DocPos.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/formats/ParFormat.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qlx {

class TCompoundFragment;
class TDoc;

// Cancelling a search: the flag may be set from anywhere (Esc through the pump, another
// thread in a benchmark); the pump lets the application handle its messages and is called
// at most once per interval while a search runs.
class TSearchCancel {
 public:
  std::atomic<bool> Cancelled{false};
  std::function<void()> Pump;
  std::chrono::milliseconds PumpInterval{100};

  // Called by the search every few thousand steps; true once cancelled.
  bool Poll();
  void Restart() { LastPump = std::chrono::steady_clock::now(); }

 private:
  std::chrono::steady_clock::time_point LastPump = std::chrono::steady_clock::now();
};

// What one search reads while it runs.
struct TSearchContext {
  TDoc* Doc = nullptr;
  bool Exact = false;
  bool Backward = false;
  // Searching backward, no element may start at or after this position.
  TDocPos BackwardLimit{};
  // The find format: what of it is set, with the style turned into the document's index
  // (kUndefined32 none; -1 the document has no such style, which no paragraph has).
  bool CharFormatSet = false;
  bool ParFormatSet = false;
  TCharFormat CharFormat{};
  TParFormat ParFormat{};
  int32_t StyleIndex = kUndefined32;
  // The matching-word highlight counts apostrophes as word separators.
  bool ApostrophesSeparate = false;
  // Every matched position must lie in these ranges (ends included); nullptr: anywhere. The
  // search scope while a selection is searched or parts of the document are collapsed.
  const TCompoundFragment* Scope = nullptr;
  TSearchCancel* Cancel = nullptr;
};

// The find format copied into a context for a document.
void SetContextFormat(TSearchContext& context, TDoc& doc, const TFindFormat& format);

// One match: where it lies whole, where each element of the root matched (from the start of
// its first occurrence to the end of its last; empty where it matched nothing) and where each
// group matched, by its number. It belongs to the search that found it and is what a
// replacement reads, so the groups it moves are always those of this match.
struct TMatchedElement {
  TDocRange Range{};
  int32_t Group = -1;  // the group's number when the element is a parenthesised group
};

struct TPatternMatch {
  TDocRange Whole{};
  std::vector<TMatchedElement> Elements;
  std::vector<TDocRange> Groups;
  // The pattern's pipe signs (kNoPipe when absent): the elements before FoundFirst and from
  // FoundAfter on are context, outside the found part.
  int32_t FoundFirst = kNoPipe;
  int32_t FoundAfter = kNoPipe;
};

class TPatternMatcher {
 public:
  // The matcher copies the compiled root: the root may change or go afterwards.
  TPatternMatcher(const TToken& root, const TSearchContext& context);
  ~TPatternMatcher();
  TPatternMatcher(const TPatternMatcher&) = delete;
  TPatternMatcher& operator=(const TPatternMatcher&) = delete;

  // Tries one attempt at the position. On success LastMatch holds where it matched.
  bool MatchAt(const TDocPos& start);
  const TPatternMatch& LastMatch() const;
  // The copy of the pattern the matcher searches with.
  const TToken& Pattern() const;
  // The first offset of the paragraph from `from` on (backward: down from it) where an
  // attempt may succeed, judged by the pattern's first element alone; past the paragraph
  // (its length, or -1 backward) when there is none.
  int32_t NextCandidate(int32_t par, int32_t from, bool backward);
  // Whether the search may look at the position (the scope).
  bool IsPosSearchable(const TDocPos& pos) const;
  bool Cancelled() const;
  // The attempts stop when the clock reaches the deadline (none: they run to their end); the
  // last attempt ran out of time when it stopped so, whatever its outcome would have been.
  void SetDeadline(std::optional<std::chrono::steady_clock::time_point> deadline);
  bool RanOutOfTime() const;

  // The paragraph's plain text while the search runs (cached).
  StringView ParagraphText(int32_t par);
  int32_t ParagraphCount() const;
  // The document changed (a replacement): cached paragraphs go, the scope is read again.
  void DocumentChanged();
  // The direction of the next attempts and, searching backward, the limit.
  void SetBackward(bool backward, const TDocPos& limit);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

}  // namespace qlx
