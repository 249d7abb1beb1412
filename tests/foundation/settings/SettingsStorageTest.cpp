/*
 * Exercises reading and writing of settings through the plain base store and the INI store, using
 * INI text held in memory or a scratch file that is written and then checked. The settings
 * version, ANSI code page and relocation context are shared by the whole program, so the fixture
 * sets them before each test. Tests then change the version or the context midway to show that the
 * same stored data reads differently. Opening a key comes before reading or writing values in it.
 */
#include "foundation/settings/SettingsStorage.h"

#include "foundation/settings/IniFile.h"
#include "foundation/settings/RelocatablePaths.h"
#include "foundation/settings/SettingsVersion.h"
#include "platform/CodePages.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// Restores the program-wide state the tests change.
class SettingsStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSettingsVersion(kProgramSettingsVersion);
    platform::SetSystemAnsiCodePage(1252);
    SetRelocationContext({});
  }
  void TearDown() override {
    // Zero stands for no known version; EffectiveSettingsVersion then answers
    // kProgramSettingsVersion.
    SetSettingsVersion(0);
    SetRelocationContext({});
  }
};

TEST_F(SettingsStorageTest, NullStoreAnswersDefaults) {
  // The base class used directly holds nothing: reads hand back the caller's default and writes
  // are dropped.
  TSettingsStorage store;
  EXPECT_FALSE(store.KeyExists("General"));
  store.OpenKey("General");
  // The last argument is the default, and it comes back as given although it lies outside 1 to 5.
  EXPECT_EQ(store.ReadInteger("X", 1, 5, 99), 99);
  EXPECT_TRUE(store.ReadBool("X", true));
  EXPECT_EQ(store.ReadWideString("X", u"d\u00e9f"), u"d\u00e9f");
  EXPECT_TRUE(store.ReadBinary("X").empty());
  uint8_t fixed[2] = {};
  const uint8_t fallback[2] = {7, 8};
  store.ReadBinaryFixed("X", fixed, 2, fallback);
  EXPECT_EQ(fixed[1], 8);
  store.WriteString("X", "ignored");
}

TEST_F(SettingsStorageTest, SubKeysNestAndUnwind) {
  TSettingsStorage store;
  store.SetKeyPath("\\Base\\");
  // Sub key names bring their own trailing backslash, so the path grows by plain appending.
  // Closing removes one whole name at a time and stops at the path given to SetKeyPath.
  store.OpenSubKey("Sounds\\");
  store.OpenSubKey("Inner\\");
  EXPECT_EQ(store.KeyPath(), "\\Base\\Sounds\\Inner\\");
  store.CloseSubKey();
  store.CloseSubKey();
  store.CloseSubKey();  // one too many is harmless
  EXPECT_EQ(store.KeyPath(), "\\Base\\");
}

struct WideCase {
  const char* Label;
  int32_t Version;
  std::string Stored;
  String Expected;
};

TEST_F(SettingsStorageTest, WideStringsByVersion) {
  // Version 40100000 decodes by the ANSI code page, 40200000 and later as UTF-8, and 0 counts as
  // the program's own version. In the surrogate case ED A0 BD is D83D and ED B8 80 is DE00, which
  // join into U+1F600. Each undecodable byte gives its own U+FFFD, so the cut-off E2 82 yields
  // two.
  const WideCase cases[] = {
      {"utf-8", 40200000, "caf\xC3\xA9", u"caf\u00e9"},
      // Older writers encoded each UTF-16 unit by itself, surrogates too.
      {"separate surrogates", 40200000, "\xED\xA0\xBD\xED\xB8\x80", u"\U0001F600"},
      {"four-byte sequence", 40309003, "a\xF0\x9F\x98\x80z", u"a\U0001F600z"},
      {"stray byte", 40309003, "a\xFFz", u"a\uFFFDz"},
      {"truncated sequence", 40309003, "a\xE2\x82", u"a\uFFFD\uFFFD"},
      {"ansi before utf-8", 40100000, "caf\xE9", u"caf\u00e9"},
      {"no version reads utf-8", 0, "caf\xC3\xA9", u"caf\u00e9"},
  };
  for (const WideCase& c : cases) {
    SCOPED_TRACE(c.Label);
    SetSettingsVersion(c.Version);
    auto ini = TIniFile::FromBytes("[S]\r\nV=" + c.Stored + "\r\nEmpty=\r\n", true);
    ini->OpenKey("S");
    EXPECT_EQ(ini->ReadWideString("V", u"default"), c.Expected);
    // An empty stored value is empty, not the default.
    EXPECT_EQ(ini->ReadWideString("Empty", u"default"), u"");
    EXPECT_EQ(ini->ReadWideString("Missing", u"default"), u"default");
  }
}

TEST_F(SettingsStorageTest, LongStringsInChunksBeforeVersion40200004) {
  // The same bytes serve both layouts: newer versions take the value from the open key, while
  // older ones treat the name as a section holding Count and numbered chunks.
  const std::string file =
      "[General]\r\nSavedSearches=whole\r\n"
      "[SavedSearches]\r\nCount=3\r\n0=abc\r\n1=def\r\n2=ghi\r\n"
      "[Broken]\r\nCount=2147483647\r\n0=only\r\n"
      "[Negative]\r\nCount=-1\r\n0=x\r\n";
  auto ini = TIniFile::FromBytes(file, true);
  SetSettingsVersion(kVersionNewSections);
  ini->OpenKey("General");
  EXPECT_EQ(ini->ReadLongString("SavedSearches", "d"), "whole");
  // The version is looked up at read time, so the store already parsed now joins chunks 0, 1 and 2
  // and ignores "whole" under General.
  SetSettingsVersion(40200003);
  ini->OpenKey("General");
  EXPECT_EQ(ini->ReadLongString("SavedSearches", "d"), "abcdefghi");
  // A damaged count ends at the first missing chunk instead of reading for ever.
  EXPECT_EQ(ini->ReadLongString("Broken", "d"), "only");
  // A negative count reads no chunk, even though chunk 0 exists, and gives the default just as an
  // absent section does.
  EXPECT_EQ(ini->ReadLongString("Negative", "d"), "d");
  EXPECT_EQ(ini->ReadLongString("Absent", "d"), "d");
}

TEST_F(SettingsStorageTest, BinaryAndFixedBinary) {
  const String path = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/bin.ini");
  const uint8_t bytes[] = {0x00, 0xAB, 0x7F, 0xFF};
  {
    // The block ends the writer's life before the file is read back; there is no explicit save
    // call, so the values must be on disk by then.
    TIniFile ini(path, false, TIniFile::Mode::Write);
    ini.OpenKey("S");
    ini.WriteBinary("B", bytes, sizeof bytes);
    ini.WriteString("Upper", "0A0B");
  }
  TIniFile ini(path, true, TIniFile::Mode::Read);
  ini.OpenKey("S");
  // Each byte is stored as two lower-case hex digits, but reading accepts upper case too, as
  // "0A0B" shows below.
  EXPECT_EQ(ini.ReadStringOrEmpty("B"), "00ab7fff");
  EXPECT_EQ(ini.ReadBinary("B"), std::vector<uint8_t>(bytes, bytes + 4));
  uint8_t fixed[2] = {};
  const uint8_t fallback[2] = {1, 2};
  ini.ReadBinaryFixed("Upper", fixed, 2, fallback);
  EXPECT_EQ(fixed[0], 0x0A);
  EXPECT_EQ(fixed[1], 0x0B);
  ini.ReadBinaryFixed("B", fixed, 2, fallback);  // wrong length gives the default
  EXPECT_EQ(fixed[0], 1);
}

TEST_F(SettingsStorageTest, ConditionalWrites) {
  const String path = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/cond.ini");
  {
    TIniFile ini(path, false, TIniFile::Mode::Write);
    ini.OpenKey("S");
    // The last argument is the default; a value equal to it leaves no entry in the file.
    ini.WriteIntegerIfChanged("Same", 5, 5);
    ini.WriteIntegerIfChanged("Changed", 6, 5);
    ini.WriteIntegerIfNonZero("Zero", 0);
    ini.WriteStringIfNonEmpty("EmptyS", "");
    ini.WriteWideStringIfNonEmpty("EmptyW", u"");
    ini.WriteStringIfChanged("SameS", "a", "a");
    ini.WriteWideStringIfChanged("ChangedW", u"\u00e9", u"e");
    const uint8_t b0 = 1, b1 = 2;
    // The first byte is the lowest and null pointers count as zero: 1 + 2 * 256 is 0x0201, equal
    // to the default and so skipped. Swapped, 2 + 1 * 256 gives the 258 expected below.
    ini.WritePackedBytes("PackedSame", &b0, &b1, nullptr, nullptr, 0x0201);
    ini.WritePackedBytes("PackedChanged", &b1, &b0, nullptr, nullptr, 0x0201);
  }
  // Comparing the whole file proves that the skipped keys are absent, and also fixes the byte
  // order mark, the CR LF between lines and the lack of a final break. An unreadable file becomes
  // "" and fails here.
  EXPECT_EQ(platform::ReadWholeFile(path).value_or(""),
            "\xEF\xBB\xBF[S]\r\nChanged=6\r\nChangedW=\xC3\xA9\r\nPackedChanged=258");
}

TEST_F(SettingsStorageTest, RelocatablePaths) {
  // The first folder ends in a slash, which "%" replaces along with it; the second has none, so
  // the slash stays after "%%".
  SetRelocationContext({u"/home/a/Documents/Quillora/", u"/media/usb", true, false});
  struct Case {
    String Path;
    String Stored;
  };
  // A prefix must end at a folder boundary, which is why /media/usb2 is not taken for /media/usb.
  // Paths outside both folders are stored whole and must expand to themselves.
  const Case cases[] = {
      {u"/home/a/Documents/Quillora/Templates/x.rtf", u"%Templates/x.rtf"},
      // Paths are case-sensitive here: another case is another folder.
      {u"/home/a/documents/quillora/x.rtf", u"/home/a/documents/quillora/x.rtf"},
      {u"/media/usb/Docs/a.rtf", u"%%/Docs/a.rtf"},
      {u"/media/usb2/a.rtf", u"/media/usb2/a.rtf"},
      {u"/srv/a.rtf", u"/srv/a.rtf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Path));
    EXPECT_EQ(MakeRelocatablePath(c.Path), c.Stored);
    EXPECT_EQ(ExpandRelocatablePath(c.Stored), c.Path);
  }
  // A portable copy started from another mount point finds its files there.
  SetRelocationContext({u"/home/b/Q/", u"/media/other", true, false});
  EXPECT_EQ(ExpandRelocatablePath(u"%%/Docs/a.rtf"), u"/media/other/Docs/a.rtf");
  EXPECT_EQ(ExpandRelocatablePath(u"%Templates/x.rtf"), u"/home/b/Q/Templates/x.rtf");
  // An installed copy never stores drive-relative paths.
  SetRelocationContext({u"/home/b/Q/", u"/media/other", false, false});
  EXPECT_EQ(MakeRelocatablePath(u"/media/other/a"), u"/media/other/a");
}

TEST_F(SettingsStorageTest, SettingsVersionFromGeneralOrInternal) {
  auto both = TIniFile::FromBytes("[General]\r\nLastRunVer=40300000\r\n[Internal]\r\nLastRunVer=40100000\r\n", true);
  // General wins when both sections hold a version; Internal is consulted only when General has
  // none.
  EXPECT_EQ(ReadSettingsVersion(*both), 40300000);
  auto old = TIniFile::FromBytes("[Internal]\r\nLastRunVer=40100000\r\n", true);
  EXPECT_EQ(ReadSettingsVersion(*old), 40100000);
  // ReadSettingsVersion also makes its result the current program-wide version.
  EXPECT_EQ(EffectiveSettingsVersion(), 40100000);
  TSettingsStorage none;
  // A store without a version resets the 40100000 left by the previous read to 0, which brings
  // back the program's own version.
  EXPECT_EQ(ReadSettingsVersion(none), 0);
  EXPECT_EQ(EffectiveSettingsVersion(), kProgramSettingsVersion);
}

}  // namespace
}  // namespace qlx
