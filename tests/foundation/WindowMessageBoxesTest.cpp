/*
 * Checks how a message box request becomes a layout and how the form built from that layout
 * behaves. MessageBoxLayoutFor settles the caption, the icon, the button order and the result of
 * closing the box. BuildMessageBoxForm turns this into a form whose buttons are addressed by their
 * position in the layout. The modal test posts its clicks before showing the form, since ShowModal
 * returns only once the box has been answered.
 */
#include "foundation/WindowMessageBoxes.h"

#include "platform/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

std::vector<std::string> Captions(const platform::TMessageBoxLayout& layout) {
  std::vector<std::string> out;
  for (const auto& b : layout.Buttons) out.push_back(b.Caption);
  return out;
}

TEST(WindowMessageBoxesTest, LayoutFollowsTypeAndButtonSet) {
  TMessageBoxRequest request;
  request.Text = "Save changes?";
  request.Type = TMsgDlgType::Confirm;
  request.Buttons = MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Cancel;
  platform::TMessageBoxLayout layout = MessageBoxLayoutFor(request);
  EXPECT_EQ(layout.Caption, "Confirm");
  EXPECT_EQ(layout.Icon, platform::TMessageBoxIcon::Question);
  EXPECT_EQ(Captions(layout), (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
  EXPECT_EQ(layout.Buttons[1].Result, ModalResult::No);
  EXPECT_EQ(layout.CancelResult, ModalResult::Cancel);

  // The request is reused, so whatever is not set again carries over. Its own caption now wins
  // over the one derived from the type. The buttons come out in the layout's order, not in the
  // order written here: YesToAll is named first but stands last.
  request.Type = TMsgDlgType::Error;
  request.Caption = "Printing";
  request.Buttons = MsgDlgButtons::YesToAll | MsgDlgButtons::NoToAll | MsgDlgButtons::All |
                    MsgDlgButtons::Abort | MsgDlgButtons::Retry | MsgDlgButtons::Ignore;
  layout = MessageBoxLayoutFor(request);
  EXPECT_EQ(layout.Caption, "Printing");
  EXPECT_EQ(layout.Icon, platform::TMessageBoxIcon::Error);
  EXPECT_EQ(Captions(layout), (std::vector<std::string>{"&Abort", "&Retry", "&Ignore", "&All",
                                                        "N&o to All", "Yes to &All"}));

  request.Buttons = 0;  // no button at all: the box still offers OK
  layout = MessageBoxLayoutFor(request);
  EXPECT_EQ(Captions(layout), std::vector<std::string>{"OK"});
  EXPECT_EQ(layout.CancelResult, ModalResult::OK);
}

TEST(WindowMessageBoxesTest, TheBoxAnswersWithTheButtonPressed) {
  TMessageBoxRequest request;
  request.Text = "The file <a.txt> is read-only.\nSave it under another name?";
  request.Type = TMsgDlgType::Warning;
  // There is no Cancel in this set, so the close box has to answer with No, as the third case
  // expects.
  request.Buttons = MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Help;
  const platform::TMessageBoxLayout layout = MessageBoxLayoutFor(request);
  struct TCase {
    const char* What;
    std::string Button;  // empty: the close box
    int Expected;
  };
  const TCase cases[] = {
      {"Yes", platform::MessageButtonName(0), ModalResult::Yes},
      {"No", platform::MessageButtonName(1), ModalResult::No},
      {"close box", "", ModalResult::No},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    std::unique_ptr<platform::TForm> box = platform::BuildMessageBoxForm(layout);
    // Text is shown as it stands, never as markup.
    EXPECT_EQ(box->Text(platform::kMessageTextName), request.Text);
    // Help stands third in the layout, which makes index 2 the right target for the click below.
    EXPECT_EQ(box->Text(platform::MessageButtonName(2)), "&Help");
    // Queued first because ShowModal blocks; the task runs while the box is open. The references
    // it captures stay valid, as box and c outlive the ShowModal call.
    platform::PostTask([&] {
      box->Click(platform::MessageButtonName(2));  // Help leaves the box open
      if (c.Button.empty()) box->CloseBox();
      else box->Click(c.Button);
    });
    EXPECT_EQ(box->ShowModal(), c.Expected);
  }
}

TEST(WindowMessageBoxesTest, LongTextWrapsAndButtonsStayInside) {
  TMessageBoxRequest request;
  // The run of 300 letters has no space to break at, so wrapping between words alone would push
  // the text past the form's right edge.
  request.Text = std::string(60, 'w') + " " + std::string(300, 'x') + " words words words words";
  request.Buttons = MsgDlgButtons::OK;
  std::unique_ptr<platform::TForm> box = platform::BuildMessageBoxForm(MessageBoxLayoutFor(request));
  const TRect text = box->ControlBounds(platform::kMessageTextName);
  const TRect ok = box->ControlBounds(platform::MessageButtonName(0));
  EXPECT_LE(text.Right, box->ClientSize().Width);
  EXPECT_GT(text.Height(), 20);  // more than one line
  EXPECT_GE(ok.Top, text.Bottom);
  EXPECT_LE(ok.Bottom, box->ClientSize().Height);
}

}  // namespace
}  // namespace qlx
