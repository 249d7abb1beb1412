// One attempt at fetching a file over HTTPS into a local file: plain http is refused, the
// server's certificate chain and name are checked (against the system's authorities and any
// extra authorities the caller names), a redirect never leads away from https, and a
// download that broke off can continue where it stopped. The retries and questions around
// attempts are the caller's.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qlx::platform {

struct THttpsRequest {
  std::string Url;
  // Files of PEM certificates trusted beside the system's authorities.
  std::vector<String> ExtraAuthorities;
  // Bytes already in the destination from an earlier attempt: the server is asked for the
  // rest, and the bytes are kept only when it sends exactly that rest of the same total.
  int64_t ResumeFrom = 0;
  int64_t ResumeTotal = -1;
  // A body longer than this is refused (and what was written removed by the caller).
  int64_t MaxBytes = int64_t(1) << 30;
  int32_t TimeoutMs = 30000;
  int32_t MaxRedirects = 5;
  std::function<void(int64_t received, int64_t total)> Progress;  // total -1 when unknown
  std::function<bool()> Cancelled;
};

enum class THttpsStatus : uint8_t {
  Complete,
  NotHttps,          // the address, or a redirect, is not https
  ConnectionFailed,  // no connection, a timeout, or the connection broke off
  CertificateError,  // the server's certificate is not trusted or does not name it
  HttpError,         // the server answered with an error status
  TooLarge,
  WriteError,
  Cancelled,
};

struct THttpsResult {
  THttpsStatus Status = THttpsStatus::ConnectionFailed;
  int32_t HttpCode = 0;
  int64_t Received = 0;  // bytes in the destination now (earlier attempts included)
  int64_t Total = -1;    // the whole body's length as the server announced it
  bool Resumed = false;  // the bytes of the earlier attempt were kept
  std::string Error;     // the system's or the server's own words
};

// Runs the attempt on the calling thread (waiting in short slices, so Cancelled is asked
// often). The destination is created (or appended to when resuming); it is left as it is after
// a failure, for the caller to keep for a retry or to delete.
THttpsResult HttpsGetToFile(const THttpsRequest& request, const String& destination);

}  // namespace qlx::platform
