// The table source layout reads in a running program: answers what table layout needs of a
// table (rows, row-end marks, height rules, split and header flags, cells and their margins)
// from the document's table paragraphs and the row records their row-end marks name.
#pragma once

#include "engine/layout/pagination/TableSource.h"

namespace qlx {

class TModelTableSource final : public ITableSource {
 public:
  bool GetTable(TDoc& doc, int32_t par, TTableInfo& out) override;
};

TModelTableSource& ModelTableSource();

}  // namespace qlx
