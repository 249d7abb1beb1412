#include "engine/writers/saving/SaveDispatcher.h"

#include "engine/writers/saving/SnapshotWrites.h"

#include "engine/model/document/Doc.h"
#include "engine/model/tables/TableWidths.h"
#include "engine/model/fields/Field.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "engine/model/tables/TableRow.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/undo/Operation.h"
#include "engine/writers/saving/BackupCopies.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/plaintext/PlainTextWriter.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/settings/DataFile.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/Memory.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/HookRegistry.h"
#include "platform/Process.h"
#include "platform/Unicode.h"

#include <array>
#include <utility>

namespace qlx {

namespace {

// Empty until the safe copies keep one, which is the right answer while none is kept.
THook<TSavedUnderOwnName> gSavedUnderOwnName{"save dispatcher: a save under the document's own name drops its safe copy",
                                             THookFiller::Optional};

// "Undo &after save": the history survives a save.
constexpr uint32_t kEditFlagUndoAfterSave = 0x4;

uint8_t WritePlainTextDocument(TSaveContext& context) {
  TDocPlainTextSource source(context.Doc);
  const TPlainTextOptions options{context.Options.Encoding, context.Options.LineEnds};
  return WritePlainText(context.Out, source, context.Options.Range, options).Result;
}

std::array<TFormatWriter, kWriterKindCount>& Writers() {
  static std::array<TFormatWriter, kWriterKindCount> writers = [] {
    std::array<TFormatWriter, kWriterKindCount> initial;
    initial[static_cast<size_t>(TWriterKind::PlainText)] = WritePlainTextDocument;
    return initial;
  }();
  return writers;
}

ISaveHost& DefaultHost() {
  static ISaveHost host;
  return host;
}
ISaveHost* InstalledHost = nullptr;
ISaveHost& Host() { return InstalledHost ? *InstalledHost : DefaultHost(); }

// The name of a format as the file dialogs show it ("Rich Text Format"), or "HTML".
std::string FormatName(int32_t format, uint8_t flags) {
  if (flags & SaveFlag::SaveHtml) return "HTML";
  const std::string_view filter = FormatFilter(format);
  const size_t end = filter.find(" (");
  return std::string(end == std::string_view::npos ? filter : filter.substr(0, end));
}

char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// The final name of a path.
StringView FileNamePart(StringView path) {
  const size_t slash = path.find_last_of(u"/\\");
  return slash == StringView::npos ? path : path.substr(slash + 1);
}

// Keeps the document in its writing mode for the duration of one write, on every path.
class TWritingMode {
 public:
  explicit TWritingMode(TDoc& doc) : Doc(doc) { Doc.PushModeFlagOn(kWritingDocumentMode); }
  ~TWritingMode() { Doc.PopModeFlag(); }
  TWritingMode(const TWritingMode&) = delete;
  TWritingMode& operator=(const TWritingMode&) = delete;

 private:
  TDoc& Doc;
  // A write made in slices is not writing while the program edits between them.
  TSnapshotSliceSwap Slices{[this] { Doc.PopModeFlag(); }, [this] { Doc.PushModeFlagOn(kWritingDocumentMode); }};
};

TSaveKind SaveKindOf(TDoc& doc) {
  if (Host().WritingBackup(doc)) return TSaveKind::Backup;
  if (Host().WritingSafeCopy(doc)) return TSaveKind::SafeCopy;
  return TSaveKind::Document;
}

// The saved state of the document after its file was written.
void UpdateSavedState(TDoc& doc, const TDocSavingOptions& options, const String& file) {
  ISaveHost& host = Host();
  if (host.IsExportCopy(doc)) {
    host.AddToRecentFiles(file);
    host.RequestUIUpdate();
    return;
  }
  const bool scrapoBank = host.IsScrapoBank(doc);
  const bool copy = options.Flags & SaveFlag::SaveCopy;
  if (copy && !(scrapoBank && !host.WritingSafeCopy(doc) && !host.WritingBackup(doc))) return;

  if (!IsInsideFolder(file, host.ClipLibraryFolder())) {
    if (!scrapoBank) {
      doc.SetModeFlag(DocMode::Untitled, false);
      host.ClearRestored(doc);
      doc.Format = options.Format;
      host.MarkAutoFieldsForUpdate(doc);
      host.AddToRecentFiles(file);
    } else if (FileNamePart(file) != StringView(kScrapoBankFileName)) {
      host.AddToRecentFiles(file);
    }
  }
  // The Scrapo Bank's saved state belongs to its own file.
  if (scrapoBank && file != doc.FileName) return;
  doc.SetModified(false);
  if (!(EditOptions().Flags & kEditFlagUndoAfterSave)) ClearUndoHistory(doc);
  MarkSaved(doc);
}

// A plain-text file save whose encoding cannot hold every character asks first: the
// replaced characters would otherwise be lost without the user knowing. False when the
// user wants to choose another encoding.
bool AcceptUnmappableCharacters(TDoc& doc, const TDocSavingOptions& options, const String& file) {
  TDocPlainTextSource source(doc);
  const TPlainTextOptions textOptions{options.Encoding, options.LineEnds};
  const TPlainTextReport found = FindUnmappableCharacters(source, options.Range, textOptions);
  return ConfirmUnmappableCharacters(FileNamePart(file), options.Encoding, found.UnmappableCount);
}

bool Before(const TDocPos& a, const TDocPos& b) { return ComparePos(a, b) < 0; }

// The passes over the whole document before a write begins are as long as the document: a
// write made in slices may hand the program back inside them, every few dozen paragraphs (a
// look at the clock at each would cost more than the paragraph's own step).
void PauseDocumentPassForSlices(int32_t step) {
  if ((step & 63) == 0) platform::SlicePoint();
}

// Which kinds of notes the written part holds: the whole document's notes for its whole
// main text, else those whose reference mark lies inside the range.
void DetectNotes(TSaveContext& context) {
  const TDocRange& range = context.Options.Range;
  const TDocRange whole = WholeMainStoryRange(context.Doc);
  const bool wholeText = SamePos(range.Start, whole.Start) && SamePos(range.End, whole.End);
  int32_t seen = 0;
  for (const auto& object : context.Doc.RangeObjects()) {
    PauseDocumentPassForSlices(seen++);
    if (!object || object->Kind != TRangeKind::NoteReference || !object->Linked()) continue;
    const TDocPos& at = object->Range.Start;
    if (!wholeText && (Before(at, range.Start) || !Before(at, range.End))) continue;
    if (object->Linked()->NoteKind == kEndnote)
      context.HasEndnotes = true;
    else
      context.HasFootnotes = true;
  }
}

bool ParagraphInTable(TDoc& doc, int32_t par) {
  return par >= 0 && par < doc.ParagraphCount() &&
         GetParFormatField(doc.Paragraph(par).Format, TParProp::TableLevel) > 0;
}

bool HasTableParagraph(TDoc& doc) {
  for (int32_t par = 0; par < doc.ParagraphCount(); ++par) {
    if (ParagraphInTable(doc, par)) return true;
    PauseDocumentPassForSlices(par);
  }
  return false;
}

// Rows that the layout has never fitted keep unset cell boundaries; a writer needs real
// ones, so such cells are spread evenly over the text width of the first section.
// Rows with a percentage width keep it: readers of every format scale those themselves.
void ResolveAutoCellWidthsForSave(TDoc& doc) {
  const TSection* section = doc.ParagraphCount() > 0 ? doc.GetSectionOfParagraph(0) : nullptr;
  const int32_t width = section ? section->PageFormat.TextWidth : 0;
  if (width <= 0) return;
  // Each row-end paragraph names its row by handle.
  for (int32_t par = 0; par < doc.ParagraphCount(); ++par) {
    PauseDocumentPassForSlices(par);
    const TPar& paragraph = doc.Paragraph(par);
    if (!ParagraphInTable(doc, par)) continue;
    const int32_t handle = LastTagValue(paragraph.Text.Data(), paragraph.Text.Size(),
                                        static_cast<uint8_t>(TTagKind::RowEnd));
    TTableRow* row = handle ? doc.TableRowOf(handle) : nullptr;
    if (!row) continue;
    FitUnsetCellEdges(row->Format, width);
  }
}

uint8_t RefuseMissingWriter(const TDocSavingOptions& options) {
  std::string text = kNoWriterForFormat;
  text.replace(text.find("%s"), 2, FormatName(options.Format, options.Flags));
  ShowError(text);
  return 2;
}

}  // namespace

TWriterKind WriterForFormat(int32_t format, uint8_t flags) {
  if (flags & SaveFlag::SaveHtml) return TWriterKind::Html;
  switch (format) {
    case kFormatRtf:
    case kFormatOdt:
    case kFormatCod:
    case kFormatWri: return TWriterKind::Rtf;
    case kFormatDoc: return TWriterKind::WordBinary;
    case kFormatDocx: return TWriterKind::Docx;
    default: return TWriterKind::PlainText;
  }
}

void RegisterFormatWriter(TWriterKind kind, TFormatWriter writer) {
  Writers()[static_cast<size_t>(kind)] = std::move(writer);
}

bool IsFormatWriterRegistered(TWriterKind kind) { return static_cast<bool>(Writers()[static_cast<size_t>(kind)]); }

ISaveHost* InstallSaveHost(ISaveHost* host) {
  ISaveHost* previous = InstalledHost;
  InstalledHost = host;
  return previous;
}

ISaveHost& CurrentSaveHost() { return Host(); }

void CloseDocumentFile(TDoc& doc) { Host().CloseDocumentFile(doc); }

bool IsTableStartCovered(TDoc& doc, const TDocRange& range) {
  const int32_t first = range.Start.Par;
  if (!ParagraphInTable(doc, first)) return true;
  if (range.Start.Offset > 0 || ParagraphInTable(doc, first - 1)) return false;
  // The table that starts with the range must end inside it.
  int32_t end = first;
  while (ParagraphInTable(doc, end + 1)) ++end;
  return range.End.Par >= end;
}

bool IsInsideFolder(StringView file, StringView folder) {
  if (folder.empty() || file.size() < folder.size()) return false;
  for (size_t i = 0; i < folder.size(); ++i)
    if (AsciiLower(file[i]) != AsciiLower(folder[i])) return false;
  return true;
}

void SetSavedUnderOwnNameListener(TSavedUnderOwnName listener) { gSavedUnderOwnName = std::move(listener); }

uint8_t WriteMainStoryToMemory(TDoc& doc, TMemory& out, int32_t format, uint8_t flags) {
  TDocSavingOptions options;
  options.ToMemory = true;
  options.Target = &out;
  options.Format = format;
  options.Flags = flags;
  options.Range = WholeMainStoryRange(doc);
  return WriteDocument(doc, options);
}

uint8_t WriteDocument(TDoc& doc, const TDocSavingOptions& callerOptions) {
  const TDocSavingOptions options = callerOptions;
  // A missing writer is found before anything is touched: the old file stays as it was.
  const TFormatWriter& writer = Writers()[static_cast<size_t>(WriterForFormat(options.Format, options.Flags))];
  if (!writer) return RefuseMissingWriter(options);
  if (options.ToMemory && !options.Target) return 2;

  ISaveHost& host = Host();
  // Writers find notes, headers and footers through their objects' ranges, which follow the
  // marks lazily: ranges left stale by an edit or its undo would make a note's text vanish
  // from the file.
  UpdateRangeObjects(doc);
  TWritingMode writing(doc);
  doc.LastSavedBy = GeneralOptions().UsrName;

  const bool tablesResolved = !(options.Flags & SaveFlag::ShapesOnly) && HasTableParagraph(doc) &&
                              ((options.Flags & SaveFlag::SaveHtml) || options.Format < kFormatTxt) &&
                              IsTableStartCovered(doc, options.Range);
  if (tablesResolved) ResolveAutoCellWidthsForSave(doc);
  const auto run = [&](TWriterOutput& out) -> uint8_t {
    TSaveContext context{options, doc, out};
    context.TablesResolved = tablesResolved;
    if (!(options.Flags & SaveFlag::ShapesOnly)) DetectNotes(context);
    const uint8_t result = writer(context);
    return out.Failed() ? uint8_t{2} : result;
  };

  if (options.ToMemory) {
    TWriterOutput out(*options.Target);
    return run(out);
  }

  const String file = options.TargetFile.empty() ? doc.FileName : options.TargetFile;
  // A save of the document gives up a write of it being made in slices: the save may clear
  // the history the write's moment is kept in, and the write would go on under its feet.
  if (!OnSnapshotWriteThread() && !(options.Flags & SaveFlag::SaveCopy)) AbandonSnapshotWritesOf(doc);
  if (WriterForFormat(options.Format, options.Flags) == TWriterKind::PlainText &&
      !AcceptUnmappableCharacters(doc, options, file))
    return 1;
  // The file about to be replaced goes to the backup folder first; a backup the user gave
  // up on stops the save.
  if (!BackUpBeforeSave(doc, options, file)) return 1;
  if (!(options.Flags & SaveFlag::SaveCopy) && !host.WritingSafeCopy(doc)) doc.ModificationTime = CurrentLocalDateTime();
  // Only the document's own file hands its new handle to the document.
  IKeptOpenFileOwner* owner = file == doc.FileName ? host.KeptOpenFileOwner(doc) : nullptr;
  const bool quiet = host.QuietSave();
  const TSaveKind kind = SaveKindOf(doc);
  const int32_t paragraphs = options.Range.End.Par - options.Range.Start.Par + 1;

  // The safe save ends the progress display, drawn complete only when the write succeeded.
  const uint8_t result = WriteFileSafely(file, owner, [&](TWriterOutput& out) -> uint8_t {
    out.ShowsProgress = !quiet;
    out.ShowSaveStatus(kind, kind == TSaveKind::Document ? StringView(file) : StringView(options.DisplayName),
                       paragraphs);
    return run(out);
  });

  if (result == 0 && !(options.Flags & SaveFlag::SaveHtml)) UpdateSavedState(doc, options, file);
  // Saved under its own name, the document needs no crash copy until it changes again.
  if (result == 0 && !(options.Flags & (SaveFlag::SaveCopy | SaveFlag::SaveHtml)) && file == doc.FileName &&
      !host.WritingSafeCopy(doc) && !host.WritingBackup(doc))
    if (gSavedUnderOwnName) gSavedUnderOwnName(doc);
  if (result == 0 && IsInsideFolder(file, host.ClipLibraryFolder())) host.MarkClipLibraryForRefresh();
  host.RequestUIUpdate();
  return result;
}

}  // namespace qlx
