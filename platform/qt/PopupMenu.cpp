#include "platform/PopupMenu.h"
#include "platform/HookRegistry.h"

#include <QAction>
#include <QMenu>

namespace qlx::platform {

namespace {

// Tests answer pop-up menus here; the program shows them.
THook<TPopupMenuChooser> gChooser{"pop-up menus: a scripted chooser", THookFiller::Optional};

void Fill(QMenu& menu, const std::vector<TMenuItem>& items) {
  for (const TMenuItem& item : items) {
    if (item.Command == 0 && item.Caption.empty() && item.Submenu.empty()) {
      menu.addSeparator();
      continue;
    }
    const QString caption = QString::fromUtf8(item.Caption.data(), qsizetype(item.Caption.size()));
    if (!item.Submenu.empty()) {
      QMenu* sub = menu.addMenu(caption);
      sub->setEnabled(item.Enabled);
      Fill(*sub, item.Submenu);
      continue;
    }
    QAction* action = menu.addAction(caption);
    action->setData(item.Command);
    action->setEnabled(item.Enabled);
    if (item.Checked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    if (item.Bold) {
      QFont font = action->font();
      font.setBold(true);
      action->setFont(font);
    }
  }
}

// Whether the command belongs to an enabled item, so a chooser cannot pick what the user
// could not.
bool Offers(const std::vector<TMenuItem>& items, int32_t command) {
  for (const TMenuItem& item : items) {
    if (!item.Enabled) continue;
    if (item.Submenu.empty() ? item.Command == command && command != 0 : Offers(item.Submenu, command))
      return true;
  }
  return false;
}

}  // namespace

void SetPopupMenuChooser(TPopupMenuChooser chooser) { gChooser = std::move(chooser); }

int32_t TrackPopupMenu(const std::vector<TMenuItem>& items, TPoint screenPoint, TWindow*) {
  if (gChooser) {
    const int32_t command = gChooser(items);
    return Offers(items, command) ? command : 0;
  }
  QMenu menu;
  Fill(menu, items);
  const QAction* chosen = menu.exec(QPoint(screenPoint.X, screenPoint.Y));
  return chosen ? chosen->data().toInt() : 0;
}

}  // namespace qlx::platform
