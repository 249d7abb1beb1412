#include "foundation/environment/DownloadFile.h"

#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/HttpsDownload.h"
#include "platform/Unicode.h"

namespace qlx {

TDownloadProgressHooks& DownloadProgressHooks() {
  static TDownloadProgressHooks hooks;
  return hooks;
}

std::string DownloadUrl(const TDownloadTarget& target) {
  // Files the program uses are never fetched in the clear, whatever scheme the caller named.
  return "https://" + target.Host + "/" + target.Path;
}

bool DownloadFile(const TDownloadTarget& target, const String& destination, const TDownloadOptions& options) {
  const bool silent = (options.Flags & DownloadFlag::Silent) != 0;
  platform::THttpsRequest request;
  request.Url = DownloadUrl(target);
  request.ExtraAuthorities = options.ExtraAuthorities;
  request.MaxBytes = options.MaxBytes;
  request.TimeoutMs = options.TimeoutMs;
  request.Cancelled = options.Cancelled;
  if (options.Flags & DownloadFlag::StatusBar) {
    request.Progress = [](int64_t received, int64_t total) {
      if (DownloadProgressHooks().StatusBarProgress) DownloadProgressHooks().StatusBarProgress(received, total);
    };
  }
  for (;;) {
    const platform::THttpsResult result = platform::HttpsGetToFile(request, destination);
    if (result.Status == platform::THttpsStatus::Complete) return true;
    // A refused certificate or an error page may pass (a captive portal, a server being
    // updated); an address that is not https or a file past the cap never will.
    const bool retryable = result.Status != platform::THttpsStatus::NotHttps &&
                           result.Status != platform::THttpsStatus::TooLarge &&
                           result.Status != platform::THttpsStatus::Cancelled;
    int answer = ModalResult::Abort;
    if (!silent && retryable) {
      answer = result.Status == platform::THttpsStatus::WriteError
                   ? MessageDlgFmtW("Error writing file \"%s\".", destination, TMsgDlgType::Error,
                                    MsgDlgButtons::Abort | MsgDlgButtons::Retry)
                   : MessageDlgFmt("Cannot connect to the remote host %s.\rIf you aren't connected to the Internet, "
                                   "please connect and click Retry.",
                                   target.Host, TMsgDlgType::Error, MsgDlgButtons::Abort | MsgDlgButtons::Retry);
    }
    if (answer != ModalResult::Retry) break;
    // The next attempt asks for the rest of the same file; a server that no longer offers
    // it sends the whole file again.
    request.ResumeFrom = result.Received;
    request.ResumeTotal = result.Total;
  }
  platform::DeleteFileAt(destination);
  return false;
}

}  // namespace qlx
