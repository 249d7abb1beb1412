// The repairs every freshly read document goes through, whatever its format: picture bullets
// joined to their list levels, the program's own state bookmarks turned back into state,
// bookmark names made valid and kept apart from the names of a paste target, the style list
// put in order (Normal first, styles reduced to their differences, list references
// resolved), old-style paragraph numbering merged into shared lists, and note references
// wrapped in marks. They change the document directly; none records undo.
#pragma once

#include "engine/model/formats/BorderSets.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

struct TLoadContext;

// The fix-ups of a successful load up to the included pictures, in their fixed order.
void RunPostLoadFixups(TLoadContext& context);

void AttachPictureBullets(TLoadContext& context);
void ApplyStateBookmarks(TLoadContext& context);
void RenameClashingBookmarks(TLoadContext& context);
void DropReaderFields(TLoadContext& context);
void FixImportedStyles(TLoadContext& context);
void MergeLegacyListNumbering(TLoadContext& context);
void ClearUndefinedLevelIndents(TLoadContext& context);
void WrapNoteReferences(TLoadContext& context);
// Removes the character-style tags from the text once the note marks are wrapped. Their values
// number the file's own character styles, a list that ends with the load, and the document
// keeps no character styles: left in, they would name nothing and vanish on the next save.
void DropCharacterStyleTags(TLoadContext& context);

// Where the style at `moved` went to the front: the index it maps to.
int32_t ShiftStyleIndex(int32_t index, int32_t moved);

// Brings the tables a reader made into their normal form (cell borders completed from the
// row's and made drawable, one column grid, whole rows, consistent merges and header rows),
// when the reader met any.
void NormalizeLoadedTables(TLoadContext& context);

// A table border as it is drawn: an unset side (style 0) takes the fallback when one is
// given; unset and none (255) stay as they are; any other style becomes a single line
// 10-120 twips wide (a width below 5 reads as 10).
TBorder FixTableBorder(TBorder border, const TBorder* fallback);

// The suffix a renamed bookmark gets before its number.
inline constexpr char16_t kRenamedBookmarkMarker[] = u"_qlx";
inline constexpr std::size_t kMaxBookmarkNameLength = 40;

}  // namespace qlx
