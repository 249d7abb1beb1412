// The program's start-up as one ordered table of named steps, and its shutdown as the same
// table walked backwards. The foundation owns the order; higher layers put their steps into
// the slots reserved for them before the table runs, so nothing here calls upward.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qlx {

// The slots in the order they run. The first 24 are the start-up procedures the main block
// runs before any window exists; the rest are the main block's later steps that set up
// shared state. A slot may be empty (its subsystem does not exist yet) or hold several steps,
// which run in the order they were registered.
enum class TStartupSlot : int {
  SetUpEnvironment = 1,    // program paths, portable flag, data files, user folder
  Crc32Table,              // the lookup table of zip packages and PNG chunks
  ThemeServices,
  InternetFunctions,
  RunTimeSetUp,            // random seed, locale separators, system version
  ClassLibraryLists,
  DrawingSetUp,            // screen resolution scaled by the interface zoom
  LoadDirect2D,
  ControlsSetUp,           // the application object
  MenuSetUp,
  CreateOptionObjects,
  RegisterFormClasses,
  ScaleDesignSizes,
  SpellCheckers,
  Thesauri,
  Hyphenation,
  InitEngineGlobals,       // the document engine's defaults and pools
  CommandManager,
  CommandLine,             // the command line, character sets and name tables
  FindPatternTokens,
  HotKeyManager,
  InitXMLNodePool,
  RtfKeywordIndex,         // empty here: the index is built when the program is compiled
  WordBinaryDefaults,
  // The main block's steps after the procedures above.
  SettingsVersion,         // the settings store chosen by the command line and its version
  GlobalManagers,          // the shared registries and the off-screen surface
  LoadOptions,             // the options read and applied; saved again at shutdown
};
inline constexpr int kStartupSlotCount = static_cast<int>(TStartupSlot::LoadOptions);

// The slot's name as the main block reports it.
const char* StartupSlotName(TStartupSlot slot);

struct TStartupStep {
  TStartupSlot Slot = TStartupSlot::SetUpEnvironment;
  std::string Name;             // unique in the table
  std::function<void()> Start;  // may be empty for a step that only shuts something down
  std::function<void()> Stop;   // its shutdown procedure; empty when there is none
};

class TStartupTable {
 public:
  using TObserver = std::function<void(const TStartupStep& step)>;

  // Adds the step to its slot; a step of the same name is replaced in place, so that the
  // layers can register again before every start-up.
  void Register(TStartupStep step);
  void Unregister(const std::string& name);
  bool IsRegistered(const std::string& name) const;

  // The steps in the order they run.
  std::vector<const TStartupStep*> OrderedSteps() const;

  // Runs every step's start-up in table order; `after` is told after each step. Calling it
  // while a start-up is in effect first shuts that one down.
  void RunStartup(const TObserver& after = {});
  // Runs the shutdown procedures of the steps that were started, in reverse order. Nothing
  // happens when no start-up is in effect.
  void RunShutdown(const TObserver& after = {});
  bool IsStarted() const { return Started; }

 private:
  std::vector<TStartupStep> Steps;  // kept sorted by slot, registration order within a slot
  // Copies of the steps that were started, in order: a step may be replaced or removed while
  // the program runs, and the shutdown of what really started still has to run.
  std::vector<TStartupStep> StartedSteps;
  bool Started = false;
};

// The program's table.
TStartupTable& GetStartupTable();

}  // namespace qlx
