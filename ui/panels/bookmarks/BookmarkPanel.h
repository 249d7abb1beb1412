// The Control Board's Bookmarks panel: the active document's bookmark names in the order the
// user chose (by name or by place), several of which may be chosen at once with Shift and
// Ctrl. A double click goes to a bookmark, typed letters find a name, Delete removes the
// chosen ones, with hover previews on the bookmark under the pointer shows in the document, and
// a name too wide for the panel shows whole in a hint over its row.
#pragma once

#include "foundation/controls/ListBoxControl.h"
#include "platform/Window.h"

#include <memory>
#include <vector>

namespace qlx {

class TDoc;
class TBoardChoiceList;

class TBookmarkPanel final : public platform::TWindow {
 public:
  explicit TBookmarkPanel(platform::TWindow& host);
  ~TBookmarkPanel() override;

  // The content update: the names of the active document, rebuilt only when they changed;
  // the bookmark last chosen stays chosen (and is scrolled into view when asked).
  void UpdateContent();
  TListBoxControl& List();
  TBoardChoiceList& Choices();
  // The names listed; empty when the document has none (the panel then shows a notice).
  const std::vector<String>& Names() const { return Names_; }
  // The chosen items in list order, and the current one (-1 none).
  std::vector<int32_t> ChosenItems() const;
  int32_t CurrentItem() const;
  String CurrentName() const;
  // Makes the named bookmark the chosen one at the next update, scrolled into view.
  void ChooseAfterUpdate(const String& name);
  bool ItemsValid() const { return ItemsValid_; }

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;

 private:
  std::unique_ptr<TBoardChoiceList> List_;
  std::vector<String> Names_;
  String PendingChoice;
  bool ScrollToChoice = false;
  bool ItemsValid_ = false;
};

// Offers the panel to the Control Board (start-up).
void RegisterBookmarkPanel();
// The panel when the board has made it, else null.
TBookmarkPanel* BookmarkPanelIfMade();

}  // namespace qlx
