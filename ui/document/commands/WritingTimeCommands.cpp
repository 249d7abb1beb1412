#include "ui/document/commands/WritingTimeCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/statistics/EditingTime.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/RefreshRequest.h"

namespace qlx {

namespace {

constexpr int32_t kResetActiveWritingTime = 1400;
constexpr int32_t kResetAllWritingTimes = 1401;

// The document's counters start again, and its file no longer brings back the old time.
void ResetWritingTimeOf(TDoc& doc) {
  EditingTimeOf(doc) = TEditingTime{};
  EditingTimeMemory().erase(doc.FileName);
}

class TWritingTimeCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return id == kResetActiveWritingTime || id == kResetAllWritingTimes; }
  // The availability rules decide (a document with time counted, or any time at all).
  bool Allowed(int32_t) override { return true; }
  void Run(int32_t id, const TVarCommandParam*) override {
    if (id == kResetActiveWritingTime) {
      if (TDoc* doc = GetCommandTargetDoc()) ResetWritingTimeOf(*doc);
    } else {
      if (TDocDispatcher* dispatcher = GetDocDispatcher())
        for (TDoc* doc : dispatcher->Documents()) ResetWritingTimeOf(*doc);
      EditingTimeMemory().clear();
    }
    RequestUIUpdate();
  }
};

}  // namespace

void InstallWritingTimeCommands(TCommandManager& manager) {
  PutExecutorInFront<TWritingTimeCommands>(manager, TCommandRange::FileTools);
}

}  // namespace qlx
