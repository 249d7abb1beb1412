// AutoCorrect's part of the start-up: the manager of the language options, the editing
// operations 25 and 26, and the services lower units read from it (the spelling checkers'
// autocorrect data, the sentence-start abbreviations, the smart-spacing sets).
#pragma once

namespace qlx {

inline constexpr const char* kAutocorrectStep = "InitAutocorrect";

void StartAutocorrect();
void StopAutocorrect();

}  // namespace qlx
