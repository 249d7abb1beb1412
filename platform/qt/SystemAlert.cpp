/*
 * Sounds the desktop's beep; without a widgets application it stays silent.
 */
#include "platform/SoundOutput.h"

#include <QApplication>

namespace qlx::platform {

void SystemAlertSound() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

}  // namespace qlx::platform
