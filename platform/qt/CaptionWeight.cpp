/*
 * Turns bold on or off for one named control by changing just the weight in a copy of its font; a
 * missing control or widget is left alone and reads as not bold.
 */
#include "platform/CaptionWeight.h"

#include "platform/qt/FormDialog.h"

#include <QFont>
#include <QWidget>

namespace qlx::platform {

void SetCaptionBold(TForm& form, const std::string& name, bool bold) {
  TFormDialog::TControl* control = form.Native().Find(name);
  if (!control || !control->Widget) return;
  QFont font = control->Widget->font();
  font.setBold(bold);
  control->Widget->setFont(font);
}

bool CaptionBold(TForm& form, const std::string& name) {
  const TFormDialog::TControl* control = form.Native().Find(name);
  return control && control->Widget && control->Widget->font().bold();
}

}  // namespace qlx::platform
