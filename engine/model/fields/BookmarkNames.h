// The character rules of bookmark names: "_" and word characters only, no quote characters,
// no leading digit. Readers and the table-of-contents builder make imported or generated
// names valid with them; the bookmark dialogs test names against them.
#pragma once

#include "platform/Types.h"

namespace qlx {

// Replaces every character the rules forbid, and a leading ASCII digit, by "_"; true when
// anything was replaced.
bool SanitizeBookmarkName(String& name);

}  // namespace qlx
