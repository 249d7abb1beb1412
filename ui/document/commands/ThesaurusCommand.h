// The Thesaurus command: looks up the selected word (or the word at the caret) in the
// thesaurus of the typing language and puts the synonym the user inserts in its place, as one
// undoable step, keeping the word's capitals and its apostrophe.
#pragma once

#include "platform/Types.h"
#include "ui/commands/CommandManager.h"

namespace qlx {

class TDoc;

// The synonym in the capitals of the word it replaces: all capitals stay all capitals, a
// capital first letter is kept when the synonym is all lower case.
String MatchThesaurusCapitals(StringView original, String replacement);

// Command 880.
void ShowThesaurusForWord(TDoc& doc);

void InstallThesaurusCommand(TCommandManager& manager);

}  // namespace qlx
