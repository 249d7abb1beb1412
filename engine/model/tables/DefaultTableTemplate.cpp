/*
 * Holds the one shared pointer to the template-row source. Loading is forwarded through it; with
 * none installed, both output vectors are left as they came.
 */
#include "engine/model/tables/DefaultTableTemplate.h"
#include "platform/HookRegistry.h"

namespace qlx {

namespace {
THook<IDefaultTableTemplate*> gSource{"tables: the default table template", THookFiller::Engine};
}  // namespace

void SetDefaultTableTemplate(IDefaultTableTemplate* source) { gSource = source; }

IDefaultTableTemplate* DefaultTableTemplate() { return gSource; }

void LoadDefaultTableRows(std::vector<std::unique_ptr<TTableRowFormat>>& rows, std::vector<TCellStartFormat>* formats) {
  if (gSource) gSource->LoadRows(rows, formats);
}

}  // namespace qlx
