#include "ui/document/DocFileCommands.h"

#include "ui/document/DocDispatcher.h"
#include "ui/document/DocForm.h"
#include "ui/shell/SoundEvents.h"

namespace qlx {
namespace {

constexpr int32_t kCloseDocumentSound = 2040;

class TDocFileCommands final : public ICommandExecutor {
 public:
  void Execute(int32_t id, const TVarCommandParam*) override {
    if (id != FileCmd::CloseActiveDocument) return;
    TDocDispatcher* dispatcher = GetDocDispatcher();
    TDoc* doc = GetActiveDoc();
    TDocForm* form = dispatcher && doc ? dispatcher->FormOf(*doc) : nullptr;
    if (form && form->CloseDocumentWindow()) PlaySoundEvent(kCloseDocumentSound);
  }

  bool IsEnabled(int32_t id) override {
    if (id == FileCmd::CloseActiveDocument) return GetActiveDoc() != nullptr;  // reason 0: no document
    if (TCommandManager* manager = GetCommandManager()) manager->SetUnavailableReason(Reason::AreaNotAvailable);
    return false;
  }
};

}  // namespace

std::unique_ptr<ICommandExecutor> MakeDocFileCommands() { return std::make_unique<TDocFileCommands>(); }

}  // namespace qlx
