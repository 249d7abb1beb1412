// Dragging data between windows and programs: a window can take drops of text, rich text and
// HTML (anything but local files, which the file drop handles), seeing the dragged types
// through the clipboard's interface, and can drag content of its own out to other windows
// and programs through the toolkit's drag. Only the GUI thread calls it.
#pragma once

#include "platform/Clipboard.h"
#include "platform/Keys.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx::platform {

class TWindow;

enum class TDropEffect : uint8_t { None = 0, Copy = 1, Move = 2 };

// The window's side of a drag that came over it. `data` is valid only during the call; it
// reads the dragged types and refuses writes. Points are client points of the window.
class IDropTarget {
 public:
  virtual ~IDropTarget() = default;
  virtual TDropEffect DragEnter(IClipboard& data, TShiftState keys, TPoint at, bool sourceAllowsMove) = 0;
  virtual TDropEffect DragOver(TShiftState keys, TPoint at) = 0;
  virtual void DragLeave() = 0;
  virtual TDropEffect Drop(IClipboard& data, TShiftState keys, TPoint at) = 0;
};

// From now on drags of data over the window go to `target` (not owned; nullptr stops it).
// Drags that carry local files are left to the file drop.
void AcceptDataDrops(TWindow& window, IDropTarget* target);

// Drags `content` (the clipboard's types) out of the window, allowing a copy or a move, and
// returns once the drag ended: the effect the target took, None when it was cancelled.
TDropEffect DragContentOut(TWindow& source, const std::vector<TClipboardData>& content);

}  // namespace qlx::platform
