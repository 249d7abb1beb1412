// What follows the RTF reader when it loads a whole document, and the loader that sends RTF
// files and memory to the reader.
#include "engine/model/DocumentLoading.h"
#include "engine/model/TaggedText.h"
#include "engine/readers/FormatDetection.h"
#include "engine/readers/PlainTextReader.h"
#include "engine/readers/RtfReaderState.h"
#include "platform/Files.h"

#include <algorithm>

namespace qlx {

void FinishRtfDocument(TDoc& doc, const TRtfReadOptions& options, TRtfReadResult& result) {
  // The paragraph the last paragraph mark opened: its tags join the paragraph before, unless
  // that one ends a section.
  const int32_t last = doc.GetStoryEnd(TStory::Main);
  if (doc.MainParagraphCount() > 1) {
    TPar& end = doc.Paragraph(last);
    TPar& before = doc.Paragraph(last - 1);
    if (end.Length == 0 && before.GetLastChar() != SpecialChar::SectionBreak) {
      before.Text.Append(end.Text.Data(), end.Text.Size());
      before.TextChanged();
      doc.RemoveParagraph(last);
    }
  }
  if (options.CompleteDocument) {
    TPar& end = doc.Paragraph(doc.GetStoryEnd(TStory::Main));
    const char16_t c = end.Length == 0 ? char16_t(0) : end.GetLastChar();
    if (c != SpecialChar::ParagraphMark && c != SpecialChar::RowEnd && c != SpecialChar::SectionBreak)
      end.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  }
  // Settings of the whole document live in the first section; no margin is negative.
  const std::vector<TSection*>& sections = doc.SectionsInOrder();
  if (!sections.empty()) {
    const TPageFormat& first = sections.front()->PageFormat;
    for (TSection* s : sections) {
      s->PageFormat.MirrorMargins = first.MirrorMargins;
      s->PageFormat.FacingPages = first.FacingPages;
      s->Endnotes.Position = sections.front()->Endnotes.Position;
      for (int32_t* margin : {&s->PageFormat.LeftMargin, &s->PageFormat.RightMargin, &s->PageFormat.TopMargin,
                              &s->PageFormat.BottomMargin})
        *margin = std::max(*margin, 0);
    }
  }
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) doc.Paragraph(i).NormalizeTags();
  doc.Format = static_cast<int32_t>(TDocFormat::Rtf);
  doc.MarkSectionBoundsStale();
  if (result.Settings.HasTables) NormalizeLoadedTables(doc);
}

namespace {

// Reads RTF itself and hands every other format to the loader installed before it, or reads
// it as plain text when there was none.
class TRtfDocumentLoader : public IDocumentLoader {
 public:
  explicit TRtfDocumentLoader(IDocumentLoader* next) : Next(next) {}
  IDocumentLoader* Earlier() const { return Next; }

  bool LoadDocument(TDoc& doc, const TDocOpeningOptions& options) override {
    std::optional<Bytes> fileBytes;
    std::string_view bytes;
    if (options.FromMemory) {
      if (options.Data == nullptr && options.Size != 0) return false;
      bytes = std::string_view(reinterpret_cast<const char*>(options.Data), options.Size);
    } else {
      fileBytes = platform::ReadWholeFile(options.FileName);
      if (!fileBytes) return false;
      bytes = *fileBytes;
    }
    int32_t format = options.Format;
    if (format >= kFormatDetect && format != kFormatClipboardHtml) format = DetectFormatOfBytes(bytes);
    if (format == kFormatRtf) {
      const TRtfReadResult result = ReadRtfFromMemory(doc, bytes);
      if (result.Ok && !options.FromMemory) doc.FileName = options.FileName;
      return result.Ok;
    }
    if (Next) return Next->LoadDocument(doc, options);
    if (format != kFormatPlainText) return false;
    const bool ok = LoadPlainTextFromMemory(doc, bytes, {}).Read.Ok;
    if (ok && !options.FromMemory) doc.FileName = options.FileName;
    return ok;
  }

 private:
  IDocumentLoader* Next;
};

}  // namespace

namespace {
std::unique_ptr<TRtfDocumentLoader>& InstalledLoader() {
  static std::unique_ptr<TRtfDocumentLoader> loader;
  return loader;
}
}  // namespace

void InstallRtfDocumentLoader() {
  auto& loader = InstalledLoader();
  if (loader && DocumentLoader() == loader.get()) return;
  loader = std::make_unique<TRtfDocumentLoader>(DocumentLoader());
  SetDocumentLoader(loader.get());
}

void UninstallRtfDocumentLoader() {
  auto& loader = InstalledLoader();
  if (!loader) return;
  if (DocumentLoader() == loader.get()) SetDocumentLoader(loader->Earlier());
  loader.reset();
}

}  // namespace qlx
