// Round trips through the RTF reader, which is built beside the writer: without a registered
// reader these tests are skipped with their reason, never passed.
#include "engine/writers/rtf/RtfWriter.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "engine/readers/loader/LoadContext.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/text/Memory.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

// Paragraphs of the main story built from text and tags.
struct TDocBuilder {
  TDocBuilder() : Doc(NewDoc()) { InitEngineGlobals(0x0409); }
  // The first call takes the paragraph a new document already holds and later calls append one, so
  // two calls give two paragraphs, not three. It has to come before the other steps, which work
  // through Cur, null until then.
  TDocBuilder& Par() {
    if (!UsedFirst) {
      UsedFirst = true;
      Cur = &Doc->Paragraph(0);
    } else {
      auto par = Doc->CreatePar();
      par->Format = DefaultParFormat();
      Cur = &Doc->AppendParagraph(TStory::Main, std::move(par));
    }
    return *this;
  }
  TDocBuilder& Text(StringView text) {
    Cur->AppendText(text);
    return *this;
  }
  // The tag is appended like text, so it must come before the text it formats; Bold with 0 ends
  // the run begun with 1.
  TDocBuilder& Prop(TCharProp p, int32_t value) {
    Cur->AppendTag(static_cast<uint8_t>(p), value);
    return *this;
  }
  // Sets the paragraph's format directly instead of appending a tag, so its place among the text
  // calls does not matter.
  TDocBuilder& Format(TParProp p, int32_t value) {
    SetParFormatField(Cur->Format, p, value);
    return *this;
  }
  TDocBuilder& Mark() {
    Cur->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    return *this;
  }
  std::unique_ptr<TDoc> Doc;
  TPar* Cur = nullptr;
  bool UsedFirst = false;
};

uint8_t WriteRtfThroughDispatcher(TDoc& doc, const TDocSavingOptions& options) {
  RegisterRtfWriter();
  const uint8_t result = WriteDocument(doc, options);
  // Registers an empty writer in place of the real one, so that the registration does not carry
  // over into later tests.
  RegisterFormatWriter(TWriterKind::Rtf, {});
  return result;
}

// Read back through the registered RTF reader; the reader is built beside this writer.
TEST(RtfWriterRoundTrip, TextAndFormattingReadBack) {
  if (!FormatReaderFor(0)) GTEST_SKIP() << "no RTF reader is registered for format 0 yet";
  TDocBuilder b;
  b.Par().Text(u"Plain ").Prop(TCharProp::Bold, 1).Text(u"bold \u041F\u4E2D").Prop(TCharProp::Bold, 0).Mark();
  // Braces and the backslash are RTF syntax, so they come back as text only if the writer escapes
  // them.
  b.Par().Format(TParProp::Alignment, 1).Text(u"centred {braces} \\").Mark();
  TMemory memory;
  TDocSavingOptions save;
  save.ToMemory = true;
  save.Target = &memory;
  save.Range = WholeMainStoryRange(*b.Doc);
  ASSERT_EQ(WriteRtfThroughDispatcher(*b.Doc, save), 0);
  const std::string rtf(reinterpret_cast<const char*>(memory.Data()), memory.Size());
  auto back = NewDoc();
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
  ASSERT_TRUE(back->LoadDocument(options));
  ASSERT_GE(back->MainParagraphCount(), 2);
  // Compares 13 characters, 11 for "Plain bold " and 2 for the letters after it, leaving out
  // whatever ends the paragraph.
  EXPECT_EQ(back->Paragraph(0).PlainText().substr(0, 13), String(u"Plain bold \u041F\u4E2D"));
  // "Plain " fills offsets 0 to 5, so 7 lies past the switch to bold.
  EXPECT_EQ(back->Paragraph(0).CharFormatAt(7)[TCharProp::Bold], 1);
  EXPECT_EQ(GetParFormatField(back->Paragraph(1).Format, TParProp::Alignment), 1);
  EXPECT_EQ(back->Paragraph(1).PlainText().substr(0, 18), String(u"centred {braces} \\"));
}

}  // namespace
}  // namespace qlx
