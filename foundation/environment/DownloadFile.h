// The program's one way of fetching a file from the network: HTTPS only (an address given
// with plain http, or with no scheme, is asked for over https; a redirect never leads back to
// http), the server's certificate checked, progress shown where the caller asks, and a
// download that broke off continued after the user chooses Retry when the server still
// offers the same file. A download that does not complete leaves no file behind.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qlx {

namespace DownloadFlag {
inline constexpr uint32_t Silent = 1;     // no questions: any failure ends the download
inline constexpr uint32_t StatusBar = 8;  // the main window's status bar shows the progress
}  // namespace DownloadFlag

struct TDownloadTarget {
  std::string Scheme;  // "https"; "http" or empty are fetched over https as well
  std::string Host;
  std::string Path;    // everything after the host's slash, query included
};

struct TDownloadOptions {
  uint32_t Flags = 0;
  // PEM certificate files trusted beside the system's authorities (a packager's own server).
  std::vector<String> ExtraAuthorities;
  int64_t MaxBytes = int64_t(1) << 30;
  // The connection's time-out: how long connecting, or waiting for the next bytes, may last.
  int32_t TimeoutMs = 30000;
  // Asked often while the attempt waits (from the thread that downloads): true gives up.
  std::function<bool()> Cancelled;
};

// The status bar's progress display, installed by the main window.
struct TDownloadProgressHooks {
  std::function<void(int64_t position, int64_t total)> StatusBarProgress;
};
TDownloadProgressHooks& DownloadProgressHooks();

// The full address the target stands for (always https).
std::string DownloadUrl(const TDownloadTarget& target);

// True when the whole body was received and written to the destination.
bool DownloadFile(const TDownloadTarget& target, const String& destination, const TDownloadOptions& options);

}  // namespace qlx
