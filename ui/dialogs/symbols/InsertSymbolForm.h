// "Symbols & Characters": the window that browses every character of an installed font in a
// character grid, narrows it to a Unicode block, keeps a row of favourite symbols from any
// fonts, takes a code in decimal or hexadecimal and inserts the symbol into the active
// document as one undoable step; its second page inserts the named special characters
// through their commands. The window is made once and kept; a modal instance of the same form
// chooses a character for other dialogs (footnote marks, bullets, AutoCorrect).
#pragma once

#include "platform/Forms.h"
#include "ui/dialogs/symbols/CharMap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TListBoxControl;
struct TGeneralOptions;

// The window (0), or a chooser of a font and a character (1) or of a character only (2).
enum class TSymbolFormMode : uint8_t { Window = 0, ChooseFontAndCharacter = 1, ChooseCharacter = 2 };

// A named special character of the second page: inserted by running its command.
struct TSpecSymbol {
  char16_t Character;
  const char* Name;
  int32_t Command;
};
extern const std::vector<TSpecSymbol> SpecSymbols;

class TInsertSymbolForm final : public ICharMapOwner {
 public:
  TInsertSymbolForm(TSymbolFormMode mode, const String& fontName, uint16_t code, std::vector<uint16_t> allowed);
  ~TInsertSymbolForm() override;
  platform::TForm& Form() { return *Form_; }
  TCharMap& MainGrid() { return *CharMap; }
  TCharMap& FavouritesGrid() { return *FavCharMap; }

  // The code the edit holds, read in its base; -1 when it does not parse.
  int32_t EditCode() const;
  bool HexMode() const;
  // Insert (button, double click, Enter): see the rules in the .cpp. True when a symbol went
  // in (or the chooser closes with one).
  bool InsertSymbolClicked();
  // The fonts of the font box again (installed fonts changed).
  void UpdateFontList();
  // The favourites as the settings store them: font name, tab, decimal code.
  std::vector<String> FavouriteItems() const;
  // The chooser's answer.
  uint16_t ChosenCode() const { return Chosen; }
  const String& ChosenFont() const { return ChosenFontName; }

  void CharMapSelectionChanged(TCharMap& map) override;
  void CharMapFocused(TCharMap& map) override;
  bool IsCurrentCharMap(const TCharMap& map) const override { return Current == &map; }
  int32_t TypedCode() const override { return EditCode(); }
  bool ShowsHexCodes() const override { return HexMode(); }

  // Lays the controls out from their texts at the interface font of now.
  void Arrange();

 private:
  void BuildForm();
  void Clicked(const std::string& name);
  void Changed(const std::string& name);
  void FontChosen();
  void SubsetChosen();
  void CodeTyped();
  void BaseSwitched(bool hex);
  void ShowCode(uint16_t code);
  void UpdateSubsetVisibility();
  // The subset box: the main grid's blocks, the selected code's block chosen.
  void SyncSubsetBox();
  void UpdateButtons();
  void AddFavourite();
  void DeleteFavourite();
  void ChangeHotKey();
  // Checks the typed code against the grid it belongs to; shows the message and returns
  // nullptr when the symbol cannot be had.
  TCharMap* GridForTypedCode();
  void InsertSpecialCharacter();
  void SaveToClipLibraryOrClipboard(bool clipboard);
  void DrawSpecialRow(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected);
  bool OnSpecialPage() const;

  TSymbolFormMode Mode;
  std::vector<uint16_t> Allowed;
  std::unique_ptr<platform::TForm> Form_;
  std::unique_ptr<TCharMap> CharMap, FavCharMap;
  std::unique_ptr<TListBoxControl> SpecList;
  TCharMap* Current = nullptr;
  std::vector<String> FontNames;
  std::vector<std::string> SubsetNames;
  bool Updating = false;
  uint16_t Chosen = 0;
  String ChosenFontName;
};

// Insert > Symbol: shows the window (made on first use at the bottom of the main window with
// the remembered font and character), or brings it to the front.
void ShowInsertSymbolForm();
// The window while it exists (tests drive it by its controls' names).
TInsertSymbolForm* InsertSymbolWindow();
void FreeInsertSymbolForm();

// The modal chooser: returns the chosen code, 0 when cancelled; on OK `fontName` becomes the
// chosen character's font. `allowed` (empty: all the font's characters) limits the grid.
uint16_t ExecuteChooseSymbolDialog(String& fontName, uint16_t initialCode, const std::vector<uint16_t>& allowed,
                                   TSymbolFormMode mode);

// Inserts the symbol into the active document as one step (Insert, and a symbol's hot key).
void InsertSymbolFromHotKey(const String& font, uint16_t code);

// Before the settings are written: the window's font, character and favourites, when it exists.
void SaveInsertSymbolOptions(TGeneralOptions& general);

}  // namespace qlx
