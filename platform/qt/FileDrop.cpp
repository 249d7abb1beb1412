/*
 * Lets a window take local files dropped on it. An event filter on the window's widget claims
 * drags that carry at least one local file and, on the drop, hands the paths, the point and the
 * Ctrl state to a callback. The filter is a named child of the widget, so a later call finds it
 * again and replaces its callback or removes it.
 */
#include "platform/FileDrop.h"

#include "platform/Window.h"
#include "platform/qt/WindowWidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QObject>
#include <QUrl>

namespace qlx::platform {
namespace {

constexpr const char* kFileDropFilterName = "QuilloraFileDrop";

std::vector<String> LocalFilesOf(const QMimeData* data) {
  std::vector<String> paths;
  if (!data || !data->hasUrls()) return paths;
  // Links to anything but local files are left out: two files and one web address give two paths.
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdU16String());
  return paths;
}

// Watches the window's widget for drags that carry local files.
class TFileDropFilter final : public QObject {
 public:
  TFileDropFilter(QObject* parent, std::function<void(const TFileDrop&)> onDrop)
      : QObject(parent), OnDrop(std::move(onDrop)) {
    setObjectName(kFileDropFilterName);
  }
  std::function<void(const TFileDrop&)> OnDrop;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      auto* drag = static_cast<QDropEvent*>(event);
      if (LocalFilesOf(drag->mimeData()).empty()) return false;
      drag->acceptProposedAction();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      TFileDrop files;
      files.Paths = LocalFilesOf(drop->mimeData());
      if (files.Paths.empty()) return false;
      const QPoint at = drop->position().toPoint();
      files.At = {at.x(), at.y()};
      files.Ctrl = drop->modifiers().testFlag(Qt::ControlModifier);
      drop->acceptProposedAction();
      if (OnDrop) OnDrop(files);
      return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void AcceptFileDrops(TWindow& window, std::function<void(const std::vector<String>& paths)> onDrop) {
  // An empty onDrop must not be wrapped: the lambda would count as a callback, and a filter would
  // be installed instead of drops being turned off.
  if (!onDrop) {
    AcceptFileDropsAt(window, nullptr);
    return;
  }
  AcceptFileDropsAt(window, [onDrop = std::move(onDrop)](const TFileDrop& drop) { onDrop(drop.Paths); });
}

void AcceptFileDropsAt(TWindow& window, std::function<void(const TFileDrop& drop)> onDrop) {
  QWidget* widget = window.Private().Widget;
  if (!widget) return;
  // Direct children only, so a filter belonging to a child widget is not taken for this one's.
  auto* existing = dynamic_cast<TFileDropFilter*>(
      widget->findChild<QObject*>(QString::fromLatin1(kFileDropFilterName), Qt::FindDirectChildrenOnly));
  if (!onDrop) {
    widget->setAcceptDrops(false);
    if (existing) {
      widget->removeEventFilter(existing);
      delete existing;
    }
    return;
  }
  if (existing) {
    existing->OnDrop = std::move(onDrop);
    return;
  }
  widget->setAcceptDrops(true);
  widget->installEventFilter(new TFileDropFilter(widget, std::move(onDrop)));
}

}  // namespace qlx::platform
