// A sorted list of 8-bit words with an integer beside each: the in-memory form of user
// dictionaries, the Ignore All, Change All and autocorrect lists of a checker. It sorts in the
// language's collation without regard to case, or byte by byte when it is case-sensitive.
#pragma once

#include "proofing/spelling/LexiconCollation.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qlx {

class TWordList {
 public:
  enum class TCase : uint8_t { Insensitive, Sensitive };
  explicit TWordList(uint16_t language, TCase caseRule = TCase::Insensitive);

  void SetLanguage(uint16_t language);
  uint16_t Language() const { return Collation->Language(); }
  const TLexiconCollation& Order() const { return *Collation; }

  std::size_t Count() const { return Entries.size(); }
  bool Empty() const { return Entries.empty(); }
  const std::string& Word(std::size_t i) const { return Entries[i].first; }
  int32_t Object(std::size_t i) const { return Entries[i].second; }
  void SetObject(std::size_t i, int32_t value) { Entries[i].second = value; }

  // Sorted insertion; returns the new entry's index.
  std::size_t Add(std::string word, int32_t object = 0);
  void Delete(std::size_t i) { Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(i)); }
  void Clear() { Entries.clear(); }
  // Replaces the entries, then sorts them (stably, so equal words keep their order).
  void Assign(std::vector<std::string> words);
  std::vector<std::string> Words() const;

  // The first entry equal to the word (by the list's rule), or -1.
  std::ptrdiff_t Find(std::string_view word) const;
  // The range [first, last) of entries equal to the word.
  std::pair<std::size_t, std::size_t> EqualRange(std::string_view word) const;
  int Compare(std::string_view a, std::string_view b) const;

 private:
  const TLexiconCollation* Collation;
  TCase CaseRule;
  std::vector<std::pair<std::string, int32_t>> Entries;
};

}  // namespace qlx
