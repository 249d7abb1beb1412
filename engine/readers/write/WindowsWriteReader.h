// The reader of Windows Write documents: the text that follows the 128-byte header, the
// character and paragraph runs of the 128-byte property pages and the font table. Headers,
// footers, pictures and embedded objects are passed over. The loader runs it for format 5.
#pragma once

namespace qlx {

struct TLoadContext;

// False when the file cannot be read as a whole; values that point outside the file end the
// data they describe rather than the read.
bool ReadWindowsWriteForLoad(TLoadContext& context);
// Installs the reader for format code 5 unless a caller installed its own.
void RegisterWindowsWriteFormatReader();

}  // namespace qlx
