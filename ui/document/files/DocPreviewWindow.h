// A document shown read-only in a borderless window of its own: its pages one below the
// other at their natural size, scrolled by the scroll bar, the wheel and the keys, closed
// with Escape. The Sections panel shows a header or footer that no page of the open document
// uses in one. One preview window exists at a time; a new one replaces it.
#pragma once

#include "ui/document/files/DocPreviewer.h"

namespace qlx {

namespace platform {
class TWindow;
}

// Shows the document (the window keeps it until it closes or the next preview replaces it).
void ShowDocumentPreviewWindow(TPreviewDoc doc);
// The window while it is shown; null otherwise.
platform::TWindow* DocPreviewWindowIfShown();
// The document the shown window holds; null when none is shown.
TDoc* DocPreviewWindowDocument();
// Closes the shown window and frees its document.
void CloseDocPreviewWindow();

}  // namespace qlx
