/*
 * Drives the typing, deletion and insertion operations on small in-memory documents and compares
 * text, formatting, caret and undo behaviour with expected values. The fixture registers the
 * operations for each test and afterwards resets the engine state that lives outside a document. A
 * typical test builds a document, places the caret or selection, dumps the state, performs an
 * operation by its opcode and checks the result, often followed by an undo and redo. The dump has
 * to be taken after the selection is set and before the operation, because it is the state that
 * undo must bring back. Table documents come without the window that undo needs, so those tests
 * switch it on themselves.
 */
#include "engine/operations/text/Typing.h"
#include "engine/operations/selection/SelectionQueries.h"

#include "engine/model/formats/AutoList.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/Style.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/text/TextEditing.h"
#include "tests/engine/operations/OperationTestSupport.h"
#include "tests/engine/operations/TableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace qlx {
namespace {

using test::DumpDocState;
using test::ParText;

// Undo name the multi-place tests give to the first operation through SetPendingUndoName and to
// the steps chained to it through PerformChained.
constexpr uint8_t kTextInput = 15;

class TypingTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    RegisterTextEditingOperations();
    RegisterTypingOperations();
  }
  void TearDown() override {
    // Operations are removed code by code, so an opcode newly registered in SetUp has to be added
    // to this list as well, or it stays registered for the next test.
    for (uint8_t code : {OpCode::DeleteText, OpCode::ReplaceTextRange, OpCode::InsertFormattedText, OpCode::TypeText,
                         OpCode::RemoveListFormatting, OpCode::BeginOvertypeMulSelection, OpCode::SetFastNavigationMarks})
      UnregisterOperation(code);
    // Overtype state, typing environment and navigation slots are set without naming a document. A
    // value left behind would change how the next test types.
    SetOvertypeState(0);
    SetTypingEnvironment(nullptr);
    ClearFastNavigationSlots();
  }
};

// Builds the paragraph from nothing. The language tag goes in before the text because a tag
// governs what follows it; 0 means no tag. The paragraph mark is appended last and counts towards
// Length, so "abc" gives a length of 4 and offset 3 is the place just before the mark.
void FillPar(TPar& par, const String& text, int32_t language = 0) {
  par.Text.Clear();
  par.Format = DefaultParFormat();
  if (language != 0) par.AppendTag(static_cast<uint8_t>(TCharProp::Language), language);
  par.AppendText(text);
  par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  par.RecountLength();
}

// One paragraph per text, in a document with a window (so it keeps an undo history).
std::unique_ptr<TDoc> MakeDoc(const std::vector<String>& texts, int32_t language = 0) {
  std::unique_ptr<TDoc> doc = NewDoc();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // A new document already has paragraph 0, so the first text fills that one and the others are
    // appended. Two texts therefore give exactly two paragraphs.
    TPar& par = i == 0 ? doc->Paragraph(0) : doc->AppendParagraph(TStory::Main, doc->CreatePar());
    FillPar(par, texts[i], language);
  }
  SetDocumentHasWindow(*doc, true);
  UpdateRangeObjects(*doc);
  return doc;
}

// Types at the current caret or over the current selection. ASSERT_TRUE leaves just this helper
// when the operation fails, so the calling test is marked as failed but carries on.
void Type(TDoc& doc, StringView text, uint32_t flags = 0) {
  TTypeTextArgs args;
  args.Text = String(text);
  args.Flags = flags;
  ASSERT_TRUE(PerformOperation(doc, OpCode::TypeText, args));
}

// The selection is cleared too, since a range left over from earlier would be replaced by the next
// typed text.
void SetCaret(TDoc& doc, int32_t par, int32_t offset) {
  MakePos(par, offset, doc.Caret);
  doc.Selection().Clear();
}

// The caret goes to the end of the range, so that caret and selection agree as they would after
// selecting forwards.
void Select(TDoc& doc, int32_t p1, int32_t o1, int32_t p2, int32_t o2) {
  doc.Selection().SetSingleRange(p1, o1, p2, o2);
  MakePos(p2, o2, doc.Caret);
}

// The document state without the list of range objects: an undone mark insertion leaves its
// object with the document (the redo needs it), while its marks, which the paragraph text
// shows, are gone.
std::string StateWithoutObjectList(TDoc& doc) {
  std::istringstream in(DumpDocState(doc));
  std::string out, line;
  while (std::getline(in, line))
    if (line.rfind("field: ", 0) != 0) out += line + '\n';
  return out;
}

// Expects everything since the dump to form one step: had it been recorded as several, a single
// UndoStep would not get back to the earlier state. The first check makes sure that there was a
// change to undo at all. The document is left in the redone state, so a caller can undo once more.
void ExpectOneUndoStep(TDoc& doc, const std::string& before) {
  const std::string after = StateWithoutObjectList(doc);
  EXPECT_NE(after, before);
  UndoStep(doc, true);
  EXPECT_EQ(StateWithoutObjectList(doc), before);
  RedoStep(doc);
  EXPECT_EQ(StateWithoutObjectList(doc), after);
}

// Gives the first row end in the document, or -1 if there is none; callers have to check before
// using the result as an index.
int32_t FindRowEnd(const TDoc& doc) {
  for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
    if (IsRowEndParagraph(doc, p)) return p;
  return -1;
}

// One typed unit takes the place of the character after the caret: "abc" with the caret at 1 and
// "x" gives "axc". Two units at the same place are inserted, giving "axybc". Over a selection just
// the selected text goes, so "abcd" with 1 to 3 selected becomes "axd" and the "d" is not
// overtyped as well.
TEST_F(TypingTest, OvertypeReplacesCharactersButNeverTheParagraphMark) {
  struct TCase {
    const char* Name;
    const char16_t* Text;
    int32_t From, To;  // From == To: a caret
    int32_t Overtype;
    const char16_t* Typed;
    const char* Expected;
  } cases[] = {
      {"at the end it inserts", u"abc", 3, 3, 1, u"x", "abcx"},
      {"inside it replaces one", u"abc", 1, 1, 1, u"x", "axc"},
      {"a tab replaces too", u"abc", 1, 1, 1, u"\t", "a\tc"},
      {"insert mode inserts", u"abc", 1, 1, 0, u"x", "axbc"},
      {"a selection is replaced, nothing more", u"abcd", 1, 3, 1, u"x", "axd"},
      {"more than one unit is inserted", u"abc", 1, 1, 1, u"xy", "axybc"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The second paragraph is there to be lost: if overtyping at offset 3 took the paragraph mark,
    // "next" would join the first paragraph and the paragraph count would drop to 1.
    std::unique_ptr<TDoc> doc = MakeDoc({c.Text, u"next"});
    if (c.From == c.To) SetCaret(*doc, 0, c.From);
    else Select(*doc, 0, c.From, 0, c.To);
    SetOvertypeState(c.Overtype);
    const std::string before = DumpDocState(*doc);
    Type(*doc, c.Typed);
    EXPECT_EQ(doc->ParagraphCount(), 2);
    EXPECT_EQ(ParText(*doc, 0), c.Expected);
    EXPECT_EQ(ParText(*doc, 1), "next");
    test::ExpectUndoRedoRoundTrip(*doc, before);
  }
}

TEST_F(TypingTest, OvertypeIsOffWhilePasting) {
  std::unique_ptr<TDoc> doc = MakeDoc({u"abc"});
  SetCaret(*doc, 0, 1);
  SetOvertypeState(1);
  // With overtype on, the same key would give "axc". The mode flag suspends that for as long as it
  // is on the stack, so the text is inserted.
  doc->PushModeFlagOn(TypingMode::PasteInProgress);
  Type(*doc, u"x");
  doc->PopModeFlag();
  EXPECT_EQ(ParText(*doc, 0), "axbc");
}

// A row end holds no typed text, so the "x" goes to the start of the paragraph that follows it and
// turns "after" into "xafter".
TEST_F(TypingTest, TypingOnARowEndGoesIntoTheParagraphAfterTheRow) {
  std::unique_ptr<TDoc> doc = test::MakeTableDoc({{0, {1000, 2000}, {"a", "b"}}});
  const int32_t rowEnd = FindRowEnd(*doc);
  // Rules out the -1 of a failed search, which would otherwise make rowEnd + 1 point at paragraph
  // 0.
  ASSERT_GT(rowEnd, 0);
  const std::string tables = test::DumpTables(*doc);
  SetDocumentHasWindow(*doc, true);
  SetCaret(*doc, rowEnd, 0);
  const std::string before = DumpDocState(*doc);
  Type(*doc, u"x");
  EXPECT_EQ(ParText(*doc, rowEnd + 1), "xafter");
  // The expected dump is the earlier one with a single paragraph line changed, so any other
  // difference in rows or cells fails the comparison. The 7 is the length of "P after".
  EXPECT_EQ(test::DumpTables(*doc), [&] {
    std::string t = tables;
    const auto at = t.find("P after");
    return at == std::string::npos ? t : t.replace(at, 7, "P xafter");
  }());
  EXPECT_EQ(test::WellFormedFault(*doc), "");
  test::ExpectUndoRedoRoundTrip(*doc, before);
}

// Cells 0 to 3 hold "ab", "cd", "ef" and "gh". The first case selects "b", the cell end and "c";
// the second runs from "cd" over the row end into "ef"; the third takes "ab" with its cell end.
// Deleting such ranges as plain text would take structural marks out of the table.
TEST_F(TypingTest, TypingOverCellsLeavesTheTableWellFormedInOneStep) {
  struct TCase {
    const char* Name;
    int32_t FromCell, FromOffset, ToCell, ToOffset;  // cells by paragraph order in the table
  } cases[] = {
      {"across two cells of a row", 0, 1, 1, 1},
      {"across rows", 1, 0, 2, 1},
      {"one whole cell with its mark", 0, 0, 1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TDoc> doc =
        test::MakeTableDoc({{0, {1000, 2000}, {"ab", "cd"}}, {0, {1000, 2000}, {"ef", "gh"}}});
    SetDocumentHasWindow(*doc, true);
    // Cell numbers in the cases are turned into paragraph indexes here, because row ends are
    // paragraphs too and the two numberings drift apart after the first row.
    std::vector<int32_t> cells;
    for (int32_t p = 0; p < doc->ParagraphCount(); ++p)
      if (IsCellEndParagraph(*doc, p)) cells.push_back(p);
    ASSERT_EQ(cells.size(), 4u);
    const int32_t count = doc->ParagraphCount();
    Select(*doc, cells[c.FromCell], c.FromOffset, cells[c.ToCell], c.ToOffset);
    const std::string before = DumpDocState(*doc);
    Type(*doc, u"X");
    EXPECT_EQ(test::WellFormedFault(*doc), "");
    // For selections across cells the test does not fix where the text lands, just that it appears
    // somewhere in a table that is still well formed.
    bool typed = false;
    for (int32_t p = 0; p < doc->ParagraphCount(); ++p) typed = typed || ParText(*doc, p).find('X') != std::string::npos;
    EXPECT_TRUE(typed);
    // Both offsets are 0 in the third case alone, the one that selects a whole cell up to the
    // start of the next.
    if (c.FromOffset == 0 && c.ToOffset == 0) {
      // The cell keeps its place; only its text went.
      EXPECT_EQ(doc->ParagraphCount(), count);
      EXPECT_EQ(ParText(*doc, cells[0]), "X");
      EXPECT_EQ(ParText(*doc, cells[1]), "cd");
    }
    test::ExpectUndoRedoRoundTrip(*doc, before);
  }
}

// "Normal" (next: itself) and "Heading" (next: Normal).
void AddStyles(TDoc& doc) {
  for (const char16_t* name : {u"Normal", u"Heading"}) {
    auto style = std::make_unique<TStyle>(&doc.Styles);
    style->Name = name;
    style->DisplayName = name;
    // The first style added finds an empty list and gets no base; the second is based on it. The
    // Enter test relies on this order when it uses 0 for "Normal" and 1 for "Heading".
    style->BasedOn = doc.Styles.Count() == 0 ? kNoStyle : 0;
    style->Next = 0;
    doc.Styles.AddStyle(std::move(style));
  }
}

int32_t StyleOf(const TDoc& doc, int32_t par) { return GetParFormatField(doc.Paragraph(par).Format, TParProp::Style); }

// Enter at offset 5 of "Title" starts an empty paragraph in the next style, 0. At offset 2 it
// splits the text into "Ti" and "tle", and both halves keep style 1.
TEST_F(TypingTest, EnterGivesTheNextStyleOnlyAtTheEndOfAParagraph) {
  struct TCase {
    const char* Name;
    int32_t Caret;
    const char* First;
    const char* Second;
    int32_t SecondStyle;
  } cases[] = {
      {"at the end: the next style", 5, "Title", "", 0},
      {"in the middle: both halves keep the style", 2, "Ti", "tle", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TDoc> doc = MakeDoc({u"Title"});
    AddStyles(*doc);
    SetParFormatField(doc->Paragraph(0).Format, TParProp::Style, 1);
    SetCaret(*doc, 0, c.Caret);
    const std::string before = DumpDocState(*doc);
    // Enter reaches TypeText as a carriage return in the text, not as an operation of its own.
    Type(*doc, u"\r");
    ASSERT_EQ(doc->ParagraphCount(), 2);
    EXPECT_EQ(ParText(*doc, 0), c.First);
    EXPECT_EQ(ParText(*doc, 1), c.Second);
    EXPECT_EQ(StyleOf(*doc, 0), 1);
    EXPECT_EQ(StyleOf(*doc, 1), c.SecondStyle);
    EXPECT_EQ(doc->Caret.Par, 1);
    test::ExpectUndoRedoRoundTrip(*doc, before);
  }
}

// Enter in the empty second item still adds a paragraph, giving three, but the item and the new
// paragraph both lose list and indent. The first item keeps its list.
TEST_F(TypingTest, EnterOnAnEmptyNumberedItemEndsTheList) {
  std::unique_ptr<TDoc> doc = MakeDoc({u"item", u""});
  const TObjHandle list = doc->AddList(NewAutoList());
  for (int32_t p : {0, 1}) {
    SetParFormatField(doc->Paragraph(p).Format, TParProp::List, list);
    // The indent is set so that its removal can be seen; without it the later check for 0 would
    // prove nothing.
    SetParFormatField(doc->Paragraph(p).Format, TParProp::LeftIndent, 720);
  }
  SetCaret(*doc, 1, 0);
  const std::string before = DumpDocState(*doc);
  Type(*doc, u"\r");
  ASSERT_EQ(doc->ParagraphCount(), 3);
  EXPECT_EQ(GetParFormatField(doc->Paragraph(0).Format, TParProp::List), list);
  for (int32_t p : {1, 2}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(GetParFormatField(doc->Paragraph(p).Format, TParProp::List), 0);
    EXPECT_EQ(GetParFormatField(doc->Paragraph(p).Format, TParProp::LeftIndent), 0);
  }
  EXPECT_TRUE(IsEmpty(&doc->Selection()));
  test::ExpectUndoRedoRoundTrip(*doc, before);

  // Enter at the end of an item with text adds another item.
  std::unique_ptr<TDoc> more = MakeDoc({u"item"});
  SetParFormatField(more->Paragraph(0).Format, TParProp::List, more->AddList(NewAutoList()));
  SetCaret(*more, 0, 4);
  Type(*more, u"\r");
  ASSERT_EQ(more->ParagraphCount(), 2);
  // Checks that the new paragraph belongs to a list, without requiring the same handle as the
  // first item.
  EXPECT_GT(GetParFormatField(more->Paragraph(1).Format, TParProp::List), 0);
}

// Selects "one" (0 to 3) and "three" (8 to 13). Emptying both leaves " two ", with marks at 0 and
// 5 showing where the typed text has to go.
TEST_F(TypingTest, TypingIntoSeveralPlacesIsOneUndoStep) {
  std::unique_ptr<TDoc> doc = MakeDoc({u"one two three"});
  doc->Selection().SetSingleRange(0, 0, 0, 3);
  TDocRange second;
  MakeRange(0, 8, 0, 13, second);
  doc->Selection().AppendRange(second);
  const std::string before = StateWithoutObjectList(*doc);

  // Has to come before the operation that opens the undo step; the chained calls below pass the
  // same name.
  SetPendingUndoName(*doc, kTextInput);
  ASSERT_TRUE(PerformOperation(*doc, OpCode::BeginOvertypeMulSelection));
  doc->OvertypeMulSelection = true;  // what the window does next
  EXPECT_EQ(ParText(*doc, 0), " two ");
  const std::vector<TDocPos> marks = MultipleSelectionMarkPositions(*doc);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].Offset, 0);
  EXPECT_EQ(marks[1].Offset, 5);
  // The window types at every mark, last first, each step chained to the one before.
  for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
    // The offsets were read before typing, and working backwards keeps them valid: "X" at 5 gives
    // " two X", then "X" at 0 gives "X two X". The other way round, the second place would have
    // moved to 6.
    SetCaret(*doc, it->Par, it->Offset);
    TTypeTextArgs args;
    args.Text = u"X";
    ASSERT_TRUE(PerformChained(*doc, OpCode::TypeText, args, kTextInput));
  }
  EXPECT_EQ(ParText(*doc, 0), "X two X");
  EXPECT_TRUE(BookmarkNamesInOrder(*doc).empty());  // the marks are hidden

  // A second start replaces the marks of the first.
  doc->Selection().SetSingleRange(0, 1, 0, 2);
  ASSERT_TRUE(PerformChained(*doc, OpCode::BeginOvertypeMulSelection, TNoArgs{}, kTextInput));
  EXPECT_EQ(MultipleSelectionMarkPositions(*doc).size(), 1u);
  // The test had set this flag by hand, so the operation itself must have turned it off.
  EXPECT_FALSE(doc->OvertypeMulSelection);

  // Both starts and the two typed characters must come back together, since each call after the
  // first was chained.
  ExpectOneUndoStep(*doc, before);
  // The helper ended with a redo, so this undoes the same step again to check that undo does not
  // turn the flag back on.
  UndoStep(*doc, true);
  EXPECT_FALSE(doc->OvertypeMulSelection);
}

// Plain typing with two ranges selected deletes neither. The caret goes to offset 1, the end of
// the first range, and the "x" is inserted there, leaving the caret at 2.
TEST_F(TypingTest, SeveralRangesGiveWayToACaretAtTheEndOfTheFirst) {
  std::unique_ptr<TDoc> doc = MakeDoc({u"abc def"});
  doc->Selection().SetSingleRange(0, 0, 0, 1);
  TDocRange second;
  MakeRange(0, 4, 0, 5, second);
  doc->Selection().AppendRange(second);
  Type(*doc, u"x");
  EXPECT_EQ(ParText(*doc, 0), "axbc def");
  EXPECT_EQ(doc->Caret.Offset, 2);
}

// The cases cover a selection inside the text, one over the whole text and one that ends right
// before the paragraph mark. One character is typed, so the caret must stand at From + 1.
TEST_F(TypingTest, TextTypedOverTheSelectionLeavesNoSelectionBehind) {
  const struct {
    int32_t From, To;
    const char* Expected;
  } cases[] = {{1, 5, "aXf"}, {0, 6, "X"}, {5, 6, "abcdeX"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expected);
    std::unique_ptr<TDoc> doc = MakeDoc({u"abcdef"});
    Select(*doc, 0, c.From, 0, c.To);
    Type(*doc, u"X");
    EXPECT_EQ(ParText(*doc, 0), c.Expected);
    EXPECT_FALSE(HasSelection(*doc)) << "a stale range would point at the typed text";
    EXPECT_EQ(doc->Caret.Offset, c.From + 1);
  }
}

// "Note A" has its mark at offset 6, so a range from 2 to 7 includes it. Nothing is deleted then
// and the "x" is added before the mark, giving "Note Ax". The range 2 to 4 stays clear of the mark
// and is replaced as usual, giving "Nox A".
TEST_F(TypingTest, ASelectionTakingANoteFinalMarkIsNotReplaced) {
  struct TCase {
    int32_t From, To;
    const char* Expected;
  } cases[] = {{2, 7, "Note Ax"}, {2, 4, "Nox A"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.To);
    std::unique_ptr<TDoc> doc = MakeDoc({u"text"});
    auto note = doc->CreatePar();
    FillPar(*note, u"Note A");
    doc->AppendParagraph(TStory::Footnotes, std::move(note));
    const int32_t par = doc->GetStoryStart(TStory::Footnotes);
    const TObjHandle container = doc->AddRangeObject(NewField(TRangeKind::NoteContainer));
    // The container spans the six characters of the note text and leaves the final mark outside.
    InsertRangeObject(*doc, container, {par, 0}, {par, 6});
    UpdateRangeObjects(*doc);
    Select(*doc, par, c.From, par, c.To);
    Type(*doc, u"x");
    EXPECT_EQ(ParText(*doc, par), c.Expected);
  }
}

TEST_F(TypingTest, TypingIntoSelectedCellsEmptiesThemAndMarksEach) {
  std::unique_ptr<TDoc> doc = test::MakeTableDoc({{0, {1000, 2000}, {"ab", "cd"}}, {0, {1000, 2000}, {"ef", "gh"}}});
  SetDocumentHasWindow(*doc, true);
  std::vector<int32_t> cells;
  for (int32_t p = 0; p < doc->ParagraphCount(); ++p)
    if (IsCellEndParagraph(*doc, p)) cells.push_back(p);
  ASSERT_EQ(cells.size(), 4u);
  const int32_t count = doc->ParagraphCount();
  // The first column: a block of whole cells.
  doc->Selection().SetSingleRange(cells[0], 0, cells[0], doc->Paragraph(cells[0]).Length);
  TDocRange below;
  MakeRange(cells[2], 0, cells[2], doc->Paragraph(cells[2]).Length, below);
  doc->Selection().AppendRange(below);
  const std::string before = StateWithoutObjectList(*doc);
  SetPendingUndoName(*doc, kTextInput);
  ASSERT_TRUE(PerformOperation(*doc, OpCode::BeginOvertypeMulSelection));
  EXPECT_EQ(doc->ParagraphCount(), count);
  EXPECT_EQ(ParText(*doc, cells[0]), "");
  EXPECT_EQ(ParText(*doc, cells[1]), "cd");
  EXPECT_EQ(ParText(*doc, cells[2]), "");
  EXPECT_EQ(MultipleSelectionMarkPositions(*doc).size(), 2u);
  EXPECT_EQ(test::WellFormedFault(*doc), "");
  ExpectOneUndoStep(*doc, before);
}

// The same slot is set three times. It holds the latest mark alone, yet the names count on from 1
// to 3 instead of starting again. The last step has no selection and gives a mark of zero length
// at the caret.
TEST_F(TypingTest, FastNavigationMarksTakeTheNextFreeNumber) {
  std::unique_ptr<TDoc> doc = MakeDoc({u"alpha beta"});
  const TFastNavigationArgs slot3 = [] {
    TFastNavigationArgs a;
    a.Slot = 3;
    return a;
  }();
  struct TStep {
    int32_t From, To;
    const char16_t* Name;
  } steps[] = {{0, 5, u"__fastnav1"}, {6, 10, u"__fastnav2"}, {2, 2, u"__fastnav3"}};
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.From);
    if (s.From == s.To) SetCaret(*doc, 0, s.From);
    else Select(*doc, 0, s.From, 0, s.To);
    const std::string before = StateWithoutObjectList(*doc);
    ASSERT_TRUE(PerformOperation(*doc, OpCode::SetFastNavigationMarks, slot3));
    const TFastNavigationSlot& entry = *FastNavigationSlot(3);
    EXPECT_EQ(entry.OwnerSerial, doc->SerialNumber());
    ASSERT_EQ(entry.Marks.size(), 1u);  // only the new mark
    const TField* mark = doc->RangeObjectOf(entry.Marks[0]);
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->Code == s.Name);
    EXPECT_EQ(mark->Flags, 10);
    const TDocRange r = FieldRange(*doc, entry.Marks[0]);
    EXPECT_EQ(r.Start.Offset, s.From);
    EXPECT_EQ(r.End.Offset, s.To);
    // Marks are tags within the paragraph and take up no text, so the offsets of the next step
    // still fit.
    EXPECT_EQ(ParText(*doc, 0), "alpha beta");
    EXPECT_EQ(UndoNameText(History(*doc).List[static_cast<std::size_t>(History(*doc).Current)]->UndoName), "fast navigation");
    EXPECT_NE(StateWithoutObjectList(*doc), before);
  }
  // Like the multiple selection marks, these do not show up among the bookmark names.
  EXPECT_TRUE(BookmarkNamesInOrder(*doc).empty());
  // Valid slot numbers end below the count, so the count itself yields no slot.
  EXPECT_EQ(FastNavigationSlot(kFastNavigationSlotCount), nullptr);
}

// The keyboard language is used when its script differs from that of the text: Greek over English
// gives Greek, while French over English stays English because both are Latin. A forced language
// overrides this, and the two mode flags pick the clipboard or the keyboard language directly.
TEST_F(TypingTest, TypedTextTakesTheKeyboardLanguageOfAnotherScript) {
  constexpr int32_t kEnglish = 0x0409, kGreek = 0x0408, kRussian = 0x0419, kFrench = 0x040C, kGerman = 0x0407;
  struct TCase {
    const char* Name;
    int32_t Keyboard, TextLanguage, Forced;
    int32_t Expected;
    bool OverSelection = false;
    uint8_t ModeFlag = 0;
    // Holds a primary language without a sub-language. Adding the default sub-language, 1 shifted
    // left by 10 bits, turns 0x19 into 0x0419, which is kRussian.
    int32_t Clipboard = 0;
  } cases[] = {
      {"Greek layout over English text", kGreek, kEnglish, 0, kGreek},
      {"Russian layout over English text", kRussian, kEnglish, 0, kRussian},
      {"Russian layout over a selection of English text", kRussian, kEnglish, 0, kRussian, true},
      {"a Latin layout keeps the text's language", kFrench, kEnglish, 0, kEnglish},
      {"a Latin layout keeps it over a selection", kFrench, kEnglish, 0, kEnglish, true},
      {"Russian text with a Latin layout", kEnglish, kRussian, 0, kEnglish},
      {"no layout known: the text's language", 0, kFrench, 0, kFrench},
      {"a forced language wins", kGreek, kEnglish, kGerman, kGerman},
      {"the clipboard's primary language gets its default sub-language", kEnglish, kEnglish, 0, kRussian, false,
       TypingMode::ClipboardLanguage, 0x19},
      {"the layout alone counts", kFrench, kEnglish, 0, kFrench, false, TypingMode::KeyboardLanguageOnly},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TStandInTypingEnvironment environment;
    environment.Keyboard = c.Keyboard;
    environment.Clipboard = c.Clipboard;
    SetTypingEnvironment(&environment);
    std::unique_ptr<TDoc> doc = MakeDoc({u"word"}, c.TextLanguage);
    doc->ForcedTypingLanguage = c.Forced;
    if (c.ModeFlag != 0) doc->PushModeFlagOn(c.ModeFlag);
    if (c.OverSelection) Select(*doc, 0, 1, 0, 3);
    else SetCaret(*doc, 0, 4);
    // Confirms the starting language, so that a different one after typing can be put down to the
    // typing itself.
    EXPECT_EQ(LanguageAtCaret(*doc), c.TextLanguage);
    Type(*doc, u"x");
    // With "or" selected in "word" the "x" lands at 1 and gives "wxd"; with the caret at the end
    // it lands at 4 and gives "wordx".
    const int32_t typedAt = c.OverSelection ? 1 : 4;
    EXPECT_EQ(ParText(*doc, 0), c.OverSelection ? "wxd" : "wordx");
    EXPECT_EQ(doc->Paragraph(0).CharFormatAt(typedAt)[TCharProp::Language], c.Expected);
    EXPECT_EQ(doc->Paragraph(0).CharFormatAt(0)[TCharProp::Language], c.TextLanguage);
    // The unit after the typed one, the "d" or the paragraph mark, must keep its language: the new
    // language may not run on past the typed text.
    EXPECT_EQ(doc->Paragraph(0).CharFormatAt(typedAt + 1)[TCharProp::Language], c.TextLanguage);
    // The environment is a local of this loop pass, so the global pointer has to be reset before
    // it goes out of scope.
    SetTypingEnvironment(nullptr);
  }
}

TEST_F(TypingTest, SmartSpacingAroundTypedAndDeletedText) {
  struct TCase {
    const char* Name;
    const char16_t* Text;
    int32_t From, To;      // the selection or caret
    const char16_t* Typed;  // nullptr: delete the selection
    const char* Expected;
    // Spaces that were added count as well: "big" at 5 in "helloworld" becomes " big ", which puts
    // the caret at 10, after the second space. When "-" is deleted from "one-two", the caret stays
    // at 3, before the new space.
    int32_t Caret;
  } cases[] = {
      {"a word typed between words", u"helloworld", 5, 5, u"big", "hello big world", 10},
      {"an opening bracket after a word", u"word", 4, 4, u"(x)", "word (x)", 8},
      {"a time stays together", u"at 10", 5, 5, u":30", "at 10:30", 8},
      {"a word replacing a word", u"one two three", 4, 7, u"six", "one six three", 7},
      {"deleting a word leaves one space", u"one two three", 4, 7, nullptr, "one three", 4},
      {"deleting a word and its space changes nothing more", u"one two three", 4, 8, nullptr, "one three", 4},
      {"deleting between words joins them with a space", u"one-two", 3, 4, nullptr, "one two", 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TDoc> doc = MakeDoc({c.Text});
    if (c.From == c.To) SetCaret(*doc, 0, c.From);
    else Select(*doc, 0, c.From, 0, c.To);
    const std::string before = DumpDocState(*doc);
    if (c.Typed != nullptr) {
      Type(*doc, c.Typed, InsertFlag::SmartSpacing);
    } else {
      // The deletion gets its range through the arguments and does not depend on the selection
      // made above.
      TDeleteTextArgs args;
      MakePos(0, c.From, args.Start);
      MakePos(0, c.To, args.End);
      args.Flags = DeleteFlag::SmartSpacing;
      ASSERT_TRUE(PerformOperation(*doc, OpCode::DeleteText, args));
    }
    EXPECT_EQ(ParText(*doc, 0), c.Expected);
    EXPECT_EQ(doc->Caret.Offset, c.Caret);
    test::ExpectUndoRedoRoundTrip(*doc, before);
  }
}

// "two" is a whole word, so one of the spaces around it goes too. "hr" is part of "three", so
// nothing but the letters goes, leaving "tee" with its spaces untouched.
TEST_F(TypingTest, SmartSpacingPerRangeOnlyForWholeWords) {
  std::unique_ptr<TDoc> doc = MakeDoc({u"one two three four"});
  TCompoundFragment ranges;
  ranges.SetSingleRange(0, 4, 0, 7);  // "two"
  TDocRange part;
  MakeRange(0, 9, 0, 11, part);  // "hr" of "three"
  ranges.AppendRange(part);
  const std::string before = DumpDocState(*doc);
  TDeleteTextArgs args;
  args.Fragment = &ranges;
  args.Flags = DeleteFlag::SmartSpacingPerRange;
  ASSERT_TRUE(PerformOperation(*doc, OpCode::DeleteText, args));
  EXPECT_EQ(ParText(*doc, 0), "one tee four");
  test::ExpectUndoRedoRoundTrip(*doc, before);
}

TEST_F(TypingTest, FormattedTextGoesInAtTheCaretOrOverTheSelection) {
  std::unique_ptr<TDoc> doc = MakeDoc({u"abc"});
  TInsertFormattedTextArgs args;
  // The tag precedes the units it formats, so both "X" and "Y" come out bold.
  AppendFormatTag(args.Text, static_cast<uint8_t>(TCharProp::Bold), 1);
  AppendTextUnits(args.Text, u"XY");
  Select(*doc, 0, 1, 0, 2);
  const std::string before = DumpDocState(*doc);
  ASSERT_TRUE(PerformOperation(*doc, OpCode::InsertFormattedText, args));
  EXPECT_EQ(ParText(*doc, 0), "aXYc");
  EXPECT_EQ(doc->Paragraph(0).CharFormatAt(1)[TCharProp::Bold], 1);
  // Offset 3 is the old "c", which must not pick up the bold of the inserted text.
  EXPECT_NE(doc->Paragraph(0).CharFormatAt(3)[TCharProp::Bold], 1);
  test::ExpectUndoRedoRoundTrip(*doc, before);
}

// The drop cap covers the "D" of "Def". Deleting from (0, 3) to (1, 0) removes just the mark
// between the paragraphs, which leaves the "D" at offset 3 of "AbcDef", where a drop cap cannot
// stand.
TEST_F(TypingTest, ADropCapMergedIntoAnotherParagraphGoes) {
  std::unique_ptr<TDoc> doc = MakeDoc({u"Abc", u"Def"});
  const TObjHandle cap = doc->AddRangeObject(NewField(TRangeKind::DropCap));
  InsertRangeObject(*doc, cap, {1, 0}, {1, 1});
  UpdateRangeObjects(*doc);
  const std::string before = DumpDocState(*doc);
  TDeleteTextArgs args;
  MakePos(0, 3, args.Start);
  MakePos(1, 0, args.End);
  ASSERT_TRUE(PerformOperation(*doc, OpCode::DeleteText, args));
  EXPECT_EQ(ParText(*doc, 0), "AbcDef");
  // Brings the list of live range objects up to date before the handle is looked up in it.
  UpdateRangeObjects(*doc);
  const std::vector<TObjHandle>& live = RangeBook(*doc).RangeList;
  EXPECT_EQ(std::find(live.begin(), live.end(), cap), live.end());
  test::ExpectUndoRedoRoundTrip(*doc, before);
}

}  // namespace
}  // namespace qlx
