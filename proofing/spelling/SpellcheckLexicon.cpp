/*
 * Expands compressed lexicon images into one searchable text block and converts plain word lists
 * to and from file bytes. An image passes through the reader in a fixed order: Begin checks the
 * header and inflates the body, Step rebuilds the front-coded words until Done, and Finish gives
 * text and start offsets to the lexicon. The lexicon then derives word lengths, index ranges per
 * first byte and the alphabet. The start offsets carry one extra entry, the end of the last word,
 * on which the piece functions and the alphabet rely.
 */
#include "proofing/spelling/SpellcheckLexicon.h"

#include "foundation/packages/ZlibInflate.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace qlx {

namespace {

constexpr std::size_t kLexiconHeaderSize = 24;
constexpr uint8_t kWordEnd = 0x7F;
// From the second word on, an entry's first byte up to this value is a prefix count; a larger one
// already belongs to the word's own text.
constexpr uint8_t kLargestPrefixCount = 63;
constexpr uint8_t kCaseFlipMark = 0x00;
// A lexicon larger than this is no lexicon of ours: hostile headers cannot claim more memory.
constexpr uint32_t kLargestLexiconBody = 256u << 20;

// Little-endian: bytes 02 01 00 00 give 258. The caller must make sure that four bytes exist at
// the offset.
uint32_t ReadLexiconU32(std::string_view bytes, std::size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

void SetLexiconError(std::string* error, const char* text) {
  if (error) *error = text;
}

}  // namespace

TSpellcheckLexicon::TSpellcheckLexicon(TLexiconKind kind, uint16_t language)
    : Kind(kind), List(language), Language_(language), Collation(&TLexiconCollation::ForLanguage(language)) {
  // Index 0 is a real word, so a byte without words needs its own mark instead of the zero the
  // arrays start with.
  First.fill(kNoWordIndex);
  Last.fill(kNoWordIndex);
}

// The size test comes first and also covers the other header fields, which Begin reads without
// further checks.
bool LooksLikeCompressedLexicon(std::string_view fileBytes) {
  return fileBytes.size() >= kLexiconHeaderSize && ReadLexiconU32(fileBytes, 0) == kLexiconMagic;
}

std::string_view TSpellcheckLexicon::Word(int32_t i) const {
  const auto index = static_cast<std::size_t>(i);
  const char* start = Text.data() + Starts[index];
  // A stored 255 means "255 or more", so such a word is measured up to its zero byte instead.
  if (index < Lengths.size() && Lengths[index] < 255) return std::string_view(start, Lengths[index]);
  return std::string_view(start, std::strlen(start));
}

bool TSpellcheckLexicon::HasPieces(int32_t i) const {
  const auto index = static_cast<std::size_t>(i);
  // With "teh", zero, "the", zero starting at 10, the next word starts at 18 and 10 + 3 + 1 = 14
  // lies below it: there are pieces. For "the" alone the next start is 14, and there are none.
  return Starts[index] + Word(i).size() + 1 < Starts[index + 1];
}

// The views point into Text and are valid only until another image is loaded into the lexicon.
std::vector<std::string_view> TSpellcheckLexicon::Pieces(int32_t i) const {
  std::vector<std::string_view> out;
  const auto index = static_cast<std::size_t>(i);
  std::size_t at = Starts[index] + Word(i).size() + 1;
  while (at < Starts[index + 1]) {
    const std::string_view piece(Text.data() + at);
    out.push_back(piece);
    at += piece.size() + 1;
  }
  return out;
}

void TSpellcheckLexicon::AddWord(std::string entry) {
  List.Add(std::move(entry));
  Modified = true;
}

bool TSpellcheckLexicon::LoadCompressed(std::string_view fileBytes, std::string* error) {
  TCompressedLexiconReader reader;
  // The words are built in a separate reader, so a failure leaves this lexicon as it was. Begin
  // limits the count to the body size, so one Step with the largest number builds them all.
  if (!reader.Begin(fileBytes, error) || !reader.Step(UINT32_MAX, error)) return false;
  reader.Finish(*this);
  return true;
}

bool TCompressedLexiconReader::Begin(std::string_view fileBytes, std::string* error) {
  *this = TCompressedLexiconReader();
  if (!LooksLikeCompressedLexicon(fileBytes)) {
    SetLexiconError(error, "not a compressed lexicon");
    return false;
  }
  Count = ReadLexiconU32(fileBytes, 4);
  const uint32_t bodySize = ReadLexiconU32(fileBytes, 8);
  TextSize = ReadLexiconU32(fileBytes, 12);
  Language = static_cast<uint16_t>(ReadLexiconU32(fileBytes, 16));
  TabData = fileBytes[20] != 0;
  // Every word takes at least its terminator in the body and its zero in the text.
  if (bodySize > kLargestLexiconBody || TextSize > kLargestLexiconBody || Count > bodySize || Count > TextSize) {
    SetLexiconError(error, "header sizes out of range");
    return false;
  }
  std::optional<Bytes> body = InflateZlibStream(fileBytes.substr(kLexiconHeaderSize), bodySize);
  if (!body || body->size() != bodySize) {
    SetLexiconError(error, "damaged or short body");
    return false;
  }
  Body = std::move(*body);
  // The spare four bytes are for the zeros Finish appends. Reserving everything here also keeps
  // the buffer in place while Step copies prefixes out of the same string.
  Text.reserve(TextSize + 4);
  Starts.reserve(Count + 1);
  Begun = true;
  return true;
}

bool TCompressedLexiconReader::Step(uint32_t words, std::string* error) {
  if (!Begun) return false;
  const TSpellingCharset& charset = TLexiconCollation::ForLanguage(Language).Charset();
  const std::string_view b(Body);
  // Each word is built in place after the one before, whose first `shared` bytes it repeats:
  // a lexicon of a few hundred thousand words opens without a string of its own per word.
  for (uint32_t left = words; left > 0 && Built < Count; --left, ++Built) {
    std::size_t shared = 0;
    // The first word has nothing to share and carries no count. After "walked", a count of 4
    // followed by "ing" gives "walking".
    if (Built > 0 && At < b.size() && static_cast<uint8_t>(b[At]) <= kLargestPrefixCount) {
      shared = static_cast<uint8_t>(b[At]);
      ++At;
    }
    const std::size_t end = b.find(static_cast<char>(kWordEnd), At);
    // Refusing an empty suffix makes the look at its last byte below valid, and the limit on the
    // count keeps the copy inside the previous word.
    if (end == std::string_view::npos || end == At || shared > PreviousSize) {
      SetLexiconError(error, "damaged word entry");
      return Fail();
    }
    std::string_view suffix = b.substr(At, end - At);
    At = end + 1;
    // The mark alone is a valid suffix: after "polish", a count of 6 and the mark repeat the whole
    // word with its first letter's case flipped.
    const bool flip = static_cast<uint8_t>(suffix.back()) == kCaseFlipMark;
    if (flip) suffix.remove_suffix(1);
    if (Text.size() + shared + suffix.size() + 1 > TextSize) {
      SetLexiconError(error, "words longer than the header says");
      return Fail();
    }
    const std::size_t start = Text.size();
    // Within the reserved size: the bytes copied from stay where they are.
    Text.append(Text.data() + PreviousStart, shared);
    Text.append(suffix);
    if (flip && Text.size() > start) {
      const std::string flipped = charset.FlipFirst(std::string_view(Text).substr(start));
      // Flipping can change the letter's length in UTF-8, so the size is tested again.
      if (start + flipped.size() + 1 > TextSize) {
        SetLexiconError(error, "words longer than the header says");
        return Fail();
      }
      Text.replace(start, std::string::npos, flipped);
    }
    Starts.push_back(static_cast<uint32_t>(start));
    PreviousStart = start;
    // Measured after the flip, because the next word's prefix is copied from the finished text,
    // not from the bytes in the body.
    PreviousSize = Text.size() - start;
    Text.push_back('\0');
  }
  // Once the last word is built, text and body must both be used up exactly; until then a short
  // Step simply returns true and Done stays false.
  if (Built == Count && (Text.size() != TextSize || At != b.size())) {
    SetLexiconError(error, "word text size differs from the header");
    return Fail();
  }
  return true;
}

bool TCompressedLexiconReader::Fail() {
  // Clearing this makes Done false and every later Step fail until Begin accepts an image again.
  Begun = false;
  return false;
}

void TCompressedLexiconReader::Finish(TSpellcheckLexicon& lexicon) {
  // The end offset goes in before the padding, so the four zeros don't count as pieces of the last
  // word.
  Starts.push_back(static_cast<uint32_t>(Text.size()));
  if (TabData) std::replace(Text.begin(), Text.end(), '\t', '\0');
  Text.append(4, '\0');
  lexicon.TakeCompressedWords(std::move(Text), std::move(Starts), Language);
  Begun = false;
}

void TSpellcheckLexicon::TakeCompressedWords(std::string text, std::vector<uint32_t> starts, uint16_t language) {
  const TLexiconCollation& collation = TLexiconCollation::ForLanguage(language);
  const TSpellingCharset& charset = collation.Charset();
  const auto count = static_cast<uint32_t>(starts.size() - 1);
  Text = std::move(text);
  Starts = std::move(starts);
  Lengths.assign(count, 255);
  for (uint32_t i = 0; i < count; ++i) Lengths[i] = static_cast<uint8_t>(std::min<std::size_t>(std::strlen(Text.data() + Starts[i]), 255));
  Language_ = language;
  Collation = &collation;
  List.SetLanguage(language);
  First.fill(kNoWordIndex);
  Last.fill(kNoWordIndex);
  std::vector<std::string_view> firstChars;
  for (uint32_t i = 0; i < count; ++i) {
    const std::string_view w = Word(static_cast<int32_t>(i));
    if (w.empty()) continue;
    const auto lead = static_cast<uint8_t>(w[0]);
    // Indexes rise through the loop, so the first hit is the lowest and the last one written the
    // highest.
    if (First[lead] == kNoWordIndex) First[lead] = static_cast<int32_t>(i);
    Last[lead] = static_cast<int32_t>(i);
    const std::string_view ch = charset.FirstChar(w);
    // Drops only repeats that follow each other; the set in BuildFirstLetterRanges removes the
    // rest. The views point into Text, which must stay unchanged until then.
    if (firstChars.empty() || firstChars.back() != ch) firstChars.push_back(ch);
  }
  BuildFirstLetterRanges(firstChars);
  BuildAlphabet();
}

// Words that differ only in case are neighbours in collation order, so the ranges of a
// letter's two cases overlap: each case takes the union, and a lookup bisects one range.
void TSpellcheckLexicon::BuildFirstLetterRanges(const std::vector<std::string_view>& firstChars) {
  const TSpellingCharset& charset = Collation->Charset();
  // With 0-40 for "A" and 3-55 for "a", both end up with 0-55. The no-word mark is the smallest
  // int32_t and would win the min, so a side without words is handled before it.
  auto merge = [this](uint8_t upper, uint8_t lower) {
    if (upper == lower) return;
    if (First[upper] == kNoWordIndex) {
      First[upper] = First[lower];
      Last[upper] = Last[lower];
    } else if (First[lower] != kNoWordIndex) {
      First[upper] = std::min(First[upper], First[lower]);
      Last[upper] = std::max(Last[upper], Last[lower]);
    }
    First[lower] = First[upper];
    Last[lower] = Last[upper];
  };
  if (!charset.IsUtf8()) {
    for (int b = 32; b < 256; ++b) {
      const auto byte = static_cast<uint8_t>(b);
      merge(charset.UpperByte(byte), charset.LowerByte(byte));
    }
    return;
  }
  // In UTF-8 the ranges are kept per lead byte; a letter whose two cases have different lead
  // bytes joins both ranges.
  std::set<std::string_view> seen(firstChars.begin(), firstChars.end());
  for (const std::string_view ch : seen) {
    const std::string up = charset.Upper(ch);
    const std::string low = charset.Lower(ch);
    if (!up.empty() && !low.empty()) merge(static_cast<uint8_t>(up[0]), static_cast<uint8_t>(low[0]));
  }
}

void TSpellcheckLexicon::BuildAlphabet() {
  const TSpellingCharset& charset = Collation->Charset();
  std::set<std::string> chars;
  // Stops at the end offset, which leaves out the padding.
  const std::string_view all(Text.data(), Starts.back());
  if (!charset.IsUtf8()) {
    std::array<bool, 256> present{};
    for (const char c : all) present[static_cast<uint8_t>(c)] = true;
    for (int b = 32; b < 256; ++b) {
      if (present[static_cast<std::size_t>(b)]) chars.insert(charset.Upper(std::string(1, static_cast<char>(b))));
    }
  } else {
    for (std::size_t i = 0; i < all.size();) {
      const std::size_t n = charset.CharLength(all, i);
      // Skips the zeros between words and pieces, along with other control characters.
      // Upper-casing lets the set keep one entry for both cases of a letter.
      if (static_cast<uint8_t>(all[i]) >= 32) chars.insert(charset.Upper(all.substr(i, n)));
      i += n;
    }
  }
  // Characters the collation cannot tell apart stand for each other; one of them is enough.
  Alphabet_ = Collation->SortedAlphabet(std::vector<std::string>(chars.begin(), chars.end()));
}

std::vector<std::string> ReadWordListText(std::string_view fileBytes, const TSpellingCharset& charset) {
  std::string text;
  if (fileBytes.size() >= 3 && fileBytes.substr(0, 3) == "\xEF\xBB\xBF") {
    text = charset.IsUtf8() ? std::string(fileBytes.substr(3)) : charset.ToAnsi(platform::Utf8ToUtf16(fileBytes.substr(3)));
  } else if (charset.IsUtf8()) {
    text = std::string(fileBytes);
  } else {
    text = std::string(fileBytes);
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Runs one step past the text so that a last line without a line end is still taken.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      // Empty lines inside the text are kept, but none is added after a final line end: "a", CR LF
      // gives one line, while "a", CR LF, CR LF, "b" gives three, the middle one empty.
      if (i < text.size() || start < i) lines.push_back(text.substr(start, i - start));
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  return lines;
}

std::string WordListFileText(const std::vector<std::string>& entries, const TSpellingCharset& charset) {
  std::string joined;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) joined += "\r\n";
    joined += entries[i];
  }
  const std::string utf8 = charset.IsUtf8() ? joined : platform::Utf16ToUtf8(charset.ToWide(joined));
  const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
  // ReadWordListText recognises UTF-8 by this mark; without it the bytes are taken unconverted as
  // the checker's own text.
  return ascii ? utf8 : "\xEF\xBB\xBF" + utf8;
}

}  // namespace qlx
