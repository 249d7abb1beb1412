// What the RTF reader tests share: the engine's registries set up once, documents loaded
// from fixtures in tests/data/rtf or from inline RTF, and a story's plain texts.
#pragma once

#include "engine/model/Doc.h"
#include "engine/model/EngineGlobals.h"
#include "engine/model/EngineStartup.h"
#include "engine/model/FontRegistry.h"
#include "engine/model/StyleManager.h"
#include "engine/readers/InputSource.h"
#include "engine/readers/RtfReader.h"
#include "foundation/GlobalManagers.h"
#include "tests/support/ModelDump.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qlx::test {

class RtfReaderTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitEngineGlobals(0x0409);
    RegisterEngineStartupSteps();
    if (!GlobalManagersExist()) CreateGlobalManagers();
    // The default styles copy the engine's formats, so they are made after those, whatever
    // ran before in this binary.
    const TFontManager* fonts = GetFontManager();
    InstallStyleManager(std::make_unique<TStyleManager>(fonts ? fonts->ArialFont() : kNoFont));
  }

  struct TLoaded {
    std::unique_ptr<TDoc> Doc = NewDoc();
    TRtfReadResult Result;
  };

  static TLoaded Load(std::string_view rtf, const TRtfReadOptions& options = {}) {
    TLoaded loaded;
    loaded.Result = ReadRtfFromMemory(*loaded.Doc, rtf, options);
    return loaded;
  }

  // Reads through a source that hands out `chunk` bytes at a time, so the buffer refills.
  static TLoaded LoadInPieces(std::string_view rtf, size_t chunk) {
    TLoaded loaded;
    TMemorySource source(rtf, chunk);
    TInputBuffer input;
    input.Attach(source);
    loaded.Result = ReadRtf(*loaded.Doc, input);
    return loaded;
  }

  static TLoaded LoadFixture(const std::string& name) { return Load(ReadFixture("data/rtf/" + name + ".rtf")); }

  static std::vector<String> Texts(const TDoc& doc, TStory story = TStory::Main) {
    std::vector<String> texts;
    for (int32_t i = doc.GetStoryStart(story); i <= doc.GetStoryEnd(story); ++i)
      texts.push_back(doc.Paragraph(i).PlainText());
    return texts;
  }

  static String Mark() { return String(1, SpecialChar::ParagraphMark); }
};

}  // namespace qlx::test
