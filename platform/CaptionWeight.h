// A form control's caption in bold, as the labels that head a panel are drawn.
#pragma once

#include "platform/Forms.h"

#include <string>

namespace qlx::platform {

void SetCaptionBold(TForm& form, const std::string& name, bool bold);
bool CaptionBold(TForm& form, const std::string& name);

}  // namespace qlx::platform
