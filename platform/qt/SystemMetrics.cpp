#include "platform/SystemMetrics.h"

#include "platform/qt/WindowWidget.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>

#include <cmath>
#include <cstdlib>

namespace qlx::platform {

namespace {

// A core or GUI-only application does not count, as styles and widget fonts need QApplication.
bool HaveApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

int32_t StylePixels(QStyle::PixelMetric metric, int32_t fallback) {
  if (!HaveApplication()) return fallback;
  const int value = QApplication::style()->pixelMetric(metric);
  // A style may answer zero or less for a metric it does not have; the fallback keeps sizes
  // positive.
  return value > 0 ? value : fallback;
}

QFont PlatformRoleFont(TUIFontRole role) {
  switch (role) {
    case TUIFontRole::Caption: return QFontDatabase::systemFont(QFontDatabase::TitleFont);
    case TUIFontRole::SmallCaption: return QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    case TUIFontRole::Menu: return QApplication::font("QMenu");
    case TUIFontRole::Status: return QApplication::font("QStatusBar");
    case TUIFontRole::Message: break;
  }
  return QApplication::font();
}

// Some platforms (the off-screen one) name no face for the caption fonts: the message font's
// face stands in, at the size and weight the platform did give.
QFont RoleFont(TUIFontRole role) {
  if (!HaveApplication()) return QFont();
  QFont font = PlatformRoleFont(role);
  if (font.family().isEmpty()) {
    QFont base = QApplication::font();
    // A font holds its size in points or in pixels and reports -1 for the other, so whichever is
    // set is carried over.
    if (font.pointSizeF() > 0) base.setPointSizeF(font.pointSizeF());
    else if (font.pixelSize() > 0) base.setPixelSize(font.pixelSize());
    base.setBold(font.bold());
    font = base;
  }
  return font;
}

}  // namespace

int32_t GetSystemMetric(TSystemMetric metric) {
  QStyleHints* hints = HaveApplication() ? QGuiApplication::styleHints() : nullptr;
  switch (metric) {
    case TSystemMetric::VScrollWidth:
    case TSystemMetric::HScrollHeight: return StylePixels(QStyle::PM_ScrollBarExtent, 17);
    case TSystemMetric::DragDistance: return hints ? hints->startDragDistance() : 4;
    case TSystemMetric::DoubleClickTime: return hints ? hints->mouseDoubleClickInterval() : 500;
    // The toolkit gives the whole on-and-off cycle, the program wants one phase: 1060 becomes 530.
    // Zero, for a caret that does not blink, stays zero.
    case TSystemMetric::CaretBlinkTime: return hints ? hints->cursorFlashTime() / 2 : 530;
    case TSystemMetric::CaretWidth: return 1;
    case TSystemMetric::WheelLines: return hints ? hints->wheelScrollLines() : 3;
    case TSystemMetric::MenuCheckSize: return StylePixels(QStyle::PM_IndicatorWidth, 13);
    case TSystemMetric::IconSize: return StylePixels(QStyle::PM_LargeIconSize, 32);
    case TSystemMetric::SmallIconSize: return StylePixels(QStyle::PM_SmallIconSize, 16);
    case TSystemMetric::SmallCaptionHeight: return StylePixels(QStyle::PM_TitleBarHeight, 18);
    case TSystemMetric::HoverTime: return kHoverTime;
  }
  return 0;
}

// Each axis is tested alone and must exceed the distance: with 4, a move of (4, 4) is not yet a
// drag, but (5, 0) is.
bool IsBeyondDragDistance(TPoint start, TPoint now) {
  const int32_t distance = GetSystemMetric(TSystemMetric::DragDistance);
  return std::abs(now.X - start.X) > distance || std::abs(now.Y - start.Y) > distance;
}

TUIFont GetUIFont(TUIFontRole role) {
  const QFont font = RoleFont(role);
  TUIFont out;
  const QString family = font.family();
  out.Face.assign(reinterpret_cast<const char16_t*>(family.utf16()), size_t(family.size()));
  // A font sized in points has a pixelSize of -1, so its measured line height is used instead.
  out.Height = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
  out.Bold = font.bold();
  out.Italic = font.italic();
  return out;
}

int32_t MeasureUIFontHeight() {
  if (!HaveApplication()) return 13;
  // The full text height, ascent plus descent, which is what the design sizes' 13-pixel font
  // measures.
  const QFontMetrics metrics(QApplication::font());
  return std::max(1, metrics.height());
}

int32_t MeasureUITextWidth(StringView text) {
  // Without fonts each UTF-16 unit counts as 7 pixels, so five units measure 35.
  if (!HaveApplication()) return static_cast<int32_t>(text.size()) * 7;
  const QFontMetrics metrics(QApplication::font());
  // The length is passed because a view need not end in a zero.
  return metrics.horizontalAdvance(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

int32_t MeasureScreenPixelsPerInch() {
  const QScreen* screen = HaveApplication() ? QGuiApplication::primaryScreen() : nullptr;
  if (!screen) return 96;
  // Rounded to a whole number and kept at 1 or more, so callers can divide by it.
  return std::max(1, int32_t(std::lround(screen->logicalDotsPerInchY())));
}

}  // namespace qlx::platform
