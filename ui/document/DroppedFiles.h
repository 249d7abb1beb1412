// Files dropped from the file manager onto the main window open as documents, in the order
// they were dragged, until the limit of open documents is reached.
#pragma once

#include "platform/Types.h"

#include <vector>

namespace qlx {

class TDocDispatcher;

// The dropped names trimmed of surrounding blanks, empty ones left out.
std::vector<String> DroppedFileNames(const std::vector<String>& dropped);
// Opens each file; the first time no more documents may be opened, the rest are left.
// Returns how many opened.
int OpenDroppedFiles(TDocDispatcher& documents, const std::vector<String>& dropped);

}  // namespace qlx
