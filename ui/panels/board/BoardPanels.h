// The Control Board's eleven panels and the board state the user changes: which panels are
// switched on, which of them stand on the second board, each board's current panel and the
// boards' places. The commands of the board menus are pure changes of the view options here,
// so the rules of moving a panel between boards are tested without windows.
#pragma once

#include "foundation/settings/OptionRecords.h"

#include <array>
#include <cstdint>
#include <optional>

namespace qlx {

inline constexpr int kBoardPanelCount = 11;

namespace BoardPanel {
inline constexpr int DocumentMap = 0, Bookmarks = 1, Index = 2, Sections = 3, Styles = 4, Lists = 5, Reveal = 6,
                     Selection = 7, FindReplace = 8, FormatPalette = 9, ClipLibrary = 10;
}

namespace BoardCommand {
inline constexpr int32_t Show = 6500, CloseFirst = 6501, CloseSecond = 6502, Left = 6505, Right = 6506,
                         LeftAndRight = 6507, HoverPreviews = 6510;
// The panel items of the first board's menu and of the second board's copy, and the tabs.
inline constexpr int32_t FirstBoardPanels = 6420, SecondBoardPanels = 6450, Tabs = 150230;
}  // namespace BoardCommand

// The view option "Flags" bit that lets the panels preview a hovered item in the document.
inline constexpr uint32_t kViewFlagHoverPreviews = 0x200;

struct TBoardPanelInfo {
  int Key;                 // as the settings store it
  const char* TabHint;     // also the name of the tab command
  const char* MenuCaption;
  std::array<int32_t, 7> Commands;  // the bottom bar, ending at the first 0
};
const TBoardPanelInfo& BoardPanelInfo(int index);
// The panel of a stored key; a key of no panel gives the document map.
int PanelIndexFromKey(int key);

bool PanelSwitchedOff(const TViewOptions& view, int panel);
bool PanelOnSecondBoard(const TViewOptions& view, int panel);
bool PanelOnFirstBoard(const TViewOptions& view, int panel);
bool PanelOnBoard(const TViewOptions& view, int board, int panel);
uint8_t& BoardCurrentPanel(TViewOptions& view, int board);
int32_t BoardExtraWidth(const TViewOptions& view, int board);
void SetBoardExtraWidth(TViewOptions& view, int board, int32_t width);

// What a board command leaves the windows to do: boards laid out again and panels selected.
struct TBoardChange {
  bool LayOutFirst = false;
  bool LayOutSecond = false;
  std::optional<int> SelectFirst;
  std::optional<int> SelectSecond;
  // The command asks for the board to be switched off (the close of a single board).
  bool SwitchOff = false;
};

// The panel items of the first board's menu (6420 + panel).
TBoardChange ToggleFirstBoardPanel(TViewOptions& view, int panel);
// The panel items of the second board's menu (6450 + panel).
TBoardChange ToggleSecondBoardPanel(TViewOptions& view, int panel);
// The close buttons of the boards (0 first, 1 second).
TBoardChange CloseBoard(TViewOptions& view, int board);
// Left (0), Right (1), Left and Right (2).
TBoardChange PlaceBoards(TViewOptions& view, uint8_t mode);

}  // namespace qlx
