// The commands on the range objects at the selection (hyperlinks, fields, notes, the table
// of contents, indexes and locks), run through the program's own command manager on a
// loaded document with one of each (headless shell). A table of cases: where the selection
// stands, the command, what the model shows afterwards, and that one Undo gives the loaded
// document back. Refusals say why.
#include "engine/layout/pagination/LayoutFieldPages.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/objects/BookmarkOperations.h"
#include "engine/operations/objects/ContentsAndIndex.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/AvailabilityReasons.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace qlx {
namespace {

// Drops the last character of the paragraph's plain text, the paragraph mark, so a search for a
// word or a comparison never meets it. An empty text is left alone, because pop_back on an empty
// string is undefined.
std::string ParagraphUtf8(TDoc& doc, int32_t par) {
  String text = doc.Paragraph(par).PlainText();
  if (!text.empty()) text.pop_back();
  return platform::Utf16ToUtf8(text);
}

// Each test gets a fresh shell and document from SetUp, so locks, undo steps and link history made
// by one test can't reach another. Within a test the state carries over from one command to the
// next, and the helpers read it anew at every call instead of keeping handles or positions.
class RangeObjectCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    const String file = test::PrivateFixtureCopy("data/rtf/browse_kinds.rtf");
    Session = test::StartTestShell({u"-dss", file});
    Boxes = test::InstallHeadlessBoxes();
    // Doc() dereferences the active document without a check, so this stops a failed load here,
    // before DumpModel and the test bodies use it.
    ASSERT_NE(GetActiveDoc(), nullptr);
    // Taken before any command runs. It is the state that one Undo must give back.
    Loaded = test::DumpModel(Doc());
  }
  void TearDown() override { test::StopTestShell(std::move(Session)); }
  TDoc& Doc() { return *GetActiveDoc(); }
  // The position of a text of the main story, moved by `shift` characters.
  TDocPos At(const std::string& text, int32_t shift = 0) {
    // The first match wins, so an anchor must be the first occurrence of its text in the main
    // story; note texts are not searched. The offset counts UTF-8 bytes, which equals the
    // character offset as long as the text before the match is ASCII. With "zeta" at offset 10 and
    // a shift of 4, the result is offset 14, right behind the word.
    for (int32_t par = 0; par < Doc().MainParagraphCount(); ++par) {
      const size_t found = ParagraphUtf8(Doc(), par).find(text);
      if (found != std::string::npos) return TDocPos{par, static_cast<int32_t>(found) + shift};
    }
    ADD_FAILURE() << "no paragraph holds " << text;
    // ADD_FAILURE doesn't end the test, so the caller goes on with a default position while the
    // test is already marked as failed.
    return {};
  }
  void SelectFrom(const TDocPos& at, int32_t length) {
    if (length == 0) {
      // The selection goes first and the caret is set afterwards, so the caret ends at the wanted
      // place whatever clearing does to it.
      ClearSelection(Doc(), 0);
      Doc().Caret = at;
      return;
    }
    // The selection stays within its paragraph and stops before the paragraph mark. In a paragraph
    // of Length 30, a start at 0 with length 40 ends at 29, which lets a case ask for 40
    // characters to mean "up to the end".
    const int32_t end = std::min(at.Offset + length, Doc().Paragraph(at.Par).Length - 1);
    SetSelection(Doc(), at.Par, at.Offset, 0, end, at.Par);
  }
  // Where the caret stands inside the table of contents.
  TDocPos InsideTableOfContents() {
    // The range book is brought up to date before its list is read, since commands and Undo may
    // have changed the objects meanwhile.
    UpdateRangeObjects(Doc());
    for (TObjHandle handle : RangeBook(Doc()).RangeList)
      if (const TField* f = Doc().RangeObjectOf(handle); f && f->Kind == TRangeKind::Field && f->Type == 13) {
        const TDocRange r = FieldRange(Doc(), handle);
        // One character past the field's start, so that the caret stands within the field and not
        // at its edge.
        return TDocPos{r.Start.Par, r.Start.Offset + 1};
      }
    ADD_FAILURE() << "no table of contents";
    return {};
  }
  // A negative type counts every object of the kind. The type matters for fields, where one kind
  // covers hyperlinks, page numbers, dates and the table of contents.
  int CountObjects(TRangeKind kind, int type = -1) {
    UpdateRangeObjects(Doc());
    int count = 0;
    for (TObjHandle handle : RangeBook(Doc()).RangeList)
      if (const TField* f = Doc().RangeObjectOf(handle); f && f->Kind == kind && (type < 0 || f->Type == type)) ++count;
    return count;
  }
  int CountNotes(uint8_t noteKind) {
    UpdateRangeObjects(Doc());
    int count = 0;
    for (TObjHandle handle : RangeBook(Doc()).RangeList)
      if (const TField* f = Doc().RangeObjectOf(handle); f && f->Kind == TRangeKind::NoteContainer && f->NoteKind == noteKind)
        ++count;
    return count;
  }
  std::string SelectedText() {
    // The texts in angle brackets stand for selections that can't be given as one string, so a
    // comparison with the expected words fails with a readable reason.
    if (!HasSelection(Doc()) || Doc().Selection().GetCount() != 1) return "<not one range>";
    const TDocRange r = Doc().Selection().GetRange(0);
    if (r.Start.Par != r.End.Par) return "<several paragraphs>";
    const String text = Doc().Paragraph(r.Start.Par).PlainText();
    return platform::Utf16ToUtf8(text.substr(static_cast<size_t>(r.Start.Offset),
                                             static_cast<size_t>(r.End.Offset - r.Start.Offset)));
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  std::string Loaded;
};

constexpr int kHyperlink = 88, kPage = 33, kDate = 31;

TEST_F(RangeObjectCommandsTest, CommandsActOnTheObjectsAtTheSelection) {
  // Check runs right after the command and before any Undo. ChangesText marks the cases whose
  // command must be taken back by exactly one Undo; the others leave their selection, caret or
  // lock in place for the next case.
  struct TCase {
    const char* Name;
    std::string Anchor;
    int32_t Shift, Length;  // the selection from the anchor (length 0: the caret)
    int32_t Command;
    std::function<void()> Check;
    bool ChangesText;
  } cases[] = {
      {"select hyperlink", "link", 1, 0, 4550, [&] { EXPECT_EQ(SelectedText(), "link"); }, false},
      {"delete hyperlink", "link", 1, 0, 4565,
       [&] {
         EXPECT_EQ(CountObjects(TRangeKind::Field, kHyperlink), 0);
         EXPECT_EQ(ParagraphUtf8(Doc(), At("Alpha").Par).find("link"), std::string::npos);
       },
       true},
      {"page field to text", "Alpha ", 6, 1, 4920,
       [&] {
         EXPECT_EQ(CountObjects(TRangeKind::Field, kPage), 0);
         // The field is gone but its result "1" stays as ordinary text between the words.
         EXPECT_NE(ParagraphUtf8(Doc(), At("Alpha").Par).find("Alpha 1 beta"), std::string::npos);
       },
       true},
      {"select date field", "today", 2, 0, 4910, [&] { EXPECT_EQ(SelectedText(), "today"); }, false},
      {"delete date field", "today", 2, 0, 4925,
       [&] {
         EXPECT_EQ(CountObjects(TRangeKind::Field, kDate), 0);
         EXPECT_EQ(ParagraphUtf8(Doc(), At("Iota").Par).find("today"), std::string::npos);
       },
       true},
      {"footnote becomes endnote", "zeta", 4, 1, 5058,
       [&] {
         // The loaded document has two footnotes and one endnote; converting one turns 2 and 1
         // into 1 and 2.
         EXPECT_EQ(CountNotes(kFootnote), 1);
         EXPECT_EQ(CountNotes(kEndnote), 2);
       },
       true},
      {"delete footnote", "zeta", 4, 1, 5063,
       [&] {
         EXPECT_EQ(CountNotes(kFootnote), 1);
         // Three notes have three references, so deleting a note must take its reference out of
         // the main text as well.
         EXPECT_EQ(CountObjects(TRangeKind::NoteReference), 2);
       },
       true},
      {"select footnote reference", "Iota", 0, 40, 5080,
       [&] {
         const TDocPos ref = At("kappa", 5);
         // A failed ASSERT inside a lambda leaves only the lambda; the loop then goes on with the
         // next case.
         ASSERT_EQ(Doc().Selection().GetCount(), 1);
         EXPECT_TRUE(SamePos(Doc().Selection().GetRange(0).Start, ref));
         EXPECT_EQ(Doc().Selection().GetRange(0).End.Offset, ref.Offset + 1);
       },
       false},
      {"select footnote text", "Iota", 0, 40, 5085,
       [&] {
         ASSERT_TRUE(HasSelection(Doc()));
         // The selection has moved out of the main story, so its paragraph is looked up directly;
         // At would not find it.
         EXPECT_EQ(Doc().GetStoryOfParagraph(Doc().Selection().GetRange(0).Start.Par), TStory::Footnotes);
         EXPECT_NE(ParagraphUtf8(Doc(), Doc().Selection().GetRange(0).Start.Par).find("Note two"), std::string::npos);
       },
       false},
      {"go to the footnote right before the caret", "zeta", 5, 0, 5065,
       [&] {
         EXPECT_EQ(Doc().GetStoryOfParagraph(Doc().Caret.Par), TStory::Footnotes);
         EXPECT_NE(ParagraphUtf8(Doc(), Doc().Caret.Par).find("Note one"), std::string::npos);
       },
       false},
      {"next footnote goes to its reference", "Alpha", 0, 0, 5068,
       [&] { EXPECT_TRUE(SamePos(Doc().Caret, At("zeta", 4))); }, false},
      {"lock the selection", "delta", 0, 5, 5350,
       [&] {
         // This lock is deliberately left standing, because the next case unlocks it. Both stand
         // last, after the cases that compare the document with the loaded one.
         EXPECT_EQ(CountObjects(TRangeKind::Locked), 1);
         EXPECT_EQ(GetCommandManager()->GetCheckState(5350), 1);
       },
       false},
      {"a locked fragment at the caret: unlock all", "delta", 2, 0, 5350,
       [&] { EXPECT_EQ(CountObjects(TRangeKind::Locked), 0); }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SelectFrom(At(c.Anchor, c.Shift), c.Length);
    // Stops the whole test on a refused command, as later cases build on the state this one
    // leaves.
    ASSERT_TRUE(ExecuteCommand(c.Command)) << GetCommandManager()->GetUnavailableReasonText();
    c.Check();
    if (!c.ChangesText) continue;
    UndoStep(Doc(), true);
    // If a command recorded two undo steps, a single Undo would leave part of its change and the
    // dumps would differ.
    EXPECT_EQ(test::DumpModel(Doc()), Loaded) << "one step";
  }
}

// Locking and unlocking are steps of the history: Undo and Redo take them back and forth, and
// the lock command's check state follows.
TEST_F(RangeObjectCommandsTest, UndoAndRedoTakeBackLockingAndUnlocking) {
  SelectFrom(At("delta"), 5);
  ASSERT_TRUE(ExecuteCommand(5350)) << GetCommandManager()->GetUnavailableReasonText();
  ASSERT_EQ(CountObjects(TRangeKind::Locked), 1);
  ASSERT_TRUE(ExecuteCommand(3840));
  EXPECT_EQ(CountObjects(TRangeKind::Locked), 0);
  // The check state depends on the selection, so the caret is put back into "delta" rather than
  // left where Undo put it.
  SelectFrom(At("delta", 2), 0);
  EXPECT_EQ(GetCommandManager()->GetCheckState(5350), 0);
  ASSERT_TRUE(ExecuteCommand(3860));
  EXPECT_EQ(CountObjects(TRangeKind::Locked), 1);
  SelectFrom(At("delta", 2), 0);
  EXPECT_EQ(GetCommandManager()->GetCheckState(5350), 1);
  ASSERT_TRUE(ExecuteCommand(5350));  // the caret in a locked fragment: unlock
  EXPECT_EQ(CountObjects(TRangeKind::Locked), 0);
  ASSERT_TRUE(ExecuteCommand(3840));
  EXPECT_EQ(CountObjects(TRangeKind::Locked), 1);
}

// Include in locked selection asks for locks to add to and a selection that adds something.
TEST_F(RangeObjectCommandsTest, IncludeInLockedSelectionSaysWhyItCannotAdd) {
  TCommandManager& manager = *GetCommandManager();
  SelectFrom(At("delta"), 5);
  EXPECT_FALSE(manager.IsEnabled(5351));
  // The reason belongs to the latest query, so it is read straight after IsEnabled.
  EXPECT_EQ(manager.LastUnavailableReason(), Reason::NoLockedSelection);
  ASSERT_TRUE(ExecuteCommand(5350)) << manager.GetUnavailableReasonText();
  ASSERT_EQ(CountObjects(TRangeKind::Locked), 1);

  SelectFrom(At("epsilon", 1), 0);
  EXPECT_FALSE(manager.IsEnabled(5351));
  EXPECT_EQ(manager.LastUnavailableReason(), Reason::NothingSelected);
  SelectFrom(At("delta"), 5);
  EXPECT_FALSE(manager.IsEnabled(5351));
  EXPECT_EQ(manager.LastUnavailableReason(), Reason::SelectionAlreadyLocked);

  SelectFrom(At("epsilon"), 4);
  // Taken with the first lock already set: Undo must remove only the added one and keep the lock
  // on "delta".
  const std::string before = test::SavedRtf(Doc());
  ASSERT_TRUE(ExecuteCommand(5351)) << manager.GetUnavailableReasonText();
  EXPECT_EQ(CountObjects(TRangeKind::Locked), 2);
  UndoStep(Doc(), true);
  EXPECT_EQ(test::SavedRtf(Doc()), before);
}

TEST_F(RangeObjectCommandsTest, TableOfContentsCommands) {
  ClearSelection(Doc(), 0);
  Doc().Caret = TDocPos{0, 0};
  {
    // The arguments hold a pointer into this object, so it has to live until PerformOperation
    // returns; the block ends both together.
    TLayoutFieldContext fields(Doc());
    TTableOfContentsArgs args;
    args.Context = &fields.Context;
    ASSERT_TRUE(PerformOperation(Doc(), OpCode::GenerateTableOfContents, args));
  }
  ASSERT_EQ(CountObjects(TRangeKind::Field, 13), 1);
  // The baseline here is the document with the table built, not the loaded one, since building it
  // is an earlier change that the Undo below must keep.
  const std::string built = test::DumpModel(Doc());
  const int32_t withToc = Doc().MainParagraphCount();
  ClearSelection(Doc(), 0);
  Doc().Caret = InsideTableOfContents();

  ASSERT_TRUE(ExecuteCommand(4640));
  // The table may span several paragraphs, so any single range is accepted, whatever its text.
  EXPECT_NE(SelectedText(), "<not one range>");
  ClearSelection(Doc(), 0);
  // The previous command left the table selected; the caret is put back so that deleting is tried
  // from a mere caret inside it.
  Doc().Caret = InsideTableOfContents();
  ASSERT_TRUE(ExecuteCommand(4655));
  EXPECT_EQ(CountObjects(TRangeKind::Field, 13), 0);
  EXPECT_LT(Doc().MainParagraphCount(), withToc) << "the entries' text goes too";
  UndoStep(Doc(), true);
  EXPECT_EQ(test::DumpModel(Doc()), built) << "one step";
  // Updating rebuilds the same table.
  ClearSelection(Doc(), 0);
  Doc().Caret = InsideTableOfContents();
  ASSERT_TRUE(ExecuteCommand(4620));
  EXPECT_EQ(CountObjects(TRangeKind::Field, 13), 1);
  EXPECT_EQ(Doc().MainParagraphCount(), withToc);
}

// The table only asks whether each command is enabled and runs none, so every case meets the
// document as loaded.
TEST_F(RangeObjectCommandsTest, RefusalsSayWhy) {
  struct TCase {
    const char* Name;
    std::string Anchor;
    int32_t Shift, Length;
    int32_t Command;
    int Reason;
  } cases[] = {
      {"no hyperlink at the caret", "gamma", 1, 0, 4545, Reason::NoObjectAtSelection},
      {"no later link followed", "gamma", 1, 0, 4547, 28},
      {"no table of contents", "gamma", 1, 0, 4640, 94},
      {"no index", "gamma", 1, 0, 5332, 95},
      {"footnotes only: no endnote to convert", "zeta", 4, 1, 5057, 78},
      {"footnote and endnote: not footnotes only", "zeta", 4, 6, 5058, 77},
      {"no field at the caret", "epsilon", 1, 0, 4900, Reason::NoObjectAtSelection},
      {"nothing to lock", "epsilon", 1, 0, 5350, Reason::NothingSelected},
  };
  TCommandManager& manager = *GetCommandManager();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TDocPos at = At(c.Anchor, c.Shift);
    // Cuts the length at the paragraph mark beforehand, so a length that shrinks to 0 gives a
    // plain caret instead of an empty range. With Length 12 and offset 4, at most 7 characters
    // remain.
    const int32_t length = std::min(c.Length, Doc().Paragraph(at.Par).Length - 1 - at.Offset);
    SelectFrom(at, length);
    EXPECT_FALSE(manager.IsEnabled(c.Command));
    EXPECT_EQ(manager.LastUnavailableReason(), c.Reason);
  }
  // Closing the history leaves no link to go back to.
  UpdateRangeObjects(Doc());
  for (TObjHandle handle : RangeBook(Doc()).RangeList)
    if (const TField* f = Doc().RangeObjectOf(handle); f && f->Kind == TRangeKind::Field && f->Type == kHyperlink)
      PushLinkHistory(Doc(), handle);
  // Shows that the pushed links enable the command; without it, the refusal after closing the
  // history would prove nothing.
  ASSERT_TRUE(manager.IsEnabled(4546));
  ASSERT_TRUE(ExecuteCommand(4548));
  EXPECT_FALSE(manager.IsEnabled(4546));
  // Two footnotes selected: Go To Footnote does not know which.
  const int32_t first = At("Picture").Par, last = At("Iota").Par;
  // Covers whole paragraphs from the first to the last, without the last paragraph mark.
  // SelectFrom can't be used, as it stays within one paragraph.
  SetSelection(Doc(), first, 0, 0, Doc().Paragraph(last).Length - 1, last);
  EXPECT_FALSE(manager.IsEnabled(5075));
  EXPECT_EQ(manager.LastUnavailableReason(), Reason::MultipleNotesSelected);
}

}  // namespace
}  // namespace qlx
