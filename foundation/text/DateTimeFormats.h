// The date and time formats each language offers to date fields and the insert-date command:
// three built-in lists (French, US English, every other language), with the user's overridden
// texts and chosen default formats per language, kept in the "DateTime" settings section.
#pragma once

#include "foundation/text/DateTimeFormatting.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace qlx {

class TSettingsStorage;
struct TDateTimeValues;

// One built-in list: how many formats, how many of them (from the start) are date formats,
// and the default date and time format indexes.
struct TDateFormatGroup {
  int32_t FormatCount;
  int32_t DateFormatCount;
  int32_t DefaultDate;
  int32_t DefaultTime;
};

extern const std::array<TDateFormatGroup, 3> DateFormatGroups;

// 2 for French (primary language 12), 1 for US English (1033), 0 for every other language.
int DateFormatGroup(int32_t language);

// The built-in format texts of a group; formats 0 and 1 are the language's short and long date.
std::span<const StringView> BuiltInDateTimeFormats(int group);

// Which formats GetFormatList lists.
namespace DateTimeKinds {
inline constexpr uint32_t Dates = 1;
inline constexpr uint32_t Times = 2;
}  // namespace DateTimeKinds

// A format text with its index in the language's list.
struct TDateTimeFormatEntry {
  String Text;
  int32_t Index;
  friend bool operator==(const TDateTimeFormatEntry&, const TDateTimeFormatEntry&) = default;
};

// The formats of one language as the user has customised them.
class TLangDateTimeFormatInfo {
 public:
  // Override lines beyond the group's format count are dropped and missing ones are empty;
  // out-of-range indexes fall back to the group's defaults. userLanguage is the user's default
  // language: only that language offers the short and long date of the locale (formats 0, 1).
  TLangDateTimeFormatInfo(int32_t language, std::vector<String> overrides, int32_t lastChosen, int32_t defaultTime,
                          int32_t defaultDate, int32_t userLanguage);

  int32_t Language() const { return Language_; }
  int32_t Group() const { return Group_; }
  int32_t DefaultDate() const { return DefaultDate_; }
  int32_t DefaultTime() const { return DefaultTime_; }
  int32_t LastChosen() const { return LastChosen_; }
  void SetDefaultDate(int32_t index) { DefaultDate_ = index; }
  void SetDefaultTime(int32_t index) { DefaultTime_ = index; }
  void SetLastChosen(int32_t index) { LastChosen_ = index; }

  // One line per format of the group; an empty line means the built-in text.
  const std::vector<String>& Overrides() const { return Overrides_; }
  void SetOverride(int32_t index, String text);
  bool HasOverrides() const;

  // The override of a format, else its built-in text; empty for an index outside the group.
  String FormatText(int32_t index) const;

  // The date formats (kinds bit 0) and time formats (bit 1) with their indexes. With
  // dropSameLooking, a format that renders the given moment exactly like an earlier one is left
  // out. The overload without a moment uses the current local time.
  std::vector<TDateTimeFormatEntry> GetFormatList(uint32_t kinds, bool dropSameLooking) const;
  std::vector<TDateTimeFormatEntry> GetFormatList(uint32_t kinds, bool dropSameLooking,
                                                  const TLocalDateTime& when) const;

  // False only when nothing differs from the built-in list and its defaults.
  bool IsCustomized() const;

 private:
  int32_t Language_;
  int32_t UserLanguage_;
  int32_t Group_;
  int32_t DefaultDate_;
  int32_t DefaultTime_;
  int32_t LastChosen_;
  std::vector<String> Overrides_;
};

// The program-wide date and time choices: the entries of the languages that were customised
// or asked for, the letter case of inserted dates and whether they update themselves.
class TDateTimeFormatInfo {
 public:
  // Letter case of inserted dates and times.
  enum class TLetterCase : uint8_t { Original, Upper, Lower, FirstCapital, Title };

  explicit TDateTimeFormatInfo(int32_t userLanguage);

  int32_t UserLanguage() const { return UserLanguage_; }
  TLetterCase LetterCase() const { return LetterCase_; }
  void SetLetterCase(TLetterCase letterCase) { LetterCase_ = letterCase; }
  bool AutoUpdate() const { return AutoUpdate_; }
  void SetAutoUpdate(bool autoUpdate) { AutoUpdate_ = autoUpdate; }

  const std::vector<std::unique_ptr<TLangDateTimeFormatInfo>>& Entries() const { return Entries_; }

  // The entry of a language (the last one when a settings file holds several); a missing one
  // is created with the built-in list and defaults and appended.
  TLangDateTimeFormatInfo& GetLanguageInfo(int32_t language);

  // Replaces every entry by a copy of the source's (the options dialog works on a copy).
  void Assign(const TDateTimeFormatInfo& source);
  // Forgets what the user changed for a language: its built-in list and defaults come back.
  void RestoreLanguage(int32_t language);
  // The values the options holder keeps and writes at exit (section "DateTime"): the letter
  // case, the update flag and each customised language once.
  void ToStoredValues(TDateTimeValues& values) const;

  void LoadFromSettings(TSettingsStorage& store);
  void SaveToSettings(TSettingsStorage& store) const;

 private:
  int32_t UserLanguage_;
  TLetterCase LetterCase_ = TLetterCase::Original;
  bool AutoUpdate_ = false;
  std::vector<std::unique_ptr<TLangDateTimeFormatInfo>> Entries_;
};

}  // namespace qlx
