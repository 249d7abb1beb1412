// A document's window in the document area and what holds that area. TDocumentFrame is the
// base of the document window: its caption strip with the frame buttons and its minimised and
// maximised states. TDocumentHost is the narrow interface through which documents and their
// windows reach the window that holds the document area: the documents sit below the main
// window, which installs itself as the host when it is made; headless runs have none.
#pragma once

#include "platform/Window.h"
#include "ui/document/window/FrameButtons.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TControlText;
class TDoc;

// A document in the document area: the base of the document window, and a framed child
// that only shows where a document sits when nothing more is wanted. It knows whether its
// document has unsaved work. Its caption strip names the document and holds the minimise,
// maximise and close buttons; maximised, the window fills the document area without a strip,
// and the main window's caption and menu bar take over the name and the buttons.
class TDocumentFrame : public platform::TWindow {
 public:
  TDocumentFrame(platform::TWindow& area, String title);
  ~TDocumentFrame() override;
  const String& Title() const { return TitleText; }
  void SetTitle(String title);
  bool Minimized() const { return Minimized_; }
  void SetMinimized(bool minimized);
  bool Maximized() const { return Maximized_; }
  // Fills the document area (the normal bounds are kept for the restore), or goes back.
  void SetMaximized(bool maximized);
  std::function<bool()> HasUnsavedChanges;  // empty: nothing to lose
  // The document's file as the close question names it (empty: the caption).
  std::function<String()> FileName;
  // The close button: the document window asks to save and closes its document.
  std::function<void()> OnCloseButton;
  TRect RestoredBounds;
  bool NormalBoundsFollowArea = false;
  // Acts as a click on the button of the frame would.
  void PressFrameButton(TFrameButton button);

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnMessage(uint32_t message, int64_t wParam, int64_t lParam) override;
  // The strip above the client part (none while maximised), its painting, and its clicks: a
  // derived window paints it and hands it presses before its own work, so a click on the
  // strip never reaches what lies below.
  int32_t CaptionHeight() const;
  TRect CaptionRect() const;
  void PaintCaption(platform::TCanvas& canvas, const TRect& updateRect);
  bool CaptionMouseDown(platform::TMouseButton button, TPoint at);
  bool CaptionDoubleClick(platform::TMouseButton button, TPoint at);
  // The frame's layout changed (maximised or back): the derived window arranges its parts.
  virtual void FrameChanged() {}

 private:
  String TitleText;
  bool Minimized_ = false;
  bool Maximized_ = false;
  std::unique_ptr<TControlText> CaptionFont;
};

// What the document windows and the set of open documents ask of the window that holds the
// document area.
class TDocumentHost {
 public:
  virtual platform::TWindow& DocumentArea() = 0;
  // Takes a document window into the document area, cascaded and shown.
  virtual TDocumentFrame& AdoptDocumentFrame(std::unique_ptr<TDocumentFrame> frame) = 0;
  // Frees a document window (its document is closing).
  virtual void RemoveDocumentFrame(TDocumentFrame& frame) = 0;
  // A document window became the active one: it comes to the front, maximised when the one
  // before it was.
  virtual void FrameActivated(TDocumentFrame& frame) = 0;
  // The maximised window fills the area again; a window that leaves hands its maximised
  // state to the one that comes forward.
  virtual void SyncMaximizedFrames() = 0;
  virtual void PassMaximizedState(const TDocumentFrame& leaving) = 0;
  // The documents' order, names or states changed.
  virtual void RefreshDocBar() = 0;
  virtual bool FullScreen() = 0;
  // Closes the main window, which ends the program, unless the close query refuses.
  virtual bool CloseProgram() = 0;
  // Drops down the menu of an access key; false when no menu has it.
  virtual bool OpenMenuByAccessKey(char16_t key) = 0;

  // What the documents, dialogs and panels ask of the main window itself: the window that
  // owns their forms and menus, and its status bar: the bar's window while it shows (null
  // while hidden, as by Full Screen mode), the height its rows need then (0 while hidden),
  // its message area (0 none, 1 progress, 2 a text) and progress bar.
  virtual platform::TWindow& HostWindow() = 0;
  virtual platform::TWindow* ShownStatusBar() = 0;
  virtual int32_t ShownStatusBarHeight() = 0;
  virtual void SetStatusText(int kind, const std::string& text) = 0;
  virtual const std::string& StatusText() = 0;
  virtual void SetStatusProgress(int32_t position, int32_t minimum, int32_t maximum) = 0;
  // Paints the status bar now, inside a long run that gives the event loop no turn.
  virtual void PaintStatusBarNow() = 0;
  // The documents chosen in the document bar (Shift- and Ctrl-clicks), in its order.
  virtual std::vector<TDoc*> DocBarSelection() = 0;
  // Builds the toolbars again from the current settings and places the window's parts.
  virtual void ApplyToolbarLayout() = 0;
  // Opens the drop-down of the toolbar item that shows the command; false when the band is
  // hidden or no shown toolbar carries it. The command's drop-down menu at a screen point.
  virtual bool OpenBandDropDown(int32_t command) = 0;
  virtual void ShowCommandDropDownMenu(int32_t command, TPoint screenPoint) = 0;
  // The Control Boards docked at the left and right edges of the documents' area, each with
  // its width. Not owned; null takes a board away.
  virtual void DockSidePanels(platform::TWindow* left, int32_t leftWidth, platform::TWindow* right,
                              int32_t rightWidth) = 0;

 protected:
  ~TDocumentHost() = default;
};

// The host while the main window exists; null before and after, and in headless runs.
TDocumentHost* GetDocumentHost();
void SetDocumentHost(TDocumentHost* host);
// The host's own window (the main window), the owner of forms and menus; null without a host.
platform::TWindow* GetHostWindow();

}  // namespace qlx
