/*
 * Turns a message-box request into pixel positions for the platform's form, and the form's reply
 * back into a message-box answer. The text is measured first, the box's rules then compute a
 * layout from those sizes, and that layout is copied into the platform's window structure. An
 * explanation adds its broken lines and a second, taller height. The rules layout is kept until
 * the form closes, because the reply names a button only by its position in that layout's list.
 */
#include "foundation/forms/WindowMessageBoxes.h"

#include "foundation/controls/RichViewer.h"
#include "foundation/units/Scaling.h"
#include "foundation/environment/ScreenUtilities.h"
#include "platform/Unicode.h"

namespace qlx {

namespace {

platform::TMessageBoxIcon TypeIcon(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::Warning: return platform::TMessageBoxIcon::Warning;
    case TMsgDlgType::Error: return platform::TMessageBoxIcon::Error;
    case TMsgDlgType::Information: return platform::TMessageBoxIcon::Information;
    case TMsgDlgType::Confirm: return platform::TMessageBoxIcon::Question;
    case TMsgDlgType::Custom: return platform::TMessageBoxIcon::None;
  }
  return platform::TMessageBoxIcon::None;
}

// The rules' layout of a request, with the sizes only the platform can measure.
TMessageBoxLayout RulesLayoutFor(const TMessageBoxRequest& request, const TRect& monitor) {
  // The mask below covers bits 0 to 10, the eleven button kinds, so a set holding only a higher
  // bit such as 0x800 also counts as empty. Only the layout input is changed; the request keeps
  // its own set.
  TMessageBoxLayoutInput input = MessageBoxLayoutInput(request);
  // A box without any button could never be answered: it gets OK.
  if ((input.Buttons & 0x7FF) == 0) input.Buttons = MsgDlgButtons::OK;
  input.Monitor = monitor;
  // The wrapping width depends on the monitor, so the same text can come out taller on a narrow
  // one: where half the monitor is 400 pixels and the design limit scales to 450, lines wrap at
  // 400.
  const TSize text = platform::MeasureMessageText(request.Text, MessageTextWidthLimit(monitor.Width()));
  input.TextWidth = text.Width;
  input.TextHeight = text.Height;
  input.IconSize = platform::MessageBoxIconSize();
  // An optional message is laid out twice. The first pass still has a check box size of zero and
  // serves only to learn the caption; the bounds that are used come from the final call, after the
  // measuring.
  if (input.Optional) {
    // The check box's caption depends on the buttons; the rules name it, the platform sizes it.
    const TSize box = platform::MeasureMessageCheckBox(ComputeMessageBoxLayout(input).CheckBoxCaption);
    input.CheckBoxWidth = box.Width;
    input.CheckBoxHeight = box.Height;
  }
  return ComputeMessageBoxLayout(input);
}

// The explanation as the viewer breaks it into lines, without its markup.
String PlainExplanation(const TRichViewer& viewer) {
  String out;
  for (size_t i = 0; i < viewer.Lines().size(); ++i) {
    // Breaks go between lines only, so three lines give two breaks and no trailing one.
    if (i > 0) out += u'\n';
    out += viewer.LineText(i);
  }
  return out;
}

// Fills the fields for the ticked state of the box. Without an explanation they keep their
// defaults.
void AddExplanation(const TMessageBoxLayout& rules, const TRect& monitor, platform::TMessageBoxLayout& window) {
  if (!rules.HasExplanation) return;
  TRichViewer viewer;
  // The width must be set before the height and the lines are read, since it decides where the
  // text breaks. Both come from the same viewer, so the reserved height belongs to exactly the
  // line breaks handed to the form.
  viewer.SetWidth(rules.ExplanationWidth);
  viewer.SetText(platform::Utf8ToUtf16(rules.Explanation));
  const int32_t height = viewer.ContentHeight();
  window.Explanation = platform::Utf16ToUtf8(PlainExplanation(viewer));
  window.ExplanationBounds = {rules.ExplanationLeft, rules.ExplanationTop, rules.ExplanationLeft + rules.ExplanationWidth,
                              rules.ExplanationTop + height};
  window.TickedClientHeight = CheckedClientHeight(rules, true, height);
  // The grown box keeps its bottom on the monitor.
  window.TickedTop = KeepBoxAbove(rules.Position.Y, window.TickedClientHeight, monitor.Bottom);
}

platform::TMessageBoxLayout WindowLayoutFrom(const TMessageBoxRequest& request, const TMessageBoxLayout& rules,
                                             const TRect& monitor) {
  platform::TMessageBoxLayout window;
  window.Caption = request.Caption.empty() ? MsgDlgTypeCaption(request.Type) : request.Caption;
  window.Text = request.Text;
  window.Icon = TypeIcon(request.Type);
  window.ClientSize = {rules.ClientWidth, rules.ClientHeight};
  window.Position = rules.Position;
  window.HasPosition = true;
  window.IconBounds = rules.IconBounds;
  window.TextBounds = rules.TextBounds;
  // The order of the rules' buttons must be kept: AnswerFrom uses the index the form reports to
  // look up the kind in that same list.
  for (size_t i = 0; i < rules.Buttons.size(); ++i) {
    const TMessageBoxButtonPlace& place = rules.Buttons[i];
    window.Buttons.push_back({place.Caption, place.ModalResult, place.Bounds});
    if (place.IsDefault) window.DefaultButton = static_cast<int>(i);
    if (place.IsCancel) window.EscButton = static_cast<int>(i);
  }
  // Esc and the close box answer as the Esc button would, even where the box lacks it.
  window.CancelResult = MsgDlgKindModalResult(rules.EscButton);
  window.HasCheckBox = rules.HasCheckBox;
  window.CheckBoxCaption = rules.CheckBoxCaption;
  window.CheckBoxBounds = rules.CheckBoxBounds;
  AddExplanation(rules, monitor, window);
  return window;
}

// The main window's monitor as the desktop has it now.
TRect CurrentMessageBoxMonitor() {
  // There may be no main window yet; the bounds are then passed on as absent, and the pointer is
  // not dereferenced.
  const platform::TWindow* main = MainWindow();
  const std::optional<TRect> bounds = main ? std::optional<TRect>(platform::WindowScreenBounds(*main)) : std::nullopt;
  return MessageBoxMonitorArea(platform::Monitors(), bounds, platform::MessageBoxMonitor());
}

// Translates the form's button index into a kind: with Yes, No, Cancel in the list, index 1 gives
// No. A negative index or one past the list leaves the kind at None. A tick counts only if the
// rules placed a check box.
TMessageBoxAnswer AnswerFrom(const TMessageBoxLayout& rules, const platform::TMessageBoxFormAnswer& shown) {
  TMessageBoxAnswer answer;
  answer.Result = shown.Result;
  if (shown.Button >= 0 && static_cast<size_t>(shown.Button) < rules.Buttons.size())
    answer.Button = rules.Buttons[static_cast<size_t>(shown.Button)].Kind;
  answer.DontAskAgain = rules.HasCheckBox && shown.Ticked;
  answer.ByDialogKey = shown.ByDialogKey;
  return answer;
}

}  // namespace

TRect MessageBoxMonitorArea(const std::vector<platform::TMonitor>& monitors, std::optional<TRect> mainWindow,
                            const TRect& fallback) {
  const TRect area = MainWindowWorkArea(monitors, mainWindow);
  return area.IsEmpty() ? fallback : area;
}

platform::TMessageBoxLayout MessageBoxLayoutOn(const TMessageBoxRequest& request, const TRect& monitor) {
  // Takes the same two steps as TWindowMessageBoxes::Answer but opens nothing, so a change to
  // either step shows up in both.
  return WindowLayoutFrom(request, RulesLayoutFor(request, monitor), monitor);
}

platform::TMessageBoxLayout MessageBoxLayoutFor(const TMessageBoxRequest& request) {
  return MessageBoxLayoutOn(request, CurrentMessageBoxMonitor());
}

TMessageBoxAnswer TWindowMessageBoxes::Answer(const TMessageBoxRequest& request) {
  // One reading of the monitor serves both steps, so the wrapping width, the position and the
  // bottom limit agree even if the main window moves meanwhile.
  const TRect monitor = CurrentMessageBoxMonitor();
  const TMessageBoxLayout rules = RulesLayoutFor(request, monitor);
  return AnswerFrom(rules, platform::ShowMessageBoxForm(WindowLayoutFrom(request, rules, monitor)));
}

// Passes on the modal result alone; a caller that needs the tick or the dialog-key flag has to use
// Answer.
int TWindowMessageBoxes::Show(const TMessageBoxRequest& request) { return Answer(request).Result; }

void InstallFormScaling() { platform::SetFormDesignScale(&ScaleDesignPixels); }

}  // namespace qlx
