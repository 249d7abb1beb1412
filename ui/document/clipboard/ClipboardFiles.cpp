/*
 * Splits a URI list into lines and passes those that are neither blank nor comments to
 * LocalPathOfFileUri, which strips the scheme and host and undoes the escapes. A rejected address
 * comes back as an empty path and is skipped, so one bad line does not spoil the rest. Paths stay
 * UTF-8 bytes until they are added to the result as UTF-16.
 */
#include "ui/document/clipboard/ClipboardFiles.h"

#include "platform/Unicode.h"

#include <string>

namespace qlx {
namespace {

// A list longer than this names more files than a paste inserts.
constexpr size_t kMaxClipboardFiles = 256;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path of one "file:" address; empty when it names no file of this computer.
std::string LocalPathOfFileUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() <= kScheme.size() || uri.substr(0, kScheme.size()) != kScheme) return {};
  std::string_view rest = uri.substr(kScheme.size());
  if (rest.substr(0, 9) == "localhost") rest.remove_prefix(9);
  if (rest.empty() || rest.front() != '/') return {};
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '%') {
      // Both digits must lie inside the address, so "%4" at the end is refused; "%41" gives 4 * 16
      // + 1 = 65, the letter A.
      const int high = i + 2 < rest.size() ? HexDigitValue(rest[i + 1]) : -1;
      const int low = high >= 0 ? HexDigitValue(rest[i + 2]) : -1;
      if (low < 0) return {};
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    // Tested after decoding, so "%00" and "%0A" are caught as well as raw control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return {};
    path += c;
  }
  return path;
}

}  // namespace

std::vector<String> LocalFilesOfUriList(std::string_view uriList) {
  std::vector<String> files;
  size_t start = 0;
  while (start < uriList.size() && files.size() < kMaxClipboardFiles) {
    size_t end = uriList.find('\n', start);
    if (end == std::string_view::npos) end = uriList.size();
    std::string_view line = uriList.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::string path = LocalPathOfFileUri(line);
    if (!path.empty()) files.push_back(platform::Utf8ToUtf16(path));
  }
  return files;
}

}  // namespace qlx
