/*
 * Runs the program's file commands: it looks up the document a command is aimed at, then hands the
 * work to the dispatcher, the save functions, the dialogs or the document's window.
 * TDocFileCommands is the single entry point, and a command manager reaches it through the
 * ICommandExecutor that MakeDocFileCommands returns. IsEnabled and CheckState answer for the state
 * of a command and Execute carries it out, each finding the target document anew, so the executor
 * keeps no state. Helpers that open, close or save report success, and the matching sound plays
 * only then. The functions outside the unnamed namespace can also be called without a command, so
 * they test the dispatcher and the document limit themselves.
 */
#include "ui/document/files/DocFileCommands.h"

#include "ui/dialogs/files/BackupDialogs.h"
#include "ui/dialogs/files/DocPropertiesDialog.h"
#include "ui/dialogs/page/PageSettingsDialog.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/DocFileDialogs.h"
#include "ui/document/files/EbookCommands.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/files/MailDocuments.h"
#include "ui/document/files/ProjectCommands.h"
#include "ui/document/files/SaveCommands.h"
#include "ui/document/files/SaveCopyCommands.h"
#include "ui/document/files/SelectedDocuments.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/document/window/RefreshRequest.h"
#include "ui/sounds/SoundEvents.h"

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/sections/Section.h"
#include "engine/model/sections/SectionFormatting.h"
#include "engine/model/sections/SectionList.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/operations/statistics/DocumentStatistics.h"
#include "engine/operations/formatting/SectionOperations.h"
#include "engine/readers/loader/LoadContext.h"
#include "engine/writers/saving/BackupCopies.h"
#include "engine/writers/saving/FormatLoss.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/environment/DocTemplates.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Process.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace qlx {
namespace {

constexpr int32_t kNewDocumentSound = 2000;
constexpr int32_t kOpenDocumentSound = 2020;
constexpr int32_t kCloseDocumentSound = 2040;
constexpr int32_t kSaveDocumentSound = 2060;
constexpr int32_t kStatisticsSound = 2160;

// Pages and lines come from the layout, laid out to the end first: the pages of the whole
// document, the lines of every paragraph the ranges touch.
void AddLayoutCounts(TDoc& doc, const std::vector<TDocRange>& ranges, TDocStatistics& stats) {
  TDocLayout& layout = DocLayout(doc);
  // Without a line builder there is no layout to ask, so Pages and Lines keep what
  // ComputeStatistics left in them.
  if (!layout.LineBuilder) return;
  PaginateToEnd(doc);
  stats.Pages = layout.PageCount();
  int32_t lines = 0;
  // A paragraph counts with all its lines even when a range covers only part of it: a range over
  // paragraphs 2 to 4 that have 3, 1 and 5 lines adds 9. Both ends are held inside the document,
  // so a range reaching past the last paragraph does no harm.
  for (const TDocRange& range : ranges)
    for (int32_t par = std::max(0, range.Start.Par); par <= range.End.Par && par < doc.ParagraphCount(); ++par)
      lines += GetLineCount(doc.Paragraph(par));
  stats.Lines = lines;
}

// The Word count box of the document: its counts over the selection, or over the whole text
// when nothing is selected, under the caption that says which.
// The status bar's progress while a long text is counted, painted at once since the count
// keeps the program busy until it is done.
void ShowStatisticsProgress(int32_t par, int32_t first, int32_t last) {
  TDocumentHost* host = GetDocumentHost();
  if (!host) return;
  host->SetStatusText(1, "Preparing statistics...");
  // The upper bound is one past the last paragraph: for paragraphs 0 to 9 the bounds are 0 and 10,
  // so the last paragraph still shows as work in progress.
  host->SetStatusProgress(par, first, last + 1);
  host->PaintStatusBarNow();
}

// The steps build on each other: the ranges are fixed first, the text is counted over them, the
// layout adds pages and lines, the disk adds the file size, and only then is the message put
// together from the filled record.
void ShowStatistics(TDoc& doc) {
  const std::vector<TDocRange> ranges = StatisticsRanges(doc);
  // An empty first range is a bare caret and counts as no selection, giving 0; two selected blocks
  // give 2. The number goes to BuildStatisticsMessage together with the counts.
  const int32_t selected = doc.Selection().GetCount() > 0 && !IsRangeEmpty(doc.Selection().GetRange(0))
                               ? doc.Selection().GetCount()
                               : 0;
  TDocStatistics stats = ComputeStatistics(doc, ranges, TStatisticsMode::Full, ShowStatisticsProgress);
  if (TDocumentHost* host = GetDocumentHost()) host->SetStatusText(0, {});
  AddLayoutCounts(doc, ranges, stats);
  // This is the size on disk, so edits not yet saved are not in it. A document with no file yields
  // no size and the field stays as it was. The field is 32-bit, so a file of 3,000,000,000 bytes
  // is shown as 2,147,483,647 rather than wrapping to a negative number.
  if (const std::optional<uint64_t> size = platform::FileSizeOf(doc.FileName))
    stats.FileSize = static_cast<int32_t>(std::min<uint64_t>(*size, INT32_MAX));
  const TStatisticsMessage message = BuildStatisticsMessage(doc, stats, selected);
  PlaySoundEvent(kStatisticsSound);
  // The caption is not an argument of MessageDlg but goes through the shared MessageDlgInfo, so it
  // has to be set before the call.
  MessageDlgInfo.Caption = message.Caption;
  MessageDlg(message.Text, TMsgDlgType::Custom, MsgDlgButtons::OK);
}

void SendByMail(bool allDocuments, bool zipped) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TDoc* active = GetActiveDoc();
  // An active document is required even when all of them are to be sent.
  if (!dispatcher || !active) return;
  const std::vector<TDoc*> documents = allDocuments ? dispatcher->Documents() : std::vector<TDoc*>{active};
  if (zipped) SendDocumentsByMailZipped(documents); else SendDocumentsByMail(documents);
}

// The backup folder in the desktop's file manager, made first when it is missing.
void ShowBackupFolder() {
  const String folder = GetOptionsHolder().BackupFolder;
  // With no backup folder set there is nothing to create or show, and the command ends quietly.
  if (folder.empty()) return;
  ForceFolders(folder);
  platform::LaunchProgram(u"xdg-open", {folder});
}

bool NewDocumentOfFormat(int32_t format) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  // The empty name with flags 0 asks for the format's own template, so no template window appears.
  if (!dispatcher || !dispatcher->NewDocument({}, format, 0)) return false;
  // The flag goes to whichever document is active now; this relies on NewDocument having made the
  // new one active.
  if (TDoc* doc = GetActiveDoc()) doc->SetModeFlag(SaveMode::PropsNotAsked, true);
  PlaySoundEvent(kNewDocumentSound);
  return true;
}

// Asks every document whether it may close (the save question), and closes them all only
// when every one agreed, from the last to the first.
bool CloseAllDocuments() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!dispatcher) return false;
  // A copy of the list is needed, because CloseDocument takes documents out of the dispatcher's
  // own list while the loop below is still walking.
  const std::vector<TDoc*> documents = dispatcher->Documents();
  // A document without a window has nobody to ask and counts as agreeing. If the second of three
  // refuses, the third is not asked and none is closed.
  for (TDoc* doc : documents)
    if (TDocForm* form = dispatcher->FormOf(*doc); form && !form->MayClose()) return false;
  for (auto it = documents.rbegin(); it != documents.rend(); ++it) dispatcher->CloseDocument(**it);
  PlaySoundEvent(kCloseDocumentSound);
  return true;
}

// The id carries the format: 1003 means format 3, and it is accepted only if that format can be
// saved. Ids outside 1000 to 1099 fail before the subtraction is made.
bool IsNewOfFormat(int32_t id) {
  return id >= FileCmd::NewOfFormatFirst && id <= FileCmd::NewOfFormatLast &&
         IsSavableFormat(id - FileCmd::NewOfFormatFirst);
}

constexpr int32_t kLeaveHeaderFooterCommand = 7200;
constexpr int32_t kPrintPreviewSound = 2100;

// Null when there is no document, no dispatcher or no window for the document, so callers need
// only one test.
TDocForm* PreviewWindowOf(TDoc* doc) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return doc && dispatcher ? dispatcher->FormOf(*doc) : nullptr;
}

// Print Preview on or off; a header or footer being edited is left first, since the preview
// shows whole pages.
void TogglePrintPreview(TDoc& doc) {
  TDocForm* form = PreviewWindowOf(&doc);
  if (!form) return;
  const bool on = !form->View().PrintPreview();
  // This must run before the preview is switched on, while the view is still in its editing state.
  // Leaving the preview needs no such step.
  if (on && form->View().EditingHeaderFooter()) ExecuteCommand(kLeaveHeaderFooterCommand);
  form->View().SetPrintPreview(on);
  form->RepaintView();
  PlaySoundEvent(kPrintPreviewSound);
}

// The page orientation turned for the scope the page dialog would propose.
void TogglePageOrientation(TDoc& doc) {
  // An empty document has to be turned away here: the clamp below would get an upper bound of -1,
  // under its lower bound of 0, which std::clamp does not allow.
  if (doc.ParagraphCount() == 0) return;
  // The caret's paragraph is held to the existing ones: with 5 paragraphs, a caret at 7 is read as
  // 4.
  const TSection* governing = doc.GetPageFormatSection(std::clamp(doc.Caret.Par, 0, doc.ParagraphCount() - 1));
  if (!governing) return;
  TPageFormat request = KeepAllPageRequest();
  // The new orientation is the opposite of the section at the caret, and the whole scope gets that
  // one value. Sections that differed before therefore end up alike instead of each being turned.
  request.Landscape = governing->PageFormat.Landscape ? 0 : 1;
  ApplyPageSettings(doc, doc.FillApplyToList(kPageSettingsScopes).Default, request);
}

// Stateless, so one instance can serve every document; the target is looked up on each call and
// never kept between calls.
class TDocFileCommands final : public ICommandExecutor {
 public:
  void Execute(int32_t id, const TVarCommandParam*) override {
    // This may be null. Execute does not count on IsEnabled having been asked first, so the cases
    // that need a document test it themselves. After a closing command the pointer may no longer
    // be valid and must not be used further down.
    TDoc* doc = GetCommandTargetDoc();
    switch (id) {
      case FileCmd::NewDocument:
        if (GeneralOptions().Flags & kGeneralFlagsAlwaysShowTemplates) NewDocumentFromTemplate();
        else NewDocumentOfFormat(GetOptionsHolder().Live.DefDocTemplates.DefDocFmt);
        break;
      case FileCmd::NewFromTemplate: NewDocumentFromTemplate(); break;
      case FileCmd::EditTemplate: EditDocumentTemplate(); break;
      case FileCmd::OpenDocument: OpenDocumentsWithDialog(); break;
      case FileCmd::CloseActiveDocument: CloseTarget(doc); break;
      case FileCmd::CloseAllDocuments: CloseAllDocuments(); break;
      case FileCmd::Save:
        // The sound needs the Saved result; any other outcome, such as a save that did not take
        // place, stays silent.
        if (doc && SaveDocument(*doc) == TSaveResult::Saved) PlaySoundEvent(kSaveDocumentSound);
        break;
      case FileCmd::SaveAs:
        if (doc && SaveDocumentAs(*doc, doc->FileName, true) == TSaveResult::Saved) PlaySoundEvent(kSaveDocumentSound);
        break;
      case FileCmd::SaveCopyAs:
        if (doc && SaveCopyAs(*doc) == TSaveResult::Saved) PlaySoundEvent(kSaveDocumentSound);
        break;
      case FileCmd::SaveAsTemplate:
        if (doc && SaveAsTemplate(*doc) == TSaveResult::Saved) PlaySoundEvent(kSaveDocumentSound);
        break;
      case FileCmd::SaveAll: SaveAllDocuments(); break;
      case FileCmd::ViewBackups: ShowBackupFolder(); break;
      case FileCmd::BackupOptions: ExecuteBackupFilesDialog(LoadSaveOptions()); break;
      case FileCmd::SaveToBackups:
        if (doc) BackUpNow(*doc);
        break;
      case FileCmd::SaveAsWebPage:
        if (doc) SaveAsWebPage(*doc);
        break;
      case FileCmd::SaveAsEbook:
        if (doc && SaveAsEbook(*doc)) PlaySoundEvent(kSaveDocumentSound);
        break;
      case FileCmd::Properties:
        if (doc) EditDocumentProperties(*doc);
        break;
      case FileCmd::RemoveObsoleteRecent: GetOptionsHolder().RecentDocs.RemoveMissing(); break;
      // Trim(0) keeps no entries, so it empties the list, while RemoveMissing is the selective
      // counterpart. The inserted files and pictures below work the same way on their own lists.
      case FileCmd::ClearRecent: GetOptionsHolder().RecentDocs.Trim(0); break;
      case FileCmd::RemoveObsoleteInserted: GetOptionsHolder().InsertDocs.RemoveMissing(); break;
      case FileCmd::ClearInserted: GetOptionsHolder().InsertDocs.Trim(0); break;
      case FileCmd::RemoveObsoletePictures: GetOptionsHolder().InsertPics.RemoveMissing(); break;
      case FileCmd::ClearPictures: GetOptionsHolder().InsertPics.Trim(0); break;
      // The entries go with their temporary files.
      case FileCmd::ClearClipboardHistory:
        if (TClipboardManager* clipboard = GetClipboardManager()) clipboard->TrimHistory(0);
        break;
      case FileCmd::Exit:
        // The main window closes once the command has returned: it owns what runs the command.
        platform::PostTask([] {
          // The host is looked up when the task runs, not when it is posted, since it may be gone
          // by then.
          if (TDocumentHost* host = GetDocumentHost()) host->CloseProgram();
        });
        break;
      case FileCmd::WordCount:
        if (doc) ShowStatistics(*doc);
        break;
      // Both ids share the toggle. ClosePrintPreview is enabled only while the preview is on, so
      // through the interface it can only switch it off.
      case FileCmd::PrintPreview:
      case FileCmd::ClosePrintPreview:
        if (doc) TogglePrintPreview(*doc);
        break;
      case FileCmd::CloseAndDelete:
        if (doc) CloseAndDeleteDocuments(DeletableAmong({doc}));
        break;
      case FileCmd::PageSettings:
        if (doc) EditPageSettings(*doc);
        break;
      case FileCmd::PageOrientation:
        if (doc) TogglePageOrientation(*doc);
        break;
      case FileCmd::SaveAsZip:
        if (doc) SaveDocumentsAsZipCommand({doc});
        break;
      case FileCmd::SaveAllAsZip:
        if (GetDocDispatcher()) SaveDocumentsAsZipCommand(GetDocDispatcher()->Documents());
        break;
      case FileCmd::SendByMail:
      case FileCmd::SendAllByMail:
      case FileCmd::SendByMailZipped:
      case FileCmd::SendAllByMailZipped:
        // Four ids are folded into two independent choices: SendAllByMailZipped gives true and
        // true, SendByMail gives false and false.
        SendByMail(id == FileCmd::SendAllByMail || id == FileCmd::SendAllByMailZipped,
                   id == FileCmd::SendByMailZipped || id == FileCmd::SendAllByMailZipped);
        break;
      default:
        // The format is the distance from the first id, so 1003 creates a document of format 3. An
        // id that is neither this nor a project command does nothing.
        if (IsNewOfFormat(id)) NewDocumentOfFormat(id - FileCmd::NewOfFormatFirst);
        else if (IsProjectCommand(id)) RunProjectCommand(id);
        break;
    }
    // Reached after every case, because a command can change which documents exist, which is
    // active and what may be saved, and with that the state of other commands.
    RequestUIUpdate();
  }

  // Both preview ids report the same state, so a button and a menu item bound to either agree.
  // Other file commands have no checked state.
  int CheckState(int32_t id) override {
    if (id != FileCmd::PrintPreview && id != FileCmd::ClosePrintPreview) return 0;
    TDocForm* form = PreviewWindowOf(GetCommandTargetDoc());
    return form && form->View().PrintPreview() ? 1 : 0;
  }

  // A refusal passes through Refuse, which leaves the reason for the hint; the plain true results
  // are for commands that need no check here.
  bool IsEnabled(int32_t id) override {
    switch (id) {
      case FileCmd::NewDocument:
      case FileCmd::NewFromTemplate:
      case FileCmd::EditTemplate:
      case FileCmd::OpenDocument:
      case FileCmd::ViewBackups:
      case FileCmd::BackupOptions:
      case FileCmd::RemoveObsoleteRecent:
      case FileCmd::ClearRecent:
      case FileCmd::RemoveObsoleteInserted:
      case FileCmd::ClearInserted:
      case FileCmd::RemoveObsoletePictures:
      case FileCmd::ClearPictures:
      case FileCmd::ClearClipboardHistory:
      case FileCmd::Exit: return true;
      case FileCmd::CloseActiveDocument:
      case FileCmd::SaveAs:
      case FileCmd::SaveCopyAs:
      case FileCmd::SaveAsTemplate:
      case FileCmd::SaveToBackups:
      case FileCmd::SaveAsWebPage:
      case FileCmd::SaveAsEbook:
      case FileCmd::Properties:
      case FileCmd::SendByMail:
      case FileCmd::SendAllByMail:
      case FileCmd::SendByMailZipped:
      case FileCmd::SendAllByMailZipped:
      case FileCmd::WordCount: return Refuse(GetCommandTargetDoc() != nullptr, Reason::NoActiveDocument);
      case FileCmd::CloseAndDelete: return true;  // the program-wide rules test the documents
      case FileCmd::PageSettings:
      case FileCmd::PageOrientation: return Refuse(GetCommandTargetDoc() != nullptr, Reason::NoActiveDocument);
      case FileCmd::SaveAsZip: return Refuse(GetCommandTargetDoc() != nullptr, Reason::NoActiveDocument);
      case FileCmd::SaveAllAsZip:
        return Refuse(GetDocDispatcher() && !GetDocDispatcher()->Documents().empty(), Reason::NoActiveDocument);
      case FileCmd::PrintPreview: return Refuse(PreviewWindowOf(GetCommandTargetDoc()) != nullptr, Reason::NoActiveDocument);
      // Stricter than PrintPreview: the window must exist and also be showing the preview at this
      // moment.
      case FileCmd::ClosePrintPreview: {
        TDocForm* form = PreviewWindowOf(GetCommandTargetDoc());
        return Refuse(form && form->View().PrintPreview(), Reason::NoActiveDocument);
      }
      case FileCmd::CloseAllDocuments:
        return Refuse(GetDocDispatcher() && !GetDocDispatcher()->Documents().empty(), Reason::NoActiveDocument);
      case FileCmd::Save: {
        const TDoc* doc = GetCommandTargetDoc();
        // The two refusals are kept apart so that the hint can tell a missing document from one
        // that has nothing to save.
        if (!doc) return Refuse(false, Reason::NoActiveDocument);
        return Refuse(doc->IsSaveEnabled(), Reason::NotSaveRequired);
      }
      case FileCmd::SaveAll: return Refuse(AnyNeedsSaving(), Reason::NotSaveRequired);
      default:
        if (IsNewOfFormat(id)) return true;
        if (IsProjectCommand(id)) return Refuse(ProjectCommandEnabled(id), Reason::NoObjectAtSelection);
        // Proofing, projects and the remaining dialogs are other parts of
        // the program: the hint tells the user instead of a command that does nothing.
        return Refuse(false, Reason::AreaNotAvailable);
    }
  }

 private:
  // Hands the test result back unchanged, so it can wrap a condition in a return statement. The
  // reason is written only on refusal, and without a command manager the answer still holds but no
  // reason is recorded.
  static bool Refuse(bool enabled, uint8_t reason) {
    if (!enabled)
      if (TCommandManager* manager = GetCommandManager()) manager->SetUnavailableReason(reason);
    return enabled;
  }
  // One document that needs saving is enough to enable Save All; with no documents open the answer
  // is false.
  static bool AnyNeedsSaving() {
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher) return false;
    const auto& docs = dispatcher->Documents();
    return std::any_of(docs.begin(), docs.end(), [](const TDoc* doc) { return NeedsSaving(*doc); });
  }
  // Closing goes through the window rather than straight to the dispatcher, so the window can
  // decline. In that case the document stays open and no sound plays.
  static void CloseTarget(TDoc* doc) {
    TDocDispatcher* dispatcher = GetDocDispatcher();
    TDocForm* form = dispatcher && doc ? dispatcher->FormOf(*doc) : nullptr;
    if (form && form->CloseDocumentWindow()) PlaySoundEvent(kCloseDocumentSound);
  }
};

}  // namespace

bool NewDocumentFromTemplate() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  // The limit is tested before the template window, so the user does not choose a template in
  // vain. CanOpenMoreDocuments tells the user itself, so nothing more is reported here.
  if (!dispatcher || !CanOpenMoreDocuments()) return false;
  String name;
  if (!ChooseDocumentTemplate(name)) return false;
  // The template is read into a new untitled document of the template's own format; its file
  // never becomes the document's.
  if (!dispatcher->NewDocument(name, static_cast<int32_t>(TDocFormat::Detect), 1)) return false;
  if (TDoc* doc = GetActiveDoc()) doc->SetModeFlag(SaveMode::PropsNotAsked, true);
  PlaySoundEvent(kNewDocumentSound);
  return true;
}

bool EditDocumentTemplate() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!dispatcher || !CanOpenMoreDocuments()) return false;
  String name;
  if (!ChooseDocumentTemplate(name)) return false;
  // The template's own file opens, in its own format, and stays out of the recent documents.
  if (!dispatcher->OpenFile(TemplatePathOfName(name), static_cast<int32_t>(TDocFormat::Detect), OpenFlag::NoRecentEntry))
    return false;
  PlaySoundEvent(kOpenDocumentSound);
  return true;
}

void OpenDocumentsWithDialog() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!dispatcher || !CanOpenMoreDocuments()) return;
  const TOpenDialogAnswer answer = RunOpenDocumentDialog();
  if (!answer.Accepted) return;
  // This flag is shared with the loader and not passed to OpenFile, so it must be set before the
  // first file and cleared after the last. Left on, it would make later openings by other routes
  // read-only too.
  bool& readOnly = LoadActionFlags().OpenReadOnly;
  readOnly = answer.ReadOnly;
  for (const String& file : answer.Files) {
    // Tested again for each file, since every success uses up a place. With 98 documents open and
    // five new files chosen, two open, the third test fails at 100, and the break keeps the
    // message from appearing for the remaining files.
    if (!CanOpenMoreDocuments()) break;
    // The dialog counts its filters from 1 and formats start at 0, so the first filter gives
    // format 0. A file that fails or is already open only loses its sound; the loop goes on with
    // the next one.
    if (dispatcher->OpenFile(file, answer.FilterIndex - 1, 0)) PlaySoundEvent(kOpenDocumentSound);
  }
  readOnly = false;
}

std::unique_ptr<ICommandExecutor> MakeDocFileCommands() { return std::make_unique<TDocFileCommands>(); }

}  // namespace qlx
