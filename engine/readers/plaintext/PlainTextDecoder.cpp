#include "engine/readers/plaintext/PlainTextDecoder.h"

#include "foundation/text/WordChars.h"
#include "platform/CodePages.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace qlx {

namespace {

constexpr char16_t kCr = 13;
constexpr char16_t kLf = 10;

// One decoded character: none (an odd byte at the end of UTF-16), one unit, or a surrogate pair.
struct TDecoded {
  std::array<char16_t, 2> Units{};
  uint8_t Count = 0;
  size_t Bytes = 0;
};

using TCodePageTable = std::array<char16_t, 256>;

// Single-byte code pages map each byte on its own, so a table per code page replaces a
// conversion call per character.
const TCodePageTable& CodePageTable(int encoding) {
  static std::array<TCodePageTable, 8> tables;
  static std::once_flag built;
  std::call_once(built, [] {
    for (int e = kTextEncodingFirstCodePage; e <= kTextEncodingLastCodePage; ++e) {
      TCodePageTable& table = tables[static_cast<size_t>(e - kTextEncodingFirstCodePage)];
      for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const String decoded = platform::DecodeCodePage(CodePageOfTextEncoding(e), std::string_view(&byte, 1));
        table[static_cast<size_t>(b)] = decoded.size() == 1 ? decoded[0] : u'\uFFFD';
      }
    }
  });
  return tables[static_cast<size_t>(encoding - kTextEncodingFirstCodePage)];
}

TDecoded One(char16_t c, size_t bytes) { return {{c, 0}, 1, bytes}; }

// A byte that starts no sequence, or a lead byte without its continuation bytes, gives "?"
// and costs only itself, so the text after it is not lost; a sequence cut off by the end of
// the input gives one "?".
TDecoded DecodeUtf8(const uint8_t* p, size_t available) {
  const uint8_t b = p[0];
  if (b < 0x80) return One(b, 1);
  const size_t length = Utf8SequenceLength(b);
  if (length == 0) return One(u'?', 1);
  if (available < length) {
    const bool tail = std::all_of(p + 1, p + available, [](uint8_t c) { return IsUtf8Continuation(c); });
    return One(u'?', tail ? available : 1);
  }
  char32_t code = b & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if (!IsUtf8Continuation(p[i])) return One(u'?', 1);
    code = (code << 6) | (p[i] & 0x3F);
  }
  if (length < 4) return One(static_cast<char16_t>(code), length);
  if (code < 0x10000 || code > 0x10FFFF) return One(u'?', length);
  code -= 0x10000;
  return {{static_cast<char16_t>(0xD800 + (code >> 10)), static_cast<char16_t>(0xDC00 + (code & 0x3FF))}, 2, length};
}

// Control characters of a text file carry no layout, except tab, line break (vertical tab)
// and page break (form feed), which text files have always used so; 0x0F, the column-break
// code, would otherwise let a stray byte break the text into columns and pages. The
// hyphen codes (0x10, 0x1F) stay: they only change where a line may break.
bool KeepsControl(char16_t unit) { return unit != 0x0F && SpecialCharCode(unit) != 0; }

TDecoded Decode(const uint8_t* p, size_t available, int encoding) {
  switch (encoding) {
    case kTextEncodingUtf8:
    case kTextEncodingUtf8Bom: return DecodeUtf8(p, available);
    case kTextEncodingUtf16Le:
    case kTextEncodingUtf16Be:
      if (available < 2) return {{}, 0, available};  // an odd last byte is no character
      return One(encoding == kTextEncodingUtf16Le ? static_cast<char16_t>(p[0] | (p[1] << 8))
                                                  : static_cast<char16_t>((p[0] << 8) | p[1]),
                 2);
    default: return One(CodePageTable(encoding)[p[0]], 1);
  }
}

bool SameFileName(StringView a, StringView b) {
  auto fold = [](char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

// Asks the dialog unless the text is plain ASCII or carries a UTF-8 mark; a file the user
// already answered for is not asked about again.
int ConsultDialog(const TPlainTextReadOptions& options, std::string_view head, const TEncodingGuess& guess) {
  const bool pureAscii = guess.Encoding == kTextEncodingUtf8 && !guess.HighBytes;
  if (!options.AlwaysAskEncoding && (pureAscii || guess.Encoding == kTextEncodingUtf8Bom)) return guess.Encoding;
  TTextConversionMemory& memory = options.Memory ? *options.Memory : TextConversionMemory();
  if (!options.AlwaysAskEncoding && memory.Encoding >= 0 && SameFileName(memory.FileName, options.FileName)) {
    return memory.Encoding;
  }
  ITextConversionDialog& dialog = options.Dialog ? *options.Dialog : TextConversionDialog();
  TTextConversionOptions asked{head, guess.Encoding, options.PreviewFont};
  int chosen = kTextEncodingUndecided;
  if (dialog.Execute(asked) && IsTextEncoding(asked.Encoding)) {
    chosen = asked.Encoding;
    memory.FileName = options.FileName;
  }
  memory.Encoding = chosen;
  return chosen;
}

class TLineEndTally {
 public:
  void Note(char16_t first, char16_t second) {
    if (first == kCr) (second == kLf ? CrLf : CrCr) = true;
    else (second == kCr ? LfCr : LfLf) = true;
  }
  // A single kind of pair names the style; none, CR LF or a mixture give CR LF.
  TLineEndStyle Style() const {
    const int kinds = int{CrLf} + int{CrCr} + int{LfCr} + int{LfLf};
    if (kinds != 1) return TLineEndStyle::CrLf;
    if (LfCr) return TLineEndStyle::LfCr;
    if (CrCr) return TLineEndStyle::Cr;
    if (LfLf) return TLineEndStyle::Lf;
    return TLineEndStyle::CrLf;
  }

 private:
  bool CrLf = false, CrCr = false, LfCr = false, LfLf = false;
};

bool Refill(TInputBuffer& input) {
  if (input.Available() < kInputLookAhead) input.Ensure(kInputLookAhead);
  return input.Available() > 0;
}

}  // namespace

TEncodingGuess GuessPlainTextEncoding(std::string_view head, int defaultEncoding) {
  TEncodingGuess guess;
  if (head.size() > 2 && head.starts_with("\xEF\xBB\xBF")) {
    guess.Encoding = kTextEncodingUtf8Bom;
    guess.Skip = 3;
    guess.HighBytes = true;
    return guess;
  }
  const TUtf8Check check = IsPlausibleUtf8(head);
  guess.HighBytes = check.HighBytes;
  // Regular zero bytes are UTF-16 whatever else the bytes pass for: ASCII text in UTF-16
  // passes the UTF-8 check, and read so would lose every other byte.
  if (const int utf16 = Utf16ByZeroBytes(head); utf16 != kTextEncodingUndecided && !head.starts_with("\xFF\xFE") &&
                                                 !head.starts_with("\xFE\xFF")) {
    guess.Encoding = utf16;
    guess.HighBytes = true;
    return guess;
  }
  if (check.Plausible) {
    guess.Encoding = kTextEncodingUtf8;
    return guess;
  }
  if (head.size() >= 2 && head.size() % 2 == 0) {
    if (head.starts_with("\xFF\xFE")) guess.Encoding = kTextEncodingUtf16Le;
    if (head.starts_with("\xFE\xFF")) guess.Encoding = kTextEncodingUtf16Be;
    if (guess.Encoding >= 0) {
      guess.Skip = 2;
      return guess;
    }
  }
  // Valid multi-byte sequences, and the few high bytes of UTF-16 text in one script, are
  // far stronger evidence than letter frequencies.
  if (IsMostlyUtf8(head)) {
    guess.Encoding = kTextEncodingUtf8;
    return guess;
  }
  if (const int utf16 = Utf16ByHighBytes(head); utf16 != kTextEncodingUndecided) {
    guess.Encoding = utf16;
    return guess;
  }
  guess.Encoding = GuessTextEncoding(head, defaultEncoding < 0 ? DefaultTextEncoding() : defaultEncoding);
  return guess;
}

TPlainTextResult DecodePlainText(TInputBuffer& input, const TPlainTextReadOptions& options, IPlainTextSink& sink) {
  TPlainTextResult result;
  if (options.NoContent) {
    result.Ok = true;
    return result;
  }
  // The decision looks at the first block of input only, whether the input is in memory or
  // read in pieces, so the same bytes always give the same encoding.
  input.Ensure(kInputBlockSize);
  const std::string_view head(reinterpret_cast<const char*>(input.Pos()), std::min(input.Available(), kInputBlockSize));
  TEncodingGuess guess;
  if (options.Clipboard) {
    guess.Encoding = kTextEncodingUtf16Le;
  } else {
    guess = GuessPlainTextEncoding(head, options.DefaultEncoding);
  }
  int encoding = guess.Encoding;
  if (options.FromFile && !options.Clipboard) encoding = ConsultDialog(options, head, guess);
  if (encoding == kTextEncodingUndecided) {
    result.Cancelled = true;
    return result;
  }
  // A mark is skipped only when the text is read in the encoding it marks.
  if (encoding == guess.Encoding) input.Advance(guess.Skip);
  result.Encoding = encoding;

  TLineEndTally lineEnds;
  String paragraph;
  while (Refill(input)) {
    const TDecoded d = Decode(input.Pos(), input.Available(), encoding);
    input.Advance(d.Bytes);
    if (d.Count == 0) continue;
    const char16_t c = d.Units[0];
    if (c == 0) {
      // Clipboard text ends at its terminating zero. In a file a zero is an unknown
      // character among the text (UTF-16 read as 8-bit, a damaged block): the rest is read.
      if (options.Clipboard) break;
      paragraph.push_back(u'?');
      continue;
    }
    if (c == kCr || c == kLf) {
      sink.AddParagraph(paragraph, true);
      paragraph.clear();
      if (!Refill(input)) break;
      const TDecoded next = Decode(input.Pos(), input.Available(), encoding);
      const char16_t other = c == kCr ? kLf : kCr;
      if (next.Count == 1 && (next.Units[0] == c || next.Units[0] == other)) {
        lineEnds.Note(c, next.Units[0]);
        // The same end again starts an empty paragraph; the other one completes the pair.
        if (next.Units[0] == other) input.Advance(next.Bytes);
      }
      continue;
    }
    for (uint8_t i = 0; i < d.Count; ++i) {
      const char16_t unit = d.Units[i];
      if (unit >= 32 || KeepsControl(unit)) paragraph.push_back(unit);
    }
  }
  sink.AddParagraph(paragraph, false);
  result.LineEnd = lineEnds.Style();
  result.ReadFailed = input.Failed();
  result.Ok = !result.ReadFailed;
  return result;
}

}  // namespace qlx
