// Data dragged from another window or program over the document bar: resting on a document's
// button for about a second activates that document (the main window's one-shot timer), so the
// drag can go on into its window. A button takes no drop; dropping on one explains this in an
// information box, shown by the idle pass once the drop has ended. All of it only while the
// drag-and-drop editing option is on.
#pragma once

#include "platform/DragDrop.h"

namespace qlx {

class TDoc;
class TDocBar;

inline constexpr const char* kDropOnDocumentButtonNote =
    "You cannot drop an item onto a document button.\r\rBut if you drag the item over a document button without "
    "releasing the mouse button for about a second, the corresponding document window will be activated and you "
    "can then drag the item into the document window.";

class TDocBarDropTarget final : public platform::IDropTarget {
 public:
  explicit TDocBarDropTarget(TDocBar& bar) : Bar(bar) {}
  platform::TDropEffect DragEnter(platform::IClipboard& data, platform::TShiftState keys, TPoint at,
                                  bool sourceAllowsMove) override;
  platform::TDropEffect DragOver(platform::TShiftState keys, TPoint at) override;
  void DragLeave() override;
  platform::TDropEffect Drop(platform::IClipboard& data, platform::TShiftState keys, TPoint at) override;

 private:
  platform::TDropEffect EffectFor(platform::TShiftState keys) const;
  TDocBar& Bar;
  bool SourceAllowsMove = false;
  bool Active = false;  // the drag-and-drop editing option was on when the drag came in
};

// The document whose button a drag rests on (null when none), and the activation timer's work:
// that document's window comes to the front, without sounds, and the interface follows.
TDoc* DocumentUnderBarDrag();
void ActivateDocumentUnderBarDrag();
// The idle pass's step: the note about a drop on a button, once per drop.
bool DropOnDocumentButtonPending();
void RunDropOnDocumentButtonStep();

}  // namespace qlx
