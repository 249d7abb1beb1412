/*
 * Keeps a document window's caption strip and its minimised and maximised states, and holds the
 * pointer to the document area's host. Presses and double clicks on the strip end in
 * PressFrameButton or SetMaximized, which change the state first and then let the host, if there
 * is one, bring the other frames into line. The strip's geometry comes from CaptionRect alone, so
 * painting, hit tests and title refreshes agree, and all three do nothing while the window is
 * maximised.
 */
#include "ui/document/window/DocumentFrame.h"

#include "foundation/colors/ControlTheme.h"
#include "foundation/units/Rectangles.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/SystemColors.h"

#include <algorithm>

namespace qlx {
namespace {

// Not owned, and null without a host, so callers test it before each use.
TDocumentHost* gDocumentHost = nullptr;

constexpr TColor kTitleStripColor = 0x9C6A3A;  // a document frame's title strip (BGR)
constexpr TColor kTitleTextColor = 0xFFFFFF;
constexpr TColor kFrameButtonFace = 0xF0F0F0;
constexpr TColor kFrameButtonInk = 0x000000;
constexpr int32_t kTitleDesignHeight = 20;
// Posted to a document window by its close button.
constexpr uint32_t kFrameCloseMessage = 0x7FD;

}  // namespace

TDocumentHost* GetDocumentHost() { return gDocumentHost; }
void SetDocumentHost(TDocumentHost* host) { gDocumentHost = host; }
platform::TWindow* GetHostWindow() { return gDocumentHost ? &gDocumentHost->HostWindow() : nullptr; }

TDocumentFrame::TDocumentFrame(platform::TWindow& area, String title)
    : TWindow(&area, platform::TWindowKind::Child), TitleText(std::move(title)),
      CaptionFont(std::make_unique<TControlText>()) {
  SetHint(TitleText);
}

// Defined here because the header only forward-declares TControlText, and the unique_ptr needs the
// complete type to delete it.
TDocumentFrame::~TDocumentFrame() = default;

void TDocumentFrame::SetTitle(String title) {
  if (title == TitleText) return;
  TitleText = std::move(title);
  SetHint(TitleText);
  const TRect strip = CaptionRect();
  if (!strip.IsEmpty()) Invalidate(strip);
}

void TDocumentFrame::SetMinimized(bool minimized) {
  if (minimized == Minimized_) return;
  Minimized_ = minimized;
  if (minimized) {
    // A maximised window's bounds are not its normal ones; RestoredBounds already holds those from
    // SetMaximized and must not be overwritten.
    if (!Maximized_) RestoredBounds = Bounds();
    Hide();
    // The window that comes forward takes over the maximised state.
    if (TDocumentHost* host = GetDocumentHost(); host && Maximized_) host->PassMaximizedState(*this);
  } else {
    if (!Maximized_) SetBounds(RestoredBounds);
    Show();
  }
  if (TDocumentHost* host = GetDocumentHost()) host->SyncMaximizedFrames();
}

void TDocumentFrame::SetMaximized(bool maximized) {
  if (maximized == Maximized_) return;
  // Must be read before the host stretches the window in SyncMaximizedFrames, or the normal
  // rectangle would be lost.
  if (maximized) RestoredBounds = Bounds();
  // Restored by the user, the normal rectangle is the user's from now on.
  else NormalBoundsFollowArea = false;
  Maximized_ = maximized;
  if (!maximized) SetBounds(RestoredBounds);
  if (TDocumentHost* host = GetDocumentHost()) host->SyncMaximizedFrames();
  // Comes after the bounds are settled, so a derived window lays out its parts with the new size
  // and caption height.
  FrameChanged();
  Invalidate();
}

void TDocumentFrame::PressFrameButton(TFrameButton button) {
  switch (button) {
    case TFrameButton::Minimize:
      SetMinimized(true);
      break;
    case TFrameButton::Maximize:
      SetMaximized(!Maximized_);
      break;
    case TFrameButton::Close:
      // Closing frees this window: it runs once the click that asked for it is over.
      PostMessage(kFrameCloseMessage, 0, 0);
      break;
    case TFrameButton::None:
      break;
  }
}

int32_t TDocumentFrame::CaptionHeight() const {
  // Never taller than the client area: if 20 design pixels scale to 30 and the client is 12 high,
  // the strip is 12.
  return Maximized_ ? 0 : std::min(ClientSize().Height, ScaleDesignPixels(kTitleDesignHeight));
}

TRect TDocumentFrame::CaptionRect() const { return {0, 0, ClientSize().Width, CaptionHeight()}; }

void TDocumentFrame::PaintCaption(platform::TCanvas& canvas, const TRect& updateRect) {
  const TRect strip = CaptionRect();
  TRect touched = strip;
  if (!IntersectRectInPlace(touched, updateRect)) return;
  canvas.FillRect(strip, kTitleStripColor);
  const TRect buttons = FrameButtonRects(strip)[0];
  const int32_t margin = ScaleDesignPixels(4);
  // One margin stays free on each side of the text: with the first button at 200 and a margin of
  // 4, the title gets 192 pixels, from 4 to 196.
  const int32_t room = buttons.Left - 2 * margin;
  if (room > 0)
    CaptionFont->Draw(canvas, margin, (strip.Height() - CaptionFont->Height()) / 2, TitleText, kTitleTextColor, room,
                      true);
  PaintFrameButtons(canvas, strip, false, kFrameButtonFace, kFrameButtonInk);
}

bool TDocumentFrame::CaptionMouseDown(platform::TMouseButton button, TPoint at) {
  const TRect strip = CaptionRect();
  if (!strip.Contains(at)) return false;
  Activate();
  SetFocus();
  // Other mouse buttons only activate the window, yet still count as handled. A press beside the
  // buttons yields None, which does nothing.
  if (button == platform::TMouseButton::Left) PressFrameButton(FrameButtonAt(strip, at));
  return true;
}

// A double click on the strip (not on a button) maximises the window, as on any frame.
bool TDocumentFrame::CaptionDoubleClick(platform::TMouseButton button, TPoint at) {
  const TRect strip = CaptionRect();
  if (!strip.Contains(at)) return false;
  // The second click on a button counts as another press of it.
  if (button == platform::TMouseButton::Left && FrameButtonAt(strip, at) == TFrameButton::None) SetMaximized(true);
  else CaptionMouseDown(button, at);
  return true;
}

void TDocumentFrame::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint at) {
  if (!CaptionMouseDown(button, at)) {
    Activate();
    SetFocus();
  }
}

void TDocumentFrame::OnDoubleClick(platform::TMouseButton button, platform::TShiftState, TPoint at) {
  CaptionDoubleClick(button, at);
}

void TDocumentFrame::OnMessage(uint32_t message, int64_t, int64_t) {
  // The handler may free this window, so no member may be touched after the call.
  if (message == kFrameCloseMessage && OnCloseButton) OnCloseButton();
}

void TDocumentFrame::OnPaint(platform::TCanvas& canvas, const TRect& updateRect) {
  const TSize size = ClientSize();
  canvas.FillRect({0, 0, size.Width, size.Height}, platform::SystemColor(platform::TSystemColor::Window));
  PaintCaption(canvas, updateRect);
  // Drawn last so that the outline also runs over the caption strip.
  canvas.FrameRect({0, 0, size.Width, size.Height}, platform::SystemColor(platform::TSystemColor::ButtonShadow));
}

}  // namespace qlx
