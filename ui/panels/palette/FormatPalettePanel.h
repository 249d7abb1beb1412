// The Control Board's Format Palette panel: the palette's items drawn as samples of their
// formats, a check box for pop-up descriptions and two buttons that move the highlighted
// item. A double click applies the item to the selection (or loads the Format Brush); the
// panel's commands add, edit, delete, apply and load items and restore the built-in palette.
#pragma once

#include "foundation/controls/ListBoxControl.h"
#include "platform/Forms.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>

namespace qlx {

class TCommandManager;
class TFormatPalListBox;

namespace PaletteCmd {
inline constexpr int32_t Add = 15800, EditFont = 15811, EditParagraph = 15812, EditName = 15813, EditHotKey = 15814,
                         Delete = 15820, Restore = 15825, LoadBrush = 15830, Apply = 15835, PickFormat = 706;
}  // namespace PaletteCmd

class TFormatPalManager final : public platform::TWindow {
 public:
  explicit TFormatPalManager(platform::TWindow& host);
  ~TFormatPalManager() override;

  // Makes the list hold one row per item and selects the remembered item.
  void RefreshList();
  // Every row drawn again (the palette, the colours or the brush changed).
  void RedrawList();
  TListBoxControl& List();
  platform::TForm& Form() { return *Form_; }

  void RowClicked(int32_t row);
  void RowDoubleClicked(int32_t row);
  void RowHovered(int32_t row);
  void MoveHighlighted(int32_t step);

 protected:
  void OnResize(TSize clientSize) override;

 private:
  void Arrange();

  std::unique_ptr<platform::TForm> Form_;
  std::unique_ptr<TFormatPalListBox> List_;
  bool BrushShown = false;
  bool Updating = false;
};

// The highlighted palette item (-1 none), kept while the program runs.
int32_t HighlightedPaletteItem();
void HighlightPaletteItem(int32_t k);

// The palette's commands in front of their range with the hot keys of its items, the
// panel offered to the Control Board, and the palette kept in the settings (start-up).
void InstallFormatPaletteCommands(TCommandManager& manager);
void RegisterFormatPalettePanel();
TFormatPalManager* FormatPalettePanelIfMade();

}  // namespace qlx
