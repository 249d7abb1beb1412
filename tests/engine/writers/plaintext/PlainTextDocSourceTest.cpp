/*
 * Checks saving a document as plain text by comparing exact bytes, or by loading the saved file
 * again and comparing paragraph texts. Documents come from UTF-8 strings through the plain-text
 * reader; where that reader cannot supply a structure, such as table cells or list labels, the
 * test builds it by hand on the loaded document. Most saves go through SaveDocAsPlainText with a
 * pair of numbers, encoding first and line end second; one test also drives the writer directly to
 * show what the file path adds.
 */
#include "engine/writers/plaintext/PlainTextDocSource.h"

#include "engine/model/formats/AutoList.h"
#include "engine/model/document/Doc.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/readers/plaintext/PlainTextReader.h"
#include "engine/writers/saving/SafeFileSave.h"
#include "engine/writers/saving/WriterOutput.h"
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

std::unique_ptr<TDoc> DocFromUtf8(std::string_view text) {
  // Returns the document even if loading failed: the failure is recorded with EXPECT, because
  // ASSERT cannot be used in a function that returns a value.
  auto doc = NewDoc();
  EXPECT_TRUE(LoadPlainTextFromMemory(*doc, text, {}).Read.Ok);
  return doc;
}

String ScratchFile() { return platform::Utf8ToUtf16(test::MakeScratchFolder()) + u"/doc.txt"; }

// Only for text that the encoding can hold, since one unmappable character already fails the test.
// A file that cannot be read yields "<missing>", which keeps it distinct from a file that was
// rightly saved empty.
std::string SaveAndReadBytes(TDoc& doc, int32_t encoding, uint8_t lineEnds) {
  const String path = ScratchFile();
  const TPlainTextReport report = SaveDocAsPlainText(doc, path, {encoding, lineEnds}, nullptr);
  EXPECT_EQ(report.Result, 0);
  EXPECT_EQ(report.UnmappableCount, 0);
  return platform::ReadWholeFile(path).value_or("<missing>");
}
TEST(PlainTextDocSource, SavedDocumentsReadBackInEveryEncodingAndLineEnd) {
  for (int encoding = 0; encoding < 12; ++encoding) {
    for (uint8_t lineEnds = 0; lineEnds < 4; ++lineEnds) {
      SCOPED_TRACE(testing::Message() << "encoding " << encoding << " line ends " << int(lineEnds));
      const String sample = SampleText(encoding);
      const std::string utf8 = platform::Utf16ToUtf8(sample);
      // The literal is split after \x0C because the "af" of "after" would otherwise be read as
      // more hex digits. The text makes four paragraphs: the sample, the indented line, an empty
      // one and the sample again; the page break stays inside the second.
      auto doc = DocFromUtf8(utf8 + "\n\tindented\x0C" "after a page break\n\n" + utf8);
      const std::vector<String> before = MainTexts(*doc);
      ASSERT_EQ(before.size(), 4u);

      const String path = ScratchFile();
      const TPlainTextReport report = SaveDocAsPlainText(*doc, path, {encoding, lineEnds}, nullptr);
      ASSERT_EQ(report.Result, 0);
      EXPECT_EQ(report.UnmappableCount, 0);

      // The encoding is given to the reader as the dialog's answer, but nothing tells it the line
      // end, which it has to find out from the file. The options keep pointers to the dialog and
      // the memory, so both must live until loading is done.
      THeadlessTextConversionDialog dialog(THeadlessTextConversionDialog::TAnswer::Choose, encoding);
      TTextConversionMemory memory;
      TPlainTextLoadOptions options;
      options.Read.FileName = path;
      options.Read.AlwaysAskEncoding = true;
      options.Read.Dialog = &dialog;
      options.Read.Memory = &memory;
      platform::TFileHandle file =
          platform::TFileHandle::Open(path, platform::FileAccess::Read, platform::FileShare::DenyNone);
      ASSERT_TRUE(file.IsOpen());
      auto back = NewDoc();
      const TPlainTextLoadResult loaded = LoadPlainTextFromFile(*back, file, options);
      ASSERT_TRUE(loaded.Read.Ok);
      EXPECT_EQ(back->TextEncoding, encoding);
      EXPECT_EQ(static_cast<int>(loaded.Read.LineEnd), lineEnds);
      EXPECT_EQ(MainTexts(*back), before);
    }
  }
}

TEST(PlainTextDocSource, SpecialCharactersAreWrittenAsTheirTextEquivalents) {
  // Non-breaking space, non-breaking hyphen, optional hyphen, line break, page break, tab.
  auto doc = DocFromUtf8("a\xC2\xA0" "b\x10" "c\xC2\xAD" "d\x0B" "e\x0C" "f\tg");
  // Line end 2 turns the line break into \n, while 0 below gives \r\n. The page break and the tab
  // are written as the characters they were read from.
  EXPECT_EQ(SaveAndReadBytes(*doc, 0, 2), "a\xC2\xA0" "b\x10" "c\xC2\xAD" "d\n" "e\x0C" "f\tg");
  // The length is passed because the zero bytes would otherwise cut the string short: 2 bytes of
  // byte order mark and 14 units of 2 bytes make 30.
  EXPECT_EQ(SaveAndReadBytes(*doc, 2, 0),
            std::string("\xFF\xFE" "a\0\xA0\0b\0\x10\0c\0\xAD\0d\0\r\0\n\0e\0\x0C\0f\0\t\0g\0", 30));
}

TEST(PlainTextDocSource, TableCellsAreTabSeparatedAndTheRowEndsTheLine) {
  auto doc = DocFromUtf8("before\n");
  // The line end after "before" leaves a last paragraph with nothing but its mark; it is emptied
  // and becomes the first cell.
  TPar& last = doc->Paragraph(doc->GetStoryEnd(TStory::Main));
  ASSERT_EQ(last.PlainText(), String(1, SpecialChar::ParagraphMark));
  last.Text.Clear();
  // The text was cleared directly, so the paragraph is told of the change, and its length is
  // counted anew once the cell end is in place.
  last.TextChanged();
  last.AppendText(u"a");
  last.AppendTag(TTagKind::CellEnd, 0);
  last.RecountLength();
  TPar& b = doc->AppendParagraph(TStory::Main, doc->CreatePar());
  b.AppendText(u"b");
  b.AppendTag(TTagKind::CellEnd, 0);
  TPar& rowEnd = doc->AppendParagraph(TStory::Main, doc->CreatePar());
  rowEnd.AppendTag(TTagKind::RowEnd, 0);
  TPar& after = doc->AppendParagraph(TStory::Main, doc->CreatePar());
  after.AppendText(u"after");
  after.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  // The tab stands between the cells only: the last cell of the row is followed by the line end
  // alone.
  EXPECT_EQ(SaveAndReadBytes(*doc, 0, 2), "before\na\tb\nafter");
}

TEST(PlainTextDocSource, ListParagraphsGetTheirLabelInFilesOnly) {
  // The labels are set by hand here: no renumbering may replace them, whatever ran before.
  SetListRenumberer(nullptr);
  auto doc = DocFromUtf8("numbered\nbulleted\nplain");
  auto numbered = NewAutoList();
  numbered->SingleLevel = 1;
  numbered->Levels[0].Style = NumberStyle::Decimal;
  auto bulleted = NewAutoList();
  bulleted->SingleLevel = 1;
  bulleted->Levels[0].Style = NumberStyle::Bullet;
  const TObjHandle lists[2] = {doc->AddList(std::move(numbered)), doc->AddList(std::move(bulleted))};
  for (int i = 0; i < 2; ++i) {
    TPar& par = doc->Paragraph(i);
    SetParFormatField(par.Format, TParProp::List, lists[i]);
    SetParFormatField(par.Format, TParProp::ListLevel, 0);
    // A label is a paragraph of its own, ending in a tab. In the file that tab becomes a blank and
    // the bullet character an asterisk, giving "7. " and "* ".
    auto label = doc->CreatePar();
    label->AppendText(i == 0 ? u"7." : u"\u2022");
    label->AppendTag(TTagKind::Special, SpecialChar::Tab);
    par.SetLabel(std::move(label));
  }
  EXPECT_EQ(SaveAndReadBytes(*doc, 0, 2), "7. numbered\n* bulleted\nplain");

  // Writing from the source directly leaves the labels out and ends the last paragraph with a line
  // end too, which the saved file above does not have.
  TDocPlainTextSource source(*doc);
  TMemory memory;
  TWriterOutput out(memory);
  ASSERT_EQ(WritePlainText(out, source, WholeMainStoryRange(*doc), {0, 2}).Result, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size()), "numbered\nbulleted\nplain\n");
}

TEST(PlainTextDocSource, ARangeWritesOnlyItsText) {
  auto doc = DocFromUtf8("first line\nsecond line\nthird");
  TDocRange range;
  // From offset 6 of paragraph 0, just after "first ", to offset 6 of paragraph 1, just after
  // "second". The one paragraph end inside the range gives the one line end.
  MakeRange(0, 6, 1, 6, range);
  const String path = ScratchFile();
  ASSERT_EQ(SaveDocAsPlainText(*doc, path, {0, 2}, nullptr, &range).Result, 0);
  EXPECT_EQ(platform::ReadWholeFile(path).value_or("<missing>"), "line\nsecond");
}

TEST(PlainTextDocSource, AnEmptyDocumentSavesAnEmptyFileThatLoadsAsOneParagraph) {
  auto doc = DocFromUtf8("");
  // The one paragraph's mark is not written as a line end, so no bytes are left, even with \r\n
  // chosen.
  EXPECT_EQ(SaveAndReadBytes(*doc, 0, 0), "");
  auto back = DocFromUtf8("");
  EXPECT_EQ(MainTexts(*back), std::vector<String>{String(1, SpecialChar::ParagraphMark)});
}

TEST(PlainTextDocSource, AFailedSaveLeavesTheOldFileAndUnmappableTextIsReported) {
  const String path = ScratchFile();
  ASSERT_TRUE(platform::ReplaceFileAtomically(path, "old contents"));
  auto doc = DocFromUtf8("new");
  // Options no writer can follow fail the save, and the old file stays exactly as it was.
  EXPECT_EQ(SaveDocAsPlainText(*doc, path, {99, 0}, nullptr).Result, 2);
  EXPECT_EQ(platform::ReadWholeFile(path).value_or("<missing>"), "old contents");
  // Cyrillic letters in the Greek code page are counted, never replaced silently.
  auto cyrillic = DocFromUtf8("ab\xD0\xA1\xD1\x8A");
  const TPlainTextReport report = SaveDocAsPlainText(*cyrillic, path, {7, 0}, nullptr);
  // Characters are counted, not bytes: the two letters take four bytes in UTF-8 but count as 2.
  // Paragraphs are numbered from zero, so the first one affected is 0.
  EXPECT_EQ(report.UnmappableCount, 2);
  EXPECT_EQ(report.FirstUnmappablePar, 0);
}

}  // namespace
}  // namespace qlx
