#include "foundation/controls/ListBoxEx.h"

#include "foundation/controls/HotKeyControl.h"
#include "foundation/controls/ListBoxControl.h"
#include "platform/Forms.h"
#include "platform/Unicode.h"
#include "platform/Surface.h"
#include "tests/support/SurfaceCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qlx {
namespace {

using platform::ColorToPixel;
using platform::TMappedKey;
using platform::TMouseButton;
namespace Vk = platform::Vk;
namespace ShiftState = platform::ShiftState;

std::vector<TListItem> Items(int32_t count) {
  std::vector<TListItem> items;
  for (int32_t i = 0; i < count; ++i) items.push_back({u"Item " + platform::Utf8ToUtf16(std::to_string(i)), i});
  return items;
}

// A list of 10-pixel rows, 5 rows high (52 = 5 × 10 + the frame).
struct ListFixture : ::testing::Test {
  ListFixture() : List(10, 16) {
    List.SetSize({100, 52});
    List.OnChange = [this] { ++Changes; };
  }
  TListBoxEx List;
  int Changes = 0;
};

TEST_F(ListFixture, KeysMoveTheCurrentItemAndScrollItIntoView) {
  List.SetItems(Items(20));
  struct Step {
    platform::TVirtualKey Key;
    int32_t Index, Top;
  };
  const Step steps[] = {
      {Vk::Down, 0, 0},  {Vk::Down, 1, 0}, {Vk::Next, 5, 1},  {Vk::Next, 9, 5},  {Vk::End, 19, 15},
      {Vk::Down, 19, 15}, {Vk::Prior, 15, 15}, {Vk::Up, 14, 14}, {Vk::Home, 0, 0}, {Vk::Up, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "key " << s.Key << " to " << s.Index);
    EXPECT_TRUE(List.KeyDown(s.Key, 0));
    EXPECT_EQ(List.ItemIndex(), s.Index);
    EXPECT_EQ(List.TopIndex(), s.Top);
  }
  EXPECT_EQ(Changes, 8);  // the steps that moved
  EXPECT_FALSE(List.KeyDown(Vk::F1, 0));
}

// Thumbnails side by side: three columns of 30 pixels, five rows shown. The arrows move
// within and across rows, points and rectangles find the column, and whole rows scroll.
TEST_F(ListFixture, ColumnsPutItemsSideBySideAndScrollByRows) {
  List.SetItems(Items(20));  // 7 rows of three, the last one holding two
  List.SetColumns(3, 30);
  EXPECT_TRUE(List.Overflows());
  struct Step {
    platform::TVirtualKey Key;
    int32_t Index, Top;
  };
  const Step steps[] = {
      {Vk::Down, 0, 0},  {Vk::Right, 1, 0}, {Vk::Down, 4, 0},  {Vk::Next, 16, 3}, {Vk::Down, 19, 6},
      {Vk::Left, 18, 6}, {Vk::Prior, 6, 6}, {Vk::Up, 3, 3},    {Vk::Home, 0, 0},  {Vk::Left, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "key " << s.Key << " to " << s.Index);
    EXPECT_TRUE(List.KeyDown(s.Key, 0));
    EXPECT_EQ(List.ItemIndex(), s.Index);
    EXPECT_EQ(List.TopIndex(), s.Top);
  }
  struct Place {
    TPoint Point;
    int32_t Index;
  };
  const Place places[] = {{{5, 5}, 0}, {{35, 5}, 1}, {{65, 15}, 5}, {{95, 5}, -1}};
  for (const Place& p : places) EXPECT_EQ(List.ItemAtPoint(p.Point), p.Index) << p.Point.X << "," << p.Point.Y;
  EXPECT_EQ(List.ItemRect(5), (TRect{61, 11, 91, 21}));
  List.SetTopIndex(100);
  EXPECT_EQ(List.TopIndex(), 6) << "the last full page starts at the third row";
  List.SetColumns(1, 0);
  EXPECT_EQ(List.TopIndex(), 6);
  EXPECT_EQ(List.ItemRect(6).Left, 1);
}

TEST_F(ListFixture, ScrollBarShowsOnlyWhenItemsOverflowAndScrollsTheList) {
  List.SetItems(Items(5));
  EXPECT_FALSE(List.Overflows());
  EXPECT_FALSE(List.ScrollBarShown());
  EXPECT_FALSE(ListBoxItemsOverflow(52, 10, 5));
  List.AddItem({u"Sixth", 5});
  EXPECT_TRUE(List.ScrollBarShown());
  EXPECT_TRUE(ListBoxItemsOverflow(50, 10, 6));
  EXPECT_EQ(List.ScrollBar().PageSize, 5);
  EXPECT_EQ(List.ScrollBar().Max, 6);
  // The bar's down arrow scrolls one row; items no longer reach under the bar.
  const TRect bar = List.ScrollBarRect();
  EXPECT_EQ(bar, (TRect{83, 1, 99, 51}));
  List.MouseDown({90, 45}, 0);
  List.MouseUp({90, 45});
  EXPECT_EQ(List.TopIndex(), 1);
  EXPECT_EQ(List.ItemRect(1).Right, 83);
  EXPECT_EQ(List.ItemAtPoint({90, 5}), -1);
  // Mouse and wheel.
  List.MouseDown({10, 25}, 0);
  EXPECT_EQ(List.ItemIndex(), 3);
  List.Wheel(120, 3);
  EXPECT_EQ(List.TopIndex(), 0);
  List.Wheel(-240, 3);
  EXPECT_EQ(List.TopIndex(), 1);  // the last page
}

TEST_F(ListFixture, TheBarStopsAtTheLastFullPage) {
  List.SetItems(Items(7));
  const TRect bar = List.ScrollBarRect();
  const TPoint downArrow{(bar.Left + bar.Right) / 2, bar.Bottom - 4};
  for (int click = 0; click < 4; ++click) {
    List.MouseDown(downArrow, 0);
    List.MouseUp(downArrow);
  }
  EXPECT_EQ(List.TopIndex(), 2) << "items 2-6 fill the five rows";
  EXPECT_EQ(List.ScrollBar().Position(), 2);
  EXPECT_EQ(List.ItemAtPoint({10, 45}), 6);
}

TEST_F(ListFixture, PaintsTheSelectionAndLeavesTheItemsAloneWhenNotFlickering) {
  TControlThemeColors theme;
  theme.Window = 0xFFFFFF;
  theme.Selection = 0x0000FF;
  theme.Frame = 0x000000;
  SetControlTheme(theme);
  TNonFlickListBox list(10, 16);
  list.SetSize({100, 52});
  list.SetItems(Items(3));
  list.SetItemIndex(1);
  platform::TSurface surface(100, 52);
  surface.Canvas().FillRect({0, 0, 100, 52}, 0x00FF00);
  list.OnDrawItem = [](platform::TCanvas& canvas, int32_t, const TRect& rect, bool selected) {
    if (selected) canvas.FillRect(rect, 0x0000FF);
  };
  list.Paint(surface.Canvas());
  const std::map<char, platform::TPixel> legend = {
      {'k', ColorToPixel(0)}, {'g', ColorToPixel(0x00FF00)}, {'r', ColorToPixel(0x0000FF)}, {'w', ColorToPixel(0xFFFFFF)}};
  // Down column 5: frame, row 0 untouched (green), row 1 selected, row 2 untouched, then the
  // empty area erased below the items, frame.
  std::string column;
  for (int32_t y = 0; y < 52; ++y) column += test::SurfaceRows(surface, {5, y, 6, y + 1}, legend)[0];
  EXPECT_EQ(column, "k" + std::string(10, 'g') + std::string(10, 'r') + std::string(10, 'g') + std::string(20, 'w') + "k");
  // An explicit background colour fills the same area.
  list.BackgroundColor = 0x00FFFF;
  list.Paint(surface.Canvas());
  surface.Flush();
  EXPECT_EQ(surface.PixelAt(5, 40), ColorToPixel(0x00FFFF));
  EXPECT_EQ(surface.PixelAt(5, 5), ColorToPixel(0x00FF00));
  SetControlTheme(TControlThemeColors{});
}

// A form with owner-drawn controls: the lists and the hot-key box are driven by name.
platform::TFormSpec ControlsForm() {
  platform::TFormSpec spec;
  spec.Name = "ControlsFrm";
  spec.Controls = {
      {.Name = "Lst", .Kind = platform::TControlKind::Custom, .Bounds = {8, 8, 208, 60}},
      {.Name = "Checks", .Kind = platform::TControlKind::Custom, .Bounds = {8, 70, 208, 130}},
      {.Name = "AllChk", .Kind = platform::TControlKind::CheckBox, .Caption = "select all", .Bounds = {8, 134, 208, 151}},
      {.Name = "KeyBox", .Kind = platform::TControlKind::Custom, .Bounds = {8, 156, 208, 177}},
  };
  return spec;
}

struct FormControlsFixture : ::testing::Test {
  FormControlsFixture() : Form(ControlsForm()), List(10), Checks(18) {
    List.Attach(Form, "Lst");
    Checks.Attach(Form, "Checks");
    Keys.Attach(Form, "KeyBox");
    Form.OnChange = [this](const std::string& name) { Log += "change:" + name + " "; };
    Form.OnDoubleClick = [this](const std::string& name) { Log += "double:" + name + " "; };
    Form.Open();
  }
  platform::TForm Form;
  TListBoxControl List;
  TCheckListBoxControl Checks;
  THotKeyControl Keys;
  std::string Log;
};

TEST_F(FormControlsFixture, ListIsDrivenByNameAndReportsTheUsersChanges) {
  Form.SetItems("Lst", {"Alpha", "Beta", "Gamma"});
  EXPECT_EQ(Form.ItemCount("Lst"), 3);
  EXPECT_EQ(Form.Value("Lst"), -1);
  Form.SetValue("Lst", 2);
  EXPECT_EQ(Form.Text("Lst"), "Gamma");
  EXPECT_EQ(Log, "change:Lst ");  // as the toolkit's lists report a selection set by name
  Log.clear();
  // The window follows the control's bounds.
  EXPECT_EQ(List.ClientSize().Width, Form.ControlBounds("Lst").Width());
  List.OnKeyDown(TMappedKey{Vk::Up, Vk::Up, false}, 0, false);
  EXPECT_EQ(Form.Value("Lst"), 1);
  List.OnMouseDown(TMouseButton::Left, 0, {10, 5});
  List.OnDoubleClick(TMouseButton::Left, ShiftState::Double, {10, 5});
  EXPECT_EQ(Form.Value("Lst"), 0);
  EXPECT_EQ(Log, "change:Lst change:Lst double:Lst ");
  // The window paints what the list holds.
  List.Update();
  EXPECT_FALSE(test::InkBox(List.Backing(), {1, 1, 50, 10}, ColorToPixel(ControlTheme().Selection)).IsEmpty());
}

TEST_F(FormControlsFixture, CheckListOnAFormFollowsItsSelectAllBox) {
  Form.SetItems("Checks", {"One", "Two", "Three"});
  Checks.AttachSelectAllBox("AllChk");
  EXPECT_EQ(Form.Value("AllChk"), 0);
  const TRect list = Form.ControlBounds("Checks");
  EXPECT_EQ(Form.ControlBounds("AllChk").Left, list.Left + 4 + 1);
  EXPECT_EQ(Form.ControlBounds("AllChk").Top, list.Bottom + 4);
  const int32_t inCheck = 3;
  const int32_t onText = 60;
  // A click on the text selects; a click in the check column ticks.
  Checks.OnMouseDown(TMouseButton::Left, 0, {onText, 5});
  EXPECT_EQ(Checks.Checks().GetState(0), CheckState::Unchecked);
  Checks.OnMouseDown(TMouseButton::Left, 0, {inCheck, 5});
  EXPECT_EQ(Checks.Checks().GetState(0), CheckState::Checked);
  // Shift-click on the text of the last item checks the range from the anchor.
  Checks.OnMouseDown(TMouseButton::Left, ShiftState::Shift, {onText, 45});
  EXPECT_EQ(Form.Value("AllChk"), 1);
  // Space on the current item unticks it and the companion follows.
  Checks.OnKeyDown(TMappedKey{Vk::Space, Vk::Space, false}, 0, false);
  EXPECT_EQ(Checks.Checks().GetState(2), CheckState::Unchecked);
  EXPECT_EQ(Form.Value("AllChk"), 0);
  // The companion, clicked as a user would, ticks every item.
  EXPECT_TRUE(Form.Click("AllChk"));
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Checks.Checks().GetState(i), CheckState::Checked);
  // Ctrl+A: all the opposite of the first.
  Checks.OnKeyDown(TMappedKey{Vk::KeyA, Vk::KeyA, false}, ShiftState::Ctrl, false);
  EXPECT_EQ(Checks.Checks().GetState(1), CheckState::Unchecked);
  EXPECT_NE(Log.find("change:Checks"), std::string::npos);
  // The drawn check box of a checked item has ink; an unchecked one only its frame.
  Checks.Checks().SetState(0, CheckState::Checked);
  Checks.Update();
  const int32_t size = CheckMarkSize();
  // Inside the frames of the boxes of rows 0 and 1 (18 pixels apart).
  const TRect box0{1 + 1 + 1, 1 + (18 - size) / 2 + 1, 1 + 1 + size - 1, 1 + (18 - size) / 2 + size - 1};
  const TRect box1{box0.Left, box0.Top + 18, box0.Right, box0.Bottom + 18};
  EXPECT_FALSE(test::InkBox(Checks.Backing(), box0, ColorToPixel(ControlTheme().Window)).IsEmpty());
  EXPECT_TRUE(test::InkBox(Checks.Backing(), box1, ColorToPixel(ControlTheme().Window)).IsEmpty());
}

TEST_F(FormControlsFixture, HotKeyBoxOnAFormTakesCombinationsAndRefusesTyping) {
  auto down = [&](platform::TVirtualKey key, platform::TShiftState shift, char16_t typed = 0) {
    if (!Keys.OnKeyDown(TMappedKey{key, key, false}, shift, false) && typed) Keys.OnChar(typed);
  };
  EXPECT_EQ(Form.Text("KeyBox"), "(None)");
  down(Vk::Control, ShiftState::Ctrl);
  EXPECT_EQ(Form.Text("KeyBox"), "Ctrl+");
  Keys.OnKeyUp(TMappedKey{Vk::Control, Vk::Control, false}, 0);
  EXPECT_EQ(Form.Text("KeyBox"), "(None)");
  down(Vk::F1 + 4, ShiftState::Ctrl | ShiftState::Shift);
  EXPECT_EQ(Form.Text("KeyBox"), "Ctrl+Shift+F5");
  EXPECT_EQ(Form.Value("KeyBox"), int32_t(MakeHotKeyValue(ShiftState::Ctrl | ShiftState::Shift, Vk::F1 + 4)));
  down(Vk::KeyA, 0, u'a');  // a plain printable key types: ignored
  down(Vk::Space, 0, u' ');
  EXPECT_EQ(Form.Text("KeyBox"), "Ctrl+Shift+F5");
  down(Vk::Space, ShiftState::Ctrl);
  EXPECT_EQ(Form.Text("KeyBox"), "Ctrl+Space");
  down(Vk::Escape, 0);
  EXPECT_EQ(Form.Text("KeyBox"), "(None)");
  EXPECT_NE(Log.find("change:KeyBox"), std::string::npos);
  Form.SetValue("KeyBox", int32_t(MakeHotKeyValue(ShiftState::Alt, Vk::F1)));
  EXPECT_EQ(Form.Text("KeyBox"), "Alt+F1");
}

TEST(FormControls, ACheckListThatGoesBeforeItsFormLeavesTheClicksWorking) {
  platform::TForm form(ControlsForm());
  std::vector<std::string> clicks;
  form.OnClick = [&](const std::string& name) { clicks.push_back(name); };
  auto checks = std::make_unique<TCheckListBoxControl>(18);
  checks->Attach(form, "Checks");
  form.Open();
  form.SetItems("Checks", {"One", "Two"});
  checks->AttachSelectAllBox("AllChk");
  checks.reset();
  EXPECT_TRUE(form.Click("AllChk"));  // reached freed memory while the list's part stayed chained
  EXPECT_EQ(clicks, std::vector<std::string>{"AllChk"});
}

TEST_F(FormControlsFixture, HotKeyBoxTakesACharacterKeyThatTypesNothing) {
  // Shift with a key that this layout gives no character: the press brings no character.
  EXPECT_FALSE(Keys.OnKeyDown(TMappedKey{Vk::Oem102, Vk::Oem102, false}, ShiftState::Shift, false));
  Keys.OnKeyUp(TMappedKey{Vk::Oem102, Vk::Oem102, false}, ShiftState::Shift);
  EXPECT_EQ(Form.Value("KeyBox"), int32_t(MakeHotKeyValue(ShiftState::Shift, Vk::Oem102)));
  // One that types is still refused.
  Form.SetValue("KeyBox", 0);
  if (!Keys.OnKeyDown(TMappedKey{Vk::Oem102, Vk::Oem102, false}, ShiftState::Shift, false)) Keys.OnChar(u'>');
  Keys.OnKeyUp(TMappedKey{Vk::Oem102, Vk::Oem102, false}, ShiftState::Shift);
  EXPECT_EQ(Form.Value("KeyBox"), 0);
}

}  // namespace
}  // namespace qlx
