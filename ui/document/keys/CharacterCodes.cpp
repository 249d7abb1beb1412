/*
 * Turns typed character codes into characters, and for Alt+X turns a code in the text into its
 * character or a character into its code. CharacterFromCode reads the prefix to choose between the
 * OEM code page, the system's ANSI code page and Unicode. ConvertForAltX finds the digits around
 * the caret or selection and hands them over with a prefix that forces hexadecimal Unicode. It
 * changes nothing in the document: the caller gets a range and its replacement text, and an empty
 * text means there is nothing to convert.
 */
#include "ui/document/keys/CharacterCodes.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "platform/CodePages.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace qlx {
namespace {

constexpr int kOemCodePage = 437;
constexpr char16_t kOptionalHyphen = 31;
constexpr int32_t kMaxAltXDigits = 4;

// The OEM glyphs of the codes 1 to 31.
constexpr std::array<char16_t, 31> kOemControlGlyphs = {
    0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC,
    0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

bool IsHexDigitUnit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

std::optional<char16_t> ThroughCodePage(int codePage, uint32_t value) {
  const char byte = static_cast<char>(value);
  const String decoded = platform::DecodeCodePage(codePage, std::string_view(&byte, 1));
  // In a multi-byte code page a single byte may be just half a character, so anything but exactly
  // one decoded unit is refused.
  if (decoded.size() != 1) return std::nullopt;
  return decoded[0];
}

}  // namespace

std::optional<char16_t> CharacterFromCode(std::string_view code) {
  bool hex = false;
  if (!code.empty() && (code[0] == 'X' || code[0] == 'x')) {
    hex = true;
    code.remove_prefix(1);
  }
  // The leading zeros choose the table: "128" is read as OEM, "0128" as ANSI and "00128" as
  // Unicode. Only two zeros are taken off; further ones are part of the number.
  int level = 0;
  if (!code.empty() && code[0] == '0') {
    level = 1;
    code.remove_prefix(1);
    if (!code.empty() && code[0] == '0') {
      level = 2;
      code.remove_prefix(1);
    }
  }
  if (code.empty()) return std::nullopt;
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), value, hex ? 16 : 10);
  // The whole rest must be digits of the chosen base, so "12G" fails instead of being read as 12.
  if (error != std::errc() || end != code.data() + code.size()) return std::nullopt;
  // A value too large for one byte can only be Unicode, whatever its prefix: "300" gives U+012C.
  if (value >= 256 && value <= 0xFFFD) level = 2;
  const bool lowAllowed = level == 0 && value >= 1;
  // Codes 1 to 31 are accepted only without a leading zero, where they have OEM glyphs. This also
  // keeps 0 away from the table lookup below, which subtracts 1.
  if (value < 32 && !lowAllowed) return std::nullopt;
  if (level < 2 && value >= 256) return std::nullopt;
  if (level == 2 && value > 0xFFFD) return std::nullopt;
  if (level == 2) return static_cast<char16_t>(value);
  if (level == 1) return ThroughCodePage(platform::SystemAnsiCodePage(), value);
  if (value < 32) return kOemControlGlyphs[value - 1];
  // Plain 173 gives the document's optional hyphen instead of the OEM glyph; "0173" has already
  // gone through the ANSI page.
  if (value == 173) return kOptionalHyphen;
  return ThroughCodePage(kOemCodePage, value);
}

TAltXConversion ConvertForAltX(TDoc& doc) {
  TAltXConversion out;
  const TCompoundFragment& selection = doc.Selection();
  const bool selected = HasSelection(doc);
  if (selected && selection.GetCount() != 1) return out;
  TDocRange range{};
  if (selected) {
    range = selection.GetRange(0);
    if (range.Start.Par != range.End.Par) return out;
  } else {
    // At the start of a paragraph there is no character before the caret to convert.
    if (doc.Caret.Offset <= 0) return out;
    range.Start = range.End = doc.Caret;
  }
  const String text = doc.Paragraph(range.Start.Par).PlainText();
  const int32_t length = static_cast<int32_t>(text.size());
  if (range.End.Offset > length || range.Start.Offset < 0) return out;
  // The digits: the selected text when all of it is hexadecimal, else the run before the caret.
  int32_t digitsStart = range.End.Offset;
  if (selected) {
    bool allHex = true;
    // A selection counts as digits only as a whole. If one character is not hexadecimal, the digit
    // count becomes 0, and only a selection of exactly one character goes on.
    for (int32_t i = range.Start.Offset; i < range.End.Offset; ++i) allHex = allHex && IsHexDigitUnit(text[i]);
    digitsStart = allHex ? range.Start.Offset : range.End.Offset;
  } else {
    // At most four digits are taken back from the caret, so after "12345" only "2345" is
    // converted.
    while (digitsStart > 0 && range.End.Offset - digitsStart < kMaxAltXDigits && IsHexDigitUnit(text[digitsStart - 1]))
      --digitsStart;
  }
  const int32_t digits = range.End.Offset - digitsStart;
  // A single hexadecimal digit is treated as a character, not a code: "A" becomes "0041", and a
  // second Alt+X on those four digits brings "A" back.
  if (digits < 2) {
    // The character itself becomes its code.
    const int32_t at = selected ? range.Start.Offset : range.End.Offset - 1;
    if (selected && range.End.Offset - range.Start.Offset != 1) return out;
    const char16_t unit = text[at];
    // Control characters and halves of surrogate pairs have no code of their own to show.
    if (unit < 32 || (unit >= 0xD800 && unit <= 0xDFFF)) return out;
    char code[8];
    std::snprintf(code, sizeof code, "%.4x", static_cast<unsigned>(unit));
    MakeRangeInPar(range.Start.Par, at, at + 1, out.Range);
    out.Text = String(code, code + 4);
    return out;
  }
  std::string hex;
  for (int32_t i = digitsStart; i < range.End.Offset; ++i) hex += static_cast<char>(text[i]);
  uint32_t value = 0;
  std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  // A selected number too long for 32 bits leaves value at 0 and is refused here as well.
  if (value < 32 || value > 0xFFFF) return out;
  // "X" makes the digits hexadecimal and the two zeros make them Unicode, so "41" is sent as
  // "X0041" and gives "A" without touching a code page.
  const std::optional<char16_t> unit = CharacterFromCode("X00" + hex);
  if (!unit) return out;
  MakeRangeInPar(range.Start.Par, digitsStart, range.End.Offset, out.Range);
  out.Text = String(1, *unit);
  return out;
}

}  // namespace qlx
