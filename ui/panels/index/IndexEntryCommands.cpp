/*
 * Runs the index-entry commands through an executor that claims their ids, decides whether each is
 * allowed, and carries it out on the command's target document. New entries come from the dialog,
 * while go to, edit and delete work on the rows of the Index panel. After a change the code hands
 * the panel the handle of the entry to choose and requests a refresh, and the panel picks that
 * entry when it next updates.
 */
#include "ui/panels/index/IndexEntryCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/operations/objects/ContentsAndIndex.h"
#include "engine/operations/objects/FieldEvaluation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/selection/ViewStates.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/forms/MessageDialogs.h"
#include "ui/dialogs/insert/IndexEntryDialog.h"
#include "ui/panels/index/IndexAutoMark.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/mouse/HeaderFooterEditing.h"
#include "ui/document/window/DocForm.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/index/IndexPanel.h"
#include "ui/commands/AvailabilityReasons.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>

namespace qlx {
namespace {

// 5300 and 5301 run the same code. The panel's list is built with its own constants for 5320 and
// 5310, so those values must stay equal in both places.
constexpr int32_t kNewIndexEntry = 5300, kPanelNewIndexEntry = 5301, kIndexAutoMark = 5303, kEditIndexEntry = 5305, kDeleteIndexEntries = 5310,
                  kGoToIndexEntry = 5320;
constexpr uint8_t kIndexEntryUndoName = 63;  // "index"
// "there are no index entries in the document", "multiple index entries are selected in the
// Control Board above"
constexpr uint8_t kNoIndexEntriesReason = 92, kManyIndexEntriesChosenReason = 93;
constexpr const char* kEntriesAddedMessage = "New entries added: %d";

String TrimmedIndexText(StringView text) {
  std::size_t first = 0, last = text.size();
  while (first < last && (text[first] == u' ' || text[first] == u'\t')) ++first;
  while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t')) --last;
  return String(text.substr(first, last - first));
}

// The text New index entry offers: the selection's first range within one paragraph, or the
// word at the caret.
String IndexEntrySourceText(TDoc& doc) {
  if (HasSelection(doc)) {
    const TDocRange range = doc.Selection().GetRange(0);
    // A range from paragraph 3 to paragraph 4 gives an empty text, and the word at the caret is
    // not tried in its place.
    return range.Start.Par == range.End.Par ? TrimmedIndexText(GetRangeText(doc, range, 0)) : String();
  }
  return TrimmedIndexText(GetSpanText(doc, GetWordAtPos(doc, doc.Caret), 0));
}

// The entry just marked: the one with the code at the start of the selection (or the caret),
// else the first with the code.
TObjHandle MarkedEntryWithCode(TDoc& doc, StringView code, const TDocPos& at) {
  // Several entries can carry the same code, so the position decides between them; the first match
  // is kept in case none starts there. With no match at all the answer is kNoObject.
  TObjHandle any = kNoObject;
  for (TObjHandle entry : CollectIndexEntries(doc, false)) {
    const TField* field = doc.RangeObjectOf(entry);
    if (!field || field->Code != code) continue;
    if (SamePos(FieldRange(doc, entry).Start, at)) return entry;
    if (any == kNoObject) any = entry;
  }
  return any;
}

void ChoosePanelEntryAfterUpdate(TObjHandle entry) {
  if (TIndexPanel* panel = IndexPanelIfMade()) panel->ChooseAfterUpdate(entry);
  RequestUIUpdate();
}

// The dialog takes the proposed code and hands the user's version back in the same variable. A
// result other than Mark or MarkAll leaves the document unchanged.
void NewIndexEntryWithDialog(TDoc& doc) {
  const String source = IndexEntrySourceText(doc);
  String code = NewIndexEntryCode(doc);
  const int result = ExecuteXEDialog(doc, code, false);
  if (result == XEResult::Mark) {
    // Taken before the operation, because the new entry is looked for afterwards at the place
    // where the selection or caret stood.
    const TDocPos at = HasSelection(doc) ? doc.Selection().GetRange(0).Start : doc.Caret;
    TMarkIndexEntryArgs args;
    args.Code = code;
    SetPendingUndoName(doc, kIndexEntryUndoName);
    PerformOperation(doc, OpCode::MarkIndexEntry, args);
    // Brings the range objects up to date before the search below, which has to find the field
    // just inserted.
    UpdateRangeObjects(doc);
    ChoosePanelEntryAfterUpdate(MarkedEntryWithCode(doc, code, at));
  } else if (result == XEResult::MarkAll) {
    const std::size_t before = CollectIndexEntries(doc, false).size();
    TMarkAllIndexEntriesArgs args;
    // The occurrences searched are those of the text the dialog started from; without one,
    // those of the entry typed.
    args.Texts.push_back(source.empty() ? TrimmedIndexText(ParseXEFieldCode(code).Entry) : source);
    args.Codes.push_back(code);
    SetPendingUndoName(doc, kIndexEntryUndoName);
    PerformOperation(doc, OpCode::MarkAllIndexEntries, args);
    RefreshFormAfterCommand(doc);
    const std::size_t after = CollectIndexEntries(doc, false).size();
    ShowInformationFmtInt(kEntriesAddedMessage, static_cast<int>(after > before ? after - before : 0));
  }
  RequestUIUpdate();
}

void FocusDocumentWindow(TDoc& doc) {
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* form = dispatcher->FormOf(doc)) form->SetFocus();
}

void GoToPanelIndexEntry(TDoc& doc, TIndexPanel& panel) {
  const TObjHandle entry = panel.CurrentEntry();
  // The list may be waiting for an update, or its entry may have left the document since it was
  // filled; in both cases the caret stays where it is.
  if (!panel.ItemsValid() || entry == kNoObject || !doc.RangeObjectOf(entry)) return;
  CommitHoverPreview(doc, false);
  // The caret is about to be set to the entry's place, so any header or footer editing is left
  // first.
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* form = dispatcher->FormOf(doc)) LeaveHeaderFooterEditing(*form);
  const TDocPos start = FieldRange(doc, entry).Start;
  doc.Selection().Clear();
  doc.Caret = start;
  RefreshFormAfterCommand(doc);
  // Asks for the same entry again, so that the refresh caused by the move keeps it current.
  panel.ChooseAfterUpdate(entry);
  FocusDocumentWindow(doc);
  RequestUIUpdate();
}

void EditPanelIndexEntry(TDoc& doc, TIndexPanel& panel) {
  const TObjHandle entry = panel.CurrentEntry();
  const TField* field = doc.RangeObjectOf(entry);
  if (!field) return;
  String code = field->Code;
  // The dialog edits a copy of the code. Cancelling it, or confirming an unchanged code, returns
  // here and so adds no Undo step.
  if (ExecuteXEDialog(doc, code, true) != XEResult::Mark || code == field->Code) return;
  TSetFieldCodeArgs args;
  args.Object = entry;
  args.Text = code;
  SetPendingUndoName(doc, kIndexEntryUndoName);
  PerformOperation(doc, OpCode::SetFieldCode, args);
  // The choice is made by handle, not by row, since an edited text can move the entry to another
  // place in a list sorted by name.
  panel.ChooseAfterUpdate(entry);
  RefreshFormAfterCommand(doc);
  RequestUIUpdate();
}

// Every chosen entry goes in one step for Undo; the first unchosen one after the current
// row (or before it, at the end of the list) stays chosen.
void DeletePanelIndexEntries(TDoc& doc, TIndexPanel& panel) {
  const std::vector<int32_t> chosen = panel.ChosenItems();
  if (chosen.empty()) return;
  // A reference to the panel's own list, which its next update replaces. The handles to delete and
  // the one to keep are therefore both picked out before the operation.
  const std::vector<TObjHandle>& entries = panel.Entries();
  std::vector<bool> isChosen(entries.size(), false);
  for (int32_t i : chosen) isChosen[static_cast<std::size_t>(i)] = true;
  // The first loop searches from the current row down, starting at 0 when there is none. If it
  // finds nothing, every row from there to the end is chosen, so the second loop, going up from
  // the end, stops at the nearest unchosen row above. Of five entries with rows 1 and 2 chosen and
  // row 2 current, row 3 is kept; with rows 3 and 4 chosen and row 4 current, row 2 is. If all are
  // chosen, kept stays kNoObject.
  TObjHandle kept = kNoObject;
  const int32_t count = static_cast<int32_t>(entries.size());
  for (int32_t i = std::max(0, panel.CurrentItem()); i < count && kept == kNoObject; ++i)
    if (!isChosen[static_cast<std::size_t>(i)]) kept = entries[static_cast<std::size_t>(i)];
  for (int32_t i = count - 1; i >= 0 && kept == kNoObject; --i)
    if (!isChosen[static_cast<std::size_t>(i)]) kept = entries[static_cast<std::size_t>(i)];
  TRemoveFieldsArgs args;
  for (int32_t i : chosen) args.Objects.push_back(entries[static_cast<std::size_t>(i)]);
  SetPendingUndoName(doc, kIndexEntryUndoName);
  PerformOperation(doc, OpCode::RemoveFields, args);
  panel.ChooseAfterUpdate(kept);
  RefreshFormAfterCommand(doc);
  RequestUIUpdate();
}

bool IsPanelIndexEntryCommand(int32_t id) {
  return id == kEditIndexEntry || id == kDeleteIndexEntries || id == kGoToIndexEntry;
}

// Claims picks the commands handled here, Allowed answers whether one can be used now, and Run
// looks the document up again for itself before acting.
class TIndexEntryCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override {
    return IsPanelIndexEntryCommand(id) || id == kNewIndexEntry || id == kPanelNewIndexEntry || id == kIndexAutoMark;
  }
  bool Allowed(int32_t id) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return false;  // reason 0: no document
    // The commands that create entries need just a document; the checks below are for those that
    // need an entry to exist.
    if (id == kNewIndexEntry || id == kPanelNewIndexEntry || id == kIndexAutoMark) return true;
    if (CollectIndexEntries(*doc, false).empty()) return Refuse(kNoIndexEntriesReason);
    TIndexPanel* panel = IndexPanelIfMade();
    // Delete takes any number of chosen entries, while go to and edit act on the current one and
    // are refused when several are chosen. If the panel was never made this check is passed over,
    // and Run then returns without doing anything.
    if (id != kDeleteIndexEntries && panel && panel->ChosenItems().size() > 1) return Refuse(kManyIndexEntriesChosenReason);
    return true;
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    if (id == kNewIndexEntry || id == kPanelNewIndexEntry) {
      EndHoverPreview(*doc);
      NewIndexEntryWithDialog(*doc);
      return;
    }
    if (id == kIndexAutoMark) {
      EndHoverPreview(*doc);
      IndexAutoMarkCommand(*doc);
      return;
    }
    TIndexPanel* panel = IndexPanelIfMade();
    if (!panel) return;
    // The panel acts on what it shows now, not on what a pending refresh would show.
    if (UIUpdateRequested()) UpdateUI();
    // Go to is left out because it commits the preview itself, after checking that its entry still
    // exists.
    if (id != kGoToIndexEntry) EndHoverPreview(*doc);
    switch (id) {
      case kGoToIndexEntry: GoToPanelIndexEntry(*doc, *panel); return;
      case kEditIndexEntry: EditPanelIndexEntry(*doc, *panel); return;
      case kDeleteIndexEntries: DeletePanelIndexEntries(*doc, *panel); return;
      default: return;
    }
  }

 private:
  // Answers false so that Allowed can give the reason and the refusal in one return.
  static bool Refuse(uint8_t reason) {
    RefuseCommand(reason);
    return false;
  }
};

}  // namespace

// With " Paris " selected the code is XE "Paris". With no usable text the quotes are empty, but
// the result still has the form of an XE code.
String NewIndexEntryCode(TDoc& doc) { return u"XE \"" + EscapeFieldCodeText(IndexEntrySourceText(doc)) + u"\""; }

void InstallIndexEntryCommands(TCommandManager& manager) {
  PutExecutorInFront<TIndexEntryCommands>(manager, TCommandRange::EditInsert);
}

}  // namespace qlx
