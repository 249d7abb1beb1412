// "Line Numbers": whether the lines of a section are numbered, from which number, how far
// from the text, every how many lines and when the count starts again. Opened on the sections
// of the selection, a value they do not share shows blank (the check box grey) and stays as
// each section has it.
#pragma once

#include "foundation/forms/FormValEdits.h"
#include "foundation/controls/ValEdit.h"
#include "platform/Forms.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qlx {

class TDoc;

// The line-numbering block of a page format. kUndefined32 (kUndefined8 for the restart kind):
// different among the sections.
struct TLineNumbering {
  int32_t CountBy = 0;   // 0 off, else every n-th line is numbered
  int32_t Distance = 0;  // twips from the text, 0 automatic
  int32_t Start = 1;
  int8_t Restart = 0;    // 0 each page, 1 each section, 2 continuous
  bool operator==(const TLineNumbering&) const = default;
};

class TLineNumForm {
 public:
  explicit TLineNumForm(const TLineNumbering& block);
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec();
  const TLineNumbering& Block() const { return Working; }

 private:
  std::unique_ptr<platform::TForm> Form_;
  TValEdit StartEdit, DistEdit, ModEdit;
  TFormValEdits Bound;
  TLineNumbering Working;
  bool Updating = false;
  void Clicked(const std::string& name);
  void Typed(const std::string& name);
  // Shows Working in every control but the one being typed in.
  void Refresh(const std::string& typing = {});
  bool EditsValid();
};

// Runs the dialog; true on OK, when the block is written back.
bool ExecuteLineNumbersDialog(TLineNumbering& block);

// The dialog on the line numbering of the selection's sections (the caret's without one);
// OK applies what changed to them as one undoable step. True when the document changed.
bool EditLineNumbering(TDoc& doc);

}  // namespace qlx
