// The program's one frame window: the document area that holds the document windows (which
// the user cascades, tiles, minimises and restores), the status strip, the timers that drive
// the refresh pass, and the close query that never lets unsaved work go without asking.
#pragma once

#include "foundation/interface/MenuResources.h"
#include "platform/FrameWindow.h"
#include "platform/Window.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/document/window/RefreshRequest.h"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qlx {

class TMenuBar;
class TCommandBarBand;
class TDocBar;
class TStatusBar;

inline constexpr const char16_t* kApplicationTitle = u"Quillora Word Processor";
// Posted to the main window when the start-up has finished.
inline constexpr uint32_t WM_AFTERSTARTUP = 0x7FC;
// The client size the window is designed for, and the least the user may make it (design
// pixels, scaled with the screen's pixels per inch).
inline constexpr TSize kMainDesignClientSize{592, 434};
inline constexpr int32_t kMainMinimumDesignSize = 370;

// The timers of the main window and their intervals in milliseconds.
// The main window's timers run only while they have work: the safeguard for the moment the
// next safe copy or backup falls due, the slot while a window has installed its handler, the
// drag activation once. Everything else that waits is done by the idle pass, which asks for
// its own next turn while it waits for something.
namespace MainTimer {
inline constexpr uint32_t Safeguard = 3;
// The slot a window installs a handler in while it needs a steady tick (Slot), and the
// one-shot that activates the document whose document-bar button a drag rests on.
inline constexpr uint32_t Slot = 12, DragActivate = 13;
// The background spelling tick and the spelling panel's animation.
inline constexpr uint32_t Spelling = 9, SpellingAnimation = 10;
// The tick of the side panels' hover previews, which runs while a document shows or waits to
// show one: a preview appears once the pointer has rested, then steps through its parts.
inline constexpr uint32_t HoverPreview = 14;
inline constexpr uint32_t kHoverPreviewInterval = 100;
inline constexpr uint32_t kSpellingInterval = 10, kSpellingAnimationInterval = 300;
inline constexpr uint32_t kSlotInterval = 150, kDragActivateDelay = 1000;
}  // namespace MainTimer

class TMainForm final : public platform::TWindow, public TDocumentHost {
 public:
  TMainForm();
  ~TMainForm() override;

  platform::TWindow& DocumentArea() override { return *Area; }
  // The Control Boards docked at the left and right edges of the documents' area, each with
  // its width. Not owned; null takes a board away.
  void DockSidePanels(platform::TWindow* left, int32_t leftWidth, platform::TWindow* right, int32_t rightWidth) override;
  platform::TWindow* SidePanel(int side) const { return SidePanels_[static_cast<std::size_t>(side)]; }
  // The main menu (built from its resource and bound to the commands) and its bar.
  TMenuNode& MainMenu() { return MainMenu_; }
  TMenuBar& MenuBar() { return *MenuBar_; }
  TCommandBarBand& Band() { return *Band_; }
  TStatusBar& StatusBar() { return *StatusBar_; }
  TDocBar& DocBar() { return *DocBar_; }
  // Shows the document bar while several documents are open and gives it their current order,
  // names and states (the refresh pass calls it).
  void RefreshDocBar() override;
  bool StatusBarShown() const { return StatusBarShown_; }
  // Shown and not hidden by Full Screen mode.
  bool StatusBarVisible() const;
  void ShowStatusBar(bool shown);
  // Paints the menu bar, the toolbars and the status bar again in new colours.
  void RepaintInterface();
  // Builds the toolbars again from the current settings and places them.
  void ApplyToolbarLayout() override;
  // In auto-hide mode the toolbar band floats over the top of the documents, or over their
  // left or right edge when the toolbars stand there: it comes up while the pointer is near
  // its place (in the strip of the window's edge beside it, or on it) and goes once the
  // pointer has left. It stays away while the program is in the background, a dialog is
  // open or a mouse action runs in the document, and stays up while a bar of it is open.
  bool IsCommandBandAutoHide() const;
  bool ShouldHideCommandBand();
  // Shows or hides the floating band as ShouldHideCommandBand says; true when it changed.
  bool UpdateAutoHideBand();
  // Re-queries the menus' and bars' command states (the refresh pass).
  void RefreshCommandStates();
  // The refresh pass for a typed character while the keys keep coming: the status bar follows
  // the caret at once, the bars' and menus' states wait for the pause after the typing (a
  // context toolbar that comes or goes does not wait).
  void RefreshStatesForTyping();
  // The bars' and menus' states are those before the keys typed since.
  bool CommandStatesStale() const { return CommandStatesStale_; }
  TDocumentFrame& AddDocumentFrame(String title);
  // Takes a document window into the document area, cascaded and shown.
  TDocumentFrame& AdoptDocumentFrame(std::unique_ptr<TDocumentFrame> frame) override;
  // Frees a document window (its document is closing).
  void RemoveDocumentFrame(TDocumentFrame& frame) override;
  const std::vector<std::unique_ptr<TDocumentFrame>>& DocumentFrames() const { return Frames; }

  // A document window became the active one: it comes to the front, maximised when the one
  // before it was, and the menu bar carries the buttons of a maximised window.
  void FrameActivated(TDocumentFrame& frame) override;
  // The maximised window fills the area again and the menu bar shows or hides its buttons.
  void SyncMaximizedFrames() override;
  TDocumentFrame* MaximizedFrame() const;
  void PassMaximizedState(const TDocumentFrame& leaving) override;

  void Cascade();
  void Tile(bool horizontal);
  void MinimizeAll();
  void RestoreAll();
  void SetFullScreen(bool on);
  bool FullScreen() override { return platform::FrameState(*this) == platform::TFrameState::FullScreen; }
  // Shows and hides the elements Full Screen mode keeps or hides, and places what is left.
  void ApplyFullScreenElements();
  // The menu bar drops down the menu of an access key (Alt with a letter no hot key took).
  bool OpenMenuByAccessKey(char16_t key) override;
  platform::TWindow& HostWindow() override { return *this; }
  platform::TWindow* ShownStatusBar() override;
  int32_t ShownStatusBarHeight() override;
  void SetStatusText(int kind, const std::string& text) override;
  const std::string& StatusText() override;
  void SetStatusProgress(int32_t position, int32_t minimum, int32_t maximum) override;
  void PaintStatusBarNow() override;
  std::vector<TDoc*> DocBarSelection() override;
  bool OpenBandDropDown(int32_t command) override;
  void ShowCommandDropDownMenu(int32_t command, TPoint screenPoint) override;

  // Closes the window, which ends the program, unless the close query refuses.
  bool CloseProgram() override;
  // The desktop session ends: true when it may (nothing unsaved, or the user agreed to each
  // document); the window then closes without asking again. Without leave to ask, unsaved
  // work keeps the session from ending.
  bool QueryEndSession(bool mayAsk);
  bool StartupFinished() const { return !StartupInProgress; }
  // Called when the after-start-up message arrives.
  std::function<void()> AfterStartup;
  // The handler the slot timer calls while one is installed (empty: none); the timer runs
  // only while there is one.
  void SetTimerSlotHandler(std::function<void()> handler);
  bool HasTimerSlotHandler() const { return bool(TimerSlotHandler); }
  // A timer's work, as when it fires (the timers come here; tests drive them directly).
  void HandleTimer(uint32_t id);
  // Sets the safeguard timer for when the next safe copy or backup falls due, or stops it
  // while nothing can; the refresh pass calls it after every change.
  void ArmSafeguardTimer();
  // Starts the background spelling tick and the spelling panel's animation while the active
  // document's scan has work (the idle pass calls it; each timer stops itself once done).
  void ArmSpellingTimers();
  // Starts the hover-preview tick while some open document's preview is under way (the idle
  // pass calls it after the event that began one; the tick stops itself once none is).
  void ArmHoverPreviewTimer();
  // Sends the document window under the pointer a mouse move at the pointer's place, so that
  // it shows its proper cursor; while the user is still moving the mouse, asks the idle pass
  // to try again.
  void ResendMouseMove();

 protected:
  bool OnCloseQuery() override;
  void OnResize(TSize clientSize) override;
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnTimer(uint32_t id) override;
  void OnMessage(uint32_t message, int64_t wParam, int64_t lParam) override;
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override;
  void OnActivate(bool active) override;

 private:
  TMenuNode MainMenu_;
  std::unique_ptr<TMenuBar> MenuBar_;
  std::unique_ptr<TCommandBarBand> Band_;
  std::unique_ptr<TStatusBar> StatusBar_;
  std::unique_ptr<TDocBar> DocBar_;
  bool DocBarShown_ = false;
  bool CommandStatesStale_ = false;
  bool BandRevealed_ = false;  // the auto-hiding band is up
  bool StatusBarShown_ = true;
  std::unique_ptr<platform::TWindow> Area;
  std::array<platform::TWindow*, 2> SidePanels_{};
  std::array<int32_t, 2> SidePanelWidths_{};
  std::vector<std::unique_ptr<TDocumentFrame>> Frames;
  // Where the next document window's normal rectangle starts in the area (it steps down and
  // right for each window while others are open).
  TPoint CascadeOffset;
  TRect NextNormalBounds(bool onlyWindow);
  void BuildMenus();
  void LayoutChildren();
  TRect ClientWorkRect() const;
  TRect DocBarRect() const;
  TRect DocBarOverflowRect() const;
  bool StartupInProgress = true;
  void GlobalHotKeyPressed(int32_t command);
  std::optional<std::chrono::steady_clock::time_point> SafeguardDue;
  bool SessionEndAgreed = false;
  std::function<void()> TimerSlotHandler;
  bool SpellingTickArmed = false;
  bool SpellingAnimationArmed = false;
  bool HoverPreviewArmed = false;
  void TickHoverPreviews();
  void StopSpellingTimer(uint32_t id);
  TRect DocumentAreaRect() const;
  TRect DocumentAndPanelRect() const;
  TRect SidePanelRect(int side) const;
  TRect AutoHideHotStrip() const;
  bool BandUnwantedNow() const;
  bool HasUnsavedWork() const;
  bool AskAboutUnsavedWork();
};

// The main window while it exists; null before and after.
TMainForm* GetMainForm();

// The refresh pass: re-queries what the interface shows from the command manager. Requests
// (RefreshRequest.h) are collected and served by the main window's refresh timer or the idle
// pass.
// The caption's program part: the program's name, followed by the open project's name.
String ProgramCaption();
// The idle pass, run whenever the event queue empties (modal loops included).
void RunIdlePass();

}  // namespace qlx
