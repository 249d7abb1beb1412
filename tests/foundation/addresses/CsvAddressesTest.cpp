/*
 * Feeds small CSV texts through the import and checks what each stage hands to the next. Bytes are
 * split into lines and parsed into a table of columns and records, and a selection then says which
 * columns go on which address line. From table and selection come the formatted texts, the records
 * worth importing and the finished address list. The later tests move and lay out the boxes of a
 * selection, and the last one sends imported addresses through the address book format and back.
 */
#include "foundation/addresses/CsvAddresses.h"

#include "platform/Unicode.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TCsvRead ParseCsv(const std::string& bytes, char16_t listSeparator = u',') {
  // The path is not opened here, since the text comes from the bytes; it reaches the parser so
  // that error messages can name the file.
  return ParseCsvAddressFile(SplitAddressFileText(bytes, CsvFileLimits()), u"/home/u/contacts.csv", listSeparator);
}

// The three records differ on purpose: Jane is complete, John has only a name and a mail address,
// and Ann lacks everything after the city.
const char* const kEnglishExport =
    "Name;Home Street;Home City;Home Postal Code;Home State;Home Country/Region;E-mail\r\n"
    "Jane Roe;1 Main Street;Springfield;12345;IL;USA;jane@example.com\r\n"
    "John Doe;;;;;;john@example.com\r\n"
    "Ann Lee;2 Side Road;Shelbyville;;;;\r\n";

TEST(CsvAddressesTest, FilesAreSplitAtEverySeparatorInEachEncoding) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    char16_t ListSeparator;
    std::vector<String> Columns;
    std::vector<String> FirstRecord;
  };
  // Semicolons and commas split even when the list separator is another character. Without the
  // mark, bytes that are not valid UTF-8, such as FC before "r", are read in the ANSI code page.
  // Quotation marks protect nothing: the quoted record yields three pieces, and the third is
  // dropped because there are two columns. A short record keeps its own length, so code reading
  // the table must allow for missing fields.
  const TCase cases[] = {
      {"commas, UTF-8 with its mark", "\xEF\xBB\xBFName,City\r\nJ\xC3\xBCrgen,K\xC3\xB6ln\r\n", u',',
       {u"Name", u"City"}, {u"Jürgen", u"Köln"}},
      {"semicolons, the ANSI code page", "Name;City\nJ\xFCrgen;K\xF6ln\n", u',', {u"Name", u"City"}, {u"Jürgen", u"Köln"}},
      {"the list separator, UTF-8 without the mark", "Name|City\r\nJ\xC3\xBCrgen|K\xC3\xB6ln", u'|',
       {u"Name", u"City"}, {u"Jürgen", u"Köln"}},
      {"a separator inside quotation marks still splits", "Name,Street\r\n\"Roe, Jane\",\"1 Main\"\r\n", u',',
       {u"Name", u"Street"}, {u"\"Roe", u" Jane\"", }},
      {"empty lines are dropped and short records padded later", "\r\n\r\nA,B,C\r\n\r\nx\r\n", u',',
       {u"A", u"B", u"C"}, {u"x"}},
      {"a list separator beyond 255 does not split", "A,B\r\nx\u2016y,z\r\n", u'\u2016', {u"A", u"B"}, {u"x\u2016y", u"z"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TCsvRead read = ParseCsv(c.Bytes, c.ListSeparator);
    ASSERT_TRUE(read.Ok()) << read.Error;
    EXPECT_EQ(read.Table.Columns, c.Columns);
    ASSERT_FALSE(read.Table.Records.empty());
    EXPECT_EQ(read.Table.Records[0], c.FirstRecord);
  }
}

TEST(CsvAddressesTest, FilesWithoutRecordsOrColumnsOrThatAreNotTextAreRefusedWhole) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Message;
  };
  const std::string wide = std::string(2000, ',');
  // 2000 commas make 2001 columns. With the mark present, a bad byte pair is an error and does not
  // fall back to the ANSI code page. Literals are broken before "A" because a hex escape would
  // swallow it as another digit, and the UTF-16 text needs its explicit length because it contains
  // zero bytes.
  const TCase cases[] = {
      {"one column only", "Name\r\nJane\r\n", "is not a valid CSV file, or it contains no information"},
      {"no record", "Name,City\r\n\r\n", "is not a valid CSV file, or it contains no information"},
      {"too many columns", "A" + wide + "\r\nx\r\n", "has more than 1024 columns"},
      {"a line too long", "A,B\r\n" + std::string(70000, 'x') + "\r\n", "line 2 is longer than 65536 characters"},
      {"bad UTF-8 after the mark", "\xEF\xBB\xBF" "A,B\r\nx,y\r\n\xC3(,z\r\n", "line 3 is not valid UTF-8"},
      {"UTF-16", std::string("\xFF\xFE" "A\0,\0B\0", 8), "holds a zero byte"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TCsvRead read = ParseCsv(c.Bytes);
    EXPECT_FALSE(read.Ok());
    EXPECT_NE(read.Error.find(c.Message), std::string::npos) << read.Error;
    EXPECT_NE(read.Error.find("/home/u/contacts.csv"), std::string::npos);
    // A fault in a late line must also discard the good lines before it, so no partial table gets
    // out.
    EXPECT_TRUE(read.Table.Columns.empty() && read.Table.Records.empty());
  }
}

TEST(CsvAddressesTest, AnEnglishContactsExportIsImportedOnFourLinesWithoutAnyChoice) {
  const TCsvRead read = ParseCsv(kEnglishExport);
  ASSERT_TRUE(read.Ok());
  const TCsvSelection selection = InitialCsvSelection(read.Table, {}, {});
  EXPECT_EQ(selection.Columns, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(selection.Lines, "011223");
  // John Doe holds a name alone while others hold addresses: he is not imported.
  EXPECT_EQ(CsvRecordsToImport(read.Table, selection), (std::vector<bool>{true, false, true}));
  const TAddressList addresses = CsvAddresses(read.Table, selection);
  ASSERT_EQ(addresses.size(), 2u);
  EXPECT_EQ(addresses[0].Title, u"Jane Roe");
  // Street and city share line 1, postal code and state line 2, the country comes last.
  EXPECT_EQ(addresses[0].Text, u"Jane Roe\r\n1 Main Street Springfield\r\n12345 IL\r\nUSA");
  EXPECT_EQ(addresses[1].Text, u"Ann Lee\r\n2 Side Road Shelbyville");
  EXPECT_EQ(CsvSampleRecord(read.Table, selection), 0u);
}

TEST(CsvAddressesTest, TheFirstChoiceIsTheRememberedOneThenAKnownExport) {
  const TCsvRead french = ParseCsv(
      "Nom,Rue (domicile),Ville (domicile),Code postal (domicile),D\xC3\xA9partement (domicile),"
      "Pays/r\xC3\xA9gion (domicile)\r\nJean,1 rue Haute,Lyon,69001,Rh\xC3\xB4ne,France\r\n");
  ASSERT_TRUE(french.Ok()) << french.Error;
  const TCsvSelection known = InitialCsvSelection(french.Table, {}, {});
  // The order follows the address and not the file: postal code (3) comes before city (2), and
  // column 4 is left out.
  EXPECT_EQ(known.Columns, (std::vector<int32_t>{0, 1, 3, 2, 5}));
  EXPECT_EQ(known.Lines, "01223");
  EXPECT_EQ(FormatCsvRecord(french.Table, 0, known), u"Jean\r\n1 rue Haute\r\n69001 Lyon\r\nFrance");

  const TCsvRead other = ParseCsv("First,Last,Town\r\nJane,Roe,Springfield\r\n");
  struct TCase {
    const char* Name;
    std::vector<String> Names;
    Bytes Lines;
    TCsvSelection Expected;
  };
  // Remembered lines "010" are refused because they fall back from 1 to 0. The columns survive and
  // are paired from the start as "001", unlike the "012" that ticking three columns gives. One
  // unknown name drops the whole remembered choice, and as these headings match no known export,
  // the selection stays empty.
  const TCase cases[] = {
      {"remembered names and lines", {u"Last", u"First", u"Town"}, "001", {{1, 0, 2}, "001"}},
      {"lines that do not fit: two to a line", {u"Last", u"First", u"Town"}, "010", {{1, 0, 2}, "001"}},
      {"a name that is no longer a column", {u"Last", u"Street"}, "01", {}},
      {"nothing remembered, nothing known", {}, "", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(InitialCsvSelection(other.Table, c.Names, c.Lines), c.Expected);
  }
}

TEST(CsvAddressesTest, TickedColumnsGoTwoToALineWithTheLastOnALineOfItsOwn) {
  const std::pair<size_t, const char*> cases[] = {{1, "0"}, {2, "01"}, {3, "012"}, {4, "0112"},
                                                  {6, "011223"}, {9, "011223345"}, {12, "011223344555"}};
  for (const auto& [count, lines] : cases) EXPECT_EQ(TickedCsvLines(count), lines) << count;
  // Ticked columns are put in file order, whatever the order in which they were given.
  const TCsvSelection ticked = SelectionOfTickedColumns({4, 1, 2});
  EXPECT_EQ(ticked.Columns, (std::vector<int32_t>{1, 2, 4}));
  EXPECT_EQ(ticked.Lines, "012");
}

TEST(CsvAddressesTest, RecordsBecomeAddressTextsLineByLine) {
  const TCsvRead read = ParseCsv("A,B,C,D\r\nJane,,Town,\r\n,,,\r\nJane\r\n");
  ASSERT_TRUE(read.Ok());
  // A skipped line (B empty, C two lines below A) stays as a line holding one space.
  EXPECT_EQ(FormatCsvRecord(read.Table, 0, {{0, 1, 2}, "002"}), u"Jane\r\n \r\nTown");
  EXPECT_EQ(FormatCsvRecord(read.Table, 0, {{0, 1, 2}, "012"}), u"Jane\r\nTown");
  // The empty D adds no trailing space.
  EXPECT_EQ(FormatCsvRecord(read.Table, 0, {{0, 2, 3}, "000"}), u"Jane Town");
  // With four columns the record holding "Jane" alone is skipped; the empty one counts as an
  // address and is titled by its number.
  const TCsvSelection all{{0, 1, 2, 3}, "0112"};
  EXPECT_EQ(CsvRecordsToImport(read.Table, all), (std::vector<bool>{true, true, false}));
  const TAddressList addresses = CsvAddresses(read.Table, all);
  ASSERT_EQ(addresses.size(), 2u);
  EXPECT_EQ(addresses[1].Title, u"Address 2");
  EXPECT_EQ(addresses[1].Text, u"");
  // With three columns nothing is skipped.
  EXPECT_EQ(CsvRecordsToImport(read.Table, {{0, 1, 2}, "012"}), (std::vector<bool>{true, true, true}));
}

TEST(CsvAddressesTest, DroppingABoxMovesItsColumnAndLinesMoveUpToTheFirst) {
  struct TCase {
    const char* Name;
    TCsvSelection Before;
    size_t Item;
    int32_t Line, Position;
    TCsvSelection After;
  };
  // Position counts the gaps between boxes with the dragged box still in place, so moving box 0 to
  // position 2 on its own line lands it just before box 2. Afterwards all lines shift up until the
  // first used one is 0: "112" becomes "001". Gaps further down are kept, as in "014" and "002".
  const TCase cases[] = {
      {"to the start of another line", {{0, 1, 2, 3}, "0112"}, 3, 1, 0, {{0, 3, 1, 2}, "0111"}},
      {"later on its own line", {{0, 1, 2}, "000"}, 0, 0, 2, {{1, 0, 2}, "000"}},
      {"to the end of its own line", {{0, 1, 2}, "000"}, 0, 0, 3, {{1, 2, 0}, "000"}},
      {"below every line", {{0, 1, 2}, "001"}, 1, 4, 0, {{0, 2, 1}, "014"}},
      {"the only name of line 0 to line 2", {{0, 1}, "02"}, 0, 2, 0, {{0, 1}, "00"}},
      {"the only name of line 0 below the others", {{0, 1, 2}, "011"}, 0, 2, 0, {{1, 2, 0}, "001"}},
      {"a line left empty stays", {{0, 1, 2}, "012"}, 1, 0, 1, {{0, 1, 2}, "002"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MoveCsvItem(c.Before, c.Item, c.Line, c.Position), c.After);
  }
}

TEST(CsvAddressesTest, BoxesLineUpOnTheirLinesAndADropFindsItsLineAndPlace) {
  const TCsvBoxMetrics metrics{14};  // boxes 16 high, lines 20 apart from y = 10
  const TCsvSelection selection{{0, 1, 2}, "001"};
  const std::vector<TRect> boxes = CsvItemBoxes(selection, {30, 40, 50}, metrics);
  ASSERT_EQ(boxes.size(), 3u);
  // Each box is 4 wider than its text, and neighbours stand 4 apart: 10 + 34 = 44, and the next
  // starts at 48.
  EXPECT_EQ(boxes[0], (TRect{10, 10, 44, 26}));
  EXPECT_EQ(boxes[1], (TRect{48, 10, 92, 26}));
  EXPECT_EQ(boxes[2], (TRect{10, 30, 64, 46}));
  struct TCase {
    TPoint Point;
    int32_t Line, Position;
    TRect Mark;
  };
  // The line is the distance below y = 10 divided by 20, at most 5: 95 gives 85 / 20 = 4. A box's
  // centre decides the side, so x = 80 is past 70, the middle of 48 to 92. The mark is 2 wide and
  // starts 2 after the box before it, or at x = 8 when the line has none before it.
  const TCase cases[] = {
      {{5, 18}, 0, 0, {8, 7, 10, 29}},      // left of every box of line 0
      {{80, 20}, 0, 2, {94, 7, 96, 29}},    // past the centre of the second box
      {{60, 38}, 1, 1, {66, 27, 68, 49}},   // past the box of line 1
      {{20, 95}, 4, 0, {8, 87, 10, 109}},   // an empty line further down
      {{20, 400}, 5, 0, {8, 107, 10, 129}}, // never below the sixth line
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Point.X << "," << c.Point.Y);
    const TCsvDropTarget target = CsvDropTargetAt(selection, boxes, c.Point, metrics);
    EXPECT_EQ(target.Line, c.Line);
    EXPECT_EQ(target.Position, c.Position);
    EXPECT_EQ(target.Mark, c.Mark);
  }
}

// Imported addresses saved in a book read back as they were.
TEST(CsvAddressesTest, ImportedAddressesSurviveABooksSaveAndReadBack) {
  const TCsvRead read = ParseCsv(kEnglishExport);
  ASSERT_TRUE(read.Ok());
  TAddressList list = CsvAddresses(read.Table, InitialCsvSelection(read.Table, {}, {}));
  // Normalising comes before saving, so the comparison below is with the list in the form that was
  // written.
  NormaliseAddressList(list);
  const TAddressFileLines lines = SplitAddressFileText(FormatAddressBook(list), AddressBookFileLimits());
  ASSERT_TRUE(lines.Ok());
  EXPECT_EQ(ParseAddressBook(lines.Lines), list);
}

}  // namespace
}  // namespace qlx
