// Loads plain text into a document: the decoder settles the encoding and splits the text at
// line ends; this side makes one paragraph of the main story per line, with the template's
// character and paragraph format, turns tabs, form feeds and the other control characters
// into special characters, and gives a complete document its final paragraph mark.
#pragma once

#include "engine/readers/loader/InputBuffer.h"
#include "engine/readers/plaintext/PlainTextDecoder.h"
#include "platform/Types.h"

#include <string_view>

namespace qlx {

class TDoc;
namespace platform {
class TFileHandle;
}

struct TPlainTextLoadOptions {
  // Encoding choice, dialog and clipboard switches, as for the decoder.
  TPlainTextReadOptions Read;
  // The document whose first character and first paragraph give every paragraph its
  // format; null: the engine's default formats and no property tags.
  const TDoc* TemplateDoc = nullptr;
  // A complete document always ends with a paragraph mark; a fragment to be inserted
  // elsewhere leaves its last line open so that it joins the text at the insertion point.
  bool CompleteDocument = true;
};

struct TPlainTextLoadResult {
  TPlainTextResult Read;
  // Main-story paragraphs that a line end (or, in a complete document, the final mark)
  // closed: what a caller that inserts the loaded text counts.
  int32_t TerminatedParagraphs = 0;
};

// Reads the whole input into the main story of `doc`, which is a new document (one empty
// paragraph). The document's encoding and format are set on success. After a cancelled
// choice or a failed read the document holds what was read so far: the caller discards it.
TPlainTextLoadResult ReadPlainTextIntoDoc(TDoc& doc, TInputBuffer& input, const TPlainTextLoadOptions& options);

// The same from bytes held by the caller (memory input never shows the dialog).
TPlainTextLoadResult LoadPlainTextFromMemory(TDoc& doc, std::string_view bytes, const TPlainTextLoadOptions& options);

// The same from the document's kept-open file, read from its start; the file name in the
// options is what the "File Conversion" dialog remembers its choice by.
TPlainTextLoadResult LoadPlainTextFromFile(TDoc& doc, const platform::TFileHandle& file,
                                           const TPlainTextLoadOptions& options);

}  // namespace qlx
