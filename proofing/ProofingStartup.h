// The proofing tools' part of the start-up: the spell-check registries (the suggestion
// scratch list, the spellcheck manager with the checkers it finds, and the saver of the
// overused-words lists) are made in their slot
// of the start-up table and freed at shutdown; the thesaurus cache and the hyphenation data,
// which becomes the layout's hyphenator, in their own slots.
#pragma once

namespace qlx {

inline constexpr const char* kSpellcheckListsStep = "InitSpellcheckLists";
inline constexpr const char* kOverusedWordsStep = "InitOverusedWordsData";
inline constexpr const char* kThesaurusStep = "InitThesaurusCache";
inline constexpr const char* kHyphenationStep = "InitHyphenation";

void RegisterProofingStartupSteps();

}  // namespace qlx
