// The face of the program's colour boxes (the colour palette's and the interface colour's):
// background, frame and drop button, with the edit area left for the box to show its colour,
// and the focus mark around that area; and how both boxes open and close their palettes.
#pragma once

#include "platform/Canvas.h"
#include "platform/Keys.h"
#include "platform/Window.h"
#include "platform/Types.h"

namespace qlx {

// Draws the box's face at its size; returns the edit area.
TRect PaintColorComboFrame(platform::TCanvas& canvas, TSize size);
void PaintColorComboFocus(platform::TCanvas& canvas, const TRect& edit);

// A left click takes the focus and opens the box's palette, or closes it when it is open.
template <class Box>
void ToggleColorComboOnClick(Box& box, platform::TMouseButton button) {
  if (button != platform::TMouseButton::Left) return;
  box.SetFocus();
  if (box.DroppedDown()) box.CloseUp();
  else box.DropDown();
}

// F4 or Alt+Down opens the palette, Esc closes an open one; true when the key was used.
template <class Box>
bool ColorComboKey(Box& box, const platform::TMappedKey& key, platform::TShiftState shift) {
  const bool opens = key.Key == platform::Vk::F1 + 3 || (key.Key == platform::Vk::Down && (shift & platform::ShiftState::Alt));
  if (opens && !box.DroppedDown()) {
    box.DropDown();
    return true;
  }
  if (key.Key == platform::Vk::Escape && box.DroppedDown()) {
    box.CloseUp();
    return true;
  }
  return false;
}

}  // namespace qlx
