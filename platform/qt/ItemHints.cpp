/*
 * Sets tooltips on the items of a form's list, drop-down or tree, and measures and wraps hint
 * text. Both text functions use the tooltip font, so their pixel widths agree with each other.
 */
#include "platform/ItemHints.h"

#include "platform/qt/FormDialog.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QToolTip>
#include <QTreeWidget>

namespace qlx::platform {

void SetItemHints(TForm& form, const std::string& name, const std::vector<std::string>& hints) {
  TFormDialog::TControl* control = form.Native().Find(name);
  if (!control) return;
  const auto hintOf = [&hints](size_t item) {
    // Items beyond the end of the hints get an empty string, which clears an earlier tooltip;
    // surplus hints are ignored.
    return item < hints.size() ? QString::fromStdString(hints[item]) : QString();
  };
  if (auto* list = qobject_cast<QListWidget*>(control->Widget)) {
    for (int i = 0; i < list->count(); ++i) list->item(i)->setToolTip(hintOf(size_t(i)));
  } else if (auto* combo = qobject_cast<QComboBox*>(control->Widget)) {
    for (int i = 0; i < combo->count(); ++i) combo->setItemData(i, hintOf(size_t(i)), Qt::ToolTipRole);
  } else {
    // Hints follow the order of TreeItems and go on column 0.
    for (size_t i = 0; i < control->TreeItems.size(); ++i) control->TreeItems[i]->setToolTip(0, hintOf(i));
  }
}

int32_t HintTextWidth(const std::string& line) {
  return QFontMetrics(QToolTip::font()).horizontalAdvance(QString::fromStdString(line));
}

std::string WrapHintText(const std::string& text, int32_t maxWidth) {
  const QFontMetrics metrics(QToolTip::font());
  QString wrapped, line;
  for (const QString& word : QString::fromStdString(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    // A word wider than the limit stays whole on its own line; the empty check avoids a blank line
    // before it.
    if (!line.isEmpty() && metrics.horizontalAdvance(longer) > maxWidth) {
      wrapped += line + QLatin1Char('\n');
      line = word;
    } else {
      line = longer;
    }
  }
  return (wrapped + line).toStdString();
}

}  // namespace qlx::platform
