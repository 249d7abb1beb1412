// Files on the clipboard, as a file manager copies them: the "text/uri-list" form (one
// address a line, "#" lines being comments). Only files of this computer count: "file:"
// addresses with no host or "localhost", their %-escapes decoded; a name with a control
// character or a zero byte is left out.
#pragma once

#include "platform/Types.h"

#include <string_view>
#include <vector>

namespace qlx {

std::vector<String> LocalFilesOfUriList(std::string_view uriList);

}  // namespace qlx
