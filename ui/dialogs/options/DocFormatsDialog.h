// "Document Formats & Templates": for each format the program saves, the template its new
// documents start from, and the format "New" makes. Works on a copy of the record; OK puts
// the copy back.
#pragma once

#include "foundation/forms/FormBase.h"
#include "foundation/settings/OptionRecords.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDocFormatsForm final : public TStdDlgForm {
 public:
  explicit TDocFormatsForm(const TDefDocTemplates& templates);
  const TDefDocTemplates& Edited() const { return Templates; }
  // The template file chosen for the selected format: relative to the templates folder when
  // it lies there.
  void SetTemplateOfSelected(const String& path);

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void ShowTemplate();
  int32_t SelectedFormat() const;

  TDefDocTemplates Templates;
  std::vector<int32_t> Formats;  // the savable format codes, in list order
};

// Runs the dialog on the record; true on OK (the record then holds the choices).
bool ExecuteDocFormatsDialog(TDefDocTemplates& templates);

}  // namespace qlx
