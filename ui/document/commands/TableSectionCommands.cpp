/*
 * Runs the commands for tables, section breaks, columns, page numbers, drop caps, horizontal lines
 * and the Format Brush. One executor claims the ids handled here, plus a block of dialog commands
 * that it claims in order to refuse them with a reason. Its Allowed step checks the document, the
 * caret and the mouse tool; Run then hands the id to RunObjectCommand, which performs an
 * operation, opens a dialog or changes the selection. A new id needs an entry both in
 * IsObjectCommandBuilt and in the switch of RunObjectCommand, or it has no effect here.
 */
#include "ui/dialogs/page/ColumnsDialog.h"
#include "ui/dialogs/page/PageNumberFormatDialog.h"
#include "ui/dialogs/page/PageNumbersDialog.h"
#include "ui/document/clipboard/FormatClipboards.h"
#include "ui/dialogs/tables/InsertTableDialog.h"
#include "ui/dialogs/tables/ShiftCellsDialog.h"
#include "ui/dialogs/tables/SplitCellsDialog.h"
#include "ui/dialogs/tables/TableToTextDialog.h"
#include "ui/document/commands/TableSectionCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/formatting/DocumentSettingsOperations.h"
#include "engine/operations/formatting/DropCapOperations.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableBuilding.h"
#include "engine/operations/tables/TableDialogs.h"
#include "engine/operations/tables/TableEditing.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableSelection.h"
#include "foundation/forms/MessageDialogs.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/dialogs/format/DropCapDialog.h"
#include "ui/dialogs/insert/HorizontalLineDialog.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>
#include <initializer_list>

namespace qlx {
namespace {

bool ObjectIdIn(int32_t id, std::initializer_list<int32_t> ids) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Commands working through a dialog, panel or drop-down not in this version.
bool IsObjectDialogCommand(int32_t id) { return id >= 15800 && id <= 15835; }

// Ids listed here must have a case in RunObjectCommand, whose default does nothing.
bool IsObjectCommandBuilt(int32_t id) {
  return (id >= 15650 && id <= 15653) ||
         ObjectIdIn(id, {15110, 15130, 15132, 15550, 15600, 15700, 15750, 15900, 15910, 15911, 15920, 15921, 15930, 15951,
                         15952, 15953, 15954, 16000, 16110, 16111, 16112, 16150, 16155, 16156, 16160});
}

// Commands in this range need the caret in a table. 15900, which inserts a table, lies below it,
// and 16100, the gridlines switch, is taken out because it applies with the caret anywhere.
bool IsTableCommand(int32_t id) { return id >= 15910 && id <= 16190 && id != 16100; }

bool CaretInTable(TDoc& doc) { return IsTableParagraph(doc, GetSelectionStartOrCaret(doc).Par); }

// The caret's cell, column, row or whole table becomes the selection.
void SelectTablePart(TDoc& doc, int32_t id) {
  const int32_t par = GetSelectionStartOrCaret(doc).Par;
  TDocRange range;
  switch (id) {
    case 15951: range = CellRangeOfParagraph(doc, par); break;
    case 15953: range = RowRangeOfParagraph(doc, par); break;
    case 15954: range = TableRangeOfParagraph(doc, par); break;
    default: {
      // A column is a multiple selection: one range per cell.
      const TDocRange table = TableRangeOfParagraph(doc, par);
      // The column is found by the left and right bounds of the caret's cell, not by a cell
      // number, so rows divided differently are matched by position.
      const auto [left, right] = CellBoundsOfParagraph(doc, par);
      const TPooledFragment column = ColumnCellsFragment(doc, table, kUndefined32, left, right, 0);
      // With no cells found the old selection stays.
      if (!column || column->GetCount() == 0) return;
      doc.Selection() = *column;
      // The selection was assigned directly instead of through SetSelection, so the change is
      // announced here.
      NotifySelectionChanged(doc);
      return;
    }
  }
  if (IsRangeEmpty(range)) return;
  SetSelection(doc, range.Start.Par, range.Start.Offset, 0, range.End.Offset, range.End.Par);
}

void SetSectionBreakKind(TDoc& doc, int32_t kind) {
  // A position beyond the main text counts as its last paragraph: with 10 main paragraphs,
  // paragraph 14 becomes 9 and the last section is meant.
  const int32_t par = std::min(GetSelectionStartOrCaret(doc).Par, doc.MainParagraphCount() - 1);
  const TSection* section = doc.GetSectionOfParagraph(par);
  if (!section) return;
  TSectionBreakArgs args;
  // The operation finds the break through the section's last paragraph, not through the caret's.
  args.Par = section->LastPar;
  args.Kind = static_cast<uint8_t>(kind);
  PerformOperation(doc, OpCode::ChangeSectionBreak, args);
}

void ApplyFormatBrushToSelection(TDoc& doc) {
  TFormatBrushArgs args;
  // The character and row halves come from the mouse tool's state, the paragraph half from the
  // paragraph format clipboard; one operation applies the three together.
  args.Brush.Chars = MouseToolState().Brush;
  // The paragraph half: what the brush took when it was switched on (all undefined when it
  // was taken from inside one paragraph).
  if (ParFormatClipboard().Filled) args.Brush.Pars = ParFormatClipboard().Format;
  args.Brush.Rows = MouseToolState().BrushRows;
  PerformOperation(doc, OpCode::ApplyFormatBrush, args);
  PlaySoundEvent(10080);
}

void RunObjectCommand(TDoc& doc, int32_t id) {
  switch (id) {
    case 15110: FormatHorizontalLinesWithDialog(doc); return;
    case 15130: FormatDropCapsWithDialog(doc); return;
    case 15132: PerformOperation(doc, OpCode::FormatDropCaps, TFormatDropCapsArgs{}); return;  // no settings: remove
    case 15550: ApplyFormatBrushToSelection(doc); return;
    case 15600: ExecuteColumnsDialog(doc); return;
    case 15700: RunPageNumberFormatDialog(doc); return;
    case 15750: InsertPageNumbersWithDialog(doc); return;
    case 15650:
    case 15651:
    case 15652:
    // The id's distance from 15650 is the break kind, so 15652 sets kind 2. State compares with
    // the same number, and the two must stay in step.
    case 15653: SetSectionBreakKind(doc, id - 15650); return;
    case 15900: InsertTableWithDialog(doc); return;
    case 15910: PerformOperation(doc, OpCode::InsertRowsAbove); return;
    case 15911: PerformOperation(doc, OpCode::InsertRowsBelow); return;
    case 15920: PerformOperation(doc, OpCode::InsertColumnsLeft); return;
    case 15921: PerformOperation(doc, OpCode::InsertColumnsRight); return;
    case 15930: InsertCellsWithDialog(doc); return;
    case 15951:
    case 15952:
    case 15953:
    case 15954: SelectTablePart(doc, id); return;
    case 16000: ExecuteTablePropertiesDialog(doc); return;
    case 16110: PerformOperation(doc, OpCode::MergeCells); return;
    case 16111: SplitCellsWithDialog(doc); return;
    case 16112: PerformOperation(doc, OpCode::SplitTable); return;
    case 16150: DeleteCellsWithDialog(doc); return;
    case 16155: PerformOperation(doc, OpCode::DistributeRowsEvenly); return;
    case 16156: PerformOperation(doc, OpCode::DistributeColumnsEvenly); return;
    case 16160: ConvertTableToTextWithDialog(doc); return;
    default: return;
  }
}

// The checks run from the general to the particular: dialog present, document present, caret in or
// out of a table, brush switched on. A refusal with a known cause sets its reason before returning
// false.
bool ObjectCommandAllowed(int32_t id) {
  if (IsObjectDialogCommand(id) || (id == 16000 && !TablePropertiesDialog())) {
    RefuseCommand(Reason::DialogNotAvailable);
    return false;
  }
  TDoc* doc = GetCommandTargetDoc();
  if (!doc) return false;  // reason 0: no document
  // A table goes where there is none; the table commands need one.
  if ((id == 15900 && CaretInTable(*doc)) || (IsTableCommand(id) && !CaretInTable(*doc))) {
    RefuseCommand(Reason::NoObjectAtSelection);
    return false;
  }
  // The brush can be applied just while it is the active mouse tool, since the formats it applies
  // are read from that tool's state.
  if (id == 15550 && MouseToolState().Tool != TMouseTool::FormatBrush) {
    RefuseCommand(Reason::NoObjectAtSelection);
    return false;
  }
  return true;
}

class TTableSectionCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  // Dialog commands are claimed too, so that Allowed gets to refuse them with DialogNotAvailable.
  bool Claims(int32_t id) const override { return IsObjectCommandBuilt(id) || IsObjectDialogCommand(id); }
  bool Allowed(int32_t id) override { return ObjectCommandAllowed(id); }
  void Run(int32_t id, const TVarCommandParam*) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    // Cleared before the command runs, so that the flag does not carry over into the selection the
    // command leaves.
    doc->OvertypeMulSelection = false;
    RunObjectCommand(*doc, id);
    RefreshFormAfterCommand(*doc);
  }
  int State(int32_t id) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc || id < 15650 || id > 15653) return 0;
    // The same clamping as in SetSectionBreakKind, so the checked kind is that of the section the
    // command would change.
    const int32_t par = std::min(GetSelectionStartOrCaret(*doc).Par, doc->MainParagraphCount() - 1);
    const TSection* section = doc->GetSectionOfParagraph(par);
    return section && section->Columns.BreakKind == id - 15650 ? 1 : 0;
  }
};

}  // namespace

void InstallTableSectionCommands(TCommandManager& manager) {
  PutExecutorInFront<TTableSectionCommands>(manager, TCommandRange::Object);
}

}  // namespace qlx
