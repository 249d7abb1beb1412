#include "engine/operations/objects/RangeObjects.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/TextSubOperations.h"
#include "platform/Unicode.h"
#include "tests/engine/operations/OperationTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace qlx {
namespace {

// Two paragraphs "abcdefghij¶" and "klmnop¶" in a document with a history.
class RangeObjectsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    doc_ = NewDoc();
    SetDocumentHasWindow(doc(), true);
    TPar& first = doc().Paragraph(0);
    first.Format = DefaultParFormat();
    first.AppendText(u"abcdefghij");
    first.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    first.RecountLength();
    auto second = doc().CreatePar();
    second->Format = DefaultParFormat();
    second->AppendText(u"klmnop");
    second->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    second->RecountLength();
    doc().AppendParagraph(TStory::Main, std::move(second));
  }

  TDoc& doc() { return *doc_; }

  TObjHandle Add(std::unique_ptr<TField> f, TDocPos start, TDocPos end) {
    const TObjHandle h = doc().AddRangeObject(std::move(f));
    InsertRangeObject(doc(), h, start, end);
    return h;
  }
  TObjHandle AddField(uint8_t type, TDocPos start, TDocPos end) { return Add(NewFieldOfType(type), start, end); }

  void Begin() { BeginOperation(doc(), 5); }
  void Commit() { CommitOperation(doc(), EndOperation(doc())); }

  // Inserts literal text in front of character n (after any marks lying at n).
  void InsertTextAt(int32_t par, int32_t n, StringView text) {
    TPar& p = doc().Paragraph(par);
    p.Text.Insert(p.BufferOffsetOfChar(n), text.data(), text.size() * 2);
    p.TextChanged();
    p.RecountLength();
  }

  std::string State() {
    UpdateRangeObjects(doc());
    std::string s = test::DumpDocState(doc());
    for (TObjHandle h : RangeBook(doc()).RangeList) {
      const TDocRange r = FieldRange(doc(), h);
      s += std::to_string(r.Start.Par) + ":" + std::to_string(r.Start.Offset) + "-" + std::to_string(r.End.Par) + ":" +
           std::to_string(r.End.Offset) + "\n";
    }
    return s;
  }

  std::unique_ptr<TDoc> doc_;
};

void ExpectRange(const TDocRange& r, int32_t sp, int32_t so, int32_t ep, int32_t eo) {
  EXPECT_EQ(r.Start.Par, sp);
  EXPECT_EQ(r.Start.Offset, so);
  EXPECT_EQ(r.End.Par, ep);
  EXPECT_EQ(r.End.Offset, eo);
}

TEST_F(RangeObjectsTest, PositionsFollowTheMarksAfterTheTextMoves) {
  const TObjHandle f = AddField(33, {0, 2}, {1, 3});
  ExpectRange(FieldRange(doc(), f), 0, 2, 1, 3);
  EXPECT_TRUE(IsWellFormedTaggedText({doc().Paragraph(0).Text.Data(), doc().Paragraph(0).Text.Size()}));

  // Text put in front of both marks: the positions are stale until a rescan is asked for.
  InsertTextAt(0, 0, u"XY");
  InsertTextAt(1, 0, u"Z");
  RangeBook(doc()).Request(0, 0);
  ExpectRange(FieldRange(doc(), f), 0, 4, 1, 3);  // a partial rescan covers paragraph 0 only
  RangeBook(doc()).Request(kRescanWholeDocument, kRescanToEnd);
  ExpectRange(FieldRange(doc(), f), 0, 4, 1, 4);
}

TEST_F(RangeObjectsTest, NestingAndLookUpsOfOverlappingObjects) {
  const TObjHandle a = AddField(33, {0, 1}, {0, 8});
  const TObjHandle b = AddField(31, {0, 2}, {0, 4});
  const TObjHandle c = AddField(32, {0, 3}, {1, 2});
  TField* fa = doc().RangeObjectOf(a);
  TField* fb = doc().RangeObjectOf(b);
  TField* fc = doc().RangeObjectOf(c);
  UpdateRangeObjects(doc());
  EXPECT_EQ(fa->Parent, nullptr);
  EXPECT_EQ(fb->Parent, fa);
  EXPECT_EQ(fc->Parent, fb);
  EXPECT_EQ(EndParentOf(doc(), b), fc);  // c was opened inside b and is still open at b's end
  EXPECT_EQ(EndParentOf(doc(), c), nullptr);
  EXPECT_EQ(RangeBook(doc()).RangeList, (std::vector<TObjHandle>{a, b, c}));

  EXPECT_EQ(FindInnermostField(doc(), {0, 3}, nullptr, nullptr, kAnyFieldType, kAnyKind), fb);
  EXPECT_EQ(FindInnermostField(doc(), {0, 5}, nullptr, nullptr, kAnyFieldType, kAnyKind), fa);
  EXPECT_EQ(FindFieldOfTypeAt(doc(), {0, 5}, 32), fc);
  // A position at an object's end is outside it unless the look-up is inclusive.
  EXPECT_EQ(FindFieldOfTypeAt(doc(), {0, 8}, 33), nullptr);
  doc().PushModeFlagOn(RangeMode::InclusiveLookup);
  EXPECT_EQ(FindFieldOfTypeAt(doc(), {0, 8}, 33), fa);
  doc().PopModeFlag();
  uint32_t excluded[3] = {0, 1u << (33 - 32), 0};
  EXPECT_EQ(FindInnermostField(doc(), {0, 5}, nullptr, excluded, kAnyFieldType, kAnyKind), fc);

  // Around a point in the second paragraph: c, and the chain that encloses its begin.
  EXPECT_EQ(CollectRangeObjectsAround(doc(), {{1, 0}, {1, 0}}), (std::vector<TField*>{fa, fb, fc}));
  EXPECT_EQ(FindInnermostField(doc(), {1, 4}, nullptr, nullptr, kAnyFieldType, kAnyKind), nullptr);

  // Fields meeting a selection of two ranges, each listed once.
  TCompoundFragment sel;
  sel.SetSingleRange(0, 0, 0, 2);
  sel.AppendRange({{0, 3}, {0, 4}});
  std::vector<TField*> met;
  CollectFieldsInRange(doc(), &sel, {}, met, kAnyFieldType, 0);
  EXPECT_EQ(met, (std::vector<TField*>{fa, fb, fc}));
  met.clear();
  CollectFieldsInRange(doc(), nullptr, {{0, 9}, {1, 1}}, met, 32, -1);
  EXPECT_EQ(met, (std::vector<TField*>{fc}));

  // An object deleted since the last scan leaves a gap among the ordered objects: the look-up
  // goes on over those that are left.
  doc().DeleteRangeObject(b);
  EXPECT_EQ(CollectRangeObjectsAround(doc(), {{1, 0}, {1, 0}}), (std::vector<TField*>{fa, fc}));
  // c reaches past a's end, so at c's start a is the innermost whole object left.
  EXPECT_EQ(FindInnermostField(doc(), {0, 3}, nullptr, nullptr, kAnyFieldType, kAnyKind), fa);
}

TEST_F(RangeObjectsTest, BookmarkNameListsLeaveInternalOnesOut) {
  Add(NewBookmark(u"zeta"), {0, 1}, {0, 2});
  auto hidden = NewBookmark(u"hidden");
  hidden->Flags |= FieldFlag::InternalBookmark;
  Add(std::move(hidden), {0, 2}, {0, 2});
  const TObjHandle alpha = Add(NewBookmark(u"Alpha"), {0, 3}, {1, 1});
  EXPECT_EQ(BookmarkNamesInOrder(doc()), (std::vector<String>{u"zeta", u"Alpha"}));
  EXPECT_EQ(BookmarkNamesSorted(doc()), (std::vector<String>{u"Alpha", u"zeta"}));
  EXPECT_EQ(FindBookmarkByName(doc(), u"ALPHA"), doc().RangeObjectOf(alpha));
  EXPECT_EQ(FindBookmarkByName(doc(), u"hidden"), nullptr);

  RemoveField(doc(), alpha);
  EXPECT_EQ(BookmarkNamesInOrder(doc()), (std::vector<String>{u"zeta"}));
  EXPECT_EQ(FindBookmarkByName(doc(), u"alpha"), nullptr);

  // A bookmark the document frees is no longer found, even before the lists are rebuilt.
  const TObjHandle here = Add(NewBookmark(u"Here"), {1, 0}, {1, 2});
  EXPECT_EQ(FindBookmarkByName(doc(), u"HERE"), doc().RangeObjectOf(here));
  doc().DeleteRangeObject(here);
  EXPECT_EQ(FindBookmarkByName(doc(), u"Here"), nullptr);
}

TEST_F(RangeObjectsTest, DetachAndReattachAtTheSamePlaceRestoresPositions) {
  const TObjHandle f = AddField(33, {0, 2}, {0, 5});
  const TObjHandle b = Add(NewBookmark(u"mark"), {0, 5}, {1, 2});
  const std::string before = State();
  DetachMarksBeforeEdit(doc(), {0, 5}, {0, 5}, false);
  EXPECT_EQ(RangeBook(doc()).RangeList.size(), 2u);  // nothing rescanned yet; marks are out
  ReattachMarksAfterEdit(doc(), {0, 5}, {0, 5});
  ExpectRange(FieldRange(doc(), f), 0, 2, 0, 5);
  ExpectRange(FieldRange(doc(), b), 0, 5, 1, 2);
  EXPECT_EQ(State(), before);
}

TEST_F(RangeObjectsTest, NestedDetachesPutBackTheirOwnMarks) {
  const TObjHandle outer = AddField(33, {0, 1}, {0, 5});
  const TObjHandle inner = AddField(31, {1, 2}, {1, 4});
  const std::string before = State();
  DetachMarksBeforeEdit(doc(), {0, 5}, {0, 5}, false);
  DetachMarksBeforeEdit(doc(), {1, 2}, {1, 2}, false);
  EXPECT_EQ(RangeBook(doc()).Pending.size(), 2u);
  ReattachMarksAfterEdit(doc(), {1, 2}, {1, 2});
  ExpectRange(FieldRange(doc(), inner), 1, 2, 1, 4);
  ReattachMarksAfterEdit(doc(), {0, 5}, {0, 5});
  ExpectRange(FieldRange(doc(), outer), 0, 1, 0, 5);
  EXPECT_TRUE(RangeBook(doc()).Pending.empty());
  EXPECT_EQ(State(), before);
}

TEST_F(RangeObjectsTest, DeletingOverMarksShrinksOrRemovesObjects) {
  const TObjHandle inside = Add(NewBookmark(u"keep"), {0, 1}, {0, 6});
  const TObjHandle covered = AddField(88, {0, 3}, {0, 5});
  // Deleting 3..5 exactly covers the hyperlink: it goes; the bookmark's marks stay put.
  DetachMarksBeforeEdit(doc(), {0, 3}, {0, 5}, false);
  ReattachMarksAfterEdit(doc(), {0, 3}, {0, 3});
  UpdateRangeObjects(doc());
  const auto& list = RangeBook(doc()).RangeList;
  EXPECT_EQ(std::count(list.begin(), list.end(), covered), 0);
  ExpectRange(FieldRange(doc(), inside), 0, 1, 0, 6);

  // With keep-exact-cover the covered object survives, collapsed at the edit point.
  const TObjHandle link = AddField(88, {0, 7}, {0, 9});
  doc().PushModeFlagOn(RangeMode::KeepExactCover);
  DetachMarksBeforeEdit(doc(), {0, 7}, {0, 9}, false);
  ReattachMarksAfterEdit(doc(), {0, 7}, {0, 7});
  doc().PopModeFlag();
  ExpectRange(FieldRange(doc(), link), 0, 7, 0, 7);  // rescans the list too
  EXPECT_EQ(std::count(list.begin(), list.end(), link), 1);

  // Deleting across a bookmark's end moves the end mark to the edit point.
  DetachMarksBeforeEdit(doc(), {0, 4}, {0, 8}, false);
  ReattachMarksAfterEdit(doc(), {0, 4}, {0, 4});
  ExpectRange(FieldRange(doc(), inside), 0, 1, 0, 4);
}

TEST_F(RangeObjectsTest, AnEndMarkPutBackAtAParagraphStartGoesToThePreviousParagraph) {
  const TObjHandle f = AddField(33, {0, 2}, {1, 0});
  const TObjHandle b = Add(NewBookmark(u"start"), {1, 0}, {1, 0});
  const TObjHandle e = Add(NewFieldOfType(4), {0, 4}, {1, 0});  // an index entry stays where it is put
  DetachMarksBeforeEdit(doc(), {1, 0}, {1, 0}, false);
  ReattachMarksAfterEdit(doc(), {1, 0}, {1, 0});
  ExpectRange(FieldRange(doc(), f), 0, 2, 0, 10);
  ExpectRange(FieldRange(doc(), b), 1, 0, 1, 0);
  ExpectRange(FieldRange(doc(), e), 0, 4, 1, 0);
}

TEST_F(RangeObjectsTest, IndexEntriesInDocumentOrderOrByText) {
  auto entry = [&](const char16_t* text, TDocPos at) {
    auto f = NewFieldOfType(4);
    f->Code = text;
    return Add(std::move(f), at, at);
  };
  const TObjHandle b1 = entry(u"XE \"b\"", {0, 1});
  const TObjHandle a = entry(u"XE \"a\"", {0, 3});
  AddField(33, {0, 4}, {0, 5});
  const TObjHandle b2 = entry(u"XE \"b\"", {1, 0});
  EXPECT_EQ(CollectIndexEntries(doc(), false), (std::vector<TObjHandle>{b1, a, b2}));
  RangeBook(doc()).IndexEntriesValid = false;
  EXPECT_EQ(CollectIndexEntries(doc(), true), (std::vector<TObjHandle>{a, b1, b2}));
}

TEST_F(RangeObjectsTest, AMarkChangeForAParagraphThatIsGoneChangesNothing) {
  const TObjHandle f = doc().AddRangeObject(NewFieldOfType(33));
  const std::string before = State();
  RecordFieldMarkChange(doc(), f, 7, 0, true, false, 0);
  RecordFieldMarkChange(doc(), f, -1, 0, false, true, 0);
  RecordFieldMarkChange(doc(), f, 0, 0, false, true, 3);  // no such mark in the paragraph
  EXPECT_EQ(State(), before);
}

TEST_F(RangeObjectsTest, TypingWhereAFieldBeginsMovesItsBeginButNotABookmarks) {
  const TObjHandle f = AddField(33, {0, 2}, {0, 6});
  const TObjHandle b = Add(NewBookmark(u"here"), {0, 2}, {0, 6});
  DetachMarksBeforeEdit(doc(), {0, 2}, {0, 2}, true);
  InsertTextAt(0, 2, u"XY");
  ReattachMarksAfterEdit(doc(), {0, 4}, {0, 4});
  ExpectRange(FieldRange(doc(), f), 0, 4, 0, 8);
  ExpectRange(FieldRange(doc(), b), 0, 2, 0, 8);
}

TEST_F(RangeObjectsTest, MarkChangesUndoAndRedoAsOneStep) {
  // Undo takes marks out, never the objects: a later redo puts the same objects back.
  const TObjHandle f = doc().AddRangeObject(NewFieldOfType(33));
  const TObjHandle b = doc().AddRangeObject(NewBookmark(u"bm"));
  const std::string empty = State();
  Begin();
  InsertRangeObject(doc(), f, {0, 2}, {1, 3});
  InsertRangeObject(doc(), b, {0, 4}, {0, 4});
  Commit();
  const std::string inserted = State();
  ASSERT_NE(inserted, empty);

  Begin();
  DetachMarksBeforeEdit(doc(), {0, 1}, {0, 5}, false);
  ReattachMarksAfterEdit(doc(), {0, 1}, {0, 1});
  Commit();
  const std::string detached = State();
  ASSERT_NE(detached, inserted);
  ExpectRange(FieldRange(doc(), f), 0, 1, 1, 3);

  UndoStep(doc(), true);
  EXPECT_EQ(State(), inserted);
  ExpectRange(FieldRange(doc(), b), 0, 4, 0, 4);
  UndoStep(doc(), true);
  EXPECT_EQ(State(), empty);
  EXPECT_TRUE(RangeBook(doc()).RangeList.empty());
  RedoStep(doc());
  EXPECT_EQ(State(), inserted);
  RedoStep(doc());
  EXPECT_EQ(State(), detached);
  UndoStep(doc(), true);
  EXPECT_EQ(State(), inserted);
}

TEST_F(RangeObjectsTest, ObjectsTakenOutForGoodAreFreedOnceNoRecordCanPutThemBack) {
  const auto live = [&](TObjHandle h) { return doc().RangeObjectOf(h) != nullptr; };
  // Outside any step nothing keeps the records. An object taken out and put back before
  // the quiet moment (as field evaluation does) stays; one left out goes.
  const TObjHandle back = Add(NewBookmark(u"back"), {0, 1}, {0, 3});
  const TObjHandle gone = Add(NewBookmark(u"gone"), {0, 5}, {0, 6});
  RemoveField(doc(), back);
  RemoveField(doc(), gone);
  InsertRangeObject(doc(), back, {0, 1}, {0, 3});
  FreeOrphanedRangeObjects(doc());
  ASSERT_TRUE(live(back));
  ExpectRange(FieldRange(doc(), back), 0, 1, 0, 3);
  EXPECT_FALSE(live(gone));
  EXPECT_EQ(BookmarkNamesInOrder(doc()), (std::vector<String>{u"back"}));

  // A removal in a step: the history keeps the object while undo can bring it back.
  const TObjHandle kept = Add(NewBookmark(u"kept"), {1, 0}, {1, 2});
  Begin();
  RemoveField(doc(), kept);
  Commit();
  FreeOrphanedRangeObjects(doc());
  ASSERT_TRUE(live(kept));
  UndoStep(doc(), true);
  ExpectRange(FieldRange(doc(), kept), 1, 0, 1, 2);
  RedoStep(doc());
  ClearUndoHistory(doc());
  EXPECT_FALSE(live(kept));

  // An undone removal that falls off the redo tail leaves its object in the text.
  Begin();
  RemoveField(doc(), back);
  Commit();
  UndoStep(doc(), true);
  ClearRedoHistory(doc());
  ASSERT_TRUE(live(back));
  ExpectRange(FieldRange(doc(), back), 0, 1, 0, 3);
}

TEST_F(RangeObjectsTest, DeletedTextKeepsItsObjectsWhenAnOlderRemovalGoes) {
  // The removal is undone, so it sits in the redo tail; deleting the text that holds the
  // bookmark drops that tail. The deletion's record now holds the bookmark: undoing it must
  // bring the bookmark back, not a mark naming a freed object.
  const TObjHandle mark = Add(NewBookmark(u"inside"), {1, 1}, {1, 3});
  Begin();
  RemoveField(doc(), mark);
  Commit();
  UndoStep(doc(), true);
  Begin();
  auto cut = std::make_unique<TInsDelOperation>(doc());
  cut->Start = {1, 0};
  cut->End = {1, 5};
  Execute(std::move(cut));
  Commit();
  FreeOrphanedRangeObjects(doc());
  ASSERT_NE(doc().RangeObjectOf(mark), nullptr);
  UndoStep(doc(), true);
  ExpectRange(FieldRange(doc(), mark), 1, 1, 1, 3);
  EXPECT_EQ(BookmarkNamesInOrder(doc()), (std::vector<String>{u"inside"}));
  // Redone and then forgotten, the deletion takes the bookmark with it.
  RedoStep(doc());
  ClearUndoHistory(doc());
  EXPECT_EQ(doc().RangeObjectOf(mark), nullptr);
}

// A long document's rescan taken in parts (as idle work takes it, a slice per tick) ends where
// one rescan in a go ends, and the book shows nothing half done in between.
TEST_F(RangeObjectsTest, ARescanTakenInPartsEndsWhereOneInAGoEnds) {
  for (int i = 0; i < 118; ++i) {
    auto par = doc().CreatePar();
    par->Format = DefaultParFormat();
    par->AppendText(u"qrstuvwxyz");
    par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    par->RecountLength();
    doc().AppendParagraph(TStory::Main, std::move(par));
  }
  std::vector<TObjHandle> objects{AddField(33, {0, 0}, {119, 4})};
  for (int32_t i = 0; i < 39; ++i) {
    objects.push_back(AddField(31, {3 * i + 1, 1}, {3 * i + 2, 2}));
    objects.push_back(Add(NewBookmark(u"mark" + platform::Utf8ToUtf16(std::to_string(i))), {3 * i + 1, 2}, {3 * i + 3, 5}));
  }
  const std::string whole = State();
  const std::vector<String> names = BookmarkNamesInOrder(doc());

  // What the last rescan found is forgotten; only the marks in the text tell it again.
  TRangeObjectBook& book = RangeBook(doc());
  for (TObjHandle h : objects) {
    doc().RangeObjectOf(h)->Range = {};
    doc().RangeObjectOf(h)->Parent = nullptr;
  }
  book.RangeList.clear();
  book.BookmarkOrder.clear();
  book.Request(kRescanWholeDocument, kRescanToEnd);
  const auto spent = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  int parts = 1;
  for (; !UpdateRangeObjectsUntil(doc(), spent) && parts < 1000; ++parts) {
    EXPECT_TRUE(book.Dirty);
    EXPECT_TRUE(book.RangeList.empty());
  }
  EXPECT_GT(parts, 1);
  EXPECT_FALSE(book.Dirty);
  EXPECT_EQ(State(), whole);
  EXPECT_EQ(BookmarkNamesInOrder(doc()), names);

  // Text typed in front of a mark already read, between two parts: the rescan starts again
  // and finds the mark where it is now.
  book.Request(kRescanWholeDocument, kRescanToEnd);
  EXPECT_FALSE(UpdateRangeObjectsUntil(doc(), spent));
  InsertTextAt(1, 0, u"XY");
  book.Request(1, 1);
  while (!UpdateRangeObjectsUntil(doc(), spent)) {
  }
  ExpectRange(doc().RangeObjectOf(objects[1])->Range, 1, 3, 2, 2);
  ExpectRange(doc().RangeObjectOf(objects[2])->Range, 1, 4, 3, 5);
}

}  // namespace
}  // namespace qlx
