/*
 * Lets the user drag one item of a form's tree onto another. EnableTreeItemDrag finds the tree and
 * puts an event filter on its viewport; the filter follows press, move and release, asks CanDrop
 * about each target and finally calls Drop with the two item indexes. Items are known by their
 * position in the control's TreeItems.
 */
#include "platform/TreeItemDrag.h"

#include "platform/qt/FormDialog.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace qlx::platform {

namespace {

// Watches the tree's viewport: a press remembers the item, moves past the drag distance
// make it a drag (held back from the tree, whose selection would follow them), the release
// drops.
class TTreeDragFilter : public QObject {
 public:
  TTreeDragFilter(TFormDialog::TControl& control, QTreeWidget* tree, TTreeItemDrag drag)
      : QObject(tree), Control(control), Tree(tree), Drag(std::move(drag)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
      return QObject::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (type == QEvent::MouseButtonPress) {
      Dragging = false;
      // -1 means nothing to drag: another button, or a press beside the items. Moves and the
      // release then pass through untouched.
      From = mouse->button() == Qt::LeftButton ? IndexAt(at) : -1;
      PressedAt = at;
      return QObject::eventFilter(watched, event);
    }
    if (From < 0) return QObject::eventFilter(watched, event);
    if (type == QEvent::MouseMove) {
      // The left button came up without a release reaching this filter, so the press is forgotten.
      if (!(mouse->buttons() & Qt::LeftButton)) {
        From = -1;
        return QObject::eventFilter(watched, event);
      }
      // The distance is the sum of both axes: with a limit of 10, 6 across and 5 down start a
      // drag.
      if (!Dragging && (at - PressedAt).manhattanLength() < QApplication::startDragDistance())
        return QObject::eventFilter(watched, event);
      Dragging = true;
      Tree->viewport()->setCursor(Accepts(IndexAt(at)) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
      return true;
    }
    const bool dragged = Dragging;
    const int32_t item = From, target = IndexAt(at);
    // Must come before From is cleared, since Accepts compares the target with it. Releasing
    // another button ends the drag without a drop.
    const bool accepted = dragged && mouse->button() == Qt::LeftButton && Accepts(target);
    Dragging = false;
    From = -1;
    // A plain click's release still belongs to the tree.
    if (!dragged) return QObject::eventFilter(watched, event);
    Tree->viewport()->unsetCursor();
    if (accepted && Drag.Drop) {
      // The drop runs from the event loop, after this event is finished, so it may rebuild the
      // tree. It holds its own copy of the function and does not use the filter; with Tree as
      // context it is not called once the tree is gone.
      std::function<void(int32_t, int32_t)> drop = Drag.Drop;
      QTimer::singleShot(0, Tree, [drop, item, target] { drop(item, target); });
    }
    return true;
  }

 private:
  int32_t IndexAt(QPoint point) const {
    QTreeWidgetItem* item = Tree->itemAt(point);
    const auto it = std::find(Control.TreeItems.begin(), Control.TreeItems.end(), item);
    return item && it != Control.TreeItems.end() ? int32_t(it - Control.TreeItems.begin()) : -1;
  }
  bool Accepts(int32_t target) const { return target >= 0 && target != From && Drag.CanDrop && Drag.CanDrop(From, target); }

  // Held by reference, so the control must outlive the filter.
  TFormDialog::TControl& Control;
  QTreeWidget* Tree;
  TTreeItemDrag Drag;
  QPoint PressedAt;
  int32_t From = -1;
  bool Dragging = false;
};

}  // namespace

void EnableTreeItemDrag(TForm& form, const std::string& name, TTreeItemDrag drag) {
  TFormDialog::TControl* control = form.Native().Find(name);
  auto* tree = control ? qobject_cast<QTreeWidget*>(control->Widget) : nullptr;
  if (!tree) return;
  // The tree is the filter's parent and deletes it. The filter sits on the viewport because that
  // is where the mouse events arrive, in the coordinates itemAt expects.
  tree->viewport()->installEventFilter(new TTreeDragFilter(*control, tree, std::move(drag)));
}

}  // namespace qlx::platform
