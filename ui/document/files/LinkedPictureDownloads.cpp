/*
 * Fetches a linked picture over https into a temporary file and returns its bytes. The download
 * runs on a worker thread while the caller waits, and a shared flag is how the caller tells the
 * worker to give up. The file is read and deleted only after the worker has ended.
 */
#include "ui/document/files/LinkedPictureDownloads.h"

#include "platform/Files.h"
#include "platform/HttpsDownload.h"
#include "platform/TempFiles.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <limits>
#include <thread>

namespace qlx {
namespace {

// A redirect counts against the same time limit as the picture it leads to.
constexpr int32_t kPictureRedirects = 3;

}  // namespace

std::optional<Bytes> FetchLinkedPicture(const std::string& httpsUrl, const TLinkedPictureLimits& limits,
                                        const std::vector<String>& extraAuthorities) {
  // Refused before a temporary file exists, so there is nothing to clean up.
  if (limits.MaxBytes == 0 || limits.TimeoutMs <= 0) return std::nullopt;
  const std::optional<String> destination = platform::CreateTempFile(u".pic");
  if (!destination) return std::nullopt;
  platform::THttpsRequest request;
  request.Url = httpsUrl;
  request.ExtraAuthorities = extraAuthorities;
  // Capped before the cast, as a larger unsigned limit would turn negative.
  request.MaxBytes = static_cast<int64_t>(std::min<uint64_t>(limits.MaxBytes, std::numeric_limits<int64_t>::max()));
  request.TimeoutMs = limits.TimeoutMs;
  request.MaxRedirects = kPictureRedirects;
  // The flag is shared because the task works on its own copy of the request.
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  request.Cancelled = [cancelled] { return cancelled->load(); };
  // The attempt runs beside the window's thread; the time limit holds for the whole attempt,
  // however slowly a server trickles its bytes.
  std::packaged_task<platform::THttpsResult()> task(
      [request, path = *destination] { return platform::HttpsGetToFile(request, path); });
  // The future has to be taken before the task is moved into the thread.
  std::future<platform::THttpsResult> done = task.get_future();
  std::thread worker(std::move(task));
  if (done.wait_for(std::chrono::milliseconds(limits.TimeoutMs)) != std::future_status::ready) cancelled->store(true);
  worker.join();
  const platform::THttpsResult result = done.get();
  std::optional<Bytes> bytes;
  // A download that completes just as the time runs out still counts as failed.
  if (result.Status == platform::THttpsStatus::Complete && !cancelled->load()) bytes = platform::ReadWholeFile(*destination);
  platform::DeleteFileAt(*destination);
  if (bytes && bytes->size() > limits.MaxBytes) bytes.reset();
  return bytes;
}

void InstallLinkedPictureDownloads() {
  SetLinkedPictureDownloader([](const std::string& url, const TLinkedPictureLimits& limits) {
    return FetchLinkedPicture(url, limits);
  });
}

void RemoveLinkedPictureDownloads() { SetLinkedPictureDownloader({}); }

}  // namespace qlx
