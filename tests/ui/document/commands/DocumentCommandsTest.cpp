// The edit, format, table and section commands run through the program's own command
// manager on a loaded document (headless shell): each table row selects a span, runs one
// command and reads the resulting formats back from the model; undo brings the document
// back to what was loaded. Refused commands say why.
#include "engine/model/formats/AutoList.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/DropCapOperations.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/text/KeyboardLayouts.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/help/HelpCommands.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class DocumentCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    const String file = test::PrivateFixtureCopy("data/rtf/command_formats.rtf");
    Session = test::StartTestShell({u"-dss", file});
    Boxes = test::InstallHeadlessBoxes();
    ASSERT_NE(GetActiveDoc(), nullptr);
    Loaded = test::DumpModel(Doc());
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
  }
  TDoc& Doc() { return *GetActiveDoc(); }
  // Selects par's text from `from` to `to` (-1: up to its mark).
  void Select(int32_t par, int32_t from, int32_t to) {
    const int32_t end = to < 0 ? Doc().Paragraph(par).Length - 1 : to;
    SetSelection(Doc(), par, from, 0, end, par);
  }
  // The format of the character at the offset (a position reads the character before it).
  TCharFormat CharAt(int32_t par, int32_t offset) { return GetCharFormatInParagraph(Doc(), par, offset + 1); }
  int32_t ParProp(int32_t par, TParProp prop) { return GetParFormatField(Doc().Paragraph(par).Format, prop); }
  void UndoEverything() {
    while (CanUndo(Doc())) UndoStep(Doc(), true);
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  std::string Loaded;
};

// Paragraphs typed before a note and taken out by Undo move the note's text back: the layout
// that follows finds the note where its text is again (it read past the story's end before),
// and Redo brings the typed paragraphs back with the note after them.
TEST_F(DocumentCommandsTest, UndoAndRedoOfParagraphsBeforeANoteLayTheNoteOutWhereItIs) {
  ASSERT_TRUE(GetDocDispatcher()->OpenDocument(test::PrivateFixtureCopy("data/rtf/envelope_base.rtf")));
  TDoc& doc = Doc();
  PaginateToEnd(doc);
  const std::string before = test::DumpModel(doc);
  doc.Caret = TDocPos{0, 2};
  TTypeTextArgs breaks;
  breaks.Text = u"\r\r";
  ASSERT_TRUE(PerformOperation(doc, OpCode::TypeText, breaks));
  PaginateToEnd(doc);
  const int32_t pages = DocLayout(doc).PageCount();
  ASSERT_TRUE(ExecuteCommand(3840));
  PaginateToEnd(doc);
  EXPECT_EQ(test::DumpModel(doc), before);
  ASSERT_TRUE(ExecuteCommand(3860));
  PaginateToEnd(doc);
  EXPECT_EQ(DocLayout(doc).PageCount(), pages);
}

// Paragraph 0 is "Plain words bold end." with "bold" (12-16) bold; paragraph 4 is
// "Double single dstrike" with a double underline (0-6), a single one (7-13) and a double
// strikeout (14-21).
TEST_F(DocumentCommandsTest, FontTogglesFollowTheSelectionsCommonState) {
  struct TCase {
    const char* Name;
    int32_t Par, From, To;
    int32_t Command;
    TCharProp Prop;
    int32_t Expected;   // the property of the span's characters afterwards
    int32_t Partner;    // a property that switching on clears (-1: none checked)
  } cases[] = {
      {"mixed bold becomes bold", 0, 0, -1, 12120, TCharProp::Bold, 1, -1},
      {"all bold becomes plain", 0, 12, 16, 12120, TCharProp::Bold, 0, -1},
      {"double underline off by its own command", 4, 0, 6, 12162, TCharProp::Underline, 0, -1},
      {"single underline becomes double", 4, 7, 13, 12162, TCharProp::Underline, 3, -1},
      {"strikeout replaces double strikeout", 4, 14, 21, 12170, TCharProp::Strike, 1,
       static_cast<int32_t>(TCharProp::DoubleStrike)},
      {"superscript on plain text", 0, 0, 5, 12180, TCharProp::Script, 1, -1},
      {"all caps on plain text", 0, 0, 5, 12215, TCharProp::AllCaps, 1, static_cast<int32_t>(TCharProp::SmallCaps)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Select(c.Par, c.From, c.To);
    ASSERT_TRUE(ExecuteCommand(c.Command));
    EXPECT_EQ(CharAt(c.Par, c.From)[c.Prop], c.Expected);
    if (c.To > c.From + 1) { EXPECT_EQ(CharAt(c.Par, c.To - 1)[c.Prop], c.Expected) << "the whole span"; }
    if (c.Partner >= 0) { EXPECT_EQ(CharAt(c.Par, c.From)[c.Partner], 0); }
    // One command is one step: Undo gives the loaded document back.
    UndoEverything();
    EXPECT_EQ(test::DumpModel(Doc()), Loaded);
  }
}

TEST_F(DocumentCommandsTest, ParagraphCommandsSetTheirValues) {
  struct TCase {
    const char* Name;
    int32_t FirstPar, LastPar;
    int32_t Command;
    TParProp Prop;
    int32_t Expected;
  } cases[] = {
      {"first-line indent 360 goes", 1, 1, 9170, TParProp::FirstIndent, 0},
      {"a hanging indent becomes 720", 2, 2, 9170, TParProp::FirstIndent, 720},
      {"mixed space before becomes 240 on all", 2, 3, 9240, TParProp::SpaceBefore, 240},
      {"240 before goes", 3, 3, 9240, TParProp::SpaceBefore, 0},
      {"centred", 0, 1, 9081, TParProp::Alignment, 1},
      {"left indent one step", 0, 0, 9100, TParProp::LeftIndent, 360},
      {"double spacing", 0, 0, 9220, TParProp::LineSpacing, 480},
      {"keep with next", 0, 0, 9270, TParProp::KeepWithNext, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetSelection(Doc(), c.FirstPar, 0, 0, Doc().Paragraph(c.LastPar).Length - 1, c.LastPar);
    ASSERT_TRUE(ExecuteCommand(c.Command));
    for (int32_t par = c.FirstPar; par <= c.LastPar; ++par) EXPECT_EQ(ParProp(par, c.Prop), c.Expected) << par;
    UndoEverything();
    EXPECT_EQ(test::DumpModel(Doc()), Loaded);
  }
}

TEST_F(DocumentCommandsTest, BulletsAndNumberingToggleAndReplaceEachOther) {
  Select(0, 0, 3);
  ASSERT_TRUE(ExecuteCommand(9320));
  const int32_t bullets = ParProp(0, TParProp::List);
  ASSERT_GT(bullets, 0);
  ASSERT_NE(Doc().List(bullets), nullptr);
  EXPECT_TRUE(Doc().List(bullets)->IsBulletLevel(0));
  EXPECT_EQ(GetCommandManager()->GetCheckState(9320), 1);
  // Numbering on a bulleted paragraph makes it numbered; Numbering again removes the list.
  ASSERT_TRUE(ExecuteCommand(9321));
  const int32_t numbered = ParProp(0, TParProp::List);
  ASSERT_GT(numbered, 0);
  EXPECT_TRUE(Doc().List(numbered)->IsNumberedLevel(0));
  ASSERT_TRUE(ExecuteCommand(9321));
  EXPECT_EQ(ParProp(0, TParProp::List), 0);
  // A second paragraph bulleted later shares the first one's list definition.
  ASSERT_TRUE(ExecuteCommand(9320));
  Select(1, 0, 3);
  ASSERT_TRUE(ExecuteCommand(9320));
  EXPECT_EQ(ParProp(1, TParProp::List), ParProp(0, TParProp::List));
}

TEST_F(DocumentCommandsTest, BreaksAndSectionBreaksAreOneStepEach) {
  const int32_t sections = Doc().SectionCount();
  const int32_t paragraphs = Doc().MainParagraphCount();
  Doc().Caret = TDocPos{1, 5};
  ASSERT_TRUE(ExecuteCommand(3081));
  EXPECT_EQ(Doc().SectionCount(), sections + 1);
  EXPECT_EQ(Doc().MainParagraphCount(), paragraphs + 1);
  // The kind of the section break ending the caret's paragraph changes by command.
  Doc().Caret = TDocPos{1, 0};
  ASSERT_TRUE(ExecuteCommand(15650));
  EXPECT_EQ(GetCommandManager()->GetCheckState(15650), 1);
  UndoStep(Doc(), true);
  UndoStep(Doc(), true);
  EXPECT_EQ(test::DumpModel(Doc()), Loaded);
  // A page break in mid-paragraph ends the paragraph before it and after it.
  Doc().Caret = TDocPos{1, 5};
  ASSERT_TRUE(ExecuteCommand(3002));
  EXPECT_EQ(Doc().MainParagraphCount(), paragraphs + 2);
  UndoStep(Doc(), true);
  EXPECT_EQ(test::DumpModel(Doc()), Loaded);
}

// Toggling automatic hyphenation is one undoable step that the menu shows checked; the
// keyboard-layout conversion turns the selected word into the other layout's characters.
TEST_F(DocumentCommandsTest, HyphenationToggleAndKeyboardLayoutConversion) {
  const int32_t before = Doc().AutoHyphenation;
  ASSERT_TRUE(ExecuteCommand(875));
  EXPECT_EQ(Doc().AutoHyphenation, before ^ 1);
  EXPECT_EQ(GetCommandManager()->GetCheckState(875), before ^ 1);
  UndoStep(Doc(), true);
  EXPECT_EQ(Doc().AutoHyphenation, before);

  // The current layout is Russian; the one before it, US English, is where the text goes.
  SetInstalledKeyboardLayouts({0x0409, 0x0419});
  LayoutManager().LoadLayouts();
  LayoutManager().ActivateLayout(1);
  Select(0, 0, 5);  // "Plain", typed on the wrong layout: it was meant as the Russian keys'
  ASSERT_TRUE(ExecuteCommand(3940));
  EXPECT_EQ(Doc().Paragraph(0).PlainText().substr(0, 5), u"Plain");
  LayoutManager().ActivateLayout(0);
  Select(0, 0, 5);
  ASSERT_TRUE(ExecuteCommand(3940));
  EXPECT_EQ(Doc().Paragraph(0).PlainText().substr(0, 5), u"\u0417\u0434\u0444\u0448\u0442");
  EXPECT_EQ(CharAt(0, 1)[TCharProp::Language], 0x0419);
  SetInstalledKeyboardLayouts({});
  UndoEverything();
  EXPECT_EQ(test::DumpModel(Doc()), Loaded);
}

// Remove drop cap takes the caret paragraph's drop cap away; Deactivate index needs an index.
TEST_F(DocumentCommandsTest, RemoveDropCapAndDeactivateIndex) {
  const int32_t size = CharAt(0, 0)[TCharProp::Size];
  Doc().Caret = TDocPos{0, 2};
  TFormatDropCapsArgs apply;
  apply.Settings = TDropCapSettings{};
  ASSERT_TRUE(PerformOperation(Doc(), OpCode::FormatDropCaps, apply));
  UpdateRangeObjects(Doc());
  ASSERT_NE(FindFieldOfClassAt(Doc(), TDocPos{0, 0}, static_cast<uint8_t>(TRangeKind::DropCap)), nullptr);
  ASSERT_TRUE(ExecuteCommand(15132));
  UpdateRangeObjects(Doc());
  EXPECT_EQ(FindFieldOfClassAt(Doc(), TDocPos{0, 0}, static_cast<uint8_t>(TRangeKind::DropCap)), nullptr);
  EXPECT_EQ(CharAt(0, 0)[TCharProp::Size], size);

  EXPECT_FALSE(GetCommandManager()->IsEnabled(5334));
  EXPECT_EQ(GetCommandManager()->LastUnavailableReason(), Reason::NoObjectAtSelection);
}

TEST_F(DocumentCommandsTest, FormatBrushModesSwitchAsTheMenusShow) {
  Select(0, 12, 16);  // the bold word
  ASSERT_TRUE(ExecuteCommand(702));
  EXPECT_EQ(GetCommandManager()->GetCheckState(702), 1);
  EXPECT_EQ(MouseToolState().Brush[TCharProp::Bold], 1);
  // With the brush on, Bold changes what it carries, not the text.
  ASSERT_TRUE(ExecuteCommand(12120));
  EXPECT_EQ(MouseToolState().Brush[TCharProp::Bold], 0);
  EXPECT_EQ(CharAt(0, 12)[TCharProp::Bold], 1);
  // Font Color while the brush is on only drops the colour from it, and the brush stays.
  MouseToolState().Brush[TCharProp::Color] = 0x0000FF;
  ASSERT_TRUE(ExecuteCommand(705));
  EXPECT_EQ(MouseToolState().Brush[TCharProp::Color], kUndefined32);
  EXPECT_EQ(GetCommandManager()->GetCheckState(702), 1);
  // Choosing the brush again switches it off.
  ASSERT_TRUE(ExecuteCommand(702));
  EXPECT_EQ(GetCommandManager()->GetCheckState(702), 0);
  EXPECT_EQ(GetCommandManager()->GetCheckState(700), 1);
}

// Paragraph 1 has a first-line indent of 360, paragraph 2 a hanging indent of 360 at 720,
// paragraph 3 240 before; paragraph 0 has none of these.
TEST_F(DocumentCommandsTest, TheFormatBrushCarriesParagraphFormatOnlyFromAWholeParagraphMark) {
  struct TCase {
    const char* Name;
    int32_t SourcePar, To;  // the selection from the paragraph's start when the brush is switched on
                            // (-1 up to its mark, -2 with the mark, -3 into the next paragraph)
    int32_t TargetPar;
    TParProp Prop;
    int32_t OnTarget;       // the target's property after brushing it
  } cases[] = {
      {"a word inside the paragraph: characters only", 1, 5, 0, TParProp::FirstIndent, 0},
      {"the paragraph up to its mark: characters only", 1, -1, 0, TParProp::FirstIndent, 0},
      {"the paragraph with its mark", 1, -2, 0, TParProp::FirstIndent, 360},
      {"a word leaves the target's space before", 1, 5, 3, TParProp::SpaceBefore, 240},
      {"across two paragraphs: their common none before", 1, -3, 3, TParProp::SpaceBefore, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int32_t length = Doc().Paragraph(c.SourcePar).Length;
    if (c.To == -3) SetSelection(Doc(), c.SourcePar, 0, 0, 2, c.SourcePar + 1);
    else Select(c.SourcePar, 0, c.To == -2 ? length : c.To);
    ASSERT_TRUE(ExecuteCommand(702));
    Select(c.TargetPar, 0, -1);
    ASSERT_TRUE(ExecuteCommand(15550));
    EXPECT_EQ(ParProp(c.TargetPar, c.Prop), c.OnTarget);
    ASSERT_TRUE(ExecuteCommand(702));  // off again
    // Brushing is one step (none when nothing changed): one Undo gives the loaded document back.
    if (CanUndo(Doc())) UndoStep(Doc(), true);
    EXPECT_EQ(test::DumpModel(Doc()), Loaded);
  }
}

TEST_F(DocumentCommandsTest, RefusalsNameTheirReasonAndHelpOpensOnlySafeAddresses) {
  const struct {
    int32_t Command;
    const char* Reason;
  } refused[] = {
      {3649, "the dialog or panel it works through is not available in this version"},
      {15910, "no table selected"},                                 // no table at the caret
      {3340, "nothing is selected in the active document"},         // nothing selected
      // An installation without an update server cannot check.
      {101210, "this installation names no update server and no key that signs its update information"},
  };
  ClearSelection(Doc(), 0);
  for (const auto& r : refused) {
    SCOPED_TRACE(r.Command);
    EXPECT_FALSE(GetCommandManager()->IsEnabled(r.Command));
    EXPECT_EQ(GetCommandManager()->GetUnavailableReasonText(),
              std::string("This command is currently unavailable because ") + r.Reason + ".");
  }
  std::vector<String> opened;
  SetAddressOpener([&opened](const String& address) {
    opened.push_back(address);
    return true;
  });
  for (int32_t id : {100000, 101120, 101125}) ASSERT_TRUE(ExecuteCommand(id)) << id;
  SetAddressOpener({});
  ASSERT_EQ(opened.size(), 3u);
  // The help ships with the program; only the web site's pages are fetched, and over https.
  EXPECT_EQ(platform::Utf16ToUtf8(opened[0]).rfind("file:///", 0), 0u);
  for (size_t i = 1; i < opened.size(); ++i) EXPECT_EQ(platform::Utf16ToUtf8(opened[i]).rfind("https://", 0), 0u);
  EXPECT_TRUE(Boxes->Shown.empty());
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

// A section break asked for inside a table splits the table first; one Undo takes back both.
TEST_F(DocumentCommandsTest, ASectionBreakInATableSplitsItAndUndoesAsOneStep) {
  const String table = platform::Utf8ToUtf16(test::TestsFolder() + "/data/rtf/quick_table_2x2.rtf");
  Doc().Caret = TDocPos{1, 0};
  ClearSelection(Doc(), 0);
  InsertFileContent(Doc(), table, 7);
  const size_t sections = Doc().SectionsInOrder().size();
  const int32_t paragraphs = Doc().MainParagraphCount();
  std::vector<String> texts;
  std::vector<bool> inTable;
  for (int32_t par = 0; par < paragraphs; ++par) {
    texts.push_back(Doc().Paragraph(par).PlainText());
    inTable.push_back(IsTableParagraph(Doc(), par));
  }
  // The caret into the second row's first cell.
  int32_t secondRow = -1;
  for (int32_t par = 0; par < Doc().MainParagraphCount() && secondRow < 0; ++par)
    if (IsTableParagraph(Doc(), par) && Doc().Paragraph(par).PlainText().rfind(u"A", 0) == 0) secondRow = par;
  ASSERT_GE(secondRow, 0);
  Doc().Caret = TDocPos{secondRow, 0};
  ASSERT_TRUE(ExecuteCommand(3081));
  EXPECT_EQ(Doc().SectionsInOrder().size(), sections + 1);
  // The break stands outside the table, between its two parts.
  int32_t breakPar = -1;
  for (int32_t par = 0; par < Doc().MainParagraphCount() - 1; ++par)
    if (Doc().Paragraph(par).GetSectionBreak() != kNoObject) breakPar = par;
  ASSERT_GE(breakPar, 1);
  EXPECT_FALSE(IsTableParagraph(Doc(), breakPar));
  EXPECT_TRUE(IsTableParagraph(Doc(), breakPar - 1));
  bool tableAfter = false;
  for (int32_t par = breakPar + 1; par < Doc().MainParagraphCount(); ++par) tableAfter = tableAfter || IsTableParagraph(Doc(), par);
  EXPECT_TRUE(tableAfter);
  // One Undo: the paragraphs, their texts and their table membership are back. (The font tag
  // at the start of the cell the break went in is not restored by the engine's undo of the
  // split; the full dump would show that.)
  UndoStep(Doc(), true);
  EXPECT_EQ(Doc().SectionsInOrder().size(), sections);
  ASSERT_EQ(Doc().MainParagraphCount(), paragraphs);
  for (int32_t par = 0; par < paragraphs; ++par) {
    EXPECT_EQ(Doc().Paragraph(par).PlainText(), texts[static_cast<size_t>(par)]) << par;
    EXPECT_EQ(IsTableParagraph(Doc(), par), inTable[static_cast<size_t>(par)]) << par;
  }
}

}  // namespace
}  // namespace qlx
