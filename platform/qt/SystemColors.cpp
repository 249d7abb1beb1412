#include "platform/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace qlx::platform {

TColor SystemColor(TSystemColor which) {
  if (!QGuiApplication::instance()) return which == TSystemColor::Window ? 0xFFFFFF : 0x000000;
  const QColor c = QGuiApplication::palette().color(
      QPalette::Active, which == TSystemColor::Window ? QPalette::Base : QPalette::Text);
  return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}

}  // namespace qlx::platform
