#include "ui/document/files/SaveCopyCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/undo/ObjectSubOperations.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/writers/saving/FormatLoss.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/plaintext/TextEncodingPrompt.h"
#include "foundation/environment/DocTemplates.h"
#include "foundation/packages/EncryptionManager.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Paths.h"
#include "ui/dialogs/files/PasswordDialogs.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/clipboard/ScrapoBank.h"
#include "ui/document/window/RefreshRequest.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>
#include <optional>

namespace qlx {
namespace {

constexpr int32_t kSelectionSavedSound = 2060;

int32_t DefaultSaveFormat() {
  const int32_t format = GetOptionsHolder().Live.DefDocTemplates.DefDocFmt;
  return IsSavableFormat(format) ? format : kFormatRtf;
}

String WithSaveExtension(const String& name, int32_t format) {
  return platform::ChangeExtension(name, DocumentExtension(format));
}

String InFolderOrAsIs(const String& folder, const String& name) {
  return folder.empty() ? name : platform::JoinPath(folder, platform::NamePart(name));
}

// Another open document's file (or the document's own, which is kept open and which a copy
// must not replace behind the document's back).
bool RefusedAsOpenDocument(const TDoc& doc, const String& target) {
  if (target != doc.FileName && !IsDocumentOpen(target)) return false;
  ShowWarningFmtW(kCannotOverwriteOpenDocument, platform::NamePart(target));
  return true;
}

// Writes `range` of the document into `target` in `format` without touching the document's
// own file, name or saved state. The password an encrypted copy needs and the encoding of a
// plain-text copy are asked here and serve this write only.
TSaveResult WriteCopy(TDoc& doc, const TDocRange& range, const String& target, int32_t format) {
  int32_t encoding = doc.TextEncoding;
  uint8_t lineEnds = LoadSaveOptions().TxtLineEnd;
  if (format == kFormatTxt && !AskTextEncoding(doc, &range, encoding, lineEnds)) return TSaveResult::NotSaved;
  Bytes password = doc.ScrambledPassword;
  if (format == kFormatCod) {
    const std::optional<TSecretBytes> typed = ExecuteEncPswdForSavingDialog();
    if (!typed) return TSaveResult::NotSaved;
    password = GetEncryptionManager().EncryptWithSessionKey(typed->View());
  }
  const Bytes ownPassword = doc.ScrambledPassword;
  doc.ScrambledPassword = password;
  TDocSavingOptions saving;
  saving.Flags = SaveFlag::SaveCopy;
  saving.Format = format;
  saving.Encoding = encoding;
  saving.LineEnds = lineEnds;
  saving.Range = range;
  saving.TargetFile = target;
  saving.DisplayName = platform::NamePart(target);
  const bool written = WriteDocument(doc, saving) == 0;
  doc.ScrambledPassword = ownPassword;
  if (!written) return TSaveResult::NotSaved;
  GetOptionsHolder().RecentDocs.AddRecent(target);
  RequestUIUpdate();
  return TSaveResult::Saved;
}

// The selection's text within its first paragraph, as a title for the written selection.
String SelectionTitle(TDoc& doc) {
  TDocRange range = doc.Selection().GetRange(0);
  if (range.End.Par != range.Start.Par) {
    range.End.Par = range.Start.Par;
    range.End.Offset = doc.Paragraph(range.Start.Par).Length;
  }
  String text = GetRangeText(doc, range, SpanTextFlag::BreaksAsSpaces);
  for (char16_t& c : text)
    if (c < u' ') c = u' ';
  while (!text.empty() && (text.back() == u' ' || text.back() == u'.' || text.back() == u'!' || text.back() == u'?'))
    text.pop_back();
  const size_t first = text.find_first_not_of(u' ');
  return first == String::npos ? String() : text.substr(first);
}

// Asks for the selection's file: nullopt when cancelled or refused.
std::optional<TSaveAsAnswer> AskSelectionTarget(TDoc& doc, int32_t format) {
  TSaveAsRequest request;
  request.Title = kSaveSelectionAsTitle;
  const String folder = ProposedSaveFolder();
  request.FileName = MakeUntitledFileName(folder.empty() ? platform::FolderPart(doc.FileName) + u"/" : folder, format,
                                          [](const String& path) { return IsDocumentOpen(path); });
  request.FilterIndex = SaveFilterIndexOfFormat(format);
  TSaveAsAnswer answer = RunSaveAsDialog(request);
  if (!answer.Accepted || answer.FileName.empty()) return std::nullopt;
  answer.FileName = platform::AbsolutePath(answer.FileName);
  if (RefusedAsOpenDocument(doc, answer.FileName)) return std::nullopt;
  return answer;
}

// Writes the selection; a selection of several ranges is first gathered into a scratch
// document of its own, in order, so the file holds exactly what was selected.
TSaveResult WriteSelection(TDoc& doc, const String& target, int32_t format) {
  if (doc.Selection().GetCount() == 1) return WriteCopy(doc, doc.Selection().GetRange(0), target, format);
  TScrapoBank scratch({});
  if (!scratch.AppendSelection(doc)) return TSaveResult::NotSaved;
  SetDocProps(scratch.Doc(), GetDocProps(doc));
  TDocRange whole = GetMainTextRange(scratch.Doc());
  whole.End.Offset = std::max(0, scratch.Doc().Paragraph(whole.End.Par).Length - 1);
  return WriteCopy(scratch.Doc(), whole, target, format);
}

}  // namespace

TSaveResult SaveCopyAs(TDoc& doc) {
  const int32_t format = IsSavableFormat(doc.Format) ? doc.Format : DefaultSaveFormat();
  TSaveAsRequest request;
  request.Title = kSaveCopyAsTitle;
  request.FileName = InFolderOrAsIs(ProposedSaveFolder(), WithSaveExtension(doc.FileName, format));
  request.FilterIndex = SaveFilterIndexOfFormat(format);
  for (;;) {
    const TSaveAsAnswer answer = RunSaveAsDialog(request);
    if (!answer.Accepted || answer.FileName.empty()) return TSaveResult::NotSaved;
    const String target = platform::AbsolutePath(answer.FileName);
    request.FileName = target;
    request.FilterIndex = answer.FilterIndex;
    if (RefusedAsOpenDocument(doc, target)) continue;
    return WriteCopy(doc, WholeMainStoryRange(doc), target, FormatFromSaveFilterIndex(answer.FilterIndex));
  }
}

TSaveResult SaveAsTemplate(TDoc& doc) {
  if (!EnsureTemplatesFolder()) {
    ShowErrorFmtW(kCannotCreateFolder, GetTemplatesFolder());
    return TSaveResult::CreateCancelled;
  }
  const String folder = GetTemplatesFolder();
  const int32_t format = DefaultSaveFormat();
  TSaveAsRequest request;
  request.Title = kSaveAsTemplateTitle;
  request.FileName = platform::JoinPath(folder, platform::NamePart(WithSaveExtension(doc.FileName, format)));
  request.FilterIndex = SaveFilterIndexOfFormat(format);
  for (;;) {
    const TSaveAsAnswer answer = RunSaveAsDialog(request);
    if (!answer.Accepted || answer.FileName.empty()) return TSaveResult::NotSaved;
    const String target = platform::AbsolutePath(answer.FileName);
    request.FileName = target;
    request.FilterIndex = answer.FilterIndex;
    if (!IsInTemplatesFolder(target)) {
      ShowWarningFmtW(kTemplatesFolderOnly, folder);
      continue;
    }
    // The document is itself the template the user named: saving it is what was asked.
    if (target == doc.FileName) return SaveDocument(doc);
    if (RefusedAsOpenDocument(doc, target)) continue;
    return WriteCopy(doc, WholeMainStoryRange(doc), target, FormatFromSaveFilterIndex(answer.FilterIndex));
  }
}

TSaveResult SaveSelectionAs(TDoc& doc) {
  if (!HasSelection(doc)) return TSaveResult::NotSaved;
  int32_t& lastFormat = GeneralOptions().SaveSelAsFmt;
  if (!IsSavableFormat(lastFormat)) lastFormat = DefaultSaveFormat();
  std::optional<TSaveAsAnswer> answer;
  int32_t format = lastFormat;
  for (;;) {
    answer = AskSelectionTarget(doc, lastFormat);
    if (!answer) return TSaveResult::NotSaved;
    format = FormatFromSaveFilterIndex(answer->FilterIndex);
    const TDocRange first = doc.Selection().GetRange(0);
    if (!ConfirmFormatLoss(doc, &first, format)) break;
    // The user wants a format that keeps everything: the default one is proposed.
    lastFormat = DefaultSaveFormat();
    doc.SetModeFlag(SaveMode::FormatLossAsked, false);
  }
  // The written file gets the selection's first words as its title; the document keeps
  // its own properties.
  const TDocProps ownProps = GetDocProps(doc);
  TDocProps props = ownProps;
  const String title = SelectionTitle(doc);
  if (!title.empty()) props.Texts[TDocProps::Title] = title;
  SetDocProps(doc, props);
  TSaveResult result = TSaveResult::NotSaved;
  if (OfferDocProperties(doc, true)) result = WriteSelection(doc, answer->FileName, format);
  SetDocProps(doc, ownProps);
  if (result == TSaveResult::Saved) {
    lastFormat = format;
    PlaySoundEvent(kSelectionSavedSound);
  }
  return result;
}

}  // namespace qlx
