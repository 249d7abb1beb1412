// Test support: a document saved as a Word binary file into memory through the save
// dispatcher, as the program saves it, and such bytes loaded back through the loader.
#pragma once

#include "engine/model/document/Doc.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "engine/readers/loader/InputSource.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/wordbinary/WordBinaryWriter.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/text/Memory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qlx::test {

inline std::string SaveWordBinaryToMemory(TDoc& doc) {
  RegisterWordBinaryWriter();
  TMemory memory;
  EXPECT_EQ(WriteMainStoryToMemory(doc, memory, kFormatDoc), 0);
  RegisterFormatWriter(TWriterKind::WordBinary, {});
  return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
}

// Loads Word binary bytes as the program loads a file of that format.
inline bool LoadWordBinary(TDoc& doc, const std::string& bytes) {
  doc.SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  options.Format = kFormatDoc;
  options.FileName = u"saved.doc";
  return LoadDocument(doc, options);
}

}  // namespace qlx::test
