/*
 * Checks that opening options for a memory buffer keep its pointer and size, and that LoadDocument
 * passes document and options to the installed loader and returns its answer, or false without
 * one.
 */
#include "engine/model/document/DocumentLoading.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// Reads nothing: it notes what it was called with and returns Answer, which the test sets.
class TRecordingLoader : public IDocumentLoader {
 public:
  bool LoadDocument(TDoc& doc, TDocOpeningOptions& options) override {
    SeenDoc = &doc;
    Seen = options;
    return Answer;
  }
  TDocOpeningOptions Seen;
  const TDoc* SeenDoc = nullptr;
  bool Answer = true;
};

TEST(DocumentLoading, MemoryOptionsAndTheInstalledLoader) {
  static const uint8_t rtf[] = "{\\rtf1\\ansi}";
  TDocOpeningOptions options;
  // The minus one leaves out the literal's terminating zero.
  InitMemoryOpeningOptions(options, rtf, sizeof rtf - 1);
  EXPECT_EQ(options.FromMemory, 1);
  EXPECT_EQ(options.Format, 0);
  EXPECT_EQ(options.Data, rtf);
  EXPECT_EQ(options.Size, sizeof rtf - 1);

  InitEngineGlobals(0x0409);
  const std::unique_ptr<TDoc> owned = NewDoc();
  TDoc& doc = *owned;
  SetDocumentLoader(nullptr);
  EXPECT_FALSE(LoadDocument(doc, options)) << "no loader: nothing can be read";
  TRecordingLoader loader;
  SetDocumentLoader(&loader);
  EXPECT_TRUE(LoadDocument(doc, options));
  EXPECT_EQ(loader.Seen.Size, options.Size);
  EXPECT_EQ(loader.SeenDoc, &doc);
  loader.Answer = false;
  EXPECT_FALSE(LoadDocument(doc, options));
  // The loader is a local variable, so it is taken out before it is destroyed.
  SetDocumentLoader(nullptr);
}

}  // namespace
}  // namespace qlx
