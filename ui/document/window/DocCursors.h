// The document window's cursors by number, from one program-wide table: a number names a
// system shape or a cursor the program draws itself (the toolkit has no caret with a format
// brush, no selection arrow pointing right, no wheel-scroll marks...). Drawn cursors are
// generated on first use from small vector descriptions and kept.
#pragma once

#include "platform/Window.h"

#include <cstdint>

namespace qlx {

namespace DocCursor {
inline constexpr int32_t Arrow = 1, SizeNESW = 2, SizeNS = 3, SizeNWSE = 4, SizeWE = 5, Wait = 6, No = 7;
inline constexpr int32_t DragText = 8, IBeam = 9, ItalicCaret = 10, SelLine = 11, DupText = 12;
inline constexpr int32_t BrushCaret = 13, BrushArrow = 15, BrushSelLine = 16;
inline constexpr int32_t Hand = 17, Fist = 18, MagnGlass = 19, SystemHand = 20;
inline constexpr int32_t HighlightCaret = 21, HighlightArrow = 23, HighlightSelLine = 24;
inline constexpr int32_t FontColorCaret = 25, FontColorArrow = 27, FontColorSelLine = 28, FormatPick = 29;
inline constexpr int32_t WheelScroll00 = 30, WheelScroll11Still = 39, DragRemove = 40, ShiftHorizontal = 41;
inline constexpr int32_t SelectBullet = 42, Footnote = 43, HideWhiteSpace = 44, ShowWhiteSpace = 45;
inline constexpr int32_t SelectTableCell = 46, SelectTableColumn = 50, HorizontalSplit = 54, VerticalSplit = 55;
inline constexpr int32_t MoveTable = 56, SpotlightCaret = 57, SelectPicture = 58, MovePicture = 59;
inline constexpr int32_t MoveAnchor = 60, AddWrapPoint = 61, DeleteWrapPoint = 62, MoveWrapPoint = 63;
inline constexpr int32_t Count = 64;
}  // namespace DocCursor

// The system shape a number stands for; false for a drawn cursor (and for unknown numbers,
// which show the arrow).
bool DocCursorSystemShape(int32_t number, platform::TCursorShape& shape);
// The drawn cursor's picture (32 x 32, the top byte opacity) and hot spot; false for system
// shapes. Generated on first use and kept for the program's run.
bool DocCursorImage(int32_t number, const platform::TSurface*& image, TPoint& hotSpot);
// Shows the cursor on the window.
void ApplyDocCursor(platform::TWindow& window, int32_t number);

}  // namespace qlx
