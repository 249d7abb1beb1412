// Forms of one word: candidate base forms of an English word by its prefixes and endings
// (a trivial rule for French), every known form of a word from the inflected-forms groups and
// those rules, the test whether two words are forms of one word (cached per language), and
// the spelling of a word as its language's checker prefers it.
#pragma once

#include "proofing/spelling/SpellingCharset.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

// Inflected-forms groups: each line lists the forms of one word; the index maps a form to the
// first line that holds it.
struct TInflectionGroups {
  std::vector<std::vector<std::string>> Lines;
  std::map<std::string, int32_t> Index;
  void AddLine(std::vector<std::string> forms);
  int32_t LineOf(const std::string& form) const;
};

// What the word forms read of a language: the built-in and the user's groups (the
// overused-words language data fills them) and the pair cache of the same-word test, which
// lives as long as the language data.
struct TWordFormsData {
  TInflectionGroups BuiltIn;
  TInflectionGroups Custom;
  std::map<std::string, bool> PairCache;
};
TWordFormsData& WordFormsData(int32_t primaryLanguage);

// Set around the completion list's grouping: prefixes are not stripped.
extern bool BaseFormsWithoutPrefixes;

// Appends candidate base forms of the word (lower case, at least 4 characters, none that a
// built-in group holds).
void GetBaseForms(std::string_view word, int32_t language, std::vector<std::string>& result);
// Appends every known form of the word, the word itself last.
void CollectWordForms(std::string_view word, std::vector<std::string>& result, int32_t language);
bool AreFormsOfSameWord(std::string_view word1, std::string_view word2, int32_t language);

}  // namespace qlx
