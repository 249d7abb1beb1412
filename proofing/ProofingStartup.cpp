#include "proofing/ProofingStartup.h"

#include "foundation/startup/StartupTable.h"
#include "proofing/autocorrect/AutocorrectStartup.h"
#include "proofing/spelling/SpellcheckManager.h"

namespace qlx {

void RegisterProofingStartupSteps() {
  GetStartupTable().Register({TStartupSlot::SpellCheckers, kSpellcheckListsStep, InitSpellcheckLists,
                              DoneSpellcheckLists});
  GetStartupTable().Register({TStartupSlot::SpellCheckers, kAutocorrectStep, StartAutocorrect, StopAutocorrect});
}

}  // namespace qlx
