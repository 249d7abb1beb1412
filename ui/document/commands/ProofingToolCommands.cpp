/*
 * Puts four proofing commands in front of a wrapped executor, which receives the other ids. The
 * target document is looked up again on every call, so no document pointer is kept between
 * commands. Without a document, IsEnabled turns the four down with a reason, while Execute lets
 * them fall through to the wrapped executor.
 */
#include "ui/document/commands/ProofingToolCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/Typing.h"
#include "proofing/autocorrect/DocumentAutocorrect.h"
#include "proofing/completion/CompletionCommands.h"
#include "ui/dialogs/proofing/AutocorrectOptionsDialog.h"
#include "ui/dialogs/proofing/AutocorrectQuestion.h"
#include "ui/dialogs/proofing/CompletionListDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"

namespace qlx {

namespace {

constexpr int32_t kAutoCorrectCommand = 850, kAutocorrectOptionsCommand = 860, kEditCompletionListCommand = 863,
                  kAddToCompletionCommand = 864;

class TProofingToolCommands final : public ICommandExecutor {
 public:
  explicit TProofingToolCommands(std::unique_ptr<ICommandExecutor> inner) : Inner_(std::move(inner)) {}

  void Execute(int32_t id, const TVarCommandParam* param) override {
    TDoc* doc = GetCommandTargetDoc();
    if (id == kAutoCorrectCommand && doc) {
      TAutocorrectQuestion questions;
      AutoCorrectDocument(*doc, questions);
      // The form is told once, after the whole pass has ended. A document that has no form is
      // corrected all the same.
      AfterToolEdit(*doc);
      return;
    }
    if (id == kAddToCompletionCommand && doc) {
      AddSelectionToCompletion(*doc);
      return;
    }
    if (id == kAutocorrectOptionsCommand && doc) {
      ShowAutocorrectOptions(TypedTextLanguage(*doc));
      return;
    }
    if (id == kEditCompletionListCommand && doc) {
      EditCompletionList(*doc);
      return;
    }
    if (Inner_) Inner_->Execute(id, param);
  }

  bool IsEnabled(int32_t id) override {
    TCommandManager* manager = GetCommandManager();
    if (id == kAutoCorrectCommand || id == kAddToCompletionCommand || id == kAutocorrectOptionsCommand ||
        id == kEditCompletionListCommand) {
      // The four ids are settled here even without a document, so the wrapped executor is not
      // asked whether they are enabled.
      if (!GetCommandTargetDoc()) {
        if (manager) manager->SetUnavailableReason(Reason::NoActiveDocument);
        return false;
      }
      return true;
    }
    return Inner_ ? Inner_->IsEnabled(id) : false;
  }

  int CheckState(int32_t id) override { return Inner_ ? Inner_->CheckState(id) : 0; }

 private:
  static void AfterToolEdit(TDoc& doc) {
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
      if (TDocForm* form = dispatcher->FormOf(doc)) form->AfterEdit();
  }

  // Owned here, and may be null: the remaining commands then do nothing, count as disabled and
  // have check state 0.
  std::unique_ptr<ICommandExecutor> Inner_;
};

}  // namespace

std::unique_ptr<ICommandExecutor> MakeProofingToolCommands(std::unique_ptr<ICommandExecutor> fileCommands) {
  return std::make_unique<TProofingToolCommands>(std::move(fileCommands));
}

}  // namespace qlx
