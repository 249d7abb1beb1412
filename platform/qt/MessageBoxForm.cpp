#include "platform/MessageBoxForm.h"

#include "platform/qt/FormDialog.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace qlx::platform {

namespace {

constexpr int32_t kMargin = 10;
constexpr int32_t kIconSize = 32;
constexpr int32_t kButtonWidth = 75;
constexpr int32_t kButtonHeight = 25;
constexpr int32_t kButtonGap = 6;
constexpr int32_t kMaxTextWidth = 420;  // longer lines wrap

QStyle::StandardPixmap IconPixmap(TMessageBoxIcon icon) {
  switch (icon) {
    case TMessageBoxIcon::Warning: return QStyle::SP_MessageBoxWarning;
    case TMessageBoxIcon::Error: return QStyle::SP_MessageBoxCritical;
    case TMessageBoxIcon::Question: return QStyle::SP_MessageBoxQuestion;
    default: return QStyle::SP_MessageBoxInformation;
  }
}

}  // namespace

std::string MessageButtonName(size_t index) { return "Button" + std::to_string(index); }

std::unique_ptr<TForm> BuildMessageBoxForm(const TMessageBoxLayout& layout) {
  // The text is measured in the interface font: design pixels and pixels agree at the
  // design font, and a larger font scales both alike.
  const QFontMetrics metrics(QApplication::font());
  const QString text = QString::fromUtf8(layout.Text.data(), qsizetype(layout.Text.size()));
  const QRect textRect = metrics.boundingRect(QRect(0, 0, kMaxTextWidth, 100000),
                                              Qt::TextWordWrap | Qt::AlignLeft, text);
  const bool hasIcon = layout.Icon != TMessageBoxIcon::None;
  const int32_t textLeft = kMargin + (hasIcon ? kIconSize + kMargin : 0);
  const int32_t textWidth = std::max(textRect.width() + 2, 1);
  const int32_t textHeight = std::max(textRect.height(), metrics.height());
  const int32_t count = int32_t(layout.Buttons.size());
  const int32_t rowWidth = count * kButtonWidth + std::max(count - 1, 0) * kButtonGap;
  const int32_t clientWidth = std::max(textLeft + textWidth + kMargin, rowWidth + 2 * kMargin);
  const int32_t bodyHeight = std::max(textHeight, hasIcon ? kIconSize : 0);
  const int32_t buttonTop = kMargin + bodyHeight + kMargin + 4;

  TFormSpec spec;
  spec.Name = "MessageBox";
  spec.Caption = layout.Caption;
  spec.Buttons = 0;
  spec.CancelResult = layout.CancelResult;
  spec.ClientSize = {clientWidth, buttonTop + kButtonHeight + kMargin};
  if (hasIcon) {
    TControlSpec icon;
    icon.Name = "MessageIcon";
    icon.Kind = TControlKind::Label;
    icon.Bounds = {kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize};
    spec.Controls.push_back(icon);
  }
  TControlSpec label;
  label.Name = kMessageTextName;
  label.Kind = TControlKind::Label;
  label.Caption = layout.Text;
  label.WordWrap = true;
  // Single lines sit level with the icon's middle, as the eye expects.
  const int32_t textTop = hasIcon && textHeight < kIconSize ? kMargin + (kIconSize - textHeight) / 2 : kMargin;
  label.Bounds = {textLeft, textTop, textLeft + textWidth, textTop + textHeight};
  spec.Controls.push_back(label);
  int32_t x = (clientWidth - rowWidth) / 2;
  for (size_t i = 0; i < layout.Buttons.size(); ++i) {
    TControlSpec button;
    button.Name = MessageButtonName(i);
    button.Kind = TControlKind::Button;
    button.Caption = layout.Buttons[i].Caption;
    button.ModalResult = layout.Buttons[i].Result;
    button.Default = i == layout.DefaultButton;
    button.Bounds = {x, buttonTop, x + kButtonWidth, buttonTop + kButtonHeight};
    spec.Controls.push_back(button);
    x += kButtonWidth + kButtonGap;
  }
  auto form = std::make_unique<TForm>(spec);
  QDialog* dialog = &form->Native();
  // The label shows its text as plain text: a message may quote a file name with "<".
  if (auto* textLabel = dialog->findChild<QLabel*>(kMessageTextName)) {
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  if (hasIcon) {
    if (auto* iconLabel = dialog->findChild<QLabel*>("MessageIcon"))
      iconLabel->setPixmap(QApplication::style()->standardIcon(IconPixmap(layout.Icon)).pixmap(kIconSize, kIconSize));
  }
  if (layout.DefaultButton < layout.Buttons.size()) {
    if (auto* button = dialog->findChild<QPushButton*>(QString::fromStdString(MessageButtonName(layout.DefaultButton))))
      button->setFocus(Qt::OtherFocusReason);
  }
  return form;
}

int ShowMessageBoxForm(const TMessageBoxLayout& layout) {
  const std::unique_ptr<TForm> form = BuildMessageBoxForm(layout);
  return form->ShowModal();
}

}  // namespace qlx::platform
