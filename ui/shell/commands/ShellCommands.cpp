/*
 * Carries out the window-arranging and view commands through two executors that the command
 * manager holds by range. Executing a command changes the main form or the shared options and then
 * asks for a UI update; the enabled and check states are worked out afresh from the same form and
 * options. The executors keep no state of their own, so whatever else changes those options is
 * reflected at the next query. A refused command leaves its reason on the manager.
 */
#include "ui/shell/commands/ShellCommands.h"

#include "foundation/colors/ColorModes.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Screens.h"
#include "ui/shell/commands/ArgumentCommands.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/bars/ToolbarManager.h"

#include <algorithm>
#include <memory>

namespace qlx {
namespace {

// Only records the reason; the caller must still return false itself.
void Refuse(uint8_t reason) {
  if (TCommandManager* manager = GetCommandManager()) manager->SetUnavailableReason(reason);
}

class TWindowCommands final : public ICommandExecutor {
 public:
  void Execute(int32_t id, const TVarCommandParam*) override {
    TMainForm* form = GetMainForm();
    if (!form) return;
    switch (id) {
      case Cmd::Cascade: form->Cascade(); break;
      case Cmd::TileHorizontal: form->Tile(true); break;
      case Cmd::TileVertical: form->Tile(false); break;
      case Cmd::MinimizeAll: form->MinimizeAll(); break;
      case Cmd::UndoMinimizeAll: form->RestoreAll(); break;
      // An identifier without a case changes nothing, so it skips the UI update below.
      default: return;
    }
    RequestUIUpdate();
  }

  bool IsEnabled(int32_t id) override {
    TMainForm* form = GetMainForm();
    if (!form || form->DocumentFrames().empty()) return false;  // reason 0: no document
    const auto& frames = form->DocumentFrames();
    switch (id) {
      case Cmd::Cascade:
      case Cmd::TileHorizontal:
      case Cmd::TileVertical: return true;
      // One frame in the right state is enough. With three frames, one of them minimized, both
      // Minimize All and its undo are enabled.
      case Cmd::MinimizeAll:
        if (std::any_of(frames.begin(), frames.end(), [](const auto& f) { return !f->Minimized(); })) return true;
        Refuse(Reason::NoWindowToMinimize);
        return false;
      case Cmd::UndoMinimizeAll:
        if (std::any_of(frames.begin(), frames.end(), [](const auto& f) { return f->Minimized(); })) return true;
        Refuse(Reason::NoWindowMinimizedByMinimizeAll);
        return false;
      default: Refuse(Reason::AreaNotAvailable); return false;
    }
  }
};

// Following the desktop's light or dark choice is possible when the desktop tells it.
bool AutoColorModeAvailable() { return platform::SystemDarkMode().has_value(); }

class TViewCommands final : public ICommandExecutor {
 public:
  void Execute(int32_t id, const TVarCommandParam*) override {
    TMainForm* form = GetMainForm();
    switch (id) {
      case Cmd::FullScreen:
        if (form) form->SetFullScreen(!form->FullScreen());
        break;
      case Cmd::StatusBar:
        if (form) form->ShowStatusBar(!form->StatusBarShown());
        break;
      case Cmd::AutoColorMode: {
        TColorSchemeValues& values = GetOptionsHolder().ColorScheme;
        // Switching on takes over the desktop's present choice at once, 1 for dark and 0 for
        // light, the same numbering as the mode commands below. Switching off leaves SelectedMode
        // alone, so the colours stay as they are.
        values.FollowSystem = values.FollowSystem ? 0 : 1;
        if (values.FollowSystem && AutoColorModeAvailable()) values.SelectedMode = *platform::SystemDarkMode() ? 1 : 0;
        ApplyColorModeToUI();
        break;
      }
      case Cmd::LightColorMode:
      case Cmd::DarkColorMode:
      case Cmd::CustomColorMode:
        // Following must end first, or the desktop's choice would still count as the checked mode.
        // The mode is the distance from LightColorMode: 8140 gives 0, 8141 gives 1, 8142 gives 2,
        // so these identifiers must stay consecutive.
        GetOptionsHolder().ColorScheme.FollowSystem = 0;
        SelectColorMode(id - Cmd::LightColorMode);
        break;
      case Cmd::HideToolbars:
      case Cmd::ShowToolbars:
      case Cmd::AutoHideToolbars:
        // Stored as 0 hide, 1 show, 2 auto-hide, again by distance from the first identifier (6072
        // - 6070 = 2).
        ViewOptions().Toolbars[0] = uint8_t(id - Cmd::HideToolbars);
        if (form) form->ApplyToolbarLayout();
        break;
      case Cmd::ToolBands:
      case Cmd::ClassicToolbars:
        // 0 stands for bands and 1 for classic. The manager's style is set before the layout is
        // applied, so that the layout can go by the new style.
        ViewOptions().Toolbars[1] = uint8_t(id - Cmd::ToolBands);
        if (TToolbarManager* toolbars = GetToolbarManager())
          toolbars->Style = id == Cmd::ClassicToolbars ? TToolbarStyle::Classic : TToolbarStyle::Bands;
        if (form) form->ApplyToolbarLayout();
        break;
      default: return;
    }
    RequestUIUpdate();
  }
  bool IsEnabled(int32_t id) override {
    switch (id) {
      case Cmd::FullScreen:
      case Cmd::StatusBar: return GetMainForm() != nullptr;
      case Cmd::LightColorMode:
      case Cmd::DarkColorMode:
      case Cmd::CustomColorMode:
      case Cmd::HideToolbars:
      case Cmd::ShowToolbars:
      case Cmd::AutoHideToolbars:
      case Cmd::ToolBands:
      case Cmd::ClassicToolbars: return true;
      // The toolbars stand at the top, the one place the band has in this version.
      case Cmd::ToolbarsAtTop: return ViewOptions().Toolbars[1] == 0;
      case Cmd::AutoColorMode:
        if (AutoColorModeAvailable()) return true;
        break;
      default: break;
    }
    // Reached by unknown identifiers, and by Auto Color Mode when the desktop does not report
    // light or dark.
    Refuse(Reason::AreaNotAvailable);
    return false;
  }
  int CheckState(int32_t id) override {
    TMainForm* form = GetMainForm();
    const TColorSchemeValues& values = GetOptionsHolder().ColorScheme;
    // The stored flag counts only while the desktop reports its choice. Otherwise the mode in use
    // gets the check mark although FollowSystem is still 1.
    const bool following = values.FollowSystem && AutoColorModeAvailable();
    switch (id) {
      case Cmd::FullScreen: return form && form->FullScreen() ? 1 : 0;
      case Cmd::StatusBar: return form && form->StatusBarShown() ? 1 : 0;
      case Cmd::AutoColorMode: return following ? 1 : 0;
      case Cmd::LightColorMode:
      case Cmd::DarkColorMode:
      case Cmd::CustomColorMode: return !following && SelectedColorMode() == id - Cmd::LightColorMode ? 1 : 0;
      default: return 0;
    }
  }
};

}  // namespace

// Ownership of each executor passes to the manager.
void InstallShellCommands(TCommandManager& manager) {
  manager.SetExecutor(TCommandRange::Window, std::make_unique<TWindowCommands>());
  manager.SetExecutor(TCommandRange::View, std::make_unique<TViewCommands>());
  manager.SetExecutor(TCommandRange::Argument, CreateArgumentCommands());
}

}  // namespace qlx
