/*
 * Checks how compressed lexicons are read, from hand-made images of a few words up to the shipped
 * files. The small tests write a front-coded body by hand, have it packed behind a header, load it
 * and compare the expanded entries with the expected list. Damaged images must be refused both by
 * the loader and by the reader that works in slices, and slices of different sizes must give the
 * same lexicon as a single load. The last tests compare what is read with the word lists the
 * converter writes beside its lexicons.
 */
#include "proofing/spelling/SpellcheckLexicon.h"

#include "platform/Files.h"
#include "platform/Unicode.h"
#include "proofing/spelling/Spellchecker.h"
#include "tests/proofing/ProofingTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace qlx {
namespace {

// A lexicon image from a raw front-coded body, as the converter would pack it.
std::string LexiconImage(const std::string& body, uint32_t count, uint32_t textSize, uint32_t language = 1033,
                         bool tabData = false) {
  // The header takes 24 bytes: five numbers of four bytes each, a flag byte and three zero bytes.
  // The count starts at offset 4, the body size at 8 and the text size at 12, which is where the
  // damage test changes single bytes.
  std::string out;
  // Writes the lowest byte first, whatever the machine's own order: 1033 is 0x0409 and becomes 09
  // 04 00 00.
  auto put = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put(kLexiconMagic);
  put(count);
  put(static_cast<uint32_t>(body.size()));
  put(textSize);
  put(language);
  out.push_back(tabData ? 1 : 0);
  out.append(3, '\0');
  // compressBound gives the largest size the packed data can need. compress2 then replaces it with
  // the size really used.
  uLongf packedSize = compressBound(body.size());
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(body.data()),
            body.size(), 9);
  // Cuts off the unused rest of the buffer, which would otherwise follow the stream as zero bytes.
  packed.resize(packedSize);
  return out + packed;
}

// The size of the expanded text, with one byte per entry for its end: "abandon" and "abaey" give 8
// + 6 = 14. Tabs inside an entry count as well.
uint32_t TextSizeOf(const std::vector<std::string>& words) {
  uint32_t n = 0;
  for (const auto& w : words) n += static_cast<uint32_t>(w.size() + 1);
  return n;
}

// Every entry, its tab pieces joined to it again as the word list holds them.
std::vector<std::string> AllWords(const TSpellcheckLexicon& lexicon) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < lexicon.WordCount(); ++i) {
    std::string entry(lexicon.Word(i));
    for (const std::string_view piece : lexicon.Pieces(i)) entry += "\t" + std::string(piece);
    out.push_back(std::move(entry));
  }
  return out;
}

TEST(SpellcheckLexicon, ExpandsPrefixCountsAndCaseFlips) {
  // abandon; 3 e y -> abaey; bill; 4 0x00 -> Bill; apple... a count byte 0 before a digit.
  using namespace std::string_literals;
  // Every entry after the first starts with the number of letters kept from the entry before, and
  // 0x7F ends it. A zero byte just before the end flips the case of the first letter: 5, "s", 0
  // after "apple" gives "Apples". The literals are split where a letter or digit would be read as
  // part of the hex escape, and the s suffix keeps the zero bytes.
  const std::string body = "abandon\x7F\x03" "ey\x7F"s + "\x00" "bill\x7F"s + "\x04\x00\x7F"s + "\x00" "apple\x7F"s +
                           "\x05s\x00\x7F"s + "\x00" "4th\x7F"s;
  const std::vector<std::string> expected = {"abandon", "abaey", "bill", "Bill", "apple", "Apples", "4th"};
  TSpellcheckLexicon lexicon(TLexiconKind::Compressed, 1033);
  std::string error;
  ASSERT_TRUE(lexicon.LoadCompressed(LexiconImage(body, 7, TextSizeOf(expected)), &error)) << error;
  EXPECT_EQ(AllWords(lexicon), expected);
}

TEST(SpellcheckLexicon, MergesTheFirstLetterRangesOfBothCases) {
  const std::vector<std::string> words = {"able", "Bob", "bob", "cat", "Cathy"};
  // The flip works both ways: 3 and a zero byte after "Bob" give "bob", and 3, "hy" and a zero
  // byte after "cat" give "Cathy". The lengths are passed explicitly because a plain C string
  // would end at the first zero byte.
  const std::string body = "able\x7F" + std::string("\x00", 1) + "Bob\x7F" + std::string("\x03\x00\x7F", 3) +
                           std::string("\x00", 1) + "cat\x7F" + std::string("\x03hy\x00\x7F", 5);
  TSpellcheckLexicon lexicon(TLexiconKind::Compressed, 1033);
  ASSERT_TRUE(lexicon.LoadCompressed(LexiconImage(body, 5, TextSizeOf(words))));
  EXPECT_EQ(AllWords(lexicon), words);
  // "Bob" and "bob" stand at 1 and 2, and either case of the letter must give that whole range,
  // with both ends included. A lookup that saw only one case would miss the other word.
  for (const char letter : {'b', 'B'}) {
    EXPECT_EQ(lexicon.FirstIndex(static_cast<uint8_t>(letter)), 1);
    EXPECT_EQ(lexicon.LastIndex(static_cast<uint8_t>(letter)), 2);
  }
  EXPECT_EQ(lexicon.FirstIndex('c'), 3);
  EXPECT_EQ(lexicon.LastIndex('C'), 4);
  // A letter that starts no word has a value of its own, so it cannot be mistaken for a range
  // beginning at 0.
  EXPECT_EQ(lexicon.FirstIndex('z'), kNoWordIndex);
}

TEST(SpellcheckLexicon, TabPiecesAreTheCorrectionsOfAKnownMisspelling) {
  const std::vector<std::string> words = {"alot\ta lot\tallot", "apple"};
  // The first entry carries its corrections after tabs, and the second keeps one letter of it: "a"
  // plus "pple".
  const std::string body = "alot\ta lot\tallot\x7F" "\x01pple\x7F";
  TSpellcheckLexicon lexicon(TLexiconKind::Compressed, 1033);
  // The last argument sets the header's flag for entries with tab pieces. The text size covers the
  // whole entries: 17 for the first and 6 for "apple".
  ASSERT_TRUE(lexicon.LoadCompressed(LexiconImage(body, 2, TextSizeOf(words), 1033, true)));
  EXPECT_EQ(lexicon.Word(0), "alot");
  ASSERT_TRUE(lexicon.HasPieces(0));
  const std::vector<std::string_view> pieces = lexicon.Pieces(0);
  EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), (std::vector<std::string>{"a lot", "allot"}));
  EXPECT_FALSE(lexicon.HasPieces(1));
}

TEST(SpellcheckLexicon, RefusesDamagedImages) {
  const std::vector<std::string> words = {"abandon", "abaey"};
  const std::string body = "abandon\x7F\x03" "ey\x7F";
  const std::string good = LexiconImage(body, 2, TextSizeOf(words));
  struct TCase {
    const char* Name;
    std::string Image;
  };
  std::string wrongCount = good;
  // Offset 4 is the low byte of the count, so the header now promises 3 words while the body holds
  // 2.
  wrongCount[4] = 3;
  std::string hugeBody = good;
  // Offset 11 is the top byte of the body size, which now claims more than two thousand million
  // bytes. The size has to be refused as a number, before memory is set aside for it.
  hugeBody[11] = 0x7F;
  std::string wrongText = good;
  // The text size becomes 5, although the two words take 14.
  wrongText[12] = 5;
  const std::vector<TCase> cases = {
      {"short header", good.substr(0, 20)},
      {"cut stream", good.substr(0, good.size() - 6)},
      {"more words than the body holds", wrongCount},
      {"body size beyond any lexicon", hugeBody},
      {"text size differs", wrongText},
      {"prefix count past the previous word", LexiconImage("ab\x7F\x09x\x7F", 2, 8)},
      {"no word terminator", LexiconImage("abandon", 1, 8)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSpellcheckLexicon lexicon(TLexiconKind::Compressed, 1033);
    EXPECT_FALSE(lexicon.LoadCompressed(c.Image));
    // A refused image must leave the lexicon empty, not holding the words read before the damage
    // was met.
    EXPECT_EQ(lexicon.WordCount(), 0);
    // Read a word at a time, the damage is found as well, and the reader never reports done.
    TCompressedLexiconReader reader;
    // Begin may already refuse the header; other damage shows only in a later step. The loop has
    // to stop on the first failure, because Done never becomes true for a damaged image.
    bool read = reader.Begin(c.Image);
    while (read && !reader.Done()) read = reader.Step(1);
    EXPECT_FALSE(read);
    EXPECT_FALSE(reader.Done());
  }
}

// Read in slices of any size, a lexicon comes out as read at once: words, order and the
// first-letter ranges a lookup bisects.
TEST(SpellcheckLexicon, ReadingInSlicesGivesTheLexiconReadAtOnce) {
  const std::optional<Bytes> image = platform::ReadWholeFile(ProgramLexiconFolder() + u"english.zlx");
  ASSERT_TRUE(image);
  TSpellcheckLexicon atOnce(TLexiconKind::Compressed, 1033);
  ASSERT_TRUE(atOnce.LoadCompressed(*image));
  // From one word at a time up to a slice far larger than the list, which reads everything in a
  // single step.
  for (const uint32_t slice : {1u, 7u, 4096u, 1u << 30}) {
    SCOPED_TRACE(slice);
    TCompressedLexiconReader reader;
    ASSERT_TRUE(reader.Begin(*image));
    while (!reader.Done()) ASSERT_TRUE(reader.Step(slice));
    TSpellcheckLexicon sliced(TLexiconKind::Compressed, 1033);
    // The words are handed over only when the reader is done. Until then they belong to the reader
    // and no lexicon is touched.
    reader.Finish(sliced);
    ASSERT_EQ(AllWords(sliced), AllWords(atOnce));
    // Covers every byte value, so bytes that start no word must agree as well.
    for (int b = 0; b < 256; ++b) {
      ASSERT_EQ(sliced.FirstIndex(uint8_t(b)), atOnce.FirstIndex(uint8_t(b))) << b;
      ASSERT_EQ(sliced.LastIndex(uint8_t(b)), atOnce.LastIndex(uint8_t(b))) << b;
    }
    EXPECT_EQ(sliced.Alphabet(), atOnce.Alphabet());
  }
}

// The converter's own list, read back by the reader, is the list it was given; and the file
// order is the lookup's collation, so every bisection finds what the list holds.
TEST(SpellcheckLexicon, ShippedLexiconsReadBackAsTheConverterWroteThem) {
  for (const char* name : {"english.zlx", "us.zlx", "uk.zlx", "fran\xC3\xA7" "ais.zlx"}) {
    SCOPED_TRACE(name);
    const String path = ProgramLexiconFolder() + platform::Utf8ToUtf16(name);
    const std::optional<Bytes> image = platform::ReadWholeFile(path);
    ASSERT_TRUE(image) << "missing " << platform::Utf16ToUtf8(path);
    // Made with language 0, so the character set and order used below come from the image itself.
    TSpellcheckLexicon lexicon(TLexiconKind::Compressed, 0);
    ASSERT_TRUE(lexicon.LoadCompressed(*image));
    // The word list is UTF-8 and has to be turned into the lexicon's own character set to be
    // compared, so it can be read only after the lexicon is loaded.
    const std::vector<std::string> expected = test::ReadUtf8Lines(platform::Utf16ToUtf8(path) + ".words.txt",
                                                                  lexicon.Order().Charset());
    ASSERT_GT(expected.size(), 1000u);
    EXPECT_EQ(AllWords(lexicon), expected);
    for (int32_t i = 1; i < lexicon.WordCount(); ++i) {
      // Neighbours may compare as equal but never fall back, since a bisection would miss words
      // that stand out of order.
      ASSERT_LE(lexicon.Order().Compare(lexicon.Word(i - 1), lexicon.Word(i)), 0)
          << lexicon.Word(i - 1) << " / " << lexicon.Word(i);
    }
  }
}

TEST(SpellcheckLexicon, ConverterWritesAUtf8LexiconForALanguageWithoutACodePage) {
  // Armenian has no single-byte code page: its words stay UTF-8, cases and all.
  const std::string folder = test::MakeScratchFolder();
  const std::vector<std::string> words = {"\xD5\xA2\xD5\xA1\xD6\x80\xD6\x87", "\xD4\xB2\xD5\xA1\xD6\x80\xD5\xAB",
                                          "\xD5\xA5\xD6\x80\xD5\xA3", "\xD5\xB4\xD5\xA1\xD5\xB5\xD6\x80"};
  // 1067 is Armenian and 65001 the code page number for UTF-8. The converter also writes the list
  // it packed beside the lexicon, with ".words.txt" added to the name.
  const std::string lexiconPath = test::ConvertWordList(folder, "hy", words, 1067, 65001);
  const std::optional<Bytes> image = platform::ReadWholeFile(platform::Utf8ToUtf16(lexiconPath));
  ASSERT_TRUE(image);
  TSpellcheckLexicon lexicon(TLexiconKind::Compressed, 0);
  ASSERT_TRUE(lexicon.LoadCompressed(*image));
  EXPECT_TRUE(lexicon.Order().Charset().IsUtf8());
  EXPECT_EQ(AllWords(lexicon), test::ReadUtf8Lines(lexiconPath + ".words.txt", lexicon.Order().Charset()));
  // The converter puts the words into its own order, so both lists are sorted by bytes before
  // comparing. This shows that no word was lost, added or altered, while the check above covers
  // the order.
  std::vector<std::string> sorted = words;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> read = AllWords(lexicon);
  std::sort(read.begin(), read.end());
  EXPECT_EQ(read, sorted);
}

}  // namespace
}  // namespace qlx
