#include "ui/document/commands/HyphenationCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/DocumentSettingsOperations.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/shell/commands/ExecutorLayers.h"

namespace qlx {

namespace {

constexpr int32_t kToggleAutoHyphenation = 875;

class THyphenationCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return id == kToggleAutoHyphenation; }
  bool Allowed(int32_t) override { return GetCommandTargetDoc() != nullptr; }  // reason 0: no document
  void Run(int32_t, const TVarCommandParam*) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    ToggleAutomaticHyphenation(*doc);
    RefreshFormAfterCommand(*doc);
  }
  int State(int32_t) override {
    const TDoc* doc = GetCommandTargetDoc();
    return doc && (doc->AutoHyphenation & 1) ? 1 : 0;
  }
};

}  // namespace

void ToggleAutomaticHyphenation(TDoc& doc) {
  THyphenationArgs args;
  args.Auto = doc.AutoHyphenation ^ 1;
  args.Capitals = doc.HyphenationCapitals;
  args.Zone = doc.HyphenationZone;
  args.Limit = doc.HyphenationLimit;
  PerformOperation(doc, OpCode::ChangeHyphenationOptions, args);
}

void InstallHyphenationCommands(TCommandManager& manager) {
  PutExecutorInFront<THyphenationCommands>(manager, TCommandRange::FileTools);
}

}  // namespace qlx
