/*
 * Runs sub-operations of many kinds on a fixture document and compares dumps of its state before
 * and after they are applied, undone and redone. KindCases supplies a builder for each case, and
 * the first test records each result as a single history step and goes through undo and redo
 * twice. The other tests take up behavior that this round trip does not show, such as codes
 * without effect, changes outside an operation, freed objects and layout requests. Shape
 * operations reach their shapes through a fake store, which has to be installed before they run.
 */
#include "engine/operations/undo/SubOperation.h"

#include "engine/model/document/EngineGlobals.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/ObjectSubOperations.h"
#include "engine/operations/tables/TableRowFormats.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/undo/TextSubOperations.h"
#include "tests/engine/operations/OperationTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace qlx {
namespace {

using test::DumpDocState;
using test::MakeEditFixtureDoc;
using test::TEditFixtureDoc;
using test::TFakeObjectStore;

// Four shapes in front of the text, in drawing order, and one behind it.
void FillStore(TFakeObjectStore& store) {
  // The last two numbers differ from shape to shape, so content that lands on the wrong shape can
  // be told apart. Shape 5 has position 0 like shape 1, as the layer behind the text is counted
  // separately.
  store.Shapes = {{1, {0, false, false, 0, 11, 21}}, {2, {1, false, false, 1, 12, 22}},
                  {3, {2, false, false, 2, 13, 23}}, {4, {3, false, false, 2, 14, 24}},
                  {5, {0, true, false, 0, 15, 25}}};
  store.Selected = {2};
}

// Two table rows of two and three cells, handles 1 and 2.
void AddFixtureRows(TDoc& doc) {
  // The handles follow the order of adding, so the row with two cells gets 1 and the row with
  // three gets 2. This holds only in a document that has no rows yet.
  for (int32_t cells : {2, 3}) {
    auto row = std::make_unique<TTableRow>();
    row->Format = TemplateRowFormat(cells);
    doc.AddTableRow(std::move(row));
  }
}

class SubOperationTest : public testing::Test {
 protected:
  // Documents are made in the tests themselves, because the test over all kinds needs a new one
  // for each case.
  void SetUp() override { InitEngineGlobals(0x0409); }
};

struct TKindCase {
  // Shown by SCOPED_TRACE when a case fails, since all cases run inside one test.
  const char* Name;
  // Builds the sub-operation holding the new state.
  std::function<std::unique_ptr<TSubOperation>(TEditFixtureDoc&)> Make;
};

// The builders fill in only the new state. The old state is never given, so the sub-operation has
// to take it from the document when it is executed. A builder must not change the document itself,
// or the undo would return to the wrong state.
std::vector<TKindCase> KindCases() {
  using P = TParProp;
  return {
      {"paragraph formats",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TFormatParsOperation>(*f.Doc);
         // The paragraphs need not be adjacent: 0 and 2 change while 1 stays as it is. A property
         // can also be set to undefined, and undo must then bring the earlier value back.
         op->Entries = {{0, {{static_cast<uint8_t>(P::Alignment), 2}, {static_cast<uint8_t>(P::LeftIndent), 360}}},
                        {2, {{static_cast<uint8_t>(P::SpaceAfter), kUndefined32}}}};
         return op;
       }},
      {"same-length text, the tab tag skipped",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TFastReplaceTextOperation>(*f.Doc);
         op->Par = 1;
         // Four units cover positions 4 to 7. The '?' falls on position 6, the tab, and only fills
         // the gap so that "Y" reaches position 7.
         op->Start = 4;
         op->Text = u"ND?Y";  // "nd", the tab keeps its place, "x" becomes "Y"
         return op;
       }},
      {"object character to a line break",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TFastReplaceTextOperation2>(*f.Doc);
         // Position 6 is the tab that the case before had to skip. This kind exchanges just such a
         // character.
         op->Par = 1;
         op->Char = 6;
         op->SetCode(7);
         return op;
       }},
      {"object character to a cell end",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TFastReplaceTextOperation2>(*f.Doc);
         op->Par = 0;
         op->Char = 11;
         op->SetCode(4);
         return op;
       }},
      {"character format inside one paragraph",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TFormatFontOperation>(*f.Doc);
         // The end is exclusive, so characters 2, 3 and 4 are formatted.
         MakeRange(0, 2, 0, 5, op->Range);
         // Starts with every property undefined, so that the size is the only one the operation is
         // asked to change.
         MakeCharFormatUndefined(op->NewValues);
         op->NewValues[TCharProp::Size] = 30;
         return op;
       }},
      {"character format over three paragraphs",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TFormatFontOperation>(*f.Doc);
         // Covers paragraphs 0 and 1 and the first two characters of paragraph 2, so the old
         // formats of three paragraphs must be kept for undo.
         MakeRange(0, 0, 2, 2, op->Range);
         MakeCharFormatUndefined(op->NewValues);
         op->NewValues[TCharProp::Size] = 16;
         op->NewValues[TCharProp::Script] = 2;
         return op;
       }},
      {"list level label format",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TFormatListLevelOperation>(*f.Doc);
         op->List = f.List;
         op->Level = 2;
         // Copied from the level as it is now, so the new format differs from the old in element 0
         // alone.
         op->Format = f.Doc->List(f.List)->Levels[2].NumberFormat;
         op->Format[0] = 5;
         return op;
       }},
      {"whole list definition",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TFormatAutoListOperation>(*f.Doc);
         op->List = f.List;
         // A clone, because the edits below must not reach the document's own list before the
         // operation is executed.
         op->Held = CloneAutoList(*f.Doc->List(f.List));
         op->Held->Levels[0].Start = 7;
         // The escape ends at ")" because that is no hex digit. A letter from a to f in its place
         // would be read as part of the number.
         op->Held->Levels[4].LevelText = u"\x04)";
         op->Held->SingleLevel = 1;
         return op;
       }},
      {"section formatting exchanged",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TExchangeSectFormattingOperation>(*f.Doc);
         op->Section = f.SecondSection;
         // Starts from the section's current formatting and then changes one field in each of four
         // parts, so a part left out of the exchange would show.
         op->Held = GetSectFormatting(*f.Doc->SectionOf(f.SecondSection));
         op->Held.Columns.ColumnCount = 3;
         op->Held.PageFormat.TopMargin = 2000;
         op->Held.HeaderFooter[5] = 4;
         op->Held.Endnotes.Restart = 1;
         return op;
       }},
      {"section assigned from another",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TAssignSectOperation>(*f.Doc);
         // Only the two handles are given. The fixture's sections must differ, or the assignment
         // would change nothing and the case would fail.
         op->Target = f.SecondSection;
         op->Source = f.FirstSection;
         return op;
       }},
      {"section headers and footers",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TChangeSectHeadersOperation>(*f.Doc);
         op->Section = f.FirstSection;
         // Six different values, so that two slots mixed up on undo or redo would show.
         op->HeaderFooter = {1, 2, 3, 4, 5, 6};
         return op;
       }},
      {"section break kind",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TChangeSectBreakOperation>(*f.Doc);
         // The break is found by its paragraph, not by a section handle as in the other section
         // cases.
         op->Par = 1;
         op->Kind = SectionBreak::OddPage;
         return op;
       }},
      {"section column blocks",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TFormatSectOperation>(*f.Doc);
         op->Sections = {f.FirstSection, f.SecondSection};
         for (TObjHandle h : op->Sections) {
           TSectColumns c = f.Doc->SectionOf(h)->Columns;
           c.ColumnCount = 4;
           c.SeparatorLine = 1;
           // Columns runs parallel to Sections: entry 0 belongs to the first section and entry 1
           // to the second.
           op->Columns.push_back(c);
         }
         return op;
       }},
      {"section page numbering",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TFormatSectOperation>(*f.Doc);
         // Makes the operation use Numbering, which has one entry for each section. Columns stays
         // empty here.
         op->PageNumberingOnly = true;
         op->Sections = {f.SecondSection};
         op->Numbering = {{PageNumberStyle::LowerLetter, 5}};
         return op;
       }},
      {"page settings with the document-wide flags",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TChangePageParamsOperation>(*f.Doc);
         op->Sections = {f.FirstSection};
         TPageFormat p = f.Doc->SectionOf(f.FirstSection)->PageFormat;
         p.PageWidth = 15000;
         p.MirrorMargins = 1;
         op->Formats = {p};
         return op;
       }},
      {"note numbering and reference formats",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TFormatNotesOperation>(*f.Doc);
         op->FirstPar = 2;
         op->LastPar = 2;
         TSection& s = *f.Doc->SectionOf(f.SecondSection);
         // One entry for the one section that paragraph 2 belongs to. The reference formats below
         // belong to the document, so this step changes both a section and the document.
         op->Footnotes = {s.Footnotes};
         op->Endnotes = {s.Endnotes};
         op->Footnotes[0].NumberFormat = 2;
         op->Endnotes[0].Position = 3;
         op->FootnoteReference = f.Doc->FootnoteReferenceFormat;
         op->EndnoteReference = f.Doc->EndnoteReferenceFormat;
         op->EndnoteReference[0] = 4;
         return op;
       }},
      {"notes converted",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TConvertNotesOperation>(*f.Doc);
         op->Notes = {f.Note};
         return op;
       }},
      {"default language",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TChangeDefLangOperation>(*f.Doc);
         op->Language = 0x0407;
         return op;
       }},
      {"note separator",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TNoteSeparatorOperation>(*f.Doc);
         op->Separator = 2;
         return op;
       }},
      {"hyphenation settings",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TChangeHyphOptionsOperation>(*f.Doc);
         op->Auto = 1;
         op->Capitals = 0;
         op->Zone = 180;
         op->Limit = 3;
         return op;
       }},
      {"default tab width and a tab table",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TFormatTabsOperation>(*f.Doc);
         op->DefaultTab = 360;
         op->TabTable = 3;
         // Dereferenced right after construction, so the operation makes its Fragment itself. The
         // range reaches from paragraph 1 into paragraph 2.
         op->Fragment->SetSingleRange(1, 0, 2, 1);
         return op;
       }},
      {"style list",
       [](TEditFixtureDoc& f) {
         auto info = std::make_unique<TFormatStyleListInfo>(f.Doc.get());
         info->Styles[2].Name = u"Block Quote";
         info->Styles[1].CharFormat[TCharProp::Size] = 32;
         // Marks the style whose formatting changed. Style 2 only gets a new name and is not
         // marked.
         info->AddChangedStyle(1);
         return std::make_unique<TFormatStyleListOperation>(*f.Doc, std::move(info));
       }},
      {"field instruction text",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TEditFieldOperation>(*f.Doc);
         op->Field = f.Field;
         op->Text = u"DATE";
         return op;
       }},
      {"field type and text",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TChangeFieldPropsOperation>(*f.Doc);
         op->Field = f.Field;
         op->Type = 31;
         op->Text = u"DATE \\@ \"d\"";
         return op;
       }},
      {"document property texts",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TChangeDocPropsOperation>(*f.Doc);
         // Read from the document first, so the texts not set below keep their values.
         op->Props = GetDocProps(*f.Doc);
         op->Props.Texts[TDocProps::Title] = u"Report";
         op->Props.Texts[TDocProps::Author] = u"Someone Else";
         op->Props.Texts[TDocProps::Comments] = u"draft";
         return op;
       }},
      {"text deleted across paragraphs",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TInsDelOperation>(*f.Doc);
         // Takes the end of paragraph 0, all of paragraph 1 and the start of paragraph 2. Undo has
         // to bring back the text as well as the paragraph breaks and their formats.
         MakePos(0, 3, op->Start);
         MakePos(2, 2, op->End);
         return op;
       }},
      {"text of two paragraphs inserted",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TInsDelOperation>(*f.Doc);
         // Turns the same kind into an insertion: the text comes from Held, and End is left unset.
         op->State = 0;
         MakePos(1, 2, op->Start);
         AppendTextUnits(op->Held, u"ab");
         // A paragraph end takes two parts in this order, the tag of the mark and then the break
         // that carries the paragraph format.
         AppendFormatTag(op->Held, TTagKind::Special, SpecialChar::ParagraphMark);
         AppendParagraphBreak(op->Held, DefaultParFormat());
         AppendTextUnits(op->Held, u"cd");
         return op;
       }},
      {"range-object mark inserted",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TInsDelFieldOperation>(*f.Doc, f.Field);
         op->Par = 0;
         op->Offset = 2;
         return op;
       }},
      {"paragraphs sorted",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TSortParsOperation>(*f.Doc);
         // First and Last are both included. The fixture's three paragraphs must not already be in
         // descending order, or the case would change nothing.
         op->First = 0;
         op->Last = 2;
         op->Descending = true;
         return op;
       }},
      {"paragraphs moved",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TMoveParsOperation>(*f.Doc);
         op->Start = 0;
         op->Length = 1;
         op->Dest = 3;
         return op;
       }},
      {"paragraphs moved into another story",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TMoveParsOperation>(*f.Doc);
         op->Start = 0;
         op->Length = 1;
         op->Dest = 3;
         // The same move as in the case before, but now the story changes as well, so undo has two
         // things to put back.
         op->StoryChange = true;
         op->FromStory = static_cast<uint8_t>(TStory::Main);
         op->ToStory = static_cast<uint8_t>(TStory::Footnotes);
         return op;
       }},
      {"shape picture",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TChangeShapeGraphicOperation>(*f.Doc);
         op->Shape = 2;
         op->AnchorPar = 1;
         // The operation owns the new picture. The value 99 occurs nowhere in FillStore, so the
         // change is sure to be a real one.
         op->Graphic = std::make_unique<TFakeObjectStore::THeld>(99);
         return op;
       }},
      {"shape properties",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TFormatShapeOperation>(*f.Doc);
         op->Shape = 3;
         op->AnchorPar = 2;
         op->Props = std::make_unique<TFakeObjectStore::THeld>(77);
         return op;
       }},
      {"shape out of the drawing order",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TRemoveShapeFromZOrderOperation>(*f.Doc);
         // No position is given. The operation must remember it, because undo has to put shape 2
         // back between shapes 1 and 3.
         op->Shape = 2;
         return op;
       }},
      {"shape brought forward",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TChangeShapeZOrderOperation>(*f.Doc);
         op->Shape = 1;
         // Shape 1 starts at position 0, so this moves it past shapes 2 and 3.
         op->Z = 2;
         return op;
       }},
      {"shape sent back",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TChangeShapeZOrderOperation>(*f.Doc);
         op->Shape = 4;
         // The opposite direction: shape 4 goes from position 3 to 1, past shapes 3 and 2.
         op->Z = 1;
         return op;
       }},
      {"table row formats",
       [](TEditFixtureDoc& f) {
         auto op = std::make_unique<TFormatRowsOperation>(*f.Doc);
         for (int32_t cells : {2, 3}) {
           op->Rows.push_back(cells - 1);  // the rows AddFixtureRows made
           TTableRowFormat changed = TemplateRowFormat(cells);
           // Gives -800 and -1200, so formats applied to the wrong row would show in the dump.
           changed.Height = -400 * cells;
           changed.Alignment = 1;
           op->Formats.push_back(changed);
         }
         op->TablePar = 1;
         return op;
       }},
  };
}

// Every kind, recorded as one step of the history: apply, undo, redo and undo again take
// the whole document state to the before and after states byte for byte.
TEST_F(SubOperationTest, EveryKindUndoesAndRedoesToExactStates) {
  for (const TKindCase& c : KindCases()) {
    SCOPED_TRACE(c.Name);
    // New for each case, since the check below expects exactly one step in the history.
    TEditFixtureDoc f = MakeEditFixtureDoc();
    TDoc& doc = *f.Doc;
    AddFixtureRows(doc);
    TFakeObjectStore store;
    FillStore(store);
    store.Install();
    // The fixture's rows are named by no text, so their formats are shown here.
    auto dump = [&] {
      std::string out = DumpDocState(doc) + store.Dump();
      for (TObjHandle h : {1, 2})
        out += " row" + std::to_string(h) + ":" + std::to_string(doc.TableRowOf(h)->Format.Height) + "," +
               std::to_string(doc.TableRowOf(h)->Format.Alignment);
      return out;
    };
    SetDocumentHasWindow(doc, true);
    const std::string before = dump();

    BeginOperation(doc, 0);
    // The builder runs after the first dump, so whatever it copies from the document is still the
    // old state.
    Execute(c.Make(f));
    CommitOperation(doc, EndOperation(doc));
    const std::string after = dump();
    // Without this, a builder that changes nothing would pass all the comparisons below. As an
    // ASSERT it ends the whole test, so the cases after a failing one do not run.
    ASSERT_NE(before, after);
    ASSERT_EQ(History(doc).List.size(), 1u);

    UndoStep(doc, true);
    EXPECT_EQ(dump(), before);
    RedoStep(doc);
    EXPECT_EQ(dump(), after);
    // The second round shows that undo and redo left the sub-operation with the right state to
    // swap in again. A kind that loses it on the way passes the first round and fails here.
    UndoStep(doc, true);
    EXPECT_EQ(dump(), before);
    RedoStep(doc);
    EXPECT_EQ(dump(), after);
  }
}

// Text after the range keeps its format, tags inside it that set the same property go, and
// undo puts every earlier tag back where it was.
TEST_F(SubOperationTest, CharacterFormatKeepsTheTextAfterTheRange) {
  TEditFixtureDoc f = MakeEditFixtureDoc();
  TDoc& doc = *f.Doc;
  SetDocumentHasWindow(doc, true);
  // "He" 24pt "llo wo" 18pt "rld": a size tag inside the range and one before it.
  TPar& par = doc.Paragraph(0);
  InsertFormatTag(par.Text, par.BufferOffsetOfChar(2), static_cast<uint8_t>(TCharProp::Size), 48);
  InsertFormatTag(par.Text, par.BufferOffsetOfChar(4), static_cast<uint8_t>(TCharProp::Size), 36);
  // Needed because the tags went straight into the text buffer and not through an operation.
  par.TextChanged();
  const std::string before = DumpDocState(doc);
  const int32_t sizeBefore9 = par.CharFormatAt(9)[TCharProp::Size];

  BeginOperation(doc, 0);
  auto op = std::make_unique<TFormatFontOperation>(doc);
  MakeRange(0, 0, 0, 6, op->Range);
  MakeCharFormatUndefined(op->NewValues);
  op->NewValues[TCharProp::Size] = 20;
  Execute(std::move(op));
  CommitOperation(doc, EndOperation(doc));
  for (int32_t n : {0, 3, 5}) EXPECT_EQ(par.CharFormatAt(n)[TCharProp::Size], 20) << n;
  // Character 6 got its 36 from the tag at character 4, which lies in the range and is removed.
  // The operation therefore has to set 36 again where the range ends.
  EXPECT_EQ(par.CharFormatAt(6)[TCharProp::Size], 36);
  EXPECT_EQ(par.CharFormatAt(9)[TCharProp::Size], sizeBefore9);
  UndoStep(doc, true);
  EXPECT_EQ(DumpDocState(doc), before);
}

TEST_F(SubOperationTest, ObjectCharacterCodesThatNameNothingLeaveTheTextAlone) {
  TEditFixtureDoc f = MakeEditFixtureDoc();
  const std::string before = DumpDocState(*f.Doc);
  for (uint8_t code : {0, 3, 9, 200}) {
    SCOPED_TRACE(code);
    auto op = std::make_unique<TFastReplaceTextOperation2>(*f.Doc);
    op->Par = 1;
    // The tab, a character that can be exchanged, so only the code can be what stops the change.
    // Each round leaves the document as it was, which lets one document serve all the codes.
    op->Char = 6;
    op->SetCode(code);
    Execute(std::move(op));
    EXPECT_EQ(DumpDocState(*f.Doc), before);
  }
  // A literal character is not an object character: nothing to exchange.
  auto op = std::make_unique<TFastReplaceTextOperation2>(*f.Doc);
  op->Par = 1;
  op->Char = 0;
  op->SetCode(7);
  Execute(std::move(op));
  EXPECT_EQ(DumpDocState(*f.Doc), before);
}

// The style operations re-apply changed styles through a hook; its changes go into the
// nested operation and are undone and redone with the list.
TEST_F(SubOperationTest, AStyleListChangeReplaysItsReapplication) {
  TEditFixtureDoc f = MakeEditFixtureDoc();
  TDoc& doc = *f.Doc;
  SetDocumentHasWindow(doc, true);
  SetStyleReapplier([](TDoc& d, const TStyleList&, const TFormatStyleListInfo& info) {
    EXPECT_TRUE(info.IsChanged(u"Heading 1"));
    EXPECT_TRUE(info.IsChanged(u"Quote"));
    auto sub = std::make_unique<TFormatParsOperation>(d);
    sub->Entries = {{2, {{static_cast<uint8_t>(TParProp::Style), 1}}}};
    Execute(std::move(sub));
  });
  const std::string before = DumpDocState(doc);
  auto info = std::make_unique<TFormatStyleListInfo>(&doc);
  info->Styles[0].CharFormat[TCharProp::Size] = 22;
  info->AddChangedStyle(0);  // Normal, and both styles based on it
  BeginOperation(doc, 0);
  Execute(std::make_unique<TFormatStyleListOperation>(doc, std::move(info)));
  CommitOperation(doc, EndOperation(doc));
  // Removed before undo and redo, so the paragraph's style change can come back only from the
  // recorded nested operation. It also keeps the hook from reaching other tests.
  SetStyleReapplier(nullptr);
  const std::string after = DumpDocState(doc);
  // Shows that the hook ran. If it had not, the checks inside it would have been passed over
  // silently.
  EXPECT_EQ(GetParFormatField(doc.Paragraph(2).Format, TParProp::Style), 1);
  UndoStep(doc, true);
  EXPECT_EQ(DumpDocState(doc), before);
  RedoStep(doc);
  EXPECT_EQ(DumpDocState(doc), after);
}

// The kinds that set the same state in both directions.
TEST_F(SubOperationTest, OneWayKindsSetTheSameStateBothWays) {
  TEditFixtureDoc f = MakeEditFixtureDoc();
  TDoc& doc = *f.Doc;
  auto null = std::make_unique<TNullOperation>(doc);
  null->Page = 4;
  TSubOperation& n = *null;
  doc.OuterPostActions.Clear();
  n.Redo();
  EXPECT_EQ(doc.OuterPostActions.FirstPage, 4);
  // Cleared again so that the page found after Undo cannot be left over from Redo.
  doc.OuterPostActions.Clear();
  n.Undo();
  EXPECT_EQ(doc.OuterPostActions.FirstPage, 4);

  TDeactivate_OvertypeMulSelection_Operation off(doc);
  for (int i = 0; i < 2; ++i) {
    // Set to the opposite state before each direction, so that Redo and Undo each have to switch
    // it off themselves.
    doc.OvertypeMulSelection = true;
    if (i == 0) off.Redo(); else off.Undo();
    EXPECT_FALSE(doc.OvertypeMulSelection);
  }

  TFakeObjectStore store;
  store.Install();
  TSelShapesOperation select(doc);
  select.Shapes = {1, 3};
  for (int i = 0; i < 2; ++i) {
    store.Selected = {2};
    // Selecting shapes also turns this mode flag on, so it is turned off before each direction.
    doc.SetModeFlag(18, false);
    if (i == 0) select.Redo(); else select.Undo();
    EXPECT_EQ(store.Selected, (std::vector<TObjHandle>{1, 3}));
    EXPECT_EQ(doc.ModeFlag(18), 1);
  }
}

TEST_F(SubOperationTest, ChangesOutsideAnOperationAreAppliedButNotRecorded) {
  TEditFixtureDoc f = MakeEditFixtureDoc();
  // Set as in the recording tests, so the missing BeginOperation is the only reason for the empty
  // history.
  SetDocumentHasWindow(*f.Doc, true);
  auto op = std::make_unique<TEditFieldOperation>(*f.Doc);
  op->Field = f.Field;
  op->Text = u"DATE";
  Execute(std::move(op));
  EXPECT_EQ(f.Doc->RangeObjectOf(f.Field)->Code, u"DATE");
  EXPECT_TRUE(History(*f.Doc).List.empty());
}

// Kinds keep handles, so a range object freed after the change was recorded is skipped
// instead of written through a dangling pointer.
TEST_F(SubOperationTest, AFreedRangeObjectIsSkippedOnUndo) {
  TEditFixtureDoc f = MakeEditFixtureDoc();
  TDoc& doc = *f.Doc;
  SetDocumentHasWindow(doc, true);
  BeginOperation(doc, 0);
  auto op = std::make_unique<TEditFieldOperation>(doc);
  op->Field = f.Field;
  op->Text = u"DATE";
  Execute(std::move(op));
  CommitOperation(doc, EndOperation(doc));
  // Freed directly, outside any operation, so the recorded step still holds the handle.
  doc.DeleteRangeObject(f.Field);
  UndoStep(doc, true);
  EXPECT_EQ(doc.RangeObjectOf(f.Field), nullptr);
  // The step counts as undone even though its change was skipped.
  EXPECT_EQ(History(doc).Current, -1);
}

TEST_F(SubOperationTest, ChangesAskForRelayoutFromTheirFirstParagraph) {
  TEditFixtureDoc f = MakeEditFixtureDoc();
  TDoc& doc = *f.Doc;
  // With no operation open, the requests go to the outer post actions.
  doc.OuterPostActions.Clear();
  auto op = std::make_unique<TFastReplaceTextOperation>(doc);
  op->Par = 2;
  op->Text = u"t";
  Execute(std::move(op));
  EXPECT_EQ(doc.OuterPostActions.FirstParagraph, 2);
  auto pars = std::make_unique<TFormatParsOperation>(doc);
  // The record is not cleared in between, so it has to fall from 2 to 0. The smallest paragraph
  // asked for wins.
  pars->Entries = {{1, {{static_cast<uint8_t>(TParProp::Alignment), 1}}}};
  Execute(std::move(pars));
  EXPECT_EQ(doc.OuterPostActions.FirstParagraph, 0);  // the one before, for shared borders
}

}  // namespace
}  // namespace qlx
