// The rows new tables start from, read from the user's "Default Table.rtf": the document
// open in a window when the user is editing it (what it holds now counts, saved or not),
// else the file loaded hidden through the document loader; the rows of its first table are
// copied, with the formats at the start of each cell. The engine's start-up installs it as
// the default table template.
#pragma once

#include "engine/model/tables/DefaultTableTemplate.h"
#include "platform/Types.h"

#include <functional>

namespace qlx {

class TDoc;

// The open document of a path, null when none is open: the document windows' start-up
// installs it (an open file is also locked against a second reading).
using TOpenDocumentFinder = std::function<TDoc*(const String& path)>;
void SetDefaultTableOpenCopyFinder(TOpenDocumentFinder finder);

// The first paragraph of the main text's first table; -1 when the text has no table.
int32_t FirstMainTableParagraph(const TDoc& doc);

class TDefaultTableFile final : public IDefaultTableTemplate {
 public:
  // Copies each cell's record index into the cell's Scratch field, so that a copied cell
  // refers to its record in `formats`.
  void LoadRows(std::vector<std::unique_ptr<TTableRowFormat>>& rows, std::vector<TCellStartFormat>* formats) override;
};
TDefaultTableFile& DefaultTableFile();

}  // namespace qlx
