/*
 * Holds the byte tables and character cutting behind one language's checker text. The constructor
 * picks the code page and fills the decode, case and flag tables, and ForLanguage keeps the
 * finished object so later calls share it. In a single-byte code page each question is a table
 * lookup on one byte. In UTF-8 the tables serve ASCII alone, CharLength finds where each character
 * ends, and longer characters are tested and recased through UTF-16.
 */
#include "proofing/spelling/SpellingCharset.h"

#include "engine/model/paragraphs/LanguageCodePages.h"
#include "platform/CodePages.h"
#include "platform/Unicode.h"
#include "platform/WordCollation.h"

#include <map>
#include <memory>

namespace qlx {

namespace {

// Primary languages that have no single-byte ANSI code page of their own: their text would
// be all "?" in the system code page, so their checkers keep UTF-8.
bool HasNoSingleByteCodePage(uint16_t primary) {
  switch (primary) {
    case 0x04: case 0x11: case 0x12:  // Chinese, Japanese, Korean: double-byte pages
    case 0x2B: case 0x37:             // Armenian, Georgian
    case 0x39: case 0x45: case 0x46: case 0x47: case 0x48: case 0x49: case 0x4A: case 0x4B: case 0x4C:
    case 0x4D: case 0x4E: case 0x4F: case 0x57: case 0x61:  // the Indic scripts
    case 0x51: case 0x53: case 0x54: case 0x5A: case 0x5B: case 0x5C: case 0x5D: case 0x5E: case 0x63:
    case 0x65: case 0x73: case 0x78:  // Tibetan, Khmer, Lao, Syriac, Sinhala, Cherokee, ...
      return true;
    default: return false;
  }
}

// Judges by the lead byte alone: 0xC3 gives 2, 0xE0 gives 3. A stray continuation byte (0x80 to
// 0xBF) or a byte from 0xF8 up counts as 1, so a loop over malformed text still moves forward.
std::size_t Utf8SequenceLength(uint8_t lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return lead < 0xF8 ? 4 : 1;
}

}  // namespace

int SpellingCodePage(uint16_t language) {
  // The low ten bits are the primary language, so every regional variant gets the same answer:
  // 0x0411 gives 0x11 and therefore UTF-8.
  if (HasNoSingleByteCodePage(language & 0x3FF)) return platform::kCodePageUtf8;
  return AnsiCodePageOfLanguage(language);
}

const TSpellingCharset& TSpellingCharset::ForLanguage(uint16_t language) {
  static std::map<uint16_t, std::unique_ptr<TSpellingCharset>> charsets;
  // Asked for once or more a word checked, nearly always for the language asked for last.
  static const TSpellingCharset* last = nullptr;
  // The pointer stays valid as the map grows, because the map owns each charset through a
  // unique_ptr and no entry is removed.
  if (last && last->Language_ == language) return *last;
  auto& slot = charsets[language];
  if (!slot) slot = std::make_unique<TSpellingCharset>(language);
  last = slot.get();
  return *slot;
}

TSpellingCharset::TSpellingCharset(uint16_t language)
    : Language_(language), CodePage_(SpellingCodePage(language)), Utf8(CodePage_ == platform::kCodePageUtf8) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    // Identity mapping comes first, so a byte skipped below still maps to itself, with Decode 0
    // and no flags.
    UpperTable[byte] = LowerTable[byte] = byte;
    char16_t c = static_cast<char16_t>(b);
    if (b >= 0x80) {
      if (Utf8) continue;  // lead and trail bytes of UTF-8 are no characters of their own
      bool bad = false;
      const String decoded = platform::DecodeCodePage(CodePage_, std::string(1, static_cast<char>(b)), &bad);
      // A byte that does not decode to exactly one UTF-16 unit keeps Decode 0, which ToWide turns
      // into U+FFFD.
      if (bad || decoded.size() != 1) continue;
      c = decoded[0];
    }
    Decode[byte] = c;
    if (platform::IsLetterChar(c)) Flags[byte] |= kLetter;
    if (platform::IsUpperCaseChar(c)) Flags[byte] |= kUpper;
    if (platform::IsLowerCaseChar(c)) Flags[byte] |= kLower;
    const char16_t up = platform::ToUpperCharForLanguage(language, c);
    const char16_t low = platform::ToLowerCharForLanguage(language, c);
    // A mapping leaves the byte alone unless its result has a byte of its own.
    auto toByte = [&](char16_t u) -> int {
      // ASCII results return here, so a "?" from ToAnsiByte further down can only mean that the
      // code page lacks the character.
      if (u < 0x80) return u;
      if (Utf8) return -1;
      const char mapped = ToAnsiByte(u, CodePage_);
      return mapped == '?' ? -1 : static_cast<uint8_t>(mapped);
    };
    if (const int u = toByte(up); u >= 0) UpperTable[byte] = static_cast<uint8_t>(u);
    if (const int l = toByte(low); l >= 0) LowerTable[byte] = static_cast<uint8_t>(l);
  }
}

String TSpellingCharset::ToWide(std::string_view text) const {
  if (Utf8) return platform::Utf8ToUtf16(text);
  String out(text.size(), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    // Decode 0 marks an undecodable byte, except for byte 0 itself, which really is U+0000.
    out[i] = Decode[b] != 0 || b == 0 ? Decode[b] : u'\xFFFD';
  }
  return out;
}

std::string TSpellingCharset::ToAnsi(StringView text) const {
  if (Utf8) return platform::Utf16ToUtf8(text);
  std::string out(text.size(), '\0');
  // One byte per UTF-16 unit, so a surrogate pair takes two bytes.
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = ToAnsiByte(text[i], CodePage_);
  return out;
}

std::size_t TSpellingCharset::CharLength(std::string_view text, std::size_t pos) const {
  if (!Utf8 || pos >= text.size()) return 1;
  std::size_t n = Utf8SequenceLength(static_cast<uint8_t>(text[pos]));
  // A sequence cut off by the end of the text is shortened to what is there: a final 0xE0 0xA4
  // gives 2, not 3.
  return std::min(n, text.size() - pos);
}

std::size_t TSpellingCharset::CharCount(std::string_view text) const {
  if (!Utf8) return text.size();
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) ++n;
  return n;
}

void TSpellingCharset::SplitChars(std::string_view text, std::vector<std::string_view>& out) const {
  out.clear();
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text, i);
    // The pieces are views into `text`, which must outlive `out`.
    out.push_back(text.substr(i, n));
    i += n;
  }
}

std::string_view TSpellingCharset::FirstChar(std::string_view text) const {
  return text.empty() ? text : text.substr(0, CharLength(text, 0));
}

namespace {

char16_t FirstUnitOfUtf8Char(std::string_view ch) {
  // Only the first unit is returned, so a character outside the basic plane is judged by its high
  // surrogate.
  const String w = platform::Utf8ToUtf16(ch);
  return w.empty() ? u'\0' : w[0];
}

}  // namespace

bool TSpellingCharset::IsUpperChar(std::string_view ch) const {
  if (ch.empty()) return false;
  // In UTF-8 a lone byte from 0x80 up has no flags, so the three character tests answer false for
  // it.
  if (ch.size() == 1) return IsUpperByte(static_cast<uint8_t>(ch[0]));
  return platform::IsUpperCaseChar(FirstUnitOfUtf8Char(ch));
}

bool TSpellingCharset::IsLowerChar(std::string_view ch) const {
  if (ch.empty()) return false;
  if (ch.size() == 1) return IsLowerByte(static_cast<uint8_t>(ch[0]));
  return platform::IsLowerCaseChar(FirstUnitOfUtf8Char(ch));
}

bool TSpellingCharset::IsLetterChar(std::string_view ch) const {
  if (ch.empty()) return false;
  if (ch.size() == 1) return (Flags[static_cast<uint8_t>(ch[0])] & kLetter) != 0;
  return platform::IsLetterChar(FirstUnitOfUtf8Char(ch));
}

// Maps byte by byte through the tables. A non-ASCII byte in UTF-8 ends that pass, and the whole
// text is mapped again from the untouched original through UTF-16. Single-byte text never leaves
// the first path, so its length is kept; in UTF-8 the byte length may change.
std::string TSpellingCharset::MapCase(std::string_view text, bool upper) const {
  bool ascii = true;
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<uint8_t>(c);
    if (Utf8 && b >= 0x80) {
      ascii = false;
      break;
    }
    c = static_cast<char>(upper ? UpperTable[b] : LowerTable[b]);
  }
  if (ascii) return out;
  String wide = platform::Utf8ToUtf16(text);
  for (char16_t& c : wide) {
    c = upper ? platform::ToUpperCharForLanguage(Language_, c) : platform::ToLowerCharForLanguage(Language_, c);
  }
  return platform::Utf16ToUtf8(wide);
}

std::string TSpellingCharset::Upper(std::string_view text) const { return MapCase(text, true); }
std::string TSpellingCharset::Lower(std::string_view text) const { return MapCase(text, false); }

std::string TSpellingCharset::UpperFirst(std::string_view text) const {
  const std::string_view first = FirstChar(text);
  return Upper(first) + std::string(text.substr(first.size()));
}

std::string TSpellingCharset::FlipFirst(std::string_view text) const {
  const std::string_view first = FirstChar(text);
  const std::string up = Upper(first);
  // A character without case, such as a digit, equals its upper form and then its lower form too,
  // so it comes back unchanged.
  return (up != first ? up : Lower(first)) + std::string(text.substr(first.size()));
}

// Characters without case count as neither upper nor lower. "123" therefore passes both IsAllUpper
// and IsAllLower, and callers that need a real capital must ask HasUpper as well.
bool TSpellingCharset::HasUpper(std::string_view text) const {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text, i);
    if (IsUpperChar(text.substr(i, n))) return true;
    i += n;
  }
  return false;
}

bool TSpellingCharset::HasLower(std::string_view text) const {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text, i);
    if (IsLowerChar(text.substr(i, n))) return true;
    i += n;
  }
  return false;
}

}  // namespace qlx
