// The real program on the display (Xvfb), driven from outside as a user would: a document is
// typed into, its safe copy appears, and the program is killed without any chance to clean
// up. The next start offers the safe copy, and the document comes back with the typed text.
#include "platform/Surface.h"
#include "tests/support/SurfacePng.h"
#include "tests/platform/screenshots/XServerInput.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace qlx {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// X key codes of the keys typed (the server's standard keyboard map).
constexpr uint8_t kKeyQ = 24, kKeyW = 25, kKeyE = 26, kKeyR = 27, kKeyT = 28, kKeyY = 29, kKeyM = 58, kKeyReturn = 36, kKeyEnd = 115;

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto until = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return true;
}

std::string ReadFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The display as another program sees it: top-level windows by process, their titles, key
// presses sent to a window, and the screen's picture.
class TDisplay {
 public:
  TDisplay() : Connection(xcb_connect(nullptr, nullptr)) {
    Screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
    NetWmName = Atom("_NET_WM_NAME");
    NetWmPid = Atom("_NET_WM_PID");
    Utf8 = Atom("UTF8_STRING");
  }
  ~TDisplay() { xcb_disconnect(Connection); }
  bool Ok() const { return !xcb_connection_has_error(Connection); }

  // The shown top-level windows of the process.
  std::vector<xcb_window_t> WindowsOf(pid_t pid) {
    std::vector<xcb_window_t> found;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(Connection, xcb_query_tree(Connection, Screen->root), nullptr);
    if (!tree) return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      const xcb_window_t window = children[i];
      xcb_get_window_attributes_reply_t* attributes =
          xcb_get_window_attributes_reply(Connection, xcb_get_window_attributes(Connection, window), nullptr);
      const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
      std::free(attributes);
      if (viewable && PidOf(window) == static_cast<uint32_t>(pid)) found.push_back(window);
    }
    std::free(tree);
    return found;
  }

  std::string Title(xcb_window_t window) {
    const std::string text = Property(window, NetWmName, Utf8);
    return text.empty() ? Property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) : text;
  }

  // Gives the window the keyboard focus, as clicking it would.
  void Focus(xcb_window_t window) {
    Input.Focus(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }

  // A key pressed and released on the keyboard, which goes to the focused window as typing does.
  void PressKey(uint8_t keycode) {
    Input.KeyCode(keycode);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  // A left click at a point of the window, with the real pointer.
  void Click(xcb_window_t window, int16_t x, int16_t y) {
    Input.Click(Input.ToScreen(window, {x, y}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }

  // The whole screen as 0x00RRGGBB pixels.
  bool CaptureScreen(platform::TSurface& out) {
    const uint16_t width = Screen->width_in_pixels, height = Screen->height_in_pixels;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        Connection, xcb_get_image(Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, Screen->root, 0, 0, width, height, ~0u),
        nullptr);
    if (!image) return false;
    const bool fits = xcb_get_image_data_length(image) >= int(width) * int(height) * 4 && out.Allocate(width, height);
    if (fits) {
      const uint8_t* data = xcb_get_image_data(image);
      for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
          const uint8_t* p = data + (size_t(y) * width + x) * 4;
          out.Row(y)[x] = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        }
    }
    std::free(image);
    return fits;
  }

 private:
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
  }
  std::string Property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(Connection, xcb_get_property(Connection, 0, window, name, type, 0, 1024), nullptr);
    std::string text;
    if (reply) text.assign(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return text;
  }
  uint32_t PidOf(xcb_window_t window) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(Connection, xcb_get_property(Connection, 0, window, NetWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    uint32_t pid = 0;
    if (reply && xcb_get_property_value_length(reply) == 4) std::memcpy(&pid, xcb_get_property_value(reply), 4);
    std::free(reply);
    return pid;
  }

  test::TXServerInput Input;
  xcb_connection_t* Connection;
  xcb_screen_t* Screen = nullptr;
  xcb_atom_t NetWmName = XCB_ATOM_NONE, NetWmPid = XCB_ATOM_NONE, Utf8 = XCB_ATOM_NONE;
};

// One run of the program binary under a scratch home, its output in a file.
class TProgramRun {
 public:
  TProgramRun(const std::string& home, const std::vector<std::string>& arguments, const fs::path& output) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      if (name == "HOME" || name.rfind("XDG_", 0) == 0 || name == "QT_QPA_PLATFORM") continue;
      environment.push_back(entry);
    }
    for (const std::string& entry : {"HOME=" + home, "XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config",
                                     "XDG_STATE_HOME=" + home + "/state", std::string("QT_QPA_PLATFORM=xcb")})
      environment.push_back(entry);
    std::vector<std::string> argv = {QLX_QUILLORA_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argvPointers, envPointers;
    for (std::string& a : argv) argvPointers.push_back(a.data());
    argvPointers.push_back(nullptr);
    for (std::string& e : environment) envPointers.push_back(e.data());
    envPointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&Pid, argvPointers[0], &actions, nullptr, argvPointers.data(), envPointers.data()) != 0) Pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~TProgramRun() { Kill(); }
  pid_t Id() const { return Pid; }
  // Ends the program the hard way: no handler, no clean-up, no saved settings.
  void Kill() {
    if (Pid <= 0) return;
    ::kill(Pid, SIGKILL);
    int status = 0;
    ::waitpid(Pid, &status, 0);
    Pid = -1;
  }

 private:
  pid_t Pid = -1;
};

std::vector<fs::path> SafeCopiesIn(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == ".qad" && entry.file_size() > 0) found.push_back(entry.path());
  return found;
}

TEST(SafeCopyRecoveryTest, AKilledProgramsEditsComeBackAtTheNextStart) {
  TDisplay display;
  ASSERT_TRUE(display.Ok());
  const std::string home = test::MakeScratchFolder();
  // Safe copies every minute (the shortest interval the settings allow).
  fs::create_directories(home + "/Documents/Quillora");
  std::ofstream(home + "/Documents/Quillora/Quillora.ini") << "[LoadSave]\r\nAutoSave=1\r\n";
  const std::string letter = home + "/letter.rtf";
  std::ofstream(letter) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Dear friend,\\par}";
  const fs::path safeCopies = home + "/data/Quillora/SafeCopies";

  {
    TProgramRun first(home, {letter}, home + "/first.txt");
    ASSERT_GT(first.Id(), 0);
    xcb_window_t main = XCB_NONE;
    ASSERT_TRUE(WaitFor([&] {
      for (xcb_window_t w : display.WindowsOf(first.Id()))
        if (display.Title(w).find("letter.rtf") != std::string::npos) main = w;
      return main != XCB_NONE;
    }, std::chrono::seconds(60))) << ReadFileText(home + "/first.txt");
    // On a loaded machine the first keys can reach the window before it has the focus and
    // be lost; nothing was typed then (the title has no mark), so the user types again.
    const auto modified = [&] { return display.Title(main).find("letter.rtf *") != std::string::npos; };
    for (int attempt = 0; attempt < 3 && !modified(); ++attempt) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      display.Focus(main);
      // Into the page, as the user clicks before typing.
      display.Click(main, 250, 300);
      display.PressKey(kKeyEnd);
      for (const uint8_t key : {kKeyQ, kKeyW, kKeyE, kKeyR, kKeyT, kKeyY}) display.PressKey(key);
      WaitFor(modified, std::chrono::seconds(20));
    }
    ASSERT_TRUE(modified()) << display.Title(main);
    // The safe copy comes within a minute of the start (and a tick).
    ASSERT_TRUE(WaitFor([&] {
      const auto copies = SafeCopiesIn(safeCopies);
      return copies.size() == 1 && ReadFileText(copies[0]).find("qwerty") != std::string::npos;
    }, std::chrono::seconds(90)));
    first.Kill();
  }
  // Killed: the safe copy is still there, the document's own file untouched.
  ASSERT_EQ(SafeCopiesIn(safeCopies).size(), 1u);
  EXPECT_EQ(ReadFileText(letter).find("qwerty"), std::string::npos);

  TProgramRun second(home, {}, home + "/second.txt");
  ASSERT_GT(second.Id(), 0);
  xcb_window_t offer = XCB_NONE;
  ASSERT_TRUE(WaitFor([&] {
    const auto windows = display.WindowsOf(second.Id());
    if (!windows.empty()) offer = windows.front();
    return offer != XCB_NONE;
  }, std::chrono::seconds(60))) << ReadFileText(home + "/second.txt");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  platform::TSurface screen;
  ASSERT_TRUE(display.CaptureScreen(screen));
  fs::create_directories(QLX_SCREENSHOT_OUTPUT);
  EXPECT_TRUE(test::WriteSurfacePng(screen, std::string(QLX_SCREENSHOT_OUTPUT) + "/recovery_offer.png"));
  display.Focus(offer);
  display.PressKey(kKeyReturn);

  // Restored: the main window shows the document under its own name, modified.
  xcb_window_t main = XCB_NONE;
  ASSERT_TRUE(WaitFor([&] {
    for (xcb_window_t w : display.WindowsOf(second.Id()))
      if (display.Title(w).find("letter.rtf *") != std::string::npos) main = w;
    return main != XCB_NONE;
  }, std::chrono::seconds(30))) << ReadFileText(home + "/second.txt");
  EXPECT_NE(ReadFileText(home + "/second.txt").find("restored 1 safe copy"), std::string::npos);
  // The restored document holds the typed text: one more key, and its next safe copy (the
  // same file, which it kept) holds both the restored edits and the new one.
  const auto restoredCopies = SafeCopiesIn(safeCopies);
  ASSERT_EQ(restoredCopies.size(), 1u);
  const std::string restoredText = ReadFileText(restoredCopies[0]);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  display.Focus(main);
  display.Click(main, 250, 300);
  display.PressKey(kKeyEnd);
  display.PressKey(kKeyM);
  ASSERT_TRUE(WaitFor([&] {
    const auto copies = SafeCopiesIn(safeCopies);
    return copies.size() == 1 && ReadFileText(copies[0]) != restoredText;
  }, std::chrono::seconds(90))) << display.Title(main);
  const std::string text = ReadFileText(SafeCopiesIn(safeCopies).at(0));
  // Typed at the end of the line the restored edit ended.
  EXPECT_NE(text.find("Dear friend,qwertym"), std::string::npos) << text;
  EXPECT_NE(text.find("{\\*\\autosavedorigname " + letter + "}"), std::string::npos) << text;
  second.Kill();
}

}  // namespace
}  // namespace qlx
