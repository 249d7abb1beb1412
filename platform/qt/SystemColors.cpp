/*
 * Looks up the program's system colours in the toolkit's palette. RoleOf pairs each colour with a
 * palette role and a fixed fallback, which SystemColor returns when no GUI application exists.
 */
#include "platform/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace qlx::platform {

namespace {

struct TRoleEntry {
  QPalette::ColorRole Role;
  TColor Fallback;  // without a desktop
};

TRoleEntry RoleOf(TSystemColor which) {
  switch (which) {
    case TSystemColor::WindowText: return {QPalette::Text, 0x000000};
    case TSystemColor::Window: return {QPalette::Base, 0xFFFFFF};
    case TSystemColor::ButtonShadow: return {QPalette::Dark, 0x808080};
    case TSystemColor::ButtonHighlight: return {QPalette::Light, 0xFFFFFF};
  }
  return {QPalette::Text, 0x000000};
}

}  // namespace

TColor SystemColor(TSystemColor which) {
  const TRoleEntry entry = RoleOf(which);
  if (!QGuiApplication::instance()) return entry.Fallback;
  // The Active group keeps the colour the same while the window is inactive.
  const QColor c = QGuiApplication::palette().color(QPalette::Active, entry.Role);
  // Red goes in the low byte: red 0x11, green 0x22, blue 0x33 give 0x332211.
  return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}

}  // namespace qlx::platform
