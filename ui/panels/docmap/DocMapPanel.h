// The Control Board's document map: the active document's headings, each indented by its
// level, with a box before a heading whose branch can be collapsed or expanded. A click goes
// to the heading; with hover previews on, resting on a heading shows its place in the
// document; dragging headings up or down moves them with their text, dragging sideways
// changes their levels (each one step for Undo); the right button offers the map's menu. The
// board's refresh pass rebuilds the heading list only when the document's headings changed.
// Headings wider than the map scroll sideways with a bar along its bottom, and resting on a
// heading the map cuts off shows its whole text laid over the row.
#pragma once

#include "platform/Window.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

class TListRowHint;
class TDoc;
class TDocMapControl;
class TListBoxControl;
class TScrollBarExControl;
struct TDocMapItems;

class TDocMapPanel final : public platform::TWindow {
 public:
  explicit TDocMapPanel(platform::TWindow& host);
  ~TDocMapPanel() override;

  // The board's content builder for the map.
  void UpdateContent();
  TListBoxControl& List();
  TDocMapControl& Map() { return *Map_; }

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;

 private:
  std::unique_ptr<TDocMapControl> Map_;
};

// The map's rows, the heading of each (index into the heading list), and where the text of
// a row stands in the map's client pixels: what a test needs to point at a heading.
std::vector<int32_t> DocMapShownRows();
TRect DocMapRowTextRect(int32_t row);
// The bar that scrolls the map sideways, while it shows (null otherwise), and the hint laid
// over a heading the map cuts off, while it shows.
TScrollBarExControl* DocMapSidewaysBar();
TListRowHint* DocMapHeadingHint();

// Offers the panel to the Control Board and installs the map's commands (start-up).
void RegisterDocMapPanel();
TDocMapPanel* DocMapPanelIfMade();

}  // namespace qlx
