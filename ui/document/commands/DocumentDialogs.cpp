/*
 * Holds the program's one set of dialog hooks, returned by reference.
 */
#include "ui/document/commands/DocumentDialogs.h"

namespace qlx {
namespace {

TDocumentDialogs gDocumentDialogs;

}  // namespace

TDocumentDialogs& DocumentDialogs() { return gDocumentDialogs; }

}  // namespace qlx
