// A document as the RTF writer saves it, written into memory: tests compare it before and
// after a change and its undo, byte for byte. The whole main story is written (a save
// without a range would write an empty one).
#pragma once

#include "engine/model/document/Doc.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/text/Memory.h"

#include <gtest/gtest.h>

namespace qlx::test {

inline Bytes SavedRtfOf(TDoc& doc) {
  TMemory memory;
  EXPECT_EQ(WriteMainStoryToMemory(doc, memory, kFormatRtf), 0);
  return Bytes(reinterpret_cast<const char*>(memory.Data()), memory.Size());
}

}  // namespace qlx::test
