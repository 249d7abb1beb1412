#include "platform/Window.h"
#include "platform/TimerCensus.h"

#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Unicode.h"
#include "platform/qt/WindowWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <cstring>

namespace qlx::platform {

namespace {

constexpr uint32_t kShortestTimer = 10;

// The window that holds the mouse capture; it loses it to another window's SetCapture.
TWindow* gCaptureOwner = nullptr;
// The timers running now, by window and the program's timer id: counted for the idle check and
// named when that check fails.
std::set<std::pair<const TWindow*, uint32_t>> gRunningWindowTimers;

// A window's backing gets its pixels at the widget's size when it is first used after a
// resize (painted, drawn into directly or scrolled), all black and all to be painted. A
// window resized several times while it is built (start-up does that to every bar) then
// allocates once, not once per step.
void FitWindowBacking(TWindowPrivate& d) {
  if (!d.Widget) return;
  const int32_t width = std::max(d.Widget->width(), 1);
  const int32_t height = std::max(d.Widget->height(), 1);
  if (d.Surface.Width() == width && d.Surface.Height() == height && d.Surface.IsAllocated()) return;
  if (d.Surface.Allocate(width, height)) d.Dirty = TRegion(d.Surface.Bounds());
}

class TPrivateMessageEvent : public QEvent {
 public:
  TPrivateMessageEvent(uint32_t message, int64_t wParam, int64_t lParam)
      : QEvent(QEvent::Type(kPrivateMessageEvent)), Message(message), WParam(wParam), LParam(lParam) {}
  uint32_t Message;
  int64_t WParam;
  int64_t LParam;
};

QString ToQString(StringView text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

String FromQString(const QString& text) {
  return String(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

TRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

TRect Intersect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  return r.IsEmpty() ? TRect{} : r;
}

TShiftState MouseShift(const QSinglePointEvent* event) {
  TShiftState state = ShiftStateFromToolkit(event->modifiers());
  if (event->buttons() & Qt::LeftButton) state |= ShiftState::Left;
  if (event->buttons() & Qt::RightButton) state |= ShiftState::Right;
  if (event->buttons() & Qt::MiddleButton) state |= ShiftState::Middle;
  return state;
}

bool ButtonOf(Qt::MouseButton button, TMouseButton& out) {
  switch (button) {
    case Qt::LeftButton: out = TMouseButton::Left; return true;
    case Qt::RightButton: out = TMouseButton::Right; return true;
    case Qt::MiddleButton: out = TMouseButton::Middle; return true;
    default: return false;
  }
}

TPoint PointOf(const QSinglePointEvent* event) {
  const QPoint p = event->position().toPoint();
  return {p.x(), p.y()};
}

Qt::CursorShape ToolkitCursor(TCursorShape shape) {
  switch (shape) {
    case TCursorShape::Arrow: return Qt::ArrowCursor;
    case TCursorShape::IBeam: return Qt::IBeamCursor;
    case TCursorShape::Wait: return Qt::WaitCursor;
    case TCursorShape::Cross: return Qt::CrossCursor;
    case TCursorShape::UpArrow: return Qt::UpArrowCursor;
    case TCursorShape::SizeAll: return Qt::SizeAllCursor;
    case TCursorShape::SizeNS: return Qt::SizeVerCursor;
    case TCursorShape::SizeWE: return Qt::SizeHorCursor;
    case TCursorShape::SizeNWSE: return Qt::SizeFDiagCursor;
    case TCursorShape::SizeNESW: return Qt::SizeBDiagCursor;
    case TCursorShape::No: return Qt::ForbiddenCursor;
    case TCursorShape::Hand: return Qt::PointingHandCursor;
    case TCursorShape::AppStarting: return Qt::BusyCursor;
    case TCursorShape::Help: return Qt::WhatsThisCursor;
    case TCursorShape::SplitV: return Qt::SplitVCursor;
    case TCursorShape::SplitH: return Qt::SplitHCursor;
    case TCursorShape::DragCopy: return Qt::DragCopyCursor;
    case TCursorShape::DragMove: return Qt::DragMoveCursor;
  }
  return Qt::ArrowCursor;
}

}  // namespace

// ---- the widget ----

namespace {

// The keys a dialog itself answers when the focused control does not take them.
bool IsDialogKey(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_F1;
}

}  // namespace

TWindowWidget::TWindowWidget(TWindow& owner, QWidget* parent, TWindowKind kind)
    : QWidget(parent), Owner(owner) {
  if (kind == TWindowKind::Popup) {
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
  } else if (kind == TWindowKind::FocusPopup) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  } else if (kind == TWindowKind::TopLevel) {
    setWindowFlags(Qt::Window);
  }
  // We paint every pixel from the backing surface.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled);
  setMouseTracking(true);
  setFocusPolicy(kind == TWindowKind::Popup ? Qt::NoFocus : Qt::StrongFocus);
}

TWindowWidget::~TWindowWidget() {
  if (gCaptureOwner == &Owner) gCaptureOwner = nullptr;
}

bool TWindowWidget::event(QEvent* event) {
  if (event->type() == QEvent::Type(kPrivateMessageEvent)) {
    const auto* message = static_cast<TPrivateMessageEvent*>(event);
    Owner.OnMessage(message->Message, message->WParam, message->LParam);
    return true;
  }
  // Tab is a key like any other for our windows, not focus navigation.
  if (event->type() == QEvent::KeyPress && Owner.Private().WantTabs) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QWidget::event(event);
}

void TWindowWidget::PaintInvalid(const TRect& area) {
  TWindowPrivate& d = Owner.Private();
  FitWindowBacking(d);
  if (!d.Surface.IsAllocated()) return;
  const TRegion toPaint = d.Dirty.Intersect(TRegion(area));
  if (toPaint.IsEmpty()) return;
  TCanvas& canvas = d.Surface.Canvas();
  canvas.SetClipRegion(toPaint);
  Owner.OnPaint(canvas, toPaint.Bounds());
  canvas.ResetClip();
  d.Dirty = d.Dirty.Subtract(toPaint);
}

void TWindowWidget::paintEvent(QPaintEvent* event) {
  TWindowPrivate& d = Owner.Private();
  PaintInvalid(FromQRect(event->rect()));
  if (!d.Surface.IsAllocated()) return;
  d.Surface.Flush();
  const QImage image(reinterpret_cast<const uchar*>(d.Surface.Row(0)), d.Surface.Width(),
                     d.Surface.Height(), qsizetype(d.Surface.Width()) * 4, QImage::Format_RGB32);
  QPainter painter(this);
  painter.drawImage(event->rect(), image, event->rect());
}

void TWindowWidget::resizeEvent(QResizeEvent*) {
  TWindowPrivate& d = Owner.Private();
  // The old pixels go now; the new ones come with the first use (FitWindowBacking).
  d.Surface.Free();
  d.Dirty = TRegion(TRect{0, 0, std::max(width(), 1), std::max(height(), 1)});
  Owner.OnResize({width(), height()});
}

void TWindowWidget::closeEvent(QCloseEvent* event) {
  if (Owner.OnCloseQuery()) event->accept();
  else event->ignore();
}

void TWindowWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) {
    const bool active = isActiveWindow();
    // A window that loses activation while it holds the mouse gives up the capture.
    if (!active && gCaptureOwner && gCaptureOwner->Private().Widget &&
        gCaptureOwner->Private().Widget->window() == window()) {
      TWindow* owner = gCaptureOwner;
      owner->ReleaseCapture();
      owner->OnCancelMode();
    }
    Owner.OnActivate(active);
  }
  // A window laid out from its texts' sizes lays itself out again when the interface font
  // changes: once the change is through, as the program measures the new font after the
  // toolkit has taken it.
  if (event->type() == QEvent::FontChange)
    PostTask([widget = QPointer<TWindowWidget>(this)] {
      if (widget) widget->Owner.OnResize({widget->width(), widget->height()});
    });
  QWidget::changeEvent(event);
}

void TWindowWidget::focusInEvent(QFocusEvent*) { Owner.OnFocus(true); }
void TWindowWidget::focusOutEvent(QFocusEvent*) { Owner.OnFocus(false); }

void TWindowWidget::mousePressEvent(QMouseEvent* event) {
  TMouseButton button;
  if (ButtonOf(event->button(), button)) Owner.OnMouseDown(button, MouseShift(event), PointOf(event));
}

void TWindowWidget::mouseReleaseEvent(QMouseEvent* event) {
  TMouseButton button;
  if (ButtonOf(event->button(), button)) Owner.OnMouseUp(button, MouseShift(event), PointOf(event));
}

void TWindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  TMouseButton button;
  if (ButtonOf(event->button(), button))
    Owner.OnDoubleClick(button, MouseShift(event) | ShiftState::Double, PointOf(event));
}

void TWindowWidget::mouseMoveEvent(QMouseEvent* event) {
  TWindowPrivate& d = Owner.Private();
  d.HoverPoint = PointOf(event);
  d.HoverShift = MouseShift(event);
  d.HoverTimer.start(kHoverTime);
  Owner.OnMouseMove(d.HoverShift, d.HoverPoint);
}

// A window of ours that lets the pointer through (a list row's hint laid over the row under
// the pointer) can still make the window system report that the pointer left the window below
// it as it appears, when the machine is slow to apply its input shape: the pointer has not
// left then, and the window below keeps its hover state (and its hint).
static bool PointerRestsUnderPassThroughWindow(const QWidget& widget) {
  const QPoint pointer = QCursor::pos();
  if (!widget.rect().contains(widget.mapFromGlobal(pointer))) return false;
  for (const QWidget* top : QApplication::topLevelWidgets())
    if (top != widget.window() && top->isVisible() && top->windowFlags().testFlag(Qt::WindowTransparentForInput) &&
        top->geometry().contains(pointer))
      return true;
  return false;
}

void TWindowWidget::leaveEvent(QEvent*) {
  if (PointerRestsUnderPassThroughWindow(*this)) return;
  Owner.Private().HoverTimer.stop();
  Owner.OnMouseLeave();
}

void TWindowWidget::wheelEvent(QWheelEvent* event) {
  const QPoint angle = event->angleDelta();
  // Qt gives eighths of a degree, 120 per notch: the same units the program counts in.
  const int32_t delta = angle.y() != 0 ? angle.y() : angle.x();
  TShiftState state = ShiftStateFromToolkit(event->modifiers());
  const QPoint p = event->position().toPoint();
  Owner.OnMouseWheel(delta, QApplication::wheelScrollLines(), state, {p.x(), p.y()});
}

void TWindowWidget::keyPressEvent(QKeyEvent* event) {
  // A window that leaves Tab to its dialog passes it on, where it moves the focus.
  if (!Owner.Private().WantTabs && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
    event->ignore();
    return;
  }
  const TMappedKey key = VirtualKeyFromToolkit(event->key(), event->modifiers(), event->nativeScanCode());
  const TShiftState state = ShiftStateFromToolkit(event->modifiers());
  if ((key.Key != 0 || key.Dead) && Owner.OnKeyDown(key, state, event->isAutoRepeat())) return;
  // Alt with a key types nothing: unhandled, it goes on up to the frame, whose menu bar
  // opens the menu of that access key (Ctrl+Alt is AltGr on some keyboards and types).
  if ((state & ShiftState::Alt) && !(state & ShiftState::Ctrl)) {
    event->ignore();
    return;
  }
  if (Owner.Private().PassDialogKeys && IsDialogKey(event->key())) {
    // Left for the form's default button, Cancel or help, as if the control were not there.
    event->ignore();
    return;
  }
  const QString text = event->text();
  for (const QChar unit : text) {
    // Delete types no character, though the toolkit reports DEL for it.
    if (unit.unicode() == 0x7F) continue;
    Owner.OnChar(char16_t(unit.unicode()));
  }
}

void TWindowWidget::keyReleaseEvent(QKeyEvent* event) {
  const TMappedKey key = VirtualKeyFromToolkit(event->key(), event->modifiers(), event->nativeScanCode());
  if (key.Key != 0) Owner.OnKeyUp(key, ShiftStateFromToolkit(event->modifiers()));
}

void TWindowWidget::inputMethodEvent(QInputMethodEvent* event) {
  const QString commit = event->commitString();
  if (!commit.isEmpty() && !Owner.OnImeCommit(FromQString(commit))) {
    for (const QChar unit : commit) Owner.OnChar(char16_t(unit.unicode()));
  }
  int32_t cursor = int32_t(event->preeditString().size());
  for (const QInputMethodEvent::Attribute& a : event->attributes())
    if (a.type == QInputMethodEvent::Cursor) cursor = a.start;
  Owner.OnImeComposition(FromQString(event->preeditString()), cursor);
  event->accept();
}

QVariant TWindowWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImCursorRectangle: return ToQRect(Owner.Impl->ImeRect);
    default: return QWidget::inputMethodQuery(query);
  }
}

void TWindowWidget::timerEvent(QTimerEvent* event) {
  for (const auto& [id, toolkitId] : Owner.Private().Timers) {
    if (toolkitId == event->timerId()) {
      Owner.OnTimer(id);
      return;
    }
  }
  QWidget::timerEvent(event);
}

// ---- the window ----

TWindow::TWindow(TWindow* parent, TWindowKind kind) : Impl(std::make_unique<TWindowPrivate>()) {
  QWidget* parentWidget = parent ? parent->Impl->Widget.data() : nullptr;
  Impl->Widget = new TWindowWidget(*this, parentWidget, kind);
  Impl->HoverTimer.setSingleShot(true);
  QObject::connect(&Impl->HoverTimer, &QTimer::timeout, Impl->Widget.data(),
                   [this] { OnMouseHover(Impl->HoverShift, Impl->HoverPoint); });
}

TWindow::~TWindow() {
  if (gCaptureOwner == this) gCaptureOwner = nullptr;
  // The toolkit stops a window's timers with its widget.
  for (const auto& timer : Impl->Timers) gRunningWindowTimers.erase({this, timer.first});
  Impl->HoverTimer.stop();
  // The widget may already be gone with a parent window destroyed first.
  delete Impl->Widget.data();
}

void TWindow::Show() { if (Impl->Widget) Impl->Widget->show(); }
void TWindow::Hide() { if (Impl->Widget) Impl->Widget->hide(); }
bool TWindow::IsVisible() const { return Impl->Widget && Impl->Widget->isVisible(); }
bool TWindow::IsShown() const { return Impl->Widget && !Impl->Widget->isHidden(); }

bool TWindow::Close() { return Impl->Widget && Impl->Widget->close(); }

void TWindow::SetCaption(StringView caption) {
  if (Impl->Widget) Impl->Widget->setWindowTitle(ToQString(caption));
}

void TWindow::SetBounds(const TRect& bounds) {
  QWidget* w = Impl->Widget;
  if (!w) return;
  // Outer size: take off what the frame adds around the client area.
  const QRect frame = w->frameGeometry();
  const int extraW = frame.width() - w->width();
  const int extraH = frame.height() - w->height();
  w->move(bounds.Left, bounds.Top);
  w->resize(std::max(bounds.Width() - extraW, 0), std::max(bounds.Height() - extraH, 0));
}

void TWindow::SetParentWindow(TWindow& parent) {
  QWidget* w = Impl->Widget;
  QWidget* to = parent.Impl->Widget;
  if (!w || !to || w->parentWidget() == to) return;
  // The toolkit hides a widget that changes its parent.
  const bool shown = !w->isHidden();
  w->setParent(to);
  if (shown) w->show();
}

TRect TWindow::Bounds() const {
  if (!Impl->Widget) return {};
  return FromQRect(Impl->Widget->isWindow() ? Impl->Widget->frameGeometry() : Impl->Widget->geometry());
}

void TWindow::SetClientSize(TSize size) {
  if (Impl->Widget) Impl->Widget->resize(std::max(size.Width, 0), std::max(size.Height, 0));
}

TSize TWindow::ClientSize() const {
  return Impl->Widget ? TSize{Impl->Widget->width(), Impl->Widget->height()} : TSize{};
}

TPoint TWindow::ClientToScreen(TPoint point) const {
  if (!Impl->Widget) return point;
  const QPoint p = Impl->Widget->mapToGlobal(QPoint(point.X, point.Y));
  return {p.x(), p.y()};
}

void TWindow::Activate() {
  if (!Impl->Widget) return;
  Impl->Widget->window()->raise();
  Impl->Widget->window()->activateWindow();
}

bool TWindow::IsActive() const { return Impl->Widget && Impl->Widget->isActiveWindow(); }
void TWindow::SetFocus() { if (Impl->Widget) Impl->Widget->setFocus(Qt::OtherFocusReason); }
bool TWindow::HasFocus() const { return Impl->Widget && Impl->Widget->hasFocus(); }
void TWindow::SetTakesFocus(bool takes) {
  if (Impl->Widget) Impl->Widget->setFocusPolicy(takes ? Qt::StrongFocus : Qt::NoFocus);
}
void TWindow::SetEnabled(bool enabled) { if (Impl->Widget) Impl->Widget->setEnabled(enabled); }
void TWindow::SetPointerPassesThrough(bool passes) {
  QWidget* w = Impl->Widget;
  if (!w) return;
  w->setAttribute(Qt::WA_TransparentForMouseEvents, passes);
  // A window of its own also needs the window system to send the pointer past it.
  if (w->isWindow()) w->setWindowFlag(Qt::WindowTransparentForInput, passes);
}

void TWindow::Invalidate() {
  if (!Impl->Widget) return;
  Impl->Dirty = TRegion(TRect{0, 0, Impl->Widget->width(), Impl->Widget->height()});
  Impl->Widget->update();
}

void TWindow::Invalidate(const TRect& rect) {
  if (!Impl->Widget) return;
  const TRect clipped = Intersect(rect, {0, 0, Impl->Widget->width(), Impl->Widget->height()});
  if (clipped.IsEmpty()) return;
  Impl->Dirty = Impl->Dirty.Union(TRegion(clipped));
  Impl->Widget->update(ToQRect(clipped));
}

void TWindow::Update() {
  if (!Impl->Widget || Impl->Dirty.IsEmpty()) return;
  const TRect area = Impl->Dirty.Bounds();
  // Painted into the backing now, even where the toolkit has nothing on screen to refresh.
  Impl->Widget->PaintInvalid(area);
  Impl->Widget->repaint(ToQRect(area));
}

void TWindow::ScrollContents(int32_t dx, int32_t dy, const TRect& area) {
  QWidget* w = Impl->Widget;
  if (!w) return;
  FitWindowBacking(*Impl);
  TSurface& s = Impl->Surface;
  const TRect client{0, 0, s.Width(), s.Height()};
  const TRect scrolled = area.IsEmpty() ? client : Intersect(area, client);
  if (scrolled.IsEmpty() || (dx == 0 && dy == 0)) return;
  TRect moved{scrolled.Left + dx, scrolled.Top + dy, scrolled.Right + dx, scrolled.Bottom + dy};
  const TRect target = Intersect(moved, scrolled);
  if (!target.IsEmpty()) {
    s.Flush();
    // Rows are copied in the direction that never reads a row already overwritten.
    const int32_t width = target.Width();
    auto copyRow = [&](int32_t y) {
      std::memmove(s.Row(y) + target.Left, s.Row(y - dy) + (target.Left - dx), size_t(width) * 4);
    };
    if (dy > 0) {
      for (int32_t y = target.Bottom - 1; y >= target.Top; --y) copyRow(y);
    } else {
      for (int32_t y = target.Top; y < target.Bottom; ++y) copyRow(y);
    }
  }
  // What was still to paint moves with the pixels; what the move uncovered must be painted.
  TRegion dirtyInside = Impl->Dirty.Intersect(TRegion(scrolled));
  TRegion dirtyOutside = Impl->Dirty.Subtract(TRegion(scrolled));
  dirtyInside.Offset(dx, dy);
  TRegion uncovered = TRegion(scrolled).Subtract(TRegion(target));
  Impl->Dirty = dirtyOutside.Union(dirtyInside.Intersect(TRegion(scrolled))).Union(uncovered);
  w->update(ToQRect(scrolled));
}

TSurface& TWindow::Backing() {
  FitWindowBacking(*Impl);
  return Impl->Surface;
}

void TWindow::ShowBackingChanges(const TRect& rect) {
  if (!Impl->Widget) return;
  const TRect clipped = Intersect(rect, {0, 0, Impl->Widget->width(), Impl->Widget->height()});
  if (!clipped.IsEmpty()) Impl->Widget->update(ToQRect(clipped));
}

void TWindow::SetCapture() {
  if (!Impl->Widget || gCaptureOwner == this) return;
  if (TWindow* previous = gCaptureOwner) {
    previous->ReleaseCapture();
    previous->OnCancelMode();
  }
  gCaptureOwner = this;
  Impl->Widget->grabMouse();
}

void TWindow::ReleaseCapture() {
  if (gCaptureOwner != this) return;
  gCaptureOwner = nullptr;
  if (Impl->Widget) Impl->Widget->releaseMouse();
}

bool TWindow::HasCapture() const { return gCaptureOwner == this; }

void TWindow::SetCursor(TCursorShape shape) {
  if (Impl->Widget) Impl->Widget->setCursor(QCursor(ToolkitCursor(shape)));
}

bool TWindow::ShowsCursor(TCursorShape shape) const {
  return Impl->Widget && Impl->Widget->cursor().shape() == ToolkitCursor(shape);
}

void TWindow::SetCursorImage(const TSurface& image, TPoint hotSpot) {
  if (!Impl->Widget || image.Width() <= 0 || image.Height() <= 0) return;
  QImage picture(image.Width(), image.Height(), QImage::Format_ARGB32);
  for (int32_t y = 0; y < image.Height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(y));
    for (int32_t x = 0; x < image.Width(); ++x) row[x] = image.Row(y)[x];
  }
  Impl->Widget->setCursor(QCursor(QPixmap::fromImage(picture), hotSpot.X, hotSpot.Y));
}

namespace {

// The hint's lines as the toolkit's plain text has them: one LF for each CR, LF or CR LF.
QString HintLines(StringView hint) {
  QString text = ToQString(hint);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// A hint of a fixed width: the toolkit wraps a tooltip only as markup, and a table of that
// width is what sets the box's width; the text itself is escaped so it stays literal.
QString WrappedHint(const QString& lines, int32_t width) {
  QString html = lines.toHtmlEscaped();
  html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  return QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>%2</td></tr></table>")
      .arg(width)
      .arg(html);
}

}  // namespace

void TWindow::SetHint(StringView hint, int32_t wrapWidth) {
  Impl->HintText = String(hint);
  if (!Impl->Widget) return;
  const QString lines = HintLines(hint);
  Impl->Widget->setToolTip(wrapWidth > 0 && !lines.isEmpty() ? WrappedHint(lines, wrapWidth) : lines);
}

String TWindow::Hint() const { return Impl->Widget ? Impl->HintText : String{}; }

void TWindow::ShowHint(TPoint at, StringView text) {
  if (!Impl->Widget) return;
  if (text.empty()) {
    QToolTip::hideText();
    return;
  }
  QToolTip::showText(Impl->Widget->mapToGlobal(QPoint(at.X, at.Y)), ToQString(text), Impl->Widget);
}

void TWindow::SetTimer(uint32_t id, uint32_t milliseconds) {
  if (!Impl->Widget) return;
  KillTimer(id);
  // Very short intervals are raised to the shortest one the program's timers expect, so that
  // a 1-ms timer coalesces instead of spinning the loop.
  const uint32_t interval = std::clamp<uint32_t>(milliseconds, kShortestTimer, 0x7FFFFFFF);
  const int toolkitId = Impl->Widget->startTimer(int(interval));
  if (toolkitId == 0) return;
  Impl->Timers[id] = toolkitId;
  gRunningWindowTimers.insert({this, id});
}

void TWindow::SetPreciseTimer(uint32_t id, uint32_t milliseconds) {
  if (!Impl->Widget) return;
  KillTimer(id);
  const uint32_t interval = std::clamp<uint32_t>(milliseconds, 1, 0x7FFFFFFF);
  const int toolkitId = Impl->Widget->startTimer(int(interval), Qt::PreciseTimer);
  if (toolkitId == 0) return;
  Impl->Timers[id] = toolkitId;
  gRunningWindowTimers.insert({this, id});
}

void TWindow::KillTimer(uint32_t id) {
  const auto it = Impl->Timers.find(id);
  if (it == Impl->Timers.end()) return;
  if (Impl->Widget) Impl->Widget->killTimer(it->second);
  Impl->Timers.erase(it);
  gRunningWindowTimers.erase({this, id});
}

bool TWindow::TimerRunning(uint32_t id) const { return Impl->Timers.count(id) != 0; }

int32_t RunningWindowTimerCount() { return static_cast<int32_t>(gRunningWindowTimers.size()); }

std::string DescribeRunningWindowTimers() {
  std::string description;
  for (const auto& [window, id] : gRunningWindowTimers) {
    if (!description.empty()) description += ", ";
    int status = 0;
    const char* mangled = typeid(*window).name();
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    description += (status == 0 && readable) ? readable : mangled;
    std::free(readable);
    description += " timer " + std::to_string(id);
  }
  return description;
}

void TWindow::PostMessage(uint32_t message, int64_t wParam, int64_t lParam) {
  if (Impl->Widget)
    QCoreApplication::postEvent(Impl->Widget.data(), new TPrivateMessageEvent(message, wParam, lParam));
}

void TWindow::SetWantTabs(bool want) { Impl->WantTabs = want; }

void TWindow::SetImeCursorRect(const TRect& rect) {
  Impl->ImeRect = rect;
  if (Impl->Widget && Impl->Widget->hasFocus())
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void TWindow::OnPaint(TCanvas& canvas, const TRect& updateRect) {
  canvas.FillRect(updateRect, 0x00FFFFFF);
}

}  // namespace qlx::platform
