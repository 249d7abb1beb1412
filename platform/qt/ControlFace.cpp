#include "platform/ControlFace.h"

#include "platform/Fonts.h"
#include "platform/qt/FormDialog.h"

#include <QFont>
#include <QFontDatabase>
#include <QWidget>

namespace qlx::platform {

void SetControlFace(TForm& form, const std::string& control, StringView face) {
  TFormDialog::TControl* c = form.Native().Find(control);
  if (!c || !c->Widget || face.empty()) return;
  // A face the system lacks is shown in the stand-in the document's own text gets.
  const TFontResolution resolved = ResolveFontFace(face);
  if (!resolved.Found || resolved.FaceName.empty()) return;
  const QString family = QString::fromUtf16(resolved.FaceName.data(), static_cast<qsizetype>(resolved.FaceName.size()));
  if (!QFontDatabase::hasFamily(family)) return;
  QFont font = c->Widget->font();
  font.setFamily(family);
  c->Widget->setFont(font);
}

}  // namespace qlx::platform
