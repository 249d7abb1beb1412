// Hints that follow the pointer from item to item of a form's list, combo box or tree, and
// hint texts kept within a width: a description shows for the item the mouse rests on, in
// lines no wider than the room its owner allows.
#pragma once

#include "platform/Forms.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlx::platform {

// A hint per item of the control (items in table order, as Value numbers them), shown while
// the mouse rests on that item; an empty one shows none. Nothing when the form has no such
// control.
void SetItemHints(TForm& form, const std::string& name, const std::vector<std::string>& hints);

// A hint's text broken into lines at spaces so that none is wider than `maxWidth` pixels in
// the font hints show in (a word wider than that keeps a line of its own).
std::string WrapHintText(const std::string& text, int32_t maxWidth);
// The width of one line of text in pixels in the font hints show in.
int32_t HintTextWidth(const std::string& line);

}  // namespace qlx::platform
