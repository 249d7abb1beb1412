#include "ui/document/printing/EnvelopeCommands.h"

#include "ui/dialogs/EnvelopeDialog.h"
#include "ui/shell/commands/ExecutorLayers.h"

namespace qlx {

namespace {

class TEnvelopeCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return id == kEnvelopesCommand; }
  // Envelopes need no document: Add to Document makes one when none is open.
  bool Allowed(int32_t) override { return true; }
  void Run(int32_t, const TVarCommandParam*) override { ExecuteEnvelopesDialog(); }
};

}  // namespace

void InstallEnvelopeCommands(TCommandManager& manager) {
  PutExecutorInFront<TEnvelopeCommands>(manager, TCommandRange::FileTools);
}

}  // namespace qlx
