// A window of the program: a top-level window or a child inside another, drawn by the
// program through its canvas. The window keeps a backing surface of its client size; paint
// handlers draw the invalid parts into it and the toolkit shows it. Input arrives as virtual
// keys with the shift state, characters, input-method text and mouse events in client pixels.
#pragma once

#include "platform/Keys.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>

namespace qlx::platform {

class TCanvas;
class TSurface;
struct TWindowPrivate;

enum class TWindowKind {
  TopLevel,  // a frame window with caption and borders
  Child,     // inside its parent's client area
  Popup,     // a borderless stay-on-top window that never takes focus
  FocusPopup,  // a borderless stay-on-top window that takes the keyboard (pick lists)
};

enum class TMouseButton : uint8_t { Left, Right, Middle };

// The cursor shapes the program asks for; custom ones are numbered from Custom on.
enum class TCursorShape : uint8_t {
  Arrow, IBeam, Wait, Cross, UpArrow, SizeAll, SizeNS, SizeWE, SizeNWSE, SizeNESW, No, Hand,
  AppStarting, Help, SplitV, SplitH, DragCopy, DragMove,
};

// The first private message number; lower ones belong to the layer.
inline constexpr uint32_t kFirstPrivateMessage = 0x400;

class TWindow {
 public:
  explicit TWindow(TWindow* parent = nullptr, TWindowKind kind = TWindowKind::TopLevel);
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  void Show();
  void Hide();
  // On the screen: shown, and so are all its parents.
  bool IsVisible() const;
  // Shown itself, whether or not its parent is on the screen yet (a child placed before its
  // window first shows).
  bool IsShown() const;
  // Asks OnCloseQuery; hides the window when it agrees. Returns whether it closed.
  bool Close();

  void SetCaption(StringView caption);
  // Position (in the parent's client area, or on the screen) and outer size.
  void SetBounds(const TRect& bounds);
  TRect Bounds() const;
  void SetClientSize(TSize size);
  TSize ClientSize() const;
  // Moves a child window into another parent, keeping whether it is shown (a side panel that
  // one of two boards holds at a time).
  void SetParentWindow(TWindow& parent);
  TPoint ClientToScreen(TPoint point) const;

  void Activate();
  bool IsActive() const;
  void SetFocus();
  bool HasFocus() const;
  // Bars, rulers and scroll bars never take the keyboard, not even when clicked: typing goes
  // on to the window that had it, as it does after a click on a toolbar button.
  void SetTakesFocus(bool takes);
  void SetEnabled(bool enabled);
  // The pointer's presses and moves go through to what lies under the window, which never
  // learns that the pointer was over it (a hint laid over a list row must not take the row's
  // mouse away from the list).
  void SetPointerPassesThrough(bool passes);

  // Marks a part (or all) of the client area for OnPaint; painting happens from the loop.
  void Invalidate();
  void Invalidate(const TRect& rect);
  // Paints the invalid parts now.
  void Update();
  // Moves the pixels of the area (the whole client area when empty) by dx, dy and marks the
  // uncovered strips invalid, so only they are painted again.
  void ScrollContents(int32_t dx, int32_t dy, const TRect& area = {});
  // The backing surface, as last painted.
  TSurface& Backing();
  // Pixels of the backing changed outside OnPaint (an XOR-drawn caret): the screen shows
  // them without anything being painted again.
  void ShowBackingChanges(const TRect& rect);

  // All mouse input goes to this window until ReleaseCapture. Losing the capture to another
  // window or to deactivation calls OnCancelMode.
  void SetCapture();
  void ReleaseCapture();
  bool HasCapture() const;
  void SetCursor(TCursorShape shape);
  // Whether the window now shows that shape over itself.
  bool ShowsCursor(TCursorShape shape) const;
  // A cursor the program draws itself (the toolkit has no such shape): the image's pixels
  // with the top byte as opacity (0 clear, 0xFF opaque) and the hot spot in image pixels.
  void SetCursorImage(const TSurface& image, TPoint hotSpot);
  // The tooltip shown when the mouse rests on the window; empty for none. A line break
  // (CR, LF or both) starts a new line. With a wrap width the box is that many pixels wide
  // and its lines wrap at word ends; without one it is as wide as its longest line.
  void SetHint(StringView hint, int32_t wrapWidth = 0);
  String Hint() const;
  // Shows a tooltip now at a client point (empty text hides it).
  void ShowHint(TPoint at, StringView text);

  // Starts or re-arms timer id (any number the window chooses) with the interval; intervals
  // below 10 ms run at 10 ms.
  void SetTimer(uint32_t id, uint32_t milliseconds);
  void KillTimer(uint32_t id);
  // A timer that keeps its short interval (down to 1 ms) and fires as exactly as the loop can:
  // for work that must follow the pointer at once, as auto-scrolling at a window edge.
  void SetPreciseTimer(uint32_t id, uint32_t milliseconds);
  bool TimerRunning(uint32_t id) const;

  // Queues a private message for OnMessage; messages arrive in the order they were posted.
  void PostMessage(uint32_t message, int64_t wParam, int64_t lParam);

  // Whether Tab and Shift+Tab come to OnKeyDown (the default) or move the focus to the next
  // control, as in a dialog.
  void SetWantTabs(bool want);

  // The input method's cursor rectangle (client pixels), where candidates show.
  void SetImeCursorRect(const TRect& rect);

  TWindowPrivate& Private() { return *Impl; }

 protected:
  // Paints into the canvas (the backing surface, clipped to what is invalid).
  virtual void OnPaint(TCanvas& canvas, const TRect& updateRect);
  virtual bool OnCloseQuery() { return true; }
  virtual void OnResize(TSize /*clientSize*/) {}
  virtual void OnActivate(bool /*active*/) {}
  virtual void OnFocus(bool /*focused*/) {}
  virtual void OnMouseDown(TMouseButton, TShiftState, TPoint) {}
  virtual void OnMouseUp(TMouseButton, TShiftState, TPoint) {}
  // The second press of a double click. A window that has no use for double clicks takes it as
  // a press: two quick clicks on a button are two clicks.
  virtual void OnDoubleClick(TMouseButton button, TShiftState shift, TPoint point) { OnMouseDown(button, shift, point); }
  virtual void OnMouseMove(TShiftState, TPoint) {}
  virtual void OnMouseLeave() {}
  // The mouse has rested on one place for the hover time.
  virtual void OnMouseHover(TShiftState, TPoint) {}
  // delta in 120 units per notch; linesPerNotch is the user's setting (-1: a page).
  virtual void OnMouseWheel(int32_t /*delta*/, int32_t /*linesPerNotch*/, TShiftState, TPoint) {}
  virtual void OnCancelMode() {}
  // Return true when handled; an unhandled key press that types text comes to OnChar.
  virtual bool OnKeyDown(const TMappedKey&, TShiftState, bool /*autoRepeat*/) { return false; }
  virtual bool OnKeyUp(const TMappedKey&, TShiftState) { return false; }
  virtual void OnChar(char16_t /*unit*/) {}
  // The text being composed (empty when composition ends) and the cursor in it.
  virtual void OnImeComposition(StringView /*text*/, int32_t /*cursor*/) {}
  // Committed input-method text comes unit by unit to OnChar unless this returns true.
  virtual bool OnImeCommit(StringView /*text*/) { return false; }
  virtual void OnTimer(uint32_t /*id*/) {}
  virtual void OnMessage(uint32_t /*message*/, int64_t /*wParam*/, int64_t /*lParam*/) {}

 private:
  friend class TWindowWidget;
  std::unique_ptr<TWindowPrivate> Impl;
};

// The timers running in all windows of the program now: one left alone runs none but the
// caret's blink and what it waits for.
int32_t RunningWindowTimerCount();

}  // namespace qlx::platform
