#include "proofing/ProofingStartup.h"

#include "foundation/startup/StartupTable.h"
#include "proofing/checking/BackgroundSpelling.h"
#include "proofing/spelling/SpellcheckManager.h"

namespace qlx {

void RegisterProofingStartupSteps() {
  // Edits restart the background scan and the screen painter asks for marks from now on.
  InstallBackgroundSpelling();
  GetStartupTable().Register({TStartupSlot::SpellCheckers, kSpellcheckListsStep, InitSpellcheckLists,
                              DoneSpellcheckLists});
}

}  // namespace qlx
