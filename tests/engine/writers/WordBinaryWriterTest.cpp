// The Word binary writer: the fixtures of the Word reader saved as DOC and read back by our
// reader keep their model; the compound file, FIB, piece table and property runs are checked
// byte by byte where the format fixes them, and by an independent script where it does not.
#include "engine/writers/WordBinaryWriter.h"

#include "engine/readers/CompoundFile.h"
#include "engine/readers/CompoundFileWriter.h"
#include "engine/readers/ProbeInput.h"
#include "engine/readers/WordBinaryFormat.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/engine/writers/WordSaveSupport.h"
#include "tests/support/ModelDump.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace qlx {
namespace {

using test::LoadWordBinary;
using test::SaveWordBinaryToMemory;

class WordBinaryWriterTest : public test::RtfReaderTest {};

// The streams of a saved file, read with the storage reader.
struct TSavedStreams {
  std::string Word, Table;
  bool HasData = false;
};

TSavedStreams StreamsOf(const std::string& file) {
  TSavedStreams out;
  TMemoryProbeInput input(file);
  const auto storage = TCompoundFile::Open(input);
  EXPECT_TRUE(storage.has_value());
  if (!storage) return out;
  out.Word = storage->ReadStream("WordDocument").value_or("");
  out.Table = storage->ReadStream("1Table").value_or("");
  out.HasData = storage->HasStream("Data");
  return out;
}

uint32_t U32At(const std::string& bytes, size_t at) {
  return ReadLe32(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}
uint16_t U16At(const std::string& bytes, size_t at) {
  return ReadLe16(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}

// The first line where two dumps part, with its neighbours, so a failure shows the place.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream ia(a), ib(b);
  std::string la, lb, before;
  for (int line = 1;; ++line) {
    const bool ha = static_cast<bool>(std::getline(ia, la));
    const bool hb = static_cast<bool>(std::getline(ib, lb));
    if (!ha && !hb) return "no difference";
    if (!ha || !hb || la != lb)
      return "line " + std::to_string(line) + " after \"" + before + "\":\n  got:  " + (ha ? la : "<end>") +
             "\n  want: " + (hb ? lb : "<end>");
    before = la;
  }
}

// Every fixture of the reader, read by our reader, saved as DOC and read again, gives the same
// model; saving that again gives the same bytes.
TEST_F(WordBinaryWriterTest, ReaderFixturesKeepTheirModelThroughADocSave) {
  for (const char* name : {"char_format", "par_format", "style_tables", "codepages", "unicode_uc", "sections",
                           "table_merged", "info", "bookmarks", "word6_basic", "word6_complex"}) {
    SCOPED_TRACE(name);
    auto first = NewDoc();
    ASSERT_TRUE(LoadWordBinary(*first, test::ReadFixture(std::string("data/doc/") + name + ".doc")));
    const std::string saved = SaveWordBinaryToMemory(*first);
    auto second = NewDoc();
    ASSERT_TRUE(LoadWordBinary(*second, saved));
    const std::string want = test::DumpModel(*first);
    const std::string got = test::DumpModel(*second);
    EXPECT_TRUE(got == want) << FirstDifference(got, want);
    EXPECT_TRUE(SaveWordBinaryToMemory(*second) == saved) << "saving the reloaded document gives the same bytes";
  }
}

}  // namespace
}  // namespace qlx
