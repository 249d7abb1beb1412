/*
 * Carries out the commands on a set of open documents: summed statistics, combining, writing a
 * project or a zip, closing, and deleting. The set comes in as plain pointers, and the documents
 * stay owned elsewhere; windows and new documents are reached through the document dispatcher.
 * Combining sends each part as RTF through memory into a new document, then redirects links
 * between the parts and drops the undo history, in that order. Closing and deleting walk the set
 * from its end. A cancelled dialog ends its command with false, but saves and closes already done
 * are not taken back.
 */
#include "ui/document/files/SelectedDocuments.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/statistics/DocumentStatistics.h"
#include "engine/writers/saving/SafeCopies.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/Memory.h"
#include "foundation/text/NumberTexts.h"
#include "foundation/settings/OptionsHolder.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/text/Typing.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "platform/Trash.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/files/DocProject.h"
#include "ui/document/files/MailDocuments.h"
#include "ui/document/files/ProjectCommands.h"
#include "ui/document/files/SaveCommands.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>
#include <array>

namespace qlx {
namespace {

// Indexed by a document's Format number, so the order is fixed: 0 is RTF, which
// WriteCombinedPartRtf relies on too. The array length must agree with the counters and the range
// test in SelectedDocumentsStatisticsText.
constexpr std::array<const char*, 7> kSelectedFormatNames = {"Rich Text Format",  "MS Word DOC",   "MS Word DOCX",
                                                             "OpenDocument ODF",  "Encrypted Document",
                                                             "Windows Write",     "Plain Text"};

// What the document's file takes on the disk: nothing for one that has no file of its own.
uint64_t SelectedDocumentFileSize(const TDoc& doc) {
  if (doc.ModeFlag(DocMode::Untitled) || IsRestoredDocument(doc)) return 0;
  // A file held open answers from its recorded size; otherwise the size is looked up by name.
  // 0xFFFFFFFF is the lookup's failure value and must count as 0, or one missing file would add 4
  // GB to the sum.
  if (doc.File.IsKept()) return doc.File.RecordedSize;
  const uint32_t size = GetFileSizeByName(doc.FileName);
  return size == 0xFFFFFFFFu ? 0 : size;
}

std::string SelectedFormatsText(const std::array<int, 7>& counts) {
  int kinds = 0, only = 0;
  for (size_t i = 0; i < counts.size(); ++i)
    if (counts[i] > 0) {
      ++kinds;
      only = static_cast<int>(i);
    }
  // One format stands alone without a number, however many documents have it. Counts of 2 for RTF
  // and 1 for plain text give "Rich Text Format (2), Plain Text (1)". With no counted format the
  // loop below yields an empty text.
  if (kinds == 1) return kSelectedFormatNames[static_cast<size_t>(only)];
  std::string text;
  for (size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] == 0) continue;
    if (!text.empty()) text += ", ";
    text += std::string(kSelectedFormatNames[i]) + " (" + std::to_string(counts[i]) + ")";
  }
  return text;
}

// The document's text with its footnotes and endnotes (headers and footers stay behind) as
// RTF in memory; empty when nothing could be written.
bool WriteCombinedPartRtf(TDoc& doc, TMemory& out) {
  TDocSavingOptions saving;
  saving.ToMemory = true;
  saving.Target = &out;
  saving.Format = 0;
  saving.Flags = SaveFlag::SaveCopy;
  saving.Range = WholeTextRange(doc);
  // Both tests are needed: the writer may report success and still leave the buffer empty, and an
  // empty part must not cause a paste.
  return WriteDocument(doc, saving) == 0 && out.Size() > 0;
}

// Links whose target is one of the combined documents point at the bookmark inside the
// combined text now. Relative targets are taken from the first document's folder.
void MakeCombinedLinksInternal(TDoc& combined, const std::vector<TDoc*>& parts) {
  // Needs at least one part; CombineSelectedDocuments has already turned away an empty list.
  const String base = platform::FolderPart(parts.front()->FileName);
  for (const auto& object : combined.RangeObjects()) {
    TField& field = *object;
    if (field.Kind != TRangeKind::Field || field.FieldType() != TFieldType::Hyperlink) continue;
    const THyperlink link = ParseHyperlinkFieldCode(field.Code);
    // A link without a target already points inside its document, and one without a bookmark names
    // a whole file, so neither has a place in the combined text to point to.
    if (link.Target.empty() || link.Bookmark.empty()) continue;
    String target = link.Target;
    if (target.starts_with(u"file://")) target.erase(0, 7);
    TDoc* linked = FindOpenDocument(platform::AbsolutePath(target, base), false);
    // A linked document that is open but was not combined keeps its external link, because its
    // text is not in the new document.
    if (!linked || std::find(parts.begin(), parts.end(), linked) == parts.end()) continue;
    // An empty target with the bookmark kept makes the link internal. The code is set directly on
    // the field rather than through an operation, so no undo step is made here; the caller clears
    // the history afterwards.
    field.Code = BuildHyperlinkFieldCode({}, link.Bookmark, link.Tooltip);
  }
}

}  // namespace

std::string SelectedDocumentsStatisticsText(const std::vector<TDoc*>& documents) {
  TDocStatistics sum;
  int64_t pages = 0;
  uint64_t bytes = 0;
  std::array<int, 7> formats{};
  for (TDoc* doc : documents) {
    // The whole text counts, not what happens to be selected in it.
    const TDocStatistics stats = ComputeStatistics(*doc, {WholeTextRange(*doc)}, TStatisticsMode::Full);
    sum.Words += stats.Words;
    sum.Sentences += stats.Sentences;
    sum.CharsWithoutSpaces += stats.CharsWithoutSpaces;
    sum.CharsWithSpaces += stats.CharsWithSpaces;
    sum.Paragraphs += stats.Paragraphs;
    sum.Lines += stats.Lines;
    sum.Footnotes += stats.Footnotes;
    sum.Endnotes += stats.Endnotes;
    sum.Pictures += stats.Pictures;
    sum.Tables += stats.Tables;
    // Only view mode 0 contributes pages, while the other counts come from every document. With 3
    // pages in that mode and 5 in another, the text says 3 pages but sums the words of both.
    if (doc->ViewMode == 0) pages += stats.Pages;
    bytes += SelectedDocumentFileSize(*doc);
    // A format number outside 0 to 6 is left out of the format list, though the document's counts
    // and size are still included.
    if (doc->Format >= 0 && doc->Format < 7) ++formats[static_cast<size_t>(doc->Format)];
  }
  std::string text;
  // With no document in view mode 0 the sum is zero, and the line is dropped rather than showing
  // "Pages: 0".
  if (pages > 0) text += "Pages: " + IntToGroupedStr(pages) + "\r";
  text += "Words: " + IntToGroupedStr(sum.Words) + "\rSentences: " + IntToGroupedStr(sum.Sentences) +
          "\rChar. (without spaces): " + IntToGroupedStr(sum.CharsWithoutSpaces) +
          "\rChar. (with spaces): " + IntToGroupedStr(sum.CharsWithSpaces) +
          "\rParagraphs: " + IntToGroupedStr(sum.Paragraphs) + "\rLines: " + IntToGroupedStr(sum.Lines) +
          "\rFootnotes: " + std::to_string(sum.Footnotes) + "\rEndnotes: " + std::to_string(sum.Endnotes) +
          "\rTables: " + std::to_string(sum.Tables) + "\rPictures: " + std::to_string(sum.Pictures) +
          "\r\r\rFile size: " + IntToGroupedStr(static_cast<int64_t>(bytes)) + " bytes\rFormat: " +
          SelectedFormatsText(formats);
  return text;
}

void ShowSelectedDocumentsStatistics(const std::vector<TDoc*>& documents) {
  if (documents.empty()) return;
  MessageDlgInfo.Caption = kSelectedStatisticsCaption;
  MessageDlg(SelectedDocumentsStatisticsText(documents), TMsgDlgType::Information, MsgDlgButtons::OK);
}

bool CombineSelectedDocuments(const std::vector<TDoc*>& documents) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (documents.empty() || !dispatcher) return false;
  const std::vector<TDoc*> parts = documents;  // the selection follows the new document
  // The new document becomes the active one, which is how it is fetched on the next line; nothing
  // may activate another document in between.
  if (!dispatcher->NewDocument({}, GetOptionsHolder().Live.DefDocTemplates.DefDocFmt, 0)) return false;
  TDoc* combined = dispatcher->ActiveDoc();
  if (!combined) return false;
  for (TDoc* part : parts) {
    TMemory rtf;
    if (!WriteCombinedPartRtf(*part, rtf)) continue;  // a part that writes nothing adds nothing
    // A pasted text ends without its last paragraph mark: each next document begins a new
    // paragraph instead of running on in the last line of the one before.
    if (combined->Caret.Offset > 0) {
      TTypeTextArgs paragraph;
      paragraph.Text = u"\r";
      PerformOperation(*combined, OpCode::TypeText, paragraph);
    }
    TPasteArgs args;
    args.Data.SourceKind = PasteSource::RtfBuffer;
    args.Data.Flags = PasteFlag::AtCaret;
    // The paste gets a pointer to this pass's buffer, so the operation has to run before the
    // buffer goes out of scope at the end of the loop body.
    args.Data.Data = &rtf;
    PerformOperation(*combined, OpCode::PasteDocument, args);
  }
  // The parts must still be open here, since the links are matched against them by looking up open
  // documents.
  MakeCombinedLinksInternal(*combined, parts);
  ClearUndoHistory(*combined);
  RequestUIUpdate();
  return true;
}

bool SaveSelectedAsDocumentProject(const std::vector<TDoc*>& documents) {
  const std::optional<String> path = AskProjectFile(DefaultProjectPath());
  if (!path) return false;
  // Only untitled documents are saved, because the project needs a file name for them; unsaved
  // changes in a document that has a file are not written here. The Scrapo Bank is passed over.
  // One cancelled or failed save abandons the project, and documents saved before it stay saved.
  for (TDoc* doc : documents)
    if (doc->ModeFlag(DocMode::Untitled) && !CurrentSaveHost().IsScrapoBank(*doc) &&
        SaveDocument(*doc) != TSaveResult::Saved)
      return false;
  // Built after the saves, so that formerly untitled documents are listed under their new names. A
  // retry below writes the same text again.
  const Bytes text = ProjectTextOf(documents, GetActiveDoc());
  while (!platform::ReplaceFileAtomically(*path, text))
    if (MessageDlgFmtW("Error writing file \"%s\".", *path, TMsgDlgType::Error,
                       MsgDlgButtons::Retry | MsgDlgButtons::Cancel) != ModalResult::Retry)
      return false;
  return true;
}

bool SaveDocumentsAsZipCommand(const std::vector<TDoc*>& documents) {
  if (documents.empty()) return false;
  TSaveAsRequest request;
  request.Title = "Save As Zip";
  request.Filter = "Zip archives (*.zip)|*.zip";
  if (documents.size() == 1) {
    request.FileName = platform::ChangeExtension(platform::NamePart(documents.front()->FileName), u".zip");
  } else {
    // The name holds only digits and ASCII letters, so widening it character by character on the
    // next line loses nothing. Three documents propose "3_Documents.zip".
    const std::string name = std::to_string(documents.size()) + "_Documents.zip";
    request.FileName = String(name.begin(), name.end());
  }
  const TSaveAsAnswer answer = RunSaveAsDialog(request);
  if (!answer.Accepted || answer.FileName.empty()) return false;
  String path = platform::AbsolutePath(answer.FileName);
  // The ending is compared without regard to case and added rather than exchanged: "A.ZIP" stays
  // as it is, while "a.rar" becomes "a.rar.zip".
  if (!platform::ToLower(path).ends_with(u".zip")) path += u".zip";
  return ZipDocuments(documents, path);
}

bool CloseSelectedDocuments(const std::vector<TDoc*>& documents) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!dispatcher) return false;
  // Goes from the last document to the first. One without a window is passed over, and those
  // closed before a refusal stay closed.
  for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
    TDocForm* form = dispatcher->FormOf(**it);
    if (form && !form->CloseDocumentWindow()) return false;
  }
  return true;
}

std::vector<TDoc*> DeletableAmong(std::vector<TDoc*> documents) {
  std::erase_if(documents, [](const TDoc* doc) {
    return !doc->File.IsKept() || doc->ModeFlag(DocMode::Untitled) || doc->ModeFlag(DocMode::OpenedReadOnly) ||
           doc->ModeFlag(DocMode::FromTempCopy) || doc->ModeFlag(DocMode::UntitledOwnsSource) ||
           CurrentSaveHost().IsScrapoBank(*doc);
  });
  return documents;
}

// Takes the list as given and does not filter it, so the caller has to pass it through
// DeletableAmong first. After a Yes the result is true even when some files could not be deleted.
bool CloseAndDeleteDocuments(const std::vector<TDoc*>& documents) {
  std::vector<TDoc*> doomed = documents;
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (doomed.empty() || !dispatcher) return false;
  std::sort(doomed.begin(), doomed.end(), [](const TDoc* a, const TDoc* b) { return a->FileName < b->FileName; });
  String listed;
  for (const TDoc* doc : doomed) listed += (listed.empty() ? u"" : u"\r") + doc->FileName;
  if (MessageDlgFmtW("Are you sure that you want to close and delete the following document(s)?\r\r%s", listed,
                     TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return false;
  String failed;
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
    // The path is copied before closing because the document may no longer exist afterwards. For
    // the same reason the saved pointer is only compared with the open list below and never
    // followed.
    const String path = (*it)->FileName;
    const TDoc* closing = *it;
    dispatcher->CloseDocument(**it);
    // A document still open (its window refused to close) keeps its file.
    const std::vector<TDoc*>& open = dispatcher->Documents();
    if (std::find(open.begin(), open.end(), closing) == open.end()) platform::MoveToTrash(path);
    // Checks the disk instead of the trash call's result, so a file kept because its window stayed
    // open is listed too. Names are put in front because the loop runs backwards: if a and c of a,
    // b, c fail, the message reads a, then c.
    if (platform::FileExists(path)) failed = path + (failed.empty() ? u"" : u"\r") + failed;
  }
  if (!failed.empty()) ShowWarningFmtW("Cannot delete the following document(s):\r\r%s", failed);
  return true;
}

}  // namespace qlx
