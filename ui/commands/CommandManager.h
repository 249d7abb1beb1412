// Every user action is a command with a numeric identifier. Menus, bars, hot keys and panels
// ask the command manager whether a command is enabled, how it is checked and why it is not
// available, and ask it to run the command; the manager routes identifiers by range to the
// executors of the program's areas and acts on the command target document.
#pragma once

#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TDoc;

// The identifier ranges, each with its own executor and availability rules.
enum class TCommandRange : uint8_t {
  FileTools,   // 100-2999
  EditInsert,  // 3000-5999
  View,        // 6000-8999
  Paragraph,   // 9000-11999
  Font,        // 12000-14999
  Object,      // 15000-17999
  Window,      // 90000-92999
  Help,        // 100000-102999
  MenuRoot,    // 150000-199999: sub-menu roots and state-only items, never executed
  Argument,    // 200000-217999: commands that carry an argument
  None,        // all others: never executed, always enabled
};
inline constexpr int kExecutorRangeCount = static_cast<int>(TCommandRange::MenuRoot);

TCommandRange CommandRangeOf(int32_t id);

// The argument of the commands 200000-217999.
struct TVarCommandParam {
  String Value;
  int32_t Number = 0;
  String Second;  // a command with two strings reads its second here (a favourites subfolder)
};

// Reason codes recorded by a refused availability test; their texts fill the unavailability
// message. Codes from kReasonCount on are the program's own.
namespace Reason {
inline constexpr uint8_t NoActiveDocument = 0;
inline constexpr uint8_t NotSaveRequired = 1;
inline constexpr uint8_t NoDocumentsSelectedForDelete = 109;
// The area that handles the command is not part of this build yet.
inline constexpr uint8_t AreaNotAvailable = 110;
// 111 (no proofing checker installed) is no longer given: every proofing tool is built.
// The command works through a dialog or side panel that is not part of this version yet.
inline constexpr uint8_t DialogNotAvailable = 112;
// The command needs a table, picture or other object at the selection, and there is none.
inline constexpr uint8_t NoObjectAtSelection = 113;
// The installation names no update server with a key that signs its update information.
inline constexpr uint8_t NoUpdateServer = 114;
// The command is a button of a dialog or report box and acts on what is highlighted there.
inline constexpr uint8_t OnlyInsideItsDialog = 115;
}  // namespace Reason
inline constexpr int kReasonCount = 116;
// The text of a reason code (a clause that completes kUnavailableFormat); "" when unknown.
const char* ReasonText(uint8_t reason);
inline constexpr const char* kUnavailableFormat = "This command is currently unavailable because %s.";

// What the command manager hands one range of identifiers to.
class ICommandExecutor {
 public:
  virtual ~ICommandExecutor() = default;
  // Runs an enabled command of the range (the argument is null for plain commands).
  virtual void Execute(int32_t id, const TVarCommandParam* param) = 0;
  // Whether the command can run now; when not, records why through SetUnavailableReason.
  virtual bool IsEnabled(int32_t id) = 0;
  // 0 unchecked, 1 checked, 2 mixed.
  virtual int CheckState(int32_t /*id*/) { return 0; }
};

class TCommandManager {
 public:
  TCommandManager();
  ~TCommandManager();

  // Installs the executor of a range (replacing the one before); null leaves the range to
  // the stand-in that refuses every command of an area not in this build.
  void SetExecutor(TCommandRange range, std::unique_ptr<ICommandExecutor> executor);
  ICommandExecutor* Executor(TCommandRange range) const;
  // Hands the executor of a range over to the caller (one that wraps it), leaving none.
  std::unique_ptr<ICommandExecutor> TakeExecutor(TCommandRange range);

  // Runs the command when it is enabled; returns whether it ran. Argument identifiers run
  // only through ExecuteWithParam.
  bool Execute(int32_t id);
  bool ExecuteWithParam(int32_t id, const TVarCommandParam& param);
  bool IsEnabled(int32_t id);
  int GetCheckState(int32_t id);

  // The reason recorded by the last top-level availability test, and its full message.
  uint8_t LastUnavailableReason() const { return Reasons[1]; }
  std::string GetUnavailableReasonText() const;

  // While the toolbars are being customised only the customisation commands are enabled.
  void SetCustomizingToolbars(bool on) { CustomizingToolbars = on; }
  bool IsCustomizing() const { return CustomizingToolbars; }

  // Routes a standard clipboard request (cut, copy, paste, clear) into its command.
  enum class TEditRequest : uint8_t { Cut, Copy, Paste, Clear };
  bool HandleEditRequest(TEditRequest request);

  // The program-wide availability rules, asked before the range's executor; false refuses
  // (the rule has recorded its reason). The start-up installs them.
  using TAvailabilityRules = bool (*)(int32_t id);
  void SetAvailabilityRules(TAvailabilityRules rules) { Rules = rules; }

  // Writes the reason of the test in progress (rules and executors call it).
  void SetUnavailableReason(uint8_t reason) { Reasons[Depth] = reason; }

 private:
  std::array<std::unique_ptr<ICommandExecutor>, kExecutorRangeCount + 1> Executors;  // + argument
  std::array<uint8_t, 16> Reasons{};  // slot 0 unused, slot 1 the top-level test
  size_t Depth = 0;
  bool CustomizingToolbars = false;
  TAvailabilityRules Rules = nullptr;
  ICommandExecutor& ExecutorFor(TCommandRange range) const;
  bool Dispatch(int32_t id, const TVarCommandParam* param);
};

// The one manager of the program, created in the start-up table.
void CreateCommandManager();
void FreeCommandManager();
TCommandManager* GetCommandManager();
// Runs a command through the program's manager; false when refused or there is no manager.
bool ExecuteCommand(int32_t id);
bool ExecuteCommandWithParam(int32_t id, const TVarCommandParam& param);

// The document commands act on: a pushed override when there is one, else the active one.
TDoc* GetCommandTargetDoc();
void PushCommandTargetDoc(TDoc* doc);
void PopCommandTargetDoc();
// Where the active document comes from (the open-documents list installs it).
void SetActiveDocSource(TDoc* (*source)());
// What closes before any command runs: the typing pop-ups (word completion, clip names) of
// the document windows, which sit above the manager; the program's start-up installs it.
void SetBeforeCommandRuns(void (*beforeCommand)());

}  // namespace qlx
