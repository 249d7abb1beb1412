// Forms that wait for an answer without a modal loop of their own (TForm::OpenBlockingOthers)
// and the modal form hook of scripted sessions and tests: the hook answers such a form when
// its owner asks, as it answers every form run by ShowModal.
#pragma once

#include "platform/Forms.h"

namespace qlx::platform {

bool ModalFormHookInstalled();
// Runs the hook on the open form now; nothing without a hook.
void AnswerWithModalFormHook(TForm& form);

}  // namespace qlx::platform
