/*
 * Lets one command identifier be carried out by a pair of functions, by wrapping the range's
 * present executor in one that answers that identifier and passes the others down.
 */
#include "ui/commands/ExecutorLayers.h"

namespace qlx {
namespace {

class TSingleCommandExecutor final : public TFrontExecutor {
 public:
  TSingleCommandExecutor(std::unique_ptr<ICommandExecutor> below, int32_t id, std::function<bool()> allowed,
                         std::function<void()> run)
      : TFrontExecutor(std::move(below)), Id(id), AllowedTest(std::move(allowed)), Action(std::move(run)) {}

 protected:
  bool Claims(int32_t id) const override { return id == Id; }
  // Only IsEnabled asks this test; Execute goes straight to Action, so callers must check
  // IsEnabled first. Both functions must be non-empty, or calling them throws.
  bool Allowed(int32_t) override { return AllowedTest(); }
  void Run(int32_t, const TVarCommandParam*) override { Action(); }

 private:
  int32_t Id;
  std::function<bool()> AllowedTest;
  std::function<void()> Action;
};

}  // namespace

void PutCommandInFront(TCommandManager& manager, TCommandRange range, int32_t id, std::function<bool()> allowed,
                       std::function<void()> run) {
  manager.SetExecutor(range, std::make_unique<TSingleCommandExecutor>(manager.TakeExecutor(range), id,
                                                                      std::move(allowed), std::move(run)));
}

}  // namespace qlx
