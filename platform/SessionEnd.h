// The desktop session is ending (log-out, shut-down): the program is asked once whether it
// may end, so that unsaved work is never dropped without asking the user.
#pragma once

#include <functional>

namespace qlx::platform {

// The handler answers whether the session may end; false asks the desktop to cancel it
// (where the desktop allows that). `mayAsk` tells whether the desktop lets the program ask
// the user now. An empty function removes it. Needs the application.
void SetSessionEndHandler(std::function<bool(bool mayAsk)> handler);

}  // namespace qlx::platform
