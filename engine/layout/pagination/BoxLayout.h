// Box layout: puts a range of paragraphs into a layout box (a column's body area, a note
// area, a header or footer box, a cell) line by line, applying the rules that decide where a
// page ends: spacing, page-break-before, keep-with-next chains, keep-together, widow and
// orphan control, hard breaks, footnotes that must fit on the page of their reference, and
// text flowing around floating shapes. Steps that may be taken back are bracketed by page
// snapshots.
#pragma once

#include "engine/model/document/DocPos.h"

#include <cstdint>

namespace qlx {

class TBox;
class TDoc;
class TDocLayout;
class TPar;

// Result bits of LayoutBox and FillFlowBox.
namespace LayoutResult {
inline constexpr uint32_t NothingPlaced = 0x01;
inline constexpr uint32_t LayOutAgain = 0x02;  // a floating shape was placed: restore and retry
inline constexpr uint32_t AllPlaced = 0x04;
inline constexpr uint32_t BoxFull = 0x08;
inline constexpr uint32_t PageBreak = 0x10;
inline constexpr uint32_t ColumnBreak = 0x20;
inline constexpr uint32_t SectionBreak = 0x40;
inline constexpr uint32_t Breaks = PageBreak | ColumnBreak | SectionBreak;
}  // namespace LayoutResult

// Lays the range out into the box; the range's start moves past what was placed.
uint32_t LayoutBox(TDocLayout& layout, TBox& box, TDocRange& range);

// Lays one paragraph (or the part of it the range covers) into a paragraph-flow box.
uint32_t FillFlowBox(TDocLayout& layout, TBox& flow, TDocRange& range);

// Whether a paragraph must stay on the page of the next one.
bool KeepsWithNext(const TPar& par);

// The space an automatic (-20) space before or after of paragraph `index` takes: none at the
// start (before) or end (after) of its story and between items of one list, else 14 points.
int32_t AutomaticParagraphSpacing(TDoc& doc, int32_t index, bool before);

// A paragraph-format property with an undefined value read as 0.
int32_t ParProp(const TPar& par, int prop);

}  // namespace qlx
