/*
 * Checks message boxes in two stages: the layout computed from a request, and the form that shows
 * this layout and returns an answer. Most tests fill a TMessageBoxRequest, turn it into a layout,
 * then open a TMessageBoxForm on it and compare what the form shows and answers with what the
 * layout says. Showing a box blocks until it is answered, so the simulated input is posted to the
 * message loop before the box opens. The fixture near the end installs the window backend behind
 * OptionalMessageDlg, and so has to save and restore the shared options and the previous backend
 * around each test.
 */
#include "foundation/forms/WindowMessageBoxes.h"

#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionalMessages.h"
#include "platform/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qlx {
namespace {

using platform::TDialogKey;
using platform::TMessageBoxForm;
using platform::TMessageBoxFormAnswer;

// Button sets are bit flags joined with |, while MsgDlgKind, used for DefaultButton and
// LastButton, names a single button. The two are not interchangeable.
constexpr uint16_t kYes = MsgDlgButtons::Yes;
constexpr uint16_t kNo = MsgDlgButtons::No;
constexpr uint16_t kOK = MsgDlgButtons::OK;
constexpr uint16_t kCancel = MsgDlgButtons::Cancel;

// Keeps the order of layout.Buttons, so comparing the result checks the order of the row as well
// as which buttons it holds.
std::vector<std::string> Captions(const platform::TMessageBoxLayout& layout) {
  std::vector<std::string> out;
  for (const auto& b : layout.Buttons) out.push_back(b.Caption);
  return out;
}

// Leaves the caption, default button, last button and optional message id at their defaults; a
// test that depends on one of them sets it on the returned request.
TMessageBoxRequest Request(uint16_t buttons, TMsgDlgType type = TMsgDlgType::Confirm) {
  TMessageBoxRequest request;
  request.Text = "Save the changes to the document?";
  request.Type = type;
  request.Buttons = buttons;
  return request;
}

// Shows the box and lets `act` answer it from the message loop.
TMessageBoxFormAnswer ShowAndAnswer(TMessageBoxForm& box, const std::function<void(TMessageBoxForm&)>& act) {
  // Posting has to come first, because ShowModal returns only once the box is answered. Capturing
  // by reference works since the task runs inside ShowModal, while box and act are still alive.
  platform::PostTask([&] { act(box); });
  return box.ShowModal();
}

// The index of the button that shows the caption, -1 when none does.
int IndexOf(const platform::TMessageBoxLayout& layout, const std::string& caption) {
  for (size_t i = 0; i < layout.Buttons.size(); ++i)
    if (layout.Buttons[i].Caption == caption) return static_cast<int>(i);
  return -1;
}

TEST(WindowMessageBoxesTest, LayoutFollowsTypeAndButtonSet) {
  TMessageBoxRequest request;
  request.Text = "Save changes?";
  request.Type = TMsgDlgType::Confirm;
  request.Buttons = MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Cancel;
  platform::TMessageBoxLayout layout = MessageBoxLayoutFor(request);
  // No caption was given, so the title comes from the message type. The second request below sets
  // one, and it replaces the title for Error.
  EXPECT_EQ(layout.Caption, "Confirm");
  EXPECT_EQ(layout.Icon, platform::TMessageBoxIcon::Question);
  EXPECT_EQ(Captions(layout), (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
  EXPECT_EQ(layout.Buttons[1].Result, ModalResult::No);
  EXPECT_EQ(layout.CancelResult, ModalResult::Cancel);

  request.Type = TMsgDlgType::Error;
  request.Caption = "Printing";
  // The flags are named in a different order from the captions expected below: YesToAll comes
  // first here but its button comes last. The row follows the layout's own order, since a set of
  // bits carries none.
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
  // With OK as the sole button, closing the box has to answer OK, as there is no Cancel or No to
  // fall back on.
  EXPECT_EQ(layout.CancelResult, ModalResult::OK);
}

TEST(WindowMessageBoxesTest, BoxesCentreOnTheMainWindowsMonitor) {
  // The primary monitor on the left, a second one to its right and a little higher.
  const std::vector<platform::TMonitor> monitors = {
      {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
      {{1920, -200, 3200, 824}, {1920, -200, 3200, 824}, false},
  };
  // Differs from both work areas, so a result equal to it can only have come from the fallback and
  // not from a monitor.
  const TRect fallback{0, 0, 800, 600};
  // The monitor holding most of the main window wins. The window from x = 1800 to 2600 has 120
  // pixels on the primary and 680 on the second, so the second is chosen although its left edge
  // lies on the primary. Without a main window the primary is used. The expected value is the work
  // area, which on the primary ends at 1040 and not at 1080.
  const struct {
    const char* Name;
    std::optional<TRect> MainWindow;
    TRect Area;
  } cases[] = {
      {"main window on the second monitor", TRect{2000, 0, 2800, 600}, monitors[1].WorkArea},
      {"mostly on the second", TRect{1800, 0, 2600, 600}, monitors[1].WorkArea},
      {"on the primary", TRect{100, 100, 900, 700}, monitors[0].WorkArea},
      {"no main window yet", std::nullopt, monitors[0].WorkArea},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MessageBoxMonitorArea(monitors, c.MainWindow, fallback), c.Area);
  }
  EXPECT_EQ(MessageBoxMonitorArea({}, TRect{0, 0, 10, 10}, fallback), fallback) << "headless";

  const platform::TMessageBoxLayout layout = MessageBoxLayoutOn(Request(kYes | kNo), monitors[1].WorkArea);
  // Stops here when no position was set, because the comparisons below would then mean nothing.
  ASSERT_TRUE(layout.HasPosition);
  const TRect& area = monitors[1].WorkArea;
  // The centre of this area is x = 2560, y = 312. A box centred on the primary would sit near 960,
  // 520, far outside the tolerance of 40.
  EXPECT_NEAR(layout.Position.X + layout.ClientSize.Width / 2, (area.Left + area.Right) / 2, 40) << "a frame may take a few pixels";
  EXPECT_NEAR(layout.Position.Y + layout.ClientSize.Height / 2, (area.Top + area.Bottom) / 2, 40);
}

TEST(WindowMessageBoxesTest, TheBoxAnswersWithTheButtonPressed) {
  TMessageBoxRequest request;
  request.Text = "The file <a.txt> is read-only.\nSave it under another name?";
  request.Type = TMsgDlgType::Warning;
  request.Buttons = MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Help;
  const platform::TMessageBoxLayout layout = MessageBoxLayoutFor(request);
  struct TCase {
    const char* What;
    std::string Button;  // empty: the close box
    int Expected;
    // Index of the button pressed, or -1 when the box was closed without one. This tells the close
    // box from a click on No, as both give ModalResult::No here.
    int ExpectedButton;
  };
  const TCase cases[] = {
      {"Yes", platform::MessageButtonName(0), ModalResult::Yes, 0},
      {"No", platform::MessageButtonName(1), ModalResult::No, 1},
      {"close box", "", ModalResult::No, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case opens a fresh form, since a form is used up by its answer; the layout is only read
    // and can be shared.
    TMessageBoxForm box(layout);
    // Text is shown as it stands, never as markup.
    EXPECT_EQ(box.Form().Text(platform::kMessageTextName), request.Text);
    EXPECT_EQ(box.Form().Text(platform::MessageButtonName(2)), "&Help");
    const TMessageBoxFormAnswer answer = ShowAndAnswer(box, [&](TMessageBoxForm& b) {
      // If Help did close the box, the answer would carry index 2 and the checks on the result and
      // the button would fail.
      b.Form().Click(platform::MessageButtonName(2));  // Help leaves the box open
      if (c.Button.empty()) b.Form().CloseBox();
      else b.Form().Click(c.Button);
    });
    EXPECT_EQ(answer.Result, c.Expected);
    EXPECT_EQ(answer.Button, c.ExpectedButton);
    EXPECT_FALSE(answer.ByDialogKey);
  }
}

TEST(WindowMessageBoxesTest, LongTextWrapsAndButtonsStayInside) {
  TMessageBoxRequest request;
  // The run of 300 letters has no space to break at, so wrapping between words alone is not enough
  // to keep the text within the width of the box.
  request.Text = std::string(60, 'w') + " " + std::string(300, 'x') + " words words words words";
  request.Buttons = MsgDlgButtons::OK;
  TMessageBoxForm box(MessageBoxLayoutFor(request));
  const TRect text = box.Form().ControlBounds(platform::kMessageTextName);
  const TRect ok = box.Form().ControlBounds(platform::MessageButtonName(0));
  EXPECT_LE(text.Right, box.Form().ClientSize().Width);
  EXPECT_GT(text.Height(), 20);  // more than one line
  // Together with the next check this fixes the vertical order: text, then button, then the lower
  // edge of the client area.
  EXPECT_GE(ok.Top, text.Bottom);
  EXPECT_LE(ok.Bottom, box.Form().ClientSize().Height);
}

TEST(WindowMessageBoxesTest, TheFormPlacesWhatTheRulesComputed) {
  TMessageBoxRequest request = Request(kYes | kNo | kCancel);
  // Zero is a valid id, not a mark for "none": setting it is what adds the check box and the
  // explanation. The plain box at the end of this test leaves the id unset and gets neither.
  request.OptionalMsgId = 0;
  const platform::TMessageBoxLayout layout = MessageBoxLayoutFor(request);
  TMessageBoxForm box(layout);
  EXPECT_EQ(box.Form().ClientSize().Width, layout.ClientSize.Width);
  EXPECT_EQ(box.Form().ClientSize().Height, layout.ClientSize.Height);
  EXPECT_EQ(box.Form().ControlBounds(platform::kMessageTextName), layout.TextBounds);
  EXPECT_EQ(box.Form().ControlBounds(platform::kMessageCheckBoxName), layout.CheckBoxBounds);
  for (size_t i = 0; i < layout.Buttons.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(box.Form().ControlBounds(platform::MessageButtonName(i)), layout.Buttons[i].Bounds);
  }
  // The check box sits left of the button row and says what it does.
  EXPECT_EQ(box.Form().Text(platform::kMessageCheckBoxName), "Do not a&sk again");
  EXPECT_LE(layout.CheckBoxBounds.Right, layout.Buttons[0].Bounds.Left);

  // Ticking it shows the explanation below the buttons and grows the box; clearing it undoes
  // both. The explanation names the buttons that record an answer, without its markup.
  EXPECT_FALSE(box.Form().Visible(platform::kMessageExplanationName));
  std::string explanation = box.Form().Text(platform::kMessageExplanationName);
  // The explanation may be wrapped in the middle of the phrase searched for, so line breaks become
  // spaces first. Cancel is on this box but absent from the phrase, because it records no answer.
  std::replace(explanation.begin(), explanation.end(), '\n', ' ');
  EXPECT_NE(explanation.find("(Yes or No)"), std::string::npos) << explanation;
  EXPECT_EQ(explanation.find('^'), std::string::npos);
  // The checks that follow need the tick to have taken effect, so a failed click ends the test.
  ASSERT_TRUE(box.Form().Click(platform::kMessageCheckBoxName));
  EXPECT_TRUE(box.Form().Visible(platform::kMessageExplanationName));
  EXPECT_GT(layout.TickedClientHeight, layout.ClientSize.Height);
  EXPECT_EQ(box.Form().ClientSize().Height, layout.TickedClientHeight);
  EXPECT_GE(box.Form().ControlBounds(platform::kMessageExplanationName).Top, layout.Buttons[0].Bounds.Bottom);
  ASSERT_TRUE(box.Form().Click(platform::kMessageCheckBoxName));
  EXPECT_FALSE(box.Form().Visible(platform::kMessageExplanationName));
  EXPECT_EQ(box.Form().ClientSize().Height, layout.ClientSize.Height);

  // A plain box has neither.
  TMessageBoxForm plain(MessageBoxLayoutFor(Request(kYes | kNo)));
  EXPECT_FALSE(plain.Form().HasControl(platform::kMessageCheckBoxName));
  EXPECT_FALSE(plain.Form().HasControl(platform::kMessageExplanationName));
}

TEST(WindowMessageBoxesTest, EnterPressesTheDefaultButton) {
  struct TCase {
    const char* What;
    uint16_t Buttons;
    // MsgDlgKind::None leaves the choice to the layout rules; any other kind asks for that button.
    uint8_t Requested;
    const char* Default;  // caption of the default button
    int Result;
  };
  // Left to the rules, Yes, OK and Retry win in their sets, and No/Cancel falls to Cancel, not to
  // the first button. The last case shows a request overriding Yes.
  const TCase cases[] = {
      {"Yes/No/Cancel", kYes | kNo | kCancel, MsgDlgKind::None, "&Yes", ModalResult::Yes},
      {"OK/Cancel", kOK | kCancel, MsgDlgKind::None, "OK", ModalResult::OK},
      {"Abort/Retry/Ignore", MsgDlgButtons::Abort | MsgDlgButtons::Retry | MsgDlgButtons::Ignore, MsgDlgKind::None,
       "&Retry", ModalResult::Retry},
      {"No/Cancel", kNo | kCancel, MsgDlgKind::None, "Cancel", ModalResult::Cancel},
      {"asked for No", kYes | kNo | kCancel, MsgDlgKind::No, "&No", ModalResult::No},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TMessageBoxRequest request = Request(c.Buttons);
    request.DefaultButton = c.Requested;
    const platform::TMessageBoxLayout layout = MessageBoxLayoutFor(request);
    // A wrong index ends the test here, as it is used next to build the name of the control
    // expected to have the focus.
    ASSERT_EQ(layout.DefaultButton, IndexOf(layout, c.Default));
    TMessageBoxForm box(layout);
    EXPECT_EQ(box.Form().FocusedControl(), platform::MessageButtonName(static_cast<size_t>(layout.DefaultButton)));
    const TMessageBoxFormAnswer answer = ShowAndAnswer(box, [](TMessageBoxForm& b) { b.PressKey(TDialogKey::Enter); });
    EXPECT_EQ(answer.Result, c.Result);
    EXPECT_EQ(answer.Button, layout.DefaultButton);
    // Set for Enter just as for Esc, so this flag alone does not tell the two keys apart.
    EXPECT_TRUE(answer.ByDialogKey);
  }
}

TEST(WindowMessageBoxesTest, EscAnswersAsTheEscButton) {
  struct TCase {
    const char* What;
    uint16_t Buttons;
    const char* Esc;  // caption of the Esc button; empty when the box lacks it
    int Result;
  };
  // The order of preference is Cancel, then No, then OK: Yes/No/Cancel picks Cancel over No, and
  // Yes/No picks No.
  const TCase cases[] = {
      {"Yes/No/Cancel", kYes | kNo | kCancel, "Cancel", ModalResult::Cancel},
      {"Yes/No", kYes | kNo, "&No", ModalResult::No},
      {"OK", kOK, "OK", ModalResult::OK},
      // Without Cancel, No or OK the box still closes, with the OK the caller treats as "go on".
      {"Abort/Retry/Ignore", MsgDlgButtons::Abort | MsgDlgButtons::Retry | MsgDlgButtons::Ignore, "", ModalResult::OK},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const platform::TMessageBoxLayout layout = MessageBoxLayoutFor(Request(c.Buttons));
    // In the last case no caption matches, so IndexOf gives -1. The layout must report the same
    // for a missing Esc button, and the answer below carries that -1 along with the OK result.
    EXPECT_EQ(layout.EscButton, IndexOf(layout, c.Esc));
    TMessageBoxForm box(layout);
    const TMessageBoxFormAnswer answer = ShowAndAnswer(box, [](TMessageBoxForm& b) { b.PressKey(TDialogKey::Escape); });
    EXPECT_EQ(answer.Result, c.Result);
    EXPECT_EQ(answer.Button, layout.EscButton);
    EXPECT_TRUE(answer.ByDialogKey);
  }
}

TEST(WindowMessageBoxesTest, LastButtonIsPlacedRightmost) {
  TMessageBoxRequest request = Request(kYes | kNo | kCancel);
  // Only Yes moves, from the front to the end; No and Cancel keep their order.
  request.LastButton = MsgDlgKind::Yes;
  const platform::TMessageBoxLayout layout = MessageBoxLayoutFor(request);
  EXPECT_EQ(Captions(layout), (std::vector<std::string>{"&No", "Cancel", "&Yes"}));
  TMessageBoxForm box(layout);
  std::string rightmost;
  // Starts below any real right edge, so the first button is taken. The search compares the bounds
  // on the form, so it checks the actual placement and not merely the order in the layout.
  int32_t right = -1;
  for (size_t i = 0; i < layout.Buttons.size(); ++i) {
    const TRect bounds = box.Form().ControlBounds(platform::MessageButtonName(i));
    if (bounds.Right > right) {
      right = bounds.Right;
      rightmost = box.Form().Text(platform::MessageButtonName(i));
    }
  }
  EXPECT_EQ(rightmost, "&Yes");
  // Moving a button changes neither the default nor what it answers.
  EXPECT_EQ(layout.DefaultButton, 2);
  // Yes went from index 0 to index 2, and both the default index and the result moved with it.
  EXPECT_EQ(layout.Buttons[2].Result, ModalResult::Yes);
}

// The service with the window backend installed: the optional-message answers round-trip
// through the real form.
class WindowMessageBoxService : public testing::Test {
 protected:
  void SetUp() override {
    Previous = InstallMessageBoxBackend(std::make_unique<TWindowMessageBoxes>());
    // The copy must be taken before the fill below wipes the answers. Zero stands for "no answer
    // recorded", so each test starts with the messages still being asked.
    SavedAnswers = GeneralOptions().OptMsg;
    GeneralOptions().OptMsg.fill(0);
    MessageDlgInfo = {};
  }
  // The options and MessageDlgInfo outlive the test, so recorded answers left behind would keep
  // later boxes from opening.
  void TearDown() override {
    InstallMessageBoxBackend(std::move(Previous));
    GeneralOptions().OptMsg = SavedAnswers;
    MessageDlgInfo = {};
  }
  // Runs `act` on the box the service opens; counts the boxes.
  void Answer(const std::function<void(TMessageBoxForm&)>& act) {
    // Captures act by value, unlike ShowAndAnswer, because this method returns before the box
    // exists. Call it once before each OptionalMessageDlg that is expected to open a box.
    platform::PostTask([this, act] {
      TMessageBoxForm* box = TMessageBoxForm::Showing();
      // On failure this leaves only the posted task, before the null pointer is used.
      ASSERT_NE(box, nullptr);
      ++Opened;
      act(*box);
    });
  }

  std::unique_ptr<IMessageBoxBackend> Previous;
  // Takes its type from the option itself, so it holds a full copy whatever the size of the array.
  decltype(TGeneralOptions::OptMsg) SavedAnswers{};
  int Opened = 0;
};

TEST_F(WindowMessageBoxService, TickedAnswerIsRecordedAndNotAskedAgain) {
  const uint8_t id = 0;
  // The tests with this id press buttons by index, 0 for Yes and 1 for No, which holds only while
  // the message offers exactly these two.
  ASSERT_EQ(OptionalMessageButtons(id), kYes | kNo);
  Answer([](TMessageBoxForm& box) {
    // The tick has to come before the button, since clicking No closes the box.
    box.Form().Click(platform::kMessageCheckBoxName);
    box.Form().Click(platform::MessageButtonName(1));  // No
  });
  EXPECT_EQ(OptionalMessageDlg("Copy?", TMsgDlgType::Confirm, id), ModalResult::No);
  EXPECT_EQ(Opened, 1);
  EXPECT_EQ(RecordedOptionalAnswer(id), ModalResult::No);

  // Switched off: the recorded answer comes back without a box (a posted task would fail).
  EXPECT_EQ(OptionalMessageDlg("Copy?", TMsgDlgType::Confirm, id), ModalResult::No);
  // Still 1: the second call answered from the record.
  EXPECT_EQ(Opened, 1);
}

TEST_F(WindowMessageBoxService, TheEscKeyOrAClearedBoxRecordsNothing) {
  const uint8_t id = 0;
  struct TCase {
    const char* What;
    std::function<void(TMessageBoxForm&)> Act;
    int Result;
  };
  const TCase cases[] = {
      // Esc may be a reflex: with the box ticked it still answers No, but only this once.
      {"ticked, Esc", [](TMessageBoxForm& b) {
         b.Form().Click(platform::kMessageCheckBoxName);
         b.PressKey(TDialogKey::Escape);
       }, ModalResult::No},
      {"not ticked, Yes", [](TMessageBoxForm& b) { b.Form().Click(platform::MessageButtonName(0)); }, ModalResult::Yes},
      {"ticked and cleared, Enter", [](TMessageBoxForm& b) {
         b.Form().Click(platform::kMessageCheckBoxName);
         b.Form().Click(platform::kMessageCheckBoxName);
         b.PressKey(TDialogKey::Enter);
       }, ModalResult::Yes},
  };
  // The cases share one id with no reset between them. If one did record an answer, the next call
  // would open no box, so the count of 3 after the loop also proves that nothing was stored.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Answer(c.Act);
    EXPECT_EQ(OptionalMessageDlg("Copy?", TMsgDlgType::Confirm, id), c.Result);
    EXPECT_EQ(RecordedOptionalAnswer(id), -1);
  }
  EXPECT_EQ(Opened, 3);

  // Enter on a ticked box is a choice: the default button's answer is recorded.
  Answer([](TMessageBoxForm& b) {
    b.Form().Click(platform::kMessageCheckBoxName);
    b.PressKey(TDialogKey::Enter);
  });
  EXPECT_EQ(OptionalMessageDlg("Copy?", TMsgDlgType::Confirm, id), ModalResult::Yes);
  EXPECT_EQ(RecordedOptionalAnswer(id), ModalResult::Yes);
}

}  // namespace
}  // namespace qlx
