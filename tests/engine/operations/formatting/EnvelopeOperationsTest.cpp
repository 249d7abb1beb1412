#include "engine/operations/formatting/EnvelopeOperations.h"

#include "engine/layout/pagination/EnvelopePages.h"
#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "platform/Unicode.h"
#include "engine/layout/pagination/DocLayout.h"
#include "tests/engine/operations/LaidOutEditingTest.h"
#include "tests/support/EnvelopeAtEnd.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

class EnvelopeOperationsTest : public test::TEditingEngineTest {
 protected:
  std::string StyleOf(TDoc& doc, int32_t par) {
    const TStyle* s = doc.Styles.At(GetParFormatField(doc.Paragraph(par).Format, TParProp::Style));
    return s ? platform::Utf16ToUtf8(s->Name) : "?";
  }
};

constexpr std::string_view kLetter = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Letter\\par}";

TEST_F(EnvelopeOperationsTest, AddressLineEndsAsTheirBlocksTakeThem) {
  struct TCase {
    const char16_t* Text;
    bool Delivery;
    const char16_t* Expected;
  };
  const TCase cases[] = {
      {u"Jane\r\n\r\n\r\n", true, u"Jane"},    {u"Jane\r\n\r\n\r\n", false, u"Jane\r\n"},
      {u"Jane", false, u"Jane\r\n"},            {u"\r\n\r\n", true, u"\r\n"},
      {u"A\r\nB\r\n", true, u"A\r\nB"},         {u"A\r\nB", false, u"A\r\nB\r\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Text));
    EXPECT_EQ(TrimEnvelopeAddress(c.Text, c.Delivery), String(c.Expected));
  }
}

// The envelope: a new section at the caret with the envelope's page, its own empty headers
// and footers, the return address and the delivery address in their styles at their places.
TEST_F(EnvelopeOperationsTest, AnEnvelopeIsASectionOfItsOwnWithBothAddresses) {
  for (const bool reuse : {false, true}) {
    SCOPED_TRACE(reuse);
    auto doc = LoadEditable(kLetter);
    doc->Selection().Clear();
    doc->Caret = TDocPos{0, 6};
    const std::string before = test::DumpDocContent(*doc);
    TEnvelopeArgs args;
    args.Delivery = u"Jane Roe\r\n1 Main St\r\n\r\n";
    args.Return = String(u"Me\r\n\r\n");
    args.ReuseSection = reuse;  // the caret is in a non-empty paragraph: a new section all the same
    args.Layout = TEnvelopeLayout{};
    ASSERT_TRUE(PerformOperation(*doc, OpCode::CreateEnvelope, args));
    EXPECT_EQ(StoryText(*doc, TStory::Main), "Letter#\nMe#\nJane Roe#\n1 Main St#\n");
    const std::vector<TSection*>& sections = doc->SectionsInOrder();
    ASSERT_EQ(sections.size(), 2u);
    const TSection* envelope = doc->GetSectionOfParagraph(1);
    ASSERT_NE(envelope, nullptr);
    EXPECT_NE(envelope, doc->GetSectionOfParagraph(0));
    EXPECT_EQ(envelope->PageFormat.PageWidth, 9360);
    EXPECT_EQ(envelope->PageFormat.PageHeight, 5220);
    EXPECT_EQ(envelope->PageFormat.Landscape, 1);
    EXPECT_EQ(envelope->PageFormat.LeftMargin, 0);
    EXPECT_EQ(envelope->PageFormat.TopMargin, 0);
    for (int32_t slot : envelope->HeaderFooter) EXPECT_NE(slot, 0);
    EXPECT_EQ(StyleOf(*doc, 1), "Envelope Return");
    EXPECT_EQ(StyleOf(*doc, 2), "Envelope Address");
    EXPECT_EQ(StyleOf(*doc, 3), "Envelope Address");
    // Places: a tenth of the width and the height for the return address; the delivery
    // address at 40 % of the width and half the height, less the return block's height
    // (its one 10-point line at 1.2 and its space before).
    EXPECT_EQ(GetParFormatField(doc->Paragraph(1).Format, TParProp::LeftIndent), 936);
    EXPECT_EQ(GetParFormatField(doc->Paragraph(1).Format, TParProp::SpaceBefore), 522);
    EXPECT_EQ(GetParFormatField(doc->Paragraph(2).Format, TParProp::LeftIndent), 3744);
    EXPECT_EQ(GetParFormatField(doc->Paragraph(3).Format, TParProp::LeftIndent), 3744);
    EXPECT_EQ(GetParFormatField(doc->Paragraph(2).Format, TParProp::SpaceBefore), 2610 - (240 + 522));
    EXPECT_EQ(doc->Paragraph(2).CharFormatAt(0)[TCharProp::Size], 28);
    test::ExpectContentUndoRedoTwice(*doc, before);
  }
}

// An empty first paragraph of a second section takes the envelope itself.
TEST_F(EnvelopeOperationsTest, AnEmptySectionStartIsUsedWhenTheDocumentHasSections) {
  auto doc = LoadEditable(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Letter\\sect\\sectd\\pard\\par}");
  ASSERT_EQ(doc->SectionsInOrder().size(), 2u);
  doc->Selection().Clear();
  doc->Caret = TDocPos{1, 0};
  TEnvelopeArgs args;
  args.Delivery = u"Jane Roe";
  ASSERT_TRUE(PerformOperation(*doc, OpCode::CreateEnvelope, args));
  EXPECT_EQ(doc->SectionsInOrder().size(), 2u);
  EXPECT_EQ(StoryText(*doc, TStory::Main), "Letter#\nJane Roe#\n");
  EXPECT_EQ(doc->GetSectionOfParagraph(1)->PageFormat.PageWidth, 9360);
  EXPECT_EQ(doc->GetSectionOfParagraph(0)->PageFormat.PageWidth, 12240);
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

class EnvelopePagesTest : public test::TLaidOutEditingTest {
 protected:
  // Adds an envelope at the end of the main text.
  void AddEnvelope(TDoc& doc, bool reuse) { test::AddEnvelopeAtEnd(doc, reuse); }
};

// The envelope pages at the document's end are counted from the laid-out pages; the first
// page never counts.
TEST_F(EnvelopePagesTest, TrailingEnvelopePagesAreCountedFromTheLayout) {
  {
    SCOPED_TRACE("a letter");
    TDoc& doc = Load(kLetter);
    EXPECT_EQ(CountTrailingEnvelopePages(doc), 0);
  }
  {
    SCOPED_TRACE("an envelope that is the only page");
    TDoc& doc = Load("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\par}");
    AddEnvelope(doc, true);
    ASSERT_EQ(doc.SectionsInOrder().size(), 1u);
    EXPECT_EQ(CountTrailingEnvelopePages(doc), 0);
  }
  {
    SCOPED_TRACE("a letter with an envelope");
    TDoc& doc = Load(kLetter);
    AddEnvelope(doc, false);
    EXPECT_EQ(CountTrailingEnvelopePages(doc), 1);
    EXPECT_EQ(DocLayout(doc).PageCount(), 2);
  }
  {
    SCOPED_TRACE("a letter with two envelopes");
    TDoc& doc = Load(kLetter);
    AddEnvelope(doc, false);
    AddEnvelope(doc, false);
    EXPECT_EQ(CountTrailingEnvelopePages(doc), 2);
  }
}

}  // namespace
}  // namespace qlx
