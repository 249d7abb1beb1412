// The start-up of the operations that change a document's structure rather than its text
// or formats: lists, building and editing tables, paragraph commands, tables of contents
// and indexes, outline levels and collapsed headings. RegisterEditingOperations calls it.
#pragma once

namespace qlx {

void RegisterStructureOperations();

}  // namespace qlx
