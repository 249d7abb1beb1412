#include "engine/operations/text/DocumentTransfer.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/text/TextEditing.h"
#include "tests/engine/operations/EditingEngineTest.h"
#include "tests/support/ModelDump.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// A source with a field, a footnote, a section break whose section has a header, two
// styles (one of which the target also has, defined otherwise) and, added below, a list.
constexpr std::string_view kTransferSourceRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
    "{\\stylesheet{\\s0 Normal;}{\\s7\\sb240 Fancy;}{\\s8\\sa120 Other;}}"
    "\\sectd{\\header\\pard\\plain Head text\\par}"
    "\\pard\\plain\\s7 Alpha {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} end"
    "{\\chftn{\\footnote\\pard\\plain {\\chftn} Note body}}\\par"
    "\\pard\\plain\\s8 Beta\\sect\\sectd\\cols2"
    "\\pard\\plain Gamma\\par}";

// The target has a footnote of its own after the insertion point and its own "Fancy".
constexpr std::string_view kTransferTargetRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
    "{\\stylesheet{\\s0 Normal;}{\\s3\\b Fancy;}}"
    "\\pard\\plain Start here{\\chftn{\\footnote\\pard\\plain {\\chftn} Own note}}\\par}";

class DocumentTransferTest : public test::TEditingEngineTest {
 protected:
  void SetUp() override {
    TEditingEngineTest::SetUp();
    Source = LoadEditable(kTransferSourceRtf);
    Target = LoadEditable(kTransferTargetRtf);
    auto list = NewAutoList();
    list->Levels[0].Start = 5;
    SourceList = Source->AddList(std::move(list));
    SetParFormatField(Source->Paragraph(1).Format, TParProp::List, SourceList);
  }

  // Inserts the whole source at "Start|" as one recorded step.
  void InsertSourceIntoTarget() {
    const std::string before = test::DumpDocState(*Target, test::TDumpScope::Shown);
    BeginOperation(*Target, 13);
    TMemory text;
    const int32_t separators = Source->MainParagraphCount() - 1;
    ASSERT_TRUE(InsertDocument(*Target, *Source, separators, text));
    InsertTextAt(*Target, text, TDocPos{0, 5}, 0, TStory::Main, separators);
    CommitOperation(*Target, EndOperation(*Target));
    Before = before;
  }

  static TField* ObjectOfKind(TDoc& doc, TRangeKind kind, int32_t nth = 0) {
    for (const auto& f : doc.RangeObjects())
      if (f->Kind == kind && nth-- == 0) return f.get();
    return nullptr;
  }
  static std::string ObjectText(TDoc& doc, TField* f) {
    const TDocRange r = FieldRange(doc, doc.HandleOf(f));
    std::string out;
    for (int32_t p = r.Start.Par; p <= r.End.Par; ++p)
      for (char16_t c : doc.Paragraph(p).PlainText())
        if (c >= 32) out += static_cast<char>(c);
    return out;
  }

  std::unique_ptr<TDoc> Source;
  std::unique_ptr<TDoc> Target;
  TObjHandle SourceList = kNoObject;
  std::string Before;
};

TEST_F(DocumentTransferTest, EveryObjectTheTextNamesGetsACounterpartInTheTarget) {
  InsertSourceIntoTarget();
  // The text: the source's paragraphs at the caret, the rest of the target's after them.
  EXPECT_EQ(StoryText(*Target, TStory::Main), "StartAlpha 1 end##\nBeta#\nGamma here##\n");

  // Styles merge by name: "Fancy" keeps the target's definition, "Other" is imported.
  const int32_t fancy = Target->Styles.IndexOfStyleName(u"Fancy");
  const int32_t other = Target->Styles.IndexOfStyleName(u"Other");
  ASSERT_GE(other, 0);
  EXPECT_EQ(GetParFormatField(Target->Paragraph(0).Format, TParProp::Style), fancy);
  EXPECT_EQ(Target->Styles[fancy].CharFormat[TCharProp::Bold], 1);
  EXPECT_EQ(GetParFormatField(Target->Paragraph(1).Format, TParProp::Style), other);
  EXPECT_EQ(GetParFormatField(Target->Styles[other].ParFormat, TParProp::SpaceAfter), 120);

  // The list is a definition of the target's, equal to the source's.
  const int32_t list = GetParFormatField(Target->Paragraph(1).Format, TParProp::List);
  ASSERT_NE(Target->List(list), nullptr);
  EXPECT_NE(Target->List(list), Source->List(SourceList));
  EXPECT_EQ(Target->List(list)->Levels[0].Start, 5);

  // The field keeps its code; the section break names a section of the target's that has
  // the source section's header.
  UpdateRangeObjects(*Target);
  TField* page = ObjectOfKind(*Target, TRangeKind::Field);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Code, u"PAGE");
  const TObjHandle sectionHandle = Target->Paragraph(1).GetSectionBreak();
  const TSection* section = Target->SectionOf(sectionHandle);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->Doc, Target.get());
  const int32_t header = section->Slot(THeaderFooterSlot::Header);
  TField* headerObject = Target->RangeObjectOf(header);
  ASSERT_NE(headerObject, nullptr);
  EXPECT_EQ(headerObject->Kind, TRangeKind::HeaderFooter);
  EXPECT_EQ(ObjectText(*Target, headerObject), "Head text") << test::DumpModel(*Target);

  // The pasted note comes before the target's own, whose reference follows it in the text,
  // and each reference mark is linked to its own note.
  EXPECT_EQ(StoryText(*Target, TStory::Footnotes), "# Note body#\n# Own note#\n");
  for (int nth = 0; nth < 2; ++nth) {
    TField* mark = ObjectOfKind(*Target, TRangeKind::NoteReference, nth);
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(mark->Linked(), nullptr);
    EXPECT_EQ(mark->Linked()->Kind, TRangeKind::NoteContainer);
    const TDocRange at = FieldRange(*Target, Target->HandleOf(mark));
    const std::string text = ObjectText(*Target, mark->Linked());
    EXPECT_EQ(text, at.Start.Par == 0 ? " Note body" : " Own note");
  }
}

TEST_F(DocumentTransferTest, OneUndoTakesTheInsertionWithItsStylesNotesAndHeadersOut) {
  InsertSourceIntoTarget();
  test::ExpectUndoRedoTwice(*Target, Before, test::TDumpScope::Shown);
}

TEST_F(DocumentTransferTest, WithoutSeparatorsOnlyTheFirstParagraphsTextMergesIn) {
  BeginOperation(*Target, 13);
  TMemory text;
  ASSERT_TRUE(InsertDocument(*Target, *Source, 0, text));
  InsertTextAt(*Target, text, TDocPos{0, 5}, 0, TStory::Main, 0);
  CommitOperation(*Target, EndOperation(*Target));
  EXPECT_EQ(StoryText(*Target, TStory::Main), "StartAlpha 1 end# here##\n");
  // The first paragraph's format is not inserted, so its style is not needed either.
  EXPECT_LT(Target->Styles.IndexOfStyleName(u"Other"), 0);
  EXPECT_EQ(GetParFormatField(Target->Paragraph(0).Format, TParProp::Style), 0);
}

}  // namespace
}  // namespace qlx
