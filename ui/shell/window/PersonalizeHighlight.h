// While the personalisation wizard talks about a part of the main window, that part blinks
// with a red frame: one program-wide byte says which parts are framed now, and the painters
// of the toolbar band, the Control Board, the document bar and the rulers draw the frame.
#pragma once

#include "platform/Types.h"

#include <cstdint>

namespace qlx {

namespace platform {
class TCanvas;
}

namespace PersonalizeBit {
inline constexpr uint8_t Toolbars = 0x01;
inline constexpr uint8_t ControlBoard = 0x02;
inline constexpr uint8_t DocBar = 0x04;
inline constexpr uint8_t Rulers = 0x08;
// The wizard is typing its sample text into the active document.
inline constexpr uint8_t TypingDemo = 0x10;
}  // namespace PersonalizeBit

uint8_t& PersonalizeHighlight();
inline bool PersonalizeHighlighted(uint8_t bit) { return (PersonalizeHighlight() & bit) != 0; }
// Red frames inside the area, one pixel each and each inset by one, as many as the scaled
// line width.
void DrawPersonalizeHighlight(platform::TCanvas& canvas, TSize area);

}  // namespace qlx
