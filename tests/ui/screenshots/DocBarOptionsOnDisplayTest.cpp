// The document bar's options on a real display (Xvfb): turned buttons in a bar at the left,
// centred buttons at the top, a top bar across toolbars at the side with the maximum width,
// the bar embedded in the toolbar band, its edge dragged to change rows and width, and the
// buttons sorted by name. Geometry is checked against figures worked out from the bar's
// rules; each picture is compared with its reviewed image.
#include "engine/model/document/Doc.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/Files.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/DocBar.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <memory>

namespace qlx {
namespace {

int32_t BarPixels(int32_t n) { return n * ScaleDesignPixels(96) / 96; }

std::vector<TRect> ShownButtons(const TDocBarLayout& layout) {
  std::vector<TRect> shown;
  for (const TRect& r : layout.Buttons)
    if (r.Right > r.Left) shown.push_back(r);
  return shown;
}

class DocBarOptionsOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    Folder = platform::Utf8ToUtf16(test::MakeScratchFolder());
    const String start = WriteRtf(u"delta.rtf", "Delta.");
    Session = test::StartTestShell({u"-dss", start}, platform::ApplicationMode::Windowed);
    Saved = ViewOptions();
    ViewOptions().DocBar = {1, 1, 1};
    ViewOptions().Flags &= ~(DocBarFlag::Extensions | DocBarFlag::Sorted | DocBarFlag::NoVerticalButtons |
                             DocBarFlag::Centered | DocBarFlag::MaximumWidth);
    Boxes = test::InstallHeadlessBoxes();
    test::CloseControlBoardAtStart();  // the document bars are laid out on the whole width
    // Wide enough for every default toolbar in one band row, and for four documents down a
    // side bar.
    test::ResizeFromOutside(*GetMainForm(), 1000, 700);
    test::SettleEvents();
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
    ViewOptions() = Saved;
  }

  String WriteRtf(const String& name, const std::string& body) {
    const String path = Folder + u"/" + name;
    EXPECT_TRUE(platform::ReplaceFileAtomically(path, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + body + "\\par}"));
    return path;
  }
  void OpenMore(std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) ASSERT_TRUE(GetDocDispatcher()->OpenDocument(WriteRtf(name, "Text.")));
  }
  TDocBar& ShownBar() {
    GetMainForm()->RefreshDocBar();
    UpdateUI();
    test::SettleEvents();
    TDocBar& bar = GetMainForm()->DocBar();
    EXPECT_TRUE(test::WaitExposed(bar));
    return bar;
  }
  void Shot(const std::string& name) {
    platform::TSurface shot;
    ASSERT_TRUE(test::CaptureFromScreen(*GetMainForm(), shot));
    EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", name, 8));
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  String Folder;
  TViewOptions Saved;
};

// At the left with turned buttons the bar is one column wide (1 + 26 + 4, each scaled) and lays its
// buttons out down the height as a top bar does across its width: all four fit, each
// min(160, (height - 4) / 4) high, from the top margin, one pixel left of a right bar's.
TEST_F(DocBarOptionsOnDisplayTest, TurnedButtonsStandInAColumnAtTheLeft) {
  OpenMore({u"alpha.rtf", u"bravo.rtf", u"charlie.rtf"});
  ASSERT_TRUE(ExecuteCommand(DocBarCommand::PlaceFirst + DocBarPlace::Left));
  EXPECT_EQ(GetCommandManager()->GetCheckState(DocBarCommand::VerticalButtons), 1);
  TDocBar& bar = ShownBar();
  ASSERT_TRUE(bar.TurnedButtons());
  TMainForm& main = *GetMainForm();
  const TRect bounds = bar.Bounds();
  EXPECT_EQ(bounds.Width(), 1 + ScaleDesignPixels(26) + ScaleDesignPixels(4));
  EXPECT_EQ(bounds.Right, main.DocumentArea().Bounds().Left);
  const int32_t tall = std::min(BarPixels(160), (bounds.Height() - BarPixels(4)) / 4);
  const std::vector<TRect> shown = ShownButtons(bar.Layout());
  ASSERT_EQ(shown.size(), 4u);
  for (size_t k = 0; k < shown.size(); ++k) {
    SCOPED_TRACE(k);
    const int32_t top = BarPixels(2) + static_cast<int32_t>(k) * tall;
    EXPECT_EQ(shown[k], (TRect{BarPixels(2), top, BarPixels(2) + BarPixels(26), top + tall}));
  }
  Shot("document_bar_vertical_left");

  // Without turned buttons the bar goes back to its stored side width, a button a row.
  ASSERT_TRUE(ExecuteCommand(DocBarCommand::VerticalButtons));
  ShownBar();
  EXPECT_FALSE(bar.TurnedButtons());
  EXPECT_EQ(bar.Bounds().Width(), DocBarSideWidth());
  EXPECT_EQ(GetCommandManager()->GetCheckState(DocBarCommand::VerticalButtons), 0);
}

// Three documents at the top with centred buttons: three of the widest 160 pixels, centred
// in the width less the frame. The option applies only to one row; two rows refuse it.
TEST_F(DocBarOptionsOnDisplayTest, CentredButtonsAtTheTop) {
  OpenMore({u"alpha.rtf", u"bravo.rtf"});
  TCommandManager& commands = *GetCommandManager();
  ASSERT_TRUE(commands.IsEnabled(DocBarCommand::CenteredButtons));
  EXPECT_FALSE(commands.IsEnabled(DocBarCommand::VerticalButtons));
  ASSERT_TRUE(ExecuteCommand(DocBarCommand::CenteredButtons));
  TDocBar& bar = ShownBar();
  const int32_t width = bar.Bounds().Width(), wide = BarPixels(160);
  ASSERT_GT(width - BarPixels(4), 3 * wide);
  const int32_t left = BarPixels(2) + (width - BarPixels(4) - 3 * wide) / 2;
  const int32_t top = BarPixels(2) + 1;
  EXPECT_EQ(ShownButtons(bar.Layout()), (std::vector<TRect>{{left, top, left + wide, top + BarPixels(26)},
                                                            {left + wide, top, left + 2 * wide, top + BarPixels(26)},
                                                            {left + 2 * wide, top, left + 3 * wide, top + BarPixels(26)}}));
  Shot("document_bar_centred_top");
  ViewOptions().DocBar[2] = 2;
  UpdateUI();
  EXPECT_FALSE(commands.IsEnabled(DocBarCommand::CenteredButtons));
}

// Toolbars at the left: a top bar normally starts right of them; with the maximum width it
// spans the whole window and the toolbars start below it.
TEST_F(DocBarOptionsOnDisplayTest, MaximumWidthRunsTheTopBarAcrossSideToolbars) {
  OpenMore({u"alpha.rtf", u"bravo.rtf"});
  ASSERT_TRUE(ExecuteCommand(6076));  // toolbars at the left
  TDocBar& bar = ShownBar();
  TMainForm& main = *GetMainForm();
  TCommandBarBand& band = main.Band();
  EXPECT_EQ(bar.Bounds().Left, band.Bounds().Right);
  EXPECT_EQ(bar.Bounds().Top, main.MenuBar().Bounds().Bottom);
  ASSERT_TRUE(GetCommandManager()->IsEnabled(DocBarCommand::MaximumWidth));
  ASSERT_TRUE(ExecuteCommand(DocBarCommand::MaximumWidth));
  ShownBar();
  EXPECT_EQ(GetCommandManager()->GetCheckState(DocBarCommand::MaximumWidth), 1);
  EXPECT_EQ(bar.Bounds().Left, 0);
  EXPECT_EQ(bar.Bounds().Right, main.ClientSize().Width);
  EXPECT_EQ(band.Bounds().Top, bar.Bounds().Bottom);
  EXPECT_EQ(main.DocumentArea().Bounds().Top, bar.Bounds().Bottom);
  EXPECT_EQ(main.DocumentArea().Bounds().Left, band.Bounds().Right);
  Shot("document_bar_maximum_width");
  ASSERT_TRUE(ExecuteCommand(6075));
}

// Embedded, the bar stands inside the toolbar band in the document-bar toolbar's place, which
// runs to the band's right edge; the documents start right below the band.
TEST_F(DocBarOptionsOnDisplayTest, EmbeddedBarStandsInsideTheToolbarBand) {
  OpenMore({u"alpha.rtf"});
  ASSERT_TRUE(ExecuteCommand(DocBarCommand::PlaceFirst + DocBarPlace::Embedded));
  TDocBar& bar = ShownBar();
  TMainForm& main = *GetMainForm();
  const TRect band = main.Band().Bounds(), slot = main.Band().DocumentBarSlot();
  ASSERT_GT(slot.Width(), 0);
  const int32_t inset = 2;
  EXPECT_EQ(bar.Bounds(), (TRect{band.Left + slot.Left + inset, band.Top + slot.Top + inset,
                                 band.Left + slot.Right - inset, band.Top + slot.Bottom - inset}));
  EXPECT_EQ(slot.Right, band.Width());
  EXPECT_EQ(main.DocumentArea().Bounds().Top, band.Bottom);
  EXPECT_FALSE(main.Band().Bar(31).IsVisible());
  // Both documents in one row of equal buttons across the bar.
  const int32_t perRow = EmbeddedDocBarPerRow(bar.Bounds().Width(), ScaleDesignPixels(96));
  ASSERT_GE(perRow, 2);
  const int32_t wide = (bar.Bounds().Width() - 2 * BarPixels(2)) / perRow;
  EXPECT_EQ(ShownButtons(bar.Layout()),
            (std::vector<TRect>{{BarPixels(2), BarPixels(2), BarPixels(2) + wide, BarPixels(2) + BarPixels(26)},
                                {BarPixels(2) + wide, BarPixels(2), BarPixels(2) + 2 * wide, BarPixels(2) + BarPixels(26)}}));
  Shot("document_bar_embedded");
}

// Dragging the inner edge: a top bar's bottom edge pulled down a row gives two rows; a side
// bar's edge (without turned buttons) sets its width, kept in the settings.
TEST_F(DocBarOptionsOnDisplayTest, DraggingTheEdgeSetsRowsAndWidth) {
  OpenMore({u"alpha.rtf"});
  TDocBar& bar = ShownBar();
  const int32_t height = bar.Bounds().Height();
  test::PressAt(bar, {bar.ClientSize().Width / 2, height - 1});
  test::DragMouseTo(bar, {bar.ClientSize().Width / 2, height - 1 + BarPixels(26)});
  test::ReleaseAt(bar, {bar.ClientSize().Width / 2, height - 1 + BarPixels(26)});
  test::SettleEvents();
  EXPECT_EQ(ViewOptions().DocBar[2], 2);
  EXPECT_EQ(bar.Bounds().Height(), height + ScaleDesignPixels(26));
  EXPECT_EQ(bar.Bounds().Bottom, GetMainForm()->DocumentArea().Bounds().Top);

  ViewOptions().Flags |= DocBarFlag::NoVerticalButtons;
  ASSERT_TRUE(ExecuteCommand(DocBarCommand::PlaceFirst + DocBarPlace::Right));
  ShownBar();
  const int32_t wanted = DocBarSideWidth() + 40;
  test::PressAt(bar, {0, 50});
  test::DragMouseTo(bar, {-40, 50});
  test::ReleaseAt(bar, {-40, 50});
  test::SettleEvents();
  EXPECT_EQ(ViewOptions().DocBarWidth, wanted);
  EXPECT_EQ(bar.Bounds().Width(), wanted);
  EXPECT_EQ(bar.Bounds().Left, GetMainForm()->DocumentArea().Bounds().Right);
}

// Sort Buttons puts the open documents in order of their names and keeps them so: a button
// dragged to another place stays where sorting puts it.
TEST_F(DocBarOptionsOnDisplayTest, SortedButtonsFollowTheNames) {
  OpenMore({u"Charlie.rtf", u"alpha.rtf", u"bravo.rtf"});
  TDocDispatcher& documents = *GetDocDispatcher();
  ASSERT_TRUE(ExecuteCommand(DocBarCommand::SortButtons));
  TDocBar& bar = ShownBar();
  auto names = [&] {
    std::vector<std::string> list;
    for (const TDoc* doc : documents.Documents())
      list.push_back(platform::Utf16ToUtf8(doc->FileName.substr(doc->FileName.find_last_of(u'/') + 1)));
    return list;
  };
  const std::vector<std::string> sorted = {"alpha.rtf", "bravo.rtf", "Charlie.rtf", "delta.rtf"};
  EXPECT_EQ(names(), sorted);
  EXPECT_EQ(bar.Documents(), documents.Documents());
  const TDocBarLayout& layout = bar.Layout();
  const TPoint from{(layout.Buttons[0].Left + layout.Buttons[0].Right) / 2, layout.Buttons[0].Top + 5};
  const TPoint to{layout.Buttons[3].Right - 3, layout.Buttons[3].Top + 5};
  test::PressAt(bar, from);
  test::DragMouseTo(bar, to);
  test::ReleaseAt(bar, to);
  test::SettleEvents();
  ShownBar();
  EXPECT_EQ(names(), sorted);
}

}  // namespace
}  // namespace qlx
