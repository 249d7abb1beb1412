// The lookup behind one check of a word: the lexicons in their order, the language's variant
// spellings, the wildcard search, and (Suggestions.cpp) every suggestion generator with the
// ranking. One object lives for one check, so the modes of that check (collecting the
// lexicons' own forms, the wildcard, case-strict matching) never leak into another.
#pragma once

#include "proofing/spelling/Spellchecker.h"

#include <string>
#include <string_view>
#include <vector>

namespace qlx {

class TWordLookup {
 public:
  TWordLookup(TSpellchecker& checker, TCandidateList* list, int32_t ruleLanguage);

  // Found in the lexicons, with the variants of the rule language.
  bool LookupWithVariants(std::string_view word);
  // One lexicon pass: the wildcard search in pattern mode, else the plain lookup.
  bool LookupWord(std::string_view word);
  // The same with case-strict matching off (a probe that does not care about case).
  bool LookupIgnoringCase(std::string_view word);
  void GenerateSuggestions(std::string_view word);

  // The autocorrect replacement of a matching wrong text is offered only for the checked
  // word itself, not for the probes of the generators.
  bool OfferAutocorrect = false;
  bool CaseStrict = true;

 private:
  bool LookupInLexicons(std::string_view word);
  bool LookupInWordList(TSpellcheckLexicon& lexicon, std::string_view word);
  bool LookupInCompressed(TSpellcheckLexicon& lexicon, std::string_view word);
  bool LookupWithEngine(std::string_view word);
  bool LookupPattern(std::string_view pattern);
  void SearchPattern(const TSpellcheckLexicon& lexicon, bool wordList, std::string_view pattern,
                     const std::vector<std::string>& alphabet, int32_t lo, int32_t hi, bool& found);
  bool TryCanadianVowels(std::string& word, std::size_t from, int changed);

  void AddCandidate(std::string word);
  void AddDirect(std::string word);
  void AddReplacement(std::string word);
  bool AddIfFound(const std::string& word);
  // Found as the check itself would find it: a word with a clitic ending ("'s", "'ll" ...)
  // whose stem is found, for languages that strip such endings.
  bool FoundWithClitic(const std::string& word);

  // Suggestions.cpp
  void SuggestNegativePrefixes(std::string_view word, const std::vector<std::string_view>& chars);
  void SuggestEnglishEndings(std::string_view word);
  void SuggestTranspositions(const std::vector<std::string_view>& chars, std::size_t n);
  void SuggestDeletions(const std::vector<std::string_view>& chars, std::size_t n);
  void SuggestWildcards(const std::vector<std::string_view>& chars, std::size_t n);
  void SuggestPh(const std::vector<std::string_view>& chars, std::size_t n);
  void SuggestYIe(std::string_view word, std::size_t n);
  void SuggestPermutations(const std::vector<std::string_view>& chars, std::size_t n);
  void SuggestSplits(const std::vector<std::string_view>& chars, std::size_t n, std::size_t reserved);
  std::size_t SuggestPrefixSplits(std::string_view word);
  void SuggestPeriodBlank(const std::vector<std::string_view>& chars, std::size_t n);
  void SuggestPunctuationBlank(const std::vector<std::string_view>& chars, std::size_t n);
  void SuggestFrenchAccents(std::string_view word);
  void RankSuggestions(std::string_view word);

  TSpellchecker& Checker;
  const TSpellingCharset& Charset;
  TCandidateList* List;
  int32_t RuleLanguage;
  bool CollectMode = false;
  bool PatternMode = false;
  int32_t Direct = 0;
  int32_t Replacements = 0;
};

// Joins the characters [0, n) with the edit applied by the caller.
std::string JoinChars(const std::vector<std::string_view>& chars);

}  // namespace qlx
