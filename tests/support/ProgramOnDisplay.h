// Drives the real program binary on an X display from outside, as a user does: it starts the
// program in a scratch home (no document unless the test names files), finds its windows,
// presses keys and mouse buttons through the X server's test extension (XTest, the way xdotool
// does, so the input takes the path real input takes: grabs, focus and the window manager),
// reads titles and the clipboard, and grabs pixels. A window manager runs on the display while
// a program is driven, so focus moves as it does in a desktop session.
//
//   test::TProgramOnDisplay program({});            // started with no file, as from a menu
//   ASSERT_TRUE(program.WaitForMainWindow());
//   program.Keys("ctrl+n");                         // chords: modifiers joined with "+"
//   program.Type("Hello");                          // text: ASCII, shifted where needed
//   program.Click(program.MainWindow(), 300, 400);  // window coordinates, left button
//   platform::TSurface shot;
//   program.Grab(program.MainWindow(), shot);
//
// Shared by the display tests and the start-up benchmark; it needs no test framework. Its keys
// and clicks go through the same XTest helper as the tests of in-process windows
// (TXServerInput); it links libxcb and libxcb-xtest, which the program itself never links.
#pragma once

#include "platform/Surface.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qlx::test {

class TXServerInput;
using TXWindow = uint32_t;

// A window of the driven program as the X server sees it, in screen coordinates.
struct TProgramWindow {
  TXWindow Id = 0;
  std::string Title;
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  // A menu, a drop-down list or a tooltip: placed by the program itself, never managed.
  bool Popup = false;
};

struct TProgramStart {
  // After the program's name; none is a start from the desktop's menu.
  std::vector<std::string> Arguments;
  // The scratch home the program sees (HOME and the XDG folders below it); made when empty,
  // and then removed with the run.
  std::string Home;
  // Written as the settings file before the start (the "Documents/Quillora/Quillora.ini").
  std::string Settings;
  // A first start, with the offer to personalise the program; otherwise the settings say that
  // the program has run before.
  bool FirstRun = false;
  // A home the program has never seen: no user folder is made and no settings are written
  // into it (Settings and FirstRun are then unused).
  bool BareHome = false;
  // The tests' pinned fonts (tests/fonts), so that pixels and wrapping do not depend on the
  // machine; the benchmark turns this off to start as a user's program does.
  bool PinnedFonts = true;
  // The X display (":99"); empty: the one of the environment.
  std::string Display;
  // A window manager on the display (started when none runs).
  bool WindowManager = true;
  // More "NAME=value" entries of the program's environment (the desktop's data folders ...); an
  // entry replaces the test's own of that name (a PATH with a folder of stand-in programs).
  std::vector<std::string> Environment;
  // The program file to start; empty: the one the build made (BuiltProgram).
  std::string Program;
};

// The program file the build made.
std::string BuiltProgram();

class TProgramOnDisplay {
 public:
  explicit TProgramOnDisplay(TProgramStart start);
  // Whether the display could be reached.
  bool Connected() const;
  ~TProgramOnDisplay();  // kills the program if it still runs
  TProgramOnDisplay(const TProgramOnDisplay&) = delete;
  TProgramOnDisplay& operator=(const TProgramOnDisplay&) = delete;

  bool Started() const { return Pid > 0; }
  pid_t Id() const { return Pid; }
  const std::string& Home() const { return HomeFolder; }
  // What the program printed (standard output and error), for failure messages.
  std::string Output() const;

  // The program's shown windows, top-level and popups, in stacking order (bottom first).
  std::vector<TProgramWindow> Windows();
  // Waits for the main window (the largest shown top-level window) to be shown and to have
  // handled the events of its start (see Settle).
  bool WaitForMainWindow(std::chrono::milliseconds limit = std::chrono::seconds(60));
  TXWindow MainWindow();
  std::string Title(TXWindow window);
  // Waits until the condition over the program's windows holds; false after the limit.
  bool WaitForWindows(const std::function<bool(const std::vector<TProgramWindow>&)>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(60));
  // Waits for the main window's title to contain the text.
  bool WaitForTitle(const std::string& part, std::chrono::milliseconds limit = std::chrono::seconds(60));
  // The window that has the keyboard focus now, as the server routes keys.
  TXWindow FocusWindow();

  // Keys: a chord is key names joined with "+" ("ctrl+shift+End", "alt+f", "Return"); several
  // chords are separated by blanks ("Home shift+End Delete"). Names are X key names ("Return",
  // "BackSpace", "Delete", "Home", "End", "Left", "Page_Down", "Escape", "Tab", "F1", ...),
  // single letters and digits, and the modifiers "ctrl", "shift", "alt".
  void Keys(const std::string& chords);
  // Types ASCII text: each character's key, with Shift held where the keyboard needs it.
  void Type(const std::string& text);
  // The pointer to a point of a window (window coordinates), then buttons.
  void MoveTo(TXWindow window, int32_t x, int32_t y);
  // Clicks the left button `count` times in quick succession (2 double, 3 triple click).
  void Click(TXWindow window, int32_t x, int32_t y, int count = 1, uint8_t button = 1);
  void Press(uint8_t button);
  void Release(uint8_t button);

  // The screen's pixels over a window (popups above it included), 0x00RRGGBB.
  bool Grab(TXWindow window, platform::TSurface& out);
  bool GrabScreen(platform::TSurface& out);
  // The text the program put on the clipboard (UTF-8), empty when it offers none. The limit
  // only guards against an owner that never answers (a message then names the wait).
  std::string ClipboardText(std::chrono::milliseconds limit = std::chrono::seconds(60));
  // Waits until the program has handled all input sent so far (keys, clicks): the program
  // answers an echo sent behind the input once it has (see platform/qt/InputEcho.h). False,
  // with a message, when it never answers within the guard; true at once without windows.
  bool Settle();
  // Waits until the keyboard goes to the program's top window (the window manager gives it to
  // a window it maps), as keys and typing do before they are sent; false, with a message
  // naming the wait, after the limit.
  bool WaitForKeyboard(std::chrono::milliseconds limit = std::chrono::seconds(60));

  // The exit status once the program ended, or -1 while it runs after the limit; a death by
  // a signal is 128 + the signal.
  int WaitForExit(std::chrono::milliseconds limit);
  void Terminate();  // asks it to end (SIGTERM), then kills it after 20 s
  void Kill();

 private:
  class TServer;
  std::unique_ptr<TServer> Server;
  std::unique_ptr<TXServerInput> Input;
  std::string HomeFolder;
  bool OwnsHome = false;
  std::string OutputFile;
  pid_t Pid = -1;
  int ExitStatus = -1;
};

// Keeps a window manager running on the display (empty: the environment's) until the process
// exits: started on first use when none runs. Windows then get frames and focus as in a
// desktop session.
bool EnsureWindowManager(const std::string& display = {});

// An X server of its own (Xvfb on a free display number), for a test that ends the server
// under the program or a benchmark run without a display; ended with the object.
class TPrivateDisplay {
 public:
  TPrivateDisplay();
  ~TPrivateDisplay();
  TPrivateDisplay(const TPrivateDisplay&) = delete;
  TPrivateDisplay& operator=(const TPrivateDisplay&) = delete;
  bool Running() const { return Pid > 0; }
  const std::string& Name() const { return Name_; }  // ":93"
  void End();

 private:
  std::string Name_;
  pid_t Pid = -1;
};

// Waits until the condition holds, looking every 50 ms; false after the limit, which only
// guards against a hang.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

}  // namespace qlx::test
