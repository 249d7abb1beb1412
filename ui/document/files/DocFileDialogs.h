// The program's Open Document and Save As dialogs: the desktop's file dialog with a preview
// of the selected document (its readable text, its first page, or its properties), the
// folder history of the options, the read-only check box of the Open dialog and the "Move
// file" box of Save As; and the same dialog choosing a document template. The chosen preview and the dialog's size are remembered in the
// general options.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;
struct TSaveAsRequest;
struct TSaveAsAnswer;

namespace platform {
class TSurface;
}

// The preview choices (byte 0 of "ODlgData").
enum class TPreviewChoice : uint8_t { None = 0, Readable = 1, PageLayout = 2, Properties = 3 };

struct TOpenDialogAnswer {
  bool Accepted = false;
  std::vector<String> Files;
  int32_t FilterIndex = 1;  // less one: the format code to open with (7 detects)
  bool ReadOnly = false;
};

// With a title, the dialog serves another purpose than opening (the name box starts empty);
// without multiSelect it chooses one file.
TOpenDialogAnswer RunOpenDocumentDialog(const char* title = nullptr, bool multiSelect = true);
TSaveAsAnswer RunSaveDocumentDialog(const TSaveAsRequest& request);

// The Open dialog as the chooser of a document template, starting at `name` (relative to the
// templates folder) when that file exists, else in the folder. A file outside the templates
// folder is refused with a word on where templates belong, and the dialog opens again.
// True with `name` the chosen file relative to the folder; false when cancelled or when the
// folder cannot be made.
bool ChooseDocumentTemplate(String& name);

// Paints the preview of a document file read as `format` (7 detects) into `out`, at most
// `area` wide; false when the file cannot be read so.
bool PaintDocumentPreview(const String& path, int32_t format, TPreviewChoice choice, TSize area,
                          platform::TSurface& out);

// The items of the folder combo: the folders, and when there are any, a separator,
// "Remove Obsolete" and "Remove All".
std::vector<String> FolderHistoryItems(const std::vector<String>& folders);

}  // namespace qlx
