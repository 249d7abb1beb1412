#include "platform/MessageBoxForm.h"

#include "platform/qt/FormDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace qlx::platform {

namespace {

constexpr const char* kIconName = "MessageIcon";

QStyle::StandardPixmap IconPixmap(TMessageBoxIcon icon) {
  switch (icon) {
    case TMessageBoxIcon::Warning: return QStyle::SP_MessageBoxWarning;
    case TMessageBoxIcon::Error: return QStyle::SP_MessageBoxCritical;
    case TMessageBoxIcon::Question: return QStyle::SP_MessageBoxQuestion;
    default: return QStyle::SP_MessageBoxInformation;
  }
}

// Messages break their lines with "\r" (or "\r\n"), as the boxes of the other system take
// them; the toolkit breaks, and measures, at "\n" only, so one long line would be measured for
// a text the label then shows in many.
std::string LinesForToolkit(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
    } else {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return out;
}

QString BoxText(const std::string& text) {
  const std::string lines = LinesForToolkit(text);
  return QString::fromUtf8(lines.data(), qsizetype(lines.size()));
}

TControlSpec Control(const std::string& name, TControlKind kind, const std::string& caption, const TRect& bounds) {
  TControlSpec spec;
  spec.Name = name;
  spec.Kind = kind;
  spec.Caption = caption;
  spec.Bounds = bounds;
  return spec;
}

// The controls in the order the form builds them. A label takes the next control as the
// target of its access key, so the message text comes last: an "&" in a message is text.
TFormSpec MessageBoxSpec(const TMessageBoxLayout& layout) {
  TFormSpec spec;
  spec.Name = "MessageBox";
  spec.Caption = layout.Caption;
  spec.Buttons = 0;
  spec.CancelResult = layout.CancelResult;
  spec.ClientSize = layout.ClientSize;
  for (size_t i = 0; i < layout.Buttons.size(); ++i) {
    TControlSpec button = Control(MessageButtonName(i), TControlKind::Button, layout.Buttons[i].Caption,
                                  layout.Buttons[i].Bounds);
    button.ModalResult = layout.Buttons[i].Result;
    button.Default = int(i) == layout.DefaultButton;
    spec.Controls.push_back(button);
  }
  if (layout.HasCheckBox)
    spec.Controls.push_back(Control(kMessageCheckBoxName, TControlKind::CheckBox, layout.CheckBoxCaption,
                                    layout.CheckBoxBounds));
  if (!layout.Explanation.empty()) {
    TControlSpec explanation =
        Control(kMessageExplanationName, TControlKind::Label, LinesForToolkit(layout.Explanation), layout.ExplanationBounds);
    explanation.WordWrap = true;
    spec.Controls.push_back(explanation);
  }
  if (layout.Icon != TMessageBoxIcon::None)
    spec.Controls.push_back(Control(kIconName, TControlKind::Label, "", layout.IconBounds));
  TControlSpec text = Control(kMessageTextName, TControlKind::Label, LinesForToolkit(layout.Text), layout.TextBounds);
  text.WordWrap = true;
  spec.Controls.push_back(text);
  return spec;
}

TMessageBoxForm* gShowing = nullptr;

}  // namespace

// Notes Enter and Esc before any control acts on them, so that the answer can tell a key
// from a click.
class TDialogKeyFilter : public QObject {
 public:
  explicit TDialogKeyFilter(TMessageBoxForm::TState& state) : State(state) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TMessageBoxForm::TState& State;
};

struct TMessageBoxForm::TState {
  TMessageBoxLayout Layout;
  TMessageBoxFormAnswer Answer;
  bool InDialogKey = false;
  std::unique_ptr<TDialogKeyFilter> Filter;
  TForm* Form = nullptr;

  void ButtonPressed(const std::string& name) {
    for (size_t i = 0; i < Layout.Buttons.size(); ++i) {
      // Help leaves the box open: it answers nothing.
      if (name != MessageButtonName(i) || Layout.Buttons[i].Result == FormResult::None) continue;
      Answer.Button = int(i);
      Answer.ByDialogKey = InDialogKey;
    }
  }

  void Ticked(bool ticked) {
    if (Layout.Explanation.empty()) return;
    Form->SetVisible(kMessageExplanationName, ticked);
    QDialog& dialog = Form->Native();
    dialog.setFixedSize(Layout.ClientSize.Width, ticked ? Layout.TickedClientHeight : Layout.ClientSize.Height);
    if (Layout.HasPosition) dialog.move(dialog.x(), ticked ? Layout.TickedTop : Layout.Position.Y);
  }

  // Enter presses the focused button, else the default one; Esc answers as the Esc button.
  bool DialogKey(int key) {
    QDialog& dialog = Form->Native();
    InDialogKey = true;
    if (key == Qt::Key_Escape) {
      Answer.Button = Layout.EscButton;
      Answer.ByDialogKey = true;
      dialog.reject();
    } else {
      auto* button = qobject_cast<QPushButton*>(dialog.focusWidget());
      if (!button && Layout.DefaultButton >= 0)
        button = dialog.findChild<QPushButton*>(BoxText(MessageButtonName(size_t(Layout.DefaultButton))));
      if (button && button->isEnabled()) button->click();
    }
    InDialogKey = false;
    return true;
  }
};

bool TDialogKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) return State.DialogKey(key);
  }
  return QObject::eventFilter(watched, event);
}

std::string MessageButtonName(size_t index) { return "Button" + std::to_string(index); }

TRect MessageBoxMonitor() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {0, 0, 1920, 1080};
  const QRect area = screen->availableGeometry();
  return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

TSize MeasureMessageText(const std::string& text, int32_t widthLimit) {
  // The label shows the text in the interface font; two pixels spare keep the last word of
  // a measured line from wrapping in the label.
  const QFontMetrics metrics(QApplication::font());
  const QRect rect = metrics.boundingRect(QRect(0, 0, std::max(widthLimit, 1), 100000),
                                          Qt::TextWordWrap | Qt::AlignLeft, BoxText(text));
  return {std::max(rect.width() + 2, 1), std::max(rect.height(), metrics.height())};
}

TSize MeasureMessageCheckBox(const std::string& caption) {
  const QCheckBox box(BoxText(caption));
  const QSize size = box.sizeHint();
  return {size.width(), size.height()};
}

int32_t MessageBoxIconSize() { return QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize); }

TMessageBoxForm::TMessageBoxForm(const TMessageBoxLayout& layout)
    : Form_(std::make_unique<TForm>(MessageBoxSpec(layout))), State(std::make_unique<TState>()) {
  State->Layout = layout;
  State->Form = Form_.get();
  TFormDialog& dialog = Form_->Native();
  // The service's rectangles are pixels: they replace what the form scaled as design pixels.
  dialog.setFixedSize(layout.ClientSize.Width, layout.ClientSize.Height);
  for (auto& [name, control] : dialog.Controls) {
    const TRect& r = control.Spec.Bounds;
    if (control.Widget) control.Widget->setGeometry(r.Left, r.Top, r.Width(), r.Height());
  }
  if (layout.HasPosition) dialog.move(layout.Position.X, layout.Position.Y);
  // Messages may quote a file name with "<": plain text, and no access keys.
  for (const char* name : {kMessageTextName, kMessageExplanationName}) {
    if (auto* label = dialog.findChild<QLabel*>(name)) {
      label->setTextFormat(Qt::PlainText);
      label->setBuddy(nullptr);
    }
  }
  if (auto* text = dialog.findChild<QLabel*>(kMessageTextName)) text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  if (!layout.Explanation.empty()) Form_->SetVisible(kMessageExplanationName, false);
  if (layout.Icon != TMessageBoxIcon::None) {
    if (auto* icon = dialog.findChild<QLabel*>(kIconName))
      icon->setPixmap(QApplication::style()->standardIcon(IconPixmap(layout.Icon))
                          .pixmap(layout.IconBounds.Width(), layout.IconBounds.Height()));
  }
  if (layout.DefaultButton >= 0) Form_->FocusControl(MessageButtonName(size_t(layout.DefaultButton)));

  State->Filter = std::make_unique<TDialogKeyFilter>(*State);
  dialog.installEventFilter(State->Filter.get());
  for (auto& [name, control] : dialog.Controls)
    if (control.Widget) control.Widget->installEventFilter(State->Filter.get());
  TState* state = State.get();
  Form_->OnClick = [state](const std::string& name) { state->ButtonPressed(name); };
  Form_->OnChange = [state](const std::string& name) {
    if (name == kMessageCheckBoxName) state->Ticked(state->Form->Value(kMessageCheckBoxName) == 1);
  };
}

TMessageBoxForm::~TMessageBoxForm() {
  // The filter goes before the widgets it watches are destroyed with the form.
  if (State->Filter) {
    TFormDialog& dialog = Form_->Native();
    dialog.removeEventFilter(State->Filter.get());
    for (auto& [name, control] : dialog.Controls)
      if (control.Widget) control.Widget->removeEventFilter(State->Filter.get());
  }
}

TMessageBoxFormAnswer TMessageBoxForm::ShowModal() {
  State->Answer = {};
  TMessageBoxForm* outer = gShowing;
  gShowing = this;
  Form_->ShowModal();
  gShowing = outer;
  return Answer();
}

TMessageBoxFormAnswer TMessageBoxForm::Answer() const {
  TMessageBoxFormAnswer answer = State->Answer;
  answer.Result = Form_->Result();
  answer.Ticked = State->Layout.HasCheckBox && Form_->Value(kMessageCheckBoxName) == 1;
  return answer;
}

void TMessageBoxForm::PressKey(TDialogKey key) {
  TFormDialog& dialog = Form_->Native();
  QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
  QKeyEvent event(QEvent::KeyPress, key == TDialogKey::Escape ? Qt::Key_Escape : Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

TMessageBoxForm* TMessageBoxForm::Showing() { return gShowing; }

TMessageBoxFormAnswer ShowMessageBoxForm(const TMessageBoxLayout& layout) {
  TMessageBoxForm box(layout);
  return box.ShowModal();
}

}  // namespace qlx::platform
