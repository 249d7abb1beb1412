/*
 * Asks what should stand between the cells' texts, then converts the table. The command opens the
 * form with the stored separator; after OK it stores the choice and performs the operation, while
 * Cancel leaves both settings and document alone. The form leaves its buttons and box to a
 * TSeparatorChoice and adds its own rule for control codes, applied when the stored value is shown
 * and again when the choice is read.
 */
#include "ui/dialogs/tables/TableToTextDialog.h"
#include "ui/dialogs/tables/InsertTableDialog.h"

#include "engine/operations/tables/TableBuilding.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>
#include <iterator>

namespace qlx {

namespace {

// Used for both the form's description and FSeparator, so the two agree on names and order.
constexpr const char* kTableToTextSeparatorOrder[] = {kSeparatorParagraphsButton, kSeparatorCommaButton,
                                                      kSeparatorTabButton, kSeparatorOtherButton};

platform::TFormSpec TableToTextSpec() {
  platform::TFormSpec spec;
  spec.Name = "TableToTextForm";
  spec.Caption = "Convert Table to Text";
  spec.HelpContext = kCreatingTablesHelp;
  spec.Controls.push_back(
      platform::FormControl("SepGrpBx", platform::TControlKind::GroupBox, "Separate text with", {0, 0, 1, 1}));
  // The captions follow the fields of TSeparatorCaptions, tabs before commas; the order on screen
  // comes from the array.
  AddSeparatorControls(spec.Controls, "SepGrpBx",
                       {std::begin(kTableToTextSeparatorOrder), std::end(kTableToTextSeparatorOrder)},
                       {"&Paragraph end marks", "&Tab characters", "&Commas", "&Other:"});
  return spec;
}

// A stored code below 32 other than paragraph marks stands for tabs.
int32_t ShownTableToTextSeparator(int32_t stored) {
  // 10 becomes 9, while 2 and 59 stay. Without this, Show would choose "Other" and put a control
  // character in the box.
  return stored != kTableSeparatorParagraphs && stored < 32 ? kTableSeparatorTab : stored;
}

}  // namespace

TTableToTextForm::TTableToTextForm(int32_t separator)
    : TStdDlgForm(TableToTextSpec()),
      FSeparator(Form(), {std::begin(kTableToTextSeparatorOrder), std::end(kTableToTextSeparatorOrder)}) {
  FSeparator.Show(ShownTableToTextSeparator(separator));
  Arrange();
}

void TTableToTextForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  TDialogMeasure measure;
  const int32_t m = layout.Margin(), gap = layout.Gap();
  // Leaves a line for the group's caption above the first button.
  const int32_t groupTop = measure.LineHeight() + gap;
  const TSize choice = FSeparator.Arrange(layout, m, groupTop);
  const int32_t groupWidth = std::max(choice.Width, layout.Width("SepGrpBx")) + 2 * m;
  const int32_t rowButtons = 2 * ScaleDesignPixels(DlgButtons().ButtonWidth) + ScaleDesignPixels(DlgButtons().Gap);
  // The wider of the group and the two dialog buttons decides: with 180, 170 and a margin of 10
  // the client area is 200 wide.
  const int32_t clientWidth = std::max(groupWidth, rowButtons) + 2 * m;
  const TRect group = layout.Place("SepGrpBx", m, m, clientWidth - 2 * m, groupTop + choice.Height + m);
  f.SetClientSize({clientWidth, group.Bottom + 3 * gap + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

// An empty box gives a tab too. The test for "Other" is needed because paragraph marks have code
// 2, also below 32, and must pass unchanged.
int32_t TTableToTextForm::Separator() const {
  const int32_t separator = FSeparator.Chosen(kTableSeparatorTab);
  return FSeparator.OtherChosen() && separator < 32 ? kTableSeparatorTab : separator;
}

void TTableToTextForm::ControlClick(const std::string& name) { FSeparator.Clicked(name); }

void TTableToTextForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  // The base class goes first because it sets the modal result tested next. Setting that back to
  // None keeps the dialog open, and Cancel never brings up the warning.
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() == platform::FormResult::OK && !FSeparator.OtherIsFilled())
    SetModalResult(platform::FormResult::None);
}

bool ConvertTableToTextWithDialog(TDoc& doc) {
  // Declared outside the block so that the value outlives the form, which is destroyed before the
  // conversion starts.
  int32_t separator = 0;
  {
    TTableToTextForm form(TableToTextSeparator());
    if (form.ShowModal() != platform::FormResult::OK) return false;
    separator = form.Separator();
  }
  // The conversion reads the separator where the settings keep it.
  TableToTextSeparator() = separator;
  return PerformOperation(doc, OpCode::ConvertTableToText);
}

}  // namespace qlx
