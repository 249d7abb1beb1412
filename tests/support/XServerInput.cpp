/*
 * Turns test actions into X test-extension requests on a private xcb connection and can wait until
 * the receiving program has worked through the resulting events. The constructor copies the
 * server's keyboard map, which CodeOf searches to turn key symbols into key codes. Actions queue
 * their requests through Fake and finish in Done, which sends them, waits for the server and then
 * runs AfterInput. WaitForInputHandled goes further: it posts a numbered message to the target
 * window and waits for that number, or a later one, to appear in a property of its own echo
 * window. Ok should hold before the other calls are used.
 */
#include "tests/support/XServerInput.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace qlx::test {

TXServerInput::TXServerInput(const std::string& display)
    : Conn(xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr)) {
  // xcb_connect reports failure through the connection's error state, not a null pointer.
  // Returning here leaves PerCode at 0, so Ok is false and CodeOf finds nothing.
  if (xcb_connection_has_error(Conn)) return;
  const xcb_setup_t* setup = xcb_get_setup(Conn);
  RootWindow = xcb_setup_roots_iterator(setup).data->root;
  MinCode = setup->min_keycode;
  const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
  xcb_get_keyboard_mapping_reply_t* map =
      xcb_get_keyboard_mapping_reply(Conn, xcb_get_keyboard_mapping(Conn, MinCode, count), nullptr);
  if (!map) return;
  PerCode = map->keysyms_per_keycode;
  const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map);
  // The map is one flat array with PerCode symbols for each key code, starting at MinCode. It is
  // copied because the reply that owns it is freed next.
  Symbols.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(map));
  std::free(map);
}

TXServerInput::~TXServerInput() { xcb_disconnect(Conn); }

bool TXServerInput::Ok() const { return !xcb_connection_has_error(Conn) && PerCode > 0; }

std::pair<uint8_t, bool> TXServerInput::CodeOf(uint32_t keySymbol) const {
  // Only the first two columns of a key's row are compared: unshifted, then shifted. With MinCode
  // 8 and PerCode 7, a match at index 14 is code 8 + 14 / 7 = 10 without Shift, and one at index
  // 15 is the same code with Shift. The first key that matches wins.
  for (size_t i = 0; PerCode > 0 && i + 1 < Symbols.size(); i += PerCode) {
    const uint8_t code = uint8_t(MinCode + i / PerCode);
    if (Symbols[i] == keySymbol) return {code, false};
    if (Symbols[i + 1] == keySymbol) return {code, true};
  }
  return {0, false};
}

void TXServerInput::Fake(uint8_t type, uint8_t detail, int16_t x, int16_t y) {
  // Sent with the rest of the action in one go (Done): a press and its release reach the
  // server together, so a test process the machine keeps waiting never holds a key down long
  // enough for the server to repeat it.
  xcb_test_fake_input(Conn, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? RootWindow : XCB_NONE, x, y, 0);
}

// The focus itself is of no interest: the request is used because it has a reply, and xcb blocks
// until that arrives. The server handles one connection's requests in order, so the earlier ones
// are done by then.
void TXServerInput::Sync() { std::free(xcb_get_input_focus_reply(Conn, xcb_get_input_focus(Conn), nullptr)); }

bool TXServerInput::EchoAnswered(uint32_t number) {
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(Conn, xcb_get_property(Conn, 0, EchoWindow, EchoAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
  uint32_t answered = 0;
  if (reply && xcb_get_property_value_length(reply) == 4) std::memcpy(&answered, xcb_get_property_value(reply), 4);
  std::free(reply);
  // Keeping the maximum means a failed or empty read, which counts as 0, never takes back an
  // answer already seen. An answer of 5 also settles waits for 3 and 4.
  LastAnswered = std::max(LastAnswered, answered);
  return LastAnswered >= number;
}

bool TXServerInput::WaitForInputHandled(uint32_t window, std::chrono::milliseconds limit,
                                        const std::function<void()>& runEvents) {
  // Made on the first wait and kept for later ones. The window is never mapped; it only carries
  // the answer property, and its event mask makes the server report changes of that property here.
  if (!EchoWindow) {
    static const char name[] = "_QLX_INPUT_ECHO";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(Conn, xcb_intern_atom(Conn, 0, uint16_t(sizeof name - 1), name), nullptr);
    EchoAtom = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(atom);
    EchoWindow = xcb_generate_id(Conn);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(Conn, XCB_COPY_FROM_PARENT, EchoWindow, RootWindow, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  }
  // A window that goes away meanwhile (the input closed it, or ended the program) has nothing
  // left to handle: its end is reported too.
  const uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(Conn, window, XCB_CW_EVENT_MASK, &structure);
  // Sent after the input on the same connection: the server queues it for the program behind
  // the events that input made.
  const uint32_t number = ++EchoCount;
  xcb_client_message_event_t ask{};
  ask.response_type = XCB_CLIENT_MESSAGE;
  ask.format = 32;
  ask.window = window;
  ask.type = EchoAtom;
  ask.data.data32[0] = number;
  ask.data.data32[1] = EchoWindow;
  // With an empty event mask the server delivers the message to the client that created the
  // window, whatever events that client selected.
  xcb_send_event(Conn, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ask));
  xcb_flush(Conn);
  // The deadline is fixed once, so unrelated events that wake the loop don't extend the limit.
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // A wait of its own that ran inside `runEvents` (input sent from a dialog's or a menu's
    // loop) may have taken the property's change event and read an answer that covers this
    // number too.
    if (LastAnswered >= number) return true;
    // The answer is a change of the property, reported as an event; the value tells whose.
    bool changed = false, gone = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(Conn)) {
      // The top bit only marks events sent by another client, so it is masked off before types are
      // compared.
      const uint8_t type = event->response_type & 0x7f;
      changed |= type == XCB_PROPERTY_NOTIFY;
      // Type 0 is an X error. The requests above are unchecked, so naming a window that no longer
      // exists shows up here as an error instead of a destroy event.
      gone |= type == 0 || (type == XCB_DESTROY_NOTIFY &&
                            reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == window);
      std::free(event);
    }
    if (changed && EchoAnswered(number)) return true;
    if (gone) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0 || xcb_connection_has_error(Conn)) break;
    // With a callback the loop doesn't sleep itself, since this process has to handle the message
    // for an answer to come. Otherwise it sleeps until the socket has data or the remaining time
    // is over.
    if (runEvents) {
      runEvents();
    } else {
      pollfd socket{xcb_get_file_descriptor(Conn), POLLIN, 0};
      ::poll(&socket, 1, int(left.count()));
    }
  }
  std::fprintf(stderr, "XServerInput: window 0x%x did not report its input handled within %lld ms\n", window,
               static_cast<long long>(limit.count()));
  return false;
}

void TXServerInput::Done() {
  // The server has made the events before the program is asked to look.
  xcb_flush(Conn);
  Sync();
  if (AfterInput) AfterInput();
}

void TXServerInput::Modifiers(unsigned modifiers, bool press) {
  const std::pair<unsigned, uint32_t> keys[] = {
      {XModifier::Ctrl, XKey::ControlL}, {XModifier::Shift, XKey::ShiftL}, {XModifier::Alt, XKey::AltL}};
  for (const auto& [bit, symbol] : keys)
    if (modifiers & bit) Fake(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, CodeOf(symbol).first);
}

void TXServerInput::Key(uint32_t keySymbol, unsigned modifiers) {
  // A symbol the map lacks sends nothing and skips Done, so AfterInput doesn't run either.
  const auto [code, shifted] = CodeOf(keySymbol);
  if (code == 0) return;
  // Setting the bit, not pressing Shift separately, keeps Shift to a single press when the caller
  // asked for it too.
  if (shifted) modifiers |= XModifier::Shift;
  Modifiers(modifiers, true);
  Fake(XCB_KEY_PRESS, code);
  Fake(XCB_KEY_RELEASE, code);
  Modifiers(modifiers, false);
  Done();
}

void TXServerInput::KeyCode(uint8_t code) {
  Fake(XCB_KEY_PRESS, code);
  Fake(XCB_KEY_RELEASE, code);
  Done();
}

// The shifted flag from CodeOf is dropped, so a symbol in the shifted column needs Shift listed in
// the chord. Releasing in reverse keeps modifiers listed first down until the keys after them are
// up.
void TXServerInput::Chord(const std::vector<uint32_t>& keySymbols) {
  std::vector<uint8_t> codes;
  for (const uint32_t symbol : keySymbols)
    if (const uint8_t code = CodeOf(symbol).first) codes.push_back(code);
  for (const uint8_t code : codes) Fake(XCB_KEY_PRESS, code);
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) Fake(XCB_KEY_RELEASE, *it);
  Done();
}

void TXServerInput::Type(std::u16string_view text) {
  // Characters other than newline and 0x20 to 0x7E are skipped. Going through Key runs AfterInput
  // after each typed character, not once for the whole text.
  for (const char16_t c : text) {
    if (c == u'\n') Key(XKey::Return);
    else if (c >= 0x20 && c < 0x7F) Key(c);
  }
}

void TXServerInput::MoveTo(TPoint screen) {
  Fake(XCB_MOTION_NOTIFY, 0, int16_t(screen.X), int16_t(screen.Y));
  Done();
}

void TXServerInput::Click(TPoint screen, unsigned modifiers, uint8_t button) {
  Fake(XCB_MOTION_NOTIFY, 0, int16_t(screen.X), int16_t(screen.Y));
  // The modifiers go down before the button and come up after it, so both button events carry
  // them.
  Modifiers(modifiers, true);
  Fake(XCB_BUTTON_PRESS, button);
  Fake(XCB_BUTTON_RELEASE, button);
  Modifiers(modifiers, false);
  Done();
}

void TXServerInput::DoubleClick(TPoint screen) {
  Fake(XCB_MOTION_NOTIFY, 0, int16_t(screen.X), int16_t(screen.Y));
  // Both clicks are queued before the single Done, so no AfterInput work can come between them and
  // stretch the double-click interval.
  for (int i = 0; i < 2; ++i) {
    Fake(XCB_BUTTON_PRESS, 1);
    Fake(XCB_BUTTON_RELEASE, 1);
  }
  Done();
}

void TXServerInput::Drag(TPoint from, TPoint to) {
  Fake(XCB_MOTION_NOTIFY, 0, int16_t(from.X), int16_t(from.Y));
  Fake(XCB_BUTTON_PRESS, 1);
  Done();
  constexpr int kSteps = 6;
  for (int step = 1; step <= kSteps; ++step) {
    // Multiplying before dividing spreads the rounding and makes the last step land exactly on the
    // target: from 0 to 100 the points are 16, 33, 50, 66, 83, 100. Done after each step lets
    // AfterInput run while the button is still down.
    const TPoint at{from.X + (to.X - from.X) * step / kSteps, from.Y + (to.Y - from.Y) * step / kSteps};
    Fake(XCB_MOTION_NOTIFY, 0, int16_t(at.X), int16_t(at.Y));
    Done();
  }
  Fake(XCB_BUTTON_RELEASE, 1);
  Done();
}

void TXServerInput::Press(uint8_t button) {
  Fake(XCB_BUTTON_PRESS, button);
  Done();
}

void TXServerInput::Release(uint8_t button) {
  Fake(XCB_BUTTON_RELEASE, button);
  Done();
}

void TXServerInput::Focus(uint32_t window) {
  // If the window later stops being viewable, the focus reverts to following the pointer.
  xcb_set_input_focus(Conn, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
  Done();
}

TPoint TXServerInput::ToScreen(uint32_t window, TPoint point) {
  xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
      Conn, xcb_translate_coordinates(Conn, window, RootWindow, int16_t(point.X), int16_t(point.Y)), nullptr);
  // Without a reply, for instance because the window is gone, the point comes back untranslated.
  if (!at) return point;
  const TPoint screen{at->dst_x, at->dst_y};
  std::free(at);
  return screen;
}

std::vector<TRect> TXServerInput::ShownPopups() {
  std::vector<TRect> popups;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(Conn, xcb_query_tree(Conn, RootWindow), nullptr);
  if (!tree) return popups;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(Conn, xcb_get_window_attributes(Conn, children[i]), nullptr);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(Conn, xcb_get_geometry(Conn, children[i]), nullptr);
    // A window can vanish between the tree query and its own queries, so either reply may be null
    // and that child is left out. A popup at 10,20 sized 200 by 100 becomes the rectangle 10, 20,
    // 210, 120.
    if (attributes && geometry && attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
      popups.push_back({geometry->x, geometry->y, geometry->x + geometry->width, geometry->y + geometry->height});
    std::free(attributes);
    std::free(geometry);
  }
  std::free(tree);
  return popups;
}

}  // namespace qlx::test
