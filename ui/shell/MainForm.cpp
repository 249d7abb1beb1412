/*
 * Holds the program's main window and the document frames inside its workspace, and runs the
 * refresh pass that keeps the caption in step with the active document. Frames belong to the
 * form's list, are children of the workspace, and are placed by the cascade and tile commands
 * while they are not minimized. Code that changes visible state calls RequestUIUpdate, which only
 * sets a flag; the refresh timer or the idle pass later runs UpdateUI once for however many
 * requests came in. Closing the window and ending the desktop session share one series of
 * questions about unsaved work. One form at a time is reachable through GetMainForm, from its
 * constructor until its destructor.
 */
#include "ui/shell/MainForm.h"

#include "engine/model/Doc.h"
#include "foundation/MessageDialogs.h"
#include "foundation/Scaling.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/SessionEnd.h"
#include "platform/SystemColors.h"
#include "platform/Unicode.h"
#include "ui/shell/CommandManager.h"
#include "ui/shell/HotKeyManager.h"
#include "ui/shell/ShellCommands.h"
#include "ui/shell/MdiLayout.h"

#include <algorithm>

namespace qlx {
namespace {

TMainForm* gMainForm = nullptr;
bool gUpdateRequested = false;
// Set while UpdateUI runs, so a call made from inside the pass returns at once instead of
// recursing.
bool gInRefresh = false;
uint64_t gRefreshCount = 0;

constexpr TColor kWorkspaceColor = 0x808080;   // the application workspace behind documents
constexpr TColor kStatusColor = 0xF0F0F0;
constexpr TColor kTitleStripColor = 0x9C6A3A;  // a document frame's title strip (BGR)
constexpr int32_t kStatusDesignHeight = 22;
constexpr int32_t kTitleDesignHeight = 20;
constexpr int32_t kCascadeDesignStep = 24;

constexpr const char* kSaveChangesQuestion = "Save changes to \"%s\"?";
constexpr const char* kCannotSaveYet =
    "\"%s\" has unsaved changes that this version cannot save. The program stays open so that they are not lost.";

// The application workspace behind the document windows.
class TWorkspace final : public platform::TWindow {
 public:
  explicit TWorkspace(platform::TWindow& frame) : TWindow(&frame, platform::TWindowKind::Child) {}

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect&) override {
    const TSize size = ClientSize();
    canvas.FillRect({0, 0, size.Width, size.Height}, kWorkspaceColor);
  }
};

}  // namespace

TDocumentFrame::TDocumentFrame(platform::TWindow& area, String title)
    : TWindow(&area, platform::TWindowKind::Child), TitleText(std::move(title)) {
  // Reads the member, because the title parameter was already moved from in the initialiser list.
  SetHint(TitleText);
}

void TDocumentFrame::SetMinimized(bool minimized) {
  // A repeated call must stop here: minimizing twice would overwrite RestoredBounds with the
  // bounds of a hidden frame.
  if (minimized == Minimized_) return;
  Minimized_ = minimized;
  if (minimized) {
    RestoredBounds = Bounds();
    Hide();
  } else {
    // The bounds are set before the frame is shown, so it appears at its old place without a
    // visible jump.
    SetBounds(RestoredBounds);
    Show();
  }
}

void TDocumentFrame::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  canvas.FillRect({0, 0, size.Width, size.Height}, platform::SystemColor(platform::TSystemColor::Window));
  // The strip and the border are painted over the full background fill, so the order of these
  // calls matters.
  canvas.FillRect({0, 0, size.Width, ScaleDesignPixels(kTitleDesignHeight)}, kTitleStripColor);
  canvas.FrameRect({0, 0, size.Width, size.Height}, platform::SystemColor(platform::TSystemColor::ButtonShadow));
}

TMainForm::TMainForm() : TWindow(nullptr, platform::TWindowKind::TopLevel) {
  gMainForm = this;
  SetCaption(kApplicationTitle);
  const int32_t minimum = ScaleDesignPixels(kMainMinimumDesignSize);
  platform::SetMinimumClientSize(*this, {minimum, minimum});
  SetClientSize({ScaleDesignPixels(kMainDesignClientSize.Width), ScaleDesignPixels(kMainDesignClientSize.Height)});
  // The frames are created as children of this window, so it must exist before the first document
  // frame is added.
  Area = std::make_unique<TWorkspace>(*this);
  Area->SetBounds(DocumentAreaRect());
  Area->Show();
  SetTimer(MainTimer::Refresh, MainTimer::kRefreshInterval);
  SetTimer(MainTimer::Periodic, MainTimer::kPeriodicInterval);
  platform::SetIdleHook(RunIdlePass);
  // The handler captures this form, which is why the destructor has to remove it.
  platform::SetSessionEndHandler([this](bool mayAsk) { return QueryEndSession(mayAsk); });
}

TMainForm::~TMainForm() {
  // Both hooks go first, so that neither can reach a form that is partly destroyed. The frames
  // then go before the workspace that is their parent.
  platform::SetSessionEndHandler({});
  platform::SetIdleHook({});
  Frames.clear();
  Area.reset();
  if (gMainForm == this) gMainForm = nullptr;
}

TMainForm* GetMainForm() { return gMainForm; }

TRect TMainForm::DocumentAreaRect() const {
  const TSize size = ClientSize();
  // The status strip takes the bottom of the client area. With a strip of 22 pixels, a client
  // height of 600 gives a bottom of 578; a height below 22 gives 0 rather than a negative one.
  return {0, 0, size.Width, std::max(0, size.Height - ScaleDesignPixels(kStatusDesignHeight))};
}

TDocumentFrame& TMainForm::AddDocumentFrame(String title) {
  return AdoptDocumentFrame(std::make_unique<TDocumentFrame>(*Area, std::move(title)));
}

// Takes ownership of the frame. The returned reference stays valid when the list grows, as the
// list holds pointers, and ends when RemoveDocumentFrame destroys the frame.
TDocumentFrame& TMainForm::AdoptDocumentFrame(std::unique_ptr<TDocumentFrame> frame) {
  Frames.push_back(std::move(frame));
  // Placing comes before showing, so the new frame first appears at its cascaded position. This
  // also moves every other frame that is not minimized.
  Cascade();
  Frames.back()->Show();
  RequestUIUpdate();
  return *Frames.back();
}

// Destroys the frame, so the caller's reference is dead afterwards. A frame that is not in the
// list is left alone.
void TMainForm::RemoveDocumentFrame(TDocumentFrame& frame) {
  auto it = std::find_if(Frames.begin(), Frames.end(), [&](const auto& f) { return f.get() == &frame; });
  if (it == Frames.end()) return;
  // The frame is taken out of the list before it is destroyed, so code that runs during its
  // destruction does not find it among the frames.
  std::unique_ptr<TDocumentFrame> leaving = std::move(*it);
  Frames.erase(it);
  leaving.reset();
  RequestUIUpdate();
}

void TMainForm::Cascade() {
  std::vector<TDocumentFrame*> shown;
  for (auto& frame : Frames)
    if (!frame->Minimized()) shown.push_back(frame.get());
  const TSize size = Area->ClientSize();
  const auto rects = CascadeRects({0, 0, size.Width, size.Height}, static_cast<int32_t>(shown.size()),
                                  ScaleDesignPixels(kCascadeDesignStep));
  // The loop counts rectangles, not frames, so it relies on CascadeRects returning no more than
  // the number asked for. Tile relies on the same of TileRects.
  for (size_t i = 0; i < rects.size(); ++i) shown[i]->SetBounds(rects[i]);
}

void TMainForm::Tile(bool horizontal) {
  std::vector<TDocumentFrame*> shown;
  for (auto& frame : Frames)
    if (!frame->Minimized()) shown.push_back(frame.get());
  const TSize size = Area->ClientSize();
  const auto rects = TileRects({0, 0, size.Width, size.Height}, static_cast<int32_t>(shown.size()),
                               horizontal ? TTileKind::Horizontal : TTileKind::Vertical);
  for (size_t i = 0; i < rects.size(); ++i) shown[i]->SetBounds(rects[i]);
}

void TMainForm::MinimizeAll() {
  for (auto& frame : Frames) frame->SetMinimized(true);
}

void TMainForm::RestoreAll() {
  // Restores every minimized frame, including one that was minimized on its own and not by
  // MinimizeAll.
  for (auto& frame : Frames) frame->SetMinimized(false);
}

void TMainForm::SetFullScreen(bool on) {
  platform::SetFrameState(*this, on ? platform::TFrameState::FullScreen : platform::TFrameState::Normal);
  RequestUIUpdate();
}

bool TMainForm::CloseProgram() { return Close(); }

bool TMainForm::HasUnsavedWork() const {
  // HasUnsavedChanges is an optional callback; a frame without one counts as having nothing to
  // save.
  for (const auto& frame : Frames)
    if (frame->HasUnsavedChanges && frame->HasUnsavedChanges()) return true;
  return false;
}

bool TMainForm::QueryEndSession(bool mayAsk) {
  // When questions are not allowed, any unsaved work refuses the end of the session outright.
  if (HasUnsavedWork() && (!mayAsk || !AskAboutUnsavedWork())) return false;
  // Remembered so that the close that follows does not ask the same questions again in
  // OnCloseQuery.
  SessionEndAgreed = true;
  return true;
}

// Full screen is left before the settings are saved.
bool TMainForm::OnCloseQuery() {
  if (!SessionEndAgreed && !AskAboutUnsavedWork()) return false;
  if (FullScreen()) SetFullScreen(false);
  return true;
}

// Every document with unsaved work is asked about, the last opened first; one refusal keeps
// the program open.
bool TMainForm::AskAboutUnsavedWork() {
  for (auto it = Frames.rbegin(); it != Frames.rend(); ++it) {
    TDocumentFrame& frame = **it;
    if (!frame.HasUnsavedChanges || !frame.HasUnsavedChanges()) continue;
    const int answer = MessageDlgFmtW(kSaveChangesQuestion, frame.Title(), TMsgDlgType::Confirm,
                                      MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Cancel);
    // No gives up this document's changes and goes on to the next frame, so the program closes
    // only after each question was answered with No.
    if (answer == ModalResult::No) continue;
    if (answer == ModalResult::Yes)
      MessageDlgFmtW(kCannotSaveYet, frame.Title(), TMsgDlgType::Warning, MsgDlgButtons::OK);
    // Cancel comes here directly and Yes after the warning; both keep the program open, and the
    // remaining frames are not asked about.
    return false;
  }
  return true;
}

void TMainForm::OnResize(TSize) {
  // A resize can arrive while the constructor is still setting the size, before the workspace
  // exists.
  if (Area) Area->SetBounds(DocumentAreaRect());
  Invalidate();
}

void TMainForm::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  const TRect area = DocumentAreaRect();
  canvas.FillRect(area, kWorkspaceColor);
  canvas.FillRect({0, area.Bottom, size.Width, size.Height}, kStatusColor);
  // Drawn last, as the status fill starts on this same row and would cover the line.
  canvas.DrawLine({0, area.Bottom}, {size.Width, area.Bottom},
                  platform::SystemColor(platform::TSystemColor::ButtonShadow));
}

void TMainForm::OnTimer(uint32_t id) {
  if (StartupInProgress) return;
  if (id == MainTimer::Refresh && gUpdateRequested) UpdateUI();
}

void TMainForm::OnMessage(uint32_t message, int64_t, int64_t) {
  // StartShell posts this message, so it is handled once messages are being processed. Until then
  // the timer does no refresh.
  if (message != WM_AFTERSTARTUP) return;
  StartupInProgress = false;
  if (AfterStartup) AfterStartup();
  RequestUIUpdate();
}

// Keys no control handled come here: Esc leaves Full Screen first, the rest goes to the
// hot keys.
bool TMainForm::OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool) {
  if (key.Key == platform::Vk::Escape && FullScreen()) {
    // Goes through the command rather than calling SetFullScreen, so Esc takes the same path as
    // the menu or a hot key.
    ExecuteCommand(Cmd::FullScreen);
    return true;
  }
  THotKeyManager* hotKeys = GetHotKeyManager();
  return hotKeys && hotKeys->HandleKey(shift, key);
}

void TMainForm::OnActivate(bool active) {
  // A chord begun before the user went elsewhere does not complete on return.
  if (!active)
    if (THotKeyManager* hotKeys = GetHotKeyManager()) hotKeys->ForgetPendingChord();
  RequestUIUpdate();
}

void RequestUIUpdate() { gUpdateRequested = true; }
bool UIUpdateRequested() { return gUpdateRequested; }
uint64_t RefreshPassCount() { return gRefreshCount; }

void UpdateUI() {
  if (gInRefresh) return;
  gInRefresh = true;
  // Cleared before the work, so a request made during the pass survives and brings another pass.
  gUpdateRequested = false;
  ++gRefreshCount;
  if (TMainForm* form = GetMainForm()) {
    // The caption follows the state: the active document's file name, marked while it has
    // unsaved changes; the bars that show command states come with the menus.
    String caption = kApplicationTitle;
    if (const TDoc* doc = GetCommandTargetDoc()) {
      // For "/home/letters/a.txt" the last slash is at 13, so the name is "a.txt". With unsaved
      // changes the caption becomes "a.txt * - " followed by the application title. A name without
      // a slash is used whole.
      const size_t slash = doc->FileName.find_last_of(u'/');
      String name = slash == String::npos ? doc->FileName : doc->FileName.substr(slash + 1);
      if (doc->Modified()) name += u" *";
      caption = name + u" - " + caption;
    }
    form->SetCaption(caption);
  }
  gInRefresh = false;
}

// The work the program does whenever it has nothing else to do: the refresh pass when one
// was requested, then one message box that was deferred until no box was open.
void RunIdlePass() {
  TMainForm* form = GetMainForm();
  // Nothing runs during start-up, so queued message boxes also wait until it has finished.
  if (!form || !form->StartupFinished()) return;
  if (gUpdateRequested) UpdateUI();
  ShowNextQueuedMessageDlg();
}

}  // namespace qlx
