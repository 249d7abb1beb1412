// One loaded lexicon of the spelling checkers: a compressed word array read from a ".zlx"
// file (front-coded, case-flip marked, zlib-packed words in collation order, expanded once
// into one text block with a start offset per word and a word range per first letter), or a
// word list (user dictionaries and the checkers' in-memory lists). Checkers that name the
// same file share one loaded copy through the manager's lexicon cache.
#pragma once

#include "platform/Types.h"
#include "proofing/words/WordList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

inline constexpr uint32_t kLexiconMagic = 0xBFE54C02u;
inline constexpr int32_t kNoWordIndex = static_cast<int32_t>(0x80000000u);

enum class TLexiconKind : uint8_t { Compressed = 0, WordList = 1 };

class TSpellcheckLexicon {
 public:
  TSpellcheckLexicon(TLexiconKind kind, uint16_t language);

  String FileName;
  TLexiconKind Kind;
  bool Modified = false;
  int32_t RefCount = 0;

  // --- compressed lexicons ---
  int32_t WordCount() const { return static_cast<int32_t>(Starts.size()) - 1 < 0 ? 0 : static_cast<int32_t>(Starts.size()) - 1; }
  // The word i, up to its first zero byte (without its tab pieces).
  std::string_view Word(int32_t i) const;
  // The zero-separated pieces after word i: the corrections of a known misspelling.
  std::vector<std::string_view> Pieces(int32_t i) const;
  bool HasPieces(int32_t i) const;
  int32_t FirstIndex(uint8_t b) const { return First[b]; }
  int32_t LastIndex(uint8_t b) const { return Last[b]; }
  uint16_t Language() const { return Language_; }
  const TLexiconCollation& Order() const { return *Collation; }
  // Every character of the words, upper-cased and in collation order: the candidates a
  // wildcard may stand for.
  const std::vector<std::string>& Alphabet() const { return Alphabet_; }
  std::size_t TextSize() const { return Text.size(); }

  // --- word lists ---
  TWordList List;
  // The Change All list: the replacement of each entry, by the entry's object.
  std::vector<std::string> ReplacementList;
  void AddWord(std::string entry);

  // Reads a ".zlx" image; false (and the lexicon unchanged) when it is not one or is damaged.
  bool LoadCompressed(std::string_view fileBytes, std::string* error = nullptr);

 private:
  friend class TCompressedLexiconReader;
  void TakeCompressedWords(std::string text, std::vector<uint32_t> starts, uint16_t language);
  void BuildFirstLetterRanges(const std::vector<std::string_view>& firstChars);
  void BuildAlphabet();

  uint16_t Language_;
  const TLexiconCollation* Collation;
  std::string Text;
  std::vector<uint32_t> Starts;
  // Each word's length in bytes, 255 for 255 or more: lookups bisect the words, and finding
  // each probed word's end byte by byte cost as much as comparing it.
  std::vector<uint8_t> Lengths;
  std::array<int32_t, 256> First{};
  std::array<int32_t, 256> Last{};
  std::vector<std::string> Alphabet_;
};

// Reads a ".zlx" image a number of words at a time, so that opening a large lexicon can be
// spread over short steps; LoadCompressed is the same reading done at once.
class TCompressedLexiconReader {
 public:
  // Checks the header and inflates the body; false when the image is not one or is damaged.
  bool Begin(std::string_view fileBytes, std::string* error = nullptr);
  // Builds up to `words` more words; false when the body is damaged (the reader is then done
  // with the image).
  bool Step(uint32_t words, std::string* error = nullptr);
  bool Done() const { return Begun && Built == Count; }
  // Hands the words over to the lexicon, with their index; once Done().
  void Finish(TSpellcheckLexicon& lexicon);

 private:
  bool Fail();

  bool Begun = false;
  uint32_t Count = 0;
  uint32_t TextSize = 0;
  uint16_t Language = 0;
  bool TabData = false;
  Bytes Body;
  std::string Text;
  std::vector<uint32_t> Starts;
  uint32_t Built = 0;
  std::size_t At = 0;
  std::size_t PreviousStart = 0;
  std::size_t PreviousSize = 0;
};

// True when the file starts with the compressed lexicon's magic.
bool LooksLikeCompressedLexicon(std::string_view fileBytes);

// The user-dictionary text file: lines in UTF-8 after a byte-order mark, else in the
// language's code page; CR, LF and CR LF end lines. Returns the lines in the checker's text.
std::vector<std::string> ReadWordListText(std::string_view fileBytes, const TSpellingCharset& charset);
// The file's bytes: entries joined by CR LF in UTF-8, with a byte-order mark only when some
// character is not ASCII.
std::string WordListFileText(const std::vector<std::string>& entries, const TSpellingCharset& charset);

}  // namespace qlx
