// Every command the program names is carried out by some area and through a dialog or panel
// that exists: after a real start-up with no document, then with a document open (with the
// caret, a selection, a picture, a floating shape, a table cell, a split view, a section
// break, a note at the selection, and a header edited), no named identifier may answer that
// the area or the dialog carrying it out is missing.
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/objects/ShapeEditing.h"
#include "foundation/settings/FileList.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/files/SaveCommands.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/sections/SectionPanel.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qlx {
namespace {

bool ReasonSaysMissing(uint8_t reason) {
  return reason == Reason::AreaNotAvailable || reason == Reason::DialogNotAvailable;
}

// The named identifiers that the manager refuses as carried out by no area or through a
// dialog or panel that does not exist.
std::vector<int32_t> CommandsOfNoArea() {
  std::vector<int32_t> missing;
  TCommandManager& manager = *GetCommandManager();
  for (int32_t id = 1; id <= 217999; ++id) {
    if (GetCommandName(id).empty()) continue;
    if (!manager.IsEnabled(id) && ReasonSaysMissing(manager.LastUnavailableReason())) missing.push_back(id);
  }
  return missing;
}

std::string Listed(const std::vector<int32_t>& ids) {
  std::string text;
  for (int32_t id : ids) text += std::to_string(id) + " " + GetCommandName(id) + "\n";
  return text;
}

class CommandCoverageTest : public testing::Test {
 protected:
  void TearDown() override {
    if (Session) test::StopTestShell(std::move(Session));
  }
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(CommandCoverageTest, EveryNamedCommandHasAnArea) {
  struct TSelectionCase {
    const char* Name;
    const char* Fixture;
    int32_t Par, From, To;  // the selection in one paragraph (From == To: the caret)
    bool FloatingShape;     // the first floating shape selected as an object
    bool EditHeader;        // a header is being edited
    bool Split = false;     // the window is split
    bool InNote = false;    // the paragraph counts from the start of the footnotes
    bool AtSectionBreak = false;  // the caret in the first paragraph that ends a section
  } cases[] = {
      {"text document, caret", "data/rtf/command_formats.rtf", 0, 0, 0, false, false},
      {"text document, words selected", "data/rtf/command_formats.rtf", 0, 0, 3, false, false},
      {"inline picture selected", "data/rtf/pictures_inline.rtf", 0, 10, 11, false, false},
      {"floating picture selected", "data/rtf/drawings_floating.rtf", 0, 0, 0, true, false},
      {"caret in a table cell", "data/rtf/quick_table_2x2.rtf", 0, 0, 0, false, false},
      {"a header edited", "data/rtf/headers_footers.rtf", 0, 0, 0, false, true},
      {"split view, words selected", "data/rtf/command_formats.rtf", 0, 0, 3, false, false, true},
      {"caret at a section break", "data/rtf/sections.rtf", 0, 0, 0, false, false, false, false, true},
      {"caret in a note", "data/rtf/notes.rtf", 0, 1, 1, false, false, false, true},
      {"caret in a list", "data/rtf/list_dialog.rtf", 0, 1, 1, false, false},
  };
  {
    SCOPED_TRACE("no document");
    Session = test::StartTestShell({u"-dss"});
    while (TDoc* doc = GetActiveDoc()) GetDocDispatcher()->CloseDocument(*doc);
    const std::vector<int32_t> missing = CommandsOfNoArea();
    EXPECT_TRUE(missing.empty()) << Listed(missing);
    test::StopTestShell(std::move(Session));
  }
  for (const TSelectionCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy(c.Fixture)});
    TDoc* doc = GetActiveDoc();
    ASSERT_NE(doc, nullptr);
    int32_t par = c.Par + (c.InNote ? doc->GetStoryStart(TStory::Footnotes) : 0);
    if (c.AtSectionBreak)
      while (par + 1 < doc->ParagraphCount() && doc->Paragraph(par).GetSectionBreak() == 0) ++par;
    if (c.AtSectionBreak) { ASSERT_NE(doc->Paragraph(par).GetSectionBreak(), 0); }
    SetSelection(*doc, par, c.From, 0, c.To, par);
    if (c.Split) { ASSERT_TRUE(ExecuteCommand(8125)); }
    if (c.EditHeader) { ASSERT_TRUE(ExecuteCommand(7200)); }
    if (c.FloatingShape) {
      const std::vector<TObjHandle> floating = FloatingShapesByZOrder(*doc);
      ASSERT_FALSE(floating.empty());
      doc->SelectedShapes = {floating.front()};
    }
    const std::vector<int32_t> missing = CommandsOfNoArea();
    EXPECT_TRUE(missing.empty()) << Listed(missing);
    test::StopTestShell(std::move(Session));
  }
}

// The Scrapo Bank's switches, "Scrapo Bank collects clipboard data" (3485) and "Collect Plain
// Text" (3486), are program-wide settings: offered and turned on and off by their command
// with a document open and with none, and Collect Plain Text whether or not the bank collects.
TEST_F(CommandCoverageTest, TheScrapoBankSwitchesAreOfferedWithAndWithoutADocument) {
  const struct {
    const char* Name;
    bool Document;
  } starts[] = {{"a document open", true}, {"no document", false}};
  for (const auto& start : starts) {
    SCOPED_TRACE(start.Name);
    Session = start.Document ? test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/command_formats.rtf")})
                             : test::StartTestShell({u"-dss"});
    if (!start.Document)
      while (TDoc* doc = GetActiveDoc()) GetDocDispatcher()->CloseDocument(*doc);
    ASSERT_EQ(GetActiveDoc() != nullptr, start.Document);
    TCommandManager& manager = *GetCommandManager();
    ASSERT_EQ(manager.GetCheckState(3485), 0) << "the bank collects at start";
    for (const int32_t id : {3486, 3485, 3486, 3485}) {
      SCOPED_TRACE(id);
      const int before = manager.GetCheckState(id);
      ASSERT_TRUE(manager.IsEnabled(id)) << manager.GetUnavailableReasonText();
      ASSERT_TRUE(ExecuteCommand(id)) << manager.GetUnavailableReasonText();
      EXPECT_EQ(manager.GetCheckState(id), 1 - before);
    }
    test::StopTestShell(std::move(Session));
  }
}

std::u16string StoryText(TDoc& doc) {
  std::u16string text;
  for (int32_t p = 0; p < doc.GetStoryEnd(TStory::Main) + 1; ++p) text += doc.Paragraph(p).PlainText() + u"|";
  return text;
}

// Duplicate Selection puts the selection's copy right after it, as one undo step: words
// within their paragraph, and whole paragraphs, the story's last one among them, as
// paragraphs of their own.
TEST_F(CommandCoverageTest, DuplicateSelectionCopiesTheSelectionAfterItself) {
  struct TCase {
    const char* Name;
    bool LastParagraph;  // the story's last paragraph, with its mark, else the first word
  } cases[] = {{"a word", false}, {"the last paragraph", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/command_formats.rtf")});
    TDoc* doc = GetActiveDoc();
    ASSERT_NE(doc, nullptr);
    const int32_t last = doc->GetStoryEnd(TStory::Main);
    const int32_t par = c.LastParagraph ? last : 0;
    const std::u16string text = doc->Paragraph(par).PlainText();
    const std::u16string before = StoryText(*doc);
    const int32_t to = c.LastParagraph ? doc->Paragraph(par).Length : static_cast<int32_t>(text.find(u' '));
    ASSERT_GT(to, 0);
    SetSelection(*doc, par, 0, 0, to, par);
    ASSERT_TRUE(ExecuteCommand(3500)) << GetCommandManager()->GetUnavailableReasonText();
    if (c.LastParagraph) {
      ASSERT_EQ(doc->GetStoryEnd(TStory::Main), last + 1);
      EXPECT_EQ(doc->Paragraph(last + 1).PlainText(), text);
      EXPECT_EQ(doc->Paragraph(last).PlainText(), text);
    } else {
      // A whole word's copy keeps a space between itself and the original.
      const std::u16string word = text.substr(0, static_cast<size_t>(to));
      EXPECT_EQ(doc->Paragraph(par).PlainText(), word + u" " + text);
    }
    ASSERT_TRUE(ExecuteCommand(3840));
    EXPECT_EQ(StoryText(*doc), before);
    test::StopTestShell(std::move(Session));
  }
}

// The split view's settings turn over and show as checked; Section Properties brings the
// Sections panel forward on the caret's section.
TEST_F(CommandCoverageTest, SplitSettingsAndSectionPropertiesAct) {
  Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/sections.rtf")});
  TDoc* doc = GetActiveDoc();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(ExecuteCommand(8125));
  TCommandManager& manager = *GetCommandManager();
  for (int32_t id : {8131, 8132}) {
    SCOPED_TRACE(id);
    const int before = manager.GetCheckState(id);
    ASSERT_TRUE(ExecuteCommand(id)) << manager.GetUnavailableReasonText();
    EXPECT_NE(manager.GetCheckState(id), before);
    ASSERT_TRUE(ExecuteCommand(id));
    EXPECT_EQ(manager.GetCheckState(id), before);
  }
  int32_t par = 0;
  while (par + 1 < doc->ParagraphCount() && doc->Paragraph(par).GetSectionBreak() == 0) ++par;
  // The second section's break: the highlight is not the first section by chance.
  ++par;
  while (par + 1 < doc->ParagraphCount() && doc->Paragraph(par).GetSectionBreak() == 0) ++par;
  ASSERT_NE(doc->Paragraph(par).GetSectionBreak(), 0);
  SetSelection(*doc, par, 0, 0, 0, par);
  doc->Caret = TDocPos{par, 0};
  ASSERT_TRUE(ExecuteCommand(15643)) << manager.GetUnavailableReasonText();
  EXPECT_EQ(HighlightedPanelSection(*doc), doc->GetSectionOfParagraph(par));
  EXPECT_NE(HighlightedPanelSection(*doc), doc->GetSectionOfParagraph(0));
  EXPECT_TRUE(ControlBoardPanelShown(BoardPanel::Sections));
}

// The file menu's list commands: "Remove Obsolete" keeps the inserted documents and pictures
// that still exist, "Remove All" empties the list; Exit is offered while no dialog is open.
TEST_F(CommandCoverageTest, TheInsertedFileListsAreTidiedAndExitIsOffered) {
  const String kept = test::PrivateFixtureCopy("data/rtf/command_formats.rtf");
  Session = test::StartTestShell({u"-dss", kept});
  TOptionsHolder& options = GetOptionsHolder();
  const struct {
    TFileList* List;
    int32_t RemoveObsolete, RemoveAll;
  } lists[] = {{&options.InsertDocs, 345, 346}, {&options.InsertPics, 349, 350}};
  for (const auto& c : lists) {
    SCOPED_TRACE(c.RemoveObsolete);
    c.List->Locked = false;
    c.List->Items = {kept, u"/no/such/folder/gone.rtf"};
    ASSERT_TRUE(ExecuteCommand(c.RemoveObsolete));
    EXPECT_EQ(c.List->Items, std::vector<String>{kept});
    ASSERT_TRUE(ExecuteCommand(c.RemoveAll));
    EXPECT_TRUE(c.List->Items.empty());
  }
  EXPECT_TRUE(GetCommandManager()->IsEnabled(360)) << GetCommandManager()->GetUnavailableReasonText();
}

// Print Preview (290) shows whole pages in Print Layout and is checked while on; Close Print
// Preview (291) is offered only then and puts the view back as it was.
TEST_F(CommandCoverageTest, PrintPreviewTurnsOnAndCloses) {
  Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/command_formats.rtf")});
  TDoc* doc = GetActiveDoc();
  ASSERT_NE(doc, nullptr);
  TDocView& view = GetDocDispatcher()->FormOf(*doc)->View();
  ASSERT_TRUE(ExecuteCommand(8100));  // Draft view first
  const int32_t zoom = doc->Zoom();
  EXPECT_FALSE(GetCommandManager()->IsEnabled(291));
  ASSERT_TRUE(ExecuteCommand(290));
  EXPECT_TRUE(view.PrintPreview());
  EXPECT_EQ(doc->ViewMode, 0);
  EXPECT_EQ(GetCommandManager()->GetCheckState(290), 1);
  ASSERT_TRUE(ExecuteCommand(291));
  EXPECT_FALSE(view.PrintPreview());
  EXPECT_EQ(doc->ViewMode, 1);
  EXPECT_EQ(doc->Zoom(), zoom);
  EXPECT_EQ(GetCommandManager()->GetCheckState(290), 0);
}

// Save As Zip proposes the document's name with ".zip" and writes the archive; Close and
// Delete asks once, closes the document and moves its file to the trash (No keeps both).
TEST_F(CommandCoverageTest, SaveAsZipAndCloseAndDelete) {
  const String file = test::PrivateFixtureCopy("data/rtf/command_formats.rtf");
  Session = test::StartTestShell({u"-dss", file});
  auto boxes = std::make_unique<THeadlessMessageBoxes>();
  THeadlessMessageBoxes& answers = *boxes;
  InstallMessageBoxBackend(std::move(boxes));
  const String zip = platform::ChangeExtension(file, u".zip");
  String proposed;
  TSaveAsDialogRunner before = SetSaveAsDialogRunner([&](const TSaveAsRequest& request) {
    proposed = request.FileName;
    return TSaveAsAnswer{true, zip, 1, false};
  });
  ASSERT_TRUE(ExecuteCommand(202));
  EXPECT_EQ(proposed, u"command_formats.zip");
  EXPECT_TRUE(platform::FileExists(zip));
  SetSaveAsDialogRunner(before);

  ASSERT_TRUE(GetCommandManager()->IsEnabled(170)) << GetCommandManager()->GetUnavailableReasonText();
  answers.Script = {ModalResult::No};
  ASSERT_TRUE(ExecuteCommand(170));
  EXPECT_EQ(GetDocDispatcher()->Documents().size(), 1u);
  EXPECT_TRUE(platform::FileExists(file));
  answers.Script = {ModalResult::Yes};
  ASSERT_TRUE(ExecuteCommand(170));
  EXPECT_TRUE(GetDocDispatcher()->Documents().empty());
  EXPECT_FALSE(platform::FileExists(file));
  ASSERT_FALSE(answers.Shown.empty());
  EXPECT_NE(answers.Shown.back().Text.find("close and delete"), std::string::npos);
}

// Change Page Orientation turns the caret's page: width and height change places, one Undo
// turns it back.
TEST_F(CommandCoverageTest, PageOrientationTurnsThePage) {
  Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/char_format.rtf")});
  TDoc* doc = GetActiveDoc();
  ASSERT_NE(doc, nullptr);
  const TPageFormat before = doc->GetPageFormatSection(0)->PageFormat;
  ASSERT_LT(before.PageWidth, before.PageHeight);
  ASSERT_TRUE(ExecuteCommand(265));
  const TPageFormat turned = doc->GetPageFormatSection(0)->PageFormat;
  EXPECT_EQ(turned.Landscape, 1);
  EXPECT_EQ(turned.PageWidth, before.PageHeight);
  EXPECT_EQ(turned.PageHeight, before.PageWidth);
  ASSERT_TRUE(ExecuteCommand(3840));
  EXPECT_EQ(doc->GetPageFormatSection(0)->PageFormat.PageWidth, before.PageWidth);
  EXPECT_EQ(doc->GetPageFormatSection(0)->PageFormat.Landscape, before.Landscape);
}

}  // namespace
}  // namespace qlx
