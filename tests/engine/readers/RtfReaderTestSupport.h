// What the reader tests share: the engine's registries set up once, documents loaded
// through the document loader (from memory) or read by the reader alone, from fixtures in
// tests/data/rtf or from inline RTF, a story's plain texts, and the layout of what was
// loaded (a crash in layout after a clean load is a reader's fault too).
#pragma once

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/LayoutStartup.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/LineFormatter.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/EngineStartup.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/StyleManager.h"
#include "engine/model/tables/TableRow.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "engine/readers/loader/InputSource.h"
#include "engine/readers/rtf/RtfReader.h"
#include "foundation/startup/GlobalManagers.h"
#include "tests/support/ModelDump.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qlx::test {

class RtfReaderTest : public testing::Test {
 public:
  static void SetUpTestSuite() {
    InitEngineGlobals(0x0409);
    RegisterEngineStartupSteps();
    // Managers an earlier test made without the engine's hooks hold no font registry.
    if (GlobalManagersExist() && !GetFontManager()) FreeGlobalManagers();
    if (!GlobalManagersExist()) CreateGlobalManagers();
    // The default styles copy the engine's formats, so they are made after those, whatever
    // ran before in this binary.
    const TFontManager* fonts = GetFontManager();
    InstallStyleManager(std::make_unique<TStyleManager>(fonts ? fonts->ArialFont() : kNoFont));
    InstallDocumentLoader();
  }

  struct TLoaded {
    std::unique_ptr<TDoc> Doc = NewDoc();
    // Ok alone when loaded through the loader; all of it when read by the reader alone.
    TRtfReadResult Result;
  };

  // A whole document as the program loads it: from memory through LoadDocument, with the
  // loader's fix-ups, as a complete document (it ends with a paragraph mark).
  static TLoaded Load(std::string_view rtf) {
    TLoaded loaded;
    loaded.Doc->SetModeFlag(DocMode::CompleteDocument, true);
    TDocOpeningOptions options;
    InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
    loaded.Result.Ok = LoadDocument(*loaded.Doc, options);
    return loaded;
  }

  // The reader alone, with what it reports beside the document.
  static TLoaded Read(std::string_view rtf, const TRtfReadOptions& options = {}) {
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
  static TLoaded ReadFixtureAlone(const std::string& name) { return Read(ReadFixture("data/rtf/" + name + ".rtf")); }

  static std::vector<String> Texts(const TDoc& doc, TStory story = TStory::Main) {
    std::vector<String> texts;
    for (int32_t i = doc.GetStoryStart(story); i <= doc.GetStoryEnd(story); ++i)
      texts.push_back(doc.Paragraph(i).PlainText());
    return texts;
  }

  // The rows the row-end tags name, in text order, with the table level of their paragraph.
  struct TRowSeen {
    const TTableRow* Row = nullptr;
    int32_t Level = 0;
    int32_t Handle = 0;
  };
  static std::vector<TRowSeen> Rows(const TDoc& doc) {
    std::vector<TRowSeen> rows;
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
      const TPar& par = doc.Paragraph(i);
      ForEachTextItem(
          par.Text.Data(), par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
          [&](std::size_t, const TTag& tag, int32_t) {
            if (tag.Kind == static_cast<uint8_t>(TTagKind::RowEnd))
              rows.push_back({doc.TableRowOf(static_cast<TObjHandle>(tag.Value)),
                              GetParFormatField(par.Format, TParProp::TableLevel), tag.Value});
            return true;
          });
    }
    return rows;
  }

  static String Mark() { return String(1, SpecialChar::ParagraphMark); }

  // Lays the loaded document out and paginates it to the end, as showing or printing it
  // does, with the pinned fonts; the pages it makes. The lines go back to their pools after.
  static int32_t LaidOutPages(TDoc& doc) {
    static const bool layoutReady = [] {
      InitLayout();
      return true;
    }();
    (void)layoutReady;
    TLineLayoutServices& services = LineLayoutServices();
    // The services are seams that register themselves: kept by assignment, not copied.
    TLineLayoutServices saved;
    saved = services;
    services.Fonts = GetFontManager();
    services.Tabs = GetTabManager();
    services.DecimalSeparator = u'.';
    PaginateToEnd(doc);
    const int32_t pages = DocLayout(doc).PageCount();
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i) ResetLines(doc.Paragraph(i), false, 0);
    services = saved;
    return pages;
  }
};

}  // namespace qlx::test
