/*
 * Shows a list of messages with check boxes and, for an unchecked one, a combo box with the answer
 * assumed for it. Answers_ holds the state: the constructor turns its bytes into check marks,
 * ListChanged turns the marks back into bytes, AnswerChosen stores a picked answer, and
 * ShowAnswerOfCurrent refreshes the lower controls. Rows and message numbers differ, so Answers_
 * is indexed through MessageOfRow. The caller's array is written only on OK.
 */
#include "ui/dialogs/options/OptionalMessagesDialog.h"

#include "foundation/controls/ListBoxControl.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

// Combined with the answer number in one byte: 0x81 is a message not shown whose assumed answer is
// 1, "No".
constexpr uint8_t kNotShown = 0x80;
// The list's order: by subject, not by number.
constexpr std::array<uint8_t, kOptionalMessageCount> kOptionalMessageOrder = {
    0,  45, 3,  4,  1,  2,  44, 20, 19, 18, 13, 5,  11, 42, 26, 31, 38, 12, 29, 6,  7,  8,  27,
    17, 14, 30, 10, 23, 24, 25, 32, 33, 34, 39, 40, 41, 21, 22, 9,  16, 15, 37, 35, 28, 36, 43};
// ShowAnswerOfCurrent indexes this table with the answer number, so its order must match the
// numbering of MsgDlgKind.
constexpr const char* kAnswerCaptions[MsgDlgKind::Count] = {"Yes", "No", "OK", "Cancel", "Abort", "Retry",
                                                            "Ignore", "All", "No to All", "Yes to All", "Help"};
constexpr int32_t kListDesignWidth = 460;

platform::TFormSpec OptionalMessagesSpec() {
  platform::TFormSpec spec;
  spec.Name = "OptionalMessagesForm";
  spec.Caption = "Optional Messages";
  spec.HelpContext = 24000;  // the page of the Options dialog it opens from
  platform::TControlSpec intro = platform::FormControl(
      "IntroLbl", TControlKind::Label,
      "The following &messages are optional. Uncheck boxes for the options that you do not want to be asked about:", {});
  intro.WordWrap = true;
  platform::TControlSpec assumed = platform::FormControl(
      "AssumedLbl", TControlKind::Label,
      "The highlighted message will not be shown. Quillora will assume that your default answer is:", {});
  assumed.WordWrap = true;
  spec.Controls = {intro, platform::FormControl("MsgLstBx", TControlKind::Custom, "", {}), assumed,
                   platform::FormControl("AnswerCmbBx", TControlKind::ComboBox, "", {})};
  return spec;
}

// Placeholders of the formats: "%s", "%0:s", "%1:s" ... stand for texts, "%d" for numbers.
std::string WithPlaceholdersShown(const std::string& text) {
  // A percent sign that does not begin a placeholder is copied as it is: "%0:s" becomes "###",
  // while "100% of" is unchanged.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // A run of line breaks becomes a single space, and none is put at the start: "a.\r\n\r\nb"
      // gives "a. b".
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    if (c == '%' && i + 1 < text.size()) {
      size_t j = i + 1;
      while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == ':')) ++j;
      if (j < text.size() && (text[j] == 's' || text[j] == 'd')) {
        out += text[j] == 's' ? "###" : "#";
        // Leaves i on the placeholder's letter; the loop's own increment then steps past it.
        i = j;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// The text cut with an ellipsis to a width in design pixels.
std::string CutToWidth(const std::string& text, int32_t width, TDialogMeasure& measure) {
  if (measure.Width(text) <= width) return text;
  std::string cut = text;
  // The dots are measured together with the text, so the room they take is already counted.
  while (!cut.empty() && measure.Width(cut + "...") > width) {
    cut.pop_back();
    while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
  }
  return cut + "...";
}

}  // namespace

std::string OptionalMessageListText(uint8_t message) { return WithPlaceholdersShown(OptionalMessageText(message)); }

// Bit k of the button mask stands for answer number k. A mask with bits 0, 1 and 3 set offers Yes,
// No and Cancel, and yields 0 and 1.
std::vector<uint8_t> AssumableAnswers(uint8_t message) {
  std::vector<uint8_t> answers;
  const uint16_t buttons = OptionalMessageButtons(message);
  for (uint8_t kind = 0; kind < MsgDlgKind::Count; ++kind)
    if ((buttons & (1u << kind)) && kind != MsgDlgKind::Cancel) answers.push_back(kind);
  return answers;
}

// Does no range check: the row must be from 0 to kOptionalMessageCount - 1, so callers test a list
// selection first.
uint8_t TOptionalMessagesForm::MessageOfRow(int32_t row) { return kOptionalMessageOrder[size_t(row)]; }

TOptionalMessagesForm::TOptionalMessagesForm(const TOptionalAnswers& answers)
    : TStdDlgForm(OptionalMessagesSpec()), Answers_(answers) {
  TDialogMeasure measure;
  // Arrange computes the list's height from the same line height plus 3; the two must change
  // together for whole rows to fit.
  List_ = std::make_unique<TCheckListBoxControl>(ScaleDesignPixels(measure.LineHeight() + 3));
  List_->Attach(Form(), "MsgLstBx");
  // Each row cut to the list less its check column, its scroll bar and a little room.
  const int32_t room = kListDesignWidth - 20 - 18 - 10;
  // Both vectors are filled in the same row order, so that each hint belongs to its cut row.
  std::vector<std::string> rows, wholeRows;
  for (uint8_t message : kOptionalMessageOrder) {
    wholeRows.push_back(OptionalMessageListText(message));
    rows.push_back(CutToWidth(wholeRows.back(), room, measure));
  }
  Form().SetItems("MsgLstBx", rows);
  // A cut row shows its whole text in a hint while the mouse is on it.
  List_->SetWholeRowTexts(std::move(wholeRows));
  for (int32_t row = 0; row < kOptionalMessageCount; ++row)
    List_->Checks().SetState(row, Answers_[MessageOfRow(row)] & kNotShown ? CheckState::Unchecked : CheckState::Checked);
  // Installed after the check marks are set, so that setting them does not run ListChanged. The
  // Updating test keeps ShowAnswerOfCurrent's own changes to the combo box from being taken for
  // the user's choice.
  Form().OnChange = [this](const std::string& name) {
    if (Updating) return;
    if (name == "MsgLstBx") ListChanged();
    else if (name == "AnswerCmbBx") AnswerChosen();
  };
  Arrange();
  Form().SetValue("MsgLstBx", 0);
  ShowAnswerOfCurrent();
}

TOptionalMessagesForm::~TOptionalMessagesForm() = default;

void TOptionalMessagesForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t width = ScaleDesignPixels(kListDesignWidth);
  int32_t y = layout.PlaceWrapped("IntroLbl", m, m, width).Bottom + layout.LabelGap();
  const int32_t listHeight = 14 * ScaleDesignPixels(TDialogMeasure().LineHeight() + 3) + 4;
  y = layout.Place("MsgLstBx", m, y, width, listHeight).Bottom + gap;
  y = layout.PlaceWrapped("AssumedLbl", m, y, width).Bottom + layout.LabelGap();
  y = layout.Place("AnswerCmbBx", m, y, ScaleDesignPixels(160), layout.EditHeight()).Bottom + 2 * gap;
  f.SetClientSize({width + 2 * m, y + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

// Goes through all the rows because the notice names the control but not the row. A row whose mark
// already agrees with its byte is skipped, so merely moving the selection alters no answer.
void TOptionalMessagesForm::ListChanged() {
  // A check change: a box checked shows its message again; a box cleared assumes the stored
  // answer when the message allows it, else its first allowed one.
  for (int32_t row = 0; row < kOptionalMessageCount; ++row) {
    uint8_t& answer = Answers_[MessageOfRow(row)];
    const bool shown = List_->Checks().GetState(row) == CheckState::Checked;
    if (shown == !(answer & kNotShown)) continue;
    if (shown) {
      // This forgets the assumed answer too. If the box is cleared again, the stored answer is 0,
      // kept where the message allows Yes and otherwise replaced by the first allowed one.
      answer = 0;
      continue;
    }
    const std::vector<uint8_t> allowed = AssumableAnswers(MessageOfRow(row));
    const uint8_t stored = answer & 0x7F;
    const bool keep = std::find(allowed.begin(), allowed.end(), stored) != allowed.end();
    // A stored 0 for a message that allows only OK, number 2, becomes 0x82. OK also stands in when
    // no answer is allowed at all.
    answer = static_cast<uint8_t>((keep ? stored : allowed.empty() ? MsgDlgKind::OK : allowed.front()) | kNotShown);
  }
  ShowAnswerOfCurrent();
}

void TOptionalMessagesForm::ShowAnswerOfCurrent() {
  platform::TForm& f = Form();
  const int32_t row = f.Value("MsgLstBx");
  // The list may have no selected row, and the range test must come before MessageOfRow. In that
  // case, and for a message that is shown, both lower controls are hidden.
  const bool assumed = row >= 0 && row < kOptionalMessageCount && (Answers_[MessageOfRow(row)] & kNotShown);
  Updating = true;
  f.SetVisible("AssumedLbl", assumed);
  f.SetVisible("AnswerCmbBx", assumed);
  if (assumed) {
    ShownAnswers = AssumableAnswers(MessageOfRow(row));
    std::vector<std::string> captions;
    for (uint8_t answer : ShownAnswers) captions.push_back(kAnswerCaptions[answer]);
    f.SetItems("AnswerCmbBx", captions);
    const auto at = std::find(ShownAnswers.begin(), ShownAnswers.end(), Answers_[MessageOfRow(row)] & 0x7F);
    // An assumed answer that the message does not offer leaves the combo box without a selection.
    f.SetValue("AnswerCmbBx", at == ShownAnswers.end() ? -1 : int32_t(at - ShownAnswers.begin()));
  }
  Updating = false;
}

// The combo box gives a position, which ShownAnswers translates into an answer number. That vector
// belongs to the row last shown, so ShowAnswerOfCurrent has to run whenever the selection moves.
void TOptionalMessagesForm::AnswerChosen() {
  const int32_t row = Form().Value("MsgLstBx"), choice = Form().Value("AnswerCmbBx");
  if (row < 0 || row >= kOptionalMessageCount || choice < 0 || choice >= int32_t(ShownAnswers.size())) return;
  Answers_[MessageOfRow(row)] = static_cast<uint8_t>(ShownAnswers[size_t(choice)] | kNotShown);
}

bool ExecuteOptionalMessagesDialog(TOptionalAnswers& answers) {
  TOptionalMessagesForm form(answers);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  answers = form.Answers();
  return true;
}

}  // namespace qlx
