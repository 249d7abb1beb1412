// The small dialogs the Options dialog opens: the font sizes list (a half point slots in,
// a size listed already is only selected, the last size stays, the default comes back), the
// plain-text save choice (the dialog each time keeps the line ends) and the default zoom (the
// box starts at 100%, a fit stores its code, an invalid percentage keeps the dialog open) and
// the optional messages (a cleared box assumes an answer the message offers, never Cancel);
// and the Zoom dialog, which zooms the document at once and gives the first zoom back.
#include "engine/model/document/Doc.h"
#include "foundation/controls/ListBoxControl.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/options/DefaultZoomDialog.h"
#include "ui/dialogs/options/FontSizesDialog.h"
#include "ui/dialogs/options/OptionalMessagesDialog.h"
#include "ui/dialogs/options/PlainTextSettingsDialog.h"
#include "ui/dialogs/options/ZoomDialog.h"
#include "ui/document/files/DocDispatcher.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class OptionsSubDialogsTest : public test::THeadlessShellTest {};

TEST_F(OptionsSubDialogsTest, FontSizesKeepOrderAndAtLeastOneSize) {
  TFontSizesForm form(DefaultFontSizes());
  platform::TForm& f = form.Form();
  EXPECT_FALSE(f.Enabled("DefaultBtn"));
  f.SetText("SizeEdt", "10.5");
  form.AddTypedSize();
  const std::vector<int32_t> withHalf = {16, 18, 20, 21, 22, 24, 28, 32, 36, 40, 44, 48, 52, 56, 72, 96, 144};
  EXPECT_EQ(form.Sizes(), withHalf);
  EXPECT_EQ(f.Text("SizesLstBx"), "10.5");
  EXPECT_TRUE(f.Enabled("DefaultBtn"));
  f.SetText("SizeEdt", "10");
  form.AddTypedSize();
  EXPECT_EQ(form.Sizes(), withHalf) << "a listed size is not added twice";
  EXPECT_EQ(f.Value("SizesLstBx"), 2);

  TFontSizesForm single({24});
  single.RemoveSelected();
  EXPECT_EQ(single.Sizes(), std::vector<int32_t>{24});
  ASSERT_FALSE(Boxes->Shown.empty());
  EXPECT_EQ(Boxes->Shown.back().Text, "Font sizes must include at least one item.");
  single.RestoreDefault();
  EXPECT_EQ(single.Sizes(), DefaultFontSizes());
  EXPECT_EQ(FontSizeText(21), "10.5");
}

TEST_F(OptionsSubDialogsTest, PlainTextChoiceStoresEncodingAndLineEnds) {
  TPlainTextSettingsForm asking(-1, 2);
  EXPECT_EQ(asking.Form().Value("EncodingCmbBx"), 1) << "UTF-8 with its mark is offered first";
  EXPECT_FALSE(asking.Form().Enabled("EncodingCmbBx"));
  EXPECT_EQ(asking.Encoding(), -1);
  asking.Form().Click("AlwaysRadBtn");
  EXPECT_TRUE(asking.Form().Enabled("LineEndCmbBx"));
  asking.Form().SetValue("EncodingCmbBx", 6);
  EXPECT_EQ(asking.Encoding(), 6);
  EXPECT_EQ(asking.LineEnd(), 2);
}

TEST_F(OptionsSubDialogsTest, DefaultZoomBoxFitsAndValidation) {
  TDefaultZoomForm form(0);
  platform::TForm& f = form.Form();
  EXPECT_FALSE(f.Enabled("PercentEdt"));
  f.Click("AlwaysChkBx");
  EXPECT_EQ(form.Zoom(), 100);
  EXPECT_EQ(f.Value("Zoom100RadBtn"), 1);
  f.Click("WholePagesRadBtn");
  EXPECT_EQ(form.Zoom(), kZoomWholePages);
  EXPECT_EQ(f.Text("PercentEdt"), "") << "a fit shows no percentage";
  f.SetText("PercentEdt", "150");
  EXPECT_EQ(form.Zoom(), 150);
  f.SetText("PercentEdt", "5");
  form.ButtonClick(nullptr, TDlgButtonKind::OK);
  EXPECT_EQ(form.ModalResult(), platform::FormResult::None) << "5% is refused";
  f.Click("AlwaysChkBx");
  EXPECT_EQ(form.Zoom(), 0);
}

TEST_F(OptionsSubDialogsTest, ClearingAMessageAssumesAnAllowedAnswer) {
  const struct {
    uint8_t Message;
    uint8_t Stored;  // before the box is cleared
    uint8_t Want;
  } cases[] = {
      {21, 0, 0x82},     // OK alone: OK assumed
      {5, 0, 0x81},      // No and Ignore: No, the first allowed
      {3, 0x01, 0x81},   // a stored No is kept
      {3, 0x03, 0x80},   // Cancel is never assumed: Yes instead
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Message));
    TOptionalAnswers answers{};
    answers[c.Message] = c.Stored;
    TOptionalMessagesForm form(answers);
    int32_t row = 0;
    while (TOptionalMessagesForm::MessageOfRow(row) != c.Message) ++row;
    form.Form().SetValue("MsgLstBx", row);
    form.List().Checks().ToggleState(row);
    EXPECT_EQ(form.Answers()[c.Message], c.Want);
    EXPECT_TRUE(form.Form().Visible("AnswerCmbBx"));
    form.List().Checks().ToggleState(row);
    EXPECT_EQ(form.Answers()[c.Message], 0) << "checked again, the message is shown";
  }
  EXPECT_EQ(OptionalMessageListText(4), "Quillora has found Safe Copies (#). Restore documents?");
  EXPECT_EQ(AssumableAnswers(3), (std::vector<uint8_t>{0, 1}));
}

TEST_F(OptionsSubDialogsTest, ZoomAppliesAtOnceAndCancelGivesTheFirstZoomBack) {
  TDoc* doc = GetActiveDoc();
  ASSERT_NE(doc, nullptr);
  const int32_t percent = doc->Zoom(), fit = doc->ZoomKind;
  TZoomForm form(*doc);
  platform::TForm& f = form.Form();
  f.Click("Zoom200RadBtn");
  EXPECT_EQ(doc->Zoom(), 200);
  EXPECT_EQ(doc->ZoomKind, 0);
  f.Click("WholePagesRadBtn");
  EXPECT_EQ(doc->ZoomKind, 3);
  EXPECT_EQ(f.Value("Zoom200RadBtn"), 0) << "a percentage button is checked only without a fit";
  f.SetText("PercentEdt", "150");
  EXPECT_EQ(doc->Zoom(), 150);
  EXPECT_EQ(doc->ZoomKind, 0);
  form.RestoreStartZoom();
  EXPECT_EQ(doc->Zoom(), percent);
  EXPECT_EQ(doc->ZoomKind, fit);
}

}  // namespace
}  // namespace qlx
