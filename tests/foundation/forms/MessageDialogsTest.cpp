/*
 * Checks the program's message boxes: which buttons a box gets, how an answer comes back, what a
 * ticked optional message records, and where the parts of a box are placed. MessageDlg and its
 * relatives turn a call into a request for the installed backend; the headless one keeps the
 * request in Shown and returns an answer queued by the test, which is then mapped for the caller.
 * Settings, hooks, queue and switches are globals, so the fixture resets them around its tests.
 * The layout tests need no backend and compare computed positions with numbers worked out by hand.
 */
#include "foundation/forms/MessageDialogs.h"

#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionalMessages.h"

#include <gtest/gtest.h>

#include <bit>
#include <stdexcept>

namespace qlx {
namespace {

using namespace MsgDlgButtons;

// Installs a headless answerer and clean box state; puts everything back afterwards.
class MessageBoxes : public testing::Test {
 protected:
  void SetUp() override {
    // The installed backend now owns Boxes. The member remains a plain pointer for reading what
    // was shown and for queueing answers.
    Previous = InstallMessageBoxBackend(std::unique_ptr<IMessageBoxBackend>(Boxes));
    SavedAnswers = GeneralOptions().OptMsg;
    // Zero means that no answer is recorded, so every optional message is shown.
    GeneralOptions().OptMsg.fill(0);
    MessageBoxHooks() = {};
    // The hook captures the fixture, so it must be gone before the fixture is; TearDown clears it.
    MessageBoxHooks().PlaySound = [this](int event) { Sounds.push_back(event); };
    MessageDlgInfo = {};
    MessageDlgQueue().clear();
  }
  void TearDown() override {
    // Putting the previous backend back destroys the one the test used, because the returned
    // pointer is dropped. Boxes must not be used after this.
    InstallMessageBoxBackend(std::move(Previous));
    GeneralOptions().OptMsg = SavedAnswers;
    MessageBoxHooks() = {};
    MessageDlgInfo = {};
    MessageDlgQueue().clear();
    // SetUp does not touch these three switches, so each test relies on the one before it having
    // left them off.
    SuppressMessageBoxes = false;
    WideMessageButtons = false;
    PlainNextOptionalMessage = false;
  }

  THeadlessMessageBoxes* Boxes = new THeadlessMessageBoxes;
  std::unique_ptr<IMessageBoxBackend> Previous;
  std::array<uint8_t, kOptionalMessageCount> SavedAnswers{};
  std::vector<int> Sounds;
};

// One row of the button rules. Buttons is a set of bits, while the uint8_t fields hold kinds,
// which are the numbers of those bits. The first three values after the name go in; the others are
// expected.
struct TButtonCase {
  const char* Name;
  uint16_t Buttons;
  uint8_t DefaultRequest;
  // The kind to be moved to the end of the row: with Yes here, Yes, No, Cancel becomes No, Cancel,
  // Yes. A kind that is not in the set changes nothing.
  uint8_t LastButton;
  uint8_t Default;
  // Cancel if the box has it, otherwise No, otherwise OK. The last applies even where there is no
  // OK button, as with Abort, Retry and Ignore.
  uint8_t Esc;
  std::vector<uint8_t> Order;
  // What the caller gets when the box is closed without a button. It follows the Esc column: 7
  // where that is No, 2 for Cancel and 1 for OK.
  int CloseBoxResult;
};

TEST_F(MessageBoxes, ButtonRulesForEveryTypeAndButtonSet) {
  constexpr uint8_t None = MsgDlgKind::None;
  const std::vector<TButtonCase> cases = {
      {"YesNo", Yes | No, None, None, MsgDlgKind::Yes, MsgDlgKind::No, {MsgDlgKind::Yes, MsgDlgKind::No}, 7},
      {"OK", OK, None, None, MsgDlgKind::OK, MsgDlgKind::OK, {MsgDlgKind::OK}, 1},
      {"YesNoCancel", Yes | No | Cancel, None, None, MsgDlgKind::Yes, MsgDlgKind::Cancel,
       {MsgDlgKind::Yes, MsgDlgKind::No, MsgDlgKind::Cancel}, 2},
      {"YesNoCancel last Yes", Yes | No | Cancel, None, MsgDlgKind::Yes, MsgDlgKind::Yes, MsgDlgKind::Cancel,
       {MsgDlgKind::No, MsgDlgKind::Cancel, MsgDlgKind::Yes}, 2},
      {"YesNo default No", Yes | No, MsgDlgKind::No, None, MsgDlgKind::No, MsgDlgKind::No,
       {MsgDlgKind::Yes, MsgDlgKind::No}, 7},
      {"YesCancel", Yes | Cancel, None, None, MsgDlgKind::Yes, MsgDlgKind::Cancel,
       {MsgDlgKind::Yes, MsgDlgKind::Cancel}, 2},
      {"OKCancel", OK | Cancel, None, None, MsgDlgKind::OK, MsgDlgKind::Cancel, {MsgDlgKind::OK, MsgDlgKind::Cancel}, 2},
      {"NoAbort", No | Abort, None, None, None, MsgDlgKind::No, {MsgDlgKind::No, MsgDlgKind::Abort}, 7},
      {"NoIgnore", No | Ignore, None, None, None, MsgDlgKind::No, {MsgDlgKind::No, MsgDlgKind::Ignore}, 7},
      {"AbortRetryIgnore", Abort | Retry | Ignore, None, None, MsgDlgKind::Retry, MsgDlgKind::OK,
       {MsgDlgKind::Abort, MsgDlgKind::Retry, MsgDlgKind::Ignore}, 1},
      {"last not in set", Yes | No, None, MsgDlgKind::Cancel, MsgDlgKind::Yes, MsgDlgKind::No,
       {MsgDlgKind::Yes, MsgDlgKind::No}, 7},
  };
  // The type must not influence the buttons; it only changes the caption and the sound.
  for (const TMsgDlgType type :
       {TMsgDlgType::Warning, TMsgDlgType::Error, TMsgDlgType::Information, TMsgDlgType::Confirm}) {
    for (const TButtonCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + " type " + MsgDlgTypeCaption(type));
      TMessageBoxLayoutInput input;
      input.Type = type;
      input.Buttons = c.Buttons;
      input.DefaultButton = c.DefaultRequest;
      input.LastButton = c.LastButton;
      input.Monitor = {0, 0, 1024, 768};
      const TMessageBoxLayout layout = ComputeMessageBoxLayout(input);
      EXPECT_EQ(layout.DefaultButton, c.Default);
      EXPECT_EQ(layout.EscButton, c.Esc);
      std::vector<uint8_t> order;
      for (const auto& button : layout.Buttons) {
        order.push_back(button.Kind);
        // With no default kind, as for No and Abort, no button may be marked. The same goes for
        // the Esc mark when its kind is not in the row.
        EXPECT_EQ(button.IsDefault, button.Kind == c.Default);
        EXPECT_EQ(button.IsCancel, button.Kind == c.Esc);
        EXPECT_EQ(button.Caption, MsgDlgButtonCaptions[button.Kind]);
      }
      EXPECT_EQ(order, c.Order);

      // The whole path: the close box answers Cancel, which the rules map.
      MessageDlgInfo.DefaultButton = c.DefaultRequest;
      MessageDlgInfo.LastButton = c.LastButton;
      Boxes->Script.push_back(ModalResult::Cancel);
      EXPECT_EQ(MessageDlg("Question?", type, c.Buttons), c.CloseBoxResult);
      // Calling back() on an empty vector is undefined, so the test has to stop here if nothing
      // was shown.
      ASSERT_FALSE(Boxes->Shown.empty());
      const TMessageBoxRequest& shown = Boxes->Shown.back();
      EXPECT_EQ(shown.Caption, MsgDlgTypeCaption(type));
      EXPECT_EQ(shown.DefaultButton, c.DefaultRequest);
      EXPECT_EQ(shown.LastButton, c.LastButton);
      EXPECT_EQ(MessageDlgInfo.DefaultButton, MsgDlgKind::None) << "settings act on one box";
      EXPECT_EQ(MessageDlgInfo.LastButton, MsgDlgKind::None);
      EXPECT_EQ(Sounds.back(), 1000 + static_cast<int>(type));
    }
  }
}

// The mapping that turns a closed box into No or OK must leave the answers of real buttons alone.
TEST_F(MessageBoxes, ButtonResultsPassThroughUnchanged) {
  Boxes->Script = {ModalResult::Yes, ModalResult::No, ModalResult::Abort};
  EXPECT_EQ(MessageDlg("q", TMsgDlgType::Confirm, Yes | No), ModalResult::Yes);
  EXPECT_EQ(MessageDlg("q", TMsgDlgType::Confirm, Yes | No), ModalResult::No);
  EXPECT_EQ(MessageDlg("q", TMsgDlgType::Confirm, No | Abort), ModalResult::Abort);
}

// A suppressed call uses up neither the caption nor the last button; both reach the next box that
// is really shown. The box after that is back to the caption of its type.
TEST_F(MessageBoxes, CallerSettingsWaitForABoxThatIsBuilt) {
  MessageDlgInfo.Caption = "Install";
  MessageDlgInfo.LastButton = MsgDlgKind::Yes;
  SuppressMessageBoxes = true;
  // The answer is a plain Cancel here. A shown box with Yes and No would have had its Cancel
  // mapped to No.
  EXPECT_EQ(MessageDlg("q", TMsgDlgType::Confirm, Yes | No), ModalResult::Cancel);
  EXPECT_TRUE(Boxes->Shown.empty());
  EXPECT_TRUE(Sounds.empty()) << "a suppressed box makes no sound";
  SuppressMessageBoxes = false;

  MessageDlg("q", TMsgDlgType::Confirm, Yes | No);
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].Caption, "Install");
  EXPECT_EQ(Boxes->Shown[0].LastButton, MsgDlgKind::Yes);
  MessageDlg("q", TMsgDlgType::Confirm, Yes | No);
  EXPECT_EQ(Boxes->Shown[1].Caption, "Confirm");
}

TEST_F(MessageBoxes, LabelTextShowsAmpersandsAndDashes) {
  ShowInformation("Tom & Jerry");
  ShowInformation("-");
  ASSERT_EQ(Boxes->Shown.size(), 2u);
  EXPECT_EQ(Boxes->Shown[0].Text, "Tom & Jerry");
  // A label takes a single ampersand as the mark of a shortcut letter, so it is doubled there,
  // while Text keeps the message as given.
  EXPECT_EQ(Boxes->Shown[0].LabelText(), "Tom && Jerry");
  EXPECT_EQ(Boxes->Shown[1].LabelText(), "- ");
}

// A placeholder is a percent sign, optionally an index with a colon, and a type letter. There is a
// single argument, so it fills every placeholder whatever the index or letter: %12:d also gives
// a.rtf. Two percent signs give one. An incomplete placeholder stays as it is, such as a colon
// without an index or a format that ends after the colon.
TEST_F(MessageBoxes, TheArgumentFillsPlainAndIndexedPlaceholders) {
  const struct {
    const char* Format;
    const char* Text;
  } cases[] = {
      {"Open \"%s\"?", "Open \"a.rtf\"?"},
      {"Revert \"%s\" to the saved \"%0:s\"?", "Revert \"a.rtf\" to the saved \"a.rtf\"?"},
      {"Save in format \"%1:s\".", "Save in format \"a.rtf\"."},
      {"100%% of %12:d", "100% of a.rtf"},
      {"no placeholder %:s or %0 here", "no placeholder %:s or %0 here"},
      {"ends with %0:", "ends with %0:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Format);
    ShowInformationFmtW(c.Format, u"a.rtf");
    ASSERT_FALSE(Boxes->Shown.empty());
    EXPECT_EQ(Boxes->Shown.back().Text, c.Text);
  }
}

TEST_F(MessageBoxes, WritableCaptionsAndWideButtonsReachTheBox) {
  const auto saved = MsgDlgButtonCaptions;
  MsgDlgButtonCaptions[MsgDlgKind::Yes] = "Yes, let's do it right now";
  WideMessageButtons = true;
  TMessageBoxLayoutInput input;
  input.Buttons = Yes | No;
  input.WideButtons = WideMessageButtons;
  const TMessageBoxLayout layout = ComputeMessageBoxLayout(input);
  // The caption table is restored before the first assertion, since a failing ASSERT leaves the
  // test at once and TearDown does not put the captions back.
  MsgDlgButtonCaptions = saved;
  ASSERT_EQ(layout.Buttons.size(), 2u);
  EXPECT_EQ(layout.Buttons[0].Caption, "Yes, let's do it right now");
  // Twice the 83 pixels that an ordinary button has in the layout tests below.
  EXPECT_EQ(layout.Buttons[0].Bounds.Width(), 166);
  MessageDlg("q", TMsgDlgType::Confirm, Yes | No);
  EXPECT_TRUE(Boxes->Shown.back().WideButtons);
}

TEST_F(MessageBoxes, AFailingBoxFallsBackToTheSystemBox) {
  class TThrowing : public IMessageBoxBackend {
   public:
    int Show(const TMessageBoxRequest&) override { throw std::runtime_error("no window"); }
  };
  InstallMessageBoxBackend(std::make_unique<TThrowing>());
  Boxes = nullptr;  // freed by the install above
  std::vector<std::string> systemBoxes;
  MessageBoxHooks().SystemBox = [&](const std::string& text) { systemBoxes.push_back(text); };
  // The exception does not reach the caller: the text goes to the system box and the result is
  // Cancel.
  EXPECT_EQ(MessageDlg("Disk full", TMsgDlgType::Error, OK), ModalResult::Cancel);
  EXPECT_EQ(systemBoxes, std::vector<std::string>{"Disk full"});

  // While the application terminates no form is built at all.
  MessageBoxHooks().ApplicationTerminating = [] { return true; };
  // Again a plain Cancel although the set is Yes and No, because no box gave an answer that could
  // be mapped.
  EXPECT_EQ(MessageDlg("Bye", TMsgDlgType::Error, Yes | No), ModalResult::Cancel);
  EXPECT_EQ(systemBoxes.back(), "Bye");
}

TEST_F(MessageBoxes, SpellCheckingPausesWhileABoxIsUp) {
  GeneralOptions().SCFlags = 0x01F0;
  std::vector<bool> suspended;
  uint16_t flagsDuringBox = 0;
  MessageBoxHooks().SuspendSpellCheck = [&](bool on) { suspended.push_back(on); };
  // Reads the flags from inside Show, the only moment at which the paused state can be seen.
  class TPeek : public IMessageBoxBackend {
   public:
    explicit TPeek(uint16_t& seen) : Seen(seen) {}
    int Show(const TMessageBoxRequest&) override {
      Seen = GeneralOptions().SCFlags;
      return ModalResult::OK;
    }
    // Refers to a local variable of the test, so no box may be shown through this backend once the
    // test body has ended.
    uint16_t& Seen;
  };
  InstallMessageBoxBackend(std::make_unique<TPeek>(flagsDuringBox));
  Boxes = nullptr;
  ShowWarning("w");
  // 0x01F0 without bit 0x0080; the other flags stay set while the box is up.
  EXPECT_EQ(flagsDuringBox, 0x0170);
  EXPECT_EQ(GeneralOptions().SCFlags, 0x01F0);
  // One call before the box and one after it.
  EXPECT_EQ(suspended, (std::vector<bool>{true, false}));
}

// Optional messages ---------------------------------------------------------------------------

TEST_F(MessageBoxes, TickedAnswerIsRecordedAndReturnedSilently) {
  // An answer holds the result, the button's kind, whether the check box was ticked, and whether
  // the keyboard was used.
  Boxes->Answers.push_back({ModalResult::No, MsgDlgKind::No, true, false});  // clicked No
  EXPECT_EQ(OptionalMessageDlg("Copy?", TMsgDlgType::Confirm, 0), ModalResult::No);
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].OptionalMsgId, 0);
  EXPECT_EQ(Boxes->Shown[0].Buttons, Yes | No);
  // Bit 7 switches the message off and the low bits keep the kind of the answer: 0x80 with 1 for
  // No gives 0x81.
  EXPECT_EQ(GeneralOptions().OptMsg[0], 0x81);
  // 255 stands for a box that is not optional, so the id does not stick to the next box.
  EXPECT_EQ(MessageDlgInfo.OptionalMsgId, 255);

  // The first showing made a sound, which would hide whether the second call is silent.
  Sounds.clear();
  EXPECT_EQ(OptionalMessageDlg("Copy?", TMsgDlgType::Confirm, 0), ModalResult::No);
  EXPECT_EQ(Boxes->Shown.size(), 1u) << "a switched-off message is not shown";
  EXPECT_TRUE(Sounds.empty()) << "nor heard";
}

TEST_F(MessageBoxes, AnswersThatAreNeverRecorded) {
  struct TCase {
    const char* Name;
    uint8_t Id;
    // Each of these misses one condition for recording: the box was ticked, a button other than
    // Cancel was chosen, and that button was not the Esc button reached by keyboard. For Yes and
    // No the Esc button is No.
    TMessageBoxAnswer Answer;
    int Result;
  };
  const std::vector<TCase> cases = {
      {"Esc on the No button", 0, {ModalResult::No, MsgDlgKind::No, true, true}, ModalResult::No},
      {"Cancel clicked", 3, {ModalResult::Cancel, MsgDlgKind::Cancel, true, false}, ModalResult::Cancel},
      {"close box", 0, {ModalResult::Cancel, MsgDlgKind::None, true, false}, ModalResult::No},
      {"not ticked", 0, {ModalResult::Yes, MsgDlgKind::Yes, false, false}, ModalResult::Yes},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts the count afresh, so that the two boxes expected below belong to this row alone.
    Boxes->Shown.clear();
    Boxes->Answers = {c.Answer};
    EXPECT_EQ(OptionalMessageDlg("q", TMsgDlgType::Confirm, c.Id), c.Result);
    EXPECT_EQ(GeneralOptions().OptMsg[c.Id], 0);
    // Shown again next time (the headless box then answers with its close box).
    EXPECT_EQ(OptionalMessageDlg("q", TMsgDlgType::Confirm, c.Id),
              MapMessageBoxResult(ModalResult::Cancel, OptionalMessageButtons(c.Id)));
    EXPECT_EQ(Boxes->Shown.size(), 2u);
  }
  // Enter on a focused button that is not the Esc button records as a click does.
  Boxes->Answers = {{ModalResult::Yes, MsgDlgKind::Yes, true, true}};
  // The same keyboard answer as in the first row, but on Yes, which is not the Esc button. Yes has
  // kind 0, so only bit 7 is set.
  OptionalMessageDlg("q", TMsgDlgType::Confirm, 0);
  EXPECT_EQ(GeneralOptions().OptMsg[0], 0x80);
}

TEST_F(MessageBoxes, SwitchingOffANoticeExplainsHowToGetItBack) {
  Boxes->Answers.push_back({ModalResult::OK, MsgDlgKind::OK, true, false});
  EXPECT_EQ(OptionalMessageDlg("No hyphenation", TMsgDlgType::Information, 21), ModalResult::OK);
  // Message 21 has only an OK button, of kind 2, which gives 0x82. Recording it brings up a second
  // box straight away.
  EXPECT_EQ(GeneralOptions().OptMsg[21], 0x82);
  ASSERT_EQ(Boxes->Shown.size(), 2u);
  EXPECT_EQ(Boxes->Shown[1].OptionalMsgId, 255) << "the notice is a plain box";
  EXPECT_EQ(Boxes->Shown[1].Type, TMsgDlgType::Information);
  // rfind with position 0 looks only at the start of the text, so this tests for a prefix.
  EXPECT_EQ(Boxes->Shown[1].Text.rfind("You have just disabled an optional message.\r\r", 0), 0u);
  EXPECT_EQ(OptionalMessageDlg("No hyphenation", TMsgDlgType::Information, 21), ModalResult::OK);
  EXPECT_EQ(Boxes->Shown.size(), 2u);
}

TEST_F(MessageBoxes, PlainNextOptionalMessageShowsOneBoxWithoutTheCheckBox) {
  PlainNextOptionalMessage = true;
  // The answer claims a tick, yet nothing may be recorded, because this box has no check box.
  Boxes->Answers.push_back({ModalResult::Yes, MsgDlgKind::Yes, true, false});
  OptionalMessageDlg("q", TMsgDlgType::Confirm, 7);
  EXPECT_EQ(Boxes->Shown[0].OptionalMsgId, 255);
  EXPECT_EQ(Boxes->Shown[0].Buttons, Yes | No) << "the catalogue's buttons still apply";
  EXPECT_EQ(GeneralOptions().OptMsg[7], 0);
  // The flag is used up by one box; the next call for the same message is optional again.
  EXPECT_FALSE(PlainNextOptionalMessage);
  OptionalMessageDlg("q", TMsgDlgType::Confirm, 7);
  EXPECT_EQ(Boxes->Shown[1].OptionalMsgId, 7);
}

TEST_F(MessageBoxes, EveryCatalogueMessageSwitchesOffAndOnThroughTheSettings) {
  for (uint8_t id = 0; id < kOptionalMessageCount; ++id) {
    SCOPED_TRACE(int(id));
    const uint16_t buttons = OptionalMessageButtons(id);
    // Record the rightmost answer as the options dialog would.
    const uint8_t kind = static_cast<uint8_t>(std::bit_width(buttons) - 1);
    GeneralOptions().OptMsg[id] = static_cast<uint8_t>(0x80 | kind);
    // Shown grows over the whole loop, so each round compares with its own starting count.
    const size_t before = Boxes->Shown.size();
    EXPECT_EQ(OptionalMessageDlg(OptionalMessageText(id), TMsgDlgType::Confirm, id), MsgDlgKindModalResult(kind));
    EXPECT_EQ(Boxes->Shown.size(), before);

    // Bit 7 clear: on again, whatever the low bits say.
    GeneralOptions().OptMsg[id] = kind;
    // The box is shown this time and needs an answer to give back.
    Boxes->Script.push_back(MsgDlgKindModalResult(kind));
    EXPECT_EQ(OptionalMessageDlg(OptionalMessageText(id), TMsgDlgType::Confirm, id), MsgDlgKindModalResult(kind));
    ASSERT_EQ(Boxes->Shown.size(), before + 1);
    EXPECT_EQ(Boxes->Shown.back().Buttons, buttons);
    EXPECT_EQ(Boxes->Shown.back().OptionalMsgId, id);
  }
}

// Boxes leave the queue one per call, in the order in which they were added, and the call returns
// false once nothing is left. An entry with id 255 keeps the buttons it was queued with; one with
// a catalogue id does not.
TEST_F(MessageBoxes, QueuedBoxesWaitForTheMainWindow) {
  QueueMessageDlg("first", TMsgDlgType::Warning, OK, 255);
  QueueMessageDlg("Unsupported language", TMsgDlgType::Information, Yes | No, 21);
  EXPECT_TRUE(Boxes->Shown.empty());
  ASSERT_EQ(MessageDlgQueue().size(), 2u);

  EXPECT_TRUE(ShowNextQueuedMessageDlg());
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].Text, "first");
  EXPECT_TRUE(ShowNextQueuedMessageDlg());
  EXPECT_EQ(Boxes->Shown[1].Buttons, OK) << "an optional entry takes the catalogue's buttons";
  EXPECT_EQ(Boxes->Shown[1].OptionalMsgId, 21);
  EXPECT_FALSE(ShowNextQueuedMessageDlg());

  SuppressMessageBoxes = true;
  QueueMessageDlg("lost", TMsgDlgType::Warning, OK, 255);
  // Nothing is queued while boxes are suppressed, so the message does not turn up later when they
  // are allowed again.
  EXPECT_TRUE(MessageDlgQueue().empty());
}

// The catalogue ----------------------------------------------------------------------------

TEST(OptionalMessageCatalogue, HasOneEntryPerRecordedAnswer) {
  // An entry's position is the id under which its answer is recorded, so the order of the
  // catalogue matters as much as its length. The samples below pin some of the positions.
  const auto catalogue = OptionalMessageCatalogue();
  ASSERT_EQ(catalogue.size(), size_t(kOptionalMessageCount));
  ASSERT_EQ(kOptionalMessageCount, 46);
  for (size_t id = 0; id < catalogue.size(); ++id) {
    SCOPED_TRACE(id);
    const uint16_t buttons = catalogue[id].Buttons;
    EXPECT_NE(std::string(catalogue[id].Text), "");
    // The explanation of the box names exactly two recording buttons.
    if (buttons != OK) { EXPECT_EQ(std::popcount(unsigned(buttons & ~Cancel)), 2); }
  }
  EXPECT_EQ(catalogue[0].Buttons, Yes | No);
  EXPECT_EQ(std::string(catalogue[0].Text), "File \"%s\" is used by another program. Make a copy?");
  EXPECT_EQ(catalogue[5].Buttons, No | Ignore);
  EXPECT_EQ(catalogue[18].Buttons, Yes | No | Cancel);
  EXPECT_EQ(catalogue[21].Buttons, OK);
  EXPECT_EQ(catalogue[39].Buttons, OK);
  EXPECT_EQ(std::string(catalogue[39].Text), "Spellchecking complete.\r%d change(s) made.%s");
  EXPECT_EQ(catalogue[45].Buttons, OK);
  EXPECT_EQ(std::string(catalogue[45].Text).substr(0, 51), "Quillora was denied full access to the following fi");
  // 0x85 without its top bit is 5, the entry with No and Ignore.
  EXPECT_EQ(OptionalMessageButtons(0x80 | 5), No | Ignore) << "the id is read with its top bit masked";
  EXPECT_EQ(OptionalMessageButtons(120), OK) << "beyond the catalogue";
}

// Layout -----------------------------------------------------------------------------------

TEST(MessageBoxLayout, PlainQuestionWorkedByHand) {
  // Margin 15, vertical unit 13, buttons 83 x 23 with a gap of 6 (13-pixel interface font).
  TMessageBoxLayoutInput input;
  input.Type = TMsgDlgType::Confirm;
  input.Buttons = Yes | No;
  input.TextWidth = 200;
  input.TextHeight = 26;
  input.IconSize = 32;
  input.Monitor = {0, 0, 1280, 1024};
  const TMessageBoxLayout layout = ComputeMessageBoxLayout(input);
  // The icon sits at the margin and is 32 pixels square. The text starts a margin further on, 47 +
  // 15 = 62, and its height of 26 is raised to the icon's 32.
  EXPECT_EQ(layout.IconBounds, (TRect{15, 13, 47, 45}));
  EXPECT_EQ(layout.TextBounds, (TRect{62, 13, 262, 45}));
  // The height is the icon's 32, the buttons' 23 and three vertical units of 13. The width is 32 +
  // 15 + 200 = 247 with a margin on both sides.
  EXPECT_EQ(layout.ClientHeight, 32 + 23 + 39);
  EXPECT_EQ(layout.ClientWidth, 247 + 30);
  // Centred on the monitor, with halves rounded down: 277 / 2 = 138 and 94 / 2 = 47.
  EXPECT_EQ(layout.Position, (TPoint{640 - 138, 512 - 47}));
  ASSERT_EQ(layout.Buttons.size(), 2u);
  // The row is 83 + 6 + 83 = 172 wide and centred: (277 - 172) / 2 gives 52. Its top is 13 + 32 +
  // 13 = 58.
  EXPECT_EQ(layout.Buttons[0].Bounds, (TRect{52, 58, 135, 81}));
  EXPECT_EQ(layout.Buttons[1].Bounds, (TRect{141, 58, 224, 81}));
  EXPECT_FALSE(layout.HasCheckBox);
  EXPECT_FALSE(layout.HasExplanation);
  // Both results fit half the given width with a ceiling of 450: 640 is cut to 450, and 350 stays.
  EXPECT_EQ(MessageTextWidthLimit(1280), 450);
  EXPECT_EQ(MessageTextWidthLimit(700), 350);
}

TEST(MessageBoxLayout, OptionalQuestionWithLastButtonWorkedByHand) {
  TMessageBoxLayoutInput input;
  input.Type = TMsgDlgType::Warning;
  input.Buttons = Yes | No | Cancel;
  input.LastButton = MsgDlgKind::Yes;
  input.Optional = true;
  input.TextWidth = 300;
  input.TextHeight = 60;
  input.IconSize = 32;
  input.CheckBoxWidth = 120;
  input.CheckBoxHeight = 17;
  input.Monitor = {1280, 0, 2560, 1024};  // the monitor right of the primary one
  const TMessageBoxLayout layout = ComputeMessageBoxLayout(input);
  // Row 261 wide beside the check box's 120 + 30: 411 + 30.
  EXPECT_EQ(layout.ClientWidth, 441);
  // 60 for the text, which is taller than the icon here, plus 23 and 39.
  EXPECT_EQ(layout.ClientHeight, 122);
  EXPECT_EQ(layout.Position, (TPoint{1280 + 640 - 220, 512 - 61}));
  ASSERT_EQ(layout.Buttons.size(), 3u);
  EXPECT_EQ(layout.Buttons[0].Kind, MsgDlgKind::No);
  // The row begins 30 past the check box, which ends at 127, and each button starts 89 after the
  // one before. The top is 122 - 13 - 23 = 86.
  EXPECT_EQ(layout.Buttons[0].Bounds, (TRect{157, 86, 240, 109}));
  EXPECT_EQ(layout.Buttons[1].Kind, MsgDlgKind::Cancel);
  EXPECT_EQ(layout.Buttons[1].Bounds, (TRect{246, 86, 329, 109}));
  EXPECT_EQ(layout.Buttons[2].Kind, MsgDlgKind::Yes);
  EXPECT_EQ(layout.Buttons[2].Bounds, (TRect{335, 86, 418, 109}));
  EXPECT_TRUE(layout.HasCheckBox);
  EXPECT_EQ(layout.CheckBoxCaption, "Do not a&sk again");
  // Its bottom lines up with that of the buttons: 109 - 17 = 92.
  EXPECT_EQ(layout.CheckBoxBounds, (TRect{7, 92, 127, 109}));
  ASSERT_TRUE(layout.HasExplanation);
  EXPECT_EQ(layout.ExplanationLeft, 9);
  // The explanation starts exactly at the client height, so it is out of sight until the box
  // grows.
  EXPECT_EQ(layout.ExplanationTop, 122);
  EXPECT_EQ(layout.ExplanationWidth, 422);
  // Cancel records nothing, so only the other two are named, in their order on screen.
  EXPECT_NE(layout.Explanation.find("button above (^bNo^d or ^bYes^d)"), std::string::npos);
  EXPECT_NE(layout.Explanation.find("before pressing ^bNo^d or ^bYes^d in this dialog"), std::string::npos);

  // Ticking adds the explanation's height and 8 pixels; unticking goes back to the original
  // height.
  EXPECT_EQ(CheckedClientHeight(layout, true, 100), 122 + 100 + 8);
  EXPECT_EQ(CheckedClientHeight(layout, false, 100), 122);
  // A box 260 high at 451 would end at 711, beyond 700, so it moves up to 440. At 100 it ends at
  // 360 and stays.
  EXPECT_EQ(KeepBoxAbove(451, 260, 700), 440);
  EXPECT_EQ(KeepBoxAbove(100, 260, 700), 100);
}

TEST(MessageBoxLayout, NoticeCheckBoxAndButtonNames) {
  TMessageBoxLayoutInput input;
  input.Buttons = OK;
  input.Optional = true;
  input.CheckBoxWidth = 180;
  input.CheckBoxHeight = 17;
  const TMessageBoxLayout layout = ComputeMessageBoxLayout(input);
  EXPECT_EQ(layout.CheckBoxCaption, "Do not &show this message again");
  EXPECT_FALSE(layout.HasExplanation);
  // A notice has no explanation to reveal, so ticking its check box leaves the size as it was.
  EXPECT_EQ(CheckedClientHeight(layout, true, 100), layout.ClientHeight);

  TMessageBoxRequest request;
  request.Buttons = Yes | No;
  request.OptionalMsgId = 3;
  request.LastButton = MsgDlgKind::Yes;
  const TMessageBoxLayoutInput fromRequest = MessageBoxLayoutInput(request);
  EXPECT_TRUE(fromRequest.Optional);
  EXPECT_EQ(fromRequest.LastButton, MsgDlgKind::Yes);
  // The same request stops being optional through its id alone.
  request.OptionalMsgId = 255;
  EXPECT_FALSE(MessageBoxLayoutInput(request).Optional);

  // From three names on they are separated by commas, with one before "or" as well; the two names
  // in the test above had only "or" between them.
  const std::string four = MessageBoxExplanation({"Abort", "Retry", "Ignore", "All"});
  EXPECT_NE(four.find("(^bAbort^d, ^bRetry^d, ^bIgnore^d, or ^bAll^d)"), std::string::npos);
  const std::string three = MessageBoxExplanation({"Yes", "No", "All"});
  EXPECT_NE(three.find("(^bYes^d, ^bNo^d, or ^bAll^d)"), std::string::npos);
}

}  // namespace
}  // namespace qlx
