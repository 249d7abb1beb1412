#include "ui/shell/idle/IdleSteps.h"

#include "engine/layout/view/DocView.h"
#include "engine/model/fonts/FontRegistry.h"
#include "foundation/colors/ColorContrast.h"
#include "foundation/colors/ColorManager.h"
#include "foundation/colors/ColorModes.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Application.h"
#include "platform/Screens.h"
#include "proofing/overused/OverusedWordsData.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "ui/shell/idle/IdleInput.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"

#include <chrono>
#include <vector>

namespace qlx {
namespace {

bool gRelayoutAllPending = false;
bool gSystemSettingsChanged = false;

constexpr uint8_t kLightMode = 0, kDarkMode = 1;

}  // namespace

void RequestRelayoutAllDocumentViews() { gRelayoutAllPending = true; }
bool RelayoutAllPending() { return gRelayoutAllPending; }
void NoteSystemSettingsChanged() { gSystemSettingsChanged = true; }
bool SystemSettingsChangePending() { return gSystemSettingsChanged; }

// The palette can change colours the layout measured nothing of, but the page backgrounds and
// the mapped text colours follow it: every view is arranged and painted again.
void RunRelayoutAllStep() {
  if (!gRelayoutAllPending) return;
  gRelayoutAllPending = false;
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!dispatcher) return;
  const std::vector<TDoc*> documents = dispatcher->Documents();
  for (TDoc* doc : documents)
    if (TDocForm* form = dispatcher->FormOf(*doc)) {
      form->View().Rearrange();
      form->RepaintView();
    }
}

// While the colour mode follows the desktop, a change of the desktop's light or dark choice
// switches the program's mode and repaints the whole interface in it.
void RunSystemSettingsStep() {
  if (!gSystemSettingsChanged) return;
  const TCommandManager* manager = GetCommandManager();
  if (manager && manager->IsCustomizing()) return;
  if (!GetMainForm()) return;
  gSystemSettingsChanged = false;
  TColorSchemeValues& values = GetOptionsHolder().ColorScheme;
  if (!values.FollowSystem) return;
  const std::optional<bool> dark = platform::SystemDarkMode();
  if (!dark) return;
  const uint8_t wanted = *dark ? kDarkMode : kLightMode;
  if (values.SelectedMode == wanted) return;
  values.SelectedMode = wanted;
  ApplyColorModeToUI();
}

// The overused-words lists take a moment to read: word completion groups its candidates by
// them, so once it is on they are loaded in the first pause of five seconds (the pass asks for
// its own turn when the pause will be over).
void RunOverusedWordsLoadStep() {
  constexpr uint16_t kWordCompletionEnabled = 0x1000;
  constexpr int64_t kPause = 5000;
  if (OverusedWordsDataLoaded() || !(SpellingOptions() & kWordCompletionEnabled)) return;
  const int64_t quiet = MillisecondsWithoutInput();
  if (quiet < kPause) {
    platform::RequestIdlePassIn(std::chrono::milliseconds(kPause - quiet));
    return;
  }
  GetOverusedWordsData(9);
}

void TrimFontCacheWhenIdle() {
  // At most once in ten seconds, and only while the cache holds more fonts than it keeps:
  // a cache within its size has nothing to give back, so nothing waits for a turn.
  constexpr size_t kKeptFonts = 128;
  constexpr std::chrono::seconds kTrimPause{10};
  static std::chrono::steady_clock::time_point lastTrim = std::chrono::steady_clock::now();
  TFontManager* fonts = GetFontManager();
  if (!fonts || fonts->SharedFontCount() <= kKeptFonts) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastTrim < kTrimPause) {
    platform::RequestIdlePassIn(std::chrono::duration_cast<std::chrono::milliseconds>(lastTrim + kTrimPause - now));
    return;
  }
  lastTrim = now;
  fonts->TrimSharedFonts(kKeptFonts);
}

void InstallIdleStepHooks() {
  if (TColorManager* colors = GetColorManager())
    colors->SetHooks({.RelayoutAllDocumentViews = RequestRelayoutAllDocumentViews,
                      .MapColorToBackground = MapColorToBackground});
}

}  // namespace qlx
