// The save commands that write a file other than the document's own: Save Copy As, Save As
// Template and Save Selection As. The document keeps its name, file and saved state; what
// they write is a copy in the format the user chose (asking for a password or a text
// encoding where that format needs one).
#pragma once

#include "ui/document/files/SaveCommands.h"

namespace qlx {

TSaveResult SaveCopyAs(TDoc& doc);
// The copy must lie in the templates folder or one of its subfolders; naming the document's
// own file saves the document itself.
TSaveResult SaveAsTemplate(TDoc& doc);
// The selection (every range of it) as a document of its own; the format chosen is proposed
// again next time.
TSaveResult SaveSelectionAs(TDoc& doc);

inline constexpr const char* kTemplatesFolderOnly =
    "Document templates should be stored under this folder (or any of its subfolders):\r\r%s";
inline constexpr const char* kCannotCreateFolder = "Cannot create folder \"%s\".";
inline constexpr const char* kSaveCopyAsTitle = "Save Copy As...";
inline constexpr const char* kSaveAsTemplateTitle = "Save Document As Template...";
inline constexpr const char* kSaveSelectionAsTitle = "Save Selection As";

}  // namespace qlx
