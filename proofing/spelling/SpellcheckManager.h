// The one coordinator of spelling: the installed checkers (one per settings file, found in
// the program's shipped folder and the user's proofing folder), the checker for a language,
// the languages without one, the shared lexicon cache, the spelling generation that makes
// every paragraph's stored spelling state stale at once, and the word at the caret with its
// verdict and suggestions. Reached through GetSpellcheckManager only.
#pragma once

#include "engine/model/document/DocPos.h"
#include "proofing/spelling/ProofingLanguages.h"
#include "proofing/spelling/Spellchecker.h"

#include <chrono>
#include <future>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TDoc;
class TField;

// Bits of the manager's flag byte.
namespace SpellManagerFlag {
inline constexpr uint8_t RerunWholeDocument = 0x01;
inline constexpr uint8_t PatternMode = 0x02;
inline constexpr uint8_t AsYouTypeSuspended = 0x04;
inline constexpr uint8_t LigaturesExpanded = 0x08;
}  // namespace SpellManagerFlag

// The word record of the spelling code: a paragraph position, a length (0: no word) and
// whether the word is a web or file address.
struct TSpellWord {
  TPosLenRecord Word;
  bool IsUrl = false;
};

class TSpellcheckManager {
 public:
  TSpellcheckManager();
  ~TSpellcheckManager();
  TSpellcheckManager(const TSpellcheckManager&) = delete;
  TSpellcheckManager& operator=(const TSpellcheckManager&) = delete;

  void LoadSpellcheckers();
  // Adds checkers for settings files that appeared since the scan (an installed module).
  void RescanSpellcheckers();
  bool HasSpellchecker(int32_t language);
  // The checker for the language's spelling key, opened first when asked; nullptr when none
  // can serve. A checker that cannot be opened is discarded with its message.
  TSpellchecker* GetSpellchecker(int32_t language, bool open);
  // Opens this very checker, whichever comes last for its language; one that cannot be
  // opened is discarded with its message. Whether it is open.
  bool OpenSpellchecker(TSpellchecker& checker);
  void DiscardSpellchecker(TSpellchecker* checker);
  // Reads the checker's compressed lexicons into the lexicon cache a slice at a time: each
  // call works until the deadline and goes on where the last one stopped. True once every
  // lexicon file is read (or left to Open, which reads the other kinds): opening the checker
  // then only takes them from the cache.
  bool ReadLexiconsAhead(TSpellchecker& checker, std::chrono::steady_clock::time_point deadline);
  void InvalidateSpelling();
  void ReloadSpellcheckers();

  // The word at or around the position and its language (WordScanner.cpp).
  void GetNextWord(TDoc& doc, const TDocPos& position, TSpellWord& word, int32_t& language);
  // The paragraph's plain text as the word scanner reads it. While a pass that changes no
  // text holds the texts (TParagraphTextHold), one paragraph's text serves all its words;
  // otherwise it is read again on each call.
  StringView ParagraphText(const TDoc& doc, int32_t par);
  bool HoldingParagraphTexts = false;
  void ForgetParagraphText() {
    TextPar = nullptr;
    LanguagePar = nullptr;
    ObjectsPar = nullptr;
  }
  // The range objects (fields, note marks) that may hold a position of the paragraph. While
  // the texts are held they are looked up once for the paragraph and serve all its words (most
  // paragraphs have none, and then no word looks for any); otherwise once for the position.
  const std::vector<TField*>& RangeObjectsAround(TDoc& doc, const TDocPos& position);
  // The language at the offset as GetLanguageAt gives it. While the texts are held, the
  // paragraph's language runs are read once and serve all its words; otherwise the tags are
  // walked again on each call.
  int32_t LanguageAt(TDoc& doc, int32_t par, int32_t offset);
  // Fills the caret-word fields for the document.
  void CheckWordAtCaret(TDoc& doc);

  uint32_t Generation() const;
  std::vector<std::unique_ptr<TSpellchecker>> Spellcheckers;
  TSpellchecker* ForcedSpellchecker = nullptr;
  std::map<String, std::unique_ptr<TSpellcheckLexicon>> LexiconCache;
  uint8_t Flags = 0;

  // The caret word.
  TSpellWord CaretWord;
  TDocRange CaretWordRange{};
  TSpellchecker* CaretSpellchecker = nullptr;
  std::string CaretWordText;
  std::string DoubledPhraseText;
  int32_t CaretLanguage = 0;
  bool CaretWordMisspelt = false;
  bool CaretWordDoubled = false;
  bool CaretNoSpellchecker = false;
  TCandidateList CaretSuggestions;
  // The word range a lookup runs for, published while it runs (the quote test reads it).
  const TDocRange* LookupRange = nullptr;
  TDoc* LookupDoc = nullptr;

 private:
  // The language the settings file names (0: no checker was made).
  int32_t AddSpellcheckerFor(const String& settingsFile);
  // Checkers for the desktop's dictionaries of languages no settings file serves.
  void AddSystemSpellcheckers(const std::vector<int32_t>& servedKeys);
  // The lexicon file being read ahead of opening its checker.
  struct TLexiconReadAhead {
    const TSpellchecker* Checker = nullptr;
    std::size_t File = 0;
    bool Reading = false;
    TCompressedLexiconReader Reader;
    // The external engine's dictionary, read on a worker thread while ticks go on.
    std::future<std::unique_ptr<platform::TSpellEngine>> Engine;
    bool EngineStarted = false;
  };
  std::unique_ptr<TLexiconReadAhead> ReadAhead;
  const void* TextPar = nullptr;
  String TextOfPar;
  // The held paragraph's languages: the characters below End (and from the End before) are
  // in Language.
  struct TLanguageStretch {
    int32_t End;
    int32_t Language;
  };
  const void* LanguagePar = nullptr;
  std::vector<TLanguageStretch> LanguageStretches;
  const void* ObjectsPar = nullptr;
  std::vector<TField*> ObjectsOfPar;
};

// While it lives, the manager keeps the last paragraph text it read (a pass that only reads
// the document, as background checking's, reads each paragraph once instead of once a word).
class TParagraphTextHold {
 public:
  // The outermost hold starts and ends with nothing kept: a text kept from before an edit
  // must not serve after it.
  explicit TParagraphTextHold(TSpellcheckManager& manager) : Manager(manager), Was(manager.HoldingParagraphTexts) {
    if (!Was) Manager.ForgetParagraphText();
    Manager.HoldingParagraphTexts = true;
  }
  ~TParagraphTextHold() {
    Manager.HoldingParagraphTexts = Was;
    if (!Was) Manager.ForgetParagraphText();
  }
  TParagraphTextHold(const TParagraphTextHold&) = delete;
  TParagraphTextHold& operator=(const TParagraphTextHold&) = delete;

 private:
  TSpellcheckManager& Manager;
  bool Was;
};

// Creates the manager (and scans for checkers) on the first call.
TSpellcheckManager& GetSpellcheckManager();
bool SpellcheckManagerExists();

// The start-up procedure and its finalization: the suggestion scratch list and the manager.
void InitSpellcheckLists();
void DoneSpellcheckLists();

// The program-wide list for suggestions that live only during one call.
TCandidateList& SuggestionScratch();

// The spelling options word of the general options.
uint16_t SpellingOptions();


// The paragraph's text: the one a reading pass holds, else a copy made in `copy`. Words of a
// pass then read one text instead of copying the paragraph once a word (or walking its tagged
// text once a character).
StringView HeldOrCopiedParagraphText(TDoc& doc, int32_t par, String& copy);

// The word's text in the code page of its language: optional hyphens dropped, non-breaking
// hyphens as "-".
std::string SpellWordText(TDoc& doc, const TPosLenRecord& word, int32_t language);

// Whether the previous word and the word form a doubled word ("the the"): same length,
// equal ignoring case, the same paragraph, not numbers, only blanks between them.
bool IsDoubledWordPair(TDoc& doc, const TPosLenRecord& previous, const TPosLenRecord& word, std::string& phrase,
                       std::string_view wordText, std::string_view previousText, const TSpellingCharset& charset);

}  // namespace qlx
