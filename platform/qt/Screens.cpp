/*
 * Answers questions about the desktop through the toolkit: the monitors, a window's outer bounds,
 * the work area it belongs to and whether the colours are dark. WorkAreaOf joins the first two,
 * matching the window's centre against the monitor list. Nothing is kept between calls, so each
 * one reads the present state.
 */
#include "platform/Screens.h"

#include "platform/Window.h"
#include "platform/qt/WindowWidget.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyleHints>
#include <QWidget>

namespace qlx::platform {

namespace {

// Right and Bottom are exclusive, so they come from the width and height: a 1920-wide screen at 0
// gives Right 1920, where QRect::right() would say 1919.
TRect R(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

std::vector<TMonitor> Monitors() {
  std::vector<TMonitor> monitors;
  if (!QGuiApplication::instance()) return monitors;
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (const QScreen* screen : QGuiApplication::screens())
    monitors.push_back({R(screen->geometry()), R(screen->availableGeometry()), screen == primary});
  return monitors;
}

TRect WindowScreenBounds(const TWindow& window) {
  const QWidget* w = const_cast<TWindow&>(window).Private().Widget;
  if (!w) return {};
  const QWidget* top = w->window();
  return R(top->frameGeometry());
}

TRect WorkAreaOf(const TWindow& window) {
  const std::vector<TMonitor> monitors = Monitors();
  // With no monitor known, an area this large keeps callers from clipping or moving anything.
  if (monitors.empty()) return {-1000000, -1000000, 1000000, 1000000};
  const TRect bounds = WindowScreenBounds(window);
  // The centre decides for a window across two monitors: from 1800 to 2200 it is 2000, on the one
  // that starts at 1920.
  const int32_t x = (bounds.Left + bounds.Right) / 2, y = (bounds.Top + bounds.Bottom) / 2;
  for (const TMonitor& monitor : monitors) {
    const TRect& m = monitor.Bounds;
    if (x >= m.Left && x < m.Right && y >= m.Top && y < m.Bottom) return monitor.WorkArea;
  }
  // A centre on no monitor, as for a window dragged mostly off screen, takes the first one.
  return monitors.front().WorkArea;
}

std::optional<TScreenEdge> AutoHideTaskbarEdge() { return std::nullopt; }

std::optional<bool> SystemDarkMode() {
  if (!QGuiApplication::instance()) return std::nullopt;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  switch (QGuiApplication::styleHints()->colorScheme()) {
    case Qt::ColorScheme::Dark: return true;
    case Qt::ColorScheme::Light: return false;
    // An unknown scheme goes on to the palette test below.
    default: break;
  }
#endif
  // Older toolkits only show it in the palette: a dark scheme draws light text on a dark
  // window.
  const QPalette palette = QGuiApplication::palette();
  return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

}  // namespace qlx::platform
