// The program's message boxes: questions, warnings, errors and notices all go through this
// one family, which returns the modal result the caller acts on. What shows the box is an
// installable backend: the windowing layer installs the real dialog, tests install a
// headless answerer that records each box and answers from a script. The rules of the box
// (default and Esc buttons, button order, the "do not ask again" answers and the box layout)
// live here, so that every backend behaves the same and the rules can be tested headless.
#pragma once

#include "platform/HookRegistry.h"
#include "platform/Types.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

// Custom boxes show no type icon and play no sound; their caller gives the caption.
enum class TMsgDlgType : uint8_t { Warning = 0, Error = 1, Information = 2, Confirm = 3, Custom = 4 };

// Bit values of the 16-bit button set.
namespace MsgDlgButtons {
inline constexpr uint16_t Yes = 0x001;
inline constexpr uint16_t No = 0x002;
inline constexpr uint16_t OK = 0x004;
inline constexpr uint16_t Cancel = 0x008;
inline constexpr uint16_t Abort = 0x010;
inline constexpr uint16_t Retry = 0x020;
inline constexpr uint16_t Ignore = 0x040;
inline constexpr uint16_t All = 0x080;
inline constexpr uint16_t NoToAll = 0x100;
inline constexpr uint16_t YesToAll = 0x200;
inline constexpr uint16_t Help = 0x400;
}  // namespace MsgDlgButtons

// Button kinds: the bit numbers of the button set. 255 stands for "none".
namespace MsgDlgKind {
inline constexpr uint8_t Yes = 0;
inline constexpr uint8_t No = 1;
inline constexpr uint8_t OK = 2;
inline constexpr uint8_t Cancel = 3;
inline constexpr uint8_t Abort = 4;
inline constexpr uint8_t Retry = 5;
inline constexpr uint8_t Ignore = 6;
inline constexpr uint8_t All = 7;
inline constexpr uint8_t NoToAll = 8;
inline constexpr uint8_t YesToAll = 9;
inline constexpr uint8_t Help = 10;
inline constexpr uint8_t Count = 11;
inline constexpr uint8_t None = 255;
}  // namespace MsgDlgKind

// Modal results.
namespace ModalResult {
inline constexpr int None = 0;
inline constexpr int OK = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
inline constexpr int All = 8;
inline constexpr int NoToAll = 9;
inline constexpr int YesToAll = 10;
}  // namespace ModalResult

// Button captions by kind, writable: a caller may replace entries for one box and put them
// back afterwards. The OK/Cancel row of ordinary forms reads the same table.
extern std::array<std::string, MsgDlgKind::Count> MsgDlgButtonCaptions;
// The modal result of a button kind (Help: 0, it does not close the box; unknown kinds: 0).
int MsgDlgKindModalResult(uint8_t kind);
// The window caption of a type: "Warning", "Error", "Information", "Confirm".
const char* MsgDlgTypeCaption(TMsgDlgType type);

// The parameters of the next box. Callers set DefaultButton, LastButton and Caption before a
// call; building a box resets them, a call that builds nothing leaves them for the next box.
struct TMessageDlgInfo {
  std::string Text;
  TMsgDlgType DlgType = TMsgDlgType::Information;
  uint16_t Buttons = 0;
  uint8_t DefaultButton = MsgDlgKind::None;  // None: chosen by the rules
  uint8_t LastButton = MsgDlgKind::None;     // kind placed rightmost; None: kind order
  std::string Caption;                       // empty: the type's caption
  uint8_t OptionalMsgId = 255;               // 255: a plain box
};
extern TMessageDlgInfo MessageDlgInfo;

// Set around loops that must not raise boxes: every box then answers Cancel at once.
extern bool SuppressMessageBoxes;
// Doubles the button width (for long replaced captions).
extern bool WideMessageButtons;
// One-shot: the next optional message is shown as a plain box (no check box, no recording).
extern bool PlainNextOptionalMessage;

// One box as the backend receives it, with the rules already applied. Texts are UTF-8; Text
// is the caller's text, LabelText() the form a label shows ("&" doubled).
struct TMessageBoxRequest {
  std::string Text;
  TMsgDlgType Type = TMsgDlgType::Information;
  uint16_t Buttons = MsgDlgButtons::OK;
  std::string Caption;          // the window caption to show (the type's caption if none given)
  uint8_t OptionalMsgId = 255;  // 255: a plain box
  uint8_t DefaultButton = MsgDlgKind::None;  // as the caller asked; see DefaultButtonKind
  uint8_t LastButton = MsgDlgKind::None;
  bool WideButtons = false;
  std::string LabelText() const;
};

// How the user closed a box. Button is the kind pressed (None for the close box); ByDialogKey
// is set when the button was triggered as the dialog's Esc or Enter key rather than clicked.
struct TMessageBoxAnswer {
  int Result = ModalResult::Cancel;
  uint8_t Button = MsgDlgKind::None;
  bool DontAskAgain = false;
  bool ByDialogKey = false;
};

class IMessageBoxBackend {
 public:
  virtual ~IMessageBoxBackend() = default;
  // Shows the box modally and returns its modal result.
  virtual int Show(const TMessageBoxRequest& request) = 0;
  // The full answer; by default the modal result alone, as from a button without the check box.
  virtual TMessageBoxAnswer Answer(const TMessageBoxRequest& request);
};

// Installs the backend; returns the one it replaces. With none installed, every box answers
// Cancel without showing anything, as while boxes are suppressed.
std::unique_ptr<IMessageBoxBackend> InstallMessageBoxBackend(std::unique_ptr<IMessageBoxBackend> backend);

// What the windowing layer and the services above foundation plug in around every box. All
// are optional; an unset hook is skipped.
struct TMessageBoxHooks {
  // Event 1000 + type.
  THook<std::function<void(int soundEvent)>> PlaySound{"message boxes: their sounds", THookFiller::Program};
  // A quit was asked for: boxes are answered as suppressed ones.
  THook<std::function<bool()>> ApplicationTerminating{"message boxes: the program is ending", THookFiller::Program};
  // The last-resort box when no form can be shown; without one the text goes to the output.
  THook<std::function<void(const std::string& text)>> SystemBox{"message boxes: the last-resort box", THookFiller::Optional};
  // Background spelling pauses while a box is open (the spelling services install it).
  THook<std::function<void(bool suspended)>> SuspendSpellCheck{"message boxes: background spelling paused", THookFiller::Program};
  // A box over a pop-up that stays on top: the pop-up goes behind; none stays on top here.
  THook<std::function<void()>> BringPopupToFront{"message boxes: a pop-up brought back to the front", THookFiller::Optional};
  // The interface's command states after a box (a refresh pass).
  THook<std::function<void()>> AfterBox{"message boxes: the refresh after a box", THookFiller::Program};
};
TMessageBoxHooks& MessageBoxHooks();

int MessageDlg(const std::string& text, TMsgDlgType type, uint16_t buttons);
int MessageDlgFmt(const std::string& format, const std::string& argument, TMsgDlgType type, uint16_t buttons);
int MessageDlgFmtW(const std::string& format, StringView argument, TMsgDlgType type, uint16_t buttons);
void ShowInformation(const std::string& text);
void ShowInformationFmt(const std::string& format, const std::string& argument);
void ShowInformationFmtW(const std::string& format, StringView argument);
void ShowInformationFmtInt(const std::string& format, int argument);
void ShowWarning(const std::string& text);
void ShowWarningFmt(const std::string& format, const std::string& argument);
void ShowWarningFmtW(const std::string& format, StringView argument);
void ShowError(const std::string& text);
void ShowErrorFmtW(const std::string& format, StringView argument);

// A question the user may switch off: the buttons come from the optional message catalogue;
// a switched-off message returns its recorded answer without showing anything.
int OptionalMessageDlg(const std::string& text, TMsgDlgType type, uint8_t id);
int OptionalMessageDlgFmtW(const std::string& format, StringView argument, TMsgDlgType type, uint8_t id);

// Shows the box MessageDlgInfo describes (after MessageDlg stored its text, type and buttons).
int RunMessageDlgForm();

// The modal result recorded for a switched-off optional message; -1 while it is on.
int RecordedOptionalAnswer(uint8_t id);
// Records the answer the user gave with the check box ticked, by the rules: Cancel never
// records, nor the Esc button pressed as a dialog key. True when something was recorded.
bool RecordOptionalAnswer(uint8_t id, uint16_t buttons, const TMessageBoxAnswer& answer);

// Deferred boxes: appended while no box may open at once; the main window drains the queue
// from its timer with ShowNextQueuedMessageDlg.
struct TQueuedMessageDlg {
  std::string Text;
  TMsgDlgType Type = TMsgDlgType::Information;
  uint16_t Buttons = MsgDlgButtons::OK;
  uint8_t OptionalMsgId = 255;
};
void QueueMessageDlg(const std::string& text, TMsgDlgType type, uint16_t buttons, uint8_t id);
std::deque<TQueuedMessageDlg>& MessageDlgQueue();
// Shows and removes the first queued box unless a queued box is already showing. True when
// one was shown.
bool ShowNextQueuedMessageDlg();

// The rules for the buttons of a box.
uint8_t DefaultButtonKind(uint16_t buttons, uint8_t requested);
uint8_t EscButtonKind(uint16_t buttons);
// The kinds in left-to-right order, LastButton (when present) moved to the end.
std::vector<uint8_t> ButtonOrder(uint16_t buttons, uint8_t lastButton);
// The modal result of a closed box: the close box's Cancel stays Cancel only when the box
// offers Cancel, else it becomes No when offered, else OK.
int MapMessageBoxResult(int result, uint16_t buttons);

// The layout of a box, computed from measured sizes so that the widget backend only places
// what it is told. Sizes in pixels; all design sizes pass through ScaleDesignPixels.
struct TMessageBoxLayoutInput {
  TMsgDlgType Type = TMsgDlgType::Information;
  uint16_t Buttons = MsgDlgButtons::OK;
  uint8_t DefaultButton = MsgDlgKind::None;
  uint8_t LastButton = MsgDlgKind::None;
  bool Optional = false;      // an optional message: the check box is shown
  bool WideButtons = false;
  int32_t TextWidth = 0;      // the text measured wrapped to MessageTextWidthLimit
  int32_t TextHeight = 0;
  int32_t IconSize = 32;      // the system icon width
  TRect Monitor;              // the main window's monitor (origin and size)
  int32_t CheckBoxWidth = 0;  // the check box sized to its caption (optional messages only)
  int32_t CheckBoxHeight = 0;
};

struct TMessageBoxButtonPlace {
  uint8_t Kind = MsgDlgKind::None;
  std::string Caption;
  int ModalResult = 0;
  TRect Bounds;
  bool IsDefault = false;  // the default button, which also takes the focus
  bool IsCancel = false;   // the button Esc presses
};

struct TMessageBoxLayout {
  int32_t ClientWidth = 0;
  int32_t ClientHeight = 0;
  TPoint Position;  // the box's top-left, centred on the monitor
  TRect IconBounds;
  TRect TextBounds;
  std::vector<TMessageBoxButtonPlace> Buttons;  // left to right
  uint8_t DefaultButton = MsgDlgKind::None;
  uint8_t EscButton = MsgDlgKind::None;
  bool HasCheckBox = false;
  std::string CheckBoxCaption;
  TRect CheckBoxBounds;
  // The explanation shown below the buttons while the box is ticked (not for an {OK} notice),
  // in the caret markup of the rich viewer.
  bool HasExplanation = false;
  std::string Explanation;
  int32_t ExplanationLeft = 0;
  int32_t ExplanationTop = 0;
  int32_t ExplanationWidth = 0;
};

// The text block's wrapping width: the smaller of 450 design pixels and half the monitor.
int32_t MessageTextWidthLimit(int32_t monitorWidth);
TMessageBoxLayout ComputeMessageBoxLayout(const TMessageBoxLayoutInput& input);
// The part of the layout input a request decides; the backend adds the measured sizes.
TMessageBoxLayoutInput MessageBoxLayoutInput(const TMessageBoxRequest& request);
// The explanation text with the names of the buttons that record an answer filled in.
std::string MessageBoxExplanation(const std::vector<std::string>& buttonNames);
// The client height after the check box was ticked or cleared (viewerHeight: the laid-out
// explanation's height) and the top that keeps the box's bottom at or above bottomLimit.
int32_t CheckedClientHeight(const TMessageBoxLayout& layout, bool ticked, int32_t viewerHeight);
int32_t KeepBoxAbove(int32_t top, int32_t boxHeight, int32_t bottomLimit);

// The headless answerer: records every box and answers from scripts: Answers first (full
// answers), then Script (modal results), then OK for a box that offers it, else Cancel.
class THeadlessMessageBoxes : public IMessageBoxBackend {
 public:
  int Show(const TMessageBoxRequest& request) override;
  TMessageBoxAnswer Answer(const TMessageBoxRequest& request) override;

  std::deque<TMessageBoxAnswer> Answers;
  std::deque<int> Script;
  std::vector<TMessageBoxRequest> Shown;
};

}  // namespace qlx
