// The Reveal Formatting panel on the display (Xvfb), driven through the X server: the pointer
// resting on a fragment link previews the fragment in the document, and the main window's
// tick moves that preview on (it shows after half a second and keeps counting) until the
// pointer leaves, which gives the selection back and stops the tick. "Delete all unused
// styles" clicked on the panel deletes them as one step that Ctrl+Z takes back. A style
// link's hint is a box one and a half panels wide, its lines wrapped.
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/RevealState.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/ModelDump.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "ui/panels/reveal/RevealPanel.h"
#include "ui/panels/reveal/RevealText.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace qlx {
namespace {

class RevealLinksOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  RevealLinksOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/reveal_links.rtf") {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    KeptView = ViewOptions().Flags;
    KeptGeneral = GeneralOptions().Flags;
    GeneralOptions().Flags |= kRevealFlagWholeDocument | kRevealFlagDirectOnly;
  }
  void TearDown() override {
    ViewOptions().Flags = KeptView;
    GeneralOptions().Flags = KeptGeneral;
    TDialogsOnDisplayTest::TearDown();
  }
  TRevealPanel& ShowPanel() {
    EXPECT_TRUE(test::ShowBoardPanelByItsTab(BoardPanel::Reveal));
    TRevealPanel& panel = *RevealPanelIfMade();
    EXPECT_TRUE(test::HandleEventsUntil([&] { return panel.Report().Text().find(u"Font formatting") != String::npos; }));
    test::SettleEvents();
    return panel;
  }
  const TStyle* Style(const char16_t* name) { return Doc().Styles.At(Doc().Styles.IndexOfStyleName(name)); }

  uint32_t KeptView = 0;
  uint32_t KeptGeneral = 0;
};

TEST_F(RevealLinksOnDisplayTest, TheMainWindowTicksThePreviewOfTheLinkUnderThePointer) {
  PlaceCaret(4);
  // Off while the report is scrolled to the link: the wheel turns over other links.
  ViewOptions().Flags &= ~kViewFlagHoverPreviews;
  TRevealPanel& panel = ShowPanel();
  TMainForm& main = *GetMainForm();
  EXPECT_FALSE(main.TimerRunning(MainTimer::HoverPreview)) << "no preview, no tick";
  // "1 fragment formatted with bold": the fragment link stands just before the description
  // link "bold".
  const String& text = panel.Report().Text();
  const std::size_t description = text.find(u"\x03" u"bold\x01");
  ASSERT_NE(description, String::npos) << platform::Utf16ToUtf8(text);
  std::size_t start = String::npos;
  for (const THyperBoxHLink& link : panel.Report().Box().Links())
    if (link.Id == RevealLink::SelectFragment && link.EndPos < description) start = link.StartPos;
  const auto fragmentLink = [&](const THyperBoxHLink& link, const String&) { return link.StartPos == start; };
  TPoint fragment;
  const TPoint reportCentre = panel.Report().ClientToScreen(test::CentreOfRect({0, 0, panel.Report().ClientSize().Width, panel.Report().ClientSize().Height}));
  for (int notch = 0; notch < 12 && !test::HyperBoxLinkPoint(panel.Report(), fragmentLink, fragment); ++notch)
    test::RunAsUser([reportCentre](test::TXServerInput& user) { user.Click(reportCentre, test::XModifier::None, 5); });
  ASSERT_TRUE(test::HyperBoxLinkPoint(panel.Report(), fragmentLink, fragment)) << platform::Utf16ToUtf8(text);
  ASSERT_EQ(HoverPreviewState(Doc()), 0);
  ViewOptions().Flags |= kViewFlagHoverPreviews;
  Input.MoveTo(fragment);
  // Half a second later the main window's tick shows the bold word as the selection, and goes
  // on counting while the pointer rests.
  ASSERT_TRUE(test::HandleEventsUntil([&] { return HoverPreviewState(Doc()) >= 2; })) << int(HoverPreviewState(Doc()));
  ASSERT_EQ(Doc().Selection().GetCount(), 1);
  EXPECT_TRUE(SamePos(Doc().Selection().GetRange(0).Start, TDocPos{1, 18}));
  EXPECT_TRUE(SamePos(Doc().Selection().GetRange(0).End, TDocPos{1, 22}));
  EXPECT_TRUE(main.TimerRunning(MainTimer::HoverPreview));
  EXPECT_TRUE(test::HandleEventsUntil([&] { return HoverPreviewState(Doc()) >= 3; })) << int(HoverPreviewState(Doc()));

  // Leaving the link for the document ends the preview: the caret is back, nothing selected,
  // and the tick stops.
  Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return HoverPreviewState(Doc()) == 0; }));
  EXPECT_FALSE(HasSelection(Doc()));
  EXPECT_TRUE(SamePos(Doc().Caret, TDocPos{4, 0}));
  EXPECT_TRUE(test::HandleEventsUntil([&] { return !main.TimerRunning(MainTimer::HoverPreview); }));
}

TEST_F(RevealLinksOnDisplayTest, DeleteAllUnusedStylesClickedOnThePanelIsOneStep) {
  // The pointer crosses other links on its way to this one.
  ViewOptions().Flags &= ~kViewFlagHoverPreviews;
  PlaceCaret(4);
  TRevealPanel& panel = ShowPanel();
  const std::string before = test::SavedRtf(Doc());
  TPoint deleteAll;
  const TPoint reportCentre = panel.Report().ClientToScreen(test::CentreOfRect({0, 0, panel.Report().ClientSize().Width, panel.Report().ClientSize().Height}));
  for (int notch = 0; notch < 20 && !test::HyperBoxLinkPoint(panel.Report(), RevealLink::DeleteUnusedStyles, u"Delete all", deleteAll); ++notch)
    test::RunAsUser([reportCentre](test::TXServerInput& user) { user.Click(reportCentre, test::XModifier::None, 5); });
  ASSERT_TRUE(test::HyperBoxLinkPoint(panel.Report(), RevealLink::DeleteUnusedStyles, u"Delete all", deleteAll))
      << platform::Utf16ToUtf8(panel.Report().Text());
  // The panel as the user sees it, with the unused styles' delete icons and the new line.
  test::WaitForIdle();
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(panel.Report(), shot));
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  platform::SaveSurfaceAsPng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/reveal_unused_styles.png");
  // The link's line holds its text: dark pixels in the strip of the line under the point.
  const TPoint origin = panel.Report().ClientToScreen({0, 0});
  const int32_t line = panel.Report().Box().GetLineHeight();
  int32_t dark = 0;
  for (int32_t y = std::max(0, deleteAll.Y - origin.Y - line / 2); y < std::min(shot.Height(), deleteAll.Y - origin.Y + line / 2); ++y)
    for (int32_t x = 0; x < shot.Width(); ++x) {
      const platform::TPixel p = shot.PixelAt(x, y);
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200) ++dark;
    }
  EXPECT_GT(dark, 20);

  Input.Click(deleteAll);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Style(u"Quote") == nullptr; }));
  EXPECT_EQ(Style(u"Unused"), nullptr);
  EXPECT_EQ(Style(u"Unused child"), nullptr);
  EXPECT_NE(Style(u"heading 1"), nullptr);
  // The panel gives the keyboard back to the document: Ctrl+Z takes the step back.
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Form().HasFocus(); }));
  Input.Key('z', test::XModifier::Ctrl);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Style(u"Quote") != nullptr; }));
  EXPECT_EQ(test::SavedRtf(Doc()), before);
  EXPECT_TRUE(test::HandleEventsUntil([&] { return panel.Report().Text().find(u"Delete all unused styles") != String::npos; }));
}

}  // namespace
TEST_F(RevealLinksOnDisplayTest, AStyleLinksHintIsOneAndAHalfPanelsWide) {
  ViewOptions().Flags &= ~kViewFlagHoverPreviews;
  PlaceCaret(4);
  TRevealPanel& panel = ShowPanel();
  const auto styleLink = [](const THyperBoxHLink& link, const String&) {
    return link.Id >= RevealLink::EditStyle && link.Id <= RevealLink::EditStylePars;
  };
  TPoint link;
  const TPoint reportCentre = panel.Report().ClientToScreen(test::CentreOfRect({0, 0, panel.Report().ClientSize().Width, panel.Report().ClientSize().Height}));
  for (int notch = 0; notch < 20 && !test::HyperBoxLinkPoint(panel.Report(), styleLink, link); ++notch)
    test::RunAsUser([reportCentre](test::TXServerInput& user) { user.Click(reportCentre, test::XModifier::None, 5); });
  ASSERT_TRUE(test::HyperBoxLinkPoint(panel.Report(), styleLink, link)) << platform::Utf16ToUtf8(panel.Report().Text());
  Input.MoveTo(link);
  Input.MoveTo({link.X + 1, link.Y});
  const int32_t wide = panel.Bounds().Width() * 3 / 2;
  // The tooltip is a window of its own: the server tells where it is and how large.
  test::TXServerInput server;
  TRect hint;
  ASSERT_TRUE(test::HandleEventsUntil([&] {
    for (const TRect& popup : server.ShownPopups())
      if (popup.Width() > panel.Bounds().Width()) hint = popup;
    return hint.Width() > 0;
  })) << "no hint wider than the panel";
  // The box's frame and margins come on top of the text's width.
  EXPECT_GE(hint.Width(), wide);
  EXPECT_LE(hint.Width(), wide + 24);
  EXPECT_GT(hint.Height(), 3 * panel.Report().Box().GetLineHeight()) << "the description's paragraphs are lines of their own";
  Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
}

}  // namespace qlx
