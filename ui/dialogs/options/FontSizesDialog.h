// "Font Sizes": the sizes the font size lists offer, in half-points, ascending and never
// empty. Sizes are added from a number edit (steps of half a point), removed one at a time,
// or put back to the default sixteen.
#pragma once

#include "foundation/controls/ValEdit.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/FormValEdits.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TFontSizesForm final : public TStdDlgForm {
 public:
  explicit TFontSizesForm(const std::vector<int32_t>& sizes);
  const std::vector<int32_t>& Sizes() const { return Sizes_; }
  void AddTypedSize();
  void RemoveSelected();
  void RestoreDefault();

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void Fill(int32_t select);
  std::vector<int32_t> Sizes_;
  TValEdit SizeEdit;
  TFormValEdits Bound;
};

// The list's text of a size in half-points: whole points, or with ".5".
std::string FontSizeText(int32_t halfPoints);

// Runs the dialog on the sizes; on OK they take the edited list. True on OK.
bool ExecuteFontSizesDialog(std::vector<int32_t>& sizes);

}  // namespace qlx
