/*
 * Turns the numeric codes for text encodings and line ends into display names, byte order marks
 * and line-end characters. The results are views of static literals, so callers have nothing to
 * free. The functions keep no state and can be called in any order.
 */
#include "engine/writers/TextEncodings.h"

namespace qlx {

std::string_view TextEncodingName(int32_t encoding) {
  static constexpr std::string_view kNames[TextEncoding::Count] = {
      "UTF-8 (without BOM)",
      "UTF-8 (with BOM)",
      "Unicode",
      "Unicode (Big-Endian)",
      "Windows-1250 (Central European)",
      "Windows-1251 (Cyrillic)",
      "Windows-1252 (Western European)",
      "Windows-1253 (Greek)",
      "Windows-1254 (Turkish)",
      "Windows-1255 (Hebrew)",
      "Windows-1256 (Arabic)",
      "Windows-1257 (Baltic)",
  };
  // The test must come before the indexing, since the table has just Count entries, placed by
  // code.
  return IsValidTextEncoding(encoding) ? kNames[encoding] : std::string_view();
}

std::string_view LineEndName(uint8_t lineEnds) {
  static constexpr std::string_view kNames[LineEnd::Count] = {"CR / LF", "CR only", "LF only", "LF / CR"};
  return lineEnds < LineEnd::Count ? kNames[lineEnds] : std::string_view();
}

std::string_view ByteOrderMark(int32_t encoding) {
  switch (encoding) {
    case TextEncoding::Utf8Bom: return "\xEF\xBB\xBF";
    // U+FEFF stored low byte first.
    case TextEncoding::Utf16LE: return "\xFF\xFE";
    case TextEncoding::Utf16BE: return "\xFE\xFF";
    default: return {};
  }
}

std::u16string_view LineEndChars(uint8_t lineEnds) {
  switch (lineEnds) {
    case LineEnd::Cr: return u"\r";
    case LineEnd::Lf: return u"\n";
    case LineEnd::LfCr: return u"\n\r";
    // CR LF also serves unknown codes, so the result is never empty.
    default: return u"\r\n";
  }
}

}  // namespace qlx
