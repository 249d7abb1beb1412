// Lists of a form whose rows the program draws: each row's height is asked of the program
// and each row is painted through a canvas, while the list keeps its items as text (keys,
// selection, the texts a reader of the form gets) just as a plain list does. A row may also
// offer a hint, shown while the mouse rests on it; a plain list may just show the whole text
// of the rows it cuts off.
#pragma once

#include "platform/Canvas.h"
#include "platform/Types.h"

#include <functional>
#include <string>

namespace qlx::platform {

class TForm;

struct TListRowDrawing {
  // The height in pixels of the row; without it every row is as high as a plain list's.
  std::function<int32_t(int32_t index)> MeasureRow;
  // Paints the whole row: `rect` is the row's area of the canvas, which holds nothing else.
  std::function<void(TCanvas& canvas, int32_t index, const TRect& rect, bool selected)> DrawRow;
  // The hint over a row whose drawing area is `rowWidth` pixels wide; empty for none.
  std::function<std::string(int32_t index, int32_t rowWidth)> RowHint;
  // Rows the list draws itself (no DrawRow) end in "..." where the list cuts their text off,
  // and such a row shows its whole text as its hint (unless RowHint answers for it).
  bool HintCutOffText = false;
  // The list scrolled: the first row it shows now.
  std::function<void(int32_t topRow)> Scrolled;
};

// Makes the form's list of that name draw its rows so (from the next paint on); an empty
// drawing gives it back its plain look. Nothing for a control that is not a list.
void SetListRowDrawing(TForm& form, const std::string& name, TListRowDrawing drawing);

// The first row the form's list of that name shows (-1: none, or no such list).
int32_t ListTopRow(TForm& form, const std::string& name);
// The row's rectangle in form client pixels as the list shows it now: what a control that
// stands level with a row is placed by. Empty when the row is out of view or there is none.
TRect ListRowBounds(TForm& form, const std::string& name, int32_t row);

}  // namespace qlx::platform
