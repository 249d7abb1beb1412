#include "tests/engine/layout/LayoutTestSupport.h"

#include "engine/layout/Line.h"
#include "engine/layout/MeasuringFont.h"
#include "engine/layout/ParagraphLines.h"
#include "engine/model/SharedFont.h"
#include "foundation/LayoutUnits.h"

#include <string>

namespace qlx::test {

void AppendNotation(TPar& par, std::u16string_view text) {
  std::u16string run;
  auto flush = [&] {
    if (!run.empty()) par.AppendText(run);
    run.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'[') {
      // "[k:v]": a tag of kind k and value v.
      const std::size_t colon = text.find(u':', i);
      const std::size_t close = text.find(u']', i);
      flush();
      const int kind = std::stoi(std::string(text.begin() + i + 1, text.begin() + colon));
      const int value = std::stoi(std::string(text.begin() + colon + 1, text.begin() + close));
      par.AppendTag(static_cast<uint8_t>(kind), value);
      i = close;
      continue;
    }
    char16_t code = 0;
    switch (c) {
      case u'\t': code = SpecialChar::Tab; break;
      case u'~': code = SpecialChar::NonBreakingSpace; break;
      case u'=': code = SpecialChar::NonBreakingHyphen; break;
      case u'^': code = SpecialChar::OptionalHyphen; break;
      case u'/': code = SpecialChar::LineBreak; break;
      case u'#': code = SpecialChar::PageBreak; break;
      case u'|': code = SpecialChar::ColumnBreak; break;
      default: run += c; continue;
    }
    flush();
    par.AppendTag(TTagKind::Special, code);
  }
  flush();
}

void LayoutTest::SetUp() {
  InitFormatConstants(0x0409);
  TLineLayoutServices& s = LineLayoutServices();
  s = TLineLayoutServices{};
  s.Fonts = &Fonts;
  s.Tabs = &Tabs;
  s.DecimalSeparator = u'.';
  SetParSpaceBefore([](const TPar&) { return 0; });
  InitParagraphLines();
  Doc = NewDoc();
  // The new document's one paragraph stays empty; tests add their own after it.
}

void LayoutTest::TearDown() {
  for (int32_t i = 0; i < Doc->ParagraphCount(); ++i) ResetLines(Doc->Paragraph(i), false, 0);
  Doc.reset();
  ReleaseLinePool();
  LineLayoutServices() = TLineLayoutServices{};
  SetParSpaceBefore(nullptr);
}

TPar& LayoutTest::AddParagraph(std::u16string_view text, StringView face, int32_t size) {
  auto owned = Doc->CreatePar();
  TPar& par = *owned;
  par.Format = DefaultParFormat();
  par.AppendTag(static_cast<uint8_t>(TCharProp::Font), Fonts.FindFont(face));
  par.AppendTag(static_cast<uint8_t>(TCharProp::Size), size);
  AppendNotation(par, text);
  par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  par.RecountLength();
  return Doc->AppendParagraph(TStory::Main, std::move(owned));
}

int32_t LayoutTest::Advance(char16_t c, StringView face, int32_t size) {
  TCharFormat f = DefaultCharFormat();
  f[TCharProp::Font] = Fonts.FindFont(face);
  f[TCharProp::Size] = ApplyZoomY(size, nullptr);
  const TMeasuringFont m = SelectMeasuringFont(nullptr, f, MeasureFlag::Script, Fonts, nullptr);
  return m.Font->GetCharWidth(c);
}

}  // namespace qlx::test
