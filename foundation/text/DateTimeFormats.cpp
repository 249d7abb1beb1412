/*
 * Supplies the date and time pictures a language offers, combining a fixed list chosen by language
 * with per-language override texts and default indexes. A format is known by its index in that
 * list, and the index ties the parts together: dates come first and times after, override lines
 * sit at the same positions, and the stored defaults are plain indexes. Per-language entries are
 * created on demand or read from the settings, and their constructor replaces indexes that are out
 * of range. Entries that match the built-in state are not written back.
 */
#include "foundation/text/DateTimeFormats.h"

#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/SettingsStorage.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <string>

namespace qlx {

// Indexed by the result of DateFormatGroup. In the first two rows, 0 to 17 are dates and 18 to 21
// times; in the last, 0 to 27 are dates and 28 to 30 times. The second number must match the place
// where the time formats begin in the lists below, which no assertion checks.
const std::array<TDateFormatGroup, 3> DateFormatGroups = {{
    {22, 18, 0, 18},
    {22, 18, 0, 18},
    {31, 28, 0, 28},
}};

namespace {

// Settings store positions in these lists, so inserting or reordering a picture changes what an
// already saved index or override line refers to.
constexpr StringView kGroup0Formats[] = {
    u"ddddd", u"dddddd", u"dd MMMM yyyy", u"dd/MM/yy", u"yyyy-MM-dd", u"dd-MMM-yy", u"dd.MM.yyyy",
    u"dd MMM. yy", u"MMMM yy", u"MMM-yy", u"dd/MM/yyyy HH:mm", u"dd/MM/yyyy HH:mm:ss",
    u"dd/MM/yyyy HH:mm tt", u"dd/MM/yyyy HH:mm:ss tt", u"dddd, dd MMMM yyyy, HH:mm",
    u"dddd, dd MMMM yyyy, hh:mm tt", u"dddd, dd MMMM yyyy, HH:mm:ss", u"dddd, dd MMMM yyyy, hh:mm:ss tt",
    // Time formats.
    u"HH:mm", u"HH:mm:ss", u"h:mm tt", u"h:mm:ss tt",
};

constexpr StringView kGroup1Formats[] = {
    u"ddddd", u"dddddd", u"MMMM dd, yyyy", u"dd MMMM yyyy", u"M/dd/yy", u"yyyy-MM-dd", u"dd-MMM-yy",
    u"M.dd.yyyy", u"MMM. dd, yy", u"MMMM yy", u"M/dd/yyyy HH:mm", u"M/dd/yyyy HH:mm:ss",
    u"M/dd/yyyy HH:mm tt", u"M/dd/yyyy HH:mm:ss tt", u"dddd, MMMM dd, yyyy, HH:mm",
    u"dddd, MMMM dd, yyyy, hh:mm tt", u"dddd, MMMM dd, yyyy, HH:mm:ss", u"dddd, MMMM dd, yyyy, hh:mm:ss tt",
    // Time formats.
    u"HH:mm", u"HH:mm:ss", u"h:mm tt", u"h:mm:ss tt",
};

// Quoted parts are copied literally. In the last picture the quotes keep the middle h from being
// rendered as an hour: 15:05 gives "03 h 05".
constexpr StringView kGroup2Formats[] = {
    u"ddddd", u"dddddd", u"dd/MM/yy", u"'le' dd/MM/yy", u"dd/MM/yyyy", u"'le' dd/MM/yyyy", u"dd.MM.yyyy",
    u"dd.MM.yy", u"yy-MM-dd", u"dddd d MMMM yyyy", u"'le' d MMMM yyyy", u"dddd, 'le' d MMMM yyyy",
    u"'le' dddd d MMMM yyyy", u"d MMMM, yyyy", u"dd-MMM-yyyy", u"dd-MMM-yy", u"MMMM yyyy",
    u"dd/MM/yyyy HH:mm:ss", u"dddd, d MMMM yyyy HH:mm:ss", u"dddd, d MMMM yyyy HH:mm", u"dddd, hh:mm",
    u"d MMMM yyyy, hh:mm", u"dd-MMM-yy, hh:mm", u"dddd, dd-MMM-yy hh:mm", u"dd-MMM-yy, HH:mm",
    u"dd-MMM-yy, HH:mm:ss", u"dddd d MMMM yyyy, hh:mm", u"dddd d MMMM yyyy, hh:mm:ss",
    // Time formats.
    u"HH:mm", u"HH:mm:ss", u"hh 'h' mm",
};

static_assert(std::size(kGroup0Formats) == 22 && std::size(kGroup1Formats) == 22 && std::size(kGroup2Formats) == 31);

constexpr int32_t kPrimaryFrench = 12;
constexpr int32_t kUsEnglish = 1033;

// The settings hold one entry per customised language; a damaged file must not make the
// program read millions of sections.
constexpr int32_t kMaxStoredLanguages = 1024;

constexpr std::u16string_view kOverrideSeparator = u"||";

// Empty pieces are kept, because a line's position is its format index: "a||||b" gives "a", "" and
// "b". An empty input gives one empty line.
std::vector<String> SplitOverrides(const String& joined) {
  std::vector<String> lines;
  size_t start = 0;
  while (true) {
    const size_t separator = joined.find(kOverrideSeparator, start);
    if (separator == String::npos) {
      lines.push_back(joined.substr(start));
      return lines;
    }
    lines.push_back(joined.substr(start, separator - start));
    start = separator + kOverrideSeparator.size();
  }
}

// Writes empty lines too, so 22 lines always give 21 separators and SplitOverrides puts each text
// back at its index.
String JoinOverrides(const std::vector<String>& lines) {
  String joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += kOverrideSeparator;
    joined += lines[i];
  }
  return joined;
}

}  // namespace

int DateFormatGroup(int32_t language) {
  // The low ten bits hold the primary language, so regional variants share the list: 1036 and 3084
  // both reduce to 12. US English is compared whole, which leaves 2057 in group 0.
  if ((language & 0x3FF) == kPrimaryFrench) return 2;
  if (language == kUsEnglish) return 1;
  return 0;
}

std::span<const StringView> BuiltInDateTimeFormats(int group) {
  switch (group) {
    case 1: return kGroup1Formats;
    case 2: return kGroup2Formats;
    default: return kGroup0Formats;
  }
}

TLangDateTimeFormatInfo::TLangDateTimeFormatInfo(int32_t language, std::vector<String> overrides,
                                                 int32_t lastChosen, int32_t defaultTime, int32_t defaultDate,
                                                 int32_t userLanguage)
    : Language_(language),
      UserLanguage_(userLanguage),
      Group_(DateFormatGroup(language)),
      Overrides_(std::move(overrides)) {
  const TDateFormatGroup& group = DateFormatGroups[Group_];
  const int32_t n = group.FormatCount;
  const int32_t d = group.DateFormatCount;
  // From here on there is exactly one line per format, which lets FormatText check an index
  // against this vector alone.
  Overrides_.resize(static_cast<size_t>(n));
  DefaultDate_ = defaultDate >= 0 && defaultDate < d ? defaultDate : group.DefaultDate;
  DefaultTime_ = defaultTime >= d && defaultTime < n ? defaultTime : group.DefaultTime;
  // Taken before the correction below, so it can inherit a default of 0 or 1 and needs the same
  // correction. With -1 for all three indexes and a language other than the user's, both it and
  // the default date end at 2.
  LastChosen_ = lastChosen >= 0 && lastChosen < n ? lastChosen : DefaultDate_;
  // The locale's own short and long date belong to the user's language only.
  if (Language_ != UserLanguage_) {
    if (DefaultDate_ <= 1) DefaultDate_ = 2;
    if (LastChosen_ == 0 || LastChosen_ == 1) LastChosen_ = 2;
  }
}

// An empty text brings the built-in picture back; an index outside the group is ignored.
void TLangDateTimeFormatInfo::SetOverride(int32_t index, String text) {
  if (index >= 0 && index < static_cast<int32_t>(Overrides_.size())) Overrides_[index] = std::move(text);
}

bool TLangDateTimeFormatInfo::HasOverrides() const {
  return std::any_of(Overrides_.begin(), Overrides_.end(), [](const String& line) { return !line.empty(); });
}

String TLangDateTimeFormatInfo::FormatText(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(Overrides_.size())) return {};
  if (!Overrides_[index].empty()) return Overrides_[index];
  return String(BuiltInDateTimeFormats(Group_)[index]);
}

std::vector<TDateTimeFormatEntry> TLangDateTimeFormatInfo::GetFormatList(uint32_t kinds, bool dropSameLooking) const {
  return GetFormatList(kinds, dropSameLooking, platform::LocalNow());
}

std::vector<TDateTimeFormatEntry> TLangDateTimeFormatInfo::GetFormatList(uint32_t kinds, bool dropSameLooking,
                                                                         const TLocalDateTime& when) const {
  const TDateFormatGroup& group = DateFormatGroups[Group_];
  std::vector<TDateTimeFormatEntry> list;
  std::vector<String> renderings;
  for (int32_t index = 0; index < group.FormatCount; ++index) {
    const bool isDate = index < group.DateFormatCount;
    if (!(kinds & (isDate ? DateTimeKinds::Dates : DateTimeKinds::Times))) continue;
    // Skipped formats leave a gap, so an entry's Index can differ from its position in the
    // returned list.
    if (index <= 1 && Language_ != UserLanguage_) continue;
    String text = FormatText(index);
    if (dropSameLooking) {
      // Compares rendered text, not pictures, so the result depends on the moment. In the French
      // list, formats 22 and 24 differ only in hh and HH: at 09:05 the second is dropped, at 15:05
      // both stay.
      String rendering = FormatDateTimeForLanguage(text, Language_, when);
      if (std::find(renderings.begin(), renderings.end(), rendering) != renderings.end()) continue;
      renderings.push_back(std::move(rendering));
    }
    list.push_back({std::move(text), index});
  }
  return list;
}

bool TLangDateTimeFormatInfo::IsCustomized() const {
  const TDateFormatGroup& group = DateFormatGroups[Group_];
  if (HasOverrides()) return true;
  // The constructor moves a default date of 0 to 2 for languages other than the user's, so 2
  // counts as untouched there. Without this, merely asking for such a language would make its
  // entry look customised and get it saved. LastChosen_ plays no part, as it is not stored.
  const bool defaultDate =
      DefaultDate_ == group.DefaultDate || (Language_ != UserLanguage_ && DefaultDate_ == 2);
  return !defaultDate || DefaultTime_ != group.DefaultTime;
}

TDateTimeFormatInfo::TDateTimeFormatInfo(int32_t userLanguage) : UserLanguage_(userLanguage) {}

// Entries are held by pointer, so the returned reference survives later additions; Assign and
// RestoreLanguage can invalidate it.
TLangDateTimeFormatInfo& TDateTimeFormatInfo::GetLanguageInfo(int32_t language) {
  for (auto it = Entries_.rbegin(); it != Entries_.rend(); ++it) {
    if ((*it)->Language() == language) return **it;
  }
  Entries_.push_back(std::make_unique<TLangDateTimeFormatInfo>(language, std::vector<String>{}, -1, -1, -1,
                                                               UserLanguage_));
  return *Entries_.back();
}

void TDateTimeFormatInfo::Assign(const TDateTimeFormatInfo& source) {
  // Clearing the entries would otherwise empty the source as well.
  if (&source == this) return;
  Entries_.clear();
  for (const auto& entry : source.Entries_) Entries_.push_back(std::make_unique<TLangDateTimeFormatInfo>(*entry));
}

void TDateTimeFormatInfo::RestoreLanguage(int32_t language) {
  // Removes duplicates too; if only the last went, GetLanguageInfo would find an earlier one
  // instead of building a fresh entry.
  std::erase_if(Entries_, [language](const auto& entry) { return entry->Language() == language; });
}

void TDateTimeFormatInfo::ToStoredValues(TDateTimeValues& values) const {
  values.LetterCase = static_cast<uint8_t>(LetterCase_);
  values.UpdateAutomatically = AutoUpdate_ ? 1 : 0;
  values.Languages.clear();
  for (size_t i = 0; i < Entries_.size(); ++i) {
    const TLangDateTimeFormatInfo& entry = *Entries_[i];
    // A language listed twice counts by its last entry, as GetLanguageInfo reads it.
    const bool later = std::any_of(Entries_.begin() + static_cast<std::ptrdiff_t>(i) + 1, Entries_.end(),
                                   [&entry](const auto& e) { return e->Language() == entry.Language(); });
    // The duplicate test disregards customisation: when the last entry of a language is back at
    // its defaults, an earlier customised one is not stored either.
    if (later || !entry.IsCustomized()) continue;
    TDateTimeLanguage stored;
    stored.Lang = entry.Language();
    stored.DefDateFmt = entry.DefaultDate();
    stored.DefTimeFmt = entry.DefaultTime();
    if (entry.HasOverrides()) stored.Overrides = entry.Overrides();
    values.Languages.push_back(std::move(stored));
  }
}

void TDateTimeFormatInfo::LoadFromSettings(TSettingsStorage& store) {
  store.OpenKey("DateTime");
  // Two packed bytes: the letter case (0-4) and the update flag (0-1); each byte out of
  // range falls back to 0 by itself.
  const auto flags = static_cast<uint32_t>(store.ReadInteger("Flags", INT32_MIN, INT32_MAX, 0));
  // For 260 the low byte is 4, the last letter case, and the next byte is 1, so updating is on.
  // Higher bits are ignored.
  const uint32_t letterCase = flags & 0xFF;
  const uint32_t autoUpdate = (flags >> 8) & 0xFF;
  LetterCase_ = letterCase <= 4 ? static_cast<TLetterCase>(letterCase) : TLetterCase::Original;
  AutoUpdate_ = autoUpdate == 1;

  // Read before the loop, which opens another key on each pass.
  const int32_t count = store.ReadInteger("Count", 0, kMaxStoredLanguages, 0);
  for (int32_t i = 0; i < count; ++i) {
    store.OpenKey("DateTime\\" + std::to_string(i));
    const int32_t language = store.ReadInteger("Lang", INT32_MIN, INT32_MAX, 0);
    const String overrides = platform::Utf8ToUtf16(store.ReadString("Overrides", ""));
    const int32_t defaultTime = store.ReadInteger("DefTimeFmt", INT32_MIN, INT32_MAX, -1);
    const int32_t defaultDate = store.ReadInteger("DefDateFmt", INT32_MIN, INT32_MAX, -1);
    // Entries are appended, so a loaded one takes precedence over an existing one for the same
    // language. The constructor takes the time index before the date index; swapped arguments
    // would still compile, and their range checks would usually discard both.
    Entries_.push_back(std::make_unique<TLangDateTimeFormatInfo>(
        language, overrides.empty() ? std::vector<String>{} : SplitOverrides(overrides), -1, defaultTime,
        defaultDate, UserLanguage_));
  }
}

void TDateTimeFormatInfo::SaveToSettings(TSettingsStorage& store) const {
  store.OpenKey("DateTime");
  const int32_t flags = static_cast<int32_t>(LetterCase_) | (AutoUpdate_ ? 1 : 0) << 8;
  if (flags != 0) store.WriteInteger("Flags", flags);

  std::vector<const TLangDateTimeFormatInfo*> customised;
  for (auto it = Entries_.rbegin(); it != Entries_.rend(); ++it) {
    if ((*it)->IsCustomized()) customised.push_back(it->get());
  }
  if (customised.empty()) return;
  // The sections that follow are numbered from 0 to this count less one, the range
  // LoadFromSettings walks.
  store.WriteInteger("Count", static_cast<int32_t>(customised.size()));
  for (size_t i = 0; i < customised.size(); ++i) {
    const TLangDateTimeFormatInfo& entry = *customised[i];
    store.OpenKey("DateTime\\" + std::to_string(i));
    store.WriteInteger("Lang", entry.Language());
    store.WriteInteger("DefDateFmt", entry.DefaultDate());
    store.WriteInteger("DefTimeFmt", entry.DefaultTime());
    if (entry.HasOverrides()) store.WriteString("Overrides", platform::Utf16ToUtf8(JoinOverrides(entry.Overrides())));
  }
}

}  // namespace qlx
