/*
 * Plays the user's part in windows of this process and reads back what the screen shows. Keys,
 * mouse, wheel and drops are made as Qt events and sent straight to a widget, which has handled
 * them when sendEvent returns; SettleEvents then lets the repaints and posted events that follow
 * run. The waits handle events until a condition holds or a guard time passes, and say on stderr
 * what did not come. The dialog helpers look up the active modal widget on each call, so they must
 * run while that dialog's own loop does, from a timer or a posted task.
 */
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/platform/screenshots/ScreenArea.h"

#include "platform/Application.h"
#include "platform/qt/WindowWidget.h"
#include "platform/Surface.h"
#include "tests/support/TestEnvironment.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QMenu>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QWindow>
#include <QInputMethodEvent>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QKeyEvent>
#include <QMimeData>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPixmap>
#include <QScreen>
#include <QStyleHints>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace qlx::test {
namespace {

QWidget& WidgetOf(platform::TWindow& window) { return *window.Private().Widget; }

// There is no default case, so a compiler can warn when a new TDisplayKey has no line here; such a
// key would reach the widget as Key_unknown.
Qt::Key ToolkitKey(TDisplayKey key) {
  switch (key) {
    case TDisplayKey::F9: return Qt::Key_F9;
    case TDisplayKey::Escape: return Qt::Key_Escape;
    case TDisplayKey::Tab: return Qt::Key_Tab;
    case TDisplayKey::DeadAcute: return Qt::Key_Dead_Acute;
    case TDisplayKey::Control: return Qt::Key_Control;
    case TDisplayKey::AltGr: return Qt::Key_AltGr;
    case TDisplayKey::K: return Qt::Key_K;
    case TDisplayKey::Q: return Qt::Key_Q;
    case TDisplayKey::Y: return Qt::Key_Y;
    case TDisplayKey::Z: return Qt::Key_Z;
    case TDisplayKey::Digit5: return Qt::Key_5;
    case TDisplayKey::KeypadClear: return Qt::Key_Clear;
    case TDisplayKey::Left: return Qt::Key_Left;
    case TDisplayKey::Right: return Qt::Key_Right;
    case TDisplayKey::Up: return Qt::Key_Up;
    case TDisplayKey::Down: return Qt::Key_Down;
    case TDisplayKey::Home: return Qt::Key_Home;
    case TDisplayKey::End: return Qt::Key_End;
    case TDisplayKey::PageUp: return Qt::Key_PageUp;
    case TDisplayKey::PageDown: return Qt::Key_PageDown;
    case TDisplayKey::Return: return Qt::Key_Return;
    case TDisplayKey::Backspace: return Qt::Key_Backspace;
    case TDisplayKey::Delete: return Qt::Key_Delete;
    case TDisplayKey::A: return Qt::Key_A;
    case TDisplayKey::X: return Qt::Key_X;
    case TDisplayKey::B: return Qt::Key_B;
    case TDisplayKey::I: return Qt::Key_I;
    case TDisplayKey::U: return Qt::Key_U;
    case TDisplayKey::E: return Qt::Key_E;
    case TDisplayKey::M: return Qt::Key_M;
    case TDisplayKey::O: return Qt::Key_O;
    case TDisplayKey::S: return Qt::Key_S;
    case TDisplayKey::F12: return Qt::Key_F12;
  }
  return Qt::Key_unknown;
}

// The bits are tested one by one, so they combine: Ctrl with Shift gives both of Qt's flags. AltGr
// becomes the group switch modifier and does not set Alt.
Qt::KeyboardModifiers ToolkitModifiers(unsigned modifiers) {
  Qt::KeyboardModifiers result = Qt::NoModifier;
  if (modifiers & DisplayModifier::Ctrl) result |= Qt::ControlModifier;
  if (modifiers & DisplayModifier::Alt) result |= Qt::AltModifier;
  if (modifiers & DisplayModifier::Keypad) result |= Qt::KeypadModifier;
  if (modifiers & DisplayModifier::AltGr) result |= Qt::GroupSwitchModifier;
  if (modifiers & DisplayModifier::Shift) result |= Qt::ShiftModifier;
  return result;
}

}  // namespace

// A round ends early when nothing is pending, so a quiet queue costs little. Several rounds are
// run because handling one event often posts another, such as a repaint after a resize.
void SettleEvents() {
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

namespace {
constexpr int kHangGuardMs = 60000;
}  // namespace

bool SettleUntil(const std::function<bool()>& condition, int milliseconds) {
  // A caller's own time stands: some wait a moment for what must not come (a hint on a row
  // shown whole); the guard against a hang is the default.
  const int limit = milliseconds > 0 ? milliseconds : kHangGuardMs;
  QElapsedTimer waited;
  waited.start();
  while (!condition() && waited.elapsed() < limit) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  // The condition is asked again after settling, so one that held only for a moment counts as
  // failed. It is called many times and should change nothing itself.
  SettleEvents();
  if (condition()) return true;
  std::fprintf(stderr, "SettleUntil: the awaited condition did not hold within %d ms\n", limit);
  return false;
}

namespace {

// The program's idle hook with a count of its passes beside it, put in front of the program's
// own hook the first time a test waits for a pass (and again after a start-up installed a new
// one). It is never swapped while it runs: a dialog the idle pass opens may wait in here too.
uint64_t gIdlePassesSeen = 0;
// The count rises only after the program's hook has returned, so a pass still held in a dialog it
// opened is not yet counted. An empty Program is allowed: the pass is then just counted.
struct TCountingIdleHook {
  std::function<void()> Program;
  void operator()() const {
    if (Program) Program();
    ++gIdlePassesSeen;
  }
};

// Handles events, letting the loop wait and so run its idle pass whenever its queue is empty,
// until `done` holds (given the passes counted since the start) or the guard passes.
bool RunLoopWithIdlePasses(const std::function<bool(uint64_t passes)>& done, int limit) {
  // target() tells whether the installed hook is already the counting one. Wrapping that a second
  // time would add two to the count for one pass.
  const std::function<void()> installed = platform::IdleHook();
  if (!installed || !installed.target<TCountingIdleHook>()) platform::SetIdleHook(TCountingIdleHook{installed});
  // The counter is never set back; each wait subtracts its own start, so a wait nested inside
  // another does not disturb it.
  const uint64_t before = gIdlePassesSeen;
  // An event of our own marks the queue busy again, so that a pass run before this call does
  // not count; the timer wakes a loop that would otherwise wait for the next event for ever.
  QObject waker;
  // The queue takes ownership of the event, and one still pending when `waker` goes out of scope
  // is removed with it.
  QCoreApplication::postEvent(&waker, new QEvent(QEvent::User));
  QTimer wake;
  wake.start(20);
  QElapsedTimer waited;
  waited.start();
  // This call has no time limit, so the loop can really sleep on an empty queue; the 20 ms timer
  // ends that sleep and lets the guard time be looked at.
  while (!done(gIdlePassesSeen - before) && waited.elapsed() < limit)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // Asked once more, so a condition that came true in the last round counts even if the time ran
  // out in that round.
  return done(gIdlePassesSeen - before);
}

}  // namespace

bool WaitForIdle() {
  if (RunLoopWithIdlePasses([](uint64_t passes) { return passes > 0; }, kHangGuardMs)) return true;
  std::fprintf(stderr, "WaitForIdle: the program's idle pass did not run within %d ms\n", kHangGuardMs);
  return false;
}

// The condition is not asked until an idle pass has finished since the call, so one that holds
// from the start still waits for that pass. `awaited` is put into the message before "did not
// happen".
bool IdleUntil(const std::function<bool()>& condition, const std::string& awaited) {
  if (RunLoopWithIdlePasses([&](uint64_t passes) { return passes > 0 && condition(); }, kHangGuardMs)) return true;
  std::fprintf(stderr, "IdleUntil: %s did not happen within %d ms\n", awaited.c_str(), kHangGuardMs);
  return false;
}

bool ShowsCursorPicture(platform::TWindow& window, const platform::TSurface& picture) {
  const QCursor cursor = WidgetOf(window).cursor();
  // A cursor of a standard shape has no picture to compare and is refused here.
  if (cursor.shape() != Qt::BitmapCursor) return false;
  // Whole 32-bit pixels are compared, alpha included, so a pixel that differs only in its
  // transparency makes the pictures differ.
  const QImage shown = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  if (shown.width() != picture.Width() || shown.height() != picture.Height()) return false;
  for (int32_t y = 0; y < picture.Height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(shown.constScanLine(y));
    for (int32_t x = 0; x < picture.Width(); ++x)
      if (row[x] != picture.Row(y)[x]) return false;
  }
  return true;
}

bool WaitExposed(platform::TWindow& window) {
  // A child window is shown when its top-level window is.
  QWidget& widget = *WidgetOf(window).window();
  QElapsedTimer waited;
  waited.start();
  while (!(widget.windowHandle() && widget.windowHandle()->isExposed()) && waited.elapsed() < kHangGuardMs)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  // Being exposed does not yet mean being painted: the extra rounds let the first paint run, and
  // the exposure is then asked again in case the window was hidden meanwhile.
  SettleEvents();
  if (widget.windowHandle() && widget.windowHandle()->isExposed()) return true;
  std::fprintf(stderr, "WaitExposed: the window \"%s\" was not shown within %d ms\n",
               widget.objectName().toStdString().c_str(), kHangGuardMs);
  return false;
}

namespace {

// The screen's pixels of an area, as the user sees them (popups on top included).
bool GrabScreenRect(QScreen* screen, const TRect& area, platform::TSurface& out) {
  if (!screen) return false;
  // Window id 0 makes Qt copy from the screen itself, not from one window, so whatever lies on top
  // is in the picture.
  const QImage image = screen->grabWindow(0, area.Left, area.Top, area.Width(), area.Height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  if (image.isNull() || !out.Allocate(image.width(), image.height())) return false;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    // Format_RGB32 keeps 0xFF in the top byte. It is cleared so that a capture holds only the
    // colour: 0xFF336699 becomes 0x00336699.
    for (int x = 0; x < image.width(); ++x) out.Row(y)[x] = row[x] & 0x00FFFFFFu;
  }
  return true;
}

// The rectangle's right and bottom are exclusive, left plus width and top plus height, so Width()
// and Height() give back the widget's own size.
bool GrabWindowArea(QWidget& window, platform::TSurface& out) {
  const QPoint origin = window.mapToGlobal(QPoint(0, 0));
  return GrabScreenRect(window.screen(), {origin.x(), origin.y(), origin.x() + window.width(), origin.y() + window.height()},
                        out);
}
}  // namespace

int32_t PixelsDiffering(const platform::TSurface& a, const platform::TSurface& b, const TRect& ignored) {
  // Surfaces of different sizes give one more than the pixels of `a`, a count that equal sizes
  // cannot reach: 10 x 10 against 10 x 12 gives 101.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return a.Width() * a.Height() + 1;
  int32_t differing = 0;
  // A pixel counts when its values differ at all, with no tolerance, unless it lies in `ignored`.
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x) differing += a.PixelAt(x, y) != b.PixelAt(x, y) && !ignored.Contains({x, y});
  return differing;
}

bool CaptureFromScreen(platform::TWindow& window, platform::TSurface& out) {
  if (!WaitExposed(window)) return false;
  return GrabWindowArea(WidgetOf(window), out);
}

bool CaptureScreenArea(const TRect& screen, platform::TSurface& out) {
  // A bare rectangle names no window whose exposure could be awaited, so only a settling comes
  // before the grab. A caller that needs a certain popup must have waited for it already.
  SettleEvents();
  return GrabScreenRect(QGuiApplication::primaryScreen(), screen, out);
}

void ResizeFromOutside(platform::TWindow& window, int32_t width, int32_t height) {
  WidgetOf(window).resize(width, height);
  SettleEvents();
}

// close() sends the widget a close event, which it may refuse. Nothing is settled here, so events
// posted by the closing are still pending on return.
void CloseFromOutside(platform::TWindow& window) { WidgetOf(window).close(); }

// The events go to this widget whichever one has the focus. The X key code travels as the native
// scan code, for code that reads the physical key and not Qt's key; the native virtual key and
// modifiers stay 0.
void SendKey(platform::TWindow& window, TDisplayKey key, unsigned modifiers, uint32_t xKeyCode,
             const std::u16string& text) {
  QWidget& widget = WidgetOf(window);
  const QString typed = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  QKeyEvent press(QEvent::KeyPress, ToolkitKey(key), ToolkitModifiers(modifiers), xKeyCode, 0, 0, typed);
  QCoreApplication::sendEvent(&widget, &press);
  QKeyEvent release(QEvent::KeyRelease, ToolkitKey(key), ToolkitModifiers(modifiers), xKeyCode, 0, 0, typed);
  QCoreApplication::sendEvent(&widget, &release);
  SettleEvents();
}

// The key stays down as far as the widget knows, until ReleaseKey sends the other half with the
// same key and code. Unlike SendKey, neither half carries text, so nothing is typed.
void PressKey(platform::TWindow& window, TDisplayKey key, unsigned modifiers, uint32_t xKeyCode) {
  QKeyEvent press(QEvent::KeyPress, ToolkitKey(key), ToolkitModifiers(modifiers), xKeyCode, 0, 0, QString());
  QCoreApplication::sendEvent(&WidgetOf(window), &press);
  SettleEvents();
}

void ReleaseKey(platform::TWindow& window, TDisplayKey key, unsigned modifiers, uint32_t xKeyCode) {
  QKeyEvent release(QEvent::KeyRelease, ToolkitKey(key), ToolkitModifiers(modifiers), xKeyCode, 0, 0, QString());
  QCoreApplication::sendEvent(&WidgetOf(window), &release);
  SettleEvents();
}

// Only the event is made. The real pointer stays where it is, so code that asks for the cursor's
// position gets another answer than the event gives.
void DeliverMoveWithoutPointer(platform::TWindow& window, TPoint point) {
  QWidget& widget = WidgetOf(window);
  const QPointF local(point.X, point.Y);
  QMouseEvent move(QEvent::MouseMove, local, widget.mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &move);
  SettleEvents();
}

// A move with no button down comes first, so the widget sees the pointer arrive at the point
// before the press, and hover state that follows moves is up to date.
void ClickAt(platform::TWindow& window, TPoint point) {
  QWidget& widget = WidgetOf(window);
  const QPointF local(point.X, point.Y);
  const QPointF global = widget.mapToGlobal(local);
  QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &move);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &press);
  // Qt reports the buttons as they are after the event: the left one is among them at the press
  // and gone at the release.
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &release);
  SettleEvents();
}

void TypeText(platform::TWindow& window, const std::u16string& text) {
  QWidget& widget = WidgetOf(window);
  // One press and release go out for each UTF-16 unit, so a character outside the basic plane
  // arrives as two events, one for each surrogate.
  for (char16_t unit : text) {
    const QString typed = QString(QChar(unit));
    const QChar upper = QChar(unit).toUpper();
    // Qt's key values for ASCII letters are the capitals' codes: 'a' becomes 'A', 0x41, which is
    // Key_A. An accented e becomes 0xC9, beyond ASCII, so its key is unknown and only the text
    // carries it.
    const int key = upper.unicode() < 0x80 ? int(upper.unicode()) : int(Qt::Key_unknown);
    // Shift is set for capital letters only; a sign such as '!' goes without it, though a keyboard
    // may need Shift for it.
    const Qt::KeyboardModifiers shift = QChar(unit).isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, key, shift, 0, 0, 0, typed);
    QCoreApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, shift, 0, 0, 0, typed);
    QCoreApplication::sendEvent(&widget, &release);
  }
  SettleEvents();
}

// The text arrives whole in one commit, with no key events and no preedit text before it, unlike
// TypeText, which sends unit by unit.
void CommitInputMethodText(platform::TWindow& window, const std::u16string& text) {
  QWidget& widget = WidgetOf(window);
  QInputMethodEvent event;
  event.setCommitString(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
  QCoreApplication::sendEvent(&widget, &event);
  SettleEvents();
}

// This overload sends no move before the press, unlike the one that takes a TPoint, and gives the
// modifiers to both the press and the release.
void ClickAt(platform::TWindow& window, int32_t x, int32_t y, unsigned modifiers) {
  QWidget& widget = WidgetOf(window);
  const QPointF local(x, y);
  const QPointF global = widget.mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, ToolkitModifiers(modifiers));
  QCoreApplication::sendEvent(&widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, ToolkitModifiers(modifiers));
  QCoreApplication::sendEvent(&widget, &release);
  SettleEvents();
}

namespace {

Qt::MouseButton ToolkitButton(TDisplayButton button) {
  switch (button) {
    case TDisplayButton::Right: return Qt::RightButton;
    case TDisplayButton::Middle: return Qt::MiddleButton;
    default: return Qt::LeftButton;
  }
}

// Sends one event and does not settle, so a caller can send several in a row with no timer or
// repaint between them, and settle once at the end.
void SendMouseEvent(platform::TWindow& window, QEvent::Type type, TPoint point, Qt::MouseButton button,
                    Qt::MouseButtons held, unsigned modifiers) {
  QWidget& widget = WidgetOf(window);
  const QPointF local(point.X, point.Y);
  QMouseEvent event(type, local, widget.mapToGlobal(local), button, held, ToolkitModifiers(modifiers));
  QCoreApplication::sendEvent(&widget, &event);
}

}  // namespace

// The button is left down: DragMouseTo and ReleaseAt continue the gesture and must be given the
// same button.
void PressAt(platform::TWindow& window, TPoint point, TDisplayButton button, unsigned modifiers) {
  SendMouseEvent(window, QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton, modifiers);
  SendMouseEvent(window, QEvent::MouseButtonPress, point, ToolkitButton(button), ToolkitButton(button), modifiers);
  SettleEvents();
}

void DragMouseTo(platform::TWindow& window, TPoint point, TDisplayButton held, unsigned modifiers) {
  // A move changes no button, so the event's own button is NoButton and the one held goes only
  // into the set of buttons down. A widget that looks for a drag reads that set.
  SendMouseEvent(window, QEvent::MouseMove, point, Qt::NoButton, ToolkitButton(held), modifiers);
  SettleEvents();
}

void ReleaseAt(platform::TWindow& window, TPoint point, TDisplayButton button, unsigned modifiers) {
  // No move is sent to this point first, so a widget that follows moves last saw the point of the
  // DragMouseTo before it.
  SendMouseEvent(window, QEvent::MouseButtonRelease, point, ToolkitButton(button), Qt::NoButton, modifiers);
  SettleEvents();
}

// Plays a drag in the order the toolkit does: enter, move, drop. The events only point to `data`,
// which lives on the stack until the last of them has been handled.
TDropResult DropDataAt(platform::TWindow& window, TPoint point, const std::vector<TDraggedType>& types,
                       unsigned modifiers) {
  QWidget& widget = WidgetOf(window);
  QMimeData data;
  for (const TDraggedType& type : types)
    data.setData(QString::fromStdString(type.MimeType), QByteArray(type.Data.data(), qsizetype(type.Data.size())));
  const QPoint local(point.X, point.Y);
  const Qt::KeyboardModifiers keys = ToolkitModifiers(modifiers);
  const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(local, offered, &data, Qt::LeftButton, keys);
  QCoreApplication::sendEvent(&widget, &enter);
  // A widget that refuses the enter gets neither move nor drop, as in a real drag.
  if (!enter.isAccepted()) return TDropResult::Refused;
  QDragMoveEvent move(local, offered, &data, Qt::LeftButton, keys);
  QCoreApplication::sendEvent(&widget, &move);
  QDropEvent drop(QPointF(local), offered, &data, Qt::LeftButton, keys);
  QCoreApplication::sendEvent(&widget, &drop);
  SettleEvents();
  if (!drop.isAccepted()) return TDropResult::Refused;
  // Copy and move are both offered, and the action left in the drop event tells which was taken.
  // An accepted drop with an action other than move counts as copied.
  return drop.dropAction() == Qt::MoveAction ? TDropResult::Moved : TDropResult::Copied;
}

void DoubleClickAt(platform::TWindow& window, TPoint point) {
  SendMouseEvent(window, QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton, 0);
  SendMouseEvent(window, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, 0);
  SendMouseEvent(window, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, 0);
  // The second press arrives as a double-click event in place of a press, which is how Qt delivers
  // it. The type is set here, so the double-click interval plays no part.
  SendMouseEvent(window, QEvent::MouseButtonDblClick, point, Qt::LeftButton, Qt::LeftButton, 0);
  SendMouseEvent(window, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, 0);
  SettleEvents();
}

// Goes on for the whole time even when the queue is empty, unlike SettleEvents, so that timers due
// within it fire. A slow handler can make it last longer.
void RunEventsFor(int milliseconds) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

namespace {

// The cast gives null for a popup of another type, such as a drop-down list, so the menu functions
// below treat that as no menu open.
QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Gives the caption as the user reads it. Doubled ampersands are set aside as \x01 before the
// single ones go, or both would be lost: "&Save && Go\tCtrl+S" loses its shortcut, then becomes
// "Save \x01 Go", then "Save & Go".
QString PlainCaption(const QString& text) {
  QString plain = text.section(QLatin1Char('\t'), 0, 0);
  plain.replace(QLatin1String("&&"), QLatin1String("\x01"));
  plain.remove(QLatin1Char('&'));
  plain.replace(QLatin1String("\x01"), QLatin1String("&"));
  return plain;
}

}  // namespace

bool PopupMenuOpen() { return OpenMenu() != nullptr; }

bool CapturePopupMenu(platform::TSurface& out) {
  QMenu* menu = OpenMenu();
  if (!menu) return false;
  QElapsedTimer waited;
  waited.start();
  while (!(menu->windowHandle() && menu->windowHandle()->isExposed()) && waited.elapsed() < kHangGuardMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // An exposed menu may not have painted yet; these rounds let it draw before the screen is read.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return GrabWindowArea(*menu, out);
}

// Looks only at the open menu's own items, not into submenus, and clicks the first whose caption
// matches exactly, without accelerator marks or shortcut. It does not settle afterwards, so what
// the choice posts is still pending on return.
bool ClickPopupMenuItem(const std::string& caption) {
  QMenu* menu = OpenMenu();
  if (!menu) return false;
  for (QAction* action : menu->actions()) {
    if (PlainCaption(action->text()) != QString::fromStdString(caption)) continue;
    const QPointF local = menu->actionGeometry(action).center();
    const QPointF global = menu->mapToGlobal(local);
    // The move comes first, so the menu sees the pointer reach the item before the press.
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &move);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &release);
    return true;
  }
  return false;
}

bool PopupMenuScreenRect(TRect& out) {
  QMenu* menu = OpenMenu();
  if (!menu) return false;
  const QRect r = menu->geometry();
  // Built from the width and height because QRect::right() is the last pixel inside: a menu at 10
  // and 100 wide has right() 109, while the rectangle returned here ends at 110.
  out = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return true;
}

void ClosePopupMenu() {
  if (QMenu* menu = OpenMenu()) menu->close();
}

void WheelAt(platform::TWindow& window, int32_t x, int32_t y, int32_t notches, unsigned modifiers) {
  QWidget& widget = WidgetOf(window);
  const QPointF local(x, y);
  // Qt counts 120 to a wheel notch, and negative values turn towards the user. Positive `notches`
  // therefore scroll down: 2 gives -240.
  QWheelEvent wheel(local, widget.mapToGlobal(local), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                    ToolkitModifiers(modifiers), Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&widget, &wheel);
  SettleEvents();
}

testing::AssertionResult MatchesExpectedImage(const platform::TSurface& actual, const std::string& expectedFolder,
                                              const std::string& name, int channelTolerance) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  // Saved before the comparison, so the capture is there to look at when the test fails.
  platform::SaveSurfaceAsPng(actual, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
  const std::string expectedPath = TestsFolder() + "/" + expectedFolder + "/" + name + ".png";
  // The new image is read back and compared below like an old one, so a rebaseline that could not
  // be written still shows as a failure when no image is there.
  if (std::getenv("QLX_REBASELINE")) platform::SaveSurfaceAsPng(actual, expectedPath);
  platform::TSurface expected;
  if (!platform::LoadSurfaceFromPng(expected, expectedPath))
    return testing::AssertionFailure() << "no expected image " << expectedPath;
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
    return testing::AssertionFailure() << "size " << actual.Width() << "x" << actual.Height() << ", expected "
                                       << expected.Width() << "x" << expected.Height();
  int64_t differing = 0;
  for (int32_t y = 0; y < actual.Height(); ++y)
    for (int32_t x = 0; x < actual.Width(); ++x) {
      const uint32_t a = actual.PixelAt(x, y);
      const uint32_t e = expected.PixelAt(x, y);
      for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((e >> shift) & 0xFF)) > channelTolerance) {
          ++differing;
          // One channel too far off is enough; leaving the loop keeps the pixel from being counted
          // up to three times.
          break;
        }
    }
  // Half a percent of the pixels may differ: 320 of the 64000 in a 320 x 200 image. An image of
  // fewer than 200 pixels may have none.
  const int64_t allowed = int64_t(actual.Width()) * actual.Height() / 200;
  if (differing > allowed)
    return testing::AssertionFailure() << differing << " pixels differ (" << allowed << " allowed)";
  return testing::AssertionSuccess();
}

struct TOneShotTimer::TImpl {
  QTimer Timer;
};

namespace {

// Searches the dialog's children at every depth by object name. Null stands both for no modal
// dialog and for no such child, and the callers report the two alike.
QWidget* ModalChild(const std::string& childName) {
  QWidget* dialog = QApplication::activeModalWidget();
  return dialog ? dialog->findChild<QWidget*>(QString::fromStdString(childName)) : nullptr;
}

// Sends both halves of the key without settling, so a run of keys reaches the child with no other
// events handled between them.
void SendKeyTo(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(&widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(&widget, &release);
}

}  // namespace

bool ModalDialogIs(const std::string& objectName) {
  QWidget* dialog = QApplication::activeModalWidget();
  return dialog && dialog->objectName() == QString::fromStdString(objectName);
}

bool WaitForModalDialog(const std::string& objectName) {
  QElapsedTimer waited;
  waited.start();
  // The dialog is looked up anew each time, since it may open, close or give way to another while
  // events run. ModalDialogIs stands first because it also refuses a null dialog before it is
  // dereferenced.
  const auto ready = [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    return ModalDialogIs(objectName) && dialog->windowHandle() && dialog->windowHandle()->isExposed();
  };
  while (!ready() && waited.elapsed() < kHangGuardMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  SettleEvents();
  if (ready()) return true;
  std::fprintf(stderr, "WaitForModalDialog: %s was not shown within %d ms\n", objectName.c_str(), kHangGuardMs);
  return false;
}

// Waits for the window system to make a dialog the active window, which can come later than its
// exposure. The name plays no part: whichever dialog is modal will do.
bool WaitForActiveModalDialog() {
  const auto active = [] {
    QWidget* dialog = QApplication::activeModalWidget();
    return dialog && dialog->isActiveWindow();
  };
  QElapsedTimer waited;
  waited.start();
  while (!active() && waited.elapsed() < kHangGuardMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  SettleEvents();
  if (active()) return true;
  std::fprintf(stderr, "WaitForActiveModalDialog: no dialog became the active window within %d ms\n", kHangGuardMs);
  return false;
}

bool TypeIntoModalChild(const std::string& childName, const std::u16string& text) {
  QWidget* child = ModalChild(childName);
  if (!child) return false;
  child->setFocus(Qt::OtherFocusReason);
  // Ctrl+A and Delete clear the old text first, so the new text replaces it and is not added to
  // it.
  SendKeyTo(*child, Qt::Key_A, Qt::ControlModifier, {});
  SendKeyTo(*child, Qt::Key_Delete, Qt::NoModifier, {});
  // Only the text of these events says what is typed; the key is left unknown, so a character
  // cannot be taken for a command key.
  for (char16_t unit : text) SendKeyTo(*child, Qt::Key_unknown, Qt::NoModifier, QString(QChar(unit)));
  SettleEvents();
  // The completion list that typing opens would cover the dialog and take the next key.
  if (auto* edit = qobject_cast<QLineEdit*>(child); edit && edit->completer() && edit->completer()->popup())
    edit->completer()->popup()->hide();
  SettleEvents();
  return true;
}

bool PressKeyInModalChild(const std::string& childName, TDisplayKey key, unsigned modifiers) {
  QWidget* child = ModalChild(childName);
  if (!child) return false;
  child->setFocus(Qt::OtherFocusReason);
  // A real Return key carries a carriage return as its text, so it is given here for a child that
  // reads text. Other keys go without text.
  const QString text = key == TDisplayKey::Return ? QStringLiteral("\r") : QString();
  SendKeyTo(*child, ToolkitKey(key), ToolkitModifiers(modifiers), text);
  SettleEvents();
  return true;
}

bool ClickModalChild(const std::string& childName) {
  QWidget* child = ModalChild(childName);
  // A hidden child is refused, since a user could not click it. The events go straight to the
  // child, so another window lying over it would not stop them.
  if (!child || !child->isVisible()) return false;
  const QPointF local(child->width() / 2.0, child->height() / 2.0);
  const QPointF global = child->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(child, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(child, &release);
  SettleEvents();
  return true;
}

bool ChooseModalComboItem(const std::string& childName, int index) {
  QWidget* child = ModalChild(childName);
  if (!child) return false;
  child->setFocus(Qt::OtherFocusReason);
  // Home goes to the first entry, and each Down moves one on, so the result does not depend on
  // what was chosen before. Index 2 sends Home, Down, Down, for the third entry.
  SendKeyTo(*child, Qt::Key_Home, Qt::NoModifier, {});
  for (int i = 0; i < index; ++i) SendKeyTo(*child, Qt::Key_Down, Qt::NoModifier, {});
  SettleEvents();
  return true;
}

// The bounds are relative to the dialog; adding the Left and Top of ModalDialogScreenBounds gives
// the child's place on the screen. A missing or hidden child gives a default rectangle.
TRect ModalChildBounds(const std::string& childName) {
  QWidget* dialog = QApplication::activeModalWidget();
  QWidget* child = ModalChild(childName);
  if (!dialog || !child || !child->isVisible()) return {};
  const QPoint origin = child->mapTo(dialog, QPoint(0, 0));
  return {origin.x(), origin.y(), origin.x() + child->width(), origin.y() + child->height()};
}

TRect ModalDialogScreenBounds() {
  QWidget* dialog = QApplication::activeModalWidget();
  if (!dialog) return {};
  const QPoint origin = dialog->mapToGlobal(QPoint(0, 0));
  return {origin.x(), origin.y(), origin.x() + dialog->width(), origin.y() + dialog->height()};
}

namespace {

// A file name's completion list can come back after typing, once the folder model has loaded
// in the background; a capture of the dialog must not show it.
void HideCompletionLists() {
  // Only a popup that is itself an item view is hidden; a menu open over the dialog stays in the
  // picture.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->windowType() == Qt::Popup && qobject_cast<QAbstractItemView*>(window))
      window->hide();
}

}  // namespace

bool CaptureModalDialog(platform::TSurface& out) {
  QWidget* dialog = QApplication::activeModalWidget();
  if (!dialog) return false;
  SettleEvents();
  // The settling before this lets a late list appear so that it can be hidden; the one after it
  // lets the dialog repaint where the list lay.
  HideCompletionLists();
  SettleEvents();
  return GrabWindowArea(*dialog, out);
}

// Takes the first visible top-level window of that name. It waits for such a window to be exposed,
// but not for one to appear: with none visible now it returns false at once.
bool CaptureShownWindow(const std::string& objectName, platform::TSurface& out) {
  SettleEvents();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() || window->objectName() != QString::fromStdString(objectName)) continue;
    // Shown moments ago, it may not be on the screen yet on a busy machine: its pixels are
    // taken once the window system has exposed it and it has painted.
    const auto exposed = [window] { return window->windowHandle() && window->windowHandle()->isExposed(); };
    QElapsedTimer waited;
    waited.start();
    while (!exposed() && waited.elapsed() < kHangGuardMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    SettleEvents();
    return GrabWindowArea(*window, out);
  }
  return false;
}

void CloseOtherWindows(platform::TWindow& keep) {
  // If `keep` is a child window, the top-level window that holds it is the one spared.
  QWidget* kept = WidgetOf(keep).window();
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != kept && window->isVisible() && window->isWindow()) window->close();
  SettleEvents();
}

void RejectModalDialog() {
  // Only a QDialog can be rejected; with another kind of modal window, or none, nothing happens.
  if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
}

namespace {

// A dialog no script answers (a command that now opens one where a test expected a refusal, a
// script that lost its way) would hold its test in the dialog's loop until ctest kills the
// whole binary, naming nothing. Every 90 seconds of a test, a modal window still up is
// rejected and the test fails, so the run goes on and says which dialog was left waiting.
class TModalDialogWatchdog final : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    // A QTimer needs the application object, so a test that runs without one goes unwatched.
    if (!QCoreApplication::instance()) return;
    // A new timer for each test counts from that test's start. It repeats, so a second dialog left
    // open behind the first is met at a later round, and it fires inside a dialog's own loop,
    // which handles timers too.
    Timer = std::make_unique<QTimer>();
    Timer->setInterval(90000);
    QObject::connect(Timer.get(), &QTimer::timeout, [] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      ADD_FAILURE() << "the modal window \"" << modal->objectName().toStdString() << "\" was left waiting for input";
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->close();
    });
    Timer->start();
  }
  // Dropped with the test, so no timer is left alive when the application object is destroyed.
  void OnTestEnd(const testing::TestInfo&) override { Timer.reset(); }

 private:
  std::unique_ptr<QTimer> Timer;
};

// The initializer adds the watchdog while the program's statics are set up, so a test binary with
// this code in it needs no call of its own. The listener list takes ownership of the object.
const bool gModalDialogWatchdogInstalled = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new TModalDialogWatchdog);
  return true;
}();

}  // namespace

// The interval belongs to the whole application. It is read into Kept before the body changes it,
// and the destructor puts it back, so nested scopes must end in reverse order.
TDoubleClickInterval::TDoubleClickInterval(int milliseconds)
    : Kept(QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(milliseconds);
}

TDoubleClickInterval::~TDoubleClickInterval() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(Kept); }

// The callback runs from whichever event loop is active when the time is up, a modal dialog's
// included, so it can answer a dialog that blocks the test. Destroying the object earlier destroys
// the timer, and the callback never runs.
TOneShotTimer::TOneShotTimer(int milliseconds, std::function<void()> fired) : Impl(std::make_unique<TImpl>()) {
  Impl->Timer.setSingleShot(true);
  QObject::connect(&Impl->Timer, &QTimer::timeout, std::move(fired));
  Impl->Timer.start(milliseconds);
}

// Defined here, where TImpl is complete, because unique_ptr needs the whole type to delete it. The
// same holds for TWhenTrue below.
TOneShotTimer::~TOneShotTimer() = default;

struct TWhenTrue::TImpl {
  QTimer Timer;
  std::function<bool()> Condition;
  std::function<void()> Action;
  bool Fired = false;
};

TWhenTrue::TWhenTrue(std::function<bool()> condition, std::function<void()> action) : Impl(std::make_unique<TImpl>()) {
  Impl->Condition = std::move(condition);
  Impl->Action = std::move(action);
  // The lambda holds the address of the heap object, not of this one. The timer lives in that same
  // object, so it cannot fire after the object is gone.
  TImpl* impl = Impl.get();
  QObject::connect(&Impl->Timer, &QTimer::timeout, [impl] {
    if (impl->Fired || !impl->Condition()) return;
    // Marked and stopped before the action runs: the action may open a dialog whose loop handles
    // timers, and a further tick there would start it a second time.
    impl->Fired = true;
    impl->Timer.stop();
    impl->Action();
  });
  // The condition is first asked after 20 ms, not in the constructor, and then about every 20 ms
  // while an event loop runs.
  Impl->Timer.start(20);
}

TWhenTrue::~TWhenTrue() = default;

// True from just before the action starts, so it does not tell that the action has finished.
bool TWhenTrue::Fired() const { return Impl->Fired; }

}  // namespace qlx::test

namespace qlx::test {

bool DropFilesAt(platform::TWindow& window, TPoint point, const std::vector<std::u16string>& paths, unsigned modifiers) {
  QWidget& widget = WidgetOf(window);
  QMimeData data;
  QList<QUrl> urls;
  // The paths go as file URLs, the form in which a file manager hands over dragged files.
  for (const std::u16string& path : paths) urls.append(QUrl::fromLocalFile(QString::fromStdU16String(path)));
  data.setUrls(urls);
  const QPointF local(point.X, point.Y);
  const Qt::KeyboardModifiers keys = ToolkitModifiers(modifiers);
  QDragEnterEvent enter(local.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, keys);
  QCoreApplication::sendEvent(&widget, &enter);
  // As in DropDataAt, a refused enter ends the drag. The result tells only whether the drop was
  // accepted, not whether it was taken as a copy or a move.
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(local.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, keys);
  QCoreApplication::sendEvent(&widget, &move);
  QDropEvent drop(local, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, keys);
  QCoreApplication::sendEvent(&widget, &drop);
  SettleEvents();
  return drop.isAccepted();
}

}  // namespace qlx::test
