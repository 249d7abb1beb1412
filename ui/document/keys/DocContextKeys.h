// The keys the document window takes itself before the hot keys see them, because what they
// do depends on where the caret is: Enter on a table row's end mark adds a row, Enter while
// the selected text's other instances are highlighted may select them all, Tab and
// Shift+Tab move between table cells, Backspace at the start of a list item removes its
// list formatting. Also the choice of a typed key's sound.
#pragma once

#include "platform/Keys.h"

#include <cstdint>

namespace qlx {

class TDocForm;

// Handles a context key; false leaves the key to the hot keys.
bool HandleContextKey(TDocForm& form, platform::TVirtualKey key, platform::TShiftState shift);

// While the other instances of the selected text are shown, selects them all as one
// multiple selection (Enter does so when its option is on, and so does the status bar's
// count); false when none are shown.
bool SelectShownInstances(TDocForm& form);

// The sound event of a typed character by the key code it came with: the space, a digit
// (also the keypad's 0 as code 96), a letter in either case; 0 for anything else.
int32_t KeystrokeSoundEvent(uint32_t keyCode);
inline constexpr int32_t kDefaultKeySound = 12000;
inline constexpr int32_t kCapsLockSound = 12420;
inline constexpr int32_t kNumLockSound = 12430;
inline constexpr int32_t kCapsNumLockWarningSound = 12470;

}  // namespace qlx
