// What a character is to word, sentence and line scans: a cached word/separator class for
// every UTF-16 unit, the named character sets (spaces, quotes, dashes, object characters,
// URL and file-name characters), the byte tables of 8-bit text and two small character tests.
#pragma once

#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qlx {

// A sorted set of UTF-16 units with a membership test.
class TCharSetW {
 public:
  TCharSetW() = default;
  explicit TCharSetW(std::vector<char16_t> members);
  bool Contains(char16_t c) const;
  std::span<const char16_t> Members() const { return Members_; }
  // The union of two sets.
  friend TCharSetW operator+(const TCharSetW& a, const TCharSetW& b);

 private:
  std::vector<char16_t> Members_;
};

const TCharSetW& SpaceChars();           // word boundaries, line breaking, editing, find
const TCharSetW& BlankChars();           // SpaceChars and the tab
const TCharSetW& NoBreakSpaceChars();    // 11, 160, 8239, 65279
const TCharSetW& QuoteChars();           // smart quotes, word boundaries
const TCharSetW& DashChars();            // line breaking, find, word boundaries
const TCharSetW& SeparatorChars();       // the prefilled separators of the word cache
const TCharSetW& ObjectOrSpaceChars();   // 2-9 and SpaceChars
const TCharSetW& ObjectChars();          // 2-8, the object characters of paragraph text
const TCharSetW& FileNameBadChars();     // control characters and " * / : < > ? [ \ ] { | }
const TCharSetW& PathSeparatorChars();   // FileNameBadChars and SpaceChars
const TCharSetW& BreakOrSpaceChars();    // 2, 4, 5, 11, 12, 15, 32, 160
const TCharSetW& UrlChars();             // characters of web and e-mail addresses
const TCharSetW& UrlEndChars();          // trailing punctuation that ends an address
const TCharSetW& WordEdgePunctuation();  // punctuation the spelling checker strips

enum class TWordCharClass : uint8_t { Word = 0, Separator = 1, Unknown = 3 };

// Builds the word cache and byte tables afresh for the user's primary language (language
// identifier & 0x3FF; Spanish adds ¡ and ¿ to the 8-bit separators), with the apostrophes as
// word characters and path-word mode off. The first use builds them for the locale's language;
// the start-up procedure calls this after the command line, before the options are applied.
void InitWordCharTables(uint16_t primaryLanguage);

// 0 for a word character, non-zero for a separator. In path-word mode the answer comes from
// PathSeparatorChars; else from the cache, where an unknown unit is classed once: a separator
// unless it is a letter, mark or number. Each surrogate unit on its own is a separator.
int IsWordSeparator(char16_t c);
// A separator that is not a space.
bool IsNonSpaceSeparator(char16_t c);
// Straight, typographic and angle quotation marks, the apostrophe and the grave accent.
bool IsQuotationMark(char16_t c);
void SetWordSeparator(char16_t c, TWordCharClass wordClass);

// While set, the word test looks for file paths: letters, digits and the dot join, and so do
// the characters that a file name may hold.
void SetPathWordMode(bool on);
bool PathWordMode();

// The class of ' ` ‘ ’ (and of the bytes 39, 96, 145, 146 in the 8-bit separator table):
// word characters unless made separators, directly or by bit 0x1 of "FlagsDOff".
enum class TApostropheMode : uint8_t { WordCharacter = 0, Separator = 1, FromOptions = 2 };
inline constexpr uint32_t kFlagsDOffApostropheSeparates = 0x1;
void SetApostropheClass(TApostropheMode mode, uint32_t flagsDOff = 0);

// The special-character code of the readers and writers: tab 9, line break 7, page or column
// break 8, non-breaking hyphen 12, soft hyphen 15, non-breaking space 11, 6 for unit 15, else 0.
uint8_t SpecialCharCode(char16_t c);

// CJK ideographs, radicals, compatibility ideographs and CJK compatibility forms, between which
// lines may break.
bool IsCJKChar(char16_t c);

// Byte tables for 8-bit (Windows-1252) text, 256 entries each.
const std::array<uint8_t, 256>& AnsiSeparatorTable();  // 1 for separator bytes
const std::array<uint8_t, 256>& RtfLiteralTable();     // 1 for bytes an RTF reader may copy as they are
const std::array<uint8_t, 256>& AsciiLowerCaseTable(); // the lower-case letter for A-Z, a-z; else 0

}  // namespace qlx
