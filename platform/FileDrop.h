// Files dragged from the desktop's file manager onto a window: the window accepts drops of
// local files and hands over their paths. Other dragged data (text, web addresses) is left
// to whoever else handles it.
#pragma once

#include "platform/Types.h"

#include <functional>
#include <vector>

namespace qlx::platform {

class TWindow;

// One drop of local files: their paths in the order the drag listed them, the client point
// of the window they were dropped at, and whether Ctrl was held at the drop.
struct TFileDrop {
  std::vector<String> Paths;
  TPoint At;
  bool Ctrl = false;
};

// From now on the window (and its child windows that do not take drops themselves) accepts
// dropped local files; `onDrop` gets their paths in the order the drag listed them. An empty
// function stops accepting drops.
void AcceptFileDrops(TWindow& window, std::function<void(const std::vector<String>& paths)> onDrop);
// The same for a receiver that needs the drop's place and keys (a document window inserts
// where the files were dropped, and links to them with Ctrl).
void AcceptFileDropsAt(TWindow& window, std::function<void(const TFileDrop& drop)> onDrop);

}  // namespace qlx::platform
