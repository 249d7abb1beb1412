// The reader of Word binary documents, both the 97-2003 layout and the older 6.0/95 one, in
// the structured storage that TCompoundFile opens: text through the piece table, character
// and paragraph properties from the property pages, fonts, styles, document settings and
// the page layout of the last section. The loader runs it for format code 1.
#pragma once

#include <string_view>

namespace qlx {

struct TLoadContext;
class TDoc;

// Shown for a Word document that is encrypted; the document is not read.
inline constexpr std::string_view kWordEncryptedRefused =
    "Document \"%s\" cannot be opened because Quillora doesn't support MS Word encrypted documents.";

// Reads the Word document that the load context's input holds; false for a refused or
// damaged file (after telling the user about an encrypted one).
bool ReadWordBinaryForLoad(TLoadContext& context);
// What a read that failed halfway leaves: the document as a new one, one empty paragraph and
// none of the file's objects, so that nothing of a damaged file stays half loaded.
void DiscardPartialWordRead(TDoc& doc);
// Installs the reader for format code 1 unless a caller installed its own.
void RegisterWordBinaryFormatReader();

}  // namespace qlx
