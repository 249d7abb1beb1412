// The completion commands that work on a document: adding the selected text to the typed
// words of its language (each selected range, the last first), with the messages for a
// language without a checker and for a selection too long to keep.
#pragma once

#include <cstdint>

namespace qlx {

class TDoc;
class TSpellchecker;

inline constexpr int32_t kLongestCompletionEntry = 63;

// The opened checker of the document's typing language, or nullptr after telling the user
// that completion has no checker for it.
TSpellchecker* CompletionCheckerFor(TDoc& doc);
// Adds the selection to the typed words; false when nothing could be added.
bool AddSelectionToCompletion(TDoc& doc);

}  // namespace qlx
