/*
 * Checks how keyboard layouts are read from XKB files and how text typed under one layout is
 * turned into what the same keys give under another. The first fixture works through the
 * program-wide layout manager: a test sets the data folder and the installed languages, calls
 * LoadLayouts, and then asks by layout index. The second fixture writes a small data folder and
 * calls the symbols and rules readers directly, so it leaves the manager alone. Key positions are
 * the shared ground: a reader fills a plain and a shifted character for each key index, and the
 * tests look at those slots.
 */
#include "foundation/text/KeyboardLayouts.h"
#include "foundation/text/XkbLayouts.h"

#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qlx {
namespace {

// Windows language identifiers: the low ten bits are the language and the bits above them the
// regional form, so 0x0407 is language 7 with form 1, and the Austrian 0x0C07 further down is
// language 7 with form 3.
constexpr uint16_t kGerman = 0x0407, kFrench = 0x040C, kUsEnglish = 0x0409;

// Key indexes of the layout tables.
constexpr std::size_t kKeyQ = 13, kKeyW = 14, kKeyY = 18, kKeySemicolon = 35, kKeyA = 26, kKeyZ = 37;

// Goes one UTF-16 unit at a time, so no character depends on its neighbours. `from` and `to` are
// layout indexes in the manager and not language identifiers, and they hold only until the next
// LoadLayouts.
std::u16string Translated(const std::u16string& text, int32_t from, int32_t to) {
  std::u16string out;
  for (char16_t c : text) out += LayoutManager().TranslateChar(c, from, to);
  return out;
}

// Returns the first match, or -1, which also fails the "at least 2" check below, where indexes 0
// and 1 are taken by German and French.
int32_t IndexOfCaption(const std::u16string& caption) {
  for (int32_t i = 0; i < LayoutManager().Count(); ++i)
    if (LayoutManager().Caption(i) == caption) return i;
  return -1;
}

class KeyboardLayoutDataTest : public testing::Test {
 protected:
  // The reload comes last: run before the two setters, it would fill the manager from this test's
  // settings and carry them into the next test.
  void TearDown() override {
    SetKeyboardLayoutData({});
    SetInstalledKeyboardLayouts({});
    LayoutManager().LoadLayouts();
  }
};

// The desktop's own data (xkb-data): its German and French layouts convert text typed with
// the wrong one, and the list holds the desktop's other layouts under their own names.
TEST_F(KeyboardLayoutDataTest, TheDesktopsLayoutsConvertBetweenGermanAndFrench) {
  ASSERT_TRUE(platform::FileExists(SystemXkbDataFolder() + u"/symbols/de")) << "xkb-data is installed";
  // The order given here is the order of the indexes: German becomes 0 and French 1, which the
  // conversions below rely on.
  SetInstalledKeyboardLayouts({kGerman, kFrench});
  LayoutManager().LoadLayouts();
  ASSERT_GE(LayoutManager().SwitchingCount(), 2);
  EXPECT_EQ(LayoutManager().Language(0), kGerman);
  EXPECT_EQ(LayoutManager().Language(1), kFrench);
  EXPECT_EQ(LayoutManager().Caption(0), u"German");
  EXPECT_EQ(LayoutManager().Caption(1), u"French");
  // The top-row letters, the home row's umlauts, a digit row key and Shift.
  EXPECT_EQ(Translated(u"qwertz\u00f6\u00e4", 0, 1), u"azertym\u00f9");
  // The digit key gives 1 on the German layout and & on the French one, both without Shift. The
  // capitals stay on the Shift level, and the sixth letter key turns Z into Y.
  EXPECT_EQ(Translated(u"1QWERTZ", 0, 1), u"&AZERTY");
  EXPECT_EQ(Translated(u"azertym\u00f9", 1, 0), u"qwertz\u00f6\u00e4");
  // A dead key types its accent: German's key left of 1 is the circumflex, French's is ².
  EXPECT_EQ(Translated(u"^", 0, 1), u"\u00b2");
  EXPECT_GT(LayoutManager().Count(), 20) << "the desktop has many more layouts";
  for (const char16_t* name : {u"English (US)", u"Russian", u"Greek", u"Czech", u"Swedish"})
    EXPECT_GE(IndexOfCaption(name), 2) << platform::Utf16ToUtf8(name);
  const int32_t russian = IndexOfCaption(u"Russian");
  EXPECT_EQ(LayoutManager().Language(russian), 0x0419);
}

// Without the data the program's own five tables serve, named by their languages.
TEST_F(KeyboardLayoutDataTest, MissingDataFallsBackToTheShippedTables) {
  // The scratch folder exists but nothing creates no-xkb under it, so the reader finds no data
  // there.
  SetKeyboardLayoutData(platform::Utf8ToUtf16(test::MakeScratchFolder() + "/no-xkb"));
  SetInstalledKeyboardLayouts({kUsEnglish, kGerman});
  LayoutManager().LoadLayouts();
  EXPECT_EQ(LayoutManager().Count(), 5);
  // All five tables are loaded, yet only the two installed languages count for switching.
  EXPECT_EQ(LayoutManager().SwitchingCount(), 2);
  // The key that types y on the US layout types z on the German one, and the semicolon key types
  // ö; e, b, r and a sit on the same keys in both.
  EXPECT_EQ(Translated(u"yebra;", 0, 1), u"zebra\u00f6");
  EXPECT_TRUE(HasKeyboardLayoutTable(0x0419));
  EXPECT_FALSE(HasKeyboardLayoutTable(0x0411));
}

// A small data folder of our own: includes (chained, with variants, without ';'), augment,
// NoSymbol (which keeps what an included block gave),
// the symbols[Group1]= form with a type before it, a second group that is not read, keysyms
// by name, number and code point, comments; and hostile files that must not reach outside the
// folder, loop or be read whole when huge.
class XkbDataFolderTest : public testing::Test {
 protected:
  // The two subfolders must exist before a test writes "symbols/..." or "rules/..." into them.
  void SetUp() override {
    Root = test::MakeScratchFolder() + "/xkb";
    ASSERT_TRUE(platform::CreateDirectories(platform::Utf8ToUtf16(Root + "/symbols")));
    ASSERT_TRUE(platform::CreateDirectories(platform::Utf8ToUtf16(Root + "/rules")));
  }
  // `name` is relative to Root. A failed ASSERT in a helper ends only the helper, so the test body
  // would still go on.
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(Root + "/" + name), text));
  }
  String RootFolder() const { return platform::Utf8ToUtf16(Root); }
  std::string Root;
};

// Blocks are applied in file order, so the expected characters follow from what each later line
// overrides, keeps or only adds.
TEST_F(XkbDataFolderTest, IncludesVariantsAndKeysymForms) {
  Write("symbols/base", R"xkb(// the shared letters
default partial alphanumeric_keys
xkb_symbols "basic" {
    key <AD01> { [ q, Q ] };
    key <AD02> { [ w, W ] };
    key <AC01> { [ a, A ] };
};
partial xkb_symbols "other" {
    key <AD01> { [ x, X ] };
};
)xkb");
  // "main" carries the default mark although "first" stands before it, so a reader that simply
  // takes the first block would give 1 on the Q key.
  Write("symbols/mine", R"xkb(xkb_symbols "first" {
    key <AD01> { [ 1, exclam ] };
};
default xkb_symbols "main" {
    include "base"
    include "base(other)" # a comment with "quotes" and a ; in it
    augment key <AC01> { [ b, B ] };
    key <AD01> { [ NoSymbol, NoSymbol, ae ] };
    key <AD02> { type[Group1] = "FOUR_LEVEL", symbols[Group1] = [ adiaeresis, U20AC ], symbols[Group2] = [ z, Z ] };
    key <AD06> { [ 0x1000416, 0x41 ] };
    key <AC10> { [ dead_acute, dead_grave ] };
    key <AB01> { [ NoSymbol ] };
    key <AB02> { [ Cyrillic_io ] };
    key <FK01> { [ F1 ] };
};
)xkb");
  TKeyboardLayout layout;
  // With no variant named, the block marked default is read.
  ASSERT_TRUE(ReadXkbSymbols(RootFolder(), "mine", "", layout));
  // The Q key goes from q to x through the second include, and the two NoSymbol entries then leave
  // x and X in place. The third level, ae, reaches neither slot.
  EXPECT_EQ(layout.Plain[kKeyQ], u'x') << "the variant's key over the basic block's, NoSymbol over both";
  EXPECT_EQ(layout.Shifted[kKeyQ], u'X');
  EXPECT_EQ(layout.Plain[kKeyA], u'a') << "augment leaves a defined key";
  // The base block gave w and W; the symbols[Group1] form replaces them with ä and the euro sign,
  // and the z of Group2 must not show up here.
  EXPECT_EQ(layout.Plain[kKeyW], 0x00E4);
  EXPECT_EQ(layout.Shifted[kKeyW], 0x20AC);
  // A keysym number from 0x1000000 up is that offset plus a Unicode code point, so 0x1000416 is
  // U+0416. Below 0x100 the number is the Latin-1 character itself, so 0x41 is A.
  EXPECT_EQ(layout.Plain[kKeyY], 0x0416);
  EXPECT_EQ(layout.Shifted[kKeyY], u'A');
  // Dead keys are stored as the accent standing alone, which lets them be converted like other
  // characters.
  EXPECT_EQ(layout.Plain[kKeySemicolon], 0x00B4);
  EXPECT_EQ(layout.Shifted[kKeySemicolon], u'`');
  // No include defines this key, so NoSymbol has nothing to keep and the slot stays without a
  // character.
  EXPECT_EQ(layout.Plain[kKeyZ], kNoLayoutCharacter);
  EXPECT_EQ(layout.Plain[kKeyZ + 1], 0x0451) << "a key of one level gives it with Shift too";
  EXPECT_EQ(layout.Shifted[kKeyZ + 1], 0x0451);
  TKeyboardLayout first;
  ASSERT_TRUE(ReadXkbSymbols(RootFolder(), "mine", "first", first));
  EXPECT_EQ(first.Plain[kKeyQ], u'1');
  EXPECT_EQ(first.Shifted[kKeyQ], u'!');
  TKeyboardLayout none;
  // An unknown variant in a file that exists and an absent file both report failure.
  EXPECT_FALSE(ReadXkbSymbols(RootFolder(), "mine", "absent", none));
  EXPECT_FALSE(ReadXkbSymbols(RootFolder(), "absent", "", none));
}

TEST_F(XkbDataFolderTest, HostileFilesStayInsideTheirBounds) {
  // The block includes itself twice, once as the default and once by name. Reading must end and
  // still take the key that follows the includes.
  Write("symbols/loop", R"xkb(default xkb_symbols "basic" { include "loop" include "loop(basic)" key <AD01> { [ q, Q ] }; };)xkb");
  // An include that climbs out of the folder, one with an absolute path and one with an unclosed
  // bracket are passed over, while the key after them still counts.
  Write("symbols/escape", R"xkb(default xkb_symbols "basic" { include "../rules/evdev.xml" include "/etc/passwd" include "a+b(c" key <AD01> { [ e, E ] }; };)xkb");
  // The block at the front is well formed, and 2 MiB of blanks follow it, so the refusal below
  // comes from the size and not from the syntax.
  Write("symbols/huge", "default xkb_symbols \"basic\" { key <AD01> { [ h, H ] }; };" + std::string(2u << 20, ' '));
  Write("symbols/broken", "default xkb_symbols \"basic\" { key <AD01> { [ q, Q ] ; key <AD02 { [ [ [ ");
  TKeyboardLayout loop;
  ASSERT_TRUE(ReadXkbSymbols(RootFolder(), "loop", "", loop));
  EXPECT_EQ(loop.Plain[kKeyQ], u'q');
  TKeyboardLayout escape;
  ASSERT_TRUE(ReadXkbSymbols(RootFolder(), "escape", "", escape));
  EXPECT_EQ(escape.Plain[kKeyQ], u'e');
  TKeyboardLayout huge;
  EXPECT_FALSE(ReadXkbSymbols(RootFolder(), "huge", "", huge));
  TKeyboardLayout broken;
  // The result is left unchecked on purpose of scope: what matters is that the call returns and
  // that the unfinished second key gives no character.
  ReadXkbSymbols(RootFolder(), "broken", "", broken);
  EXPECT_EQ(broken.Plain[kKeyW], kNoLayoutCharacter);
  // Names passed in by the caller are held to the folder just as includes are.
  for (const char* name : {"../rules/evdev.xml", "/etc/passwd", ""}) {
    TKeyboardLayout outside;
    EXPECT_FALSE(ReadXkbSymbols(RootFolder(), name, "", outside)) << name;
  }
}

TEST_F(XkbDataFolderTest, TheRulesNameTheLayoutsAndTheirLanguages) {
  // The first layout also lists a variant, which must not become an entry of its own: the next
  // result has to be the Austrian layout.
  Write("rules/evdev.xml", R"xkb(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xkbConfigRegistry SYSTEM "xkb.dtd">
<xkbConfigRegistry version="1.1">
  <modelList/>
  <layoutList>
    <layout><configItem><name>aa</name><description>First Layout</description>
      <languageList><iso639Id>deu</iso639Id></languageList></configItem>
      <variantList><variant><configItem><name>v</name><description>A variant</description></configItem></variant></variantList>
    </layout>
    <layout><configItem><name>at</name><description>Second (Austria)</description>
      <languageList><iso639Id>deu</iso639Id></languageList></configItem></layout>
    <layout><configItem><name>../x</name><description>Outside</description></configItem></layout>
    <layout><configItem><name>empty</name><description>No keys</description></configItem></layout>
    <layout><configItem><name>zz</name><description>Unknown language</description>
      <languageList><iso639Id>xyz</iso639Id></languageList></configItem></layout>
  </layoutList>
</xkbConfigRegistry>
)xkb");
  Write("symbols/aa", R"xkb(default xkb_symbols "basic" { key <AD01> { [ q, Q ] }; };)xkb");
  Write("symbols/at", R"xkb(default xkb_symbols "basic" { include "aa" key <AD02> { [ w, W ] }; };)xkb");
  Write("symbols/empty", R"xkb(default xkb_symbols "basic" { key <FK01> { [ F1 ] }; };)xkb");
  Write("symbols/zz", R"xkb(default xkb_symbols "basic" { key <AD01> { [ z, Z ] }; };)xkb");
  const std::vector<TKeyboardLayout> layouts = ReadXkbLayouts(RootFolder());
  // Three of five remain, in the order of the rules. "../x" is dropped, and so is "empty", whose
  // one key, F1, types no character.
  ASSERT_EQ(layouts.size(), 3u);
  EXPECT_EQ(layouts[0].Name, "aa");
  EXPECT_EQ(layouts[0].Caption, u"First Layout");
  EXPECT_EQ(layouts[0].Language, 0x0407);
  EXPECT_EQ(layouts[1].Caption, u"Second (Austria)");
  EXPECT_EQ(layouts[1].Language, 0x0C07) << "the layout's name is the country";
  EXPECT_EQ(layouts[1].Plain[kKeyQ], u'q');
  EXPECT_EQ(layouts[1].Plain[kKeyW], u'w');
  // An unknown language code costs the layout its language, not its place in the list.
  EXPECT_EQ(layouts[2].Language, 0);
  EXPECT_TRUE(ReadXkbLayouts(RootFolder() + u"/nothing").empty());
}

}  // namespace
}  // namespace qlx
