#include "platform/FormStacking.h"

#include "platform/qt/FormDialog.h"

namespace qlx::platform {

void SetFormStaysOnTop(TForm& form, bool onTop) {
  QDialog& dialog = form.Native();
  const bool shown = dialog.isVisible();
  // Changing the flags of a shown window hides it; it comes back where it was.
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (shown) dialog.show();
}

bool FormStaysOnTop(TForm& form) { return form.Native().windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

}  // namespace qlx::platform
