// The argument commands that change the target document's paragraphs, tables and view from
// a value chosen outside the text: the outline level of the outline box, the cell shading
// of the shading palette and the zoom steps of the mouse wheel; and following a clicked link.
#pragma once

#include <cstdint>

namespace qlx {

class TCommandManager;
class TDoc;

// The zoom a step of `step` percent in (positive) or out (negative) leads to, within 10-500.
int32_t SteppedZoom(int32_t current, int32_t step);
// The outline level each paragraph of the selection (the caret's paragraph without one) shows:
// its own, else its style's, 9 (body text) when neither sets one. kUndefined32 when they differ.
int32_t SelectionOutlineLevel(TDoc& doc);

void InstallArgumentDocCommands(TCommandManager& manager);

}  // namespace qlx
