// Tidying a document's styles from what its text shows: the direct formatting of a fragment
// folded into the default formatting of its paragraphs' style (so that every paragraph of the
// style takes it), and styles no text uses deleted. Each is one undoable style-list step that
// also re-applies the changed styles to the text.
#pragma once

#include "platform/Types.h"

#include <vector>

namespace qlx {

class TDoc;
class TCompoundFragment;

enum class TFoldedFormat : uint8_t { Characters, Paragraphs };

// The properties over which the whole fragment differs from the effective formats of the
// style of its first paragraph become part of that style. The language and the character
// style stay with the text; so do a paragraph's style, list, list level, table level and
// collapsed state. A left indent brings the first-line indent with it, a line spacing its
// rule. False (nothing recorded) when the fragment has no such formatting.
bool FoldDirectFormattingIntoStyle(TDoc& doc, const TCompoundFragment& fragment, TFoldedFormat kind);

// Deletes the styles of those names, the last first; the styles based on one take its base.
// Normal (the style with index 0, or built-in id 0) is never deleted. False when none was.
bool DeleteStylesByName(TDoc& doc, const std::vector<String>& names);

}  // namespace qlx
