#include "proofing/ProofingStartup.h"

#include "foundation/startup/StartupTable.h"
#include "proofing/spelling/SpellcheckManager.h"

namespace qlx {

void RegisterProofingStartupSteps() {
  GetStartupTable().Register({TStartupSlot::SpellCheckers, kSpellcheckListsStep, InitSpellcheckLists,
                              DoneSpellcheckLists});
}

}  // namespace qlx
