/*
 * Carries out the project menu commands on the dispatcher's current project. RunProjectCommand
 * maps an id to one operation and refreshes the display afterwards, whether or not the operation
 * succeeded. The operations share the dispatcher's state: its open documents, the active one and
 * at most one current project. Any step that would replace or drop that project first goes through
 * CloseProject, whose false result means the project must be left in place.
 */
#include "ui/document/files/ProjectCommands.h"

#include "engine/model/document/Doc.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/FileDialog.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/DocProject.h"
#include "ui/document/files/SaveCommands.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/document/window/RefreshRequest.h"

#include <memory>
#include <optional>

namespace qlx {

std::optional<String> AskProjectFile(const String& proposed) {
  TSaveAsRequest request;
  request.Title = "Save Document Project As";
  request.Filter = kProjectFilter;
  request.FileName = proposed;
  const TSaveAsAnswer answer = RunSaveAsDialog(request);
  if (!answer.Accepted || answer.FileName.empty()) return std::nullopt;
  String path = platform::AbsolutePath(answer.FileName);
  // The extension is added, not substituted, so a name such as "Plan.v2" keeps its ".v2".
  if (!IsProjectFile(path)) path += kProjectExtension;
  return path;
}

String DefaultProjectPath() { return platform::JoinPath(GetDefaultHistoryFolder(1), kNewProjectName); }

namespace {

void RefreshProjectDisplay() {
  if (platform::TWindow* main = GetHostWindow()) main->Invalidate();
  RequestUIUpdate();
}

// Every changed document is saved first; the list is written only when all of them were.
bool SaveProject(TDocDispatcher& documents) {
  TDocProject* project = documents.CurrentProject();
  if (!project) return false;
  // The loop runs over a copy of the list, so it stays valid even if saving a document changes the
  // dispatcher's own list. Any result other than Saved, a cancelled save included, stops before
  // the project is written.
  for (TDoc* doc : std::vector<TDoc*>(documents.Documents()))
    if (doc->Modified() && SaveDocument(*doc) != TSaveResult::Saved) return false;
  return project->SaveToFile(project->Path, documents.Documents(), documents.ActiveDoc());
}

// False when the user cancelled or the project could not be saved: it stays open then.
bool CloseProject(TDocDispatcher& documents, bool closeDocuments) {
  TDocProject* project = documents.CurrentProject();
  if (!project) return true;
  String name = platform::NamePart(project->Path);
  name = platform::ChangeExtension(name, u"");
  const int answer = MessageDlgFmtW(kSaveProjectQuestion, name, TMsgDlgType::Confirm,
                                    MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Cancel);
  if (answer == ModalResult::Cancel) return false;
  if (answer == ModalResult::Yes) {
    // The documents are saved before the project list, and either failure returns while the
    // project is still current, so nothing has been closed yet.
    if (!SaveAllDocuments()) return false;
    if (!project->SaveToFile(project->Path, documents.Documents(), documents.ActiveDoc())) return false;
  }
  // From here on project is no longer used, as the dispatcher has let go of it.
  documents.SetCurrentProject(nullptr);
  // The user has answered for the whole project: its documents are not asked again.
  if (closeDocuments) {
    // A copy again, since closing documents changes the open list; they are closed from last to
    // first.
    const std::vector<TDoc*> open = documents.Documents();
    for (auto it = open.rbegin(); it != open.rend(); ++it) documents.CloseDocument(**it);
  }
  return true;
}

void NewProject(TDocDispatcher& documents) {
  const std::optional<String> path = AskProjectFile(DefaultProjectPath());
  if (!path) return;
  // The path is asked for before anything is closed, so cancelling that dialog leaves the present
  // project and its documents untouched. The second test makes sure no project is current before
  // the new one is installed.
  if (!CloseProject(documents, true) || documents.CurrentProject()) return;
  documents.SetCurrentProject(std::make_unique<TDocProject>(*path));
}

void OpenProjectWithDialog(TDocDispatcher& documents) {
  platform::TFileDialogSpec spec;
  spec.Title = "Open Document Project";
  spec.Filter = kProjectFilter;
  spec.ShowPreview = false;
  const platform::TFileDialogResult result = platform::RunFileDialog(spec, nullptr);
  if (result.Accepted && !result.Files.empty()) documents.OpenDocument(result.Files.front());
}

void SaveProjectAs(TDocDispatcher& documents) {
  TDocProject* project = documents.CurrentProject();
  if (!project) return;
  const std::optional<String> path = AskProjectFile(project->Path);
  // Paths differing only in letter case count as the same file, and choosing the present path does
  // nothing, not even a save.
  if (!path || platform::ToLower(*path) == platform::ToLower(project->Path)) return;
  project->Path = *path;
  SaveProject(documents);
}

}  // namespace

// The test is a plain range, so the ids from New to CloseKeepDocuments must stay consecutive, with
// New lowest and CloseKeepDocuments highest.
bool IsProjectCommand(int32_t id) { return id >= ProjectCmd::New && id <= ProjectCmd::CloseKeepDocuments; }

bool ProjectCommandEnabled(int32_t id) {
  TDocDispatcher* documents = GetDocDispatcher();
  if (!documents) return false;
  // New and Open work without a project; every other id needs a current one.
  if (id == ProjectCmd::New || id == ProjectCmd::Open) return true;
  return documents->CurrentProject() != nullptr;
}

void RunProjectCommand(int32_t id) {
  TDocDispatcher* documents = GetDocDispatcher();
  if (!documents) return;
  switch (id) {
    case ProjectCmd::New: NewProject(*documents); break;
    case ProjectCmd::Open: OpenProjectWithDialog(*documents); break;
    case ProjectCmd::Save: SaveProject(*documents); break;
    case ProjectCmd::SaveAs: SaveProjectAs(*documents); break;
    case ProjectCmd::Close:
    case ProjectCmd::CloseKeepDocuments: CloseProject(*documents, id == ProjectCmd::Close); break;
    // An id with no operation returns here and skips the refresh.
    default: return;
  }
  RefreshProjectDisplay();
}

}  // namespace qlx
