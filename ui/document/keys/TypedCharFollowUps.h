// What follows a typed character once it is in the text: AutoCorrect at the character (one
// undo step with it, the sound when it changed something) and the typing pop-ups, word
// completion and clip names, updated for the caret. The window's typing path and the
// commands that type breaks and tabs call it.
#pragma once

#include "platform/Keys.h"

#include <cstdint>

namespace qlx {

class TDoc;
class TDocForm;

// Runs AutoCorrect after the character when the option is on and the character ends a word;
// true when it changed the text.
bool AutocorrectTypedCharacter(TDoc& doc, char16_t typed);

// After the character and its correction: a word that ended is counted for completion, and
// the completion list shows the candidates for the caret (hidden when AutoCorrect changed
// the text or there are none).
void UpdateTypingPopups(TDocForm& form, char16_t typed, bool corrected);
// A key the shown pop-up takes (Enter, Esc, arrows, page keys); the keys that move the caret
// or delete hide it. True when the key was taken.
bool TypingPopupKey(TDocForm& form, platform::TVirtualKey key, platform::TShiftState shift);
// Before commands, on focus loss and clicks.
void HideTypingPopups();

}  // namespace qlx
