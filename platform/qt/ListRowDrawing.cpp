/*
 * Lets a program draw the rows of a list itself, or show the text a row cuts off as a tooltip,
 * while the list widget keeps its items. SetListRowDrawing finds the list in the form by name and
 * installs a delegate holding the program's callbacks; the view then asks that delegate for sizes,
 * painting and tooltips. Scroll reports run over a connection bound to the delegate, so a new
 * drawing takes the place of the old one and its reports. The two queries read the live view, one
 * giving a row number and the other form coordinates.
 */
#include "platform/ListRowDrawing.h"

#include "platform/Forms.h"
#include "platform/Surface.h"
#include "platform/qt/FormDialog.h"

#include <QHelpEvent>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace qlx::platform {

namespace {

// The point just inside the viewport's top left corner decides, so a row partly scrolled out still
// counts as the top one. With no item there, as in an empty list, the result is -1.
int32_t ListTopRowOf(QListWidget& list) {
  const QModelIndex top = list.indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : -1;
}

// Rows painted into a surface of their own by the program's drawing and copied onto the
// list; the items stay the list's, so keys, selection and texts work as in a plain list.
class TDrawnListRows final : public QStyledItemDelegate {
 public:
  TDrawnListRows(TListRowDrawing drawing, QObject* parent) : QStyledItemDelegate(parent), Drawing(std::move(drawing)) {}

  // With DrawRow set the base class paints nothing, so the callback must also show the selected
  // state it is passed.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!Drawing.DrawRow) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    const QRect area = option.rect;
    if (area.width() <= 0 || area.height() <= 0) return;
    TSurface row(area.width(), area.height());
    if (!row.IsAllocated()) return;
    Drawing.DrawRow(row.Canvas(), index.row(), row.Bounds(), (option.state & QStyle::State_Selected) != 0);
    // Flush precedes the direct read of the pixels. The image wraps the surface's memory without
    // copying it, so it must not outlive row.
    row.Flush();
    const QImage image(reinterpret_cast<const uchar*>(row.Row(0)), row.Width(), row.Height(),
                       qsizetype(row.Width()) * 4, QImage::Format_RGB32);
    painter->drawImage(area.topLeft(), image);
  }

  // Whether the plain drawing of the row leaves part of its text out at the list's edge.
  bool TextCutOff(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Works on a copy, because initStyleOption writes the item's own text and font into the option
    // before they are measured.
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QStyle* style = row.widget ? row.widget->style() : nullptr;
    if (!style) return false;
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &row, row.widget);
    return row.fontMetrics.horizontalAdvance(row.text) > text.width();
  }

  // The rows span the list's width (the view stretches them) and are cut at its edge, so
  // only the height is asked.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize plain = QStyledItemDelegate::sizeHint(option, index);
    if (!Drawing.DrawRow && !Drawing.HintCutOffText) return plain;
    // MeasureRow counts only together with DrawRow; otherwise the plain height stands. A measured
    // 0 is raised to 1.
    const int32_t height = Drawing.DrawRow && Drawing.MeasureRow ? Drawing.MeasureRow(index.row()) : plain.height();
    return {1, std::max(1, height)};
  }

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if ((!Drawing.RowHint && !Drawing.HintCutOffText) || event->type() != QEvent::ToolTip || !index.isValid())
      return QStyledItemDelegate::helpEvent(event, view, option, index);
    // RowHint has the first say. The item's full text is the fallback, and only for plainly drawn
    // rows, since TextCutOff measures the plain drawing.
    std::string hint = Drawing.RowHint ? Drawing.RowHint(index.row(), option.rect.width()) : std::string();
    if (hint.empty() && Drawing.HintCutOffText && !Drawing.DrawRow && TextCutOff(option, index))
      hint = index.data(Qt::DisplayRole).toString().toStdString();
    if (hint.empty()) QToolTip::hideText();
    else QToolTip::showText(event->globalPos(), QString::fromStdString(hint), view->viewport(), option.rect);
    return true;
  }

  const std::function<void(int32_t)>& ScrolledHandler() const { return Drawing.Scrolled; }

 private:
  TListRowDrawing Drawing;
};

}  // namespace

void SetListRowDrawing(TForm& form, const std::string& name, TListRowDrawing drawing) {
  TFormDialog::TControl* control = form.Native().Find(name);
  auto* list = control ? qobject_cast<QListWidget*>(control->Widget) : nullptr;
  if (!list) return;
  QAbstractItemDelegate* old = list->itemDelegate();
  // Must be read before the move below, after which drawing's callbacks can no longer be relied
  // on.
  const bool cut = drawing.DrawRow || drawing.HintCutOffText;
  auto* rows = new TDrawnListRows(std::move(drawing), list);
  list->setItemDelegate(rows);
  // Only a delegate installed by an earlier call is disposed of. Its scroll connection is cut at
  // once, because deleteLater waits for the event loop and the old callback would run until then.
  if (dynamic_cast<TDrawnListRows*>(old)) {
    QObject::disconnect(list->verticalScrollBar(), nullptr, old, nullptr);
    old->deleteLater();
  }
  // Such rows are cut at the list's edge (a hint can show the rest), never scrolled sideways.
  list->setHorizontalScrollBarPolicy(cut ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  // The new delegate may give other row heights, so the view has to ask for them again.
  list->doItemsLayout();
  if (const auto& scrolled = rows->ScrolledHandler())
    QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, rows,
                     [list, scrolled](int) { scrolled(ListTopRowOf(*list)); });
}

int32_t ListTopRow(TForm& form, const std::string& name) {
  TFormDialog::TControl* control = form.Native().Find(name);
  auto* list = control ? qobject_cast<QListWidget*>(control->Widget) : nullptr;
  return list ? ListTopRowOf(*list) : -1;
}

TRect ListRowBounds(TForm& form, const std::string& name, int32_t row) {
  TFormDialog::TControl* control = form.Native().Find(name);
  auto* list = control ? qobject_cast<QListWidget*>(control->Widget) : nullptr;
  QListWidgetItem* item = list && row >= 0 ? list->item(row) : nullptr;
  if (!item) return {};
  const QRect shown = list->visualItemRect(item).intersected(list->viewport()->rect());
  if (shown.isEmpty()) return {};
  // The visible part is in viewport coordinates and is moved into the form's. Right and bottom are
  // exclusive: a 100 by 20 part at (10, 30) gives {10, 30, 110, 50}.
  const QPoint topLeft = list->viewport()->mapTo(&form.Native(), shown.topLeft());
  return {topLeft.x(), topLeft.y(), topLeft.x() + shown.width(), topLeft.y() + shown.height()};
}

}  // namespace qlx::platform
