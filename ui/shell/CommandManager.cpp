/*
 * Routes command identifiers to the executors that carry them out. An identifier's number picks
 * its range, the range picks an executor slot, and Dispatch asks that executor whether the command
 * is enabled before running it. While it is asked, a refusing executor can leave a reason code,
 * which is later turned into text. The code also holds the single manager instance and the
 * document that commands act on: a pushed override if there is one, otherwise whatever the
 * registered source returns.
 */
#include "ui/shell/CommandManager.h"

#include <cstdio>

namespace qlx {
namespace {

// Indexed directly by reason code, so the order must match the Reason values. An entry too many
// fails to compile, but a missing one leaves a null pointer at the end of the table.
constexpr const char* kReasonTexts[kReasonCount] = {
    "there is no active document",
    "the active document doesn't require saving",
    "none of the open documents require saving",
    "the current view mode is not \"Print Layout\"",
    "the active document has only one page",
    "there is no operation to undo",
    "there is no operation to redo",
    "nothing is selected in the active document",
    "the selected fragment in the active document contains only \"end of row\" characters",
    "the clipboard contains no data in any of the supported formats",
    "all items of the current selection are visible in the document window",
    "the active document contains multiple selection",
    "single paragraph selected",
    "the selection contains tables",
    "the selection includes the last paragraph mark of a footnote/endnote",
    "the selection contains complex bookmarks and fields",
    "the selection contains page, column or section breaks",
    "the active document is Scrapo Bank",
    "the Scrapo Bank is empty or not loaded",
    "no font format was previously copied",
    "no paragraph format was previously copied",
    "the Format Brush mode is on",
    "a header/footer is being edited",
    "footnotes/endnotes are selected",
    "the Print Preview mode is on",
    "this window element is disabled under the Full Screen mode",
    "the Draft (wrap to window) view is on",
    "you do not have at least two open documents",
    "there are no more locations in the Hyperlink History to go to",
    "the active header/footer is the first header/footer in the document",
    "multiple hyperlinks selected",
    "selected hyperlinks already display their associated URLs in the document",
    "multiple notes selected",
    "list items of different levels selected",
    "current bullet size is too small",
    "current number size is too small",
    "current bullet size is too big",
    "current number size is too big",
    "no list items of level 2 or higher selected",
    "no list items of level 8 or lower selected",
    "the required level of the current style-controlled list is not associated with a paragraph style",
    "selected list items don't have a picture bullet",
    "current list is style-controlled",
    "selected list items are the beginning of the list",
    "there is no preceding numbered list to resume",
    "the current selection doesn't contain multiple cells",
    "selected cells cannot be merged",
    "nonadjacent rows selected",
    "only one row selected",
    "the table contains a single row",
    "selected table columns cannot be distributed evenly",
    "the table contains vertically merged cells, and the table rows have different number of cells",
    "the table contains vertically merged cells, and cell edges aren't identical in all rows",
    "all the table rows have a single cell",
    "the Table of Contents doesn't include automatic page references",
    "the document contains no paragraphs associated with the \"Heading 1\" style",
    "the document contains no paragraphs associated with the \"Heading 1\" or \"Heading 2\" style",
    "the document contains no paragraphs associated with the \"Heading 1\"..\"Heading %d\" style",
    "some of the selected headings are of level 1, and can't be promoted even further",
    "some of the selected headings are of level %d, and can't be demoted even further",
    "there are no bookmarks in the document",
    "there is only one section in the document",
    "no section selected in the Control Board above",
    "the first document section selected in the Control Board above",
    "the last document section selected in the Control Board above",
    "no paragraphs are formatted with the \"%s\" style, or such paragraphs are part of currently unavailable portions of the document",
    "the \"%s\" style is the default style and cannot be deleted",
    "no list selected in the Control Board above",
    "all the items of the list selected in the Control Board above, are selected in the document",
    "the document selection already belongs to the list selected in the Control Board above",
    "the Format Palette is empty",
    "the default Format Palette is already loaded",
    "no clip selected in the Control Board above",
    "the active document is newly created, and doesn't have a corresponding file on a disk yet",
    "no font or paragraph format was previously copied",
    "no misspelt word selected",
    "selection contains fragments associated with different languages",
    "no footnote selected",
    "no endnote selected",
    "no note selected",
    "there are no document windows to minimize",
    "there are no document windows previously minimized by the \"Minimize all\" command",
    "no table selected",
    "no picture selected",
    "selected pictures display in line with text",
    "selected pictures contain too few different colors",
    "no section break selected",
    "no bulleted list selected",
    "no automatic list selected",
    "no header/footer selected",
    "only the table's first row or a contiguous sequence of the table's top rows can be repeated as header rows",
    "multiple bookmarks are selected in the Control Board above",
    "there are no index entries in the document",
    "multiple index entries are selected in the Control Board above",
    "no Table of Contents selected",
    "no index selected",
    "no selection locked",
    "no fragment selected in the Control Board above",
    "the current selection in the active document is already locked",
    "no bookmark selected in the Control Board above",
    "the Spotlight mode is off",
    "there is no open document associated with this number",
    "the Split view is off",
    "selection contains collapsed headings",
    "it is inapplicable to the selected objects",
    "multiple pictures selected",
    "selected picture has no wrap points",
    "the first selected paragraph is blank, or begins with a space or special character",
    "paragraphs of different styles selected",
    "no documents selected that can be deleted",
    "the part of the program that carries it out is not available in this version",
};

// First and Last both belong to the range.
struct TRangeBounds {
  int32_t First;
  int32_t Last;
  TCommandRange Range;
};
// CommandRangeOf takes the first match, so ranges must not overlap. Numbers in the gaps, such as
// 18000 to 89999, belong to no range.
constexpr TRangeBounds kRanges[] = {
    {100, 2999, TCommandRange::FileTools},      {3000, 5999, TCommandRange::EditInsert},
    {6000, 8999, TCommandRange::View},          {9000, 11999, TCommandRange::Paragraph},
    {12000, 14999, TCommandRange::Font},        {15000, 17999, TCommandRange::Object},
    {90000, 92999, TCommandRange::Window},      {100000, 102999, TCommandRange::Help},
    {150000, 199999, TCommandRange::MenuRoot},  {200000, 217999, TCommandRange::Argument},
};

// Sub-menu roots that are never enabled.
constexpr int32_t kNeverEnabledRoots[] = {150100, 150101};
// The commands of the toolbar customisation dialog.
constexpr int32_t kFirstCustomizeCommand = 1500, kLastCustomizeCommand = 1506;

// An area whose executor is not in this build: every command of it is refused, and says so.
class TAbsentExecutor final : public ICommandExecutor {
 public:
  void Execute(int32_t, const TVarCommandParam*) override {}
  // Replaces the NoActiveDocument reason that TCommandManager::IsEnabled sets just before calling
  // here.
  bool IsEnabled(int32_t) override {
    if (TCommandManager* manager = GetCommandManager()) manager->SetUnavailableReason(Reason::AreaNotAvailable);
    return false;
  }
};

std::unique_ptr<TCommandManager> gManager;
// Null means no override. The stack below keeps the values that were in force before each push,
// and neither owns the documents.
TDoc* gTargetOverride = nullptr;
std::vector<TDoc*> gTargetStack;
TDoc* (*gActiveDocSource)() = nullptr;

// Argument commands get the slot just after the plain ranges, whose enum values serve as their
// indexes. MenuRoot and None have no slot, so callers must turn them away first, as SetExecutor
// and Executor do.
size_t ExecutorIndex(TCommandRange range) {
  return range == TCommandRange::Argument ? kExecutorRangeCount : static_cast<size_t>(range);
}

// The reason slots nest with the tests; a test deeper than the stack shares the last slot.
class TReasonLevel {
 public:
  // A test started inside another works one level up and so leaves the outer one's reason alone.
  // With a limit of 4, depths 0, 1 and 2 rise by one, while a test begun at depth 3 stays there,
  // which keeps the index inside the array.
  TReasonLevel(size_t& depth, size_t limit) : Depth(depth) {
    if (Depth + 1 < limit) {
      ++Depth;
      Raised = true;
    }
  }
  // Undoes only a rise this object made; otherwise a level that stayed put would unbalance the
  // depth for the tests still running around it.
  ~TReasonLevel() {
    if (Raised) --Depth;
  }
  TReasonLevel(const TReasonLevel&) = delete;
  TReasonLevel& operator=(const TReasonLevel&) = delete;

 private:
  size_t& Depth;
  bool Raised = false;
};

}  // namespace

TCommandRange CommandRangeOf(int32_t id) {
  for (const TRangeBounds& bounds : kRanges)
    if (id >= bounds.First && id <= bounds.Last) return bounds.Range;
  return TCommandRange::None;
}

const char* ReasonText(uint8_t reason) { return reason < kReasonCount ? kReasonTexts[reason] : ""; }

TCommandManager::TCommandManager() = default;
TCommandManager::~TCommandManager() = default;

// Takes ownership and destroys the executor that held the slot. A null executor empties the slot,
// and ExecutorFor then falls back to the absent one.
void TCommandManager::SetExecutor(TCommandRange range, std::unique_ptr<ICommandExecutor> executor) {
  if (range == TCommandRange::MenuRoot || range == TCommandRange::None) return;
  Executors[ExecutorIndex(range)] = std::move(executor);
}

ICommandExecutor* TCommandManager::Executor(TCommandRange range) const {
  if (range == TCommandRange::MenuRoot || range == TCommandRange::None) return nullptr;
  return Executors[ExecutorIndex(range)].get();
}

// The result is a reference, so callers need no null test. The absent executor has no state, which
// lets one instance serve whichever ranges are empty.
ICommandExecutor& TCommandManager::ExecutorFor(TCommandRange range) const {
  static TAbsentExecutor absent;
  ICommandExecutor* executor = Executor(range);
  return executor ? *executor : absent;
}

bool TCommandManager::IsEnabled(int32_t id) {
  // While toolbars are being customised, everything outside 1500 to 1506 is disabled. This returns
  // before a level is raised, so no new reason is recorded.
  if (CustomizingToolbars && (id < kFirstCustomizeCommand || id > kLastCustomizeCommand)) return false;
  TReasonLevel level(Depth, Reasons.size());
  // The default for executors that refuse without naming a reason of their own. It has to come
  // after the level is raised, or it would land in the outer test's slot.
  SetUnavailableReason(Reason::NoActiveDocument);
  const TCommandRange range = CommandRangeOf(id);
  switch (range) {
    // Identifiers outside the ranges count as enabled here, though Dispatch refuses to run them.
    case TCommandRange::None: return true;
    case TCommandRange::MenuRoot:
      for (int32_t never : kNeverEnabledRoots)
        if (id == never) return false;
      return true;
    default: return ExecutorFor(range).IsEnabled(id);
  }
}

// Uses Executor and not ExecutorFor, so a menu root, an unknown identifier or an empty slot reads
// as 0.
int TCommandManager::GetCheckState(int32_t id) {
  const TCommandRange range = CommandRangeOf(id);
  ICommandExecutor* executor = Executor(range);
  return executor ? executor->CheckState(id) : 0;
}

// Returns true once the executor has been called, which says nothing about whether the command
// succeeded. Identifier 200005 without an argument is refused, and so is 3420 with one.
bool TCommandManager::Dispatch(int32_t id, const TVarCommandParam* param) {
  const TCommandRange range = CommandRangeOf(id);
  if (range == TCommandRange::None || range == TCommandRange::MenuRoot) return false;
  // Argument identifiers run only with their argument, plain ones only without.
  if ((range == TCommandRange::Argument) != (param != nullptr)) return false;
  if (!IsEnabled(id)) return false;
  ExecutorFor(range).Execute(id, param);
  return true;
}

bool TCommandManager::Execute(int32_t id) { return Dispatch(id, nullptr); }

bool TCommandManager::ExecuteWithParam(int32_t id, const TVarCommandParam& param) { return Dispatch(id, &param); }

std::string TCommandManager::GetUnavailableReasonText() const {
  char text[512];
  std::snprintf(text, sizeof text, kUnavailableFormat, ReasonText(LastUnavailableReason()));
  return text;
}

bool TCommandManager::HandleEditRequest(TEditRequest request) {
  // Indexed by the request's enum value, so the order must follow TEditRequest.
  static constexpr int32_t kCommands[] = {3420, 3340, 3360, 3200};  // cut, copy, paste, delete
  Execute(kCommands[static_cast<int>(request)]);
  // The request counts as handled even when the command was disabled and Execute returned false.
  return true;
}

// Also drops leftover target overrides, which could point to documents that are gone; the active
// document source is kept.
void CreateCommandManager() {
  gManager = std::make_unique<TCommandManager>();
  gTargetOverride = nullptr;
  gTargetStack.clear();
}

void FreeCommandManager() {
  // reset clears the stored pointer before it deletes the manager, so an executor's destructor
  // that asks for the manager gets null.
  gManager.reset();
  gTargetOverride = nullptr;
  gTargetStack.clear();
}

TCommandManager* GetCommandManager() { return gManager.get(); }

bool ExecuteCommand(int32_t id) { return gManager && gManager->Execute(id); }

bool ExecuteCommandWithParam(int32_t id, const TVarCommandParam& param) {
  return gManager && gManager->ExecuteWithParam(id, param);
}

TDoc* GetCommandTargetDoc() {
  if (gTargetOverride) return gTargetOverride;
  return gActiveDocSource ? gActiveDocSource() : nullptr;
}

// Saves the current override, which may be null, and must be paired with PopCommandTargetDoc.
// After pushing A and then B the target is B; one pop gives A again, and a second returns to the
// active document. Pushing null makes commands follow the active document until the pop.
void PushCommandTargetDoc(TDoc* doc) {
  gTargetStack.push_back(gTargetOverride);
  gTargetOverride = doc;
}

void PopCommandTargetDoc() {
  if (gTargetStack.empty()) return;
  gTargetOverride = gTargetStack.back();
  gTargetStack.pop_back();
}

void SetActiveDocSource(TDoc* (*source)()) { gActiveDocSource = source; }

}  // namespace qlx
