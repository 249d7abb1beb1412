// Headings of the main text that are collapsed hide the paragraphs under them, down to the
// next heading of the same or a higher level (tables whole). This unit answers which
// paragraphs are hidden, which paragraph is shown in a hidden one's place, whether a heading
// offers the collapse control, toggles the flag and expands the headings that hide a
// fragment before it is shown or edited. Continuation cells of merged cells and notes whose
// reference is hidden count as hidden too. The flag is view state, never an undoable edit.
#pragma once

#include "engine/model/document/DocPos.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace qlx {

class TDoc;
class TCompoundFragment;

// The "Collapsible headings" option: 0 enabled and saved, 1 enabled but not saved, 2 disabled.
int32_t& CollapsibleHeadingsOption();

bool IsCollapsibleHeading(TDoc& doc, int32_t par);
// The hidden ranges (first, last) in document order; none for a document without a window.
std::vector<std::pair<int32_t, int32_t>> CollapsedRanges(TDoc& doc);
// The hidden range holding the paragraph; first = -1 when it is shown.
void CollapsedRangeOf(TDoc& doc, int32_t par, int32_t& first, int32_t& last);
bool IsParagraphHidden(TDoc& doc, int32_t par);
bool IsNoteOfCollapsedText(TDoc& doc, int32_t par);
// The heading in place of a hidden paragraph, the paragraph itself otherwise (a note of
// collapsed text: the first paragraph before it that is shown).
int32_t VisibleParagraphFor(TDoc& doc, int32_t par);
// A position in a hidden paragraph moves to just after the shown paragraph's final mark.
TDocPos VisiblePosFor(TDoc& doc, const TDocPos& pos);

// Flips the heading's collapsed flag (not recorded); the window lays out again from the
// page. False when the paragraph offers no control.
bool ToggleCollapsedHeading(TDoc& doc, int32_t par);
// Clears the collapsed flag of every heading that hides a paragraph of the fragment (outer
// headings too); true when anything was expanded.
bool ExpandCollapsedHeadingsIn(TDoc& doc, const TCompoundFragment& fragment);

// Installs the answers into the selection model and the keyboard navigation (start-up).
void InstallCollapsedHeadings();

}  // namespace qlx
