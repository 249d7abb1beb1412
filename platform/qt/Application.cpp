#include "platform/Application.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace qlx::platform {

namespace {
std::unique_ptr<QGuiApplication> gApplication;
}

void StartApplication(int& argc, char** argv, ApplicationMode mode) {
  if (gApplication) return;
  if (mode == ApplicationMode::Headless) {
    // setenv, not qputenv: the platform plugin is chosen before Qt reads its own settings.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  gApplication = std::make_unique<QGuiApplication>(argc, argv);
}

void StopApplication() { gApplication.reset(); }

int RunMessageLoop() {
  return gApplication ? QGuiApplication::exec() : 0;
}

}  // namespace qlx::platform
