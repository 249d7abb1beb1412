#include "engine/writers/plaintext/PlainTextWriter.h"

#include "engine/readers/plaintext/PlainTextEncoding.h"
#include "engine/writers/saving/SafeFileSave.h"
#include "engine/writers/plaintext/TextEncodings.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/CodePages.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// A document as the writer sees it: paragraphs of plain text with object codes.
struct TTestPar {
  String Text;
  TListLabelKind Label = TListLabelKind::None;
  String LabelText;
  bool RowEnd = false;
};

class TTestSource : public IPlainTextSource {
 public:
  explicit TTestSource(std::vector<TTestPar> pars) : Pars(std::move(pars)) {}
  int32_t ParagraphCount() override { return static_cast<int32_t>(Pars.size()); }
  StringView ParagraphText(int32_t par) override { return Pars.at(par).Text; }
  TListLabelKind ListLabelKind(int32_t par) override { return Pars.at(par).Label; }
  String ListLabelText(int32_t par) override { return Pars.at(par).LabelText; }
  bool IsRowEndParagraph(int32_t par) override { return Pars.at(par).RowEnd; }

  // The whole main text: from the first paragraph's start to the last one's end.
  TDocRange Whole() const {
    TDocRange range;
    MakeRange(0, 0, static_cast<int32_t>(Pars.size()) - 1, static_cast<int32_t>(Pars.back().Text.size()), range);
    return range;
  }

  std::vector<TTestPar> Pars;
};

std::string AsString(const TMemory& memory) {
  return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
}

// Writes through a real file save, as Save does.
std::string WriteFile(TTestSource& source, const TDocRange& range, int32_t encoding, uint8_t lineEnds,
                      TPlainTextReport* report = nullptr) {
  const String path = platform::Utf8ToUtf16(test::MakeScratchFolder()) + u"/doc.txt";
  const uint8_t result = WriteFileSafely(path, nullptr, [&](TWriterOutput& out) {
    const TPlainTextReport r = WritePlainText(out, source, range, {encoding, lineEnds});
    if (report) *report = r;
    return r.Result;
  });
  EXPECT_EQ(result, 0);
  return platform::ReadWholeFile(path).value_or("<missing>");
}

std::string WriteMemory(TTestSource& source, const TDocRange& range, int32_t encoding, uint8_t lineEnds) {
  TMemory memory;
  TWriterOutput out(memory);
  EXPECT_EQ(WritePlainText(out, source, range, {encoding, lineEnds}).Result, 0);
  return AsString(memory);
}

String DecodeUtf16(std::string_view bytes, bool bigEndian) {
  String text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto b0 = static_cast<uint8_t>(bytes[i]);
    const auto b1 = static_cast<uint8_t>(bytes[i + 1]);
    text.push_back(static_cast<char16_t>(bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0)));
  }
  return text;
}

String DecodeBody(std::string_view body, int32_t encoding) {
  switch (encoding) {
    case TextEncoding::Utf16LE: return DecodeUtf16(body, false);
    case TextEncoding::Utf16BE: return DecodeUtf16(body, true);
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom: return platform::DecodeCodePage(platform::kCodePageUtf8, body);
    default: return platform::DecodeCodePage(CodePageOfTextEncoding(encoding), body);
  }
}

// Reads a written file back the way a reader would: the byte-order mark, then the text.
String ReadBack(const std::string& file, int32_t encoding) {
  const std::string_view mark = ByteOrderMark(encoding);
  EXPECT_EQ(file.substr(0, mark.size()), mark);
  return DecodeBody(std::string_view(file).substr(mark.size()), encoding);
}

// Text that each encoding can hold whole.
String SampleFor(int32_t encoding) {
  switch (encoding) {
    case 4: return u"\u0141\u00F3d\u017A";                 // Łódź
    case 5: return u"\u041F\u0440\u0438\u0432\u0435\u0442";  // Привет
    case 6: return u"caf\u00E9 \u20AC";
    case 7: return u"\u0393\u03B5\u03B9\u03AC";
    case 8: return u"\u0130\u011F\u015F";
    case 9: return u"\u05E9\u05DC\u05D5\u05DD";
    case 10: return u"\u0645\u0631\u062D\u0628\u0627";
    case 11: return u"\u0104\u017Euolas";
    default: return u"\u00E9\u4E2D\U0001F600\U00010000\U0010FFFF";
  }
}

TEST(PlainTextWriterTest, EveryEncodingAndLineEndRoundTrips) {
  for (int32_t encoding = 0; encoding < TextEncoding::Count; ++encoding) {
    for (uint8_t lineEnds = 0; lineEnds < LineEnd::Count; ++lineEnds) {
      SCOPED_TRACE(testing::Message() << TextEncodingName(encoding) << ", " << LineEndName(lineEnds));
      const String sample = SampleFor(encoding);
      // Object codes: tab, non-breaking space, non-breaking hyphen, optional hyphen, page
      // break, line break, picture, footnote mark, section end.
      TTestSource source({
          {u"Line one\x02"},
          {sample + u"\x09tab\x0Bnb\x0Chy\x0Fph\x08" u"a\x07" u"b\x0A" u"c\x10" u"d\x03"},
          {u"last\x02"},
      });
      const String le(LineEndChars(lineEnds));
      const String expected = u"Line one" + le + sample + u"\ttab\u00A0nb\u0010hy\u00ADph\fa" + le + u"b c" + u"d" + le + u"last";
      TPlainTextReport report;
      const std::string file = WriteFile(source, source.Whole(), encoding, lineEnds, &report);
      EXPECT_EQ(ReadBack(file, encoding), expected);
      EXPECT_EQ(report.UnmappableCount, 0);
      // The clipboard's form: no byte-order mark, and the final line end is kept.
      const std::string memory = WriteMemory(source, source.Whole(), encoding, lineEnds);
      EXPECT_EQ(DecodeBody(memory, encoding), expected + le);
    }
  }
}

TEST(PlainTextWriterTest, Utf16FileHasMarkAndNoFinalLineEnd) {
  TTestSource source({{u"ab\x02"}, {u"c\x02"}, {u"d\x02"}});
  using namespace std::string_literals;
  EXPECT_EQ(WriteFile(source, source.Whole(), TextEncoding::Utf16LE, LineEnd::CrLf),
            "\xFF\xFE" "a\0b\0\r\0\n\0c\0\r\0\n\0d\0"s);
  EXPECT_EQ(WriteFile(source, source.Whole(), TextEncoding::Utf16BE, LineEnd::LfCr),
            "\xFE\xFF" "\0a\0b\0\n\0\r\0c\0\n\0\r\0d"s);
}

// A table row of three cells: the cell texts separated by tabs, one line end after the row.
TEST(PlainTextWriterTest, TableRowIsOneLineOfTabbedCells) {
  TTestSource source({{u"before\x02"}, {u"A\x04"}, {u"B\x04"}, {u"C\x04"}, {u"\x05", {}, {}, true}, {u"after\x02"}});
  EXPECT_EQ(WriteFile(source, source.Whole(), TextEncoding::Utf8, LineEnd::CrLf), "before\r\nA\tB\tC\r\nafter");
}

// List labels go into files only, and only in front of a paragraph written from its start.
TEST(PlainTextWriterTest, ListLabelsInFilesOnly) {
  TTestSource source({
      {u"one\x02", TListLabelKind::Numbered, u"1. "},
      {u"dot\x02", TListLabelKind::Bullet},
      {u"two\x02", TListLabelKind::Numbered, u"2)"},
  });
  EXPECT_EQ(WriteFile(source, source.Whole(), TextEncoding::Utf8, LineEnd::Lf), "1. one\n* dot\n2)two");
  EXPECT_EQ(WriteMemory(source, source.Whole(), TextEncoding::Utf8, LineEnd::Lf), "one\ndot\ntwo\n");

  struct Case {
    int32_t startPar, startOffset, endPar, endOffset;
    const char* expected;
  } cases[] = {
      {0, 1, 2, 4, "ne\n* dot\n2)two"},    // starts inside the first paragraph: no label there
      {0, 0, 1, 2, "1. one\ndo"},          // ends inside the last: no label in front of it
      {1, 0, 1, 3, "dot"},                 // ends before the mark: the paragraph is cut, no label
      {1, 0, 1, 4, "* dot"},               // the whole paragraph, its mark left out
      {2, 4, 2, 4, ""},                    // an empty range at a paragraph's end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TDocRange range;
    MakeRange(c.startPar, c.startOffset, c.endPar, c.endOffset, range);
    EXPECT_EQ(WriteFile(source, range, TextEncoding::Utf8, LineEnd::Lf), c.expected);
  }
}

TEST(PlainTextWriterTest, Utf8WritesEveryPlaneInStandardForm) {
  struct Case {
    String text;
    std::string bytes;
  } cases[] = {
      {u"A", "A"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u07FF", "\xDF\xBF"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\uFFFD", "\xEF\xBF\xBD"},
      {u"\U00010000", "\xF0\x90\x80\x80"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    TTestSource source({{c.text + u"\x02"}});
    TPlainTextReport report;
    const std::string file = WriteFile(source, source.Whole(), TextEncoding::Utf8Bom, LineEnd::CrLf, &report);
    EXPECT_EQ(file, "\xEF\xBB\xBF" + c.bytes);
    EXPECT_EQ(report.UnmappableCount, 0);
    EXPECT_EQ(platform::Utf8ToUtf16(file.substr(3)), c.text);
  }
}

// Half a surrogate pair has no UTF-8 form: it is replaced and reported. UTF-16 keeps it.
TEST(PlainTextWriterTest, LoneSurrogatesAreReportedInUtf8) {
  TTestSource source({{u"ok\x02"}, {String(u"a") + char16_t(0xD83D) + u"b" + char16_t(0xDE00) + u"\x02"}});
  TPlainTextReport report;
  EXPECT_EQ(WriteFile(source, source.Whole(), TextEncoding::Utf8, LineEnd::Lf, &report),
            "ok\na\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  EXPECT_EQ(report.UnmappableCount, 2);
  EXPECT_EQ(report.FirstUnmappablePar, 1);
  const std::string utf16 = WriteFile(source, source.Whole(), TextEncoding::Utf16LE, LineEnd::Lf, &report);
  EXPECT_EQ(report.UnmappableCount, 0);
  EXPECT_EQ(DecodeUtf16(std::string_view(utf16).substr(2), false), source.Pars[0].Text.substr(0, 2) + u"\n" +
                                                                     source.Pars[1].Text.substr(0, 4));
}

TEST(PlainTextWriterTest, UnmappableCharactersAreCountedNotHidden) {
  // Omega and an emoji are not in Windows-1252; the emoji's pair counts as one character.
  TTestSource source({{u"plain\x02"}, {u"\u03A9 and \U0001F600 and caf\u00E9\x02"}, {u"\u0416\x02"}});
  const TPlainTextOptions options{6, LineEnd::CrLf};
  TPlainTextReport report;
  const std::string file = WriteFile(source, source.Whole(), options.Encoding, options.LineEnds, &report);
  EXPECT_EQ(file, "plain\r\n? and ? and caf\xE9\r\n?");
  EXPECT_EQ(report.UnmappableCount, 3);
  EXPECT_EQ(report.FirstUnmappablePar, 1);
  // The check before a save finds the same without writing.
  const TPlainTextReport found = FindUnmappableCharacters(source, source.Whole(), options);
  EXPECT_EQ(found.Result, 0);
  EXPECT_EQ(found.UnmappableCount, 3);
  EXPECT_EQ(found.FirstUnmappablePar, 1);
  // Windows-1251 holds the Cyrillic letter but neither the Omega nor the accent.
  EXPECT_EQ(FindUnmappableCharacters(source, source.Whole(), {5, LineEnd::CrLf}).UnmappableCount, 3);
  for (int32_t encoding : {0, 1, 2, 3}) EXPECT_EQ(FindUnmappableCharacters(source, source.Whole(), {encoding, 0}).UnmappableCount, 0);
}

TEST(PlainTextWriterTest, UserIsAskedAboutUnmappableCharacters) {
  auto boxes = std::make_unique<THeadlessMessageBoxes>();
  THeadlessMessageBoxes* shown = boxes.get();
  std::unique_ptr<IMessageBoxBackend> previous = InstallMessageBoxBackend(std::move(boxes));
  EXPECT_TRUE(ConfirmUnmappableCharacters(u"a.txt", 6, 0));
  EXPECT_TRUE(shown->Shown.empty());
  shown->Script = {ModalResult::Yes, ModalResult::No};
  EXPECT_TRUE(ConfirmUnmappableCharacters(u"a.txt", 6, 3));
  EXPECT_FALSE(ConfirmUnmappableCharacters(u"a.txt", 6, 1));
  ASSERT_EQ(shown->Shown.size(), 2u);
  EXPECT_EQ(shown->Shown[0].Text,
            "\"a.txt\" contains 3 characters that cannot be saved in the encoding \"Windows-1252 (Western European)\" and "
            "will be replaced.\r\rPress \"Yes\" to save anyway.\r\rPress \"No\" to select another encoding.");
  EXPECT_EQ(shown->Shown[0].Buttons, MsgDlgButtons::Yes | MsgDlgButtons::No);
  InstallMessageBoxBackend(std::move(previous));
}

TEST(PlainTextWriterTest, BadOptionsWriteNothing) {
  TTestSource source({{u"x\x02"}});
  for (TPlainTextOptions options : {TPlainTextOptions{12, 0}, TPlainTextOptions{-1, 0}, TPlainTextOptions{0, 4}}) {
    TMemory memory;
    TWriterOutput out(memory);
    EXPECT_EQ(WritePlainText(out, source, source.Whole(), options).Result, 2);
    EXPECT_EQ(memory.Size(), 0u);
  }
}

}  // namespace
}  // namespace qlx
