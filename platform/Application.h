// The process-wide toolkit application. The program and the tests create it once, before
// anything measures text or paints; headless runs use the off-screen platform. Besides the
// message loop it offers the idle hook, tasks posted to the loop, event pumping during long
// work and the Esc watch that lets the user stop such work.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace qlx::platform {

enum class ApplicationMode {
  Windowed,  // the real program on the user's display
  Headless,  // tests, benchmarks and command-line tools: off-screen platform, no display
};

// Creates the application object. Calling it twice is harmless. argc and argv must stay
// alive for the life of the process, as the toolkit keeps them.
void StartApplication(int& argc, char** argv, ApplicationMode mode);

// Whether a windowed start can reach a display: the environment names an X or Wayland
// display and does not ask for the off-screen platform. Asked before StartApplication, as
// the toolkit ends the process when it cannot open the display it was told to use.
bool DisplayAvailable();

// Destroys the application object; the program and the tests call it before main returns,
// so that the toolkit never outlives the arguments it keeps.
void StopApplication();

// Runs the message loop until QuitMessageLoop; returns the exit code.
int RunMessageLoop();
void QuitMessageLoop(int exitCode);
// The running loop was told to end (a quit, the last window closed); false outside the loop.
bool MessageLoopQuitting();
// The display went away under the running loop (the X server ended): the toolkit ends the
// process from inside the loop. The handler runs first, on the GUI thread with every window
// and document still alive; then the process ends at once with status 1, before static
// objects are torn down under windows that still exist.
void SetDisplayLostHandler(std::function<void()> handler);

// The hook runs each time the event queue has emptied and the loop is about to wait, in
// the main loop and in modal loops alike. An empty function removes it.
void SetIdleHook(std::function<void()> hook);
// The hook installed now, so that a temporary one can run it on and put it back.
std::function<void()> IdleHook();
// Runs the idle hook after the delay even when no event comes in between, and even when the
// loop is kept busy and never waits. Idle work that waits for a pause or goes on in slices
// asks for its next turn this way, so that no timer wakes the program while nothing waits;
// the earliest request stands. Asked on another thread, it is handed to the program's.
void RequestIdlePassIn(std::chrono::milliseconds delay);
// Runs the idle hook once more as soon as the event queue is empty again, after every event
// that came meanwhile (input included): work in slices asks for its next slice this way, so
// a key never waits for more than the slice under way.
void RequestIdlePassWhenQueueEmpties();
// Whether such a pass is waiting for its time.
bool IdlePassRequested();

// When the user last pressed a key, a mouse button or the wheel, or moved the mouse over one
// of the program's windows (the application's start before any input). Idle work that would
// get in the way waits until the user paused for a while.
std::chrono::steady_clock::time_point LastInputTime();
// Counts as user input now.
void NoteUserInput();

// Runs whenever the desktop's colour scheme or the application's palette may have changed
// (a switch between light and dark included); an empty function removes it.
void SetColorSchemeChangeHandler(std::function<void()> handler);
std::function<void()> ColorSchemeChangeHandler();

// Runs the task from the message loop after the events already queued.
void PostTask(std::function<void()> task);

// Whether a modal window (a dialog or a message box) is open now.
bool ModalWindowOpen();
// Whether the program is the one the user works in: one of its windows has the focus.
// Without a desktop (no application object) it counts as active.
bool ApplicationActive();

// While a watch lives, the message loop (modal loops too) calls `onReadable` whenever the
// descriptor has data or a connection waiting.
class TDescriptorWatch {
 public:
  TDescriptorWatch(int descriptor, std::function<void()> onReadable);
  ~TDescriptorWatch();
  TDescriptorWatch(const TDescriptorWatch&) = delete;
  TDescriptorWatch& operator=(const TDescriptorWatch&) = delete;

 private:
  struct TState;
  TState* State;
};

// Handles the events that are waiting, without waiting for more: long work calls it so the
// windows keep painting.
void ProcessPendingEvents();
// Handles the waiting events, else waits for the next one, at most `maxMs` milliseconds: work
// that waits for an answer without a loop of its own calls it in turn.
void WaitForEvents(int32_t maxMs);

// While a watch lives, an application-wide filter swallows keyboard and mouse input to every
// window (so nothing re-enters the long operation) and notes each press of Esc. The
// operation pumps events with ProcessPendingEvents and polls EscapePressed. Watches nest.
class TEscapeWatch {
 public:
  TEscapeWatch();
  ~TEscapeWatch();
  TEscapeWatch(const TEscapeWatch&) = delete;
  TEscapeWatch& operator=(const TEscapeWatch&) = delete;

  // Pumps pending events, then tells whether Esc was pressed since the watch began.
  bool EscapePressed();
};

}  // namespace qlx::platform
