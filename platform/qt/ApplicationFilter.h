// The application-wide event filter of the Qt backend: while an Esc watch is active it
// swallows user input and notes Esc presses.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace qlx::platform {

// It also runs the idle hook: when the loop is about to wait it posts itself a marker at the
// lowest priority, which arrives once the events queued before it are handled; the hook runs
// then, and not again until some other event has come (a loop that merely wakes and waits
// again is not new work).
class TApplicationFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void customEvent(QEvent* event) override;
  void AboutToBlock();

  // Input for a modal window opened during the watch (a message box the long work raises)
  // still reaches it: without that the box could never be answered.
  bool ReachesNewModal(QObject* watched) const;

  int Watches = 0;
  bool EscapeSeen = false;
  QPointer<QWidget> ModalAtStart;
  bool MarkerPending = false;
  bool IdleDone = false;
  // Wakes the loop for an idle pass some idle work asked for (RequestIdlePassIn).
  QTimer IdleWake;
};

// The installed filter, or null before StartApplication.
TApplicationFilter* ApplicationFilter();

}  // namespace qlx::platform
