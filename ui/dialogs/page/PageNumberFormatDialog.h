// "Page Numbering Format": the number style of a section's page numbers and whether its
// numbering continues from the previous section or restarts at a given number. The Page
// numbering format command runs it for the caret's section (or, while a header or footer is
// edited, for the section of that page) and applies the answer as one undoable step.
#pragma once

#include "foundation/forms/FormValEdits.h"
#include "foundation/controls/ValEdit.h"
#include "platform/Forms.h"

#include <cstdint>
#include <memory>

namespace qlx {

class TDoc;

inline constexpr int32_t kPageNumberingContinues = -1;
inline constexpr int32_t kMaxPageNumberingStart = 32766;

// A section's page numbering: the style (PageNumberStyle, 0-4) and the start number
// (kPageNumberingContinues, else 1-32766).
struct TPageNumbering {
  uint8_t Format = 0;
  int32_t Start = kPageNumberingContinues;
  bool operator==(const TPageNumbering&) const = default;
};

class TPgnFmtForm {
 public:
  explicit TPgnFmtForm(const TPageNumbering& values);
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec();
  // What the controls say now.
  TPageNumbering Values() const;

 private:
  std::unique_ptr<platform::TForm> Form_;
  TValEdit StartEdit;
  TFormValEdits Bound;
  TPageNumbering Working;
  bool Updating = false;
  void Clicked(const std::string& name);
  void StartTyped();
  // Shows Working; the start edit keeps what is typed in it when `typing`.
  void UpdateControls(bool typing = false);
};

// Runs the dialog on the values; true on OK. The values are written back only when the
// style or the start changed.
bool ExecutePageNumberFormatDialog(TPageNumbering& values);

// The Page numbering format command: the dialog on the numbering of the section of the edited
// header or footer's page, else of the first selected paragraph's (or the caret's) section,
// then the new numbering as one undoable step. True when the document changed.
bool RunPageNumberFormatDialog(TDoc& doc);

}  // namespace qlx
