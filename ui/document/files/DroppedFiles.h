// Files dropped from the file manager: onto the main window they open as documents, in the
// order they were dragged, until the limit of open documents is reached; into a document
// their contents or hyperlinks to them are inserted at the caret, as one step for Undo.
#pragma once

#include "platform/Types.h"

#include <vector>

namespace qlx {

class TDoc;
class TDocDispatcher;

// The dropped names trimmed of surrounding blanks, empty ones left out.
std::vector<String> DroppedFileNames(const std::vector<String>& dropped);
// Opens each file; the first time no more documents may be opened, the rest are left.
// Returns how many opened.
int OpenDroppedFiles(TDocDispatcher& documents, const std::vector<String>& dropped);

// Inserts each file's content at the caret, one after the other; an internet shortcut
// (".url") gives the address it holds.
void InsertDroppedFileContents(TDoc& doc, const std::vector<String>& dropped);
// Inserts a hyperlink to each file, showing its name, with a paragraph break between two.
void InsertDroppedFileLinks(TDoc& doc, const std::vector<String>& dropped);

}  // namespace qlx
