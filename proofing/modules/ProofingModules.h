// Proofing modules: the spelling data of a language, installed into the proofing folder from
// the module server. A module is never a program: it is a manifest signed with a key the
// installation trusts, naming data archives with their sizes and SHA-256 digests; each
// archive is fetched over HTTPS, checked against the manifest before it is opened, unpacked
// by a strict extractor into a private staging folder and only then moved into place. Also
// the offer, made once per language and run, to install the modules of languages found
// without a checker.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

// Where modules come from and whom to trust, as the installation's read-only data folders
// say: "proofing-keys/*.pem" (Ed25519 public keys of the module signers), an optional
// "proofing-modules.conf" naming the server's https base address, and
// "proofing-authorities/*.pem" (certificate authorities of that server beside the system's).
struct TModuleSource {
  std::string BaseUrl;  // https://host/path/ ending in "/"
  std::vector<std::string> PublicKeys;
  std::vector<String> Authorities;
};
// The folders: the program's own share folder and "quillora" under each of the desktop's
// data folders (XDG_DATA_DIRS). nullopt when no signer key is installed: downloads are off.
std::optional<TModuleSource> FindModuleSource();
std::vector<String> ReadOnlyDataFolders();

struct TModuleArchive {
  std::string Name;  // a plain file name ending in ".zip"
  int64_t Size = 0;
  std::string Sha256;
};
struct TModuleManifest {
  int32_t Language = 0;
  std::string Module;
  std::vector<TModuleArchive> Archives;
};
// Reads the manifest text; nullopt (with the reason) for anything outside its strict form.
std::optional<TModuleManifest> ParseModuleManifest(std::string_view text, std::string* error = nullptr);

// The extractor's limits.
inline constexpr std::size_t kMaxModuleEntries = 256;
inline constexpr int64_t kMaxModuleEntrySize = int64_t(128) << 20;
inline constexpr int64_t kMaxModuleTotalSize = int64_t(512) << 20;
inline constexpr int64_t kMaxModuleArchiveSize = int64_t(256) << 20;

// Whether a name may be a file of a module: a plain name (no folder, no "..", no leading dot,
// no control characters) of one of the proofing kinds.
bool IsModuleFileName(std::string_view name);
// Unpacks every entry of the archive into the (empty, private) folder, or nothing at all:
// an archive holding a link, a device, a folder, a name outside the proofing kinds, a name
// twice, damaged data or more than the limits is refused whole.
bool ExtractModuleArchive(const String& archive, const String& folder, std::string* error = nullptr);

// Downloads, checks and installs the module of the module table's row; true when installed.
// The reason of a failure (for the user) goes to error.
bool InstallProofingModule(int32_t row, std::string* error = nullptr);

// Walks the languages found without a checker from the first not offered yet, asking for each
// that has a module whether to install it (nothing is asked while no signer's key is
// installed); true when a module was installed (the checkers were
// rescanned and spelling invalidated).
bool OfferProofingModuleDownload();
bool EveryMissingLanguageOffered();

}  // namespace qlx
