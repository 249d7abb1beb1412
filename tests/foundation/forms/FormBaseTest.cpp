#include "foundation/forms/FormBase.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "foundation/environment/ScreenUtilities.h"
#include "foundation/startup/WindowingStartup.h"
#include "platform/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

namespace FormResult = platform::FormResult;
using platform::kApplyButton;
using platform::kCancelButton;
using platform::kOKButton;

// A small standard dialog: a width in an edit that must be a number from 1 to 100.
platform::TFormSpec WidthDialogSpec(uint8_t buttons = DlgButtonSet::OK | DlgButtonSet::Cancel) {
  platform::TFormSpec spec;
  spec.Name = "WidthDlg";
  spec.Caption = "Width";
  spec.ClientSize = {300, 120};
  spec.Buttons = buttons;
  spec.Controls.push_back({.Name = "WidthLbl", .Kind = platform::TControlKind::Label, .Caption = "&Width:"});
  spec.Controls.push_back({.Name = "WidthEdt", .Kind = platform::TControlKind::Edit, .Caption = "10"});
  spec.Controls.push_back({.Name = "NameEdt", .Kind = platform::TControlKind::Edit});
  return spec;
}

class TWidthDialog : public TStdDlgForm {
 public:
  explicit TWidthDialog(const platform::TFormSpec& spec = WidthDialogSpec()) : TStdDlgForm(spec) {
    AddValEdit([this] {
      const std::string text = Form().Text("WidthEdt");
      const bool ok = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos &&
                      text.size() < 4 && std::stoi(text) >= 1 && std::stoi(text) <= 100;
      if (!ok) Form().FocusControl("WidthEdt");
      return ok;
    });
  }

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override {
    TStdDlgForm::ButtonClick(button, kind);
    Clicks.push_back(kind);
    if (ModalResult() == FormResult::OK && !ValidateValEdits()) SetModalResult(FormResult::None);
    if (kind == TDlgButtonKind::Apply && ModalResult() == FormResult::OK && KeepOpenOnApply) {
      ++Applied;
      SetModalResult(FormResult::None);
    }
    if (kind == TDlgButtonKind::Cancel && RefuseCancel) SetModalResult(FormResult::None);
    if (kind == TDlgButtonKind::Cancel && CloseKeepsChanges) SetModalResult(FormResult::OK);
  }

  std::vector<TDlgButtonKind> Clicks;
  int Applied = 0;
  bool KeepOpenOnApply = false;
  bool RefuseCancel = false;
  bool CloseKeepsChanges = false;
};

class FormBaseTest : public ::testing::Test {
 protected:
  void SetUp() override { StartWindowing(TWindowingMode::Headless); }
  void TearDown() override {
    SetUIFontHeight(kDesignFontHeight);
    SetHelpTopicViewer(nullptr);
  }
};

// The row's sizes follow the interface font; the row ends RightMargin from the right edge
// with the buttons in kind order.
TEST_F(FormBaseTest, ButtonRowIsLaidOutAndScaled) {
  struct TCase {
    int32_t FontHeight;
    TSize Client;  // the scaled client size
    int32_t Width, Height, Right, Bottom, Gap;
  };
  const TCase cases[] = {
      {13, {300, 120}, 74, 22, 8, 8, 6},
      {12, {300, 120}, 74, 22, 8, 8, 6},   // never scaled down
      {16, {369, 148}, 91, 27, 10, 10, 7},  // MulDiv(n, 16, 13)
      {26, {600, 240}, 148, 44, 16, 16, 12},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FontHeight);
    SetUIFontHeight(c.FontHeight);
    TWidthDialog dialog;
    ASSERT_EQ(dialog.Form().ClientSize(), c.Client);
    const int32_t top = c.Client.Height - c.Bottom - c.Height;
    const int32_t cancelLeft = c.Client.Width - c.Right - c.Width;
    const int32_t okLeft = cancelLeft - c.Gap - c.Width;
    EXPECT_EQ(dialog.Form().ControlBounds(kOKButton), (TRect{okLeft, top, okLeft + c.Width, top + c.Height}));
    EXPECT_EQ(dialog.Form().ControlBounds(kCancelButton),
              (TRect{cancelLeft, top, cancelLeft + c.Width, top + c.Height}));
    EXPECT_FALSE(dialog.Form().Visible(kApplyButton));
    EXPECT_EQ(dialog.DlgButtons().Button(TDlgButtonKind::Apply), nullptr);
  }
  // At the design font a 300-pixel client puts OK at 138 and Cancel at 218, 30 above the bottom.
  SetUIFontHeight(kDesignFontHeight);
  TWidthDialog dialog;
  EXPECT_EQ(dialog.Form().ControlBounds(kOKButton), (TRect{138, 90, 212, 112}));
  EXPECT_EQ(dialog.Form().ControlBounds(kCancelButton), (TRect{218, 90, 292, 112}));
}

TEST_F(FormBaseTest, RowsOfOtherButtonSets) {
  {
    TWidthDialog dialog(WidthDialogSpec(DlgButtonSet::Cancel));
    EXPECT_FALSE(dialog.Form().Visible(kOKButton));
    EXPECT_EQ(dialog.Form().ControlBounds(kCancelButton), (TRect{218, 90, 292, 112}));
  }
  {
    TWidthDialog dialog(WidthDialogSpec(DlgButtonSet::OK | DlgButtonSet::Apply | DlgButtonSet::Cancel));
    EXPECT_EQ(dialog.Form().ControlBounds(kOKButton).Left, 58);
    EXPECT_EQ(dialog.Form().ControlBounds(kApplyButton).Left, 138);
    EXPECT_EQ(dialog.Form().ControlBounds(kCancelButton).Left, 218);
    EXPECT_EQ(dialog.Form().Text(kApplyButton), "Apply");
    // A dialog that changes its row builds it again.
    dialog.DlgButtons().Buttons = DlgButtonSet::OK;
    dialog.DlgButtons().CreateButtons();
    EXPECT_FALSE(dialog.Form().Visible(kCancelButton));
    EXPECT_FALSE(dialog.Form().Visible(kApplyButton));
    EXPECT_EQ(dialog.Form().ControlBounds(kOKButton).Left, 218);
  }
  {
    // A form sized by its rows gets room for the button row below them.
    platform::TFormSpec spec = WidthDialogSpec();
    spec.ClientSize.Height = 0;
    TWidthDialog dialog(spec);
    const TRect name = dialog.Form().ControlBounds("NameEdt");
    const TRect ok = dialog.Form().ControlBounds(kOKButton);
    EXPECT_EQ(ok.Top, name.Bottom + 6);
    EXPECT_EQ(ok.Bottom, dialog.Form().ClientSize().Height - 8);
  }
}

// The captions come from the shared caption table; a dialog may call its Cancel "Close".
TEST_F(FormBaseTest, CaptionsFromTheSharedTable) {
  TWidthDialog dialog;
  EXPECT_EQ(dialog.Form().Text(kOKButton), "OK");
  EXPECT_EQ(dialog.Form().Text(kCancelButton), "Cancel");
  const std::string saved = MsgDlgButtonCaptions[MsgDlgKind::OK];
  MsgDlgButtonCaptions[MsgDlgKind::OK] = "Accept";
  dialog.DlgButtons().SetCaption(TDlgButtonKind::Cancel, "Close");
  dialog.DlgButtons().CreateButtons();
  MsgDlgButtonCaptions[MsgDlgKind::OK] = saved;
  EXPECT_EQ(dialog.Form().Text(kOKButton), "Accept");
  EXPECT_EQ(dialog.Form().Text(kCancelButton), "Close");
}

TEST_F(FormBaseTest, OKVetoedByValidationKeepsTheDialogOpen) {
  TWidthDialog dialog;
  dialog.Open();
  dialog.Form().SetText("WidthEdt", "500");
  dialog.Form().FocusControl("NameEdt");
  ASSERT_TRUE(dialog.Form().Click(kOKButton));
  EXPECT_TRUE(dialog.IsOpen());
  EXPECT_EQ(dialog.ModalResult(), FormResult::None);
  EXPECT_EQ(dialog.Form().FocusedControl(), "WidthEdt");
  EXPECT_EQ(dialog.DlgButtons().LastClicked, uint8_t(TDlgButtonKind::OK));
  dialog.Form().SetText("WidthEdt", "50");
  ASSERT_TRUE(dialog.Form().Click(kOKButton));
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_EQ(dialog.Form().Result(), FormResult::OK);
  EXPECT_EQ(dialog.Clicks, (std::vector{TDlgButtonKind::OK, TDlgButtonKind::OK}));
}

// A double click that confirms goes through ButtonClick without a button, and is validated
// the same way.
TEST_F(FormBaseTest, ConfirmWithoutAButton) {
  TWidthDialog dialog;
  dialog.Open();
  dialog.Form().SetText("WidthEdt", "x");
  dialog.Confirm();
  EXPECT_TRUE(dialog.IsOpen());
  dialog.Form().SetText("WidthEdt", "7");
  dialog.Confirm();
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_EQ(dialog.Form().Result(), FormResult::OK);
  EXPECT_EQ(dialog.DlgButtons().LastClicked, kNoDlgButton);
}

TEST_F(FormBaseTest, Apply) {
  {
    // Apply answers OK, so a dialog that does nothing about it closes as with OK.
    TWidthDialog dialog(WidthDialogSpec(DlgButtonSet::OK | DlgButtonSet::Apply | DlgButtonSet::Cancel));
    dialog.Open();
    ASSERT_TRUE(dialog.Form().Click(kApplyButton));
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.Form().Result(), FormResult::OK);
  }
  {
    TWidthDialog dialog(WidthDialogSpec(DlgButtonSet::OK | DlgButtonSet::Apply | DlgButtonSet::Cancel));
    dialog.KeepOpenOnApply = true;
    dialog.Open();
    dialog.Form().SetText("WidthEdt", "0");
    ASSERT_TRUE(dialog.Form().Click(kApplyButton));  // invalid: nothing applied
    EXPECT_EQ(dialog.Applied, 0);
    dialog.Form().SetText("WidthEdt", "12");
    ASSERT_TRUE(dialog.Form().Click(kApplyButton));
    EXPECT_EQ(dialog.Applied, 1);
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_EQ(dialog.DlgButtons().LastClicked, uint8_t(TDlgButtonKind::Apply));
    ASSERT_TRUE(dialog.Form().Click(kCancelButton));
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.Form().Result(), FormResult::Cancel);
  }
}

// The close box runs the dialog's Cancel logic once; a Cancel that the dialog refuses keeps
// it open, and a Cancel button clicked last lets the close through at once.
TEST_F(FormBaseTest, CloseBoxIsRoutedThroughCancel) {
  {
    TWidthDialog dialog;
    dialog.Open();
    dialog.Form().SetText("WidthEdt", "bad");  // Cancel never validates
    dialog.Form().CloseBox();
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.Form().Result(), FormResult::Cancel);
    EXPECT_EQ(dialog.Clicks, (std::vector{TDlgButtonKind::Cancel}));
  }
  {
    TWidthDialog dialog;
    dialog.RefuseCancel = true;
    dialog.Open();
    dialog.Form().CloseBox();
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_EQ(dialog.Clicks, (std::vector{TDlgButtonKind::Cancel}));
    ASSERT_TRUE(dialog.Form().Click(kCancelButton));
    EXPECT_TRUE(dialog.IsOpen());
    dialog.Form().CloseBox();  // Cancel was the last button: no second Cancel click
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.Form().Result(), FormResult::Cancel);
    EXPECT_EQ(dialog.Clicks, (std::vector{TDlgButtonKind::Cancel, TDlgButtonKind::Cancel}));
  }
  {
    // A "Close" that keeps the changes ends the dialog with OK, from the close box too.
    TWidthDialog dialog;
    dialog.CloseKeepsChanges = true;
    dialog.Open();
    dialog.Form().CloseBox();
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.Form().Result(), FormResult::OK);
  }
  {
    // Without a Cancel button the close box simply cancels.
    TWidthDialog dialog(WidthDialogSpec(DlgButtonSet::OK));
    dialog.Open();
    dialog.Form().CloseBox();
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.Form().Result(), FormResult::Cancel);
    EXPECT_TRUE(dialog.Clicks.empty());
  }
}

TEST_F(FormBaseTest, F1ReportsTheHelpTopic) {
  std::vector<uint32_t> shown;
  SetHelpTopicViewer([&](uint32_t topic) { shown.push_back(topic); });
  TWidthDialog plain;
  EXPECT_EQ(plain.HelpTopic(), 0u);
  EXPECT_FALSE(plain.Form().HasHelpButton());
  plain.Form().Help();
  EXPECT_TRUE(shown.empty());

  TWidthDialog dialog;
  dialog.SetHelpTopic(37400);
  EXPECT_TRUE(dialog.Form().HasHelpButton());
  dialog.Open();
  dialog.Form().Help();
  EXPECT_EQ(shown, (std::vector<uint32_t>{37400}));
  EXPECT_TRUE(dialog.IsOpen());

  // A topic given in the description works the same way.
  platform::TFormSpec spec = WidthDialogSpec();
  spec.HelpContext = 1200;
  TWidthDialog described(spec);
  EXPECT_TRUE(described.Form().HasHelpButton());
  described.ShowHelp();
  EXPECT_EQ(shown, (std::vector<uint32_t>{37400, 1200}));
}

TEST_F(FormBaseTest, CentredOnTheWorkArea) {
  struct TCase {
    TSize Size;
    TRect Area;
    TPoint Expected;
  };
  const TCase cases[] = {
      {{300, 120}, {0, 0, 1920, 1040}, {810, 460}},
      {{300, 120}, {1920, 30, 3200, 1024}, {2410, 467}},
      {{2000, 1200}, {0, 0, 1920, 1040}, {0, 0}},  // larger than the area: its corner
      {{301, 121}, {0, 0, 800, 600}, {249, 239}},
  };
  for (const TCase& c : cases) EXPECT_EQ(CenteredPosition(c.Size, c.Area), c.Expected);

  const TRect area = GetMainWindowWorkArea();
  ASSERT_FALSE(area.IsEmpty());  // the off-screen platform has one screen
  TWidthDialog dialog;
  dialog.Open();
  EXPECT_EQ(dialog.Form().ScreenPosition(), CenteredPosition(dialog.Form().ClientSize(), area));
}

TEST_F(FormBaseTest, RunModalFormIsTrueForOK) {
  // The modal loop is ended from inside by a posted task, as a user's click would.
  TWidthDialog* running = nullptr;
  struct TAutoOK : TWidthDialog {
    explicit TAutoOK(TWidthDialog*& self) { self = this; }
  };
  platform::PostTask([&] { running->Form().Click(kOKButton); });
  EXPECT_TRUE(RunModalForm<TAutoOK>(running));
  platform::PostTask([&] { running->Form().Click(kCancelButton); });
  EXPECT_FALSE(RunModalForm<TAutoOK>(running));
}

}  // namespace
}  // namespace qlx
