#include "engine/readers/plaintext/PlainTextDecoder.h"

#include "platform/CodePages.h"
#include "platform/Unicode.h"
#include "tests/support/PlainTextSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

using test::MainTexts;
using test::SampleText;
using test::Utf16;

struct TParagraph {
  String Text;
  bool Ended;
  bool operator==(const TParagraph&) const = default;
};

class TCollectingSink : public IPlainTextSink {
 public:
  void AddParagraph(StringView text, bool ended) override { Paragraphs.push_back({String(text), ended}); }
  std::vector<String> Texts() const {
    std::vector<String> texts;
    for (const TParagraph& p : Paragraphs) texts.push_back(p.Text);
    return texts;
  }
  std::vector<TParagraph> Paragraphs;
};

struct TRead {
  TPlainTextResult Result;
  std::vector<String> Texts;
};

TRead Read(std::string_view bytes, TPlainTextReadOptions options = {}, size_t chunk = 0) {
  TCollectingSink sink;
  TInputBuffer input;
  TMemorySource source(bytes, chunk);
  if (chunk == 0) {
    input.AttachMemory(bytes);
  } else {
    input.Attach(source);
  }
  TRead read;
  read.Result = DecodePlainText(input, options, sink);
  read.Texts = sink.Texts();
  // Only the last paragraph lacks a line end.
  for (size_t i = 0; i < sink.Paragraphs.size(); ++i) EXPECT_EQ(sink.Paragraphs[i].Ended, i + 1 < sink.Paragraphs.size());
  return read;
}

// A file-source read whose dialog answers as asked, with a memory of its own.
struct TFileRead {
  THeadlessTextConversionDialog Dialog;
  TTextConversionMemory Memory;
  TPlainTextReadOptions Options;
  explicit TFileRead(THeadlessTextConversionDialog::TAnswer answer = THeadlessTextConversionDialog::TAnswer::AcceptProposal,
                     int chosen = 0)
      : Dialog(answer, chosen) {
    Options.FromFile = true;
    Options.FileName = u"/home/user/Notes.txt";
    Options.Dialog = &Dialog;
    Options.Memory = &Memory;
  }
};
Bytes Encode(int encoding, StringView text) {
  switch (encoding) {
    case kTextEncodingUtf8: return platform::Utf16ToUtf8(text);
    case kTextEncodingUtf8Bom: return "\xEF\xBB\xBF" + platform::Utf16ToUtf8(text);
    case kTextEncodingUtf16Le: return "\xFF\xFE" + Utf16(text, false);
    case kTextEncodingUtf16Be: return "\xFE\xFF" + Utf16(text, true);
    default: return platform::EncodeCodePage(CodePageOfTextEncoding(encoding), text);
  }
}

// Four lines with an empty one in the middle, so that each style shows its pair.
TEST(PlainTextDecoderTest, EveryEncodingWithEveryLineEnd) {
  const std::vector<std::pair<TLineEndStyle, String>> lineEnds = {
      {TLineEndStyle::CrLf, u"\r\n"}, {TLineEndStyle::Cr, u"\r"}, {TLineEndStyle::Lf, u"\n"}, {TLineEndStyle::LfCr, u"\n\r"}};
  for (int encoding = 0; encoding < kTextEncodingCount; ++encoding) {
    const String sample = SampleText(encoding);
    const std::vector<String> lines = {sample, u"", u"\tsecond " + sample, u"third"};
    for (const auto& [style, end] : lineEnds) {
      SCOPED_TRACE(::testing::Message() << "encoding " << encoding << " style " << static_cast<int>(style));
      const String text = lines[0] + end + lines[1] + end + lines[2] + end + lines[3];
      bool unmappable = false;
      const Bytes bytes = encoding >= kTextEncodingFirstCodePage
                              ? platform::EncodeCodePage(CodePageOfTextEncoding(encoding), text, &unmappable)
                              : Encode(encoding, text);
      ASSERT_FALSE(unmappable);
      // The dialog settles the code pages, which a guess on one short line cannot always do.
      TFileRead file(THeadlessTextConversionDialog::TAnswer::Choose, encoding);
      const bool marked = encoding <= kTextEncodingUtf16Be;
      if (marked) file.Dialog = THeadlessTextConversionDialog();
      const TRead read = Read(bytes, file.Options);
      EXPECT_TRUE(read.Result.Ok);
      EXPECT_EQ(read.Result.Encoding, encoding);
      EXPECT_EQ(read.Result.LineEnd, style);
      EXPECT_EQ(read.Texts, lines);
    }
  }
}

TEST(PlainTextDecoderTest, DecidesTheEncodingWithoutAskingWhenItIsCertain) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    int Encoding;
    bool Asks;
  };
  const std::vector<TCase> cases = {
      {"ascii", "plain words\r\nmore", kTextEncodingUtf8, false},
      {"utf-8 mark with accents", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", kTextEncodingUtf8Bom, false},
      {"utf-8 without mark with accents", "\xC3\xA9t\xC3\xA9", kTextEncodingUtf8, true},
      {"utf-16 le mark", std::string("\xFF\xFEh\0i\0", 6), kTextEncodingUtf16Le, true},
      {"utf-16 be mark", std::string("\xFE\xFF\0h\0i", 6), kTextEncodingUtf16Be, true},
      // An odd length is no UTF-16: the mark is read as 8-bit text, whatever code page wins.
      {"utf-16 mark on an odd length", std::string("\xFF\xFEh\0i", 5),
       GuessTextEncoding(std::string("\xFF\xFEh\0i", 5), DefaultTextEncoding()), true},
      {"only a utf-8 mark", "\xEF\xBB\xBF", kTextEncodingUtf8Bom, false},
      {"empty", "", kTextEncodingUtf8, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFileRead file;
    const TRead read = Read(c.Bytes, file.Options);
    EXPECT_EQ(read.Result.Encoding, c.Encoding);
    EXPECT_EQ(file.Dialog.Proposals.size(), c.Asks ? 1u : 0u);
  }
}

TEST(PlainTextDecoderTest, AZeroIsAnUnknownCharacterAndTheTextGoesOn) {
  // UTF-16 without a mark passes the UTF-8 check when its text is ASCII; nothing is lost.
  const TRead read = Read(std::string("a\0b\0c\0\nd", 8));
  EXPECT_EQ(read.Result.Encoding, kTextEncodingUtf8);
  EXPECT_EQ(read.Texts, (std::vector<String>{u"a?b?c?", u"d"}));
  // Clipboard text ends at its terminating zero.
  TPlainTextReadOptions clipboard;
  clipboard.Clipboard = true;
  EXPECT_EQ(Read(Utf16(String(u"ab\0junk", 7), false), clipboard).Texts, std::vector<String>{u"ab"});
}

TEST(PlainTextDecoderTest, LineEndsAsTheyComeInPairs) {
  struct TCase {
    std::string Bytes;
    std::vector<String> Texts;
    TLineEndStyle Style;
  };
  const std::vector<TCase> cases = {
      {"a\r\nb\n\nc", {u"a", u"b", u"", u"c"}, TLineEndStyle::CrLf},  // CR LF and LF LF: a mixture
      {"x\n\ny", {u"x", u"", u"y"}, TLineEndStyle::Lf},
      {"x\r\ry", {u"x", u"", u"y"}, TLineEndStyle::Cr},
      {"x\n\ry\n\r", {u"x", u"y", u""}, TLineEndStyle::LfCr},
      {"x\ny\rz", {u"x", u"y", u"z"}, TLineEndStyle::CrLf},  // no pairs at all
      {"x\r\n", {u"x", u""}, TLineEndStyle::CrLf},
      {"\n", {u"", u""}, TLineEndStyle::CrLf},
      {"x\r", {u"x", u""}, TLineEndStyle::CrLf},
      {"", {u""}, TLineEndStyle::CrLf},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Bytes);
    const TRead read = Read(c.Bytes);
    EXPECT_EQ(read.Texts, c.Texts);
    EXPECT_EQ(read.Result.LineEnd, c.Style);
  }
}

TEST(PlainTextDecoderTest, ControlCharactersAndSpecialCharacters) {
  // Tab and the page-break character have special-character codes and stay; other controls
  // go, the column-break code 0x0F among them; a zero is an unknown character.
  const TRead read = Read(std::string("a\tb\x01\x0C" "c\x7F" "d\x0F" "e\0more\r\nend", 20));
  EXPECT_EQ(read.Texts, (std::vector<String>{u"a\tb\x0C" u"c\x7F" u"de?more", u"end"}));
}

TEST(PlainTextDecoderTest, Utf8BeyondTheBasicPlaneAndStrayBytes) {
  // A four-byte sequence is one character (a surrogate pair), in the check and in decoding.
  TRead read = Read("clef \xF0\x9D\x84\x9E end");
  EXPECT_EQ(read.Result.Encoding, kTextEncodingUtf8);
  EXPECT_EQ(read.Texts, std::vector<String>{u"clef \U0001D11E end"});
  // Behind a mark the check is skipped: a stray byte becomes "?" and costs only itself, a
  // sequence cut by the end of the input gives one "?".
  read = Read("\xEF\xBB\xBF" "a\x80" "bc\xE2\x82");
  EXPECT_EQ(read.Texts, std::vector<String>{u"a?bc?"});
}

// Texts in 8-bit encodings whose letters are lead bytes of UTF-8 sequences: only the
// continuation bytes tell them from UTF-8.
TEST(PlainTextDecoderTest, EightBitTextIsNotTakenForUtf8) {
  const struct {
    const char* Name;
    std::string Bytes;
    bool Utf8;
  } cases[] = {
      {"KOI8-R Russian",
       "\xF3\xDF\xC5\xDB\xD8\x20\xD6\xC5\x20\xC5\xDD\xA3\x20\xDC\xD4\xC9\xC8\x20\xCD\xD1\xC7\xCB\xC9\xC8",
       false},
      {"Windows-1256 Arabic", platform::EncodeCodePage(1256, u"نص حكيم له سر قاطع وذو شأن عظيم"), false},
      {"Windows-1251 Russian", platform::EncodeCodePage(1251, u"Съешь же ещё этих мягких булок"), false},
      {"UTF-8 Russian", platform::Utf16ToUtf8(u"Съешь же ещё этих мягких булок"), true},
      {"UTF-8 cut inside its last character", platform::Utf16ToUtf8(u"Grüße").substr(0, 5), true},
      {"a lead byte before a letter", "caf\xC3" "e", false},
      {"a four-byte lead with two continuations before a letter", "\xF0\x9F\x98" "a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TUtf8Check check = IsPlausibleUtf8(c.Bytes);
    EXPECT_EQ(check.Plausible, c.Utf8);
    EXPECT_TRUE(check.HighBytes);
    const TRead read = Read(c.Bytes);
    EXPECT_EQ(read.Result.Encoding == kTextEncodingUtf8, c.Utf8);
  }
  // The Arabic text is then read in its own code page.
  const String arabic = u"نص حكيم له سر قاطع وذو شأن عظيم";
  const TRead read = Read(platform::EncodeCodePage(1256, arabic));
  EXPECT_EQ(read.Result.Encoding, TextEncodingOfCodePage(1256));
  EXPECT_EQ(read.Texts, std::vector<String>{arabic});
}

TEST(PlainTextDecoderTest, CodePageGuess) {
  const Bytes russian = platform::EncodeCodePage(
      1251, u"Съешь же ещё этих мягких французских булок, да выпей чаю. Это проверка текста на русском языке.");
  const int cyrillic = TextEncodingOfCodePage(1251);
  for (int encoding = kTextEncodingFirstCodePage; encoding <= kTextEncodingLastCodePage; ++encoding) {
    if (encoding != cyrillic) { EXPECT_GT(GuessCodePage(cyrillic, russian), GuessCodePage(encoding, russian)) << encoding; }
  }
  EXPECT_EQ(Read(russian).Result.Encoding, cyrillic);

  const Bytes greek = platform::EncodeCodePage(1253, u"Ξεσκεπάζω την ψυχοφθόρα βδελυγμία, είπε ο άνθρωπος που έγραφε το κείμενο");
  EXPECT_EQ(GuessTextEncoding(greek, 6), TextEncodingOfCodePage(1253));
  const Bytes hebrew = platform::EncodeCodePage(1255, u"בראשית ברא אלהים את השמים ואת הארץ והארץ היתה תהו ובהו וחשך על פני תהום ורוח אלהים מרחפת על פני המים");
  EXPECT_EQ(GuessTextEncoding(hebrew, 6), TextEncodingOfCodePage(1255));
  const Bytes arabic = platform::EncodeCodePage(1256, u"نص حكيم له سر قاطع وذو شأن عظيم مكتوب على ثوب أخضر");
  EXPECT_EQ(GuessTextEncoding(arabic, 6), TextEncodingOfCodePage(1256));

  // Bytes without letters score 0 everywhere: the default encoding wins the tie, and 1252
  // when the default is not a code page.
  const std::string noLetters = "\x80\x80 12 \x80";
  EXPECT_EQ(GuessTextEncoding(noLetters, TextEncodingOfCodePage(1250)), TextEncodingOfCodePage(1250));
  EXPECT_EQ(GuessTextEncoding(noLetters, TextEncodingOfCodePage(1257)), TextEncodingOfCodePage(1257));
  EXPECT_EQ(GuessTextEncoding(noLetters, kTextEncodingUtf8), TextEncodingOfCodePage(1252));
  EXPECT_EQ(GuessCodePage(TextEncodingOfCodePage(1250), "12 ,."), 0);
  EXPECT_EQ(GuessCodePage(kTextEncodingUtf8, "abc"), 0);
}

// Sample texts of the languages of each Latin code page: the guess must name their page,
// not 1252, which shares most of their letters.
TEST(PlainTextDecoderTest, LatinCodePagesAreToldApart) {
  const struct {
    const char* Language;
    int CodePage;
    String Text;
  } cases[] = {
      {"Polish", 1250,
       u"Wczoraj wieczorem poszliśmy do kina, a potem zjedliśmy kolację w małej restauracji niedaleko dworca. "
       u"Jutro rano muszę wysłać sprawozdanie do szefa."},
      {"Czech", 1250,
       u"Včera večer jsme šli do kina a potom jsme večeřeli v malé restauraci nedaleko nádraží. Zítra ráno musím "
       u"poslat zprávu šéfovi."},
      {"Estonian", 1257,
       u"Eile õhtul käisime kinos ja siis sõime õhtust väikeses restoranis jaama lähedal. Homme hommikul pean aruande "
       u"ülemusele saatma."},
      {"Lithuanian", 1257,
       u"Vakar vakare nuėjome į kiną, o paskui vakarieniavome mažame restorane netoli stoties. Rytoj ryte turiu "
       u"išsiųsti ataskaitą viršininkui."},
      {"Latvian", 1257,
       u"Vakar vakarā mēs gājām uz kino un pēc tam vakariņojām mazā restorānā netālu no stacijas. Rīt no rīta man "
       u"jānosūta ziņojums priekšniekam."},
      {"French", 1252,
       u"Hier soir, nous sommes allés au cinéma, puis nous avons dîné dans un petit restaurant près de la gare. "
       u"Demain matin, je dois envoyer le rapport à mon chef."},
      {"German", 1252,
       u"Gestern Abend gingen wir ins Kino und aßen danach in einem kleinen Restaurant in der Nähe des Bahnhofs. "
       u"Morgen früh muss ich den Bericht an meinen Chef schicken."},
      {"Spanish", 1252,
       u"Anoche fuimos al cine y después cenamos en un pequeño restaurante cerca de la estación. Mañana por la mañana "
       u"tengo que enviar el informe a mi jefe."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    const TRead read = Read(platform::EncodeCodePage(c.CodePage, c.Text));
    EXPECT_EQ(read.Result.Encoding, TextEncodingOfCodePage(c.CodePage));
    EXPECT_EQ(read.Texts, std::vector<String>{c.Text});
  }
}

// What the guess must weigh before the code-page tables: valid UTF-8 beyond ASCII, and the
// regular zero bytes of UTF-16 without a byte-order mark; then Turkish and Baltic texts in
// their own pages.
TEST(PlainTextDecoderTest, StrongEvidenceComesBeforeTheCodePageTables) {
  const String vietnamese = u"Tôi có thể ăn thủy tinh mà không hại gì. Hôm nay trời đẹp quá, chúng ta đi dạo nhé.";
  const String japanese = u"私はガラスを食べられます。それは私を傷つけません。\n今日はいい天気ですね。";
  const String chinese = u"我能吞下玻璃而不伤身体。今天天气很好，我们去公园散步吧。";
  const String firstDay = u"一日目の報告です。\n今日は晴れでした。\n明日も晴れるでしょう。\n雨の日は傘を持って行きます。\n";
  const String western = u"The quick brown fox jumps over the lazy dog.\nAnd then it rests.";
  const String turkish = u"Pijamalı hasta yağız şoföre çabucak güvendi. Dün akşam sinemaya gittik ve sonra "
                         u"istasyonun yakınındaki küçük bir lokantada yemek yedik. Yarın sabah raporu şefime göndermeliyim.";
  const String latvian = u"Įlinkdama fechtuotojo špaga sublykčiojusi pragręžė apvalų arbūzą. Vakar vakarā mēs gājām "
                         u"uz kino, bet šodien ļoti līst, tāpēc paliksim mājās un ēdīsim zupu.";
  const struct {
    const char* Name;
    std::string Bytes;
    int Encoding;
    String Text;
  } cases[] = {
      {"UTF-8 Vietnamese", platform::Utf16ToUtf8(vietnamese), kTextEncodingUtf8, vietnamese},
      {"UTF-8 Japanese", platform::Utf16ToUtf8(japanese), kTextEncodingUtf8, japanese},
      {"UTF-8 Chinese", platform::Utf16ToUtf8(chinese), kTextEncodingUtf8, chinese},
      {"UTF-8 with one stray byte", platform::Utf16ToUtf8(vietnamese) + "\xA0" + platform::Utf16ToUtf8(chinese),
       kTextEncodingUtf8, vietnamese + u"?" + chinese},
      {"UTF-16 LE Western", test::Utf16(western, false), kTextEncodingUtf16Le, western},
      {"UTF-16 BE Western", test::Utf16(western, true), kTextEncodingUtf16Be, western},
      {"UTF-16 LE Japanese", test::Utf16(japanese, false), kTextEncodingUtf16Le, japanese},
      {"UTF-16 BE Japanese", test::Utf16(japanese, true), kTextEncodingUtf16Be, japanese},
      // U+4E00 has a zero low byte: a zero on the other side from those of the line ends.
      {"UTF-16 LE Japanese with a zero low byte", test::Utf16(firstDay, false), kTextEncodingUtf16Le, firstDay},
      {"UTF-16 BE Japanese with a zero low byte", test::Utf16(firstDay, true), kTextEncodingUtf16Be, firstDay},
      {"Turkish", platform::EncodeCodePage(1254, turkish), TextEncodingOfCodePage(1254), turkish},
      {"Baltic", platform::EncodeCodePage(1257, latvian), TextEncodingOfCodePage(1257), latvian},
      {"Turkish sample", platform::EncodeCodePage(1254, test::SampleText(8)), TextEncodingOfCodePage(1254),
       test::SampleText(8)},
      {"Baltic sample", platform::EncodeCodePage(1257, test::SampleText(11)), TextEncodingOfCodePage(1257),
       test::SampleText(11)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRead read = Read(c.Bytes);
    EXPECT_EQ(read.Result.Encoding, c.Encoding);
    String joined;
    for (const String& line : read.Texts) joined += (joined.empty() ? u"" : u"\n") + line;
    EXPECT_EQ(joined, c.Text);
  }
}

TEST(PlainTextDecoderTest, WeightsFollowTheTables) {
  // Bytes named with their weights: a single letter scores its own weight.
  struct TCase {
    int CodePage;
    uint8_t Byte;
    int Weight;
  };
  for (const TCase& c : std::vector<TCase>{{1250, 'a', 11270}, {1251, 0xC0, 16380}, {1251, 0xEE, 11180},
                                           {1252, 'E', 19310}, {1253, 0xE1, 10750}, {1253, 0xD4, 7890},
                                           {1254, 0xDD, 8610}, {1255, 0xE9, 11060}, {1255, 0xE5, 10380},
                                           {1256, 0xC7, 12500}, {1256, 0xE1, 12000}, {1256, 0xE4, 6400},
                                           {1257, 'A', 12770}}) {
    SCOPED_TRACE(c.CodePage);
    const std::string byte(1, static_cast<char>(c.Byte));
    EXPECT_EQ(GuessCodePage(TextEncodingOfCodePage(c.CodePage), byte), c.Weight);
  }
  // Below the threshold a letter counts without weight: the average halves.
  EXPECT_EQ(GuessCodePage(TextEncodingOfCodePage(1251), std::string("\xC0" "A", 2)), 16380 / 2);
}

TEST(PlainTextDecoderTest, TheDialogIsAskedAndRemembered) {
  const Bytes text = platform::EncodeCodePage(1250, u"Příliš žluťoučký kůň úpěl ďábelské ódy");
  TFileRead file(THeadlessTextConversionDialog::TAnswer::Choose, TextEncodingOfCodePage(1257));
  TRead read = Read(text, file.Options);
  ASSERT_EQ(file.Dialog.Proposals.size(), 1u);
  EXPECT_EQ(file.Dialog.Proposals[0], TextEncodingOfCodePage(1250));
  EXPECT_EQ(read.Result.Encoding, TextEncodingOfCodePage(1257));
  EXPECT_EQ(file.Memory.Encoding, TextEncodingOfCodePage(1257));

  // The same file again, its name in another case: the remembered choice, no dialog.
  file.Options.FileName = u"/HOME/USER/notes.TXT";
  read = Read(text, file.Options);
  EXPECT_EQ(file.Dialog.Proposals.size(), 1u);
  EXPECT_EQ(read.Result.Encoding, TextEncodingOfCodePage(1257));

  // Another file is asked about; so is every file when the option says so.
  file.Options.FileName = u"/home/user/other.txt";
  Read(text, file.Options);
  EXPECT_EQ(file.Dialog.Proposals.size(), 2u);
  file.Options.FileName = u"/home/user/other.txt";
  file.Options.AlwaysAskEncoding = true;
  Read("ascii only", file.Options);
  EXPECT_EQ(file.Dialog.Proposals.size(), 3u);
  EXPECT_EQ(file.Dialog.Proposals.back(), kTextEncodingUtf8);

  // Memory input never asks.
  TPlainTextReadOptions memory = file.Options;
  memory.FromFile = false;
  Read(text, memory);
  EXPECT_EQ(file.Dialog.Proposals.size(), 3u);
}

TEST(PlainTextDecoderTest, CancelledChoiceReadsNothing) {
  TFileRead file(THeadlessTextConversionDialog::TAnswer::Cancel);
  file.Memory = {TextEncodingOfCodePage(1250), u"/elsewhere.txt"};
  const TRead read = Read("caf\xE9", file.Options);
  EXPECT_FALSE(read.Result.Ok);
  EXPECT_TRUE(read.Result.Cancelled);
  EXPECT_TRUE(read.Texts.empty());
  EXPECT_EQ(file.Memory.Encoding, kTextEncodingUndecided);
  EXPECT_EQ(file.Memory.FileName, u"/elsewhere.txt");

  // An answer outside the numbering counts as a cancel.
  TFileRead bad(THeadlessTextConversionDialog::TAnswer::Choose, 12);
  EXPECT_TRUE(Read("caf\xE9", bad.Options).Result.Cancelled);
}

TEST(PlainTextDecoderTest, ClipboardTextIsUtf16WithoutAsking) {
  TFileRead file;
  file.Options.Clipboard = true;
  const TRead read = Read(Utf16(u"Zeile 1\r\nZeile 2", false), file.Options);
  EXPECT_EQ(read.Result.Encoding, kTextEncodingUtf16Le);
  EXPECT_TRUE(file.Dialog.Proposals.empty());
  EXPECT_EQ(read.Texts, (std::vector<String>{u"Zeile 1", u"Zeile 2"}));
  // An odd last byte is no character.
  EXPECT_EQ(Read(Utf16(u"ab", false) + "c", file.Options).Texts, std::vector<String>{u"ab"});
}

TEST(PlainTextDecoderTest, PreviewDocumentReadsNothing) {
  TPlainTextReadOptions options;
  options.NoContent = true;
  const TRead read = Read("text", options);
  EXPECT_TRUE(read.Result.Ok);
  EXPECT_TRUE(read.Texts.empty());
}

// Line ends and characters that straddle refills read the same as from memory at once.
TEST(PlainTextDecoderTest, RefillsDoNotChangeTheText) {
  for (const int encoding : {kTextEncodingUtf8Bom, kTextEncodingUtf16Be, kTextEncodingUtf16Le}) {
    String text;
    for (int i = 0; text.size() < 90000; ++i) text += u"Zeile " + platform::Utf8ToUtf16(std::to_string(i)) + u" ä€𝄞\r\n";
    const Bytes bytes = Encode(encoding, text);
    for (const size_t chunk : {size_t{0}, size_t{4093}, size_t{65535}}) {
      SCOPED_TRACE(::testing::Message() << encoding << " chunk " << chunk);
      const TRead read = Read(bytes, {}, chunk);
      EXPECT_EQ(read.Result.Encoding, encoding);
      ASSERT_GT(read.Texts.size(), 5000u);
      EXPECT_EQ(read.Texts[4321], u"Zeile 4321 ä€𝄞");
      EXPECT_EQ(read.Texts.back(), u"");
      EXPECT_EQ(read.Result.LineEnd, TLineEndStyle::CrLf);
    }
  }
}

// Only the first block decides: 8-bit text after 64 KB of ASCII is read as UTF-8, from
// memory and from a source alike.
TEST(PlainTextDecoderTest, TheFirstBlockDecides) {
  const std::string bytes = std::string(kInputBlockSize, 'a') + "\r\n\x80\x81";
  for (const size_t chunk : {size_t{0}, size_t{1000}}) {
    SCOPED_TRACE(chunk);
    const TRead read = Read(bytes, {}, chunk);
    EXPECT_EQ(read.Result.Encoding, kTextEncodingUtf8);
    EXPECT_EQ(read.Texts.back(), u"??");
  }
}

TEST(PlainTextDecoderTest, EncodingNumbering) {
  EXPECT_EQ(CodePageOfTextEncoding(4), 1250);
  EXPECT_EQ(CodePageOfTextEncoding(11), 1257);
  EXPECT_EQ(CodePageOfTextEncoding(3), 0);
  EXPECT_EQ(TextEncodingOfCodePage(1252), 6);
  EXPECT_EQ(TextEncodingOfCodePage(1258), -1);
  platform::SetSystemAnsiCodePage(1251);
  EXPECT_EQ(DefaultTextEncoding(), 5);
  platform::SetSystemAnsiCodePage(932);
  EXPECT_EQ(DefaultTextEncoding(), 6);
  platform::SetSystemAnsiCodePage(1252);
}

}  // namespace
}  // namespace qlx
