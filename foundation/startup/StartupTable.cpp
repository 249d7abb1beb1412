/*
 * Keeps named steps sorted by slot, runs their start functions front to back and their stop
 * functions back to front. Registration only edits the table; a run works on a copy of it and logs
 * each step it begins, and shutdown reads that log, not the table. Editing the table in between
 * therefore does not change what gets shut down.
 */
#include "foundation/startup/StartupTable.h"

#include <algorithm>
#include <array>

namespace qlx {

namespace {

// Listed in enum order, so slot n is entry n - 1. A new slot needs its name at the matching
// position; a list that is too short still compiles and ends in null pointers.
constexpr std::array<const char*, kStartupSlotCount> kSlotNames = {
    "SetUpEnvironment", "Crc32Table",       "ThemeServices",     "InternetFunctions", "RunTimeSetUp",
    "ClassLibraryLists", "DrawingSetUp",    "LoadDirect2D",      "ControlsSetUp",     "MenuSetUp",
    "CreateOptionObjects", "RegisterFormClasses", "ScaleDesignSizes", "SpellCheckers", "Thesauri",
    "Hyphenation",       "InitEngineGlobals", "CommandManager",  "CommandLine",       "FindPatternTokens",
    "HotKeyManager",     "InitXMLNodePool", "RtfKeywordIndex",   "WordBinaryDefaults", "SettingsVersion",
    "GlobalManagers",    "LoadOptions",
};

}  // namespace

const char* StartupSlotName(TStartupSlot slot) {
  const int index = static_cast<int>(slot) - 1;
  return index >= 0 && index < kStartupSlotCount ? kSlotNames[static_cast<size_t>(index)] : "?";
}

void TStartupTable::Register(TStartupStep step) {
  const auto same = std::find_if(Steps.begin(), Steps.end(), [&](const TStartupStep& s) { return s.Name == step.Name; });
  if (same != Steps.end() && same->Slot == step.Slot) {
    *same = std::move(step);
    return;
  }
  // A step that changes slot must leave its old place first, or the insert below would put its
  // name in the table twice.
  if (same != Steps.end()) Steps.erase(same);
  // After every step of the same or an earlier slot: registration order within a slot.
  const auto at = std::upper_bound(Steps.begin(), Steps.end(), step.Slot,
                                   [](TStartupSlot slot, const TStartupStep& s) { return slot < s.Slot; });
  Steps.insert(at, std::move(step));
}

void TStartupTable::Unregister(const std::string& name) {
  std::erase_if(Steps, [&](const TStartupStep& s) { return s.Name == name; });
}

bool TStartupTable::IsRegistered(const std::string& name) const {
  return std::any_of(Steps.begin(), Steps.end(), [&](const TStartupStep& s) { return s.Name == name; });
}

// The pointers refer into the table itself and go stale with the next Register or Unregister.
std::vector<const TStartupStep*> TStartupTable::OrderedSteps() const {
  std::vector<const TStartupStep*> ordered;
  for (const TStartupStep& step : Steps) ordered.push_back(&step);
  return ordered;
}

void TStartupTable::RunStartup(const TObserver& after) {
  if (Started) RunShutdown();
  Started = true;
  // A copy of the table: a step may register further steps, which take effect next time.
  const std::vector<TStartupStep> steps = Steps;
  for (const TStartupStep& step : steps) {
    // Recorded before it runs, so that what it began is undone even if it stops half-way.
    StartedSteps.push_back(step);
    if (step.Start) step.Start();
    if (after) after(step);
  }
}

void TStartupTable::RunShutdown(const TObserver& after) {
  if (!Started) return;
  // Cleared before any Stop runs, so that a Stop calling RunShutdown again returns at once.
  Started = false;
  std::vector<TStartupStep> started = std::move(StartedSteps);
  StartedSteps.clear();
  for (auto step = started.rbegin(); step != started.rend(); ++step) {
    if (step->Stop) step->Stop();
    if (after) after(*step);
  }
}

TStartupTable& GetStartupTable() {
  static TStartupTable table;
  return table;
}

}  // namespace qlx
