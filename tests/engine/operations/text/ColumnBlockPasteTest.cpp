#include "engine/operations/text/ColumnBlockPaste.h"

#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/lines/ParagraphLines.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/text/PasteEngine.h"
#include "tests/engine/operations/LaidOutEditingTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace qlx {
namespace {

// A clipboard holding RTF that was copied as a column block (or not).
class TColumnClipboard final : public IPasteClipboard {
 public:
  bool Open(int32_t) override { return true; }
  void Close() override {}
  bool HasFormat(int32_t format) override {
    return format == ClipboardFormat::Rtf || (format == ClipboardFormat::UnicodeText && !Text.empty());
  }
  bool Read(int32_t format, Bytes& out) override {
    if (format == ClipboardFormat::UnicodeText && !Text.empty()) {
      out.clear();
      for (const char16_t c : Text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
      }
      return true;
    }
    if (format != ClipboardFormat::Rtf) return false;
    out = Rtf;
    return true;
  }
  bool NotWholeWords() override { return true; }
  bool HoldsColumnBlock() override { return Column; }
  Bytes Rtf;
  String Text;  // the block as plain text, when the clipboard holds it
  bool Column = true;
};

constexpr std::string_view kThreeLineBlock =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard XX\\par YY\\par ZZ\\par}";
// Five lines of one width, and five whose characters differ in width: narrow lines above a
// wide one, where the block's x is far from its offset.
constexpr std::string_view kEqualLines =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard abcdefghij\\par abcdefghij\\par abcdefghij\\par "
    "abcdefghij\\par abcdefghij\\par}";
constexpr std::string_view kMixedLines =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard iiiiiiiiiiiiiiii\\par WWWWWWWWWW\\par iiiiiiiiiiiiiiii\\par "
    "short\\par iiiiiiiiiiiiiiii\\par}";

class ColumnBlockPasteTest : public test::TLaidOutEditingTest {
 protected:
  void SetUp() override {
    TLaidOutEditingTest::SetUp();
    SetPasteClipboard(&Clipboard);
    Clipboard.Rtf = Bytes(kThreeLineBlock);
  }
  void TearDown() override {
    SetPasteClipboard(nullptr);
    TLaidOutEditingTest::TearDown();
  }
  // The x (layout units) of a character boundary, from the layout as it stands now.
  static int32_t XOf(TDoc& doc, TDocPos pos) {
    EnsureParagraphPaginated(doc, pos.Par);
    const TLine* line = FindLineOfOffset(doc.Paragraph(pos.Par), pos.Offset, 0, false);
    if (line == nullptr) return -1;
    return line->Positions.at(static_cast<std::size_t>(pos.Offset - line->Start));
  }

  TColumnClipboard Clipboard;
};

// Pasted in one step: each copied line in the next line down at the start's offset, new
// paragraphs where the text runs out; one Undo gives the document back.
TEST_F(ColumnBlockPasteTest, TheBlockLandsLineUnderLineInOneStep) {
  struct TCase {
    const char* Name;
    TDocPos Start;
    std::string Expected;
  };
  const TCase cases[] = {
      {"from the second line", {1, 3},
       "abcdefghij#\nabcXXdefghij#\nabcYYdefghij#\nabcZZdefghij#\nabcdefghij#\n"},
      {"at the line starts", {0, 0}, "XXabcdefghij#\nYYabcdefghij#\nZZabcdefghij#\nabcdefghij#\nabcdefghij#\n"},
      {"past the last line the block gets new paragraphs", {3, 10},
       "abcdefghij#\nabcdefghij#\nabcdefghij#\nabcdefghijXX#\nabcdefghijYY#\nZZ#\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDoc& doc = Load(kEqualLines);
    doc.Selection().Clear();
    doc.Caret = c.Start;
    const std::string before = test::DumpDocContent(doc);
    TPasteArgs args;
    ASSERT_TRUE(PerformOperation(doc, OpCode::PasteDocument, args));
    EXPECT_EQ(StoryText(doc, TStory::Main), c.Expected);
    ASSERT_EQ(History(doc).List.size(), 1u);
    test::ExpectContentUndoRedoTwice(doc, before);
  }
}

// Pasted as plain text, the block keeps its shape all the same: each line at the start's
// place in the next line down, in one step.
TEST_F(ColumnBlockPasteTest, ABlockPastedAsPlainTextLandsLineUnderLine) {
  Clipboard.Text = u"XX\r\nYY\r\nZZ\r\n";
  TDoc& doc = Load(kEqualLines);
  doc.Selection().Clear();
  doc.Caret = TDocPos{1, 3};
  const std::string before = test::DumpDocContent(doc);
  TPasteArgs args;
  args.Data.ClipboardFormat = ClipboardFormat::UnicodeText;
  ASSERT_TRUE(PerformOperation(doc, OpCode::PasteDocument, args));
  EXPECT_EQ(StoryText(doc, TStory::Main), "abcdefghij#\nabcXXdefghij#\nabcYYdefghij#\nabcZZdefghij#\nabcdefghij#\n");
  ASSERT_EQ(History(doc).List.size(), 1u);
  test::ExpectContentUndoRedoTwice(doc, before);
}

// Where characters differ in width, each line takes the text at the start's x, not at its
// offset: measured again on the laid-out result, every pasted piece starts at most half a
// character away from the start's x.
TEST_F(ColumnBlockPasteTest, EachLineTakesTheTextAtTheStartsX) {
  TDoc& doc = Load(kMixedLines);
  doc.Selection().Clear();
  const TDocPos start{0, 8};
  const int32_t x = XOf(doc, start);
  ASSERT_GT(x, 0);
  const std::vector<TDocPos> targets = ColumnBlockTargets(doc, start, 3);
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[0].Offset, 8);
  EXPECT_LT(targets[1].Offset, 8) << "a W is wider than an i";
  doc.Caret = start;
  TPasteArgs args;
  ASSERT_TRUE(PerformOperation(doc, OpCode::PasteDocument, args));
  PaginateToEnd(doc);
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TDocPos at = targets[static_cast<std::size_t>(i)];
    const TPar& par = doc.Paragraph(at.Par);
    ASSERT_EQ(par.PlainText().substr(static_cast<std::size_t>(at.Offset), 2), String(i == 0 ? u"XX" : i == 1 ? u"YY" : u"ZZ"));
    const TLine* line = FindLineOfOffset(par, at.Offset, 0, false);
    ASSERT_NE(line, nullptr);
    const std::size_t k = static_cast<std::size_t>(at.Offset - line->Start);
    // Half the width of the character before or after the boundary.
    const int32_t halfBefore = k > 0 ? (line->Positions[k] - line->Positions[k - 1]) / 2 : 0;
    const int32_t halfAfter = (line->Positions[k + 1] - line->Positions[k]) / 2;
    EXPECT_LE(std::abs(line->Positions[k] - x), std::max(halfBefore, halfAfter) + 1);
  }
}

// Only a column copy pastes as a block; in a header the same content pastes as text.
TEST_F(ColumnBlockPasteTest, OrdinaryContentPastesAsText) {
  Clipboard.Column = false;
  TDoc& doc = Load(kEqualLines);
  doc.Selection().Clear();
  doc.Caret = TDocPos{1, 3};
  TPasteArgs args;
  ASSERT_TRUE(PerformOperation(doc, OpCode::PasteDocument, args));
  EXPECT_EQ(StoryText(doc, TStory::Main),
            "abcdefghij#\nabcXX#\nYY#\nZZdefghij#\nabcdefghij#\nabcdefghij#\nabcdefghij#\n");
}

}  // namespace
}  // namespace qlx
