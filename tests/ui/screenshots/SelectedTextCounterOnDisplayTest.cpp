// The count of the selected text's instances on a real display (Xvfb), driven through the X
// server: "marks" selected with the keys in the eight-page fixture (one "marks" a page) makes
// the status bar show a framed panel in its own row that reports eight instances. Its links
// act as a user meets them: the number selects all eight (and, resting on it, previews them
// unless Mouse Hover Previews is off), "[...]" opens the instances' options below the label,
// "[?]" opens their help page, "[X]" ends the count and the highlight; each link has its hint.
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/PopupMenu.h"
#include "platform/Unicode.h"
#include "tests/support/SurfacePng.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/CommandManager.h"
#include "ui/document/commands/HeadingHighlightCommands.h"
#include "ui/panels/HyperBoxWindow.h"
#include "ui/shell/help/HelpCommands.h"
#include "ui/shell/idle/SelectedTextCounter.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/window/StatusBar.h"
#include "ui/shell/window/StatusContextPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XKey = test::XKey;
namespace XModifier = test::XModifier;

class SelectedTextCounterOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  SelectedTextCounterOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/print_pages.rtf") {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    KeptEditFlags = EditOptions().Flags;
    KeptExact = MatchHighlightExact();
  }
  void TearDown() override {
    if (!InstancePreviewsOn()) ExecuteCommand(5803);
    EditOptions().Flags = KeptEditFlags;
    MatchHighlightExact() = KeptExact;
    SetAddressOpener(nullptr);
    TDialogsOnDisplayTest::TearDown();
  }

  TStatusBar& Bar() { return GetMainForm()->StatusBar(); }

  // "marks" on the first page, selected with the keys, and counted to the end.
  TStatusContextPanel& SelectMarksAndWaitForTheCount() {
    Input.Keys({{XKey::Home, XModifier::Ctrl}, {XKey::Right, XModifier::Ctrl}, {XKey::Right, XModifier::Shift},
                {XKey::Right, XModifier::Shift}, {XKey::Right, XModifier::Shift}, {XKey::Right, XModifier::Shift},
                {XKey::Right, XModifier::Shift}});
    EXPECT_TRUE(test::IdleUntil(
        [this] {
          const TStatusContextPanel* panel = Bar().ContextPanelIfMade();
          return SelectedTextCounter().Cursor == SelectedTextCount::Finished && panel && panel->IsVisible() &&
                 IsMatchHighlightShown(Doc());
        },
        "the count of \"marks\" on the status bar"));
    EXPECT_EQ(SelectedTextCounter().Text, u"marks");
    EXPECT_EQ(SelectedTextCounter().Instances, 8);
    return *Bar().ContextPanelIfMade();
  }

  // A point of the panel's label over the link.
  TPoint LinkPoint(TStatusContextPanel& panel, int32_t id) {
    TPoint point{};
    EXPECT_TRUE(test::HyperBoxLinkPoint(
        panel.Label(), [id](const THyperBoxHLink& link, const String&) { return link.Id == id; }, point))
        << "link " << id << " in " << platform::Utf16ToUtf8(panel.Text());
    return point;
  }

  // The pointer on the document: no link is hot.
  void PointerToDocument() {
    Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
  }

  bool SelectionIsMarksOnFirstPage() {
    if (Doc().Selection().GetCount() != 1) return false;
    const TDocRange& r = Doc().Selection().GetRange(0);
    return r.Start.Par == r.End.Par && r.Start.Par == 0 && std::min(r.Start.Offset, r.End.Offset) == 6 &&
           std::max(r.Start.Offset, r.End.Offset) == 11;
  }

  uint32_t KeptEditFlags = 0;
  bool KeptExact = false;
};

int PixelsOfColour(const platform::TSurface& shot, const TRect& area, platform::TPixel rgb) {
  int found = 0;
  for (int32_t y = std::max(0, area.Top); y < std::min(shot.Height(), area.Bottom); ++y)
    for (int32_t x = std::max(0, area.Left); x < std::min(shot.Width(), area.Right); ++x)
      if ((shot.PixelAt(x, y) & 0xFFFFFF) == rgb) ++found;
  return found;
}

int DarkPixels(const platform::TSurface& shot, const TRect& area) {
  int dark = 0;
  for (int32_t y = std::max(0, area.Top); y < std::min(shot.Height(), area.Bottom); ++y)
    for (int32_t x = std::max(0, area.Left); x < std::min(shot.Width(), area.Right); ++x) {
      const platform::TPixel p = shot.PixelAt(x, y);
      if ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 3 * 100) ++dark;
    }
  return dark;
}

// The panel sits in the bar's row, which keeps its height: a one-pixel frame (stored colour
// 0x8080D0) around a light yellow label (0xC0FFFF) that holds the sentence.
TEST_F(SelectedTextCounterOnDisplayTest, TheCountShowsInAFramedPanelInTheBarsRow) {
  test::ResizeFromOutside(*GetMainForm(), 900, 500);
  const int32_t plainHeight = Bar().BarHeight();
  TStatusContextPanel& panel = SelectMarksAndWaitForTheCount();
  EXPECT_EQ(Bar().BarHeight(), plainHeight);
  const TRect place = panel.Bounds();
  EXPECT_GE(place.Top, 0);
  EXPECT_LE(place.Bottom, Bar().ClientSize().Height);
  EXPECT_GE(place.Width(), panel.NeededWidth()) << "the sentence and its links fit on the panel's line";
  test::WaitForIdle();
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(Bar(), shot));
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/selected_text_counter.png");
  const TRect top{place.Left, place.Top, place.Right, place.Top + 1};
  EXPECT_EQ(PixelsOfColour(shot, top, 0xD08080), place.Width()) << "the frame's top line";
  const TRect inside{place.Left + 1, place.Top + 1, place.Right - 1, place.Bottom - 1};
  EXPECT_GT(PixelsOfColour(shot, inside, 0xFFFFC0), inside.Width() * inside.Height() / 2) << "the label's colour";
  EXPECT_GT(DarkPixels(shot, inside), 100) << "the label holds its text";
}

// Each link's hint, as the tooltip shows it.
TEST_F(SelectedTextCounterOnDisplayTest, EachLinkHasItsHint) {
  ExecuteCommand(5803);  // no preview while the pointer crosses the number
  ASSERT_FALSE(InstancePreviewsOn());
  TStatusContextPanel& panel = SelectMarksAndWaitForTheCount();
  const std::string helpHint = GetCommandHint(100000);
  ASSERT_FALSE(helpHint.empty());
  const struct {
    int32_t Link;
    bool EnterSelects;
    std::string Hint;
    bool EnterNoteShown;
  } cases[] = {
      {SelectedTextCountLink::SelectAll, false, "Click to select all the highlighted instances.", false},
      {SelectedTextCountLink::SelectAll, true, "Click to select all the highlighted instances.", true},
      {SelectedTextCountLink::Options, false, "Options", false},
      {SelectedTextCountLink::Help, false, helpHint, false},
      {SelectedTextCountLink::Close, false, "Close", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Link);
    if (c.EnterSelects) EditOptions().Flags |= kEnterSelectsInstancesBit;
    else EditOptions().Flags &= ~kEnterSelectsInstancesBit;
    const TPoint link = LinkPoint(panel, c.Link);
    Input.MoveTo(link);
    Input.MoveTo({link.X + 1, link.Y});
    const auto shown = [&] {
      const std::string tip = test::ShownToolTip();
      return tip.find(c.Hint) == 0 && (tip.find("Alternatively, press the Enter key.") != std::string::npos) == c.EnterNoteShown;
    };
    EXPECT_TRUE(test::SettleUntil(shown)) << test::ShownToolTip();
  }
}

// The number selects the eight instances as one multiple selection, and edits nothing.
TEST_F(SelectedTextCounterOnDisplayTest, TheNumberSelectsAllTheInstances) {
  TStatusContextPanel& panel = SelectMarksAndWaitForTheCount();
  Input.Click(LinkPoint(panel, SelectedTextCountLink::SelectAll));
  ASSERT_TRUE(test::SettleUntil([&] { return Doc().Selection().GetCount() == 8 && HoverPreviewState(Doc()) == 0; }))
      << Doc().Selection().GetCount();
  for (int32_t i = 0; i < 8; ++i) {
    const TDocRange& r = Doc().Selection().GetRange(i);
    ASSERT_EQ(r.Start.Par, r.End.Par);
    EXPECT_EQ(Doc().Paragraph(r.Start.Par).PlainText().substr(r.Start.Offset, r.End.Offset - r.Start.Offset), u"marks");
  }
  EXPECT_FALSE(Doc().Modified());
  // The pointer leaving the number keeps the selection the click made.
  PointerToDocument();
  test::WaitForIdle();
  EXPECT_EQ(Doc().Selection().GetCount(), 8);
}

// "[...]" opens the options of the instances; E&xact Match chosen in it switches exact
// matching. (The menu's choice is made by the toolkit's chooser seam: the menu's own loop
// would wait for a user's key.)
TEST_F(SelectedTextCounterOnDisplayTest, TheOptionsLinkOpensTheInstancesMenu) {
  TStatusContextPanel& panel = SelectMarksAndWaitForTheCount();
  const bool exact = MatchHighlightExact();
  // The items as the menu shows them; the chooser answers with the item's token.
  std::vector<std::string> offered;
  platform::SetPopupMenuChooser([&offered](const std::vector<platform::TMenuItem>& items) {
    int32_t exactMatch = 0;
    for (const platform::TMenuItem& item : items) {
      if (item.Command == 0) continue;
      offered.push_back(item.Caption + (item.Checked ? " (checked)" : ""));
      if (item.Caption == "E&xact Match") exactMatch = item.Command;
    }
    return exactMatch;
  });
  Input.Click(LinkPoint(panel, SelectedTextCountLink::Options));
  const bool chosen = test::SettleUntil([&] { return MatchHighlightExact() != exact; });
  platform::SetPopupMenuChooser(nullptr);
  ASSERT_TRUE(chosen) << "E&xact Match chosen from the link's menu";
  const std::string exactItem = exact ? "E&xact Match (checked)" : "E&xact Match";
  const std::string enterItem = std::string("The &Enter Key Selects Highlighted Instances") +
                                ((EditOptions().Flags & kEnterSelectsInstancesBit) ? " (checked)" : "");
  EXPECT_EQ(offered, (std::vector<std::string>{"&Highlight Instances of Selected Text (checked)", exactItem, enterItem,
                                               "Mouse Hover &Previews (checked)"}));
}

// "[?]" opens the help page of the instances' highlight.
TEST_F(SelectedTextCounterOnDisplayTest, TheHelpLinkOpensTheInstancesPage) {
  std::vector<std::string> opened;
  SetAddressOpener([&opened](const String& address) {
    opened.push_back(platform::Utf16ToUtf8(address));
    return true;
  });
  TStatusContextPanel& panel = SelectMarksAndWaitForTheCount();
  Input.Click(LinkPoint(panel, SelectedTextCountLink::Help));
  ASSERT_TRUE(test::SettleUntil([&] { return !opened.empty(); })) << "no page opened";
  EXPECT_NE(opened.front().find("highlight_sel_instances.htm"), std::string::npos) << opened.front();
}

// "[X]" ends the count and the highlight: the panel goes, the document shows no instances,
// and the same selection brings neither back.
TEST_F(SelectedTextCounterOnDisplayTest, TheCloseLinkEndsTheCountAndTheHighlight) {
  TStatusContextPanel& panel = SelectMarksAndWaitForTheCount();
  Input.Click(LinkPoint(panel, SelectedTextCountLink::Close));
  ASSERT_TRUE(test::IdleUntil([&] { return !panel.IsVisible(); }, "the panel closed"));
  EXPECT_TRUE(Bar().ContextText().empty());
  EXPECT_FALSE(IsMatchHighlightShown(Doc()));
  EXPECT_EQ(SelectedTextCounter().Cursor, SelectedTextCount::Off);
  test::WaitForIdle();
  EXPECT_FALSE(panel.IsVisible());
  EXPECT_EQ(SelectedTextCounter().Cursor, SelectedTextCount::Off);
  EXPECT_TRUE(SelectionIsMarksOnFirstPage());
}

// Resting on the number shows all the instances as the selection while Mouse Hover Previews is
// on; leaving it gives the selection and the highlight back. With the option off, the hint
// comes and the selection stays.
TEST_F(SelectedTextCounterOnDisplayTest, RestingOnTheNumberPreviewsTheInstancesAsTheOptionSays) {
  for (const bool previews : {true, false}) {
    SCOPED_TRACE(previews ? "previews on" : "previews off");
    if (InstancePreviewsOn() != previews) ExecuteCommand(5803);
    PointerToDocument();
    TStatusContextPanel& panel = SelectMarksAndWaitForTheCount();
    ASSERT_TRUE(SelectionIsMarksOnFirstPage());
    const TPoint number = LinkPoint(panel, SelectedTextCountLink::SelectAll);
    Input.MoveTo(number);
    Input.MoveTo({number.X + 1, number.Y});
    if (previews) {
      ASSERT_TRUE(test::SettleUntil([&] { return HoverPreviewState(Doc()) >= 2; })) << int(HoverPreviewState(Doc()));
      EXPECT_EQ(Doc().Selection().GetCount(), 8);
      EXPECT_TRUE(panel.IsVisible()) << "the count stays while it previews";
      PointerToDocument();
      ASSERT_TRUE(test::SettleUntil([&] { return HoverPreviewState(Doc()) == 0; }));
      EXPECT_TRUE(SelectionIsMarksOnFirstPage());
      EXPECT_TRUE(IsMatchHighlightShown(Doc())) << "the instances are still lit";
    } else {
      ASSERT_TRUE(test::SettleUntil([] { return !test::ShownToolTip().empty(); })) << "the number's hint";
      EXPECT_EQ(HoverPreviewState(Doc()), 0);
      EXPECT_TRUE(SelectionIsMarksOnFirstPage());
    }
  }
}

}  // namespace
}  // namespace qlx
