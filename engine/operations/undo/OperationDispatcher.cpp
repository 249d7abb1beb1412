#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/InPlaceEdits.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationModes.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/tables/TableQueries.h"

#include <array>
#include <optional>
#include <typeindex>
#include <utility>

namespace qlx {

namespace {

constexpr std::array<std::string_view, kUndoNameCount> kUndoNames = {
    "operation", "change page settings", "save selection to file", "save picture to file",
    "shrink page count", "format paragraph", "format tabs", "apply style", "format document styles",
    "font format", "format brush", "highlight", "font color", "paste", "paste all formatting",
    "text input", "insert symbol", "insert picture", "insert file", "insert function", "delete text",
    "Drag & Drop", "replace text", "Find/Replace", "join paragraphs", "split paragraphs",
    "sort paragraphs", "update style", "convert between keyboard layouts", "upper case", "lower case",
    "invert case", "change case (sentence)", "change case (heading)", "calculate expression",
    "format picture", "apply document template", "spellcheck", "change language",
    "change default language", "AutoCorrect", "format sections", "format bookmarks",
    "format hyperlinks", "deactivate hyperlinks", "Table Of Contents", "insert field", "remove fields",
    "update fields", "change section break", "Header and Footer", "Same as Previous", "Page Numbers",
    "Envelope", "Add to Clip Library", "Insert Clip", "Hyphenation", "Lists", "move paragraphs",
    "footnotes/endnotes", "thesaurus", "format table", "change document properties", "index",
    "lock/unlock selection", "horizontal line", "fast navigation", "drop caps"};

// The name each code sets itself, by code. Codes 7, 8, 10 and 23 choose among several by
// their arguments (their operations register the choice); this is the name without one.
constexpr std::array<uint8_t, kOperationCodeCount> kCodeNames = {
    1,  5,  9,  9,  10, 4,  6,  9,  5,  7,   // 0-9
    7,  27, 15, 15, 13, 13, 20, 15, 13, 24,  // 10-19
    25, 26, 58, 28, 39, 40, 40, 41, 42, 42,  // 20-29
    63, 63, 0,  43, 44, 43, 43, 45, 47, 46,  // 30-39
    46, 48, 47, 49, 51, 41, 16, 52, 53, 56,  // 40-49
    48, 57, 57, 57, 57, 57, 35, 57, 57, 59,  // 50-59
    59, 61, 61, 61, 61, 61, 61, 61, 61, 61,  // 60-69
    61, 61, 61, 61, 61, 61, 40, 61, 61, 62,  // 70-79
    63, 64, 41, 0,  0,  35, 67};             // 80-86

struct TRegistered {
  std::type_index Args;
  TOperationEntry Entry;
};
std::array<std::optional<TRegistered>, kOperationCodeCount>& Registry() {
  static std::array<std::optional<TRegistered>, kOperationCodeCount> registry;
  return registry;
}

THook<TOperationErrorHandler> gErrorHandlerHook{"operations: the emergency save when one fails", THookFiller::Program};
THook<TOperationErrorHandler>& ErrorHandler() { return gErrorHandlerHook; }

// Codes 0, 5 and 11 change what the page looks like, not where the user is working, so the
// view stays where it is.
bool KeepsView(uint8_t code) { return code == 0 || code == 5 || code == 11; }

// Clears the flags of a running operation whatever way it ends.
void EndRunningFlags(TDoc& doc) {
  doc.SetModeFlag(OpMode::OperationRunning, false);
  doc.SetModeFlag(OpMode::RulersNeedRefresh, false);
  doc.SetModeFlag(OpMode::EditingInProgress, false);
  doc.SetModeFlag(OpMode::TextBeingChanged, false);
}

}  // namespace

std::string_view UndoNameText(uint8_t index) { return index < kUndoNameCount ? kUndoNames[index] : kUndoNames[0]; }

uint8_t DefaultUndoNameOfCode(uint8_t code) { return code < kOperationCodeCount ? kCodeNames[code] : 0; }

bool CodeChangesText(uint8_t code) {
  if (code >= 12 && code <= 20) return true;
  switch (code) {
    case 37: case 39: case 40: case 46: case 48: case 59: case 61: case 64: case 65: case 66: case 67:
    case 70: case 71: case 72: case 73: case 74: case 75: case 77: case 78:
      return true;
    default:
      return false;
  }
}

void RegisterOperationEntry(uint8_t code, const std::type_info& argsType, TOperationEntry entry) {
  if (code >= kOperationCodeCount) return;
  Registry()[code].emplace(TRegistered{std::type_index(argsType), std::move(entry)});
}

void UnregisterOperation(uint8_t code) {
  if (code < kOperationCodeCount) Registry()[code].reset();
}

bool IsOperationRegistered(uint8_t code) { return code < kOperationCodeCount && Registry()[code].has_value(); }

void SetPendingUndoName(TDoc& doc, uint8_t undoName) { History(doc).PendingUndoName = undoName; }

void RefuseOperation(TDoc& doc) { History(doc).Refused = true; }

void SetOperationErrorHandler(TOperationErrorHandler handler) { ErrorHandler() = std::move(handler); }

namespace {

// Lists added for a step (by the step itself or by its command just before it) go with the
// step: its undo holds them. A step that recorded nothing leaves them as they are.
void RecordAddedLists(TDoc& doc) {
  TOperation* open = History(doc).OpenOperation();
  if (open == nullptr || open->IsEmpty()) return;
  std::vector<TObjHandle> added = doc.TakeAddedLists();
  if (added.empty()) return;
  auto sub = std::make_unique<TAddedListsOperation>(doc);
  sub->Lists = std::move(added);
  open->Add(std::move(sub));
}

// What one step runs and how: the work, its name, and what PerformOperation decides by code.
struct TStepRun {
  uint8_t UndoName = 0;
  bool ChangesText = false;
  bool KeepsView = false;
  std::function<void(TDoc&)> Run;
  std::function<void(TDoc&)> FollowUp;
};

// The one body of every recorded step: the guard, the running flags, the open operation,
// the post-actions and the commit, and the clean close when an error escapes.
bool RunRecordedStep(TDoc& doc, const TStepRun& step) {
  TUndoHistory& h = History(doc);
  // A nested call has its own refusal; the caller's comes back afterwards.
  const bool outerRefused = std::exchange(h.Refused, false);
  const std::size_t modeDepth = doc.ModeStackDepth();
  const std::size_t openDepth = h.OpenStack.size();
  doc.BeginGuardedOperation();
  doc.SetModeFlag(OpMode::OperationRunning, true);
  doc.SetModeFlag(OpMode::EditingInProgress, true);
  doc.SetModeFlag(OpMode::LastOperationRecorded, false);
  doc.SetModeFlag(OpMode::CaretNeedsRebuilding, false);

  std::unique_ptr<TOperation> op;
  try {
    TOperation& open = BeginOperation(doc, 0);
    open.UndoName = step.UndoName;
    if (step.ChangesText) doc.SetModeFlag(OpMode::TextBeingChanged, true);
    step.Run(doc);
    // Steps also change paragraphs between their records (a split paragraph takes its cell's
    // format, a normalisation rewrites rows): what the table queries cached while the step
    // ran describes a table that is gone. The layout that follows must locate cells afresh.
    ClearTableCaches(doc);
    RecordAddedLists(doc);
    op = EndOperation(doc);
    doc.SetModeFlag(OpMode::TextBeingChanged, false);
    const bool recorded = op && !op->IsEmpty();
    doc.SetModeFlag(OpMode::LastOperationRecorded, recorded);
    if (recorded && h.HasWindow) {
      if (step.KeepsView) doc.PushModeFlagOn(OpMode::KeepView);
      ApplyPostActions(doc);
      if (step.KeepsView) doc.PopModeFlag();
      if (h.PendingUndoName != kNoPendingUndoName) {
        op->UndoName = h.PendingUndoName;
        h.PendingUndoName = kNoPendingUndoName;
      }
      CommitOperation(doc, std::move(op));
      doc.SetModeFlag(OpMode::UntouchedNewDocument, false);
      if (step.FollowUp) step.FollowUp(doc);
      doc.SetModeFlag(OpMode::LastOperationRecorded, true);
    } else if (recorded) {
      // Scratch documents keep no history, and nothing shows their post-actions.
      doc.OuterPostActions.Clear();
      TakeInPlaceEdit(doc.OuterPostActions);
      h.RenumberPending = false;
    }
    op.reset();
  } catch (...) {
    // Close the operation cleanly: the open operations of this call, the mode flags it
    // pushed and its running state go, so the document can be saved or closed.
    while (h.OpenStack.size() > openDepth) h.OpenStack.pop_back();
    op.reset();
    while (doc.ModeStackDepth() > modeDepth) doc.PopModeFlag();
    EndRunningFlags(doc);
    doc.SetModeFlag(OpMode::LastOperationRecorded, false);
    doc.EndGuardedOperation();
    h.Refused = outerRefused;
    FreeOrphanedRangeObjects(doc);
    if (!ErrorHandler()) throw;
    ErrorHandler()(doc, std::current_exception());
    return true;
  }
  doc.EndGuardedOperation();
  EndRunningFlags(doc);
  // Range objects whose marks this step took out for good go now that nothing is open.
  FreeOrphanedRangeObjects(doc);
  return !std::exchange(h.Refused, outerRefused);
}

}  // namespace

bool PerformOperation(TDoc& doc, uint8_t code, const TOperationArgs& args) {
  // A code not built yet (or a record of the wrong type) refuses before anything is touched:
  // no flags change, nothing is recorded, the history stays as it was.
  if (code >= kOperationCodeCount || !Registry()[code]) return false;
  const TRegistered& reg = *Registry()[code];
  if (reg.Args != std::type_index(typeid(args))) return false;
  const TOperationEntry entry = reg.Entry;  // a nested call may register anew
  TStepRun step;
  step.UndoName = entry.UndoName ? entry.UndoName(args) : DefaultUndoNameOfCode(code);
  step.ChangesText = CodeChangesText(code);
  step.KeepsView = KeepsView(code);
  step.Run = [&](TDoc& d) { entry.Run(d, args); };
  if (entry.FollowUp) step.FollowUp = [&](TDoc& d) { entry.FollowUp(d, args); };
  return RunRecordedStep(doc, step);
}

bool PerformEditStep(TDoc& doc, uint8_t undoName, const std::function<void(TDoc&)>& run) {
  TStepRun step;
  step.UndoName = undoName;
  step.ChangesText = true;
  step.Run = run;
  RunRecordedStep(doc, step);
  return doc.ModeFlag(OpMode::LastOperationRecorded) != 0;
}

bool PerformChained(TDoc& doc, uint8_t code, const TOperationArgs& args, uint8_t undoName) {
  SetPendingUndoName(doc, undoName);
  const bool ran = PerformOperation(doc, code, args);
  // A refused follow-up must not rename the next step.
  History(doc).PendingUndoName = kNoPendingUndoName;
  if (ran) ChainLastOperation(doc);
  return ran;
}

}  // namespace qlx
