// The edit and insert commands beyond typing and deleting: section breaks, Cut, Copy and
// Paste, pictures and files from disk, page-number fields, overtype, selecting words,
// sentences, paragraphs and sections, Undo All and Redo All, joining, splitting, sorting and
// moving paragraphs, and changing case. They stand in front of the document window's
// typing commands; the commands that need a dialog, window or panel not in this version are
// refused with that reason.
#pragma once

#include "platform/Types.h"
#include "ui/commands/CommandManager.h"

#include <functional>
#include <optional>
#include <string>

namespace qlx {

// How the picture and file commands ask for a file: the desktop's open dialog unless a test or a
// later dialog installs another (an empty function puts the desktop's back).
using TFileToInsertChooser =
    std::function<std::optional<String>(const std::string& caption, const String& folder, const std::string& filter)>;
void SetFileToInsertChooser(TFileToInsertChooser chooser);

// Inserts the picture file at the caret (over the selection) as one step; false when the
// file is no picture the program reads (its message was shown).
bool InsertPictureFile(TDoc& doc, const String& path);

// Asks for a picture file (the dialog opens in `folder`, or where pictures were last taken
// from when it is empty) and inserts it.
void InsertPictureFromChooser(TDoc& doc, const String& folder);

// Insert a picture or a document's content from a file, as the Picture and File commands do, and
// put the file at the top of the recently inserted pictures or files when it went in.
bool InsertRecentPicture(TDoc& doc, const String& path);
bool InsertRecentFile(TDoc& doc, const String& path);

void InstallInsertCommands(TCommandManager& manager);

}  // namespace qlx
