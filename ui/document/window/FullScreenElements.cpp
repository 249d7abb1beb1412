/*
 * Tests an element's bit in the Full Screen option; without a document host every element counts
 * as shown.
 */
#include "ui/document/window/FullScreenElements.h"

#include "foundation/settings/OptionRecords.h"
#include "ui/document/window/DocumentFrame.h"

namespace qlx {

bool FullScreenShows(uint8_t element) {
  TDocumentHost* host = GetDocumentHost();
  return !host || !host->FullScreen() || (ViewOptions().FS_GUI & element) != 0;
}

}  // namespace qlx
