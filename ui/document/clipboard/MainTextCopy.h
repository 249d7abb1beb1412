// Copying a document's main text into another, empty document by way of RTF in memory: the
// text, its formats and its styles travel, nothing of the source's file or identity does.
// New documents take their template's text this way.
#pragma once

namespace qlx {

class TDoc;

// False, leaving `to` to be freed by the caller, when writing or reading fails.
bool CopyMainTextThroughMemory(TDoc& from, TDoc& to);

}  // namespace qlx
