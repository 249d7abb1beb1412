/*
 * Drives the colour palette, the combo box that drops it down and the dialog that edits its
 * colours, without a user at the screen. All of them work on one program-wide palette whose first
 * entry is the automatic colour, so the fixture saves it, fills it afresh and puts it back. The
 * colour dialog is replaced by a runner that takes its answers from a queue. Clicks go to buttons
 * or control names, and the tests then check colours, layout, painted pixels and the order of the
 * callbacks.
 */
#include "foundation/colors/ColorPal.h"
#include "foundation/colors/ColorPalComboBox.h"

#include "foundation/colors/ColorManager.h"
#include "foundation/colors/EditColPal.h"
#include "foundation/units/Scaling.h"
#include "platform/Application.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

using platform::ColorToPixel;
using Kind = TColorPalButtonKind;

constexpr TColor kOdd = 0x123456;  // in no palette

// Each test starts from the built-in palette and a colour dialog that answers from a queue.
struct ColorPalFixture : ::testing::Test {
  ColorPalFixture() {
    Saved = ProgramColorPalette();
    // The automatic colour must come first, because the grid and the settings text treat the
    // entries after it as the real colours.
    ProgramColorPalette() = {kAutoColor};
    for (const TColor c : DefaultPaletteColors()) ProgramColorPalette().push_back(c);
    // An empty queue counts as the user cancelling: the function returns false and leaves the
    // colour untouched. The starting colour is recorded before that check, so cancelled runs are
    // listed too.
    SetColorDialogRunner([this](TColor& color) {
      Started.push_back(color);
      if (Answers.empty()) return false;
      color = Answers.front();
      Answers.erase(Answers.begin());
      return true;
    });
    // The callbacks append to one text, so a test sees their order as well as their number.
    Pal.OnColorSelected = [this] { Log += "selected "; };
    Pal.OnPaletteChanged = [this] { Log += "changed "; };
    Pal.OnRestoreFocus = [this] { Log += "focus "; };
    Pal.OnPaletteResize = [this] { ++Resizes; };
  }
  ~ColorPalFixture() override {
    ProgramColorPalette() = Saved;
    // The runner captures this fixture and is held outside it, so it has to be removed before the
    // fixture dies.
    SetColorDialogRunner(nullptr);
  }
  int32_t CountOf(Kind kind) const {
    int32_t n = 0;
    for (const TColorPalButton& b : Pal.Buttons()) n += b.Kind == kind ? 1 : 0;
    return n;
  }
  std::vector<TColor> Saved;
  std::vector<TColor> Answers;   // what the colour dialog's user picks, in turn
  std::vector<TColor> Started;   // where the dialog started each time
  TColorPal Pal;
  std::string Log;
  int Resizes = 0;
};

TEST_F(ColorPalFixture, DefaultPaletteHoldsTheNamedColoursInOrder) {
  const std::vector<TColor>& colors = DefaultPaletteColors();
  ASSERT_EQ(colors.size(), 72u);
  EXPECT_EQ(colors.front(), 0x000000u);
  EXPECT_EQ(colors.back(), 0xFFFFFFu);
  EXPECT_EQ(TColorManager::GetColorName(colors[17]), u"Blue");
  EXPECT_EQ(TColorManager::GetColorName(colors[62]), u"Light Golden Rod Yellow");
  for (const TColor c : colors) EXPECT_NE(TColorManager::GetColorName(c).substr(0, 4), u"RGB(") << c;
  // The settings text: empty for the built-in palette, hex of four bytes per colour else.
  EXPECT_EQ(PaletteColorsToText(colors), "");
  // A palette without colours needs a text of its own, since the empty text already means the
  // built-in palette.
  EXPECT_EQ(PaletteColorsToText({}), "?");
  // Bytes are written lowest first: 0x00FF0102 becomes 02 01 ff 00. Reading accepts capital digits
  // as well.
  EXPECT_EQ(PaletteColorsToText({0x00FF0102, kAutoColor}), "0201ff00000000ff");
  std::vector<TColor> read;
  ASSERT_TRUE(PaletteColorsFromText("020100000000FF00", read));
  EXPECT_EQ(read, (std::vector<TColor>{0x00000102, 0x00FF0000}));
  // The three fail for different reasons: half a colour, digits that are not hex, and ten digits
  // where a multiple of eight is needed. A failed read must leave the caller's list as it was.
  for (const char* bad : {"0201", "02010000zz000000", "0201000000"}) {
    SCOPED_TRACE(bad);
    std::vector<TColor> kept{7};
    EXPECT_FALSE(PaletteColorsFromText(bad, kept));
    EXPECT_EQ(kept, std::vector<TColor>{7});
  }
  // The settings of the program palette: Auto stays first and out of the text.
  LoadProgramColorPalette("0201000000000000", 0x0A0B0C);
  EXPECT_EQ(ProgramColorPalette(), (std::vector<TColor>{kAutoColor, 0x0102, 0}));
  EXPECT_EQ(LastMoreColor(), 0x0A0B0Cu);
  std::string colPal;
  int32_t moreCols = 0;
  SaveProgramColorPalette(colPal, moreCols);
  EXPECT_EQ(colPal, "0201000000000000");
  EXPECT_EQ(moreCols, 0x0A0B0C);
  // Text that cannot be read brings back the built-in palette, 72 colours plus the automatic one,
  // and that is saved as an empty text again.
  LoadProgramColorPalette("02x", 0);
  EXPECT_EQ(ProgramColorPalette().size(), 73u);
  SaveProgramColorPalette(colPal, moreCols);
  EXPECT_EQ(colPal, "");
  std::vector<TColor> roundTrip;
  ASSERT_TRUE(PaletteColorsFromText(PaletteColorsToText({1, 2, 0xFFFFFF}), roundTrip));
  EXPECT_EQ(roundTrip, (std::vector<TColor>{1, 2, 0xFFFFFF}));
}

TEST_F(ColorPalFixture, LayoutFollowsThePaletteTheSpecialsAndTheCustomRow) {
  const int32_t c = ScaleDesignPixels(21);
  struct Case {
    const char* What;
    size_t PaletteColors;
    int Specials;
    TColor Current;
    bool Custom;
    int32_t Rows;
  };
  // A custom row appears only when there is a current colour that neither the palette nor a
  // special entry holds. Nine colours need two rows, as eight fit in one.
  const Case cases[] = {
      {"in palette", 72, 0, 0xFF0000, false, 9},
      {"none", 72, 0, kNoColor, false, 9},
      {"custom", 72, 0, kOdd, true, 9},
      {"nine colours", 9, 0, 0, false, 2},
      {"special holds it", 9, 2, kOdd, false, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.What);
    // The extra 1 keeps the automatic colour in front, which gets no swatch in the grid.
    ProgramColorPalette().resize(1 + k.PaletteColors);
    TColorPal pal;
    for (int i = 0; i < k.Specials; ++i) pal.Specials[i] = {true, i == 1 ? kOdd : 0x7F000000u, kNoSwatch, u"(Any)"};
    pal.CurrentColor = k.Current;
    pal.BuildButtons();
    EXPECT_EQ(pal.HasCustomRow(), k.Custom);
    EXPECT_EQ(pal.Size().Width, 8 * c + 14);
    // With c = 21, nine rows and no extras, the height is 21 * 10 + 18 = 228. The custom row adds
    // its label of 14 and a row of 21, giving 263. The 18 is made up of two margins of 7 and the 4
    // by which the bottom buttons are taller than a cell.
    EXPECT_EQ(pal.Size().Height,
              k.Specials * (c + 4) + (k.Custom ? 2 * c / 3 : 0) + c * (k.Rows + (k.Custom ? 1 : 0) + 1) + 18);
    // Colour i sits in column i mod 8 of row i div 8, below the specials.
    const TColorPalButton& last = pal.Buttons()[size_t(k.Specials) + k.PaletteColors - 1];
    const int32_t i = int32_t(k.PaletteColors) - 1;
    EXPECT_EQ(last.Bounds.Left, 7 + (i % 8) * c);
    EXPECT_EQ(last.Bounds.Top, k.Specials * (c + 4) + (i / 8) * c + 7);
    EXPECT_EQ(pal.FindButton(Kind::Add) >= 0, k.Custom);
    // The bottom row ends 7 above the lower edge, and this button takes the left half of it.
    const TColorPalButton& more = pal.Buttons()[size_t(pal.FindButton(Kind::MoreColors))];
    EXPECT_EQ(more.Bounds, (TRect{7, pal.Size().Height - (c + 4) - 7, 7 + (pal.Size().Width - 14) / 2,
                                  pal.Size().Height - 7}));
  }
}

TEST_F(ColorPalFixture, ClickingSwatchesAndAddingTheCustomColour) {
  Pal.CurrentColor = kOdd;
  Pal.BuildButtons();
  const int32_t custom = Pal.FindButton(Kind::Color, kOdd);
  ASSERT_GE(custom, 0);
  EXPECT_TRUE(Pal.Buttons()[size_t(custom)].Pressed);
  EXPECT_EQ(Pal.Buttons()[size_t(Pal.FindButton(Kind::Add))].Hint,
            u"Permanently add the custom color to the color palette for later use");
  // The custom row lies below the grid, right of its label.
  EXPECT_GT(Pal.Buttons()[size_t(custom)].Bounds.Left, Pal.CustomLabelRect().Right);
  // Adding moves the colour from the custom row into the palette, so the row goes away. The choice
  // itself does not change, so only the palette callback runs.
  Pal.Click(Pal.FindButton(Kind::Add));
  EXPECT_EQ(ProgramColorPalette().back(), kOdd);
  EXPECT_FALSE(Pal.HasCustomRow());
  EXPECT_EQ(Pal.FindButton(Kind::Color, kOdd), 72);  // after the last colour of the grid
  EXPECT_EQ(Log, "changed ");
  // A swatch click chooses its colour.
  const int32_t blue = Pal.FindButton(Kind::Color, 0xFF0000);
  const TRect r = Pal.Buttons()[size_t(blue)].Bounds;
  // Press and release both fall on the same swatch, 3 pixels inside its corner, and together count
  // as one click.
  Pal.MouseDown({r.Left + 3, r.Top + 3});
  Pal.MouseUp({r.Left + 3, r.Top + 3});
  EXPECT_EQ(Pal.CurrentColor, 0xFF0000u);
  EXPECT_TRUE(Pal.Buttons()[size_t(blue)].Pressed);
  EXPECT_FALSE(Pal.Buttons()[size_t(Pal.FindButton(Kind::Color, kOdd))].Pressed);
  EXPECT_EQ(Pal.Buttons()[size_t(blue)].Hint, u"Blue");
  EXPECT_EQ(Log, "changed selected ");
}

TEST_F(ColorPalFixture, MoreColorsRemembersTheDialogsChoice) {
  LastMoreColor() = 0x010203;
  Pal.CurrentColor = 0;
  Pal.BuildButtons();
  Pal.Click(Pal.FindButton(Kind::MoreColors));  // cancelled
  // Focus is given back even when the dialog is cancelled, but nothing is selected.
  EXPECT_EQ(Log, "focus ");
  EXPECT_EQ(Pal.CurrentColor, 0u);
  Answers = {kOdd};
  Pal.Click(Pal.FindButton(Kind::MoreColors));
  // The dialog starts from the colour last chosen there and not from the current one, which is 0.
  // Cancelling left that memory alone, so both runs start at the same value.
  EXPECT_EQ(Started, (std::vector<TColor>{0x010203, 0x010203}));
  EXPECT_EQ(LastMoreColor(), kOdd);
  EXPECT_EQ(Pal.CurrentColor, kOdd);
  EXPECT_TRUE(Pal.HasCustomRow());
  EXPECT_EQ(Log, "focus focus selected ");
}

TEST_F(ColorPalFixture, HintsCarryTheColourCommandsHotKeys) {
  ColorPalHotKeys().CommandKey = [](int32_t id) { return id == 704 ? std::string("Ctrl+Shift+C") : std::string(); };
  // The id is ignored here on purpose: for command 1 it would still offer Alt+R for red, so the
  // missing key in the last hint shows that the palette itself does not ask.
  ColorPalHotKeys().ColorCommandKey = [](int32_t, TColor c) { return c == 0x0000FF ? std::string("Alt+R") : std::string(); };
  Pal.CommandId = 704;
  Pal.Specials[0] = {true, kAutoColor, 0x000000, u"Automatic"};
  Pal.BuildButtons();
  // The hint of the special entry is the command's key alone, without its caption.
  EXPECT_EQ(Pal.Buttons()[0].Hint, u"Ctrl+Shift+C");
  EXPECT_EQ(Pal.Buttons()[size_t(Pal.FindButton(Kind::Color, 0x0000FF))].Hint, u"Red (Alt+R)");
  EXPECT_EQ(Pal.Buttons()[size_t(Pal.FindButton(Kind::Color, 0xFF0000))].Hint, u"Blue");
  Pal.CommandId = 1;
  Pal.BuildButtons();
  EXPECT_EQ(Pal.Buttons()[size_t(Pal.FindButton(Kind::Color, 0x0000FF))].Hint, u"Red");
  // The key functions are shared by all palettes and would otherwise stay set for later tests.
  ColorPalHotKeys() = {};
}

TEST_F(ColorPalFixture, PaintsEachSwatchInItsColour) {
  Pal.CurrentColor = 0x00FF00;
  Pal.BuildButtons();
  platform::TSurface surface(Pal.Size().Width, Pal.Size().Height);
  Pal.Paint(surface.Canvas());
  // Drawing has to be flushed before pixels are read back.
  surface.Flush();
  for (const TColor color : {TColor(0x0000FF), TColor(0x008000), TColor(0xFFFFFF), TColor(0x000000)}) {
    const TRect r = Pal.Buttons()[size_t(Pal.FindButton(Kind::Color, color))].Bounds;
    // The centre is sampled because the edge of a cell can carry a frame.
    EXPECT_EQ(surface.PixelAt((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), ColorToPixel(color)) << color;
  }
  // The chosen swatch's cell is pressed: framed in the selection colour.
  const TRect chosen = Pal.Buttons()[size_t(Pal.FindButton(Kind::Color, 0x00FF00))].Bounds;
  EXPECT_EQ(surface.PixelAt(chosen.Left, chosen.Top), ColorToPixel(ControlTheme().Selection));
}

// ---- the combo box ----

TEST_F(ColorPalFixture, ComboBoxOpensThePaletteUnderItselfAndReportsOneChange) {
  platform::TFormSpec spec;
  spec.Name = "ColorFrm";
  spec.Controls = {{.Name = "ColorCmb", .Kind = platform::TControlKind::Custom, .Bounds = {8, 8, 108, 29}}};
  platform::TForm form(spec);
  TColorPalComboBox box;
  // The box takes over the control by name, and from then on the form's value and text for that
  // name come from the box.
  box.Attach(form, "ColorCmb");
  int changes = 0;
  box.OnChange = [&] { ++changes; };
  std::vector<std::string> formChanges;
  form.OnChange = [&](const std::string& name) { formChanges.push_back(name); };
  form.Open();
  // Setting the value from the program must not count as a change; the counts checked below
  // include only the user's pick.
  form.SetValue("ColorCmb", int32_t(0xFF0000));
  EXPECT_EQ(form.Text("ColorCmb"), "Blue");
  box.DropDown();
  ASSERT_TRUE(box.DroppedDown());
  const TPoint under = box.ClientToScreen({0, box.ClientSize().Height});
  EXPECT_EQ(box.PaletteForm().Bounds().Left, under.X);
  EXPECT_EQ(box.PaletteForm().Bounds().Top, under.Y);
  EXPECT_EQ(box.PaletteForm().ClientSize(), box.Palette().Size());
  const TRect red = box.Palette().Buttons()[size_t(box.Palette().FindButton(Kind::Color, 0x0000FF))].Bounds;
  // The mouse events go to the drop-down's form directly, with points in its own coordinates, just
  // as the palette lays out its buttons.
  box.PaletteForm().OnMouseDown(platform::TMouseButton::Left, 0, {red.Left + 2, red.Top + 2});
  box.PaletteForm().OnMouseUp(platform::TMouseButton::Left, 0, {red.Left + 2, red.Top + 2});
  // Picking a colour closes the drop-down and reports the change once to the box's own listener
  // and once to the form's.
  EXPECT_FALSE(box.DroppedDown());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(formChanges, std::vector<std::string>{"ColorCmb"});
  EXPECT_EQ(form.Value("ColorCmb"), int32_t(0x0000FF));
  // The box shows an ordinary colour as a swatch across its edit area.
  platform::TSurface surface(100, 21);
  box.PaintBox(surface.Canvas(), {100, 21}, false);
  surface.Flush();
  EXPECT_EQ(surface.PixelAt(20, 10), ColorToPixel(0x0000FF));
  EXPECT_EQ(surface.PixelAt(2, 2), ColorToPixel(ControlTheme().Window));
  box.PaintBox(surface.Canvas(), {100, 21}, true);  // focused: a dotted rectangle around it
  surface.Flush();
  EXPECT_EQ(surface.PixelAt(2, 2), ColorToPixel(ControlTheme().Text));
  EXPECT_EQ(surface.PixelAt(2, 4), ColorToPixel(ControlTheme().Text));
  // A special value shows its caption instead.
  box.Palette().Specials[0] = {true, 0x7F000000, kNoSwatch, u"(None)"};
  box.SetColor(0x7F000000);
  box.PaintBox(surface.Canvas(), {100, 21}, false);
  surface.Flush();
  // An entry without a swatch leaves the window colour here, where an ordinary colour would fill
  // the area.
  EXPECT_EQ(surface.PixelAt(60, 10), ColorToPixel(ControlTheme().Window));
}

// ---- the Customize Colors dialog ----

TEST_F(ColorPalFixture, CustomizeColorsIsDrivenByControlNames) {
  ProgramColorPalette() = {kAutoColor, 0x0000FF, 0x00FF00, 0xFF0000};
  TEditColPalFrm dialog(ProgramColorPalette());
  platform::TForm& form = dialog.Form();
  dialog.Open();
  // Four entries go in and three are listed: the automatic colour cannot be edited and is kept out
  // of the list.
  EXPECT_EQ(form.ItemCount("LstBx"), 3);
  EXPECT_EQ(form.Value("LstBx"), 0);
  EXPECT_EQ(form.Text("LstBx"), "Red");
  EXPECT_FALSE(form.Enabled("UpBtn"));
  EXPECT_TRUE(form.Enabled("DownBtn"));

  struct Step {
    const char* Button;
    std::vector<TColor> Answer;  // what the colour dialog gives (none: cancelled)
    int32_t Select;              // selection set before the click (-2: leave)
    std::vector<TColor> Colors;
    int32_t Selected;
  };
  // Each step continues from the lists and selection left by the one before, so their order
  // matters. For example, moving up takes Lime from 1 to 0, and a later change at 0 turns that
  // entry into 00FFFF. The selection follows the colour that was moved or added.
  const Step steps[] = {
      {"NewBtn", {kOdd}, -2, {0x0000FF, 0x00FF00, 0xFF0000, kOdd}, 3},
      {"NewBtn", {0x00FF00}, -2, {0x0000FF, 0x00FF00, 0xFF0000, kOdd}, 1},  // already listed: selected
      {"NewBtn", {}, -2, {0x0000FF, 0x00FF00, 0xFF0000, kOdd}, 1},          // cancelled
      {"UpBtn", {}, -2, {0x00FF00, 0x0000FF, 0xFF0000, kOdd}, 0},
      {"DownBtn", {}, 2, {0x00FF00, 0x0000FF, kOdd, 0xFF0000}, 3},
      {"EditBtn", {0x00FFFF}, 0, {0x00FFFF, 0x0000FF, kOdd, 0xFF0000}, 0},
      {"DelBtn", {}, 1, {0x00FFFF, kOdd, 0xFF0000}, 1},                     // the next takes the place
      {"DelBtn", {}, 2, {0x00FFFF, kOdd}, 1},                                // the last: the previous
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Button);
    Answers = s.Answer;
    if (s.Select != -2) form.SetValue("LstBx", s.Select);
    EXPECT_TRUE(form.Click(s.Button));
    EXPECT_EQ(dialog.Colors(), s.Colors);
    EXPECT_EQ(form.Value("LstBx"), s.Selected);
  }
  // Change keeps the name the colour was listed under.
  form.SetValue("LstBx", 0);
  EXPECT_EQ(form.Text("LstBx"), "Lime");
  EXPECT_EQ(Started.back(), 0x00FF00u);  // Change starts at the selected colour

  // A double click on an item changes it too.
  Answers = {0x000080};
  // The double click acts on the selected item, which is still the first one.
  form.NotifyDoubleClick("LstBx");
  EXPECT_EQ(dialog.Colors().front(), 0x000080u);

  // Deleting everything leaves only New and Restore enabled.
  while (form.ItemCount("LstBx") > 0) ASSERT_TRUE(form.Click("DelBtn"));
  EXPECT_EQ(form.Value("LstBx"), -1);
  for (const char* name : {"EditBtn", "DelBtn", "UpBtn", "DownBtn"}) EXPECT_FALSE(form.Enabled(name)) << name;
  EXPECT_TRUE(form.Click("RestoreBtn"));
  EXPECT_EQ(dialog.Colors(), DefaultPaletteColors());
  EXPECT_EQ(form.Value("LstBx"), 0);
  // The result gets the automatic colour back in front, so it holds one more entry than the list.
  EXPECT_EQ(dialog.ResultPalette().front(), kAutoColor);
  EXPECT_EQ(dialog.ResultPalette().size(), 73u);
}

TEST_F(ColorPalFixture, RunCustomizeColorsDialogKeepsThePaletteOnCancelAndTakesItOnOK) {
  ProgramColorPalette() = {kAutoColor, 0x0000FF, 0x00FF00};
  // The dialog call blocks until it is closed, so the clicks must be queued beforehand and run
  // while it is open. Active then returns the dialog that is on screen.
  platform::PostTask([] {
    TEditColPalFrm* dialog = TEditColPalFrm::Active();
    ASSERT_NE(dialog, nullptr);
    dialog->Form().Click("DelBtn");
    dialog->Form().Click(platform::kCancelButton);
  });
  EXPECT_FALSE(RunCustomizeColorsDialog());
  // The deletion was made on the dialog's own copy, so cancelling leaves the program palette as it
  // was.
  EXPECT_EQ(ProgramColorPalette(), (std::vector<TColor>{kAutoColor, 0x0000FF, 0x00FF00}));
  Answers = {kOdd};
  platform::PostTask([] {
    TEditColPalFrm* dialog = TEditColPalFrm::Active();
    ASSERT_NE(dialog, nullptr);
    dialog->Form().Click("DelBtn");
    dialog->Form().Click("NewBtn");
    dialog->Form().Click(platform::kOKButton);
  });
  EXPECT_TRUE(RunCustomizeColorsDialog());
  // The first item is selected on opening, so Delete removes red, and the new colour goes to the
  // end.
  EXPECT_EQ(ProgramColorPalette(), (std::vector<TColor>{kAutoColor, 0x00FF00, kOdd}));
  // The palette's Customize button runs the same dialog and rebuilds from its result.
  platform::PostTask([] { TEditColPalFrm::Active()->Form().Click("RestoreBtn"); });
  platform::PostTask([] { TEditColPalFrm::Active()->Form().Click(platform::kOKButton); });
  Pal.BuildButtons();
  Pal.Click(Pal.FindButton(Kind::Customize));
  // The swatch count shows that the buttons were rebuilt from the restored palette; before the
  // click there were two colours in it.
  EXPECT_EQ(CountOf(Kind::Color), 72);
  EXPECT_EQ(Log, "focus changed ");
}

}  // namespace
}  // namespace qlx
