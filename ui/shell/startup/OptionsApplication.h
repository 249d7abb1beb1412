// What the options do to the running program: the view block a document is shown with (its
// own for Print Preview), applying a block and a document's view options, the colour palette
// a document is painted with, and applying everything after the options dialog.
#pragma once

#include "foundation/settings/OptionRecords.h"
#include "ui/document/window/ViewPaletteColours.h"

#include <array>
#include <cstdint>

namespace qlx {

class TDoc;

// The Print Preview block for a document shown in Print Preview, else the normal block.
TViewBlock& GetViewBlockForDoc(const TDoc* doc);
// The view controls take the block's four bytes; a different mouse mode runs its command.
void ApplyViewBlock(const TViewBlock& block);
const std::array<uint8_t, 4>& ViewControls();
void ApplyDocumentViewOptions(const TDoc* doc);
// After the options dialog: colour mode, file lists, main window, toolbars.
void ApplyOptionsToUI();

}  // namespace qlx
