#include "engine/model/tables/DefaultTableTemplate.h"

namespace qlx {

namespace {
IDefaultTableTemplate* gSource = nullptr;
}  // namespace

void SetDefaultTableTemplate(IDefaultTableTemplate* source) { gSource = source; }

IDefaultTableTemplate* DefaultTableTemplate() { return gSource; }

void LoadDefaultTableRows(std::vector<std::unique_ptr<TTableRowFormat>>& rows, std::vector<TCellStartFormat>* formats) {
  if (gSource) gSource->LoadRows(rows, formats);
}

}  // namespace qlx
