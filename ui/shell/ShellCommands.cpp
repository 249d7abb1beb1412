/*
 * Connects the window, view and argument command ranges to the code that carries them out. The
 * command manager asks an executor whether a command is enabled or checked and has it run the
 * command; the executors here keep no state and look up the main form on each call.
 */
#include "ui/shell/ShellCommands.h"

#include "ui/shell/ArgumentCommands.h"
#include "ui/shell/MainForm.h"

#include <algorithm>
#include <memory>

namespace qlx {
namespace {

// Records why a command is disabled; callers still have to return false themselves.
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
      // An unknown id returns before the refresh request below, as nothing has changed.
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
      case Cmd::MinimizeAll:
        // One frame still showing is enough, since MinimizeAll passes over those already
        // minimized.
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

class TViewCommands final : public ICommandExecutor {
 public:
  void Execute(int32_t id, const TVarCommandParam*) override {
    // The command is a toggle: it reads the form's present state and asks for the opposite.
    if (id == Cmd::FullScreen)
      if (TMainForm* form = GetMainForm()) form->SetFullScreen(!form->FullScreen());
  }
  bool IsEnabled(int32_t id) override {
    if (id == Cmd::FullScreen) return GetMainForm() != nullptr;
    Refuse(Reason::AreaNotAvailable);
    return false;
  }
  int CheckState(int32_t id) override {
    TMainForm* form = GetMainForm();
    return id == Cmd::FullScreen && form && form->FullScreen() ? 1 : 0;
  }
};

}  // namespace

// The manager takes ownership of the executors. It must already exist, whereas the main form may
// be missing, as each executor checks for it.
void InstallShellCommands(TCommandManager& manager) {
  manager.SetExecutor(TCommandRange::Window, std::make_unique<TWindowCommands>());
  manager.SetExecutor(TCommandRange::View, std::make_unique<TViewCommands>());
  manager.SetExecutor(TCommandRange::Argument, CreateArgumentCommands());
}

}  // namespace qlx
