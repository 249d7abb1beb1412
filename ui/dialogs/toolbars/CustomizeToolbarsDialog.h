// "Customize Toolbars": the toolbar style, which toolbars show (the document bar among them),
// button size, command rows, icon brightness and the spacing, name and tooltip options, each
// applied to the main window's toolbars at once, and a palette of the commands a toolbar
// lacks, dragged onto the real toolbars, whose buttons are dragged along or off them. The
// window stays open above the maximised main window without blocking it; the chosen toolbar
// is framed in red and its red handles drag its width (at a side: the side panel's width and
// the toolbar's rows), combo boxes on the toolbars have handles for their widths, and a click
// on a toolbar chooses it in the list. OK keeps the result; Cancel
// puts back both toolbar sets, the style and the document bar's place as the dialog found
// them.
#pragma once

#include "foundation/forms/FormBase.h"
#include "ui/shell/bars/ToolbarSettings.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

class TCheckListBoxControl;
class TCommandBar;
class TFormValEdits;
class TValEdit;
struct TMenuNode;

class TCustomizeToolbarsForm final : public TStdDlgForm {
 public:
  TCustomizeToolbarsForm();
  ~TCustomizeToolbarsForm() override;
  // The toolbar numbers the list shows now, in its order.
  const std::vector<int>& ListedToolbars() const { return Listed; }
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;
  // Puts back what the dialog found (any close but OK).
  void Restore();
  // The toolbar whose palette shows (-1 none), and the palette with its commands.
  int CustomizedToolbar() const { return PaletteToolbar; }
  TCommandBar& Palette() { return *PaletteBar; }
  const std::vector<int32_t>& PaletteCommands() const { return PaletteShown; }

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void Refill();
  void ControlChange(const std::string& name);
  void ToolbarsTicked();
  void ShowMoreOptions();
  void BuildMoreOptions(TMenuNode& menu);
  void RestoreDefault();
  void Applied(TToolbarSettings& settings);
  void FillCategories();
  void RefillPalette(int toolbar, bool checked);
  void Dropped(int32_t command, int fromToolbar, size_t fromIndex, TPoint screen);
  void LetBandBarsDrag(bool on);
  void MarkToolbars(int customized, bool windowOpen = true);

 public:
  // A toolbar's width handle was let go (0: double-clicked, the default width).
  void ToolbarResized(int toolbar, int32_t width);
  // The same for the side panel's width, a side toolbar's rows and a combo box's width.
  void SidePanelResized(int32_t width);
  void SideRowsResized(int toolbar, int rows);
  void ComboResized(int toolbar, int32_t combo, int32_t width);
  // A toolbar was clicked on the band: it becomes the chosen one in the list.
  void ToolbarPicked(int toolbar);

 private:
  std::unique_ptr<TCheckListBoxControl> List;
  std::unique_ptr<TValEdit> RowsEdit;
  std::unique_ptr<TFormValEdits> Bound;
  std::vector<int> Listed;
  std::unique_ptr<TCommandBar> PaletteBar;
  std::vector<int> Categories;
  std::vector<int32_t> PaletteShown;
  int PaletteToolbar = -1;
  int32_t PaletteButtonPixels = 0;  // the button size the palette was laid out for
  bool Filling = false;
  // What Cancel puts back.
  TToolbarSettings StartBands{TToolbarStyle::Bands};
  TToolbarSettings StartClassic{TToolbarStyle::Classic};
  TToolbarStyle StartStyle = TToolbarStyle::Bands;
  uint8_t StartDocBarShown = 0, StartDocBarPlace = 0;
  // The main window is maximised while the window is open, so that every toolbar and the
  // window fit beside each other; its state before comes back at the close.
  bool MaximisedMainWindow = false;
};

// Opens the window on the main window's toolbars (or brings the open one to the front).
void ExecuteCustomizeToolbars();
// The open window; null when none is open.
TCustomizeToolbarsForm* CustomizeToolbarsWindow();
// Once the window has ended: it is finished (the toolbars kept or given back) and freed.
void RunCustomizeToolbarsStep();
// At exit: an open window ends as Cancel would end it.
void FreeCustomizeToolbarsWindow();

}  // namespace qlx
