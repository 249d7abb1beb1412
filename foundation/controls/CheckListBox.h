// The rules of a list whose items each carry a three-state check box, kept apart from any
// toolkit: states by index, clicks in the check column, Shift and Ctrl range clicks, Space,
// Ctrl+A, and an optional "select all" companion box that follows the items' states.
#pragma once

#include "platform/Keys.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qlx {

namespace CheckState {
inline constexpr uint8_t Unchecked = 0;
inline constexpr uint8_t Checked = 1;
inline constexpr uint8_t Grayed = 2;
}  // namespace CheckState

class TCheckListBox {
 public:
  // The system check-mark size, taken when the list is made.
  TCheckListBox(int32_t checkWidth, int32_t checkHeight);

  int32_t ItemCount() const { return FItemCount; }
  void SetItemCount(int32_t count);
  // The check column at the left of each item; the item's text starts after it.
  int32_t CheckColumnWidth() const { return FCheckWidth + 2; }
  int32_t CheckHeight() const { return FCheckHeight; }

  // States are kept by index apart from the items; an index never set reads unchecked.
  uint8_t GetState(int32_t index) const;
  // Does not fire OnClickCheck: the owner sets states, the user clicks them.
  void SetState(int32_t index, uint8_t state);
  // Unchecked becomes checked, checked and grayed become unchecked; fires OnClickCheck.
  void ToggleState(int32_t index);

  // The user pressed the mouse on `index` (-1: on no item) after the list made it current;
  // `anchor` is the item that was current before (-1: none).
  void MouseDown(int32_t index, bool inCheckColumn, platform::TShiftState shift, int32_t anchor);
  // Space toggles the current item.
  void KeySpace(int32_t current);
  // Ctrl+A (once the companion exists): every item the opposite of the first item's state.
  bool SelectAll();

  // The companion box below the list, captioned "select all".
  void AddSelectAllBox();
  bool HasSelectAllBox() const { return FHasSelectAll; }
  bool SelectAllTicked() const { return FSelectAllTicked; }
  // Where the companion goes: below the list's left bottom corner, `spacing` scaled pixels away.
  static TPoint SelectAllBoxPosition(const TRect& listBounds, int32_t spacing);
  // The user ticked or cleared the companion.
  void SelectAllBoxClick(bool ticked);
  void UpdateSelectAllBox();

  std::function<void()> OnClickCheck;
  // A state changed: redraw that item's check column (-1: the whole list).
  std::function<void(int32_t index)> OnRepaint;
  // The companion's tick changed by the list (not by the user).
  std::function<void(bool ticked)> OnSelectAllBoxChange;

 private:
  int32_t FCheckWidth;
  int32_t FCheckHeight;
  int32_t FItemCount = 0;
  std::vector<uint8_t> FStates;
  bool FHasSelectAll = false;
  bool FSelectAllTicked = false;
  bool FSyncEnabled = false;
};

}  // namespace qlx
