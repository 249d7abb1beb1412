#include "platform/Application.h"
#include "platform/GlobalHotKeys.h"
#include "platform/HookRegistry.h"

#include "platform/EventErrors.h"
#include "platform/qt/ApplicationFilter.h"
#include "platform/qt/InputEcho.h"
#include "platform/qt/ModalRun.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QStyleHints>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string_view>

namespace qlx::platform {

namespace {
THook<std::function<void(const std::string&)>> gEventErrorHandler{"application: the handler of errors escaping an event (safe copies, then the report)", THookFiller::Program};
bool gInEventErrorHandler = false;

void ReportEventError(const std::string& message) {
  if (!gEventErrorHandler || gInEventErrorHandler) {
    std::fprintf(stderr, "Quillora: error: %s\n", message.c_str());
    return;
  }
  gInEventErrorHandler = true;
  try {
    gEventErrorHandler(message);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Quillora: error while handling an error: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "Quillora: error while handling an error\n");
  }
  gInEventErrorHandler = false;
}

// Every event passes through notify, so one try block here covers every handler, timer,
// posted task and the idle pass; the loop then goes on with the next event.
class TGuardedApplication final : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      ReportEventError(*error.what() ? error.what() : "Unknown error");
    } catch (...) {
      ReportEventError("Unknown error");
    }
    return false;
  }
};

std::unique_ptr<QApplication> gApplication;
std::unique_ptr<TApplicationFilter> gFilter;
THook<std::function<void()>> gIdleHook{"application: the idle pass", THookFiller::Program};
QMetaObject::Connection gIdleConnection;
bool gInIdleHook = false;
std::chrono::steady_clock::time_point gLastInput = std::chrono::steady_clock::now();
THook<std::function<void()>> gColorSchemeHandler{"application: the desktop's light and dark switch", THookFiller::Program};

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    // The pointer crossing into or out of a window is a move of the mouse too, the only one
    // the program hears of when it leaves for another program's window.
    case QEvent::Enter:
    case QEvent::Leave:
      return true;
    default:
      return false;
  }
}

void NotifyColorSchemeChange() {
  if (gColorSchemeHandler) gColorSchemeHandler();
}

constexpr int kIdleMarkerEvent = 1000 + 18;

void RunIdleHook() {
  // The hook may pump events itself; it must not run again inside its own run.
  if (!gIdleHook || gInIdleHook) return;
  gInIdleHook = true;
  gIdleHook();
  gInIdleHook = false;
}
}  // namespace

void TApplicationFilter::AboutToBlock() {
  if (MarkerPending || IdleDone || !gIdleHook) return;
  MarkerPending = true;
  QCoreApplication::postEvent(this, new QEvent(QEvent::Type(kIdleMarkerEvent)), Qt::LowEventPriority);
}

void TApplicationFilter::customEvent(QEvent* event) {
  if (event->type() != QEvent::Type(kIdleMarkerEvent)) return;
  MarkerPending = false;
  IdleDone = true;
  RunIdleHook();
}

bool TApplicationFilter::ReachesNewModal(QObject* watched) const {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal == ModalAtStart.data()) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return watched == static_cast<QObject*>(modal->windowHandle());
  return widget == modal || modal->isAncestorOf(widget);
}

bool TApplicationFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Type(kIdleMarkerEvent)) IdleDone = false;
  if (IsUserInput(event->type())) gLastInput = std::chrono::steady_clock::now();
  // The application object hears of a new palette once (the widgets each hear of it too).
  if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
    NotifyColorSchemeChange();
  if (Watches == 0 || ReachesNewModal(watched)) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) EscapeSeen = true;
      return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::InputMethod:
      return true;
    default:
      return QObject::eventFilter(watched, event);
  }
}

TApplicationFilter* ApplicationFilter() { return gFilter.get(); }

std::chrono::steady_clock::time_point LastInputTime() { return gLastInput; }
void NoteUserInput() { gLastInput = std::chrono::steady_clock::now(); }

void SetColorSchemeChangeHandler(std::function<void()> handler) { gColorSchemeHandler = std::move(handler); }
std::function<void()> ColorSchemeChangeHandler() { return gColorSchemeHandler.Get(); }

void StartApplication(int& argc, char** argv, ApplicationMode mode) {
  if (gApplication) return;
  if (mode == ApplicationMode::Headless) {
    // setenv, not qputenv: the platform plugin is chosen before Qt reads its own settings.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  gApplication = std::make_unique<TGuardedApplication>(argc, argv);
  gFilter = std::make_unique<TApplicationFilter>();
  gApplication->installEventFilter(gFilter.get());
  if (mode == ApplicationMode::Windowed) InstallInputEcho();
  FollowKeyboardPlace();
  gFilter->IdleWake.setSingleShot(true);
  // A pass asked for runs when its time comes, also while a caller spins the loop without
  // ever letting it wait (a long operation pumping events).
  QObject::connect(&gFilter->IdleWake, &QTimer::timeout, gFilter.get(), [] {
    gFilter->IdleDone = true;
    RunIdleHook();
  });
  gIdleConnection = QObject::connect(QAbstractEventDispatcher::instance(),
                                     &QAbstractEventDispatcher::aboutToBlock,
                                     gFilter.get(), &TApplicationFilter::AboutToBlock);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  // The desktop's light or dark choice; older toolkits only tell of it by a new palette.
  QObject::connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, gFilter.get(),
                   [](Qt::ColorScheme) { NotifyColorSchemeChange(); });
#endif
}

bool DisplayAvailable() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform && std::string_view(platform) == "offscreen")
    return false;
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

void StopApplication() {
  QObject::disconnect(gIdleConnection);
  gIdleHook = nullptr;
  gColorSchemeHandler = nullptr;
  if (gApplication && gFilter) gApplication->removeEventFilter(gFilter.get());
  RemoveInputEcho();
  RemoveGlobalHotKeys();
  gFilter.reset();
  gApplication.reset();
}

bool gLoopQuitting = false;
bool gInMessageLoop = false;
THook<std::function<void()>> gDisplayLostHandler{"application: the display lost (safe copies, then the end)",
                                                 THookFiller::Program};

// The toolkit's answer to a broken display connection is a warning and then exit() from
// inside the loop. The warning comes first, while everything still lives: the handler runs
// there and the process ends at once.
void EndAfterDisplayLost() {
  if (!gInMessageLoop) return;
  gInMessageLoop = false;
  std::fprintf(stderr, "Quillora: the display connection was lost; the modified documents' safe copies are kept\n");
  if (gDisplayLostHandler) {
    try {
      gDisplayLostHandler();
    } catch (...) {
    }
  }
  std::fflush(nullptr);
  std::_Exit(1);
}

QtMessageHandler gToolkitMessages = nullptr;

void WatchToolkitMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("connection broke"))) EndAfterDisplayLost();
  if (gToolkitMessages) gToolkitMessages(type, context, message);
}

// Any other exit() from inside the loop (another library's fatal end) ends the process before
// static objects are torn down under windows that still exist.
void EndExitFromInsideTheLoop() {
  if (!gInMessageLoop || gLoopQuitting) return;
  std::fflush(nullptr);
  std::_Exit(1);
}

int RunMessageLoop() {
  if (!gApplication) return 0;
  gLoopQuitting = false;
  static const bool registered = std::atexit(EndExitFromInsideTheLoop) == 0;
  (void)registered;
  static const QtMessageHandler previous = gToolkitMessages = qInstallMessageHandler(WatchToolkitMessages);
  (void)previous;
  QMetaObject::Connection quitting =
      QObject::connect(gApplication.get(), &QCoreApplication::aboutToQuit, [] { gLoopQuitting = true; });
  gInMessageLoop = true;
  const int result = QApplication::exec();
  gInMessageLoop = false;
  QObject::disconnect(quitting);
  return result;
}

void SetDisplayLostHandler(std::function<void()> handler) { gDisplayLostHandler = std::move(handler); }

bool MessageLoopQuitting() { return gInMessageLoop && gLoopQuitting; }

void SetEventErrorHandler(std::function<void(const std::string& message)> handler) {
  gEventErrorHandler = std::move(handler);
}

void RunGuardedAgainstErrors(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& error) {
    ReportEventError(*error.what() ? error.what() : "Unknown error");
  } catch (...) {
    ReportEventError("Unknown error");
  }
}

void QuitMessageLoop(int exitCode) {
  gLoopQuitting = true;
  QCoreApplication::exit(exitCode);
}

void SetIdleHook(std::function<void()> hook) {
  gIdleHook = std::move(hook);
  if (gFilter) gFilter->IdleDone = false;
}

std::function<void()> IdleHook() { return gIdleHook.Get(); }

bool IdlePassRequested() { return gFilter && gFilter->IdleWake.isActive(); }

void RequestIdlePassIn(std::chrono::milliseconds delay) {
  if (!gFilter) return;
  // A helper thread (a document write made in slices asks for a refresh) hands the request
  // to the program's thread: the wake timer belongs to it.
  if (QThread::currentThread() != gFilter->thread()) {
    QMetaObject::invokeMethod(gFilter.get(), [delay] { RequestIdlePassIn(delay); }, Qt::QueuedConnection);
    return;
  }
  const int wanted = int(std::clamp<std::chrono::milliseconds::rep>(delay.count(), 0, 0x7FFFFFFF));
  QTimer& wake = gFilter->IdleWake;
  if (wake.isActive() && wake.remainingTime() <= wanted) return;
  wake.start(wanted);
}

void RequestIdlePassWhenQueueEmpties() {
  if (gFilter) gFilter->IdleDone = false;
}

void PostTask(std::function<void()> task) {
  if (!gApplication) return;
  QMetaObject::invokeMethod(gApplication.get(), std::move(task), Qt::QueuedConnection);
}

bool ModalWindowOpen() { return gApplication && QApplication::activeModalWidget() != nullptr; }

bool ApplicationActive() {
  if (!gApplication) return true;
  // Offscreen runs have no desktop that hands the focus around: the program counts as active.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return true;
  return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

struct TDescriptorWatch::TState {
  std::unique_ptr<QSocketNotifier> Notifier;
};

TDescriptorWatch::TDescriptorWatch(int descriptor, std::function<void()> onReadable) : State(new TState) {
  if (!gApplication) return;
  State->Notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
  QObject::connect(State->Notifier.get(), &QSocketNotifier::activated,
                   [callback = std::move(onReadable)] { callback(); });
}

TDescriptorWatch::~TDescriptorWatch() { delete State; }

void ProcessPendingEvents() {
  if (gApplication) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitForEvents(int32_t maxMs) {
  if (!gApplication) return;
  // The timer's expiry is itself an event: it ends the wait when nothing else does.
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(std::max(0, maxMs));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

TEscapeWatch::TEscapeWatch() {
  if (!gFilter) return;
  if (gFilter->Watches++ == 0) {
    gFilter->EscapeSeen = false;
    gFilter->ModalAtStart = QApplication::activeModalWidget();
  }
}

TEscapeWatch::~TEscapeWatch() {
  if (gFilter && gFilter->Watches > 0) --gFilter->Watches;
}

bool TEscapeWatch::EscapePressed() {
  ProcessPendingEvents();
  return gFilter && gFilter->EscapeSeen;
}

}  // namespace qlx::platform
