#include "ui/document/files/DocDispatcher.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/document/TemplateLoading.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/view/ViewScrolling.h"
#include "engine/operations/objects/ContentsAndIndex.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "engine/operations/statistics/WordFrequency.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/ViewStates.h"
#include "engine/writers/saving/BackupCopies.h"
#include "engine/writers/saving/SafeCopies.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "platform/HeapUsage.h"
#include "platform/Locale.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/environment/DocTemplates.h"
#include "foundation/text/Memory.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "ui/dialogs/files/SaveAsWebDialog.h"
#include "ui/dialogs/writing/WritingTargetDialog.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/document/window/RefreshRequest.h"
#include "ui/document/files/DocProject.h"
#include "ui/document/clipboard/MainTextCopy.h"
#include "ui/document/window/SideBySideView.h"

#include <algorithm>

namespace qlx {
namespace {

TDocDispatcher* gDispatcher = nullptr;
uint16_t gDocStateFlags = 0;

// Sets a state flag for the life of a scope, leaving it as it was afterwards.
class TDocStateScope {
 public:
  explicit TDocStateScope(uint16_t flag) : Flag(flag), WasSet(gDocStateFlags & flag) { gDocStateFlags |= flag; }
  ~TDocStateScope() {
    if (!WasSet) gDocStateFlags &= static_cast<uint16_t>(~Flag);
  }
  TDocStateScope(const TDocStateScope&) = delete;
  TDocStateScope& operator=(const TDocStateScope&) = delete;

 private:
  uint16_t Flag;
  bool WasSet;
};

bool LoadFromFile(TDoc& doc, const String& path, int32_t format) {
  TDocOpeningOptions opening;
  opening.FileName = path;
  opening.Format = format;
  return LoadDocument(doc, opening);
}

}  // namespace

uint16_t& DocStateFlags() { return gDocStateFlags; }

TDocDispatcher* GetDocDispatcher() { return gDispatcher; }
void SetDocDispatcher(TDocDispatcher* dispatcher) { gDispatcher = dispatcher; }
TDoc* GetActiveDoc() { return gDispatcher ? gDispatcher->ActiveDoc() : nullptr; }

TDoc* FindOpenDocument(const String& name, bool expand) {
  if (!gDispatcher || name.empty()) return nullptr;
  const String wanted = expand ? platform::AbsolutePath(name) : name;
  const auto& docs = gDispatcher->Documents();
  for (auto it = docs.rbegin(); it != docs.rend(); ++it)
    if ((*it)->FileName == wanted) return *it;
  return nullptr;
}

bool IsDocumentOpen(const String& name) { return FindOpenDocument(name, true) != nullptr; }

TDoc* FindDocumentById(int32_t number) {
  if (!gDispatcher) return nullptr;
  for (TDoc* doc : gDispatcher->Documents())
    if (doc->SerialNumber() == number) return doc;
  return nullptr;
}

bool CanOpenMoreDocuments() {
  const int32_t open = gDispatcher ? static_cast<int32_t>(gDispatcher->Documents().size()) : 0;
  if (open < kMaxOpenDocuments || (gDocStateFlags & DocState::LimitBypass)) return true;
  ShowInformationFmtInt(kTooManyDocumentsFormat, kMaxOpenDocuments);
  return false;
}

std::unique_ptr<TDoc> OpenTemplateDoc(const String& name, TDoc** openDocument) {
  TDocStateScope loading(DocState::LoadingTemplate);
  if (openDocument) *openDocument = nullptr;
  const TTemplateOpenPlan plan = PlanTemplateOpen(name);
  if (TDoc* open = FindOpenDocument(plan.Path, false)) {
    if (openDocument) *openDocument = open;
    return nullptr;
  }
  if (plan.FileExists) {
    std::unique_ptr<TDoc> doc = NewDoc();
    doc->SetModeFlag(DocMode::CompleteDocument, true);
    if (LoadFromFile(*doc, plan.Path, static_cast<int32_t>(TDocFormat::Detect))) return doc;
  } else if (plan.ReportMissing) {
    ShowErrorFmtW("Cannot open file \"%s\".", plan.Path);
  }
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  if (!LoadBuiltInTemplate(plan.BuiltInPath, options, *doc)) return nullptr;
  doc->FileName = plan.BuiltInPath;
  return doc;
}

bool ApplyTemplateToNewDocument(TDoc& doc, int32_t format, const String& templateName, uint32_t flags) {
  const String name = flags == 0 ? GetTemplateNameForFormat(format) : templateName;
  TDoc* open = nullptr;
  std::unique_ptr<TDoc> loaded = OpenTemplateDoc(name, &open);
  TDoc* source = open ? open : loaded.get();
  if (!source || !CopyMainTextThroughMemory(*source, doc)) return false;
  doc.Format = FormatOfNewDocument(flags, format, source->Format, static_cast<int32_t>(TDocFormat::Rtf));
  String folder = GetAppFolder(TAppFolder::UserFolder);
  doc.FileName = MakeUntitledFileName(folder, doc.Format, [](const String& path) { return IsDocumentOpen(path); });
  doc.SetModeFlag(DocMode::Untitled, true);
  return true;
}

// Whether a selection is on screen is the document window's to say: the engine asks through
// the selection's visibility hooks, and repaints through the selection services.
TDocDispatcher::TDocDispatcher(TDocumentHost* host) : Host(host) {
  // Generated tables take their styles from templates: a named one, or the template of the
  // document's format; an open template document is read as it stands.
  SetTemplateStyleSource([](TDoc& doc, const String& name, const std::function<void(const TDoc&)>& use) {
    TDoc* open = nullptr;
    std::unique_ptr<TDoc> loaded = OpenTemplateDoc(name.empty() ? GetTemplateNameForFormat(doc.Format) : name, &open);
    if (const TDoc* source = open ? open : loaded.get()) use(*source);
  });
  TSelectionVisibility& visibility = SelectionVisibility();
  visibility.IsRangeOnScreen = [this](TDoc& doc, const TDocRange& range) {
    TDocForm* form = FormOf(doc);
    return form && IsRangeOnScreen(form->View(), range);
  };
  visibility.PaginateThrough = [](TDoc& doc, int32_t par) {
    if (par < 0)
      PaginateToEnd(doc);
    else
      EnsureParagraphPaginated(doc, par);
  };
  SelectionServices().RepaintAll = [this](TDoc& doc) {
    if (TDocForm* form = FormOf(doc)) form->RepaintView();
  };
  // The instances of the former selection stop lighting up at every change; the next count
  // of the selected text brings them back.
  SelectionServices().StopInstanceHighlight = [this](TDoc& doc) {
    const bool shown = MatchHighlightState(doc) == kMatchHighlightDone && MatchHighlightMatches(doc).GetCount() > 1;
    StopMatchHighlight(doc);
    if (shown && MatchHighlightState(doc) != kMatchHighlightDone)
      if (TDocForm* form = FormOf(doc)) form->RepaintView();
  };
  // The header or footer the document's window is editing: the commands that work on it
  // and the current story ask for its range.
  SelectionServices().EditedHeaderFooter = [this](TDoc& doc, TDocRange& out) {
    TDocForm* form = FormOf(doc);
    TField* edited = form ? form->View().EditedHeaderFooter() : nullptr;
    if (!edited) return false;
    out = FieldRange(doc, doc.HandleOf(edited));
    return true;
  };
}

TDocDispatcher::~TDocDispatcher() {
  while (!Order.empty()) CloseDocument(*Order.back());
  SelectionVisibility() = TSelectionVisibility{};
  SelectionServices().RepaintAll = nullptr;
  SelectionServices().StopInstanceHighlight = nullptr;
  SetTemplateStyleSource(nullptr);
  SelectionServices().EditedHeaderFooter = nullptr;
  if (gDispatcher == this) gDispatcher = nullptr;
}

void TDocDispatcher::ActivateDocument(TDoc& doc, TKeyboard keyboard) {
  Active = &doc;
  if (TDocForm* form = FormOf(doc)) {
    const bool keysInAnotherDocument = std::any_of(Entries.begin(), Entries.end(), [&](const TEntry& entry) {
      return entry.Form && entry.Form != form && entry.Form->HasFocus();
    });
    if (form->Minimized()) form->SetMinimized(false);
    // The frame comes forward at once, since the keyboard reaches the window only once the
    // main window is active, which it may not be while a panel or a dialog has the focus.
    if (Host) Host->FrameActivated(*form);
    form->Activate();
    if (keyboard == TKeyboard::Take || keysInAnotherDocument) form->SetFocus();
  }
  RequestUIUpdate();
}

TDocForm* TDocDispatcher::FormOf(const TDoc& doc) const {
  for (const TEntry& entry : Entries)
    if (entry.Doc.get() == &doc) return entry.Form;
  return nullptr;
}

TDoc& TDocDispatcher::AddDocument(std::unique_ptr<TDoc> doc) {
  TEntry entry;
  entry.Doc = std::move(doc);
  TDoc& added = *entry.Doc;
  SetDocumentHasWindow(added, true);
  // The loader gives its documents no window, so the default zoom is settled here, where
  // every document that opens in a window passes.
  if (!added.ModeFlag(DocMode::KeepZoom)) ApplyDefaultZoom(added);
  if (Host) {
    auto form = std::make_unique<TDocForm>(Host->DocumentArea(), added);
    entry.Form = form.get();
    Host->AdoptDocumentFrame(std::move(form));
  }
  Entries.push_back(std::move(entry));
  Order.push_back(&added);
  Active = &added;
  // The new window also takes the focus: when the main window becomes active again after a
  // dialog, the toolkit gives the focus back to the window that held it last, which would
  // make the previous document the active one again.
  if (TDocForm* form = FormOf(added)) {
    form->Activate();
    form->SetFocus();
  }
  RequestUIUpdate();
  return added;
}

TDoc& TDocDispatcher::AddLentDocument(std::unique_ptr<TDoc> doc, TGiveBack giveBack) {
  TDoc& added = AddDocument(std::move(doc));
  auto it = std::find_if(Entries.begin(), Entries.end(), [&](const TEntry& e) { return e.Doc.get() == &added; });
  it->GiveBack = std::move(giveBack);
  return added;
}

bool TDocDispatcher::IsLentDocument(const TDoc& doc) const {
  for (const TEntry& entry : Entries)
    if (entry.Doc.get() == &doc) return static_cast<bool>(entry.GiveBack);
  return false;
}

bool TDocDispatcher::OpenDocument(const String& path) {
  if (IsProjectFile(path)) return OpenProject(path);
  if (!CanOpenMoreDocuments()) return false;
  const uint32_t flags = (gDocStateFlags & DocState::ReopeningLastDocuments) ? OpenFlag::NoRecentEntry : 0;
  return OpenFile(path, static_cast<int32_t>(TDocFormat::Detect), flags);
}

bool TDocDispatcher::OpenFile(const String& path, int32_t format, uint32_t flags) {
  const String full = path.empty() ? path : platform::AbsolutePath(path);
  if (TDoc* open = FindOpenDocument(full, true)) {
    if (TDocForm* form = FormOf(*open)) form->Activate();
    Active = open;
    const bool changed = open->Modified() || open->ModeFlag(DocMode::Untitled);
    if ((gDocStateFlags & DocState::StartupOpening) || !changed) return false;
    // The optional question "already being edited... revert?" (catalogue entry 1).
    if (OptionalMessageDlgFmtW(OptionalMessageText(1), full, TMsgDlgType::Confirm, 1) == ModalResult::No)
      return false;
    CloseDocument(*open);
  }
  if (!(flags & OpenFlag::RestoringSafeCopy) && !CanOpenMoreDocuments()) return false;
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  bool loaded = false;
  {
    TDocStateScope loading(DocState::LoadingFile);
    if (platform::FileExists(full) || BuiltInTemplateForPath(full).empty() || !IsStandardTemplatePath(full)) {
      loaded = LoadFromFile(*doc, full, format);
    } else {
      TDocOpeningOptions options;
      loaded = LoadBuiltInTemplate(full, options, *doc);
    }
  }
  if (!loaded) return false;
  if (doc->FileName.empty()) doc->FileName = full;
  if (!(flags & (OpenFlag::NoRecentEntry | OpenFlag::RestoringSafeCopy))) GetOptionsHolder().RecentDocs.AddRecent(doc->FileName);
  TDoc& added = AddDocument(std::move(doc));
  DropStartupDocument(added);
  ++Opened;
  return true;
}

bool TDocDispatcher::NewDocument(const String& templateName, int32_t format, uint32_t flags) {
  if (!CanOpenMoreDocuments()) return false;
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  if (!ApplyTemplateToNewDocument(*doc, format, templateName, flags)) return false;
  doc->InitAsNewDocument();
  TDoc& added = AddDocument(std::move(doc));
  ClearUndoHistory(added);
  added.SetModified(false);
  ++Opened;
  return true;
}

// The empty start-up document gives way to the first real document, unless the user has
// already done something in it.
void TDocDispatcher::DropStartupDocument(const TDoc& opened) {
  if (Opened != 1 || Order.size() < 2 || !(GeneralOptions().Flags & kGeneralFlagsNewDocumentAtStart)) return;
  TDoc& first = *Order.front();
  if (&first == &opened || !first.ModeFlag(DocMode::Untitled) || CanUndo(first)) return;
  CloseDocument(first);
}

void TDocDispatcher::CloseDocument(TDoc& doc) {
  auto it = std::find_if(Entries.begin(), Entries.end(), [&](const TEntry& e) { return e.Doc.get() == &doc; });
  if (it == Entries.end()) return;
  // A pair viewed side by side gets its windows back before one of them goes.
  SideBySideView().Closing(doc);
  Order.erase(std::remove(Order.begin(), Order.end(), &doc), Order.end());
  // The window points at its document: it goes first.
  if (it->Form && Host) Host->RemoveDocumentFrame(*it->Form);
  std::unique_ptr<TDoc> owned = std::move(it->Doc);
  TGiveBack giveBack = std::move(it->GiveBack);
  Entries.erase(it);
  if (Active == &doc) Active = Order.empty() ? nullptr : Order.back();
  ReleaseSafeCopy(doc, TSafeCopyDisposal::Delete);
  ForgetBackupTime(doc);
  ForgetWordFrequencies(doc);
  ForgetWebPageInfo(doc);
  ForgetWritingTargetProgress(doc);
  // The document bar paints the names of the documents it holds: it lets go of this one
  // before the document goes, not at the next interface update.
  if (Host) Host->RefreshDocBar();
  if (giveBack) giveBack(std::move(owned));
  owned.reset();
  platform::ReturnFreeHeapToSystem();
  RequestUIUpdate();
}

int TDocDispatcher::RestoreSafeCopies(const std::vector<String>& safeCopies) {
  int restored = 0;
  for (const String& path : safeCopies) {
    const String original = SafeCopyOriginalName(path);
    if (!OpenFile(path, static_cast<int32_t>(TDocFormat::Detect), OpenFlag::RestoringSafeCopy)) continue;
    TDoc& doc = *Order.back();
    AdoptRestoredSafeCopy(doc, path);
    // A copy of a document that was never saved, or whose file is gone since, comes back
    // untitled, so that Save asks where it goes.
    const bool fileExists = !original.empty() && platform::FileExists(original);
    if (fileExists) {
      doc.FileName = original;
    } else {
      doc.FileName = MakeUntitledFileName(GetAppFolder(TAppFolder::UserFolder), doc.Format,
                                          [](const String& name) { return IsDocumentOpen(name); });
    }
    doc.SetModeFlag(DocMode::Untitled, !fileExists);
    doc.SetModified(true);
    if (TDocForm* form = FormOf(doc)) form->UpdateTitle();
    ++restored;
  }
  RequestUIUpdate();
  return restored;
}

void TDocDispatcher::SetCurrentProject(std::unique_ptr<TDocProject> project) {
  Project = std::move(project);
  RequestUIUpdate();
}

bool TDocDispatcher::OpenProject(const String& path) {
  const String full = platform::AbsolutePath(path);
  if (gDocStateFlags & DocState::OpeningProject) return false;
  if (Project && platform::ToLower(Project->Path) == platform::ToLower(full)) return false;
  if ((gDocStateFlags & DocState::StartupOpening) && (Project || !Order.empty())) return false;
  auto project = std::make_unique<TDocProject>();
  Bytes bytes;
  if (!project->LoadFromFile(full, bytes)) return false;
  const String folder = full.substr(0, full.find_last_of(u'/'));
  const auto entries = ParseProjectText(bytes, folder);
  if (!entries) return false;
  // Every document is asked before any closes, so a refusal changes nothing.
  for (TDoc* doc : Order)
    if (TDocForm* form = FormOf(*doc); form && !CurrentSaveHost().IsScrapoBank(*doc) && !form->MayClose()) return false;
  if (Project && !Project->SaveToFile(Project->Path, Order, Active)) return false;
  Project.reset();
  std::vector<TDoc*> closing;
  for (auto it = Order.rbegin(); it != Order.rend(); ++it)
    if (!CurrentSaveHost().IsScrapoBank(**it)) closing.push_back(*it);
  for (TDoc* doc : closing) CloseDocument(*doc);
  Project = std::move(project);
  TDocStateScope opening(DocState::OpeningProject);
  TDoc* toActivate = nullptr;
  for (const TProjectEntry& entry : *entries) {
    if (!OpenDocument(entry.Path)) continue;
    if (entry.Active) toActivate = FindOpenDocument(entry.Path, true);
  }
  if ((gDocStateFlags & DocState::StartupOpening) && Order.empty()) Project.reset();
  if (toActivate) {
    Active = toActivate;
    if (TDocForm* form = FormOf(*toActivate)) form->Activate();
  }
  RequestUIUpdate();
  return true;
}

void TDocDispatcher::MoveDocument(const TDoc& doc, int32_t newIndex) {
  const auto at = std::find(Order.begin(), Order.end(), &doc);
  if (at == Order.end()) return;
  TDoc* moved = *at;
  Order.erase(at);
  const auto index = static_cast<size_t>(std::clamp<int32_t>(newIndex, 0, static_cast<int32_t>(Order.size())));
  Order.insert(Order.begin() + static_cast<std::ptrdiff_t>(index), moved);
  RequestUIUpdate();
}

}  // namespace qlx
