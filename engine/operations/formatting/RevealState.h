// What the Reveal Formatting panel remembers of each document: the step of its compare
// dialogue and the two fragments compared, the fragment lists the user expanded, the
// panel's scroll position, and the fragments the shown report's links stand for.
#pragma once

#include "engine/model/document/CompoundFragment.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace qlx {

class TDoc;
class TRevealedFormattingCache;

namespace CompareStep {
inline constexpr int Off = 0, WaitingForFirst = 1, WaitingForSecond = 2, Result = 3;
}

// The document's mode flag that is on while the panel acts on a link: the selections it
// makes then leave its working fragment alone.
inline constexpr uint8_t kRevealLinkActionFlag = 157;

// The fragments a report's links stand for, by the number the link carries. Most are the
// analysis's own fragments, referred to where they stand rather than copied (a report on a long
// document links fragments of many thousand ranges); the analyses they stand in are held here
// until the list is cleared for the next report.
class TRevealLinkFragments {
 public:
  class TIterator {
   public:
    using Base = std::vector<const TCompoundFragment*>::const_iterator;
    explicit TIterator(Base at) : At(at) {}
    const TCompoundFragment& operator*() const { return **At; }
    TIterator& operator++() {
      ++At;
      return *this;
    }
    bool operator==(const TIterator&) const = default;

   private:
    Base At;
  };

  // A fragment of an analysis that Hold keeps alive, or one the list copies.
  int32_t Refer(const TCompoundFragment& held);
  int32_t Copy(const TCompoundFragment& fragment);
  void Hold(std::shared_ptr<const void> owner) { Owners.push_back(std::move(owner)); }
  void clear();

  std::size_t size() const { return Fragments.size(); }
  const TCompoundFragment& operator[](std::size_t n) const { return *Fragments[n]; }
  TIterator begin() const { return TIterator(Fragments.begin()); }
  TIterator end() const { return TIterator(Fragments.end()); }

 private:
  std::vector<const TCompoundFragment*> Fragments;
  std::deque<TCompoundFragment> Copies;  // a deque: the fragments stay where they are as it grows
  std::vector<std::shared_ptr<const void>> Owners;
};

struct TRevealState {
  int Compare = CompareStep::Off;
  std::array<TCompoundFragment, 2> Compared;
  std::set<String> ExpandedLists;
  int32_t TopLine = 0;
  // The report's links point into this list (the object part of a link is an index here),
  // so a click finds its fragment until the next report.
  TRevealLinkFragments LinkFragments;
  // The properties each link that removes direct formatting sets back, by the link's number:
  // those its line of the report lists, no others.
  std::map<int32_t, std::vector<int32_t>> RemovedProperties;
  // The names of the fragment lists the report offers to open or close, for their links.
  std::vector<String> ListNames;
  // The styles the report lists as unused (their names), which "Delete all unused styles"
  // deletes, and the floating pictures of the scope, which its pictures link selects.
  std::vector<String> UnusedStyles;
  std::vector<int32_t> ScopeShapes;
  // The working fragment: the one a link selected last, and which of its ranges was brought
  // into view last (-1 while there is none). A second click on that link goes on to the next
  // range instead of selecting it again; any other selection change forgets it.
  TCompoundFragment Working;
  int32_t WorkingRange = -1;
  // The formatting analysis of the text last analysed, kept per stretch of paragraphs so that
  // the next analysis reads again only what changed (RevealedFormatting.h); reset to forget it.
  std::shared_ptr<TRevealedFormattingCache> Analysis;
};

TRevealState& RevealStateOf(TDoc& doc);

}  // namespace qlx
