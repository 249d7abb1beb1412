// AutoCorrect's settings: the global switches (the "Autocorrect" flags word) and, per primary
// language, the options and the four word lists (replacement pairs, abbreviations after which
// no sentence starts, words never corrected, ordinals) with the smart-space character sets.
// The manager loads a language on first use from the built-in lists and the user's stored
// differences, and writes every loaded language back when the settings are saved.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TIniFile;
class TSettingsStorage;

// Bits of the global flags word (settings "Autocorrect"/"Flags").
namespace AcFlag {
inline constexpr uint16_t AsYouType = 0x0001;
inline constexpr uint16_t TwoInitialCaps = 0x0002;
inline constexpr uint16_t CapitalizeSentences = 0x0004;
inline constexpr uint16_t CapsLock = 0x0008;
inline constexpr uint16_t SmartSpaces = 0x0010;
inline constexpr uint16_t ReplaceText = 0x0020;
inline constexpr uint16_t Ordinals = 0x0040;
inline constexpr uint16_t Fractions = 0x0080;
inline constexpr uint16_t Hyperlinks = 0x0100;
inline constexpr uint16_t AutomaticLists = 0x0200;
inline constexpr uint16_t ChangeAllAddsPairs = 0x0400;
inline constexpr uint16_t TablesFromRows = 0x0800;
inline constexpr uint16_t HorizontalLines = 0x1000;
// The bits the options dialog leaves as they are.
inline constexpr uint16_t KeptByDialog = 0x0800 | 0xE000;
}  // namespace AcFlag
uint16_t AutocorrectFlags();
void SetAutocorrectFlags(uint16_t flags);

// The language-specific rules (engine rules 12 + n): their names, per language.
struct TLanguageRules {
  int32_t Language = 0;
  std::vector<String> Names;
};
const TLanguageRules* LanguageRulesOf(int32_t primaryLanguage);

struct TReplacePair {
  String Key;
  String Value;
};

class TAutocorrectLangOptions {
 public:
  // Loads the language's options from the settings store (`store` may be the null store).
  TAutocorrectLangOptions(int32_t primaryLanguage, TSettingsStorage& store);
  TAutocorrectLangOptions(const TAutocorrectLangOptions&) = default;
  TAutocorrectLangOptions& operator=(const TAutocorrectLangOptions&) = default;

  void Save(TIniFile& ini) const;

  // --- replacement pairs (entries "key\tvalue", sorted case-insensitively, then exactly) ---
  TReplacePair GetPair(std::size_t index) const;
  // The first entry whose key equals the key ignoring case, or -1.
  int32_t FindKey(StringView key) const;
  // The entry whose key equals the key exactly, or -1.
  int32_t FindExactKey(StringView key) const;
  void SetPair(const String& key, const String& value);
  void DeletePair(std::size_t index);
  void ReplaceAllPairs(std::vector<String> entries);
  void UpdateMaxKeyLength();

  // --- the other lists (sorted case-insensitively) ---
  bool IsAbbreviation(StringView word) const;
  bool IsOtherException(StringView word) const;
  static void SortCaseInsensitive(std::vector<String>& list);

  // --- ordinals ---
  // The span [start, start + length) of the word's ordinal suffix inside the word; length 0
  // when the word is no ordinal.
  struct TSuffixSpan {
    int32_t Start = 0;
    int32_t Length = 0;
  };
  TSuffixSpan FindOrdinalSuffix(StringView word);

  // --- smart spaces ---
  bool NoSpaceAfterHas(char16_t c) const;
  bool NoSpaceBeforeHas(char16_t c) const;

  int32_t Language = 0;
  std::vector<String> CapSentEx;
  std::vector<String> OtherEx;
  std::vector<String> RplcTxt;
  int32_t MaxKeyLength = 0;
  std::map<String, int32_t> Decisions;  // key -> 1 accept all, 2 reject all (one document run)
  bool ReplacementsChanged = true;
  bool OrdinalsFromSettings = false;
  std::vector<String> Ordinals;
  bool OrdinalsSorted = false;
  int32_t SpecificRules = -1;
  int32_t Flags = 0x7FFFFFFF;
  bool AllowQuotes = true;
  uint8_t Quotes = 0;
  std::vector<char16_t> NoSpaceAfter;   // sorted
  std::vector<char16_t> NoSpaceBefore;  // sorted
  bool TwoSentSpcs = true;
  bool NonbrSpcs = true;
  // Raised on every change of the lists, so that the spelling checkers rebuild their copies.
  uint32_t Revision = 1;

 private:
  void SortOrdinals();
};

// Defaults of a language.
int32_t DefaultLanguageRuleFlags(int32_t primaryLanguage);
uint8_t DefaultQuoteStyle(int32_t primaryLanguage);
std::vector<char16_t> DefaultNoSpaceAfter(int32_t primaryLanguage);
std::vector<char16_t> DefaultNoSpaceBefore(int32_t primaryLanguage);
// Characters of the smart-space universe whose membership the user may change.
bool IsDisplayableRuleChar(char16_t c);
// The stored form of a set: the defaults it lacks, then the members the defaults lack.
String CharSetDifferences(const std::vector<char16_t>& set, const std::vector<char16_t>& defaults);
std::vector<char16_t> ApplyCharSetDifferences(std::vector<char16_t> defaults, StringView stored);
// The number and suffix of an ordinal-like word ("21st" -> "21", "st"; Roman numerals as
// their decimal value when allowed); false unless both parts are there.
bool SplitOrdinal(StringView word, bool allowRoman, String& number, String& suffix, bool& roman);

class TAutocorrectManager {
 public:
  TAutocorrectManager() = default;
  // The loaded options of the primary language (identifier & 0x3FF), loaded on first use.
  TAutocorrectLangOptions& GetLangOptions(int32_t language);
  // Writes the sections of every language: loaded ones from memory, the others copied from
  // the store the settings were read from.
  void SaveAll(TIniFile& ini, TSettingsStorage& current);
  // The per-key decisions of a whole-document run last only as long as it.
  void EndDocumentRun();

 private:
  std::map<int32_t, std::unique_ptr<TAutocorrectLangOptions>> Languages_;
};

// The program's one manager (start-up creates it; nullptr before and after).
TAutocorrectManager* GetAutocorrectManager();
void CreateAutocorrectManager();
void FreeAutocorrectManager();
// The options of a language through the manager; a manager is created when none exists yet,
// so that tools and tests without the start-up still see the built-in lists.
TAutocorrectLangOptions& AutocorrectOptionsFor(int32_t language);

}  // namespace qlx
