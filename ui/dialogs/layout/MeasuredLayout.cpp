/*
 * Sizes and places a form's controls in the form's own pixels; the design constants are scaled
 * once in the constructor, so callers must not scale them again. The placing methods return the
 * bounds or the next free top, which lets a dialog carry a running y downwards. The form is held
 * by reference and has to outlive the helper.
 */
#include "ui/dialogs/layout/MeasuredLayout.h"

#include "foundation/units/Scaling.h"

#include <algorithm>

namespace qlx {

TMeasuredLayout::TMeasuredLayout(platform::TForm& form)
    : Form(form),
      FMargin(ScaleDesignPixels(8)),
      FGap(ScaleDesignPixels(6)),
      FLabelGap(ScaleDesignPixels(3)),
      // The row buttons of the standard dialogs are this high; the others match them.
      FButtonHeight(ScaleDesignPixels(22)),
      FEditHeight(ScaleDesignPixels(21)),
      FMinButtonWidth(ScaleDesignPixels(74)) {}

int32_t TMeasuredLayout::ButtonWidth(std::initializer_list<const char*> names) const {
  return std::max(FMinButtonWidth, WidestOf(names));
}

int32_t TMeasuredLayout::WidestOf(std::initializer_list<const char*> names) const {
  int32_t widest = 0;
  for (const char* name : names) widest = std::max(widest, Width(name));
  return widest;
}

TRect TMeasuredLayout::Place(const std::string& name, int32_t left, int32_t top, int32_t width, int32_t height) {
  // Any height that is not positive means the control's preferred one.
  const TRect bounds{left, top, left + width, top + (height > 0 ? height : Height(name))};
  Form.SetControlBounds(name, bounds);
  return bounds;
}

TRect TMeasuredLayout::PlaceWrapped(const std::string& name, int32_t left, int32_t top, int32_t width) {
  // The width comes first: the lines, and so the height, follow from it.
  Place(name, left, top, width, 1);
  // Height is asked for a second time now that the width is set; the 1 passed above merely kept
  // Place from asking too early.
  return Place(name, left, top, width, Height(name));
}

int32_t TMeasuredLayout::PlaceLabel(const std::string& name, int32_t left, int32_t top, int32_t width) {
  return Place(name, left, top, width).Bottom + FLabelGap;
}

int32_t TMeasuredLayout::PlaceLabelled(const std::string& label, const std::string& control, int32_t left, int32_t top,
                                       int32_t labelWidth, int32_t controlWidth) {
  // With an edit row of 21 and a label of 13, the label starts (21 - 13) / 2 = 4 below the row's
  // top.
  Place(label, left, top + (FEditHeight - Height(label)) / 2, labelWidth);
  return Place(control, left + labelWidth + FGap, top, controlWidth, FEditHeight).Bottom + FGap;
}

}  // namespace qlx
