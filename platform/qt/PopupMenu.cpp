/*
 * Turns a tree of menu items into a QMenu, runs it and returns the chosen command, with 0 meaning
 * that nothing was chosen. Both tracking calls first swap an empty list for a placeholder line,
 * then ask the scripted chooser if one is set, accepting only a command the menu offers. Otherwise
 * they block in the menu's own event loop. The placed variant also shifts the menu to suit the
 * screen's work area.
 */
#include "platform/PopupMenu.h"
#include "platform/HookRegistry.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace qlx::platform {

namespace {

// Tests answer pop-up menus here; the program shows them.
THook<TPopupMenuChooser> gChooser{"pop-up menus: a scripted chooser", THookFiller::Optional};

void Fill(QMenu& menu, const std::vector<TMenuItem>& items) {
  for (const TMenuItem& item : items) {
    // An entry with no command, caption or submenu stands for a separator.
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
    // The command travels as the action's data and is read back once the menu closes.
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
    // A disabled submenu entry also rules out the commands below it.
    if (!item.Enabled) continue;
    // Zero never matches, as it is the result for no choice.
    if (item.Submenu.empty() ? item.Command == command && command != 0 : Offers(item.Submenu, command))
      return true;
  }
  return false;
}

// A menu with nothing in it (its resource failed to load, or every item is hidden) shows one
// disabled "(Empty)" line, which Esc or a click elsewhere closes as it closes any menu.
std::vector<TMenuItem> MenuItemsOrEmptyLine(const std::vector<TMenuItem>& items) {
  const bool anything = std::any_of(items.begin(), items.end(), [](const TMenuItem& item) {
    return item.Command != 0 || !item.Caption.empty() || !item.Submenu.empty();
  });
  if (anything) return items;
  return {TMenuItem{.Caption = "(Empty)", .Enabled = false}};
}

}  // namespace

void SetPopupMenuChooser(TPopupMenuChooser chooser) { gChooser = std::move(chooser); }

TPoint PopupMenuOrigin(TSize menu, const TPopupPlacement& placement, const TRect& workArea) {
  TPoint at = placement.At;
  // A menu too tall for the space below At opens above Exclude: with Y 800, height 300, bottom
  // 1000 and Exclude.Top 780, it starts at 480. The work area's top wins when there is no room
  // above either.
  if (at.Y + menu.Height > workArea.Bottom) at.Y = std::max(workArea.Top, placement.Exclude.Top - menu.Height);
  if (at.X + menu.Width > workArea.Right) at.X = std::max(workArea.Left, workArea.Right - menu.Width);
  return at;
}

int32_t TrackPopupMenuPlaced(const std::vector<TMenuItem>& given, const TPopupPlacement& placement, TWindow*) {
  const std::vector<TMenuItem> items = MenuItemsOrEmptyLine(given);
  if (gChooser) {
    const int32_t command = gChooser(items);
    return Offers(items, command) ? command : 0;
  }
  QMenu menu;
  Fill(menu, items);
  const QSize size = menu.sizeHint();
  QScreen* screen = QGuiApplication::screenAt(QPoint(placement.At.X, placement.At.Y));
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
  // QRect's right and bottom are the last pixels inside, while PopupMenuOrigin takes exclusive
  // edges, hence the added one.
  const TPoint at = PopupMenuOrigin({size.width(), size.height()}, placement,
                                    {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
  if (placement.HighlightFirst) {
    for (QAction* action : menu.actions())
      if (action->isEnabled() && !action->isSeparator()) {
        // The timer fires inside exec's event loop, after the menu has opened, and is dropped if
        // the menu goes first.
        QTimer::singleShot(0, &menu, [&menu, action] { menu.setActiveAction(action); });
        break;
      }
  }
  const QAction* chosen = menu.exec(QPoint(at.X, at.Y));
  // Exec returns null when the menu is dismissed without a choice.
  return chosen ? chosen->data().toInt() : 0;
}

int32_t TrackPopupMenu(const std::vector<TMenuItem>& given, TPoint screenPoint, TWindow*) {
  const std::vector<TMenuItem> items = MenuItemsOrEmptyLine(given);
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
