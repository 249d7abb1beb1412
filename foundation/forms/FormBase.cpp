#include "foundation/forms/FormBase.h"
#include "platform/HookRegistry.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "foundation/environment/ScreenUtilities.h"
#include "platform/Application.h"

#include <algorithm>

namespace qlx {

namespace {

// The help manager opens the topic's page.
THook<THelpTopicViewer> gHelpViewerHook{"forms: the help topic of a form", THookFiller::Program};
THook<THelpTopicViewer>& HelpViewer() { return gHelpViewerHook; }

// Tests watch and answer modal forms here.
THook<TModalFormObserver> gModalObserverHook{"forms: an observer of modal forms", THookFiller::Optional};
THook<TModalFormObserver>& ModalObserver() { return gModalObserverHook; }

// The hidden label between a dialog's controls and its row buttons.
constexpr const char* kRowSpacer = "DlgButtonsRow";

}  // namespace

// Forms built straight on the platform's form, without this base, open their topics the same way.
void SetHelpTopicViewer(THelpTopicViewer viewer) {
  platform::SetFormTopicHelp(viewer ? std::function<void(int32_t)>([](int32_t topic) { ShowHelpTopic(uint32_t(topic)); })
                                    : std::function<void(int32_t)>());
  HelpViewer() = std::move(viewer);
}

void ShowHelpTopic(uint32_t topic) {
  if (HelpViewer().Get()) HelpViewer().Get()(topic);
}

void SetModalFormObserver(TModalFormObserver observer) { ModalObserver() = std::move(observer); }

// ---- TFormEx ----

TFormEx::TFormEx(const platform::TFormSpec& spec, platform::TWindow* owner)
    : Native(std::make_unique<platform::TForm>(spec, owner)), Owned(owner != nullptr) {
  Native->OnClick = [this](const std::string& name) { Clicked(name); };
  Native->OnHelp = [this](int32_t) { ShowHelp(); };
  Native->OnCloseQuery = [this] { return CloseRequested(); };
  SetHelpTopic(uint32_t(spec.HelpContext));
}

TFormEx::~TFormEx() { Alive.reset(); }

void TFormEx::SetHelpTopic(uint32_t topic) {
  Topic = topic;
  if (topic != 0) Native->SetHelpButton(true);
}

void TFormEx::ShowHelp() {
  if (Topic != 0 && HelpViewer()) HelpViewer()(Topic);
}

TPoint CenteredPosition(TSize size, const TRect& area) {
  // A form larger than the area keeps its caption on the area, where the user can drag it.
  return {area.Left + std::max(0, (area.Width() - size.Width) / 2),
          area.Top + std::max(0, (area.Height() - size.Height) / 2)};
}

void TFormEx::CenterOnWorkArea() {
  const TRect area = GetMainWindowWorkArea();
  if (area.IsEmpty()) return;
  Native->MoveTo(CenteredPosition(Native->ClientSize(), area));
}

int TFormEx::ShowModal() {
  Result = platform::FormResult::None;
  if (!Owned) CenterOnWorkArea();
  if (ModalObserver())
    platform::PostTask([this, alive = std::weak_ptr<bool>(Alive)] {
      if (!alive.expired() && ModalObserver() && Native->IsOpen()) ModalObserver()(*this);
    });
  return Native->ShowModal();
}

void TFormEx::Open() {
  Result = platform::FormResult::None;
  if (!Owned) CenterOnWorkArea();
  Native->Open();
}

void TFormEx::AddValEdit(std::function<bool()> validateAndFocus) {
  if (validateAndFocus) ValEdits.push_back(std::move(validateAndFocus));
}

bool TFormEx::ValidateValEdits() {
  for (const auto& check : ValEdits) {
    if (!check()) return false;
  }
  return true;
}

bool TFormEx::FormCloseQuery() {
  if (Result != platform::FormResult::Cancel) return true;
  // The newest row with a Cancel button decides, as it is the one the user sees on top.
  const auto row = std::find_if(Rows.rbegin(), Rows.rend(), [](const TDlgButtons* r) {
    return r->Button(TDlgButtonKind::Cancel) != nullptr;
  });
  if (row == Rows.rend()) return true;
  if ((*row)->LastClicked == uint8_t(TDlgButtonKind::Cancel)) return true;
  (*row)->PerformClick(TDlgButtonKind::Cancel);
  return Result != platform::FormResult::None;
}

void TFormEx::Clicked(const std::string& name) {
  bool rowButton = false;
  for (TDlgButtons* row : Rows) {
    for (uint8_t k = 0; k < kDlgButtonKindCount && !rowButton; ++k) {
      const TDlgButton* button = row->Button(TDlgButtonKind(k));
      if (button && button->Name == name) {
        rowButton = true;
        row->PerformClick(TDlgButtonKind(k));
      }
    }
    if (rowButton) break;
  }
  if (!rowButton) ControlClick(name);
  // As in any modal form: a result left standing after the click ends the form.
  if (Result != platform::FormResult::None && Native->IsOpen()) Native->EndModal(Result);
}

bool TFormEx::CloseRequested() {
  // The close box and Esc cancel the form, unless the dialog's Cancel handling objects.
  Result = platform::FormResult::Cancel;
  const bool canClose = FormCloseQuery();
  if (!canClose) {
    Result = platform::FormResult::None;
    return false;
  }
  // The dialog's handling may end the form with another result (a "Close" that keeps the
  // changes answers OK); the toolkit would answer its fixed Cancel.
  if (Result != platform::FormResult::Cancel && Result != platform::FormResult::None) {
    Native->EndModal(Result);
    return false;
  }
  return true;
}

// ---- TDlgButtons ----

TDlgButtons::TDlgButtons(TFormEx& form) : Owner(form) {
  for (uint8_t k = 0; k < kDlgButtonKindCount; ++k) Created[k] = {TDlgButtonKind(k), ButtonName(TDlgButtonKind(k))};
  Owner.Rows.push_back(this);
}

TDlgButtons::~TDlgButtons() { std::erase(Owner.Rows, this); }

const char* TDlgButtons::ButtonName(TDlgButtonKind kind) {
  switch (kind) {
    case TDlgButtonKind::OK: return platform::kOKButton;
    case TDlgButtonKind::Apply: return platform::kApplyButton;
    case TDlgButtonKind::Cancel: return platform::kCancelButton;
  }
  return "";
}

int TDlgButtons::ButtonModalResult(TDlgButtonKind kind) {
  // Apply answers OK as well: a dialog that applies without closing withdraws the result in
  // its ButtonClick.
  return kind == TDlgButtonKind::Cancel ? platform::FormResult::Cancel : platform::FormResult::OK;
}

void TDlgButtons::DeclareButtons(platform::TFormSpec& spec) {
  for (uint8_t k = 0; k < kDlgButtonKindCount; ++k) {
    platform::TControlSpec button;
    button.Name = ButtonName(TDlgButtonKind(k));
    button.Kind = platform::TControlKind::Button;
    // Placed for now; CreateButtons moves them. No modal result of their own: the click goes
    // through the row, so that the dialog can withdraw it.
    button.Bounds = {0, 0, 74, 22};
    button.Default = TDlgButtonKind(k) == TDlgButtonKind::OK;
    spec.Controls.push_back(button);
  }
}

void TDlgButtons::ScaleAndCreate() {
  ButtonWidth = ScaleDesignPixels(ButtonWidth);
  ButtonHeight = ScaleDesignPixels(ButtonHeight);
  RightMargin = ScaleDesignPixels(RightMargin);
  BottomMargin = ScaleDesignPixels(BottomMargin);
  Gap = ScaleDesignPixels(Gap);
  CreateButtons();
}

void TDlgButtons::CreateButtons() {
  platform::TForm& form = Owner.Form();
  int32_t n = 0;
  for (uint8_t k = 0; k < kDlgButtonKindCount; ++k) n += (Buttons >> k) & 1;
  const TSize client = form.ClientSize();
  const int32_t top = client.Height - BottomMargin - ButtonHeight;
  int32_t position = 1;  // k of the k-th present kind
  for (uint8_t k = 0; k < kDlgButtonKindCount; ++k) {
    const std::string& name = Created[k].Name;
    Present[k] = (Buttons >> k) & 1;
    form.SetVisible(name, Present[k]);
    if (!Present[k]) continue;
    const int32_t left = client.Width - (n - position + 1) * ButtonWidth - (n - position) * Gap - RightMargin;
    form.SetControlBounds(name, {left, top, left + ButtonWidth, top + ButtonHeight});
    const uint8_t captionKind = TDlgButtonKind(k) == TDlgButtonKind::Cancel ? MsgDlgKind::Cancel : MsgDlgKind::OK;
    form.SetText(name, !Captions[k].empty()                   ? Captions[k]
                       : TDlgButtonKind(k) == TDlgButtonKind::Apply ? std::string("Apply")
                                                              : MsgDlgButtonCaptions[captionKind]);
    ++position;
  }
}

const TDlgButton* TDlgButtons::Button(TDlgButtonKind kind) const {
  const auto k = uint8_t(kind);
  return k < kDlgButtonKindCount && Present[k] ? &Created[k] : nullptr;
}

void TDlgButtons::SetCaption(TDlgButtonKind kind, const std::string& caption) {
  const auto k = uint8_t(kind);
  if (k >= kDlgButtonKindCount) return;
  Captions[k] = caption;
  if (Present[k]) Owner.Form().SetText(Created[k].Name, caption);
}

void TDlgButtons::ButtonClick(TDlgButtonKind kind) {
  LastClicked = uint8_t(kind);
  if (OnClick) OnClick(Created[uint8_t(kind)], kind);
}

bool TDlgButtons::PerformClick(TDlgButtonKind kind) {
  if (!Button(kind)) return false;
  Owner.SetModalResult(ButtonModalResult(kind));
  ButtonClick(kind);
  return true;
}

// ---- TStdDlgForm ----

TStdDlgForm::TStdDlgForm(const platform::TFormSpec& spec, platform::TWindow* owner)
    : TFormEx(WithButtonRow(spec), owner), Row(std::make_unique<TDlgButtons>(*this)) {
  Form().SetVisible(kRowSpacer, false);
  Row->Buttons = spec.Buttons & (DlgButtonSet::OK | DlgButtonSet::Apply | DlgButtonSet::Cancel);
  // Virtual dispatch finds the dialog's own override.
  Row->OnClick = [this](const TDlgButton& button, TDlgButtonKind kind) { ButtonClick(&button, kind); };
  Row->ScaleAndCreate();
}

TStdDlgForm::~TStdDlgForm() = default;

platform::TFormSpec TStdDlgForm::WithButtonRow(platform::TFormSpec spec) {
  // A hidden label ends the description: in a form sized by its rows it keeps a row of the
  // buttons' height for them (the row gap above it comes with the row). It also stands
  // between the dialog's controls and the buttons, so that a trailing label's access key
  // never lands on a row button (which would click it).
  platform::TControlSpec spacer;
  spacer.Name = kRowSpacer;
  spacer.Kind = platform::TControlKind::Label;
  if (spec.ClientSize.Height <= 0) spacer.Height = 22;
  else spacer.Bounds = {0, 0, 1, 1};
  spec.Controls.push_back(spacer);
  // The row replaces the toolkit's own standard buttons.
  spec.Buttons = 0;
  spec.CancelResult = platform::FormResult::Cancel;
  TDlgButtons::DeclareButtons(spec);
  return spec;
}

void TStdDlgForm::ButtonClick(const TDlgButton* button, TDlgButtonKind /*kind*/) {
  if (!button) SetModalResult(platform::FormResult::OK);
}

void TStdDlgForm::Confirm() {
  ButtonClick(nullptr, TDlgButtonKind::OK);
  if (ModalResult() != platform::FormResult::None && IsOpen()) Form().EndModal(ModalResult());
}

}  // namespace qlx
