/*
 * Looks up controls in the toolkit's widget tree by object name, but acts on them through the X
 * server, so a test reads state directly and clicks and types as a user would. The reading
 * functions answer with an empty value, false or a point of -1 when the dialog or control is
 * absent. The acting methods turn a control into a screen point, send the input through X and then
 * run the program's events, which the constructor leaves to them by clearing X.AfterInput.
 * Positions are taken after scrolling, since scrolling moves the items.
 */
#include "tests/platform/screenshots/DialogInput.h"

#include "tests/platform/screenshots/ScreenTesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace qlx::test {

namespace {

// A control of the modal dialog, else of a shown tool window (Go To is modeless).
QWidget* ActiveDialogChild(const std::string& name) {
  // With a modal dialog up the search ends in it, even if the name isn't there: the windows behind
  // it take no input, so a click on a match among them would do nothing.
  if (QWidget* dialog = QApplication::activeModalWidget()) {
    QWidget* child = dialog->findChild<QWidget*>(QString::fromStdString(name));
    return child && child->isVisible() ? child : nullptr;
  }
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    QWidget* child = window->findChild<QWidget*>(QString::fromStdString(name));
    if (child && child->isVisible()) return child;
  }
  return nullptr;
}

// The toolkit's global coordinates serve as the server's, which agree as long as the toolkit
// doesn't scale.
TPoint ScreenPointOf(QWidget& widget, QPoint local) {
  const QPoint global = widget.mapToGlobal(local);
  return {global.x(), global.y()};
}

}  // namespace

bool DialogIsUp(const std::string& objectName) {
  // A modal dialog of another name gives false, even while a tool window of the wanted name is
  // shown behind it.
  if (QWidget* dialog = QApplication::activeModalWidget())
    return dialog->isVisible() && dialog->objectName() == QString::fromStdString(objectName);
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->objectName() == QString::fromStdString(objectName)) return true;
  return false;
}

std::vector<std::string> ModalDialogListItems(const std::string& listName) {
  std::vector<std::string> items;
  QWidget* dialog = QApplication::activeModalWidget();
  // A list is tried first and a combo box when there is none. The loops test the pointer too, so a
  // missing control leaves the result empty.
  auto* list = dialog ? dialog->findChild<QListWidget*>(QString::fromStdString(listName)) : nullptr;
  for (int i = 0; list && i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
  auto* box = dialog && !list ? dialog->findChild<QComboBox*>(QString::fromStdString(listName)) : nullptr;
  for (int i = 0; box && i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
  return items;
}

bool ModalDialogControlEnabled(const std::string& name) {
  QWidget* dialog = QApplication::activeModalWidget();
  // Finds hidden controls as well, unlike ActiveDialogChild. A control also counts as disabled
  // when a parent of it is.
  QWidget* control = dialog ? dialog->findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
  return control && control->isEnabled();
}

bool ModalDialogControlVisible(const std::string& name) {
  QWidget* dialog = QApplication::activeModalWidget();
  QWidget* control = dialog ? dialog->findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
  // False as well for a control on a tab page that isn't in front, since a widget is visible when
  // its parents are.
  return control && control->isVisible();
}

std::string ModalDialogControlFace(const std::string& name) {
  QWidget* dialog = QApplication::activeModalWidget();
  QWidget* control = dialog ? dialog->findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
  // QFontInfo names the family really used after substitution; the font itself would name the one
  // asked for.
  return control ? QFontInfo(control->font()).family().toStdString() : std::string();
}

std::string ModalDialogText(const std::string& editName) {
  QWidget* dialog = QApplication::activeModalWidget();
  if (!dialog) return {};
  // The lookup goes by class as well as by name. The text comes as it was set, so the & of a
  // keyboard shortcut is still in it.
  if (auto* edit = dialog->findChild<QLineEdit*>(QString::fromStdString(editName))) return edit->text().toStdString();
  if (auto* label = dialog->findChild<QLabel*>(QString::fromStdString(editName))) return label->text().toStdString();
  auto* button = dialog->findChild<QAbstractButton*>(QString::fromStdString(editName));
  return button ? button->text().toStdString() : std::string();
}

std::string ModalDialogCaption() {
  QWidget* dialog = QApplication::activeModalWidget();
  return dialog ? dialog->windowTitle().toStdString() : std::string();
}

std::string ModalDialogHint(const std::string& name) {
  QWidget* dialog = QApplication::activeModalWidget();
  QWidget* control = dialog ? dialog->findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
  // The hint as set on the control, whether or not it shows at the moment; ShownToolTip reads the
  // one on screen.
  return control ? control->toolTip().toStdString() : std::string();
}

TPoint TreeItemOnScreen(const std::string& treeName, int row) {
  auto* tree = qobject_cast<QTreeWidget*>(ActiveDialogChild(treeName));
  if (!tree || row < 0) return {-1, -1};
  // Walks parents before their children, collapsed branches included: row 2 is two steps on from
  // the first item.
  QTreeWidgetItemIterator it(tree);
  for (int n = 0; *it && n < row; ++n) ++it;
  if (!*it) return {-1, -1};
  // Also opens collapsed parents, without which the item would have no rectangle to measure on the
  // next line.
  tree->scrollToItem(*it);
  return ScreenPointOf(*tree->viewport(), tree->visualItemRect(*it).center());
}

TRect ListItemOnScreen(const std::string& listName, int row) {
  auto* list = qobject_cast<QListWidget*>(ActiveDialogChild(listName));
  QListWidgetItem* item = list && row >= 0 ? list->item(row) : nullptr;
  if (!item) return {};
  list->scrollToItem(item);
  const QRect shown = list->visualItemRect(item).intersected(list->viewport()->rect());
  if (shown.isEmpty()) return {};
  const TPoint topLeft = ScreenPointOf(*list->viewport(), shown.topLeft());
  // Built from width and height because QRect's own right() is one less than the exclusive edge:
  // from left 10 with width 50 this gives 60, right() gives 59.
  return {topLeft.X, topLeft.Y, topLeft.X + shown.width(), topLeft.Y + shown.height()};
}

int ModalDialogListWholeRows(const std::string& listName) {
  auto* list = qobject_cast<QListWidget*>(ActiveDialogChild(listName));
  const int row = list && list->count() > 0 ? list->sizeHintForRow(0) : 0;
  // The division drops a row cut off at the bottom: a height of 100 with rows of 17 gives 5.
  // Without a list `row` is 0, so the null pointer isn't touched and nothing is divided by zero.
  return row > 0 ? list->viewport()->height() / row : 0;
}

std::string ShownToolTip() { return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string(); }

// The server's input only reaches the server here; the program reads it when a method below
// runs its events, so strokes can be queued before a dialog's own loop reads them.
TDialogInput::TDialogInput() { X.AfterInput = nullptr; }

void TDialogInput::MoveTo(TPoint screen) {
  X.MoveTo(screen);
  HandleOwnInput(X);
}

void TDialogInput::Click(TPoint screen) {
  X.Click(screen);
  HandleOwnInput(X);
  // The click has been handled by now, so the keyboard goes to whatever is under the pointer
  // afterwards, which may differ from the window clicked.
  FocusUnderPointer();
  SettleEvents();
}

void TDialogInput::ClickFocusingFirst(TPoint screen) {
  MoveTo(screen);
  FocusUnderPointer();
  X.Click(screen);
  HandleOwnInput(X);
  SettleEvents();
}

// What a click-to-focus window manager does: the top-level window under the pointer gets
// the keyboard. Without one the keyboard follows the pointer, which the toolkit does not
// take as a window becoming active.
void TDialogInput::FocusUnderPointer() {
  xcb_connection_t* connection = X.Connection();
  xcb_query_pointer_reply_t* pointer =
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, X.Root()), nullptr);
  if (!pointer) return;
  // The root's direct child under the pointer, or XCB_NONE over the bare root. It is copied out
  // because the reply belongs to the caller and is freed next.
  const xcb_window_t window = pointer->child;
  std::free(pointer);
  if (window == XCB_NONE) return;
  xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
  // xcb keeps requests in a buffer; without the flush the change of focus might not have left the
  // program when the events are read.
  xcb_flush(connection);
  HandleOwnInput(X);
}

void TDialogInput::Drag(TPoint from, TPoint to) {
  X.Drag(from, to);
  HandleOwnInput(X);
  SettleEvents();
}

void TDialogInput::DoubleClick(TPoint screen) {
  X.DoubleClick(screen);
  SettleEvents();
}

void TDialogInput::Keys(const std::vector<TKeyStroke>& strokes) {
  // All strokes go out before any is read: a key that opens a dialog may keep HandleOwnInput
  // inside that dialog's loop, and the keys meant to close it must be waiting by then.
  for (const TKeyStroke& stroke : strokes) X.Key(stroke.Keysym, stroke.Modifiers);
  HandleOwnInput(X);
  SettleEvents();
}

void TDialogInput::Key(uint32_t keysym, unsigned modifiers) { Keys({{keysym, modifiers}}); }

void TDialogInput::Type(const std::string& text) {
  std::vector<TKeyStroke> strokes;
  // The keysym of a Latin-1 character equals its code. The cast keeps a byte above 127 from
  // turning negative and then into a huge keysym; text is taken byte by byte, so each byte becomes
  // one key.
  for (const char c : text) strokes.push_back({c == '\n' ? XKey::Return : static_cast<unsigned char>(c)});
  Keys(strokes);
}

bool TDialogInput::ClickChild(const std::string& name) {
  QWidget* child = ActiveDialogChild(name);
  if (!child) return false;
  // A check box or radio button takes clicks on its box and its caption only, not on the
  // empty rest of its row: the box is hit near the left edge.
  const bool boxed = qobject_cast<QCheckBox*>(child) || qobject_cast<QRadioButton*>(child);
  // The smaller value keeps the point inside a very narrow control: a box 8 wide is hit at 4, one
  // 100 wide at 6.
  Click(ScreenPointOf(*child, QPoint(boxed ? std::min(6, child->width() / 2) : child->width() / 2, child->height() / 2)));
  return true;
}

bool TDialogInput::DoubleClickChild(const std::string& name) {
  QWidget* child = ActiveDialogChild(name);
  if (!child) return false;
  DoubleClick(ScreenPointOf(*child, QPoint(child->width() / 2, child->height() / 2)));
  return true;
}

bool TDialogInput::DoubleClickChildItem(const std::string& name, int row) {
  auto* list = qobject_cast<QListWidget*>(ActiveDialogChild(name));
  if (!list || row < 0 || row >= list->count()) return false;
  list->scrollToItem(list->item(row));
  // Lets the scrolling finish, so that the rectangle read next is where the row really stands.
  SettleEvents();
  const QRect rect = list->visualItemRect(list->item(row));
  DoubleClick(ScreenPointOf(*list->viewport(), rect.center()));
  return true;
}

bool TDialogInput::TypeIntoChild(const std::string& name, const std::string& text) {
  if (!ClickChild(name)) return false;
  // Selecting and deleting first means that an empty `text` leaves the edit empty and not with its
  // old content.
  Key('a', XModifier::Ctrl);
  Key(XKey::Delete);
  Type(text);
  return true;
}

bool TDialogInput::ChooseItem(const std::string& name, int row) {
  QWidget* child = ActiveDialogChild(name);
  if (!child) return false;
  ClickChild(name);
  std::vector<TKeyStroke> strokes{{XKey::Home}};
  // Row 2 makes Home, Down, Down. `row` has to be 0 or more, as it becomes an unsigned count.
  strokes.insert(strokes.end(), static_cast<size_t>(row), TKeyStroke{XKey::Down});
  // A click opens a combo box's list; Enter takes the item.
  if (qobject_cast<QComboBox*>(child)) strokes.push_back({XKey::Return});
  Keys(strokes);
  return true;
}

bool TDialogInput::ClickTab(const std::string& pageControl, int index) {
  auto* tabs = qobject_cast<QTabWidget*>(ActiveDialogChild(pageControl));
  if (!tabs || index < 0 || index >= tabs->count()) return false;
  QTabBar* bar = tabs->tabBar();
  // The tab's rectangle is in the bar's coordinates, so it is mapped through the bar and not
  // through the tab widget.
  Click(ScreenPointOf(*bar, bar->tabRect(index).center()));
  return true;
}

}  // namespace qlx::test
