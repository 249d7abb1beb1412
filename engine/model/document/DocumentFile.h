// The file a document was loaded from, kept open while the document lives: open for reading
// and writing with a lock that keeps other programs from writing it, so nobody changes the
// file under an open document. A document opened as untitled from a file it owns (a
// recovered or converted file) keeps that file locked in its owned-file slot and deletes it
// when the document is freed.
#pragma once

#include "platform/FileHandle.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TDocumentFile {
 public:
  TDocumentFile() = default;
  TDocumentFile(const TDocumentFile&) = delete;
  TDocumentFile& operator=(const TDocumentFile&) = delete;
  ~TDocumentFile();

  // The kept-open file; closed for new documents, files opened read-only, from a temporary
  // copy or from removable media.
  platform::TFileHandle Handle;
  // The size the file had when it was loaded or last saved; 0 when no file is kept.
  uint64_t RecordedSize = 0;

  bool IsKept() const { return Handle.IsOpen(); }
  void Close() { Handle.Close(); }

  // Moves the kept file into the owned-file slot: it stays locked, and is deleted when the
  // document is freed.
  void TakeOwnership();
  bool OwnsFile() const { return Owned.IsOpen(); }
  const String& OwnedFileName() const { return OwnedName; }

 private:
  platform::TFileHandle Owned;
  String OwnedName;
};

}  // namespace qlx
