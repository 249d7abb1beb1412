// The pictures beside the choices of the two-sided printing wizard, drawn in the interface's
// colours at any size: a printer seen from the side with a sheet at its input tray (the side
// it prints on marked with lines of text) or at its output tray (the printed side up or
// down), and the two bindings of a duplex printer (a book opening sideways, a tablet opening
// upwards).
#pragma once

#include "platform/Types.h"

#include <cstdint>

namespace qlx {

namespace platform {
class TCanvas;
}

// What a printer picture shows, one bit each; a picture with an output-tray bit shows the
// output tray, else the input tray.
namespace DuplexPicture {
inline constexpr uint32_t PrintsFront = 0x01;     // text on the sheet's upper side at the input tray
inline constexpr uint32_t PrintsReverse = 0x02;   // text on its lower side
inline constexpr uint32_t OutputFaceUp = 0x20;    // the sheet leaves with its text on top
inline constexpr uint32_t OutputSheet = 0x40;     // a sheet in the output tray (text under it without OutputFaceUp)
}  // namespace DuplexPicture

void DrawDuplexIllustration(platform::TCanvas& canvas, const TRect& area, uint32_t mask);
void DrawBindingIllustration(platform::TCanvas& canvas, const TRect& area, bool tablet);

}  // namespace qlx
