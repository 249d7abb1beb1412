/*
 * Settles the encoding and line ends of a text save, asking through a dialog that other code
 * installs. The question carries a preview of the range, the current choices and a font name, and
 * the answer is checked before it reaches the caller. The installed dialog is shared by the whole
 * program and not owned here, so it must stay alive while installed.
 */
#include "engine/writers/plaintext/TextEncodingPrompt.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/DocTextFace.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "foundation/settings/OptionRecords.h"

#include <algorithm>

namespace qlx {

namespace {

ITextSaveConversionDialog* InstalledDialog = nullptr;

}  // namespace

ITextSaveConversionDialog* InstallTextSaveConversionDialog(ITextSaveConversionDialog* dialog) {
  ITextSaveConversionDialog* previous = InstalledDialog;
  InstalledDialog = dialog;
  // Handing back the former dialog lets a caller restore it later.
  return previous;
}

String TextSavePreview(TDoc& doc, const TDocRange* range) {
  const TDocRange whole = range ? *range : WholeMainStoryRange(doc);
  const int32_t last = std::min(whole.End.Par, doc.ParagraphCount() - 1);
  String preview;
  for (int32_t par = std::max(whole.Start.Par, 0); par <= last; ++par) {
    const String text = doc.Paragraph(par).PlainText();
    // Only the covered part of the first and last paragraphs; the final mark becomes CR.
    const size_t from = par == whole.Start.Par ? std::min<size_t>(std::max(whole.Start.Offset, 0), text.size()) : 0;
    size_t to = par == whole.End.Par ? std::min<size_t>(std::max(whole.End.Offset, 0), text.size()) : text.size();
    if (to > from && to == text.size() && text.back() < 32) --to;  // the paragraph's own mark
    if (to > from) preview.append(text, from, to - from);
    preview += u'\r';
    // Checked after a whole paragraph is added, so the preview can run past the limit.
    if (preview.size() > kTextSavePreviewLimit) break;
  }
  return preview;
}

bool AskTextEncoding(TDoc& doc, const TDocRange* range, int32_t& encoding, uint8_t& lineEnds) {
  // A preset encoding skips the question and leaves both arguments as they came.
  if (LoadSaveOptions().TxtEncoding >= 0) return true;
  TTextSaveConversion conversion;
  conversion.Preview = TextSavePreview(doc, range);
  conversion.Encoding = encoding;
  conversion.LineEnds = lineEnds;
  conversion.FontName = DocTextFaceName(&doc);
  if (InstalledDialog && !InstalledDialog->Execute(conversion)) return false;
  // With no dialog installed, the caller's own values pass through this check. On false, both
  // arguments keep their old values.
  if (conversion.Encoding < 0 || conversion.Encoding > 11 || conversion.LineEnds > 3) return false;
  encoding = conversion.Encoding;
  lineEnds = conversion.LineEnds;
  return true;
}

}  // namespace qlx
