// The documents of the previous run: at exit the open documents (and the active one) are
// noted for the settings, at the next start they are opened again, in their order, and the
// one that was active is activated. Documents never saved are left out; they have no file
// to open.
#pragma once

#include "foundation/settings/OptionsServices.h"

namespace qlx {

class TDocDispatcher;
class TDoc;

// The open documents with files, in order, as ";"-separated relocatable paths, and the
// active one's path (none for a document without a file).
TReloadDocuments CollectDocumentsToReload(const TDocDispatcher& documents, const TDoc* active);
// Opens every listed document that can be opened and activates the one that was active;
// returns how many opened.
int ReopenPreviousDocuments(TDocDispatcher& documents, const TReloadDocuments& reload);

}  // namespace qlx
