/*
 * Finds an installed font that can show a character by trying candidate faces in a fixed order and
 * stopping at the first that covers it. Every candidate goes through one lambda, which skips
 * missing, uninstalled and already tried faces before asking FontCovers. The character is passed
 * by reference and changes only on a successful symbol match, so failed candidates leave it intact
 * for the next.
 */
#include "engine/operations/text/FontFallback.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TaggedText.h"

#include <algorithm>
#include <vector>

namespace qlx {

bool FontCovers(TFontManager& fonts, int32_t face, char32_t& c) {
  if (fonts.CoversCodePoint(face, c)) return true;
  const TRegFont* entry = fonts.Font(face);
  // The direct lookup has failed by now, so a symbol face is asked for the low code instead:
  // U+F0B7 is looked up as 0xB7, and c becomes 0xB7 only if that is covered.
  if (entry && entry->IsSymbol && c >= 0xF000 && c <= 0xFFFF && fonts.CoversCodePoint(face, c - 0xF000)) {
    c -= 0xF000;
    return true;
  }
  return false;
}


String FindFontForCharacter(TDoc& doc, char32_t& c, int32_t font) {
  TFontManager* fonts = GetFontManager();
  if (!fonts) return {};
  std::vector<int32_t> tried;
  // Each installed face is asked once; the first that shows the character wins.
  auto tryFace = [&](int32_t face) {
    const TRegFont* entry = fonts->Font(face);
    if (!entry || !entry->Installed || std::find(tried.begin(), tried.end(), face) != tried.end()) return false;
    // Recorded before the coverage test, so a face that fails is not tested again when a later
    // list repeats it.
    tried.push_back(face);
    return FontCovers(*fonts, face, c);
  };
  // Dereferences without a check, so call it only after tryFace accepted the face.
  auto nameOf = [&](int32_t face) { return fonts->Font(face)->Name; };
  if (tryFace(font)) return nameOf(font);
  // The faces the document already uses, from its last paragraph back.
  for (int32_t p = doc.ParagraphCount() - 1; p >= 0; --p) {
    const TPar& par = doc.Paragraph(p);
    int32_t found = kNoFont;
    ForEachTextItem(
        par.Text.Data(), par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
        [&](std::size_t, const TTag& tag, int32_t) {
          if (tag.Kind == static_cast<uint8_t>(TCharProp::Font) && tryFace(tag.Value)) {
            found = tag.Value;
            return false;
          }
          return true;
        });
    if (found != kNoFont) return nameOf(found);
  }
  for (const String& name : fonts->FavoriteFonts)
    if (const int32_t face = fonts->FindFont(name); tryFace(face)) return nameOf(face);
  for (const char16_t* name : {u"Arial", u"Times New Roman", u"Verdana", u"Tahoma", u"Microsoft Sans Serif", u"Georgia",
                               u"Cambria", u"Calibri", u"Arial Unicode MS"})
    if (const int32_t face = fonts->FindFont(name); tryFace(face)) return nameOf(face);
  for (int32_t face : fonts->SortedFonts())
    if (tryFace(face)) return nameOf(face);
  return {};
}

}  // namespace qlx
