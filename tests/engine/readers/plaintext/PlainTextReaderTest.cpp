/*
 * Turns sample text into bytes, loads them into a fresh document and compares the resulting
 * paragraphs, line-end style and count of terminated paragraphs. The bytes arrive by three routes:
 * straight from memory, through an input buffer fed by a source in small pieces, or from an open
 * file handle. Where an encoding dialog takes part it is a headless one with a preset answer, so
 * no test waits for a user. Expected texts include the paragraph mark, code 2, as their last
 * character unless the line was left open.
 */
#include "engine/readers/plaintext/PlainTextReader.h"

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/loader/InputSource.h"
#include "platform/CodePages.h"
#include "platform/FileHandle.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/PlainTextSamples.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

using test::MainTexts;
using test::SampleText;
using test::Utf16;

// Encodings 1 to 3 put a byte-order mark first: UTF-8, UTF-16 little-endian, UTF-16 big-endian.
// Encoding 0 is UTF-8 without one, and the rest go through a code page, so the text must be
// representable there.
Bytes EncodeForReader(int encoding, StringView text) {
  switch (encoding) {
    case 0: return platform::Utf16ToUtf8(text);
    case 1: return "\xEF\xBB\xBF" + platform::Utf16ToUtf8(text);
    case 2: return "\xFF\xFE" + Utf16(text, false);
    case 3: return "\xFE\xFF" + Utf16(text, true);
    default: return platform::EncodeCodePage(CodePageOfTextEncoding(encoding), text);
  }
}

// The order of the table must match the numeric values of TLineEndStyle, because the first test
// compares the reported style, cast to int, with this index. Only 0 to 3 are valid; there is no
// range check.
StringView LineEndText(int style) {
  static const char16_t* const ends[] = {u"\r\n", u"\r", u"\n", u"\n\r"};
  return ends[style];
}

// Reads as a file would be, with the dialog answering `encoding` whenever it is asked.
struct TFileLoad {
  THeadlessTextConversionDialog Dialog;
  TTextConversionMemory Memory;
  TPlainTextLoadOptions Options;
  explicit TFileLoad(int encoding) : Dialog(THeadlessTextConversionDialog::TAnswer::Choose, encoding) {
    Options.Read.FromFile = true;
    Options.Read.FileName = u"/tmp/Notes.txt";
    Options.Read.AlwaysAskEncoding = true;
    // Options points at the members beside it, so the object must stay in place: a copy's options
    // would still refer to the original's dialog and memory.
    Options.Read.Dialog = &Dialog;
    Options.Read.Memory = &Memory;
  }
  // The odd default chunk splits two-byte characters and CR LF pairs between pieces, so the reader
  // has to join them. The viewed bytes need to live only until the call returns.
  TPlainTextLoadResult Load(TDoc& doc, std::string_view bytes, size_t chunk = 7) {
    TMemorySource source(bytes, chunk);
    TInputBuffer input;
    input.Attach(source);
    return ReadPlainTextIntoDoc(doc, input, Options);
  }
};

TEST(PlainTextReader, EveryEncodingAndLineEndGivesTheLinesAsParagraphs) {
  for (int encoding = 0; encoding < kTextEncodingCount; ++encoding) {
    for (int style = 0; style < 4; ++style) {
      SCOPED_TRACE(testing::Message() << "encoding " << encoding << " line ends " << style);
      const String sample = SampleText(encoding);
      const String eol(LineEndText(style));
      // Doubling the line end makes one empty line, not more: "second\r\n\r\n" must not count CR
      // and LF separately. The last sample has no line end, yet it is terminated like the others,
      // hence four terminated paragraphs.
      const String text = sample + eol + u"second" + eol + eol + sample;
      TFileLoad load(encoding);
      auto doc = NewDoc();
      const TPlainTextLoadResult result = load.Load(*doc, EncodeForReader(encoding, text));
      ASSERT_TRUE(result.Read.Ok);
      EXPECT_EQ(doc->TextEncoding, encoding);
      EXPECT_EQ(doc->Format, static_cast<int32_t>(TDocFormat::PlainText));
      const String mark(1, SpecialChar::ParagraphMark);
      const std::vector<String> expected{sample + mark, u"second" + mark, mark, sample + mark};
      EXPECT_EQ(MainTexts(*doc), expected);
      EXPECT_EQ(static_cast<int>(result.Read.LineEnd), style);
      EXPECT_EQ(result.TerminatedParagraphs, 4);
    }
  }
}

TEST(PlainTextReader, LineEndStylesAsNoted) {
  struct TCase {
    std::string Bytes;
    std::vector<std::u16string> Pars;  // without their marks
    TLineEndStyle Style;
  };
  // A final line end opens one more, empty paragraph, as in "x\n\ry\n\r". Text without any line
  // end reports CR LF as the default.
  const TCase cases[] = {
      {"a\r\nb\n\nc", {u"a", u"b", u"", u"c"}, TLineEndStyle::CrLf},  // a mixture gives CR LF
      {"x\n\ny", {u"x", u"", u"y"}, TLineEndStyle::Lf},
      {"x\r\ry", {u"x", u"", u"y"}, TLineEndStyle::Cr},
      {"x\n\ry\n\r", {u"x", u"y", u""}, TLineEndStyle::LfCr},
      {"one line", {u"one line"}, TLineEndStyle::CrLf},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Bytes);
    auto doc = NewDoc();
    const TPlainTextLoadResult result = LoadPlainTextFromMemory(*doc, c.Bytes, {});
    ASSERT_TRUE(result.Read.Ok);
    std::vector<String> expected;
    for (const std::u16string& p : c.Pars) expected.push_back(p + String(1, SpecialChar::ParagraphMark));
    EXPECT_EQ(MainTexts(*doc), expected);
    EXPECT_EQ(result.Read.LineEnd, c.Style);
  }
}

// The input is written as adjacent literals because a hex escape swallows every hex digit after
// it: \x0B followed directly by c would become a single escape.
TEST(PlainTextReader, ControlCharactersBecomeSpecialCharacters) {
  auto doc = NewDoc();
  // tab, vertical tab (line break), form feed (page break), 0x10 (non-breaking hyphen),
  // 0x1F (optional hyphen), a bell (dropped), U+00A0 and U+00AD in UTF-8.
  const std::string bytes = "a\tb\x0B" "c\x0C" "d\x10" "e\x1F" "f\x07g\xC2\xA0h\xC2\xADi";
  ASSERT_TRUE(LoadPlainTextFromMemory(*doc, bytes, {}).Read.Ok);
  // Line and page breaks stay inside the paragraph; they do not split it.
  ASSERT_EQ(doc->MainParagraphCount(), 1);
  const String expected{u'a', 9, u'b', 7, u'c', 8, u'd', 12, u'e', 15, u'f', u'g', 11, u'h', 15, u'i', 2};
  // Position matters here because raw and special codes overlap: a bell kept as 0x07 would look
  // like the line break, code 7, and a raw 0x0B like the non-breaking space, code 11.
  EXPECT_EQ(doc->Paragraph(0).PlainText(), expected);
  // The control characters are tags, not literal units: the text holds only letters.
  const TPar& par = doc->Paragraph(0);
  EXPECT_EQ(par.Length, static_cast<int32_t>(expected.size()));
  for (int32_t i = 0; i < par.Length; ++i) {
    const char16_t c = par.GetChar(i);
    EXPECT_TRUE(c >= u'a' || c == 2 || c == 7 || c == 8 || c == 9 || c == 11 || c == 12 || c == 15) << i;
  }
}

TEST(PlainTextReader, EmptyInputGivesOneEmptyParagraph) {
  auto doc = NewDoc();
  const TPlainTextLoadResult result = LoadPlainTextFromMemory(*doc, "", {});
  ASSERT_TRUE(result.Read.Ok);
  EXPECT_EQ(MainTexts(*doc), std::vector<String>{String(1, SpecialChar::ParagraphMark)});
  EXPECT_EQ(result.TerminatedParagraphs, 1);
}

TEST(PlainTextReader, AFragmentLeavesItsLastLineOpen) {
  auto doc = NewDoc();
  TPlainTextLoadOptions options;
  // Without this, "b" would get a mark as well and the count would be 2.
  options.CompleteDocument = false;
  const TPlainTextLoadResult result = LoadPlainTextFromMemory(*doc, "a\nb", options);
  ASSERT_TRUE(result.Read.Ok);
  EXPECT_EQ(MainTexts(*doc), (std::vector<String>{u"a\x02", u"b"}));
  EXPECT_EQ(result.TerminatedParagraphs, 1);
}

TEST(PlainTextReader, AZeroCharacterNeitherEndsTheTextNorLaysItOut) {
  // A zero shows as an unknown character and the text goes on; 0x0F, the column-break code,
  // is a control byte like others and breaks nothing.
  auto doc = NewDoc();
  // The explicit length of 14 is needed, since a string built from the bare literal would stop at
  // the zero.
  ASSERT_TRUE(LoadPlainTextFromMemory(*doc, std::string("ab\ncd\0ef\x0F\x0Fg\ngh", 14), {}).Read.Ok);
  EXPECT_EQ(MainTexts(*doc), (std::vector<String>{u"ab\x02", u"cd?efg\x02", u"gh\x02"}));
}

TEST(PlainTextReader, CancellingTheDialogFailsAndLeavesNoText) {
  THeadlessTextConversionDialog dialog(THeadlessTextConversionDialog::TAnswer::Cancel);
  TTextConversionMemory memory;
  TPlainTextLoadOptions options;
  options.Read.FromFile = true;
  options.Read.FileName = u"/tmp/x.txt";
  options.Read.Dialog = &dialog;
  options.Read.Memory = &memory;
  auto doc = NewDoc();
  // 0xE9 opens a three-byte UTF-8 sequence that a line feed cannot continue, so the bytes are not
  // valid UTF-8 and the dialog is asked even without AlwaysAskEncoding.
  TMemorySource source("caf\xE9\nbar");
  TInputBuffer input;
  input.Attach(source);
  const TPlainTextLoadResult result = ReadPlainTextIntoDoc(*doc, input, options);
  EXPECT_FALSE(result.Read.Ok);
  EXPECT_TRUE(result.Read.Cancelled);
  // A completed load would have given two paragraphs, one for each line.
  EXPECT_EQ(doc->MainParagraphCount(), 1);
  EXPECT_EQ(doc->Format, static_cast<int32_t>(TDocFormat::Rtf));  // untouched
}

TEST(PlainTextReader, EveryParagraphTakesTheTemplateFormats) {
  auto tmpl = NewDoc();
  TPar& first = tmpl->Paragraph(0);
  // The size tag goes in before the text so that it applies from position 0, where the loaded
  // paragraphs are checked.
  first.AppendTag(static_cast<uint8_t>(TCharProp::Size), 28);
  first.AppendText(u"x");
  first.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  first.NormalizeTags();
  first.Format.Bytes[0] ^= 0x5A;  // any change tells the template's format from the default

  TPlainTextLoadOptions options;
  options.TemplateDoc = tmpl.get();
  auto doc = NewDoc();
  ASSERT_TRUE(LoadPlainTextFromMemory(*doc, "one\ntwo\n", options).Read.Ok);
  // The final line end adds an empty third paragraph. Its position 0 is the mark itself, which
  // must carry the template's size too.
  ASSERT_EQ(doc->MainParagraphCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TPar& par = doc->Paragraph(i);
    EXPECT_EQ(par.CharFormatAt(0)[TCharProp::Size], 28);
    EXPECT_EQ(par.Format.Bytes, first.Format.Bytes);
  }
}

TEST(PlainTextReader, ALargeFileIsReadThroughItsKeptOpenHandle) {
  // Far more than one input buffer, with line ends falling across every refill boundary.
  std::string bytes;
  std::vector<String> expected;
  for (int i = 0; i < 8000; ++i) {
    // The run of 0 to 12 x's varies the line length, so line ends drift across block boundaries.
    // The whole file comes to 134,870 bytes.
    const std::string line = "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 13), 'x');
    bytes += line + (i % 2 ? "\r\n" : "\n\r");
    expected.push_back(platform::Widen(line) + String(1, SpecialChar::ParagraphMark));
  }
  // The last line also ends with a pair, so 8000 lines give 8001 paragraphs.
  expected.push_back(String(1, SpecialChar::ParagraphMark));
  const String path = platform::Utf8ToUtf16(test::MakeScratchFolder()) + u"/large.txt";
  ASSERT_TRUE(platform::ReplaceFileAtomically(path, bytes));
  platform::TFileHandle file = platform::TFileHandle::Open(path, platform::FileAccess::Read, platform::FileShare::DenyNone);
  ASSERT_TRUE(file.IsOpen());
  auto doc = NewDoc();
  TPlainTextLoadOptions options;
  options.Read.FileName = path;
  const TPlainTextLoadResult result = LoadPlainTextFromFile(*doc, file, options);
  ASSERT_TRUE(result.Read.Ok);
  EXPECT_EQ(MainTexts(*doc), expected);
  EXPECT_EQ(result.Read.LineEnd, TLineEndStyle::CrLf);  // a mixture of pairs
}

TEST(PlainTextReader, ClipboardTextIsUtf16WithoutAnyDialog) {
  THeadlessTextConversionDialog dialog(THeadlessTextConversionDialog::TAnswer::Cancel);
  TTextConversionMemory memory;
  TPlainTextLoadOptions options;
  // Clipboard has to win over AlwaysAskEncoding. The dialog would answer Cancel, so asking it
  // would make the load fail as well as record a proposal.
  options.Read.Clipboard = true;
  options.Read.AlwaysAskEncoding = true;
  options.Read.Dialog = &dialog;
  options.Read.Memory = &memory;
  auto doc = NewDoc();
  // These bytes carry no byte-order mark; the clipboard flag alone makes them read as UTF-16
  // little-endian.
  ASSERT_TRUE(LoadPlainTextFromMemory(*doc, Utf16(u"\u00E9t\u00E9\r\nhiver", false), options).Read.Ok);
  EXPECT_TRUE(dialog.Proposals.empty());
  EXPECT_EQ(MainTexts(*doc), (std::vector<String>{u"\u00E9t\u00E9\x02", u"hiver\x02"}));
}

}  // namespace
}  // namespace qlx
