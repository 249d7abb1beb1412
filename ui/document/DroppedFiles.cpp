/*
 * Trims the dropped names, skips the blank ones and passes the rest to the document dispatcher in
 * turn.
 */
#include "ui/document/DroppedFiles.h"

#include "ui/document/DocDispatcher.h"

namespace qlx {

std::vector<String> DroppedFileNames(const std::vector<String>& dropped) {
  std::vector<String> names;
  for (const String& name : dropped) {
    const size_t first = name.find_first_not_of(u" \t\r\n");
    if (first == String::npos) continue;
    names.push_back(name.substr(first, name.find_last_not_of(u" \t\r\n") - first + 1));
  }
  return names;
}

int OpenDroppedFiles(TDocDispatcher& documents, const std::vector<String>& dropped) {
  int opened = 0;
  for (const String& name : DroppedFileNames(dropped)) {
    // Asked again before each name, since a document just opened may have taken the last place; a
    // file that fails to open takes nothing from the count.
    if (!CanOpenMoreDocuments()) break;
    if (documents.OpenDocument(name)) ++opened;
  }
  return opened;
}

}  // namespace qlx
