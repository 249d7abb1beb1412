/*
 * Edits the eBook page margins as text, together with a unit kept as an index. The constructor
 * loads the options into the controls with the user's decimal separator, validation checks the
 * four edits, and Store writes them back with a point. Store checks no margin itself, so it must
 * run only after validation has passed, as EditEbookPageMargins arranges.
 */
#include "ui/dialogs/files/EbookMarginsDialog.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/FormControls.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/DialogMeasure.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace qlx {
namespace {

using platform::TControlKind;

// The position in this array is what EbookMargUnit stores, so reordering it would change the
// meaning of saved settings. A change in length also needs the limit 5 in the constructor and in
// Store adjusted.
constexpr std::array<const char*, 6> kMarginUnits = {"%", "in", "cm", "em", "pt", "px"};

TEbookMarginsRunner& MarginsRunner() {
  static TEbookMarginsRunner runner;
  return runner;
}

// Replaces each point and comma, so "1,5" becomes "1.5". Grouped input such as "1.234,5" becomes
// "1.234.5", which ValidateMarginEdit then refuses.
std::string WithSeparator(std::string text, char separator) {
  for (char& c : text)
    if (c == '.' || c == ',') c = separator;
  return text;
}

// The four edits around the unit box, each row's label and edit measured.
platform::TFormSpec MarginsSpec() {
  TDialogMeasure measure;
  const int32_t row = measure.RowHeight();
  const int32_t label = measure.Widest({"&Top:", "&Left:", "&Units:", "&Right:", "&Bottom:"}) + 6;
  const int32_t edit = std::max(48, measure.Width("0000.00") + 12);
  const int32_t combo = std::max(56, measure.Width("px") + 40);
  // One cell width serves all three columns and takes the wider of edit and combo box, so the unit
  // box cannot run into the edit to its right.
  const int32_t cell = label + std::max(edit, combo) + 12;
  constexpr int32_t kMargin = 10;
  const auto place = [&](const char* name, TControlKind kind, const char* caption, int32_t column, int32_t line,
                         int32_t width) {
    const int32_t x = kMargin + column * cell;
    const int32_t y = kMargin + line * (row + 10);
    return std::array<platform::TControlSpec, 2>{
        platform::FormControl((std::string(name) + "Lbl").c_str(), TControlKind::Label, caption,
                              {x, y + (row - measure.LineHeight()) / 2, x + label, y + row}),
        platform::FormControl(name, kind, "", {x + label, y, x + label + width, y + row})};
  };
  platform::TFormSpec spec;
  spec.Name = "EbookPgMargForm";
  spec.Caption = "Page margins";
  spec.HelpContext = 37610;  // the page on eBooks tells of this dialog too
  spec.ClientSize = {2 * kMargin + 3 * cell, 0};
  for (const auto& pair : {place("TopEdt", TControlKind::Edit, "&Top:", 1, 0, edit),
                           place("LeftEdt", TControlKind::Edit, "&Left:", 0, 1, edit),
                           place("UnitCmbBx", TControlKind::ComboBox, "&Units:", 1, 1, combo),
                           place("RightEdt", TControlKind::Edit, "&Right:", 2, 1, edit),
                           place("BottomEdt", TControlKind::Edit, "&Bottom:", 1, 2, edit)})
    for (const platform::TControlSpec& control : pair) spec.Controls.push_back(control);
  for (platform::TControlSpec& control : spec.Controls)
    if (control.Name == "UnitCmbBx") control.Items.assign(kMarginUnits.begin(), kMarginUnits.end());
  return spec;
}

// Validation follows this order, so with several faulty margins the first one here gets the focus
// and the warning.
constexpr std::array<const char*, 4> kMarginEdits = {"TopEdt", "LeftEdt", "RightEdt", "BottomEdt"};

}  // namespace

TEbookPgMargForm::TEbookPgMargForm() : Form_(std::make_unique<platform::TForm>(MarginsSpec())) {
  const TLoadSaveOptions& o = LoadSaveOptions();
  const char separator = static_cast<char>(platform::DecimalSeparator());
  // A stored unit above 5 shows as the last entry, "px", instead of pointing past the list.
  Form_->SetValue("UnitCmbBx", std::min<int32_t>(o.EbookMargUnit, 5));
  Form_->SetText("TopEdt", WithSeparator(o.EbookMargT, separator));
  Form_->SetText("LeftEdt", WithSeparator(o.EbookMargL, separator));
  Form_->SetText("RightEdt", WithSeparator(o.EbookMargR, separator));
  Form_->SetText("BottomEdt", WithSeparator(o.EbookMargB, separator));
  Form_->OnValidate = [this] {
    for (const char* name : kMarginEdits)
      if (!ValidateMarginEdit(name)) return false;
    return true;
  };
  Form_->FocusControl("TopEdt");
}

bool TEbookPgMargForm::ValidateMarginEdit(const std::string& name) {
  const std::string text = WithSeparator(Form_->Text(name), '.');
  char* end = nullptr;
  const double value = text.empty() ? -1 : std::strtod(text.c_str(), &end);
  // The whole text must be used up by strtod and hold only digits and points. The character test
  // turns away forms strtod would accept, such as "1e3", "-2", "inf" or " 5"; a lone "." fails
  // because strtod stops at once. Empty text is refused too.
  const bool number = !text.empty() && end && *end == '\0' && text.find_first_not_of("0123456789.") == std::string::npos;
  if (number && value >= 0) return true;
  Form_->FocusControl(name);
  ShowWarning("The specified number is invalid.");
  return false;
}

void TEbookPgMargForm::Store() {
  TLoadSaveOptions& o = LoadSaveOptions();
  // Clamped before the cast, since a value of -1 for no selection would otherwise become 255 in
  // the byte.
  o.EbookMargUnit = static_cast<uint8_t>(std::clamp(Form_->Value("UnitCmbBx"), 0, 5));
  o.EbookMargT = WithSeparator(Form_->Text("TopEdt"), '.');
  o.EbookMargL = WithSeparator(Form_->Text("LeftEdt"), '.');
  o.EbookMargR = WithSeparator(Form_->Text("RightEdt"), '.');
  o.EbookMargB = WithSeparator(Form_->Text("BottomEdt"), '.');
}

void SetEbookMarginsRunner(TEbookMarginsRunner runner) { MarginsRunner() = std::move(runner); }

bool EditEbookPageMargins() {
  TEbookPgMargForm form;
  // A runner bypasses ShowModal, so OnValidate is called here by hand: even a runner that answers
  // true stores nothing when a margin is invalid.
  const bool accepted = MarginsRunner() ? MarginsRunner()(form) && form.Form().OnValidate()
                                        : form.Form().ShowModal() == platform::FormResult::OK;
  if (accepted) form.Store();
  return accepted;
}

}  // namespace qlx
