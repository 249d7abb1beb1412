#include "platform/GlobalHotKeys.h"

#include "platform/Application.h"
#include "platform/posix/SystemLibrary.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace qlx::platform {
namespace {

// The X client library's functions the grabs need. The toolkit has the library loaded on an
// X display, so they are found there rather than linked into every run of the program.
struct TGrabXcbFunctions {
  decltype(&xcb_get_setup) GetSetup = nullptr;
  decltype(&xcb_setup_roots_iterator) RootsIterator = nullptr;
  decltype(&xcb_get_keyboard_mapping) GetKeyboardMapping = nullptr;
  decltype(&xcb_get_keyboard_mapping_reply) GetKeyboardMappingReply = nullptr;
  decltype(&xcb_get_keyboard_mapping_keysyms) MappingKeysyms = nullptr;
  decltype(&xcb_get_keyboard_mapping_keysyms_length) MappingKeysymsLength = nullptr;
  decltype(&xcb_grab_key_checked) GrabKeyChecked = nullptr;
  decltype(&xcb_ungrab_key) UngrabKey = nullptr;
  decltype(&xcb_request_check) RequestCheck = nullptr;
  decltype(&xcb_flush) Flush = nullptr;
  decltype(&xcb_intern_atom) InternAtom = nullptr;
  decltype(&xcb_intern_atom_reply) InternAtomReply = nullptr;
  decltype(&xcb_send_event) SendEvent = nullptr;
  decltype(&xcb_get_input_focus) GetInputFocus = nullptr;
  decltype(&xcb_get_input_focus_reply) GetInputFocusReply = nullptr;

  bool Find() {
    void* library = OpenSystemLibrary("libxcb.so.1");
    return FindLibraryFunction(library, "xcb_get_setup", GetSetup) &&
           FindLibraryFunction(library, "xcb_setup_roots_iterator", RootsIterator) &&
           FindLibraryFunction(library, "xcb_get_keyboard_mapping", GetKeyboardMapping) &&
           FindLibraryFunction(library, "xcb_get_keyboard_mapping_reply", GetKeyboardMappingReply) &&
           FindLibraryFunction(library, "xcb_get_keyboard_mapping_keysyms", MappingKeysyms) &&
           FindLibraryFunction(library, "xcb_get_keyboard_mapping_keysyms_length", MappingKeysymsLength) &&
           FindLibraryFunction(library, "xcb_grab_key_checked", GrabKeyChecked) &&
           FindLibraryFunction(library, "xcb_ungrab_key", UngrabKey) &&
           FindLibraryFunction(library, "xcb_request_check", RequestCheck) &&
           FindLibraryFunction(library, "xcb_flush", Flush) &&
           FindLibraryFunction(library, "xcb_intern_atom", InternAtom) &&
           FindLibraryFunction(library, "xcb_intern_atom_reply", InternAtomReply) &&
           FindLibraryFunction(library, "xcb_send_event", SendEvent) &&
           FindLibraryFunction(library, "xcb_get_input_focus", GetInputFocus) &&
           FindLibraryFunction(library, "xcb_get_input_focus_reply", GetInputFocusReply);
  }
};

constexpr uint8_t kXcbKeyPress = 2, kXcbKeyRelease = 3, kXcbFocusIn = 9;
constexpr uint8_t kBadAccessError = 10;
constexpr uint16_t kShiftMask = 1, kLockMask = 2, kControlMask = 4, kMod1Mask = 8, kMod2Mask = 16;
// Caps Lock and Num Lock (Mod2 on the usual keymaps) change nothing about a hot key, so each
// combination is grabbed with all four of their states.
constexpr std::array<uint16_t, 4> kLockStates = {0, kLockMask, kMod2Mask, kLockMask | kMod2Mask};

// The X keysym a virtual key stands for; 0 for keys that have none here.
uint32_t KeysymOfVirtualKey(TVirtualKey key) {
  if (key >= 'A' && key <= 'Z') return key - 'A' + 'a';
  if (key >= '0' && key <= '9') return key;
  if (key >= Vk::F1 && key <= Vk::F1 + 23) return 0xFFBE + (key - Vk::F1);
  if (key >= Vk::Numpad0 && key <= Vk::Numpad0 + 9) return 0xFFB0 + (key - Vk::Numpad0);
  static constexpr std::pair<TVirtualKey, uint32_t> kNamed[] = {
      {Vk::Back, 0xFF08},      {Vk::Tab, 0xFF09},      {Vk::Return, 0xFF0D},    {Vk::Pause, 0xFF13},
      {Vk::Escape, 0xFF1B},    {Vk::Space, 0x20},      {Vk::Prior, 0xFF55},     {Vk::Next, 0xFF56},
      {Vk::End, 0xFF57},       {Vk::Home, 0xFF50},     {Vk::Left, 0xFF51},      {Vk::Up, 0xFF52},
      {Vk::Right, 0xFF53},     {Vk::Down, 0xFF54},     {Vk::Insert, 0xFF63},    {Vk::Delete, 0xFFFF},
      {Vk::Multiply, 0xFFAA},  {Vk::Add, 0xFFAB},      {Vk::Subtract, 0xFFAD},  {Vk::Divide, 0xFFAF},
      {Vk::Decimal, 0xFFAE},   {Vk::Oem1, ';'},        {Vk::OemPlus, '='},      {Vk::OemComma, ','},
      {Vk::OemMinus, '-'},     {Vk::OemPeriod, '.'},   {Vk::Oem2, '/'},         {Vk::Oem3, '`'},
      {Vk::Oem4, '['},         {Vk::Oem5, '\\'},       {Vk::Oem6, ']'},         {Vk::Oem7, '\''},
  };
  for (const auto& [vk, keysym] : kNamed)
    if (vk == key) return keysym;
  return 0;
}

uint16_t XModifiersOf(TShiftState modifiers) {
  uint16_t mask = 0;
  if (modifiers & ShiftState::Shift) mask |= kShiftMask;
  if (modifiers & ShiftState::Ctrl) mask |= kControlMask;
  if (modifiers & ShiftState::Alt) mask |= kMod1Mask;
  return mask;
}

struct TGrabbedKey {
  uint8_t Keycode = 0;
  uint16_t Modifiers = 0;
};

class TGlobalHotKeys final : public QAbstractNativeEventFilter {
 public:
  TGlobalHotKeys(xcb_connection_t* connection, const TGrabXcbFunctions& xcb) : Connection(connection), Xcb(xcb) {
    const xcb_setup_t* setup = Xcb.GetSetup(Connection);
    if (!setup) return;
    const xcb_screen_iterator_t screens = Xcb.RootsIterator(setup);
    if (screens.rem > 0 && screens.data) Root = screens.data->root;
    MinKeycode = setup->min_keycode;
    MaxKeycode = setup->max_keycode;
    static const char name[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* reply =
        Xcb.InternAtomReply(Connection, Xcb.InternAtom(Connection, 0, uint16_t(sizeof name - 1), name), nullptr);
    if (reply) ActiveWindowAtom = reply->atom;
    std::free(reply);
  }
  bool Ready() const { return Root != 0; }

  TGlobalKeyResult Take(int32_t id, TShiftState modifiers, TVirtualKey key) {
    Release(id);
    const uint8_t keycode = KeycodeOf(KeysymOfVirtualKey(key));
    if (keycode == 0) return TGlobalKeyResult::Unsupported;
    const uint16_t mask = XModifiersOf(modifiers);
    std::vector<uint16_t> taken;
    bool refused = false;
    for (uint16_t locks : kLockStates) {
      const xcb_void_cookie_t cookie = Xcb.GrabKeyChecked(Connection, 1, Root, uint16_t(mask | locks), keycode,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
      xcb_generic_error_t* error = Xcb.RequestCheck(Connection, cookie);
      if (error) {
        refused = refused || error->error_code == kBadAccessError;
        std::free(error);
        continue;
      }
      taken.push_back(uint16_t(mask | locks));
    }
    // Half a grab would work with Num Lock off and not on: the key is all the program's or not.
    if (refused || taken.empty()) {
      for (uint16_t grabbed : taken) Xcb.UngrabKey(Connection, keycode, Root, grabbed);
      Xcb.Flush(Connection);
      return refused ? TGlobalKeyResult::HeldElsewhere : TGlobalKeyResult::Unsupported;
    }
    Grabs[id] = TGrabbedKey{keycode, mask};
    return TGlobalKeyResult::Taken;
  }

  void Release(int32_t id) {
    const auto found = Grabs.find(id);
    if (found == Grabs.end()) return;
    for (uint16_t locks : kLockStates)
      Xcb.UngrabKey(Connection, found->second.Keycode, Root, uint16_t(found->second.Modifiers | locks));
    Xcb.Flush(Connection);
    Grabs.erase(found);
  }

  bool Holds(int32_t id) const { return Grabs.count(id) != 0; }
  void ReleaseAll() {
    while (!Grabs.empty()) Release(Grabs.begin()->first);
  }

  // A grabbed key arrives as a key event of the root window. The toolkit still reads it: it
  // has no window there to give it to, but it takes the event's time as the user's last
  // input, which the window manager asks of a program that brings itself forward.
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_key_press_event_t*>(message);
    const uint8_t kind = event->response_type & 0x7f;
    // A key pressed in another program runs once one of the program's windows has the
    // keyboard: the toolkit has then taken the program for active, after this event.
    if (kind == kXcbFocusIn && AwaitingFocus >= 0 &&
        IsProgramWindow(reinterpret_cast<const xcb_focus_in_event_t*>(message)->event)) {
      PostHandler(std::exchange(AwaitingFocus, -1));
      return false;
    }
    if ((kind != kXcbKeyPress && kind != kXcbKeyRelease) || event->event != Root) return false;
    const uint16_t modifiers = event->state & (kShiftMask | kControlMask | kMod1Mask);
    for (const auto& [id, grab] : Grabs) {
      if (grab.Keycode != event->detail || grab.Modifiers != modifiers) continue;
      if (kind != kXcbKeyPress) return false;
      if (ProgramHasFocus()) {
        PostHandler(id);
      } else {
        AwaitingFocus = id;
        BringProgramForward(event->time);
      }
      return false;
    }
    return false;
  }

  static inline std::function<void(int32_t)> Handler;

 private:
  // The first key code whose keysyms hold the keysym, 0 when the keyboard has none.
  uint8_t KeycodeOf(uint32_t keysym) {
    if (keysym == 0 || MaxKeycode < MinKeycode) return 0;
    const uint8_t count = uint8_t(MaxKeycode - MinKeycode + 1);
    xcb_get_keyboard_mapping_reply_t* reply =
        Xcb.GetKeyboardMappingReply(Connection, Xcb.GetKeyboardMapping(Connection, MinKeycode, count), nullptr);
    if (!reply) return 0;
    const xcb_keysym_t* keysyms = Xcb.MappingKeysyms(reply);
    const int length = Xcb.MappingKeysymsLength(reply);
    const int perKeycode = reply->keysyms_per_keycode;
    uint8_t found = 0;
    for (int i = 0; keysyms && perKeycode > 0 && i < length && found == 0; ++i)
      if (keysyms[i] == keysym) found = uint8_t(MinKeycode + i / perKeycode);
    std::free(reply);
    return found;
  }

  static void PostHandler(int32_t id) {
    PostTask([id] {
      if (Handler) Handler(id);
    });
  }

  bool IsProgramWindow(xcb_window_t window) const {
    for (QWindow* ours : QGuiApplication::allWindows())
      if (ours->handle() && xcb_window_t(ours->winId()) == window) return true;
    return false;
  }

  bool ProgramHasFocus() {
    xcb_get_input_focus_reply_t* reply = Xcb.GetInputFocusReply(Connection, Xcb.GetInputFocus(Connection), nullptr);
    const bool ours = reply && IsProgramWindow(reply->focus);
    std::free(reply);
    return ours;
  }

  // The key is the user's request for the program: its main window (the largest normal one
  // shown) is asked for from the window manager as a taskbar asks for a window, with the
  // key's time, so that the manager lets it take the keyboard from the other program.
  void BringProgramForward(xcb_timestamp_t time) {
    if (ActiveWindowAtom == 0) return;
    QWindow* main = nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (!window->isVisible() || window->type() != Qt::Window) continue;
      if (!main || window->width() * window->height() > main->width() * main->height()) main = window;
    }
    if (!main) return;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = xcb_window_t(main->winId());
    request.type = ActiveWindowAtom;
    request.data.data32[0] = 2;  // a direct request of the user
    request.data.data32[1] = time;
    Xcb.SendEvent(Connection, 0, Root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                  reinterpret_cast<const char*>(&request));
    Xcb.Flush(Connection);
  }

  xcb_connection_t* Connection;
  TGrabXcbFunctions Xcb;
  xcb_atom_t ActiveWindowAtom = 0;
  int32_t AwaitingFocus = -1;  // a pressed key's identifier, until the program has the keyboard
  xcb_window_t Root = 0;
  uint8_t MinKeycode = 0, MaxKeycode = 0;
  std::map<int32_t, TGrabbedKey> Grabs;
};

std::unique_ptr<TGlobalHotKeys> gGlobalHotKeys;
bool gGlobalHotKeysTried = false;

// Made on first use, on the X display the application uses; none elsewhere.
TGlobalHotKeys* GlobalHotKeys() {
  if (gGlobalHotKeys || gGlobalHotKeysTried) return gGlobalHotKeys.get();
  gGlobalHotKeysTried = true;
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  auto* x11 = application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  TGrabXcbFunctions xcb;
  if (!x11 || !x11->connection() || !xcb.Find()) return nullptr;
  auto keys = std::make_unique<TGlobalHotKeys>(x11->connection(), xcb);
  if (!keys->Ready()) return nullptr;
  application->installNativeEventFilter(keys.get());
  gGlobalHotKeys = std::move(keys);
  return gGlobalHotKeys.get();
}

}  // namespace

TGlobalKeyResult TakeGlobalHotKey(int32_t id, TShiftState modifiers, TVirtualKey key) {
  TGlobalHotKeys* keys = GlobalHotKeys();
  return keys ? keys->Take(id, modifiers, key) : TGlobalKeyResult::Unsupported;
}

void ReleaseGlobalHotKey(int32_t id) {
  if (gGlobalHotKeys) gGlobalHotKeys->Release(id);
}

bool GlobalHotKeyTaken(int32_t id) { return gGlobalHotKeys && gGlobalHotKeys->Holds(id); }

void SetGlobalHotKeyHandler(std::function<void(int32_t id)> handler) { TGlobalHotKeys::Handler = std::move(handler); }

void RemoveGlobalHotKeys() {
  TGlobalHotKeys::Handler = nullptr;
  if (!gGlobalHotKeys) return;
  gGlobalHotKeys->ReleaseAll();
  if (QCoreApplication* application = QCoreApplication::instance())
    application->removeNativeEventFilter(gGlobalHotKeys.get());
  gGlobalHotKeys.reset();
  gGlobalHotKeysTried = false;
}

}  // namespace qlx::platform
