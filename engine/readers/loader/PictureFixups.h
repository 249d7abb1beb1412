// The picture and shape repairs after a load: linked pictures (INCLUDEPICTURE fields) are
// replaced by the pictures they name, read from a local file or fetched over HTTPS when the
// user allows downloads, and shape properties get their defaults, a clean wrap polygon and
// a z-order numbered without gaps. Nothing here records undo.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qlx {

struct TLoadContext;
class TShape;

// "Download i&mages from the Web" (load/save option flags).
inline constexpr uint32_t kLoadSaveFlagsDownloadImages = 0x200;

// What one linked picture may cost: its size in bytes and, for a download, the time to
// fetch it.
struct TLinkedPictureLimits {
  uint64_t MaxBytes = uint64_t{64} << 20;
  int32_t TimeoutMs = 30000;
};

// Fetches an https address into memory within the limits; nullopt on any failure. The
// network layer installs it; without one no linked picture is fetched from the network.
using TLinkedPictureDownloader = std::function<std::optional<Bytes>(const std::string& httpsUrl,
                                                                   const TLinkedPictureLimits& limits)>;
void SetLinkedPictureDownloader(TLinkedPictureDownloader downloader);

// Where a reference of a linked picture leads: a local file, an https address, or nowhere
// (other schemes, plain http, a file on another host, a relative path without a folder).
struct TLinkedPictureSource {
  enum class TKind : uint8_t { Refused, LocalFile, Https } Kind = TKind::Refused;
  String Path;      // LocalFile
  std::string Url;  // Https
};
// `baseFolder` is the folder of the document, for relative references; empty when the
// document has none (loaded from memory).
TLinkedPictureSource ClassifyLinkedPicture(StringView reference, StringView baseFolder);
// The picture's bytes within the limits: a local file through the checked path (a regular
// file, no device or pipe, not larger than the limit); an https address only when
// `mayDownload` and a downloader is installed. nullopt otherwise.
std::optional<Bytes> ReadLinkedPicture(const TLinkedPictureSource& source, bool mayDownload);

void ResolveIncludePictures(TLoadContext& context);
// A stored picture that is white outside its middle third of rows: the placeholder other
// programs leave as the result of a picture they could not fetch.
bool IsBlankPlaceholderPicture(TShape& shape);

void NormalizeShapes(TLoadContext& context);

}  // namespace qlx
