// The document bar: a strip above the document area with one button per open document, in
// the open-documents list's order. A click activates the document; Shift- and Ctrl-clicks
// select several documents for the commands that work on the selected documents. A
// modified document's name is red. When the buttons do not fit, two arrow buttons scroll
// them.
#pragma once

#include "platform/Types.h"
#include "platform/Window.h"

#include <memory>
#include <vector>

namespace qlx {

class TControlText;
class TDoc;

// Design pixels (96 dpi) of the bar's layout.
namespace DocBarMetric {
inline constexpr int32_t RowHeight = 26, NormalWidth = 80, NarrowWidth = 60, WidestButton = 160;
inline constexpr int32_t ArrowWidth = 32, CaptionReserve = 35, Margin = 2, Frame = 4;
}  // namespace DocBarMetric

// The commands of the bar's pop-up menu that work on the selected documents.
namespace DocBarCommand {
inline constexpr int32_t SelectAll = 1420, DeselectAll = 1421, WordCount = 1426;
}  // namespace DocBarCommand

// Where the buttons of a top or bottom bar go (unscaled arithmetic on the given pixels).
struct TDocBarLayout {
  std::vector<TRect> Buttons;  // one per document; empty for hidden ones
  int32_t PerRow = 1;
  int32_t FirstVisible = 0;
  int32_t Shown = 0;
  bool Arrows = false;
  TRect Back, Forward;
  bool BackEnabled = false, ForwardEnabled = false;
};
struct TDocBarLayoutInput {
  int32_t Count = 0;
  int32_t Rows = 1;
  int32_t Width = 0;
  int32_t Active = -1;
  int32_t FirstVisible = 0;
  bool Centered = false;
  bool EnsureActiveVisible = true;
  int32_t BaseLine = 1;  // the command bars' base line width
  int32_t Scale = 96;    // pixels per inch: the design pixels are scaled by Scale / 96
};
TDocBarLayout LayOutTopDocBar(const TDocBarLayoutInput& input);

// "..." instead of the end of a name that is wider than the button leaves room for.
String FitDocBarCaption(TControlText& text, StringView name, int32_t buttonWidth);

class TDocBar final : public platform::TWindow {
 public:
  explicit TDocBar(platform::TWindow& parent);
  ~TDocBar() override;

  // The height the bar needs for its rows.
  int32_t BarHeight() const;
  // Takes the open documents again (order, names, states) and lays the buttons out.
  void Rebuild(const std::vector<TDoc*>& documents, TDoc* active);
  const std::vector<TDoc*>& Documents() const { return Docs; }
  const TDocBarLayout& Layout() const { return Placed; }
  // The documents chosen with Shift and Ctrl, in the open-documents order.
  const std::vector<TDoc*>& Selected() const { return SelectedDocs; }
  void SelectAll();
  void DeselectAll();
  // The place a button dragged to `at` would go to in the order (before the button there,
  // or after the last one); -1 when the point is not over the bar's buttons.
  int32_t DropSlot(TPoint at) const { return DropSlotAt(at); }
  // Runs a command of the bar's pop-up menu.
  void RunBarCommand(int32_t command);

  bool Centered = false;
  bool ShowExtensions = false;

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnMouseMove(platform::TShiftState shift, TPoint at) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnCancelMode() override;

 private:
  // A button dragged to another place moves its document there; dragged far off the bar it
  // closes the document.
  void EndButtonDrag(TPoint at);
  // The place in the document order a drop at the point goes to; -1 when it is none.
  int32_t DropSlotAt(TPoint at) const;
  int32_t PressedIndex = -1;
  TPoint PressPoint{};
  bool Dragging = false;

  std::unique_ptr<TControlText> Text;
  std::vector<TDoc*> Docs;
  std::vector<TDoc*> SelectedDocs;
  TDoc* Active = nullptr;
  TDocBarLayout Placed;
  int32_t FirstVisible = 0;
  void Relayout(bool ensureActiveVisible);
  void ClickDocument(TDoc& doc, platform::TShiftState shift);
  void RunBarMenu(TPoint screenPoint);
  String ShownName(const TDoc& doc) const;
};

class TCommandManager;
// Installs the executor of the bar's commands (select all, deselect all, word count).
void InstallDocBarCommands(TCommandManager& manager);

}  // namespace qlx
