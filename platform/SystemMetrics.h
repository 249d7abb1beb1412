// The desktop's measures that the program's own drawing follows (scroll-bar sizes, drag
// distance, double-click and caret-blink times, wheel lines) and the interface fonts for
// menus, captions, status bars and messages.
#pragma once

#include "platform/Types.h"

#include <cstdint>

namespace qlx::platform {

enum class TSystemMetric : uint8_t {
  VScrollWidth,      // width of a vertical scroll bar
  HScrollHeight,     // height of a horizontal scroll bar
  DragDistance,      // pixels the mouse moves before a press becomes a drag
  DoubleClickTime,   // milliseconds
  CaretBlinkTime,    // milliseconds for one half period; 0: no blinking
  CaretWidth,
  WheelLines,        // lines scrolled per wheel notch
  MenuCheckSize,     // the check mark of menu items
  IconSize,
  SmallIconSize,
  SmallCaptionHeight,
  HoverTime,         // milliseconds the mouse rests before a hover
};

int32_t GetSystemMetric(TSystemMetric metric);

// Whether the mouse, pressed at start, has moved far enough to start a drag: beyond the drag
// distance on either axis, as a press that wobbles a pixel or two is still a click.
bool IsBeyondDragDistance(TPoint start, TPoint now);

enum class TUIFontRole : uint8_t { Message, Menu, Caption, SmallCaption, Status };

struct TUIFont {
  String Face;
  int32_t Height = 0;  // pixel size of the em
  bool Bold = false;
  bool Italic = false;
};

TUIFont GetUIFont(TUIFontRole role);

// The text height (ascent plus descent) in pixels of the message font, which sizes the dialogs, and the screen's
// logical pixels per inch. The start-up hands both to the scaling helpers.
int32_t MeasureUIFontHeight();
int32_t MeasureScreenPixelsPerInch();
// The width in pixels of a line of text in the font the forms' controls use; without the
// toolkit, an estimate from the 13-pixel design font.
int32_t MeasureUITextWidth(StringView text);

}  // namespace qlx::platform
