/*
 * Builds the default styles once, in the constructor, and holds the single application-wide
 * manager that owns them. Styles are appended in a fixed order: the first gets index 0, which the
 * later ones name as their base, and recognition of built-in styles runs over the finished list.
 * EnsureNormalStyle passes that first style to another list through the ordinary import.
 */
#include "engine/model/formats/StyleManager.h"

#include "platform/Unicode.h"

#include <string>

namespace qlx {

namespace {

std::unique_ptr<TStyleManager> gStyleManager;

String NumberedName(const char* stem, int n) { return platform::Utf8ToUtf16(stem + std::to_string(n)); }

TStyle& Add(TStyleList& list, const String& name, int32_t basedOn) {
  auto style = std::make_unique<TStyle>(&list);
  style->Name = name;
  style->DisplayName = name;
  style->BasedOn = basedOn;
  TStyle& ref = *style;
  // The list holds its styles by pointer, so the returned reference survives later additions.
  list.AddStyle(std::move(style));
  return ref;
}

void SetPar(TStyle& s, TParProp p, int32_t v) { SetParFormatField(s.ParFormat, p, v); }

}  // namespace

TStyleManager::TStyleManager(int32_t normalFont) {
  constexpr int32_t kNormal = 0;
  TStyle& normal = Add(Defaults, u"Normal", kNoStyle);
  normal.CharFormat[TCharProp::Font] = normalFont;
  normal.CharFormat[TCharProp::Size] = 20;

  for (int n = 1; n <= 9; ++n) {
    TStyle& h = Add(Defaults, NumberedName("Heading ", n), kNormal);
    // Set explicitly because a new style's next style starts out as its own index.
    h.Next = kNormal;
    SetPar(h, TParProp::OutlineLevel, n - 1);
    SetPar(h, TParProp::ListLevel, n - 1);
  }
  Add(Defaults, u"Header", kNormal);
  Add(Defaults, u"Footer", kNormal);

  TStyle& tocTitle = Add(Defaults, u"TOC Title", kNoStyle);
  tocTitle.CharFormat[TCharProp::Size] = 24;
  tocTitle.CharFormat[TCharProp::Bold] = 1;
  SetPar(tocTitle, TParProp::Alignment, 1);
  SetPar(tocTitle, TParProp::KeepWithNext, 1);
  SetPar(tocTitle, TParProp::SpaceBefore, 120);

  for (int n = 1; n <= 9; ++n) SetPar(Add(Defaults, NumberedName("TOC ", n), kNoStyle), TParProp::LeftIndent, (n - 1) * 240);

  // A hanging indent of 240: the stored left indent holds the hanging part too.
  for (int n = 1; n <= 9; ++n) {
    TStyle& index = Add(Defaults, NumberedName("Index ", n), kNormal);
    SetPar(index, TParProp::FirstIndent, -240);
    // Index 1 stores 480, which is 240 of indent plus the 240 hanging part; Index 2 stores 720.
    SetPar(index, TParProp::LeftIndent, (n + 1) * 240);
    SetPar(index, TParProp::WidowControl, 1);
  }

  TStyle& indexHeading = Add(Defaults, u"Index Heading", kNormal);
  indexHeading.CharFormat[TCharProp::Bold] = 1;
  SetPar(indexHeading, TParProp::Alignment, 1);
  SetPar(indexHeading, TParProp::KeepWithNext, 1);
  SetPar(indexHeading, TParProp::SpaceBefore, 144);
  SetPar(indexHeading, TParProp::SpaceAfter, 72);

  Add(Defaults, u"Footnote Text", kNormal).CharFormat[TCharProp::Size] = 20;
  Add(Defaults, u"Endnote Text", kNormal).CharFormat[TCharProp::Size] = 20;

  RecognizeBuiltInStyles(Defaults);
}

void TStyleManager::EnsureNormalStyle(TStyleList& list) const {
  TImportStylesInfo info;
  info.Source = &Defaults;
  // Source index 0 is "Normal", the first style added above. Options stays 0, so a style of that
  // name already in the list is not replaced.
  info.Queue.push_back(0);
  list.ImportStyles(info, nullptr, false);
}

TStyleManager* GetStyleManager() { return gStyleManager.get(); }
// Installing again destroys the previous manager, and pointers taken from GetStyleManager before
// that dangle.
void InstallStyleManager(std::unique_ptr<TStyleManager> manager) { gStyleManager = std::move(manager); }

}  // namespace qlx
