// The Control Board's Lists panel: the list definitions the active document uses, in the
// order of their first paragraphs and then those only styles name, each drawn as a preview
// with the indents its paragraphs use, under a box that keeps one kind of list or all. A
// click highlights a list for the panel's commands; a double click selects its paragraphs.
// With hover previews on, resting the pointer on a list shows its paragraphs selected in the
// document until the pointer leaves. Each preview names the paragraph styles linked to the
// list beside their levels; a preview the item cuts off is offered whole through the main
// window's full-preview button.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "platform/Forms.h"
#include "platform/Window.h"
#include "ui/dialogs/numbering/ListForm.h"
#include "ui/dialogs/numbering/ListPreview.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

class TDoc;
struct TFullListPreviewHit;
struct TFullListPreviewItem;

class TListsPanel final : public platform::TWindow {
 public:
  explicit TListsPanel(platform::TWindow& host);
  ~TListsPanel() override;

  // The refresh pass: the lists of the active document that pass the filter.
  void UpdateContent();
  platform::TForm& Form() { return *Form_; }
  const std::vector<TObjHandle>& Lists() const { return Lists_; }
  // The item's rectangle in the list box, in its client pixels (empty beyond the view).
  TRect ItemRect(int32_t item) const;
  platform::TWindow& Box() { return Box_; }
  void ItemChosen(int32_t item);
  // The pointer over an item (-1: over none, or gone): the document previews the item's
  // list paragraphs as the selection, or ends the preview.
  void ItemHovered(int32_t item);
  // What the last painting measured of the item's preview (a default record before).
  TListPreviewMeasure ItemMeasure(int32_t item) const;
  // The full preview of an item: whether the item under the pointer (screen pixels) is cut
  // off, and the whole preview painted with its top-left at `origin` less its offset.
  bool CutOffItemAt(TPoint screen, TFullListPreviewHit& hit) const;
  void PaintWholeItem(platform::TCanvas& canvas, const TFullListPreviewItem& item, TPoint origin);

 protected:
  void OnResize(TSize clientSize) override;

 private:
  void Arrange();
  void PaintItems(platform::TCanvas& canvas, TSize size);
  int32_t ItemHeight() const;
  int32_t ItemAt(TPoint point) const;

  // The list box: the previews and the pointer's hovering.
  class TBox final : public TListPaintBox {
   public:
    explicit TBox(TListsPanel& panel) : Panel(panel) {}
    void OnMouseMove(platform::TShiftState shift, TPoint point) override;
    void OnMouseLeave() override;

   private:
    TListsPanel& Panel;
  };

  std::unique_ptr<platform::TForm> Form_;
  TBox Box_{*this};
  std::vector<TObjHandle> Lists_;
  // One record per list, filled as the items are painted: the full preview's hit test reads
  // what the screen shows.
  std::vector<TListPreviewMeasure> Measures;
  int32_t Top = 0;
  bool Updating = false;
};

// The list the panel highlights in the document; kNoObject when none (or it is gone).
TObjHandle HighlightedPanelList(TDoc& doc);
// The kind the panel's filter keeps: 0-2, or 3 for all kinds.
int ListsPanelFilter();

// Offers the panel to the Control Board (start-up).
void RegisterListsPanel();
TListsPanel* ListsPanelIfMade();

}  // namespace qlx
