/*
 * Ties one command id to the overused-words window through an executor in front of the file and
 * tools range, which allows the command only while a target document exists and leaves everything
 * else to the window.
 */
#include "ui/document/commands/OverusedWordsCommand.h"

#include "ui/dialogs/proofing/OverusedWordsWindow.h"
#include "ui/commands/ExecutorLayers.h"

namespace qlx {
namespace {

constexpr int32_t kOverusedWordsCommand = 890;

class TOverusedWordsCommand final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return id == kOverusedWordsCommand; }
  bool Allowed(int32_t) override { return GetCommandTargetDoc() != nullptr; }
  void Run(int32_t, const TVarCommandParam*) override { ShowOverusedWordsWindow(); }
};

}  // namespace

void InstallOverusedWordsCommand(TCommandManager& manager) {
  PutExecutorInFront<TOverusedWordsCommand>(manager, TCommandRange::FileTools);
}

}  // namespace qlx
