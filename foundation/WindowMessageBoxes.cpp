/*
 * Shows message boxes in a window by translating each request into a platform layout.
 * MessageBoxLayoutFor picks caption, icon, buttons and the Esc answer without showing anything, so
 * the layout can be examined on its own; Show passes it to the platform form and returns the
 * form's result. InstallFormScaling separately gives the platform the function that scales design
 * pixels.
 */
#include "foundation/WindowMessageBoxes.h"

#include "foundation/Scaling.h"

#include <array>

namespace qlx {

namespace {

// Ties a bit of the request's button set to the caption shown and the modal result returned.
struct TButtonKind {
  uint16_t Bit;
  const char* Caption;
  int Result;
};

// In bit order, which is the order of the row.
constexpr std::array<TButtonKind, 11> kButtonKinds = {{
    {MsgDlgButtons::Yes, "&Yes", ModalResult::Yes},
    {MsgDlgButtons::No, "&No", ModalResult::No},
    {MsgDlgButtons::OK, "OK", ModalResult::OK},
    {MsgDlgButtons::Cancel, "Cancel", ModalResult::Cancel},
    {MsgDlgButtons::Abort, "&Abort", ModalResult::Abort},
    {MsgDlgButtons::Retry, "&Retry", ModalResult::Retry},
    {MsgDlgButtons::Ignore, "&Ignore", ModalResult::Ignore},
    {MsgDlgButtons::All, "&All", ModalResult::All},
    {MsgDlgButtons::NoToAll, "N&o to All", ModalResult::NoToAll},
    {MsgDlgButtons::YesToAll, "Yes to &All", ModalResult::YesToAll},
    {MsgDlgButtons::Help, "&Help", ModalResult::None},
}};

const char* TypeCaption(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::Warning: return "Warning";
    case TMsgDlgType::Error: return "Error";
    case TMsgDlgType::Information: return "Information";
    case TMsgDlgType::Confirm: return "Confirm";
  }
  // Reached only by a value outside the four enumerators; the box then has an empty caption, and
  // TypeIcon likewise gives no icon.
  return "";
}

platform::TMessageBoxIcon TypeIcon(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::Warning: return platform::TMessageBoxIcon::Warning;
    case TMsgDlgType::Error: return platform::TMessageBoxIcon::Error;
    case TMsgDlgType::Information: return platform::TMessageBoxIcon::Information;
    case TMsgDlgType::Confirm: return platform::TMessageBoxIcon::Question;
  }
  return platform::TMessageBoxIcon::None;
}

}  // namespace

platform::TMessageBoxLayout MessageBoxLayoutFor(const TMessageBoxRequest& request) {
  platform::TMessageBoxLayout layout;
  layout.Caption = request.Caption.empty() ? TypeCaption(request.Type) : request.Caption;
  layout.Text = request.Text;
  layout.Icon = TypeIcon(request.Type);
  // A box without any button could never be answered: it gets OK.
  const uint16_t buttons = (request.Buttons & 0x7FF) ? request.Buttons : MsgDlgButtons::OK;
  bool hasCancel = false;
  bool hasNo = false;
  // Walking the table rather than the bits fixes the row order and skips bits that have no button.
  // The mask 0x7FF above covers exactly the table's eleven bits, so at least one button is added.
  for (const TButtonKind& kind : kButtonKinds) {
    if (!(buttons & kind.Bit)) continue;
    layout.Buttons.push_back({kind.Caption, kind.Result});
    hasCancel = hasCancel || kind.Bit == MsgDlgButtons::Cancel;
    hasNo = hasNo || kind.Bit == MsgDlgButtons::No;
  }
  // FIXME: the full default-button and Esc rules come with the message-box form; until then
  // the first button is the default and Esc answers Cancel, else No, else the only answer.
  layout.DefaultButton = 0;
  // Yes with No gives No, and a lone OK gives OK. A lone Help has the result None, which is no
  // answer, so Esc gives Cancel there, as it does for Abort with Retry, though neither box shows a
  // Cancel button.
  layout.CancelResult = hasCancel ? ModalResult::Cancel
                        : hasNo   ? ModalResult::No
                        : layout.Buttons.size() == 1 && layout.Buttons[0].Result != ModalResult::None
                            ? layout.Buttons[0].Result
                            : ModalResult::Cancel;
  return layout;
}

int TWindowMessageBoxes::Show(const TMessageBoxRequest& request) {
  return platform::ShowMessageBoxForm(MessageBoxLayoutFor(request));
}

// Passes the function itself, not a scale worked out at this moment.
void InstallFormScaling() { platform::SetFormDesignScale(&ScaleDesignPixels); }

}  // namespace qlx
