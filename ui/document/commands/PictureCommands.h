// The picture commands of the document: selecting, copying and deleting the selected
// pictures (and horizontal lines and drop caps), reducing their colours, how text wraps
// around them, their drawing order, whether they move with the text, and the nine position
// presets. Each change of the document is one step for Undo.
#pragma once

namespace qlx {

class TCommandManager;

void InstallPictureCommands(TCommandManager& manager);

}  // namespace qlx
