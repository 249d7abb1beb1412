// The document bar: a strip at an edge of the document area (top, bottom, left or right, as
// the settings say) with one button per open document, in the open-documents list's order;
// or, embedded, one row of wide buttons whose remaining documents go to an overflow bar
// below it, which ends in a "More..." button when even it cannot show them all.
// A click activates the document; Shift- and Ctrl-clicks select several documents for the
// commands that work on the selected documents. A modified document's name is red. When the
// buttons do not fit, two arrow buttons scroll them.
#pragma once

#include "platform/Types.h"
#include "platform/Window.h"

#include <memory>
#include <vector>

namespace qlx {

namespace platform {
class IDropTarget;
}
class TControlText;
class TDoc;
class TDocBarDropTarget;

// Design pixels (96 dpi) of the bar's layout.
namespace DocBarMetric {
inline constexpr int32_t RowHeight = 26, NormalWidth = 80, NarrowWidth = 60, WidestButton = 160;
inline constexpr int32_t ArrowWidth = 32, CaptionReserve = 35, Margin = 2, Frame = 4;
}  // namespace DocBarMetric

// The commands of the bar's pop-up menu that work on the selected documents.
namespace DocBarCommand {
inline constexpr int32_t SelectAll = 1420, DeselectAll = 1421, SaveAsZip = 1422, SendByMail = 1423, SendByMailZipped = 1424,
                         Combine = 1425, WordCount = 1426, Close = 1427, SaveAsProject = 1428, CloseAndDelete = 1429;
// The view commands that show, hide and place the bar.
inline constexpr int32_t ShowHide = 6100, PlaceFirst = 6120, PlaceLast = 6124;
// The view commands that switch the bar's options.
inline constexpr int32_t FileExtensions = 6131, SortButtons = 6132, VerticalButtons = 6133, CenteredButtons = 6134,
                         MaximumWidth = 6135;
}  // namespace DocBarCommand

// The bar's options among the view flags. Vertical buttons are kept inverted, so a side
// bar's buttons stand turned unless the user turned that off.
namespace DocBarFlag {
inline constexpr uint32_t HideForSingle = 0x100, Extensions = 0x10000, Sorted = 0x20000, NoVerticalButtons = 0x40000,
                          Centered = 0x80000, MaximumWidth = 0x100000;
}
struct TDocBarOptions {
  bool Extensions = false;
  bool Sorted = false;
  bool VerticalButtons = false;
  bool Centered = false;
  bool MaximumWidth = false;
  bool HideForSingle = false;
};
TDocBarOptions DocBarOptions();
// The option flag a command of 6131-6135 switches (inverted for vertical buttons), 0 for others.
uint32_t DocBarOptionFlag(int32_t command);
// Whether the option command applies to the bar as it stands (the bar's own rules; the
// caller checks that a document is open and the bar is shown).
bool DocBarOptionApplies(int32_t command);
// The check state of 6131-6135.
bool DocBarOptionChecked(int32_t command);
// Whether the bar is to be shown: switched on, and not hidden for a single document.
bool DocBarWanted();
// Puts the open documents in order of their file names (without folders), compared in the
// user's locale ignoring case; equal names keep their order.
void SortDocumentsByFileName();

// Where the buttons of a top or bottom bar go (unscaled arithmetic on the given pixels).
struct TDocBarLayout {
  std::vector<TRect> Buttons;  // one per document; empty for hidden ones
  int32_t PerRow = 1;
  int32_t FirstVisible = 0;
  int32_t Shown = 0;
  bool Arrows = false;
  TRect Back, Forward;
  bool BackEnabled = false, ForwardEnabled = false;
  TRect More;  // the overflow bar's "More..." button; empty when it has none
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
// A left or right bar with vertical buttons: the top bar's rules along the height (`Width`
// of the input is the bar's height), columns for rows, the arrows at the top and bottom. A
// left bar's separator line is at its right, so its columns start one base line further left.
TDocBarLayout LayOutVerticalDocBar(const TDocBarLayoutInput& input, bool left);
// Rows (columns of a side bar) for a bar dragged to `extent` pixels from its outer edge.
int32_t DocBarRowsForExtent(int32_t extent, int32_t scale);

// Where the buttons of a left or right bar go: one button a row, scrolled between an up and
// a down arrow (Back and Forward) when they do not all fit in the height.
struct TDocBarSideInput {
  int32_t Count = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool Left = false;
  int32_t Active = -1;
  int32_t FirstVisible = 0;
  bool EnsureActiveVisible = true;
  int32_t Scale = 96;
};
TDocBarLayout LayOutSideDocBar(const TDocBarSideInput& input);

// The embedded bar and its overflow bar: rows of `PerRow` buttons of equal width; `More`
// adds a full-width "More..." row below them.
struct TDocBarEmbeddedInput {
  int32_t Count = 0;
  int32_t Width = 0;
  int32_t PerRow = 1;
  bool More = false;
  int32_t Scale = 96;
};
TDocBarLayout LayOutEmbeddedDocBar(const TDocBarEmbeddedInput& input);
// Buttons a row of the embedded bar: one per 120 design pixels of width, at least one.
int32_t EmbeddedDocBarPerRow(int32_t width, int32_t scale);
// Documents the overflow bar shows: rows enough for half the screen's height, at most 15.
int32_t OverflowDocBarCapacity(int32_t perRow, int32_t screenHeight, int32_t scale);

// The bar's places (the alignment numbers of the "DocBar" setting).
namespace DocBarPlace {
inline constexpr int32_t Embedded = 0, Top = 1, Bottom = 2, Left = 3, Right = 4;
}
// The settings' position, rows and side width, clamped to what the bar can show.
int32_t DocBarPosition();
int32_t DocBarRows();
int32_t DocBarSideWidth();

// "..." instead of the end of a name that is wider than the button leaves room for.
String FitDocBarCaption(TControlText& text, StringView name, int32_t buttonWidth);

class TDocBar final : public platform::TWindow {
 public:
  // `mainBar` makes this the overflow bar of that embedded bar.
  explicit TDocBar(platform::TWindow& parent, TDocBar* mainBar = nullptr);
  ~TDocBar() override;

  // The height a top or bottom bar needs for its rows.
  int32_t BarHeight() const;
  // The width a left or right bar takes.
  int32_t BarWidth() const;
  // Where the bar stands (DocBarPlace; an embedded bar stands at the top) and how many rows a
  // top or bottom bar has.
  void SetPlace(int32_t position, int32_t rows, int32_t sideWidth);
  int32_t Position() const { return Place; }
  bool AtSide() const { return Place == DocBarPlace::Left || Place == DocBarPlace::Right; }
  // Embedded: the height the overflow bar needs below a bar of the width (0 when every
  // document fits in the bar), and the overflow bar itself (null until first needed).
  int32_t OverflowHeight(int32_t width) const;
  TDocBar* OverflowBar() const { return Overflow.get(); }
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
  // The document whose shown button lies under the client point; null elsewhere.
  TDoc* DocumentAt(TPoint at) const;
  // The button the pointer rests on shows a close mark; it goes once the pointer has left
  // that button (asked by the idle pass too, as a leave can go unreported). The overflow
  // bar is checked with its bar.
  TDoc* HoveredDocument() const;
  void CheckHover();
  // The side of the bar that drags of data from elsewhere come to.
  platform::IDropTarget& DataDropTarget();

  bool Centered = false;
  bool ShowExtensions = false;
  bool VerticalButtons = false;
  bool Sorted = false;
  bool MaximumWidth = false;
  // Whether a left or right bar shows its buttons turned.
  bool TurnedButtons() const { return AtSide() && VerticalButtons; }
  // The rectangle the embedded bar takes in its parent (set by the main window from the
  // command-bar band's slot for it).
  TRect EmbeddedSlot;

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnMouseMove(platform::TShiftState shift, TPoint at) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnMouseLeave() override;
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
  // Dragging the inner edge: the rows of a top or bottom bar, the width or columns of a side
  // bar. The outer edge's screen coordinate stays where it was at the press.
  bool Resizing = false;
  int32_t OuterEdge = 0;
  bool OnSizingEdge(TPoint at) const;
  void ResizeTo(TPoint at);
  void PaintButton(platform::TCanvas& canvas, size_t index, const TRect& r, int32_t textTop);
  int32_t HoverIndex = -1;
  void SetHoverIndex(int32_t index);
  int32_t ButtonIndexAt(TPoint at) const;
  std::unique_ptr<TDocBarDropTarget> DropTarget;

  std::unique_ptr<TControlText> Text;
  int32_t Place = DocBarPlace::Top;
  TDocBar* MainBar = nullptr;          // set on an overflow bar
  std::unique_ptr<TDocBar> Overflow;   // an embedded bar's
  platform::TWindow& Parent;
  int32_t EmbeddedPerRow = 1;
  // The overflow bar's documents: those the embedded bar has no room for.
  void FillOverflow(const std::vector<TDoc*>& documents, int32_t perRow);
  const std::vector<TDoc*>& SelectionList() const { return MainBar ? MainBar->SelectedDocs : SelectedDocs; }
  const TDoc* ActiveOfBar() const { return MainBar ? MainBar->Active : Active; }
  int32_t Rows = 1;
  int32_t SideWidth = 120;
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
// Installs the executor of the bar's commands (select all, deselect all, combine, word count,
// save as project).
void InstallDocBarCommands(TCommandManager& manager);

}  // namespace qlx
