#include "ui/dialogs/numbering/BulletChoices.h"

#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/AutoList.h"
#include "ui/dialogs/symbols/InsertSymbolForm.h"

namespace qlx {

namespace {
constexpr uint8_t kBulletFontCharSet = 1;  // the default character set
}

bool ChooseBulletSymbol(TListLevel& level) {
  TFontManager* fonts = GetFontManager();
  if (!fonts) return false;
  const TRegFont* face = fonts->Font(level.NumberFormat[TCharProp::Font]);
  String font = face ? face->Name : fonts->FontOrDefault(kNoFont).Name;
  const char16_t shown = level.LevelText.empty() ? u' ' : level.LevelText[0];
  const uint16_t code = ExecuteChooseSymbolDialog(font, shown, {}, TSymbolFormMode::ChooseFontAndCharacter);
  if (code == 0) return false;
  level.LevelText = String(1, static_cast<char16_t>(code));
  level.NumberFormat[TCharProp::Font] = fonts->FindOrAddFont(font, kBulletFontCharSet);
  level.PictureBullet = 0;
  return true;
}

}  // namespace qlx
