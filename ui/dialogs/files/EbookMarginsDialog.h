// "Page margins" of the eBook export: the four margins the style sheet's @page rule gets and
// their unit. Margins show with the user's decimal separator and are stored with a point;
// OK refuses a margin that is no number or is negative.
#pragma once

#include "platform/Forms.h"

#include <functional>
#include <memory>
#include <string>

namespace qlx {

class TEbookPgMargForm {
 public:
  TEbookPgMargForm();
  platform::TForm& Form() { return *Form_; }
  // The edit's text as a margin, '.' or ',' taken as the decimal separator; false with the
  // warning (and the edit focused) when it is no number or negative.
  bool ValidateMarginEdit(const std::string& name);
  // Stores the unit and the margins (with a point) in the options.
  void Store();

 private:
  std::unique_ptr<platform::TForm> Form_;
};

// Tests answer the dialog instead of showing it: true for OK.
using TEbookMarginsRunner = std::function<bool(TEbookPgMargForm& form)>;
void SetEbookMarginsRunner(TEbookMarginsRunner runner);

// Runs the dialog; on OK the options take its values.
bool EditEbookPageMargins();

}  // namespace qlx
