// The proofing tools' part of the start-up: the spell-check registries (the suggestion
// scratch list and the spellcheck manager with the checkers it finds) are made in their slot
// of the start-up table and freed at shutdown.
#pragma once

namespace qlx {

inline constexpr const char* kSpellcheckListsStep = "InitSpellcheckLists";

void RegisterProofingStartupSteps();

}  // namespace qlx
