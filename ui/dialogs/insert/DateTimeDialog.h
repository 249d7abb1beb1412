// "Date & Time": a language, one of its date or time patterns shown for the current moment,
// the letter case and whether an inserted date updates itself; the language's default date
// and time patterns are set here, and patterns edited or restored. "Edit Date/Time Format"
// edits one pattern with a legend of the pattern letters and a live preview. Both work on a
// copy of the program's choices, which OK puts in place.
#pragma once

#include "foundation/text/DateTimeFormats.h"
#include "platform/DateTime.h"
#include "platform/Forms.h"
#include "ui/dialogs/insert/LanguageChoices.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

class TDoc;

class TDateTimeForm {
 public:
  // `language`: the one to show first (the caret's).
  TDateTimeForm(const TDateTimeFormatInfo& choices, int32_t language);
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec();
  // The working copy with the chosen pattern as its language's last used one.
  TDateTimeFormatInfo& Working() { return *Working_; }
  int32_t ChosenLanguage() const;
  // Puts the working copy in place of `choices` (OK).
  void Commit(TDateTimeFormatInfo& choices);

 private:
  TLangDateTimeFormatInfo& LanguageInfo();
  int32_t SelectedIndex() const;
  void UpdateList();
  void ControlChange(const std::string& name);
  void EditPattern();
  void RestorePatterns();

  std::unique_ptr<platform::TForm> Form_;
  std::unique_ptr<TDateTimeFormatInfo> Working_;
  TLanguageChoices Languages;
  platform::TLocalDateTime Moment;
  std::vector<int32_t> Indexes;  // the pattern index of each row
  bool Updating = false;
};

// Runs "Date & Time" on the program's choices (read at first use); on OK they take the
// dialog's, the chosen pattern becomes its language's last used one, and `language` the
// chosen language. The options holder keeps them for the next start.
bool ExecuteDateTimeDialog(int32_t& language, int32_t caretLanguage);

class TEditDateFmtForm {
 public:
  TEditDateFmtForm(const String& pattern, bool timeOnly, int32_t language);
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec();
  String Pattern() const;

 private:
  void ShowPreview();
  std::unique_ptr<platform::TForm> Form_;
  int32_t Language;
  platform::TLocalDateTime Moment;
};

// The legend's text: the pattern letters with their meaning and examples, the date letters
// left out for a time pattern.
String DateFormatLegend(bool timeOnly);

// Runs "Edit Date/Time Format"; true on OK with the edited pattern.
bool ExecuteEditDateFormat(String& pattern, bool timeOnly, int32_t language);

// Insert date & time: the dialog, then the date or time (as text or as a field that updates
// itself) at the caret as one undo step.
bool InsertDateTimeWithDialog(TDoc& doc);

}  // namespace qlx
