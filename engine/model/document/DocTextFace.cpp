/*
 * Reads the font handle of the first main-story character and has the font manager turn it into a
 * name, which is empty without a manager.
 */
#include "engine/model/document/DocTextFace.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/CharFormat.h"

namespace qlx {

String DocTextFaceName(const TDoc* doc) {
  const TFontManager* fonts = GetFontManager();
  if (!fonts) return {};
  int32_t handle = kNoFont;
  if (doc && doc->MainParagraphCount() > 0)
    handle = doc->Paragraph(doc->GetStoryStart(TStory::Main)).CharFormatAt(0)[TCharProp::Font];
  return fonts->FontOrDefault(handle).Name;
}

}  // namespace qlx
