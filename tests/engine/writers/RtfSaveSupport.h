// Test support: a whole document saved as RTF, as an HTML page or as a DOCX package into memory
// through the save dispatcher, as the program saves it, the writer registered only for the call.
#pragma once

#include "engine/model/document/Doc.h"
#include "engine/writers/docx/DocxWriter.h"
#include "engine/writers/html/HtmlWriter.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/rtf/RtfWriter.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/text/Memory.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx::test {

// The main story written in `format` into memory through the save dispatcher.
inline std::string MainStoryBytes(TDoc& doc, int32_t format, uint8_t flags = 0) {
  TMemory memory;
  EXPECT_EQ(WriteMainStoryToMemory(doc, memory, format, flags), 0);
  return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
}

inline std::string SaveRtfToMemory(TDoc& doc) {
  RegisterRtfWriter();
  const std::string bytes = MainStoryBytes(doc, kFormatRtf);
  RegisterFormatWriter(TWriterKind::Rtf, {});
  return bytes;
}

inline std::string SaveHtmlToMemory(TDoc& doc) {
  RegisterHtmlWriter();
  const std::string bytes = MainStoryBytes(doc, kFormatRtf, SaveFlag::SaveHtml);
  RegisterFormatWriter(TWriterKind::Html, {});
  return bytes;
}

inline std::string SaveDocxToMemory(TDoc& doc) {
  RegisterDocxWriter();
  const std::string bytes = MainStoryBytes(doc, kFormatDocx);
  RegisterFormatWriter(TWriterKind::Docx, {});
  return bytes;
}

}  // namespace qlx::test
