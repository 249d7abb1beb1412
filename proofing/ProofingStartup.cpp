/*
 * Enters the proofing tools in the start-up table, each under a slot and a step name with one
 * function to set it up and one to take it down. Background spelling has no step: it is installed
 * at once, while the steps are being registered.
 */
#include "proofing/ProofingStartup.h"

#include "foundation/startup/StartupTable.h"
#include "proofing/autocorrect/AutocorrectStartup.h"
#include "proofing/checking/BackgroundSpelling.h"
#include "proofing/hyphenation/HyphManager.h"
#include "proofing/overused/OverusedWordsData.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "proofing/thesaurus/ThesData.h"

namespace qlx {

void RegisterProofingStartupSteps() {
  // Edits restart the background scan and the screen painter asks for marks from now on.
  InstallBackgroundSpelling();
  GetStartupTable().Register({TStartupSlot::SpellCheckers, kSpellcheckListsStep, InitSpellcheckLists,
                              DoneSpellcheckLists});
  // Autocorrect shares the SpellCheckers slot with the spellcheck lists and the overused words.
  GetStartupTable().Register({TStartupSlot::SpellCheckers, kAutocorrectStep, StartAutocorrect, StopAutocorrect});
  GetStartupTable().Register({TStartupSlot::SpellCheckers, kOverusedWordsStep, InitOverusedWordsData,
                              DoneOverusedWordsData});
  GetStartupTable().Register({TStartupSlot::Thesauri, kThesaurusStep, InitThesaurusCache, DoneThesaurusCache});
  GetStartupTable().Register({TStartupSlot::Hyphenation, kHyphenationStep, InitHyphenation, DoneHyphenation});
}

}  // namespace qlx
