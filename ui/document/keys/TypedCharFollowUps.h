// What follows a typed character once it is in the text: AutoCorrect at the character (one
// undo step with it, the sound when it changed something) and the typing pop-ups, word
// completion and clip names, updated for the caret. The window's typing path and the
// commands that type breaks and tabs call it.
#pragma once

#include <cstdint>

namespace qlx {

class TDoc;

// Runs AutoCorrect after the character when the option is on and the character ends a word;
// true when it changed the text.
bool AutocorrectTypedCharacter(TDoc& doc, char16_t typed);

}  // namespace qlx
