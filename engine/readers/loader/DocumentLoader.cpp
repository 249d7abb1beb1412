/*
 * Takes a document from a file or from the caller's memory to a settled TDoc, with one
 * TLoadContext carrying the state of the load through every step. For a file, the steps are to
 * open and lock it, settle its format by probing, attach the input, run the registered reader, and
 * then run a fixed sequence of fix-ups. Memory input skips opening and probing and relies on the
 * format the caller gives. LoadTemplateForReader starts a second load inside the first, so the
 * process-wide action flags it changes must be put back. DocMode::LoadErrorReported tells the
 * final step whether the user has already seen a message.
 */
#include "engine/readers/loader/DocumentLoader.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fields/NoteNumbering.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/model/document/TemplateLoading.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/readers/docx/DocxReader.h"
#include "engine/readers/html/HtmlReader.h"
#include "engine/readers/odt/OdtReader.h"
#include "engine/readers/loader/EncryptedDocuments.h"
#include "engine/readers/loader/LoadOptions.h"
#include "engine/readers/loader/PictureFixups.h"
#include "engine/readers/plaintext/PlainTextReader.h"
#include "engine/readers/loader/PostLoadFixups.h"
#include "engine/readers/loader/ProbeInput.h"
#include "engine/readers/write/WindowsWriteReader.h"
#include "engine/readers/wordbinary/WordBinaryReader.h"
#include "engine/readers/rtf/RtfReader.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/text/DateTimeFormatting.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/DateTime.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qlx {

using platform::FileAccess;
using platform::FileCreation;
using platform::FileError;
using platform::FileShare;
using platform::TFileHandle;

namespace {

// The lowest option value that means a fit: -1 to -4 become ZoomKind 1 to 4 in ApplyDefaultZoom,
// and anything lower is ignored.
constexpr int32_t kLastDefaultZoomFit = -4;

// The program's status bar shows it; documents loaded without a main window show nothing.
THook<ILoadProgress*> gProgress{"document loader: the progress of a long load", THookFiller::Program};
std::vector<String> gReadOnlyForRights;

// Keyed by the result of ReaderKey, not by the raw format code, so lookups and registrations must
// both go through that function. The map is built on first use and therefore exists however early
// a reader is registered.
std::map<int32_t, TFormatReader>& Readers() {
  static std::map<int32_t, TFormatReader> readers;
  return readers;
}

// Formats 0 and 4 share the RTF reader; codes without a reader of their own are plain text.
int32_t ReaderKey(int32_t format) {
  // Codes that share a key also share a registration: setting or removing the reader for
  // kFormatEncrypted does the same for kFormatRtf, and an unlisted code acts on the plain text
  // reader.
  switch (format) {
    case kFormatRtf:
    case kFormatEncrypted:
      return kFormatRtf;
    case kFormatDoc:
    case kFormatDocx:
    case kFormatOdt:
    case kFormatWrite:
    case kFormatClipboardHtml:
      return format;
    default:
      return kFormatPlainText;
  }
}

bool SavedCaretPositionsAreKept() { return KeepCaretPositionOfFiles(); }

bool ProgressShown(const TLoadContext&) { return gProgress != nullptr && !LoadActionFlags().BatchConversion; }

// "%s" placeholders of a message, in order.
std::string FormatMessage(std::string text, std::initializer_list<std::string> arguments) {
  // The search resumes behind the inserted argument, so a "%s" inside a file name is not taken for
  // a placeholder. With "%s is %s" and the arguments "x%sy" and "RTF", the first lands at 0 and
  // the search goes on from 4, finds the placeholder at 8 and gives "x%sy is RTF". Surplus
  // arguments are dropped and surplus placeholders stay.
  std::size_t from = 0;
  for (const std::string& argument : arguments) {
    const std::size_t at = text.find("%s", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, argument);
    from = at + argument.size();
  }
  return text;
}

bool DocumentHasWindow(const TDoc& doc) { return doc.UndoHistory && doc.UndoHistory->HasWindow; }

// Local time at two-second resolution, as the document's dates are kept.
double FileTimeToDocTime(platform::FileTime time) {
  // The file time is in nanoseconds. Subtracting the remainder makes the seconds even, so 1001
  // becomes 1000; a comparison with an exact file time has to allow for that.
  const int64_t seconds = time / 1'000'000'000;
  platform::TLocalDateTime local = platform::LocalDateTimeOf(seconds - seconds % 2);
  return SerialFromDateTime(local);
}

THook<TEncryptedInputOpener> gEncryptedOpener{"document loader: the reading side of the document cipher", THookFiller::Engine};

// Until the cipher's reading side is installed an encrypted document is refused outright.
bool OpenEncryptedInput(TLoadContext& c) {
  // A true result means the opener has set up c.Input itself, because LoadDocument does not call
  // AttachFileInput for an encrypted document.
  if (gEncryptedOpener) return gEncryptedOpener(c);
  ShowErrorFmtW(std::string(kEncryptedNotSupported), c.Options.FileName);
  return false;
}

bool ReadPlainTextForLoad(TLoadContext& c) {
  TPlainTextLoadOptions options;
  options.Read.FromFile = !c.Options.FromMemory;
  options.Read.FileName = c.Options.FileName;
  options.Read.AlwaysAskEncoding = AlwaysShowFileConversion();
  // RunReader keeps the template alive until the reader returns, so a borrowed pointer is enough
  // here.
  options.TemplateDoc = c.TemplateDoc.get();
  // The loader settles the final paragraph for every format.
  options.CompleteDocument = false;
  const TPlainTextLoadResult result = ReadPlainTextIntoDoc(c.Doc, c.Input, options);
  // A cancelled read comes back as a failure too. Marking it as reported keeps LoadDocument from
  // adding an "Error opening document" message to the user's own choice.
  if (result.Read.Cancelled) c.Doc.SetModeFlag(DocMode::LoadErrorReported, true);
  return result.Read.Ok;
}

// The read error that ends a load: the user has been told, the loader unwinds quietly.
struct TLoadAborted {};

// ---- opening the file ----

bool MakeTempCopy(TLoadContext& c) {
  for (;;) {
    std::optional<String> copy = platform::CreateTempFile(u".tmp");
    if (copy && platform::CopyFileTo(c.Options.FileName, *copy, platform::ExistingTarget::Replace)) {
      // OpenLockedCopy opens the copy for reading and writing, which a copy marked read-only would
      // refuse.
      platform::MakeWritable(*copy);
      c.TempCopyName = *copy;
      // Set only once the copy is complete; ReleaseTemporaries deletes the file by this flag.
      c.TempCopyMade = true;
      return true;
    }
    // A temporary file that was created but could not be filled is removed before the user is
    // asked, since each retry creates another one.
    if (copy) platform::DeleteFileAt(*copy);
    const int answer = MessageDlgFmtW(std::string(kErrorMakingCopy), c.Options.FileName, TMsgDlgType::Error,
                                      MsgDlgButtons::Retry | MsgDlgButtons::Cancel);
    if (answer != ModalResult::Retry) return false;
  }
}

void NoteReadOnlyForRights(const String& name) {
  // The list holds each name once, however often the same file is opened.
  if (std::find(gReadOnlyForRights.begin(), gReadOnlyForRights.end(), name) == gReadOnlyForRights.end())
    gReadOnlyForRights.push_back(name);
}

bool OpenForReadingOnly(TLoadContext& c, const String& name) {
  c.Doc.File.Handle = TFileHandle::Open(name, FileAccess::Read, FileShare::DenyWriters);
  return c.Doc.File.Handle.IsOpen();
}

bool OpenLockedCopy(TLoadContext& c) {
  // The question is left out when the document already has leave to copy, when a file is being
  // inserted and during shutdown; the copy is then made without asking.
  const bool ask = !c.Doc.ModeFlag(DocMode::CopyLockedFile) && !LoadActionFlags().InsertingFile &&
                   !LoadActionFlags().ShuttingDown;
  if (ask && OptionalMessageDlgFmtW(std::string(kFileUsedMakeCopy), c.Options.FileName, TMsgDlgType::Confirm, 0) ==
                 ModalResult::No)
    return false;
  if (!MakeTempCopy(c)) return false;
  c.Doc.File.Handle = TFileHandle::Open(c.TempCopyName, FileAccess::ReadWrite, FileShare::DenyWriters);
  if (!c.Doc.File.Handle.IsOpen()) return false;
  // From here on messages about read errors name the copy, while Options.FileName still holds the
  // name the user chose.
  c.OpenedFileName = c.TempCopyName;
  c.Doc.SetModeFlag(DocMode::FromTempCopy, true);
  return true;
}

bool OpenDocumentFile(TLoadContext& c) {
  const String& name = c.Options.FileName;
  for (;;) {
    FileError error = FileError::None;
    // Write access is asked for although loading only reads: the open handle, which shuts out
    // other writers, can stay with the document as its lock. The error decides the next step: a
    // file in use leads to a copy, denied access to a read-only attempt, and anything else to the
    // retry question.
    c.Doc.File.Handle = TFileHandle::Open(name, FileAccess::ReadWrite, FileShare::DenyWriters,
                                          FileCreation::OpenExisting, &error);
    if (c.Doc.File.Handle.IsOpen()) {
      if (LoadActionFlags().OpenReadOnly) {
        c.Doc.File.Handle.Close();
        if (!OpenForReadingOnly(c, name)) continue;
        c.Doc.SetModeFlag(DocMode::OpenedReadOnly, true);
      }
      c.OpenedFileName = name;
      return true;
    }
    if (error == FileError::InUse) return OpenLockedCopy(c);
    if (error == FileError::AccessDenied && OpenForReadingOnly(c, name)) {
      c.Doc.SetModeFlag(DocMode::OpenedReadOnly, true);
      c.OpenedFileName = name;
      // Access can be denied by the file's own read-only attribute or by missing rights. Only a
      // file without the attribute goes on the list; if its information cannot be had, it is left
      // out.
      std::optional<platform::TFileInfo> info = platform::GetFileInfo(name);
      if (info && !info->ReadOnly) NoteReadOnlyForRights(name);
      return true;
    }
    const int answer = MessageDlgFmtW(std::string(kCannotOpenFile), name, TMsgDlgType::Error,
                                      MsgDlgButtons::Retry | MsgDlgButtons::Cancel);
    if (answer != ModalResult::Retry) return false;
  }
}

// ---- the run ----

void ReleaseTemporaries(TLoadContext& c) {
  if (c.TempCopyMade) {
    platform::DeleteFileAt(c.TempCopyName);
    c.TempCopyMade = false;
  }
  // The probe was built on ProbeInput, so it has to go first.
  c.Probe.reset();
  c.ProbeInput.reset();
}

void EndProgress(TLoadContext& c, bool shown) {
  // The second branch also serves loads from memory, which never began a display but may find an
  // older status text to clear.
  if (shown && gProgress) {
    gProgress->End();
  } else if (gProgress && !LoadActionFlags().BatchConversion && !LoadActionFlags().KeepStatusText) {
    gProgress->ClearStatusText();
  }
  (void)c;
}

// The file's bytes as the reader takes them in; each block read also moves the status bar's
// progress display on, whose total is the file's size.
class TLoadProgressSource final : public TInputSource {
 public:
  explicit TLoadProgressSource(std::unique_ptr<TInputSource> inner) : Inner(std::move(inner)) {}
  std::optional<size_t> Read(uint8_t* dest, size_t max) override {
    // An empty result and a count of zero are passed on as they come and do not move the display.
    // Done adds up the bytes delivered, not the bytes asked for, so short reads keep the position
    // right.
    const std::optional<size_t> count = Inner->Read(dest, max);
    if (count && *count > 0) {
      Done += *count;
      if (gProgress) gProgress->Position(Done);
    }
    return count;
  }

 private:
  std::unique_ptr<TInputSource> Inner;
  uint64_t Done = 0;
};

void AttachFileInput(TLoadContext& c, bool progressShown) {
  c.Source = std::make_unique<TFileSource>(c.Doc.File.Handle);
  if (progressShown) c.Source = std::make_unique<TLoadProgressSource>(std::move(c.Source));
  // Attached last, so that the reader's input goes through the outermost source. The progress
  // source takes over the file source, and c.Source owns the chain for as long as the input uses
  // it.
  c.Input.Attach(*c.Source);
}

// Settles the format of a file source; -1 abandons the load.
int32_t SettleFileFormat(TLoadContext& c, int32_t format) {
  // Both objects stay in the context after the format is settled, because LoadDocument asks the
  // probe about container signatures and sealed packages later.
  c.ProbeInput = std::make_unique<TFileProbeInput>(c.Doc.File.Handle);
  c.Probe = std::make_unique<TFormatProbe>(*c.ProbeInput);
  if (format >= kFormatDetect) return c.Probe->Detect();
  if (c.Probe->Check(format)) return format;
  // A quiet load, such as that of a template, cannot put a question, so a mismatch ends it.
  if (c.Doc.ModeFlag(DocMode::QuietLoad)) return kFormatAbandoned;
  const std::string question = FormatMessage(std::string(kWrongFormatQuestion),
                                             {platform::Utf16ToUtf8(c.Options.FileName),
                                              std::string(FormatDisplayName(format))});
  if (MessageDlg(question, TMsgDlgType::Warning, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return kFormatAbandoned;
  return c.Probe->Detect();
}

// The template's file, or the built-in template that stands for it when the file is missing
// or cannot be read; nullptr when neither can be had.
std::unique_ptr<TDoc> LoadTemplateForReader(const TTemplateOpenPlan& plan) {
  // The old value is saved instead of assuming false, so that a load already running for a
  // template still has its flag afterwards.
  const bool wasLoadingTemplate = LoadActionFlags().LoadingTemplate;
  LoadActionFlags().LoadingTemplate = true;
  std::unique_ptr<TDoc> templ;
  if (plan.FileExists) {
    templ = NewDoc();
    templ->SetModeFlag(DocMode::QuietLoad, true);
    TDocOpeningOptions options;
    options.FileName = plan.Path;
    options.Format = kFormatRtf;
    if (!LoadDocument(*templ, options)) templ.reset();
  }
  // A failed file load threw its document away, so the built-in template starts from a new one and
  // inherits nothing half read.
  if (!templ) {
    templ = NewDoc();
    templ->SetModeFlag(DocMode::QuietLoad, true);
    TDocOpeningOptions options;
    if (!LoadBuiltInTemplate(plan.BuiltInPath, options, *templ)) templ.reset();
  }
  LoadActionFlags().LoadingTemplate = wasLoadingTemplate;
  return templ;
}

void OpenTemplateFor(TLoadContext& c) {
  if (c.Options.FromMemory) return;
  const std::optional<TTemplateOpenPlan> plan = TemplateForLoadedFile(c.Doc.Format, c.Options.FileName);
  if (!plan) return;
  std::unique_ptr<TDoc> templ = LoadTemplateForReader(*plan);
  if (!templ) return;
  // A successful load may leave the file open as a lock. Only the contents are needed here, so the
  // template file is released at once.
  templ->File.Close();
  // Styles, first section and zoom are copied before the reader runs, so they form the base on
  // which it builds, and whatever it sets later wins.
  c.Doc.Styles.AssignStyles(templ->Styles);
  TSection* first = c.Doc.SectionsInOrder().empty() ? nullptr : c.Doc.SectionsInOrder().front();
  TSection* templFirst = templ->SectionsInOrder().empty() ? nullptr : templ->SectionsInOrder().front();
  if (first && templFirst) first->Assign(*templFirst);
  c.Doc.SetZoom(templ->Zoom());
  c.TemplateDoc = std::move(templ);
}

bool RunReader(TLoadContext& c) {
  // Readers start at the first main paragraph, so the document must already have one when it is
  // handed to the loader.
  c.CurPar = &c.Doc.Paragraph(c.Doc.GetStoryStart(TStory::Main));
  c.PendingTabKind = 0;
  c.PendingTabLeader = 0;
  c.CaretPar = 0;
  c.CaretOffset = 0;
  OpenTemplateFor(c);
  TFormatReader reader = FormatReaderFor(c.Doc.Format);
  const bool result = reader != nullptr && reader(c);
  // What the reader left in these tables is dropped whether it succeeded or not; the later fix-ups
  // cannot count on list definitions, open fields or the template.
  c.ListDefs.clear();
  c.OpenFields.clear();
  c.TemplateDoc.reset();
  return result;
}

// ---- after a successful read ----

void SettleFileState(TLoadContext& c) {
  TDoc& doc = c.Doc;
  if (!doc.ModeFlag(DocMode::UntitledOwnsSource)) doc.FileName = c.Options.FileName;
  doc.File.RecordedSize = c.FileSize;
  // In these three cases no handle is kept: a read-only document needs no lock, a temporary copy
  // is about to be deleted, and a removable drive should stay free to be taken out.
  const bool keepNoLock = doc.ModeFlag(DocMode::OpenedReadOnly) || doc.ModeFlag(DocMode::FromTempCopy) ||
                          IsRemovableDrivePath(c.Options.FileName);
  if (keepNoLock) doc.File.Close();
  if (doc.ModeFlag(DocMode::FromTempCopy)) doc.File.RecordedSize = 0;
  // The file system's date is used only when neither the reader nor the document supplied one. It
  // is asked of the original name, so a temporary copy does not lend its own recent date.
  if (c.ReadCreationTime == 0 && doc.CreationTime == 0) {
    std::optional<platform::TFileInfo> info = platform::GetFileInfo(c.Options.FileName);
    doc.CreationTime = FileTimeToDocTime(info ? info->CreationTime : platform::CurrentFileTime());
  }
  // Must follow the closing above: the handle of a temporary copy is still open until then, and an
  // open file may refuse deletion.
  ReleaseTemporaries(c);
  if (doc.ModeFlag(DocMode::UntitledOwnsSource)) {
    doc.File.TakeOwnership();
    doc.SetModeFlag(DocMode::OwnsSourceFile, true);
    doc.SetModified(true);
  }
}

void SettleSections(TDoc& doc) {
  const std::vector<TSection*>& sections = doc.SectionsInOrder();
  if (sections.empty()) return;
  const TSection& first = *sections.front();
  for (TSection* s : sections) {
    TPageFormat& page = s->PageFormat;
    // Mirrored margins, facing pages and the place of endnotes apply to the whole document, so the
    // first section's values replace those of all the others. Margins stay each section's own,
    // with negative ones raised to zero: -720 becomes 0.
    page.MirrorMargins = first.PageFormat.MirrorMargins;
    page.FacingPages = first.PageFormat.FacingPages;
    page.EndnotesNotAtSectionEnd = first.PageFormat.EndnotesNotAtSectionEnd;
    page.LeftMargin = std::max(page.LeftMargin, 0);
    page.RightMargin = std::max(page.RightMargin, 0);
    page.TopMargin = std::max(page.TopMargin, 0);
    page.BottomMargin = std::max(page.BottomMargin, 0);
  }
}

void RemoveTrailingTag(TPar& par) {
  if (par.Length == 0) return;
  // A tag counts as one character but fills kTagSize units of the buffer, so the character index
  // has to be converted before anything is cut. Text that ends in an ordinary character is left
  // alone.
  const std::size_t at = par.BufferOffsetOfChar(par.Length - 1);
  if (!IsTagAt(par.Text.Data(), par.Text.Size(), at)) return;
  par.Text.Delete(at, kTagSize);
  par.TextChanged();
  par.RecountLength();
}

void MergeTrailingEmptyParagraph(TLoadContext& c) {
  TDoc& doc = c.Doc;
  const int32_t last = doc.GetStoryEnd(TStory::Main);
  TPar& par = doc.Paragraph(last);
  // A main story must keep one paragraph, so a lone empty one stays.
  if (par.Length != 0 || doc.MainParagraphCount() < 2) return;
  TPar& before = doc.Paragraph(last - 1);
  // The empty paragraph after a section break is the only content of the last section; merging it
  // would leave that section without a paragraph.
  if (before.GetLastChar() == SpecialChar::SectionBreak) return;
  // Length zero speaks of characters, not of the buffer, so whatever the buffer holds is moved
  // over before the paragraph goes.
  before.Text.Append(par.Text.Data(), par.Text.Size());
  before.TextChanged();
  before.RecountLength();
  doc.RemoveParagraph(last);
}

// Trailing clip mark: a clip's last paragraph joins the text at the insertion point.
void DropClipParagraphMark(TLoadContext& c, int32_t& count) {
  const TLoadActionFlags& flags = LoadActionFlags();
  if (!flags.InsertingClip || flags.LoadingTemplate || c.Doc.Format >= kFormatPlainText) return;
  TPar& last = c.Doc.Paragraph(c.Doc.GetStoryEnd(TStory::Main));
  if (last.GetLastChar() != SpecialChar::ParagraphMark) return;
  RemoveTrailingTag(last);
  // The count covers terminated paragraphs, and this one has just lost its mark: a clip of three
  // paragraphs now reports 2, and its third runs on into the text at the insertion point.
  --count;
}

void AppendCollectedStories(TLoadContext& c) {
  if (c.Doc.Format == kFormatDoc) return;  // the Word binary reader places its stories itself
  for (int k = 0; k < kCollectedStoryCount; ++k) {
    // Slot k holds story k + 1, so the order of StoryPars must match the TStory values.
    const auto story = static_cast<TStory>(k + 1);
    for (std::unique_ptr<TPar>& par : c.StoryPars[static_cast<std::size_t>(k)])
      c.Doc.AppendParagraph(story, std::move(par));
    c.StoryPars[static_cast<std::size_t>(k)].clear();
  }
}

void SettleCaret(TLoadContext& c) {
  TDoc& doc = c.Doc;
  if (!SavedCaretPositionsAreKept() && !doc.ModeFlag(DocMode::RestoreCaret)) {
    c.CaretPar = 0;
    c.CaretOffset = 0;
    return;
  }
  // A saved caret may lie in the body or in a note but not beyond, so the last paragraph of those
  // three stories is the limit.
  const int32_t lastBodyOrNote = std::max(doc.GetStoryEnd(TStory::Main),
                                          std::max(doc.GetStoryEnd(TStory::Footnotes),
                                                   doc.GetStoryEnd(TStory::Endnotes)));
  c.CaretPar = std::clamp(c.CaretPar, 0, lastBodyOrNote);
  // Saved positions can be out of date. In a paragraph of Length 5 an offset of 9 becomes 4, the
  // place before the last character; an empty paragraph gives 0.
  c.CaretOffset = std::clamp(c.CaretOffset, 0, std::max(0, doc.Paragraph(c.CaretPar).Length - 1));
}

void FinishForView(TLoadContext& c) {
  TDoc& doc = c.Doc;
  // A loaded document is numbered afresh, window or not: its list labels are drawn from the
  // label paragraphs numbering builds, and a document the dispatcher loads only gets its
  // window afterwards, as a printed or rendered one never gets one.
  doc.PushModeFlagsOn(DocMode::NoPostActions, 33);
  doc.MarkListNumberingStale();
  doc.RefreshListNumbering();
  doc.PopModeFlags(2);
  const bool hasWindow = DocumentHasWindow(doc);
  if (hasWindow) {
    // Page formats are clamped before the metrics are computed from them.
    for (TSection* s : doc.SectionsInOrder()) ClampPageFormat(s->PageFormat);
    doc.UpdateSectionMetrics();
    if (!doc.ModeFlag(DocMode::KeepZoom)) ApplyDefaultZoom(doc);
  } else {
    doc.UpdateSectionMetrics();
    doc.SetModeFlag(DocMode::NoViewYet, true);
    doc.SetZoom(doc.Zoom());
  }
  doc.Caret = TDocPos{c.CaretPar, c.CaretOffset};
}

// The order matters. The last paragraph is settled and counted before the clip mark is taken off,
// and the collected stories are appended before the fix-ups and the note numbering, which need the
// notes in place. Steps that look at doc.Format come before it is replaced, so they still see the
// format that was read. The caret is clamped after the paragraphs have been merged.
void AfterSuccessfulRead(TLoadContext& c) {
  TDoc& doc = c.Doc;
  if (!c.Options.FromMemory) SettleFileState(c);
  SettleSections(doc);
  int32_t count = SettleLastParagraph(c);
  DropClipParagraphMark(c, count);
  c.Options.ParagraphCount = count;
  AppendCollectedStories(c);
  RunPostLoadFixups(c);
  // The fixups drop links and marks outside any undo step; what they dropped goes now.
  FreeOrphanedRangeObjects(doc);
  if (doc.ModeFlag(DocMode::UntitledOwnsSource) && c.NewDocFormat != kFormatUnchanged) doc.Format = c.NewDocFormat;
  WrapNoteReferences(c);
  DropCharacterStyleTags(c);
  // Notes show their numbers from the start: in the text, in the note, and in what refers
  // to them, before the first page is laid out.
  if (doc.StorySize(TStory::Footnotes) + doc.StorySize(TStory::Endnotes) > 0) NumberDocumentNotes(doc);
  SettleCaret(c);
  NormalizeShapes(c);
  NormalizeLoadedTables(c);
  FinishForView(c);
}

}  // namespace

// A positive option is a percentage and clears the fit. A value from -1 to -4 sets only the kind,
// so -2 gives ZoomKind 2 at the old percentage. Zero leaves both as they are.
void ApplyDefaultZoom(TDoc& doc) {
  const int32_t zoom = DefaultZoomOfOpenedDocuments();
  if (zoom > 0) {
    doc.SetZoom(zoom);
    doc.ZoomKind = 0;
  } else if (zoom < 0 && zoom >= kLastDefaultZoomFit) {
    // A fit (page width, text width, whole pages, two pages) keeps the document's percentage.
    doc.ZoomKind = -zoom;
  }
}


// One set of flags for the whole process, shared by nested loads. Code that sets one for the
// length of a call has to restore it.
TLoadActionFlags& LoadActionFlags() {
  static TLoadActionFlags flags;
  return flags;
}

void SetFormatReader(int32_t format, TFormatReader reader) {
  if (reader)
    Readers()[ReaderKey(format)] = reader;
  else
    Readers().erase(ReaderKey(format));
}

TFormatReader FormatReaderFor(int32_t format) {
  auto it = Readers().find(ReaderKey(format));
  return it == Readers().end() ? nullptr : it->second;
}

void SetLoadProgress(ILoadProgress* progress) { gProgress = progress; }
void SetEncryptedInputOpener(TEncryptedInputOpener opener) { gEncryptedOpener = opener; }

const std::vector<String>& FilesOpenedReadOnlyForRights() { return gReadOnlyForRights; }
void ClearFilesOpenedReadOnlyForRights() { gReadOnlyForRights.clear(); }

int32_t SettleLastParagraph(TLoadContext& c) {
  TDoc& doc = c.Doc;
  MergeTrailingEmptyParagraph(c);
  // A reader that counted its own paragraphs takes precedence; a negative value means it did not.
  int32_t count = c.ReaderParagraphCount >= 0 ? c.ReaderParagraphCount : doc.MainParagraphCount();
  TPar& last = doc.Paragraph(doc.GetStoryEnd(TStory::Main));
  c.CurPar = &last;
  // An empty paragraph yields 0, which matches none of the end characters below and so counts as
  // unterminated.
  const char16_t end = last.Length == 0 ? 0 : last.GetLastChar();
  if (end == SpecialChar::ParagraphMark || end == SpecialChar::RowEnd) return count;
  // Some fragments may end in the middle of a table, and there a closing cell end is as good as a
  // paragraph mark.
  if (end == SpecialChar::CellEnd && doc.ModeFlag(DocMode::TrailingCellEndAllowed)) return count;
  // A complete document gets the mark it lacks and keeps its count; a fragment stays open and
  // loses one. Three paragraphs, the last being "abc" without a mark, give 3 for a complete
  // document and 2 for a fragment. A section break counts as an end in a fragment, but in a
  // complete document it is replaced by the paragraph mark.
  if (doc.ModeFlag(DocMode::CompleteDocument)) {
    if (end == SpecialChar::SectionBreak) RemoveTrailingTag(last);
    last.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    // The last paragraph of a document must lie outside any table, whatever level its text was
    // read at.
    SetParFormatField(last.Format, TParProp::TableLevel, 0);
    last.NormalizeTags();
  } else if (end != SpecialChar::SectionBreak) {
    --count;
  }
  return count;
}

bool TDocumentLoader::LoadDocument(TDoc& doc, TDocOpeningOptions& options) {
  TLoadContext c(doc, options);
  doc.SetModeFlag(DocMode::Loading, true);
  c.CharFmt = DefaultCharFormat();
  c.ParFmt = DefaultParFormat();
  bool progressShown = false;
  bool unreadableContainer = false;
  const String& name = options.FileName;

  try {
    if (!options.FromMemory) {
      if (!OpenDocumentFile(c)) {
        doc.SetModeFlag(DocMode::Loading, false);
        options.Format = kFormatAbandoned;
        return false;
      }
      c.FileSize = doc.File.Handle.Size().value_or(0);
      progressShown = ProgressShown(c);
      if (progressShown)
        gProgress->Begin(platform::Utf8ToUtf16(FormatMessage(std::string(kLoadingDocument),
                                                             {platform::Utf16ToUtf8(name)})),
                         c.FileSize);
      // Kept because options.Format is overwritten with the detected format, while the container
      // test below depends on what the caller asked for.
      const int32_t requested = options.Format;
      const int32_t format = SettleFileFormat(c, options.Format);
      options.Format = format;
      if (format == kFormatAbandoned) {
        doc.File.Close();
        ReleaseTemporaries(c);
        EndProgress(c, progressShown);
        doc.SetModeFlag(DocMode::Loading, false);
        return false;
      }
      doc.Format = format;
      // A compound file or a zip package that no reader takes is damaged or encrypted: found
      // to be text, it would show pages of garbage. A user who asks for plain text gets it.
      unreadableContainer = format == kFormatPlainText && requested != kFormatPlainText && c.Probe->HasContainerSignature();
      if (!unreadableContainer) {
        if (format == kFormatEncrypted) {
          // The opener has told the user why it failed, so the throw only leads to the common
          // clean-up and marks the error as reported.
          if (!OpenEncryptedInput(c)) throw TLoadAborted{};
        } else {
          AttachFileInput(c, progressShown);
        }
      }
    } else {
      doc.Format = options.Format;
      c.Input.AttachMemory(std::string_view(reinterpret_cast<const char*>(options.Data), options.Size));
    }
    if (!unreadableContainer) {
      c.Result = RunReader(c);
      // Checked even when the reader reports success, since a reader may take a failed read for
      // the end of the input. The fix-ups then do not run on a shortened document.
      if (c.Input.Failed()) {
        ShowErrorFmtW(std::string(kErrorReadingFile), c.OpenedFileName);
        c.Result = false;
        doc.SetModeFlag(DocMode::LoadErrorReported, true);
      }
      if (c.Result) AfterSuccessfulRead(c);
    }
  } catch (const TLoadAborted&) {
    c.Result = false;
    doc.SetModeFlag(DocMode::LoadErrorReported, true);
  }

  // A failed load from memory shows no general message here; the caller learns of it from the
  // result.
  if (!c.Result && !options.FromMemory) {
    // A password-sealed office package: the user is told why it cannot be opened.
    if (unreadableContainer && c.Probe->IsEncryptedPackage()) {
      ShowInformationFmtW(std::string(kEncryptedPackageRefused), name);
      doc.SetModeFlag(DocMode::LoadErrorReported, true);
    }
    // Comes after the question to the probe, which reads through this file handle and is itself
    // destroyed by ReleaseTemporaries.
    doc.File.Close();
    ReleaseTemporaries(c);
    if (!doc.ModeFlag(DocMode::LoadErrorReported)) ShowErrorFmtW(std::string(kErrorOpeningDocument), name);
  }
  // The flag serves this load only; left set, it would silence the message of a later failure on
  // the same document.
  doc.SetModeFlag(DocMode::LoadErrorReported, false);
  EndProgress(c, progressShown);
  doc.SetModeFlag(DocMode::Loading, false);
  return c.Result;
}

void InstallDocumentLoader() {
  static TDocumentLoader loader;
  SetDocumentLoader(&loader);
  // A plain text reader that is already registered is kept, so calling this again does not
  // displace it.
  if (!FormatReaderFor(kFormatPlainText)) SetFormatReader(kFormatPlainText, &ReadPlainTextForLoad);
  RegisterRtfFormatReader();
  RegisterWordBinaryFormatReader();
  RegisterWindowsWriteFormatReader();
  RegisterDocxFormatReader();
  RegisterOdtFormatReader();
  RegisterHtmlFormatReader();
  SetEncryptedInputOpener(&OpenEncryptedDocumentInput);
}

}  // namespace qlx
