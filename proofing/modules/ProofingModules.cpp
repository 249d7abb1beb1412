/*
 * Downloads a language's spelling data, checks it and puts it into the proofing folder, after
 * asking the user. OfferProofingModuleDownload walks the shared list of missing languages and
 * calls InstallProofingModule, which needs a signer's key and a base address from
 * FindModuleSource. The data pass through one staging folder in a fixed order: signature over the
 * raw manifest, parsing, archive size and digest, unpacking, language check, and last the move
 * into place. A failing step stops the install with a reason for the user, and the staging folder
 * is deleted on return.
 */
#include "proofing/modules/ProofingModules.h"

#include "foundation/environment/DownloadFile.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/packages/UnpackedZip.h"
#include "foundation/settings/IniFile.h"
#include "foundation/text/LangManager.h"
#include "platform/DirectoryWalk.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "platform/Signatures.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"
#include "proofing/ProofingServices.h"
#include "proofing/spelling/SpellcheckManager.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>

namespace qlx {

namespace {

constexpr uint8_t kModuleOfferMessage = 40;
constexpr const char* kManifestHeader = "Quillora proofing module 1";
constexpr const char* kDefaultModuleServer = "https://www.quillora.org/download/spellcheck/";
constexpr int64_t kMaxManifestSize = 64 * 1024;
constexpr std::size_t kMaxManifestArchives = 16;
// Lower case, because EndsWithIgnoringCase folds the name but not the ending it is compared with.
constexpr const char* kModuleKinds[] = {".qsc", ".zlx", ".tlx", ".aff", ".dic", ".hyph", ".thes", ".txt"};

// Set while an offer is on screen or installing, so that a call arriving meanwhile returns at once
// instead of asking a second time.
bool gOfferRunning = false;

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  for (std::size_t i = 0; i < ending.size(); ++i) {
    const char a = text[text.size() - ending.size() + i];
    if (char(std::tolower(static_cast<unsigned char>(a))) != ending[i]) return false;
  }
  return true;
}

// A SHA-256 digest is 32 bytes, hence 64 digits. Upper-case digits are refused, since the digest
// is later compared as text with the one computed from the file.
bool IsLowerHexDigest(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Regular files only: a link in a trust folder is not followed.
std::vector<String> FilesOfKind(const String& folder, const char16_t* mask) {
  std::vector<String> found;
  for (const platform::TDirEntry& entry : platform::ListFolder(folder, mask, platform::DotFiles::Skip))
    if (entry.Kind == platform::EntryKind::File) found.push_back(folder + entry.Name);
  return found;
}

std::string FirstLineOf(const std::string& text) {
  std::string line = text.substr(0, text.find_first_of("\r\n"));
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
  return line;
}

// "https://host/path": the host and the path after its slash, ending in "/".
bool SplitHttpsBase(const std::string& base, std::string& host, std::string& path) {
  constexpr std::string_view kScheme = "https://";
  if (base.compare(0, kScheme.size(), kScheme) != 0) return false;
  const std::string rest = base.substr(kScheme.size());
  const std::size_t slash = rest.find('/');
  host = rest.substr(0, slash);
  path = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
  if (!path.empty() && path.back() != '/') path += '/';
  // An "@" is refused because what stands before it in an address is a user name, not the host.
  return !host.empty() && host.find_first_of(" \t\\@") == std::string::npos;
}

String StagingPathFor(const String& folder, const std::string& name) { return folder + platform::Utf8ToUtf16(name); }

// Moves the staged files into the proofing folder. A user dictionary of the same name stays:
// it holds the user's own words.
bool MoveStagedFiles(const String& staging, const std::vector<std::string>& names, std::string* error) {
  const String target = ProofingFolder();
  if (!platform::CreateDirectories(target)) {
    if (error) *error = "the proofing folder cannot be created";
    return false;
  }
  for (const std::string& name : names) {
    const String destination = target + platform::Utf8ToUtf16(name);
    // The staged copy that is passed over stays behind and goes when the caller deletes the
    // staging folder.
    if (EndsWithIgnoringCase(name, ".tlx") && platform::FileExists(destination)) continue;
    if (!platform::MoveFileTo(StagingPathFor(staging, name), destination, platform::ExistingTarget::Replace)) {
      if (error) *error = "\"" + name + "\" cannot be written into the proofing folder";
      return false;
    }
  }
  return true;
}

// The settings files the module brings must be checkers of the manifest's language, naming
// only plain files of the module kinds.
bool StagedSettingsFit(const String& staging, const std::vector<std::string>& names, int32_t language, std::string* error) {
  for (const std::string& name : names) {
    if (!EndsWithIgnoringCase(name, ".qsc")) continue;
    TIniFile ini(StagingPathFor(staging, name), true, TIniFile::Mode::Read);
    ini.OpenKey("General");
    // Both ids go through SpellingLanguageKey, so ids that share a key count as one language.
    if (SpellingLanguageKey(ini.ReadInteger("Language", INT32_MIN, INT32_MAX, 0)) != SpellingLanguageKey(language)) {
      if (error) *error = "\"" + name + "\" is not a checker of the module's language";
      return false;
    }
  }
  return true;
}

void RescanAfterInstall() {
  TSpellcheckManager& manager = GetSpellcheckManager();
  // The checkers are rescanned first, so that text spelled again after the invalidation meets the
  // new ones.
  manager.RescanSpellcheckers();
  manager.InvalidateSpelling();
}

}  // namespace

// The order counts: FindModuleSource takes its configuration from the first folder that has one.
// The program's own folder comes before the entries of XDG_DATA_DIRS, which keep their order.
std::vector<String> ReadOnlyDataFolders() {
  std::vector<String> folders;
  // The program's own share folder: the one its shipped lexicons lie in.
  String lexicons = ProgramLexiconFolder();
  if (!lexicons.empty()) {
    // With the end slash left on, the cut would give the lexicon folder itself rather than its
    // parent: "/a/share/lexicons/" must become "/a/share/".
    if (lexicons.back() == u'/') lexicons.pop_back();
    const std::size_t cut = lexicons.rfind(u'/');
    if (cut != String::npos) folders.push_back(lexicons.substr(0, cut + 1));
  }
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  // An empty variable counts as unset, and both cases fall back to the two default folders of the
  // XDG base directory specification.
  std::string list = dirs && *dirs ? dirs : "/usr/local/share/:/usr/share/";
  std::stringstream stream(list);
  for (std::string dir; std::getline(stream, dir, ':');) {
    if (dir.empty() || dir.front() != '/') continue;
    if (dir.back() != '/') dir += '/';
    folders.push_back(platform::Utf8ToUtf16(dir) + u"quillora/");
  }
  return folders;
}

// Keys and authorities are gathered from all the folders, while the base address comes from one
// configuration file or else the built-in default.
std::optional<TModuleSource> FindModuleSource() {
  TModuleSource source;
  source.BaseUrl = kDefaultModuleServer;
  for (const String& folder : ReadOnlyDataFolders()) {
    for (const String& file : FilesOfKind(folder + u"proofing-keys/", u"*.pem"))
      if (auto text = platform::ReadWholeFile(file); text && text->size() < 16 * 1024) source.PublicKeys.emplace_back(text->begin(), text->end());
    for (const String& file : FilesOfKind(folder + u"proofing-authorities/", u"*.pem")) source.Authorities.push_back(file);
  }
  // The first configuration found wins, as the first folder is the most specific.
  for (const String& folder : ReadOnlyDataFolders()) {
    if (auto text = platform::ReadWholeFile(folder + u"proofing-modules.conf")) {
      source.BaseUrl = FirstLineOf(std::string(text->begin(), text->end()));
      if (!source.BaseUrl.empty() && source.BaseUrl.back() != '/') source.BaseUrl += '/';
      break;
    }
  }
  if (source.PublicKeys.empty()) return std::nullopt;
  return source;
}

// Reads the text line by line, each being a keyword and its fields. A minimal manifest is the
// header, "language 1031", "module de" and one "archive" line with name, size and digest. Blank
// lines are skipped, and a repeated language or module line replaces the earlier value.
std::optional<TModuleManifest> ParseModuleManifest(std::string_view text, std::string* error) {
  auto refuse = [&](const std::string& why) -> std::optional<TModuleManifest> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (text.size() > std::size_t(kMaxManifestSize)) return refuse("the manifest is too long");
  std::istringstream lines{std::string(text)};
  std::string line;
  if (!std::getline(lines, line) || line != kManifestHeader) return refuse("the manifest's first line is not its header");
  TModuleManifest manifest;
  std::set<std::string> names;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    if (keyword == "language") {
      if (!(words >> manifest.Language) || manifest.Language <= 0 || manifest.Language > 0xFFFF) return refuse("a bad language line");
    } else if (keyword == "module") {
      // A bare "module" leaves the name as it was; if none was set, the completeness test after
      // the loop refuses.
      words >> manifest.Module;
    } else if (keyword == "archive") {
      TModuleArchive archive;
      if (!(words >> archive.Name >> archive.Size >> archive.Sha256)) return refuse("a bad archive line");
      // The name becomes part of both the download address and a path in the staging folder, hence
      // no slashes. The duplicate test stands last, so a name enters the set once the other tests
      // have passed.
      if (!EndsWithIgnoringCase(archive.Name, ".zip") || archive.Name.find_first_of("/\\") != std::string::npos ||
          archive.Name.front() == '.' || archive.Size <= 0 || archive.Size > kMaxModuleArchiveSize ||
          !IsLowerHexDigest(archive.Sha256) || !names.insert(archive.Name).second)
        return refuse("archive \"" + archive.Name + "\" is not listed in the manifest's form");
      manifest.Archives.push_back(std::move(archive));
      // Tested after the push: 16 archives pass, the 17th refuses.
      if (manifest.Archives.size() > kMaxManifestArchives) return refuse("too many archives");
    } else {
      return refuse("an unknown line \"" + keyword + "\"");
    }
    std::string rest;
    if (words >> rest) return refuse("a line with more than its fields");
  }
  if (manifest.Language == 0 || manifest.Module.empty() || manifest.Archives.empty()) return refuse("the manifest is incomplete");
  return manifest;
}

// The length is counted in bytes of UTF-8 and must not exceed 128. "de.AFF" passes, "de.exe" and
// ".dic" do not: the first has no known ending, the second begins with a dot.
bool IsModuleFileName(std::string_view name) {
  if (name.empty() || name.size() > 128 || name.front() == '.' || name.find("..") != std::string_view::npos) return false;
  // The cast matters where char is signed: bytes of non-ASCII letters would be negative there and
  // count as control characters.
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 32 || c == '/' || c == '\\' || c == 127 || c == ':') return false;
  return std::any_of(std::begin(kModuleKinds), std::end(kModuleKinds),
                     [&](const char* kind) { return EndsWithIgnoringCase(name, kind); });
}

// Runs twice over the entries. The first pass judges names, types and sizes from the directory, so
// a refusal there comes before anything is written. The second reads and writes; if it fails, the
// files already unpacked are left to the caller's cleanup.
bool ExtractModuleArchive(const String& archive, const String& folder, std::string* error) {
  auto refuse = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  TUnpackedZip zip(archive, String());
  if (!zip.DirectoryComplete() || zip.LeftOut() > 0) return refuse("the archive holds entries that are not plain files");
  const std::vector<TZipEntry>& entries = zip.Entries();
  if (entries.empty() || entries.size() > kMaxModuleEntries) return refuse("the archive holds no files or too many");
  int64_t total = 0;
  std::set<String> seen;
  for (const TZipEntry& entry : entries) {
    const std::string name = platform::Utf16ToUtf8(entry.Name);
    if (!IsModuleFileName(name)) return refuse("\"" + name + "\" is no file of a proofing module");
    // A Unix entry must be a regular file: no link, device, pipe or folder.
    if (entry.UnixMode != 0 && (entry.UnixMode & 0xF000) != 0x8000) return refuse("\"" + name + "\" is not a plain file");
    // Names are compared in lower case, so "De.dic" and "de.dic" collide even on a file system
    // that would keep both.
    if (!seen.insert(platform::ToLower(entry.Name)).second) return refuse("\"" + name + "\" is in the archive twice");
    if (entry.UncompressedSize > kMaxModuleEntrySize) return refuse("\"" + name + "\" is too large");
    // Five entries of 110 MiB each stay under the 128 MiB limit, but the fifth brings the total to
    // 550 MiB and over the 512 MiB allowed.
    total += entry.UncompressedSize;
    if (total > kMaxModuleTotalSize) return refuse("the archive unpacks to more than allowed");
  }
  for (const TZipEntry& entry : entries) {
    const std::optional<Bytes> data = TUnpackedZip::Read(entry);
    const String target = folder + entry.Name;
    if (!data) return refuse("\"" + platform::Utf16ToUtf8(entry.Name) + "\" is damaged");
    // The staging folder is private and starts empty; names are unique (checked above).
    const std::string_view bytes(reinterpret_cast<const char*>(data->data()), data->size());
    // The set above covers one archive; the existence test also catches a name that an earlier
    // archive of the same module has unpacked into this folder.
    if (platform::FileExists(target) || !platform::ReplaceFileAtomically(target, bytes))
      return refuse("\"" + platform::Utf16ToUtf8(entry.Name) + "\" cannot be unpacked");
  }
  return true;
}

bool InstallProofingModule(int32_t row, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const std::optional<TModuleSource> source = FindModuleSource();
  if (!source) return fail("no trusted signing key for proofing modules is installed");
  std::string host, basePath;
  if (!SplitHttpsBase(source->BaseUrl, host, basePath)) return fail("the module server's address is not an https address");
  const std::string code = ProofingModuleCode(row);
  if (code.empty()) return fail("no module exists for this language");
  const std::optional<String> staging = platform::CreateTempSubfolder();
  if (!staging) return fail("no private temporary folder can be made");
  // Its destructor runs on each return from here on, success included, and removes whatever is
  // left in the staging folder.
  struct TStagingCleanup {
    String Folder;
    ~TStagingCleanup() { platform::DeleteTree(Folder); }
  } cleanup{*staging};
  // The files go inside the staging folder, so that the cleanup takes them all.
  const String folder = platform::IncludeTrailingSeparator(*staging);

  TDownloadOptions options;
  options.Flags = DownloadFlag::Silent;
  options.ExtraAuthorities = source->Authorities;
  options.MaxBytes = kMaxManifestSize;
  const String manifestFile = folder + u"manifest", signatureFile = folder + u"manifest.sig";
  if (!DownloadFile({"https", host, basePath + code + "/manifest"}, manifestFile, options) ||
      !DownloadFile({"https", host, basePath + code + "/manifest.sig"}, signatureFile, options))
    return fail("the module's manifest cannot be fetched from " + host);
  const std::optional<Bytes> manifestBytes = platform::ReadWholeFile(manifestFile);
  const std::optional<Bytes> signature = platform::ReadWholeFile(signatureFile);
  if (!manifestBytes || !signature) return fail("the module's manifest cannot be read");
  const std::string_view manifestText(reinterpret_cast<const char*>(manifestBytes->data()), manifestBytes->size());
  const std::string_view signatureBytes(reinterpret_cast<const char*>(signature->data()), signature->size());
  // The signature covers the manifest's bytes as downloaded, so it is checked before anything is
  // parsed; one matching key is enough.
  const bool signedByTrustedKey = std::any_of(source->PublicKeys.begin(), source->PublicKeys.end(), [&](const std::string& key) {
    return platform::VerifyEd25519Signature(key, manifestText, signatureBytes);
  });
  if (!signedByTrustedKey) return fail("the module's manifest is not signed by a trusted key");
  std::string why;
  const std::optional<TModuleManifest> manifest = ParseModuleManifest(manifestText, &why);
  if (!manifest) return fail("the module's manifest is not valid: " + why);
  // A signed manifest of another module is not accepted in place of this one.
  if (manifest->Module != code || DownloadableLanguageIndex(SpellingLanguageKey(manifest->Language)) != row)
    return fail("the manifest belongs to another module");

  // A folder of its own keeps the manifest, signature and archives out of the listing that decides
  // what is moved.
  const String unpacked = folder + u"files/";
  if (!platform::CreateDirectories(unpacked)) return fail("no private temporary folder can be made");
  for (const TModuleArchive& archive : manifest->Archives) {
    const String file = folder + platform::Utf8ToUtf16(archive.Name);
    // The signed size replaces the manifest limit, so each archive has its own cap.
    options.MaxBytes = archive.Size;
    options.Flags = DownloadFlag::StatusBar;
    if (!DownloadFile({"https", host, basePath + code + "/" + archive.Name}, file, options))
      return fail("\"" + archive.Name + "\" cannot be fetched from " + host);
    // Size and digest are compared before the archive is opened, so the extractor is given the
    // content that the signed manifest names.
    const std::optional<uint64_t> size = platform::FileSizeOf(file);
    const std::optional<std::string> digest = platform::Sha256HexOfFile(file);
    if (!size || int64_t(*size) != archive.Size || !digest || *digest != archive.Sha256)
      return fail("\"" + archive.Name + "\" is not the file the manifest names");
    if (!ExtractModuleArchive(file, unpacked, &why)) return fail("\"" + archive.Name + "\" was refused: " + why);
  }
  std::vector<std::string> names;
  for (const platform::TDirEntry& entry : platform::ListFolder(unpacked)) names.push_back(platform::Utf16ToUtf8(entry.Name));
  // Comes before the move, so that a settings file of another language stops the install while the
  // proofing folder is still unchanged.
  if (!StagedSettingsFit(unpacked, names, manifest->Language, &why)) return fail(why);
  if (!MoveStagedFiles(unpacked, names, &why)) return fail(why);
  RescanAfterInstall();
  return true;
}

bool EveryMissingLanguageOffered() { return MissingLanguages().AllOffered(); }

// Asks for one language after another until one is installed or the list ends. After an install
// the remaining languages wait for the next call; a failed one is reported and the loop goes on.
bool OfferProofingModuleDownload() {
  if (gOfferRunning) return false;
  gOfferRunning = true;
  bool installed = false;
  TMissingLanguages& missing = MissingLanguages();
  // An installation without a signer's key cannot install modules: nothing is offered.
  const bool downloadsPossible = FindModuleSource().has_value();
  while (!missing.AllOffered() && !installed) {
    // The counter moves on before the question, so the walk goes past a language that is declined,
    // fails or has no module instead of asking for it again.
    const int32_t key = missing.Keys[missing.Offered++];
    if (!downloadsPossible || DownloadableLanguageIndex(key) < 0) continue;
    const String name = GetLanguageName(key);
    if (OptionalMessageDlgFmtW("The proofing module for language %s is unavailable or not completely installed.\r\rWould "
                               "you like to download and install it now?",
                               name, TMsgDlgType::Confirm, kModuleOfferMessage) != ModalResult::Yes)
      continue;
    TProofingServices& services = ProofingServices();
    if (services.BeginProgress)
      services.BeginProgress("Downloading spellchecker for language \"" + platform::Utf16ToUtf8(name) + "\" ...", 0);
    std::string error;
    installed = InstallProofingModule(DownloadableLanguageIndex(key), &error);
    if (services.EndProgress) services.EndProgress(installed);
    if (installed) ShowInformationFmtW("The proofing module for language %s has been installed.", name);
    else ShowError("The proofing module for language " + platform::Utf16ToUtf8(name) + " could not be installed: " + error + ".");
  }
  gOfferRunning = false;
  return installed;
}

}  // namespace qlx
