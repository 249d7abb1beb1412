// The layout side of list numbering: lays a label paragraph out on its own to find how far a
// centred or right-aligned number moves left of the indent, tells the height of a picture
// bullet, and which paragraphs sit in cells that continue a vertically merged cell (they
// show no text, so they get no label). Start-up installs it into list numbering.
#pragma once

#include "engine/operations/formatting/ListNumbering.h"

#include <cstdint>

namespace qlx {

class TLine;

class TLayoutListLabels final : public IListLabelLayout {
 public:
  int32_t LabelShift(TPar& label, uint8_t alignment, bool tabSeparator) override;
  int32_t PictureHeight(TDoc& doc, int32_t shape) override;
  bool IsContinuationCell(const TPar& par) override;
};

TLayoutListLabels& LayoutListLabels();

// A label paragraph's line laid out anew stands where an unshifted label would; this moves
// its characters left by the label's shift (pixels), so that centred and right-aligned
// numbers stand around and before the indent. A tab after the number keeps its end.
void ApplyLabelShift(const TPar& label, TLine& line);
// Lays a label paragraph out on one line (labels never wrap), left-aligned and then moved by
// its shift.
void BuildLabelLines(TPar& label, int32_t width);

}  // namespace qlx
