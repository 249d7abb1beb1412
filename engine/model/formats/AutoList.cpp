/*
 * Copies and compares list definitions, classifies their levels as bulleted or numbered, and reads
 * typed list labels. The list methods work on the levels in use, which the single-level flag
 * decides, while Assign copies the whole level array. Label reading is separate from the
 * definitions: ParseTypedListLabel strips the punctuation, tries the rest as a number, and if that
 * fails as a roman numeral and as repeated letters. An ambiguous label therefore yields several
 * candidates, and the choice is left to the caller.
 */
#include "engine/model/formats/AutoList.h"

#include "foundation/text/NumberTexts.h"

#include <climits>

namespace qlx {

TListLevel::TListLevel() {
  MakeCharFormatUndefined(NumberFormat);
  // Built field by field, so a level made before the engine's constant formats exist is
  // still fully undefined.
  for (int n = 0; n < kParPropCount; ++n) SetParFormatFieldUndefined(LevelFormat, n);
}

void TAutoList::Assign(const TAutoList& src) {
  // Nothing to copy when a list is assigned to itself.
  if (&src == this) return;
  SingleLevel = src.SingleLevel;
  Levels = src.Levels;
}

void TAutoList::AssignIntoDoc(const TAutoList& src, const TCopyBulletShape& copyBullet) {
  Assign(src);
  for (int n = 0; n < LevelsInUse(); ++n) {
    TListLevel& level = Levels[static_cast<std::size_t>(n)];
    // Assign has just copied the source's handles, so each nonzero one is exchanged here for a
    // handle of the target. Without a callback the source handles stay in place.
    if (level.PictureBullet != 0 && copyBullet) level.PictureBullet = copyBullet(level.PictureBullet);
  }
}

namespace {

bool BulletsEqual(int32_t a, int32_t b, const TBulletPicturesEqual& picturesEqual) {
  // Handle 0 means no picture, so it equals only another 0 and is never passed to the comparer.
  if (a == 0 || b == 0) return a == b;
  return picturesEqual ? picturesEqual(a, b) : a == b;
}

bool LevelsEqual(const TListLevel& a, const TListLevel& b, uint32_t flags, const TBulletPicturesEqual& picturesEqual) {
  if (a.Style != b.Style) return false;
  // This returns before the start numbers and formats are looked at, so with this flag set
  // kListCompareIgnoreStart makes no difference.
  if (flags & kListCompareStylesOnly) return true;
  if (!(flags & kListCompareIgnoreStart) && a.Start != b.Start) return false;
  // Fields outside this list, such as the auxiliary texts, the linked style and the old-style
  // number texts, do not make levels different.
  return CharFormatsEqual(a.NumberFormat, b.NumberFormat) && ParFormatsEqual(a.LevelFormat, b.LevelFormat) &&
         a.Alignment == b.Alignment && a.LevelText == b.LevelText && a.Follow == b.Follow &&
         a.NoRestart == b.NoRestart && a.Legal == b.Legal &&
         BulletsEqual(a.PictureBullet, b.PictureBullet, picturesEqual);
}

}  // namespace

bool TAutoList::IsEqualTo(const TAutoList& other, uint32_t flags, const TBulletPicturesEqual& picturesEqual) const {
  // Equal flags also mean that both lists have the same number of levels in use, so the loop can
  // index both with one count. The high bit is masked off: 0x81 and 1 match.
  if ((SingleLevel & 0x7F) != (other.SingleLevel & 0x7F)) return false;
  for (int n = LevelsInUse() - 1; n >= 0; --n) {
    const auto i = static_cast<std::size_t>(n);
    if (!LevelsEqual(Levels[i], other.Levels[i], flags, picturesEqual)) return false;
  }
  return true;
}

const TListLevel& TAutoList::LevelFor(int n) const {
  // A level number outside 0-8 falls back to level 0, so callers need not check the range first.
  if (IsSingleLevel() || n < 0 || n >= kListLevelCount) return Levels[0];
  return Levels[static_cast<std::size_t>(n)];
}

TListKind TAutoList::GetListKind() const {
  if (!IsSingleLevel()) return TListKind::MultiLevel;
  return IsBulletLevel(0) ? TListKind::BulletedSingle : TListKind::NumberedSingle;
}

bool TAutoList::IsBulletLevel(int n) const { return IsBulletListStyle(LevelFor(n).Style); }

bool TAutoList::IsNumberedLevel(int n) const { return !IsBulletLevel(n); }

bool TAutoList::HasNoNumberedLevel() const {
  for (int n = 0; n < LevelsInUse(); ++n)
    if (IsNumberedLevel(n)) return false;
  return true;
}

std::unique_ptr<TAutoList> NewAutoList() { return std::make_unique<TAutoList>(); }

std::unique_ptr<TAutoList> CloneAutoList(const TAutoList& src) {
  auto list = NewAutoList();
  list->Assign(src);
  return list;
}

std::string LevelNumberPositions(StringView levelText) {
  std::string out;
  for (char16_t level = 0; level < kListLevelCount; ++level) {
    const std::size_t at = levelText.find(level);
    // The position is stored 1-based in one byte, so 255 is the last that fits. For a text made of
    // unit 0, a dot, unit 1 and a dot, the result is the bytes 1 and 3.
    if (at == StringView::npos || at + 1 > 255) continue;
    out.push_back(static_cast<char>(at + 1));
  }
  return out;
}

namespace {

// The core as ASCII, or false when it holds a unit no number, numeral or letter uses.
bool ToAscii(StringView core, std::string& out) {
  out.clear();
  for (char16_t c : core) {
    if (c == 0 || c > 0x7F) return false;
    out.push_back(static_cast<char>(c));
  }
  return true;
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
char AsciiUpper(char c) { return IsAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// A run of decimal digits that fits 32 bits.
bool ParseWholeNumber(const std::string& core, int32_t& value) {
  int64_t v = 0;
  for (char c : core) {
    if (!IsAsciiDigit(c)) return false;
    v = v * 10 + (c - '0');
    // Checked after each digit, so v never exceeds INT32_MAX before the next multiplication and
    // the 64-bit sum cannot overflow. A longer number is refused, not cut short.
    if (v > INT32_MAX) return false;
  }
  value = static_cast<int32_t>(v);
  return true;
}

void AddNumberReadings(const std::string& core, int32_t n, std::vector<TTypedLabelCandidate>& out) {
  // "01." can only be a zero-padded list; "12." may be either kind.
  if (core.size() == 2 && core[0] == '0') {
    out.push_back({NumberStyle::DecimalLeadingZero, n});
    return;
  }
  out.push_back({NumberStyle::Decimal, n});
  // A single digit such as "5" has no padded reading, because zero padding would give it two
  // digits.
  if (core.size() > 1) out.push_back({NumberStyle::DecimalLeadingZero, n});
}

void AddRomanReading(const std::string& core, std::vector<TTypedLabelCandidate>& out) {
  std::string upper;
  bool lower = true;
  for (char c : core) {
    upper.push_back(AsciiUpper(c));
    // One capital is enough to make the reading upper case; only a core without capitals counts as
    // lower roman.
    if (IsAsciiUpper(c)) lower = false;
  }
  const int32_t value = RomanToInt(upper, 0);
  if (value > 0) out.push_back({lower ? NumberStyle::LowerRoman : NumberStyle::UpperRoman, value});
}

// "b" is 2, "BB" is 28: the letter's place in the alphabet, 26 more for each repetition.
void AddLetterReading(const std::string& core, std::vector<TTypedLabelCandidate>& out) {
  const char first = core[0];
  if (!IsAsciiUpper(first) && !IsAsciiLower(first)) return;
  for (char c : core)
    if (c != first) return;
  // For "ccc" this is 3 + 26 * 2 = 55. The arithmetic is 64-bit so that a very long run is
  // rejected by the next check and does not overflow.
  const int64_t start = (AsciiUpper(first) - 'A' + 1) + 26 * (static_cast<int64_t>(core.size()) - 1);
  if (start > INT32_MAX) return;
  const int32_t style = IsAsciiUpper(first) ? NumberStyle::UpperLetter : NumberStyle::LowerLetter;
  out.push_back({style, static_cast<int32_t>(start)});
}

}  // namespace

bool ParseTypedListLabel(StringView text, String* pattern, std::vector<TTypedLabelCandidate>& candidates) {
  // A label needs at least one character before its closing mark.
  if (text.size() <= 1) return false;
  const char16_t close = text.back();
  if (close != u')' && close != u'.') return false;
  // "(1." is a parenthesis never closed, not a label.
  if (close == u'.' && text.front() == u'(') return false;

  StringView core = text.substr(0, text.size() - 1);
  // The opening parenthesis is optional: "(a)" and "a)" both leave "a" as the core.
  if (!core.empty() && core.front() == u'(') core.remove_prefix(1);
  std::string ascii;
  if (core.empty() || !ToAscii(core, ascii)) return false;

  // The caller's vector may already hold entries, so success is judged by growth and not by
  // whether it is empty.
  const std::size_t before = candidates.size();
  int32_t n = 0;
  if (ParseWholeNumber(ascii, n)) {
    AddNumberReadings(ascii, n, candidates);
  } else {
    // Both readings are tried, roman first: "i)" gives lower roman 1 and then lower letter 9.
    AddRomanReading(ascii, candidates);
    AddLetterReading(ascii, candidates);
  }
  if (candidates.size() == before) return false;

  if (pattern) {
    *pattern = String(text);
    // Only the core is erased, so the punctuation remains: "12." leaves ".".
    pattern->erase(pattern->find(core), core.size());
  }
  return true;
}

}  // namespace qlx
