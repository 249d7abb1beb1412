// The word-completion editor (Tools command 863): the typed words and phrases of the
// document's typing language in the list editor, with the completion options below the list.
// The options change as the boxes are clicked; Cancel puts them back and keeps the list.
#pragma once

namespace qlx {

class TDoc;

// False when the language has no checker (after its message) or the editor was cancelled.
bool EditCompletionList(TDoc& doc);

}  // namespace qlx
