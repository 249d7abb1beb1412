// The objects around a text edit that follow it: hyperlinks that show their own address,
// the texts of notes whose references are deleted, the header/footer containers and the
// formats of sections that leave with their breaks, and floating shapes whose anchors go.
// The text primitives (TextEditing.h) call these; each records what it changes.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "engine/model/document/DocPos.h"
#include "engine/model/document/ModelConstants.h"
#include "platform/Types.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace qlx {

class TDoc;
class TField;
class TSection;
struct TDeleteState;

// Deleting the breaks between two sections: the header/footer slots the surviving section
// (the end's) lacks and the start's section has pass to it.
void PassHeaderFooterSlots(TDoc& doc, int32_t startPar, int32_t endPar);
// Shapes anchored in paragraphs from..to leave the drawing order.
void RemoveAnchoredShapesFromZOrder(TDoc& doc, int32_t from, int32_t to);
// Range objects of the story that reach its start, other than note and header/footer
// containers, are removed (their text stays).
void RemoveObjectsAtStoryStart(TDoc& doc, TStory story);

// A hyperlink whose shown text is its address, with that address.
struct TKeptHyperlink {
  TObjHandle Field = kNoObject;
  String Target;
};
bool HasHyperlinks(const TDoc& doc);
// The hyperlinks an edit over the range may touch (for an insertion, the one-character
// range at its position, which is then not itself the hyperlink).
std::vector<TKeptHyperlink> CollectKeptHyperlinks(TDoc& doc, const TDocRange& range, bool insertion);
// After the edit: each kept hyperlink still in the text whose shown text changed takes it
// as its address (split at the first "#" into address and sub-address).
void KeepHyperlinksInStep(TDoc& doc, const std::vector<TKeptHyperlink>& kept);

// The note containers whose reference marks lie wholly inside a range of the main text.
std::vector<TObjHandle> NotesReferencedIn(TDoc& doc, const TDocRange& range);
// Deletes the texts of containers, story by story in the given order.
void DeleteContainerTexts(TDoc& doc, const std::vector<TObjHandle>& containers, std::initializer_list<TStory> stories,
                          uint32_t flags, TDeleteState& state);
// The sections whose breaks lie in paragraphs fromPar .. toPar - 1 of the main text.
std::vector<TSection*> SectionsEndingIn(TDoc& doc, int32_t fromPar, int32_t toPar);
// Of the given header/footer containers, those no remaining section names.
std::vector<TObjHandle> OrphanedHeadersFooters(TDoc& doc, const std::vector<TObjHandle>& held);
// The section left at the end of the main text takes the columns and page of `first`.
void TakeFirstSectionFormat(TDoc& doc, TObjHandle first);

// The selected floating shapes go with their anchors (unless the caller owns the objects);
// the selection is recorded before and after, so undo brings them back selected.
void DeleteSelectedShapes(TDoc& doc, uint32_t flags);

}  // namespace qlx
