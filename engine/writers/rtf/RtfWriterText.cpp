// Emitting primitives of the RTF writer and the escaping of text. Numbers are written with
// std::to_chars, which never looks at the locale, so a "." or "," setting cannot reach a file.
#include "engine/writers/rtf/RtfWriterState.h"

#include "engine/writers/saving/WriterOutput.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "foundation/text/CodePageGroups.h"
#include "platform/CodePages.h"

#include <charconv>

namespace qlx {

namespace {

constexpr char kEscapeHexDigits[] = "0123456789abcdef";

// The fallback a reader that cannot read \u shows: the one byte that follows every \u
// (the header declares \uc1).
constexpr char kUnicodeFallback = '?';

}  // namespace

void TRtfWriter::Literal(std::string_view bytes) {
  Out.WriteOutputBytes(bytes.data(), bytes.size());
  Out.NeedDelimiter = false;
}

void TRtfWriter::LiteralWords(std::string_view bytes) {
  Literal(bytes);
  Out.NeedDelimiter = true;
}

void TRtfWriter::Keyword(std::string_view word) {
  Out.WriteOutputByte('\\');
  Out.WriteOutputBytes(word.data(), word.size());
  Out.NeedDelimiter = true;
}

void TRtfWriter::GroupKeyword(std::string_view word) {
  Out.WriteOutputByte('{');
  Keyword(word);
}

void TRtfWriter::Destination(std::string_view word) {
  Literal("{\\*");
  Keyword(word);
}

void TRtfWriter::Toggle(std::string_view word, bool on) {
  if (on)
    Keyword(word);
  else
    KeywordNum(word, 0);
}

void TRtfWriter::KeywordNum(std::string_view word, int32_t value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  Out.WriteOutputByte('\\');
  Out.WriteOutputBytes(word.data(), word.size());
  Out.WriteOutputBytes(digits, static_cast<size_t>(end - digits));
  Out.NeedDelimiter = true;
}

void TRtfWriter::Unicode(char16_t code) {
  // RTF's \u takes a signed 16-bit number, so codes from 32768 come out negative.
  KeywordNum("u", static_cast<int16_t>(code));
  // The fallback byte itself ends the number.
  Out.WriteOutputByte(static_cast<uint8_t>(kUnicodeFallback));
}

void TRtfWriter::HexByte(uint8_t value) {
  const char bytes[4] = {'\\', '\'', kEscapeHexDigits[value >> 4], kEscapeHexDigits[value & 15]};
  Out.WriteOutputBytes(bytes, 4);
  Out.NeedDelimiter = false;
}

int TRtfWriter::EncodeInClass(char16_t c, int cls) {
  if (cls <= 0 || cls >= kCharsetClassCount) return -2;
  auto& cache = ByteCache[static_cast<size_t>(cls)];
  if (!cache) {
    cache = std::make_unique<std::array<int16_t, 65536>>();
    cache->fill(-1);
  }
  int16_t& slot = (*cache)[c];
  if (slot == -1) {
    bool unmappable = false;
    const Bytes bytes = platform::EncodeCodePage(CodePageOfCharsetClass(cls), StringView(&c, 1), &unmappable);
    // Only an exact one-byte conversion counts: no best-fit letters standing in for others.
    slot = (!unmappable && bytes.size() == 1) ? static_cast<int16_t>(static_cast<uint8_t>(bytes[0])) : int16_t{-2};
  }
  return slot;
}

void TRtfWriter::Text(StringView text, bool wide) {
  for (const char16_t c : text) {
    if (c >= 128) {
      EncodedChar(c, wide ? -2 : EncodeInClass(c, kWesternClass));
      continue;
    }
    switch (c) {
      case u'\t':
        if (InListTable)
          HexByte(9);
        else
          Literal("\\tab ");
        continue;
      case u'\\': Literal("\\\\"); continue;
      case u'{': Literal("\\{"); continue;
      case u'}': Literal("\\}"); continue;
      default: break;
    }
    if (c < 32) {
      HexByte(static_cast<uint8_t>(c));
      continue;
    }
    if (Out.NeedDelimiter) Out.WriteOutputByte(' ');
    Out.WriteOutputByte(static_cast<uint8_t>(c));
  }
}

void TRtfWriter::BodyChar(char16_t c) {
  if (c < 128) {
    Text(StringView(&c, 1), false);
    return;
  }
  const int cls = CharCodePageGroup(c);
  int byte = -2;
  if (CurCharsetClass == 0) {
    // A symbol font's characters are its bytes, kept at U+F000 + byte.
    if (c >= 0xF000 && c <= 0xF0FF)
      byte = c - 0xF000;
    else if (c < 256)
      byte = c;
  } else if (cls != CodePageGroup::None) {
    // A Western character that the current set holds as well keeps the font as it is.
    if (cls == CurCharsetClass || (cls == kWesternClass && (byte = EncodeInClass(c, CurCharsetClass)) >= 0)) {
      if (byte < 0) byte = EncodeInClass(c, CurCharsetClass);
    } else {
      // A font with one entry for both sets needs no switch.
      const int32_t font = CurCharProps[TCharProp::Font];
      if (FontNumber(font, cls) != FontNumber(font, CurCharsetClass)) KeywordNum("f", FontNumber(font, cls));
      CurCharsetClass = cls;
      byte = EncodeInClass(c, cls);
    }
  }
  EncodedChar(c, byte);
}

void TRtfWriter::EncodedChar(char16_t c, int byte) {
  if (byte < 0) {
    Unicode(c);
  } else if (Raw8Bit) {
    if (Out.NeedDelimiter) Out.WriteOutputByte(' ');
    Out.WriteOutputByte(static_cast<uint8_t>(byte));
  } else {
    HexByte(static_cast<uint8_t>(byte));
  }
}

void TRtfWriter::BodyRun(const uint8_t* units, size_t count) {
  // Plain ASCII goes out in stretches, one output call each; everything else one by one.
  char stretch[256];
  size_t held = 0;
  const auto flush = [&] {
    if (held == 0) return;
    if (Out.NeedDelimiter) Out.WriteOutputByte(' ');
    Out.WriteOutputBytes(stretch, held);
    Out.NeedDelimiter = false;
    held = 0;
  };
  for (size_t i = 0; i < count; ++i) {
    const char16_t c = ReadUnitAt(units, 2 * i);
    if (c >= 32 && c < 127 && c != u'\\' && c != u'{' && c != u'}') {
      stretch[held++] = static_cast<char>(c);
      if (held == sizeof stretch) flush();
      continue;
    }
    flush();
    BodyChar(c);
  }
  flush();
}

void TRtfWriter::NumGroup(std::string_view word, int32_t value) {
  OpenGroup();
  KeywordNum(word, value);
  CloseGroup();
}

void TRtfWriter::TextGroup(std::string_view word, StringView text, bool unicode) {
  bool wideChars = false;
  for (const char16_t c : text) wideChars = wideChars || c > 127;
  if (!unicode || !wideChars) {
    GroupKeyword(word);
    Literal(" ");
    Text(text, false);
    CloseGroup();
    return;
  }
  // Readers without Unicode take the code-page form; the others the \ud form.
  Literal("{\\upr");
  GroupKeyword(word);
  Literal(" ");
  Text(text, false);
  Literal("}{\\*\\ud");
  GroupKeyword(word);
  Literal(" ");
  Text(text, true);
  Literal("}}}");
}

void TRtfWriter::StarTextGroup(std::string_view word, StringView text) {
  if (text.empty()) return;
  Destination(word);
  Literal(" ");
  Text(text, true);
  CloseGroup();
}

}  // namespace qlx
