/*
 * Checks that memory options record the caller's buffer and its size, and that loading hands those
 * options to the installed loader and returns its answer, or fails when none is installed.
 */
#include "engine/model/DocumentLoading.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class TRecordingLoader : public IDocumentLoader {
 public:
  bool LoadDocument(TDoc&, TDocOpeningOptions& options) override {
    Seen = options;
    return Answer;
  }
  TDocOpeningOptions Seen;
  bool Answer = true;
};

TEST(DocumentLoading, MemoryOptionsAndTheInstalledLoader) {
  static const uint8_t rtf[] = "{\\rtf1\\ansi}";
  TDocOpeningOptions options;
  // The literal's closing zero byte is not part of the data, hence the size less one.
  InitMemoryOpeningOptions(options, rtf, sizeof rtf - 1);
  EXPECT_EQ(options.FromMemory, 1);
  EXPECT_EQ(options.Format, 0);
  EXPECT_EQ(options.Data, rtf);
  EXPECT_EQ(options.Size, sizeof rtf - 1);

  // The document is only passed through, so no real one is needed here.
  alignas(16) unsigned char storage[16] = {};
  TDoc& doc = *reinterpret_cast<TDoc*>(storage);
  SetDocumentLoader(nullptr);
  EXPECT_FALSE(LoadDocument(doc, options)) << "no loader: nothing can be read";
  TRecordingLoader loader;
  SetDocumentLoader(&loader);
  EXPECT_TRUE(LoadDocument(doc, options));
  EXPECT_EQ(loader.Seen.Size, options.Size);
  loader.Answer = false;
  EXPECT_FALSE(LoadDocument(doc, options));
  // The installed loader is a local object, so it is taken out before it goes away.
  SetDocumentLoader(nullptr);
}

}  // namespace
}  // namespace qlx
