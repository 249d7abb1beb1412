#include "ui/document/mouse/DocDragDrop.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/operations/text/FragmentCopyMove.h"
#include "engine/operations/undo/LinkedSteps.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/operations/text/TextEditing.h"
#include "foundation/forms/MessageDialogs.h"
#include "ui/document/clipboard/ClipboardCommands.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/clipboard/ClipLibraryTree.h"
#include "ui/document/commands/QuickTables.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/DocMouse.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>
#include <utility>

namespace qlx {
namespace {

constexpr int32_t kDropSoundEvent = 10020;

// The form whose selection the desktop's drag carries now; nullptr outside such a drag.
TDocForm* gDragSourceForm = nullptr;
// The step the drop of that drag recorded in another document.
TOperation* gDropStep = nullptr;

constexpr const char* kNoteEndMarkRefusal =
    "This operation is not possible when the selection includes the last paragraph mark of a footnote/endnote.";
constexpr const char* kNoteReferenceRefusal = "This operation is not possible on footnotes/endnotes.";

bool IsNoteStoryAt(TDoc& doc, const TDocPos& pos) {
  const TStory story = doc.GetStoryOfParagraph(pos.Par);
  return story == TStory::Footnotes || story == TStory::Endnotes;
}

// Whether the selection carries a note reference: its mark, or one of the characters that
// stand for one.
bool SelectionHoldsNoteReference(TDoc& doc) {
  TCompoundFragment selection(doc.Selection());
  for (int32_t i = 0; i < selection.GetCount(); ++i) {
    const TDocRange range = selection.GetRange(i);
    std::vector<TField*> references;
    CollectFieldsInRange(doc, nullptr, range, references, 255, static_cast<int>(TRangeKind::NoteReference));
    if (!references.empty()) return true;
    for (const char16_t c : GetFullRangeText(doc, range, 0))
      if (c == 3 || c == 6 || c == 8) return true;
  }
  return false;
}

bool IsCtrlAlone(platform::TShiftState keys) {
  return (keys & (platform::ShiftState::Ctrl | platform::ShiftState::Shift)) == platform::ShiftState::Ctrl;
}

}  // namespace

bool MoveOrCopySelection(TDoc& doc, const TDocPos& target, bool move) {
  if (!HasSelection(doc)) return false;
  if (SelectionHasNoteEndMark(doc)) {
    ShowInformation(kNoteEndMarkRefusal);
    return false;
  }
  if (IsNoteStoryAt(doc, target) && SelectionHoldsNoteReference(doc)) {
    ShowInformation(kNoteReferenceRefusal);
    return false;
  }
  TCompoundFragment source(doc.Selection());
  TCopyOrMoveArgs args;
  args.Fragment = &source;
  args.Target = target;
  args.Flags = CopyMoveFlag::SelectPasted | DeleteFlag::MayTakeLastMark | (move ? CopyMoveFlag::Move : 0);
  // Whole words leave no doubled or missing spaces behind, at the source or the target.
  if (source.GetCount() > 1) args.Flags |= DeleteFlag::SmartSpacingPerRange;
  else if (IsWholeWordFragment(doc, source)) args.Flags |= DeleteFlag::SmartSpacing;
  return PerformOperation(doc, OpCode::CopyOrMoveFragment, args);
}

TOperation* TakeDropStep() { return std::exchange(gDropStep, nullptr); }

platform::TDropEffect DragFromDocument(TDocForm& form, const std::vector<platform::TClipboardData>& content) {
  gDragSourceForm = &form;
  gDropStep = nullptr;
  const platform::TDropEffect effect = platform::DragContentOut(form, content);
  gDragSourceForm = nullptr;
  return effect;
}

platform::TDropEffect TDocDropTarget::EffectFor(platform::TShiftState keys) const {
  if (!Accepted) return platform::TDropEffect::None;
  return SourceAllowsMove && !IsCtrlAlone(keys) ? platform::TDropEffect::Move : platform::TDropEffect::Copy;
}

platform::TDropEffect TDocDropTarget::DragEnter(platform::IClipboard& data, platform::TShiftState keys, TPoint at,
                                                bool sourceAllowsMove) {
  Accepted = false;
  SourceAllowsMove = sourceAllowsMove;
  const std::vector<std::string> formats = data.Formats();
  ClipDrop = std::find(formats.begin(), formats.end(), ClipLibraryDragType()) != formats.end();
  if (ClipDrop) {
    // A clip of the library is copied in; it never moves.
    Accepted = Form.IsUsable() && !CurrentClip().empty();
    if (!Accepted) return platform::TDropEffect::None;
    Form.Mouse().BeginOutsideDrag(keys, at, true);
    return platform::TDropEffect::Copy;
  }
  TClipboardManager* manager = GetClipboardManager();
  if (!Form.IsUsable() || !manager) return platform::TDropEffect::None;
  manager->SetDragData(&data);
  Accepted = manager->CanPaste();
  manager->SetDragData(nullptr);
  if (!Accepted) return platform::TDropEffect::None;
  const platform::TDropEffect effect = EffectFor(keys);
  Form.Mouse().BeginOutsideDrag(keys, at, effect == platform::TDropEffect::Copy);
  return effect;
}

platform::TDropEffect TDocDropTarget::DragOver(platform::TShiftState keys, TPoint at) {
  if (!Accepted || !Form.IsUsable()) return platform::TDropEffect::None;
  Form.Mouse().Move(keys, at);
  return ClipDrop ? platform::TDropEffect::Copy : EffectFor(keys);
}

void TDocDropTarget::DragLeave() {
  if (Accepted && Form.IsUsable()) Form.Mouse().CancelMode();
  Accepted = false;
}

// The dragged data goes in at the drop caret. A drag of this window's own selection is a move
// (a copy with Ctrl) inside the document; the desktop's drag then hears "copy", so the source
// side does not delete the text a second time.
platform::TDropEffect TDocDropTarget::Drop(platform::IClipboard& data, platform::TShiftState keys, TPoint at) {
  if (!Accepted || !Form.IsUsable()) return platform::TDropEffect::None;
  Form.Mouse().Move(keys, at);
  const platform::TDropEffect effect = EffectFor(keys);
  Form.Mouse().CancelMode();
  Accepted = false;
  TDoc& doc = Form.Document();
  if (ClipDrop) {
    // The clip the panel has chosen goes in at the drop point, as Insert Clip puts it at the
    // caret: one step for Undo.
    ClipDrop = false;
    ClearSelection(doc, SelectFlag::NoUiRefresh);
    InsertClipIntoDocument(doc, CurrentClip());
    PlaySoundEvent(kDropSoundEvent);
    Form.AfterEdit();
    Form.SetFocus();
    return platform::TDropEffect::Copy;
  }
  if (gDragSourceForm == &Form) {
    MoveOrCopySelection(doc, doc.Caret, effect == platform::TDropEffect::Move);
    PlaySoundEvent(kDropSoundEvent);
    Form.AfterEdit();
    return platform::TDropEffect::Copy;
  }
  TClipboardManager* manager = GetClipboardManager();
  if (!manager) return platform::TDropEffect::None;
  // The drop goes at the drop point; it never replaces what is selected there.
  ClearSelection(doc, SelectFlag::NoUiRefresh);
  manager->SetDragData(&data);
  const uint32_t before = LastOperationId(doc);
  PasteFromClipboard(doc, ClipboardCmd::Paste);
  if (gDragSourceForm != nullptr && LastOperationId(doc) != before) gDropStep = LastAppliedStep(doc);
  manager->SetDragData(nullptr);
  PlaySoundEvent(kDropSoundEvent);
  Form.AfterEdit();
  return effect;
}

}  // namespace qlx
