/*
 * Turns decoded lines into the paragraphs of a document's main story. Both loaders copy the
 * options, set up an input buffer and hand over to ReadPlainTextIntoDoc, where DecodePlainText
 * passes the text piece by piece to a sink. The sink writes to whatever paragraph is last in the
 * story, so a piece without a line end and the piece after it share one paragraph. Finish has to
 * follow the decoding, since it settles that last paragraph and yields the count.
 */
#include "engine/readers/plaintext/PlainTextReader.h"

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocTextFace.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/loader/InputSource.h"
#include "foundation/text/Memory.h"
#include "foundation/text/WordChars.h"

#include <memory>

namespace qlx {
namespace {

// Fills the main story: the current paragraph is always the story's last one.
class TDocTextSink : public IPlainTextSink {
 public:
  TDocTextSink(TDoc& doc, const TPlainTextLoadOptions& options) : Doc(doc), Options(options) {
    PrepareTemplate();
    TPar& first = CurPar();
    // The paragraph the document already has takes the first line, so n ended lines leave n + 1
    // paragraphs.
    first.Text.Clear();
    first.TextChanged();
    first.RecountLength();
    StartParagraph(first);
  }

  void AddParagraph(StringView text, bool ended) override {
    TPar& par = CurPar();
    AppendLine(par, text);
    // The paragraph stays open and unmarked here; the next call or Finish goes on with it.
    if (!ended) return;
    par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    par.NormalizeTags();
    ++Terminated;
    TPar& next = Doc.AppendParagraph(TStory::Main, Doc.CreatePar());
    StartParagraph(next);
  }

  // The final paragraph mark rule, then the tags made canonical.
  int32_t Finish() {
    TPar& last = CurPar();
    // With "a" ended and "b" not, the count is 1 before this test; a complete document marks "b"
    // and returns 2, a fragment returns 1.
    if (Options.CompleteDocument && last.GetLastChar() != SpecialChar::ParagraphMark) {
      last.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
      ++Terminated;
    }
    last.NormalizeTags();
    return Terminated;
  }

 private:
  TPar& CurPar() { return Doc.Paragraph(Doc.GetStoryEnd(TStory::Main)); }

  // The tags of the template's first character that differ from the engine default, and
  // the template's first paragraph format.
  void PrepareTemplate() {
    ParFormat = DefaultParFormat();
    const TDoc* tmpl = Options.TemplateDoc;
    // TemplateTags stays empty on this path, so StartParagraph adds no tags.
    if (!tmpl || tmpl->MainParagraphCount() == 0) return;
    const TPar& first = tmpl->Paragraph(tmpl->GetStoryStart(TStory::Main));
    const TCharFormat format = first.CharFormatAt(0);
    AppendCharFormatTags(TemplateTags, format, &DefaultCharFormat());
    ParFormat = first.Format;
  }

  void StartParagraph(TPar& par) {
    par.Format = ParFormat;
    if (TemplateTags.Size() > 0) {
      par.Text.Append(TemplateTags.Data(), TemplateTags.Size());
      par.TextChanged();
    }
  }

  // Literal runs go in whole; characters with a special code become special characters.
  void AppendLine(TPar& par, StringView text) {
    size_t runStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      const uint8_t code = SpecialCharCode(c);
      // A character below 32 without a special code also gets past this test: it ends the run and
      // is dropped, since no tag is appended for it.
      if (code == 0 && c >= 32) continue;
      if (i > runStart) par.AppendText(text.substr(runStart, i - runStart));
      // For "ab", a tab and "cd", the tab at index 2 flushes "ab" and moves the start to 3; the
      // append after the loop adds "cd".
      runStart = i + 1;
      if (code != 0) par.AppendTag(TTagKind::Special, code);
    }
    if (text.size() > runStart) par.AppendText(text.substr(runStart));
  }

  TDoc& Doc;
  // Held by reference, so the options must outlive the sink.
  const TPlainTextLoadOptions& Options;
  TMemory TemplateTags;
  TParFormat ParFormat{};
  int32_t Terminated = 0;
};

}  // namespace

TPlainTextLoadResult ReadPlainTextIntoDoc(TDoc& doc, TInputBuffer& input, const TPlainTextLoadOptions& options) {
  TPlainTextLoadResult result;
  TDocTextSink sink(doc, options);
  TPlainTextReadOptions read = options.Read;
  if (read.PreviewFont.empty()) read.PreviewFont = DocTextFaceName(options.TemplateDoc);
  result.Read = DecodePlainText(input, read, sink);
  // Runs after a failed read too, so the partial text also gets its tags normalized and its
  // paragraphs counted.
  result.TerminatedParagraphs = sink.Finish();
  if (result.Read.Ok) {
    doc.TextEncoding = result.Read.Encoding;
    doc.Format = static_cast<int32_t>(TDocFormat::PlainText);
  }
  doc.MarkSectionBoundsStale();
  return result;
}

TPlainTextLoadResult LoadPlainTextFromMemory(TDoc& doc, std::string_view bytes, const TPlainTextLoadOptions& options) {
  TInputBuffer input;
  input.AttachMemory(bytes);
  // The copy lets FromFile be overridden whatever the caller set.
  TPlainTextLoadOptions memoryOptions = options;
  memoryOptions.Read.FromFile = false;
  return ReadPlainTextIntoDoc(doc, input, memoryOptions);
}

TPlainTextLoadResult LoadPlainTextFromFile(TDoc& doc, const platform::TFileHandle& file,
                                           const TPlainTextLoadOptions& options) {
  // Declared before the buffer that reads from it, so it is destroyed after it.
  TFileSource source(file, 0);
  TInputBuffer input;
  input.Attach(source);
  TPlainTextLoadOptions fileOptions = options;
  fileOptions.Read.FromFile = true;
  return ReadPlainTextIntoDoc(doc, input, fileOptions);
}

}  // namespace qlx
