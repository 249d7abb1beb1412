// The Control Board's Selection panel: a numbered list of the ranges of the active
// document's selection, or of its locked fragments when it has any. Each item shows the
// range's text in its first paragraph, cut at 100 characters; a double click goes to the
// range, and with hover previews on, the range under the pointer is previewed in the document.
// Locked fragments may be highlighted several at once (Ctrl and Shift with the mouse or the
// arrow keys, Space) for the board's commands that act on them.
#pragma once

#include "engine/model/document/CompoundFragment.h"
#include "foundation/controls/ListBoxControl.h"
#include "ui/panels/selection/ItemHighlights.h"
#include "platform/Window.h"

#include <memory>
#include <vector>

namespace qlx {

class TControlText;
class TDoc;
class TSelListBox;

class TSelPanel final : public platform::TWindow {
 public:
  explicit TSelPanel(platform::TWindow& host);
  ~TSelPanel() override;

  // The content update: the caption and the items of the active document, rebuilt only when
  // their texts changed.
  void UpdateContent();
  TListBoxControl& List();
  const std::vector<String>& ItemTexts() const { return Texts; }
  const String& Caption() const { return CaptionText; }
  // Goes to the item's range in the document (a double click).
  void GoToItem(int32_t index);
  // The range of an item of the list shown; empty when there is none.
  bool ItemRange(int32_t index, TDocRange& range);
  // Whether the list shows locked fragments (else the selection's ranges).
  bool ListsLockedFragments() const { return !Empty && Locked; }
  TItemHighlights& Highlights() { return Highlights_; }
  // The highlighted locked fragments, by their place in the list; none while the list shows
  // the selection.
  std::vector<int32_t> HighlightedFragments() const;

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;

 private:
  void Arrange();

  std::unique_ptr<TControlText> Text;
  std::unique_ptr<TSelListBox> List_;
  std::vector<String> Texts;
  std::vector<TDocRange> Ranges;
  String CaptionText;
  TItemHighlights Highlights_;
  bool Empty = true;
  bool Locked = false;
};

// Offers the panel to the Control Board (start-up).
void RegisterSelectionPanel();
// The panel when the board has made it, else null.
TSelPanel* SelectionPanelIfMade();

}  // namespace qlx
