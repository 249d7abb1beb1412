// What the ODT reader tests share with the interop test: the fixtures the generator in
// tests/data/odt writes, loaded from their files through the loader as the program opens
// them (format detected by content).
#pragma once

#include "tests/engine/readers/RtfReaderTestSupport.h"

#include "platform/Unicode.h"

#include <string>

namespace qlx::test {

// One feature each.
inline constexpr const char* kOdtFeatureFixtures[] = {"styles", "lists",  "sections", "masterpages",
                                                      "fields", "notes", "frames",   "tables"};

inline std::string OdtFixturePath(const std::string& name) { return "tests/data/odt/" + name + ".odt"; }

// A fixture opened as a user opens a file: detection, the loader, its fix-ups.
inline std::unique_ptr<TDoc> LoadOdtFixture(const std::string& name, bool* ok) {
  auto doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  // A private copy: the shards run side by side, and an open document holds its file.
  options.FileName = PrivateFixtureCopy("data/odt/" + name + ".odt");
  options.Format = kFormatDetect;
  *ok = LoadDocument(*doc, options) && doc->Format == kFormatOdt;
  doc->File.Close();
  return doc;
}

}  // namespace qlx::test
