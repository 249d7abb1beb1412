#include "ui/shell/startup/AppErrorHandler.h"
#include "platform/Application.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"
#include "engine/writers/saving/SafeCopies.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/EventErrors.h"
#include "platform/Unicode.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/window/MainForm.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

namespace qlx {
namespace {

bool gEmergency = false;
THook<TEmergencySaveAs> gEmergencySaveAs{"emergency: saving a document under another name", THookFiller::Program};

// Runs one step of the emergency on its own: a failure is noted and the next step runs.
template <typename Step>
bool RunEmergencyStep(const char* what, Step step) {
  try {
    step();
    return true;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Quillora: %s failed: %s\n", what, error.what());
  } catch (...) {
    std::fprintf(stderr, "Quillora: %s failed\n", what);
  }
  return false;
}

std::string FormatDocumentWillBeClosed(const std::string& message, const String& path) {
  std::string text = kDocumentWillBeClosed;
  text.replace(text.find("%s"), 2, message);
  text.replace(text.find("%s"), 2, platform::Utf16ToUtf8(path));
  return text;
}

// The document a guarded operation failed in: asked about saving under another name, then
// closed without further questions. Its safe copy stays behind for the next start.
void CloseFailedDocument(TDoc& doc, const std::string& message) {
  // The main window stays as it is: its boxes belong to it, and a minimised owner would take
  // them off the screen with it while they wait for an answer.
  const String path = doc.FileName;
  ShowError(FormatDocumentWillBeClosed(message, path));
  if (doc.Modified() && !CurrentSaveHost().IsScrapoBank(doc) &&
      MessageDlgFmtW(kEmergencySaveQuestion, path, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) ==
          ModalResult::Yes &&
      gEmergencySaveAs)
    RunEmergencyStep("the emergency save", [&] { gEmergencySaveAs(doc, String(kEmergencySaveTitle) + path); });
  RunEmergencyStep("closing the document", [&] {
    ReleaseSafeCopy(doc, TSafeCopyDisposal::Keep);
    if (TDocDispatcher* documents = GetDocDispatcher()) documents->CloseDocument(doc);
  });
}

}  // namespace

int WriteEmergencySafeCopies() {
  TDocDispatcher* documents = GetDocDispatcher();
  if (!documents) return 0;
  int failed = 0;
  const std::vector<TDoc*> open = documents->Documents();
  for (TDoc* doc : open) {
    if (!doc->Modified()) continue;
    bool written = false;
    RunEmergencyStep("an emergency safe copy", [&] {
      written = WriteSafeCopy(*doc, TSafeCopyWhen::Emergency) == TSafeCopyResult::Written;
    });
    if (!written) ++failed;
  }
  return failed;
}

void HandleApplicationError(const std::string& message) {
  if (gEmergency) {
    ShowError(message);
    return;
  }
  gEmergency = true;
  // First the work: whatever the boxes below lead to, every modified document is on disk.
  WriteEmergencySafeCopies();
  TDoc* failed = TDoc::GuardedOperationDepth() > 0 ? TDoc::GuardedDocument() : nullptr;
  if (!failed) {
    ShowError(message);
  } else {
    // The operation that failed never reached its end: its guard is dropped here, before the
    // document it names goes away.
    while (TDoc::GuardedOperationDepth() > 0) failed->EndGuardedOperation();
    CloseFailedDocument(*failed, message);
  }
  gEmergency = false;
  RequestUIUpdate();
}

// An editing operation failed: its record is dropped and its guard ended already, so the
// document is known here rather than from the guard. The safe copies are written at once; the
// document closes once the command that ran the operation has returned, as the command may
// still touch it.
namespace {
void HandleOperationError(TDoc& doc, std::exception_ptr error) {
  std::string message = "Unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    if (*e.what()) message = e.what();
  } catch (...) {
  }
  if (gEmergency) {
    ShowError(message);
    return;
  }
  WriteEmergencySafeCopies();
  platform::PostTask([&doc, message] {
    TDocDispatcher* documents = GetDocDispatcher();
    if (!documents) return;
    const std::vector<TDoc*> open = documents->Documents();
    if (std::find(open.begin(), open.end(), &doc) == open.end()) return;
    gEmergency = true;
    CloseFailedDocument(doc, message);
    gEmergency = false;
    RequestUIUpdate();
  });
}
}  // namespace

bool EmergencyInProgress() { return gEmergency; }

void InstallApplicationErrorHandler() {
  platform::SetEventErrorHandler(HandleApplicationError);
  SetOperationErrorHandler(HandleOperationError);
}

void RemoveApplicationErrorHandler() {
  platform::SetEventErrorHandler({});
  SetOperationErrorHandler({});
}

void SetEmergencySaveAs(TEmergencySaveAs saveAs) { gEmergencySaveAs = std::move(saveAs); }

}  // namespace qlx
