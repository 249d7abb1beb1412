// The "Check for Updates" window: on Continue it fetches the signed update information,
// announces the releases newer than the running one, and on Update fetches the newest
// release's package on a worker thread, checks its size and digest and tells the user where
// it lies and which package it is. It never runs what it downloaded.
#pragma once

#include "foundation/environment/UpdateCheck.h"
#include "foundation/forms/FormBase.h"

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace qlx {

class TPollingProgressBar;
class TResourcePicture;

class TCheckUpdateForm : public TStdDlgForm {
 public:
  explicit TCheckUpdateForm(TUpdateSource source);
  ~TCheckUpdateForm() override;

  // The package's file once it was downloaded and checked (empty before).
  const String& DownloadedPackage() const { return Downloaded; }

 protected:
  void ControlClick(const std::string& name) override;
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 private:
  friend class TPollingProgressBar;
  void Arrange();
  void Continue();
  // The signed description, fetched on a worker while the contacting window stands, with the
  // connection's Retry question; nothing when the user cancelled.
  std::optional<TUpdateFetch> FetchDescription();
  void ShowReleases();
  void StartPackageDownload();
  void StartWorker();
  void PollWorker();
  void StopWorker();
  bool MayClose();

  TUpdateSource Source;
  TUpdateDescription Description;
  std::unique_ptr<TPollingProgressBar> Progress;
  std::unique_ptr<TResourcePicture> Logo;
  String PackageFile;
  String Downloaded;
  TPackageAttempt Attempt;
  std::thread Worker;
  std::atomic<bool> WorkerDone{false};
  std::atomic<bool> StopRequested{false};
  std::atomic<int64_t> Received{0};
  std::atomic<int64_t> Total{-1};
  TPackageDownload WorkerResult = TPackageDownload::Broken;
};

// Whether the installation names an update server and a key that signs its information.
bool UpdateCheckAvailable();
// Command "Check for Updates": the window, modally; the day of the check is recorded.
void RunUpdateCheck();

}  // namespace qlx
