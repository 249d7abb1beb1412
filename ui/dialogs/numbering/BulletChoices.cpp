/*
 * Replaces the bullet of one list level, either by a character from the symbol chooser or by a
 * picture file. Both functions write straight into the level they are given and return true once
 * it holds the new bullet, so a caller redraws on true and does nothing on false. The character
 * path also resets the level's picture handle, while the picture path leaves the text and font as
 * they were.
 */
#include "ui/dialogs/numbering/BulletChoices.h"

#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/AutoList.h"
#include "engine/operations/objects/PictureFiles.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/DirectoryWalk.h"
#include "platform/Files.h"
#include "ui/dialogs/numbering/ListGallery.h"
#include "ui/dialogs/symbols/InsertSymbolForm.h"
#include "ui/document/files/PictureFileDialog.h"

#include <algorithm>

namespace qlx {

namespace {
constexpr uint8_t kBulletFontCharSet = 1;  // the default character set

// Where the picture dialog starts without a last picture: the clip library's bullet pictures,
// when that folder holds any.
String BulletPictureStartFolder() {
  const String folder = GalleryBulletsFolder();
  const std::vector<platform::TDirEntry> entries = platform::ListFolder(folder, u"*", platform::DotFiles::Skip);
  const bool holdsFiles = std::any_of(entries.begin(), entries.end(),
                                      [](const platform::TDirEntry& e) { return e.Kind == platform::EntryKind::File; });
  return holdsFiles ? folder : String();
}
}  // namespace

bool ChooseBulletSymbol(TListLevel& level) {
  TFontManager* fonts = GetFontManager();
  if (!fonts) return false;
  const TRegFont* face = fonts->Font(level.NumberFormat[TCharProp::Font]);
  String font = face ? face->Name : fonts->FontOrDefault(kNoFont).Name;
  // The chooser starts on the first character of the text only; a level with an empty text starts
  // on a space.
  const char16_t shown = level.LevelText.empty() ? u' ' : level.LevelText[0];
  const uint16_t code = ExecuteChooseSymbolDialog(font, shown, {}, TSymbolFormMode::ChooseFontAndCharacter);
  if (code == 0) return false;
  level.LevelText = String(1, static_cast<char16_t>(code));
  level.NumberFormat[TCharProp::Font] = fonts->FindOrAddFont(font, kBulletFontCharSet);
  // A nonzero handle is what marks a level as having a picture bullet, so it has to go when a
  // character takes over.
  level.PictureBullet = 0;
  return true;
}

bool ChooseBulletPicture(TListLevel& level, TDoc& doc) {
  String& last = GeneralOptions().LastBulPic;
  // A last picture that is gone is no error: the dialog opens without a name.
  const String proposed = !last.empty() && platform::FileExists(last) ? last : String();
  const String folder = proposed.empty() ? BulletPictureStartFolder() : String();
  const std::optional<String> path = RunOpenPictureDialog("Choose Bullet Picture", folder, kPictureFileFilter, proposed);
  if (!path) return false;
  last = *path;
  const TObjHandle shape = CreatePictureShapeFromFile(doc, *path, PictureType::Detect, 0);
  if (shape == kNoObject) return false;
  level.PictureBullet = shape;
  return true;
}

}  // namespace qlx
