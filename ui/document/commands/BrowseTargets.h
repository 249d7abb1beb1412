// Where a browse step goes for the kinds that live in the text's marks and objects: fields,
// hyperlinks, bookmarks, note references (or, inside a note story, the neighbouring note's
// text) and graphics. Each finder reads the document only; the caller moves the caret.
#pragma once

#include "engine/model/document/DocPos.h"
#include "engine/model/document/DocObjectTable.h"

#include <cstdint>

namespace qlx {

class TDoc;

// The browse kinds by their number (the command 4230 + kind chooses one).
namespace BrowseKind {
inline constexpr uint8_t Find = 0, Graphic = 1, Heading = 2, Section = 3, Page = 4, Field = 5, Hyperlink = 6,
                         Bookmark = 7, Footnote = 8, Endnote = 9, Repetition = 10, OverlongSentence = 11,
                         Table = 12;
}  // namespace BrowseKind

struct TBrowseHit {
  bool Found = false;
  bool Stay = false;      // nothing further that way, and the caret stands on an occurrence
  TDocPos Caret{};        // where the caret goes
  bool HasRange = false;  // the range to select (a field, a note mark, an inline picture)
  TDocRange Range{};
  TObjHandle Shape = 0;   // a floating shape to select instead of text
};

// Fields (not index entries, symbols or empty ones), hyperlinks, bookmarks, note marks.
TBrowseHit FindMarkTarget(TDoc& doc, uint8_t kind, bool forward);
// The next or previous note text when the caret stands in that kind's note story; no hit and
// no stay when it does not.
bool CaretInNoteStoryOf(TDoc& doc, uint8_t kind);
TBrowseHit FindNoteTextTarget(TDoc& doc, bool forward);
// Inline pictures that are no horizontal line, and floating shapes by their anchors.
TBrowseHit FindGraphicTarget(TDoc& doc, bool forward);

}  // namespace qlx
