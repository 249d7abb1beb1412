/*
 * Decides whether a character belongs to a word or ends one: 16-bit units through a cache filled
 * as they are met, 8-bit text through a byte table. Both live in one shared state built on first
 * use, and even a plain lookup may write to it. The named sets supply the separators entered in
 * advance; other units are left to a character test. The apostrophes are entered last, in both
 * tables together, because their class can be switched. The sets and the fixed byte tables are
 * made on first call and then stay unchanged.
 */
#include "foundation/text/WordChars.h"

#include "platform/CharClass.h"
#include "platform/Locale.h"

#include <algorithm>
#include <string_view>

namespace qlx {

namespace {

struct TUnitRange {
  char16_t First;
  char16_t Last;
};

TCharSetW FromRanges(std::initializer_list<TUnitRange> ranges, std::u16string_view singles = {}) {
  std::vector<char16_t> members(singles.begin(), singles.end());
  // The counter is wider than char16_t so that a range ending at 0xFFFF would still end instead of
  // wrapping to 0.
  for (const TUnitRange& range : ranges)
    for (uint32_t c = range.First; c <= range.Last; ++c) members.push_back(static_cast<char16_t>(c));
  return TCharSetW(std::move(members));
}

constexpr std::u16string_view kSeparatorPunctuation = u"!\"#$%()*+,-./:;<=>?@[\\]^_{|}~";
constexpr std::u16string_view kApostrophes = u"'`\u2018\u2019";
constexpr std::array<uint8_t, 4> kApostropheBytes = {39, 96, 145, 146};
// Superscript digits, the masculine ordinal indicator and the vulgar fractions: numbers to the
// character database, but they end words here.
constexpr std::u16string_view kNumberSeparators = u"\u00B2\u00B3\u00B9\u00BA\u00BC\u00BD\u00BE";
constexpr uint16_t kSpanish = 10;

// Two bits of class per UTF-16 unit: 16 KB for the whole range.
class TWordCharCache {
 public:
  // Multiplying by 0x55 repeats the two-bit class in all four slots of a byte: Unknown (3) gives
  // 0xFF, Separator (1) gives 0x55.
  void Fill(TWordCharClass wordClass) { Bits_.fill(static_cast<uint8_t>(static_cast<uint8_t>(wordClass) * 0x55)); }
  TWordCharClass Get(char16_t c) const {
    // Four units share a byte: "-" (45) is in byte 11, slot 1, so its class is bits 2 and 3.
    return static_cast<TWordCharClass>((Bits_[c >> 2] >> ((c & 3) * 2)) & 3);
  }
  void Set(char16_t c, TWordCharClass wordClass) {
    const int shift = (c & 3) * 2;
    uint8_t& cell = Bits_[c >> 2];
    cell = static_cast<uint8_t>((cell & ~(3 << shift)) | (static_cast<uint8_t>(wordClass) << shift));
  }

 private:
  // Zeroed cells read as Word, not Unknown, so Fill must run before the first lookup or every unit
  // would pass for a word character.
  std::array<uint8_t, 16384> Bits_{};
};

struct TWordCharState {
  TWordCharCache Cache;
  std::array<uint8_t, 256> AnsiSeparators{};
  bool PathWordMode = false;
};

void BuildAnsiSeparators(std::array<uint8_t, 256>& table, uint16_t primaryLanguage) {
  table.fill(0);
  for (int b = 2; b <= 12; ++b) table[b] = 1;
  for (const int b : {16, 32, 128, 130, 132, 133, 147, 148, 150, 151, 153, 169, 171, 174, 187}) table[b] = 1;
  // The punctuation is all ASCII, so each unit serves directly as a byte index. "&" is not in the
  // list and stays 0 in this table.
  for (const char16_t c : kSeparatorPunctuation) table[c] = 1;
  if (primaryLanguage == kSpanish) table[161] = table[191] = 1;
}

// Forgets all classes learned or set so far. The apostrophes are left undecided in the cache, so
// both callers follow with ApplyApostropheClass.
void Build(TWordCharState& state, uint16_t primaryLanguage) {
  state.Cache.Fill(TWordCharClass::Unknown);
  for (const char16_t c : SeparatorChars().Members()) state.Cache.Set(c, TWordCharClass::Separator);
  // Unit 15 is in none of the prefilled separators; entering it here keeps the character test from
  // deciding it.
  state.Cache.Set(15, TWordCharClass::Word);
  for (const char16_t c : kNumberSeparators) state.Cache.Set(c, TWordCharClass::Separator);
  BuildAnsiSeparators(state.AnsiSeparators, primaryLanguage);
  state.PathWordMode = false;
}

void ApplyApostropheClass(TWordCharState& state, TWordCharClass wordClass) {
  for (const char16_t c : kApostrophes) state.Cache.Set(c, wordClass);
  for (const uint8_t b : kApostropheBytes) state.AnsiSeparators[b] = wordClass == TWordCharClass::Separator ? 1 : 0;
}

TWordCharState& State() {
  static TWordCharState state = [] {
    TWordCharState built;
    // The mask keeps the primary language and drops the regional variant: 0x0C0A becomes 10, which
    // is kSpanish.
    Build(built, platform::UserDefaultLanguageId() & 0x3FF);
    ApplyApostropheClass(built, TWordCharClass::Word);
    return built;
  }();
  return state;
}

}  // namespace

// Sorting is what Contains relies on for its binary search; duplicates are dropped, so callers may
// pass overlapping ranges and singles.
TCharSetW::TCharSetW(std::vector<char16_t> members) : Members_(std::move(members)) {
  std::sort(Members_.begin(), Members_.end());
  Members_.erase(std::unique(Members_.begin(), Members_.end()), Members_.end());
}

bool TCharSetW::Contains(char16_t c) const { return std::binary_search(Members_.begin(), Members_.end(), c); }

TCharSetW operator+(const TCharSetW& a, const TCharSetW& b) {
  std::vector<char16_t> members(a.Members_);
  members.insert(members.end(), b.Members_.begin(), b.Members_.end());
  return TCharSetW(std::move(members));
}

const TCharSetW& SpaceChars() {
  // The range takes in the zero-width space (8203). The tab is absent, which is why BlankChars
  // adds it.
  static const TCharSetW set = FromRanges({{8192, 8203}}, u"\u000B \u00A0\u1680\u202F\u205F\u3000\uFEFF");
  return set;
}

const TCharSetW& BlankChars() {
  static const TCharSetW set = SpaceChars() + FromRanges({}, u"\t");
  return set;
}

const TCharSetW& NoBreakSpaceChars() {
  static const TCharSetW set = FromRanges({}, u"\u000B\u00A0\u202F\uFEFF");
  return set;
}

const TCharSetW& QuoteChars() {
  static const TCharSetW set = FromRanges({}, u"\"'`\u00AB\u00BB\u2018\u2019\u201C\u201D\u201E");
  return set;
}

const TCharSetW& DashChars() {
  static const TCharSetW set = FromRanges({}, u"\u000C\u000F-\u2010\u2011\u2013\u2014\u2015");
  return set;
}

// Here ¡ and ¿ are separators for every language, while the byte table marks them for Spanish
// alone.
const TCharSetW& SeparatorChars() {
  static const TCharSetW set =
      FromRanges({{2, 10}}, u"\u000C\u0010\u00A1\u00A3\u00A9\u00AB\u00AE\u00B0\u00BB\u00BF\u2011\u2013\u2014"
                            u"\u201C\u201D\u201E\u2026\u20AC\u2122") +
      FromRanges({}, kSeparatorPunctuation) + SpaceChars();
  return set;
}

const TCharSetW& ObjectOrSpaceChars() {
  static const TCharSetW set = FromRanges({{2, 9}}) + SpaceChars();
  return set;
}

const TCharSetW& ObjectChars() {
  static const TCharSetW set = FromRanges({{2, 8}});
  return set;
}

const TCharSetW& FileNameBadChars() {
  static const TCharSetW set = FromRanges({{0, 31}}, u"\"*/:<>?[\\]{|}");
  return set;
}

const TCharSetW& PathSeparatorChars() {
  static const TCharSetW set = FileNameBadChars() + SpaceChars();
  return set;
}

const TCharSetW& BreakOrSpaceChars() {
  static const TCharSetW set = FromRanges({}, u"\u0002\u0004\u0005\u000B\u000C\u000F \u00A0");
  return set;
}

const TCharSetW& UrlChars() {
  static const TCharSetW set = FromRanges({{'a', 'z'}, {'A', 'Z'}, {'0', '9'}}, u"!\"#$%&'()*+,-./:;<=>?@\\_~");
  return set;
}

// Each of these is also in UrlChars, so it can stand inside an address. "/" and "=" are not listed
// here.
const TCharSetW& UrlEndChars() {
  static const TCharSetW set = FromRanges({}, u"!\"%&()+,-.:;<>?@");
  return set;
}

const TCharSetW& WordEdgePunctuation() {
  static const TCharSetW set = FromRanges({}, u"!\"'(),.:;?`\u00AB\u00BB\u2018\u2019\u201C\u201D\u201E");
  return set;
}

void InitWordCharTables(uint16_t primaryLanguage) {
  TWordCharState& state = State();
  Build(state, primaryLanguage);
  ApplyApostropheClass(state, TWordCharClass::Word);
}

int IsWordSeparator(char16_t c) {
  TWordCharState& state = State();
  // Path-word mode is tested first and bypasses the cache, so classes learned or set earlier are
  // untouched and apply again once it is off.
  if (state.PathWordMode) return PathSeparatorChars().Contains(c) ? 1 : 0;
  TWordCharClass wordClass = state.Cache.Get(c);
  if (wordClass == TWordCharClass::Unknown) {
    wordClass = platform::IsCharAlphaNumeric(c) ? TWordCharClass::Word : TWordCharClass::Separator;
    state.Cache.Set(c, wordClass);
  }
  return static_cast<int>(wordClass);
}

// A tab gives true, since it separates words but is not in SpaceChars; a line break (11) gives
// false.
bool IsNonSpaceSeparator(char16_t c) { return IsWordSeparator(c) != 0 && !SpaceChars().Contains(c); }

// Lists the same ten units as QuoteChars, so a change to one belongs in the other.
bool IsQuotationMark(char16_t c) {
  switch (c) {
    case 0x22: case 0x27: case 0x60: case 0xAB: case 0xBB: case 0x2018: case 0x2019: case 0x201C: case 0x201D:
    case 0x201E:
      return true;
    default:
      return false;
  }
}

// Changes the 16-bit cache only, not the byte table. Setting Unknown makes the next ordinary
// lookup class the unit again.
void SetWordSeparator(char16_t c, TWordCharClass wordClass) { State().Cache.Set(c, wordClass); }

void SetPathWordMode(bool on) { State().PathWordMode = on; }

bool PathWordMode() { return State().PathWordMode; }

// The flags count only in FromOptions mode. InitWordCharTables puts the apostrophes back to word
// characters, so this has to be called after it.
void SetApostropheClass(TApostropheMode mode, uint32_t flagsDOff) {
  bool separates = mode == TApostropheMode::Separator;
  if (mode == TApostropheMode::FromOptions) separates = (flagsDOff & kFlagsDOffApostropheSeparates) != 0;
  ApplyApostropheClass(State(), separates ? TWordCharClass::Separator : TWordCharClass::Word);
}

// Codes and units overlap in value: unit 12 gives 8, while 12 is the code for units 16 and 0x2011.
// A result must not be passed in again.
uint8_t SpecialCharCode(char16_t c) {
  switch (c) {
    case 9: return 9;
    case 11: return 7;
    case 12: return 8;
    case 15: return 6;
    case 16:
    case 0x2011: return 12;
    case 31:
    case 0x00AD: return 15;
    case 0x00A0: return 11;
    default: return 0;
  }
}

// The second range also covers kana. Hangul syllables (from 0xAC00) and surrogates fall outside,
// so ideographs beyond the 16-bit range give false.
bool IsCJKChar(char16_t c) {
  return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x2FF0 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F);
}

// Refers to the live table, so a caller that keeps the reference sees later changes of language or
// apostrophe class.
const std::array<uint8_t, 256>& AnsiSeparatorTable() { return State().AnsiSeparators; }

const std::array<uint8_t, 256>& RtfLiteralTable() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> built{};
    // Starts from all ones and takes out the exceptions, so bytes from 128 up stay literal apart
    // from 160.
    built.fill(1);
    for (int b = 0; b <= 31; ++b) built[b] = 0;
    built[92] = built[123] = built[125] = built[160] = 0;  // \ { } and the no-break space
    return built;
  }();
  return table;
}

// A zero also tells that the byte is no ASCII letter, so it must not be written out as a
// character: "A" (65) gives 97, "1" gives 0.
const std::array<uint8_t, 256>& AsciiLowerCaseTable() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> built{};
    for (int b = 'a'; b <= 'z'; ++b) built[b] = static_cast<uint8_t>(b);
    for (int b = 'A'; b <= 'Z'; ++b) built[b] = static_cast<uint8_t>(b + 32);
    return built;
  }();
  return table;
}

}  // namespace qlx
