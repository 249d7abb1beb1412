/*
 * Checks an edit field that holds a number as an integer with implied decimals and shows it as
 * text with a separator and a tail. Typed text is parsed into a value and a validity flag, and the
 * validation calls turn a bad entry into a warning. An up-down variant adds stepping by keys and
 * spin buttons. The fixture swaps the global message box backend for a recording one, so the
 * warnings can be read back from its list.
 */
#include "foundation/controls/ValEdit.h"

#include "foundation/forms/MessageDialogs.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

#include <memory>

namespace qlx {
namespace {

// Records the warnings instead of showing them.
class ValEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto boxes = std::make_unique<THeadlessMessageBoxes>();
    // The raw pointer is taken before ownership moves to the installed backend; it stays usable
    // only until TearDown.
    Boxes = boxes.get();
    Previous = InstallMessageBoxBackend(std::move(boxes));
  }
  // Puts the earlier backend back, so later tests do not inherit the recording one.
  void TearDown() override { InstallMessageBoxBackend(std::move(Previous)); }

  // Range of -1000 to 1000 cm in hundredths. The number of decimals is left at its default, which
  // the tables show to be two.
  static void CommaCentimetres(TValEdit& edit) {
    edit.SetDecimalSeparator(u',');
    edit.Min = -100000;
    edit.Max = 100000;
    edit.SetTailString(" cm");
  }

  THeadlessMessageBoxes* Boxes = nullptr;
  std::unique_ptr<IMessageBoxBackend> Previous;
};

TEST_F(ValEditTest, FormatsFixedPointWithSeparatorAndTail) {
  // Value counts units of the last decimal: with two digits 1250 is 12,50, shown as "12,5" because
  // trailing zeros are dropped. 5 is padded to "0,05", and -5 keeps its sign although its whole
  // part is 0. With no digits there is no separator.
  struct Case { int32_t Digits; std::string Tail; int32_t Value; std::string Text; };
  const Case cases[] = {
      {2, "", 1250, "12,5"}, {2, "", 100, "1"},       {2, "", 5, "0,05"},
      {2, "", -5, "-0,05"},  {2, " cm", 1250, "12,5 cm"}, {2, "", 0, "0"},
      {0, "", 150, "150"},   {0, "%", -7, "-7%"},     {3, "", 1234, "1,234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    TValEdit edit;
    edit.SetDecimalSeparator(u',');
    edit.SetSepDigits(c.Digits);
    edit.SetTailString(c.Tail);
    EXPECT_EQ(edit.FormatValue(c.Value), c.Text);
  }
}

TEST_F(ValEditTest, ReadsTypedTextAsTable) {
  // Value is in hundredths, so "1001" reads as 100100 and exceeds the Max of 100000. The tail may
  // be missing, or follow with or without a space. Eleven digits must be rejected, not wrapped
  // into the 32-bit range.
  struct Case { std::string Typed; bool Valid; int32_t Value; };
  const Case cases[] = {
      {"10,5 cm", true, 1050}, {"10,5", true, 1050},    {"10,5cm", true, 1050},
      {"12,345", true, 1234},  // extra decimals are cut, not rounded
      {",5", true, 50},        {"-,5", true, -50},      {"7", true, 700},
      {"12.5", true, 1250},    // a point serves where the locale uses a comma
      {"7 cm  ", true, 700},   {"+3", true, 300},       {"1000", true, 100000},
      {"1001", false, 0},      // above Max
      {"", false, 0},          {"   ", false, 0},      {"abc", false, 0},
      {"1x", false, 0},        {"1,2,3", false, 0},     {"--1", false, 0},
      {"99999999999", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    TValEdit edit;
    CommaCentimetres(edit);
    // A known starting value, so that a rejected entry can be seen to leave it alone.
    edit.SetValue(1);
    edit.SetText(c.Typed);
    EXPECT_EQ(edit.IsValid(), c.Valid);
    // Typing never rewrites the text; an unreadable entry leaves the value as it was.
    EXPECT_EQ(edit.Text(), c.Typed);
    // Blank is a state of its own: even an empty typed text does not set it.
    EXPECT_FALSE(edit.Blank());
    // "1001" is a readable number that fails only on range, and what Value holds after it is
    // deliberately not asserted.
    if (c.Valid) {
      EXPECT_EQ(edit.Value(), c.Value);
    } else if (c.Typed != "1001") {
      EXPECT_EQ(edit.Value(), 1);
    }
  }
}

TEST_F(ValEditTest, DecimalTextToFixedRules) {
  // The result is the number's digits with the separator removed and the decimals filled up to
  // Digits: "12,5" becomes "12" plus "50". A missing whole part becomes 0, hence "050". An empty
  // result means the text is not a number. The no-break space takes two bytes in UTF-8, so the
  // separator has to be matched as a character, not as a byte.
  struct Case { std::string Text; int32_t Digits; char16_t Separator; std::string Fixed; };
  const Case cases[] = {
      {"12,5", 2, u',', "1250"}, {",5", 2, u',', "050"},   {"7", 2, u',', "700"},
      {"-,5", 2, u',', "-050"},  {"1.25", 2, u',', "125"}, {"1,25", 2, u'.', "125"},
      {"3", 0, u',', "3"},       {"x", 2, u',', ""},       {"", 2, u',', ""},
      {"1\xC2\xA0" "5", 2, u'\u00A0', "150"},  // a separator beyond ASCII
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(DecimalTextToFixed(c.Text, c.Digits, c.Separator), c.Fixed);
  }
}

TEST_F(ValEditTest, OtherNumberStylesReadAndWrite) {
  // Letters repeat after 26, so "CC" is 26 + 3 = 29, and mixed letters such as "CD" are invalid.
  // Footnote symbols repeat after four: two daggers are 4 + 2 = 6.
  struct Case { int32_t Style; std::string Text; bool Valid; int32_t Value; };
  const Case cases[] = {
      {NumberStyle::UpperLetter, "C", true, 3},   {NumberStyle::UpperLetter, "CC", true, 29},
      {NumberStyle::UpperLetter, "CD", false, 0}, {NumberStyle::LowerLetter, "aa", true, 27},
      {NumberStyle::UpperRoman, "XIV", true, 14},  {NumberStyle::LowerRoman, "xiv", true, 14},
      {NumberStyle::UpperRoman, "XQ", false, 0},   {NumberStyle::UpperRoman, "", false, 0},
      {NumberStyle::FootnoteSymbols, "*", true, 1},
      {NumberStyle::FootnoteSymbols, "\xE2\x80\xA0\xE2\x80\xA0", true, 6},
      {NumberStyle::FootnoteSymbols, "*\xC2\xA7", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    TValEdit edit;
    edit.NumberStyle = c.Style;
    edit.SetText(c.Text);
    EXPECT_EQ(edit.IsValid(), c.Valid);
    if (c.Valid) {
      EXPECT_EQ(edit.Value(), c.Value);
      // Formatting the value that was read must give back the same text, so reading and writing
      // agree for each style.
      EXPECT_EQ(edit.FormatValue(c.Value), c.Text);
    }
  }
  TValEdit two;
  two.NumberStyle = NumberStyle::DecimalLeadingZero;
  EXPECT_EQ(two.FormatValue(7), "07");
  EXPECT_EQ(two.FormatValue(42), "42");
}

TEST_F(ValEditTest, WarningsNameTheProblemAndFocusTheEdit) {
  TValEdit edit;
  // Without decimals the default bounds print as plain 0 and 100, and "150" lies above them.
  edit.SetSepDigits(0);
  int focused = 0;
  edit.OnFocus = [&] { ++focused; };
  edit.SetText("150");
  EXPECT_FALSE(edit.Validate());
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].Text, "The number must be between 0 and 100.");
  EXPECT_EQ(Boxes->Shown[0].Type, TMsgDlgType::Warning);
  EXPECT_EQ(focused, 1);

  edit.SetText("twelve");
  EXPECT_FALSE(edit.ValidateAndFocus());
  ASSERT_EQ(Boxes->Shown.size(), 2u);
  EXPECT_EQ(Boxes->Shown[1].Text, "The specified number is invalid.");

  // The bounds show as the edit shows numbers.
  TValEdit cm;
  CommaCentimetres(cm);
  cm.Min = 50;
  cm.Max = 1250;
  // Read as 2000 hundredths, above the Max of 1250; the message prints 50 and 1250 through the
  // same format as the field, tail included.
  cm.SetText("20");
  EXPECT_FALSE(cm.Validate());
  EXPECT_EQ(Boxes->Shown.back().Text, "The number must be between 0,5 cm and 12,5 cm.");

  edit.SetText("42");
  EXPECT_TRUE(edit.Validate());
  // Still the two boxes from the first edit and one from the other: a valid entry adds none.
  EXPECT_EQ(Boxes->Shown.size(), 3u);
}

TEST_F(ValEditTest, BlankPassesDialogValidationOnly) {
  TValEdit edit;
  edit.SetValue(50);
  // Attached after SetValue, so the count covers only the blanking and its reversal, neither of
  // which may report a change.
  int changes = 0;
  edit.OnValChange = [&] { ++changes; };
  edit.SetBlank(true);
  EXPECT_EQ(edit.Text(), "");
  // The two checks differ here: ValidateAndFocus accepts a blank field silently, while Validate
  // rejects it with a warning.
  EXPECT_TRUE(edit.ValidateAndFocus());
  EXPECT_TRUE(Boxes->Shown.empty());
  EXPECT_FALSE(edit.Validate());
  EXPECT_EQ(Boxes->Shown.size(), 1u);
  edit.SetBlank(false);
  // Blanking hides the value without losing it, so the text can be rebuilt from 50.
  EXPECT_EQ(edit.Text(), edit.FormatValue(50));
  EXPECT_EQ(changes, 0);
}

TEST_F(ValEditTest, SetValueIgnoresOutOfRangeAndUnchangedValues) {
  TValEdit edit;
  edit.SetSepDigits(0);
  int changes = 0;
  edit.OnValChange = [&] { ++changes; };
  edit.SetValue(40);
  EXPECT_EQ(edit.Text(), "40");
  EXPECT_EQ(changes, 1);
  // Above the default Max of 100, so the call is dropped whole rather than clamped: Value stays 40
  // and no change is reported.
  edit.SetValue(101);
  EXPECT_EQ(edit.Value(), 40);
  edit.SetValue(40);
  EXPECT_EQ(changes, 1);
  // With the check off, a value below Min is taken as it is.
  edit.CheckRange = false;
  edit.SetValue(-5);
  EXPECT_EQ(edit.Text(), "-5");
}

TEST_F(ValEditTest, ParseHandlerReadsAuto) {
  TValEdit edit;
  // Returning true marks the text as read and supplies the number through the reference. Starting
  // from 50 shows that the 0 came from here.
  edit.OnParseText = [](const std::string& text, int32_t& value) {
    if (!IsAutoText(text)) return false;
    value = 0;
    return true;
  };
  edit.SetValue(50);
  edit.SetText("aUTo");
  EXPECT_TRUE(edit.IsValid());
  EXPECT_EQ(edit.Value(), 0);
}

TEST_F(ValEditTest, MeasurementUnitTailAndTwips) {
  TMeasurementUnit before = CurrentMeasurementUnit();
  TValEdit edit;
  // Leaves room for the converted value: 1440 twips are one inch, which in centimetres is 254
  // hundredths and above the default Max of 100.
  edit.Max = 1000000;
  edit.UseMeasurementUnitTail();
  EXPECT_EQ(edit.TailString(), GetUnitSuffix());
  edit.SetValueTwips(1440);
  EXPECT_EQ(edit.Value(), TwipsToUnitHundredths(1440));
  // Compared with the stored value converted back, not with 1440, because rounding to hundredths
  // may lose a few twips.
  EXPECT_EQ(edit.GetValueTwips(), UnitHundredthsToTwips(edit.Value()));
  SetCurrentMeasurementUnit(before);
}

TEST_F(ValEditTest, UpDownSnapsAndSteps) {
  // A step first snaps to a multiple of Increment, then moves by one Increment: 1234 goes to 1200,
  // then 1300 or 1100; -1234 goes to -1200, then up to -1100; 20 goes to 0, then down to -100. The
  // page keys step as the arrows do.
  struct Case { int32_t Start; uint16_t Key; int32_t Expected; };
  const Case cases[] = {
      {1234, platform::Vk::Up, 1300},   {1234, platform::Vk::Down, 1100},
      {-1234, platform::Vk::Up, -1100}, {1234, platform::Vk::Prior, 1300},
      {1234, platform::Vk::Next, 1100}, {9950, platform::Vk::Up, 10000},  // clamped to Max
      {20, platform::Vk::Down, -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Start);
    TUpDownEdit edit;
    edit.Min = -10000;
    edit.Max = 10000;
    edit.Increment = 100;
    edit.SetSepDigits(2);
    edit.SetValue(c.Start);
    EXPECT_TRUE(edit.KeyDown(c.Key));
    EXPECT_EQ(edit.Value(), c.Expected);
  }
  TUpDownEdit edit;
  // False reports that the key was not consumed.
  EXPECT_FALSE(edit.KeyDown(platform::Vk::KeyA));
}

TEST_F(ValEditTest, NewEditShowsItsValueAndSpinSitsBesideIt) {
  TValEdit edit;
  EXPECT_EQ(edit.Text(), "0");
  EXPECT_TRUE(edit.IsValid());
  // The spin button starts one pixel right of the edit, 80 + 1 = 81, ends at 81 + 15 = 96, and
  // shares its top and bottom.
  EXPECT_EQ(TUpDownEdit::SpinBounds({10, 20, 80, 41}, 15), (TRect{81, 20, 96, 41}));
}

TEST_F(ValEditTest, UpDownKeepsALeadingPlus) {
  TUpDownEdit edit;
  edit.SetSepDigits(0);
  edit.Increment = 1;
  int steps = 0;
  edit.OnStep = [&] { ++steps; };
  edit.SetText("+5");
  EXPECT_EQ(edit.Value(), 5);
  // The new text is not simply the formatted 6: the sign typed by the user is carried over, and
  // each spin calls OnStep once.
  edit.SpinUp();
  EXPECT_EQ(edit.Text(), "+6");
  EXPECT_EQ(edit.Value(), 6);
  edit.SpinDown();
  EXPECT_EQ(edit.Text(), "+5");
  EXPECT_EQ(steps, 2);
}

}  // namespace
}  // namespace qlx
