// Several areas of the program carry out commands of one identifier range. An area's
// executor stands in front of the one installed before it: it answers the identifiers it
// claims and passes every other one on, so areas can be added one at a time.
#pragma once

#include "ui/commands/CommandManager.h"

#include <functional>
#include <memory>
#include <utility>

namespace qlx {

class TFrontExecutor : public ICommandExecutor {
 public:
  explicit TFrontExecutor(std::unique_ptr<ICommandExecutor> below) : Below(std::move(below)) {}

  void Execute(int32_t id, const TVarCommandParam* param) final {
    if (Claims(id))
      Run(id, param);
    else if (Below)
      Below->Execute(id, param);
  }
  bool IsEnabled(int32_t id) final {
    if (Claims(id)) return Allowed(id);
    if (Below) return Below->IsEnabled(id);
    if (TCommandManager* manager = GetCommandManager()) manager->SetUnavailableReason(Reason::AreaNotAvailable);
    return false;
  }
  int CheckState(int32_t id) final {
    if (Claims(id)) return State(id);
    return Below ? Below->CheckState(id) : 0;
  }

 protected:
  virtual bool Claims(int32_t id) const = 0;
  virtual void Run(int32_t id, const TVarCommandParam* param) = 0;
  virtual bool Allowed(int32_t id) = 0;
  virtual int State(int32_t /*id*/) { return 0; }

 private:
  std::unique_ptr<ICommandExecutor> Below;
};

// Puts a new executor of type T (constructed from the one it replaces) in front of the range.
template <class T>
void PutExecutorInFront(TCommandManager& manager, TCommandRange range) {
  manager.SetExecutor(range, std::make_unique<T>(manager.TakeExecutor(range)));
}

// One command of a range carried out by a function while a test allows it, in front of the
// range's other executors.
void PutCommandInFront(TCommandManager& manager, TCommandRange range, int32_t id, std::function<bool()> allowed,
                       std::function<void()> run);

// Records a refusal's reason on the program's manager.
inline void RefuseCommand(uint8_t reason) {
  if (TCommandManager* manager = GetCommandManager()) manager->SetUnavailableReason(reason);
}

}  // namespace qlx
