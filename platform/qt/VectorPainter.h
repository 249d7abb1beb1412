// What a canvas draws through when it is attached to a vector device: the toolkit painter of
// a system printer, or our own PDF writer for the PDF file printer. Shared by the canvas
// backend and the printer backend, which owns both.
#pragma once

#include "platform/Canvas.h"

class QPainter;

namespace qlx::platform {

namespace pdf {
class TPdfWriter;
}

struct TCanvas::TVectorPainter {
  QPainter* Painter = nullptr;     // open on the current sheet
  pdf::TPdfWriter* Pdf = nullptr;  // or this, with a page open
};

}  // namespace qlx::platform
