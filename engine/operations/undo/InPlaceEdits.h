// Edits that change one paragraph's text and keep the paragraph count (typing inside a
// paragraph) are told apart from other re-layout requests, so that the layout may lay that
// paragraph out again in place instead of paginating again.
#pragma once

#include <cstdint>

namespace qlx {

class TDoc;
class TPostActions;

// Document mode flag raised by every edit that may have changed the headings (their text,
// level or place): the document map builds its heading list again only while it is set. An
// in-place edit of a body paragraph leaves it as it was.
inline constexpr uint8_t kHeadingsChangedModeFlag = 210;

// The heading paragraph whose text alone changed, in place, since the flag was last cleared,
// when every other edit meanwhile was made in place in body text (the map then takes that
// heading's text again rather than building the whole list); else kUndefined32. Either way
// the note is forgotten.
int32_t TakeHeadingEditedInPlace(const TDoc& doc);
// Forgets the note (an edit of any other kind, a document closed).
void ForgetHeadingEditedInPlace(const TDoc* doc);

// Asks for re-layout from the paragraph, as MarkRelayoutFrom does, and notes that only its
// text changed in place, from the character offset on (the text before it stands as it was;
// 0 when the whole paragraph may have changed).
void MarkTextChangedInPlace(TDoc& doc, int32_t par, int32_t from = 0);
// Notes a re-layout request of any other kind (MarkRelayoutFrom calls it).
void NoteOtherRelayout(const TPostActions& actions);
// The paragraph of an in-place edit when that was the only re-layout the post-actions asked
// for, else kUndefined32; either way the note is forgotten. When asked, `from` receives the
// first offset any of its edits changed.
int32_t TakeInPlaceEdit(const TPostActions& actions, int32_t* from = nullptr);

}  // namespace qlx
