// "Convert Notes": all footnotes become endnotes, all endnotes footnotes, or the two swap,
// as one step for Undo. Only the choices the document's notes allow are offered.
#pragma once

#include "foundation/forms/FormBase.h"

#include <cstdint>

namespace qlx {

class TDoc;

enum class TNoteConversion : uint8_t { FootnotesToEndnotes = 0, EndnotesToFootnotes = 1, Swap = 2 };

class TConvertNotesForm : public TStdDlgForm {
 public:
  TConvertNotesForm(bool hasFootnotes, bool hasEndnotes);
  TNoteConversion Chosen() const;

 private:
  void Arrange();
};

// Runs the dialog on the document; true when notes were converted.
bool ExecuteConvertNotesDialog(TDoc& doc);

}  // namespace qlx
