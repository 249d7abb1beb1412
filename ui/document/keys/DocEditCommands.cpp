/*
 * Runs the editing commands on the command target document and answers whether they are available.
 * Execute settles the Scrapo bank switches first, then passes clipboard commands on, and only then
 * chooses among deleting, undoing, selecting and typing. Typing and deleting fill an argument
 * record and go through PerformOperation; the document's form hears of the change afterwards
 * through AfterEditOf. Whether a deletion removes what parts two tables is asked before it runs,
 * because that text is gone afterwards, and the tables are joined after it.
 */
#include "ui/document/keys/DocEditCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/text/Typing.h"
#include "ui/document/clipboard/ClipboardCommands.h"
#include "ui/document/keys/DuplicateSelection.h"
#include "ui/document/keys/TablesJoinedByDeletion.h"
#include "ui/document/keys/TypedCharFollowUps.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/RefreshRequest.h"
#include "ui/sounds/SoundEvents.h"

#include <array>

namespace qlx {
namespace {

constexpr uint8_t kTypingBreakFlag = 47;
constexpr uint32_t kBackspaceDeleteFlags = 0x800;
constexpr uint32_t kForwardDeleteFlags = DeleteFlag::MayTakeLastMark;

// Characters typed by the commands 3000-3027 (0: none).
constexpr std::array<char16_t, 28> kSpecialCharacters = {
    13,   11,   12,   9,    169,  174,  8482, 160,  8209, 173,  8230, 8212, 8211, 39,
    8216, 8217, 8220, 8221, 171,  187,  8222, 8220, 15,   167,  182,  8195, 8194, 8197};

// Leaves the reason with the command manager just before IsEnabled answers false; without a
// manager the refusal stands but carries no reason.
void RefuseEdit(uint8_t reason) {
  if (TCommandManager* manager = GetCommandManager()) manager->SetUnavailableReason(reason);
}

// A document without a form, or a program without a dispatcher, simply gets no refresh; the edit
// itself stands.
void AfterEditOf(TDoc& doc) {
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* form = dispatcher->FormOf(doc)) form->AfterEdit();
}

// The mode flag covers this one operation only. Push and pop must stay paired, or later operations
// would run under a flag meant for this text.
void TypeTextAsOneStep(TDoc& doc, const String& text) {
  TTypeTextArgs args;
  args.Text = text;
  doc.PushModeFlagOn(kTypingBreakFlag);
  PerformOperation(doc, OpCode::TypeText, args);
  doc.PopModeFlag();
}

// A page or column break starts a paragraph of its own unless the caret already stands at
// one's start; a page break also ends its paragraph.
void TypeSpecialCharacter(TDoc& doc, int32_t id) {
  const char16_t c = SpecialCharacterOfCommand(id);
  if (c == 0) return;
  String text;
  // With a selection, the start of its first range decides whether a break needs a paragraph end
  // before it, not the caret, which may stand at the other end.
  const TDocPos at = HasSelection(doc) ? doc.Selection().GetRange(0).Start : doc.Caret;
  const bool isBreak = id == EditCmd::PageBreak || id == EditCmd::ColumnBreak;
  // A page break at offset 5 types a paragraph end, character 12 and another paragraph end; at
  // offset 0 the first one is left out. A column break at offset 5 types a paragraph end and
  // character 15, with nothing after it.
  if (isBreak && at.Offset > 0) text += u'\r';
  text += c == 13 ? u'\r' : c;
  if (id == EditCmd::PageBreak) text += u'\r';
  // An id that is unchanged after typing means no operation was recorded, and autocorrection must
  // not then work on a character that never arrived.
  const uint32_t before = LastOperationId(doc);
  TypeTextAsOneStep(doc, text);
  // Enter, a tab and the line break end words like any typed separator.
  if (LastOperationId(doc) != before && (c == 13 || c == 9 || c == 11)) AutocorrectTypedCharacter(doc, c);
}

// Start must not lie after end; DeleteWord swaps its two positions for the backward case to keep
// this order.
void DeleteRangeOf(TDoc& doc, const TDocPos& start, const TDocPos& end, uint32_t flags) {
  TDeleteTextArgs args;
  args.Start = start;
  args.End = end;
  args.Flags = flags;
  PerformOperation(doc, OpCode::DeleteText, args);
}

// Hands over the compound selection as a whole, so a selection of several ranges goes in one
// operation instead of one DeleteRangeOf call per range.
void DeleteSelectionOf(TDoc& doc) {
  TDeleteTextArgs args;
  args.Fragment = &doc.Selection();
  PerformOperation(doc, OpCode::DeleteText, args);
}

bool IsStoryStart(TDoc& doc, const TDocPos& pos) {
  return pos.Offset == 0 && pos.Par == GetCurrentStoryRange(doc).Start.Par;
}

// Without a selection this takes the one position after the caret; on a paragraph's mark that
// joins the next paragraph to this one.
void DeleteForward(TDoc& doc) {
  if (HasSelection(doc)) {
    DeleteSelectionOf(doc);
    return;
  }
  const TDocPos caret = doc.Caret;
  const TDocRange story = GetCurrentStoryRange(doc);
  TDocPos end = caret;
  ++end.Offset;
  // The story's last mark stays.
  if (caret.Par == story.End.Par && caret.Offset >= doc.Paragraph(caret.Par).Length - 1) return;
  // Length counts the paragraph mark. With Length 5 and the caret at 4, on the mark, the end
  // becomes 5 and is rewritten as offset 0 of the next paragraph; with the caret at 2 the range is
  // simply 2 to 3.
  if (end.Offset >= doc.Paragraph(caret.Par).Length) MakePos(caret.Par + 1, 0, end);
  DeleteRangeOf(doc, caret, end, kForwardDeleteFlags);
}

void DeleteBackward(TDoc& doc) {
  if (HasSelection(doc)) {
    DeleteSelectionOf(doc);
    return;
  }
  const TDocPos caret = doc.Caret;
  // Must come before the step back: at offset 0 of the story's first paragraph, the paragraph
  // before belongs to another story or does not exist.
  if (IsStoryStart(doc, caret)) return;
  TDocPos start = caret;
  // At offset 0 the range starts on the mark of the paragraph before, so deleting it joins the
  // two: if that paragraph has Length 5, the start is its offset 4.
  if (caret.Offset > 0)
    --start.Offset;
  else
    MakePos(caret.Par - 1, doc.Paragraph(caret.Par - 1).Length - 1, start);
  DeleteRangeOf(doc, start, caret, kBackspaceDeleteFlags);
}

// Both positions lie in one cell of a table, or both outside tables.
bool InSameTablePlace(TDoc& doc, const TDocPos& a, const TDocPos& b) {
  const bool aInTable = IsTableParagraph(doc, a.Par), bInTable = IsTableParagraph(doc, b.Par);
  // Two different paragraphs outside tables still count as one place, so deleting by word can join
  // ordinary paragraphs.
  if (aInTable != bInTable) return false;
  return !aInTable || InSameCell(doc, a.Par, b.Par);
}

// A selection only supplies the starting point here: the word is measured from the start of its
// first range, and the selected text is not deleted as such.
void DeleteWord(TDoc& doc, bool forward) {
  const TDocPos from = HasSelection(doc) ? doc.Selection().GetRange(0).Start : doc.Caret;
  const TDocPos to = forward ? GetNextWordStart(doc, from) : GetPreviousWordStart(doc, from);
  if (SamePos(from, to)) return;
  // A word ends at the edge of its cell or table: deleting across it would take a cell's or
  // a row's end with it.
  if (!InSameTablePlace(doc, from, to)) return;
  // The selection is dropped only once both checks have passed, so a deletion that is turned down
  // leaves it as it was.
  if (HasSelection(doc)) {
    doc.Caret = from;
    ClearSelection(doc, SelectFlag::NoUiRefresh);
  }
  if (forward)
    DeleteRangeOf(doc, from, to, DeleteFlag::MayTakeLastMark);
  else
    DeleteRangeOf(doc, to, from, 0);
  PlaySoundEvent(2300);
}

class TDocEditCommands final : public ICommandExecutor {
 public:
  void Execute(int32_t id, const TVarCommandParam*) override {
    // Handled before the document lookup because a bank switch needs no document; IsEnabled keeps
    // the same order.
    if (IsScrapoBankSwitch(id)) {
      FlipScrapoBankSwitch(id);
      RequestUIUpdate();
      return;
    }
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    // This runs before the clipboard branch, so clipboard commands clear the mark too; Undo, Redo
    // and Select All leave it alone.
    if (id != EditCmd::Undo && id != EditCmd::Redo && id != EditCmd::SelectAll) doc->OvertypeMulSelection = false;
    if (IsClipboardCommand(id)) {
      ExecuteClipboardCommand(*doc, id);
      AfterEditOf(*doc);
      return;
    }
    switch (id) {
      case EditCmd::Delete:
      case EditCmd::Backspace: {
        // Deleting all that stood between two tables makes them one.
        const bool forward = id == EditCmd::Delete;
        const bool joins = HasSelection(*doc) ? SelectionSeparatesTables(*doc)
                           : forward          ? ForwardDeleteSeparatesTables(*doc)
                                              : BackspaceSeparatesTables(*doc);
        if (forward) DeleteForward(*doc);
        else DeleteBackward(*doc);
        // JoinTablesAtCaret checks the place again, so if the deletion changed nothing, no tables
        // are joined.
        if (joins) JoinTablesAtCaret(*doc);
        PlaySoundEvent(2300);
        break;
      }
      case EditCmd::DeletePreviousWord: DeleteWord(*doc, false); break;
      case EditCmd::DeleteNextWord: DeleteWord(*doc, true); break;
      case EditCmd::SelectAll: SelectAll(*doc); break;
      case EditCmd::DuplicateSelection: DuplicateSelection(*doc); break;
      case EditCmd::Undo: UndoStep(*doc, true); PlaySoundEvent(2540); break;
      case EditCmd::Redo: RedoStep(*doc); PlaySoundEvent(2560); break;
      default: TypeSpecialCharacter(*doc, id); break;
    }
    AfterEditOf(*doc);
  }

  int CheckState(int32_t id) override { return ClipboardCommandCheckState(id); }

  bool IsEnabled(int32_t id) override {
    if (IsScrapoBankSwitch(id)) return true;
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return false;  // reason 0: no document
    if (IsClipboardCommand(id)) return IsClipboardCommandEnabled(*doc, id);
    switch (id) {
      case EditCmd::Undo:
        if (CanUndo(*doc)) return true;
        RefuseEdit(Reason::NothingToUndo);
        return false;
      case EditCmd::Redo:
        if (CanRedo(*doc)) return true;
        RefuseEdit(Reason::NothingToRedo);
        return false;
      // These stay available even where they would change nothing, such as Backspace at the start
      // of a story; the deleting functions make that check themselves.
      case EditCmd::Delete:
      case EditCmd::Backspace:
      case EditCmd::DeletePreviousWord:
      case EditCmd::DeleteNextWord:
      case EditCmd::SelectAll: return true;
      // The program's rules ask for a selection without objects first.
      case EditCmd::DuplicateSelection: return HasSelection(*doc);
      default:
        // Asks the same table that TypeSpecialCharacter types from, so a character command is
        // enabled exactly when it has something to type.
        if (SpecialCharacterOfCommand(id) != 0) return true;
        RefuseEdit(Reason::AreaNotAvailable);
        return false;
    }
  }
};

}  // namespace

// The id less 3000 is the index: 3007 gives entry 7, character 160. The upper bound follows the
// table's size, so 3028 gives 0, which the callers here read as no character command.
char16_t SpecialCharacterOfCommand(int32_t id) {
  if (id < 3000 || id >= 3000 + static_cast<int32_t>(kSpecialCharacters.size())) return 0;
  return kSpecialCharacters[static_cast<size_t>(id - 3000)];
}

std::unique_ptr<ICommandExecutor> MakeDocEditCommands() { return std::make_unique<TDocEditCommands>(); }

}  // namespace qlx
