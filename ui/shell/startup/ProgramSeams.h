// What the program's start-up puts into the seams the lower layers leave for it (each seam
// registers itself, platform/HookRegistry.h): the main window that forms and boxes centre on,
// the emergency save under another name, the modified state that refreshes captions and
// commands, the open documents of recent edit positions, the clipboard of the calculator and
// of links, the word lists of the text boundaries, the controls' sounds and the refreshes
// that follow boxes and font changes.
#pragma once

#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TMainForm;
class TDocDispatcher;

void InstallProgramSeams(TMainForm& mainForm, TDocDispatcher& documents);
void RemoveProgramSeams();

// The text boundaries follow the editing option "Treat Internet addresses as words" and the
// autocorrect list of supported file extensions (at start-up and after the options dialog).
void ApplyTextBoundaryOptions();

// Whether the word ("Mr.", "etc.") is one of the language's abbreviations after which no
// sentence starts: the built-in list of the primary language, compared ignoring case.
bool IsCapitalisationException(StringView word, uint16_t language);

}  // namespace qlx
