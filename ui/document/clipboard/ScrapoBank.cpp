/*
 * Keeps one document and moves text in and out of it as RTF. Current reaches that document whether
 * the bank or its window owns it, and a null BankDoc is what marks the window as shown, so
 * ownership and window state change together. Appending and collecting run operations at the
 * document's end, while pasting and saving first write it to memory. Modified adds the bank's own
 * changes to those the document's flag records, and a successful save clears both.
 */
#include "ui/document/clipboard/ScrapoBank.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/Typing.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/text/Memory.h"
#include "platform/Files.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/files/DocDispatcher.h"

#include <algorithm>

namespace qlx {

namespace {

// A document of the bank from RTF, ending with its paragraph mark as documents do.
std::unique_ptr<TDoc> LoadBankDoc(std::string_view rtf) {
  auto doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
  if (!LoadDocument(*doc, options)) return nullptr;
  // The bank keeps its own history, so an append can be undone in it.
  SetDocumentHasWindow(*doc, true);
  return doc;
}

// The seed is one empty paragraph, the state IsEmpty looks for; if it fails to load, the caller
// still gets a plain new document.
std::unique_ptr<TDoc> NewBankDoc() {
  std::unique_ptr<TDoc> doc = LoadBankDoc("{\\rtf1\\ansi\\pard\\par}");
  return doc ? std::move(doc) : NewDoc();
}

// The bank's text without its final paragraph mark.
TDocRange BankContentRange(TDoc& doc) {
  TDocRange range = GetMainTextRange(doc);
  // Length counts the paragraph mark: a last paragraph of length 6 ends at offset 5, and a length
  // of 0 stays at 0 instead of -1.
  range.End.Offset = std::max(0, doc.Paragraph(range.End.Par).Length - 1);
  return range;
}

// An empty buffer counts as failure too, so no caller pastes or saves zero bytes.
bool WriteBankRtf(TDoc& doc, const TDocRange& range, TMemory& out) {
  TDocSavingOptions saving;
  saving.ToMemory = true;
  saving.Target = &out;
  saving.Format = kFormatRtf;
  saving.Flags = SaveFlag::SaveCopy;
  saving.Range = range;
  return WriteDocument(doc, saving) == 0 && out.Size() > 0;
}

}  // namespace

String ScrapoBankFileName() { return GetAppFolder(TAppFolder::UserFolder) + u"Scrapo Bank.rtf"; }

// The empty bank goes in first, so an early return for a missing name, a missing file or
// unreadable content still leaves a document behind Current.
TScrapoBank::TScrapoBank(String fileName) : File(std::move(fileName)) {
  Replace(NewBankDoc());
  if (File.empty() || !platform::FileExists(File)) return;
  // The bank's file is always written as RTF.
  const std::optional<Bytes> bytes = platform::ReadWholeFile(File);
  if (!bytes) return;
  if (std::unique_ptr<TDoc> loaded = LoadBankDoc(*bytes)) Replace(std::move(loaded));
}

// The window's hand-back callback captures this bank, so the window has to close while the members
// still exist.
TScrapoBank::~TScrapoBank() { CloseWindow(); }

// Call this only while the bank holds its document: a lent one would later come back through the
// callback and displace the new one.
void TScrapoBank::Replace(std::unique_ptr<TDoc> doc) {
  BankDoc = std::move(doc);
  Current = BankDoc.get();
}

bool TScrapoBank::IsModified() const { return Modified || (Current && Current->Modified()); }

bool TScrapoBank::ShowWindow() {
  TDocDispatcher* documents = GetDocDispatcher();
  if (IsWindowShown() || !documents) return IsWindowShown();
  // Set before the hand-over, because BankDoc is null afterwards and only Current still points at
  // the document.
  Current->FileName = File;
  documents->AddLentDocument(std::move(BankDoc), [this](std::unique_ptr<TDoc> back) {
    // Edits made in the window are the bank's changes too.
    if (back->Modified()) Modified = true;
    BankDoc = std::move(back);
    Current = BankDoc.get();
  });
  return true;
}

void TScrapoBank::CloseWindow() {
  if (!IsWindowShown()) return;
  if (TDocDispatcher* documents = GetDocDispatcher()) documents->CloseDocument(*Current);
}

bool TScrapoBank::IsEmpty() const {
  if (Current->MainParagraphCount() != 1) return false;
  return Current->Paragraph(0).Length <= 1;
}

bool TScrapoBank::AppendSelection(TDoc& source) {
  TMemory rtf;
  // Written out before the bank is touched, so a failure changes nothing there, and a source that
  // is the bank itself is read before its selection is cleared.
  if (!WriteSelectionAsRtf(source, rtf)) return false;
  TDoc& bank = *Current;
  const TDocRange whole = GetMainTextRange(bank);
  bank.Selection().Clear();
  // The caret goes just before the final mark: "abc" has length 4, so the offset is 3, and an
  // offset above 0 means the paragraph holds text and needs a break first.
  bank.Caret = TDocPos{whole.End.Par, std::max(0, bank.Paragraph(whole.End.Par).Length - 1)};
  if (bank.Caret.Offset > 0) {
    TTypeTextArgs paragraph;
    paragraph.Text = u"\r";
    PerformOperation(bank, OpCode::TypeText, paragraph);
  }
  TPasteArgs args;
  args.Data.SourceKind = PasteSource::RtfBuffer;
  args.Data.Flags = PasteFlag::AtCaret | PasteFlag::OwnTerms;
  args.Data.Data = &rtf;
  PerformOperation(bank, OpCode::PasteDocument, args);
  Modified = true;
  return true;
}

bool TScrapoBank::CollectClipboard(bool asEnvironment) {
  TClipboardManager* manager = GetClipboardManager();
  // Checked before the break is typed, so an unusable clipboard leaves no stray empty paragraph.
  if (!manager || !manager->CanPaste()) return false;
  TDoc& bank = *Current;
  const TDocRange whole = GetMainTextRange(bank);
  bank.Selection().Clear();
  bank.Caret = TDocPos{whole.End.Par, std::max(0, bank.Paragraph(whole.End.Par).Length - 1)};
  const bool newParagraph = bank.Caret.Offset > 0;
  if (newParagraph) {
    TTypeTextArgs paragraph;
    paragraph.Text = u"\r";
    PerformOperation(bank, OpCode::TypeText, paragraph);
  }
  // Taken after the typed break, so a different id later proves that the paste itself recorded an
  // operation. Without that check, a paste that recorded nothing would have the break chained
  // instead.
  const uint32_t before = LastOperationId(bank);
  TPasteArgs args;
  args.Data.Command = asEnvironment ? PasteMode::AsEnvironment : PasteMode::Paste;
  args.Data.Flags = PasteFlag::OwnTerms;
  PerformOperation(bank, OpCode::PasteDocument, args);
  // The paragraph break and the paste are one collection: one Undo takes both.
  if (newParagraph && LastOperationId(bank) != before) ChainLastOperation(bank);
  Modified = true;
  return true;
}

void TScrapoBank::PasteInto(TDoc& target) {
  if (IsEmpty()) return;
  TMemory rtf;
  // The range leaves out the bank's closing paragraph mark, which belongs to the bank and not to
  // the pasted content.
  if (!WriteBankRtf(*Current, BankContentRange(*Current), rtf)) return;
  TPasteArgs args;
  args.Data.SourceKind = PasteSource::RtfBuffer;
  args.Data.Flags = PasteFlag::OwnTerms;
  args.Data.Data = &rtf;
  PerformOperation(target, OpCode::PasteDocument, args);
}

void TScrapoBank::Clear() {
  if (IsEmpty()) return;
  // A shown bank is emptied in its window's place: the window goes and comes back with the
  // new document.
  const bool shown = IsWindowShown();
  // Closing has to come before Replace: the callback puts the old document back into BankDoc and
  // Current, and would otherwise overwrite the new one.
  CloseWindow();
  Replace(NewBankDoc());
  Modified = true;
  if (shown) ShowWindow();
}

// True also when there was nothing to write. Unlike PasteInto, it writes the final paragraph mark
// as well. Both change flags are cleared only after the file was replaced, so a failed save can be
// tried again.
bool TScrapoBank::Save() {
  if (!IsModified() || File.empty()) return true;
  TMemory rtf;
  if (!WriteBankRtf(*Current, GetMainTextRange(*Current), rtf)) return false;
  if (!platform::ReplaceFileAtomically(File, std::string_view(reinterpret_cast<const char*>(rtf.Data()), rtf.Size())))
    return false;
  Modified = false;
  Current->SetModified(false);
  return true;
}

}  // namespace qlx
