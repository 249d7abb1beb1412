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
#include "ui/panels/HyperBoxWindow.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/sections/SectionPanel.h"
#include "ui/panels/sections/SectionText.h"
#include "ui/shell/commands/CommandManager.h"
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
  SectionPanelOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/sections_panel.rtf") {}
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
  ASSERT_TRUE(ExecuteCommand(180));  // Save

  const std::string pdf = test::OfficePdfOf(Doc().FileName);
  const std::vector<std::pair<double, double>> sizes = test::PdfInfoPageSizes(pdf);
  const std::vector<test::TPdfPage> pages = test::PdfPagesOf(pdf);
  ASSERT_EQ(sizes.size(), 3u);
  ASSERT_EQ(pages.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(sizes[i].first, expected[i].first / 20.0, 1.0);
    EXPECT_NEAR(sizes[i].second, expected[i].second / 20.0, 1.0);
  }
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

}  // namespace
}  // namespace qlx
