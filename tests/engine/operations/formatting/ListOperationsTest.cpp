/*
 * Runs the list editing operations on small documents and checks the paragraphs, the list
 * definitions and the undo history. MakeDoc builds the text, AddList and PutInList set up lists by
 * writing to the model directly, and PerformOperation then does the step under test with the caret
 * or selection as its target. The operations must be registered first, which SetUp does, and the
 * document needs a window to keep history. The last test takes a dump of the document around each
 * operation and compares it after undo and redo.
 */
#include "engine/operations/formatting/ListOperations.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationModes.h"
#include "foundation/text/NumberStyles.h"
#include "platform/Unicode.h"
#include "tests/engine/operations/OperationTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qlx {
namespace {

std::string ListOpsUtf8(const String& s) { return platform::Utf16ToUtf8(s); }

// The plain text of a paragraph without its mark.
std::string TextOf(TDoc& doc, int32_t par) {
  String t = doc.Paragraph(par).PlainText();
  // An empty string has no mark to remove, and pop_back on it would be undefined.
  if (!t.empty()) t.pop_back();
  return ListOpsUtf8(t);
}

class ListOperationsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    RegisterEditingOperations();
  }
  void TearDown() override {
    // The operation table outlives a test, so each code is unregistered again and the next SetUp
    // starts from an empty table.
    for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
  }

  // A document with a window (so it keeps history) whose main story holds the texts; the
  // first-line start of paragraph i is indents[i] when given.
  std::unique_ptr<TDoc> MakeDoc(const std::vector<String>& texts, const std::vector<int32_t>& indents = {}) {
    auto doc = NewDoc();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      std::unique_ptr<TPar> fresh;
      // A new document already has one paragraph, which takes the first text. For later texts the
      // new paragraph is owned by fresh until the document takes it over, and par points into it
      // meanwhile.
      TPar* par = i == 0 ? &doc->Paragraph(0) : (fresh = doc->CreatePar()).get();
      par->Format = DefaultParFormat();
      // The indents may be fewer than the texts; paragraphs past their end keep the default.
      if (i < indents.size()) SetParFormatField(par->Format, TParProp::LeftIndent, indents[i]);
      par->AppendText(texts[i]);
      par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
      par->RecountLength();
      if (fresh) doc->AppendParagraph(TStory::Main, std::move(fresh));
    }
    // Set after the paragraphs are in place, so the history a test looks at comes from its own
    // operations.
    SetDocumentHasWindow(*doc, true);
    return doc;
  }

  // "1." numbered single-level list (or a bullet list) hanging at 720/-360.
  static TObjHandle AddList(TDoc& doc, bool bullets = false, bool multi = false) {
    auto list = NewAutoList();
    list->SingleLevel = multi ? 0 : 1;
    for (int l = 0; l < kListLevelCount; ++l) {
      TListLevel& level = list->Levels[static_cast<std::size_t>(l)];
      level.Style = bullets ? NumberStyle::Bullet : NumberStyle::Decimal;
      // The level's index serves as its placeholder, so a level shows its own number and not its
      // parents': the second level reads "1." and not "1.1.".
      level.LevelText = bullets ? String(u"\u2022") : String{static_cast<char16_t>(l), u'.'};
      SetParFormatField(level.LevelFormat, TParProp::FirstIndent, -360);
      SetParFormatField(level.LevelFormat, TParProp::LeftIndent, 720 * (l + 1));
    }
    return doc.AddList(std::move(list));
  }

  // Writes the list into the format without an operation, so nothing is recorded for undo. For the
  // same reason it has to mark the numbering stale itself, or label look-ups could give old
  // numbers.
  static void PutInList(TDoc& doc, int32_t par, TObjHandle list, int32_t level = 0) {
    SetParFormatField(doc.Paragraph(par).Format, TParProp::List, list);
    SetParFormatField(doc.Paragraph(par).Format, TParProp::ListLevel, level);
    doc.MarkListNumberingStale();
  }

  static void Select(TDoc& doc, int32_t from, int32_t to) {
    // Length counts the paragraph mark, so Length - 1 is the position just before it. The
    // selection starts at the beginning of the first paragraph, and the caret goes to the end of
    // the range.
    doc.Selection().SetSingleRange(from, 0, to, doc.Paragraph(to).Length - 1);
    doc.Caret = TDocPos{to, doc.Paragraph(to).Length - 1};
  }
};

// A label typed by hand would stand next to the automatic one, so applying a list removes it,
// together with the space or tab after it. Text that merely begins like a label must stay, as in
// the later rows: a dash joined to its word, a bullet with nothing visible behind it, or a label
// that comes too far into the text.
TEST_F(ListOperationsTest, ApplyingAListDropsOnlyLabelsTypedByHand) {
  struct TCase {
    const char* Name;
    String Text;
    bool Bullets;
    std::string Expected;
  };
  const std::vector<TCase> cases = {
      {"typed number and parenthesis", u"1) first", false, "first"},
      {"typed letter in parentheses", u"(a)\tsecond", false, "second"},
      {"typed bullet and space", u"\u2022 word", true, "word"},
      {"en dash and tab", u"\u2013\tword", true, "word"},
      {"asterisk and space", u"* word", true, "word"},
      {"dash directly followed by a word stays", u"\u2013word", true, "\u2013word"},
      {"bullet followed by space then nothing visible stays", u"\u2022  ", true, "\u2022  "},
      {"a label after more than 12 characters stays", u"abcdefghijklm 1) x", false, "abcdefghijklm 1) x"},
      {"ordinary first word stays", u"Hello world", false, "Hello world"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = MakeDoc({c.Text});
    const TObjHandle list = AddList(*doc, c.Bullets);
    // A bare caret is enough: the operation works on the paragraph that holds it.
    doc->Caret = TDocPos{0, 0};
    TListArgs a;
    a.List = list;
    ASSERT_TRUE(PerformOperation(*doc, OpCode::ApplyList, a));
    EXPECT_EQ(TextOf(*doc, 0), c.Expected);
    EXPECT_EQ(GetParFormatField(doc->Paragraph(0).Format, TParProp::List), list);
    // The paragraph takes over the indent of the list's first level, which AddList sets to 720.
    EXPECT_EQ(GetParFormatField(doc->Paragraph(0).Format, TParProp::LeftIndent), 720);
    EXPECT_EQ(UndoNameText(History(*doc).List.back()->UndoName), "Lists");
  }
}

// The distinct left indents are ranked from the smallest, and the rank becomes the level. For
// 1440, 0, 720 the order is 0, 720, 1440, so the levels are 2, 0, 1. With a single indent, or with
// ten of them, the paragraphs stay on level 0 but still join the list.
TEST_F(ListOperationsTest, DistinctIndentsBecomeLevelsOfAMultiLevelList) {
  struct TCase {
    std::vector<int32_t> Indents;
    std::vector<int32_t> Levels;
  };
  const std::vector<TCase> cases = {
      {{0, 720, 1440}, {0, 1, 2}},
      {{1440, 0, 720}, {2, 0, 1}},
      {{0, 0, 0}, {0, 0, 0}},  // one place only: no levels
      {{0, 100, 200, 300, 400, 500, 600, 700, 800, 900}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // ten places
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Indents));
    std::vector<String> texts(c.Indents.size(), u"text");
    auto doc = MakeDoc(texts, c.Indents);
    const TObjHandle list = AddList(*doc, false, true);
    // The indents are compared within the selection, so it has to cover the whole text.
    Select(*doc, 0, static_cast<int32_t>(texts.size()) - 1);
    TListArgs a;
    a.List = list;
    PerformOperation(*doc, OpCode::ApplyList, a);
    for (std::size_t i = 0; i < c.Levels.size(); ++i) {
      EXPECT_EQ(GetParFormatField(doc->Paragraph(static_cast<int32_t>(i)).Format, TParProp::ListLevel), c.Levels[i]) << i;
      EXPECT_EQ(GetParFormatField(doc->Paragraph(static_cast<int32_t>(i)).Format, TParProp::List), list) << i;
    }
  }
}

// A step depends on the size: 24 grows by 4, while 40 goes up or down by 6. Results are held
// between 8 and 144, so 140 grows to 144 and 9 shrinks to 8. At a limit nothing changes, and then
// no undo step may be recorded.
TEST_F(ListOperationsTest, LabelSizeStepsStayWithinTheLimits) {
  struct TCase {
    int32_t Size;
    bool Grow;
    int32_t Expected;  // == Size: no change, nothing recorded
  };
  const std::vector<TCase> cases = {{140, true, 144}, {9, false, 8}, {8, false, 8}, {144, true, 144},
                                    {24, true, 28},   {40, true, 46}, {40, false, 34}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Size) + (c.Grow ? " grow" : " shrink"));
    auto doc = MakeDoc({u"one", u"two"});
    const TObjHandle list = AddList(*doc);
    doc->List(list)->Levels[0].NumberFormat[TCharProp::Size] = c.Size;
    PutInList(*doc, 0, list);
    doc->Caret = TDocPos{0, 1};
    bool enabled = false;
    TListLabelSizeArgs query;
    query.Grow = c.Grow;
    // With Apply off the operation only answers through Changed whether a step is possible, as a
    // button's enabled state would need. It must leave the document and the history as they are.
    query.Apply = false;
    query.Changed = &enabled;
    PerformOperation(*doc, OpCode::ChangeListLabelSize, query);
    EXPECT_EQ(enabled, c.Expected != c.Size);
    EXPECT_EQ(doc->ModeFlag(OpMode::LastOperationRecorded), 0);

    bool changed = false;
    TListLabelSizeArgs a;
    a.Grow = c.Grow;
    // The same question again, now with the change carried out. The size is expected in the list's
    // definition, reached through the list of the caret's paragraph.
    a.Changed = &changed;
    PerformOperation(*doc, OpCode::ChangeListLabelSize, a);
    EXPECT_EQ(changed, c.Expected != c.Size);
    EXPECT_EQ(doc->List(list)->Levels[0].NumberFormat[TCharProp::Size], c.Expected);
    EXPECT_EQ(doc->ModeFlag(OpMode::LastOperationRecorded), changed ? 1 : 0);
  }
}

// A search for an equal list reaches over at most nine paragraphs between the old item and the new
// one; ten are too many.
TEST_F(ListOperationsTest, ANewListContinuesAnEqualListNearby) {
  struct TCase {
    int32_t Gap;  // paragraphs between the old list's only item and the new one
    bool Continues;
  };
  for (const TCase c : {TCase{1, true}, TCase{2, true}, TCase{9, true}, TCase{10, false}, TCase{11, false}}) {
    SCOPED_TRACE(c.Gap);
    // Two more than the gap: the old item in front and the new paragraph behind. A gap of 9 gives
    // 11 paragraphs, with the old item at 0 and the new one at 10.
    std::vector<String> texts(static_cast<std::size_t>(c.Gap + 2), u"text");
    auto doc = MakeDoc(texts);
    const TObjHandle old = AddList(*doc);
    PutInList(*doc, 0, old);
    const int32_t fresh = c.Gap + 1;
    Select(*doc, fresh, fresh);
    // The old list's own definition is passed as the one to match, so the distance alone decides
    // the result.
    const TObjHandle found = FindListToContinue(*doc, *doc->List(old), nullptr);
    EXPECT_EQ(found, c.Continues ? old : kNoObject);
  }
}

TEST_F(ListOperationsTest, ConvertingNumbersToTextKeepsTheLabelsAsText) {
  auto doc = MakeDoc({u"alpha", u"beta", u"gamma"});
  const TObjHandle list = AddList(*doc);
  for (int32_t p = 0; p < 3; ++p) PutInList(*doc, p, list);
  // The caret is in the second item, yet the whole list is converted, because the arguments name
  // the list.
  doc->Caret = TDocPos{1, 2};
  TListArgs a;
  a.List = list;
  PerformOperation(*doc, OpCode::ConvertListNumbersToText, a);
  // The character after the number becomes text as well, here a tab. The paragraphs then leave the
  // list, otherwise the number would be shown twice.
  EXPECT_EQ(TextOf(*doc, 0), "1.\talpha");
  EXPECT_EQ(TextOf(*doc, 1), "2.\tbeta");
  EXPECT_EQ(TextOf(*doc, 2), "3.\tgamma");
  for (int32_t p = 0; p < 3; ++p) EXPECT_EQ(GetParFormatField(doc->Paragraph(p).Format, TParProp::List), 0);
  EXPECT_TRUE(doc->Paragraph(0).GetListLabelText().empty());
}

// Restart adds a list definition that stays with the document (unused after Undo), as the
// definitions a paste adds do; the rest of the state must come back exactly. Keeps the
// first `lists` list lines of a dump.
std::string WithFirstLists(const std::string& dump, int lists) {
  std::string out;
  std::size_t from = 0;
  int seen = 0;
  while (from < dump.size()) {
    std::size_t to = dump.find('\n', from);
    // The last line may lack a line feed; it then ends with the dump.
    if (to == std::string::npos) to = dump.size();
    const std::string line = dump.substr(from, to - from);
    // Lines of other kinds pass the first test and don't touch the counter. With lists = 2, the
    // third and later list lines are left out. The added line feed makes both compared dumps end
    // alike.
    if (line.rfind("list: ", 0) != 0 || ++seen <= lists) out += line + '\n';
    from = to + 1;
  }
  return out;
}

// Each case prepares a document, performs one operation and checks it. The operation must leave a
// single history entry, undo must bring back the earlier state, and redo must give the same dump
// as the operation did.
TEST_F(ListOperationsTest, EveryListCodeIsOneUndoableStep) {
  struct TCase {
    const char* Name;
    std::function<void(TDoc&, TObjHandle list, TObjHandle bullets)> Prepare;
    std::function<void(TDoc&, TObjHandle list)> Perform;
    std::function<void(TDoc&, TObjHandle list)> Check;
    // Set for an operation that leaves a new list definition behind after undo; the dumps are then
    // compared without the extra list.
    bool AddsList = false;
  };
  const std::vector<TCase> cases = {
      {"51 apply over two paragraphs",
       [](TDoc& d, TObjHandle, TObjHandle) { Select(d, 0, 1); },
       [](TDoc& d, TObjHandle list) {
         TListArgs a;
         a.List = list;
         PerformOperation(d, OpCode::ApplyList, a);
       },
       [](TDoc& d, TObjHandle list) {
         EXPECT_EQ(GetParFormatField(d.Paragraph(1).Format, TParProp::List), list);
         EXPECT_EQ(TextOf(d, 0), "alpha");
       }},
      {"52 remove formatting takes the indents of the plain neighbour after",
       [](TDoc& d, TObjHandle list, TObjHandle) {
         PutInList(d, 0, list);
         PutInList(d, 1, list);
         SetParFormatField(d.Paragraph(1).Format, TParProp::LeftIndent, 720);
         // The paragraph after the selected item is outside the list and has an indent of 200. The
         // item starts with 720 and must end with 200, which shows that the indent comes from this
         // neighbour and not from the default.
         SetParFormatField(d.Paragraph(2).Format, TParProp::LeftIndent, 200);
         Select(d, 1, 1);
       },
       [](TDoc& d, TObjHandle) { PerformOperation(d, OpCode::RemoveListFormatting); },
       [](TDoc& d, TObjHandle) {
         EXPECT_EQ(GetParFormatField(d.Paragraph(1).Format, TParProp::List), 0);
         EXPECT_EQ(GetParFormatField(d.Paragraph(1).Format, TParProp::LeftIndent), 200);
       }},
      {"53 remove the list from a style and its paragraphs",
       [](TDoc& d, TObjHandle list, TObjHandle) {
         PutInList(d, 0, list);
         PutInList(d, 2, list);
         // The list is used in two places, by paragraphs and by a style. Both uses must be gone
         // after the operation, and undo has to restore both.
         auto style = std::make_unique<TStyle>(&d.Styles);
         style->Name = u"Listed";
         SetParFormatField(style->ParFormat, TParProp::List, list);
         d.Styles.AddStyle(std::move(style));
       },
       [](TDoc& d, TObjHandle list) {
         TListArgs a;
         a.List = list;
         PerformOperation(d, OpCode::RemoveList, a);
       },
       [](TDoc& d, TObjHandle list) {
         EXPECT_TRUE(ListParagraphIndexes(d, list, ListScope::WholeDocument).empty());
         EXPECT_FALSE(IsListUsedByStyle(d, list));
         EXPECT_EQ(d.Caret.Par, 0);
       }},
      {"54 restart numbering from the third item",
       [](TDoc& d, TObjHandle list, TObjHandle) {
         for (int32_t p = 0; p < 4; ++p) PutInList(d, p, list);
         // Items three and four are selected. They move together to a new list that begins at 1,
         // while the first two keep the old handle.
         Select(d, 2, 3);
       },
       [](TDoc& d, TObjHandle list) {
         TListArgs a;
         a.List = list;
         PerformOperation(d, OpCode::RestartList, a);
       },
       [](TDoc& d, TObjHandle list) {
         EXPECT_EQ(GetParFormatField(d.Paragraph(1).Format, TParProp::List), list);
         // The new list's handle isn't known beforehand, so it is read from the third paragraph
         // and the fourth is compared with it.
         const TObjHandle copy = GetParFormatField(d.Paragraph(2).Format, TParProp::List);
         EXPECT_NE(copy, list);
         EXPECT_EQ(GetParFormatField(d.Paragraph(3).Format, TParProp::List), copy);
         EXPECT_EQ(ListOpsUtf8(d.Paragraph(2).GetListLabelText()), "1. ");
       },
       true},
      {"55 numbers to text",
       [](TDoc& d, TObjHandle list, TObjHandle) {
         PutInList(d, 0, list);
         PutInList(d, 1, list);
       },
       [](TDoc& d, TObjHandle list) {
         TListArgs a;
         a.List = list;
         PerformOperation(d, OpCode::ConvertListNumbersToText, a);
       },
       [](TDoc& d, TObjHandle) { EXPECT_EQ(TextOf(d, 1), "2.\tbeta"); }},
      {"57 grow the labels",
       [](TDoc& d, TObjHandle list, TObjHandle) {
         PutInList(d, 0, list);
         d.List(list)->Levels[0].NumberFormat[TCharProp::Size] = 24;
         d.Caret = TDocPos{0, 0};
       },
       [](TDoc& d, TObjHandle) {
         // Default arguments make the labels grow and apply the change, so 24 becomes 28.
         TListLabelSizeArgs a;
         PerformOperation(d, OpCode::ChangeListLabelSize, a);
       },
       [](TDoc& d, TObjHandle list) { EXPECT_EQ(d.List(list)->Levels[0].NumberFormat[TCharProp::Size], 28); }},
      {"58 new definition with other indents",
       [](TDoc& d, TObjHandle list, TObjHandle) {
         PutInList(d, 0, list);
         PutInList(d, 1, list);
         // Gives both items the list's own indent of 720, so the operation has to carry the new
         // 1080 over to paragraphs already in the list.
         SetParFormatField(d.Paragraph(0).Format, TParProp::LeftIndent, 720);
         SetParFormatField(d.Paragraph(1).Format, TParProp::LeftIndent, 720);
       },
       [](TDoc& d, TObjHandle list) {
         // The new definition is built on a clone; changing the list itself would put the new
         // values into the document before the operation could record the old ones.
         auto def = CloneAutoList(*d.List(list));
         def->Levels[0].Style = NumberStyle::UpperRoman;
         SetParFormatField(def->Levels[0].LevelFormat, TParProp::LeftIndent, 1080);
         TFormatAutoListArgs a;
         a.List = list;
         // The arguments own the definition from here on, so def must not be used afterwards.
         a.Definition = std::move(def);
         PerformOperation(d, OpCode::FormatAutoList, a);
       },
       [](TDoc& d, TObjHandle list) {
         EXPECT_EQ(d.List(list)->Levels[0].Style, NumberStyle::UpperRoman);
         EXPECT_EQ(GetParFormatField(d.Paragraph(1).Format, TParProp::LeftIndent), 1080);
         EXPECT_EQ(ListOpsUtf8(d.Paragraph(1).GetListLabelText()), "II. ");
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = MakeDoc({u"alpha", u"beta", u"gamma", u"delta"});
    const TObjHandle list = AddList(*doc);
    // Every case starts with two lists, even where the bullets aren't used. That is why the
    // comparison for an added list keeps two list lines.
    const TObjHandle bullets = AddList(*doc, true);
    c.Prepare(*doc, list, bullets);
    // Numbers the document before the first dump, so that numbering done later by the operation
    // doesn't show up as a difference after undo.
    doc->RefreshListNumbering();
    const std::string before = test::DumpDocState(*doc);
    c.Perform(*doc, list);
    ASSERT_EQ(doc->ModeFlag(OpMode::LastOperationRecorded), 1);
    ASSERT_EQ(History(*doc).List.size(), 1u);
    EXPECT_EQ(UndoNameText(History(*doc).List[0]->UndoName), "Lists");
    c.Check(*doc, list);
    const std::string after = test::DumpDocState(*doc);
    // Guards the comparisons below: if the dump didn't show the change, an undo that did nothing
    // would pass too.
    EXPECT_NE(after, before);
    UndoStep(*doc, true);
    if (c.AddsList)
      EXPECT_EQ(WithFirstLists(test::DumpDocState(*doc), 2), WithFirstLists(before, 2));
    else
      EXPECT_EQ(test::DumpDocState(*doc), before);
    RedoStep(*doc);
    EXPECT_EQ(test::DumpDocState(*doc), after);
    // The same checks run again after redo, which also covers label texts that are looked up anew.
    c.Check(*doc, list);
  }
}

}  // namespace
}  // namespace qlx
