// The "Import Addresses from CSV File" dialog: the columns the file's first line names, ticked
// to be imported; an area where each chosen column is a box the user drags to its place on
// one of six address lines; and the address the first suitable record makes. OK turns every
// record that is not skipped into an address and remembers the choice for the next import.
#pragma once

#include "foundation/forms/FormBase.h"
#include "foundation/addresses/CsvAddresses.h"

#include <memory>
#include <optional>

namespace qlx {

class TCheckListBoxControl;
class TCsvLayoutArea;

class TImportCSVForm : public TStdDlgForm {
 public:
  TImportCSVForm();
  ~TImportCSVForm() override;

  // Reads the file; false (after telling the user why) when it is refused.
  bool LoadCsvFile(const String& file);
  void UpdateLayout();
  const TCsvTable& Table() const { return FTable; }
  const TCsvSelection& Selection() const { return FSelection; }
  // The addresses of OK, in file order.
  const TAddressList& Imported() const { return FImported; }
  // The boxes of the chosen columns as the arrangement area shows them (its pixels).
  std::vector<TRect> ItemBoxes() const;

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 private:
  friend class TCsvLayoutArea;
  void Arrange();
  void TicksChanged();
  void Dropped(size_t item, const TCsvDropTarget& target);

  std::unique_ptr<TCheckListBoxControl> Names;
  std::unique_ptr<TCsvLayoutArea> Area;
  TCsvTable FTable;
  TCsvSelection FSelection;
  TAddressList FImported;
  bool Updating = false;
};

// Asks for nothing more: runs the dialog on the file; the addresses on OK, nothing when the
// file is refused or the dialog cancelled.
std::optional<TAddressList> ImportCsvAddresses(const String& file);

}  // namespace qlx
