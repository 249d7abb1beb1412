/*
 * Builds and drives a group of radio buttons with a one-character box, from which the user picks a
 * table's separator. AddSeparatorControls puts the controls into a form's description before the
 * form exists; TSeparatorChoice then works on the live form by control name. Show turns a code
 * into a checked button and Chosen turns the buttons back into a code, so the chosen value lives
 * in the controls alone. The owning dialog passes its clicks to Clicked and asks OtherIsFilled
 * before it lets OK close it.
 */
#include "ui/dialogs/tables/TableSeparatorChoice.h"

#include "foundation/forms/MessageDialogs.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>
#include <utility>

namespace qlx {

namespace {

constexpr const char* kSeparatorBlankMessage = "This value cannot be blank.";

// The character codes the box holds: the first UTF-16 unit of its text, 0 when empty.
int32_t FirstCharacterOfSeparatorBox(const std::string& text) {
  const String units = platform::Utf8ToUtf16(text);
  return units.empty() ? 0 : static_cast<int32_t>(units.front());
}

}  // namespace

void AddSeparatorControls(std::vector<platform::TControlSpec>& controls, const char* group,
                          const std::vector<const char*>& order, const TSeparatorCaptions& captions) {
  using platform::TControlKind;
  for (const char* name : order) {
    // A std::string makes the comparisons below go by text; two const char* would compare
    // addresses.
    const std::string n = name;
    const char* caption = n == kSeparatorParagraphsButton ? captions.Paragraphs
                          : n == kSeparatorTabButton      ? captions.Tab
                          : n == kSeparatorCommaButton    ? captions.Comma
                                                          : captions.Other;
    // The unit rectangle is a placeholder until Arrange places the control.
    controls.push_back(platform::FormControl(name, TControlKind::RadioButton, caption, {0, 0, 1, 1}, group));
  }
  platform::TControlSpec box = platform::FormControl(kSeparatorOtherBox, TControlKind::Edit, "", {0, 0, 1, 1}, group);
  box.MaxLength = 1;
  controls.push_back(box);
}

// Every button gets the width of the widest one. A row is as tall as an edit box, and half a gap
// follows each, the last included: four rows of 20 with a gap of 8 give a height of 96.
TSize TSeparatorChoice::Arrange(TMeasuredLayout& layout, int32_t left, int32_t top) {
  TDialogMeasure measure;
  int32_t radioWidth = 0;
  for (const char* name : Order) radioWidth = std::max(radioWidth, layout.Width(name));
  const int32_t row = layout.EditHeight();
  const int32_t boxWidth = measure.Width("MM") + 2 * layout.Gap();
  int32_t y = top;
  int32_t right = left + radioWidth;
  for (const char* name : Order) {
    // Centres the button on its row: one 14 high in a row of 20 starts 3 lower.
    layout.Place(name, left, y + (row - layout.Height(name)) / 2, radioWidth);
    if (std::string(name) == kSeparatorOtherButton)
      right = layout.Place(kSeparatorOtherBox, left + radioWidth + layout.Gap(), y, boxWidth, row).Right;
    y += row + layout.Gap() / 2;
  }
  return {right - left, y - top};
}

// Codes other than 2, 9 and 44 fall to "Other": 59 checks it and puts ";" in the box. For the
// other buttons the box keeps its text and is merely disabled.
void TSeparatorChoice::Show(int32_t separator) {
  const char* chosen = separator == kTableSeparatorParagraphs ? kSeparatorParagraphsButton
                       : separator == kTableSeparatorTab      ? kSeparatorTabButton
                       : separator == kTableSeparatorComma    ? kSeparatorCommaButton
                                                              : kSeparatorOtherButton;
  for (const char* name : Order) Form.SetValue(name, std::string(name) == chosen ? 1 : 0);
  // Comparing pointers is enough here, since chosen was set from this same constant.
  if (chosen == kSeparatorOtherButton)
    Form.SetText(kSeparatorOtherBox, platform::Utf16ToUtf8(String(1, static_cast<char16_t>(separator))));
  EnableOther(chosen == kSeparatorOtherButton);
}

bool TSeparatorChoice::OtherChosen() const { return Form.Value(kSeparatorOtherButton) == 1; }

// Paragraph marks are the fallback, returned also when no button is checked. A comma typed under
// "Other" gives 44, the same as the comma button.
int32_t TSeparatorChoice::Chosen(int32_t emptyOther) const {
  if (Form.Value(kSeparatorTabButton) == 1) return kTableSeparatorTab;
  if (Form.Value(kSeparatorCommaButton) == 1) return kTableSeparatorComma;
  if (OtherChosen()) {
    const int32_t code = FirstCharacterOfSeparatorBox(Form.Text(kSeparatorOtherBox));
    return code == 0 ? emptyOther : code;
  }
  return kTableSeparatorParagraphs;
}

bool TSeparatorChoice::IsButton(const std::string& name) const {
  return std::any_of(Order.begin(), Order.end(), [&](const char* button) { return name == button; });
}

void TSeparatorChoice::Clicked(const std::string& name) {
  if (!IsButton(name)) return;
  // The state is read from the form, not from the name, so the click must already have checked its
  // button.
  EnableOther(OtherChosen());
  if (OtherChosen()) Form.FocusControl(kSeparatorOtherBox);
}

// Has side effects when it fails: it shows the warning and moves the focus. A space counts as
// filled, since just an empty text is refused.
bool TSeparatorChoice::OtherIsFilled() {
  if (!OtherChosen() || !Form.Text(kSeparatorOtherBox).empty()) return true;
  ShowWarning(kSeparatorBlankMessage);
  Form.FocusControl(kSeparatorOtherBox);
  return false;
}

void TSeparatorChoice::EnableOther(bool enabled) { Form.SetEnabled(kSeparatorOtherBox, enabled); }

}  // namespace qlx
