/*
 * Carries out the save commands, from choosing a file name to handing the document to the save
 * dispatcher. SaveDocument writes straight to the document's own file when it can and otherwise
 * goes to SaveDocumentAs, which gathers all answers first, then changes the document's name,
 * password, encoding and save count, and puts them back if the write fails. When the user declines
 * a format that loses content, SaveAsAfterFormatLoss starts SaveDocumentAs again with the default
 * format, so the two call each other. The dialog itself is a replaceable function, and the save
 * host installed here lets the engine reach the kept-open file, the recent files and the clip
 * library. Mode flags on the document and the emergency title carry state between these calls.
 */
#include "ui/document/files/SaveCommands.h"

#include "engine/operations/statistics/EditingTime.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/NoteNumbering.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/undo/ObjectSubOperations.h"
#include "engine/writers/saving/FormatLoss.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SafeFileSave.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/plaintext/TextEncodingPrompt.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/settings/FileList.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/packages/EncryptionManager.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"
#include "ui/document/clipboard/ClipLibraryTree.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/clipboard/ScrapoBank.h"
#include "ui/dialogs/files/DocPropertiesDialog.h"
#include "ui/dialogs/files/PasswordDialogs.h"
#include "ui/dialogs/files/SaveAsWebDialog.h"
#include "ui/dialogs/writing/WritingTargetDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/RefreshRequest.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr uint32_t kLoadSaveSuggestFileName = 0x2;  // "When saving new documents, su&ggest filename..."
constexpr uint32_t kLoadSaveOfferProperties = 0x4;  // "Offer document prop&erties on saving"
// Serves twice in SaveDocument: it picks the message text and identifies the message to the
// optional dialog.
constexpr uint8_t kEditedElsewhereMessageId = 3;
constexpr int32_t kSaveSound = 2060;
constexpr size_t kSuggestedTitleLimit = 100;
constexpr size_t kMaxSuggestedPath = 256;
constexpr const char* kSaveAsTitle = "Save Document As";

// A local static is constructed at first use, so the runner can be set from other start-up code in
// any order. It is empty until one is installed, and calling an empty std::function throws, so
// callers test it first.
TSaveAsDialogRunner& SaveAsRunner() {
  static TSaveAsDialogRunner runner;
  return runner;
}

// The document's kept-open file as the safe save hands it the saved file.
class TDocKeptFileOwner final : public IKeptOpenFileOwner {
 public:
  // Borrowed, and set anew by TDocumentSaveHost for each request. While it is null both methods do
  // nothing.
  TDoc* Doc = nullptr;
  const platform::TFileHandle* KeptOpenFile() const override {
    return Doc && Doc->File.IsKept() ? &Doc->File.Handle : nullptr;
  }
  void AdoptSavedFile(platform::TFileHandle saved) override {
    if (!Doc) return;
    // The size has to be read while `saved` is still open and still owned here; below it is closed
    // or moved away.
    Doc->File.RecordedSize = saved.Size().value_or(0);
    // A file on removable media is not kept open, so the medium can be taken out.
    if (IsOnRemovableDrive(Doc->FileName)) {
      saved.Close();
      Doc->File.Close();
      return;
    }
    // The document takes over the handle of the new file, so later saves start from that file and
    // not from the one it replaced.
    Doc->File.Handle = std::move(saved);
  }
};

// A single Owner serves all documents: each KeptOpenFileOwner call points it at another document,
// so a pointer obtained earlier then speaks for the new one too.
class TDocumentSaveHost final : public ISaveHost {
 public:
  IKeptOpenFileOwner* KeptOpenFileOwner(TDoc& doc) override {
    Owner.Doc = &doc;
    return &Owner;
  }
  void AddToRecentFiles(const String& file) override { GetOptionsHolder().RecentDocs.AddRecent(file); }
  // The qualification matters: a plain RequestUIUpdate() would find this member first and call
  // itself without end.
  void RequestUIUpdate() override { qlx::RequestUIUpdate(); }
  String ClipLibraryFolder() override { return GetOptionsHolder().ClipLib.Folder; }
  // A document saved into the clip library shows in its panel at the next refresh.
  void MarkClipLibraryForRefresh() override {
    // The panel's callback may not be set, and then there is nothing to refresh.
    if (ClipLibraryPanelSeams().RequestRefresh) ClipLibraryPanelSeams().RequestRefresh(false);
  }
  void CloseDocumentFile(TDoc& doc) override { doc.File.Close(); }
  bool WritingTargetReached(const TDoc& doc) override { return WritingTargetProgress(doc) == kWritingTargetReached; }
  bool IsScrapoBank(const TDoc& doc) override {
    TClipboardManager* clipboard = GetClipboardManager();
    // The scrapo bank is recognised by the address of its document, not by a name, and it is
    // fetched only once it is known to exist.
    return clipboard && clipboard->ScrapoBankExists() && &clipboard->GetScrapoBank().Doc() == &doc;
  }

 private:
  TDocKeptFileOwner Owner;
};

// Lives as long as the program, so the pointer given to InstallSaveHost stays valid until
// RemoveDocumentSaveHost puts the earlier host back.
TDocumentSaveHost gDocumentSaveHost;
ISaveHost* gHostBefore = nullptr;

StringView FileNameOnly(StringView path) {
  const size_t slash = path.find_last_of(u'/');
  return slash == StringView::npos ? path : path.substr(slash + 1);
}

// Only a dot after the last slash counts as the start of an extension. "/d/notes.txt" loses
// ".txt", while "/v1.2/notes" keeps its whole path and just gets the extension appended.
String WithFormatExtension(const String& name, int32_t format) {
  String base = name;
  const size_t slash = base.find_last_of(u'/');
  const size_t dot = base.find_last_of(u'.');
  if (dot != String::npos && (slash == String::npos || dot > slash)) base.resize(dot);
  return base + String(DocumentExtension(format));
}

void RefreshCaptions(TDoc& doc) {
  // A document may have no form, and there may be no dispatcher; in both cases there is no caption
  // to update.
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* form = dispatcher->FormOf(doc)) form->UpdateTitle();
}

bool InsideFolder(const String& file, const String& folder) {
  if (folder.empty()) return false;
  String prefix = folder;
  // The closing slash keeps sibling folders apart: "/tmp/ab.rtf" is not inside "/tmp/a". The size
  // test below also excludes the folder path itself.
  if (prefix.back() != u'/') prefix += u'/';
  return file.size() > prefix.size() && file.compare(0, prefix.size(), prefix) == 0;
}

// The first sentence of the text with something in it, as a title for a new document.
String SuggestTitle(TDoc& doc) {
  const TDocRange whole = WholeMainStoryRange(doc);
  for (int32_t par = whole.Start.Par; par <= whole.End.Par && par < doc.ParagraphCount(); ++par) {
    String text = doc.Paragraph(par).PlainText();
    const size_t end = text.find_first_of(u".!?\x02");
    // The closing mark stays in the title, but \x02 is cut off with what follows it. The first
    // mark decides even inside a number: "Version 2.5 is out" gives "Version 2.".
    if (end != String::npos) text.resize(text[end] == u'\x02' ? end : end + 1);
    // Control characters become spaces before the blank test, so a paragraph holding nothing but
    // tabs is passed over like an empty one.
    std::replace_if(text.begin(), text.end(), [](char16_t c) { return c < u' '; }, u' ');
    const size_t first = text.find_first_not_of(u' ');
    if (first == String::npos) continue;
    // The limit counts from the first visible character, so leading spaces use up none of the 100.
    // Spaces left at the cut are trimmed next.
    text = text.substr(first, kSuggestedTitleLimit);
    while (!text.empty() && text.back() == u' ') text.pop_back();
    return text;
  }
  return {};
}

// Writes the whole main text to the document's file (its name already set) in a format.
uint8_t WriteWholeDocument(TDoc& doc, int32_t format, uint8_t lineEnds) {
  TDocSavingOptions options;
  options.Range = WholeMainStoryRange(doc);
  options.Format = format;
  // Encoding comes from the document, so SaveDocumentAs must store the chosen one there before
  // calling this. The line ends are passed in because the document does not hold them.
  options.Encoding = doc.TextEncoding;
  options.LineEnds = lineEnds;
  // Zero means success; callers treat every other value as a failed write.
  return WriteDocument(doc, options);
}

TSaveResult SaveAsAfterFormatLoss(TDoc& doc, const String& name) {
  // While this flag is set SaveDocumentAs proposes the default format instead of the document's
  // own. It is cleared as soon as that call returns, whatever the result, so later saves propose
  // the document's format again.
  doc.SetModeFlag(SaveMode::FormatChosenAfterLoss, true);
  const TSaveResult result = SaveDocumentAs(doc, WithFormatExtension(name, GetOptionsHolder().Live.DefDocTemplates.DefDocFmt), true);
  doc.SetModeFlag(SaveMode::FormatChosenAfterLoss, false);
  // The question counts as unasked again when nothing was saved, as SaveDocument also does after a
  // Save As that came to nothing.
  if (result == TSaveResult::NotSaved) doc.SetModeFlag(SaveMode::FormatLossAsked, false);
  return result;
}

// The dialog, repeated until the user names a file this document may be written to. False
// when cancelled.
// The emergency save asks under its own title and offers nothing else first.
String gEmergencyDialogTitle;

// `name` and `format` go in as the proposal. All three references are written only on acceptance,
// so a cancelled dialog leaves the caller's values alone.
bool AskSaveAsName(TDoc& doc, String& name, int32_t& format, bool& moveFile) {
  if (!SaveAsRunner()) return false;
  TSaveAsRequest request;
  request.Title = gEmergencyDialogTitle.empty() ? std::string(kSaveAsTitle) : platform::Utf16ToUtf8(gEmergencyDialogTitle);
  request.FileName = name;
  request.FilterIndex = SaveFilterIndexOfFormat(format);
  // Moving makes sense only for a file the document really holds: one kept open, not read-only,
  // not a temporary copy and already saved once.
  request.OfferMoveFile = doc.File.IsKept() && !doc.ModeFlag(DocMode::OpenedReadOnly) &&
                          !doc.ModeFlag(DocMode::FromTempCopy) && !doc.ModeFlag(DocMode::Untitled);
  for (;;) {
    const TSaveAsAnswer answer = SaveAsRunner()(request);
    if (!answer.Accepted || answer.FileName.empty()) return false;
    const String chosen = platform::AbsolutePath(answer.FileName);
    // A refused choice goes back into the request, so the dialog reopens with what the user just
    // entered.
    request.FileName = chosen;
    request.FilterIndex = answer.FilterIndex;
    if (chosen == doc.FileName && doc.ModeFlag(DocMode::FromTempCopy)) {
      ShowErrorFmtW(kUsedByAnotherProgram, chosen);
      continue;
    }
    if (chosen == doc.FileName && doc.ModeFlag(DocMode::OpenedReadOnly)) {
      ShowWarningFmtW(kOpenedReadOnly, chosen);
      continue;
    }
    // The document's own name is let through, since saving over itself is an ordinary save; only
    // another open document's file is refused here.
    if (chosen != doc.FileName && IsDocumentOpen(chosen)) {
      ShowWarningFmtW(kCannotOverwriteOpenDocument, FileNameOnly(chosen));
      continue;
    }
    name = chosen;
    format = FormatFromSaveFilterIndex(answer.FilterIndex);
    // Moving a file onto itself means nothing, so the wish is dropped when the name is unchanged.
    moveFile = answer.MoveFile && chosen != doc.FileName;
    return true;
  }
}

// "Move file": an unchanged document in the same format only changes its file's place.
TSaveResult MoveDocumentFile(TDoc& doc, const String& target) {
  // The kept handle is given up for the move. A new one is opened below at whichever name the
  // document ends up with.
  doc.File.Close();
  const String old = doc.FileName;
  platform::FileError error{};
  if (!platform::MoveFileTo(old, target, platform::ExistingTarget::Replace, &error)) {
    ShowErrorFmtW(kErrorMovingFile, old);
  } else {
    // The name changes only once the move has succeeded, which is what lets the last line tell
    // success from failure.
    doc.FileName = target;
    GetOptionsHolder().RecentDocs.AddRecent(target);
  }
  // Runs after a failed move too, so the document gets its old file back open. Files on removable
  // media stay closed, as in AdoptSavedFile.
  if (!IsOnRemovableDrive(doc.FileName))
    doc.File.Handle = platform::TFileHandle::Open(doc.FileName, platform::FileAccess::ReadWrite,
                                                  platform::FileShare::DenyWriters);
  RefreshCaptions(doc);
  RequestUIUpdate();
  return doc.FileName == target ? TSaveResult::Saved : TSaveResult::NotSaved;
}

}  // namespace

TSaveAsDialogRunner SetSaveAsDialogRunner(TSaveAsDialogRunner runner) {
  // A moved-from std::function has an unspecified content, so the runner is assigned again at
  // once.
  TSaveAsDialogRunner previous = std::move(SaveAsRunner());
  SaveAsRunner() = std::move(runner);
  return previous;
}

TSaveAsAnswer RunSaveAsDialog(const TSaveAsRequest& request) {
  return SaveAsRunner() ? SaveAsRunner()(request) : TSaveAsAnswer{};
}

String ProposedSaveFolder() {
  const std::vector<String>& paths = GetOptionsHolder().FolderHistory;
  // The folder is the entry at index 2, so a history of fewer than three entries proposes nothing.
  if (paths.size() <= 2 || paths[2].empty()) return {};
  return paths[2].back() == u'/' ? paths[2] : paths[2] + u'/';
}

String SuggestFileNameFromText(TDoc& doc, const String& defaultName) {
  String text = SuggestTitle(doc);
  while (!text.empty() && (text.back() == u'.' || text.back() == u'!' || text.back() == u'?' || text.back() == u' '))
    text.pop_back();
  text = MakeFileNameSafe(text, false);
  // A text of nothing but punctuation or unusable characters ends here, and the caller's name
  // stands.
  if (text.empty()) return defaultName;
  const String folder = platform::FolderPart(defaultName);
  const String extension = platform::ExtensionOf(defaultName);
  // The whole path stays below 256 characters, which older file systems and the backup
  // names built from it need.
  const size_t room = folder.size() + extension.size() + 1 < kMaxSuggestedPath
                          ? kMaxSuggestedPath - 1 - folder.size() - extension.size()
                          : 0;
  // The smallest limit wins. With a 4-character extension, a folder of 100 characters leaves 256 -
  // 1 - 100 - 4 = 151, so the 100 limit decides; a folder of 200 leaves 51. With no room at all
  // the text becomes empty and `defaultName` is returned.
  text.resize(std::min({text.size(), kSuggestedTitleLimit, room}));
  // Made safe a second time because the cut may have left a different last character.
  text = MakeFileNameSafe(text, false);
  if (text.empty()) return defaultName;
  return platform::JoinPath(folder, text + extension);
}


bool NeedsSaving(const TDoc& doc) { return doc.Modified() || doc.ModeFlag(DocMode::Untitled); }

bool OfferDocProperties(TDoc& doc, bool force) {
  // True means "go on with the save", so it is also the answer when no dialog is due: option off,
  // a format from kFormatTxt upwards, or already asked and not forced.
  if (!(LoadSaveOptions().Flags & kLoadSaveOfferProperties) || doc.Format >= kFormatTxt ||
      !(force || doc.ModeFlag(SaveMode::PropsNotAsked)))
    return true;
  TDocProps props = GetDocProps(doc);
  // The suggested title goes into the local copy only and reaches the document if the user
  // confirms.
  if (props.Texts[TDocProps::Title].empty()) props.Texts[TDocProps::Title] = SuggestTitle(doc);
  const bool confirmed = ExecuteDocPropertiesDialog(props, EditingTimeText(EditingTimeOf(doc)));
  // Cleared even on cancel: that save stops, but the next plain Save goes ahead without asking,
  // while a forced call still asks.
  doc.SetModeFlag(SaveMode::PropsNotAsked, false);
  if (confirmed) SetDocProps(doc, props);
  return confirmed;
}

TSaveResult SaveDocument(TDoc& doc) {
  const bool untitled = doc.ModeFlag(DocMode::Untitled);
  // An untitled document is skipped here because it ends in SaveDocumentAs with the dialog, which
  // offers the properties itself.
  if (!untitled && !OfferDocProperties(doc, false)) return TSaveResult::NotSaved;
  if (doc.ModeFlag(DocMode::FromTempCopy)) {
    if (!platform::CanOpenForReading(doc.FileName)) {
      ShowErrorFmtW(kUsedByAnotherProgram, doc.FileName);
      return SaveDocumentAs(doc, doc.FileName, true);
    }
    const int answer = OptionalMessageDlgFmtW(OptionalMessageText(kEditedElsewhereMessageId), doc.FileName,
                                              TMsgDlgType::Confirm, kEditedElsewhereMessageId);
    // Yes writes to the same name without the dialog, and success clears FromTempCopy. No opens
    // the dialog, where AskSaveAsName refuses that same name as long as the flag is set. Any other
    // answer saves nothing.
    if (answer == ModalResult::Yes) return SaveDocumentAs(doc, doc.FileName, false);
    if (answer == ModalResult::No) return SaveDocumentAs(doc, doc.FileName, true);
    return TSaveResult::NotSaved;
  }
  if (doc.ModeFlag(DocMode::OpenedReadOnly)) {
    ShowWarningFmtW(kOpenedReadOnly, doc.FileName);
    return SaveDocumentAs(doc, doc.FileName, true);
  }
  // A document that was never saved, read from a format nothing writes, or kept in the
  // temporary folder gets a name the user chooses.
  if (untitled || !IsSavableFormat(doc.Format) || InsideFolder(doc.FileName, GetTempFolder())) {
    String proposed = doc.FileName;
    // The temporary folder is no place to propose, so the file name is moved to the remembered
    // folder if there is one.
    if (InsideFolder(doc.FileName, GetTempFolder())) {
      const std::vector<String>& paths = GetOptionsHolder().FolderHistory;
      if (paths.size() > 2) proposed = paths[2] + u"/" + String(FileNameOnly(doc.FileName));
    }
    const TSaveResult result = SaveDocumentAs(doc, proposed, true);
    if (result == TSaveResult::NotSaved) doc.SetModeFlag(SaveMode::FormatLossAsked, false);
    return result;
  }
  // True means the user wants another format, not that the loss is accepted.
  if (ConfirmFormatLoss(doc, nullptr, doc.Format)) return SaveAsAfterFormatLoss(doc, doc.FileName);
  // Without a kept-open file, as after a save to removable media, the document is written under
  // its own name through SaveDocumentAs, with no dialog.
  if (!doc.File.IsKept()) return SaveDocumentAs(doc, doc.FileName, false);
  // Raised before the write so that the document already has its new count while it is written,
  // and lowered again on failure.
  ++doc.SaveCount;
  if (WriteWholeDocument(doc, doc.Format, LoadSaveOptions().TxtLineEnd) != 0) {
    --doc.SaveCount;
    return TSaveResult::NotSaved;
  }
  RememberEditingTime(doc, TodayDayCount());
  RefreshCaptions(doc);
  return TSaveResult::Saved;
}

// Runs in two halves: first all questions, where cancelling just returns, then the change of the
// document's fields and the write, where a failure restores them. An empty `proposed` means the
// document's current name.
TSaveResult SaveDocumentAs(TDoc& doc, const String& proposed, bool withDialog) {
  String name = proposed.empty() ? doc.FileName : proposed;
  int32_t format = doc.Format;
  bool moveFile = false;
  if (withDialog) {
    // An emergency save goes straight to the file dialog; a properties question would only stand
    // in its way.
    if (gEmergencyDialogTitle.empty() && !OfferDocProperties(doc, true)) return TSaveResult::NotSaved;
    if (doc.ModeFlag(SaveMode::FormatChosenAfterLoss) || !IsSavableFormat(format)) {
      // The default format may itself be one that cannot be written, and then RTF is used.
      format = IsSavableFormat(GetOptionsHolder().Live.DefDocTemplates.DefDocFmt) ? GetOptionsHolder().Live.DefDocTemplates.DefDocFmt : kFormatRtf;
      name = WithFormatExtension(name, format);
    }
    if (doc.ModeFlag(DocMode::Untitled) && (LoadSaveOptions().Flags & kLoadSaveSuggestFileName))
      name = SuggestFileNameFromText(doc, name);
    if (!AskSaveAsName(doc, name, format, moveFile)) {
      RequestUIUpdate();
      return TSaveResult::NotSaved;
    }
  }
  // A pure move needs unchanged content and the same format. Otherwise the new file is written in
  // full and the old one deleted at the end.
  if (moveFile && !doc.Modified() && format == doc.Format) return MoveDocumentFile(doc, name);

  uint8_t lineEnds = LoadSaveOptions().TxtLineEnd;
  int32_t encoding = doc.TextEncoding;
  if (format == kFormatTxt && !AskTextEncoding(doc, nullptr, encoding, lineEnds)) return TSaveResult::NotSaved;
  // Declining the loss starts this method over with the dialog and the default format; nothing on
  // the document's name or encoding has changed yet.
  if (!(doc.ModeFlag(DocMode::Loading)) && ConfirmFormatLoss(doc, nullptr, format))
    return SaveAsAfterFormatLoss(doc, name);

  Bytes password = doc.ScrambledPassword;
  // A password is asked only when the document becomes encrypted through the dialog: from another
  // format, or at its first save. One already stored in this format keeps its password.
  if (format == kFormatCod && withDialog && (doc.Format != kFormatCod || doc.ModeFlag(DocMode::Untitled))) {
    std::optional<TSecretBytes> typed = ExecuteEncPswdForSavingDialog();
    if (!typed) return TSaveResult::NotSaved;
    // The document holds the password only in this encrypted form; the typed one lives no longer
    // than this block.
    password = GetEncryptionManager().EncryptWithSessionKey(typed->View());
  }

  // The document takes the new name for the write; a failure gives the old one back, and
  // the safe save has left the old file (and any file at the new name) as it was.
  const String oldName = doc.FileName;
  const Bytes oldPassword = doc.ScrambledPassword;
  const int32_t oldEncoding = doc.TextEncoding;
  const int32_t oldSaveCount = doc.SaveCount;
  doc.FileName = name;
  doc.ScrambledPassword = password;
  doc.TextEncoding = encoding;
  // Going through the dialog starts the count at 1, even for the same name. Without it a count of
  // 4 becomes 5.
  doc.SaveCount = withDialog ? 1 : doc.SaveCount + 1;
  if (WriteWholeDocument(doc, format, lineEnds) != 0) {
    doc.FileName = oldName;
    doc.ScrambledPassword = oldPassword;
    doc.TextEncoding = oldEncoding;
    doc.SaveCount = oldSaveCount;
    RequestUIUpdate();
    return TSaveResult::NotSaved;
  }
  // These flags fall only after a successful write, when the file at this name really is the
  // document's own.
  doc.SetModeFlag(DocMode::FromTempCopy, false);
  doc.SetModeFlag(DocMode::OpenedReadOnly, false);
  // The old file goes last, once the new one is complete, so a failed write cannot cost the user
  // both.
  if (moveFile && oldName != name) platform::DeleteFileAt(oldName);
  // The time spent on the document is remembered under the name it is saved as.
  RememberEditingTime(doc, TodayDayCount());
  RefreshCaptions(doc);
  RequestUIUpdate();
  return TSaveResult::Saved;
}

namespace {

// A web page is one long page: its notes are numbered on through the whole document, whatever
// the sections restart. For the export the sections' restart rules are set aside and the notes
// numbered in text order (those in text under collapsed headings too, which pagination leaves
// alone); afterwards the rules and every note mark are put back as they were.
class TContinuousNotesForExport {
 public:
  explicit TContinuousNotesForExport(TDoc& doc) {
    // Without notes both lists stay empty, and the destructor has nothing to put back.
    if (doc.StorySize(TStory::Footnotes) + doc.StorySize(TStory::Endnotes) == 0) return;
    for (TSection* s : doc.SectionsInOrder()) {
      // Each section's rules are stored before they are overwritten; 0 lets the numbering run on.
      Restarts.push_back({s, s->Footnotes.Restart, s->Endnotes.Restart});
      s->Footnotes.Restart = 0;
      s->Endnotes.Restart = 0;
    }
    // Numbers and mark texts have to be copied before NumberDocumentNotes overwrites them.
    for (const auto& f : doc.RangeObjects())
      if (f->Kind == TRangeKind::NoteReference || f->Kind == TRangeKind::NoteOwnMark)
        Marks.push_back({f.get(), f->Number, f->MarkText});
    NumberDocumentNotes(doc);
  }
  // Marks are restored from their copies and not by renumbering, so they return exactly as they
  // were, whatever rule produced them.
  ~TContinuousNotesForExport() {
    for (const TRestart& r : Restarts) {
      r.Section->Footnotes.Restart = r.Footnotes;
      r.Section->Endnotes.Restart = r.Endnotes;
    }
    for (const TMark& m : Marks) {
      m.Field->Number = m.Number;
      m.Field->MarkText = m.Text;
    }
  }
  // A second object would restore the same document again, perhaps after later changes, so copying
  // is forbidden.
  TContinuousNotesForExport(const TContinuousNotesForExport&) = delete;
  TContinuousNotesForExport& operator=(const TContinuousNotesForExport&) = delete;

 private:
  struct TRestart {
    // Sections and fields are borrowed: none of those recorded may be deleted while the object
    // lives.
    TSection* Section;
    uint8_t Footnotes, Endnotes;
  };
  struct TMark {
    TField* Field;
    int32_t Number;
    String Text;
  };
  std::vector<TRestart> Restarts;
  std::vector<TMark> Marks;
};

}  // namespace

TSaveResult SaveAsWebPage(TDoc& doc) {
  if (!SaveAsRunner()) return TSaveResult::NotSaved;
  // The notes numbered on for the export, and back as they were when it is over.
  const TContinuousNotesForExport notes(doc);
  TSaveAsRequest request;
  request.Title = "Save Document As Web Page...";
  request.Filter = kWebPageFilter;
  request.FileName = WithFormatExtension(doc.FileName, kFormatRtf);
  // Relies on the RTF extension being four characters long: "/d/notes.txt" becomes "/d/notes.rtf"
  // and then "/d/notes.htm". Another length would damage the name.
  request.FileName.replace(request.FileName.size() - 4, 4, u".htm");
  const TSaveAsAnswer answer = SaveAsRunner()(request);
  if (!answer.Accepted || answer.FileName.empty()) return TSaveResult::NotSaved;
  const String target = platform::AbsolutePath(answer.FileName);
  // The document's own file is refused as well, since the page would overwrite it. Unlike
  // AskSaveAsName, this ends the command instead of asking again.
  if (target == doc.FileName || IsDocumentOpen(target)) {
    ShowWarningFmtW(kCannotOverwriteOpenDocument, FileNameOnly(target));
    return TSaveResult::NotSaved;
  }
  // The dialog writes the page on Save; Cancel leaves the options and the web info as they were.
  const bool written = ExecuteSaveAsWebDialog(doc, target);
  if (written) GetOptionsHolder().RecentDocs.AddRecent(target);
  return written ? TSaveResult::Saved : TSaveResult::NotSaved;
}

bool SaveAllDocuments() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!dispatcher) return true;
  bool saved = false;
  // A copy of the list, so the loop does not depend on the dispatcher's own list while dialogs
  // run.
  const std::vector<TDoc*> documents = dispatcher->Documents();
  for (TDoc* doc : documents) {
    if (!NeedsSaving(*doc)) continue;
    // Documents saved before the failing one stay saved, but the sound is not played.
    if (SaveDocument(*doc) != TSaveResult::Saved) return false;
    saved = true;
  }
  if (saved) PlaySoundEvent(kSaveSound);
  return true;
}

// Calls must come in pairs. A second install without a removal would record this host as its own
// predecessor and lose the earlier one.
void InstallDocumentSaveHost() { gHostBefore = InstallSaveHost(&gDocumentSaveHost); }
void RemoveDocumentSaveHost() { InstallSaveHost(gHostBefore); gHostBefore = nullptr; }

bool EmergencySaveDocumentAs(TDoc& doc, const String& dialogTitle) {
  // An empty title is the sign of an ordinary save, so a blank one takes its place to keep the
  // emergency behaviour.
  gEmergencyDialogTitle = dialogTitle.empty() ? String(u" ") : dialogTitle;
  const TSaveResult result = SaveDocumentAs(doc, {}, true);
  // Left set, it would give later ordinary saves this title and suppress their properties
  // question.
  gEmergencyDialogTitle.clear();
  return result == TSaveResult::Saved;
}

}  // namespace qlx
