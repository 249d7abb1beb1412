// The character grid control: every character of a font (or a caller's list of characters,
// or favourite symbols each in its own font) in a scrollable grid of sixteen columns, picked
// with the keyboard or the mouse, with a small borderless magnifier over the picked cell
// while the user moves through the grid. The Insert Symbol window, the bullet-symbol chooser
// and the AutoCorrect dialog put it on their forms; the grid tells its owner of every change
// of the selection through ICharMapOwner and reports a double click to the form.
#pragma once

#include "foundation/controls/ScrollBarEx.h"
#include "platform/Forms.h"
#include "platform/Window.h"
#include "ui/dialogs/symbols/CharGrid.h"

#include <memory>
#include <string>
#include <vector>

namespace qlx {

namespace platform {
class TSystemFont;
}

class TCharMap;

// What the grid needs of the window that holds it.
class ICharMapOwner {
 public:
  virtual ~ICharMapOwner() = default;
  // The selected code or font changed.
  virtual void CharMapSelectionChanged(TCharMap& map) = 0;
  // The grid took the keyboard: it becomes the owner's current grid.
  virtual void CharMapFocused(TCharMap& map) = 0;
  // Whether the grid is the one the owner's code edit follows, and the code typed there
  // (-1 none): the selected cell shows in the highlight colours only while both agree.
  virtual bool IsCurrentCharMap(const TCharMap& map) const = 0;
  virtual int32_t TypedCode() const = 0;
  // Hints show codes in hexadecimal.
  virtual bool ShowsHexCodes() const { return false; }
};

// A Unicode block present in the grid's font: its name and row of the block table (-1 for
// the codes of no block, listed as "Specials").
struct TCharSubset {
  std::string Name;
  int32_t Block = -1;
};

class TSymbolLargePreviewForm;

class TCharMap : public platform::TWindow, public platform::ICustomControl {
 public:
  // Five visible rows for the main grid, one for the favourites; the favourites grid gives
  // every cell its own font.
  TCharMap(ICharMapOwner& owner, int32_t visibleRows, bool favourites);
  ~TCharMap() override;

  // The size the control takes (design sizes scaled, plus its scroll bar): what the owner's
  // layout reserves for it.
  static TSize PreferredSize(int32_t visibleRows);
  void Attach(platform::TForm& form, const std::string& name);

  // The font of the main grid; LoadFont reads its characters (or takes the restricting
  // list), rebuilds the subsets and keeps the selected code when the font still has it.
  void SetFontName(const String& name) { FFontName = name; }
  const String& FontName() const { return FFontName; }
  void SetRestriction(std::vector<uint16_t> codes) { FRestriction = std::move(codes); }
  bool Restricted() const { return !FRestriction.empty(); }
  void LoadFont();
  bool HasUnicodeMap() const { return FHasUnicodeMap; }
  const std::vector<TCharSubset>& Subsets() const { return FSubsets; }

  // The favourites grid's cells: codes and their fonts.
  void SetFavourites(std::vector<uint16_t> codes, std::vector<String> fonts);

  // Selects the cell of the code (and font, for favourites); a code not in the grid selects
  // the first cell. scrollHint is a cell to bring into view too (-1 none).
  void SelectCode(uint16_t code, const String& font = {}, int32_t scrollHint = -1, bool magnify = false);
  void SelectIndex(int32_t index, int32_t scrollHint, bool magnify);
  const TCharGrid& Grid() const { return FGrid; }
  uint16_t SelectedCode() const { return FGrid.SelectedCode(); }
  // The selected cell's font: its own in the favourites grid, else the grid's.
  String SelectedFont() const;
  bool Empty() const { return FGrid.Empty(); }
  bool MagnifierShown() const;
  void HideMagnifier();
  // Repaints after the owner's current grid or typed code changed.
  void Refresh() { Invalidate(); }

  int32_t ControlValue() const override { return FGrid.SelectedCode(); }
  void SetControlValue(int32_t value) override { SelectCode(uint16_t(value), SelectedFont()); }

  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override;
  void OnFocus(bool focused) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseMove(platform::TShiftState shift, TPoint point) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseWheel(int32_t delta, int32_t linesPerNotch, platform::TShiftState shift, TPoint point) override;
  void OnCancelMode() override;
  void OnTimer(uint32_t id) override;

  // The cell's rectangle in the control (whatever the top row).
  TRect CellRect(int32_t index) const;
  TSize CellSize() const { return {FCellWidth, FCellHeight}; }

 private:
  friend class TSymbolLargePreviewForm;
  void ApplyScrollRange();
  void ShowSelection(bool scrolled, int32_t oldIndex, bool magnify);
  void UpdateMagnifier(bool show);
  void PressAt(TPoint point);
  void SelectUnderMouse(TPoint point);
  void EndDrag();
  void UpdateHint(TPoint point);
  platform::TSystemFont* CellFont(int32_t index, bool magnified);
  void PaintCell(platform::TCanvas& canvas, int32_t index);

  ICharMapOwner& Owner;
  platform::TForm* Form = nullptr;
  std::string Name;
  TCharGrid FGrid;
  bool FFavourites;
  String FFontName;
  std::vector<uint16_t> FRestriction;
  bool FHasUnicodeMap = false;
  std::vector<TCharSubset> FSubsets;
  int32_t FCellWidth, FCellHeight;
  std::unique_ptr<TScrollBarExControl> FScrollBar;
  std::unique_ptr<TSymbolLargePreviewForm> FMagnifier;
  bool FDragging = false;
  TPoint FLastMouse;
  uint64_t FLastPressTime = 0;
  // Fonts by name at the grid's 16 points and the magnifier's 27 (favourites need several).
  struct TSizedFonts {
    String Name;
    std::unique_ptr<platform::TSystemFont> Cell, Large;
  };
  std::vector<TSizedFonts> FFonts;
  TSizedFonts& FontsFor(const String& name);
};

}  // namespace qlx
