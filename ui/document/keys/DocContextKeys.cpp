#include "ui/document/keys/DocContextKeys.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/tables/CellNavigation.h"
#include "engine/operations/formatting/ListOperations.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableEditing.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/settings/OptionRecords.h"
#include "ui/document/commands/HeadingHighlightCommands.h"
#include "ui/document/window/DocForm.h"

namespace qlx {
namespace {

// Enter on the end mark of a row adds a row after it, a copy of it.
bool InsertRowAtRowEnd(TDocForm& form) {
  TDoc& doc = form.Document();
  const int32_t par = doc.Caret.Par;
  if (HasSelection(doc) || !IsSelectionInOneTable(doc) || !IsRowEndParagraph(doc, par)) return false;
  const TTableRow* row = TableRowOfParagraph(doc, par);
  if (!row) return false;
  TTableMarkerArgs args;
  args.Kind = 1;
  args.Par = par;
  args.CopyRow = doc.HandleOf(row);
  if (par + 1 < doc.ParagraphCount() && IsTableParagraph(doc, par + 1))
    if (const TTableRow* next = TableRowOfParagraph(doc, par + 1)) args.BeforeRow = doc.HandleOf(next);
  PerformOperation(doc, OpCode::InsertAtTableMarker, args);
  form.AfterEdit();
  return true;
}

// Enter selects the shown instances only when the option lets the Enter key do so; it types
// nothing then.
bool EnterSelectsShownInstances(TDocForm& form) {
  return (EditOptions().Flags & kEnterSelectsInstancesBit) != 0 && SelectShownInstances(form);
}

// Tab goes to the next cell (a new row after the last cell), Shift+Tab to the previous one.
bool MoveBetweenCells(TDocForm& form, bool backwards) {
  TDoc& doc = form.Document();
  const int32_t par = doc.Caret.Par;
  if (!IsTableParagraph(doc, par)) return false;
  if (backwards) {
    MoveToPreviousCell(doc, par);
    form.AfterCaretMove();
    return true;
  }
  TCellMoveArgs args;
  args.Par = par;
  PerformOperation(doc, OpCode::MoveToNextCell, args);
  form.AfterEdit();
  return true;
}

// Backspace at the very start of a list item takes its list formatting away instead of
// joining it to the paragraph before; a list that its style gives is only reported.
bool RemoveListAtStart(TDocForm& form) {
  TDoc& doc = form.Document();
  if (HasSelection(doc) || doc.Caret.Offset != 0) return false;
  if (!doc.Paragraph(doc.Caret.Par).HasListLabel()) return false;
  if (CanFormatListDirectly(doc)) {
    PerformOperation(doc, OpCode::RemoveListFormatting, TNoArgs{});
    form.AfterEdit();
  }
  return true;
}

}  // namespace

bool SelectShownInstances(TDocForm& form) {
  TDoc& doc = form.Document();
  if (!IsMatchHighlightShown(doc)) return false;
  SelectHighlightedMatches(doc);
  form.AfterCaretMove();
  return true;
}

bool HandleContextKey(TDocForm& form, platform::TVirtualKey key, platform::TShiftState shift) {
  using namespace platform;
  const TShiftState modifiers = shift & (ShiftState::Shift | ShiftState::Ctrl | ShiftState::Alt);
  switch (key) {
    case Vk::Return:
      return modifiers == 0 && (InsertRowAtRowEnd(form) || EnterSelectsShownInstances(form));
    case Vk::Tab:
      if (modifiers != 0 && modifiers != ShiftState::Shift) return false;
      return MoveBetweenCells(form, modifiers == ShiftState::Shift);
    case Vk::Back:
      return modifiers == 0 && RemoveListAtStart(form);
    default:
      return false;
  }
}

int32_t KeystrokeSoundEvent(uint32_t keyCode) {
  if (keyCode == 32) return 12300;
  if (keyCode >= '0' && keyCode <= '9') return 12200 + int32_t(keyCode - '0');
  if (keyCode == 96) return 12200;
  if (keyCode >= 'A' && keyCode <= 'Z') return 12100 + int32_t(keyCode - 'A');
  if (keyCode >= 'a' && keyCode <= 'z') return 12100 + int32_t(keyCode - 'a');
  return 0;
}

}  // namespace qlx
