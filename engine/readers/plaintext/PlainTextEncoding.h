// The text encodings of plain-text files, numbered as the reader, the "File Conversion"
// dialog and the plain-text writer share them, and the tests that choose one for a file:
// byte-order marks, a UTF-8 check and a guess among the Windows code pages 1250-1257 from
// letter frequencies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qlx {

inline constexpr int kTextEncodingUndecided = -1;
inline constexpr int kTextEncodingUtf8 = 0;
inline constexpr int kTextEncodingUtf8Bom = 1;
inline constexpr int kTextEncodingUtf16Le = 2;
inline constexpr int kTextEncodingUtf16Be = 3;
inline constexpr int kTextEncodingFirstCodePage = 4;  // 4-11: Windows code pages 1250-1257
inline constexpr int kTextEncodingLastCodePage = 11;
inline constexpr int kTextEncodingCount = 12;

inline constexpr bool IsTextEncoding(int encoding) { return encoding >= 0 && encoding < kTextEncodingCount; }
// 1250-1257 for encodings 4-11; 0 for the others.
int CodePageOfTextEncoding(int encoding);
// 4-11 for code pages 1250-1257; -1 for the others.
int TextEncodingOfCodePage(int codePage);

// Line-end styles of a plain-text document.
enum class TLineEndStyle : uint8_t { CrLf = 0, Cr = 1, Lf = 2, LfCr = 3 };

struct TUtf8Check {
  bool Plausible = true;
  bool HighBytes = false;  // a byte of 0x80 or more was seen
};
// Lead bytes of two-, three- and four-byte sequences must be followed by the continuation
// bytes (10xxxxxx) they announce; any other byte of 0x80 or more fails. A quick look, not a
// validation: overlong forms and surrogates are not looked for.
TUtf8Check IsPlausibleUtf8(std::string_view bytes);

// The length of the UTF-8 sequence that `lead` starts: 1 below 0x80, 2-4 for lead bytes,
// 0 for continuation bytes and bytes that start nothing (0xF5 and above).
constexpr size_t Utf8SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}
constexpr bool IsUtf8Continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The average letter weight of the bytes read in the code page of encoding 4-11: the larger,
// the more the bytes look like text in a language written in that code page. 0 for other
// encodings and for bytes without letters.
int GuessCodePage(int encoding, std::string_view bytes);

// The code page whose letter frequencies explain the bytes best (the likelihood of the
// bytes' letters under each page's weights, read as frequencies); among equal best the
// default encoding wins, then 1252, then the highest code page.
int GuessTextEncoding(std::string_view bytes, int defaultEncoding);

// UTF-16 without a byte-order mark, each test giving kTextEncodingUtf16Le,
// kTextEncodingUtf16Be or kTextEncodingUndecided. By zero bytes: enough of them, nearly all
// at even or all at odd offsets (the high bytes of Latin text, line ends and spaces); 8-bit
// text and UTF-8 hold none. By high bytes, for text that failed the UTF-8 check: the bytes
// on one side take few values, those of a script's block (kana and ideographs, Hangul,
// Cyrillic ...), where the other side's take many.
int Utf16ByZeroBytes(std::string_view bytes);
int Utf16ByHighBytes(std::string_view bytes);

// Whether bytes that fail the UTF-8 check are still UTF-8 with a few stray bytes: valid
// multi-byte sequences far outnumber the bytes that start none.
bool IsMostlyUtf8(std::string_view bytes);

// The system's ANSI code page when it is one of 1250-1257, else 1252: the encoding offered
// first for 8-bit text.
int DefaultTextEncoding();

}  // namespace qlx
