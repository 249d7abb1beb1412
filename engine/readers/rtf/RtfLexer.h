// The RTF lexer: turns the bytes of an input buffer into tokens (group braces, control words
// with their parameters and keyword ids, control symbols, text runs, hex escapes, \bin data
// and \u characters) for the RTF reader. It keeps the group depth and the \uc skip count of
// every open group, skips the fallback text of \u itself, and trusts no number from the file:
// \bin data is handed out as it is found and never allocated by its declared length.
#pragma once

#include "engine/readers/loader/InputBuffer.h"
#include "engine/readers/rtf/RtfKeywords.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qlx {

enum class TRtfTokenKind : uint8_t {
  End,            // no more input
  GroupOpen,      // "{"
  GroupClose,     // "}"
  ControlWord,    // backslash, letters, optional parameter (a backslash before a line end is \par)
  ControlSymbol,  // backslash and one other character: \\ \{ \} \~ \- \_ \* \: \| ...
  Text,           // a run of text bytes: at least 0x20, none of "\", "{", "}" and 0xA0
  HexBytes,       // the bytes of consecutive \'hh escapes
  Binary,         // data of a \binN word, in one or more tokens
  Unicode,        // a \uN character; its fallback text is already skipped
  Special,        // a tab or a 0xA0 byte met outside a text run (Symbol holds it)
};

// Groups nested deeper than this are read as if their braces were not there: their text and
// words still count, but no reader state is pushed for them, so a hostile file cannot make the
// reader's group stack or its recursion grow without bound. A destination group that deep
// ("{\*..." or a word the reader names as a destination) is skipped whole instead.
inline constexpr int kMaxRtfGroupDepth = 512;
// Letters kept of a control word; a longer word is never a table word and stays unknown.
inline constexpr size_t kMaxRtfWordLetters = 32;
// Consecutive \'hh escapes are handed out in pieces of at most this many bytes.
inline constexpr size_t kMaxRtfHexRun = 1024;

struct TRtfToken {
  TRtfTokenKind Kind = TRtfTokenKind::End;
  int Keyword = kRtfUnknownKeyword;  // ControlWord; also TRtfKw::U for Unicode, Bin for Binary
  std::string_view Word;             // ControlWord: the letters, lower case
  bool HasParam = false;             // a sign or digits followed the letters
  int32_t Number = 0;                // the parameter, 0 when there is none (see Param())
  uint32_t ParamLength = 0;          // characters of the parameter, sign included (saturates)
  char Symbol = 0;                   // ControlSymbol: the character; Special: the byte
  std::string_view Bytes;            // Text, HexBytes, Binary
  bool BinaryContinues = false;      // Binary: more data of the same \bin follows
  bool BinaryTruncated = false;      // Binary: the input ended before the declared length
  uint16_t Code = 0;                 // Unicode: the parameter as a 16-bit code (\u-3913 is 0xF0B7)
  int Depth = 0;                     // group depth after the token (GroupOpen: the new group's)

  // The parameter read as an on/off switch: a bare \b means on.
  int32_t Param() const { return HasParam ? Number : 1; }
  bool Is(TRtfKw kw) const { return Keyword == RtfKeywordId(kw); }
};

// The "\*" that marks an ignorable destination.
inline bool IsStarred(const TRtfToken& t) { return t.Kind == TRtfTokenKind::ControlSymbol && t.Symbol == '*'; }

// True at the token that ends the group opened at `depth` (or at the end of the input).
inline bool ClosesGroup(const TRtfToken& t, int depth) {
  return t.Kind == TRtfTokenKind::End || (t.Kind == TRtfTokenKind::GroupClose && t.Depth < depth);
}

class TRtfLexer {
 public:
  explicit TRtfLexer(TInputBuffer& input);
  TRtfLexer(const TRtfLexer&) = delete;
  TRtfLexer& operator=(const TRtfLexer&) = delete;

  // The next token. Its Word and Bytes stay valid until the next call (they may point into
  // the input buffer, which a refill rewrites). After the end, End again and again.
  const TRtfToken& Next();

  // Skips the rest of the innermost open group, its closing brace included, without tokens:
  // for destinations the reader does not read. Does nothing at depth 0.
  void SkipGroup();

  // Makes the group close just returned come again from the next call, with the group open
  // meanwhile: a reader that reads a destination's text stops at the close of its group and
  // leaves it to the destination's own end. Only right after a GroupClose token.
  void PutBackGroupClose();

  // The reader's destination words, for groups too deep to be shown (see kMaxRtfGroupDepth).
  void SetDestinationTest(bool (*test)(int keyword)) { DestinationTest = test; }

  int Depth() const { return ShownDepth(); }
  // The \uc count in force: how many fallback characters follow each \u.
  int32_t UnicodeSkipCount() const { return SkipCounts[static_cast<size_t>(ShownDepth())]; }
  // A read of the input failed; the tokens end there.
  bool Failed() const { return Input.Failed(); }

 private:
  int PeekByte();
  int PeekByteAt(size_t index);
  void Advance(size_t count) { Input.Advance(count); }

  bool OpenGroup();
  bool CloseGroup();
  bool HiddenGroupIsDestination();
  bool LexBackslash();
  void ScanControlWord(TRtfToken& token, std::array<char, kMaxRtfWordLetters>& letters);
  bool FinishControlWord();
  void LexBinaryChunk();
  void LexText();
  bool LexHexRun();
  bool ScanHexEscape(uint8_t& byte);
  void SkipUnicodeFallback(int32_t count);
  int64_t SkipGroupsRaw(int64_t levels);
  void SkipControlWord();
  void SkipBytes(uint32_t count);
  int ShownDepth() const { return RealDepth < kMaxRtfGroupDepth ? static_cast<int>(RealDepth) : kMaxRtfGroupDepth; }

  TInputBuffer& Input;
  TRtfToken Token;
  std::array<char, kMaxRtfWordLetters> WordLetters{};
  std::array<char, kMaxRtfWordLetters> ScratchLetters{};
  std::array<uint8_t, kMaxRtfHexRun> HexRun{};
  // The \uc count of each shown depth; groups beyond the limit share the deepest entry.
  std::vector<int32_t> SkipCounts;
  // Braces really open; beyond kMaxRtfGroupDepth they are counted but not shown as tokens.
  int64_t RealDepth = 0;
  uint32_t BinaryLeft = 0;
  bool BinaryPending = false;
  int32_t BinaryDeclared = 0;
  bool LastCloseLowered = false;  // the last shown close lowered the depth (it was not stray)
  bool ReplayClose = false;
  bool (*DestinationTest)(int keyword) = nullptr;
};

}  // namespace qlx
