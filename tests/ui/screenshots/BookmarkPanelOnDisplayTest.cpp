// The Bookmarks panel on the display (Xvfb), driven through the X server as a user drives it:
// the board shown by its menu keys and the panel by its tab on a document with notes, a
// table and a link to a bookmark. Renaming the bookmark a link leads to asks about a name
// already taken, then offers to carry the link over; a link left leading nowhere is offered
// for selection; deleting several chosen bookmarks is one step for Undo.
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/operations/objects/RangeObjects.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/ScreenArea.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/support/ModelDump.h"
#include "tests/support/XServerInput.h"
#include "tests/support/SurfacePng.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "platform/Screens.h"
#include "ui/panels/board/BoardChoiceList.h"
#include "foundation/controls/ListRowHint.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/bookmarks/BookmarkPanel.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace qlx {
namespace {

namespace XKey = test::XKey;
namespace XModifier = test::XModifier;

constexpr int32_t kRenameBookmarkCommand = 4532, kDeleteBookmarkCommand = 4533, kLinkToBookmarkCommand = 4536,
                  kPanelNewBookmarkCommand = 4537;

// The centre of a button of the panel's command bar on the screen.
TPoint PanelCommandOnScreen(TControlBoard& board, int32_t command) {
  for (const auto& item : board.PanelCommands().Items())
    if (item.Command == command)
      return board.PanelCommands().ClientToScreen({(item.Bounds.Left + item.Bounds.Right) / 2, (item.Bounds.Top + item.Bounds.Bottom) / 2});
  return {-1, -1};
}

int LinksTo(TDoc& doc, StringView bookmark) {
  UpdateRangeObjects(doc);
  int links = 0;
  for (const auto& object : doc.RangeObjects())
    if (object->Kind == TRangeKind::Field && object->Type == 88 && ParseHyperlinkFieldCode(object->Code).Bookmark == bookmark)
      ++links;
  return links;
}

TDocRange LinkRange(TDoc& doc) {
  UpdateRangeObjects(doc);
  for (const auto& object : doc.RangeObjects())
    if (object->Kind == TRangeKind::Field && object->Type == 88) return object->Range;
  return {};
}

String LinkTarget(TDoc& doc) {
  UpdateRangeObjects(doc);
  for (const auto& object : doc.RangeObjects())
    if (object->Kind == TRangeKind::Field && object->Type == 88) return ParseHyperlinkFieldCode(object->Code).Bookmark;
  return {};
}

class BookmarkPanelOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  BookmarkPanelOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/bookmark_panel.rtf") {}

  // View > Control Board > Show, then the Bookmarks tab.
  TBookmarkPanel& ShowPanel() {
    test::ShowControlBoardByMenuKeys();
    EXPECT_TRUE(test::HandleEventsUntil([] { return ControlBoardShown(); }));
    const TPoint tab = test::BoardTabOnScreen(*GetControlBoard(), BoardPanel::Bookmarks);
    Input.Click(tab);
    EXPECT_TRUE(test::HandleEventsUntil([] {
      return ControlBoardPanelShown(BoardPanel::Bookmarks) && BookmarkPanelIfMade() && !BookmarkPanelIfMade()->Names().empty();
    }));
    return *BookmarkPanelIfMade();
  }
  TPoint ItemOnScreen(TBookmarkPanel& panel, const String& name) {
    const auto& names = panel.Names();
    const auto at = std::find(names.begin(), names.end(), name);
    EXPECT_NE(at, names.end()) << platform::Utf16ToUtf8(name);
    return panel.List().ClientToScreen(test::CentreOfRect(panel.List().List().ItemRect(int32_t(at - names.begin()))));
  }
  static void Undo() {
    test::RunAsUser([](test::TXServerInput& user) {
      user.Focus(test::TopLevelWindowOf(*GetMainForm()));
      user.Key('z', XModifier::Ctrl);
    });
  }
  static void ClickWith(TPoint point, unsigned modifiers) {
    test::RunAsUser([&](test::TXServerInput& user) { user.Click(point, modifiers); });
  }
  void SaveShot(const std::string& name) {
    platform::TSurface shot;
    ASSERT_TRUE(test::CaptureFromScreen(*GetControlBoard(), shot));
    std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
    test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
  }
};

// The link to "Intro" follows the bookmark to its new name when the user agrees; a name
// another bookmark has is asked about first, and No keeps the editor open.
TEST_F(BookmarkPanelOnDisplayTest, RenamingABookmarkOffersToCarryItsLinksOver) {
  const std::string before = test::DocumentPartOfDump(test::DumpModel(Doc()));
  TBookmarkPanel& panel = ShowPanel();
  // The panel lists the names in the order the Go To window lists them.
  EXPECT_EQ(panel.Names(), BookmarkNameList(Doc()));
  EXPECT_EQ(panel.Names().size(), 5u);
  Input.Click(ItemOnScreen(panel, u"Intro"));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.CurrentName() == u"Intro" && GetCommandManager()->IsEnabled(kRenameBookmarkCommand); }));
  SaveShot("bookmark_panel");

  Boxes->Boxes->Script.push_back(ModalResult::No);
  Boxes->Boxes->Script.push_back(ModalResult::Yes);
  const TPoint rename = PanelCommandOnScreen(*GetControlBoard(), kRenameBookmarkCommand);
  TRun run;
  RunDialog(
      run, "StrEditForm", [&] { Input.Click(rename); },
      [&] {
        Input.TypeIntoChild("Edt", "zest");
        Input.Key(XKey::Return);
        test::SettleEvents();
        Input.TypeIntoChild("Edt", "Opening");
      },
      [&] { Input.Key(XKey::Return); });
  ASSERT_TRUE(run.Scripted);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Boxes->Boxes->Shown.size() == 2; }));
  EXPECT_EQ(Boxes->Boxes->Shown[0].Text, "Bookmark \"zest\" already exists.\rWould you like to delete the existing bookmark \"zest\" first?");
  EXPECT_NE(Boxes->Boxes->Shown[1].Text.find("these hyperlinks are now inoperative"), std::string::npos);
  Boxes->Boxes->Shown.clear();
  EXPECT_NE(FindBookmarkByName(Doc(), u"Opening"), nullptr);
  EXPECT_EQ(FindBookmarkByName(Doc(), u"Intro"), nullptr);
  EXPECT_NE(FindBookmarkByName(Doc(), u"Zest"), nullptr) << "No kept the other bookmark";
  EXPECT_EQ(LinkTarget(Doc()), u"Opening");
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.CurrentName() == u"Opening"; }));
  test::WriteSurfacePng(run.Shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/bookmark_rename.png");
  SaveShot("bookmark_panel_renamed");

  // The links' change and the rename are a step each for Undo.
  Undo();
  ASSERT_TRUE(test::HandleEventsUntil([&] { return LinkTarget(Doc()) == u"Intro"; }));
  EXPECT_NE(FindBookmarkByName(Doc(), u"Opening"), nullptr);
  Undo();
  EXPECT_TRUE(test::HandleEventsUntil([&] { return test::DocumentPartOfDump(test::DumpModel(Doc())) == before; }));
}

// A rename that leaves its link behind, and a delete, leave a link leading nowhere: one
// message offers to select such links, Yes selects them in the document and No leaves the
// selection as it was.
TEST_F(BookmarkPanelOnDisplayTest, LinksLeftLeadingNowhereAreOfferedForSelection) {
  TBookmarkPanel& panel = ShowPanel();
  Input.Click(ItemOnScreen(panel, u"Intro"));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.CurrentName() == u"Intro" && GetCommandManager()->IsEnabled(kRenameBookmarkCommand); }));
  const TDocRange link = LinkRange(Doc());
  ASSERT_FALSE(IsRangeEmpty(link));

  // No to carrying the link over, Yes to selecting it.
  Boxes->Boxes->Script.push_back(ModalResult::No);
  Boxes->Boxes->Script.push_back(ModalResult::Yes);
  const TPoint rename = PanelCommandOnScreen(*GetControlBoard(), kRenameBookmarkCommand);
  TRun run;
  RunDialog(
      run, "StrEditForm", [&] { Input.Click(rename); }, [&] { Input.TypeIntoChild("Edt", "Opening"); },
      [&] { Input.Key(XKey::Return); });
  ASSERT_TRUE(run.Scripted);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Boxes->Boxes->Shown.size() == 2; }));
  EXPECT_NE(Boxes->Boxes->Shown[0].Text.find("these hyperlinks are now inoperative"), std::string::npos);
  EXPECT_NE(Boxes->Boxes->Shown[1].Text.find("referring to bookmarks that no longer exist"), std::string::npos);
  EXPECT_EQ(LinkTarget(Doc()), u"Intro");
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Doc().Selection().GetCount() == 1; }));
  TDocRange overlap;
  EXPECT_TRUE(IntersectRanges(&overlap, Doc().Selection().GetRange(0), link));
  EXPECT_TRUE(IsPosInRangeInclusive(Doc().Caret, Doc().Selection().GetRange(0)));
  Boxes->Boxes->Shown.clear();

  // The rename undone, the link leads to "Intro" again; deleting that bookmark brings the
  // offer once more, and No keeps the selection.
  Undo();
  ASSERT_TRUE(test::HandleEventsUntil([&] { return FindBookmarkByName(Doc(), u"Intro") != nullptr; }));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return std::find(panel.Names().begin(), panel.Names().end(), u"Intro") != panel.Names().end(); }));
  Input.Click(ItemOnScreen(panel, u"Intro"));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.CurrentName() == u"Intro"; }));
  const TCompoundFragment selectionBefore = Doc().Selection();
  Boxes->Boxes->Script.push_back(ModalResult::No);
  Input.Key(XKey::Delete);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Boxes->Boxes->Shown.size() == 1; }));
  EXPECT_NE(Boxes->Boxes->Shown[0].Text.find("referring to bookmarks that no longer exist"), std::string::npos);
  EXPECT_EQ(FindBookmarkByName(Doc(), u"Intro"), nullptr);
  EXPECT_EQ(Doc().Selection().GetCount(), selectionBefore.GetCount());
  Boxes->Boxes->Shown.clear();
  SaveShot("bookmark_panel_link_left_behind");
}

// Ctrl and Shift choose several bookmarks; Delete removes them all as one step for Undo and
// leaves the first unchosen one after them chosen.
TEST_F(BookmarkPanelOnDisplayTest, DeletingChosenBookmarksIsOneStepForUndo) {
  const std::string before = test::DocumentPartOfDump(test::DumpModel(Doc()));
  TBookmarkPanel& panel = ShowPanel();
  const std::vector<String> names = panel.Names();
  ASSERT_EQ(names.size(), 5u);
  Input.Click(ItemOnScreen(panel, names[0]));
  test::SettleEvents();
  ClickWith(ItemOnScreen(panel, names[1]), XModifier::Shift);
  test::SettleEvents();
  ClickWith(ItemOnScreen(panel, names[3]), XModifier::Ctrl);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.ChosenItems() == std::vector<int32_t>{0, 1, 3}; }));
  ASSERT_TRUE(test::HandleEventsUntil([] { return !GetCommandManager()->IsEnabled(kRenameBookmarkCommand); }));
  EXPECT_NE(GetCommandManager()->GetUnavailableReasonText().find("multiple bookmarks are selected"), std::string::npos);
  EXPECT_TRUE(GetCommandManager()->IsEnabled(kDeleteBookmarkCommand));
  SaveShot("bookmark_panel_chosen");

  // "Intro" goes with them: its link is left leading nowhere, and the offer to select it is
  // declined.
  Boxes->Boxes->Script.push_back(ModalResult::No);
  Input.Key(XKey::Delete);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.Names().size() == 2; }));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Boxes->Boxes->Shown.size() == 1; }));
  EXPECT_NE(Boxes->Boxes->Shown[0].Text.find("referring to bookmarks that no longer exist"), std::string::npos);
  Boxes->Boxes->Shown.clear();
  EXPECT_EQ(panel.Names(), (std::vector<String>{names[2], names[4]}));
  EXPECT_TRUE(test::HandleEventsUntil([&] { return panel.CurrentName() == names[4]; }));

  Undo();
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.Names().size() == 5; }));
  EXPECT_EQ(test::DocumentPartOfDump(test::DumpModel(Doc())), before);
}

// New bookmark from the panel's button over the selected first word: a name already taken
// is asked about and Yes moves it there. Then the selection becomes a link to the chosen
// bookmark, which one Undo takes back.
TEST_F(BookmarkPanelOnDisplayTest, NewBookmarkOverTheSelectionAndALinkToAChosenOne) {
  TBookmarkPanel& panel = ShowPanel();
  Input.Click(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
  Input.Keys({{XKey::Home, XModifier::Ctrl}, {XKey::Right, XModifier::Ctrl | XModifier::Shift}});
  ASSERT_TRUE(test::HandleEventsUntil([] { return GetCommandManager()->IsEnabled(kPanelNewBookmarkCommand); }));

  Boxes->Boxes->Script.push_back(ModalResult::Yes);
  const TPoint add = PanelCommandOnScreen(*GetControlBoard(), kPanelNewBookmarkCommand);
  TRun run;
  RunDialog(
      run, "StrEditForm", [&] { Input.Click(add); }, [&] { Input.TypeIntoChild("Edt", "Apples"); },
      [&] { Input.Key(XKey::Return); });
  ASSERT_TRUE(run.Scripted);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Boxes->Boxes->Shown.size() == 1; }));
  EXPECT_EQ(Boxes->Boxes->Shown[0].Text, "Bookmark \"Apples\" already exists.\rWould you like to delete the existing bookmark \"Apples\" first?");
  Boxes->Boxes->Shown.clear();
  const TField* apples = FindBookmarkByName(Doc(), u"Apples");
  ASSERT_NE(apples, nullptr);
  EXPECT_EQ(FieldRange(Doc(), Doc().HandleOf(apples)).Start.Par, 0) << "the bookmark moved to the selected word";
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.CurrentName() == u"Apples" && panel.Names().size() == 5; }));

  Input.Click(ItemOnScreen(panel, u"Zest"));
  ASSERT_TRUE(test::HandleEventsUntil([] { return GetCommandManager()->IsEnabled(kLinkToBookmarkCommand); }));
  Input.Click(PanelCommandOnScreen(*GetControlBoard(), kLinkToBookmarkCommand));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return LinksTo(Doc(), u"Zest") == 1; }));
  Undo();
  EXPECT_TRUE(test::HandleEventsUntil([&] { return LinksTo(Doc(), u"Zest") == 0; }));
}

// A bookmark name too wide for the panel, resting the pointer on its row lays the whole name
// over the row, and the hint stays while the pointer rests there; a name that fits shows none.
// With the board at the left the hint starts two pixels left of the list; with the board at the
// right, where it would pass the screen's edge, it moves left to end there.
class BookmarkHintOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  BookmarkHintOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/bookmark_long_name.rtf") {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    // The screen's width: a board docked on the right ends at the screen's edge.
    GetMainForm()->SetClientSize({platform::WorkAreaOf(*GetMainForm()).Width(), 700});
    test::SettleEvents();
  }
};

TEST_F(BookmarkHintOnDisplayTest, AWideNameShowsWholeOverItsRowAndStaysOnTheScreen) {
  const String wide = u"Pears_kept_through_the_winter_in_cellars";
  struct Case {
    const char* Side;
    char PositionKey;  // View > Control Board > Position > this
    bool PassesScreenEdge;  // laid from the list's left, the hint would end beyond the screen
  };
  for (const Case& c : {Case{"left", 'l', false}, Case{"right", 'r', true}}) {
    SCOPED_TRACE(c.Side);
    test::ShowControlBoardByMenuKeys();
    ASSERT_TRUE(test::HandleEventsUntil([] { return ControlBoardShown(); }));
    // Each key returns once the program has handled it, the menu it opened included.
    test::RunAsUser([&c](test::TXServerInput& user) {
      for (const char key : {'v', 'a', 'p', c.PositionKey})
        user.Key(static_cast<uint32_t>(key), key == 'v' ? XModifier::Alt : XModifier::None);
    });
    ASSERT_TRUE(test::ShowBoardPanelByItsTab(BoardPanel::Bookmarks));
    TBookmarkPanel& panel = *BookmarkPanelIfMade();
    ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.Names().size() == 2; }));
    test::SettleEvents();
    const auto at = std::find(panel.Names().begin(), panel.Names().end(), wide);
    ASSERT_NE(at, panel.Names().end());
    const int32_t wideRow = int32_t(at - panel.Names().begin());
    TListBoxControl& list = panel.List();
    const TRect row = list.List().ItemRect(wideRow);
    const TRect fitting = list.List().ItemRect(1 - wideRow);
    const auto hint = [&panel] { return panel.Choices().ShownRowHint(); };

    Input.MoveTo(list.ClientToScreen({fitting.Left + 10, (fitting.Top + fitting.Bottom) / 2}));
    EXPECT_FALSE(test::HandleEventsUntil([&] { return hint() != nullptr; }, 500)) << "a name that fits shows no hint";
    Input.MoveTo(list.ClientToScreen({row.Left + 20, (row.Top + row.Bottom) / 2}));
    ASSERT_TRUE(test::HandleEventsUntil([&] { return hint() != nullptr; }));
    // It stays once its own appearance under the pointer has been through the program.
    ASSERT_TRUE(test::HandleShowingOf(const_cast<TListRowHint&>(*hint())));
    ASSERT_NE(hint(), nullptr) << "the hint went as soon as it came";
    EXPECT_EQ(hint()->Text(), wide);
    const TRect bounds = hint()->Bounds();
    const TPoint rowOnScreen = list.ClientToScreen({row.Left, row.Top});
    const int32_t listLeft = list.ClientToScreen({0, 0}).X, listRight = list.ClientToScreen({list.ClientSize().Width, 0}).X;
    const int32_t screenRight = platform::WorkAreaOf(list).Right;
    EXPECT_EQ(bounds.Top, rowOnScreen.Y - 1);
    EXPECT_EQ(bounds.Height(), row.Height() + 2);
    EXPECT_GT(bounds.Width(), list.ClientSize().Width) << "the hint shows what the row cannot";
    EXPECT_LE(bounds.Right, screenRight);
    ASSERT_EQ(listLeft - 2 + bounds.Width() > screenRight, c.PassesScreenEdge) << "the list stands at " << listLeft << ", the hint is " << bounds.Width() << " wide, the screen ends at " << screenRight;
    if (c.PassesScreenEdge) {
      EXPECT_EQ(bounds.Right, screenRight) << "moved left just as far as the screen asks";
    } else {
      EXPECT_EQ(bounds.Left, listLeft - 2);
      EXPECT_GT(bounds.Right, listRight);
    }
    // The whole name within the hint: its last column inside the frame is the hint's
    // background, as its first are.
    platform::TSurface hintShot;
    ASSERT_TRUE(test::CaptureScreenArea(bounds, hintShot));
    ASSERT_EQ(hintShot.Width(), bounds.Width());
    const auto background = hintShot.PixelAt(2, hintShot.Height() / 2);
    for (int32_t y = 1; y + 1 < hintShot.Height(); ++y)
      ASSERT_EQ(hintShot.PixelAt(hintShot.Width() - 2, y), background) << "the name runs on past the hint's edge, row " << y;
    platform::TSurface shot;
    const TPoint boardOnScreen = GetControlBoard()->ClientToScreen({0, 0});
    ASSERT_TRUE(test::CaptureScreenArea({std::min(boardOnScreen.X, bounds.Left), boardOnScreen.Y,
                                         std::max(bounds.Right, boardOnScreen.X + GetControlBoard()->ClientSize().Width),
                                         boardOnScreen.Y + GetControlBoard()->ClientSize().Height},
                                        shot));
    std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
    test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/bookmark_panel_hint_" + c.Side + ".png");
    // Off the list onto the document, the hint goes.
    Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
    EXPECT_TRUE(test::HandleEventsUntil([&] { return hint() == nullptr; }));
  }
}

}  // namespace
}  // namespace qlx
