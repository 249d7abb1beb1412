// The rows a new table starts from: those of the first table of the user's "Default
// Table.rtf" template document. Finding the template among the open documents, or loading
// it into a hidden document, needs the reader, so the engine's start-up installs the source
// here (TDefaultTableFile); without one, new tables get no template rows.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/formats/ParFormat.h"

#include <memory>
#include <vector>

namespace qlx {

class TTableRowFormat;

// The formats at the start of a template cell: its first paragraph's format and the
// character format at its start.
struct TCellStartFormat {
  TParFormat Par;
  TCharFormat Char;
};

class IDefaultTableTemplate {
 public:
  virtual ~IDefaultTableTemplate() = default;
  // Appends copies of the template table's row records, which the caller then owns. When
  // formats is given it receives one record per cell in row order, and each copied cell
  // refers to its record by index (the cell's Scratch). Leaves both empty when the template
  // cannot be had.
  virtual void LoadRows(std::vector<std::unique_ptr<TTableRowFormat>>& rows,
                        std::vector<TCellStartFormat>* formats) = 0;
};

// Installs the source (not owned; nullptr removes it).
void SetDefaultTableTemplate(IDefaultTableTemplate* source);
IDefaultTableTemplate* DefaultTableTemplate();

// The template rows through the installed source; nothing when none is installed.
void LoadDefaultTableRows(std::vector<std::unique_ptr<TTableRowFormat>>& rows, std::vector<TCellStartFormat>* formats);

}  // namespace qlx
