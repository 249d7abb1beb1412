// The edit commands that work on the laid-out line or page at the caret, insert the date or
// a calculated result, collapse headings and switch the instance highlight, run through the
// program's own command manager on a loaded document (headless shell). Each case checks the
// text or selection afterwards, and that one Undo gives the document back.
#include "engine/layout/view/CaretPlacement.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/Typing.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/DateTime.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/MemoryClipboard.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/commands/HeadingHighlightCommands.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

std::string TextOf(TDoc& doc, int32_t par) {
  String text = doc.Paragraph(par).PlainText();
  if (!text.empty()) text.pop_back();  // the paragraph mark
  return platform::Utf16ToUtf8(text);
}

class EditPlaceCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    const String file = test::PrivateFixtureCopy("data/rtf/browse_kinds.rtf");
    Session = test::StartTestShell({u"-dss", file});
    Boxes = test::InstallHeadlessBoxes();
    // Calculate types its result over the selection; the clipboard case clears this again.
    GeneralOptions().FlagsDOff |= kFlagsDOffCalculateReplaces;
    ASSERT_NE(GetActiveDoc(), nullptr);
  }
  void TearDown() override {
    EditOptions().Flags &= ~kHighlightInstancesOffBit;
    GeneralOptions().FlagsDOff &= ~kFlagsDOffCalculateReplaces;
    test::StopTestShell(std::move(Session));
  }
  TDoc& Doc() { return *GetActiveDoc(); }
  void PlaceCaret(const TDocPos& pos) {
    ClearSelection(Doc(), 0);
    Doc().Caret = pos;
  }
  TDocView& View() { return GetDocDispatcher()->FormOf(Doc())->View(); }
  int32_t ParOf(const std::string& text) {
    for (int32_t par = 0; par < Doc().MainParagraphCount(); ++par)
      if (TextOf(Doc(), par).find(text) != std::string::npos) return par;
    ADD_FAILURE() << "no paragraph holds " << text;
    return 0;
  }
  // Types the sum "12+30*2 " at the paragraph's start and selects the sum; the model as typed.
  std::string TypeSumAndSelectIt(int32_t par) {
    PlaceCaret({par, 0});
    TTypeTextArgs typing;
    typing.Text = u"12+30*2 ";
    EXPECT_TRUE(PerformOperation(Doc(), OpCode::TypeText, typing));
    std::string typed = test::DumpModel(Doc());
    SetSelection(Doc(), par, 0, 0, 7, par);
    return typed;
  }
  // Where the keyboard's Home and End keys put the caret from the position.
  int32_t KeyboardLineEdge(const TDocPos& from, TCaretMove move) {
    TCaretNavigator navigator(View());
    navigator.SetCaret(from);
    TDocPos out;
    EXPECT_TRUE(navigator.Target(move, out));
    EXPECT_EQ(out.Par, from.Par);
    return out.Offset;
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
};

// A paragraph long enough to wrap over several lines of the narrow page; the caret in the
// middle of its second line. Home and End of the keyboard give the line's ends.
TEST_F(EditPlaceCommandsTest, LineCommandsTakeTheCaretsLaidOutLine) {
  const int32_t par = ParOf("Second section nu.");
  PlaceCaret({par, 0});
  TTypeTextArgs typing;
  for (int i = 0; i < 5; ++i) typing.Text += u"The quick brown fox jumps over the lazy dog. ";
  ASSERT_TRUE(PerformOperation(Doc(), OpCode::TypeText, typing));
  const std::string baseline = test::DumpModel(Doc());
  const std::string original = TextOf(Doc(), par);
  const TDocPos firstLineStart{par, 0};
  const int32_t secondStart = KeyboardLineEdge(firstLineStart, TCaretMove::LineEnd);
  ASSERT_GT(secondStart, 10) << "the paragraph does not wrap";
  const TDocPos caret{par, secondStart + 7};
  const int32_t lineStart = KeyboardLineEdge(caret, TCaretMove::LineStart);
  const int32_t lineEnd = KeyboardLineEdge(caret, TCaretMove::LineEnd);
  ASSERT_LT(lineStart, caret.Offset);
  ASSERT_GT(lineEnd, caret.Offset);

  struct TCase {
    const char* Name;
    int32_t Command;
    int32_t EraseFrom, EraseTo;    // the text that goes (equal: none)
    int32_t SelectFrom, SelectTo;  // the selection afterwards (equal: none)
  } cases[] = {
      {"delete to line start", 3300, lineStart, caret.Offset, 0, 0},
      {"delete to line end", 3320, caret.Offset, lineEnd, 0, 0},
      {"delete line", 3280, lineStart, lineEnd, 0, 0},
      {"select line", 3780, 0, 0, lineStart, lineEnd},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearSelection(Doc(), 0);
    Doc().Caret = caret;
    ASSERT_TRUE(ExecuteCommand(c.Command));
    std::string expected = original;
    expected.erase(static_cast<size_t>(c.EraseFrom), static_cast<size_t>(c.EraseTo - c.EraseFrom));
    EXPECT_EQ(TextOf(Doc(), par), expected);
    if (c.SelectFrom != c.SelectTo) {
      ASSERT_TRUE(HasSelection(Doc()));
      const TDocRange r = Doc().Selection().GetRange(0);
      EXPECT_EQ(r.Start.Offset, c.SelectFrom);
      EXPECT_EQ(r.End.Offset, c.SelectTo);
      continue;
    }
    UndoStep(Doc(), true);
    EXPECT_EQ(test::DumpModel(Doc()), baseline) << "one step";
  }
}

// The first page ends with the page break before "Second page mu."
TEST_F(EditPlaceCommandsTest, SelectPageTakesTheBodyOfTheCaretsPage) {
  Doc().Caret = TDocPos{ParOf("Iota"), 2};
  ASSERT_TRUE(ExecuteCommand(3805));
  ASSERT_TRUE(HasSelection(Doc()));
  TDocRange r;
  Doc().Selection().GetBoundingRange(r);
  EXPECT_TRUE(SamePos(r.Start, TDocPos{0, 0}));
  EXPECT_GE(r.End.Par, ParOf("Iota"));
  EXPECT_LE(r.End.Par, ParOf("Second page mu."));
  EXPECT_TRUE(SamePos(Doc().Caret, r.Start)) << "the caret goes to the selection's start";
}

TEST_F(EditPlaceCommandsTest, DateTimeAndCalculationReplaceTheSelection) {
  const std::string loaded = test::DumpModel(Doc());
  const int32_t par = ParOf("After table.");
  const std::string year = std::to_string(platform::LocalNow().Year);
  struct TCase {
    const char* Name;
    int32_t Command;
    int32_t From, To;      // the selection in "After table." before the command
    std::string Contains;  // what the paragraph holds afterwards
  } cases[] = {
      {"date over the selection", 3540, 0, 5, year},
      {"time at the caret", 3560, 0, 0, ":"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.To > c.From)
      SetSelection(Doc(), par, c.From, 0, c.To, par);
    else
      PlaceCaret({par, c.From});
    ASSERT_TRUE(ExecuteCommand(c.Command));
    EXPECT_NE(TextOf(Doc(), par).find(c.Contains), std::string::npos) << TextOf(Doc(), par);
    if (c.To > c.From) {
      EXPECT_EQ(TextOf(Doc(), par).find("After"), std::string::npos);
    }
    UndoStep(Doc(), true);
    EXPECT_EQ(test::DumpModel(Doc()), loaded);
  }
  // A sum typed in the text and selected is replaced by its result.
  const std::string typed = TypeSumAndSelectIt(par);
  ASSERT_TRUE(ExecuteCommand(4120));
  EXPECT_EQ(TextOf(Doc(), par).rfind("72", 0), 0u) << TextOf(Doc(), par);
  UndoStep(Doc(), true);
  EXPECT_EQ(test::DumpModel(Doc()), typed);
}

// With the option that makes Calculate replace the selection clear (as a new user has it), the
// result goes onto the clipboard as plain text and the document stays as it was.
TEST_F(EditPlaceCommandsTest, CalculationPutsTheResultOnTheClipboardByDefault) {
  GeneralOptions().FlagsDOff &= ~kFlagsDOffCalculateReplaces;
  test::TMemoryClipboard desktop;
  platform::SetClipboard(&desktop);
  const int32_t par = ParOf("After table.");
  const std::string typed = TypeSumAndSelectIt(par);
  const bool ran = ExecuteCommand(4120);
  platform::SetClipboard(nullptr);
  ASSERT_TRUE(ran);
  EXPECT_EQ(desktop.Data("text/plain"), "72");
  EXPECT_EQ(test::DumpModel(Doc()), typed) << "the document is unchanged";
}

// An edit far from the caret is where Navigate Among Recent Locations goes.
TEST_F(EditPlaceCommandsTest, RecentLocationGoesBackToTheLastEdit) {
  const int32_t par = ParOf("After table.");
  PlaceCaret({par, 5});
  TTypeTextArgs typing;
  typing.Text = u"X";
  ASSERT_TRUE(PerformOperation(Doc(), OpCode::TypeText, typing));
  PlaceCaret({0, 0});
  ASSERT_TRUE(ExecuteCommand(3820));
  EXPECT_EQ(Doc().Caret.Par, par);
  EXPECT_GE(Doc().Caret.Offset, 5);
  EXPECT_LE(Doc().Caret.Offset, 6);
}

TEST_F(EditPlaceCommandsTest, HeadingsCollapseAtTheSelectionOrAll) {
  const int32_t alpha = ParOf("Alpha"), iota = ParOf("Iota");
  struct TCase {
    const char* Name;
    int32_t CaretPar;
    int32_t Command;
    bool AlphaHidden, IotaHidden;
  } cases[] = {
      {"collapse the heading above the caret", iota, 5810, false, true},
      {"expand it again", ParOf("Heading Two"), 5811, false, false},
      {"collapse all", alpha, 5812, true, true},
      {"expand all", 0, 5813, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearSelection(Doc(), 0);
    Doc().Caret = TDocPos{c.CaretPar, 0};
    ASSERT_TRUE(ExecuteCommand(c.Command));
    EXPECT_EQ(IsParagraphHidden(Doc(), alpha), c.AlphaHidden);
    EXPECT_EQ(IsParagraphHidden(Doc(), iota), c.IotaHidden);
    EXPECT_FALSE(IsParagraphHidden(Doc(), Doc().Caret.Par)) << "the caret stays on shown text";
  }
  // Nothing is left to expand.
  TCommandManager& manager = *GetCommandManager();
  EXPECT_FALSE(manager.IsEnabled(5813));
  EXPECT_EQ(manager.LastUnavailableReason(), Reason::NoObjectAtSelection);
}

TEST_F(EditPlaceCommandsTest, HighlightInstancesSaysSoOnlyWhenSwitchedOff) {
  TCommandManager& manager = *GetCommandManager();
  ASSERT_EQ(manager.GetCheckState(5800), 1);
  ASSERT_TRUE(ExecuteCommand(5800));
  EXPECT_EQ(manager.GetCheckState(5800), 0);
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_NE(Boxes->Shown[0].Text.find("is now off"), std::string::npos);
  ASSERT_TRUE(ExecuteCommand(5800));
  EXPECT_EQ(manager.GetCheckState(5800), 1);
  EXPECT_EQ(Boxes->Shown.size(), 1u) << "switching on says nothing";
}

}  // namespace
}  // namespace qlx
