/*
 * Keeps word and integer pairs in a vector that stays sorted by Compare, so lookups and insertions
 * can use binary search. Compare is the one rule of order and equality: SetLanguage, Add, Assign
 * and EqualRange all go through it, and Find takes its answer from EqualRange. Whatever changes
 * how Compare orders words must re-sort the entries, as SetLanguage does.
 */
#include "proofing/words/WordList.h"

#include <algorithm>

namespace qlx {

TWordList::TWordList(uint16_t language, TCase caseRule)
    : Collation(&TLexiconCollation::ForLanguage(language)), CaseRule(caseRule) {}

void TWordList::SetLanguage(uint16_t language) {
  Collation = &TLexiconCollation::ForLanguage(language);
  std::vector<std::string> words = Words();
  std::vector<int32_t> objects;
  for (const auto& e : Entries) objects.push_back(e.second);
  std::vector<std::size_t> order(Entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indexes are sorted instead of the entries, so each integer stays with its word when the pairs
  // are rebuilt; equal words keep their former order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return Compare(words[a], words[b]) < 0; });
  std::vector<std::pair<std::string, int32_t>> sorted;
  for (const std::size_t i : order) sorted.emplace_back(words[i], objects[i]);
  Entries = std::move(sorted);
}

int TWordList::Compare(std::string_view a, std::string_view b) const {
  // Bytes compare as unsigned values, so "Z" (0x5A) comes before "a" (0x61).
  if (CaseRule == TCase::Sensitive) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  return Collation->Compare(a, b);
}

std::size_t TWordList::Add(std::string word, int32_t object) {
  // After the last equal entry, so that words equal to the collation keep their adding order.
  const auto at = std::upper_bound(Entries.begin(), Entries.end(), word,
                                   [this](const std::string& w, const auto& e) { return Compare(w, e.first) < 0; });
  // Taken before the insertion, which invalidates the iterator.
  const auto index = static_cast<std::size_t>(at - Entries.begin());
  Entries.insert(at, {std::move(word), object});
  return index;
}

// Every integer beside a word starts again at 0.
void TWordList::Assign(std::vector<std::string> words) {
  Entries.clear();
  Entries.reserve(words.size());
  for (auto& w : words) Entries.emplace_back(std::move(w), 0);
  std::stable_sort(Entries.begin(), Entries.end(),
                   [this](const auto& a, const auto& b) { return Compare(a.first, b.first) < 0; });
}

std::vector<std::string> TWordList::Words() const {
  std::vector<std::string> out;
  out.reserve(Entries.size());
  for (const auto& e : Entries) out.push_back(e.first);
  return out;
}

// A missing word gives an empty range, which Find turns into -1.
std::pair<std::size_t, std::size_t> TWordList::EqualRange(std::string_view word) const {
  const auto first = std::lower_bound(Entries.begin(), Entries.end(), word,
                                      [this](const auto& e, std::string_view w) { return Compare(e.first, w) < 0; });
  auto last = first;
  while (last != Entries.end() && Compare(last->first, word) == 0) ++last;
  return {static_cast<std::size_t>(first - Entries.begin()), static_cast<std::size_t>(last - Entries.begin())};
}

std::ptrdiff_t TWordList::Find(std::string_view word) const {
  const auto [first, last] = EqualRange(word);
  return first < last ? static_cast<std::ptrdiff_t>(first) : -1;
}

}  // namespace qlx
