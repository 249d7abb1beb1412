// The RTF reader inside a document load: the reader's own last steps over what it read, and
// the format reader the loader runs for RTF and for the deciphered text of encrypted
// documents, which hands what the file said to the load context and the document.
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/statistics/EditingTime.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "engine/readers/loader/LoadContext.h"
#include "engine/readers/rtf/RtfReaderState.h"

#include <algorithm>

namespace qlx {

void FinishRtfDocument(TDoc& doc) {
  // Text and tags were appended piece by piece; the rest of the program expects canonical tags.
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) doc.Paragraph(i).NormalizeTags();
  doc.MarkSectionBoundsStale();
}

namespace {

constexpr int32_t kMinFileZoom = 10;
constexpr int32_t kMaxFileZoom = 500;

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

// Settings the file keeps for the program's own use, so that a save writes them back.
void HandOverDocumentSettings(TDoc& doc, const TRtfDocumentSettings& s) {
  // Zooms outside what a view can show are the file's mistake, not a setting.
  if (s.ViewScale > 0) doc.SetZoom(std::clamp<int32_t>(s.ViewScale, kMinFileZoom, kMaxFileZoom));
  doc.ZoomKind = s.ViewZoomKind;
  doc.WritingTarget = {s.WritingTargetKind, s.WritingTarget, s.WritingTargetReference};
  doc.DefaultLanguage = std::clamp<int32_t>(s.DefaultLanguageCoding, 0, 0xFFFF);
  doc.TableSelectionKind = s.TableSelectionKind;
  doc.ClipBank = s.ClipBank;
  doc.ShapeSelected = s.ShapeSelected;
  doc.NoteSeparator = static_cast<uint8_t>((s.FootnoteSeparator ? 1 : 0) | (s.EndnoteSeparator ? 2 : 0));
  doc.FileStatistics = {s.CharactersWithSpaces, s.Characters, s.Words, s.Pages};
  doc.SaveCount = std::max<int32_t>(s.Version, 0);
  SetFileEditingMinutes(doc, s.EditingMinutes);
}

// Hands what the reader found about styles, lists, the caret, the creation time, tables and
// the document's information to the context and the document; returns result.Ok.
bool HandOverRtfResult(TLoadContext& c, TRtfReadResult& result) {
  if (result.ImportStyles) c.ImportStyles = std::move(result.ImportStyles);
  c.StylesAreRelative = result.Settings.StylesAreRelative;
  c.HasListOverrides = result.Settings.HasListOverrides;
  c.CaretPar = result.Settings.CaretPar;
  c.CaretOffset = result.Settings.CaretOffset;
  c.NewDocFormat = result.Info.NewDocFormat == kUndefined32 ? kFormatUnchanged : result.Info.NewDocFormat;
  c.ReadCreationTime = result.Info.CreationTime;
  HandOverDocumentInfo(c.Doc, result.Info);
  HandOverDocumentSettings(c.Doc, result.Settings);
  // The reader marks a document whose paragraphs it put in tables (mode flag 65), so the
  // loader normalises them.
  if (result.Settings.HasTables) c.Doc.SetModeFlag(DocMode::ReaderMetTable, true);
  c.CurPar = &c.Doc.Paragraph(c.Doc.GetStoryEnd(TStory::Main));
  return result.Ok;
}

}  // namespace

bool ReadRtfForLoad(TLoadContext& c) {
  // The reader starts on the loader's current paragraph, the main story's first; an encrypted
  // document's input holds only the deciphered text, so nothing is skipped at its start.
  TRtfReadOptions options;
  TRtfReadResult result = ReadRtf(c.Doc, c.Input, options);
  return HandOverRtfResult(c, result);
}

void RegisterRtfFormatReader() {
  // A reader a caller installed for the code (a test's stand-in) is left in place.
  if (!FormatReaderFor(kFormatRtf)) SetFormatReader(kFormatRtf, &ReadRtfForLoad);
}

}  // namespace qlx
