// Every RTF fixture of the reader's tests, loaded, saved as RTF and loaded again, gives the
// same model; saving the reloaded document gives the same bytes again.
#include "engine/writers/RtfWriter.h"

#include "engine/model/Doc.h"
#include "engine/writers/PlainTextDocSource.h"
#include "engine/writers/SaveDispatcher.h"
#include "foundation/Memory.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/support/ModelDump.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

class RtfFixtureRoundTrip : public test::RtfReaderTest {
 protected:
  static std::string SaveRtf(TDoc& doc) {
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
};

// FIXME: fields, list_tables, notes, pn_numbering, style_tables and table_nested do not come
// back the same yet (character styles outside notes, note reference styles added on save,
// old-style numbering saved as list tables, nested tables); they join this list as the writer
// and reader are brought into step.
TEST_F(RtfFixtureRoundTrip, FixturesKeepTheirModelThroughASave) {
  const char* fixtures[] = {"bookmarks", "char_format",    "codepages",    "headers_footers", "info",
                            "par_format", "sections",      "skipped_groups", "table_merged",  "tabs_borders",
                            "unicode_uc", "pictures_inline", "shapes_wrap", "picture_bullets"};
  for (const char* name : fixtures) {
    SCOPED_TRACE(name);
    const std::string rtf = test::ReadFixture(std::string("data/rtf/") + name + ".rtf");
    ASSERT_FALSE(rtf.empty());
    TLoaded first = Load(rtf);
    ASSERT_TRUE(first.Result.Ok);
    const std::string saved = SaveRtf(*first.Doc);
    TLoaded second = Load(saved);
    ASSERT_TRUE(second.Result.Ok);
    EXPECT_EQ(test::DumpModel(*second.Doc), test::DumpModel(*first.Doc));
    EXPECT_EQ(SaveRtf(*second.Doc), saved) << "saving the reloaded document gives the same bytes";
  }
}

}  // namespace
}  // namespace qlx
