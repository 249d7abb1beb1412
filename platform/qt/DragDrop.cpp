/*
 * Carries typed data into and out of a window by drag and drop. For incoming drags an event filter
 * on the window's widget wraps the dragged data as a read-only clipboard, passes it to the
 * installed target and answers the toolkit with the effect the target returns; drags with local
 * files are left to the widget's own handling. Enter has to come first, since the filter passes on
 * moves, leaves and drops until it has taken one. Outgoing drags block until the drag is over and
 * report what became of the data.
 */
#include "platform/DragDrop.h"

#include "platform/Window.h"
#include "platform/qt/WindowWidget.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QObject>
#include <QUrl>

#include <memory>

namespace qlx::platform {
namespace {

constexpr const char* kDataDropFilterName = "QuilloraDataDrop";

QString MimeName(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// One local file among the URLs is enough; web links alone do not count, so a dragged link still
// reaches the data target.
bool CarriesLocalFiles(const QMimeData* data) {
  if (!data || !data->hasUrls()) return false;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return true;
  return false;
}

// The dragged data seen through the clipboard's interface: its types readable, never written.
class TDraggedData final : public IClipboard {
 public:
  explicit TDraggedData(const QMimeData* data) : Data(data) {}
  std::vector<std::string> Formats() override {
    std::vector<std::string> out;
    if (Data)
      for (const QString& format : Data->formats()) out.push_back(format.toStdString());
    return out;
  }
  bool Read(std::string_view mimeType, Bytes& out) override {
    const QString type = MimeName(mimeType);
    if (!Data || !Data->hasFormat(type)) return false;
    const QByteArray bytes = Data->data(type);
    out.assign(bytes.constData(), size_t(bytes.size()));
    return true;
  }
  bool Write(const std::vector<TClipboardData>&) override { return false; }
  void Clear() override {}
  bool OwnsContent() override { return false; }

 private:
  // Borrowed from the drag event, so the filter builds a wrapper on the stack for the one event,
  // and a target must not keep it.
  const QMimeData* Data;
};

Qt::DropAction ToolkitAction(TDropEffect effect) {
  switch (effect) {
    case TDropEffect::Copy: return Qt::CopyAction;
    case TDropEffect::Move: return Qt::MoveAction;
    default: return Qt::IgnoreAction;
  }
}

TPoint ClientPointOf(const QDropEvent* event) {
  const QPoint at = event->position().toPoint();
  return {at.x(), at.y()};
}

// Answers a drag event with the effect the target chose.
void AnswerDrag(QDropEvent* event, TDropEffect effect) {
  if (effect == TDropEffect::None) {
    event->ignore();
    return;
  }
  // accept keeps the action set just before, so the drag source learns the target's choice rather
  // than the proposed action.
  event->setDropAction(ToolkitAction(effect));
  event->accept();
}

// Child of the widget it watches, so the widget frees it; Target is borrowed and has to stay alive
// until it is replaced or withdrawn through AcceptDataDrops.
class TDataDropFilter final : public QObject {
 public:
  TDataDropFilter(QObject* parent, IDropTarget* target) : QObject(parent), Target(target) {
    setObjectName(kDataDropFilterName);
  }
  IDropTarget* Target;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        // Returning false hands the event on to the widget; Entered is not set here, so the moves
        // and the drop of a file drag pass through as well.
        if (CarriesLocalFiles(drag->mimeData())) return false;
        TDraggedData data(drag->mimeData());
        Entered = true;
        AnswerDrag(drag, Target->DragEnter(data, ShiftStateFromToolkit(drag->modifiers()), ClientPointOf(drag),
                                           drag->possibleActions().testFlag(Qt::MoveAction)));
        return true;
      }
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!Entered) return false;
        AnswerDrag(drag, Target->DragOver(ShiftStateFromToolkit(drag->modifiers()), ClientPointOf(drag)));
        return true;
      }
      case QEvent::DragLeave:
        if (!Entered) return false;
        Entered = false;
        Target->DragLeave();
        return true;
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!Entered) return false;
        // Reset here because a drop ends the drag without a leave event.
        Entered = false;
        TDraggedData data(drop->mimeData());
        AnswerDrag(drop, Target->Drop(data, ShiftStateFromToolkit(drop->modifiers()), ClientPointOf(drop)));
        return true;
      }
      default: return QObject::eventFilter(watched, event);
    }
  }

 private:
  bool Entered = false;
};

}  // namespace

void AcceptDataDrops(TWindow& window, IDropTarget* target) {
  QWidget* widget = window.Private().Widget;
  if (!widget) return;
  // Found again by object name among the direct children, so a window has one filter at a time and
  // a second call just swaps its target.
  auto* existing = dynamic_cast<TDataDropFilter*>(
      widget->findChild<QObject*>(QString::fromLatin1(kDataDropFilterName), Qt::FindDirectChildrenOnly));
  if (!target) {
    if (existing) {
      widget->removeEventFilter(existing);
      delete existing;
    }
    return;
  }
  widget->setAcceptDrops(true);
  if (existing) {
    existing->Target = target;
    return;
  }
  widget->installEventFilter(new TDataDropFilter(widget, target));
}

TDropEffect DragContentOut(TWindow& source, const std::vector<TClipboardData>& content) {
  QWidget* widget = source.Private().Widget;
  if (!widget || content.empty()) return TDropEffect::None;
  auto data = std::make_unique<QMimeData>();
  for (const TClipboardData& item : content) {
    const QByteArray bytes(item.Data.data(), qsizetype(item.Data.size()));
    // Plain text goes in as a string too, so every text target other programs ask for is there.
    if (item.MimeType == "text/plain") data->setText(QString::fromUtf8(bytes));
    else data->setData(MimeName(item.MimeType), bytes);
  }
  auto* drag = new QDrag(widget);  // the toolkit frees it when the drag ends
  drag->setMimeData(data.release());
  // Both actions are offered with move as the default; a cancelled drag comes back as None.
  switch (drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction)) {
    case Qt::MoveAction: return TDropEffect::Move;
    case Qt::CopyAction: return TDropEffect::Copy;
    default: return TDropEffect::None;
  }
}

}  // namespace qlx::platform
