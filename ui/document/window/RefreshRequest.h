// The request for the refresh pass. Whatever changes what the menus, bars, caption or status
// bar show asks for it from any room of the window; the main window's refresh pass serves it
// on its next turn and takes the request back as it starts.
#pragma once

namespace qlx {

void RequestUIUpdate();
bool UIUpdateRequested();
// The refresh pass took the request.
void ClearUIUpdateRequest();

}  // namespace qlx
