// The step commands of formatting: grow or shrink a numeric character property (font size,
// character spacing, vertical offset; code 3), step a paragraph property (indents, spacing
// before and after, list level; code 8), and shrink the document by one page by stepping
// every font size down (code 5). Each step is one undoable operation.
#pragma once

#include "engine/operations/formatting/FormattingOperations.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TAutoList;
class TDoc;

// Steps of the font size that move to the neighbouring standard size.
inline constexpr int32_t kFontSizeStepDown = -2000;
inline constexpr int32_t kFontSizeStepUp = 2000;

struct TStepFontArgs final : TOperationArgs {
  TFormatTarget Target;  // usually the selection
  int32_t Property = 1;  // 1 size, 19 character spacing, 20 vertical offset
  int32_t Step = 0;
};

namespace ParagraphStep {
inline constexpr uint8_t LeftIndent = 0;          // both lines move
inline constexpr uint8_t LeftIndentKeepFirst = 1; // the first line stays where it is
inline constexpr uint8_t LessSpaceBefore = 2;
inline constexpr uint8_t MoreSpaceBefore = 3;
inline constexpr uint8_t LessSpaceAfter = 4;
inline constexpr uint8_t MoreSpaceAfter = 5;
inline constexpr uint8_t ListLevelUp = 6;         // lower level number
inline constexpr uint8_t ListLevelDown = 7;       // higher level number
}  // namespace ParagraphStep

struct TStepParagraphArgs final : TOperationArgs {
  TFormatTarget Target;
  uint8_t Kind = 0;  // ParagraphStep
  int32_t Step = 0;  // twips, for the indent kinds
};

// The new value of a character property after a step, clamped to the property's range.
// Size (half-points): kFontSizeStepDown / kFontSizeStepUp go to the neighbouring standard
// size, -1999..1999 add, any other step s scales by (s - 2000) per cent. Spacing: the value
// rounded to an even number, plus the step. Offset: value plus step.
int32_t SteppedFontValue(int32_t property, int32_t value, int32_t step, const std::vector<int32_t>& standardSizes);

void StepFontProperty(TDoc& doc, const TFormatTarget& target, int32_t property, int32_t step);
void StepParagraphProperty(TDoc& doc, const TFormatTarget& target, uint8_t kind, int32_t step);

// The multi-level list definitions of the program's list gallery, in gallery order (owned
// by whoever loaded the gallery). A single-level list whose paragraph goes one level deeper
// becomes the first of them that is bulleted, or numbered, like the list. Without one such
// a paragraph keeps its level.
using TListGalleryProvider = std::vector<const TAutoList*> (*)();
void SetListGalleryProvider(TListGalleryProvider provider);

// Lays the whole document out into pages and returns the page count; the layout installs it.
using TPageCounter = int32_t (*)(TDoc& doc);
void SetPageCounter(TPageCounter counter);
TPageCounter PageCounter();
// Steps every font size of the main text down by half a point until the page count drops;
// false (and nothing recorded) when all text reached 1 pt first or no layout is installed.
bool ShrinkPageCount(TDoc& doc);

void RegisterFormatStepOperations();

}  // namespace qlx
