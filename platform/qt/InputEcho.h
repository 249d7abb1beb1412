// The program's answer to "have you handled my input yet?": a program or test that drives the
// windows through the X server (keys and clicks made by the server's test extension) sends a
// client message of type "_QLX_INPUT_ECHO" to one of the program's windows after its input.
// The server delivers it after the input it made before, so once the program has handled every
// event queued before the message it writes the message's number into the "_QLX_INPUT_ECHO"
// property of the window the message names. Whoever waits for that property change knows the
// keys were handled (menus opened, the clipboard taken), without guessing a time.
#pragma once

namespace qlx::platform {

// Listens for the message on the X display the application uses; nothing elsewhere (an
// off-screen or Wayland run). Called once the application object exists.
void InstallInputEcho();
// Stops listening; before the application object goes.
void RemoveInputEcho();

}  // namespace qlx::platform
