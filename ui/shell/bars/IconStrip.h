// The program's command icons: a strip of cells with a table naming the command of each cell,
// drawn by the build at each icon size of the toolbar settings (small, normal and large
// icons, grown with the interface font) and taken at the size the settings ask for. Some
// commands show the icon of another command.
#pragma once

#include "platform/Canvas.h"
#include "platform/Surface.h"

#include <cstdint>

namespace qlx {

// The cell of the command (after its alias); -1 when it has none.
int32_t GetCommandImageIndex(int32_t id);
// The cell size of the build's strip that serves icons of iconPixels: that size when the build
// draws it, else the next larger size drawn (reduced to iconPixels), else the largest.
int32_t DrawnIconCellFor(int32_t iconPixels);
// Sets the icon size (the metrics' IconPixels) the strip is built for; the building waits
// for the first icon drawn (or the strip asked for) and is done again when the size changes.
void SetupIconStrip(int32_t iconPixels);
// The strip at the current icon size (cell i at x = i × icon size); empty before set-up.
const platform::TSurface& IconStripSurface();
int32_t IconStripCellSize();
// Draws cell index centred in the rectangle; nothing for cell 0 or less.
void DrawCommandImage(platform::TCanvas& canvas, const TRect& rect, int32_t imageIndex);
// Lays cell index of the dark-mode strip (light ink, see the converter) centred in the
// rectangle over what the surface holds; a disabled picture is laid faintly.
void LayCommandImageForDarkMode(platform::TSurface& surface, const TRect& rect, int32_t imageIndex, bool enabled);
// The command's icon on the button face, one cell large, for a dialog's picture button;
// false when the command has no icon (the button keeps its caption then).
bool PaintCommandPicture(platform::TSurface& picture, int32_t command);

}  // namespace qlx
