// What the DOCX reader tests share with the interop test: the fixtures the generator in
// tests/data/docx writes, loaded from their files through the loader as the program opens
// them (format detected by content).
#pragma once

#include "tests/engine/readers/RtfReaderTestSupport.h"

#include "platform/Unicode.h"

#include <string>

namespace qlx::test {

// One feature each.
inline constexpr const char* kDocxFeatureFixtures[] = {
    "styles", "numbering", "fields",  "hyperlinks", "bookmarks",     "sections",      "tables",
    "notes",  "pictures",  "textbox", "bitmaps",    "picture_bullets", "drop_cap", "nested_tables", "table_styles"};

inline std::string DocxFixturePath(const std::string& name) { return "tests/data/docx/" + name + ".docx"; }

// A fixture opened as a user opens a file: detection, the loader, its fix-ups.
inline std::unique_ptr<TDoc> LoadDocxFixture(const std::string& name, bool* ok) {
  auto doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  // A private copy: the shards run side by side, and an open document holds its file.
  options.FileName = PrivateFixtureCopy("data/docx/" + name + ".docx");
  options.Format = kFormatDetect;
  *ok = LoadDocument(*doc, options) && doc->Format == kFormatDocx;
  doc->File.Close();
  return doc;
}

}  // namespace qlx::test
