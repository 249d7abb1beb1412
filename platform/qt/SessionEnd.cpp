// The session manager's request to save data, answered by the program's handler.
#include "platform/SessionEnd.h"
#include "platform/HookRegistry.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace qlx::platform {
namespace {
THook<std::function<bool(bool)>> gHandler{"desktop session end: the close question", THookFiller::Program};
QMetaObject::Connection gConnection;
}  // namespace

// Replaces the handler and drops the old connection first, so a request is never answered twice.
// The connection needs a running application, so call this after creating it; an empty handler
// just disconnects.
void SetSessionEndHandler(std::function<bool(bool)> handler) {
  gHandler = std::move(handler);
  if (gConnection) QObject::disconnect(gConnection);
  gConnection = {};
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!gHandler || !application) return;
  gConnection = QObject::connect(application, &QGuiApplication::commitDataRequest, [](QSessionManager& manager) {
    if (!gHandler) return;
    // Asking for interaction can be granted only for a while: release() hands it back once the
    // handler has asked its question, and cancel() then stops the session's end.
    const bool mayAsk = manager.allowsInteraction();
    const bool mayEnd = gHandler(mayAsk);
    if (mayAsk) manager.release();
    if (!mayEnd) manager.cancel();
  });
}

}  // namespace qlx::platform
