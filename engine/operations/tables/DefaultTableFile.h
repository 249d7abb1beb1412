// The rows new tables start from, read from the user's "Default Table.rtf": the document is
// loaded hidden through the document loader and the rows of its first table are copied, with
// the formats at the start of each cell. The engine's start-up installs it as the default
// table template.
#pragma once

#include "engine/model/tables/DefaultTableTemplate.h"
#include "platform/Types.h"

namespace qlx {

class TDefaultTableFile final : public IDefaultTableTemplate {
 public:
  // Copies each cell's record index into the cell's Scratch field, so that a copied cell
  // refers to its record in `formats`.
  void LoadRows(std::vector<std::unique_ptr<TTableRowFormat>>& rows, std::vector<TCellStartFormat>* formats) override;
};
TDefaultTableFile& DefaultTableFile();

}  // namespace qlx
