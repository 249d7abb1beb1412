// Drop caps applied through the dispatcher with the pinned fonts: the letters grow with the
// number of lines they drop, paragraphs that cannot take one are left alone, and removing one
// gives the letters the format of the text after them.
#include "engine/operations/formatting/DropCapOperations.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/objects/RangeObjects.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// 10-point text (single spacing), a paragraph starting with a space, a footnote.
constexpr std::string_view kDropCapRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
    "\\pard\\plain\\fs20 Winter came early that year, and the river froze before the first snow.\\par"
    "\\pard\\plain\\fs20  Leading space here.\\par"
    "\\pard\\plain\\fs20 Note{\\chftn{\\footnote\\pard\\plain\\fs20 {\\chftn} Footnote text}} here.\\par}";

class DropCapOperationsTest : public test::TEditingEngineTest {
 protected:
  void SetUp() override {
    TEditingEngineTest::SetUp();
    OwnFonts = GetFontManager() == nullptr;
    if (OwnFonts) InstallFontManager(std::make_unique<TFontManager>());
  }
  void TearDown() override {
    if (OwnFonts) InstallFontManager(nullptr);
    TEditingEngineTest::TearDown();
  }
  static const TField* DropCapAt(TDoc& doc, int32_t par) {
    UpdateRangeObjects(doc);
    return FindFieldOfClassAt(doc, TDocPos{par, 0}, static_cast<uint8_t>(TRangeKind::DropCap));
  }
  static bool Apply(TDoc& doc, int32_t par, uint8_t lines) {
    doc.Caret = TDocPos{par, 3};
    doc.Selection().Clear();
    TFormatDropCapsArgs a;
    a.Settings = TDropCapSettings{};
    a.Settings->Lines = lines;
    return PerformOperation(doc, OpCode::FormatDropCaps, a);
  }
  bool OwnFonts = false;
};

TEST_F(DropCapOperationsTest, MoreLinesGiveBiggerLettersWithinTheLimit) {
  // Three lines of 10-point Arial: the letter reaches from the first line's top to the
  // third line's baseline, about 2 line pitches (11.5 pt each) and a capital's height, which
  // a 0.72-em capital fills at 40-45 points.
  struct TCase {
    uint8_t Lines;
    int32_t MinSize, MaxSize;  // half-points
  };
  const TCase cases[] = {{2, 40, 70}, {3, 76, 92}, {5, 120, 170}, {10, 250, 360}};
  int32_t previous = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Lines));
    auto doc = LoadEditable(kDropCapRtf);
    ASSERT_TRUE(Apply(*doc, 0, c.Lines));
    const TField* cap = DropCapAt(*doc, 0);
    ASSERT_NE(cap, nullptr);
    EXPECT_TRUE(SamePos(cap->Range.End, TDocPos{0, 1}));
    EXPECT_EQ(cap->DropCap->Lines, c.Lines);
    // The layout sets the letters' line to the height they were fitted to.
    EXPECT_LT(cap->DropCap->LineSpacing, 0);
    EXPECT_TRUE(doc->Paragraph(0).Flags & ParFlag::StartsWithDropCap);
    const int32_t size = doc->Paragraph(0).CharFormatAt(0)[TCharProp::Size];
    EXPECT_GE(size, c.MinSize);
    EXPECT_LE(size, c.MaxSize);
    EXPECT_GT(size, previous);
    previous = size;
    // The text after the letters keeps its own size.
    EXPECT_EQ(doc->Paragraph(0).CharFormatAt(1)[TCharProp::Size], 20);
  }
}

TEST_F(DropCapOperationsTest, ParagraphsThatCannotTakeOneAreLeftAlone) {
  auto doc = LoadEditable(kDropCapRtf);
  const std::string before = test::DumpDocState(*doc, test::TDumpScope::Shown);
  Apply(*doc, 1, 3);  // starts with a space
  const int32_t note = doc->ParagraphCount() - 1;
  ASSERT_TRUE(doc->IsInNoteStory(note));
  Apply(*doc, note, 3);  // note text
  EXPECT_EQ(test::DumpDocState(*doc, test::TDumpScope::Shown), before);
  EXPECT_TRUE(History(*doc).List.empty());
}

TEST_F(DropCapOperationsTest, ChangingAndRemovingADropCap) {
  auto doc = LoadEditable(kDropCapRtf);
  ASSERT_TRUE(Apply(*doc, 0, 3));
  const int32_t threeLines = doc->Paragraph(0).CharFormatAt(0)[TCharProp::Size];
  // Formatting it again keeps one object and takes the new line count.
  ASSERT_TRUE(Apply(*doc, 0, 2));
  int caps = 0;
  for (const auto& f : doc->RangeObjects())
    if (f->Kind == TRangeKind::DropCap && f->Range.Start.Par == 0 && DropCapAt(*doc, 0) == f.get()) ++caps;
  EXPECT_EQ(caps, 1);
  EXPECT_LT(doc->Paragraph(0).CharFormatAt(0)[TCharProp::Size], threeLines);
  // No settings: the drop cap goes and the letter takes the following text's format.
  doc->Caret = TDocPos{0, 0};
  ASSERT_TRUE(PerformOperation(*doc, OpCode::FormatDropCaps, TFormatDropCapsArgs{}));
  EXPECT_EQ(DropCapAt(*doc, 0), nullptr);
  EXPECT_EQ(doc->Paragraph(0).CharFormatAt(0)[TCharProp::Size], 20);
  EXPECT_EQ(doc->Paragraph(0).CharFormatAt(0)[TCharProp::Offset], 0);
  EXPECT_EQ(UndoNameText(History(*doc).List.back()->UndoName), "drop caps");
}

}  // namespace
}  // namespace qlx
