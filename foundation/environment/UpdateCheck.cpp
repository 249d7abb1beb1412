/*
 * Finds where updates are described, fetches and checks that description, and then fetches the
 * package it announces. FindUpdateSource gathers address, keys and authorities into a
 * TUpdateSource; FetchUpdateDescription takes it, verifies the signature over the raw bytes and
 * only then parses them into a TUpdateDescription. DownloadUpdatePackage needs both objects,
 * because the address comes from the source and the size and digest from the signed description.
 * Results travel in these structs and in the caller's TPackageAttempt; the reminder at the end
 * keeps its day count in the general options.
 */
#include "foundation/environment/UpdateCheck.h"

#include "foundation/environment/DownloadFile.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/text/DateTimeFormatting.h"
#include "platform/DirectoryWalk.h"
#include "platform/Files.h"
#include "platform/HttpsDownload.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "platform/Signatures.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sstream>

namespace qlx {

namespace {

// Caps the transfer in FetchUpdateDescription and is tested again in ParseUpdateDescription, which
// also accepts text from other callers.
constexpr int64_t kMaxDescriptionSize = 256 * 1024;
constexpr uint32_t kRemindMonthlyFlag = 0x10;

// The order of XDG_DATA_DIRS is kept, because FindUpdateSource lets the first folder's address
// win. An unset or empty variable gives the two standard folders. Empty and relative entries are
// skipped, so "/opt/share:data" yields only "/opt/share/quillora/".
std::vector<String> UpdateDataFolders() {
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::stringstream list(dirs && *dirs ? dirs : "/usr/local/share/:/usr/share/");
  std::vector<String> folders;
  for (std::string dir; std::getline(list, dir, ':');) {
    if (dir.empty() || dir.front() != '/') continue;
    if (dir.back() != '/') dir += '/';
    folders.push_back(platform::Utf8ToUtf16(dir) + u"quillora/");
  }
  return folders;
}

std::vector<String> PemFilesIn(const String& folder) {
  std::vector<String> found;
  for (const platform::TDirEntry& entry : platform::ListFolder(folder, u"*.pem", platform::DotFiles::Skip))
    if (entry.Kind == platform::EntryKind::File) found.push_back(folder + entry.Name);
  return found;
}

// Without a line break find_first_of gives npos and substr takes the whole text. Trailing blanks
// go, since SplitUpdateUrl would otherwise carry them into the path; leading ones stay and make
// the address fail its scheme test.
std::string UpdateConfLine(const Bytes& text) {
  std::string line = text.substr(0, text.find_first_of("\r\n"));
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
  return line;
}

// "https://host/..." split into the host and the path after its slash.
bool SplitUpdateUrl(const std::string& url, std::string& host, std::string& path) {
  constexpr std::string_view kScheme = "https://";
  if (!url.starts_with(kScheme)) return false;
  const std::string rest = url.substr(kScheme.size());
  const size_t slash = rest.find('/');
  host = rest.substr(0, slash);
  path = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
  return !host.empty() && host.find_first_of(" \t\\@") == std::string::npos;
}

std::string ReleaseDateText(int32_t yyyymmdd) {
  platform::TLocalDateTime date;
  // 20240315 splits into 2024, 3 and 15. The default 0 of a release without a date gives month 0
  // and so takes the invalid branch below.
  date.Year = yyyymmdd / 10000;
  date.Month = yyyymmdd / 100 % 100;
  date.Day = yyyymmdd % 100;
  // An invalid date shows as the calendar's day zero.
  if (date.Month < 1 || date.Month > 12 || date.Day < 1 || date.Day > 31 || date.Year < 1900) date = {};
  return platform::Utf16ToUtf8(FormatDateTimeForLanguage(u"ddddd", platform::UserDefaultLanguageId(), date));
}

std::string LineBreaksFor(std::string details) {
  // The replacement is as long as the mark, so stepping on by 2 lands just behind it and text
  // already replaced is not searched again. "a|||b" becomes a line break followed by "|b".
  for (size_t at = details.find("||"); at != std::string::npos; at = details.find("||", at + 2))
    details.replace(at, 2, "\r\n");
  return details;
}

// PackageMatches compares digests as plain text, so the announced one must already have the one
// accepted spelling: 64 lower-case digits.
bool IsLowerHexDigest(const std::string& text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

int64_t VersionToInt(std::string_view version) {
  // Each part must fit its place: b and c below 100, d below 1000.
  constexpr int64_t kLimits[4] = {100000, 100, 100, 1000};
  int64_t parts[4] = {};
  const char* at = version.data();
  const char* end = at + version.size();
  for (int i = 0; i < 4; ++i) {
    // from_chars takes no leading blank or plus sign and reports an empty or overflowing part as
    // an error. It does accept a minus sign, hence the test for negative values.
    const auto [next, error] = std::from_chars(at, end, parts[i]);
    if (error != std::errc() || parts[i] < 0 || parts[i] >= kLimits[i]) return -1;
    at = next;
    if (i < 3) {
      if (at == end || *at != '.') return -1;
      ++at;
    }
  }
  if (at != end) return -1;
  return parts[0] * 10000000 + parts[1] * 100000 + parts[2] * 1000 + parts[3];
}

int64_t RunningVersionInt() { return VersionToInt(kRunningVersionText); }

std::optional<TUpdateSource> FindUpdateSource() {
  TUpdateSource source;
  const std::vector<String> folders = UpdateDataFolders();
  for (const String& folder : folders) {
    // Keys are collected from every folder as texts, since the signature check takes the PEM
    // itself, while authorities are handed on as file paths. Key files that can't be read or reach
    // 16 KB are passed over without failing the search.
    for (const String& file : PemFilesIn(folder + u"update-keys/"))
      if (auto text = platform::ReadWholeFile(file); text && text->size() < 16 * 1024) source.PublicKeys.push_back(*text);
    for (const String& file : PemFilesIn(folder + u"update-authorities/")) source.Authorities.push_back(file);
  }
  // The first folder is the most specific: its address wins.
  for (const String& folder : folders) {
    // The first update.conf that can be read ends the search, even when its line turns out to be
    // no usable address; the result is then nullopt.
    if (auto text = platform::ReadWholeFile(folder + u"update.conf")) {
      source.DescriptionUrl = UpdateConfLine(*text);
      break;
    }
  }
  std::string host, path;
  if (source.PublicKeys.empty() || !SplitUpdateUrl(source.DescriptionUrl, host, path) || path.empty()) return std::nullopt;
  return source;
}

const std::string& TUpdateDescription::NewestVersion() const {
  // The function returns a reference, so the empty answer needs a string that outlives the call.
  static const std::string none;
  return Newer.empty() ? none : Newer.front().Version;
}

bool TUpdateDescription::PackageUsable() const {
  return !PackagePath.empty() && PackageSize >= 0 && IsLowerHexDigest(PackageSha256);
}

std::optional<TUpdateDescription> ParseUpdateDescription(std::string_view text) {
  if (text.size() > size_t(kMaxDescriptionSize)) return std::nullopt;
  const std::unique_ptr<TIniFile> ini = TIniFile::FromBytes(text, false);
  TUpdateDescription description;
  ini->OpenKey("General");
  const int32_t count = ini->ReadInteger("Update_Count", 0, 1000, 0);
  description.BetaVersion = ini->ReadString("Beta_Version", "");
  description.BetaUrl = ini->ReadString("Beta_URL", "");
  description.PackagePath = ini->ReadString("Update_URL", "");
  description.PackageSha256 = ini->ReadString("Update_SHA256", "");
  description.PackageName = ini->ReadString("Update_Package", "");
  description.ReleasePage = ini->ReadString("Update_Page", "");
  const std::string size = ini->ReadString("Update_Size", "");
  // The number must use up the whole text: "123 KB", an empty value or an overflowing one leaves
  // PackageSize at -1, and PackageUsable then refuses the package.
  int64_t packageSize = -1;
  if (std::from_chars(size.data(), size.data() + size.size(), packageSize).ptr == size.data() + size.size() && !size.empty())
    description.PackageSize = packageSize;
  // The sections run from the oldest release to the newest: once a newer one is met, it and
  // every later one are announced.
  bool newerMet = false;
  for (int32_t i = 1; i <= count; ++i) {
    ini->OpenKey("Update_" + std::to_string(i));
    TUpdateRelease release;
    // A section without a version counts as the running one, and unreadable text gives -1, so
    // neither can start the list of newer releases.
    release.Version = ini->ReadString("Version", kRunningVersionText);
    newerMet = newerMet || VersionToInt(release.Version) > RunningVersionInt();
    if (!newerMet) continue;
    release.ReleaseDate = ini->ReadInteger("Release_Date", 0, 99991231, 0);
    release.Details = LineBreaksFor(ini->ReadString("Details", ""));
    description.Newer.insert(description.Newer.begin(), std::move(release));
  }
  return description;
}

std::string UpdateEntriesText(const TUpdateDescription& description) {
  std::string text;
  for (const TUpdateRelease& release : description.Newer)
    text += "Version " + release.Version + " (released on " + ReleaseDateText(release.ReleaseDate) + ")\r\n-------\r\n" +
            release.Details + "\r\n\r\n";
  return text;
}

TUpdateFetch FetchUpdateDescription(const TUpdateSource& source, bool silent, TUpdateDescription* description,
                                    const std::function<bool()>& cancelled) {
  std::string host, path;
  if (source.PublicKeys.empty() || !SplitUpdateUrl(source.DescriptionUrl, host, path)) return TUpdateFetch::NoSource;
  const std::optional<String> staging = platform::CreateTempSubfolder();
  if (!staging) return TUpdateFetch::NotFetched;
  // Removes the staging folder on each return below, so the files must be read into memory before
  // the function ends.
  struct TStagingCleanup {
    String Folder;
    ~TStagingCleanup() { platform::DeleteTree(Folder); }
  } cleanup{*staging};
  TDownloadOptions options;
  options.Flags = silent ? DownloadFlag::Silent : 0;
  options.ExtraAuthorities = source.Authorities;
  options.MaxBytes = kMaxDescriptionSize;
  options.Cancelled = cancelled;
  // Inside the staging folder, so that the cleanup takes them.
  const String folder = platform::IncludeTrailingSeparator(*staging);
  const String descriptionFile = folder + u"description", signatureFile = folder + u"description.sig";
  if (!DownloadFile({"https", host, path}, descriptionFile, options)) return TUpdateFetch::NotFetched;
  // The signature is fetched silently even when the caller allowed questions for the description.
  options.Flags = DownloadFlag::Silent;
  if (!DownloadFile({"https", host, path + ".sig"}, signatureFile, options)) return TUpdateFetch::NotSigned;
  const std::optional<Bytes> text = platform::ReadWholeFile(descriptionFile);
  const std::optional<Bytes> signature = platform::ReadWholeFile(signatureFile);
  if (!text || !signature) return TUpdateFetch::NotFetched;
  // One matching key is enough. The check covers the bytes exactly as downloaded and comes before
  // parsing, so unsigned text never reaches the ini reader; the caller's description is written
  // only on Ok.
  const bool signedByTrustedKey = std::any_of(source.PublicKeys.begin(), source.PublicKeys.end(), [&](const std::string& key) {
    return platform::VerifyEd25519Signature(key, *text, *signature);
  });
  if (!signedByTrustedKey) return TUpdateFetch::NotSigned;
  std::optional<TUpdateDescription> parsed = ParseUpdateDescription(*text);
  if (!parsed) return TUpdateFetch::Invalid;
  *description = std::move(*parsed);
  return TUpdateFetch::Ok;
}

std::string PackageUrl(const TUpdateSource& source, const TUpdateDescription& description) {
  const std::string& name = description.PackagePath;
  // A plain relative path below the description's folder: no scheme, host, query, parent or
  // empty step can carry the download elsewhere.
  if (name.empty() || name.front() == '/' || name.back() == '/' || name.find_first_of(":?#\\ \t\r\n%@") != std::string::npos)
    return {};
  // getline yields no empty step after a final slash, which is why the test above looks at the
  // last character itself. Here "a//b" and "a/../b" are refused.
  std::stringstream steps(name);
  for (std::string step; std::getline(steps, step, '/');)
    if (step.empty() || step == "." || step == "..") return {};
  const std::string& base = source.DescriptionUrl;
  const size_t slash = base.rfind('/');
  if (slash == std::string::npos || !base.starts_with("https://")) return {};
  return base.substr(0, slash + 1) + name;
}

bool PackageMatches(const TUpdateDescription& description, const String& file) {
  // The size is compared first, so a file of the wrong length is refused without reading it
  // through for the digest.
  const std::optional<uint64_t> size = platform::FileSizeOf(file);
  if (!size || int64_t(*size) != description.PackageSize) return false;
  const std::optional<std::string> digest = platform::Sha256HexOfFile(file);
  return digest && *digest == description.PackageSha256;
}

TPackageDownload DownloadUpdatePackage(const TUpdateSource& source, const TUpdateDescription& description,
                                       const String& destination, TPackageAttempt& attempt,
                                       const std::function<void(int64_t, int64_t)>& progress,
                                       const std::function<bool()>& cancelled) {
  const std::string url = PackageUrl(source, description);
  // Refused here comes before any request, leaving the destination and the attempt untouched.
  if (url.empty() || !description.PackageUsable()) return TPackageDownload::Refused;
  platform::THttpsRequest request;
  request.Url = url;
  request.ExtraAuthorities = source.Authorities;
  // The attempt goes in as the resume point and comes back updated, so a retry must pass the same
  // object with the same destination.
  request.ResumeFrom = attempt.Received;
  request.ResumeTotal = attempt.Total;
  request.MaxBytes = description.PackageSize;
  request.Progress = progress;
  request.Cancelled = cancelled;
  const platform::THttpsResult result = platform::HttpsGetToFile(request, destination);
  attempt.Received = result.Received;
  attempt.Total = result.Total;
  switch (result.Status) {
    case platform::THttpsStatus::Complete:
      if (PackageMatches(description, destination)) return TPackageDownload::Complete;
      platform::DeleteFileAt(destination);
      return TPackageDownload::Damaged;
    case platform::THttpsStatus::ConnectionFailed:
    case platform::THttpsStatus::HttpError:
    case platform::THttpsStatus::WriteError:
      // The partial file stays, because the next attempt continues from attempt.Received; the
      // other failures delete it.
      return TPackageDownload::Broken;
    case platform::THttpsStatus::Cancelled:
      platform::DeleteFileAt(destination);
      return TPackageDownload::Cancelled;
    default:
      platform::DeleteFileAt(destination);
      return TPackageDownload::Refused;
  }
}

bool UpdateCheckDue() {
  const TGeneralOptions& general = GeneralOptions();
  // Both values count days, so a check noted on day 100 is due again from day 130.
  return (general.Flags & kRemindMonthlyFlag) != 0 && TodayDayCount() - general.LastChkForUpd >= 30;
}

void NoteUpdateCheckDone() { GeneralOptions().LastChkForUpd = TodayDayCount(); }

}  // namespace qlx
