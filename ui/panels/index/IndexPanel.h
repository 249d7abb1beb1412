// The Control Board's Index panel: the index entries (XE fields) of the active document,
// alphabetically or in document order as the user chose, each shown by its entry text on one
// line. Several may be chosen at once; a double click goes to an entry, Delete removes the
// chosen ones, typed letters find an entry, and with hover previews on the entry under the
// pointer shows in the document.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "foundation/controls/ListBoxControl.h"
#include "platform/Window.h"

#include <memory>
#include <vector>

namespace qlx {

class TDoc;
class TField;
class TBoardChoiceList;

class TIndexPanel final : public platform::TWindow {
 public:
  explicit TIndexPanel(platform::TWindow& host);
  ~TIndexPanel() override;

  // The content update: the entries of the active document, rebuilt only when they or their
  // texts changed; the entry last chosen stays chosen (scrolled into view when asked).
  void UpdateContent();
  TListBoxControl& List();
  // The entries listed and the texts shown for them; empty when the document has none.
  const std::vector<TObjHandle>& Entries() const { return Entries_; }
  const std::vector<String>& Texts() const { return Texts_; }
  // The chosen rows in list order, and the current one (-1 none).
  std::vector<int32_t> ChosenItems() const;
  int32_t CurrentItem() const;
  TObjHandle CurrentEntry() const;
  // Makes the entry the chosen one at the next update, scrolled into view.
  void ChooseAfterUpdate(TObjHandle entry);
  bool ItemsValid() const { return ItemsValid_; }

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;

 private:
  std::unique_ptr<TBoardChoiceList> List_;
  std::vector<TObjHandle> Entries_;
  std::vector<String> Texts_;
  TObjHandle PendingChoice = kNoObject;
  bool ScrollToChoice = false;
  bool ItemsValid_ = false;
};

// The text a row shows for an entry's code: its entry text on one line.
String IndexEntryDisplayText(StringView code);

// Offers the panel to the Control Board (start-up).
void RegisterIndexPanel();
// The panel when the board has made it, else null.
TIndexPanel* IndexPanelIfMade();

}  // namespace qlx
