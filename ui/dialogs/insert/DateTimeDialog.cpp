/*
 * Lets the user pick a date or time pattern for a language, tune that language's patterns, and
 * insert the result at the caret. The main form edits a private copy of the choices: nearly every
 * control event goes through ControlChange, which applies it and has UpdateList rebuild the rows,
 * their pattern indexes and the button states. Commit copies the result back after OK, and the
 * shared choices then go to the options holder. A second, smaller form edits a single pattern with
 * a preview and returns its text to the first. Each form formats its samples with the moment at
 * which it was opened.
 */
#include "ui/dialogs/insert/DateTimeDialog.h"

#include "engine/model/fields/FieldResults.h"
#include "engine/operations/text/Typing.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/text/DateTimeFormatting.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "ui/document/commands/DateTimeInsertion.h"

#include <algorithm>
#include <array>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kDateTimeHelp = 8000;
constexpr int32_t kMarkColumnWidth = 13;  // design pixels: the default mark, then the regional glyph
constexpr const char* kRestoreQuestion = "Do you want to restore the original date/time formats for the selected language?";
// The order is part of the logic: a row number is converted straight to a TCaseSwitch in
// CaseOfIndex and to a TLetterCase in Commit, so an item moved here would select another case.
constexpr std::array<const char*, 5> kDateTimeCaseItems = {"Original case", "Uppercase", "Lowercase", "First capital",
                                                           "Title case"};

// Row 0 and the -1 of an empty selection both give None, which leaves the formatted text as it is.
TCaseSwitch CaseOfIndex(int32_t index) {
  return index >= 1 && index <= 4 ? static_cast<TCaseSwitch>(index) : TCaseSwitch::None;
}

// A group numbers its date patterns first and its time patterns after them: with a DateFormatCount
// of 12, indexes 0 to 11 are dates and 12 is the first time.
bool IsTimePattern(const TLangDateTimeFormatInfo& info, int32_t index) {
  return index >= DateFormatGroups[static_cast<size_t>(info.Group())].DateFormatCount;
}

// The small picture before each row: a bold "D" or "T" on the default date and time pattern,
// then a globe-like mark on the two patterns that follow the language's regional settings.
void PaintPatternMarks(platform::TSurface& picture, bool defaultDate, bool defaultTime, bool regional,
                       TControlText& text) {
  platform::TCanvas& canvas = picture.Canvas();
  canvas.FillRect(picture.Bounds(), ControlTheme().Window);
  const int32_t column = ScaleDesignPixels(kMarkColumnWidth);
  if (defaultDate || defaultTime) {
    const String mark = defaultDate ? u"D" : u"T";
    text.Draw(canvas, (column - text.Width(mark)) / 2, (picture.Height() - text.Height()) / 2, mark,
              ControlTheme().Text, 0, true);
  }
  if (regional) {
    // Two pixels less than the height leave a margin above and below. Unscaled, with a picture 18
    // high, the size is min(11, 16) = 11, x is 13 + 1 = 14 and y is 3, so the cross lines run at y
    // = 8 and x = 19.
    const int32_t size = std::min(ScaleDesignPixels(11), picture.Height() - 2);
    const int32_t x = column + (column - size) / 2;
    const int32_t y = (picture.Height() - size) / 2;
    const TColor ink = ControlTheme().ButtonShadow;
    canvas.FrameRect({x, y, x + size, y + size}, ink);
    canvas.DrawLine({x, y + size / 2}, {x + size, y + size / 2}, ink);
    canvas.DrawLine({x + size / 2, y}, {x + size / 2, y + size}, ink);
  }
  picture.Flush();
}

// One legend paragraph: the letters, a tab, what they stand for.
struct TLegendRow {
  const char* Letters;
  const char* Meaning;
  bool Time;
};
constexpr std::array<TLegendRow, 10> kLegendRows = {{
    {"d / dd", "day of the month without / with a leading zero (\"2\", \"27\" / \"02\", \"27\")", false},
    {"ddd / dddd", "day of the week, three-letter abbreviation / full name (\"Tue\", \"Sat\" / \"Tuesday\", \"Saturday\")",
     false},
    {"M / MM", "month number without / with a leading zero (\"2\", \"11\" / \"02\", \"11\")", false},
    {"MMM / MMMM", "month, three-letter abbreviation / full name (\"Feb\", \"Nov\" / \"February\", \"November\")", false},
    {"y / yy",
     "last two digits of the year without / with a leading zero for years below 10 (\"4\", \"17\" / \"04\", \"17\")",
     false},
    {"yyyy", "year with four digits (\"2008\", \"2017\")", false},
    {"h / hh", "hour on the 12-hour clock without / with a leading zero (\"2\", \"11\" / \"02\", \"11\")", true},
    {"H / HH", "hour on the 24-hour clock without / with a leading zero (\"2\", \"23\" / \"02\", \"23\")", true},
    {"m / mm", "minutes without / with a leading zero (\"7\", \"42\" / \"07\", \"42\")", true},
    {"s / ss", "seconds without / with a leading zero (\"5\", \"35\" / \"05\", \"35\")", true},
}};
// Stands apart from the rows with its tab already inside, because DateFormatLegend adds it for
// date and time patterns alike.
constexpr const char* kLegendMarker = "t / tt\tone-character / multi-character time marker (A or P / AM or PM)";

}  // namespace

// ---------------------------------------------------------------------------- Date & Time

platform::TFormSpec TDateTimeForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "DateTimeForm";
  spec.Caption = "Date & Time";
  spec.HelpContext = kDateTimeHelp;
  // The right-hand column is as wide as its widest caption; the form leaves room beside the
  // list for the OK and Cancel buttons of its bottom row, which must not cover the list.
  TDialogMeasure measure;
  const int32_t left = 310;
  const int32_t right = left + std::max({139, measure.ButtonWidth("Default &Date"), measure.ButtonWidth("Default &Time"),
                                         measure.ButtonWidth("&Edit..."), measure.ButtonWidth("&Restore..."),
                                         measure.CheckWidth("&Update automatically")});
  // The list ends at 300, then come a gap of 6, two buttons of 74 with 6 between them and a margin
  // of 8, 468 in all. At the least column width of 139, right + 8 is only 457, so this row sets
  // the form's width; a column wider than 150 takes over.
  const int32_t buttonRow = 300 + 6 + 2 * 74 + 6 + 8;
  spec.ClientSize = {std::max(right + 8, buttonRow), 317};
  const auto c = [](const char* name, TControlKind kind, const char* caption, TRect bounds) {
    return platform::FormControl(name, kind, caption, bounds);
  };
  spec.Controls = {
      c("FmtLbl", TControlKind::Label, "Available &formats:", {8, 8, 300, 22}),
      c("FmtLstBx", TControlKind::ListBox, "", {8, 24, 300, 309}),
      c("DefDateFmtBtn", TControlKind::Button, "Default &Date", {left, 24, right, 45}),
      c("DefTimeFmtBtn", TControlKind::Button, "Default &Time", {left, 49, right, 70}),
      c("EditBtn", TControlKind::Button, "&Edit...", {left, 74, right, 95}),
      c("RestoreBtn", TControlKind::Button, "&Restore...", {left, 99, right, 120}),
      c("LangLbl", TControlKind::Label, "&Language:", {left, 126, right, 140}),
      c("LangCmbBx", TControlKind::ComboBox, "", {left, 142, right, 163}),
      c("CaseLbl", TControlKind::Label, "F&ormatting:", {left, 168, right, 182}),
      c("CaseLstBx", TControlKind::ListBox, "", {left, 184, right, 262}),
      c("AutoUpdateChkBx", TControlKind::CheckBox, "&Update automatically", {left, 264, right, 282}),
  };
  return spec;
}

TDateTimeForm::TDateTimeForm(const TDateTimeFormatInfo& choices, int32_t language)
    : Form_(std::make_unique<platform::TForm>(Spec())),
      Working_(std::make_unique<TDateTimeFormatInfo>(choices.UserLanguage())),
      Languages(LanguageChoices()),
      Moment(platform::LocalNow()) {
  // The letter case and the automatic update are set explicitly after Assign, just as Commit does
  // in the other direction.
  Working_->Assign(choices);
  Working_->SetLetterCase(choices.LetterCase());
  Working_->SetAutoUpdate(choices.AutoUpdate());
  platform::TForm& f = *Form_;
  Updating = true;
  // EnsureRow comes before SetItems so that the combo box also gets the name of a row it may add
  // for this language.
  const int32_t row = Languages.EnsureRow(language > 0 ? language : choices.UserLanguage());
  f.SetItems("LangCmbBx", Languages.Names);
  f.SetValue("LangCmbBx", row);
  f.SetDroppedWidth("LangCmbBx", ScaleDesignPixels(240));
  f.SetItems("CaseLstBx", {kDateTimeCaseItems.begin(), kDateTimeCaseItems.end()});
  f.SetValue("CaseLstBx", static_cast<int32_t>(choices.LetterCase()));
  f.SetValue("AutoUpdateChkBx", choices.AutoUpdate() ? 1 : 0);
  Updating = false;
  // The list is built twice on purpose. The first pass fills Indexes, without which the last
  // chosen pattern could not be turned into a row; the second sets the buttons for the row then
  // selected. The handlers are attached only afterwards, so none of this reaches ControlChange.
  UpdateList();
  const auto last = std::find(Indexes.begin(), Indexes.end(), LanguageInfo().LastChosen());
  f.SetValue("FmtLstBx", last == Indexes.end() ? 0 : static_cast<int32_t>(last - Indexes.begin()));
  UpdateList();
  f.OnChange = [this](const std::string& name) { ControlChange(name); };
  f.OnClick = [this](const std::string& name) { ControlChange(name); };
  f.OnDoubleClick = [this](const std::string& name) {
    if (name == "FmtLstBx" && SelectedIndex() >= 0) Form_->EndModal(platform::FormResult::OK);
  };
}

int32_t TDateTimeForm::ChosenLanguage() const {
  const int32_t row = Form_->Value("LangCmbBx");
  return row >= 0 && row < static_cast<int32_t>(Languages.Languages.size()) ? Languages.Languages[static_cast<size_t>(row)]
                                                                          : Working_->UserLanguage();
}

// Refers into the working copy, so defaults and overrides set through it stay out of the program's
// choices until Commit.
TLangDateTimeFormatInfo& TDateTimeForm::LanguageInfo() { return Working_->GetLanguageInfo(ChosenLanguage()); }

int32_t TDateTimeForm::SelectedIndex() const {
  const int32_t row = Form_->Value("FmtLstBx");
  return row >= 0 && row < static_cast<int32_t>(Indexes.size()) ? Indexes[static_cast<size_t>(row)] : -1;
}

void TDateTimeForm::UpdateList() {
  platform::TForm& f = *Form_;
  TLangDateTimeFormatInfo& info = LanguageInfo();
  const int32_t language = ChosenLanguage();
  const TCaseSwitch letterCase = CaseOfIndex(f.Value("CaseLstBx"));
  // Read before the rows are replaced, so the selection keeps its position, not its pattern, when
  // the language changes.
  const int32_t row = f.Value("FmtLstBx");
  Indexes.clear();
  std::vector<std::string> items;
  const std::vector<TDateTimeFormatEntry> entries =
      info.GetFormatList(DateTimeKinds::Dates | DateTimeKinds::Times, false);
  std::vector<platform::TSurface> pictures(entries.size());
  TControlText text;
  const int32_t pictureHeight = std::max(text.Height() + 2, ScaleDesignPixels(16));
  for (size_t i = 0; i < entries.size(); ++i) {
    const TDateTimeFormatEntry& entry = entries[i];
    Indexes.push_back(entry.Index);
    String shown = FormatDateTimeForLanguage(entry.Text, language, Moment);
    if (letterCase != TCaseSwitch::None) shown = ApplyCaseSwitch(shown, letterCase);
    items.push_back(platform::Utf16ToUtf8(shown));
    // The row's text and index are already stored, so a failed allocation costs only the marks,
    // and pictures still matches items position by position.
    if (!pictures[i].Allocate(2 * ScaleDesignPixels(kMarkColumnWidth), pictureHeight)) continue;
    PaintPatternMarks(pictures[i], entry.Index == info.DefaultDate(), entry.Index == info.DefaultTime(),
                      entry.Index <= 1, text);
  }
  Updating = true;
  f.SetItems("FmtLstBx", items);
  f.SetItemPictures("FmtLstBx", pictures);
  // With 15 rows, an old row 20 becomes 14 and a missing selection (-1) becomes 0. An empty list
  // is handled apart because the clamp's upper bound would be -1.
  f.SetValue("FmtLstBx", items.empty() ? -1 : std::clamp(row, 0, static_cast<int32_t>(items.size()) - 1));
  Updating = false;
  const int32_t index = SelectedIndex();
  const bool time = index >= 0 && IsTimePattern(info, index);
  f.SetEnabled("DefDateFmtBtn", index >= 0 && !time && index != info.DefaultDate());
  f.SetEnabled("DefTimeFmtBtn", index >= 0 && time && index != info.DefaultTime());
  // Indexes 0 and 1 follow the regional settings and cannot be edited; EditPattern has the same
  // limit.
  f.SetEnabled("EditBtn", index > 1);
  f.SetEnabled("RestoreBtn", info.IsCustomized());
}

// Serves both OnChange and OnClick. A new row, language or letter case needs no action of its own,
// just the rebuild at the end. Other names, such as the update check box, return without one;
// Commit reads that box directly.
void TDateTimeForm::ControlChange(const std::string& name) {
  if (Updating) return;
  TLangDateTimeFormatInfo& info = LanguageInfo();
  const int32_t index = SelectedIndex();
  // Whether the pattern is a date or a time is not tested here: UpdateList enables each of the two
  // default buttons only for its own kind.
  if (name == "DefDateFmtBtn" && index >= 0) info.SetDefaultDate(index);
  else if (name == "DefTimeFmtBtn" && index >= 0) info.SetDefaultTime(index);
  else if (name == "EditBtn") EditPattern();
  else if (name == "RestoreBtn") RestorePatterns();
  else if (name != "FmtLstBx" && name != "LangCmbBx" && name != "CaseLstBx") return;
  UpdateList();
}

void TDateTimeForm::EditPattern() {
  TLangDateTimeFormatInfo& info = LanguageInfo();
  const int32_t index = SelectedIndex();
  if (index <= 1) return;
  // The dialog edits this local string, and the override is stored only after its OK, so Cancel
  // leaves the pattern alone.
  String pattern = info.FormatText(index);
  if (ExecuteEditDateFormat(pattern, IsTimePattern(info, index), ChosenLanguage())) info.SetOverride(index, pattern);
}

void TDateTimeForm::RestorePatterns() {
  if (MessageDlg(kRestoreQuestion, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return;
  // Restores the working copy only, so cancelling the main dialog still keeps the customized
  // patterns.
  Working_->RestoreLanguage(ChosenLanguage());
}

void TDateTimeForm::Commit(TDateTimeFormatInfo& choices) {
  // Must come before Assign: the choice is recorded in the working copy, and after the copying it
  // would no longer reach the caller's choices.
  if (const int32_t index = SelectedIndex(); index >= 0) LanguageInfo().SetLastChosen(index);
  choices.Assign(*Working_);
  // Taken from the controls because the handlers do not write these two settings to the working
  // copy. The clamp turns a missing selection (-1) into 0, the original case.
  choices.SetLetterCase(static_cast<TDateTimeFormatInfo::TLetterCase>(std::clamp(Form_->Value("CaseLstBx"), 0, 4)));
  choices.SetAutoUpdate(Form_->Value("AutoUpdateChkBx") == 1);
}

bool ExecuteDateTimeDialog(int32_t& language, int32_t caretLanguage) {
  TDateTimeFormatInfo& choices = DateTimeChoices();
  TDateTimeForm form(choices, caretLanguage);
  if (form.Form().ShowModal() != platform::FormResult::OK) return false;
  form.Commit(choices);
  // Follows Commit so that the stored values include what was just chosen. After Cancel neither
  // the choices, the stored values nor the caller's language have changed.
  choices.ToStoredValues(GetOptionsHolder().DateTime);
  language = form.ChosenLanguage();
  return true;
}

// ---------------------------------------------------------------------------- Edit Date/Time Format

platform::TFormSpec TEditDateFmtForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "EditDateFmtForm";
  spec.Caption = "Edit Date/Time Format";
  spec.ClientSize = {335, 322};
  spec.HelpContext = kDateTimeHelp;
  const auto c = [](const char* name, TControlKind kind, const char* caption, TRect bounds) {
    return platform::FormControl(name, kind, caption, bounds);
  };
  spec.Controls = {
      c("FormatLbl", TControlKind::Label, "&Format:", {8, 8, 327, 22}),
      c("FormatEdt", TControlKind::Edit, "", {8, 24, 327, 45}),
      c("PreviewLbl", TControlKind::Label, "Preview:", {8, 52, 327, 66}),
      c("PreviewEdt", TControlKind::Edit, "", {8, 68, 327, 89}),
      c("LegendLbl", TControlKind::Label, "Use the following &elements to construct a date/time format:", {8, 96, 327, 124}),
      c("LegendMemo", TControlKind::Edit, "", {8, 126, 327, 286}),
  };
  for (platform::TControlSpec& control : spec.Controls) {
    if (control.Name == "FormatEdt") control.MaxLength = 100;
    if (control.Name == "PreviewEdt") control.ReadOnly = true;
    if (control.Name == "LegendLbl") control.WordWrap = true;
    if (control.Name == "LegendMemo") control.MultiLine = control.ReadOnly = true;
  }
  return spec;
}

String DateFormatLegend(bool timeOnly) {
  std::string legend;
  // A time pattern gets 4 of the 10 rows, which with the marker line makes 5 lines of elements
  // instead of 11. The text is put together as UTF-8 and converted once at the end.
  for (const TLegendRow& row : kLegendRows)
    if (row.Time || !timeOnly) legend += std::string(row.Letters) + "\t" + row.Meaning + "\n";
  legend += std::string(kLegendMarker) + "\n\n";
  legend += "Note that the elements must be in uppercase or lowercase as shown.\n\n";
  legend += "Characters that are enclosed in single quotation marks will appear in the same location and unchanged in "
            "the final date/time string.";
  return platform::Utf8ToUtf16(legend);
}

// The timeOnly flag affects only the legend; the language and the fixed moment serve the preview,
// which therefore changes with the pattern alone.
TEditDateFmtForm::TEditDateFmtForm(const String& pattern, bool timeOnly, int32_t language)
    : Form_(std::make_unique<platform::TForm>(Spec())), Language(language), Moment(platform::LocalNow()) {
  platform::TForm& f = *Form_;
  f.SetText("LegendMemo", platform::Utf16ToUtf8(DateFormatLegend(timeOnly)));
  f.SetText("FormatEdt", platform::Utf16ToUtf8(pattern));
  // Called directly because OnChange is not attached yet when the pattern is put in.
  ShowPreview();
  f.OnChange = [this](const std::string& name) {
    if (name == "FormatEdt") ShowPreview();
  };
  f.OnValidate = [this] {
    // Only an empty pattern is refused; the letters themselves are not checked, and the preview
    // shows what they produce.
    if (!Form_->Text("FormatEdt").empty()) return true;
    ShowWarning("This value cannot be blank.");
    Form_->FocusControl("FormatEdt");
    return false;
  };
  f.FocusControl("FormatEdt");
}

String TEditDateFmtForm::Pattern() const { return platform::Utf8ToUtf16(Form_->Text("FormatEdt")); }

void TEditDateFmtForm::ShowPreview() {
  const String pattern = Pattern();
  Form_->SetText("PreviewEdt",
                 pattern.empty() ? std::string() : platform::Utf16ToUtf8(FormatDateTimeForLanguage(pattern, Language, Moment)));
}

bool ExecuteEditDateFormat(String& pattern, bool timeOnly, int32_t language) {
  TEditDateFmtForm form(pattern, timeOnly, language);
  if (form.Form().ShowModal() != platform::FormResult::OK) return false;
  pattern = form.Pattern();
  return true;
}

bool InsertDateTimeWithDialog(TDoc& doc) {
  int32_t language = 0;
  if (!ExecuteDateTimeDialog(language, LanguageAtCaret(doc))) return false;
  // The pattern index is not returned by the dialog: Commit has left it as the last chosen one of
  // this language in the shared choices, where it is read back.
  InsertDateTimePattern(doc, language, DateTimeChoices().GetLanguageInfo(language).LastChosen());
  return true;
}

}  // namespace qlx
