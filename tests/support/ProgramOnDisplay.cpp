/*
 * Starts a program as a child process on an X display and drives it through two connections:
 * TServer asks about windows, titles, pixels and the clipboard, TXServerInput sends keys and
 * clicks. The constructor connects, has a window manager running if asked, prepares the home,
 * settings and environment and spawns the program last; an early return leaves Pid at -1, which
 * Started() reports. Pid ties the rest together: windows are recognised by the process id they
 * announce, and ending the program resets it. Keys and typing wait for the keyboard first and
 * settle afterwards, so the next call sees their effect. TPrivateDisplay and EnsureWindowManager
 * supply the display and the manager this needs.
 */
#include "tests/support/ProgramOnDisplay.h"

#include "tests/support/XServerInput.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program; the array ends with a null pointer, which the
// copying loops below rely on.
extern char** environ;

namespace qlx::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// X key symbols of the named keys (the keysym table of the X protocol).
const std::map<std::string, uint32_t>& NamedKeySymbols() {
  // Single letters and digits need no entry: for Latin-1 characters the key symbol equals the
  // character code, which Keys uses directly.
  static const std::map<std::string, uint32_t> names = {
      {"BackSpace", 0xff08}, {"Tab", 0xff09},    {"Return", 0xff0d},    {"Escape", 0xff1b},    {"Delete", 0xffff},
      {"Home", 0xff50},      {"Left", 0xff51},   {"Up", 0xff52},        {"Right", 0xff53},     {"Down", 0xff54},
      {"Page_Up", 0xff55},   {"Page_Down", 0xff56}, {"End", 0xff57},    {"Insert", 0xff63},    {"Menu", 0xff67},
      {"space", 0x20},       {"shift", 0xffe1},  {"ctrl", 0xffe3},      {"alt", 0xffe9},       {"F1", 0xffbe},
      {"F2", 0xffbf},        {"F3", 0xffc0},     {"F4", 0xffc1},        {"F5", 0xffc2},        {"F6", 0xffc3},
      {"F7", 0xffc4},        {"F8", 0xffc5},     {"F9", 0xffc6},        {"F10", 0xffc7},       {"F11", 0xffc8},
      {"F12", 0xffc9},
  };
  return names;
}

// xcb hands out replies in malloc memory that the caller must release with free, so the default
// delete would be wrong here.
template <typename T>
struct TFreeReply {
  void operator()(T* reply) const { std::free(reply); }
};
// Null when the request failed or the connection broke, so a reply is tested before use.
template <typename T>
using TReply = std::unique_ptr<T, TFreeReply<T>>;

// A file that cannot be opened gives an empty text, not an exception.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// mkdtemp replaces the X characters in place, so the pattern must be a writable string. An empty
// result means failure, on which the constructor gives up.
std::string MakeHomeFolder() {
  std::string pattern = (fs::temp_directory_path() / "qlx-display-XXXXXX").string();
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// The source tree's tests/ folder (the pinned fonts' configuration lives there).
std::string PinnedFontsConfig() { return std::string(QLX_TESTS_SOURCE_FOLDER) + "/fonts/fonts.conf"; }

}  // namespace

std::string BuiltProgram() { return QLX_QUILLORA_PROGRAM; }

namespace {

// Returns the child's process id, or -1 when it could not be started. The caller must reap the
// child with waitpid. A program name without a slash is looked up in this process's PATH, not in
// the one passed in `environment`.
pid_t SpawnProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const std::string& output) {
  std::vector<char*> argvPointers, envPointers;
  // The spawn call wants pointers to writable characters. These copies own them and must not
  // change after the pointers are taken.
  std::vector<std::string> args = argv, env = environment;
  for (std::string& a : args) argvPointers.push_back(a.data());
  argvPointers.push_back(nullptr);
  for (std::string& e : env) envPointers.push_back(e.data());
  envPointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output is opened first and then duplicated as standard error. Sharing one open file
  // gives both one write position, so neither overwrites the other's text.
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // A child that reads its standard input gets end of file at once and cannot take the test
  // runner's input.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  // posix_spawnp returns an error number and may leave the id unspecified on failure, so it is set
  // back to -1.
  if (posix_spawnp(&pid, argvPointers[0], &actions, nullptr, argvPointers.data(), envPointers.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

// The condition is checked before the clock, so it runs at least once and still counts when it
// comes true during the last pause. It is not called again after returning true, which lets
// WaitForExit reap the child inside it. The steady clock keeps changes of the system time out of
// the limit.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto until = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// One connection to the X server: atoms, the keyboard's map, windows, input and pixels.
class TProgramOnDisplay::TServer {
 public:
  // xcb_connect returns an object even on failure, and the error shows through Ok(). Screen then
  // stays null, so Ok() must be checked before anything that uses the root window. An empty
  // display name becomes null, which makes xcb read DISPLAY.
  explicit TServer(const std::string& display) : Connection(xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr)) {
    if (!Ok()) return;
    Screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
    NetWmName = Atom("_NET_WM_NAME");
    NetWmPid = Atom("_NET_WM_PID");
    Utf8 = Atom("UTF8_STRING");
    Clipboard = Atom("CLIPBOARD");
    Transfer = Atom("QLX_TEST_CLIPBOARD");
  }
  // xcb_disconnect also has to free a connection that failed to open, so it runs without a check
  // of Ok().
  ~TServer() {
    if (Requestor) xcb_destroy_window(Connection, Requestor);
    xcb_disconnect(Connection);
  }
  bool Ok() const { return Connection && !xcb_connection_has_error(Connection); }
  xcb_window_t Root() const { return Screen->root; }

  // The 0 makes the server create a missing atom. Each call waits for a round trip, which is why
  // the constructor looks the names up once and keeps them.
  xcb_atom_t Atom(const char* name) {
    TReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  }

  // The length is counted in units of four bytes, so one call reads up to 4096 * 4 = 16384 bytes.
  // A missing property, another type or a vanished window gives an empty string.
  std::string Property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    TReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(Connection, xcb_get_property(Connection, 0, window, name, type, 0, 4096), nullptr));
    if (!reply) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       size_t(xcb_get_property_value_length(reply.get())));
  }

  // The UTF-8 title comes first; the older WM_NAME is asked only when that one is missing or
  // empty.
  std::string Title(xcb_window_t window) {
    const std::string text = Property(window, NetWmName, Utf8);
    return text.empty() ? Property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) : text;
  }

  // A window without a well-formed id gives 0, which matches no program because Windows() searches
  // only for a positive Pid.
  uint32_t PidOf(xcb_window_t window) {
    const std::string value = Property(window, NetWmPid, XCB_ATOM_CARDINAL);
    uint32_t pid = 0;
    if (value.size() == 4) std::memcpy(&pid, value.data(), 4);
    return pid;
  }

  // Shown windows of the process: the window manager puts clients into frames, so the walk
  // goes two levels below the root; popups stay the root's own children.
  void CollectWindows(xcb_window_t parent, uint32_t pid, int depth, std::vector<TProgramWindow>& found) {
    // The server lists children from the bottom of the stack to the top, and `found` keeps that
    // order; WaitForKeyboard and Settle depend on it. A window can vanish between two requests, so
    // a null reply is skipped and not treated as an error.
    TReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(Connection, xcb_query_tree(Connection, parent), nullptr));
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      const xcb_window_t window = children[i];
      TReply<xcb_get_window_attributes_reply_t> attributes(
          xcb_get_window_attributes_reply(Connection, xcb_get_window_attributes(Connection, window), nullptr));
      // Viewable means that the window and its ancestors are mapped, so a hidden window is passed
      // over together with everything inside it.
      if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
      // A match ends the descent, so the program's inner windows are not listed. With depth 2, as
      // Windows() passes it, the search covers the root's children, their children and one level
      // more.
      if (PidOf(window) == pid) {
        TProgramWindow info;
        info.Id = window;
        info.Title = Title(window);
        info.Popup = attributes->override_redirect;
        PlaceOf(window, info);
        found.push_back(info);
      } else if (depth > 0) {
        CollectWindows(window, pid, depth - 1, found);
      }
    }
  }

  // The geometry's own position is relative to the parent, which may be a window manager's frame,
  // so the window's origin is translated to the root. On failure `info` is left as it was: a fresh
  // one keeps zero sizes, and GrabArea then refuses it.
  void PlaceOf(xcb_window_t window, TProgramWindow& info) {
    TReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, window), nullptr));
    TReply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        Connection, xcb_translate_coordinates(Connection, window, Root(), 0, 0), nullptr));
    if (!geometry || !at) return;
    info.X = at->dst_x;
    info.Y = at->dst_y;
    info.Width = geometry->width;
    info.Height = geometry->height;
  }

  // Besides a window this can be one of the protocol's special values, none or pointer root;
  // WaitForKeyboard handles the latter.
  xcb_window_t FocusWindow() {
    TReply<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));
    return reply ? reply->focus : XCB_NONE;
  }

  bool GrabArea(int32_t x, int32_t y, int32_t width, int32_t height, platform::TSurface& out) {
    x = std::max<int32_t>(0, x);
    y = std::max<int32_t>(0, y);
    // The server rejects an image request that reaches past the screen, so the far edges are cut:
    // on a screen 1280 wide, x = 1200 with width 200 leaves 80.
    width = std::min<int32_t>(width, Screen->width_in_pixels - x);
    height = std::min<int32_t>(height, Screen->height_in_pixels - y);
    if (width <= 0 || height <= 0) return false;
    // The image is taken from the root window, so it shows what is on the screen there, including
    // whatever covers the window.
    TReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        Connection,
        xcb_get_image(Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, Root(), int16_t(x), int16_t(y), uint16_t(width),
                      uint16_t(height), ~0u),
        nullptr));
    // The loop below reads four bytes per pixel. A screen that stores two bytes per pixel delivers
    // too little data and is refused here.
    if (!image || xcb_get_image_data_length(image.get()) < width * height * 4 || !out.Allocate(width, height)) return false;
    const uint8_t* data = xcb_get_image_data(image.get());
    for (int32_t row = 0; row < height; ++row)
      for (int32_t column = 0; column < width; ++column) {
        // The bytes come as blue, green, red and one unused: 30 20 10 00 in hexadecimal becomes
        // 0x102030. Rows of four-byte pixels need no padding, so the offset follows from the width
        // alone.
        const uint8_t* p = data + (size_t(row) * width + column) * 4;
        out.Row(row)[column] = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
      }
    return true;
  }
  int32_t ScreenWidth() const { return Screen->width_in_pixels; }
  int32_t ScreenHeight() const { return Screen->height_in_pixels; }

  // Asks the clipboard's owner for its text as UTF-8 and waits for the answer.
  std::string ClipboardText(std::chrono::milliseconds limit) {
    // The answer to a clipboard request is delivered to a window, so a tiny one that is never
    // shown is made on first use and kept for later calls.
    if (!Requestor) {
      Requestor = xcb_generate_id(Connection);
      const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
      xcb_create_window(Connection, XCB_COPY_FROM_PARENT, Requestor, Root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                        XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    }
    // Removes the previous answer, so that old text cannot be taken for the new one.
    xcb_delete_property(Connection, Requestor, Transfer);
    xcb_convert_selection(Connection, Requestor, Clipboard, Utf8, Transfer, XCB_CURRENT_TIME);
    // xcb buffers requests; without the flush the owner would not be asked before the wait begins.
    xcb_flush(Connection);
    // The owner's answer (or the server's, when nobody owns the clipboard) is an event.
    const auto until = Clock::now() + limit;
    for (;;) {
      // Queued events are drained before sleeping: xcb may already have read the answer from the
      // socket, and poll would then not wake for it. Other events, such as property changes, are
      // freed and skipped.
      while (xcb_generic_event_t* event = xcb_poll_for_event(Connection)) {
        // The top bit marks an event sent by another client, as the owner's answer is, and is
        // masked off to compare the type.
        const bool answered = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
        // A property of none means there is no owner or it cannot give UTF-8 text. It must be read
        // before the event is freed.
        const bool refused = answered && reinterpret_cast<xcb_selection_notify_event_t*>(event)->property == XCB_NONE;
        std::free(event);
        if (refused) return {};
        if (answered) return Property(Requestor, Transfer, Utf8);
      }
      // The time left is worked out again on each round, since an unrelated event can end the poll
      // early.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      if (left.count() <= 0 || xcb_connection_has_error(Connection)) break;
      pollfd socket{xcb_get_file_descriptor(Connection), POLLIN, 0};
      ::poll(&socket, 1, int(left.count()));
    }
    std::fprintf(stderr, "ProgramOnDisplay: the clipboard's owner sent no text within %lld ms\n",
                 static_cast<long long>(limit.count()));
    return {};
  }

  xcb_connection_t* Connection;

 private:
  xcb_screen_t* Screen = nullptr;
  xcb_atom_t NetWmName = XCB_ATOM_NONE, NetWmPid = XCB_ATOM_NONE, Utf8 = XCB_ATOM_NONE;
  xcb_atom_t Clipboard = XCB_ATOM_NONE, Transfer = XCB_ATOM_NONE;
  xcb_window_t Requestor = XCB_NONE;
};

namespace {

// The window manager this process started; ended when the process exits.
struct TWindowManagerRun {
  // Stays -1 when the display already had a window manager, so one that this process did not start
  // is left running.
  pid_t Pid = -1;
  ~TWindowManagerRun() {
    if (Pid <= 0) return;
    ::kill(Pid, SIGTERM);
    ::waitpid(Pid, nullptr, 0);
  }
};

// A window manager that follows the desktop conventions announces itself with this property on the
// root window. The 1 asks for the atom without creating it, so an unknown name already means no.
// One window id is four bytes long.
bool WindowManagerRuns(xcb_connection_t* connection, xcb_window_t root) {
  const char name[] = "_NET_SUPPORTING_WM_CHECK";
  TReply<xcb_intern_atom_reply_t> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr));
  if (!atom || atom->atom == XCB_ATOM_NONE) return false;
  TReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr));
  return reply && xcb_get_property_value_length(reply.get()) == 4;
}

}  // namespace

bool EnsureWindowManager(const std::string& display) {
  // Static, so a started manager lasts across calls and is ended when the map is destroyed at
  // process exit. The key is the display name as given, empty for the environment's.
  static std::map<std::string, TWindowManagerRun> managers;
  TWindowManagerRun& run = managers[display];
  xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return false;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  bool runs = WindowManagerRuns(connection, root);
  // A manager started earlier by this process is not started again, even if it does not announce
  // itself now; the result is then false.
  if (!runs && run.Pid <= 0) {
    // With a display given, the inherited DISPLAY entry is left out and the wanted one added, so
    // the child sees a single value.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
      if (display.empty() || std::string(*e).rfind("DISPLAY=", 0) != 0) environment.emplace_back(*e);
    if (!display.empty()) environment.push_back("DISPLAY=" + display);
    run.Pid = SpawnProgram({"openbox", "--sm-disable"}, environment, "/dev/null");
    // The spawn returns before the manager has taken over the display, so its announcement is
    // awaited.
    runs = WaitUntil([&] { return WindowManagerRuns(connection, root); }, 10s);
  }
  xcb_disconnect(connection);
  return runs;
}

// The window manager is ensured before the program starts, so that it is there to manage the
// program's first window.
TProgramOnDisplay::TProgramOnDisplay(TProgramStart start)
    : Server(std::make_unique<TServer>(start.Display)), Input(std::make_unique<TXServerInput>(start.Display)) {
  if (!Server->Ok() || !Input->Ok() || (start.WindowManager && !EnsureWindowManager(start.Display))) return;
  // Only a home made here is removed by the destructor; one passed in stays, so a later run can
  // use it again.
  OwnsHome = start.Home.empty();
  HomeFolder = OwnsHome ? MakeHomeFolder() : start.Home;
  if (HomeFolder.empty()) return;
  // Copies started in one home (a second copy handing its file to the first) keep their
  // output apart.
  static int runs = 0;
  OutputFile = HomeFolder + "/program-output-" + std::to_string(++runs) + ".txt";
  if (!start.BareHome) fs::create_directories(HomeFolder + "/Documents/Quillora");
  // The XDG convention wants the runtime folder open to its user alone, hence the mode set right
  // after.
  fs::create_directories(HomeFolder + "/run");
  ::chmod((HomeFolder + "/run").c_str(), 0700);
  // A home used before keeps the settings its last run saved.
  const std::string settingsFile = HomeFolder + "/Documents/Quillora/Quillora.ini";
  std::string settings = start.Settings;
  // The run count is added unless a first start is wanted, the given settings already hold one, or
  // no settings are given and the home has a settings file. In that last case the text stays empty
  // and the saved file is left untouched.
  if (!start.FirstRun && settings.find("RunCount=") == std::string::npos &&
      (!settings.empty() || !fs::exists(settingsFile))) {
    // The header with its line end is 11 characters long, so the entry goes in as the section's
    // first line: "[General]", "A=1" becomes "[General]", "RunCount=1", "A=1". Without the
    // section, one is put in front.
    const size_t general = settings.find("[General]\r\n");
    if (general == std::string::npos) settings = "[General]\r\nRunCount=1\r\n" + settings;
    else settings.insert(general + 11, "RunCount=1\r\n");
  }
  // Given settings replace the whole file. The temporary stream closes at the end of the
  // statement, so the file is complete before the program starts.
  if (!settings.empty() && !start.BareHome) std::ofstream(settingsFile) << settings;
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    // The "=" is part of the comparison, so an entry for PATHS does not count as one for PATH.
    const bool given = std::any_of(start.Environment.begin(), start.Environment.end(),
                                   [&](const std::string& own) { return own.rfind(name + "=", 0) == 0; });
    // The inherited values of names set below are dropped, since a second entry of the same name
    // could hide the wanted one. DISPLAY is kept when the start names no display.
    if (given || name == "HOME" || name.rfind("XDG_", 0) == 0 || name == "QT_QPA_PLATFORM" ||
        name == "FONTCONFIG_FILE" || name == "LC_ALL" || (name == "DISPLAY" && !start.Display.empty()))
      continue;
    environment.push_back(entry);
  }
  for (const std::string& entry :
       {"HOME=" + HomeFolder, "XDG_DATA_HOME=" + HomeFolder + "/data", "XDG_CONFIG_HOME=" + HomeFolder + "/config",
        "XDG_STATE_HOME=" + HomeFolder + "/state", "XDG_RUNTIME_DIR=" + HomeFolder + "/run",
        std::string("QT_QPA_PLATFORM=xcb"), std::string("LC_ALL=C.UTF-8")})
    environment.push_back(entry);
  if (start.PinnedFonts) environment.push_back("FONTCONFIG_FILE=" + PinnedFontsConfig());
  if (!start.Display.empty()) environment.push_back("DISPLAY=" + start.Display);
  environment.insert(environment.end(), start.Environment.begin(), start.Environment.end());
  std::vector<std::string> argv = {start.Program.empty() ? BuiltProgram() : start.Program};
  argv.insert(argv.end(), start.Arguments.begin(), start.Arguments.end());
  Pid = SpawnProgram(argv, environment, OutputFile);
}

// The program is ended before its home is removed, so it cannot write there meanwhile. The error
// code keeps a failed removal from throwing out of the destructor.
TProgramOnDisplay::~TProgramOnDisplay() {
  Kill();
  std::error_code ignored;
  if (OwnsHome && !HomeFolder.empty()) fs::remove_all(HomeFolder, ignored);
}

// Tries the numbers 90 to 159, passing over those whose socket or lock file exists. Running() is
// false when none of them worked.
TPrivateDisplay::TPrivateDisplay() {
  for (int number = 90; number < 160 && Pid <= 0; ++number) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
    Name_ = ":" + std::to_string(number);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    Pid = SpawnProgram({"Xvfb", Name_, "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, environment, "/dev/null");
    // The socket's appearance shows that the server is ready for connections. If it does not come,
    // End sets Pid back to -1, which lets the loop go on to the next number.
    if (Pid > 0 && !WaitUntil([&] { return fs::exists(socket); }, 10s)) End();
  }
}

TPrivateDisplay::~TPrivateDisplay() { End(); }

// Waits for the server to be gone before returning. Resetting Pid makes a second call, such as the
// destructor's after a test ended the server itself, do nothing.
void TPrivateDisplay::End() {
  if (Pid <= 0) return;
  ::kill(Pid, SIGTERM);
  ::waitpid(Pid, nullptr, 0);
  Pid = -1;
}

bool TProgramOnDisplay::Connected() const { return Server->Ok(); }

std::string TProgramOnDisplay::Output() const { return ReadWholeFile(OutputFile); }

std::vector<TProgramWindow> TProgramOnDisplay::Windows() {
  std::vector<TProgramWindow> found;
  if (Pid > 0) Server->CollectWindows(Server->Root(), uint32_t(Pid), 2, found);
  return found;
}

// Compares areas in 64 bits: a window of 800 x 600 (480000) wins over a dialog of 400 x 300
// (120000). Equal areas keep the one lower in the stack, and 0 means that no such window is shown.
TXWindow TProgramOnDisplay::MainWindow() {
  TXWindow main = 0;
  int64_t largest = 0;
  for (const TProgramWindow& window : Windows())
    if (!window.Popup && int64_t(window.Width) * window.Height > largest) {
      largest = int64_t(window.Width) * window.Height;
      main = window.Id;
    }
  return main;
}

bool TProgramOnDisplay::WaitForMainWindow(std::chrono::milliseconds limit) {
  if (!WaitUntil([&] { return MainWindow() != 0; }, limit)) {
    std::fprintf(stderr, "ProgramOnDisplay: no main window was shown within %lld ms\n",
                 static_cast<long long>(limit.count()));
    return false;
  }
  return Settle();
}

std::string TProgramOnDisplay::Title(TXWindow window) { return Server->Title(window); }

bool TProgramOnDisplay::WaitForWindows(const std::function<bool(const std::vector<TProgramWindow>&)>& condition,
                                       std::chrono::milliseconds limit) {
  return WaitUntil([&] { return condition(Windows()); }, limit);
}

// The main window is looked up again on each try, so the wait also covers a window that is not
// shown yet or is replaced by another.
bool TProgramOnDisplay::WaitForTitle(const std::string& part, std::chrono::milliseconds limit) {
  return WaitUntil([&] { return Title(MainWindow()).find(part) != std::string::npos; }, limit);
}

TXWindow TProgramOnDisplay::FocusWindow() { return Server->FocusWindow(); }

bool TProgramOnDisplay::WaitForKeyboard(std::chrono::milliseconds limit) {
  // The window manager gives the keyboard to the window it mapped last (a dialog over the main
  // window); without a window manager the keyboard follows the pointer.
  const bool focused = WaitUntil([&] {
    const TXWindow focus = FocusWindow();
    if (focus == XCB_INPUT_FOCUS_POINTER_ROOT) return true;
    const std::vector<TProgramWindow> windows = Windows();
    // The list runs from the bottom up, so the search from its end finds the topmost window that
    // is not a popup.
    const auto top = std::find_if(windows.rbegin(), windows.rend(), [](const TProgramWindow& w) { return !w.Popup; });
    return top != windows.rend() && top->Id == focus;
  }, limit);
  if (!focused)
    std::fprintf(stderr, "ProgramOnDisplay: the program's top window did not get the keyboard within %lld ms\n",
                 static_cast<long long>(limit.count()));
  return focused;
}

void TProgramOnDisplay::Keys(const std::string& chords) {
  // Keys sent before the window manager gave the program the keyboard would go elsewhere.
  WaitForKeyboard();
  std::istringstream words(chords);
  std::string chord;
  while (words >> chord) {
    std::vector<uint32_t> symbols;
    size_t start = 0;
    while (start <= chord.size()) {
      // In "ctrl++" the search from index 1 ends the first name at 4; the next starts at 5,
      // searches from 6 and so takes "+" as a name.
      size_t end = chord.find('+', start + 1);  // "+" itself is no separator as a first character
      if (end == std::string::npos) end = chord.size();
      const std::string name = chord.substr(start, end - start);
      start = end + 1;
      const auto named = NamedKeySymbols().find(name);
      uint32_t symbol = named != NamedKeySymbols().end() ? named->second : 0;
      // A capital is lowered to its key, so "A" presses the same key as "a" and Shift has to be
      // named in the chord. A longer name that is not in the table adds nothing.
      if (!symbol && name.size() == 1) symbol = uint8_t(std::tolower(static_cast<unsigned char>(name[0])));
      if (symbol) symbols.push_back(symbol);
    }
    Input->Chord(symbols);
  }
  Settle();
}

void TProgramOnDisplay::Type(const std::string& text) {
  WaitForKeyboard();
  std::u16string keys;
  // Going through unsigned char keeps a byte above 127 from turning into a large code by sign
  // extension.
  for (const char c : text) keys.push_back(char16_t(static_cast<unsigned char>(c)));
  Input->Type(keys);
  Settle();
}

void TProgramOnDisplay::MoveTo(TXWindow window, int32_t x, int32_t y) { Input->MoveTo(Input->ToScreen(window, {x, y})); }

void TProgramOnDisplay::Click(TXWindow window, int32_t x, int32_t y, int count, uint8_t button) {
  // The screen point is worked out once, and the clicks follow without settling in between, so
  // they come close enough together to count as a double or triple click.
  const TPoint screen = Input->ToScreen(window, {x, y});
  for (int i = 0; i < count; ++i) Input->Click(screen, XModifier::None, button);
  Settle();
}

// Press and Release do not settle, unlike Click, so a caller can combine them with MoveTo into a
// drag.
void TProgramOnDisplay::Press(uint8_t button) { Input->Press(button); }
void TProgramOnDisplay::Release(uint8_t button) { Input->Release(button); }

bool TProgramOnDisplay::Grab(TXWindow window, platform::TSurface& out) {
  TProgramWindow place;
  Server->PlaceOf(window, place);
  return Server->GrabArea(place.X, place.Y, place.Width, place.Height, out);
}

bool TProgramOnDisplay::GrabScreen(platform::TSurface& out) {
  return Server->GrabArea(0, 0, Server->ScreenWidth(), Server->ScreenHeight(), out);
}

std::string TProgramOnDisplay::ClipboardText(std::chrono::milliseconds limit) { return Server->ClipboardText(limit); }

// The echo goes to the topmost shown window, popups included. With no window there is nobody to
// answer, so the wait is skipped.
bool TProgramOnDisplay::Settle() {
  Input->Sync();
  const std::vector<TProgramWindow> windows = Windows();
  if (windows.empty()) return true;
  return Input->WaitForInputHandled(windows.back().Id);
}

int TProgramOnDisplay::WaitForExit(std::chrono::milliseconds limit) {
  if (Pid <= 0) return ExitStatus;
  WaitUntil([&] {
    int status = 0;
    if (::waitpid(Pid, &status, WNOHANG) != Pid) return false;
    // Signal 15 gives 143. The status is stored and Pid reset because a child can be reaped just
    // once; later calls return the stored value.
    ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    Pid = -1;
    return true;
  }, limit);
  return Pid > 0 ? -1 : ExitStatus;
}

void TProgramOnDisplay::Terminate() {
  if (Pid <= 0) return;
  ::kill(Pid, SIGTERM);
  // A negative result means the program outlived the limit.
  if (WaitForExit(20s) < 0) Kill();
}

// SIGKILL cannot be caught or ignored, so the blocking wait has an end to wait for. The status is
// not recorded, so WaitForExit returns -1 afterwards.
void TProgramOnDisplay::Kill() {
  if (Pid <= 0) return;
  ::kill(Pid, SIGKILL);
  ::waitpid(Pid, nullptr, 0);
  Pid = -1;
}

}  // namespace qlx::test
