/*
 * Makes documents of plain paragraphs and fills the table of text boundary services with simple
 * rules. Both document helpers close each paragraph through FillPar, so its format, end mark and
 * length are set the same way.
 */
#include "tests/engine/operations/SelectionTestSupport.h"

#include "engine/model/document/ModelConstants.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/text/TextBoundaries.h"

namespace qlx::test {

namespace {

void FillPar(TPar& par, const std::u16string& text) {
  par.Text.Clear();
  par.Format = DefaultParFormat();
  par.AppendText(text);
  par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  par.RecountLength();
}

}  // namespace

std::unique_ptr<TDoc> MakeTextDoc(const std::vector<std::u16string>& paragraphs) {
  auto doc = NewDoc();
  // A new document already has paragraph 0, so the first text goes there and the loop starts at 1.
  // An empty list still gives one empty paragraph.
  FillPar(doc->Paragraph(0), paragraphs.empty() ? u"" : paragraphs[0]);
  for (std::size_t i = 1; i < paragraphs.size(); ++i) {
    auto par = doc->CreatePar();
    FillPar(*par, paragraphs[i]);
    doc->AppendParagraph(TStory::Main, std::move(par));
  }
  return doc;
}

void AppendStoryParagraphs(TDoc& doc, TStory story, const std::vector<std::u16string>& paragraphs) {
  for (const std::u16string& text : paragraphs) {
    auto par = doc.CreatePar();
    FillPar(*par, text);
    doc.AppendParagraph(story, std::move(par));
  }
}

void ClearBoundaryServices() { TextBoundaryServices() = TTextBoundaryServices{}; }

void InstallBoundaryStandIns() {
  // Clearing first leaves the services not set below at their defaults, whatever an earlier test
  // installed.
  ClearBoundaryServices();
  TTextBoundaryServices& s = TextBoundaryServices();
  s.LooksLikeUrl = [](StringView text) {
    const std::size_t at = text.find(u'@');
    return text.find(u"://") != StringView::npos || text.substr(0, 4) == u"www." ||
           (at != StringView::npos && at > 0 && text.find(u'.', at) != StringView::npos);
  };
  s.IsCapitalisationException = [](StringView word, uint16_t) { return word == u"Mr." || word == u"etc."; };
  s.IsSupportedExtension = [](StringView ext) { return ext == u"txt" || ext == u"rtf"; };
}

}  // namespace qlx::test
