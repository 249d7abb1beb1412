/*
 * Asks which way the neighbouring cells move when cells are inserted or deleted, then runs the
 * edit. Each command hands a constant choice record to AskShiftCellsWay, which presets a form of
 * two radio buttons from one bit of the general flags, shows it, and on OK writes the bit back
 * before the command passes the direction to PerformOperation. Deleting looks at the kind of
 * selection first and skips the question when whole columns, rows or the table are selected.
 */
#include "ui/dialogs/tables/ShiftCellsDialog.h"
#include "ui/dialogs/tables/InsertTableDialog.h"

#include "engine/operations/tables/TableEditing.h"
#include "engine/operations/tables/TableSelection.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr uint8_t kInsertCellsRight = 0, kInsertCellsDown = 1;
constexpr uint8_t kDeleteCellsUp = 0, kDeleteCellsLeft = 1;

// The flag stands for the second way here, so a clear flag presets "Shift cells right".
constexpr TShiftCellsChoice kInsertCellsChoice = {
    "InsCellsForm", "Insert Cells", "RightRadBtn", "Shift cells &right", "DnRadBtn", "Shift cells &down",
    kGeneralFlagsInsertCellsDown, false};
// The flag stands for the first way here, so a clear flag presets "Shift cells up".
constexpr TShiftCellsChoice kDeleteCellsChoice = {
    "DelCellsForm", "Delete Cells", "LeftRadBtn", "Shift cells &left", "UpRadBtn", "Shift cells &up",
    kGeneralFlagsDeleteCellsLeft, true};

platform::TFormSpec ShiftCellsSpec(const TShiftCellsChoice& choice) {
  platform::TFormSpec spec;
  spec.Name = choice.FormName;
  spec.Caption = choice.Caption;
  spec.HelpContext = kCreatingTablesHelp;
  spec.Controls = {
      platform::FormControl(choice.FirstButton, platform::TControlKind::RadioButton, choice.FirstCaption, {0, 0, 1, 1}),
      platform::FormControl(choice.SecondButton, platform::TControlKind::RadioButton, choice.SecondCaption, {0, 0, 1, 1}),
  };
  return spec;
}

// Runs the dialog with the remembered way preset; false when cancelled, else the choice goes
// back into the settings.
bool AskShiftCellsWay(const TShiftCellsChoice& choice, bool& first) {
  uint32_t& flags = GeneralOptions().Flags;
  const bool flagSet = (flags & choice.Flag) != 0;
  // The two sides are equal exactly when the first way is the remembered one: for inserting, a
  // clear flag equals FlagMeansFirst false, which presets right.
  TShiftCellsForm form(choice, flagSet == choice.FlagMeansFirst);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  first = form.FirstChosen();
  // The same comparison backwards: choosing down gives first false, equal to FlagMeansFirst false,
  // so the bit is set. The other bits of the shared flags stay as they are.
  flags = first == choice.FlagMeansFirst ? flags | choice.Flag : flags & ~choice.Flag;
  return true;
}

}  // namespace

// The record is kept by reference, so it must outlive the form; the ones passed here are
// constants.
TShiftCellsForm::TShiftCellsForm(const TShiftCellsChoice& choice, bool firstChosen)
    : TStdDlgForm(ShiftCellsSpec(choice)), Choice(choice) {
  Form().SetValue(choice.FirstButton, firstChosen ? 1 : 0);
  Form().SetValue(choice.SecondButton, firstChosen ? 0 : 1);
  Arrange();
  Form().FocusControl(firstChosen ? choice.FirstButton : choice.SecondButton);
}

bool TShiftCellsForm::FirstChosen() const { return Form().Value(Choice.FirstButton) == 1; }

void TShiftCellsForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t width = layout.WidestOf({Choice.FirstButton, Choice.SecondButton});
  int32_t y = m;
  y = layout.Place(Choice.FirstButton, 2 * m, y, width).Bottom + gap;
  y = layout.Place(Choice.SecondButton, 2 * m, y, width).Bottom + 3 * gap;
  // Two standard buttons and the gap between them, so that short captions cannot make the form
  // narrower than its button row.
  const int32_t rowButtons = 2 * ScaleDesignPixels(DlgButtons().ButtonWidth) + ScaleDesignPixels(DlgButtons().Gap);
  f.SetClientSize({std::max(width + 4 * m, rowButtons + 2 * m), y + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

bool InsertCellsWithDialog(TDoc& doc) {
  bool right = true;
  if (!AskShiftCellsWay(kInsertCellsChoice, right)) return false;
  TInsertCellsArgs args;
  args.Direction = right ? kInsertCellsRight : kInsertCellsDown;
  return PerformOperation(doc, OpCode::InsertCells, args);
}

bool DeleteCellsWithDialog(TDoc& doc) {
  TDeleteCellsArgs args;
  const TTableSelectionKind kind = TableSelectionType(doc);
  if (kind != TTableSelectionKind::None) {
    // Whole columns, rows or the table leave nothing to shift: no question.
    args.Mode = static_cast<uint8_t>(kind);
    return PerformOperation(doc, OpCode::DeleteCells, args);
  }
  bool left = true;
  if (!AskShiftCellsWay(kDeleteCellsChoice, left)) return false;
  args.Mode = left ? kDeleteCellsLeft : kDeleteCellsUp;
  return PerformOperation(doc, OpCode::DeleteCells, args);
}

}  // namespace qlx
