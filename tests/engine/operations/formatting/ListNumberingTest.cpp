/*
 * Checks how list numbers become text and how paragraphs get their labels. The fixture fills a
 * document through AddList and AddItem, and Labels then runs RenumberLists and reads back the
 * label paragraph stored with each paragraph. Other tests call FormatListNumber,
 * GetLevelPreviewLabel or the list copy and restore functions directly, with no numbering pass.
 * Two process-wide hooks, the label layout and the renumberer, are set by some tests, which put
 * them back to null at their end. Label look-ups through GetListLabelText go by a stale mark, so a
 * direct change to a list definition shows only after the numbering is marked stale.
 */
#include "engine/operations/formatting/ListNumbering.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace qlx {
namespace {

// Level text placeholders: P0 stands for the number of level 1, P1 for level 2, ...
constexpr char16_t P0 = 0, P1 = 1, P2 = 2;

// Builds the text from single units because P0 is the zero unit: a null-terminated literal would
// end at it, while an initializer list keeps it.
String Text(std::initializer_list<char16_t> units) { return String(units); }

std::string ListUtf8(const String& s) { return platform::Utf16ToUtf8(s); }

class ListNumberingTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    Doc = NewDoc();
  }

  // Fills the levels from the top, one per given text, and sets the style on those same levels;
  // deeper levels keep what NewAutoList gave them. The document takes over the list, so later
  // changes go through Doc->List with the returned handle.
  TObjHandle AddList(std::vector<String> levelTexts, int32_t style = NumberStyle::Decimal) {
    auto list = NewAutoList();
    for (std::size_t i = 0; i < levelTexts.size(); ++i) {
      list->Levels[i].LevelText = levelTexts[i];
      list->Levels[i].Style = style;
    }
    return Doc->AddList(std::move(list));
  }

  // A main-story paragraph "item" (or an empty one) in the list at the level; the first call
  // fills the paragraph the document starts with.
  TPar& AddItem(TObjHandle list, int32_t level, StringView text = u"item", uint16_t language = 0) {
    // Owns a new paragraph until it is appended. It stays null for the paragraph the document
    // already holds, and the return at the end tells the two cases apart by that.
    std::unique_ptr<TPar> fresh;
    TPar* par = nullptr;
    if (First) {
      par = &Doc->Paragraph(0);
      First = false;
    } else {
      fresh = Doc->CreatePar();
      par = fresh.get();
    }
    par->Format = DefaultParFormat();
    SetParFormatField(par->Format, TParProp::List, list);
    SetParFormatField(par->Format, TParProp::ListLevel, level);
    // The language tag goes in ahead of the text, so it is in force at the paragraph mark too,
    // which is where a label takes its language from.
    if (language != 0) par->AppendTag(static_cast<uint8_t>(TCharProp::Language), language);
    par->AppendText(text);
    par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    // Text and tags were appended straight to the paragraph, so its length is counted again before
    // the document or a test uses it.
    par->RecountLength();
    if (fresh) return Doc->AppendParagraph(TStory::Main, std::move(fresh));
    return *par;
  }

  // Numbers the whole document first, then reads the stored labels without changing them. "-"
  // means there is no label paragraph at all, while an empty string means there is one without
  // text; the tests rely on that difference.
  std::vector<std::string> Labels() {
    RenumberLists(*Doc);
    std::vector<std::string> labels;
    for (int32_t i = 0; i < Doc->ParagraphCount(); ++i) {
      const TPar* label = Doc->Paragraph(i).Label();
      labels.push_back(label ? ListUtf8(label->PlainText()) : "-");
    }
    return labels;
  }

  std::unique_ptr<TDoc> Doc;
  // True while the document's own first paragraph is still unfilled. A test that replaces Doc must
  // set it to true again, or the new document would keep an unfilled paragraph in front of the
  // items.
  bool First = true;
};

// One call of FormatListNumber and its text in UTF-8. In the rows, language 9 gives English words,
// 7 German ones and 12 the ordinal "1er".
struct TStyleCase {
  int32_t Number;
  int32_t Style;
  uint16_t Language;
  const char* Expected;
};

// Covers what happens to numbers a style can't show. Roman zero, a negative letter, bullets and
// the style codes 8 and 40 give empty text, and ordinals and number words drop the sign. Letters
// repeat after Z: 28 is 26 + 2, so B is written twice. INT_MIN in words needs 2147483648, one more
// than a 32-bit int can hold, so its sign can't be dropped by a plain negation.
TEST_F(ListNumberingTest, NumberStylesAsText) {
  const std::vector<TStyleCase> cases = {
      {7, NumberStyle::Decimal, 9, "7"},
      {-3, NumberStyle::Decimal, 9, "-3"},
      {14, NumberStyle::UpperRoman, 9, "XIV"},
      {1994, NumberStyle::LowerRoman, 9, "mcmxciv"},
      {0, NumberStyle::UpperRoman, 9, ""},
      {28, NumberStyle::UpperLetter, 9, "BB"},
      {3, NumberStyle::LowerLetter, 9, "c"},
      {-1, NumberStyle::LowerLetter, 9, ""},
      {112, NumberStyle::Ordinal, 9, "112th"},
      {-2, NumberStyle::Ordinal, 9, "2nd"},
      {1, NumberStyle::Ordinal, 12, "1er"},
      {123, NumberStyle::CardinalText, 9, "One hundred twenty-three"},
      {-4, NumberStyle::CardinalText, 9, "Four"},
      {7, NumberStyle::CardinalText, 7, "Sieben"},
      {21, NumberStyle::OrdinalText, 9, "Twenty-first"},
      {7, NumberStyle::DecimalLeadingZero, 9, "07"},
      {123, NumberStyle::DecimalLeadingZero, 9, "123"},
      {5, NumberStyle::Bullet, 9, ""},
      {5, 40, 9, ""},
      {5, NumberStyle::None, 9, ""},
      {5, 8, 9, ""},
      {INT_MAX, NumberStyle::Decimal, 9, "2147483647"},
      {INT_MIN, NumberStyle::CardinalText, 9,
       "Two billion one hundred forty-seven million four hundred eighty-three thousand six hundred forty-eight"},
  };
  for (const TStyleCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Number) + " style " + std::to_string(c.Style));
    EXPECT_EQ(ListUtf8(FormatListNumber(c.Number, c.Style, c.Language)), c.Expected);
  }
  // Letters and Roman numerals of numbers near the top of the range are cut, not built whole.
  for (int32_t style : {NumberStyle::UpperRoman, NumberStyle::LowerRoman, NumberStyle::UpperLetter,
                        NumberStyle::LowerLetter}) {
    SCOPED_TRACE(style);
    // Uncut, INT_MAX would need 2147483 times the letter M in Roman numerals, and about 82 million
    // repeated letters in the letter styles.
    EXPECT_EQ(FormatListNumber(INT_MAX, style, 9).size(), kMaxListNumberTextLength);
  }
}

struct TItem {
  int32_t Level;
  const char* Expected;
};
// A list definition and the items put in it. Setup changes the definition before the document
// takes it over, and Expected includes the tab, space or nothing that follows the number.
struct TNumberingCase {
  const char* Name;
  std::function<void(TAutoList&)> Setup;
  std::vector<TItem> Items;
};

// Each case gets its own document and list, and the labels are compared as one vector, so a wrong
// count early on shows together with its effect on later items.
TEST_F(ListNumberingTest, LabelsCountLevelsRestartsAndLegalNumbering) {
  const auto dotted = [](TAutoList& l) {
    l.Levels[0].LevelText = Text({P0, u'.'});
    l.Levels[1].LevelText = Text({P0, u'.', P1, u'.'});
    // The third level has no dot at its end, so its labels read "1.2.1" where the second level
    // reads "1.2.".
    l.Levels[2].LevelText = Text({P0, u'.', P1, u'.', P2});
  };
  const std::vector<TNumberingCase> cases = {
      {"outline numbering with restarts", dotted,
       {{0, "1.\t"}, {1, "1.1.\t"}, {1, "1.2.\t"}, {2, "1.2.1\t"}, {0, "2.\t"}, {1, "2.1.\t"}, {2, "2.1.1\t"}}},
      {"first item deeper: the top level counts it as its first", dotted, {{1, "1.1.\t"}, {0, "2.\t"}}},
      {"a level that does not restart keeps counting",
       [&](TAutoList& l) {
         dotted(l);
         // The second level's counter survives the step of its parent from 1 to 2, so the last
         // item is "2.2." where a restart would give "2.1.".
         l.Levels[1].NoRestart = 1;
       },
       {{0, "1.\t"}, {1, "1.1.\t"}, {0, "2.\t"}, {1, "2.2.\t"}}},
      {"legal numbering shows a Roman parent in decimal",
       [&](TAutoList& l) {
         dotted(l);
         l.Levels[0].Style = NumberStyle::UpperRoman;
         // The flag sits on the second level and changes how that level shows its parent: "1.1."
         // under "I.". The top level's own labels stay Roman.
         l.Levels[1].Legal = 1;
       },
       {{0, "I.\t"}, {1, "1.1.\t"}, {0, "II.\t"}, {1, "2.1.\t"}}},
      {"legal numbering keeps two-digit numbers",
       [&](TAutoList& l) {
         dotted(l);
         l.Levels[0].Style = NumberStyle::DecimalLeadingZero;
         l.Levels[1].Style = NumberStyle::LowerLetter;
         // Legal numbering turns the level's own letter into a decimal as well, so the label is
         // "01.1." and not "01.a.". The parent's leading zero is kept.
         l.Levels[1].Legal = 1;
       },
       {{0, "01.\t"}, {1, "01.1.\t"}}},
      {"placeholders in any order and styles per level",
       [](TAutoList& l) {
         l.Levels[0].LevelText = Text({P0});
         l.Levels[0].Style = NumberStyle::UpperLetter;
         // The second level puts its own number ahead of its parent's, so a placeholder's value
         // decides which level is shown, not its position in the text.
         l.Levels[1].LevelText = Text({u'(', P1, u'/', P0, u')'});
         l.Levels[1].Style = NumberStyle::LowerRoman;
         // A follow of 1 ends the label with a space; the top level keeps the default, a tab.
         l.Levels[1].Follow = 1;
       },
       {{0, "A\t"}, {1, "(i/A) "}, {1, "(ii/A) "}, {0, "B\t"}, {1, "(i/B) "}}},
      {"start numbers and a follow of nothing",
       [](TAutoList& l) {
         l.Levels[0].LevelText = Text({P0, u')'});
         l.Levels[0].Start = 5;
         l.Levels[0].Follow = 2;
       },
       {{0, "5)"}, {0, "6)"}, {0, "7)"}}},
      {"a level text without its number keeps the start number for the levels below",
       [](TAutoList& l) {
         // With no P0 in its text the top level doesn't count up. It stays at its start number 1
         // for the second bullet, and the item below that bullet is "1.1" again.
         l.Levels[0].LevelText = u"\u2022";
         l.Levels[1].LevelText = Text({P0, u'.', P1});
       },
       {{0, "\xE2\x80\xA2\t"}, {1, "1.1\t"}, {0, "\xE2\x80\xA2\t"}, {1, "1.1\t"}}},
      {"a single-level list ignores the paragraphs' levels",
       [](TAutoList& l) {
         // Levels 0, 3 and 8 share the top level's counter and text, so they come out as 1, 2 and
         // 3.
         l.SingleLevel = 1;
         l.Levels[0].LevelText = Text({P0, u'.'});
       },
       {{0, "1.\t"}, {3, "2.\t"}, {8, "3.\t"}}},
      {"a damaged level number counts as the top level", dotted, {{0, "1.\t"}, {77, "2.\t"}}},
      {"start near the top of the range saturates instead of wrapping",
       [](TAutoList& l) {
         l.Levels[0].LevelText = Text({P0, u'.'});
         // The items want INT_MAX - 1, INT_MAX and INT_MAX + 1; the last can't be held, so the
         // counter stays at INT_MAX and the label repeats.
         l.Levels[0].Start = INT_MAX - 1;
       },
       {{0, "2147483646.\t"}, {0, "2147483647.\t"}, {0, "2147483647.\t"}}},
  };
  for (const TNumberingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The fixture's document is replaced for each case, and First goes back to true with it so
    // that AddItem fills the new document's first paragraph.
    Doc = NewDoc();
    First = true;
    auto list = NewAutoList();
    c.Setup(*list);
    const TObjHandle h = Doc->AddList(std::move(list));
    std::vector<std::string> expected;
    for (const TItem& item : c.Items) {
      AddItem(h, item.Level);
      expected.push_back(item.Expected);
    }
    EXPECT_EQ(Labels(), expected);
  }
}

// Two lists are interleaved to show that each has its own counter, and that neither items of
// another list nor a paragraph outside lists interrupt the count.
TEST_F(ListNumberingTest, ListsCountApartAndParagraphsOutsideListsHaveNoLabel) {
  const TObjHandle a = AddList({Text({P0, u'.'})});
  const TObjHandle b = AddList({Text({P0, u')'})}, NumberStyle::LowerLetter);
  AddItem(a, 0);
  AddItem(b, 0);
  AddItem(a, 0, u"");  // only its paragraph mark: numbered and counted all the same
  AddItem(kNoObject, 0);
  AddItem(b, 0);
  AddItem(a, 0);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"1.\t", "a)\t", "2.\t", "-", "b)\t", "3.\t"}));
  // The number is kept on the paragraph as an integer too, next to the label text made from it.
  EXPECT_EQ(Doc->Paragraph(5).ListNumber, 3);

  // A paragraph that leaves its list keeps an empty label paragraph.
  SetParFormatField(Doc->Paragraph(0).Format, TParProp::List, kNoObject);
  // The first paragraph now gives "" and not "-", because its label paragraph remains without
  // text. It no longer counts, so the other items of that list move from 2 and 3 to 1 and 2.
  EXPECT_EQ(Labels(), (std::vector<std::string>{"", "a)\t", "1.\t", "-", "b)\t", "2.\t"}));
}

TEST_F(ListNumberingTest, HugeStartNumbersGiveBoundedLabels) {
  const TObjHandle h = AddList({Text({P0, u'.', P0})}, NumberStyle::UpperRoman);
  // Set through the handle, since the document owns the list by now. The first item takes INT_MAX
  // and the second can't go higher, so both labels have the same length and number.
  Doc->List(h)->Levels[0].Start = INT_MAX;
  AddItem(h, 0);
  AddItem(h, 0);
  RenumberLists(*Doc);
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TPar* label = Doc->Paragraph(i).Label();
    ASSERT_NE(label, nullptr);
    // Two cut numerals, plus one unit for the dot between them and one for the tab.
    EXPECT_EQ(label->Length, static_cast<int32_t>(2 * kMaxListNumberTextLength + 2));
    EXPECT_EQ(Doc->Paragraph(i).ListNumber, INT_MAX);
  }
}

TEST_F(ListNumberingTest, LevelTextRepeatingPlaceholdersGivesABoundedLabel) {
  // A damaged file's level text: thousands of placeholders, each a 256-letter numeral.
  const TObjHandle h = AddList({String(5000, P0)}, NumberStyle::UpperRoman);
  Doc->List(h)->Levels[0].Start = INT_MAX;
  AddItem(h, 0);
  RenumberLists(*Doc);
  const TPar* label = Doc->Paragraph(0).Label();
  ASSERT_NE(label, nullptr);
  // The cut applies to the level text with its numbers filled in; the tab that follows comes on
  // top, hence the 1.
  EXPECT_EQ(label->Length, static_cast<int32_t>(kMaxListLabelTextLength + 1));
}

// Two items of one list are written in different languages: "Eins." for the paragraph tagged
// 0x0407 and "Two." for the one without a tag. The bullet paragraph between them belongs to
// another list and doesn't disturb the count.
TEST_F(ListNumberingTest, LabelLanguageAndFormatComeFromTheParagraphMark) {
  const TObjHandle words = AddList({Text({P0, u'.'})}, NumberStyle::CardinalText);
  AddItem(words, 0, u"Punkt", 0x0407);
  const TObjHandle bullets = AddList({String(u"\u25CF")}, NumberStyle::Bullet);
  TPar& bold = AddItem(bullets, 0, u"x");
  TPar& numbered = AddItem(words, 0, u"y");
  for (TPar* p : {&bold, &numbered}) {
    // Bold and underlined from the start, so the paragraph mark is too.
    TMemory text;
    AppendFormatTag(text, static_cast<uint8_t>(TCharProp::Bold), 1);
    AppendFormatTag(text, static_cast<uint8_t>(TCharProp::Underline), 1);
    // The old bytes go in after the two tags, so the formatting holds from the first character
    // through the mark. The text is replaced behind the paragraph's back, which is why TextChanged
    // follows.
    text.Append(p->Text.Data(), p->Text.Size());
    p->Text = text;
    p->TextChanged();
  }
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Eins.\t", "\xE2\x97\x8F\t", "Two.\t"}));
  const TCharFormat bullet = bold.Label()->CharFormatAt(0);
  EXPECT_EQ(bullet[TCharProp::Bold], 0) << "bullets drop emphasis";
  EXPECT_EQ(bullet[TCharProp::Underline], 0);
  const TCharFormat number = numbered.Label()->CharFormatAt(0);
  EXPECT_EQ(number[TCharProp::Bold], 1) << "numbers keep the paragraph mark's look";
  EXPECT_EQ(number[TCharProp::Underline], 0) << "labels are never underlined";
}

TEST_F(ListNumberingTest, LevelCharacterFormatAndAlignmentReachTheLabel) {
  // Stands in for real text measuring. It takes one unit of width per character, shifts only
  // labels of alignment 2, and treats the paragraph with index 1 as a continuation cell. Calls
  // shows how often labels were laid out.
  struct TShift final : IListLabelLayout {
    int32_t LabelShift(TPar& label, uint8_t alignment, bool tab) override {
      ++Calls;
      return alignment == 2 ? label.Length - (tab ? 1 : 0) : 0;
    }
    int32_t PictureHeight(TDoc&, int32_t) override { return 0; }
    bool IsContinuationCell(const TPar& par) override { return par.GetIndex() == 1; }
    int Calls = 0;
  } layout;
  // The hook keeps a pointer to a local object, so it is cleared before the test returns.
  SetListLabelLayout(&layout);
  const TObjHandle h = AddList({Text({P0, u'.'})});
  TListLevel& level = Doc->List(h)->Levels[0];
  level.Alignment = 2;
  level.NumberFormat[TCharProp::Italic] = 1;
  // Starting at 10 makes the first label "10." and a tab: length 4, and 3 without the tab. The
  // third paragraph is 11 and not 12, as the continuation cell between them doesn't count.
  level.Start = 10;
  AddItem(h, 0);
  AddItem(h, 0);  // in a continuation cell: neither labelled nor counted
  AddItem(h, 0);
  RenumberLists(*Doc);
  EXPECT_EQ(Doc->Paragraph(1).Label(), nullptr);
  EXPECT_EQ(ListUtf8(Doc->Paragraph(2).Label()->PlainText()), "11.\t");
  const TPar& label = *Doc->Paragraph(0).Label();
  EXPECT_EQ(GetParFormatField(label.Format, TParProp::Alignment), 2);
  EXPECT_EQ(label.LabelShift, 3) << "the width of \"10.\" without the tab";
  EXPECT_EQ(label.CharFormatAt(0)[TCharProp::Italic], 1);
  EXPECT_EQ(label.CharFormatAt(3)[TCharProp::Italic], 0) << "the tab carries the paragraph mark's look";
  // An unchanged label is not laid out again.
  RenumberLists(*Doc);
  // One call for each of the two labelled paragraphs in the first pass, and none in the second.
  EXPECT_EQ(layout.Calls, 2);
  SetListLabelLayout(nullptr);
}

TEST_F(ListNumberingTest, RenumbererIsInstalledAndClearsTheFlag) {
  InstallListRenumberer();
  const TObjHandle h = AddList({Text({P0, u'.'})});
  AddItem(h, 0);
  AddItem(h, 0);
  Doc->SetModeFlag(ListMode::RenumberingNeeded, true);
  // Nothing has numbered the document before this look-up, so the text can only come from the
  // installed renumberer, run because the flag is set. The look-up gives a space where the label
  // paragraph has a tab.
  EXPECT_EQ(ListUtf8(Doc->Paragraph(1).GetListLabelText()), "2. ");
  EXPECT_EQ(Doc->ModeFlag(ListMode::RenumberingNeeded), 0);
  SetListRenumberer(nullptr);
}

// Previews work from a definition alone, with no document items: each level shows its start
// number, here III for the top level and a for the second.
TEST_F(ListNumberingTest, PreviewLabelsShowStartNumbers) {
  auto list = NewAutoList();
  list->Levels[0].Style = NumberStyle::UpperRoman;
  list->Levels[0].Start = 3;
  list->Levels[1].Style = NumberStyle::LowerLetter;
  list->Levels[1].LevelText = Text({P0, u'-', P1});
  list->Levels[2].Legal = 1;
  list->Levels[2].Style = NumberStyle::LowerLetter;
  list->Levels[2].LevelText = Text({P0, u'.', P1, u'.', P2});
  std::vector<std::pair<String, int>> pieces;
  EXPECT_EQ(ListUtf8(GetLevelPreviewLabel(*list, 1, 9, &pieces)), "III-a");
  // The pieces hold each number's text with the level it belongs to; the "-" between them is level
  // text and isn't reported.
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], (std::pair<String, int>(u"III", 0)));
  EXPECT_EQ(pieces[1], (std::pair<String, int>(u"a", 1)));
  // The third level is legal, so III, a and its own letter all turn into decimals.
  EXPECT_EQ(ListUtf8(GetLevelPreviewLabel(*list, 2, 9)), "3.1.1");

  auto single = NewAutoList();
  single->SingleLevel = 1;
  single->Levels[0].LevelText = Text({P0, u')'});
  single->Levels[0].Style = NumberStyle::LowerRoman;
  // A single-level list previews its levels as successive items of the top level: level 3 with
  // start number 1 shows 1 + 3 = 4, so "iv)".
  EXPECT_EQ(ListUtf8(GetLevelPreviewLabel(*single, 3, 9)), "iv)");
}

TEST_F(ListNumberingTest, CopiedListsRestoreOverAPreview) {
  // A deleted list leaves a gap in the handles: the lists after it are copied and restored too.
  const TObjHandle deleted = AddList({Text({P0, u'.'})});
  const TObjHandle h = AddList({Text({P0, u'.'})});
  Doc->DeleteList(deleted);
  // The copies are taken before the changes below and then moved into the restore. The list must
  // be found under the same handle afterwards, with the values it had when copied.
  auto copies = CopyAutoLists(*Doc);
  Doc->List(h)->Levels[0].Start = 9;
  Doc->List(h)->Levels[0].Style = NumberStyle::UpperLetter;
  RestoreAutoLists(*Doc, std::move(copies));
  EXPECT_EQ(Doc->List(h)->Levels[0].Start, 1);
  EXPECT_EQ(Doc->List(h)->Levels[0].Style, NumberStyle::Decimal);
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

int gRenumberings = 0;
// Does the real numbering and counts the passes, so a test can tell a fresh look-up from one that
// used stored labels.
void CountingRenumberer(TDoc& doc) {
  ++gRenumberings;
  RenumberLists(doc);
}

TEST_F(ListNumberingTest, LabelLookUpsRenumberOnlyAfterAChange) {
  SetListRenumberer(&CountingRenumberer);
  // The counter is a global that outlives a test, so it is set to zero before use.
  gRenumberings = 0;
  const TObjHandle h = AddList({Text({P0, u'.'})});
  for (int i = 0; i < 4; ++i) AddItem(h, 0);
  for (int32_t i = 0; i < Doc->ParagraphCount(); ++i)
    EXPECT_EQ(ListUtf8(Doc->Paragraph(i).GetListLabelText()), std::to_string(i + 1) + ". ");
  EXPECT_EQ(gRenumberings, 1) << "reading every label numbers the document once";

  Doc->RemoveParagraph(0);
  EXPECT_EQ(ListUtf8(Doc->Paragraph(0).GetListLabelText()), "1. ") << "a removed item renumbers the rest";
  // Removing a paragraph marks the numbering stale by itself; no call to MarkListNumberingStale is
  // needed here.
  EXPECT_EQ(gRenumberings, 2);

  // Writes into the definition directly, which the document doesn't notice. The next look-up still
  // gives the old "3. ", and "(3) " appears only after the explicit mark, with one more pass.
  Doc->List(h)->Levels[0].LevelText = Text({u'(', P0, u')'});
  EXPECT_EQ(ListUtf8(Doc->Paragraph(2).GetListLabelText()), "3. ") << "nothing marked the numbers stale";
  Doc->MarkListNumberingStale();  // what an edit of a list format does
  EXPECT_EQ(ListUtf8(Doc->Paragraph(2).GetListLabelText()), "(3) ");
  EXPECT_EQ(gRenumberings, 3);
  SetListRenumberer(nullptr);
}

}  // namespace
}  // namespace qlx
