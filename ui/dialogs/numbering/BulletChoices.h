// The choices made for one bullet level: its character and font from the symbol chooser, or
// a picture file as its bullet. The list dialog's "Symbol..." and "Picture..." buttons and the
// "Choose Bullet Symbol" and "Choose Bullet Picture" commands share them.
#pragma once

namespace qlx {

class TDoc;
struct TListLevel;

// Opens the symbol chooser on the level's bullet in its font (the default face when the
// level has none); a chosen character becomes the level's whole text in the chosen font and
// takes the place of a bullet picture. False when cancelled.
bool ChooseBulletSymbol(TListLevel& level);

// Opens the picture dialog on the last bullet picture chosen (on the clip library's bullet
// pictures when there is none); the picture becomes a shape of the document and the level's
// bullet, and is remembered as the last one. False when cancelled or when the file is no
// picture the program reads (the loader's message was shown).
bool ChooseBulletPicture(TListLevel& level, TDoc& doc);

}  // namespace qlx
