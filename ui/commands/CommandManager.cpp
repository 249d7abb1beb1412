/*
 * Maps a command identifier to its range, asks that range's executor whether the command may run,
 * and runs it on a yes. Dispatch checks range and argument, calls IsEnabled, lets the pop-ups
 * close and then hands over to the executor. A test leaves a reason code in a slot for its nesting
 * level, and the user's message is built from slot 1. The manager and the target document live in
 * globals; creating or freeing the manager clears the override and its stack but keeps the
 * active-document source and the before-command hook.
 */
#include "ui/commands/CommandManager.h"

#include "foundation/interface/UiCommandTexts.h"
#include "platform/HookRegistry.h"
#include "ui/commands/CommandCheckStates.h"

#include <cstdio>

namespace qlx {
namespace {

// The program's own reasons, after the shared table's 110.
constexpr const char* kAreaNotAvailableText =
    "the part of the program that carries it out is not available in this version";
constexpr const char* kDialogNotAvailableText =
    "the dialog or panel it works through is not available in this version";
constexpr const char* kNoObjectAtSelectionText = "the selection holds no object this command works on";
constexpr const char* kOnlyInsideItsDialogText =
    "it is a button of the dialog or report box that shows it and works only there, on the item highlighted in it";
constexpr const char* kNoUpdateServerText =
    "this installation names no update server and no key that signs its update information";

// ReasonText indexes the table with any code below its size, so the program's own codes must start
// exactly where the table ends; a table that grows without moving them fails to compile here.
static_assert(DisabledReasons.size() == Reason::AreaNotAvailable);

struct TRangeBounds {
  int32_t First;
  int32_t Last;
  TCommandRange Range;
};
// Both bounds are inclusive and the ranges do not overlap, so their order here is free. An
// identifier in a gap, such as 18000, falls through to None.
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
  bool IsEnabled(int32_t) override {
    // Overwrites the NoActiveDocument that IsEnabled put in the slot, which would otherwise be
    // given as the cause.
    if (TCommandManager* manager = GetCommandManager()) manager->SetUnavailableReason(Reason::AreaNotAvailable);
    return false;
  }
};

std::unique_ptr<TCommandManager> gManager;
TDoc* gTargetOverride = nullptr;
// Holds the override that was in force before each push, null included, not the pushed document
// itself.
std::vector<TDoc*> gTargetStack;
TDoc* (*gActiveDocSource)() = nullptr;
THook<void (*)()> gBeforeCommandRuns{"commands: what closes before a command runs (the typing pop-ups)",
                                     THookFiller::Program};

// Argument follows MenuRoot in the enumeration, so its own value 9 would miss the nine slots 0-8;
// it takes the last one, 8. MenuRoot's value is also 8 and None's is 10, so callers must turn both
// away first.
size_t ExecutorIndex(TCommandRange range) {
  return range == TCommandRange::Argument ? kExecutorRangeCount : static_cast<size_t>(range);
}

// The reason slots nest with the tests; a test deeper than the stack shares the last slot.
class TReasonLevel {
 public:
  TReasonLevel(size_t& depth, size_t limit) : Depth(depth) {
    // With 16 slots the depth stops at 15. Raised remembers whether this level went up, so that
    // the destructor takes back no more than was added.
    if (Depth + 1 < limit) {
      ++Depth;
      Raised = true;
    }
  }
  ~TReasonLevel() {
    if (Raised) --Depth;
  }
  // A copy would lower the depth a second time.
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

// The shared table's views stand over string literals, so their data ends in a zero.
const char* ReasonText(uint8_t reason) {
  if (reason < DisabledReasons.size()) return DisabledReasons[reason].data();
  if (reason == Reason::AreaNotAvailable) return kAreaNotAvailableText;
  if (reason == Reason::DialogNotAvailable) return kDialogNotAvailableText;
  if (reason == Reason::NoUpdateServer) return kNoUpdateServerText;
  if (reason == Reason::OnlyInsideItsDialog) return kOnlyInsideItsDialogText;
  return reason == Reason::NoObjectAtSelection ? kNoObjectAtSelectionText : "";
}

TCommandManager::TCommandManager() = default;
TCommandManager::~TCommandManager() = default;

void TCommandManager::SetExecutor(TCommandRange range, std::unique_ptr<ICommandExecutor> executor) {
  if (range == TCommandRange::MenuRoot || range == TCommandRange::None) return;
  Executors[ExecutorIndex(range)] = std::move(executor);
}

ICommandExecutor* TCommandManager::Executor(TCommandRange range) const {
  if (range == TCommandRange::MenuRoot || range == TCommandRange::None) return nullptr;
  return Executors[ExecutorIndex(range)].get();
}

std::unique_ptr<ICommandExecutor> TCommandManager::TakeExecutor(TCommandRange range) {
  if (range == TCommandRange::MenuRoot || range == TCommandRange::None) return nullptr;
  return std::move(Executors[ExecutorIndex(range)]);
}

ICommandExecutor& TCommandManager::ExecutorFor(TCommandRange range) const {
  static TAbsentExecutor absent;
  ICommandExecutor* executor = Executor(range);
  return executor ? *executor : absent;
}

bool TCommandManager::IsEnabled(int32_t id) {
  // This refusal comes before a reason slot is taken, so it records no reason.
  if (CustomizingToolbars && (id < kFirstCustomizeCommand || id > kLastCustomizeCommand)) return false;
  // An executor may test another command while answering; that test writes one slot deeper and
  // leaves the reason of the outer one alone.
  TReasonLevel level(Depth, Reasons.size());
  // The default for a rule or executor that refuses without naming a reason. It stays in the slot
  // after a successful test too, so the reason means something only after a refusal.
  SetUnavailableReason(Reason::NoActiveDocument);
  // The program-wide rules come first; the area's executor then answers for its own state.
  if (Rules && !Rules(id)) return false;
  const TCommandRange range = CommandRangeOf(id);
  switch (range) {
    case TCommandRange::None: return true;
    case TCommandRange::MenuRoot:
      for (int32_t never : kNeverEnabledRoots)
        if (id == never) return false;
      return true;
    default: return ExecutorFor(range).IsEnabled(id);
  }
}

int TCommandManager::GetCheckState(int32_t id) {
  // The shell's answer wins; the executor is asked when there is none. A range without an executor
  // counts as unchecked.
  if (const std::optional<uint8_t> state = ShellCheckState(id)) return *state;
  const TCommandRange range = CommandRangeOf(id);
  ICommandExecutor* executor = Executor(range);
  return executor ? executor->CheckState(id) : 0;
}

bool TCommandManager::Dispatch(int32_t id, const TVarCommandParam* param) {
  const TCommandRange range = CommandRangeOf(id);
  if (range == TCommandRange::None || range == TCommandRange::MenuRoot) return false;
  // Argument identifiers run only with their argument, plain ones only without.
  if ((range == TCommandRange::Argument) != (param != nullptr)) return false;
  if (!IsEnabled(id)) return false;
  // Comes after the availability test, so a refused command leaves the pop-ups open.
  if (gBeforeCommandRuns) gBeforeCommandRuns();
  ExecutorFor(range).Execute(id, param);
  return true;
}

bool TCommandManager::Execute(int32_t id) { return Dispatch(id, nullptr); }

bool TCommandManager::ExecuteWithParam(int32_t id, const TVarCommandParam& param) { return Dispatch(id, &param); }

std::string TCommandManager::GetUnavailableReasonText() const {
  char text[512];
  // A message longer than 511 bytes is cut off, still with its closing zero.
  std::snprintf(text, sizeof text, kUnavailableFormat, ReasonText(LastUnavailableReason()));
  return text;
}

bool TCommandManager::HandleEditRequest(TEditRequest request) {
  // The order must follow TEditRequest, whose value is the index: Paste is 2 and gives 3360.
  static constexpr int32_t kCommands[] = {3420, 3340, 3360, 3200};  // cut, copy, paste, delete
  Execute(kCommands[static_cast<int>(request)]);
  // The request counts as handled even when the command was refused.
  return true;
}

void CreateCommandManager() {
  gManager = std::make_unique<TCommandManager>();
  gTargetOverride = nullptr;
  gTargetStack.clear();
}

void FreeCommandManager() {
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

// Pushing null makes the active document the target again until the matching pop.
void PushCommandTargetDoc(TDoc* doc) {
  gTargetStack.push_back(gTargetOverride);
  gTargetOverride = doc;
}

void PopCommandTargetDoc() {
  // A pop without a push changes nothing.
  if (gTargetStack.empty()) return;
  gTargetOverride = gTargetStack.back();
  gTargetStack.pop_back();
}

void SetActiveDocSource(TDoc* (*source)()) { gActiveDocSource = source; }

void SetBeforeCommandRuns(void (*beforeCommand)()) { gBeforeCommandRuns = beforeCommand; }

}  // namespace qlx
