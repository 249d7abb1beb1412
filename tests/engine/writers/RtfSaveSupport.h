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

inline std::string SaveRtfToMemory(TDoc& doc) {
  RegisterRtfWriter();
  TMemory memory;
  TDocSavingOptions save;
  save.ToMemory = true;
  save.Target = &memory;
  save.Format = kFormatRtf;
  save.Range = WholeMainStoryRange(doc);
  EXPECT_EQ(WriteDocument(doc, save), 0);
  RegisterFormatWriter(TWriterKind::Rtf, {});
  return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
}

inline std::string SaveHtmlToMemory(TDoc& doc) {
  RegisterHtmlWriter();
  TMemory memory;
  TDocSavingOptions save;
  save.ToMemory = true;
  save.Target = &memory;
  save.Flags = SaveFlag::SaveHtml;
  save.Range = WholeMainStoryRange(doc);
  EXPECT_EQ(WriteDocument(doc, save), 0);
  RegisterFormatWriter(TWriterKind::Html, {});
  return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
}

inline std::string SaveDocxToMemory(TDoc& doc) {
  RegisterDocxWriter();
  TMemory memory;
  TDocSavingOptions save;
  save.ToMemory = true;
  save.Target = &memory;
  save.Format = kFormatDocx;
  save.Range = WholeMainStoryRange(doc);
  EXPECT_EQ(WriteDocument(doc, save), 0);
  RegisterFormatWriter(TWriterKind::Docx, {});
  return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
}

}  // namespace qlx::test
