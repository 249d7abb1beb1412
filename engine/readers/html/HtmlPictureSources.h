// The pictures a web page names by address rather than carries: the address is resolved
// against the page's own place (the clipboard item's SourceURL, else the folder of the opened
// file), "%20" stands for a space, and the picture is read as a linked picture is: a local
// file through the checked path, a web address only when the user allows downloads.
#pragma once

#include "platform/Types.h"

#include <optional>
#include <string>
#include <string_view>

namespace qlx {

struct THtmlPictureBase {
  String Folder;        // a local page's folder; empty when the page has none
  std::string WebBase;  // an https page's address up to its last slash; empty otherwise
};

// `item`: the clipboard item with its header; `openedFile`: the page's file when it was opened
// from one (empty for a paste).
THtmlPictureBase HtmlPictureBaseOf(std::string_view item, const String& openedFile);

std::optional<Bytes> ReadNamedHtmlPicture(const String& address, const THtmlPictureBase& base, bool mayDownload);

}  // namespace qlx
