/*
 * Tests styles from a single record up to whole lists: resolving a style through its bases, the
 * built-in styles and their names, edits that renumber links, and importing between lists. Links
 * such as BasedOn and Next are positions in the owning list, so deleting or importing has to
 * translate them, and resolving must cope with links that loop or lead nowhere. The built-in
 * styles come from a TStyleManager, which some functions reach through a globally installed
 * instance. Message boxes are replaced by scripted answers, so the import dialogue runs without a
 * user.
 */
#include "engine/model/formats/Style.h"

#include "engine/model/formats/AutoList.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/formats/StyleManager.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Unicode.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

// An arbitrary number; the tests compare it and do not depend on a real font behind it.
constexpr int32_t kArialHandle = 7;
// The indent fields as plain indexes, which the paragraph accessors accept as well as TParProp.
constexpr int kFirst = static_cast<int>(TParProp::FirstIndent);
constexpr int kLeft = static_cast<int>(TParProp::LeftIndent);

int32_t Par(const TParFormat& f, TParProp p) { return GetParFormatField(f, p); }

// basedOn is a position in the list and is stored unchecked, so a test can name a style that is
// added later, or one that never exists, to build loops and dangling links.
TStyle& AddStyle(TStyleList& list, StringView name, int32_t basedOn = kNoStyle) {
  auto s = std::make_unique<TStyle>(&list);
  s->Name = String(name);
  s->DisplayName = String(name);
  s->BasedOn = basedOn;
  // Taken before the move because s is empty afterwards. The style itself stays at its address
  // when ownership passes to the list, so callers can go on using the reference.
  TStyle& ref = *s;
  list.AddStyle(std::move(s));
  return ref;
}

using test::TScriptedBoxes;

class StyleTest : public testing::Test {
 protected:
  void SetUp() override { InitEngineGlobals(0x0409); }
};

// ---------------------------------------------------------------------------- resolving

TEST_F(StyleTest, ResolvesAlongTheBasedOnChainRootFirst) {
  TStyleList list;
  TStyle& normal = AddStyle(list, u"Normal");
  normal.CharFormat[TCharProp::Font] = kArialHandle;
  normal.CharFormat[TCharProp::Size] = 20;
  normal.CharFormat[TCharProp::Language] = 0x040C;
  TStyle& heading = AddStyle(list, u"Heading 1", 0);
  heading.CharFormat[TCharProp::Bold] = 1;
  heading.CharFormat[TCharProp::Size] = 32;
  SetParFormatField(heading.ParFormat, TParProp::OutlineLevel, 0);
  SetParFormatField(heading.ParFormat, TParProp::LeftIndent, 720);
  SetParFormatField(heading.ParFormat, TParProp::FirstIndent, -360);
  SetParFormatField(heading.ParFormat, TParProp::SpaceAfter, 60);
  TStyle& leaf = AddStyle(list, u"Leaf", 1);
  // Setting just the first-line indent also changes the resolved left indent. The base hangs by
  // 360 from a left indent of 720, so removing the hanging part leaves 720 - 360 = 360.
  SetParFormatField(leaf.ParFormat, TParProp::FirstIndent, 0);
  leaf.CharFormat[TCharProp::Italic] = 1;

  TCharFormat c;
  TParFormat p;
  // Flags 0 start from the engine defaults and then apply Normal, Heading 1 and Leaf in that
  // order, so the size goes from 20 to 32 and Leaf has the last word.
  ResolveStyleFormats(leaf, &c, &p, 0);
  EXPECT_EQ(c[TCharProp::Font], kArialHandle);
  EXPECT_EQ(c[TCharProp::Size], 32);  // the nearer base wins
  EXPECT_EQ(c[TCharProp::Bold], 1);
  EXPECT_EQ(c[TCharProp::Italic], 1);
  EXPECT_EQ(c[TCharProp::Color], static_cast<int32_t>(kColorAuto));  // from the engine default
  // Normal sets a language, but it is dropped unless KeepLanguage is passed, as the second call
  // does.
  EXPECT_EQ(c[TCharProp::Language], kUndefined32);
  EXPECT_EQ(Par(p, TParProp::LeftIndent), 360);  // the base's hanging part taken out
  EXPECT_EQ(Par(p, TParProp::FirstIndent), 0);
  EXPECT_EQ(Par(p, TParProp::SpaceAfter), 60);
  // The resolved record names the style it came from by its position, here 2 for Leaf.
  EXPECT_EQ(Par(p, TParProp::Style), 2);
  EXPECT_EQ(Par(p, TParProp::OutlineLevel), 9);  // not inherited from "Heading 1"
  EXPECT_EQ(Par(p, TParProp::ListLevel), 0);
  EXPECT_EQ(Par(p, TParProp::WidowControl), 0);
  EXPECT_EQ(Par(p, TParProp::TableLevel), kUndefined32);

  // Either output may be null when just the other half is wanted.
  ResolveStyleFormats(leaf, &c, nullptr, ResolveFlag::KeepLanguage);
  EXPECT_EQ(c[TCharProp::Language], 0x040C);

  // Starting from undefined shows what the chain itself specifies: the colour, which no style here
  // sets, stays undefined instead of becoming automatic.
  ResolveStyleFormats(leaf, &c, &p, ResolveFlag::FromUndefined);
  EXPECT_EQ(c[TCharProp::Color], kUndefined32);
  EXPECT_EQ(Par(p, TParProp::OutlineLevel), kUndefined32);
  EXPECT_EQ(Par(p, TParProp::ListLevel), kUndefined32);
}

// The indents merge as a pair; U stands for undefined.
TEST_F(StyleTest, MergesIndentsAsAPair) {
  constexpr int32_t U = kUndefined32;
  struct Case {
    const char* what;
    int32_t aFirst, aLeft, bFirst, bLeft, first, left;
  };
  // A negative first-line indent is a hanging part contained in the left indent, so changing one
  // value shifts the other. Replacing -360 by 0 gives 720 - 360 = 360; replacing 100 by -240 gives
  // 720 + 240 = 960; a new left indent of 500 under a kept -240 becomes 740. The undefined marker
  // must not be mistaken for a hanging indent, which the rows with U as first indent check.
  const Case cases[] = {
      {"both defined in b", -100, 500, 200, 300, 200, 300},
      {"neither in a", U, U, U, 400, U, 400},
      {"hanging replaced by positive first", -360, 720, 0, U, 0, 360},
      {"positive replaced by hanging", 100, 720, -240, U, -240, 960},
      {"first only, a's left undefined", -360, U, -200, U, -200, U},
      {"left only keeps a's hanging part", -240, 1000, U, 500, -240, 740},
      {"left only, undefined first is not negative", U, 300, U, 500, U, 500},
      {"b defines nothing", -240, 500, U, U, -240, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TParFormat a, b;
    MakeParFormatUndefined(a);
    MakeParFormatUndefined(b);
    SetParFormatField(a, kFirst, c.aFirst);
    SetParFormatField(a, kLeft, c.aLeft);
    SetParFormatField(b, kFirst, c.bFirst);
    SetParFormatField(b, kLeft, c.bLeft);
    // An ordinary field in the same merge, to show that the pair rule does not disturb it.
    SetParFormatField(b, TParProp::Alignment, 2);
    MergeStyleParFormat(a, b);
    EXPECT_EQ(GetParFormatField(a, kFirst), c.first);
    EXPECT_EQ(GetParFormatField(a, kLeft), c.left);
    EXPECT_EQ(GetParFormatField(a, TParProp::Alignment), 2);
  }
}

TEST_F(StyleTest, ALoopInTheBasedOnChainIsCutNotFollowed) {
  TStyleList list;
  TStyle& a = AddStyle(list, u"A", 2);
  a.CharFormat[TCharProp::Bold] = 1;
  TStyle& b = AddStyle(list, u"B", 0);
  b.CharFormat[TCharProp::Size] = 30;
  TStyle& c = AddStyle(list, u"C", 1);
  c.CharFormat[TCharProp::Italic] = 1;
  // Position 99 does not exist, so resolving D must give the plain engine defaults rather than
  // read past the list.
  AddStyle(list, u"D", 99);  // a base outside the list counts as none

  TCharFormat f;
  ResolveStyleFormats(b, &f, nullptr, 0);  // B -> A -> C -> B: every style once
  EXPECT_EQ(f[TCharProp::Bold], 1);
  EXPECT_EQ(f[TCharProp::Size], 30);
  EXPECT_EQ(f[TCharProp::Italic], 1);
  ResolveStyleFormats(list[3], &f, nullptr, 0);
  EXPECT_EQ(f[TCharProp::Size], DefaultCharFormat()[TCharProp::Size]);

  std::vector<int32_t> chain;
  list.CollectBasedOnChain(1, chain);
  // The bases of B, nearest first. The walk stops before returning to B, so B is not listed among
  // its own bases.
  EXPECT_EQ(chain, (std::vector<int32_t>{0, 2}));
  // Going the other way, the loop leads back to the start: B derives from A, C from B, and A from
  // C, so A appears as its own descendant.
  EXPECT_EQ(list.CollectDerivedStyles(0, true), (std::vector<int32_t>{1, 2, 0}));
  EXPECT_FALSE(list.IsValidNewBase(0, 1));  // 1 derives from 0 through the loop

  list.RepairLinks();
  int cut = 0;
  // The test does not prescribe which of the three links is cut, just that one cut is enough to
  // open the loop.
  for (int32_t i = 0; i < 3; ++i) cut += list[i].BasedOn == kNoStyle;
  EXPECT_EQ(cut, 1);
  EXPECT_EQ(list[3].BasedOn, kNoStyle);
  for (int32_t i = 0; i < list.Count(); ++i) {
    std::vector<int32_t> bases;
    list.CollectBasedOnChain(i, bases);
    // With the loop open, three styles can form a chain of at most two bases.
    EXPECT_LT(bases.size(), 3u);
  }
}

TEST_F(StyleTest, AStyleWithAListTakesItsIndentsFromTheLevel) {
  TAutoList definition;
  SetParFormatField(definition.Levels[1].LevelFormat, kFirst, -360);
  SetParFormatField(definition.Levels[1].LevelFormat, kLeft, 1080);
  TStyleList list;
  // The style stores only a handle, and this function turns it into a definition; an unknown
  // handle gives null. The definition is captured by reference and declared before the list, so it
  // outlives every lookup.
  list.ListResolver = [&](TObjHandle h) -> const TAutoList* { return h == 4 ? &definition : nullptr; };
  TStyle& s = AddStyle(list, u"Listed");
  SetParFormatField(s.ParFormat, TParProp::List, 4);
  SetParFormatField(s.ParFormat, TParProp::ListLevel, 1);
  SetParFormatField(s.ParFormat, kLeft, 100);

  TParFormat p;
  // With IndentsFromList the indents of level 1 replace the style's own left indent of 100.
  // Without the flag, further down, the list is ignored and the 100 returns.
  ResolveStyleFormats(s, nullptr, &p, ResolveFlag::IndentsFromList);
  EXPECT_EQ(GetParFormatField(p, kFirst), -360);
  EXPECT_EQ(GetParFormatField(p, kLeft), 1080);
  EXPECT_EQ(GetParFormatField(p, TParProp::ListLevel), 1);
  ResolveStyleFormats(s, nullptr, &p, 0);
  EXPECT_EQ(GetParFormatField(p, kLeft), 100);
}

// ---------------------------------------------------------------------------- built-in styles

TEST_F(StyleTest, DefaultListHasTheBuiltInStylesWithTheirIds) {
  TStyleManager manager(kArialHandle);
  const TStyleList& list = manager.DefaultStyles();
  // Asserted rather than expected, because the lookups below rely on a complete list.
  ASSERT_EQ(list.Count(), 34);
  struct Row {
    const char16_t* name;
    int32_t id;
  };
  const Row rows[] = {{u"Normal", 0},      {u"Heading 1", 1}, {u"Heading 9", 9},    {u"Header", 31},
                      {u"Footer", 32},     {u"TOC Title", 91}, {u"TOC 1", 19},      {u"TOC 9", 27},
                      {u"Index 1", 10},    {u"Index 9", 18},  {u"Index Heading", 33}, {u"Footnote Text", 29},
                      {u"Endnote Text", 43}};
  for (const Row& r : rows) {
    SCOPED_TRACE(platform::Utf16ToUtf8(r.name));
    const int32_t i = list.IndexOfStyleName(r.name);
    // A name that is not found gives a negative index, so the row must stop here before it is used
    // to read the list.
    ASSERT_GE(i, 0);
    EXPECT_EQ(list[i].StyleId, r.id);
    EXPECT_EQ(list[i].Index(), i);
    // Ids do not follow list order, so name, id and position are each checked against the others.
    EXPECT_EQ(list.IndexOfStyleId(r.id), i);
  }
  EXPECT_EQ(list[0].CharFormat[TCharProp::Font], kArialHandle);
  const TStyle& h3 = list[list.IndexOfStyleId(3)];
  EXPECT_EQ(h3.BasedOn, 0);
  EXPECT_EQ(h3.Next, 0);
  // Outline levels count from 0, so heading 3 has level 2, and body text is 9.
  EXPECT_EQ(GetParFormatField(h3.ParFormat, TParProp::OutlineLevel), 2);
  EXPECT_TRUE(h3.IsHeading());
  const TStyle& index2 = list[list.IndexOfStyleId(11)];
  EXPECT_EQ(GetParFormatField(index2.ParFormat, kFirst), -240);
  EXPECT_EQ(GetParFormatField(index2.ParFormat, kLeft), 720);
  const TStyle& toc3 = list[list.IndexOfStyleId(21)];
  EXPECT_EQ(toc3.BasedOn, kNoStyle);
  EXPECT_EQ(GetParFormatField(toc3.ParFormat, kLeft), 480);
  EXPECT_EQ(toc3.Next, list.IndexOfStyleId(21));  // a new style is its own next style

  TParFormat p;
  ResolveStyleFormats(index2, nullptr, &p, 0);
  // Blank styles resolve to 0 for this field, as the first test shows, so the 1 comes from the
  // built-in styles themselves.
  EXPECT_EQ(GetParFormatField(p, TParProp::WidowControl), 1);
}

TEST_F(StyleTest, RecognisesBuiltInNamesWithoutRegardToCase) {
  TStyleList list;
  AddStyle(list, u"heading 3");
  AddStyle(list, u"my style");
  AddStyle(list, u"toc title");
  // A match gives the style its id, the standard spelling of its name and, for headings, the
  // outline level. A name without a match keeps id -1 and is left as typed.
  RecognizeBuiltInStyles(list);
  EXPECT_EQ(list[0].StyleId, 3);
  EXPECT_EQ(list[0].Name, u"Heading 3");
  EXPECT_EQ(GetParFormatField(list[0].ParFormat, TParProp::OutlineLevel), 2);
  EXPECT_EQ(list[1].StyleId, -1);
  EXPECT_EQ(list[1].DisplayName, u"my style");
  EXPECT_EQ(list[2].StyleId, 91);

  auto installed = std::make_unique<TStyleManager>(kArialHandle);
  // The flag works through the installed manager, so it has to be set before ownership is handed
  // over.
  installed->SuppressRecognition = true;
  InstallStyleManager(std::move(installed));
  TStyleList held;
  AddStyle(held, u"heading 4");
  RecognizeBuiltInStyles(held);
  // The installed manager is global; removing it keeps the suppression from reaching later tests.
  InstallStyleManager(nullptr);
  EXPECT_EQ(held[0].StyleId, -1);
  EXPECT_EQ(held[0].Name, u"heading 4");
}

TEST_F(StyleTest, FrenchNamesTranslateToTheEnglishBuiltInNames) {
  EXPECT_EQ(EnglishStyleNameOf(u"titre 1"), u"Heading 1");
  EXPECT_EQ(EnglishStyleNameOf(u"TM 1"), u"TOC 1");
  EXPECT_EQ(EnglishStyleNameOf(u"En-t\u00eate"), u"Header");
  EXPECT_EQ(EnglishStyleNameOf(u"Pied de page"), u"Footer");
  EXPECT_EQ(EnglishStyleNameOf(u"Titre TM"), u"TOC Title");
  // The table translates from French alone, so a name that is already English gives an empty
  // result, not the name itself.
  EXPECT_EQ(EnglishStyleNameOf(u"Heading 1"), u"");

  TStyleManager manager(kArialHandle);
  TStyleListNameLookup lookup(manager.DefaultStyles());
  // The plain lookup knows just the names in the list. The built-in lookup first translates "Titre
  // 2" to "Heading 2" and then finds the style with id 2.
  EXPECT_EQ(lookup.FindStyle(u"Titre 2"), -1);
  EXPECT_EQ(lookup.FindStyleByBuiltinName(u"Titre 2"), manager.DefaultStyles().IndexOfStyleId(2));
}

TEST_F(StyleTest, RtfLowerCaseNamesAndListLookups) {
  TStyleList list;
  for (int id : {0, 1, 27, 28, 29, 44, 45, 46, 47}) {
    TStyle& s = AddStyle(list, platform::Utf8ToUtf16("S" + std::to_string(id)));
    s.StyleId = id;
  }
  std::string lower;
  for (int32_t i = 0; i < list.Count(); ++i) lower += list[i].HasLowerCaseRtfName() ? '1' : '0';
  // One digit per style in list order: ids 1, 27, 29, 44 and 46 give true, while 0, 28, 45 and 47
  // give false.
  EXPECT_EQ(lower, "011011010");

  SetParFormatField(list[2].ParFormat, TParProp::List, 3);
  SetParFormatField(list[2].ParFormat, TParProp::ListLevel, 2);
  EXPECT_EQ(list.IndexOfListLevel(3, 2), 2);
  // List and level must both match; the right list with another level finds nothing.
  EXPECT_EQ(list.IndexOfListLevel(3, 1), -1);
  list[5].HotKey = 0x4311;
  EXPECT_EQ(list.IndexOfHotKey(0x4311), 5);
}

// ---------------------------------------------------------------------------- editing the list

TEST_F(StyleTest, DeletingAStyleRenumbersLinks) {
  TStyleList list;
  for (const char16_t* n : {u"S0", u"S1", u"S2", u"S3", u"S4", u"S5"}) AddStyle(list, n);
  list[2].BasedOn = 1;
  list[3].BasedOn = 2;  // takes 2's base
  list[4].BasedOn = 5;
  list[5].Next = 2;     // becomes its own next style
  list[1].Next = 4;
  // Positions 3, 4 and 5 move down to 2, 3 and 4, and links past the gap follow: S4's base goes
  // from 5 to 4 and S1's next from 4 to 3. Links to the deleted style cannot be shifted, so S3
  // inherits its base 1, and S5 points to itself at its new position 4.
  list.DeleteStyle(2);
  ASSERT_EQ(list.Count(), 5);
  EXPECT_EQ(list[2].Name, u"S3");
  EXPECT_EQ(list[2].BasedOn, 1);
  EXPECT_EQ(list[3].BasedOn, 4);
  EXPECT_EQ(list[4].Next, 4);
  EXPECT_EQ(list[1].Next, 3);
  for (int32_t i = 0; i < list.Count(); ++i) EXPECT_EQ(list[i].Index(), i);
}

TEST_F(StyleTest, RepairNamesMakesNamesAndHotKeysUnique) {
  TStyleList list;
  AddStyle(list, u"Body").HotKey = 0x31;
  AddStyle(list, u"BODY").HotKey = 0x31;
  AddStyle(list, u"Style 1");
  AddStyle(list, u"");
  // Names are compared without regard to case, and the first holder keeps both name and hot key.
  // BODY therefore needs a new name: "Style 1" is taken, so it gets "Style 2", and the empty name
  // gets "Style 3". A hot key of 0 means none.
  list.RepairNames();
  EXPECT_EQ(list[1].Name, u"Style 2");
  EXPECT_EQ(list[1].DisplayName, u"Style 2");
  EXPECT_EQ(list[1].HotKey, 0u);
  EXPECT_EQ(list[0].HotKey, 0x31u);
  EXPECT_EQ(list[3].Name, u"Style 3");
}

TEST_F(StyleTest, ParsesTocStyleLevels) {
  TStyleManager manager(kArialHandle);
  const TStyleList& list = manager.DefaultStyles();
  std::vector<int32_t> levels;
  // The text is a flat sequence of name and level pairs, and the result has one entry per style,
  // with 0 for styles not included. TOC 2 is accepted in the text but gets 0, so contents styles
  // do not feed the table of contents.
  EXPECT_TRUE(list.ParseTOCStyleLevels(u"Heading 1,1, TOC 2,2", levels));
  EXPECT_EQ(levels[static_cast<std::size_t>(list.IndexOfStyleId(1))], 1);
  EXPECT_EQ(levels[static_cast<std::size_t>(list.IndexOfStyleId(20))], 0);
  EXPECT_TRUE(list.ParseTOCStyleLevels(u"Header,2,Header,5", levels));
  EXPECT_EQ(levels[static_cast<std::size_t>(list.IndexOfStyleId(31))], 2);  // the first pair wins
  EXPECT_FALSE(list.ParseTOCStyleLevels(u"Heading 1,1,Heading 2", levels));
  // The first pair was valid, but a later error clears the whole result, so a caller does not see
  // half of a faulty text applied.
  EXPECT_EQ(levels[static_cast<std::size_t>(list.IndexOfStyleId(1))], 0);
  EXPECT_FALSE(list.ParseTOCStyleLevels(u"Heading 1,x", levels));
}

// ---------------------------------------------------------------------------- importing

class StyleImportTest : public StyleTest {
 protected:
  void SetUp() override {
    // The engine globals must be ready before any style is created.
    StyleTest::SetUp();
    // Normal and Quote exist in both lists with opposite values, so each later check can tell
    // which side won. Note exists in the source alone and must be added.
    AddStyle(Dest, u"Normal").CharFormat[TCharProp::Size] = 20;
    AddStyle(Dest, u"Quote", 0).CharFormat[TCharProp::Italic] = 1;
    AddStyle(Source, u"Normal").CharFormat[TCharProp::Size] = 24;
    AddStyle(Source, u"Quote", 0).CharFormat[TCharProp::Italic] = 0;
    TStyle& note = AddStyle(Source, u"Note", 1);
    note.Next = 0;
  }
  // The queue holds positions in Source, not in Dest. The info keeps a pointer to the fixture's
  // list, so it must not outlive the test.
  TImportStylesInfo Info(uint32_t options, std::initializer_list<int32_t> queue) {
    TImportStylesInfo info;
    info.Options = options;
    info.Source = &Source;
    info.Queue.assign(queue);
    return info;
  }
  TStyleList Dest;
  TStyleList Source;
};

// Records reported positions in order, so a test can check the sequence as well as the set.
struct TRecordingSink : IStyleChangeSink {
  void AddChangedStyle(int32_t index) override { Changed.push_back(index); }
  std::vector<int32_t> Changed;
};

TEST_F(StyleImportTest, AsksBeforeReplacingAndMapsLinks) {
  TScriptedBoxes boxes;
  // Answers are used up in the order of the questions: No for Normal, Yes for Quote. Note has no
  // counterpart in the destination and causes no question.
  boxes.Boxes->Script = {ModalResult::No, ModalResult::Yes};
  TImportStylesInfo info = Info(kImportReplaceSameName, {0, 1, 2});
  TRecordingSink sink;
  ASSERT_TRUE(Dest.ImportStyles(info, &sink, true));

  // Asserted because the following lines index into the recorded boxes.
  ASSERT_EQ(boxes.Boxes->Shown.size(), 2u);
  EXPECT_EQ(boxes.Boxes->Shown[0].Text,
            "Replace style \"Normal\" in destination style list with corresponding style from source style list?");
  EXPECT_EQ(boxes.Boxes->Shown[0].Type, TMsgDlgType::Confirm);
  EXPECT_EQ(boxes.Boxes->Shown[0].Buttons, MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::YesToAll |
                                               MsgDlgButtons::NoToAll | MsgDlgButtons::Cancel);
  EXPECT_NE(boxes.Boxes->Shown[1].Text.find("\"Quote\""), std::string::npos);

  ASSERT_EQ(Dest.Count(), 3);
  EXPECT_EQ(Dest[0].CharFormat[TCharProp::Size], 20);  // No: kept
  EXPECT_EQ(Dest[1].CharFormat[TCharProp::Italic], 0);  // Yes: replaced
  EXPECT_EQ(Dest[1].Index(), 1);
  EXPECT_EQ(Dest[2].Name, u"Note");
  // Note's links are found again by name in the destination: its base is Quote at 1 and its next
  // style Normal at 0.
  EXPECT_EQ(Dest[2].BasedOn, 1);
  EXPECT_EQ(Dest[2].Next, 0);
  EXPECT_EQ(Dest[2].Owner, &Dest);
  // The added style is reported before the replaced one, and Normal, which was kept, is not
  // reported.
  EXPECT_EQ(sink.Changed, (std::vector<int32_t>{2, 1}));
}

TEST_F(StyleImportTest, CancelLeavesTheListAsItWas) {
  TScriptedBoxes boxes;
  boxes.Boxes->Script = {ModalResult::Yes, ModalResult::Cancel};
  TImportStylesInfo info = Info(kImportReplaceSameName, {0, 1, 2});
  // Normal was already confirmed when the second question was cancelled, yet its size is still 20.
  // Replacements must therefore wait until all questions are answered.
  EXPECT_FALSE(Dest.ImportStyles(info, nullptr, true));
  EXPECT_EQ(Dest.Count(), 2);
  EXPECT_EQ(Dest[0].CharFormat[TCharProp::Size], 20);
  EXPECT_EQ(Dest[1].CharFormat[TCharProp::Italic], 1);
}

TEST_F(StyleImportTest, YesToAllAndNoToAllStopAsking) {
  struct Case {
    int answer;
    int32_t size, italic;
  };
  for (const Case& c : {Case{ModalResult::YesToAll, 24, 0}, Case{ModalResult::NoToAll, 20, 1}}) {
    SCOPED_TRACE(c.answer);
    // SetUp appends its styles, so both lists are emptied first; otherwise the second round would
    // work on doubled names.
    Dest.Clear();
    Source.Clear();
    SetUp();
    TScriptedBoxes boxes;
    boxes.Boxes->Script = {c.answer};
    TImportStylesInfo info = Info(kImportReplaceSameName, {0, 1});
    Dest.ImportStyles(info, nullptr, true);
    // Two styles collide but one box is shown, because the answer covers the rest of the queue.
    EXPECT_EQ(boxes.Boxes->Shown.size(), 1u);
    EXPECT_EQ(Dest[0].CharFormat[TCharProp::Size], c.size);
    EXPECT_EQ(Dest[1].CharFormat[TCharProp::Italic], c.italic);
  }
}

TEST_F(StyleImportTest, WithoutTheReplaceOptionSameNamesStayAndNothingIsAsked) {
  TScriptedBoxes boxes;
  // The different case makes sure that "normal" still counts as the same style as "Normal". With
  // nothing added or replaced, the import returns false.
  Dest[0].Name = u"normal";
  TImportStylesInfo info = Info(0, {0});
  EXPECT_FALSE(Dest.ImportStyles(info, nullptr, true));
  EXPECT_TRUE(boxes.Boxes->Shown.empty());
  EXPECT_EQ(Dest.Count(), 2);
  EXPECT_EQ(Dest[0].CharFormat[TCharProp::Size], 20);
}

TEST_F(StyleImportTest, LoopingLinksInTheSourceEndAtTheNameLookup) {
  TStyleList looped;
  AddStyle(looped, u"X", 1).Next = 1;
  AddStyle(looped, u"Y", 0).Next = 0;
  TImportStylesInfo info;
  info.Source = &looped;
  // Just X is queued; Y comes along because X refers to it. When Y's link leads back to X, the
  // name is already known, so the walk ends there.
  info.Queue = {0};
  ASSERT_TRUE(Dest.ImportStyles(info, nullptr, false));
  ASSERT_EQ(Dest.Count(), 4);
  EXPECT_EQ(Dest[2].Name, u"X");
  // The links are translated to the new positions 2 and 3, but the loop itself is carried over as
  // it was in the source.
  EXPECT_EQ(Dest[2].BasedOn, 3);
  EXPECT_EQ(Dest[3].BasedOn, 2);
  EXPECT_EQ(Dest[2].Next, 3);
}

TEST_F(StyleImportTest, EnsureNormalStyleAddsOnlyAMissingNormal) {
  TStyleManager manager(kArialHandle);
  // Normal exists, so its count and size stay as they are, yet the style still gains its built-in
  // id along the way.
  manager.EnsureNormalStyle(Dest);
  EXPECT_EQ(Dest.Count(), 2);
  EXPECT_EQ(Dest[0].CharFormat[TCharProp::Size], 20);
  EXPECT_EQ(Dest[0].StyleId, 0);  // recognised by the import

  TStyleList empty;
  AddStyle(empty, u"Mine");
  // Here Normal is missing, so the built-in one is appended after "Mine" with its font, and its
  // next link, which pointed to itself in the default list, becomes 1.
  manager.EnsureNormalStyle(empty);
  ASSERT_EQ(empty.Count(), 2);
  EXPECT_EQ(empty[1].Name, u"Normal");
  EXPECT_EQ(empty[1].CharFormat[TCharProp::Font], kArialHandle);
  EXPECT_EQ(empty[1].Next, 1);
}

}  // namespace
}  // namespace qlx
