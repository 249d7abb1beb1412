// "Insert Cells" and "Delete Cells": which way the neighbouring cells move, right or down for
// new cells, left or up for deleted ones. The choice is remembered in the settings; the
// commands run the edit as one undoable step.
#pragma once

#include "foundation/forms/FormBase.h"

#include <cstdint>

namespace qlx {

class TDoc;

// The two ways a dialog offers, by the names of their radio buttons, and the settings flag
// that remembers the choice (set for the first way when FlagMeansFirst, else for the second).
struct TShiftCellsChoice {
  const char* FormName;
  const char* Caption;
  const char* FirstButton;
  const char* FirstCaption;
  const char* SecondButton;
  const char* SecondCaption;
  uint32_t Flag;
  bool FlagMeansFirst;
};

class TShiftCellsForm : public TStdDlgForm {
 public:
  TShiftCellsForm(const TShiftCellsChoice& choice, bool firstChosen);
  bool FirstChosen() const;

 private:
  void Arrange();
  const TShiftCellsChoice& Choice;
};

// Insert Cells: the dialog, then the cells inserted (moving the others right or down).
bool InsertCellsWithDialog(TDoc& doc);
// Delete Cells: a column block, whole rows or the whole table go at once; other cells after
// the dialog (the others moving left or up).
bool DeleteCellsWithDialog(TDoc& doc);

}  // namespace qlx
