// The Scrapo Bank: one document, kept as "Scrapo Bank.rtf" in the user folder, that the user
// appends selections to (Append to / Cut to Scrapo Bank) and whose whole content pastes at
// once into the caret or every range of a selection. The clipboard manager owns it.
#pragma once

#include "platform/Types.h"

#include <memory>

namespace qlx {

class TDoc;

class TScrapoBank {
 public:
  // Loads the bank from its file when the file exists; otherwise the bank starts empty.
  explicit TScrapoBank(String fileName);
  ~TScrapoBank();

  // Appends a copy of the source's selection (every range) after the bank's content,
  // starting a new paragraph when the bank's last one holds text; false when there was
  // nothing to append.
  bool AppendSelection(TDoc& source);
  // Appends what the clipboard holds after the bank's content (in a new paragraph when the
  // bank holds text), as one step for Undo in the bank; `asEnvironment` pastes it in the
  // bank's own formatting. False when nothing pasteable was there.
  bool CollectClipboard(bool asEnvironment);
  // Pastes the bank's content into the target as one undoable step (into every range of
  // a multiple selection).
  void PasteInto(TDoc& target);
  void Clear();
  // Nothing but one empty paragraph.
  bool IsEmpty() const;
  bool IsModified() const;
  // Writes the bank to its file (only when it changed); false when writing failed.
  bool Save();
  TDoc& Doc() { return *Current; }
  const String& FileName() const { return File; }

  // The bank's window: the bank lends its document to the open-documents manager, which
  // shows it in a document window and hands it back when that window closes; the bank goes
  // on using the same document meanwhile. Freeing the bank closes the window first.
  bool IsWindowShown() const { return !BankDoc; }
  bool ShowWindow();
  void CloseWindow();

 private:
  String File;
  std::unique_ptr<TDoc> BankDoc;  // null while the window holds it
  TDoc* Current = nullptr;        // the bank's document, lent or not
  bool Modified = false;
  void Replace(std::unique_ptr<TDoc> doc);
};

// "Scrapo Bank.rtf" in the user folder.
String ScrapoBankFileName();

}  // namespace qlx
