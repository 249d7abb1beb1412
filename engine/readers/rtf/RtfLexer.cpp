#include "engine/readers/rtf/RtfLexer.h"

#include "foundation/text/HexBytes.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace qlx {

namespace {

constexpr bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsDigit(int c) { return c >= '0' && c <= '9'; }
constexpr char ToLower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); }

// Bytes that continue a text run.
constexpr std::array<bool, 256> kTextBytes = [] {
  std::array<bool, 256> text{};
  for (int b = 0x20; b < 256; ++b) text[static_cast<size_t>(b)] = true;
  text['\\'] = text['{'] = text['}'] = text[0xA0] = false;
  return text;
}();

std::string_view View(const uint8_t* p, size_t n) { return {reinterpret_cast<const char*>(p), n}; }

}  // namespace

TRtfLexer::TRtfLexer(TInputBuffer& input) : Input(input), SkipCounts(kMaxRtfGroupDepth + 1, 1) {}

int TRtfLexer::PeekByte() {
  if (Input.Available() == 0 && !Input.Ensure(1)) return -1;
  return *Input.Pos();
}

int TRtfLexer::PeekByteAt(size_t index) {
  if (Input.Available() <= index && !Input.Ensure(index + 1)) return -1;
  return Input.Pos()[index];
}

const TRtfToken& TRtfLexer::Next() {
  Token = TRtfToken{};
  if (ReplayClose) {
    ReplayClose = false;
    CloseGroup();
    return Token;
  }
  for (;;) {
    if (BinaryPending) {
      LexBinaryChunk();
      return Token;
    }
    const int c = PeekByte();
    if (c < 0) {
      Token.Kind = TRtfTokenKind::End;
      Token.Depth = ShownDepth();
      return Token;
    }
    switch (c) {
      case '{':
        Advance(1);
        if (OpenGroup()) return Token;
        continue;
      case '}':
        Advance(1);
        if (CloseGroup()) return Token;
        continue;
      case '\\':
        if (LexBackslash()) return Token;
        continue;
      case '\t':
      case 0xA0:
        Advance(1);
        Token.Kind = TRtfTokenKind::Special;
        Token.Symbol = static_cast<char>(c);
        Token.Depth = ShownDepth();
        return Token;
      default:
        // Line ends and other control bytes carry nothing in RTF.
        if (c < 0x20) {
          Advance(1);
          continue;
        }
        LexText();
        return Token;
    }
  }
}

bool TRtfLexer::OpenGroup() {
  ++RealDepth;
  if (RealDepth > kMaxRtfGroupDepth) {
    // A destination has no state to be read in this deep, and flattened its words and text
    // would land in the document, so it is passed over whole, braces counted.
    if (HiddenGroupIsDestination()) RealDepth += SkipGroupsRaw(1) - 1;
    return false;
  }
  const auto depth = static_cast<size_t>(RealDepth);
  SkipCounts[depth] = SkipCounts[depth - 1];
  Token.Kind = TRtfTokenKind::GroupOpen;
  Token.Depth = static_cast<int>(RealDepth);
  return true;
}

// Looks past the brace just read without moving: "\*" or a word the reader treats as a
// destination.
bool TRtfLexer::HiddenGroupIsDestination() {
  size_t at = 0;
  int c;
  while ((c = PeekByteAt(at)) == '\r' || c == '\n') ++at;
  if (c != '\\') return false;
  c = PeekByteAt(at + 1);
  if (c == '*') return true;
  if (!DestinationTest || !IsLetter(c)) return false;
  std::array<char, kMaxRtfWordLetters> letters{};
  size_t count = 0;
  for (at += 1; IsLetter(c = PeekByteAt(at)); ++at) {
    if (count == letters.size()) return false;  // longer than any table word
    letters[count++] = ToLower(c);
  }
  return DestinationTest(FindRtfKeyword(std::string_view(letters.data(), count)));
}

bool TRtfLexer::CloseGroup() {
  if (RealDepth > kMaxRtfGroupDepth) {
    --RealDepth;
    return false;
  }
  // A brace that closes more groups than were opened is still shown, at depth 0: the reader
  // ends its outermost group there.
  LastCloseLowered = RealDepth > 0;
  if (LastCloseLowered) --RealDepth;
  Token.Kind = TRtfTokenKind::GroupClose;
  Token.Depth = static_cast<int>(RealDepth);
  return true;
}

bool TRtfLexer::LexBackslash() {
  const int next = PeekByteAt(1);
  if (next < 0) {  // a lone backslash at the very end
    Advance(1);
    return false;
  }
  Token.Depth = ShownDepth();
  if (IsLetter(next)) {
    Advance(1);
    ScanControlWord(Token, WordLetters);
    return FinishControlWord();
  }
  if (next == '\'') return LexHexRun();
  Advance(2);
  if (next == '\r' || next == '\n') {
    // Writers break long lines with a backslash before the line end; it means \par.
    Token.Kind = TRtfTokenKind::ControlWord;
    Token.Keyword = RtfKeywordId(TRtfKw::Par);
    Token.Word = RtfKeywordWord(TRtfKw::Par);
    return true;
  }
  Token.Kind = TRtfTokenKind::ControlSymbol;
  Token.Symbol = static_cast<char>(next);
  return true;
}

// Scans the letters, the optional parameter and its delimiting space; the position is on the
// first letter. Upper-case letters read as lower case (\PAR is \par).
void TRtfLexer::ScanControlWord(TRtfToken& token, std::array<char, kMaxRtfWordLetters>& letters) {
  size_t count = 0;
  int c;
  while (IsLetter(c = PeekByte())) {
    if (count < letters.size()) letters[count] = ToLower(c);
    ++count;
    Advance(1);
  }
  token.Kind = TRtfTokenKind::ControlWord;
  token.Word = std::string_view(letters.data(), std::min(count, letters.size()));
  token.Keyword = count <= letters.size() ? FindRtfKeyword(token.Word) : kRtfUnknownKeyword;
  if (c == ' ') {
    Advance(1);
    return;
  }
  bool negative = false;
  if (c == '-') {
    negative = true;
    token.HasParam = true;
    token.ParamLength = 1;
    Advance(1);
    c = PeekByte();
  }
  // Digits accumulate modulo 2^32, so a parameter written as an unsigned 32-bit value (large
  // list and picture ids) reads as the same bit pattern that the writer meant. Each word's
  // handler applies its own range; the lexer only guarantees a defined value.
  uint32_t value = 0;
  while (IsDigit(c)) {
    value = value * 10u + static_cast<uint32_t>(c - '0');
    token.HasParam = true;
    if (token.ParamLength < std::numeric_limits<uint32_t>::max()) ++token.ParamLength;
    Advance(1);
    c = PeekByte();
  }
  token.Number = static_cast<int32_t>(negative ? 0u - value : value);
  if (token.HasParam && c == ' ') Advance(1);
}

bool TRtfLexer::FinishControlWord() {
  if (Token.Is(TRtfKw::Bin)) {
    BinaryDeclared = Token.Number;
    BinaryLeft = Token.Number > 0 ? static_cast<uint32_t>(Token.Number) : 0;
    BinaryPending = true;
    LexBinaryChunk();
    return true;
  }
  if (Token.Is(TRtfKw::U)) {
    Token.Kind = TRtfTokenKind::Unicode;
    Token.Code = static_cast<uint16_t>(static_cast<uint32_t>(Token.Number) & 0xFFFFu);
    SkipUnicodeFallback(UnicodeSkipCount());
    Token.Word = RtfKeywordWord(TRtfKw::U);  // the fallback scan reused the scratch letters
    return true;
  }
  if (Token.Is(TRtfKw::Uc)) {
    // A negative count skips nothing; it never turns into a huge unsigned count.
    SkipCounts[static_cast<size_t>(ShownDepth())] = std::max<int32_t>(Token.Number, 0);
  }
  return true;
}

// Hands out \bin data as the buffer holds it. The declared length only bounds what is taken:
// nothing is allocated by it, and input that ends early ends the data.
void TRtfLexer::LexBinaryChunk() {
  Token.Kind = TRtfTokenKind::Binary;
  Token.Keyword = RtfKeywordId(TRtfKw::Bin);
  Token.Word = RtfKeywordWord(TRtfKw::Bin);
  Token.HasParam = true;
  Token.Number = BinaryDeclared;
  Token.Depth = ShownDepth();
  BinaryPending = false;
  if (BinaryLeft == 0) return;
  if (Input.Available() == 0 && !Input.Ensure(1)) {
    Token.BinaryTruncated = true;
    BinaryLeft = 0;
    return;
  }
  const size_t count = std::min<size_t>(BinaryLeft, Input.Available());
  Token.Bytes = View(Input.Pos(), count);
  Advance(count);
  BinaryLeft -= static_cast<uint32_t>(count);
  if (BinaryLeft == 0) return;
  if (Input.Available() == 0 && Input.AtEnd()) {
    Token.BinaryTruncated = true;
    BinaryLeft = 0;
    return;
  }
  // More may come after a refill, which must wait until the reader is done with these bytes.
  Token.BinaryContinues = true;
  BinaryPending = true;
}

// A text run is kept in one piece across a refill (a double-byte character never splits),
// unless it alone fills the buffer.
void TRtfLexer::LexText() {
  size_t length = 0;
  for (;;) {
    const uint8_t* p = Input.Pos() + length;
    const uint8_t* end = Input.End();
    while (p < end && kTextBytes[*p]) ++p;
    length = static_cast<size_t>(p - Input.Pos());
    if (p < end || !Input.Refill()) break;
  }
  Token.Kind = TRtfTokenKind::Text;
  Token.Bytes = View(Input.Pos(), length);
  Token.Depth = ShownDepth();
  Advance(length);
}

// Reads one \'hh escape at the position. A first character that is not a hex digit makes the
// escape yield nothing (the character is then read as what it is); a second one that is not a
// digit is left unread and the byte is the first digit's value.
bool TRtfLexer::ScanHexEscape(uint8_t& byte) {
  Advance(2);
  const int high = PeekByte() < 0 ? kNotHexDigit : HexDigitValue(static_cast<uint8_t>(PeekByte()));
  if (high == kNotHexDigit) return false;
  Advance(1);
  const int c = PeekByte();
  const int low = c < 0 ? kNotHexDigit : HexDigitValue(static_cast<uint8_t>(c));
  if (low == kNotHexDigit) {
    byte = static_cast<uint8_t>(high);
    return true;
  }
  Advance(1);
  byte = static_cast<uint8_t>(high * 16 + low);
  return true;
}

bool TRtfLexer::LexHexRun() {
  size_t count = 0;
  while (count < HexRun.size() && PeekByte() == '\\' && PeekByteAt(1) == '\'') {
    uint8_t byte;
    if (ScanHexEscape(byte)) HexRun[count++] = byte;
  }
  if (count == 0) return false;
  Token.Kind = TRtfTokenKind::HexBytes;
  Token.Bytes = View(HexRun.data(), count);
  return true;
}

// Skips the text that stands for a \u character in readers without Unicode: up to `count`
// characters, where an escape, a control symbol and a text byte are one character each, a
// control word is passed over without counting and a group is skipped whole. A closing brace
// ends the skip unread: the fallback never reaches out of the group that holds the \u.
void TRtfLexer::SkipUnicodeFallback(int32_t count) {
  while (count > 0) {
    const int c = PeekByte();
    if (c < 0 || c == '}') return;
    if (c == '{') {
      Advance(1);
      SkipGroupsRaw(1);
      continue;
    }
    if (c != '\\') {
      Advance(1);
      if (c >= 0x20) --count;
      continue;
    }
    const int next = PeekByteAt(1);
    if (next < 0) {
      Advance(1);
      return;
    }
    if (next == '\'') {
      uint8_t byte;
      ScanHexEscape(byte);
      --count;
    } else if (IsLetter(next)) {
      SkipControlWord();
    } else {
      Advance(2);
      if (next != '\r' && next != '\n') --count;  // a backslash before a line end is a word
    }
  }
}

// Skips to the end of `levels` open groups (braces counted, escaped braces and \bin data
// passed over). Returns the levels still open when the input ended.
int64_t TRtfLexer::SkipGroupsRaw(int64_t levels) {
  while (levels > 0) {
    const int c = PeekByte();
    if (c < 0) break;
    if (c == '{') {
      ++levels;
      Advance(1);
    } else if (c == '}') {
      --levels;
      Advance(1);
    } else if (c == '\\') {
      const int next = PeekByteAt(1);
      if (next < 0) {
        Advance(1);
        break;
      }
      if (IsLetter(next)) {
        SkipControlWord();
      } else {
        Advance(2);
      }
    } else {
      const uint8_t* p = Input.Pos();
      const uint8_t* end = Input.End();
      while (p < end && *p != '{' && *p != '}' && *p != '\\') ++p;
      Input.SetPos(p);
    }
  }
  return levels;
}

// Passes over the control word after the backslash at the position, and over the data of a
// \bin word too: raw bytes that must not be read as braces or escapes.
void TRtfLexer::SkipControlWord() {
  Advance(1);
  TRtfToken word;
  ScanControlWord(word, ScratchLetters);
  if (word.Is(TRtfKw::Bin) && word.Number > 0) SkipBytes(static_cast<uint32_t>(word.Number));
}

void TRtfLexer::SkipBytes(uint32_t count) {
  while (count > 0) {
    if (Input.Available() == 0 && !Input.Ensure(1)) return;
    const size_t step = std::min<size_t>(count, Input.Available());
    Advance(step);
    count -= static_cast<uint32_t>(step);
  }
}

void TRtfLexer::PutBackGroupClose() {
  assert(Token.Kind == TRtfTokenKind::GroupClose && "only a group close can be put back");
  if (Token.Kind != TRtfTokenKind::GroupClose || ReplayClose) return;
  // The entries of the \uc stack above the depth are kept until a group opens there again,
  // so reopening restores the count the group had.
  if (LastCloseLowered) ++RealDepth;
  ReplayClose = true;
}

void TRtfLexer::SkipGroup() {
  if (ReplayClose) {  // the group's close is already read
    ReplayClose = false;
    CloseGroup();
    return;
  }
  if (RealDepth == 0) return;
  // Data of a \bin still being handed out is passed over raw, never scanned for braces.
  if (BinaryPending) SkipBytes(BinaryLeft);
  BinaryPending = false;
  BinaryLeft = 0;
  // Groups beyond the limit were never shown; they close together with the shown group.
  const int shown = ShownDepth();
  const int64_t open = RealDepth - shown + 1;
  const int64_t left = SkipGroupsRaw(open);
  RealDepth = shown - 1 + left;
}

}  // namespace qlx
