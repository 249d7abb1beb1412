/*
 * Builds the label text for a header or footer slot and picks the size of its font, working from
 * the arguments alone.
 */
#include "engine/layout/painting/HeaderFooterLabels.h"

#include "foundation/units/IntMath.h"

#include <string>

namespace qlx {

String HeaderFooterLabelText(THeaderFooterSlot slot, bool facingPages, int32_t sectionNumber, int32_t sectionCount) {
  const bool footer = slot == THeaderFooterSlot::Footer || slot == THeaderFooterSlot::EvenFooter ||
                      slot == THeaderFooterSlot::FirstFooter;
  String name = footer ? u"Footer" : u"Header";
  // First-page and even-page slots name themselves; the plain slot is called odd only when facing
  // pages are on.
  if (slot == THeaderFooterSlot::FirstHeader || slot == THeaderFooterSlot::FirstFooter)
    name = footer ? u"First Page Footer" : u"First Page Header";
  else if (slot == THeaderFooterSlot::EvenHeader || slot == THeaderFooterSlot::EvenFooter)
    name = footer ? u"Even Page Footer" : u"Even Page Header";
  else if (facingPages)
    name = footer ? u"Odd Page Footer" : u"Odd Page Header";
  if (sectionCount > 1) {
    const std::string n = std::to_string(sectionNumber);
    name = u"Section " + String(n.begin(), n.end()) + u" " + name;
  }
  return name;
}

// At 50% zoom, 8 * 85 / 100 = 6.8, which MulDiv rounds to 7.
int32_t HeaderFooterLabelPoints(int32_t zoom) { return MulDiv(8, zoom <= 50 ? 85 : 100, 100); }

}  // namespace qlx
