// Dragging text into and out of a document window: the window's answer to data dragged over
// it from other windows and programs (the drop caret follows, the drop pastes the dragged
// types as the clipboard's paste would), moving or copying a selection to a drop point as one
// step for Undo, and the desktop drag of a window's selection.
#pragma once

#include "engine/model/document/DocPos.h"
#include "platform/DragDrop.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;
class TDocForm;
class TOperation;

inline constexpr uint8_t kDragDropUndoName = 21;

// The document's selection goes to `target` (moved or copied) as one step for Undo. A note
// cannot lose its last paragraph mark nor receive a note reference: those are refused with
// an information box, and false is returned.
bool MoveOrCopySelection(TDoc& doc, const TDocPos& target, bool move);

// Runs the desktop's drag of `content` out of the form; while it runs the form is the source
// a drop into this program's own windows can recognise.
platform::TDropEffect DragFromDocument(TDocForm& form, const std::vector<platform::TClipboardData>& content);

// The step a drop of the running desktop drag recorded in a document of this program, for
// the source to link its deletion to; cleared by taking it.
TOperation* TakeDropStep();

class TDocDropTarget final : public platform::IDropTarget {
 public:
  explicit TDocDropTarget(TDocForm& form) : Form(form) {}
  platform::TDropEffect DragEnter(platform::IClipboard& data, platform::TShiftState keys, TPoint at,
                                  bool sourceAllowsMove) override;
  platform::TDropEffect DragOver(platform::TShiftState keys, TPoint at) override;
  void DragLeave() override;
  platform::TDropEffect Drop(platform::IClipboard& data, platform::TShiftState keys, TPoint at) override;

 private:
  platform::TDropEffect EffectFor(platform::TShiftState keys) const;

  TDocForm& Form;
  bool Accepted = false;
  bool SourceAllowsMove = false;
  bool ClipDrop = false;  // a clip dragged from the clip library panel
};

}  // namespace qlx
