#include "ui/panels/selection/LockedFragmentCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/objects/LockedFragments.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/ViewStates.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/panels/selection/SelectionPanel.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/RefreshRequest.h"

#include <vector>

namespace qlx {
namespace {

constexpr int32_t kExcludeFragments = 5352, kDeleteFragments = 5353, kCopyFragments = 5354, kReselectFragments = 5355;
constexpr int32_t kBackspaceCommand = 3220, kLeaveHeaderFooterCommand = 7200;
// "no selection locked", "no fragment selected in the Control Board above"
constexpr uint8_t kNoLockedFragments = 96, kNoFragmentHighlighted = 97;

bool IsLockedFragmentCommand(int32_t id) { return id >= kExcludeFragments && id <= kReselectFragments; }

// The fragments the commands act on: those highlighted in the panel. A list not yet brought
// up to date after an edit may name places that now hold other fragments; then it names
// none, so a command never acts on a fragment the user did not see highlighted.
std::vector<int32_t> HighlightedFragments(TDoc& doc) {
  TSelPanel* panel = SelectionPanelIfMade();
  if (!panel) return {};
  const std::vector<int32_t> chosen = panel->HighlightedFragments();
  const TCompoundFragment& fragments = LockedRanges(doc);
  for (int32_t place : chosen) {
    TDocRange shown;
    if (!panel->ItemRange(place, shown) || place >= fragments.GetCount()) return {};
    const TDocRange& now = fragments.GetRange(place);
    if (!SamePos(shown.Start, now.Start) || !SamePos(shown.End, now.End)) return {};
  }
  return chosen;
}

void FocusDocument(TDoc& doc) {
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* form = dispatcher->FormOf(doc)) form->SetFocus();
}

// The fragments become the selection without a repaint of each step on the way: the command
// that follows shows the outcome.
void SelectQuietly(TDoc& doc, const std::vector<int32_t>& chosen) {
  doc.PushModeFlagOn(SelectionMode::NoRepaintOnChange);
  SelectLockedFragments(doc, chosen);
  doc.PopModeFlag();
}

void DeleteFragments(TDoc& doc, const std::vector<int32_t>& chosen) {
  SelectQuietly(doc, chosen);
  ExecuteCommand(kBackspaceCommand);
  FocusDocument(doc);
}

// The clipboard gets the fragments; the user's own selection and caret come back.
void CopyFragments(TDoc& doc, const std::vector<int32_t>& chosen) {
  CopyWithSelectionKept(doc, [&] { SelectLockedFragments(doc, chosen); });
}

// Locked fragments lie in the body: a header being edited is left first.
void ReselectFragments(TDoc& doc, const std::vector<int32_t>& chosen) {
  TCommandManager* manager = GetCommandManager();
  if (manager && manager->GetCheckState(kLeaveHeaderFooterCommand) != 0) ExecuteCommand(kLeaveHeaderFooterCommand);
  SelectQuietly(doc, chosen);
  RefreshFormAfterCommand(doc);
  FocusDocument(doc);
  RequestUIUpdate();
}

class TLockedFragmentCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return IsLockedFragmentCommand(id); }
  // Header or footer editing, which refuses exclude and delete, is a program-wide rule.
  bool Allowed(int32_t) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return false;  // reason 0: no document
    UpdateRangeObjects(*doc);
    if (IsEmpty(&RangeBook(*doc).LockedRangesNormalized)) {
      RefuseCommand(kNoLockedFragments);
      return false;
    }
    if (HighlightedFragments(*doc).empty()) {
      RefuseCommand(kNoFragmentHighlighted);
      return false;
    }
    return true;
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    // A fragment previewed under the pointer stands as the selection: the user's own comes
    // back before anything changes.
    EndHoverPreview(*doc);
    const std::vector<int32_t> chosen = HighlightedFragments(*doc);
    if (chosen.empty()) return;
    switch (id) {
      case kExcludeFragments:
        ExcludeLockedFragments(*doc, chosen);
        RefreshFormAfterCommand(*doc);
        return;
      case kDeleteFragments: DeleteFragments(*doc, chosen); return;
      case kCopyFragments: CopyFragments(*doc, chosen); return;
      case kReselectFragments: ReselectFragments(*doc, chosen); return;
      default: return;
    }
  }
};

}  // namespace

void InstallLockedFragmentCommands(TCommandManager& manager) {
  PutExecutorInFront<TLockedFragmentCommands>(manager, TCommandRange::EditInsert);
}

}  // namespace qlx
