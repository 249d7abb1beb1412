// What the model and layout ask of document loading, behind an interface that the loader
// installs when it is built: load a document from a file or a memory buffer into an empty
// document. Until a loader is installed, loading fails as an unreadable source does.
#pragma once

#include "engine/model/document/ModelConstants.h"
#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

// What to open. From memory: FromMemory 1, Data and Size; else the file name.
struct TDocOpeningOptions {
  uint8_t FromMemory = 0;
  int32_t Format = static_cast<int32_t>(TDocFormat::Detect);  // 7 = detect by content
  const uint8_t* Data = nullptr;
  std::size_t Size = 0;
  String FileName;
  String Password;
  uint32_t Flags = 0;
  // Output: main-story paragraphs after the load that a paragraph mark ends (callers that
  // insert the loaded document count them).
  int32_t ParagraphCount = 0;
  // Pasting or inserting: the bookmark names of the document the text goes into, so that
  // clashing names of the loaded text are renamed. Not owned.
  const std::vector<String>* TargetBookmarkNames = nullptr;
};
// Asks for the document properties only, not the text.
inline constexpr uint32_t kOpenPropertiesOnly = 0x1;
// A preview of the file: what it names elsewhere (linked pictures) is never fetched.
inline constexpr uint32_t kOpenPreview = 0x2;

// Loading from memory, as Rich Text Format (format code 0).
void InitMemoryOpeningOptions(TDocOpeningOptions& options, const uint8_t* data, std::size_t size);

// What loading leaves in the document besides its content: the format code (0-6) and, for
// plain text, the text encoding index (0-11), which the statistics show.
struct TDocLoadInfo {
  int32_t Format = static_cast<int32_t>(TDocFormat::Rtf);
  int32_t TextEncoding = 0;
};

class IDocumentLoader {
 public:
  virtual ~IDocumentLoader() = default;
  // Loads into the empty document; false when the source cannot be read or recognised (the
  // caller then frees the document). The file stays open as a lock until the document
  // closes it. The format code used (-1 when the load was abandoned before a reader ran) and
  // the paragraph count are written back into the options.
  virtual bool LoadDocument(TDoc& doc, TDocOpeningOptions& options) = 0;
};

// The loader is installed once at start-up; nullptr uninstalls it (tests).
void SetDocumentLoader(IDocumentLoader* loader);
IDocumentLoader* DocumentLoader();
// Loads through the installed loader; false when none is installed.
bool LoadDocument(TDoc& doc, TDocOpeningOptions& options);

}  // namespace qlx
