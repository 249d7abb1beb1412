// The update check without its window: where the update description comes from (the
// installation's data folders name its https address, the signers' public keys and any extra
// certificate authorities: nothing is built in), fetching it with its Ed25519 signature,
// reading the releases newer than the running one, and fetching the announced package with
// its size and SHA-256 checked. A downloaded package is never run: the user installs it with
// the system's package tools.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

inline constexpr char kRunningVersionText[] = "4.3.9.3";

// a.b.c.d as a * 10^7 + b * 10^5 + c * 10^3 + d; -1 for text that is not a version.
int64_t VersionToInt(std::string_view version);
int64_t RunningVersionInt();

struct TUpdateSource {
  std::string DescriptionUrl;           // https address of the description file
  std::vector<std::string> PublicKeys;  // PEM texts of the keys that may sign it
  std::vector<String> Authorities;      // PEM files trusted beside the system's authorities
};
// The first "quillora/update.conf" of the data folders gives the address (its first line);
// "quillora/update-keys/*.pem" and "quillora/update-authorities/*.pem" of every data folder
// the keys and authorities. Nothing without an https address and at least one key.
std::optional<TUpdateSource> FindUpdateSource();

struct TUpdateRelease {
  std::string Version;
  int32_t ReleaseDate = 0;  // YYYYMMDD
  std::string Details;      // "||" already turned into line breaks
};

struct TUpdateDescription {
  std::vector<TUpdateRelease> Newer;  // releases above the running version, the newest first
  std::string BetaVersion, BetaUrl;
  // The package of the newest release: its path beside the description file, its size and
  // digest, the name the system's package tools know it by and its release page.
  std::string PackagePath, PackageSha256, PackageName, ReleasePage;
  int64_t PackageSize = -1;
  const std::string& NewestVersion() const;
  bool PackageUsable() const;
};

// Reads the description's ini text; nullopt when it is too long to be one.
std::optional<TUpdateDescription> ParseUpdateDescription(std::string_view text);
// "Version %s (released on %s)", a rule, the details and a blank line per release, newest first.
std::string UpdateEntriesText(const TUpdateDescription& description);

enum class TUpdateFetch : uint8_t { Ok, NoSource, NotFetched, NotSigned, Invalid };
// Fetches the description and its signature ("<address>.sig") into a private folder and
// accepts it only when a trusted key signed it. Without `silent`, a failed connection asks
// the download's Abort/Retry question (only the GUI thread may ask: a worker fetches silently).
// `cancelled`, asked often while it waits, gives up the fetch (NotFetched).
TUpdateFetch FetchUpdateDescription(const TUpdateSource& source, bool silent, TUpdateDescription* description,
                                    const std::function<bool()>& cancelled = {});

// The package's address: its path resolved against the description's folder; empty when the
// path leaves the https server or names a folder.
std::string PackageUrl(const TUpdateSource& source, const TUpdateDescription& description);
// True when the file has exactly the package's size and SHA-256.
bool PackageMatches(const TUpdateDescription& description, const String& file);

// One attempt at fetching the package into `destination`, continuing the bytes an earlier
// attempt left there. Runs on any thread: it asks nothing; `progress` and `cancelled` are
// called on the calling thread.
enum class TPackageDownload : uint8_t {
  Complete,   // the file is the package the signed description names
  Broken,     // the connection failed or broke off: a retry continues where it stopped
  Refused,    // not https, a certificate not trusted, or longer than announced: nothing kept
  Damaged,    // complete, but not the announced size or digest: deleted
  Cancelled,  // deleted
};
struct TPackageAttempt {
  int64_t Received = 0;  // bytes in the destination after the attempt
  int64_t Total = -1;
};
TPackageDownload DownloadUpdatePackage(const TUpdateSource& source, const TUpdateDescription& description,
                                       const String& destination, TPackageAttempt& attempt,
                                       const std::function<void(int64_t received, int64_t total)>& progress,
                                       const std::function<bool()>& cancelled);

// The monthly reminder: its option is on and 30 days passed since the last check.
bool UpdateCheckDue();
// Records today as the day of the last check.
void NoteUpdateCheckDone();

}  // namespace qlx
