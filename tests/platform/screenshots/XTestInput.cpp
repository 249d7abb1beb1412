/*
 * Plays mouse and keyboard input into the X server over a connection of its own, so the program
 * under test receives it as ordinary X events. Calls that name a dialog control look the widget up
 * in this same process, turn it into a screen point and go on to the clicks and keystrokes, which
 * all end in one request-sending method. After sending, the toolkit's loop is run so that the
 * events are read. The connection, the screen and a copy of the server's keyboard map are shared
 * by all of this, and Ok() has to be true before any input is sent.
 */
#include "tests/platform/screenshots/XTestInput.h"

#include "tests/platform/screenshots/ScreenTesting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QWidget>

#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qlx::test {

namespace {

constexpr uint32_t kShiftKeysym = 0xFFE1, kControlKeysym = 0xFFE3, kAltKeysym = 0xFFE9;
constexpr int kEventPauseMs = 30;

// The test extension's FakeInput request as the protocol lays it out (36 bytes).
struct TFakeInputRequest {
  // xcb writes both opcode bytes when the request is sent, so they stay zero here.
  uint8_t Major = 0, Minor = 0;
  // Counted in units of four bytes: 36 / 4 = 9.
  uint16_t Length = 0;
  uint8_t Type = 0, Detail = 0;
  uint8_t Pad0[2] = {};
  uint32_t Time = 0;
  xcb_window_t Root = 0;
  uint8_t Pad1[8] = {};
  int16_t RootX = 0, RootY = 0;
  uint8_t Pad2[7] = {};
  uint8_t DeviceId = 0;
};
static_assert(sizeof(TFakeInputRequest) == 36);

// A control of the modal dialog, else of a shown tool window (Go To is modeless).
QWidget* ActiveDialogChild(const std::string& name) {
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

TPoint ScreenPointOf(QWidget& widget, QPoint local) {
  const QPoint global = widget.mapToGlobal(local);
  return {global.x(), global.y()};
}

}  // namespace

// Follows the same precedence as the child lookup: with a modal dialog up, a tool window of this
// name behind it does not count.
bool DialogIsUp(const std::string& objectName) {
  if (QWidget* dialog = QApplication::activeModalWidget())
    return dialog->isVisible() && dialog->objectName() == QString::fromStdString(objectName);
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->objectName() == QString::fromStdString(objectName)) return true;
  return false;
}

struct TXTestInput::TImpl {
  xcb_connection_t* Connection = nullptr;
  xcb_screen_t* Screen = nullptr;
  bool Extension = false;
  uint8_t MinKeycode = 8, MaxKeycode = 255;
  // Zero means no map has been read; Ok() is then false, and the loops in Find and Remap end at
  // once instead of dividing by zero.
  uint8_t KeysymsPerCode = 0;
  // One row of KeysymsPerCode entries for each key code, starting at MinKeycode; a zero entry
  // means no keysym.
  std::vector<xcb_keysym_t> Map;

  void Send(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0) {
    TFakeInputRequest request{};
    request.Length = sizeof(request) / 4;
    request.Type = type;
    request.Detail = detail;
    request.Root = Screen->root;
    request.RootX = x;
    request.RootY = y;
    static xcb_extension_t inputExtension = {"XTEST", 0};
    static const xcb_protocol_request_t protocol = {1, &inputExtension, 2, 1};
    // xcb_send_request needs two spare entries in front of the vector it is given, for its own
    // use, so the request sits in the third.
    struct iovec parts[3];
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof(request);
    xcb_send_request(Connection, 0, parts + 2, &protocol);
    // xcb buffers requests; without the flush the event could wait here while the caller already
    // runs the toolkit's loop.
    xcb_flush(Connection);
  }

  void ReadMap() {
    const xcb_setup_t* setup = xcb_get_setup(Connection);
    MinKeycode = setup->min_keycode;
    MaxKeycode = setup->max_keycode;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        Connection, xcb_get_keyboard_mapping(Connection, MinKeycode, uint8_t(MaxKeycode - MinKeycode + 1)), nullptr);
    if (!reply) return;
    KeysymsPerCode = reply->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    Map.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
    std::free(reply);
  }

  // The key code of a keysym and whether Shift is needed (column 1 of the map).
  bool Find(uint32_t keysym, uint8_t& code, bool& shifted) const {
    for (size_t i = 0; KeysymsPerCode != 0 && i < Map.size(); ++i) {
      const size_t column = i % KeysymsPerCode;
      if (Map[i] != keysym || column > 1) continue;
      code = uint8_t(MinKeycode + i / KeysymsPerCode);
      shifted = column == 1;
      return true;
    }
    return false;
  }

  // A keysym the map lacks goes onto a key code that has none, as xdotool does.
  bool Remap(uint32_t keysym, uint8_t& code) {
    for (size_t c = 0; KeysymsPerCode != 0 && c * KeysymsPerCode < Map.size(); ++c) {
      bool empty = true;
      for (size_t k = 0; k < KeysymsPerCode; ++k) empty = empty && Map[c * KeysymsPerCode + k] == 0;
      if (!empty) continue;
      code = uint8_t(MinKeycode + c);
      // Every column gets the keysym, so it comes out whichever modifiers are held, and the caller
      // needs no Shift.
      std::vector<xcb_keysym_t> syms(KeysymsPerCode, keysym);
      xcb_change_keyboard_mapping(Connection, 1, code, KeysymsPerCode, syms.data());
      xcb_flush(Connection);
      // Keeping the copy in step lets Find succeed for this keysym next time and stops Remap from
      // taking the same row for another.
      for (size_t k = 0; k < KeysymsPerCode; ++k) Map[c * KeysymsPerCode + k] = keysym;
      // Gives the toolkit time to learn of the changed map before the key itself arrives.
      RunEventsFor(kEventPauseMs);
      return true;
    }
    return false;
  }
};

TXTestInput::TXTestInput() : Impl(std::make_unique<TImpl>()) {
  Impl->Connection = xcb_connect(nullptr, nullptr);
  // xcb_connect returns an object even on failure, so the error is asked for separately; Screen
  // then stays null and Ok() reports false.
  if (xcb_connection_has_error(Impl->Connection)) return;
  Impl->Screen = xcb_setup_roots_iterator(xcb_get_setup(Impl->Connection)).data;
  const xcb_query_extension_reply_t* extension = nullptr;
  static xcb_extension_t inputExtension = {"XTEST", 0};
  // The reply belongs to the connection and must not be freed, unlike the keyboard map's.
  extension = xcb_get_extension_data(Impl->Connection, &inputExtension);
  Impl->Extension = extension && extension->present;
  Impl->ReadMap();
}

TXTestInput::~TXTestInput() {
  if (Impl->Connection) xcb_disconnect(Impl->Connection);
}

bool TXTestInput::Ok() const {
  return Impl->Connection && !xcb_connection_has_error(Impl->Connection) && Impl->Extension && Impl->KeysymsPerCode > 0;
}

void TXTestInput::MoveTo(TPoint screen) {
  Impl->Send(XCB_MOTION_NOTIFY, 0, int16_t(screen.X), int16_t(screen.Y));
  RunEventsFor(kEventPauseMs);
}

void TXTestInput::Click(TPoint screen) {
  // The button events carry no position of their own; they land where the pointer stands.
  MoveTo(screen);

  Impl->Send(XCB_BUTTON_PRESS, 1);
  RunEventsFor(kEventPauseMs);
  Impl->Send(XCB_BUTTON_RELEASE, 1);
  RunEventsFor(kEventPauseMs);
  FocusUnderPointer();
  SettleEvents();
}

// What a click-to-focus window manager does: the top-level window under the pointer gets
// the keyboard. Without one the keyboard follows the pointer, which the toolkit does not
// take as a window becoming active.
void TXTestInput::FocusUnderPointer() {
  xcb_query_pointer_reply_t* pointer =
      xcb_query_pointer_reply(Impl->Connection, xcb_query_pointer(Impl->Connection, Impl->Screen->root), nullptr);
  if (!pointer) return;
  // The child of the root that holds the pointer, hence a top-level window; none when the pointer
  // is over the bare root.
  const xcb_window_t window = pointer->child;
  std::free(pointer);
  if (window == XCB_NONE) return;
  xcb_set_input_focus(Impl->Connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
  xcb_flush(Impl->Connection);
  RunEventsFor(kEventPauseMs);
}

void TXTestInput::DoubleClick(TPoint screen) {
  MoveTo(screen);
  // No pause between the four events, so that the presses fall within the double-click interval.
  for (int i = 0; i < 2; ++i) {
    Impl->Send(XCB_BUTTON_PRESS, 1);
    Impl->Send(XCB_BUTTON_RELEASE, 1);
  }
  SettleEvents();
}

// The strokes are all queued in the server before the program reads any: a key that opens a
// menu or a dialog runs a loop of its own, in which the program reads the next ones.
void TXTestInput::Keys(const std::vector<TXStroke>& strokes) {
  for (const TXStroke& stroke : strokes) {
    uint8_t code = 0;
    bool shifted = false;
    // A keysym that is not in the map and finds no free key code is skipped; the remaining strokes
    // are still sent.
    if (!Impl->Find(stroke.Keysym, code, shifted) && !Impl->Remap(stroke.Keysym, code)) continue;
    std::vector<uint8_t> held;
    const auto hold = [&](uint32_t modifier) {
      uint8_t modifierCode = 0;
      bool unused = false;
      if (!Impl->Find(modifier, modifierCode, unused)) return;
      Impl->Send(XCB_KEY_PRESS, modifierCode);
      held.push_back(modifierCode);
    };
    if (stroke.Modifiers & XModifier::Ctrl) hold(kControlKeysym);
    if (stroke.Modifiers & XModifier::Alt) hold(kAltKeysym);
    if ((stroke.Modifiers & XModifier::Shift) || shifted) hold(kShiftKeysym);
    Impl->Send(XCB_KEY_PRESS, code);
    Impl->Send(XCB_KEY_RELEASE, code);
    // Released in reverse order, so that modifiers nest around the key: Ctrl down, Shift down,
    // key, Shift up, Ctrl up.
    for (auto it = held.rbegin(); it != held.rend(); ++it) Impl->Send(XCB_KEY_RELEASE, *it);
  }
  RunEventsFor(kEventPauseMs);
  SettleEvents();
}

void TXTestInput::Key(uint32_t keysym, unsigned modifiers) { Keys({{keysym, modifiers}}); }

void TXTestInput::Type(const std::string& text) {
  std::vector<TXStroke> strokes;
  // Printable Latin-1 characters have keysyms equal to their codes, so a byte serves directly; the
  // unsigned cast keeps bytes above 127 from turning into huge values. Text is taken byte by byte,
  // so it has to be single-byte characters.
  for (const char c : text) strokes.push_back({c == '\n' ? XKey::Return : static_cast<unsigned char>(c), XModifier::None});
  Keys(strokes);
}

bool TXTestInput::ClickChild(const std::string& name) {
  QWidget* child = ActiveDialogChild(name);
  if (!child) return false;
  // A check box or radio button takes clicks on its box and its caption only, not on the
  // empty rest of its row: the box is hit near the left edge.
  const bool boxed = qobject_cast<QCheckBox*>(child) || qobject_cast<QRadioButton*>(child);
  // A check box 200 wide is hit at x = 6, one only 8 wide at x = 4; other controls are hit in the
  // middle.
  Click(ScreenPointOf(*child, QPoint(boxed ? std::min(6, child->width() / 2) : child->width() / 2, child->height() / 2)));
  return true;
}

bool TXTestInput::DoubleClickChildItem(const std::string& name, int row) {
  auto* list = qobject_cast<QListWidget*>(ActiveDialogChild(name));
  if (!list || row < 0 || row >= list->count()) return false;
  list->scrollToItem(list->item(row));
  // The scroll has to land first, as the item's rectangle is measured from the viewport's current
  // position.
  SettleEvents();
  const QRect rect = list->visualItemRect(list->item(row));
  DoubleClick(ScreenPointOf(*list->viewport(), rect.center()));
  return true;
}

// The click gives the child the focus, then Ctrl+A and Delete empty it; an empty text therefore
// just clears it.
bool TXTestInput::TypeIntoChild(const std::string& name, const std::string& text) {
  if (!ClickChild(name)) return false;
  Key('a', XModifier::Ctrl);
  Key(XKey::Delete);
  Type(text);
  return true;
}

// Row counts from 0 and is reached by that many Downs after Home: row 2 in a combo box sends Home,
// Down, Down, Return. True means that the child was found, not that the row exists.
bool TXTestInput::ChooseItem(const std::string& name, int row) {
  QWidget* child = ActiveDialogChild(name);
  if (!child) return false;
  if (qobject_cast<QComboBox*>(child)) {
    // A click opens the list; keys walk it and Enter takes the item.
    ClickChild(name);
    std::vector<TXStroke> strokes{{XKey::Home, XModifier::None}};
    strokes.insert(strokes.end(), static_cast<size_t>(row), TXStroke{XKey::Down, XModifier::None});
    strokes.push_back({XKey::Return, XModifier::None});
    Keys(strokes);
    return true;
  }
  // In any other control the keys move the current row directly, so no Return follows.
  ClickChild(name);
  std::vector<TXStroke> strokes{{XKey::Home, XModifier::None}};
  strokes.insert(strokes.end(), static_cast<size_t>(row), TXStroke{XKey::Down, XModifier::None});
  Keys(strokes);
  return true;
}

}  // namespace qlx::test
