// The spelling checker of one language: its settings file (".qsc"), the lexicons it opens
// (shared through the manager's cache), its in-memory lists (Ignore All, Change All and the
// autocorrect tables), and the word lookup with every suggestion generator. Words are 8-bit
// text in the language's code page (TSpellingCharset), or UTF-8 where the language has none.
#pragma once

#include "engine/model/document/DocPos.h"
#include "proofing/spelling/SpellcheckLexicon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace qlx {

class TDoc;
class TWordCacheLoader;
namespace platform {
class TSpellEngine;
}

// Results of a check.
namespace SpellResult {
inline constexpr int Correct = 0;
inline constexpr int ChangeAll = 1;  // the Change All replacement is the only suggestion
inline constexpr int Misspelt = 2;
}  // namespace SpellResult

// The spelling options word (general options "SCFlags").
namespace SpellOption {
inline constexpr uint16_t IgnoreCapitalized = 0x0001;
inline constexpr uint16_t IgnoreAllCaps = 0x0002;
inline constexpr uint16_t IgnoreWithNumbers = 0x0004;
inline constexpr uint16_t IgnoreMixedCase = 0x0008;
inline constexpr uint16_t IgnoreAddresses = 0x0010;
inline constexpr uint16_t CaseStrict = 0x0020;
inline constexpr uint16_t ReportDoubled = 0x0040;
inline constexpr uint16_t AsYouType = 0x0080;
inline constexpr uint16_t Underline = 0x0100;
}  // namespace SpellOption

// A list of suggestion candidates. The manager's scratch list asks only for the lexicons'
// own forms of a word: it is neither ranked nor trimmed.
struct TCandidateList {
  std::vector<std::string> Words;
  bool Scratch = false;
};

inline constexpr int32_t kMaxSuggestions = 6;
inline constexpr int32_t kLongestEditedWord = 63;

class TSpellchecker {
 public:
  explicit TSpellchecker(String settingsFileName);
  // A checker for one of the desktop's hunspell dictionaries (the ".dic" file): until its
  // settings are saved, it reads them from the dictionary instead of its settings file.
  TSpellchecker(String settingsFileName, String systemDictionary, int32_t language);
  ~TSpellchecker();
  TSpellchecker(const TSpellchecker&) = delete;
  TSpellchecker& operator=(const TSpellchecker&) = delete;

  // --- settings and lexicons ---
  bool LoadSettings();
  bool SaveSettings();
  bool Open();
  void Close();
  void Reopen();
  // Adds the lexicon file unless either list names it: mode 0 fixed, else editable; mode 2
  // creates a missing file empty first.
  void AddLexicon(const String& path, int mode);
  void RemoveLexicon(std::size_t index, bool editable);
  void ClearWordCaches();
  void NotePhraseLength(std::string_view entry);
  // The external engine's affix file: the ".aff" file beside the one fixed lexicon.
  String EngineAffixFile() const;

  String ToWide(std::string_view text) const;
  std::string ToAnsi(StringView text) const;
  const TSpellingCharset& Charset() const { return *Charset_; }

  // --- lookups (WordLookup.cpp, Suggestions.cpp, PhraseLookup.cpp) ---
  int CheckWord(std::string_view word, const TDocPos* position, bool useCache, TCandidateList* list, int32_t language);
  int CheckWordInContext(TDoc& doc, const TDocRange& range, int32_t language, TCandidateList* list,
                         std::string_view word);
  int LookupAndSuggest(std::string_view word, const TDocPos* position, TCandidateList* list, int32_t language);

  // --- user dictionaries and session lists (UserDictionaries.cpp) ---
  bool AddToUserDictionary(std::string_view word, int32_t index);
  void IgnoreAll(std::string_view word);
  // The editor's entry box starts with `word` (the word the user is at), when given.
  bool EditUserDictionary(int32_t index, const String& word = {});
  void AddChangeAll(std::string_view word, std::string_view replacement);

  // --- word forms (WordForms.cpp) ---
  std::string GetCanonicalForm(std::string_view word);

  // Fields, in the order the checker's description gives them.
  int32_t MaxPhraseSpaces = 3;
  bool EngineUsesUtf8 = true;
  String SettingsFileName;
  bool SettingsLoaded = false;
  bool IsOpen = false;
  bool SettingsModified = false;
  bool UsesHunspell = false;
  int32_t Language = 0;
  // The desktop's dictionary the checker was made for, and its language; empty for a checker
  // found by its settings file. SettingsFromSystem: the settings loaded came from it.
  String SystemDictionary;
  int32_t SystemLanguage = 0;
  bool SettingsFromSystem = false;
  std::unique_ptr<platform::TSpellEngine> Engine;
  // The engine of the dictionary, made ahead of opening on a worker thread; Open takes it.
  std::unique_ptr<platform::TSpellEngine> EngineMadeAhead;
  std::vector<String> FixedLexiconFiles;
  std::vector<String> EditableLexiconFiles;
  // The loaded lexicon of each file entry while open (nullptr when it could not be loaded).
  std::vector<TSpellcheckLexicon*> FixedLexicons;
  std::vector<TSpellcheckLexicon*> EditableLexicons;
  std::vector<TSpellcheckLexicon*> Lexicons;
  std::unique_ptr<TSpellcheckLexicon> IgnoreAllLexicon;
  std::unique_ptr<TSpellcheckLexicon> AutocorrectExceptionLexicon;
  std::unique_ptr<TSpellcheckLexicon> AutocorrectReplacementLexicon;
  std::unique_ptr<TSpellcheckLexicon> ChangeAllLexicon;
  int32_t UserDictionaryIndex = -1;
  std::unordered_set<std::string> CorrectWordCache;
  // Words found misspelt, asked without suggestions: a misspelling (a name, a term, a typo)
  // comes back many times in a document, and each full lookup tries its variants in every
  // lexicon. Its answers hold for the options, autocorrect data and Change All list they were
  // found with (TMisspeltCacheKey); the word caches are cleared when the lexicons change.
  struct TMisspeltCacheKey {
    uint16_t Options = 0;
    uint32_t Autocorrect = 0;
    std::size_t ChangeAll = 0;
    bool operator==(const TMisspeltCacheKey&) const = default;
  };
  std::unordered_set<std::string> MisspeltWordCache;
  TMisspeltCacheKey MisspeltCacheKey;
  // The compound test's answers (word scanner): accepted and rejected hyphenated words.
  std::unordered_set<std::string> AcceptedCompounds;
  std::unordered_set<std::string> RejectedCompounds;
  std::vector<std::string> WordCharacters;
  bool VuradUrarCollectsWords = true;
  TWordList TypedWords;
  TWordList ChosenWords;
  // Reads the word-completion cache while the program starts; nullptr once taken over.
  std::unique_ptr<TWordCacheLoader> WordCacheLoader;
  TWordList PriorityWords;
  std::vector<std::string> SplitSuffixes;
  TWordList CanonicalForms;
  uint32_t CanonicalGeneration = 0;
  TWordList SingularDeterminers;
  TWordList PluralDeterminers;
  // The autocorrect replacement pairs the replacement lexicon was built from.
  std::vector<std::pair<std::string, std::string>> AutocorrectPairs;
  uint32_t AutocorrectRevision = 0;

 private:
  friend class TWordLookup;
  void OpenLexicon(bool editable, std::size_t index);
  void ReleaseLexicon(TSpellcheckLexicon* lexicon);
  void FillAutocorrectExceptions();
  bool SettingsAreBuiltIn() const;

  const TSpellingCharset* Charset_;
};

// The proofing folder's lexicon of that file name: the user's own copy in the proofing folder
// when there is one, else the program's shipped file, else the system's spelling dictionaries
// (for the external engine); the proofing folder path when none exists.
String ResolveLexiconPath(const String& fileName);
// The folder of the lexicons and checker settings the program ships (read-only), ending in
// "/"; tests may point it elsewhere.
String ProgramLexiconFolder();
void SetProgramLexiconFolder(const String& folder);
// The proofing folder (user folder + "Spellcheck/"); tests may point it elsewhere.
String ProofingFolder();
void SetProofingFolder(const String& folder);
// The first "My Dictionary N.tlx" of the proofing folder that does not exist yet.
String NewUserDictionaryFileName();

// Text helpers of the lookup (language = Windows language identifier).
bool IsApostropheInLanguage(uint8_t b, int32_t language);
void NormalizeQuotes(std::string& text, int32_t language);
std::string NormalizeWordAnsi(std::string_view text, int32_t language, bool stripClitics);
// The ligatures of 8-bit English and French text written out ("œ" -> "oe"); true when changed.
bool ExpandLigatures(std::string& text, const TSpellingCharset& charset);
// French "oe" and "ae" joined into their ligatures where the word's parts allow it.
std::string ApplyLigatures(std::string_view text, const TSpellingCharset& charset);
bool IsElisionLanguage(int32_t language);
bool IsNumberLike(std::string_view word, uint16_t options);
// The word is an ending written in parentheses right after a word: English "s" or "es", French
// "e" or "s", as in word(s).
bool IsParenthesisedEnding(TDoc& doc, const TDocRange& range, std::string_view word, int32_t language);

}  // namespace qlx
