// The editing layer's start-up: every family of operations registers its codes with the
// dispatcher, and the services the model calls back into (list renumbering) are installed.
// The program runs it once before the first document opens; tests that drive the dispatcher
// run it too.
#pragma once

namespace qlx {

void RegisterEditingOperations();

}  // namespace qlx
