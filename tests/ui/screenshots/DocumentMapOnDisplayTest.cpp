// The document map on the display (Xvfb), driven through the X server as a user drives it:
// the board shown by its menu keys and the map by its tab, on a document whose chapters hold
// headings of three levels, a note, a picture and a table. A click on a heading takes the
// caret there; a chapter dragged above another moves with its text and sub-headings in one
// step named "Drag & Drop", and one Ctrl+Z gives back the saved file byte for byte.
#include "engine/model/document/Doc.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/ModelDump.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/docmap/DocMapModel.h"
#include "ui/panels/docmap/DocMapPanel.h"
#include "ui/shell/window/MainForm.h"
#include "foundation/controls/ListBoxControl.h"
#include "foundation/settings/OptionRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace qlx {
namespace {

namespace XModifier = test::XModifier;

const std::vector<std::string> kHeadings = {"Harbour chapter", "Harbour boats", "Harbour boat sizes",
                                            "Market chapter",  "Market stalls", "Lighthouse chapter"};

class DocumentMapOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  DocumentMapOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/document_map.rtf") {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    GetMainForm()->SetClientSize({1000, 720});
    test::SettleEvents();
    // Hover previews would show the headings under the pointer on its way.
    KeptFlags = ViewOptions().Flags;
    KeptLevels = ViewOptions().DocMapLvls;
    ViewOptions().Flags &= ~kViewFlagHoverPreviews;
    ViewOptions().DocMapLvls = 8;
    Saved = test::SavedRtfOf(Doc());
  }
  void TearDown() override {
    ViewOptions().Flags = KeptFlags;
    ViewOptions().DocMapLvls = KeptLevels;
    TDialogsOnDisplayTest::TearDown();
  }

  // View > Control Board > Show, then the Headings tab.
  TDocMapPanel& ShowMap() {
    test::ShowControlBoardByMenuKeys();
    EXPECT_TRUE(test::HandleEventsUntil([] { return ControlBoardShown(); }));
    Input.Click(test::BoardTabOnScreen(*GetControlBoard(), BoardPanel::DocumentMap));
    EXPECT_TRUE(test::HandleEventsUntil([] {
      return ControlBoardPanelShown(BoardPanel::DocumentMap) && DocMapPanelIfMade() && DocMapShownRows().size() == kHeadings.size();
    }));
    return *DocMapPanelIfMade();
  }
  std::vector<std::string> MapTexts() {
    std::vector<std::string> out;
    TDocMapItems& items = HeadingListOf(Doc());
    for (int32_t i : DocMapShownRows()) out.push_back(platform::Utf16ToUtf8(items[i].Text));
    return out;
  }
  TPoint RowTextOnScreen(TDocMapPanel& map, int32_t row) {
    const TRect text = DocMapRowTextRect(row);
    return map.List().ClientToScreen({text.Left + 6, (text.Top + text.Bottom) / 2});
  }
  TPoint RowTopOnScreen(TDocMapPanel& map, int32_t row) {
    const TRect text = DocMapRowTextRect(row);
    return map.List().ClientToScreen({text.Left + 6, text.Top + 1});
  }
  // Pressed on one place, moved there in small steps with pauses, as a hand drags.
  static void DragSlowly(TPoint from, TPoint to) {
    test::RunAsUser([&](test::TXServerInput& user) {
      const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); };
      user.MoveTo(from);
      pause();
      user.Press(1);
      pause();
      constexpr int kSteps = 10;
      for (int step = 1; step <= kSteps; ++step) {
        user.MoveTo({from.X + (to.X - from.X) * step / kSteps, from.Y + (to.Y - from.Y) * step / kSteps});
        pause();
      }
      user.Release(1);
      pause();
    });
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
  // The main text's paragraphs in order, as the model dump shows their text.
  std::vector<std::string> DumpedParagraphsWith(const std::vector<std::string>& words) {
    const std::string dump = test::DocumentPartOfDump(test::DumpModel(Doc()));
    std::vector<std::pair<std::size_t, std::string>> found;
    for (const std::string& word : words)
      if (const std::size_t at = dump.find(word); at != std::string::npos) found.emplace_back(at, word);
    std::sort(found.begin(), found.end());
    std::vector<std::string> order;
    for (const auto& [at, word] : found) order.push_back(word);
    return order;
  }

  Bytes Saved;
  uint32_t KeptFlags = 0;
  int32_t KeptLevels = 8;
};

TEST_F(DocumentMapOnDisplayTest, AClickGoesToTheHeadingAndADraggedChapterTakesItsTextAlong) {
  TDocMapPanel& map = ShowMap();
  EXPECT_EQ(MapTexts(), kHeadings);
  SaveShot(*GetControlBoard(), "document_map_shown");

  // A click on "Market stalls" puts the caret at its start.
  Input.Click(RowTextOnScreen(map, 4));
  ASSERT_TRUE(test::HandleEventsUntil([&] {
    const TDocMapItems& items = HeadingListOf(Doc());
    return Doc().Caret.Par == items[4].ParagraphIndex && Doc().Caret.Offset == 0;
  }));
  EXPECT_EQ(Saved, test::SavedRtfOf(Doc())) << "going to a heading changes nothing";

  // "Lighthouse chapter" dragged onto the top of "Market chapter".
  DragSlowly(RowTextOnScreen(map, 5), RowTopOnScreen(map, 3));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return MapTexts().size() == kHeadings.size() && MapTexts()[3] == "Lighthouse chapter"; }))
      << testing::PrintToString(MapTexts());
  EXPECT_EQ(MapTexts(), (std::vector<std::string>{"Harbour chapter", "Harbour boats", "Harbour boat sizes", "Lighthouse chapter",
                                                 "Market chapter", "Market stalls"}));
  EXPECT_EQ(DumpedParagraphsWith({"Market chapter", "Market text", "Stalls text", "Lighthouse chapter", "Lighthouse text",
                                  "After the table"}),
            (std::vector<std::string>{"After the table", "Lighthouse chapter", "Lighthouse text", "Market chapter", "Market text",
                                      "Stalls text"}));
  EXPECT_EQ(LastUndoName(), "Drag & Drop");
  SaveShot(*GetControlBoard(), "document_map_moved");

  // The move was one step.
  test::RunAsUser([](test::TXServerInput& user) { user.Key('z', XModifier::Ctrl); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return test::SavedRtfOf(Doc()) == Saved; }));
  EXPECT_TRUE(test::HandleEventsUntil([&] { return MapTexts() == kHeadings; })) << testing::PrintToString(MapTexts());
}

}  // namespace
}  // namespace qlx
