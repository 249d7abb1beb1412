// The modal window behind the program's message boxes: an icon, the text and a row of
// buttons, each with the result it answers. The message-box service decides captions,
// buttons and the default; this unit only shows them and reports the button pressed.
#pragma once

#include "platform/Forms.h"

#include <memory>
#include <string>
#include <vector>

namespace qlx::platform {

enum class TMessageBoxIcon : uint8_t { None, Warning, Error, Information, Question };

struct TMessageBoxButton {
  std::string Caption;  // UTF-8 with "&" access keys
  int Result = 0;
};

struct TMessageBoxLayout {
  std::string Caption;
  std::string Text;  // UTF-8; line breaks are kept, long lines wrap
  TMessageBoxIcon Icon = TMessageBoxIcon::None;
  std::vector<TMessageBoxButton> Buttons;
  size_t DefaultButton = 0;  // index into Buttons
  int CancelResult = FormResult::Cancel;  // what Esc and the close box answer
};

// The names of the parts, for tests: the text label and the buttons "Button0", "Button1"...
inline constexpr const char* kMessageTextName = "MessageText";
std::string MessageButtonName(size_t index);

// Builds the box as a form, not yet shown (tests drive it by name).
std::unique_ptr<TForm> BuildMessageBoxForm(const TMessageBoxLayout& layout);

// Shows the box modally and returns the result of the button pressed.
int ShowMessageBoxForm(const TMessageBoxLayout& layout);

}  // namespace qlx::platform
