/*
 * Checks address books: text files in which a record is a title line followed by address lines,
 * with an empty line between records. Loading splits the bytes into lines and parses these into
 * addresses; saving formats the list back into bytes. Several tests run both directions to show
 * that the addresses come back unchanged. Normalising rids a list of duplicates and repeated
 * titles and sorts it by title. The tests that touch files work in a scratch folder.
 */
#include "foundation/addresses/AddressBook.h"

#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qlx {
namespace {

// Literals with accents must reach this as UTF-8 bytes, so this source has to stay encoded in
// UTF-8.
String BookTestText(const std::string& text) { return platform::Utf8ToUtf16(text); }

TAddressList Addresses(std::initializer_list<std::pair<const char*, const char*>> entries) {
  TAddressList list;
  for (const auto& [title, text] : entries) list.push_back({BookTestText(title), BookTestText(text)});
  return list;
}

TEST(AddressBookTest, NormalisingDropsDuplicatesNumbersRepeatedTitlesAndSortsByTitle) {
  struct TCase {
    const char* Name;
    TAddressList Input;
    TAddressList Expected;
  };
  const TCase cases[] = {
      {"repeated titles with other texts are numbered from 2",
       Addresses({{"Home", "1 Road"}, {"Home", "2 Road"}, {"Home", "3 Road"}}),
       Addresses({{"Home", "1 Road"}, {"Home (2)", "2 Road"}, {"Home (3)", "3 Road"}})},
      {"a number is taken off before the next free one is looked for",
       Addresses({{"Office (2)", "A"}, {"Office (2)", "B"}}),
       Addresses({{"Office (2)", "A"}, {"Office (3)", "B"}})},
      {"records equal but for letter case collapse into the first",
       Addresses({{"Home", "1 Road\r\nTown"}, {"HOME", "1 road\r\ntown"}}),
       Addresses({{"Home", "1 Road\r\nTown"}})},
      {"title order ignores case and keeps equal titles in place",
       Addresses({{"zeta", "z"}, {"Alpha", "a"}, {"beta", "b"}}),
       Addresses({{"Alpha", "a"}, {"beta", "b"}, {"zeta", "z"}})},
      {"a parenthesis that is not a number stays",
       Addresses({{"Shop (old)", "A"}, {"Shop (old)", "B"}}),
       Addresses({{"Shop (old)", "A"}, {"Shop (old) (2)", "B"}})},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Normalising works in place and the table is const, hence the copy.
    TAddressList list = c.Input;
    NormaliseAddressList(list);
    EXPECT_EQ(list, c.Expected);
  }
  // Where each address came from, so an address just added can be found again.
  TAddressList added = Addresses({{"Zoo", "z"}, {"Home", "h"}, {"home", "H"}, {"Home", "other"}});
  std::vector<size_t> origins;
  // Each origin is the input index of the address now at that place. Zoo sorts last, so the list
  // ends with 0. Index 2 is absent because home with H equals Home with h apart from case and was
  // dropped. The fourth entry has another text and becomes Home (2).
  NormaliseAddressList(added, &origins);
  EXPECT_EQ(added, Addresses({{"Home", "h"}, {"Home (2)", "other"}, {"Zoo", "z"}}));
  EXPECT_EQ(origins, (std::vector<size_t>{1, 3, 0}));
  // A numbered title never grows past the title's length.
  TAddressList longTitles{{String(kMaxAddressTitleLength, u'x'), u"A"}, {String(kMaxAddressTitleLength, u'x'), u"B"}};
  // The suffix takes four characters, so the second title has to give up its last four letters to
  // make room for it.
  NormaliseAddressList(longTitles);
  ASSERT_EQ(longTitles.size(), 2u);
  // Found by its text, so that the check does not depend on which of the two titles sorts first.
  const TEnvAddress& numbered = longTitles[0].Text == u"B" ? longTitles[0] : longTitles[1];
  EXPECT_EQ(numbered.Title.size(), kMaxAddressTitleLength);
  EXPECT_EQ(numbered.Title.substr(kMaxAddressTitleLength - 4), u" (2)");
}

TEST(AddressBookTest, ParsingTakesATitleLineAndTheAddressLinesUpToAnEmptyLine) {
  const std::vector<String> lines = {u"",        u"Home",  u"1 Main Street", u"  ", u"Springfield", u"", u"",
                                     u"Nothing", u"",      u"Office",        u"2 Side Road"};
  // Empty lines in front of a title are skipped, so neither the leading one nor the doubled one
  // before Nothing starts a record.
  const TAddressList list = ParseAddressBook(lines);
  // "Nothing" is followed directly by an empty line: no record. A line of spaces is no break.
  EXPECT_EQ(list, Addresses({{"Home", "1 Main Street\r\n  \r\nSpringfield"}, {"Office", "2 Side Road"}}));

  // Titles and texts are cut to their lengths.
  const String longLine(600, u'a');
  const TAddressList cut = ParseAddressBook({longLine, longLine});
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].Title.size(), kMaxAddressTitleLength);
  EXPECT_EQ(cut[0].Text.size(), kMaxAddressTextLength);
  // Never inside a surrogate pair.
  String pairs;
  for (int i = 0; i < 300; ++i) pairs += u"\U0001F4EB";
  // Each sign takes two UTF-16 units. A cut at 129 would leave half of the 65th pair, so one unit
  // less is kept: 64 whole pairs.
  EXPECT_EQ(CutAddressField(pairs, 129).size(), 128u);
}

TEST(AddressBookTest, AnAddressWithAnEmptyLineIsStoredWithASpaceAndReadsBackUnchanged) {
  // An empty line would end the record when the book is read back, so each one inside the address
  // becomes a single space. Those at the end are dropped.
  const String typed = KeepEmptyAddressLines(u"Jane Roe\r\n\r\n\r\n1 Main Street\r\n\r\n");
  EXPECT_EQ(typed, u"Jane Roe\r\n \r\n \r\n1 Main Street");
  const TAddressList list{{u"Jane", typed}};
  const Bytes file = FormatAddressBook(list);
  const TAddressFileLines lines = SplitAddressFileText(file, AddressBookFileLimits());
  ASSERT_TRUE(lines.Ok());
  EXPECT_EQ(ParseAddressBook(lines.Lines), list);
}

TEST(AddressBookTest, BoxesShowLinesApartByLineFeedsAndGiveThemBackAsCrLf) {
  EXPECT_EQ(AddressTextForBox(u"J\u00FCrgen\r\nK\u00F6ln"), "J\xC3\xBCrgen\nK\xC3\xB6ln");
  // LF, CR LF and a lone CR each count as one line end; CR LF must not turn into two.
  for (const char* typed : {"a\nb", "a\r\nb", "a\rb"}) EXPECT_EQ(AddressTextFromBox(typed), u"a\r\nb") << typed;
}

TEST(AddressBookTest, ABookIsMarkedAsUtf8OnlyWhenItHoldsMoreThanAscii) {
  const TAddressList ascii = Addresses({{"Home", "1 Main Street\r\nSpringfield"}, {"Office", "2 Side Road"}});
  EXPECT_EQ(FormatAddressBook(ascii), "Home\r\n1 Main Street\r\nSpringfield\r\n\r\nOffice\r\n2 Side Road\r\n");
  const TAddressList accents = Addresses({{"Maison", "3 rue de l'Église\r\nQuébec"}});
  const Bytes file = FormatAddressBook(accents);
  // The literal is split after \xA9 because a hex escape takes in every hex digit that follows it,
  // and b, e and c are hex digits.
  EXPECT_EQ(file, "\xEF\xBB\xBFMaison\r\n3 rue de l'\xC3\x89glise\r\nQu\xC3\xA9" "bec\r\n");
  EXPECT_EQ(ParseAddressBook(SplitAddressFileText(file, AddressBookFileLimits()).Lines), accents);
}

TEST(AddressBookTest, BooksLoadFromTheirFilesInEveryEncodingAndRefuseWhatIsNotText) {
  const std::string folder = test::MakeScratchFolder();
  struct TCase {
    const char* Name;
    std::string Bytes;
    TAddressList Expected;
    std::string Error;  // a part of the message
  };
  // The byte F6 is not valid UTF-8 here, so the unmarked file is read in the code page, while the
  // marked one gets no such second try and is refused. The UTF-16 sample passes its length because
  // a string built from the bare literal would end at the first zero byte.
  const TCase cases[] = {
      {"marked UTF-8", "\xEF\xBB\xBFHome\r\nK\xC3\xB6ln\r\n", Addresses({{"Home", "Köln"}}), ""},
      {"UTF-8 without the mark", "Home\nK\xC3\xB6ln\n", Addresses({{"Home", "Köln"}}), ""},
      {"the ANSI code page", "Home\rK\xF6ln\r", Addresses({{"Home", "Köln"}}), ""},
      {"marked but not UTF-8", "\xEF\xBB\xBFHome\r\nK\xF6ln\r\n", {}, "line 2 is not valid UTF-8"},
      {"a byte the code page lacks", "Home\r\nA\x81\r\n", {}, "line 2 holds bytes that are not characters of code page 1252"},
      {"UTF-16", std::string("\xFF\xFEH\0o\0", 6), {}, "line 1 holds a zero byte"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = folder + "/book.txt";
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the book is loaded.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.Bytes;
    const TAddressBookRead read = LoadAddressBook(BookTestText(path));
    EXPECT_EQ(read.Addresses, c.Expected);
    if (c.Error.empty()) {
      EXPECT_TRUE(read.Ok()) << read.Error;
    } else {
      // A refused book gives an empty list and a message that names the file as well as the line.
      EXPECT_NE(read.Error.find(c.Error), std::string::npos) << read.Error;
      EXPECT_NE(read.Error.find(path), std::string::npos) << read.Error;
    }
  }
  // A book that is not there is an empty one.
  const TAddressBookRead missing = LoadAddressBook(BookTestText(folder + "/none.txt"));
  EXPECT_TRUE(missing.Ok());
  EXPECT_TRUE(missing.Addresses.empty());
  // A line far longer than any address refuses the book rather than cutting it silently.
  std::ofstream(folder + "/long.txt", std::ios::binary) << "Home\r\n" << std::string(5000, 'x') << "\r\n";
  EXPECT_NE(LoadAddressBook(BookTestText(folder + "/long.txt")).Error.find("line 2 is longer than 4096 characters"),
            std::string::npos);
}

TEST(AddressBookTest, SavingReplacesTheBookAndReportsAFailure) {
  const std::string folder = test::MakeScratchFolder();
  const String path = BookTestText(folder + "/Friends.txt");
  const TAddressList list = Addresses({{"Home", "1 Main Street"}});
  ASSERT_TRUE(SaveAddressBook(path, list));
  EXPECT_EQ(LoadAddressBook(path).Addresses, list);
  String reason;
  // The folder was never created and saving does not create it, so the call fails and has to fill
  // in the reason.
  EXPECT_FALSE(SaveAddressBook(BookTestText(folder + "/missing/Friends.txt"), list, &reason));
  EXPECT_FALSE(reason.empty());
}

TEST(AddressBookTest, TheBooksOfSubfoldersComeFirstAndAreShownWithoutFolderOrExtension) {
  const std::string folder = test::MakeScratchFolder();
  std::filesystem::create_directories(folder + "/Work");
  // b is created before a, so the order checked below cannot simply be that of creation. notes.rtf
  // must be left out of the list, which leaves three books.
  for (const char* name : {"/b.txt", "/a.txt", "/Work/c.txt", "/notes.rtf"}) std::ofstream(folder + name) << "";
  const std::vector<String> books = ListAddressBooks(BookTestText(folder));
  ASSERT_EQ(books.size(), 3u);
  EXPECT_EQ(books[0], BookTestText(folder + "/Work/c.txt"));
  EXPECT_EQ(books[1], BookTestText(folder + "/a.txt"));
  EXPECT_EQ(AddressBookDisplayName(books[2]), u"b");
}

}  // namespace
}  // namespace qlx
