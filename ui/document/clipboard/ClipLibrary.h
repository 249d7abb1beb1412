// Adding the document's selection to the clip library: clips are ordinary document files in
// the Clip Library folder tree. This unit proposes the clip's name from the selected text (or
// the first free "Clip n"), keeps clips inside the library's tree, and writes the selection.
#pragma once

#include "platform/Types.h"

#include <functional>
#include <optional>

namespace qlx {

class TDoc;

inline constexpr const char* kClipLibraryTitle = "Add To Clip Library";
inline constexpr const char* kClipOutsideLibraryFormat =
    "Clips must be saved to the \"%s\" folder, or any of its subfolders.";
inline constexpr const char* kClipOverwritesOpenDocumentFormat =
    "You cannot overwrite open documents. A document with same name (\"%s\") is already open from the same folder. "
    "You can either save the present document to a different name, or retain the same name for this second document "
    "by saving it to a different folder.";

// The selected text of the first range up to the end of its paragraph, breaks as blanks,
// without trailing word separators, at most 50 characters, with characters that cannot
// stand in file names as blanks, trimmed. Empty: no suggestion.
String SuggestClipName(TDoc& doc);
// "Clip 1", "Clip 2" ... with the extension, the first that does not exist in the folder.
String NextFreeClipName(const String& folder, StringView extension);
// The file's folder relative to the library folder, without a trailing "/" ("" for the
// library itself); nullopt when the file lies outside the library tree.
std::optional<String> ClipSubfolderOf(const String& fileName, const String& libraryFolder);

// What the save dialog is shown and what it answers.
struct TClipSaveRequest {
  String Folder;        // ends with "/"
  String ProposedName;  // with the extension of the format
  int32_t Format = 0;
};
struct TClipSaveAnswer {
  String FileName;
  int32_t Format = 0;
};
using TClipSaveDialog = std::function<std::optional<TClipSaveAnswer>(const TClipSaveRequest&)>;

// The command for a text clip: asks for the name (again after a name outside the library or
// of an open document), writes the selection and remembers the clip and its subfolder.
// False when cancelled or the write failed.
bool AddTextClipToLibrary(TDoc& doc, const TClipSaveDialog& dialog);
// The command through the program's save dialogs: a picture clip when the selection is one
// picture alone, else a text clip.
bool AddToClipLibrary(TDoc& doc);

}  // namespace qlx
