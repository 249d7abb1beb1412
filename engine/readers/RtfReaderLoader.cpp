// The RTF reader inside a document load: the reader's own last steps over what it read, and
// the format reader the loader runs for RTF and for the deciphered text of encrypted
// documents, which hands what the file said to the load context and the document.
#include "engine/model/TaggedText.h"
#include "engine/readers/DocumentLoader.h"
#include "engine/readers/LoadContext.h"
#include "engine/readers/RtfReaderState.h"

namespace qlx {

void FinishRtfDocument(TDoc& doc) {
  // Text and tags were appended piece by piece; the rest of the program expects canonical tags.
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) doc.Paragraph(i).NormalizeTags();
  doc.MarkSectionBoundsStale();
}

namespace {

// What the file says about itself that only the document object keeps.
void HandOverDocumentInfo(TDoc& doc, TRtfReadInfo& info) {
  doc.Title = std::move(info.Title);
  doc.Subject = std::move(info.Subject);
  doc.Keywords = std::move(info.Keywords);
  doc.Comments = std::move(info.Comments);
  doc.Manager = std::move(info.Manager);
  doc.Company = std::move(info.Company);
  doc.Category = std::move(info.Category);
}

}  // namespace

bool ReadRtfForLoad(TLoadContext& c) {
  // The reader starts on the loader's current paragraph, the main story's first; an encrypted
  // document's input holds only the deciphered text, so nothing is skipped at its start.
  TRtfReadOptions options;
  TRtfReadResult result = ReadRtf(c.Doc, c.Input, options);
  return HandOverRtfResult(c, result);
}

bool HandOverRtfResult(TLoadContext& c, TRtfReadResult& result) {
  if (result.ImportStyles) c.ImportStyles = std::move(result.ImportStyles);
  c.StylesAreRelative = result.Settings.StylesAreRelative;
  c.HasListOverrides = result.Settings.HasListOverrides;
  c.CaretPar = result.Settings.CaretPar;
  c.CaretOffset = result.Settings.CaretOffset;
  c.NewDocFormat = result.Info.NewDocFormat == kUndefined32 ? kFormatUnchanged : result.Info.NewDocFormat;
  c.ReadCreationTime = result.Info.CreationTime;
  HandOverDocumentInfo(c.Doc, result.Info);
  // The reader marks a document whose paragraphs it put in tables (mode flag 65), so the
  // loader normalises them.
  if (result.Settings.HasTables) c.Doc.SetModeFlag(DocMode::ReaderMetTable, true);
  c.CurPar = &c.Doc.Paragraph(c.Doc.GetStoryEnd(TStory::Main));
  return result.Ok;
}

void RegisterRtfFormatReader() {
  // A reader a caller installed for the code (a test's stand-in) is left in place.
  if (!FormatReaderFor(kFormatRtf)) SetFormatReader(kFormatRtf, &ReadRtfForLoad);
}

}  // namespace qlx
