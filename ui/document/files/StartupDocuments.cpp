#include "ui/document/files/StartupDocuments.h"

#include "engine/model/document/Doc.h"
#include "foundation/settings/RelocatablePaths.h"
#include "platform/Paths.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/files/DocProject.h"

namespace qlx {
namespace {

bool HasOwnFile(const TDoc& doc) { return !doc.ModeFlag(DocMode::Untitled) && !doc.FileName.empty(); }

// The paths of the list; ";" cannot stand in a stored entry, so a path holding one (rare on
// this system, never on the one the list format comes from) is left out rather than split.
std::vector<String> SplitReloadList(const String& list) {
  std::vector<String> paths;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(u';', start);
    if (end == String::npos) end = list.size();
    if (end > start) paths.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return paths;
}

}  // namespace

TReloadDocuments CollectDocumentsToReload(const TDocDispatcher& documents, const TDoc* active) {
  TReloadDocuments reload;
  // An open project with documents comes back as the project: the next start opens the
  // project, and with it its documents.
  const TDocProject* project = documents.CurrentProject();
  if (project && !project->Path.empty() && !documents.Documents().empty() &&
      project->Path.find(u';') == String::npos) {
    reload.DocsToReload = MakeRelocatablePath(project->Path);
    if (active && HasOwnFile(*active)) reload.ReloadDoc_ToActivate = active->FileName;
    return reload;
  }
  for (const TDoc* doc : documents.Documents()) {
    // The Scrapo Bank's window comes back through its own view flag, not as a document.
    if (!HasOwnFile(*doc) || doc->FileName.find(u';') != String::npos || documents.IsLentDocument(*doc)) continue;
    if (!reload.DocsToReload.empty()) reload.DocsToReload += u';';
    reload.DocsToReload += MakeRelocatablePath(doc->FileName);
  }
  if (active && HasOwnFile(*active) && !documents.IsLentDocument(*active)) reload.ReloadDoc_ToActivate = active->FileName;
  return reload;
}

int ReopenPreviousDocuments(TDocDispatcher& documents, const TReloadDocuments& reload) {
  int opened = 0;
  for (const String& entry : SplitReloadList(reload.DocsToReload)) {
    if (!CanOpenMoreDocuments()) break;
    const String path = platform::AbsolutePath(ExpandRelocatablePath(entry));
    if (!path.empty() && documents.OpenDocument(path)) ++opened;
  }
  if (reload.ReloadDoc_ToActivate.empty()) return opened;
  if (TDoc* active = FindOpenDocument(reload.ReloadDoc_ToActivate, true)) documents.ActivateDocument(*active);
  return opened;
}

}  // namespace qlx
