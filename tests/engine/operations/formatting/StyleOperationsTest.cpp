/*
 * Tests how styles act on text: applying one, changing a definition, and redefining a style from
 * the text at the caret. Every test loads the same RTF source, whose six paragraphs are addressed
 * by index 0 to 5, and styles are found by name. Assertions read the formatting of single
 * characters, because the interesting question is which direct formatting survives a style change.
 * Changes go through the undoable operations, so the history can be checked as well.
 */
#include "engine/operations/formatting/StyleOperations.h"

#include "engine/model/document/Doc.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

using test::DumpDocState;

// "Strong" is bold, "Stronger" is based on it and adds nothing; "Quiet" is italic. The
// first paragraph is bold all through, the second has one bold word, the sixth a coloured,
// underlined hyperlink.
constexpr std::string_view kStyledRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
    "{\\colortbl;\\red255\\green0\\blue0;}"
    "{\\stylesheet{\\s0\\f0 Normal;}{\\s1\\b\\sbasedon0 Strong;}{\\s2\\sbasedon1 Stronger;}"
    "{\\s3\\i\\sbasedon0 Quiet;}}"
    "\\pard\\plain\\b Bold whole paragraph\\par"
    "\\pard\\plain Plain with {\\b bold} word\\par"
    "\\pard\\plain\\s1\\b Strong text\\par"
    "\\pard\\plain\\s2\\b Stronger text\\par"
    "\\pard\\plain\\s3\\i Quiet text\\par"
    "\\pard\\plain See {\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt {\\cf1\\ul the link}}} "
    "here\\par}";

class StyleOperationsTest : public test::TEditingEngineTest {
 protected:
  // Looking styles up by name keeps the tests independent of the index a style receives when the
  // RTF is loaded.
  static int32_t StyleNamed(TDoc& doc, StringView name) { return doc.Styles.IndexOfStyleName(name); }
  static int32_t PropAt(TDoc& doc, int32_t par, int32_t offset, TCharProp prop) {
    return doc.Paragraph(par).CharFormatAt(offset)[prop];
  }
  static int32_t StyleOf(TDoc& doc, int32_t par) { return GetParFormatField(doc.Paragraph(par).Format, TParProp::Style); }
  static void SelectParagraph(TDoc& doc, int32_t par) {
    TDocRange r;
    // Selects the paragraph with its mark. ApplyStyle receives no range in its arguments, so the
    // selection and caret set here tell it where to work.
    MakeRange(par, 0, par, doc.Paragraph(par).Length, r);
    doc.Selection().Clear();
    doc.Selection().AppendRange(r);
    doc.Caret = TDocPos{par, 0};
  }
  static void ApplyNamedStyle(TDoc& doc, int32_t par, StringView name, bool reset) {
    SelectParagraph(doc, par);
    TApplyStyleArgs a;
    a.StyleIndex = StyleNamed(doc, name);
    a.Reset = reset;
    // A failed assertion leaves just this helper and the calling test goes on, so the expectations
    // after the call may fail as well.
    ASSERT_TRUE(PerformOperation(doc, OpCode::ApplyStyle, a));
  }
};

TEST_F(StyleOperationsTest, ResetTakesWholeParagraphFormattingButKeepsWordsThatStandOut) {
  struct TCase {
    const char* Name;
    int32_t Par;
    bool Reset;
    int32_t Offset;        // a character to look at
    int32_t ExpectedBold;  // after applying "Quiet"
  };
  // In paragraph 1 "Plain with " takes up 11 characters, so offset 12 falls inside the bold word
  // and offset 2 inside "Plain". Bold over all of paragraph 0 is treated as paragraph formatting
  // and reset; bold on one word is emphasis and stays.
  const TCase cases[] = {
      {"without reset a bold paragraph stays bold", 0, false, 2, 1},
      {"with reset bold over the whole paragraph goes", 0, true, 2, 0},
      {"with reset a single bold word stays bold", 1, true, 12, 1},
      {"with reset the plain words of that paragraph stay plain", 1, true, 2, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadEditable(kStyledRtf);
    ASSERT_EQ(PropAt(*doc, 1, 12, TCharProp::Bold), 1);  // "bold" starts at 11
    ApplyNamedStyle(*doc, c.Par, u"Quiet", c.Reset);
    EXPECT_EQ(StyleOf(*doc, c.Par), StyleNamed(*doc, u"Quiet"));
    EXPECT_EQ(PropAt(*doc, c.Par, c.Offset, TCharProp::Bold), c.ExpectedBold);
    // Without reset the paragraph gets the style but its characters keep their look, so the
    // style's italic does not show. With reset it reaches even the word that stays bold.
    EXPECT_EQ(PropAt(*doc, c.Par, c.Offset, TCharProp::Italic), c.Reset ? 1 : 0);
  }
}

TEST_F(StyleOperationsTest, AHyperlinkKeepsItsColourAndUnderlineThroughAStyleReset) {
  auto doc = LoadEditable(kStyledRtf);
  const int32_t inLink = 6;  // "the link" starts after "See "
  const int32_t colour = PropAt(*doc, 5, inLink, TCharProp::Color);
  // Makes sure that the link differs from the text around it to begin with; otherwise the
  // comparison after the reset would prove nothing.
  ASSERT_NE(colour, PropAt(*doc, 5, 1, TCharProp::Color));
  ASSERT_NE(PropAt(*doc, 5, inLink, TCharProp::Underline), 0);
  ApplyNamedStyle(*doc, 5, u"Strong", true);
  EXPECT_EQ(PropAt(*doc, 5, inLink, TCharProp::Color), colour);
  EXPECT_NE(PropAt(*doc, 5, inLink, TCharProp::Underline), 0);
  // The link is not skipped by the reset: it takes the new style's bold and holds on to its colour
  // and underline.
  EXPECT_EQ(PropAt(*doc, 5, inLink, TCharProp::Bold), 1);
  EXPECT_EQ(PropAt(*doc, 5, 1, TCharProp::Bold), 1);
}

TEST_F(StyleOperationsTest, ChangingOneStyleReformatsItsParagraphsAndThoseOfStylesBasedOnIt) {
  auto doc = LoadEditable(kStyledRtf);
  const std::string before = DumpDocState(*doc);
  TFormatDocumentStylesArgs a;
  // The new definitions are prepared in this list, and the operation carries them over to the
  // document.
  a.Info = std::make_unique<TFormatStyleListInfo>(doc.get());
  const int32_t strong = StyleNamed(*doc, u"Strong");
  a.Info->Styles[strong].CharFormat[TCharProp::Italic] = 1;
  // Only "Strong" is reported as changed. "Stronger" has to follow through its base, without being
  // listed.
  a.Info->AddChangedStyle(strong);
  ASSERT_TRUE(PerformOperation(*doc, OpCode::FormatDocumentStyles, a));
  ASSERT_EQ(History(*doc).List.size(), 1u);
  EXPECT_EQ(UndoNameText(History(*doc).List[0]->UndoName), "format document styles");
  // Paragraphs 2 and 3 ("Strong", "Stronger") become italic; the others stay as they were.
  const int32_t expectedItalic[] = {0, 0, 1, 1, 1, 0};
  // Paragraph 4 is italic because "Quiet" already was, not because of this change.
  for (int32_t p = 0; p < 6; ++p) EXPECT_EQ(PropAt(*doc, p, 1, TCharProp::Italic), expectedItalic[p]) << "paragraph " << p;
  EXPECT_EQ(PropAt(*doc, 2, 1, TCharProp::Bold), 1);
  test::ExpectUndoRedoTwice(*doc, before, test::TDumpScope::AllObjects);
}

TEST_F(StyleOperationsTest, RedefiningAStyleKeepsOnlyWhatDiffersFromItsBase) {
  auto doc = LoadEditable(kStyledRtf);
  const int32_t quiet = StyleNamed(*doc, u"Quiet");
  // The caret paragraph is "Quiet" text in the base's font, with a raised spacing added.
  SelectParagraph(*doc, 4);
  TFormatParagraphsArgs spacing;
  // One character is enough, since the spacing belongs to the paragraph as a whole.
  spacing.Target = TFormatTarget::OfRange(4, 0, 4, 1);
  SetParFormatField(spacing.Format, TParProp::SpaceBefore, 240);
  ASSERT_TRUE(PerformOperation(*doc, OpCode::FormatParagraphs, spacing));
  // With the selection gone, the caret alone decides which paragraph supplies the formatting and
  // which style is redefined.
  doc->Selection().Clear();
  doc->Caret = TDocPos{4, 2};
  TUpdateStyleArgs a;
  ASSERT_TRUE(PerformOperation(*doc, OpCode::UpdateStyleFromSelection, a));
  const TStyle& style = doc->Styles[quiet];
  // The font equals that of the base style, so it is left undefined and goes on being inherited.
  // Italic and the spacing of 240 differ from the base and are stored.
  EXPECT_EQ(style.CharFormat[TCharProp::Font], kUndefined32);
  EXPECT_EQ(style.CharFormat[TCharProp::Italic], 1);
  EXPECT_EQ(GetParFormatField(style.ParFormat, TParProp::SpaceBefore), 240);
  // The spacing change was recorded first, so the style update is the last entry.
  EXPECT_EQ(UndoNameText(History(*doc).List.back()->UndoName), "update style");
}

}  // namespace
}  // namespace qlx
