/*
 * Pins down how the ini store reads and writes text. Reading tests build a store from bytes or a
 * file, select a section with OpenKey and then ask for names with a default to fall back on.
 * Writing tests fill a store opened for writing and look at the file after the store is gone,
 * since that is when it reaches the disk. The second argument of the constructor and of FromBytes
 * decides whether text without a byte order mark keeps its raw bytes or is converted from the
 * system code page.
 */
#include "foundation/settings/IniFile.h"

#include "foundation/settings/SettingsVersion.h"
#include "platform/CodePages.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace qlx {
namespace {

using platform::Utf8ToUtf16;

// Asks for a scratch folder on each call, so a test that reads its file back must keep the
// returned path instead of calling this twice.
String Scratch(const char* name) { return Utf8ToUtf16(test::MakeScratchFolder() + "/" + name); }

// Writes through a write-mode store and returns the file's bytes.
template <typename Fill>
std::string WriteIni(Fill fill) {
  const String path = Scratch("written.ini");
  {
    // The store has to be destroyed before the file is read below.
    TIniFile ini(path, false, TIniFile::Mode::Write);
    fill(ini);
  }
  // The marker text tells a file that was not written from one that is empty.
  return platform::ReadWholeFile(path).value_or("<missing>");
}

// One lookup in the fixture. Default and Expected are text for all kinds: the loop turns them into
// numbers for Integer and looks at the first character for Bool. Min and Max matter for Integer
// alone.
struct ReadCase {
  const char* Section;
  const char* Name;
  // Inside this struct String names the enumerator and hides the string type of the same name, so
  // the text fields are plain char pointers.
  enum Kind { String, Integer, Bool } Kind;
  int32_t Min, Max;
  const char* Default;
  const char* Expected;
};

TEST(IniFile, ReadQuirksOfTheFixture) {
  const std::string bytes = test::ReadFixture("foundation/fixtures/ini-quirks.ini");
  // Stops here if the fixture could not be read; otherwise the cases that expect their default
  // would pass on an empty store.
  ASSERT_FALSE(bytes.empty());
  auto ini = TIniFile::FromBytes(bytes, true);
  constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  // Two outcomes are easy to confuse. A number outside the bounds is moved to the nearer one, as
  // Big becomes 1000 and Zero becomes 1. Text that gives no usable number, as for NaN, Empty or
  // Huge, returns the caller's default.
  const ReadCase cases[] = {
      // No trimming: the name of "Name = 5" ends in a blank.
      {"Quirks", "Name", ReadCase::Integer, kMin, kMax, "200", "200"},
      {"Quirks", "Name ", ReadCase::String, 0, 0, "-", " 5"},
      // Lines of two characters or fewer are skipped; three are enough.
      {"Quirks", "a", ReadCase::String, 0, 0, "dflt", "dflt"},
      {"Quirks", "b", ReadCase::String, 0, 0, "dflt", "c"},
      // Clamping, and the default returned unclamped.
      {"Quirks", "Int", ReadCase::Integer, 1, 1000, "200", "200"},
      {"Quirks", "Zero", ReadCase::Integer, 1, 1000, "200", "1"},
      {"Quirks", "Big", ReadCase::Integer, 1, 1000, "200", "1000"},
      {"Quirks", "NaN", ReadCase::Integer, 1, 1000, "200", "200"},
      {"Quirks", "Missing", ReadCase::Integer, 1, 1000, "5000", "5000"},
      {"Quirks", "Empty", ReadCase::Integer, 1, 1000, "7", "7"},
      {"Quirks", "Neg", ReadCase::Integer, kMin, kMax, "0", "-7"},
      {"Quirks", "Plus", ReadCase::Integer, kMin, kMax, "0", "12"},
      {"Quirks", "Spaced", ReadCase::Integer, kMin, kMax, "3", "3"},
      {"Quirks", "Huge", ReadCase::Integer, kMin, kMax, "3", "3"},
      // Booleans: true exactly when the text begins with "1".
      {"Quirks", "Bool1x", ReadCase::Bool, 0, 0, "0", "1"},
      {"Quirks", "BoolTrue", ReadCase::Bool, 0, 0, "1", "0"},
      {"Quirks", "Missing", ReadCase::Bool, 0, 0, "1", "1"},
      // The name ends at the first "="; it may be empty.
      {"Quirks", "", ReadCase::String, 0, 0, "-", "empty name"},
      {"Quirks", "Eq", ReadCase::String, 0, 0, "-", "a=b"},
      // Lines before the first header belong to no section.
      {"Quirks", "junk", ReadCase::String, 0, 0, "none", "none"},
      // A repeated header continues the section; names are sorted for the binary search.
      {"Quirks", "Late", ReadCase::String, 0, 0, "-", "continued"},
      {"Quirks", "zeta", ReadCase::String, 0, 0, "-", "last"},
      {"Quirks", "Alpha", ReadCase::String, 0, 0, "-", "first"},
      // Case-sensitive sections and names.
      {"quirks", "Int", ReadCase::Integer, kMin, kMax, "0", "7"},
      {"Quirks", "int", ReadCase::Integer, kMin, kMax, "0", "0"},
      {"QUIRKS", "Int", ReadCase::Integer, kMin, kMax, "0", "0"},
      // The header's last character is dropped without looking at it.
      {"Unclose", "u", ReadCase::String, 0, 0, "-", "1"},
      {"ab", "x", ReadCase::String, 0, 0, "-", "1"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(std::string(c.Section) + "/" + c.Name);
    ini->OpenKey(c.Section);
    switch (c.Kind) {
      case ReadCase::String:
        EXPECT_EQ(ini->ReadString(c.Name, c.Default), c.Expected);
        break;
      case ReadCase::Integer:
        // std::stoi throws on text without a number, so Integer cases need numeric text in both
        // Default and Expected.
        EXPECT_EQ(ini->ReadInteger(c.Name, c.Min, c.Max, std::stoi(c.Default)), std::stoi(c.Expected));
        break;
      case ReadCase::Bool:
        EXPECT_EQ(ini->ReadBool(c.Name, c.Default[0] == '1'), c.Expected[0] == '1');
        break;
    }
  }
  EXPECT_TRUE(ini->KeyExists("Quirks"));
  // The header without a closing bracket loses its last letter, so the section is known as
  // "Unclose".
  EXPECT_FALSE(ini->KeyExists("Unclosed"));
  // Opening an unknown section must leave the previous one; "Int" exists in "Quirks" and would be
  // found if the store had stayed there.
  ini->OpenKey("NoSuchSection");
  EXPECT_EQ(ini->ReadString("Int", "d"), "d");
}

TEST(IniFile, PackedBytesFallBackByteByByte) {
  auto ini = TIniFile::FromBytes(test::ReadFixture("foundation/fixtures/ini-quirks.ini"), true);
  ini->OpenKey("Quirks");
  uint8_t b0 = 0, b1 = 0, b2 = 0, b3 = 0;
  // The stored lowest byte 4 lies above its maximum 3: only that byte takes the default's.
  ini->ReadPackedBytes("Packed", &b0, &b1, &b2, &b3, 0, 0x5F5F0303, 0x4B4B0201);
  // The packed number is taken apart from its lowest byte, each part with its own limits: 0 to 3
  // for b0 and b1, 0 to 0x5F for b2 and b3. So b0 falls back to the 01 of the default, while 0x10
  // and 0x20 stand in place of the default 0x4B.
  EXPECT_EQ(b0, 1);
  EXPECT_EQ(b1, 2);
  EXPECT_EQ(b2, 0x10);
  EXPECT_EQ(b3, 0x20);
  // Targets stop at the first absent one.
  uint8_t only = 0, untouched = 0x77;
  ini->ReadPackedBytes("Packed", &only, nullptr, &untouched, nullptr, 0, 0x5F5F0303, 0x4B4B0201);
  EXPECT_EQ(only, 1);
  // The third target comes after the null one, so its marker value must survive.
  EXPECT_EQ(untouched, 0x77);
}

TEST(IniFile, HexDecodingStopsAtFirstNonDigit) {
  auto ini = TIniFile::FromBytes(test::ReadFixture("foundation/fixtures/ini-quirks.ini"), true);
  ini->OpenKey("Quirks");
  // The version is process-wide; setting it here keeps the result independent of the tests that
  // ran before.
  SetSettingsVersion(kProgramSettingsVersion);
  EXPECT_EQ(ini->ReadBinary("Hex"), (std::vector<uint8_t>{0x0A, 0xFF, 0x10, 0x00, 0x00}));
  EXPECT_TRUE(ini->ReadBinary("Missing").empty());
}

TEST(IniFile, LineEndingsAndByteOrderMark) {
  // A lone CR, a lone LF, CR LF and the end of the text each finish a line. The mark must be
  // removed too, or the first line would not begin with a bracket and section S would be lost.
  auto ini = TIniFile::FromBytes("\xEF\xBB\xBF[S]\rA=1\nB=2\r\nC=3", true);
  ini->OpenKey("S");
  EXPECT_EQ(ini->ReadString("A", ""), "1");
  EXPECT_EQ(ini->ReadString("B", ""), "2");
  EXPECT_EQ(ini->ReadString("C", ""), "3");
}

TEST(IniFile, TextWithoutMarkIsAnsiUnlessRawBytesAreKept) {
  // Fixes the code page, since the conversion below depends on it: in 1252 the byte E9 is é, which
  // becomes C3 A9 in UTF-8.
  platform::SetSystemAnsiCodePage(1252);
  const std::string latin1 = "[S]\r\nV=caf\xE9\r\n";
  auto converted = TIniFile::FromBytes(latin1, false);
  converted->OpenKey("S");
  EXPECT_EQ(converted->ReadString("V", ""), "caf\xC3\xA9");
  auto raw = TIniFile::FromBytes(latin1, true);
  raw->OpenKey("S");
  EXPECT_EQ(raw->ReadString("V", ""), "caf\xE9");
  // The mark says the text is UTF-8 already, so it must not be converted a second time even though
  // raw bytes were not asked for.
  auto marked = TIniFile::FromBytes("\xEF\xBB\xBF[S]\r\nV=caf\xC3\xA9\r\n", false);
  marked->OpenKey("S");
  EXPECT_EQ(marked->ReadString("V", ""), "caf\xC3\xA9");
}

TEST(IniFile, WriteDropsEmptySectionsAndTrailingBreaks) {
  // The expected text also fixes the layout: CR LF after a line, an empty line between sections
  // and no break at the end of the file.
  const std::string text = WriteIni([](TIniFile& ini) {
    ini.OpenKey("Empty");
    ini.OpenKey("Full");
    ini.WriteInteger("N", -3);
    ini.WriteBool("B", true);
    ini.OpenKey("Second");
    ini.WriteString("S", "x");
    ini.OpenKey("Trailing");
  });
  // Only opening another section drops an empty one; the last header stays.
  EXPECT_EQ(text, "[Full]\r\nN=-3\r\nB=1\r\n\r\n[Second]\r\nS=x\r\n\r\n[Trailing]");
}

TEST(IniFile, AValueThatLooksLikeAHeaderIsKept) {
  const std::string text = WriteIni([](TIniFile& ini) {
    ini.OpenKey("Recent");
    // This line starts and ends with a bracket like a header. When "Next" is opened, the check for
    // an empty section must not mistake it for one and remove it.
    ini.WriteString("[1]", "[a.rtf]");
    ini.OpenKey("Next");
    ini.WriteString("N", "1");
  });
  EXPECT_EQ(text, "[Recent]\r\n[1]=[a.rtf]\r\n\r\n[Next]\r\nN=1");
}

TEST(IniFile, ByteOrderMarkOnlyForNonAsciiText) {
  const std::string ascii = WriteIni([](TIniFile& ini) {
    ini.OpenKey("S");
    ini.WriteString("V", "plain");
  });
  EXPECT_EQ(ascii, "[S]\r\nV=plain");
  // The é makes the text non-ASCII, so the file starts with the three bytes EF BB BF, and the wide
  // text itself is stored as UTF-8.
  const std::string wide = WriteIni([](TIniFile& ini) {
    ini.OpenKey("S");
    ini.WriteWideString("V", u"caf\u00e9");
  });
  EXPECT_EQ(wide, "\xEF\xBB\xBF[S]\r\nV=caf\xC3\xA9");
}

TEST(IniFile, LineBreaksInWrittenTextCannotInjectLines) {
  const String path = Scratch("inject.ini");
  // Declared outside the block because the store must be asked while it exists, and the file can
  // be read only after it is gone.
  bool replaced = false;
  {
    TIniFile ini(path, false, TIniFile::Mode::Write);
    ini.OpenKey("S\r\n[Evil");
    // CR LF counts as one break and becomes one blank, as does a lone CR or LF. Left as they are,
    // the breaks would start a section "Injected" with a key "Evil". Section names and key names
    // get the same treatment.
    ini.WriteString("Name", "first\r\n[Injected]\r\nEvil=1\rx\ny");
    ini.WriteString("Two\nLines", "v");
    replaced = ini.ReplacedLineBreaks();
  }
  EXPECT_TRUE(replaced);
  const std::string text = platform::ReadWholeFile(path).value_or("");
  EXPECT_EQ(text, "[S [Evil]\r\nName=first [Injected] Evil=1 x y\r\nTwo Lines=v");
  TIniFile back(path, true, TIniFile::Mode::Read);
  EXPECT_FALSE(back.KeyExists("Injected"));
  back.OpenKey("S [Evil");
  EXPECT_EQ(back.ReadString("Name", ""), "first [Injected] Evil=1 x y");
  EXPECT_EQ(back.ReadString("Two Lines", ""), "v");
}

// What is written goes to the output text and is not indexed for lookup, so even the section just
// opened is unknown and reads give the default.
TEST(IniFile, WriteModeHoldsNoSections) {
  TIniFile ini(Scratch("w.ini"), false, TIniFile::Mode::Write);
  ini.OpenKey("S");
  ini.WriteString("V", "1");
  EXPECT_FALSE(ini.KeyExists("S"));
  EXPECT_EQ(ini.ReadString("V", "d"), "d");
}

TEST(IniFile, MissingFileReadsDefaults) {
  TIniFile ini(Scratch("none.ini"), true, TIniFile::Mode::Read);
  EXPECT_FALSE(ini.KeyExists("S"));
  ini.OpenKey("S");
  // A missing file is no error. The default 99 lies above the maximum of 10 and still comes back
  // as it is.
  EXPECT_EQ(ini.ReadInteger("V", 0, 10, 99), 99);
}

TEST(IniFile, WriteReplacesTheOldFile) {
  const String path = Scratch("replace.ini");
  // The old section must be gone afterwards: a write-mode store starts empty and does not merge
  // with the file.
  ASSERT_TRUE(platform::ReplaceFileAtomically(path, "[Old]\r\nX=1"));
  {
    TIniFile ini(path, false, TIniFile::Mode::Write);
    ini.OpenKey("New");
    ini.WriteString("Y", "2");
  }
  EXPECT_EQ(platform::ReadWholeFile(path).value_or(""), "[New]\r\nY=2");
}

// Another program's ini parser reads what we write: sections, plain and non-ASCII values,
// and a value whose line break was replaced.
TEST(IniFile, PythonConfigParserReadsWrittenFile) {
  const String path = Scratch("python.ini");
  {
    TIniFile ini(path, false, TIniFile::Mode::Write);
    ini.OpenKey("General");
    ini.WriteInteger("Flags", 620837361);
    ini.WriteWideString("UsrName", u"Ren\u00e9e \U0001F600");
    ini.WriteString("HRProps", "{\\sp{\\sn fillColor}{\\sv 8421504}}");
    ini.OpenKey("Edit");
    ini.WriteString("Multi", "one\r\ntwo");
    ini.WriteString("Percent", "%1 50%");
  }
  // Interpolation is off because the percent signs in a value would be expanded, optionxform keeps
  // the case of the names, and utf-8-sig accepts the byte order mark. The script uses single
  // quotes throughout because the shell gets it in double quotes.
  const std::string script =
      "import configparser,sys; c=configparser.ConfigParser(interpolation=None, strict=False); "
      "c.optionxform=str; c.read(sys.argv[1], encoding='utf-8-sig'); "
      "sys.stdout.buffer.write('|'.join([c['General']['Flags'], c['General']['UsrName'], "
      "c['General']['HRProps'], c['Edit']['Multi'], c['Edit']['Percent'], str(len(c.sections()))]).encode('utf-8'))";
  // Needs python3 on the search path. The path stands in single quotes, so the scratch folder's
  // name must not contain one.
  const std::string command = "python3 -c \"" + script + "\" '" + platform::Utf16ToUtf8(path) + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  // The exit status is zero only if the script ran to its end, so a parse error in Python shows up
  // here.
  ASSERT_EQ(::pclose(pipe), 0) << output;
  // The last field is the number of sections, General and Edit. The literal is split before "e"
  // because that letter would be read as part of the hex escape.
  EXPECT_EQ(output, "620837361|Ren\xC3\xA9" "e \xF0\x9F\x98\x80|{\\sp{\\sn fillColor}{\\sv 8421504}}|one two|%1 50%|2");
}

}  // namespace
}  // namespace qlx
