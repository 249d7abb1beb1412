/*
 * Carries out the clipboard and Scrapo Bank commands of a document. ExecuteClipboardCommand sends
 * each identifier to its step, and changes to the text go through operations or through helpers of
 * the clipboard manager and file insertion. Nearly every step first asks for the clipboard manager
 * and does nothing, or reports disabled, when there is none. Cutting relies on order: the copy
 * must succeed before the text is deleted. The two collecting switches live in the manager, not in
 * the document.
 */
#include "ui/document/clipboard/ClipboardCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/TextEditing.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/TempFiles.h"
#include "ui/document/clipboard/ClipboardFiles.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/clipboard/ScrapoBank.h"
#include "ui/document/commands/DocumentDialogs.h"
#include "ui/document/files/DroppedFiles.h"
#include "ui/document/keys/TablesJoinedByDeletion.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/sounds/SoundEvents.h"

#include <vector>

namespace qlx {

namespace {

constexpr int32_t kPasteSoundEvent = 2340;

// A picture on the clipboard goes in as a picture file would.
void PastePicture(TDoc& doc, TClipboardManager& manager) {
  // InsertFileContent works from a path, so the picture's bytes take a detour through a temporary
  // file. The clipboard is closed again before the document is touched.
  Bytes png;
  manager.Open(0);
  const bool read = manager.Read(ClipboardFormat::Picture, png);
  manager.Close();
  if (!read || png.empty()) return;
  const std::optional<String> file = platform::CreateTempFile(u".png");
  if (!file) return;
  // Insertion happens only after a complete write, and the temporary file is deleted whether or
  // not the write succeeded.
  if (platform::ReplaceFileAtomically(*file, png)) InsertFileContent(doc, *file, 7);
  platform::DeleteFileAt(*file);
}

}  // namespace

bool IsClipboardCommand(int32_t id) {
  // Keep this list in step with ExecuteClipboardCommand: an identifier accepted here without a
  // case of its own there is run as a paste.
  switch (id) {
    case ClipboardCmd::Copy: case ClipboardCmd::Cut: case ClipboardCmd::Paste: case ClipboardCmd::PasteAsEnvironment:
    case ClipboardCmd::PasteAsNewRows: case ClipboardCmd::PasteAsNewColumns: case ClipboardCmd::PasteCells:
    case ClipboardCmd::PasteAsCellContents: case ClipboardCmd::PasteSpecial: case ClipboardCmd::AppendToScrapoBank:
    case ClipboardCmd::CutToScrapoBank: case ClipboardCmd::EmptyScrapoBank: case ClipboardCmd::PasteFromScrapoBank:
    case ClipboardCmd::ScrapoBankCollects: case ClipboardCmd::CollectPlainText:
      return true;
    default: return false;
  }
}

bool IsClipboardCommandEnabled(TDoc& doc, int32_t id) {
  TClipboardManager* manager = GetClipboardManager();
  if (!manager) return false;
  switch (id) {
    case ClipboardCmd::Copy:
    case ClipboardCmd::Cut:
    case ClipboardCmd::AppendToScrapoBank:
    case ClipboardCmd::CutToScrapoBank:
      // A selection made up only of row end marks counts as nothing to copy. For these four
      // commands a refusal also records its reason.
      if (HasSelection(doc) && !IsSelectionOnlyRowEndMarks(doc)) return true;
      RefuseCommand(Reason::NoObjectAtSelection);
      return false;
    case ClipboardCmd::EmptyScrapoBank:
    case ClipboardCmd::PasteFromScrapoBank: return !manager->GetScrapoBank().IsEmpty();
    case ClipboardCmd::ScrapoBankCollects:
    case ClipboardCmd::CollectPlainText: return true;
    // The paste variants and Paste Special all end here and depend only on whether the manager has
    // something to paste.
    default: return manager->CanPaste();
  }
}

bool CopySelectionToClipboard(TDoc& doc) {
  TClipboardManager* manager = GetClipboardManager();
  // A missing selection fails silently; the error message is kept for a copy that was tried and
  // failed.
  if (!manager || !HasSelection(doc)) return false;
  if (manager->CopySelection(doc)) return true;
  ShowError(kClipboardCopyError);
  return false;
}

bool CutSelectionToClipboard(TDoc& doc) {
  // If the copy fails, nothing is deleted, so the text is not lost.
  if (!CopySelectionToClipboard(doc)) return false;
  // This has to be asked before the deletion, while the selection still covers the text between
  // the tables. The answer is used afterwards, when the tables may have become neighbours.
  const bool joinsTables = SelectionSeparatesTables(doc);
  TDeleteTextArgs args;
  args.Fragment = &doc.Selection();
  PerformOperation(doc, OpCode::DeleteText, args);
  if (joinsTables) JoinTablesAtCaret(doc);
  return true;
}

void PasteFromClipboard(TDoc& doc, int32_t command, int32_t format) {
  TClipboardManager* manager = GetClipboardManager();
  if (!manager) return;
  // The best format is looked up only to find out whether a picture is to be pasted. Otherwise the
  // operation receives `format` as given, so 0 still reaches the paste engine, and `command` tells
  // it which variant is wanted. A picture goes in the same way for every variant.
  const int32_t chosen = format != 0 ? format : manager->GetBestFormat();
  if (chosen == ClipboardFormat::Picture) {
    PastePicture(doc, *manager);
    return;
  }
  TPasteArgs args;
  args.Data.Command = command;
  args.Data.ClipboardFormat = format;
  PerformOperation(doc, OpCode::PasteDocument, args);
}

void PasteClipboardHistoryEntry(size_t index) {
  TDoc* doc = GetCommandTargetDoc();
  TClipboardManager* manager = GetClipboardManager();
  // The index may be out of date by the time it arrives, so it is checked against the present
  // history: with 3 entries, 0 to 2 are accepted and 3 does nothing.
  if (!doc || !manager || index >= manager->History().size()) return;
  doc->OvertypeMulSelection = false;
  manager->PasteHistoryItem(*doc, index);
  RefreshFormAfterCommand(*doc);
}

// Files copied in a file manager go in as files dropped into the document do: each one's
// content at the caret, as one step for Undo.
void PasteClipboardFiles(TDoc& doc) {
  TClipboardManager* manager = GetClipboardManager();
  if (!manager) return;
  manager->Open(0);
  Bytes list;
  const bool read = manager->Read(ClipboardFormat::Files, list);
  // The list has been read into local bytes, so the clipboard can be released before the files are
  // inserted, which may take a while.
  manager->Close();
  if (!read) return;
  const std::vector<String> files = LocalFilesOfUriList(list);
  if (!files.empty()) InsertDroppedFileContents(doc, files);
}

void ExecuteClipboardCommand(TDoc& doc, int32_t id) {
  switch (id) {
    case ClipboardCmd::Copy: CopySelectionToClipboard(doc); break;
    case ClipboardCmd::Cut: CutSelectionToClipboard(doc); break;
    case ClipboardCmd::PasteSpecial:
      // The dialog is a hook that may not be installed, in which case the command does nothing. It
      // returns false when nothing was chosen, and otherwise leaves the chosen format in `format`.
      if (int32_t format = 0; DocumentDialogs().PasteSpecial && DocumentDialogs().PasteSpecial(format)) {
        // Files are sent to their own routine because PasteFromClipboard singles out only
        // pictures.
        if (format == ClipboardFormat::Files) PasteClipboardFiles(doc);
        else PasteFromClipboard(doc, ClipboardCmd::Paste, format);
        PlaySoundEvent(kPasteSoundEvent);
      }
      break;
    case ClipboardCmd::AppendToScrapoBank:
    case ClipboardCmd::CutToScrapoBank:
      // As with Cut, the text is deleted only when the bank reports that it took the selection.
      if (TClipboardManager* manager = GetClipboardManager())
        if (manager->GetScrapoBank().AppendSelection(doc) && id == ClipboardCmd::CutToScrapoBank) {
          TDeleteTextArgs args;
          args.Fragment = &doc.Selection();
          PerformOperation(doc, OpCode::DeleteText, args);
        }
      break;
    case ClipboardCmd::EmptyScrapoBank:
      if (TClipboardManager* manager = GetClipboardManager()) manager->GetScrapoBank().Clear();
      break;
    case ClipboardCmd::ScrapoBankCollects:
    case ClipboardCmd::CollectPlainText: FlipScrapoBankSwitch(id); break;
    case ClipboardCmd::PasteFromScrapoBank:
      if (TClipboardManager* manager = GetClipboardManager()) manager->GetScrapoBank().PasteInto(doc);
      break;
    // Paste and its variants share this path: the identifier itself travels on as the paste
    // command, with format 0 for the best on offer.
    default: PasteFromClipboard(doc, id); break;
  }
}

bool IsScrapoBankSwitch(int32_t id) {
  return id == ClipboardCmd::ScrapoBankCollects || id == ClipboardCmd::CollectPlainText;
}

void FlipScrapoBankSwitch(int32_t id) {
  TClipboardManager* manager = GetClipboardManager();
  if (!manager) return;
  // Each switch flips on its own, so plain text can be chosen while collecting is off. Any other
  // identifier changes nothing.
  if (id == ClipboardCmd::CollectPlainText) {
    manager->BankCollectsPlainText = !manager->BankCollectsPlainText;
  } else if (id == ClipboardCmd::ScrapoBankCollects) {
    manager->BankCollects = !manager->BankCollects;
    // What is on the clipboard now is not collected; only what is copied from now on.
    if (manager->BankCollects) manager->HasContentChanged();
  }
}

int ClipboardCommandCheckState(int32_t id) {
  const TClipboardManager* manager = GetClipboardManager();
  // Without a manager both switches read as off, as does any identifier that is not a switch.
  if (!manager) return 0;
  if (id == ClipboardCmd::ScrapoBankCollects) return manager->BankCollects ? 1 : 0;
  if (id == ClipboardCmd::CollectPlainText) return manager->BankCollectsPlainText ? 1 : 0;
  return 0;
}

}  // namespace qlx
