/*
 * Lets the user pick a colour in a modal dialog that starts at the caller's colour, which is
 * overwritten only when a valid choice is accepted.
 */
#include "platform/ColorDialog.h"

#include "platform/Window.h"
#include "platform/qt/ModalRun.h"
#include "platform/qt/WindowWidget.h"

#include <QApplication>
#include <QColorDialog>

namespace qlx::platform {

bool ChooseColor(TColor& color, TWindow* owner) {
  QWidget* parent = owner && owner->Private().Widget ? owner->Private().Widget->window() : QApplication::activeWindow();
  // Red sits in the low byte: 0x00FF8000 opens as red 0, green 128, blue 255.
  const QColor start(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
  QColorDialog dialog(start, parent);
  if (RunModalDialog(dialog) != QDialog::Accepted) return false;
  const QColor chosen = dialog.selectedColor();
  if (!chosen.isValid()) return false;
  color = TColor(chosen.red()) | TColor(chosen.green()) << 8 | TColor(chosen.blue()) << 16;
  return true;
}

}  // namespace qlx::platform
