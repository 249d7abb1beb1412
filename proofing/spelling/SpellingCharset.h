// The 8-bit text of one language's spelling checker. Words are bytes of the language's ANSI
// code page, one byte per character; a language without a single-byte ANSI code page (the
// Indic scripts, Armenian, Georgian, the East Asian double-byte pages ...) uses UTF-8 instead,
// so its words keep their letters rather than turning into "?". Every edit, case test and
// case change goes through here by character, so both forms work the same way.
#pragma once

#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

// The code page of the language's checker text: its single-byte ANSI code page, or 65001.
int SpellingCodePage(uint16_t language);

class TSpellingCharset {
 public:
  // One shared table per language, built on first use.
  static const TSpellingCharset& ForLanguage(uint16_t language);
  explicit TSpellingCharset(uint16_t language);

  uint16_t Language() const { return Language_; }
  int CodePage() const { return CodePage_; }
  bool IsUtf8() const { return Utf8; }

  String ToWide(std::string_view text) const;
  // Characters the code page lacks become "?".
  std::string ToAnsi(StringView text) const;

  // The byte length of the character that starts at `pos` (1 in a single-byte code page).
  std::size_t CharLength(std::string_view text, std::size_t pos) const;
  std::size_t CharCount(std::string_view text) const;
  // The text cut into its characters.
  void SplitChars(std::string_view text, std::vector<std::string_view>& out) const;
  // The first character's bytes.
  std::string_view FirstChar(std::string_view text) const;

  bool IsUpperChar(std::string_view ch) const;
  bool IsLowerChar(std::string_view ch) const;
  bool IsLetterChar(std::string_view ch) const;
  bool IsUpperByte(uint8_t b) const { return (Flags[b] & kUpper) != 0; }
  bool IsLowerByte(uint8_t b) const { return (Flags[b] & kLower) != 0; }
  uint8_t UpperByte(uint8_t b) const { return UpperTable[b]; }
  uint8_t LowerByte(uint8_t b) const { return LowerTable[b]; }

  std::string Upper(std::string_view text) const;
  std::string Lower(std::string_view text) const;
  // The first character upper-cased, the rest unchanged.
  std::string UpperFirst(std::string_view text) const;
  // The first character in the other case (upper when it has an upper form differing from
  // it, else lower): the case-flip mark of the compressed lexicons.
  std::string FlipFirst(std::string_view text) const;

  bool HasUpper(std::string_view text) const;
  bool HasLower(std::string_view text) const;
  bool IsAllUpper(std::string_view text) const { return !HasLower(text); }
  bool IsAllLower(std::string_view text) const { return !HasUpper(text); }
  bool StartsUpper(std::string_view text) const { return !text.empty() && IsUpperChar(FirstChar(text)); }

 private:
  static constexpr uint8_t kUpper = 1, kLower = 2, kLetter = 4;
  std::string MapCase(std::string_view text, bool upper) const;

  uint16_t Language_;
  int CodePage_;
  bool Utf8;
  std::array<char16_t, 256> Decode{};
  std::array<uint8_t, 256> UpperTable{};
  std::array<uint8_t, 256> LowerTable{};
  std::array<uint8_t, 256> Flags{};
};

}  // namespace qlx
