/*
 * Checks both directions between the toolbar and the document: text committed in a combo box must
 * change the selection or zoom, and the boxes and check states must read back what the document
 * holds. Each test works on the fixture's first paragraph, selecting a range by character offsets
 * before it commits or queries. Refused input must leave the document as it was and show one
 * warning through the scripted message boxes. The tables run top to bottom on the same document,
 * so a refused row expects the value left by the last accepted one.
 */
#include "ui/shell/bars/ToolbarCombos.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/operations/selection/SelectionModel.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/startup/StartupTable.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/support/TestEnvironment.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"

#include "ui/document/files/DocDispatcher.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// The program started headless on a document whose first paragraph reads
// "Plain bold plain italic underlined" in 12-point Arial, "bold" bold and the last two words
// italic with a single underline.
class ToolbarCombosTest : public test::THeadlessShellOnFixture {
 protected:
  ToolbarCombosTest() : THeadlessShellOnFixture("data/rtf/char_format.rtf") {}
  void Select(int32_t from, int32_t to) { SetSelection(*Doc, 0, from, 0, to, 0); }
  std::string FontAt(int32_t offset) {
    const TRegFont* font = GetFontManager()->Font(Doc->Paragraph(0).CharFormatAt(offset)[TCharProp::Font]);
    // An unregistered font gives an empty name, so the comparison fails instead of dereferencing
    // null.
    return font ? platform::Utf16ToUtf8(font->Name) : std::string();
  }
  // Sizes are stored in half-points: the fixture's 12 points read as 24.
  int32_t SizeAt(int32_t offset) { return Doc->Paragraph(0).CharFormatAt(offset)[TCharProp::Size]; }
};

TEST_F(ToolbarCombosTest, FontAndSizeBoxesCommitToTheSelectionOnly) {
  Select(0, 5);  // "Plain"
  EXPECT_EQ(platform::Utf16ToUtf8(ComboCurrentText(212100)), "Arial");
  EXPECT_EQ(platform::Utf16ToUtf8(ComboCurrentText(212200)), "12");
  ASSERT_EQ(CommitComboValue(212100, u"Times New Roman"), TComboCommit::Ran);
  EXPECT_EQ(FontAt(0), "Times New Roman");
  EXPECT_EQ(FontAt(4), "Times New Roman");
  // Offset 7 lies in "bold", outside the selection 0-5, so it must keep the old font.
  EXPECT_EQ(FontAt(7), "Arial");
  EXPECT_EQ(platform::Utf16ToUtf8(ComboCurrentText(212100)), "Times New Roman");

  // A comma and a point both separate decimals: "10,5" gives 21 half-points. The last three rows
  // change nothing, so they still expect the 28 left by "14".
  const struct {
    const char16_t* Typed;
    TComboCommit Result;
    int32_t HalfPoints;  // at the selection afterwards
    const char* Box;     // the warning shown, if any
  } sizes[] = {
      {u"10,5", TComboCommit::Ran, 21, nullptr},
      {u"10.3", TComboCommit::Ran, 21, nullptr},  // 103 tenths / 5 rounds to 21
      {u"14", TComboCommit::Ran, 28, nullptr},
      {u"0.4", TComboCommit::OutOfRange, 28, "The number must be between 1 and 1000."},
      {u"abc", TComboCommit::Invalid, 28, "The specified number is invalid."},
      {u"", TComboCommit::Nothing, 28, nullptr},
  };
  for (const auto& c : sizes) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Typed));
    // Shown collects boxes across commits; without clearing it, the count below would include
    // earlier rows.
    Boxes->Shown.clear();
    EXPECT_EQ(CommitComboValue(212200, c.Typed), c.Result);
    EXPECT_EQ(SizeAt(2), c.HalfPoints);
    EXPECT_EQ(SizeAt(7), 24);  // the rest keeps its size
    if (c.Box) {
      ASSERT_EQ(Boxes->Shown.size(), 1u);
      EXPECT_EQ(Boxes->Shown[0].Text, c.Box);
    } else {
      EXPECT_TRUE(Boxes->Shown.empty());
    }
  }
}

TEST_F(ToolbarCombosTest, ZoomBoxReadsPercentagesWithinItsRange) {
  // Only whole percentages are accepted, with or without a percent sign, so "12.5" is invalid
  // rather than rounded. The refused rows keep the 500 set before them.
  const struct {
    const char16_t* Typed;
    TComboCommit Result;
    int32_t Zoom;
    const char* Box;
  } cases[] = {
      {u"75 %", TComboCommit::Ran, 75, nullptr},
      {u"500", TComboCommit::Ran, 500, nullptr},
      {u"5", TComboCommit::OutOfRange, 500, "The number must be between 10 and 500."},
      {u"abc", TComboCommit::Invalid, 500, "The specified number is invalid."},
      {u"12.5", TComboCommit::Invalid, 500, "The specified number is invalid."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Typed));
    Boxes->Shown.clear();
    EXPECT_EQ(CommitComboValue(206100, c.Typed), c.Result);
    EXPECT_EQ(Doc->Zoom(), c.Zoom);
    EXPECT_EQ(Boxes->Shown.empty() ? std::string() : Boxes->Shown[0].Text, c.Box ? c.Box : "");
  }
  // The command itself keeps the zoom within 10-500 %.
  TVarCommandParam param;
  // Unlike the box, which refuses a 5 with a warning, the command succeeds and clamps: 600 becomes
  // 500 and 5 becomes 10.
  param.Number = 600;
  ASSERT_TRUE(ExecuteCommandWithParam(206100, param));
  EXPECT_EQ(Doc->Zoom(), 500);
  param.Number = 5;
  ASSERT_TRUE(ExecuteCommandWithParam(206100, param));
  EXPECT_EQ(Doc->Zoom(), 10);
  EXPECT_EQ(platform::Utf16ToUtf8(ComboCurrentText(206100)), "10%");
}

TEST_F(ToolbarCombosTest, CheckStatesFollowTheSelection) {
  TCommandManager& manager = *GetCommandManager();
  const struct {
    int32_t From, To;
    int32_t Command;
    // 0 means off, 1 on throughout the selection, 2 mixed. Range 10-23 is mixed for 12160 because
    // its underline starts only at offset 17.
    int State;
  } cases[] = {
      {0, 10, 12120, 2},  // "Plain bold": bold and plain
      {6, 10, 12120, 1},  {0, 5, 12120, 0},  {17, 23, 12140, 1}, {17, 23, 12160, 1},
      {17, 23, 12161, 0},  // another underline kind
      {10, 23, 12160, 2},  {0, 5, 12180, 0},  {0, 5, 9080, 1},   {0, 5, 9081, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Command << " over " << c.From << "-" << c.To);
    Select(c.From, c.To);
    EXPECT_EQ(manager.GetCheckState(c.Command), c.State);
  }
}

}  // namespace
}  // namespace qlx
