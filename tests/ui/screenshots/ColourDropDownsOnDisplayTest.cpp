// The colour boxes inside modal dialogs on a real display (Xvfb), driven through the X server
// as a user drives them: the box's palette opens under it by a click, or by Alt+Down, and a
// colour is chosen there by a click on its swatch, or by the arrow keys and Enter. What OK
// applies is in the saved file: a fresh open of it shows the colour chosen.
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/shapes/ShapeProps.h"
#include "engine/operations/selection/SelectionModel.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenArea.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/SurfacePng.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "ui/dialogs/format/FormatDialogCommands.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XKey = test::XKey;
namespace XModifier = test::XModifier;

constexpr int32_t kHorizontalLineCommand = 3590, kSaveCommand = 180;
constexpr TColor kRed = 0x0000FF;           // as the document keeps colours: blue, green, red bytes
constexpr uint32_t kRedOnScreen = 0xFF0000;  // as the screen's pixels hold it

// The red swatch of the palette open under a box: the first pure red pixel in the screen
// area below the box (the palette's swatches are drawn in their own colours).
std::optional<TPoint> RedSwatchOnScreen(const TRect& box) {
  const TRect below{box.Left - 40, box.Bottom, box.Left + 400, box.Bottom + 400};
  platform::TSurface shot;
  if (!test::CaptureScreenArea(below, shot)) return std::nullopt;
  for (int32_t y = 0; y + 3 < shot.Height(); ++y)
    for (int32_t x = 0; x + 3 < shot.Width(); ++x)
      if (shot.PixelAt(x, y) == kRedOnScreen && shot.PixelAt(x + 3, y + 3) == kRedOnScreen)
        return TPoint{below.Left + x + 3, below.Top + y + 3};
  return std::nullopt;
}

// How the colour is chosen in the dialog's box.
enum class TChoice { Mouse, Keys };

class ColourDropDownsOnDisplayTest : public test::TDialogsOnDisplayTest, public testing::WithParamInterface<TChoice> {
 protected:
  ColourDropDownsOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/reference_dialogs.rtf") {}

  // Opens the box's palette and chooses red in it, as the choice says; `specials` is the
  // number of named entries ("Auto") above the palette's grid of colours. False, with
  // a message, when the palette or its red swatch never shows.
  bool ChooseRed(const std::string& box, TChoice choice, int specials) {
    const TRect bounds = test::ModalChildBounds(box);
    if (bounds.IsEmpty()) {
      ADD_FAILURE() << "no box " << box;
      return false;
    }
    const TRect onScreen = [&] {
      const TRect dialog = test::ModalDialogScreenBounds();
      return TRect{dialog.Left + bounds.Left, dialog.Top + bounds.Top, dialog.Left + bounds.Right,
                   dialog.Top + bounds.Bottom};
    }();
    if (choice == TChoice::Mouse) Input.ClickChild(box);
    else {
      Input.ClickChild(box);
      // The click opened the palette: it closes again by Esc, and opens by its key.
      Input.Key(XKey::Escape);
      Input.Key(XKey::Down, XModifier::Alt);
    }
    std::optional<TPoint> red;
    if (!test::SettleUntil([&] { return (red = RedSwatchOnScreen(onScreen)).has_value(); })) {
      ADD_FAILURE() << "the palette with its red swatch did not show under " << box;
      return false;
    }
    if (choice == TChoice::Mouse) {
      Input.Click(*red);
      return true;
    }
    // Home goes to the first button; Right steps past the named entries to the grid's first
    // colour (black); red is the fourth swatch of the grid's sixth row.
    std::vector<test::TKeyStroke> keys = {{XKey::Home}};
    for (int entry = 0; entry < specials; ++entry) keys.push_back({XKey::Right});
    for (int row = 0; row < 5; ++row) keys.push_back({XKey::Down});
    for (int column = 0; column < 3; ++column) keys.push_back({XKey::Right});
    keys.push_back({XKey::Return});
    Input.Keys(keys);
    return true;
  }

  // Saves the document and opens the saved file afresh; the fresh document is the active one.
  TDoc& SavedAndOpenedAgain() {
    EXPECT_TRUE(ExecuteCommand(kSaveCommand));
    const String path = Doc().FileName;
    const std::string copy = test::MakeScratchFolder() + "/saved.rtf";
    std::filesystem::copy_file(platform::Utf16ToUtf8(path), copy);
    EXPECT_TRUE(GetDocDispatcher()->OpenDocument(platform::Utf8ToUtf16(copy)));
    return Doc();
  }
};

// Insert > Horizontal Line: its colour box; OK; the saved line is red.
TEST_P(ColourDropDownsOnDisplayTest, TheHorizontalLinesColourIsTheOneChosen) {
  PlaceCaret(6);
  TRun run;
  bool chosen = false;
  RunDialog(
      run, "HRForm", [] { ExecuteCommand(kHorizontalLineCommand); }, [&] { chosen = ChooseRed("ColorBox", GetParam(), 0); },
      [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  ASSERT_TRUE(chosen);
  TDoc& reopened = SavedAndOpenedAgain();
  const std::vector<TShape*> shapes = reopened.ShapesInOrder();
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(TColor(shapes.front()->Props.GetProp(ShapeProp::FillColor)), kRed);
}

// Format > Font on a selected word: the font colour box; OK; the saved word is red.
TEST_P(ColourDropDownsOnDisplayTest, TheFontColourIsTheOneChosen) {
  // "Fruit" at the start of the last paragraph of the text.
  SetSelection(Doc(), 6, 0, 0, 5, 6);
  TRun run;
  bool chosen = false;
  RunDialog(
      run, "FontFormatForm", [] { ExecuteCommand(FormatDialogCmd::Font); },
      [&] { chosen = ChooseRed("ColorCmbBx", GetParam(), 1); }, [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  ASSERT_TRUE(chosen);
  TDoc& reopened = SavedAndOpenedAgain();
  ASSERT_GT(reopened.ParagraphCount(), 6);
  EXPECT_EQ(platform::Utf16ToUtf8(reopened.Paragraph(6).PlainText().substr(0, 5)), "Fruit");
  EXPECT_EQ(TColor(reopened.Paragraph(6).CharFormatAt(2)[TCharProp::Color]), kRed);
  EXPECT_NE(TColor(reopened.Paragraph(6).CharFormatAt(8)[TCharProp::Color]), kRed) << "only the word";
}

INSTANTIATE_TEST_SUITE_P(ByMouseAndByKeys, ColourDropDownsOnDisplayTest, testing::Values(TChoice::Mouse, TChoice::Keys),
                         [](const testing::TestParamInfo<TChoice>& info) {
                           return std::string(info.param == TChoice::Mouse ? "Mouse" : "Keys");
                         });

}  // namespace
}  // namespace qlx
