/*
 * Checks the date and time formats offered for each language: the built-in groups, the repair of
 * bad indexes, the user's overrides, the lists shown and the settings round trip. One index space
 * runs through all of it, with a group's date formats first and its time formats after them. A
 * language's info takes its texts from its group unless an override replaces them, and a second
 * language, the user's own, decides whether formats 0 and 1 are offered. Rendering uses one fixed
 * moment, and an in-memory store stands in for the settings file.
 */
#include "foundation/text/DateTimeFormats.h"

#include "foundation/settings/SettingsStorage.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace qlx {
namespace {

using platform::Utf16ToUtf8;

// Windows language identifiers, with the primary language in the low ten bits: 0x040C and 0x0C0C
// share 0x0C, so both are French.
constexpr int32_t kUsEnglish = 0x0409;
constexpr int32_t kFrench = 0x040C;
constexpr int32_t kCanadianFrench = 0x0C0C;
constexpr int32_t kGerman = 0x0407;
constexpr int32_t kBritishEnglish = 0x0809;

// Tuesday 27 February 2024, 14:05:09.
const TLocalDateTime kMoment{2024, 2, 27, 14, 5, 9, 0};

// A settings store in memory: sections named by the key path, values as text.
class TMemoryStore : public TSettingsStorage {
 public:
  // Public so that tests can plant damaged values and look at what was written. Nested keys are
  // flat names joined by a backslash, as in "DateTime\0".
  std::map<std::string, std::map<std::string, std::string>> Sections;

  // A section exists once a value was written or planted in it; opening a key does not create one.
  bool KeyExists(const std::string& path) override { return Sections.count(KeyPath() + path) != 0; }
  // Chooses the section for the reads and writes that follow, until the next call.
  void OpenKey(const std::string& path) override { Current_ = KeyPath() + path; }
  // Any stored text other than "0" reads as true, an empty one included.
  bool ReadBool(const std::string& name, bool defaultValue) override {
    const std::string* value = Find(name);
    return value ? *value != "0" : defaultValue;
  }
  // A number out of range is clamped, not replaced by the default. Parsing as long long lets
  // values beyond 32 bits reach the clamp; text that is no number makes std::stoll throw.
  int32_t ReadInteger(const std::string& name, int32_t min, int32_t max, int32_t defaultValue) override {
    const std::string* value = Find(name);
    if (!value) return defaultValue;
    const long long parsed = std::stoll(*value);
    return static_cast<int32_t>(std::clamp<long long>(parsed, min, max));
  }
  std::string ReadString(const std::string& name, const std::string& defaultValue) override {
    const std::string* value = Find(name);
    return value ? *value : defaultValue;
  }
  // Writing through operator[] creates the section and the value when they are missing.
  void WriteBool(const std::string& name, bool value) override { Sections[Current_][name] = value ? "1" : "0"; }
  void WriteInteger(const std::string& name, int32_t value) override {
    Sections[Current_][name] = std::to_string(value);
  }
  void WriteString(const std::string& name, const std::string& value) override { Sections[Current_][name] = value; }

 private:
  // Null means the section or the name is missing, which the readers turn into the default; a
  // stored empty string is still found. The lookup uses find so that reading never adds a section.
  const std::string* Find(const std::string& name) const {
    auto section = Sections.find(Current_);
    if (section == Sections.end()) return nullptr;
    auto value = section->second.find(name);
    return value == section->second.end() ? nullptr : &value->second;
  }
  std::string Current_;
};

// Keeps the list's order, so a comparison checks the order as well as the choice of formats.
std::vector<int32_t> Indexes(const std::vector<TDateTimeFormatEntry>& list) {
  std::vector<int32_t> indexes;
  for (const auto& entry : list) indexes.push_back(entry.Index);
  return indexes;
}

// US English has a group of its own and both kinds of French share one. British English, German
// and language 0 land in group 0.
TEST(DateTimeFormats, GroupsByLanguage) {
  EXPECT_EQ(DateFormatGroup(kUsEnglish), 1);
  EXPECT_EQ(DateFormatGroup(kFrench), 2);
  EXPECT_EQ(DateFormatGroup(kCanadianFrench), 2);
  EXPECT_EQ(DateFormatGroup(kBritishEnglish), 0);
  EXPECT_EQ(DateFormatGroup(kGerman), 0);
  EXPECT_EQ(DateFormatGroup(0), 0);

  struct Case {
    int Group;
    size_t Count;
    int32_t DateCount;
    std::vector<std::pair<size_t, StringView>> Samples;
  } cases[] = {
      {0, 22, 18, {{0, u"ddddd"}, {2, u"dd MMMM yyyy"}, {11, u"dd/MM/yyyy HH:mm:ss"},
                   {17, u"dddd, dd MMMM yyyy, hh:mm:ss tt"}, {18, u"HH:mm"}, {21, u"h:mm:ss tt"}}},
      {1, 22, 18, {{1, u"dddddd"}, {2, u"MMMM dd, yyyy"}, {8, u"MMM. dd, yy"},
                   {17, u"dddd, MMMM dd, yyyy, hh:mm:ss tt"}, {20, u"h:mm tt"}}},
      {2, 31, 28, {{3, u"'le' dd/MM/yy"}, {13, u"d MMMM, yyyy"}, {27, u"dddd d MMMM yyyy, hh:mm:ss"},
                   {28, u"HH:mm"}, {29, u"HH:mm:ss"}, {30, u"hh 'h' mm"}}},
  };
  // The first time format comes right after the last date format, so DefaultTime equals the number
  // of dates. In group 0 the dates are 0 to 17 and the times 18 to 21, 22 in all; in group 2 they
  // are 0 to 27 and 28 to 30.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Group);
    const auto formats = BuiltInDateTimeFormats(c.Group);
    ASSERT_EQ(formats.size(), c.Count);
    EXPECT_EQ(DateFormatGroups[c.Group].FormatCount, int32_t(c.Count));
    EXPECT_EQ(DateFormatGroups[c.Group].DateFormatCount, c.DateCount);
    EXPECT_EQ(DateFormatGroups[c.Group].DefaultTime, c.DateCount);
    EXPECT_EQ(DateFormatGroups[c.Group].DefaultDate, 0);
    for (const auto& [index, text] : c.Samples) EXPECT_EQ(formats[index], text) << index;
  }
}

// The three indexes are repaired on creation. A time index must lie in the time part of the list
// and otherwise becomes the group's first time: 5 becomes 18 for German, and 18 becomes 28 for
// French. A last choice that is not usable takes the repaired default date, so 22 with a default
// date of 17 gives 17.
TEST(DateTimeFormats, CreationChecksTheIndexes) {
  struct Case {
    const char* Name;
    int32_t Language, UserLanguage;
    int32_t LastChosen, DefaultTime, DefaultDate;
    int32_t ExpectedLast, ExpectedTime, ExpectedDate;
  } cases[] = {
      // An out-of-range date index falls back to 0 for the user's own language ...
      {"own language", kGerman, kGerman, -1, -1, 30, 0, 18, 0},
      // ... and to 2 for any other, which is not offered the locale's dates (0 and 1).
      {"other language", kGerman, kBritishEnglish, -1, -1, 30, 2, 18, 2},
      {"time index that is a date index", kGerman, kGerman, 5, 5, 3, 5, 18, 3},
      {"locale date elsewhere", kGerman, kBritishEnglish, 1, 20, 1, 2, 20, 2},
      {"last chosen beyond the list", kGerman, kGerman, 22, 21, 17, 17, 21, 17},
      {"French indexes", kFrench, kFrench, 30, 30, 27, 30, 30, 27},
      {"French time index that is a date index", kFrench, kFrench, -1, 18, -1, 0, 28, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TLangDateTimeFormatInfo info(c.Language, {}, c.LastChosen, c.DefaultTime, c.DefaultDate, c.UserLanguage);
    EXPECT_EQ(info.LastChosen(), c.ExpectedLast);
    EXPECT_EQ(info.DefaultTime(), c.ExpectedTime);
    EXPECT_EQ(info.DefaultDate(), c.ExpectedDate);
  }
}

TEST(DateTimeFormats, OverridesAreCutOrPaddedToTheGroup) {
  // Forty lines are more than the 22 formats of German's group, so the surplus is dropped.
  std::vector<String> lines(40, u"x");
  lines[1] = u"";
  TLangDateTimeFormatInfo info(kGerman, lines, -1, -1, -1, kGerman);
  ASSERT_EQ(info.Overrides().size(), 22u);
  EXPECT_EQ(info.FormatText(0), u"x");
  EXPECT_EQ(info.FormatText(1), u"dddddd");  // empty line: the built-in text
  // An index past the end gives an empty text.
  EXPECT_EQ(info.FormatText(22), u"");

  // One line for French's 31 formats: the other 30 are filled up with empty lines, which stand for
  // the built-in texts.
  TLangDateTimeFormatInfo padded(kFrench, {u"dd"}, -1, -1, -1, kFrench);
  ASSERT_EQ(padded.Overrides().size(), 31u);
  EXPECT_EQ(padded.FormatText(0), u"dd");
  EXPECT_EQ(padded.FormatText(30), u"hh 'h' mm");
}

TEST(DateTimeFormats, FormatListsPerLanguage) {
  // French offers three time formats.
  TLangDateTimeFormatInfo french(kFrench, {}, -1, -1, -1, kUsEnglish);
  const auto times = french.GetFormatList(DateTimeKinds::Times, false, kMoment);
  ASSERT_EQ(times.size(), 3u);
  EXPECT_EQ(times[0], (TDateTimeFormatEntry{u"HH:mm", 28}));
  EXPECT_EQ(times[2], (TDateTimeFormatEntry{u"hh 'h' mm", 30}));

  // Another language than the user's never lists formats 0 and 1.
  const auto dates = french.GetFormatList(DateTimeKinds::Dates, false, kMoment);
  // French has 28 date formats; without 0 and 1, 26 remain, with indexes 2 to 27. Entries keep
  // their index in the group, not their position in the list.
  ASSERT_EQ(dates.size(), 26u);
  EXPECT_EQ(dates.front().Index, 2);
  EXPECT_EQ(dates.back().Index, 27);

  // Here the language is the user's own, so formats 0 and 1 are listed too and all 22 appear.
  TLangDateTimeFormatInfo english(kUsEnglish, {}, -1, -1, -1, kUsEnglish);
  const auto all = english.GetFormatList(DateTimeKinds::Dates | DateTimeKinds::Times, false, kMoment);
  ASSERT_EQ(all.size(), 22u);
  EXPECT_EQ(all[0].Text, u"ddddd");
  // The kinds are a bit mask, and no bits select nothing.
  EXPECT_TRUE(english.GetFormatList(0, false, kMoment).empty());
}

// Every built-in format of a language rendered for the fixed moment, in list order from
// format 2 (the user's language is another one, so the locale's own dates are not listed).
TEST(DateTimeFormats, BuiltInListsRenderAFixedMoment) {
  // Expected texts are UTF-8 bytes. A hexadecimal escape runs on over every hex digit that
  // follows; "\xA9v" ends in time because v is none, but a letter from a to f there would need a
  // split literal.
  struct Case {
    int32_t Language;
    std::vector<std::string> Expected;
  } cases[] = {
      {kUsEnglish,
       {"February 27, 2024", "27 February 2024", "2/27/24", "2024-02-27", "27-Feb-24", "2.27.2024",
        "Feb. 27, 24", "February 24", "2/27/2024 14:05", "2/27/2024 14:05:09", "2/27/2024 14:05 PM",
        "2/27/2024 14:05:09 PM", "Tuesday, February 27, 2024, 14:05", "Tuesday, February 27, 2024, 02:05 PM",
        "Tuesday, February 27, 2024, 14:05:09", "Tuesday, February 27, 2024, 02:05:09 PM", "14:05", "14:05:09",
        "2:05 PM", "2:05:09 PM"}},
      {kFrench,
       {"27/02/24", "le 27/02/24", "27/02/2024", "le 27/02/2024", "27.02.2024", "27.02.24", "24-02-27",
        "mardi 27 f\xC3\xA9vrier 2024", "le 27 f\xC3\xA9vrier 2024", "mardi, le 27 f\xC3\xA9vrier 2024",
        "le mardi 27 f\xC3\xA9vrier 2024", "27 f\xC3\xA9vrier, 2024", "27-f\xC3\xA9vr.-2024",
        "27-f\xC3\xA9vr.-24", "f\xC3\xA9vrier 2024", "27/02/2024 14:05:09", "mardi, 27 f\xC3\xA9vrier 2024 14:05:09",
        "mardi, 27 f\xC3\xA9vrier 2024 14:05", "mardi, 02:05", "27 f\xC3\xA9vrier 2024, 02:05",
        "27-f\xC3\xA9vr.-24, 02:05", "mardi, 27-f\xC3\xA9vr.-24 02:05", "27-f\xC3\xA9vr.-24, 14:05",
        "27-f\xC3\xA9vr.-24, 14:05:09", "mardi 27 f\xC3\xA9vrier 2024, 02:05", "mardi 27 f\xC3\xA9vrier 2024, 02:05:09",
        "14:05", "14:05:09", "02 h 05"}},
      {kGerman,
       {"27 Februar 2024", "27/02/24", "2024-02-27", "27-Feb.-24", "27.02.2024", "27 Feb. 24", "Februar 24",
        "Feb.-24", "27/02/2024 14:05", "27/02/2024 14:05:09", "27/02/2024 14:05 PM", "27/02/2024 14:05:09 PM",
        "Dienstag, 27 Februar 2024, 14:05", "Dienstag, 27 Februar 2024, 02:05 PM",
        "Dienstag, 27 Februar 2024, 14:05:09", "Dienstag, 27 Februar 2024, 02:05:09 PM", "14:05", "14:05:09",
        "2:05 PM", "2:05:09 PM"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Language);
    // British English is none of the tested languages, so each list starts at format 2. That
    // leaves 22 - 2 = 20 texts for US English and German and 31 - 2 = 29 for French.
    TLangDateTimeFormatInfo info(c.Language, {}, -1, -1, -1, kBritishEnglish);
    const auto list = info.GetFormatList(DateTimeKinds::Dates | DateTimeKinds::Times, false, kMoment);
    ASSERT_EQ(list.size(), c.Expected.size());
    for (size_t i = 0; i < list.size(); ++i) {
      SCOPED_TRACE(Utf16ToUtf8(list[i].Text));
      // With nothing dropped, the entry at position i is format i + 2; a gap or a swap in the list
      // shows up here.
      EXPECT_EQ(list[i].Index, int32_t(i + 2));
      EXPECT_EQ(Utf16ToUtf8(FormatDateTimeForLanguage(list[i].Text, c.Language, kMoment)), c.Expected[i]);
    }
  }
}

// Formats are compared by the text they give for the moment passed in, not by their pattern, so
// the same list can be shorter at one time of day than at another.
TEST(DateTimeFormats, DropSameLookingKeepsTheFirstOfEachRendering) {
  // US English on 27 February 2024 at 14:05: nothing repeats but the overridden copy below.
  TLangDateTimeFormatInfo english(kUsEnglish, {}, -1, -1, -1, kUsEnglish);
  english.SetOverride(3, u"MMMM dd, yyyy");  // same as format 2
  english.SetOverride(19, u"H:mm");          // same as format 18 in the afternoon
  const auto list = english.GetFormatList(DateTimeKinds::Dates | DateTimeKinds::Times, true, kMoment);
  const auto indexes = Indexes(list);
  EXPECT_EQ(std::count(indexes.begin(), indexes.end(), 3), 0);
  EXPECT_EQ(std::count(indexes.begin(), indexes.end(), 19), 0);
  EXPECT_EQ(std::count(indexes.begin(), indexes.end(), 2), 1);
  // Of the 22 formats, the two overridden ones are dropped in favour of the earlier 2 and 18.
  EXPECT_EQ(list.size(), 20u);

  // In the morning "hh" and "HH" look alike; both stay when the hours differ.
  TLangDateTimeFormatInfo french(kFrench, {}, -1, -1, -1, kFrench);
  // Format 30 is "hh 'h' mm". At 9:05 both give "09 h 05", so 30 is dropped; at 14:05 they give
  // "14 h 05" and "02 h 05", and both stay.
  french.SetOverride(29, u"HH 'h' mm");
  const TLocalDateTime morning{2024, 2, 27, 9, 5, 0, 0};
  EXPECT_EQ(Indexes(french.GetFormatList(DateTimeKinds::Times, true, morning)), (std::vector<int32_t>{28, 29}));
  EXPECT_EQ(Indexes(french.GetFormatList(DateTimeKinds::Times, true, kMoment)), (std::vector<int32_t>{28, 29, 30}));
}

// Customised means different from what creation would choose for that pair of languages. The same
// date index 2 is therefore plain for German under a US English user and a change under a German
// one. Overrides count only when a line has text.
TEST(DateTimeFormats, Customisation) {
  TLangDateTimeFormatInfo plain(kGerman, {}, -1, -1, -1, kUsEnglish);
  EXPECT_EQ(plain.DefaultDate(), 2);
  EXPECT_FALSE(plain.IsCustomized()) << "2 is the default for a language other than the user's";

  TLangDateTimeFormatInfo own(kGerman, {}, -1, -1, 2, kGerman);
  EXPECT_TRUE(own.IsCustomized());

  TLangDateTimeFormatInfo time(kGerman, {}, -1, 19, -1, kGerman);
  EXPECT_TRUE(time.IsCustomized());

  TLangDateTimeFormatInfo overridden(kGerman, {u"", u"", u"yyyy"}, -1, -1, -1, kGerman);
  EXPECT_TRUE(overridden.IsCustomized());
  EXPECT_FALSE(TLangDateTimeFormatInfo(kGerman, {u"", u""}, -1, -1, -1, kGerman).IsCustomized());
}

TEST(DateTimeFormats, LanguageInfoIsFoundOrCreatedAndCopied) {
  TDateTimeFormatInfo info(kGerman);
  // The first request creates the entry, with the defaults for a language other than the user's:
  // date 2 and time 28.
  TLangDateTimeFormatInfo& french = info.GetLanguageInfo(kFrench);
  EXPECT_EQ(french.DefaultDate(), 2);
  EXPECT_EQ(french.DefaultTime(), 28);
  EXPECT_EQ(french.LastChosen(), 2);
  french.SetDefaultTime(29);
  // A second request returns the same object, so the change made through the reference is kept and
  // no second entry appears.
  EXPECT_EQ(&info.GetLanguageInfo(kFrench), &french);
  EXPECT_EQ(info.Entries().size(), 1u);

  TDateTimeFormatInfo copy(kGerman);
  // This entry must be gone after Assign, which replaces the entries instead of merging them.
  copy.GetLanguageInfo(kUsEnglish);
  copy.Assign(info);
  // The count has to be checked before GetLanguageInfo is called, since that call would add a
  // missing entry. The time of 29 then shows the French entry was copied, as a new one would have
  // 28.
  ASSERT_EQ(copy.Entries().size(), 1u);
  EXPECT_EQ(copy.GetLanguageInfo(kFrench).DefaultTime(), 29);
  EXPECT_NE(&copy.GetLanguageInfo(kFrench), &french) << "a copy, not a shared entry";
}

TEST(DateTimeFormats, SettingsRoundTrip) {
  TDateTimeFormatInfo info(kGerman);
  info.SetLetterCase(TDateTimeFormatInfo::TLetterCase::Title);
  info.SetAutoUpdate(true);
  info.GetLanguageInfo(kUsEnglish);  // not customised: not saved
  TLangDateTimeFormatInfo& french = info.GetLanguageInfo(kFrench);
  french.SetDefaultDate(9);
  french.SetOverride(30, u"HH' h 'mm \u00e0");
  info.GetLanguageInfo(kGerman).SetDefaultTime(21);

  TMemoryStore store;
  info.SaveToSettings(store);
  // The shift binds tighter than the bitwise or, so this is 4 + 256 = 260: letter case and
  // auto-update share one number.
  EXPECT_EQ(store.Sections["DateTime"]["Flags"], std::to_string(4 | 1 << 8));
  // Three entries exist, but US English was left at its defaults, so only French and German are
  // counted.
  EXPECT_EQ(store.Sections["DateTime"]["Count"], "2");
  // Saved from the last entry to the first.
  EXPECT_EQ(store.Sections["DateTime\\0"]["Lang"], std::to_string(kGerman));
  EXPECT_EQ(store.Sections["DateTime\\0"]["DefTimeFmt"], "21");
  // Without any override text the value is left out, not written empty.
  EXPECT_EQ(store.Sections["DateTime\\0"].count("Overrides"), 0u);
  EXPECT_EQ(store.Sections["DateTime\\1"]["Lang"], std::to_string(kFrench));
  EXPECT_EQ(store.Sections["DateTime\\1"]["DefDateFmt"], "9");
  // The lines are joined with two bars between them. Formats 0 to 29 have no override, so 30 empty
  // lines give 60 bars before the text of format 30, which is stored as UTF-8.
  EXPECT_EQ(store.Sections["DateTime\\1"]["Overrides"],
            std::string(30 * 2, '|') + "HH' h 'mm \xC3\xA0");

  TDateTimeFormatInfo loaded(kGerman);
  loaded.LoadFromSettings(store);
  EXPECT_EQ(loaded.LetterCase(), TDateTimeFormatInfo::TLetterCase::Title);
  EXPECT_TRUE(loaded.AutoUpdate());
  // Checked before the lookups below, which would create entries that failed to load.
  ASSERT_EQ(loaded.Entries().size(), 2u);
  EXPECT_EQ(loaded.GetLanguageInfo(kFrench).DefaultDate(), 9);
  EXPECT_EQ(loaded.GetLanguageInfo(kFrench).FormatText(30), u"HH' h 'mm \u00e0");
  // With no last choice stored, it starts at the loaded default date, 9.
  EXPECT_EQ(loaded.GetLanguageInfo(kFrench).LastChosen(), 9) << "the last choice is not stored";
  EXPECT_EQ(loaded.GetLanguageInfo(kGerman).DefaultTime(), 21);

  // Nothing customised writes no count.
  TMemoryStore empty;
  // An object with nothing changed leaves out Flags as well as Count, so a reader gets its
  // defaults.
  TDateTimeFormatInfo(kGerman).SaveToSettings(empty);
  EXPECT_EQ(empty.Sections["DateTime"].count("Count"), 0u);
  EXPECT_EQ(empty.Sections["DateTime"].count("Flags"), 0u);
}

// Settings may have been edited by hand, so loading must cope with any number. Flags that hold no
// valid value give the original letter case and no auto-update.
TEST(DateTimeFormats, DamagedSettingsFallBack) {
  TMemoryStore store;
  store.Sections["DateTime"] = {{"Flags", std::to_string(7 | 3 << 8)}, {"Count", "99999999"}};
  // 1036 is 0x040C, French. Date 40 is beyond its 31 formats and time 3 is a date index, so they
  // become 2, as the user's language is German, and 28.
  store.Sections["DateTime\\0"] = {{"Lang", "1036"}, {"DefDateFmt", "40"}, {"DefTimeFmt", "3"}};
  TDateTimeFormatInfo info(kGerman);
  info.LoadFromSettings(store);
  EXPECT_EQ(info.LetterCase(), TDateTimeFormatInfo::TLetterCase::Original);
  EXPECT_FALSE(info.AutoUpdate());
  // The stored count is far larger than the one section present, and must not decide how many
  // entries are made.
  EXPECT_LE(info.Entries().size(), 1024u) << "the count is bounded";
  const TLangDateTimeFormatInfo& french = info.GetLanguageInfo(kFrench);
  EXPECT_EQ(french.DefaultDate(), 2);
  EXPECT_EQ(french.DefaultTime(), 28);
}

}  // namespace
}  // namespace qlx
