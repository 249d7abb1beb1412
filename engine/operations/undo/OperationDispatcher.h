// The one entry through which commands, the document window, dialogs and side panels change
// a document: PerformOperation opens an operation named for the user, runs the operation
// that the code stands for with its typed argument record, closes it, and, when something
// was recorded and the document has a window, applies the post-actions and commits the step
// to the history. The editing families register their operations by code as they are built;
// a code with nothing registered refuses without recording anything.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>
#include <typeinfo>

namespace qlx {

class TDoc;

inline constexpr uint8_t kOperationCodeCount = 87;  // codes 0-86
inline constexpr uint8_t kUndoNameCount = 68;

// Operation codes by name.
namespace OpCode {
inline constexpr uint8_t ChangePageSettings = 0;
inline constexpr uint8_t FormatParagraphs = 1;
inline constexpr uint8_t FormatFont = 2;
inline constexpr uint8_t StepFontProperty = 3;
inline constexpr uint8_t ApplyFormatBrush = 4;
inline constexpr uint8_t ShrinkPageCount = 5;
inline constexpr uint8_t FormatTabs = 6;
inline constexpr uint8_t ResetFormatting = 7;
inline constexpr uint8_t StepParagraphProperty = 8;
inline constexpr uint8_t ApplyStyle = 9;
inline constexpr uint8_t FormatDocumentStyles = 10;
inline constexpr uint8_t UpdateStyleFromSelection = 11;
inline constexpr uint8_t InsertFormattedText = 12;
inline constexpr uint8_t TypeText = 13;
inline constexpr uint8_t PasteDocument = 14;
inline constexpr uint8_t PasteScrapoBank = 15;
inline constexpr uint8_t DeleteText = 16;
inline constexpr uint8_t ReplaceTextRange = 17;
inline constexpr uint8_t CopyOrMoveFragment = 18;
inline constexpr uint8_t JoinParagraphs = 19;
inline constexpr uint8_t SplitParagraphs = 20;
inline constexpr uint8_t SortParagraphs = 21;
inline constexpr uint8_t MoveParagraphs = 22;
inline constexpr uint8_t ConvertSelectedText = 23;
inline constexpr uint8_t ChangeDefaultLanguage = 24;
inline constexpr uint8_t AutoCorrectAfterTypedChar = 25;
inline constexpr uint8_t AutoCorrectAtPosition = 26;
inline constexpr uint8_t FormatSections = 27;
inline constexpr uint8_t InsertBookmark = 28;
inline constexpr uint8_t RemoveBookmark = 29;
inline constexpr uint8_t MarkIndexEntry = 30;
inline constexpr uint8_t MarkAllIndexEntries = 31;
inline constexpr uint8_t SetFieldCode = 32;
inline constexpr uint8_t DeactivateHyperlink = 33;
inline constexpr uint8_t DeactivateSelectedHyperlinks = 34;
inline constexpr uint8_t InsertHyperlink = 35;
inline constexpr uint8_t ShowHyperlinkAddresses = 36;
inline constexpr uint8_t GenerateTableOfContents = 37;
inline constexpr uint8_t DeactivateTableOfContents = 38;
inline constexpr uint8_t InsertFieldObjectAtCaret = 39;
inline constexpr uint8_t InsertField = 40;
inline constexpr uint8_t UpdateFields = 41;
inline constexpr uint8_t RemoveFields = 42;
inline constexpr uint8_t ChangeSectionBreak = 43;
inline constexpr uint8_t ToggleSameAsPrevious = 44;
inline constexpr uint8_t MergeSections = 45;
inline constexpr uint8_t InsertSymbol = 46;
inline constexpr uint8_t SetPageNumbers = 47;
inline constexpr uint8_t CreateEnvelope = 48;
inline constexpr uint8_t ChangeHyphenationOptions = 49;
inline constexpr uint8_t ChangeFieldTypes = 50;
inline constexpr uint8_t ApplyList = 51;
inline constexpr uint8_t RemoveListFormatting = 52;
inline constexpr uint8_t RemoveList = 53;
inline constexpr uint8_t RestartList = 54;
inline constexpr uint8_t ConvertListNumbersToText = 55;
inline constexpr uint8_t ReducePictureColors = 56;
inline constexpr uint8_t ChangeListLabelSize = 57;
inline constexpr uint8_t FormatAutoList = 58;
inline constexpr uint8_t InsertNote = 59;
inline constexpr uint8_t ConvertNotes = 60;
inline constexpr uint8_t InsertTable = 61;
inline constexpr uint8_t MoveToNextCell = 62;
inline constexpr uint8_t FormatTableRows = 63;
inline constexpr uint8_t MergeCells = 64;
inline constexpr uint8_t SplitCells = 65;
inline constexpr uint8_t SplitTable = 66;
inline constexpr uint8_t DeleteCells = 67;
inline constexpr uint8_t DistributeRowsEvenly = 68;
inline constexpr uint8_t DistributeColumnsEvenly = 69;
inline constexpr uint8_t InsertAtTableMarker = 70;
inline constexpr uint8_t InsertRowsAbove = 71;
inline constexpr uint8_t InsertRowsBelow = 72;
inline constexpr uint8_t InsertColumnsLeft = 73;
inline constexpr uint8_t InsertColumnsRight = 74;
inline constexpr uint8_t InsertCells = 75;
inline constexpr uint8_t AlignTableWithPrevious = 76;
inline constexpr uint8_t ConvertTableToText = 77;
inline constexpr uint8_t ConvertTextToTable = 78;
inline constexpr uint8_t ChangeDocumentProperties = 79;
inline constexpr uint8_t GenerateIndex = 80;
inline constexpr uint8_t LockSelection = 81;
inline constexpr uint8_t SetNoteSeparator = 82;
inline constexpr uint8_t BeginOvertypeMulSelection = 83;
inline constexpr uint8_t SetFastNavigationMarks = 84;
inline constexpr uint8_t FormatShape = 85;
inline constexpr uint8_t FormatDropCaps = 86;
}  // namespace OpCode

// The text of an undo name (index 0-67); "operation" outside the table.
std::string_view UndoNameText(uint8_t index);
// The undo name a code sets itself (0, "operation", for codes that leave it to the caller).
uint8_t DefaultUndoNameOfCode(uint8_t code);
// Whether the code's operation changes text (text sub-operations then remember edit places).
bool CodeChangesText(uint8_t code);

// Base of the argument records. Each operation family declares the record of its codes
// next to its operation; the dispatcher checks the record's type before it runs anything.
struct TOperationArgs {
  virtual ~TOperationArgs() = default;
};
// The record of codes that take no arguments.
struct TNoArgs final : TOperationArgs {};

// What a code runs. Run records its changes as sub-operations and reports nothing; UndoName
// (optional) picks the name from the arguments for codes whose name depends on them;
// FollowUp (optional) runs after the step was committed, through PerformChained.
struct TOperationEntry {
  std::function<void(TDoc&, const TOperationArgs&)> Run;
  std::function<uint8_t(const TOperationArgs&)> UndoName;
  std::function<void(TDoc&, const TOperationArgs&)> FollowUp;
};

// Registers the operation of a code with its argument record type; a call with a record of
// another type is refused. Replaces what was registered before.
template <class TArgs>
void RegisterOperation(uint8_t code, std::function<void(TDoc&, const TArgs&)> run,
                       std::function<uint8_t(const TArgs&)> undoName = {},
                       std::function<void(TDoc&, const TArgs&)> followUp = {});
void RegisterOperationEntry(uint8_t code, const std::type_info& argsType, TOperationEntry entry);
void UnregisterOperation(uint8_t code);
bool IsOperationRegistered(uint8_t code);

// Runs operation `code`. False when the code is unknown or not built yet, or the record has
// the wrong type: then nothing runs, nothing is recorded and the document is unchanged.
// False too when the operation refused (RefuseOperation): it changed nothing.
// Whether the step recorded anything is the document's last-operation-recorded flag.
bool PerformOperation(TDoc& doc, uint8_t code, const TOperationArgs& args);
inline bool PerformOperation(TDoc& doc, uint8_t code) { return PerformOperation(doc, code, TNoArgs{}); }
// Called by a running operation whose rules forbid what it was asked to do and which has
// changed nothing: PerformOperation then reports failure instead of success.
void RefuseOperation(TDoc& doc);
// A follow-up of one command: runs under the given undo name and is chained to the step
// before it, so one Undo reverts both.
bool PerformChained(TDoc& doc, uint8_t code, const TOperationArgs& args, uint8_t undoName);

// A step of editing that is no single code (find and replace): `run` changes the document
// through the editing primitives inside one operation under the undo name, with everything
// PerformOperation does around a code. True when the step recorded something (then it is
// the history's last step when the document keeps one).
bool PerformEditStep(TDoc& doc, uint8_t undoName, const std::function<void(TDoc&)>& run);

// The caller's undo name for the next step that commits (kNoPendingUndoName = none).
void SetPendingUndoName(TDoc& doc, uint8_t undoName);

// An error that escapes an operation: the operation has been closed and dropped; the
// handler offers the emergency save and closes the document. Without a handler installed
// the error propagates to the caller.
using TOperationErrorHandler = std::function<void(TDoc& doc, std::exception_ptr error)>;
void SetOperationErrorHandler(TOperationErrorHandler handler);

// ---- implementation of the template ----
template <class TArgs>
void RegisterOperation(uint8_t code, std::function<void(TDoc&, const TArgs&)> run,
                       std::function<uint8_t(const TArgs&)> undoName,
                       std::function<void(TDoc&, const TArgs&)> followUp) {
  TOperationEntry e;
  e.Run = [run](TDoc& doc, const TOperationArgs& a) { run(doc, static_cast<const TArgs&>(a)); };
  if (undoName) e.UndoName = [undoName](const TOperationArgs& a) { return undoName(static_cast<const TArgs&>(a)); };
  if (followUp)
    e.FollowUp = [followUp](TDoc& doc, const TOperationArgs& a) { followUp(doc, static_cast<const TArgs&>(a)); };
  RegisterOperationEntry(code, typeid(TArgs), std::move(e));
}

}  // namespace qlx
