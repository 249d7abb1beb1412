// Dialogs whose controls are placed in code from the sizes their texts need: the toolkit
// measures each caption in the interface font, the margins and gaps are design sizes scaled
// to that font, and buttons of one group share the width of the widest. A dialog describes
// its controls without positions and then arranges them through this helper.
#pragma once

#include "platform/Forms.h"

#include <initializer_list>
#include <string>

namespace qlx {

class TMeasuredLayout {
 public:
  explicit TMeasuredLayout(platform::TForm& form);

  int32_t Margin() const { return FMargin; }
  int32_t Gap() const { return FGap; }           // between controls of one group
  int32_t LabelGap() const { return FLabelGap; }  // between a label and its control
  int32_t ButtonHeight() const { return FButtonHeight; }
  int32_t EditHeight() const { return FEditHeight; }

  TSize Need(const std::string& name) const { return Form.PreferredSize(name); }
  int32_t Width(const std::string& name) const { return Need(name).Width; }
  int32_t Height(const std::string& name) const { return Need(name).Height; }
  // The widest caption of the group (at least the standard button width for buttons).
  int32_t ButtonWidth(std::initializer_list<const char*> names) const;
  int32_t WidestOf(std::initializer_list<const char*> names) const;

  // Places a control; a height of 0 takes the control's own.
  TRect Place(const std::string& name, int32_t left, int32_t top, int32_t width, int32_t height = 0);
  // A control whose text wraps (a label, radio button or check box with WordWrap): as high
  // as its lines need at that width.
  TRect PlaceWrapped(const std::string& name, int32_t left, int32_t top, int32_t width);
  // A label over its control: returns the top where the control goes.
  int32_t PlaceLabel(const std::string& name, int32_t left, int32_t top, int32_t width);
  // A label left of its control (an edit row high), centred on it: returns the top of the
  // next row.
  int32_t PlaceLabelled(const std::string& label, const std::string& control, int32_t left, int32_t top,
                        int32_t labelWidth, int32_t controlWidth);

 private:
  platform::TForm& Form;
  int32_t FMargin, FGap, FLabelGap, FButtonHeight, FEditHeight, FMinButtonWidth;
};

}  // namespace qlx
