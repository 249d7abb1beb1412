/*
 * Answers whether an interface element shows under Full Screen mode.
 */
#include "ui/shell/window/FullScreenElements.h"

#include "foundation/settings/OptionRecords.h"
#include "ui/shell/window/MainForm.h"

namespace qlx {

// With no main form, or outside Full Screen, FS_GUI is ignored.
bool FullScreenShows(uint8_t element) {
  TMainForm* form = GetMainForm();
  return !form || !form->FullScreen() || (ViewOptions().FS_GUI & element) != 0;
}

}  // namespace qlx
