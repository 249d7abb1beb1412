/*
 * Feeds the RTF reader malformed and oversized input and checks that it still builds a document
 * whose values stay within fixed limits. Read runs the reader alone; the table of hostile inputs
 * goes through Load as well, which adds the loader's own steps. Most checks are on ranges in the
 * finished model, so a new input can join the table without an expected text. The paste test is
 * the exception and compares the exact paragraphs.
 */
#include "engine/model/paragraphs/TaggedText.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"

namespace qlx::test {
namespace {

// Every paragraph of every story is well-formed tagged text.
void ExpectWellFormed(const TDoc& doc) {
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
    const TPar& par = doc.Paragraph(i);
    EXPECT_TRUE(IsWellFormedTaggedText({par.Text.Data(), par.Text.Size()})) << i;
  }
}

TEST_F(RtfReaderTest, HostileNumbersAndStructuresAreHeldToTheirLimits) {
  // At this depth a reader that called itself once per group could exhaust the call stack.
  const std::string deep = std::string(100000, '{') + "deep" + std::string(100000, '}');
  const struct {
    const char* Name;
    // The input is a std::string because the "control bytes" case contains a zero byte, at which a
    // plain C string would end.
    std::string Rtf;
  } cases[] = {
      {"deep groups", "{\\rtf1 " + deep + "\\par}"},
      {"unbalanced open", "{\\rtf1{{{{{ text"},
      {"unbalanced close", "{\\rtf1 a}}}}} b\\par"},
      {"huge bin", "{\\rtf1{\\pict\\bin2147483647 abc}} text"},
      {"negative bin", "{\\rtf1\\bin-5 abc\\par}"},
      {"huge uc", "{\\rtf1\\uc2147483647\\u8212 abcdef\\par}"},
      {"negative uc", "{\\rtf1\\uc-4\\u8212 abc\\par}"},
      {"font numbers", "{\\rtf1{\\fonttbl{\\f-2147483648 A;}{\\f2147483647 B;}}\\f-1 x\\f99999999999 y\\par}"},
      {"colour numbers", "{\\rtf1{\\colortbl;\\red999\\green-5\\blue4294967295;}\\cf2147483647 x\\highlight-9 y}"},
      {"cell numbers", "{\\rtf1\\trowd\\cellx2147483647\\cellx-2147483648\\trleft99999999\\intbl a\\cell\\row}"},
      {"row without cells", "{\\rtf1\\trowd\\intbl\\row\\row\\row x\\par}"},
      {"cells without rows", "{\\rtf1\\intbl a\\cell b\\cell c\\nestcell\\nestrow\\itap99999\\nestcell d\\nestrow}"},
      {"list numbers", "{\\rtf1{\\*\\listtable{\\list\\listid1{\\listlevel\\levelstartat-2147483648\\levelnfc999"
                       "\\leveljc77{\\leveltext\\'ff\\'00\\'09\\'08;}}}}{\\*\\listoverridetable{\\listoverride"
                       "\\listid1\\ls0}}\\ls0\\ilvl-7 x\\par}"},
      {"style loops", "{\\rtf1{\\stylesheet{\\s1\\sbasedon1\\snext-9 A;}{\\s1\\sbasedon1 B;}{\\s-5 C;}}\\s1 x\\par}"},
      {"sections", "{\\rtf1\\cols2147483647\\colno-4\\colw99\\colsr-1\\linemod-1\\pgnstarts-9\\sect\\sectd"
                   "\\colno99\\colw5\\paperw-100\\sect\\sbkodd x}"},
      {"fields in instructions", "{\\rtf1{\\field{\\*\\fldinst {\\field{\\*\\fldinst PAGE}}}{\\fldrslt}}}"},
      {"notes in notes", "{\\rtf1{\\footnote a{\\footnote b{\\header c}}}{\\header{\\footnote d}}}"},
      {"endless header", "{\\rtf1{\\header text"},
      {"stray escapes", "{\\rtf1 \\'zz\\'4\\'\\u\\uc\\'"},
      {"control bytes", std::string("{\\rtf1 a\x01\x00\x02 b\\'00\\'01\\u0 \\u1 c}", 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TLoaded loaded = Read(c.Rtf);
    // Even input that breaks off inside a group must load: bad numbers and structures are limited
    // or dropped, not reported as a failure.
    EXPECT_TRUE(loaded.Result.Ok);
    ExpectWellFormed(*loaded.Doc);
    for (const TRowSeen& row : Rows(*loaded.Doc)) {
      ASSERT_NE(row.Row, nullptr);
      // "row without cells" ends rows with no \cellx at all, so any row the reader does build from
      // it needs at least one cell.
      EXPECT_GE(row.Row->Format.CellCount, 1);
      EXPECT_LE(row.Row->Format.CellCount, 63);
      // 31680 twips is 22 inches at 1440 to the inch. The limit holds on both sides of zero, as
      // \cellx2147483647 and \cellx-2147483648 both occur above.
      for (int32_t i = 0; i < row.Row->Format.Count(); ++i) EXPECT_LE(std::abs(row.Row->Format.Cell(i).Right), 31680);
    }
    // The whole load, with its fix-ups and table normalisation, takes the same input.
    TLoaded whole = Load(c.Rtf);
    EXPECT_TRUE(whole.Result.Ok);
    ExpectWellFormed(*whole.Doc);
    // List handles count from 1, and a handle may have no list behind it, hence the null test.
    for (int32_t h = 1; h <= loaded.Doc->ListCount(); ++h)
      if (const TAutoList* list = loaded.Doc->List(h))
        for (const TListLevel& level : list->Levels) {
          // \levelstartat-2147483648 has to end up inside 0 to 32767.
          EXPECT_GE(level.Start, 0);
          EXPECT_LE(level.Start, 32767);
          EXPECT_LE(level.LevelText.size(), 255u);
        }
    for (TSection* s : loaded.Doc->SectionsInOrder()) {
      EXPECT_GE(s->Columns.ColumnCount, 1);
      EXPECT_LE(s->Columns.ColumnCount, 64);
    }
  }
}

TEST_F(RtfReaderTest, ARepeatedRowDefinitionCannotAskForUnboundedCells) {
  std::string rtf = "{\\rtf1\\trowd";
  // Fills the definition to the 63 cells a row may hold, with right edges at 100, 200 and so on up
  // to 6300.
  for (int i = 1; i <= 63; ++i) rtf += "\\cellx" + std::to_string(i * 100);
  rtf += "\\intbl ";
  // Each \row repeats 63 cell records; far more rows than the reader keeps cells for.
  for (int i = 0; i < 20000; ++i) rtf += "\\row";
  rtf += "}";
  TLoaded loaded = Read(rtf);
  size_t cells = 0;
  const std::vector<TRowSeen> rows = Rows(*loaded.Doc);
  for (const TRowSeen& row : rows) cells += static_cast<size_t>(row.Row->Format.Count());
  // Unlimited, 20000 rows of 63 cells would make 1260000 cells, above the limit of 1048576. The
  // row count below keeps the reader from meeting this limit by giving up the table early.
  EXPECT_LE(cells, size_t{1} << 20);
  EXPECT_GT(rows.size(), 1000u);
}

TEST_F(RtfReaderTest, PasteTargetsRestrictWhatIsBuilt) {
  TRtfReadOptions options;
  options.PasteInNoteOrHeaderFooter = true;
  TLoaded loaded = Read("{\\rtf1 a{\\footnote n}{\\header h}\\sect b\\par}", options);
  EXPECT_EQ(loaded.Doc->StorySize(TStory::Footnotes), 0);
  EXPECT_EQ(loaded.Doc->StorySize(TStory::HeadersFooters), 0);
  EXPECT_EQ(loaded.Doc->SectionCount(), 1);
  // With the option set, \sect only ends the paragraph "a", and the note and header texts do not
  // spill into the main story. The empty last paragraph is the one \par opened, which Read leaves
  // in place.
  EXPECT_EQ(Texts(*loaded.Doc), (std::vector<String>{u"a" + Mark(), u"b" + Mark(), String()}));
}

}  // namespace
}  // namespace qlx::test
