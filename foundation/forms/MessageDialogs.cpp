/*
 * Shows message boxes through an installable backend and works out their button rules, results and
 * geometry. MessageDlg, which the Show and Fmt wrappers end in, puts text, type and buttons into
 * the shared MessageDlgInfo; RunMessageDlgForm then returns a recorded answer or turns that state
 * into a request for the backend and maps the result. OptionalMessageDlg sets the message id
 * before that call and clears it afterwards. Queued messages wait until ShowNextQueuedMessageDlg
 * is called, one box per call. The layout functions only compute positions from sizes measured
 * elsewhere.
 */
#include "foundation/forms/MessageDialogs.h"

#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/units/Scaling.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstdio>

namespace qlx {

// While true, MessageDlg answers Cancel at once and QueueMessageDlg drops its entry; no hook and
// no backend is called.
bool SuppressMessageBoxes = false;
bool WideMessageButtons = false;
// Makes the next OptionalMessageDlg run without its id, so no recorded answer is used or stored;
// that call clears it again.
bool PlainNextOptionalMessage = false;
TMessageDlgInfo MessageDlgInfo;

// Indexed by button kind, so the order must match the result table in MsgDlgKindModalResult.
std::array<std::string, MsgDlgKind::Count> MsgDlgButtonCaptions = {
    "&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&All", "N&o to All", "Yes to &All", "&Help"};

namespace {

constexpr const char* kDisabledNotice =
    "You have just disabled an optional message.\r\rTo re-enable it, choose the \"Tools | Options...\" "
    "menu command, and click the \"Optional Messages...\" button on the \"General\" tab.";

// MessageBoxExplanation puts the whole list of button names in place of each "%s".
constexpr const char* kExplanation =
    "By checking the \"Do not ask again\" box in this dialog, you have instructed Quillora not to ask this "
    "question again in the future. Even so, Quillora still needs to know what course of action to take. "
    "Please click on the relevant button above (%s) and Quillora will record your choice of action. "
    "Subsequently, the current dialog will not be shown any more, and in the future Quillora will "
    "automatically behave according to these recorded instructions. Please be careful. Your choice of answer "
    "will become the default answer. This question will not be asked any more.^p^p^b^RCaution!^d ^BIf you "
    "have changed your mind and want Quillora to ask this question whenever necessary^A, it is absolutely "
    "imperative that you clear the \"Do not ask again\" check box before pressing %s in this dialog.^p^pIn "
    "the future you might want to reactivate this prompt. This is done through the Quillora \"Tools | "
    "Options > General > Optional Messages\" dialog. Note that the \"Optional Messages\" dialog can also be "
    "used to change the default behaviour associated with any of the Quillora optional dialogs.";

// A function-local static exists from its first use, so a backend can be installed even during
// static initialisation. It holds null until then.
std::unique_ptr<IMessageBoxBackend>& Backend() {
  static std::unique_ptr<IMessageBoxBackend> backend;
  return backend;
}

// True while ShowNextQueuedMessageDlg has a box up; a nested call then returns false.
bool QueuedBoxShowing = false;

// The length of an indexed placeholder's "N:" part ("0:" in "%0:s") at i, else 0.
size_t IndexPartAt(const std::string& format, size_t i) {
  // For "%12:s" with i at the 1, j stops at the colon and the result is 3: two digits and the
  // colon. Digits without a colon give 0.
  size_t j = i;
  while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
  return j > i && j < format.size() && format[j] == ':' ? j + 1 - i : 0;
}

// Formats with the one argument in every "%s" or "%d", indexed ones ("%0:s", "%1:s") too,
// since messages name their argument again that way; results are cut at 4095 bytes as the
// boxes' buffer is.
std::string FormatOne(const std::string& format, const std::string& argument) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      const size_t index = IndexPartAt(format, i + 1);
      // In "%0:s" at i = 0 the index part is 2 long, so conversion is 3 and i jumps to the "s"; in
      // a plain "%s" conversion is 1.
      const size_t conversion = i + 1 + index;
      const char next = conversion < format.size() ? format[conversion] : '\0';
      if (next == 's' || next == 'd') {
        out += argument;
        i = conversion;
        continue;
      }
      if (next == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    // Any other character is copied as it is, including a "%" at the end or before an unknown
    // conversion.
    out += format[i];
  }
  if (out.size() > 4095) out.resize(4095);
  return out;
}

// A kind outside the table is refused before the shift, so callers can pass one unfiltered.
bool Has(uint16_t buttons, uint8_t kind) { return kind < MsgDlgKind::Count && (buttons & (1u << kind)) != 0; }

// Captions carry accelerator marks that running text must not show: "N&o to All" becomes "No to
// All".
std::string WithoutAmpersands(const std::string& caption) {
  std::string out;
  for (const char c : caption)
    if (c != '&') out += c;
  return out;
}

// Joins the button names as the explanation reads them: "a or b", "a, b, or c", each bold.
std::string JoinButtonNames(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += names.size() == 2 ? " or " : (i + 1 == names.size() ? ", or " : ", ");
    out += "^b" + names[i] + "^d";
  }
  return out;
}

void SystemBox(const std::string& text) {
  if (MessageBoxHooks().SystemBox) MessageBoxHooks().SystemBox(text);
}

// While a box is up no spell checking may run: the as-you-type bit is cleared for its
// duration and the checker told to keep drawing the marks it already found.
class TSpellCheckPause {
 public:
  TSpellCheckPause() : Active(static_cast<bool>(MessageBoxHooks().SuspendSpellCheck)) {
    // Without the hook there is no checker to pause, so the options stay untouched and the
    // destructor does nothing.
    if (!Active) return;
    Saved = GeneralOptions().SCFlags;
    // The hook learns whether the bit was on, taken from the saved value because the option itself
    // is cleared next.
    MessageBoxHooks().SuspendSpellCheck((Saved & 0x80) != 0);
    GeneralOptions().SCFlags = static_cast<uint16_t>(Saved & ~0x80u);
  }
  ~TSpellCheckPause() {
    if (!Active) return;
    // The flags go back before the hook is called, so a checker that reads them there finds the
    // restored state.
    GeneralOptions().SCFlags = Saved;
    MessageBoxHooks().SuspendSpellCheck(false);
  }
  TSpellCheckPause(const TSpellCheckPause&) = delete;
  TSpellCheckPause& operator=(const TSpellCheckPause&) = delete;

 private:
  bool Active;
  uint16_t Saved = 0;
};

}  // namespace

// Help gives None because it answers nothing, and so does a kind beyond the table.
int MsgDlgKindModalResult(uint8_t kind) {
  static constexpr std::array<int, MsgDlgKind::Count> results = {
      ModalResult::Yes,   ModalResult::No,  ModalResult::OK,      ModalResult::Cancel,
      ModalResult::Abort, ModalResult::Retry, ModalResult::Ignore, ModalResult::All,
      ModalResult::NoToAll, ModalResult::YesToAll, ModalResult::None};
  return kind < results.size() ? results[kind] : ModalResult::None;
}

const char* MsgDlgTypeCaption(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::Warning: return "Warning";
    case TMsgDlgType::Error: return "Error";
    case TMsgDlgType::Information: return "Information";
    case TMsgDlgType::Confirm: return "Confirm";
    case TMsgDlgType::Custom: return "";
  }
  return "";
}

std::string TMessageBoxRequest::LabelText() const {
  // A label would take "&" as an accelerator and a lone "-" as a separator line.
  if (Text == "-") return "- ";
  std::string out;
  for (const char c : Text) {
    out += c;
    // A doubled mark shows as one in a label, so "R&D" is passed on as "R&&D".
    if (c == '&') out += '&';
  }
  return out;
}

// Serves backends that implement only Show: the pressed button is found again by comparing the
// result with those of the buttons present. When none matches, Button keeps its default, as do the
// other fields.
TMessageBoxAnswer IMessageBoxBackend::Answer(const TMessageBoxRequest& request) {
  TMessageBoxAnswer answer;
  answer.Result = Show(request);
  for (uint8_t kind = 0; kind < MsgDlgKind::Count; ++kind)
    if (Has(request.Buttons, kind) && MsgDlgKindModalResult(kind) == answer.Result) answer.Button = kind;
  return answer;
}

// The previous backend goes back to the caller, who can reinstall it later. After a null is
// installed, RunMessageDlgForm answers Cancel unless an answer is recorded.
std::unique_ptr<IMessageBoxBackend> InstallMessageBoxBackend(std::unique_ptr<IMessageBoxBackend> backend) {
  auto old = std::move(Backend());
  Backend() = std::move(backend);
  return old;
}

TMessageBoxHooks gMessageBoxHooks;
TMessageBoxHooks& MessageBoxHooks() { return gMessageBoxHooks; }

// An explicit request is returned without checking that the button is present. Otherwise the first
// one present in the order OK, Yes, Retry, Cancel wins, so a Yes/No/Cancel box defaults to Yes and
// a box with only No has no default.
uint8_t DefaultButtonKind(uint16_t buttons, uint8_t requested) {
  if (requested != MsgDlgKind::None) return requested;
  for (const uint8_t kind : {MsgDlgKind::OK, MsgDlgKind::Yes, MsgDlgKind::Retry, MsgDlgKind::Cancel})
    if (Has(buttons, kind)) return kind;
  return MsgDlgKind::None;
}

// OK is the fallback even when the row has no OK button, so membership needs its own test, as
// RecordOptionalAnswer does with Has.
uint8_t EscButtonKind(uint16_t buttons) {
  if (Has(buttons, MsgDlgKind::Cancel)) return MsgDlgKind::Cancel;
  if (Has(buttons, MsgDlgKind::No)) return MsgDlgKind::No;
  return MsgDlgKind::OK;
}

// Kinds keep their table order except lastButton, which moves to the end: Yes, No and Cancel with
// No as last become Yes, Cancel, No. A lastButton that is not in the set changes nothing.
std::vector<uint8_t> ButtonOrder(uint16_t buttons, uint8_t lastButton) {
  std::vector<uint8_t> order;
  for (uint8_t kind = 0; kind < MsgDlgKind::Count; ++kind)
    if (Has(buttons, kind) && kind != lastButton) order.push_back(kind);
  if (Has(buttons, lastButton)) order.push_back(lastButton);
  return order;
}

// Callers must not receive a Cancel they did not offer: in a Yes/No box it becomes No, in a plain
// OK box OK. Other results pass unchanged.
int MapMessageBoxResult(int result, uint16_t buttons) {
  if (result != ModalResult::Cancel || (buttons & MsgDlgButtons::Cancel)) return result;
  return (buttons & MsgDlgButtons::No) ? ModalResult::No : ModalResult::OK;
}

// Returns -1 when the user must be asked. Bit 0x80 marks a recorded answer and the low seven bits
// hold the kind; the mark is needed because Yes is kind 0, which would otherwise look like no
// record. A stored 0x81 is kind 1, No.
int RecordedOptionalAnswer(uint8_t id) {
  if (id >= kOptionalMessageCount) return -1;
  const uint8_t recorded = GeneralOptions().OptMsg[id];
  if ((recorded & 0x80) == 0) return -1;
  return MsgDlgKindModalResult(recorded & 0x7F);
}

bool RecordOptionalAnswer(uint8_t id, uint16_t buttons, const TMessageBoxAnswer& answer) {
  if (id >= kOptionalMessageCount || !answer.DontAskAgain) return false;
  const uint8_t kind = answer.Button;
  // The close box and Help give no answer to record; Cancel means "not now", and the Esc
  // button reached by the keyboard may be a reflex rather than a choice.
  if (!Has(buttons, kind) || kind == MsgDlgKind::Help || kind == MsgDlgKind::Cancel) return false;
  // In a Yes/No box, No counts when clicked but not when ByDialogKey is set. In a notice with only
  // OK, OK is itself the Esc button, so the same test applies to it.
  if (kind == EscButtonKind(buttons) && answer.ByDialogKey) return false;
  GeneralOptions().OptMsg[id] = static_cast<uint8_t>(kind | 0x80);
  return true;
}

int RunMessageDlgForm() {
  TMessageDlgInfo& info = MessageDlgInfo;
  if (info.OptionalMsgId != 255) {
    const int recorded = RecordedOptionalAnswer(info.OptionalMsgId);
    if (recorded >= 0) return recorded;
  }
  // With nothing to show the box, the caller gets the answer that commits to least.
  if (!Backend()) return ModalResult::Cancel;

  // Everything is copied out first: a box opened while this one is up overwrites MessageDlgInfo,
  // and the code after the answer still needs this box's id and buttons.
  TMessageBoxRequest request;
  request.Text = info.Text;
  request.Type = info.DlgType;
  request.Buttons = info.Buttons;
  request.Caption = info.Caption.empty() ? MsgDlgTypeCaption(info.DlgType) : info.Caption;
  request.OptionalMsgId = info.OptionalMsgId;
  request.DefaultButton = info.DefaultButton;
  request.LastButton = info.LastButton;
  request.WideButtons = WideMessageButtons;
  // The caller's settings act on this one box.
  info.Caption.clear();
  info.DefaultButton = MsgDlgKind::None;
  info.LastButton = MsgDlgKind::None;

  const TMessageBoxAnswer answer = Backend()->Answer(request);
  // The recording is a side effect of this condition and must stay ahead of the button test, which
  // only decides whether the notice follows.
  if (request.OptionalMsgId != 255 && RecordOptionalAnswer(request.OptionalMsgId, request.Buttons, answer) &&
      request.Buttons == MsgDlgButtons::OK) {
    // The user switched off a notice: say once how to get it back, as a plain box.
    info.OptionalMsgId = 255;
    // This comes back through MessageDlg into this function. With the id still set, it would find
    // the answer recorded a moment ago and show nothing.
    ShowInformation(kDisabledNotice);
    info.OptionalMsgId = request.OptionalMsgId;
  }
  return MapMessageBoxResult(answer.Result, request.Buttons);
}

int MessageDlg(const std::string& text, TMsgDlgType type, uint16_t buttons) {
  if (SuppressMessageBoxes) return ModalResult::Cancel;
  TMessageBoxHooks& hooks = MessageBoxHooks();
  // Stands as the answer when the application is terminating, since SystemBox returns none.
  int result = ModalResult::Cancel;
  {
    // The inner block ends the pause before AfterBox runs, so that hook sees the restored options.
    TSpellCheckPause pause;
    // A recorded answer opens no box, so it must neither raise a popup nor play a sound.
    const bool silent = MessageDlgInfo.OptionalMsgId != 255 && RecordedOptionalAnswer(MessageDlgInfo.OptionalMsgId) >= 0;
    const bool terminating = hooks.ApplicationTerminating && hooks.ApplicationTerminating();
    if (!silent && !terminating && hooks.BringPopupToFront) hooks.BringPopupToFront();
    // The sound number follows the numeric value of TMsgDlgType, so reordering that enum changes
    // which sound plays.
    if (!silent && hooks.PlaySound && type != TMsgDlgType::Custom) hooks.PlaySound(1000 + static_cast<int>(type));
    if (terminating) {
      SystemBox(text);
    } else {
      MessageDlgInfo.Text = text;
      MessageDlgInfo.DlgType = type;
      MessageDlgInfo.Buttons = buttons;
      try {
        result = RunMessageDlgForm();
      } catch (...) {
        // A box that cannot be built must still be seen, and the caller still gets an answer.
        SystemBox(text);
        result = ModalResult::Cancel;
      }
    }
  }
  if (hooks.AfterBox) hooks.AfterBox();
  return result;
}

int MessageDlgFmt(const std::string& format, const std::string& argument, TMsgDlgType type, uint16_t buttons) {
  return MessageDlg(FormatOne(format, argument), type, buttons);
}

int MessageDlgFmtW(const std::string& format, StringView argument, TMsgDlgType type, uint16_t buttons) {
  return MessageDlg(FormatOne(format, platform::Utf16ToUtf8(argument)), type, buttons);
}

// The Show helpers end in MessageDlg with a lone OK button, so the result holds no choice and is
// dropped. The W variants convert their UTF-16 argument to UTF-8 before formatting.
void ShowInformation(const std::string& text) { MessageDlg(text, TMsgDlgType::Information, MsgDlgButtons::OK); }
void ShowInformationFmt(const std::string& format, const std::string& argument) {
  ShowInformation(FormatOne(format, argument));
}
void ShowInformationFmtW(const std::string& format, StringView argument) {
  ShowInformation(FormatOne(format, platform::Utf16ToUtf8(argument)));
}
void ShowInformationFmtInt(const std::string& format, int argument) {
  ShowInformation(FormatOne(format, std::to_string(argument)));
}
void ShowWarning(const std::string& text) { MessageDlg(text, TMsgDlgType::Warning, MsgDlgButtons::OK); }
void ShowWarningFmt(const std::string& format, const std::string& argument) {
  ShowWarning(FormatOne(format, argument));
}
void ShowWarningFmtW(const std::string& format, StringView argument) {
  ShowWarning(FormatOne(format, platform::Utf16ToUtf8(argument)));
}
void ShowError(const std::string& text) { MessageDlg(text, TMsgDlgType::Error, MsgDlgButtons::OK); }
void ShowErrorFmtW(const std::string& format, StringView argument) {
  ShowError(FormatOne(format, platform::Utf16ToUtf8(argument)));
}

int OptionalMessageDlg(const std::string& text, TMsgDlgType type, uint8_t id) {
  // When the plain flag is set the id stays out of MessageDlgInfo, yet the buttons still come from
  // the id.
  if (!PlainNextOptionalMessage) MessageDlgInfo.OptionalMsgId = id;
  const int result = MessageDlg(text, type, OptionalMessageButtons(id));
  // 255 means no optional message; left set, the id would make the next plain MessageDlg use or
  // record this message's answer.
  MessageDlgInfo.OptionalMsgId = 255;
  PlainNextOptionalMessage = false;
  return result;
}

int OptionalMessageDlgFmtW(const std::string& format, StringView argument, TMsgDlgType type, uint8_t id) {
  return OptionalMessageDlg(FormatOne(format, platform::Utf16ToUtf8(argument)), type, id);
}

std::deque<TQueuedMessageDlg>& MessageDlgQueue() {
  static std::deque<TQueuedMessageDlg> queue;
  return queue;
}

void QueueMessageDlg(const std::string& text, TMsgDlgType type, uint16_t buttons, uint8_t id) {
  if (SuppressMessageBoxes) return;
  // The buttons matter only for id 255; for another id OptionalMessageDlg takes them from the id.
  MessageDlgQueue().push_back({text, type, buttons, id});
}

// Shows at most one entry per call and returns false when a queued box is already up or nothing
// waits, so it can be polled.
bool ShowNextQueuedMessageDlg() {
  if (QueuedBoxShowing || MessageDlgQueue().empty()) return false;
  // The entry stays queued while it shows, so that a timer tick during the box neither
  // shows it twice nor loses it.
  QueuedBoxShowing = true;
  const TQueuedMessageDlg entry = MessageDlgQueue().front();
  if (entry.OptionalMsgId == 255)
    MessageDlg(entry.Text, entry.Type, entry.Buttons);
  else
    OptionalMessageDlg(entry.Text, entry.Type, entry.OptionalMsgId);
  // QueueMessageDlg adds at the back, so entries queued during the box leave the one just shown at
  // the front.
  MessageDlgQueue().pop_front();
  QueuedBoxShowing = false;
  return true;
}

// Where scaling leaves 450 unchanged, a monitor 1920 wide gives 450 and one 800 wide gives 400.
int32_t MessageTextWidthLimit(int32_t monitorWidth) {
  return std::min(ScaleDesignPixels(450), monitorWidth / 2);
}

std::string MessageBoxExplanation(const std::vector<std::string>& buttonNames) {
  const std::string list = JoinButtonNames(buttonNames);
  std::string out = kExplanation;
  // The search resumes behind the inserted list, so a "%s" within a button name is not expanded
  // again and the loop ends.
  for (size_t at = out.find("%s"); at != std::string::npos; at = out.find("%s", at + list.size()))
    out.replace(at, 2, list);
  return out;
}

TMessageBoxLayout ComputeMessageBoxLayout(const TMessageBoxLayoutInput& in) {
  TMessageBoxLayout out;
  const int32_t margin = ScaleDesignPixels(15);
  const int32_t vertical = ScaleDesignPixels(13);
  const int32_t buttonWidth = ScaleDesignPixels(in.WideButtons ? 166 : 83);
  const int32_t buttonHeight = ScaleDesignPixels(23);
  const int32_t gap = ScaleDesignPixels(6);

  const std::vector<uint8_t> order = ButtonOrder(in.Buttons, in.LastButton);
  const int32_t count = static_cast<int32_t>(order.size());
  // Gaps lie only between buttons: three of width 83 with gap 6 take 89 * 2 + 83 = 261. Without
  // the zero case an empty row would get a negative width.
  const int32_t rowWidth = count == 0 ? 0 : (buttonWidth + gap) * (count - 1) + buttonWidth;

  // The icon stands left of the text; the text block is at least as high as the icon.
  const int32_t icon = std::max(in.IconSize, 0);
  out.IconBounds = {margin, vertical, margin + icon, vertical + icon};
  const int32_t blockWidth = in.TextWidth + icon + margin;
  const int32_t blockHeight = std::max(in.TextHeight, icon);
  out.TextBounds = {margin + icon + margin, vertical, margin + icon + margin + in.TextWidth, vertical + blockHeight};
  // Three vertical margins: above the block, between block and buttons, and below the buttons.
  // Unscaled, a block 40 high gives 40 + 23 + 39 = 102.
  out.ClientHeight = blockHeight + buttonHeight + 3 * vertical;

  int32_t checkWidth = 0;
  if (in.Optional) {
    out.HasCheckBox = true;
    // A lone OK asks nothing, so the wording speaks of a message instead of a question.
    out.CheckBoxCaption = in.Buttons == MsgDlgButtons::OK ? "Do not &show this message again" : "Do not a&sk again";
    checkWidth = in.CheckBoxWidth;
    // Aligns the check box's bottom edge with that of the buttons.
    const int32_t top = blockHeight + 2 * vertical + buttonHeight - in.CheckBoxHeight;
    out.CheckBoxBounds = {margin / 2, top, margin / 2 + checkWidth, top + in.CheckBoxHeight};
  }
  const int32_t checkSpace = checkWidth != 0 ? checkWidth + 2 * margin : 0;
  out.ClientWidth = std::max(blockWidth, rowWidth + checkSpace) + 2 * margin;
  out.Position = {in.Monitor.Left + in.Monitor.Width() / 2 - out.ClientWidth / 2,
                  in.Monitor.Top + in.Monitor.Height() / 2 - out.ClientHeight / 2};

  out.DefaultButton = DefaultButtonKind(in.Buttons, in.DefaultButton);
  out.EscButton = EscButtonKind(in.Buttons);
  // Beside a check box the row starts a quarter of the spare width after it, otherwise it is
  // centred. With client width 400, row 172 and check space 150, x is 78 / 4 + 150 = 169; without
  // the check box it is 114.
  int32_t x = checkSpace != 0 ? (out.ClientWidth - checkSpace - rowWidth) / 4 + checkSpace
                              : (out.ClientWidth - rowWidth) / 2;
  const int32_t top = blockHeight + 2 * vertical;
  std::vector<std::string> names;
  for (const uint8_t kind : order) {
    TMessageBoxButtonPlace place;
    place.Kind = kind;
    place.Caption = MsgDlgButtonCaptions[kind];
    place.ModalResult = MsgDlgKindModalResult(kind);
    place.Bounds = {x, top, x + buttonWidth, top + buttonHeight};
    place.IsDefault = kind == out.DefaultButton;
    place.IsCancel = kind == out.EscButton;
    // Cancel is never recorded as an answer, so the explanation does not offer it.
    if (place.ModalResult != ModalResult::Cancel) names.push_back(WithoutAmpersands(place.Caption));
    out.Buttons.push_back(std::move(place));
    x += buttonWidth + gap;
  }

  if (in.Optional && in.Buttons != MsgDlgButtons::OK) {
    out.HasExplanation = true;
    out.Explanation = MessageBoxExplanation(names);
    out.ExplanationLeft = margin / 2 + 2;
    // The explanation starts right below the client area, so it stays out of view until
    // CheckedClientHeight makes the box taller.
    out.ExplanationTop = out.ClientHeight;
    out.ExplanationWidth = out.ClientWidth - margin - 4;
  }
  return out;
}

// Fills in only what the request knows; the caller still has to set the monitor area and the text,
// icon and check box sizes.
TMessageBoxLayoutInput MessageBoxLayoutInput(const TMessageBoxRequest& request) {
  TMessageBoxLayoutInput input;
  input.Type = request.Type;
  input.Buttons = request.Buttons;
  input.DefaultButton = request.DefaultButton;
  input.LastButton = request.LastButton;
  input.Optional = request.OptionalMsgId != 255;
  input.WideButtons = request.WideButtons;
  return input;
}

// With ExplanationTop 102 and a viewer 120 high, ticking gives 102 + 120 + 8 = 230 unscaled, and
// clearing the tick returns to 102.
int32_t CheckedClientHeight(const TMessageBoxLayout& layout, bool ticked, int32_t viewerHeight) {
  if (!layout.HasExplanation) return layout.ClientHeight;
  return layout.ExplanationTop + (ticked ? viewerHeight + ScaleDesignPixels(8) : 0);
}

// Moves the box up only when its bottom would pass the limit: top 500, height 300 and limit 700
// give 400.
int32_t KeepBoxAbove(int32_t top, int32_t boxHeight, int32_t bottomLimit) {
  return top + boxHeight > bottomLimit ? bottomLimit - boxHeight : top;
}

TMessageBoxAnswer THeadlessMessageBoxes::Answer(const TMessageBoxRequest& request) {
  // Full answers go first; once they run out, the base class calls Show, which takes its results
  // from Script. Show stores the request itself, so each request is stored once on either path.
  if (Answers.empty()) return IMessageBoxBackend::Answer(request);
  Shown.push_back(request);
  const TMessageBoxAnswer answer = Answers.front();
  Answers.pop_front();
  return answer;
}

int THeadlessMessageBoxes::Show(const TMessageBoxRequest& request) {
  Shown.push_back(request);
  if (!Script.empty()) {
    const int answer = Script.front();
    Script.pop_front();
    return answer;
  }
  // An unscripted Yes/No box gives Cancel here, which RunMessageDlgForm then maps to No.
  return (request.Buttons & MsgDlgButtons::OK) ? ModalResult::OK : ModalResult::Cancel;
}

}  // namespace qlx
