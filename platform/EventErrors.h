// Errors that escape an event handler (a key or mouse handler, a timer, the idle pass, a
// posted task) end up at one handler the program installs, instead of unwinding through
// the toolkit's event loop, which cannot survive them. The program goes on with the next
// event afterwards.
#pragma once

#include <functional>
#include <string>

namespace qlx::platform {

// The handler gets the error's message ("Unknown error" when it carried none). An empty
// function removes it; without one the message is written to stderr. An error escaping
// the handler itself is only written to stderr.
void SetEventErrorHandler(std::function<void(const std::string& message)> handler);

// Runs `work` with the same protection as an event handler: what escapes it goes to the
// installed handler. The program's own dispatch uses the event loop's protection; this is
// for work started outside it.
void RunGuardedAgainstErrors(const std::function<void()>& work);

}  // namespace qlx::platform
