// A test base for editing operations that read the layout (line positions, pages): the
// editing engine as EditingEngineTest sets it up, with layout installed as the program
// installs it and its pools emptied after each test.
#pragma once

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/LayoutStartup.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/LineFormatter.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <memory>
#include <string_view>
#include <vector>

namespace qlx::test {

class TLaidOutEditingTest : public TEditingEngineTest {
 public:
  static void SetUpTestSuite() {
    RtfReaderTest::SetUpTestSuite();
    InitLayout();
  }

 protected:
  void SetUp() override {
    TEditingEngineTest::SetUp();
    Saved = LineLayoutServices();
    // The application's registries, where the reader registered the documents' fonts.
    LineLayoutServices().Fonts = nullptr;
    LineLayoutServices().Tabs = nullptr;
  }
  void TearDown() override {
    for (auto& doc : Docs)
      for (int32_t i = 0; i < doc->ParagraphCount(); ++i) ResetLines(doc->Paragraph(i), false, 0);
    Docs.clear();
    ReleaseBoxPools();
    ReleaseLinePool();
    LineLayoutServices() = Saved;
    TEditingEngineTest::TearDown();
  }
  // A document the fixture keeps and releases the layout of.
  TDoc& Load(std::string_view rtf) {
    Docs.push_back(LoadEditable(rtf));
    return *Docs.back();
  }

  TLineLayoutServices Saved;
  std::vector<std::unique_ptr<TDoc>> Docs;
};

}  // namespace qlx::test
