// The user's save commands: Save, Save As (with the dialog or to a given name) and Save All.
// They choose the file name and format, ask what must be asked (properties, format loss,
// text encoding, password), make the backup copy through a hook, and write through the save
// dispatcher, whose safe save never changes the old file unless the new one is complete.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qlx {

class TDoc;

// What a save command ended with.
enum class TSaveResult : uint8_t {
  Saved = 0,
  NotSaved = 1,        // cancelled or failed
  CreateCancelled = 2, // cancelled at "Cannot create file", or a folder could not be made
};

// The Save As dialog's question and answer. Filter indexes are 1-based positions in the
// savable formats' filter.
struct TSaveAsRequest {
  std::string Title;
  std::string Filter;  // "Name|patterns" pairs; empty: the savable document formats
  String FileName;
  int32_t FilterIndex = 1;
  bool OfferMoveFile = false;
};
struct TSaveAsAnswer {
  bool Accepted = false;
  String FileName;
  int32_t FilterIndex = 1;
  bool MoveFile = false;
};
using TSaveAsDialogRunner = std::function<TSaveAsAnswer(const TSaveAsRequest&)>;
// Installs the dialog Save As runs (the program installs the desktop's; tests a scripted
// one); returns the one it replaces. Without one, Save As with the dialog is cancelled.
TSaveAsDialogRunner SetSaveAsDialogRunner(TSaveAsDialogRunner runner);
// Runs the installed dialog; not accepted when none is installed.
TSaveAsAnswer RunSaveAsDialog(const TSaveAsRequest& request);
// The folder the save dialogs propose (the second of the remembered paths), ending in "/";
// empty when none is set.
String ProposedSaveFolder();

TSaveResult SaveDocument(TDoc& doc);
TSaveResult SaveDocumentAs(TDoc& doc, const String& proposed, bool withDialog);
// Save As with the dialog under the title given and nothing asked before it: the emergency
// save of a document whose operation failed (the application error handler's).
bool EmergencySaveDocumentAs(TDoc& doc, const String& dialogTitle);
// Writes the document as a web page into a file the user names, without changing the
// document's own file or its saved state.
TSaveResult SaveAsWebPage(TDoc& doc);
inline constexpr const char* kWebPageFilter = "Web Page (*.htm;*.html)|*.htm;*.html";
// A file name from the document's first sentence (without its closing punctuation, made
// safe for file names, at most 100 characters) in the folder and with the extension of
// `defaultName`; `defaultName` itself when the text gives nothing.
String SuggestFileNameFromText(TDoc& doc, const String& defaultName);
// Saves every open document that needs it, in order; false at the first one not saved.
bool SaveAllDocuments();
// The properties dialog before a save, when the option asks for it; false when cancelled.
bool OfferDocProperties(TDoc& doc, bool force);
// True when the document has changes or was never saved.
bool NeedsSaving(const TDoc& doc);

// The document's file as the save dispatcher reaches it: the kept-open handle, the recent
// files and the clip library. Installed at start-up, removed at shutdown.
void InstallDocumentSaveHost();
void RemoveDocumentSaveHost();

// The program's texts of the save commands.
inline constexpr const char* kUsedByAnotherProgram = "File \"%s\" is used by another program.";
inline constexpr const char* kOpenedReadOnly = "Document \"%s\" was opened as read-only.";
inline constexpr const char* kCannotOverwriteOpenDocument =
    "You cannot overwrite open documents. A document with same name (\"%s\") is already open from the same folder. "
    "You can either save the present document to a different name, or retain the same name for this second document "
    "by saving it to a different folder.";
inline constexpr const char* kErrorMovingFile = "Error moving file \"%s\".";

}  // namespace qlx
