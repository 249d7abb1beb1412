// Driving windows on a real (virtual) display from tests that must not see the toolkit:
// waiting for a window to show, capturing it from the screen, sending key presses as the X
// server reports them, and closing or resizing a window the way a user does.
#pragma once

#include <gtest/gtest.h>

#include "platform/Surface.h"
#include "platform/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx::test {

// Runs the toolkit's pending events a few rounds, so that paints and posted tasks land.
void SettleEvents();
// Runs the toolkit's events until the condition holds, for input sent through the X server,
// which reaches this process only after a round trip of its own. The default time, a minute,
// only guards against a hang on a busy machine; a caller names a shorter one only where it
// waits a moment for something that must not come.
bool SettleUntil(const std::function<bool()>& condition, int milliseconds = 60000);
// Handles events until the program's loop has run out of them and its idle pass has run (the
// program's own sign that the work its input and timers posted is done): what a fixed pause
// after a synchronous step hoped for. A minute at most, against a hang, with a message.
bool WaitForIdle();
// Handles events with the program's idle passes between them (as its own loop runs them) until
// the condition holds; the guard, a minute, names what was awaited when it fires.
bool IdleUntil(const std::function<bool()>& condition, const std::string& awaited);
// Waits for the window to be shown on the display (a minute at most, against a hang).
bool WaitExposed(platform::TWindow& window);
// The window's client area as the display shows it.
bool CaptureFromScreen(platform::TWindow& window, platform::TSurface& out);
// Whether the window shows, over itself, a cursor the program drew with exactly this picture.
bool ShowsCursorPicture(platform::TWindow& window, const platform::TSurface& picture);
// Pixels that differ between two captures outside a rectangle (a caret, which blinks and is
// no part of the text); every pixel when the sizes differ.
int32_t PixelsDiffering(const platform::TSurface& a, const platform::TSurface& b, const TRect& ignored = {});
// Asks the window for a new size from outside, as a window manager does.
void ResizeFromOutside(platform::TWindow& window, int32_t width, int32_t height);
// Closes the window through the toolkit's own close path, as its close button does.
void CloseFromOutside(platform::TWindow& window);

// The keys the tests press, with the modifiers the toolkit reports alongside them.
enum class TDisplayKey {
  F9, Escape, Control, AltGr, K, Q, Y, Z, Digit5, KeypadClear,
  Left, Right, Up, Down, Home, End, PageUp, PageDown, Return, Backspace, Delete, A, X, B, I, U, E, M,
  O, S, F12, Tab, DeadAcute,
};
namespace DisplayModifier {
inline constexpr unsigned None = 0;
inline constexpr unsigned Ctrl = 1;
inline constexpr unsigned Alt = 2;
inline constexpr unsigned Keypad = 4;
inline constexpr unsigned AltGr = 8;
inline constexpr unsigned Shift = 16;
}  // namespace DisplayModifier
// A press and release of one key as the X server reports it (key, modifiers, X key code and
// the text it types), delivered through the toolkit's key path.
// Only the press, or only the release, of a key (no text).
void PressKey(platform::TWindow& window, TDisplayKey key, unsigned modifiers, uint32_t xKeyCode);
void ReleaseKey(platform::TWindow& window, TDisplayKey key, unsigned modifiers, uint32_t xKeyCode);
void SendKey(platform::TWindow& window, TDisplayKey key, unsigned modifiers, uint32_t xKeyCode,
             const std::u16string& text = {});

// Mouse input as the toolkit delivers it: a left-button click at a client point (the real
// pointer stays where it is; MoveMouse and LeaveWindow in OwnWindowsOnScreen.h move it).
void ClickAt(platform::TWindow& window, TPoint point);
// A move to a client point that only the toolkit delivers, the real pointer staying where it
// is: what a window believes when the window system's leave that should have followed went
// missing.
void DeliverMoveWithoutPointer(platform::TWindow& window, TPoint point);

// The pop-up menu that is open now (shown by the toolkit's menu loop): whether there is one,
// its picture as the display shows it, and a click on its item with the caption (access-key
// marks and the hot-key text left out). Closing it ends the menu loop without a choice.
bool PopupMenuOpen();
bool CapturePopupMenu(platform::TSurface& out);
bool ClickPopupMenuItem(const std::string& caption);
void ClosePopupMenu();

// Types text as key presses with their characters (no X key codes: the toolkit's keys
// decide), one press and release per UTF-16 unit.
void TypeText(platform::TWindow& window, const std::u16string& text);
// An input method commits text to the window in one go.
void CommitInputMethodText(platform::TWindow& window, const std::u16string& text);
// A left click at a client point, with the modifiers.
void ClickAt(platform::TWindow& window, int32_t x, int32_t y, unsigned modifiers = 0);

// Mouse buttons pressed, moved and released one event at a time, as a drag delivers them
// (the moves carry the buttons held), and a double click (press, release, double-click
// press, release) as the toolkit reports it.
enum class TDisplayButton { Left, Right, Middle };
void PressAt(platform::TWindow& window, TPoint point, TDisplayButton button = TDisplayButton::Left,
             unsigned modifiers = 0);
void DragMouseTo(platform::TWindow& window, TPoint point, TDisplayButton held = TDisplayButton::Left,
                 unsigned modifiers = 0);
void ReleaseAt(platform::TWindow& window, TPoint point, TDisplayButton button = TDisplayButton::Left,
               unsigned modifiers = 0);
void DoubleClickAt(platform::TWindow& window, TPoint point);
// Data of another program dragged over a client point and dropped there, as the toolkit
// delivers the drag (enter, move, drop) with the modifiers held.
struct TDraggedType {
  std::string MimeType;
  std::string Data;
};
enum class TDropResult { Refused, Copied, Moved };
TDropResult DropDataAt(platform::TWindow& window, TPoint point, const std::vector<TDraggedType>& types,
                       unsigned modifiers = 0);
// The open pop-up menu's place on the screen; false when none is open.
bool PopupMenuScreenRect(TRect& out);
// Runs the toolkit's loop for a while (timers fire), then returns.
void RunEventsFor(int milliseconds);

// Local files dragged from a file manager and dropped at a client point, as the toolkit
// delivers the drag (enter, move, drop) with the modifiers held. True when the window took it.
bool DropFilesAt(platform::TWindow& window, TPoint point, const std::vector<std::u16string>& paths,
                 unsigned modifiers = 0);

// Turns the mouse wheel over a client point by `notches` (positive: towards the user, down).
void WheelAt(platform::TWindow& window, int32_t x, int32_t y, int32_t notches, unsigned modifiers = 0);

// Compares a captured image with tests/<expectedFolder>/<name>.png (QLX_REBASELINE=1 rewrites
// it; the capture is also saved beside the build's test output). Pixels differ when a channel
// moves by more than `channelTolerance` steps; up to 0.5 % of them may differ, a moved or
// missing control may not.
testing::AssertionResult MatchesExpectedImage(const platform::TSurface& actual, const std::string& expectedFolder,
                                              const std::string& name, int channelTolerance = 0);

// The modal dialog shown now (a file dialog, a form): waiting until the one with this
// object name is active and exposed; typing into its child (by object name) as key presses,
// after selecting what the child holds; a key pressed in a child; moving a combo box child to
// an item with Home and Down; the child's rectangle in the dialog; and the dialog's picture
// as the display shows it.
// Whether the modal dialog on top is the one of that name (its form's object name).
bool ModalDialogIs(const std::string& objectName);
bool WaitForModalDialog(const std::string& objectName);
// Waits until the dialog shown on top is the active window, as the window system makes it
// some moments after it shows on a busy machine: only then does its focused list draw its
// selection as a focused one. False after a guard against a hang.
bool WaitForActiveModalDialog();
bool TypeIntoModalChild(const std::string& childName, const std::u16string& text);
bool PressKeyInModalChild(const std::string& childName, TDisplayKey key, unsigned modifiers = 0);
bool ClickModalChild(const std::string& childName);
bool ChooseModalComboItem(const std::string& childName, int index);
TRect ModalChildBounds(const std::string& childName);
// Where the modal dialog stands on the screen, its frame left out; empty without one.
TRect ModalDialogScreenBounds();
bool CaptureModalDialog(platform::TSurface& out);
// A shown window of the program that is no dialog (a tool window), by its object name, as the
// display shows it.
bool CaptureShownWindow(const std::string& objectName, platform::TSurface& out);
// Closes every shown top-level window but the given one (tool windows a command opened,
// which would stand over it on the display), as their close buttons do.
void CloseOtherWindows(platform::TWindow& keep);
// Rejects the modal dialog shown now, as Esc does; a test whose script lost its way ends
// with a failure instead of waiting for ever.
void RejectModalDialog();

// While it lives, two presses of a button up to `milliseconds` apart make a double click, as a
// desktop set for a slow hand has it: a test's second click is then the second of a double
// click however slowly a busy machine delivers it. The toolkit's own interval comes back at
// its end.
class TDoubleClickInterval {
 public:
  explicit TDoubleClickInterval(int milliseconds);
  ~TDoubleClickInterval();
  TDoubleClickInterval(const TDoubleClickInterval&) = delete;
  TDoubleClickInterval& operator=(const TDoubleClickInterval&) = delete;

 private:
  int Kept;
};

// A one-shot timer of the toolkit's loop; it is stopped when it goes out of scope.
class TOneShotTimer {
 public:
  TOneShotTimer(int milliseconds, std::function<void()> fired);
  ~TOneShotTimer();
  TOneShotTimer(const TOneShotTimer&) = delete;
  TOneShotTimer& operator=(const TOneShotTimer&) = delete;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

// Runs `action` once, from whichever loop runs then, as soon as `condition` holds (looked at
// every 20 ms without handling any event itself): for steps inside a menu's or a dialog's own
// loop, which the input that opens it starts at a moment the test cannot know. Stopped when it
// goes out of scope.
class TWhenTrue {
 public:
  TWhenTrue(std::function<bool()> condition, std::function<void()> action);
  ~TWhenTrue();
  TWhenTrue(const TWhenTrue&) = delete;
  TWhenTrue& operator=(const TWhenTrue&) = delete;
  bool Fired() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

}  // namespace qlx::test
