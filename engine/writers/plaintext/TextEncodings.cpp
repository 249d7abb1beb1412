/*
 * Stateless lookups that turn a plain-text save's encoding and line-end indexes into display
 * names, byte-order marks and line-end characters.
 */
#include "engine/writers/plaintext/TextEncodings.h"

#include "foundation/interface/UiTexts.h"

namespace qlx {

// The range check must precede the cast: -1 would become a huge unsigned index.
std::string_view TextEncodingName(int32_t encoding) {
  return IsValidTextEncoding(encoding) ? TextEncodingNames[static_cast<size_t>(encoding)] : std::string_view();
}

// The names stand in the order of the LineEnd values, so 2 gives "LF only".
std::string_view LineEndName(uint8_t lineEnds) {
  static constexpr std::string_view kNames[LineEnd::Count] = {"CR / LF", "CR only", "LF only", "LF / CR"};
  return lineEnds < LineEnd::Count ? kNames[lineEnds] : std::string_view();
}

std::string_view ByteOrderMark(int32_t encoding) {
  switch (encoding) {
    case TextEncoding::Utf8Bom: return "\xEF\xBB\xBF";
    case TextEncoding::Utf16LE: return "\xFF\xFE";
    case TextEncoding::Utf16BE: return "\xFE\xFF";
    default: return {};
  }
}

// CrLf (0) has no case of its own; it shares the default with invalid indexes.
std::u16string_view LineEndChars(uint8_t lineEnds) {
  switch (lineEnds) {
    case LineEnd::Cr: return u"\r";
    case LineEnd::Lf: return u"\n";
    case LineEnd::LfCr: return u"\n\r";
    default: return u"\r\n";
  }
}

}  // namespace qlx
