// The strip of the main window that holds the toolbars side by side: which of the 32 show,
// built from the current toolbar settings, placed left to right with neighbours sharing their
// border line, the Help toolbar stretched to the right edge, and refreshed together.
#pragma once

#include "platform/Window.h"
#include "ui/shell/bars/CommandBar.h"

#include <array>
#include <memory>

namespace qlx {

class TBandScrollButton;
class TDoc;

inline constexpr int kBulletListToolbar = 16, kNumberedListToolbar = 17, kSideBySideToolbar = 18, kTableToolbar = 19,
                     kSectionBreakToolbar = 25;
// Bit i set: the condition of context toolbar i holds for the document (the caret in a
// table, in a bulleted or numbered list, in a paragraph that ends a section; documents
// viewed side by side).
uint32_t ContextToolbarConditions(TDoc& doc);

class TCommandBarBand final : public platform::TWindow {
 public:
  explicit TCommandBarBand(platform::TWindow& parent);
  ~TCommandBarBand() override;

  TCommandBar& Bar(int index) { return *Bars[size_t(index)]; }
  uint32_t ShownToolbars() const { return Shown; }
  // Rebuilds every bar from the settings (after a change of style, size or contents).
  void BuildBars();
  // Computes the shown set and places the bars; returns the band's height.
  void Layout();
  int32_t BandHeight() const { return Height; }
  void UpdateAllStates();
  // Whether the context toolbars' conditions differ from the last layout's.
  bool ContextChanged();
  void CollapseAll();
  // The bar and item that show the command among the shown toolbars.
  TCommandBar* FindCommand(int32_t command, size_t* item = nullptr);

  // Whether the toolbars stand at the left or right of the documents instead of above them,
  // and the width of that side panel.
  static bool AtSide();
  static int32_t SideWidth();

  // When the shown toolbars do not all fit, two buttons scroll them: back and forward.
  bool Scrolling() const { return Scrolling_; }
  int FirstShown() const { return FirstShown_; }
  void ScrollBy(int step);
  // The next layout brings this toolbar into view.
  void SetScrollTarget(int toolbar) { ScrollTarget = toolbar; }
  platform::TWindow& ScrollButton(bool forward);
  // Where the embedded document bar stands in the band (empty when it is not embedded).
  TRect DocumentBarSlot() const { return DocBarSlot_; }

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;

 private:
  std::array<std::unique_ptr<TCommandBar>, 32> Bars;
  uint32_t Shown = 0;
  int32_t Height = 0;
  bool Scrolling_ = false;
  int FirstShown_ = 0;
  int ScrollTarget = -1;
  uint32_t LastContext = 0;
  TRect DocBarSlot_;
  std::unique_ptr<TBandScrollButton> Back, Forward;
  void LayoutAtSide();
  void BuildBar(int index);
  // Gives every bar the border lines of its place; a bar whose items they move is built again.
  void ApplyBorderSides(bool rebuildMoved);
};

}  // namespace qlx
