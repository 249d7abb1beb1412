// The Sections panel on the display (Xvfb), driven through the X server as a user drives it:
// the board shown by its menu keys and the panel by its tab, on a document of three sections
// with a header, a note, a table, a list, a field and a picture. A section's own copy of the
// header it inherits, and a section's paper size changed from its description, are each one
// step that Undo takes back byte for byte, and the office suite prints the saved file with
// the header and the paper each section has.
#include "engine/model/document/Doc.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/formatting/HeaderFooterOperations.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/controls/ScrollBarEx.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/ModelDump.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/OfficePdf.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/files/DocPreviewWindow.h"
#include "ui/panels/HyperBoxWindow.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/sections/SectionActions.h"
#include "ui/panels/sections/SectionPanel.h"
#include "ui/panels/sections/SectionText.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XModifier = test::XModifier;

constexpr int kOddHeader = 1, kEvenHeader = 0;
constexpr int32_t kLetterWidth = 12240, kLetterHeight = 15840, kA4Width = 11905, kA4Height = 16838;

int32_t HeaderLink(int kind, int32_t action) { return SectionLink::HeadersFooters + 4 * kind + action; }

bool PageHas(const test::TPdfPage& page, const std::string& word) { return page.Find(word) != nullptr; }

class SectionPanelOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  explicit SectionPanelOnDisplayTest(std::string fixture = "data/rtf/sections_panel.rtf")
      : TDialogsOnDisplayTest(std::move(fixture)) {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    // The window as large as the screen, as a user makes it before working in a side panel;
    // hover previews would move the selection under the pointer on its way to a link.
    GetMainForm()->SetClientSize({1000, 720});
    test::SettleEvents();
    KeptGroups = GeneralOptions().CBCats[0];
    KeptFlags = ViewOptions().Flags;
    ViewOptions().Flags &= ~kViewFlagHoverPreviews;
    Saved = test::SavedRtfOf(Doc());
  }
  void TearDown() override {
    GeneralOptions().CBCats[0] = KeptGroups;
    ViewOptions().Flags = KeptFlags;
    TDialogsOnDisplayTest::TearDown();
  }

  // Only the groups a test works in are open, so that the links it clicks stand in the box
  // without scrolling it.
  static void OpenGroups(uint8_t groups) { GeneralOptions().CBCats[0] = groups; }
  TSection& Section(int index) { return *Doc().SectionsInOrder()[static_cast<std::size_t>(index)]; }

  // View > Control Board > Show, then the Sections tab.
  TSectionPanel& ShowPanel() {
    test::ShowControlBoardByMenuKeys();
    EXPECT_TRUE(test::HandleEventsUntil([] { return ControlBoardShown(); }));
    Input.Click(test::BoardTabOnScreen(*GetControlBoard(), BoardPanel::Sections));
    EXPECT_TRUE(test::HandleEventsUntil([] {
      return ControlBoardPanelShown(BoardPanel::Sections) && SectionPanelIfMade() && SectionPanelIfMade()->List().List().Count() == 3;
    }));
    return *SectionPanelIfMade();
  }
  void HighlightRow(TSectionPanel& panel, int row) {
    Input.Click(panel.List().ClientToScreen(test::CentreOfRect(panel.List().List().ItemRect(row))));
    ASSERT_TRUE(test::HandleEventsUntil([&] { return HighlightedPanelSection(Doc()) == &Section(row); }));
  }
  // The link's place in the description, which is scrolled down line by line with its
  // scroll bar's arrow until the link shows.
  TPoint LinkOnScreen(TSectionPanel& panel, int32_t id, const String& caption) {
    TPoint point{-1, -1};
    THyperBoxWindow& box = panel.Description();
    for (int tries = 0; tries < 60; ++tries) {
      if (test::HandleEventsUntil([&] { return test::HyperBoxLinkPoint(box, id, caption, point); }, tries == 0 ? 3000 : 300))
        return point;
      const TScrollBarExControl* bar = box.VisibleScrollBar();
      if (!bar) break;
      const TSize size = bar->ClientSize();
      Input.Click(bar->ClientToScreen({size.Width / 2, size.Height - size.Width / 2}));
    }
    ADD_FAILURE() << "no link " << id;
    return point;
  }
  bool Describes(TSectionPanel& panel, const String& text) {
    return test::HandleEventsUntil([&] { return panel.Description().Text().find(text) != String::npos; });
  }
  static void Undo() {
    test::RunAsUser([](test::TXServerInput& user) {
      user.Focus(test::TopLevelWindowOf(*GetMainForm()));
      user.Key('z', XModifier::Ctrl);
    });
  }
  String OwnHeaderText(int section) {
    const TObjHandle own = OwnContainer(Doc(), Section(section), THeaderFooterSlot::Header);
    return own == kNoObject ? String() : GetRangeText(Doc(), FieldRange(Doc(), own), 0);
  }
  std::string LastUndoName() {
    const TUndoHistory& history = History(Doc());
    return history.Current < 0 ? "" : std::string(UndoNameText(history.List[static_cast<std::size_t>(history.Current)]->UndoName));
  }
  // Saves the document and reads it back through the office suite's PDF, whose pages must have
  // the papers given (width and height in twips), one a page; the pages, or none when the
  // count differs.
  std::vector<test::TPdfPage> SaveAndReadOfficePages(const std::vector<std::pair<int32_t, int32_t>>& papers) {
    EXPECT_TRUE(ExecuteCommand(180));  // Save
    const std::string pdf = test::OfficePdfOf(Doc().FileName);
    const std::vector<std::pair<double, double>> sizes = test::PdfInfoPageSizes(pdf);
    std::vector<test::TPdfPage> pages = test::PdfPagesOf(pdf);
    EXPECT_EQ(sizes.size(), papers.size());
    if (sizes.size() != papers.size() || pages.size() != papers.size()) return {};
    for (std::size_t i = 0; i < papers.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(sizes[i].first, papers[i].first / 20.0, 1.0);
      EXPECT_NEAR(sizes[i].second, papers[i].second / 20.0, 1.0);
    }
    return pages;
  }
  void SaveShot(platform::TWindow& window, const std::string& name) {
    platform::TSurface shot;
    ASSERT_TRUE(test::CaptureFromScreen(window, shot));
    std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
    test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
  }

  Bytes Saved;
  uint8_t KeptGroups = 0;
  uint32_t KeptFlags = 0;
};

// Section 2 inherits the first section's header; "Create own" gives it a copy, in one step
// named "format sections" that one Undo takes back byte for byte. Made again and typed into,
// the copy heads pages 2 and 3 (section 3 inherits it) while page 1 keeps the original, as
// the office suite prints the saved file.
TEST_F(SectionPanelOnDisplayTest, AnInheritedHeaderIsCopiedIntoTheSection) {
  OpenGroups(1u << 5);
  TSectionPanel& panel = ShowPanel();
  HighlightRow(panel, 1);
  ASSERT_TRUE(Describes(panel, u"Section 2 has no defined individual Odd Page header. The Odd pages of Section 2 are "
                               u"currently using the Odd Page header of "));
  SaveShot(*GetControlBoard(), "sections_panel_inherited");
  const String create = u"Create own Odd Page header for Section 2";

  Input.Click(LinkOnScreen(panel, HeaderLink(kOddHeader, SectionLink::CreateOwnCopy), create));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Form().View().EditingHeaderFooter(); }));
  EXPECT_EQ(platform::Utf16ToUtf8(OwnHeaderText(1)), "Runninghead of the first section\r\n");
  EXPECT_EQ(OwnHeaderText(2), u"") << "the third section goes on inheriting";
  EXPECT_EQ(LastUndoName(), "format sections");
  EXPECT_TRUE(Describes(panel, u"Odd Page header. "));
  SaveShot(*GetControlBoard(), "sections_panel_own_header");

  Undo();
  ASSERT_TRUE(test::HandleEventsUntil([&] { return test::SavedRtfOf(Doc()) == Saved; }));
  EXPECT_FALSE(Form().View().EditingHeaderFooter());
  EXPECT_TRUE(Describes(panel, create));

  Input.Click(LinkOnScreen(panel, HeaderLink(kOddHeader, SectionLink::CreateOwnCopy), create));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Form().View().EditingHeaderFooter(); }));
  Input.Type("Own ");
  ASSERT_TRUE(test::HandleEventsUntil([&] { return OwnHeaderText(1) == u"Own Runninghead of the first section\r\n"; }))
      << platform::Utf16ToUtf8(OwnHeaderText(1));
  SaveShot(Form(), "sections_panel_header_typed");
  ASSERT_TRUE(ExecuteCommand(180));  // Save

  const std::string pdf = test::OfficePdfOf(Doc().FileName);
  const std::vector<test::TPdfPage> pages = test::PdfPagesOf(pdf);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(PageHas(pages[0], "Runninghead") && !PageHas(pages[0], "Own"));
  for (std::size_t i = 1; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(PageHas(pages[i], "Own") && PageHas(pages[i], "Runninghead"));
  }
}

// Section 3's paper becomes A4 through its "Change..." link: only that section changes, in
// one step named "format sections"; Undo gives back the file byte for byte and Redo the
// model; the office suite prints pages 1 and 2 on Letter and page 3 on A4.
TEST_F(SectionPanelOnDisplayTest, APaperSizeChangedFromThePanelReachesOnlyItsSection) {
  OpenGroups(1u << 1);
  TSectionPanel& panel = ShowPanel();
  HighlightRow(panel, 2);
  const TPoint change = LinkOnScreen(panel, SectionLink::Paper, u"Change...");
  TRun run;
  RunDialog(run, "PageFormatForm", [&] { Input.Click(change); },
            [&] { Input.ChooseItem("SizeBx", 9); },  // "A4 sheet"
            [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(run.Shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/sections_panel_paper.png");
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {kLetterWidth, kLetterHeight}, {kLetterWidth, kLetterHeight}, {kA4Width, kA4Height}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::make_pair(Section(i).PageFormat.PageWidth, Section(i).PageFormat.PageHeight), expected[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(LastUndoName(), "format sections");
  EXPECT_TRUE(Describes(panel, u"Paper format: A4"));
  SaveShot(*GetControlBoard(), "sections_panel_a4");
  const std::string dump = test::DumpModel(Doc());

  Undo();
  ASSERT_TRUE(test::HandleEventsUntil([&] { return test::SavedRtfOf(Doc()) == Saved; }));
  ASSERT_TRUE(ExecuteCommand(3860));  // Redo
  EXPECT_EQ(test::DumpModel(Doc()), dump);
  const std::vector<test::TPdfPage> pages = SaveAndReadOfficePages(expected);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(PageHas(pages[2], "Thirdsection"));
}

// The questions and messages of the header actions: an Even Page header asks for different
// odd and even pages first (No leaves everything as it was); Yes switches the option on and
// creates the header in the same click; where no even page belongs to the section, the new
// header is taken back and explained.
TEST_F(SectionPanelOnDisplayTest, AnEvenPageHeaderAsksForOddAndEvenPagesFirst) {
  OpenGroups(1u << 5);
  TSectionPanel& panel = ShowPanel();
  HighlightRow(panel, 1);
  const String create = u"Create";
  ASSERT_TRUE(Describes(panel, u"No own Even Page header. "));

  Boxes->Boxes->Script.push_back(ModalResult::No);
  Input.Click(LinkOnScreen(panel, HeaderLink(kEvenHeader, SectionLink::Create), create));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Boxes->Boxes->Shown.size() == 1; }));
  EXPECT_NE(Boxes->Boxes->Shown[0].Text.find("different headers/footers on odd and even pages\" before specific"),
            std::string::npos);
  Boxes->Boxes->Shown.clear();
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);

  Boxes->Boxes->Script.push_back(ModalResult::Yes);
  Input.Click(LinkOnScreen(panel, HeaderLink(kEvenHeader, SectionLink::Create), create));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Form().View().EditingHeaderFooter(); }));
  Boxes->Boxes->Shown.clear();
  EXPECT_EQ(Section(0).PageFormat.FacingPages, 1);
  EXPECT_NE(OwnContainer(Doc(), Section(1), THeaderFooterSlot::EvenHeader), kNoObject);
  EXPECT_TRUE(Describes(panel, u"Blank Even Page header. "));

  // Section 3 holds only the odd third page: its own Even Page header could not show, so the
  // step is taken back (nothing is left to redo) and the user is told why.
  const Bytes beforeThird = test::SavedRtfOf(Doc());
  HighlightRow(panel, 2);
  Boxes->Boxes->Script.push_back(ModalResult::OK);
  Input.Click(LinkOnScreen(panel, HeaderLink(kEvenHeader, SectionLink::CreateOwnCopy), u"Create own Even Page header for Section 3"));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Boxes->Boxes->Shown.size() == 1; }));
  EXPECT_EQ(Boxes->Boxes->Shown[0].Text,
            "This header cannot be created because currently no page of the required type belongs to Section 3.\rPlease "
            "create the required page type for Section 3, and try again.");
  Boxes->Boxes->Shown.clear();
  EXPECT_EQ(test::SavedRtfOf(Doc()), beforeThird);
  EXPECT_EQ(OwnContainer(Doc(), Section(2), THeaderFooterSlot::EvenHeader), kNoObject);
  EXPECT_FALSE(CanRedo(Doc()));
}

// The Columns dialog from the description's "Change..." link works on the highlighted
// section only: its one scope, "This section", cannot be changed. Cancel leaves the file as
// it was; two columns are one step named "format sections" that Undo takes back byte for
// byte (Redo gives the model again), and the office suite prints the saved file on its
// three pages with the second section's line in the left column.
TEST_F(SectionPanelOnDisplayTest, TheColumnsDialogFromThePanelChangesOnlyTheHighlightedSection) {
  OpenGroups(1u << 2);
  TSectionPanel& panel = ShowPanel();
  HighlightRow(panel, 1);
  struct TCase {
    const char* Closing;
    int32_t Columns;
  };
  for (const TCase& c : {TCase{platform::kCancelButton, 1}, TCase{platform::kOKButton, 2}}) {
    SCOPED_TRACE(c.Closing);
    const TPoint change = LinkOnScreen(panel, SectionLink::Columns, u"Change...");
    std::vector<std::string> scopes;
    bool scopeFixed = false;
    TRun run;
    RunDialog(run, "ColumnEditForm", [&] { Input.Click(change); },
              [&] {
                scopes = test::ModalDialogListItems("ApplyToCmbBx");
                scopeFixed = !test::ModalDialogControlEnabled("ApplyToCmbBx");
                Input.ClickChild("Preset2Bx");
              },
              [&] { Input.ClickChild(c.Closing); });
    ASSERT_TRUE(run.Scripted);
    EXPECT_EQ(scopes, std::vector<std::string>{"This section"});
    EXPECT_TRUE(scopeFixed);
    if (c.Columns == 2) {
      std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
      test::WriteSurfacePng(run.Shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/sections_panel_columns.png");
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Section(i).Columns.ColumnCount, i == 1 ? c.Columns : 1) << i;
    if (c.Columns == 1) { EXPECT_EQ(test::SavedRtfOf(Doc()), Saved); }
  }
  EXPECT_EQ(LastUndoName(), "format sections");
  EXPECT_TRUE(Describes(panel, u"2 columns; equal column width"));
  const std::string dump = test::DumpModel(Doc());
  Undo();
  ASSERT_TRUE(test::HandleEventsUntil([&] { return test::SavedRtfOf(Doc()) == Saved; }));
  ASSERT_TRUE(ExecuteCommand(3860));  // Redo
  EXPECT_EQ(test::DumpModel(Doc()), dump);
  ASSERT_TRUE(ExecuteCommand(180));  // Save

  const std::vector<test::TPdfPage> pages = test::PdfPagesOf(test::OfficePdfOf(Doc().FileName));
  ASSERT_EQ(pages.size(), 3u);
  const test::TPdfWord* second = pages[1].Find("Secondsection");
  ASSERT_NE(second, nullptr);
  // Letter with one-inch margins and half an inch between the columns: the left column ends
  // 72 + (612 - 144 - 36) / 2 points from the page's left edge.
  EXPECT_LT(second->XMax, 72 + (612 - 144 - 36) / 2.0);
  EXPECT_NE(pages[2].Find("Thirdsection"), nullptr);
}

// The description's pointer and menu: the hand over a link that acts, the arrow over a group
// header and a check box; the right button's menu collapses and expands every group.
TEST_F(SectionPanelOnDisplayTest, TheDescriptionsMenuExpandsAndCollapsesEveryGroup) {
  OpenGroups(1u << 1);
  TSectionPanel& panel = ShowPanel();
  THyperBoxWindow& box = panel.Description();
  struct TPointed {
    int32_t Link;
    const char16_t* Caption;
    platform::TCursorShape Shape;
  };
  const TPointed pointed[] = {{SectionLink::Paper, u"Change...", platform::TCursorShape::Hand},
                              {1, u"Page Settings", platform::TCursorShape::Arrow},
                              {SectionLink::MirrorMargins, u"", platform::TCursorShape::Arrow}};
  for (const TPointed& p : pointed) {
    SCOPED_TRACE(p.Link);
    Input.MoveTo(LinkOnScreen(panel, p.Link, p.Caption));
    EXPECT_TRUE(test::HandleEventsUntil([&] { return box.ShowsCursor(p.Shape); }));
  }

  const TPoint inBox = box.ClientToScreen({box.ClientSize().Width / 2, box.ClientSize().Height - 4});
  // The second right click comes as the second of a double click, as a quick hand's does on
  // any machine: it opens the menu all the same.
  const test::TDoubleClickInterval slowHand(60000);
  const auto chooseFromMenu = [&](uint32_t accessKey) {
    // The press opens the menu and runs its loop; the click's echo is answered from that loop,
    // so the key goes to the open menu.
    test::RunAsUser([&](test::TXServerInput& user) {
      user.Click(inBox, XModifier::None, 3);
      EXPECT_FALSE(user.ShownPopups().empty()) << "the right click opened no menu";
      user.Key(accessKey);
    });
  };
  chooseFromMenu('e');  // "&Expand All"
  EXPECT_EQ(GeneralOptions().CBCats[0] & 0x7F, 0x7F);
  EXPECT_TRUE(Describes(panel, u"Footnote location: "));
  SaveShot(*GetControlBoard(), "sections_panel_expanded");
  chooseFromMenu('c');  // "&Collapse All"
  EXPECT_EQ(GeneralOptions().CBCats[0] & 0x7F, 0);
  EXPECT_TRUE(test::HandleEventsUntil([&] { return panel.Description().Text().find(u"Paper format:") == String::npos; }));
}

// Where the description was scrolled is kept per document: a new document shows its own from
// the top, and closing it brings back the first document's place.
TEST_F(SectionPanelOnDisplayTest, TheDescriptionKeepsItsPlacePerDocument) {
  OpenGroups(0x7F);
  TSectionPanel& panel = ShowPanel();
  HighlightRow(panel, 1);
  THyperBoxWindow& box = panel.Description();
  ASSERT_TRUE(test::HandleEventsUntil([&] { return box.VisibleScrollBar() != nullptr; }));
  const TScrollBarExControl& bar = *box.VisibleScrollBar();
  const TSize size = bar.ClientSize();
  for (int i = 0; i < 3; ++i) Input.Click(bar.ClientToScreen({size.Width / 2, size.Height - size.Width / 2}));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return box.Box().TopLine >= 1; })) << box.Box().TopLine;
  const int32_t scrolled = box.Box().TopLine;
  TDoc* first = &Doc();

  ASSERT_TRUE(ExecuteCommand(100));  // New document
  ASSERT_TRUE(test::HandleEventsUntil([&] { return GetActiveDoc() != first; }));
  EXPECT_TRUE(test::HandleEventsUntil([&] { return box.Box().TopLine == 0; }));
  ASSERT_TRUE(ExecuteCommand(140));  // Close it
  ASSERT_TRUE(test::HandleEventsUntil([&] { return GetActiveDoc() == first; }));
  EXPECT_TRUE(test::HandleEventsUntil([&] { return box.Box().TopLine == scrolled; })) << box.Box().TopLine;
  EXPECT_EQ(HighlightedPanelSection(Doc()), &Section(1));
}

// The same document with different odd and even pages, and the third section (only the odd
// third page) with an Even Page header of its own that no page shows.
class SectionPreviewOnDisplayTest : public SectionPanelOnDisplayTest {
 protected:
  SectionPreviewOnDisplayTest() : SectionPanelOnDisplayTest("data/rtf/sections_preview.rtf") {}
};

// View on a header no page uses explains why and offers the preview: Yes shows the document
// in a window of its own whose first section has the third section's formatting, so its even
// page carries the header; Escape closes it, and the document is as it was.
TEST_F(SectionPreviewOnDisplayTest, AHeaderNoPageUsesIsPreviewedInAWindowOfItsOwn) {
  OpenGroups(1u << 5);
  TSectionPanel& panel = ShowPanel();
  HighlightRow(panel, 2);
  ASSERT_TRUE(Describes(panel, u"currently, none of the document pages use this header."));
  Boxes->Boxes->Script.push_back(ModalResult::Yes);
  Input.Click(LinkOnScreen(panel, HeaderLink(kEvenHeader, SectionLink::View), u"View"));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Boxes->Boxes->Shown.size() == 1 && DocPreviewWindowIfShown(); }));
  const std::string asked = Boxes->Boxes->Shown[0].Text;
  Boxes->Boxes->Shown.clear();
  EXPECT_EQ(asked.find("Currently, none of the document pages use this header."), 0u) << asked;
  EXPECT_NE(asked.find("for Section 3, and try again."), std::string::npos) << asked;
  EXPECT_NE(asked.find("\r\rWould you like to preview the contents of this header in a separate window?"), std::string::npos);

  TDoc& preview = *DocPreviewWindowDocument();
  ASSERT_NE(&preview, &Doc());
  const TObjHandle even = OwnContainer(preview, *preview.SectionsInOrder().front(), THeaderFooterSlot::EvenHeader);
  ASSERT_NE(even, kNoObject);
  EXPECT_EQ(platform::Utf16ToUtf8(GetRangeText(preview, FieldRange(preview, even), 0)), "Evenhead of the third section\r\n");
  EXPECT_GE(PageShowingContainer(preview, even), 0) << "an even page of the preview shows it";
  test::SettleEvents();
  SaveShot(*DocPreviewWindowIfShown(), "sections_panel_header_preview");

  const uint32_t previewWindow = test::TopLevelWindowOf(*DocPreviewWindowIfShown());
  test::RunAsUser([&](test::TXServerInput& user) {
    user.Focus(previewWindow);
    user.Key(0xff1b);  // Escape
  });
  EXPECT_TRUE(test::HandleEventsUntil([] { return DocPreviewWindowIfShown() == nullptr; }));
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
}

// The same document with its second section on A5 paper.
class SectionDeleteOnDisplayTest : public SectionPanelOnDisplayTest {
 protected:
  SectionDeleteOnDisplayTest() : SectionPanelOnDisplayTest("data/rtf/sections_delete.rtf") {}
  // The "Delete section" button of the board's bar.
  static TPoint DeleteButtonOnScreen() {
    TCommandBar& bar = GetControlBoard()->PanelCommands();
    for (const auto& item : bar.Items())
      if (item.Command == 15664) return bar.ClientToScreen(test::CentreOfRect(item.Bounds));
    ADD_FAILURE() << "no Delete section button";
    return {-1, -1};
  }
};

// Each section deleted from the board's button: its text goes with its break in one step
// named "delete text", what stays keeps its own paper (the last section's text goes after
// the break before it, so the second section keeps A5), the office suite prints the saved
// file so, and one Undo gives back the file byte for byte (Redo deletes it again).
TEST_F(SectionDeleteOnDisplayTest, ASectionIsDeletedInOneStep) {
  OpenGroups(1u << 1);
  TSectionPanel& panel = ShowPanel();
  constexpr int32_t kA5Width = 8391, kA5Height = 11905;
  struct TCase {
    int Row;
    const char* Gone;
    std::vector<const char*> Kept;
    std::vector<std::pair<int32_t, int32_t>> Papers;
  };
  const std::vector<TCase> cases = {
      {0, "Firstword", {"Secondsection", "Thirdsection"}, {{kA5Width, kA5Height}, {kLetterWidth, kLetterHeight}}},
      {1, "Secondsection", {"Firstword", "Thirdsection"}, {{kLetterWidth, kLetterHeight}, {kLetterWidth, kLetterHeight}}},
      {2, "Thirdsection", {"Firstword", "Secondsection"}, {{kLetterWidth, kLetterHeight}, {kA5Width, kA5Height}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Row);
    // Saving writes the document's properties anew: each case starts from what it found.
    const Bytes before = test::SavedRtfOf(Doc());
    HighlightRow(panel, c.Row);
    Input.Click(DeleteButtonOnScreen());
    ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.List().List().Count() == 2; }))
        << "after the Delete section button: " << Doc().SectionsInOrder().size() << " sections, last step \""
        << LastUndoName() << "\", highlighted " << (HighlightedPanelSection(Doc()) != nullptr);
    EXPECT_EQ(LastUndoName(), "delete text");
    Undo();
    ASSERT_TRUE(test::HandleEventsUntil([&] { return test::SavedRtfOf(Doc()) == before; }));
    ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.List().List().Count() == 3; }));
    ASSERT_TRUE(ExecuteCommand(3860));  // Redo
    ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.List().List().Count() == 2; }));
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(std::make_pair(Section(i).PageFormat.PageWidth, Section(i).PageFormat.PageHeight),
                c.Papers[static_cast<std::size_t>(i)]);
    if (c.Row == 2) SaveShot(*GetMainForm(), "sections_panel_last_deleted");
    const std::vector<test::TPdfPage> pages = SaveAndReadOfficePages(c.Papers);
    ASSERT_EQ(pages.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(PageHas(pages[i], c.Kept[i]));
      EXPECT_FALSE(PageHas(pages[i], c.Gone));
    }
    Undo();
    ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.List().List().Count() == 3; }));
  }
}

}  // namespace
}  // namespace qlx
