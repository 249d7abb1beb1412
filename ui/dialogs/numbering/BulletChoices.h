// The choices made for one bullet level: its character and font from the symbol chooser.
// The list dialog's "Symbol..." button and the "Choose Bullet Symbol" command share it.
#pragma once

namespace qlx {

struct TListLevel;

// Opens the symbol chooser on the level's bullet in its font (the default face when the
// level has none); a chosen character becomes the level's whole text in the chosen font and
// takes the place of a bullet picture. False when cancelled.
bool ChooseBulletSymbol(TListLevel& level);

}  // namespace qlx
