// "Batch Conversion": the document types to convert, the folder they are taken from (with
// or without its subfolders), the format to write and the folder the results go to. The
// typed folders and checked types stay for the program run; the subfolder choice and the
// format are kept with the settings. OK lists the files and, when there are some, converts.
#pragma once

#include "foundation/forms/FormBase.h"
#include "platform/Types.h"

#include <vector>

namespace qlx {

class TBatConvForm final : public TStdDlgForm {
 public:
  TBatConvForm();
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;
  // The files OK found, in the order they are converted.
  const std::vector<String>& Files() const { return FileList; }

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void Remember();
  std::vector<String> CheckedExtensions() const;
  std::vector<String> FileList;
};

// Shows the dialog and, on OK, converts the files it listed.
void RunBatchConversion();

// Makes the batch conversion command carry out the dialog (start-up).
void InstallBatchConversionCommand(class TCommandManager& manager);

}  // namespace qlx
