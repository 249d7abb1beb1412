#include "engine/readers/plaintext/TextConversionDialog.h"
#include "platform/HookRegistry.h"

namespace qlx {

bool THeadlessTextConversionDialog::Execute(TTextConversionOptions& options) {
  Proposals.push_back(options.Encoding);
  switch (Answer) {
    case TAnswer::AcceptProposal: return true;
    case TAnswer::Choose: options.Encoding = Chosen; return true;
    case TAnswer::Cancel: return false;
  }
  return false;
}

namespace {
// The program installs its File Conversion dialog when it runs on a display; printing from the
// command line and the tools take the default answers.
THook<ITextConversionDialog*> InstalledDialog{"plain text: the File Conversion dialog", THookFiller::Optional};
}

ITextConversionDialog& TextConversionDialog() {
  static THeadlessTextConversionDialog headless;
  if (InstalledDialog) return *InstalledDialog;
  headless.Proposals.clear();  // nobody reads them; keep the list from growing
  return headless;
}

void SetTextConversionDialog(ITextConversionDialog* dialog) { InstalledDialog = dialog; }

TTextConversionMemory& TextConversionMemory() {
  static TTextConversionMemory memory;
  return memory;
}

}  // namespace qlx
