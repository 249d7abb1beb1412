// The hot-key dialogs on a real display (Xvfb), opened from their command and worked with the
// X server's keys and clicks: a key pressed into the box is assigned, taken from the command
// that had it after the user agreed, and the document then answers the key with the new
// command; Cancel gives every key back; a font size bound to a key chosen from the list of
// unused keys sizes the selection, a second key for the same size replaces the first, and the
// list of every key in force copies to the clipboard. The lists show commands with their
// toolbar icons, fonts in themselves and colours as swatches.
#include "engine/model/document/Doc.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "foundation/controls/HotKeyEdit.h"
#include "foundation/interface/Resources.h"
#include "foundation/pictures/PngImage.h"
#include "foundation/units/Scaling.h"
#include "platform/Clipboard.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenArea.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/ui/support/DialogPoller.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/MemoryClipboard.h"
#include "ui/shell/bars/IconStrip.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/HotKeyManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XKey = test::XKey;
namespace XModifier = test::XModifier;

constexpr int32_t kHotKeysCommand = 642, kBold = 12120, kUnderline = 12160;
constexpr THotKeyCode kCtrlB = 0x4204;
constexpr const char* kHotKeysForm = "HotKeysFrm";

void SaveShot(const platform::TSurface& shot, const std::string& name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  platform::SaveSurfaceAsPng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
}

int RowOf(const std::string& list, const std::string& text) {
  const std::vector<std::string> items = test::ModalDialogListItems(list);
  const auto it = std::find(items.begin(), items.end(), text);
  return it == items.end() ? -1 : int(it - items.begin());
}

// Pixels as the screen gives them (0x00RRGGBB).
constexpr platform::TPixel kSelectedRowPixel = 0xA8CDF1, kPlainRowPixel = 0xFFFFFF, kSwatchFramePixel = 0xC0C0C0,
                           kRedSwatchPixel = 0xFF0000, kCategorySeparatorPixel = 0x808080;

bool HotKeyRowInk(platform::TPixel pixel) {
  return ((pixel >> 16) & 0xFF) < 100 && ((pixel >> 8) & 0xFF) < 100 && (pixel & 0xFF) < 100;
}

// The lines from the first to the last that hold ink in the columns [left, right) of a row.
int InkHeightOfRowPart(const platform::TSurface& row, int left, int right) {
  int first = -1, last = -1;
  for (int y = 0; y < row.Height(); ++y)
    for (int x = std::max(left, 0); x < std::min(right, row.Width()); ++x)
      if (HotKeyRowInk(row.PixelAt(x, y))) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return first < 0 ? 0 : last - first + 1;
}

// The leftmost column with ink at or right of `from` (-1: none).
int FirstInkColumn(const platform::TSurface& row, int from) {
  for (int x = from; x < row.Width(); ++x)
    for (int y = 0; y < row.Height(); ++y)
      if (HotKeyRowInk(row.PixelAt(x, y))) return x;
  return -1;
}

bool RowPartHasPixel(const platform::TSurface& row, int left, int right, platform::TPixel pixel) {
  for (int y = 0; y < row.Height(); ++y)
    for (int x = std::max(left, 0); x < std::min(right, row.Width()); ++x)
      if (row.PixelAt(x, y) == pixel) return true;
  return false;
}

// The command's cell as the program ships it for the icon size in use: the strip picture of
// that size and the table of the cells' commands, read from the resources here rather than
// through the program.
bool ShippedCommandIcon(int32_t command, platform::TSurface& icon) {
  const int kCell = DrawnIconCellFor(IconStripCellSize());
  const auto table = FindResource("TOOLBARIMAGES", "TOOLBARIMAGECOMMANDS");
  const auto strip = FindResource("TOOLBARIMAGES", "TOOLBARIMAGES" + std::to_string(kCell));
  if (!table || !strip) return false;
  int cell = -1;
  for (size_t at = 0; at + 4 <= table->size() && cell < 0; at += 4) {
    const auto* p = reinterpret_cast<const unsigned char*>(table->data() + at);
    if (int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24) == command)
      cell = int(at / 4);
  }
  TPNGImage png;
  if (cell <= 0 || !png.LoadFromStream(*strip).Ok() || (cell + 1) * kCell > png.Width()) return false;
  if (!icon.Allocate(kCell, kCell)) return false;
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) icon.Row(y)[x] = png.GetPixel(cell * kCell + x, y) & 0xFFFFFF;
  return true;
}

// The icon at n × n pixels, each pixel the average of the icon's area it covers (how icons
// grow with the interface font), as 0x00RRGGBB channels.
std::vector<std::array<double, 3>> AreaScaledIcon(const platform::TSurface& icon, int n) {
  std::vector<std::array<double, 3>> scaled(size_t(n) * size_t(n));
  const double step = double(icon.Width()) / n;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      std::array<double, 3> sum{};
      double covered = 0;
      for (int sy = int(y * step); sy < icon.Height() && sy < (y + 1) * step; ++sy)
        for (int sx = int(x * step); sx < icon.Width() && sx < (x + 1) * step; ++sx) {
          const double share = (std::min(sx + 1.0, (x + 1) * step) - std::max(double(sx), x * step)) *
                               (std::min(sy + 1.0, (y + 1) * step) - std::max(double(sy), y * step));
          for (int c = 0; c < 3; ++c) sum[size_t(c)] += share * ((icon.PixelAt(sx, sy) >> (16 - 8 * c)) & 0xFF);
          covered += share;
        }
      for (int c = 0; c < 3; ++c) scaled[size_t(y * n + x)][size_t(c)] = sum[size_t(c)] / covered;
    }
  return scaled;
}

// How closely the icon shows in the row with its left edge before `maxLeft`: the least mean
// difference per channel (0-255) over every icon size that fits the row and every place.
double IconDifferenceInRow(const platform::TSurface& row, const platform::TSurface& icon, int maxLeft) {
  double best = 255;
  for (int n = icon.Width() * 2 / 3; n <= row.Height(); ++n) {
    const std::vector<std::array<double, 3>> scaled = AreaScaledIcon(icon, n);
    for (int top = 0; top + n <= row.Height(); ++top)
      for (int left = 0; left < maxLeft && left + n <= row.Width(); ++left) {
        double sum = 0;
        for (int y = 0; y < n; ++y)
          for (int x = 0; x < n; ++x)
            for (int c = 0; c < 3; ++c)
              sum += std::abs(double((row.PixelAt(left + x, top + y) >> (16 - 8 * c)) & 0xFF) -
                              scaled[size_t(y * n + x)][size_t(c)]);
        best = std::min(best, sum / (3.0 * n * n));
      }
  }
  return best;
}

class HotKeyDialogsOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  HotKeyDialogsOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/page_dialogs.rtf") {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    GetHotKeyManager()->SetOverrides({});
    for (int list = 0; list < THotKeyManager::kValueListCount; ++list) GetHotKeyManager()->SetValueList(list, {});
  }

  // Picks the category, waits for its items, then picks the item: what a user's clicks and
  // arrow keys do in the two lists.
  void ChooseItemOfCategory(const std::string& category, const std::string& item) {
    ASSERT_GE(RowOf("CategoryLstBx", category), 0) << category;
    Input.ChooseItem("CategoryLstBx", RowOf("CategoryLstBx", category));
    ASSERT_TRUE(test::SettleUntil([&] { return RowOf("CmdLstBx", item) >= 0; })) << item;
    Input.ChooseItem("CmdLstBx", RowOf("CmdLstBx", item));
  }
  // Clicks into the hot-key box and presses the key there.
  void PressIntoBox(uint32_t key, unsigned modifiers) {
    Input.ClickChild("HotKeyBox");
    Input.Key(key, modifiers);
  }
  // The document's whole text selected by the user's Ctrl+A, then the key pressed on it.
  void PressOnSelectedText(uint32_t key, unsigned modifiers) {
    Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
    Input.FocusUnderPointer();
    Input.Key('a', XModifier::Ctrl);
    Input.Key(key, modifiers);
    test::SettleEvents();
  }
  int32_t FirstCharProp(TCharProp prop) { return GetCharFormatInParagraph(Doc(), 0, 2)[prop]; }
};

// Ctrl+B taken from Bold for Underline (Yes to the question) underlines the selected text;
// reopened, Bold shows no key and may get its original back, Cancel keeps Ctrl+B with
// Underline, and Restore with OK gives it back to Bold.
TEST_F(HotKeyDialogsOnDisplayTest, AKeyTakenFromItsCommandWorksForTheNewOneAndComesBack) {
  THotKeyManager& hotKeys = *GetHotKeyManager();
  Boxes->Boxes->Script = {ModalResult::Yes};
  TRun run;
  RunDialog(
      run, kHotKeysForm, [] { ExecuteCommand(kHotKeysCommand); },
      [&] {
        ChooseItemOfCategory("Font", "Underline");
        PressIntoBox('b', XModifier::Ctrl);
        Input.ClickChild("AssignBtn");
        EXPECT_TRUE(test::SettleUntil([&] { return test::ModalDialogListItems("AssignedLstBx").size() == 2; }));
      },
      [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  SaveShot(run.Shot, "hot_keys_assigned");
  ASSERT_EQ(Boxes->Boxes->Shown.size(), 1u);
  EXPECT_NE(Boxes->Boxes->Shown[0].Text.find("\"Ctrl+B\" hot key is already assigned to the \"Bold\" command"),
            std::string::npos)
      << Boxes->Boxes->Shown[0].Text;
  Boxes->Boxes->Shown.clear();
  EXPECT_EQ(hotKeys.FindCommand(kCtrlB), kUnderline);
  EXPECT_TRUE(hotKeys.GetCommandHotKeys(kBold).empty());

  ASSERT_EQ(FirstCharProp(TCharProp::Underline), 0);
  PressOnSelectedText('b', XModifier::Ctrl);
  EXPECT_NE(FirstCharProp(TCharProp::Underline), 0) << "Ctrl+B now underlines";
  EXPECT_EQ(FirstCharProp(TCharProp::Bold), 0) << "and no longer makes bold";

  // Bold shows "(None)" and may restore its original key; Cancel puts Ctrl+B back with Underline.
  struct TCase {
    const char* Closing;
    int32_t CtrlBOwner;
  } cases[] = {{platform::kCancelButton, kUnderline}, {platform::kOKButton, kBold}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Closing);
    std::vector<std::string> boldKeys;
    bool restorable = false;
    TRun again;
    RunDialog(
        again, kHotKeysForm, [] { ExecuteCommand(kHotKeysCommand); },
        [&] {
          ChooseItemOfCategory("Font", "Bold");
          test::SettleUntil([&] { return test::ModalDialogListItems("AssignedLstBx") == std::vector<std::string>{"(None)"}; });
          boldKeys = test::ModalDialogListItems("AssignedLstBx");
          restorable = test::ModalDialogControlEnabled("RestoreBtn");
          Input.ClickChild("RestoreBtn");
          test::SettleUntil([&] { return hotKeys.FindCommand(kCtrlB) == kBold; });
        },
        [&] { Input.ClickChild(c.Closing); });
    ASSERT_TRUE(again.Scripted);
    EXPECT_EQ(boldKeys, std::vector<std::string>{"(None)"});
    EXPECT_TRUE(restorable);
    EXPECT_EQ(hotKeys.FindCommand(kCtrlB), c.CtrlBOwner);
  }
  PressOnSelectedText('b', XModifier::Ctrl);
  EXPECT_EQ(FirstCharProp(TCharProp::Bold), 1) << "Ctrl+B makes bold again";
}

// "..." lists the unused keys; the first (F4) double-clicked goes into the box and is given
// to 24 pt, which F4 then sets on the selection. A second key for the size replaces F4.
TEST_F(HotKeyDialogsOnDisplayTest, AFontSizeTakesAKeyChosenFromTheUnusedOnes) {
  THotKeyManager& hotKeys = *GetHotKeyManager();
  test::TDialogPoller nested;
  platform::TSurface chooseShot;
  std::vector<std::string> offered;
  TRun run;
  RunDialog(
      run, kHotKeysForm, [] { ExecuteCommand(kHotKeysCommand); },
      [&] {
        ChooseItemOfCategory("Font Sizes", "24 pt");
        nested.WhenUp(
            "ChooseHotKeyFrm", [&] { offered = test::ModalDialogListItems("KeysLstBx"); }, &chooseShot,
            [&] { Input.DoubleClickChildItem("KeysLstBx", 0); });
        Input.ClickChild("ChooseBtn");
        test::SettleUntil([&] { return !nested.Seen.empty() && test::DialogIsUp(kHotKeysForm); });
        Input.ClickChild("AssignBtn");
        test::SettleUntil([&] { return hotKeys.FindComplexHotKey(1, "48") != 0; });
      },
      [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  SaveShot(chooseShot, "choose_hot_key");
  SaveShot(run.Shot, "hot_keys_font_size");
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered[0], "F4") << "F1 to F3 run commands";
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "Ctrl+B"), 0);
  EXPECT_EQ(hotKeys.FindComplexHotKey(1, "48"), 0x7300u);

  PressOnSelectedText(0xFFC1 /* F4 */, XModifier::None);
  EXPECT_EQ(FirstCharProp(TCharProp::Size), 48);

  // Ctrl+Alt+J for the same size, then every key in force listed and copied as text.
  test::TMemoryClipboard clipboard;
  platform::SetClipboard(&clipboard);
  platform::TSurface assignedShot;
  RunDialog(
      run, kHotKeysForm, [] { ExecuteCommand(kHotKeysCommand); },
      [&] {
        ChooseItemOfCategory("Font Sizes", "24 pt");
        PressIntoBox('j', XModifier::Ctrl | XModifier::Alt);
        Input.ClickChild("AssignBtn");
        test::SettleUntil([&] { return hotKeys.FindComplexHotKey(1, "48") == 0x4A06u; });
        nested.WhenUp(
            "AssignedHotKeysForm", [&] { Input.ClickChild("CopyBtn"); }, &assignedShot,
            [&] { Input.ClickChild(platform::kCancelButton); });
        Input.ClickChild("ShowAllBtn");
        test::SettleUntil([&] { return nested.Seen.size() == 2 && test::DialogIsUp(kHotKeysForm); });
      },
      [&] { Input.ClickChild(platform::kOKButton); });
  platform::SetClipboard(nullptr);
  SaveShot(assignedShot, "assigned_hot_keys");
  EXPECT_EQ(hotKeys.FindComplexHotKey(1, "48"), 0x4A06u);
  EXPECT_EQ(hotKeys.ValueList(1).size(), 1u) << "a value keeps one key";
  const std::string copied = clipboard.Data("text/plain;charset=utf-8");
  EXPECT_NE(copied.find("Ctrl+Alt+J\tFont size (24 pt)\n"), std::string::npos) << copied;
  EXPECT_EQ(copied.find("F4\t"), std::string::npos) << "F4 was replaced";
  EXPECT_NE(copied.find("Ctrl+B\tBold\n"), std::string::npos);
}

// Hot Keys opened by its keys in the Tools menu draws its lists: the chosen command light
// blue with its toolbar icon (the very pixels of the shipped strip) boxed at the left, the
// other rows white; "All Commands" twice as high as a category with a grey line above its
// name; a font's name once in the list font and once, larger, in the font; a colour's swatch
// framed in grey with the name at 38 scaled pixels, "Auto" showing the text colour; and a
// command name too long for the list shows whole as a hint while the mouse rests on it.
TEST_F(HotKeyDialogsOnDisplayTest, ItsListsShowIconsFontsAndSwatches) {
  platform::TSurface boldIcon;
  ASSERT_TRUE(ShippedCommandIcon(kBold, boldIcon));
  platform::TSurface commandsShot, fontsShot, colorsShot;
  platform::TSurface bold, underline, fileCategory, allCommands, font, autoColor, red;
  const std::string fontName = "DejaVu Sans";
  const char* const kLongName = "Convert text from current keyboard layout to next keyboard layout";
  std::vector<std::string> hints;
  TRun run;
  RunDialog(
      run, kHotKeysForm, [&] { Input.Keys({{'t', XModifier::Alt}, {'k'}}); },
      [&] {
        ChooseItemOfCategory("Font", "Bold");
        test::SettleEvents();
        test::CaptureScreenArea(test::ListItemOnScreen("CmdLstBx", RowOf("CmdLstBx", "Bold")), bold);
        test::CaptureScreenArea(test::ListItemOnScreen("CmdLstBx", RowOf("CmdLstBx", "Underline")), underline);
        test::CaptureScreenArea(test::ListItemOnScreen("CategoryLstBx", RowOf("CategoryLstBx", "File")), fileCategory);
        test::CaptureScreenArea(test::ListItemOnScreen("CategoryLstBx", RowOf("CategoryLstBx", "All Commands")),
                                allCommands);
        test::CaptureModalDialog(commandsShot);

        Input.ChooseItem("CategoryLstBx", RowOf("CategoryLstBx", "Fonts"));
        test::SettleUntil([&] { return RowOf("CmdLstBx", fontName) >= 0; });
        test::SettleEvents();
        test::CaptureScreenArea(test::ListItemOnScreen("CmdLstBx", RowOf("CmdLstBx", fontName)), font);
        test::CaptureModalDialog(fontsShot);

        Input.ChooseItem("CategoryLstBx", RowOf("CategoryLstBx", "Font Colors"));
        test::SettleUntil([&] { return RowOf("CmdLstBx", "Red") >= 0; });
        test::SettleEvents();
        test::CaptureScreenArea(test::ListItemOnScreen("CmdLstBx", 0), autoColor);
        test::CaptureScreenArea(test::ListItemOnScreen("CmdLstBx", RowOf("CmdLstBx", "Red")), red);
        test::CaptureModalDialog(colorsShot);

        // Resting on a command shows its whole name only when the list cuts it off.
        Input.ChooseItem("CategoryLstBx", RowOf("CategoryLstBx", "Edit"));
        test::SettleUntil([&] { return RowOf("CmdLstBx", kLongName) >= 0; });
        for (const char* name : {"Copy", kLongName}) {
          const TRect row = test::ListItemOnScreen("CmdLstBx", RowOf("CmdLstBx", name));
          Input.MoveTo({(row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2});
          // A row that fits shows no hint: a moment's wait for what must not come; the long
          // row's hint is waited for as long as a busy machine takes.
          test::SettleUntil([] { return !test::ShownToolTip().empty(); }, name == kLongName ? 60000 : 2500);
          hints.push_back(test::ShownToolTip());
        }
      },
      [&] { Input.ClickChild(platform::kCancelButton); });
  ASSERT_TRUE(run.Scripted);
  SaveShot(commandsShot, "hot_keys_commands");
  SaveShot(fontsShot, "hot_keys_fonts");
  SaveShot(colorsShot, "hot_keys_colors");
  SaveShot(run.Shot, "hot_keys_long_name");
  ASSERT_TRUE(bold.IsAllocated() && underline.IsAllocated() && fileCategory.IsAllocated() && allCommands.IsAllocated());
  ASSERT_TRUE(font.IsAllocated() && autoColor.IsAllocated() && red.IsAllocated());

  const int right = bold.Width() - 2;
  EXPECT_EQ(bold.PixelAt(right, bold.Height() / 2), kSelectedRowPixel);
  EXPECT_EQ(underline.PixelAt(right, underline.Height() / 2), kPlainRowPixel);
  EXPECT_LT(IconDifferenceInRow(bold, boldIcon, bold.Height()), 3.0) << "Bold's icon in the box at the left";
  EXPECT_GT(IconDifferenceInRow(underline, boldIcon, underline.Height()), 8.0) << "another icon is told apart";

  EXPECT_EQ(allCommands.Height(), 2 * fileCategory.Height());
  EXPECT_TRUE(RowPartHasPixel(allCommands, 0, allCommands.Width(), kCategorySeparatorPixel));
  bool lineInUpperHalf = false;
  for (int y = 0; y < allCommands.Height() / 2; ++y)
    lineInUpperHalf = lineInUpperHalf || allCommands.PixelAt(allCommands.Width() / 2, y) == kCategorySeparatorPixel;
  EXPECT_TRUE(lineInUpperHalf);
  EXPECT_EQ(InkHeightOfRowPart(allCommands, 0, allCommands.Width() / 2),
            InkHeightOfRowPart(fileCategory, 0, fileCategory.Width() / 2))
      << "the name alone below the line";

  // The font's own sample at the right is drawn at 18 points, well above the list's text.
  const int nameEnd = font.Width() / 3;
  EXPECT_GT(InkHeightOfRowPart(font, font.Width() / 2, font.Width()), 3 * InkHeightOfRowPart(font, 0, nameEnd) / 2);

  const int nameLeft = ScaleDesignPixels(38);
  for (const platform::TSurface* row : {&autoColor, &red})
    EXPECT_TRUE(RowPartHasPixel(*row, 0, nameLeft, kSwatchFramePixel));
  EXPECT_TRUE(RowPartHasPixel(red, 0, nameLeft, kRedSwatchPixel));
  EXPECT_TRUE(RowPartHasPixel(autoColor, 0, nameLeft, 0x000000)) << "Auto shows the text colour";
  EXPECT_EQ(autoColor.PixelAt(autoColor.Width() - 2, autoColor.Height() / 2), kSelectedRowPixel);
  const int redName = FirstInkColumn(red, ScaleDesignPixels(36));
  EXPECT_GE(redName, nameLeft);
  EXPECT_LT(redName, nameLeft + ScaleDesignPixels(4));

  EXPECT_EQ(hints, (std::vector<std::string>{"", kLongName}));
}

}  // namespace
}  // namespace qlx
