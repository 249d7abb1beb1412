#include "engine/readers/html/HtmlPictureSources.h"

#include "engine/readers/loader/PictureFixups.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {
namespace {

// The header line a clipboard item names its page's address in; nothing past the markup's
// start belongs to the header.
std::string_view SourceUrlLine(std::string_view item) {
  const size_t start = item.find("StartHTML:");
  const std::string_view header = item.substr(0, std::min(item.size(), start == std::string_view::npos ? size_t{1024} : start));
  const size_t at = header.find("SourceURL:");
  if (at == std::string_view::npos) return {};
  std::string_view line = header.substr(at + 10);
  line = line.substr(0, line.find_first_of("\r\n"));
  return line.size() > 2048 ? std::string_view{} : line;
}

bool StartsWithLower(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

String FolderPartOf(const String& path) {
  const size_t slash = path.find_last_of(u'/');
  return slash == String::npos ? String() : path.substr(0, slash);
}

String WithSpacesDecoded(String address) {
  for (size_t at = address.find(u"%20"); at != String::npos; at = address.find(u"%20", at + 1)) address.replace(at, 3, u" ");
  return address;
}

}  // namespace

THtmlPictureBase HtmlPictureBaseOf(std::string_view item, const String& openedFile) {
  THtmlPictureBase base;
  const std::string_view source = SourceUrlLine(item);
  if (StartsWithLower(source, "https://")) {
    const size_t slash = source.find_last_of('/');
    if (slash != std::string_view::npos && slash >= 8) base.WebBase = std::string(source.substr(0, slash + 1));
    return base;
  }
  if (StartsWithLower(source, "file://")) {
    const TLinkedPictureSource page = ClassifyLinkedPicture(WithSpacesDecoded(platform::Utf8ToUtf16(source)), {});
    if (page.Kind == TLinkedPictureSource::TKind::LocalFile) base.Folder = FolderPartOf(page.Path);
    return base;
  }
  if (!openedFile.empty()) base.Folder = FolderPartOf(openedFile);
  return base;
}

std::optional<Bytes> ReadNamedHtmlPicture(const String& address, const THtmlPictureBase& base, bool mayDownload) {
  if (address.empty()) return std::nullopt;
  // A relative address on a web page is an address on the page's server, spaces encoded.
  const bool relative = address.find(u':') == String::npos && address.front() != u'/';
  const String reference = relative && !base.WebBase.empty() ? platform::Utf8ToUtf16(base.WebBase) + address
                                                             : WithSpacesDecoded(address);
  const TLinkedPictureSource source = ClassifyLinkedPicture(reference, base.Folder);
  return ReadLinkedPicture(source, mayDownload);
}

}  // namespace qlx
