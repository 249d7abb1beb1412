// The toolkit painter a canvas draws through when it is attached to a vector device: shared
// by the canvas backend and the printer backend, which owns the painter.
#pragma once

#include "platform/Canvas.h"

class QPainter;

namespace qlx::platform {

struct TCanvas::TVectorPainter {
  QPainter* Painter = nullptr;  // open on the current sheet
};

}  // namespace qlx::platform
