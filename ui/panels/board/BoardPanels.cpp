/*
 * Keeps the rules for which panel stands on which board, as bit sets inside TViewOptions. Two sets
 * are stored, the switched-off panels and those of the second board; the first board has whatever
 * is left, and a switched-off bit outweighs a second-board bit. The toggle, close and place
 * functions edit these sets, the mode in ControlBoard[1] and the current panels, then report in a
 * TBoardChange what the windows must redo. They touch no window themselves.
 */
#include "ui/panels/board/BoardPanels.h"

#include "foundation/settings/OptionsHolder.h"

#include <algorithm>

namespace qlx {
namespace {

// The position in this table is the panel number used by the BoardPanel constants, the bits and
// the command ids, so rows must not be reordered. The first column is the separate stored key:
// Index is panel 2 but has key 7.
constexpr TBoardPanelInfo kBoardPanels[kBoardPanelCount] = {
    {0, "Headings", "&Headings", {6582, 6583, 6570, 6571, 6575, 6580, 6581}},
    {1, "Bookmarks", "&Bookmarks", {4537, 4532, 4533, 4536, 4534, 4535, 4530}},
    {7, "Index", "&Index", {5301, 5305, 5310, 5303, 5315, 5316, 5320}},
    {2, "Sections", "&Sections", {15670, 15664, 15662, 15663, 15661, 0, 0}},
    {3, "Styles", "St&yles", {9600, 9601, 9610, 9609, 9625, 9615, 9620}},
    {4, "Lists", "&Lists", {9332, 9333, 9334, 9335, 9331, 9330, 0}},
    {9, "Reveal formatting", "&Reveal Formatting", {17000, 17001, 17002, 17005, 0, 0, 0}},
    {8, "Selection", "S&election", {5350, 5351, 5352, 5353, 5354, 5355, 0}},
    {10, "Find/Replace", "&Find/Replace", {0, 0, 0, 0, 0, 0, 0}},
    {5, "Format Palette", "Format &Palette", {15800, 706, 15810, 15820, 15835, 15830, 15825}},
    {6, "Clip Library", "&Clip Library", {5200, 5210, 5212, 5205, 5213, 5250, 5215}},
};

// The panel must be 0 or more, as a negative shift is undefined; the eleven panels fit the 16
// bits.
uint16_t BoardPanelBit(int panel) { return static_cast<uint16_t>(1u << panel); }

// The highest panel of the set, searching down from the last; none when the set is empty.
std::optional<int> HighestPanelOf(uint16_t set) {
  for (int panel = kBoardPanelCount - 1; panel >= 0; --panel)
    if (set & BoardPanelBit(panel)) return panel;
  return std::nullopt;
}

// The first board's panels are derived: with panel 0 switched off (0x001) and panels 9 and 10 on
// the second board (0x600), 0x7FF leaves 0x1FE, panels 1 to 8.
uint16_t FirstBoardSet(const TViewOptions& view) {
  constexpr uint16_t kAll = (1u << kBoardPanelCount) - 1;
  return static_cast<uint16_t>(kAll & ~view.DisabledPanels & ~view.SecondBoardPanels);
}

}  // namespace

const TBoardPanelInfo& BoardPanelInfo(int index) {
  return kBoardPanels[index >= 0 && index < kBoardPanelCount ? index : 0];
}

int PanelIndexFromKey(int key) {
  for (int index = kBoardPanelCount - 1; index >= 0; --index)
    if (kBoardPanels[index].Key == key) return index;
  return 0;
}

bool PanelSwitchedOff(const TViewOptions& view, int panel) { return (view.DisabledPanels & BoardPanelBit(panel)) != 0; }

bool PanelOnSecondBoard(const TViewOptions& view, int panel) {
  return !PanelSwitchedOff(view, panel) && (view.SecondBoardPanels & BoardPanelBit(panel)) != 0;
}

bool PanelOnFirstBoard(const TViewOptions& view, int panel) {
  return !PanelSwitchedOff(view, panel) && !PanelOnSecondBoard(view, panel);
}

bool PanelOnBoard(const TViewOptions& view, int board, int panel) {
  return board == 0 ? PanelOnFirstBoard(view, panel) : PanelOnSecondBoard(view, panel);
}

uint8_t& BoardCurrentPanel(TViewOptions& view, int board) { return board == 0 ? view.CBTabFirst : view.CBTabSecond; }

// CB_cx packs both widths, the first board's in the low 16 bits and the second's in the high 16:
// 0x00500028 means 40 and 80 pixels.
int32_t BoardExtraWidth(const TViewOptions& view, int board) {
  const auto packed = static_cast<uint32_t>(view.CB_cx);
  return static_cast<int32_t>(board == 0 ? packed & 0xFFFF : packed >> 16);
}

void SetBoardExtraWidth(TViewOptions& view, int board, int32_t width) {
  // The clamp keeps a width from spilling into the other board's half. Setting 100 for the second
  // board turns 0x00000028 into 0x00640028.
  const auto value = static_cast<uint32_t>(std::clamp(width, 0, 0xFFFF));
  auto packed = static_cast<uint32_t>(view.CB_cx);
  packed = board == 0 ? (packed & 0xFFFF0000u) | value : (packed & 0xFFFFu) | (value << 16);
  view.CB_cx = static_cast<int32_t>(packed);
}

TBoardChange ToggleFirstBoardPanel(TViewOptions& view, int panel) {
  TBoardChange change;
  const uint16_t bit = BoardPanelBit(panel);
  if (PanelSwitchedOff(view, panel)) {
    view.DisabledPanels &= static_cast<uint16_t>(~bit);
    // Both bits are cleared, since a second-board bit left behind would bring the panel back on
    // the other board.
    view.SecondBoardPanels &= static_cast<uint16_t>(~bit);
    change.LayOutFirst = true;
    change.SelectFirst = panel;
  } else if (PanelOnSecondBoard(view, panel)) {
    view.SecondBoardPanels &= static_cast<uint16_t>(~bit);
    NormalizeControlBoardTabs(view);
    change.LayOutFirst = change.LayOutSecond = true;
    change.SelectFirst = panel;
  } else {
    view.DisabledPanels |= bit;
    NormalizeControlBoardTabs(view);
    change.LayOutFirst = true;
  }
  return change;
}

TBoardChange ToggleSecondBoardPanel(TViewOptions& view, int panel) {
  TBoardChange change;
  // The second board's menu exists only while two boards are shown.
  if (view.ControlBoard[1] != 2) return change;
  const uint16_t bit = BoardPanelBit(panel);
  if (PanelSwitchedOff(view, panel)) {
    view.DisabledPanels &= static_cast<uint16_t>(~bit);
    view.SecondBoardPanels |= bit;
    change.LayOutSecond = true;
    change.SelectSecond = panel;
  } else if (PanelOnSecondBoard(view, panel)) {
    // The panel is switched off altogether; clearing just its second-board bit would move it to
    // the first board.
    view.DisabledPanels |= bit;
    view.SecondBoardPanels &= static_cast<uint16_t>(~bit);
    NormalizeControlBoardTabs(view);
    change.LayOutSecond = true;
    change.LayOutFirst = view.ControlBoard[1] != 2;  // the last one gone: one board is left
  } else {
    view.SecondBoardPanels |= bit;
    if (FirstBoardSet(view) == 0) {
      // The first board gave away its last panel: one board on the right shows it.
      view.SecondBoardPanels = 0;
      view.ControlBoard[1] = 1;
      view.CBTabFirst = static_cast<uint8_t>(panel);
      change.LayOutFirst = true;
      change.SelectFirst = panel;
    } else {
      // Chosen even when the moved panel was not the current one: from panels 0, 3 and 8, moving 8
      // away makes 3 current. The set is not empty here, so the 0 is never used.
      view.CBTabFirst = static_cast<uint8_t>(HighestPanelOf(FirstBoardSet(view)).value_or(0));
      change.LayOutFirst = change.LayOutSecond = true;
      change.SelectSecond = panel;
    }
  }
  return change;
}

TBoardChange CloseBoard(TViewOptions& view, int board) {
  TBoardChange change;
  if (view.ControlBoard[1] != 2) {
    change.SwitchOff = true;
    return change;
  }
  if (board == 0) {
    // The second board's panels, current panel and width become the one board's, on the right.
    view.ControlBoard[1] = 1;
    // Must come before SecondBoardPanels is cleared, because FirstBoardSet would then include the
    // panels that are to stay. With 9 and 10 on the second board, 0x1FF is switched off here and
    // 0x600 remains.
    view.DisabledPanels |= FirstBoardSet(view);
    view.CBTabFirst = view.CBTabSecond;
    SetBoardExtraWidth(view, 0, BoardExtraWidth(view, 1));
    view.SecondBoardPanels = 0;
    change.LayOutFirst = true;
    change.SelectFirst = view.CBTabFirst;
  } else {
    view.ControlBoard[1] = 0;
    view.DisabledPanels |= view.SecondBoardPanels;
    view.SecondBoardPanels = 0;
    change.LayOutFirst = true;
  }
  NormalizeControlBoardTabs(view);
  return change;
}

TBoardChange PlaceBoards(TViewOptions& view, uint8_t mode) {
  TBoardChange change;
  view.ControlBoard[1] = mode;
  // For a single board this is all it takes to bring the second board's panels back to the first.
  // Choosing two boards again deals the panels out anew.
  view.SecondBoardPanels = 0;
  if (mode == 2) {
    if (view.DisabledPanels != 0) {
      view.SecondBoardPanels = view.DisabledPanels;
      view.DisabledPanels = 0;
    } else {
      // With nothing switched off, the five highest panels move, passing over the first board's
      // current one: if that is 8, panels 10, 9, 7, 6 and 5 go and six stay.
      int moved = 0;
      for (int panel = kBoardPanelCount - 1; panel >= 0 && moved < 5; --panel) {
        if (panel == view.CBTabFirst) continue;
        view.SecondBoardPanels |= BoardPanelBit(panel);
        ++moved;
      }
    }
  }
  NormalizeControlBoardTabs(view);
  change.LayOutFirst = true;
  // The mode is read again after NormalizeControlBoardTabs instead of trusting the argument.
  change.LayOutSecond = view.ControlBoard[1] == 2;
  return change;
}

}  // namespace qlx
