// Text hidden under collapsed headings, as layout sees it: a heading of the main text
// (outline level 0-8, outside tables) whose collapsed flag is set hides the paragraphs after
// it down to the next paragraph outside tables of the same or a higher level; tables under
// it are hidden whole. Hidden paragraphs take no room on pages. Nothing is cached, so edits
// need no notice; every query walks only as far as the answer needs.
#pragma once

#include <cstdint>

namespace qlx {

class TDoc;

// The document says it may hold collapsed headings; without that nothing is ever hidden.
bool MayHaveCollapsedText(const TDoc& doc);
// The heading is shown collapsed and hides at least one paragraph: first and last of them.
bool HiddenUnderHeading(TDoc& doc, int32_t heading, int32_t& first, int32_t& last);
// The hidden block that holds the paragraph (under its outermost collapsed heading); false
// when the paragraph is shown.
bool CollapsedBlockOf(TDoc& doc, int32_t par, int32_t& first, int32_t& last);

}  // namespace qlx
