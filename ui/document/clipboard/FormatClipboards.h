// The private clipboards of whole formats (process-wide): the character format and the
// paragraph format copied by Copy Font / Copy Paragraph Format, the format dialogs' Copy
// buttons and the format palette, pasted by their Paste commands and the format brush.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/formats/ParFormat.h"
#include "platform/Types.h"

namespace qlx {

// The private clipboard of whole character formats (process-wide).
struct TFontFormatClipboard {
  TCharFormat Format{};
  bool Filled = false;
};
TFontFormatClipboard& FontFormatClipboard();

// The clipboard of whole paragraph formats (process-wide), with the text they came from.
struct TParFormatClipboard {
  TParFormat Format{};
  String Text;
  bool Filled = false;
};
TParFormatClipboard& ParFormatClipboard();
void CopyToParFormatClipboard(const TParFormat& format, const String& text);

}  // namespace qlx
