/*
 * Closes and deletes an owned file on destruction.
 */
#include "engine/model/document/DocumentFile.h"

#include "platform/Files.h"

#include <utility>

namespace qlx {

TDocumentFile::~TDocumentFile() {
  if (!Owned.IsOpen()) return;
  Owned.Close();
  platform::DeleteFileAt(OwnedName);
}

void TDocumentFile::TakeOwnership() {
  if (!Handle.IsOpen()) return;
  // Read before the move, which takes the handle's contents away.
  OwnedName = Handle.Path();
  Owned = std::move(Handle);
  RecordedSize = 0;
}

}  // namespace qlx
