#include "ui/document/commands/ProofingToolCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/Typing.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/LangManager.h"
#include "platform/FormControls.h"
#include "platform/Forms.h"
#include "platform/Unicode.h"
#include "proofing/autocorrect/AutocorrectOptions.h"
#include "proofing/autocorrect/DocumentAutocorrect.h"
#include "proofing/completion/CompletionCommands.h"
#include "ui/dialogs/proofing/AutocorrectOptionsDialog.h"
#include "ui/dialogs/proofing/CompletionListDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/window/MainForm.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr int32_t kAutoCorrectCommand = 850, kAutocorrectOptionsCommand = 860, kEditCompletionListCommand = 863,
                  kAddToCompletionCommand = 864;

// The question of the whole-document run: the correction is applied and selected in the
// document; the buttons keep it, undo it, or decide for every correction of its kind.
class TAutocorrectQuestions final : public IDocumentAutocorrectUi {
 public:
  static constexpr int kAddExceptionResult = 100;

  void BeginRun(int32_t) override {}
  void Progress(int32_t) override {}
  int Ask(TDoc& doc, const String& description, const String& word, int32_t language, bool reportOnly) override {
    if (reportOnly) return AcDecision::None;
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
      if (TDocForm* form = dispatcher->FormOf(doc)) form->AfterCaretMove();
    platform::TFormSpec spec;
    spec.Name = "AutocorrectForm";
    spec.Caption = "AutoCorrect: " + platform::Utf16ToUtf8(GetLanguageName(language));
    spec.Buttons = 0;
    spec.HelpContext = 20100;
    spec.CancelResult = AcDecision::Cancel;
    String shown = description;
    std::replace(shown.begin(), shown.end(), u'\r', u'\n');
    auto button = [](const char* name, const char* caption, int result, bool sameRow) {
      platform::TControlSpec b = platform::FormControl(name, platform::TControlKind::Button, caption, {});
      b.ModalResult = result;
      b.SameRow = sameRow;
      return b;
    };
    platform::TControlSpec suggestion = platform::FormControl("Lbl1", platform::TControlKind::Label, "Suggested correction:", {});
    platform::TControlSpec what = platform::FormControl("Lbl2", platform::TControlKind::Label, "", {});
    what.Caption = platform::Utf16ToUtf8(shown);
    what.WordWrap = true;
    // The exception button keeps the word from being corrected again, then rejects this
    // correction; the options button opens the AutoCorrect Options of the language.
    platform::TControlSpec exception = button("ExceptionBtn", "", kAddExceptionResult, false);
    exception.Caption = "Add \"" + platform::Utf16ToUtf8(word) + "\" to exceptions";
    spec.Controls = {suggestion,
                     what,
                     exception,
                     button("OptionsBtn", "&Options...", AcDecision::None, true),
                     button("AcceptBtn", "&Accept", AcDecision::Accept, false),
                     button("AcceptAllBtn", "Accept A&ll", AcDecision::AcceptAll, true),
                     button("AutoAllBtn", "A&utoCorrect All", AcDecision::AutoCorrectAll, true),
                     button("RejectBtn", "&Reject", AcDecision::Reject, false),
                     button("RejectAllBtn", "R&eject All", AcDecision::RejectAll, true),
                     button("CancelBtn", "Cancel", AcDecision::Cancel, true)};
    spec.Controls[4].Default = true;
    platform::TForm form(spec, GetMainForm());
    form.OnClick = [language](const std::string& name) {
      if (name == "OptionsBtn") ShowAutocorrectOptions(language);
    };
    const int result = form.ShowModal();
    if (result == kAddExceptionResult) {
      TAutocorrectLangOptions& options = AutocorrectOptionsFor(language);
      options.OtherEx.push_back(word);
      TAutocorrectLangOptions::SortCaseInsensitive(options.OtherEx);
      ++options.Revision;
      return AcDecision::Reject;
    }
    return result >= AcDecision::Accept && result <= AcDecision::Cancel ? result : AcDecision::Cancel;
  }
  void EndRun(bool) override {}
  void Report(int32_t changes) override {
    ShowInformationFmtInt("AutoCorrect complete.\r%d change(s) made.", changes);
  }
};

class TProofingToolCommands final : public ICommandExecutor {
 public:
  explicit TProofingToolCommands(std::unique_ptr<ICommandExecutor> inner) : Inner_(std::move(inner)) {}

  void Execute(int32_t id, const TVarCommandParam* param) override {
    TDoc* doc = GetCommandTargetDoc();
    if (id == kAutoCorrectCommand && doc) {
      TAutocorrectQuestions questions;
      AutoCorrectDocument(*doc, questions);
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

  std::unique_ptr<ICommandExecutor> Inner_;
};

}  // namespace

std::unique_ptr<ICommandExecutor> MakeProofingToolCommands(std::unique_ptr<ICommandExecutor> fileCommands) {
  return std::make_unique<TProofingToolCommands>(std::move(fileCommands));
}

}  // namespace qlx
