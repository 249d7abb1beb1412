// A form control that shows text in a face of its own (a preview of a document's text) rather
// than the interface font, at the interface font's size.
#pragma once

#include "platform/Forms.h"
#include "platform/Types.h"

#include <string>

namespace qlx::platform {

// A face the system lacks gives the stand-in text in that face is drawn with; an empty face,
// or one with no usable font, leaves the control in the interface font.
void SetControlFace(TForm& form, const std::string& control, StringView face);

}  // namespace qlx::platform
