// The Qt widget behind a TWindow: it turns Qt's events into the window's handlers and shows
// the backing surface. Tests of the backend include it to feed events to a window.
#pragma once

#include "platform/Region.h"
#include "platform/Surface.h"
#include "platform/Window.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>

namespace qlx::platform {

// The event type of private messages.
inline constexpr int kPrivateMessageEvent = 1000 + 17;

class TWindowWidget : public QWidget {
 public:
  TWindowWidget(TWindow& owner, QWidget* parent, TWindowKind kind);
  ~TWindowWidget() override;

  // Sizes the backing surface to the widget and lets the owner paint what is invalid within
  // the area into it.
  void PaintInvalid(const TRect& area);

  TWindow& Owner;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void timerEvent(QTimerEvent* event) override;
};

struct TWindowPrivate {
  QPointer<TWindowWidget> Widget;
  TSurface Surface;
  TRegion Dirty;               // client parts that OnPaint has not yet drawn
  std::map<uint32_t, int> Timers;  // our timer id -> the toolkit's
  TRect ImeRect;
  QTimer HoverTimer;           // fires when the mouse has rested
  TPoint HoverPoint;
  TShiftState HoverShift = 0;
  bool WantTabs = true;
  // Set for a window that fills a form's owner-drawn control: the keys its handlers leave
  // alone that a dialog answers (Enter, Esc, F1) go on to the form.
  bool PassDialogKeys = false;
  String HintText;             // the hint as given, before it became the toolkit's markup
};

// The hover time in milliseconds.
inline constexpr int kHoverTime = 400;

}  // namespace qlx::platform
