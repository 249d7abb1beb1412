/*
 * Turns the ids 17000 to 17002 into a font flag and a paragraph flag for one search over the
 * target document, then refreshes that document's form.
 */
#include "ui/document/commands/FormattingSearchCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/RevealedFormatting.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/commands/ExecutorLayers.h"

namespace qlx {
namespace {

constexpr int32_t kSimilarFont = 17000, kSimilarParagraph = 17001, kSimilarBoth = 17002;

class TFormattingSearchCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return id >= kSimilarFont && id <= kSimilarBoth; }
  bool Allowed(int32_t) override {
    return GetCommandTargetDoc() != nullptr;  // reason 0: no document
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    // Each flag is set by ruling out the id that asks for the other aspect alone: 17000 gives
    // true, false; 17001 gives false, true; 17002 gives true for both.
    FindSimilarFormatting(*doc, id != kSimilarParagraph, id != kSimilarFont);
    RefreshFormAfterCommand(*doc);
  }
};

}  // namespace

void InstallFormattingSearchCommands(TCommandManager& manager) {
  PutExecutorInFront<TFormattingSearchCommands>(manager, TCommandRange::Object);
}

}  // namespace qlx
