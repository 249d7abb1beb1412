#include "ui/document/commands/HeadingHighlightCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr int32_t kHighlightInstances = 5800, kExactInstances = 5801, kEnterSelectsInstances = 5802,
                  kInstancePreviews = 5803;
constexpr int32_t kCollapseAtSelection = 5810, kExpandAtSelection = 5811, kCollapseAll = 5812, kExpandAll = 5813;

constexpr const char* kHighlightOffMessage =
    "\"Highlight instances of selected text\" is now off.\r\rYou can reactivate it on the \"Edit\" tab of the "
    "\"Tools | Options...\" dialog.";

// The hover previews of the instances have no bit in the stored edit options (nor has exact
// matching, which the view states keep); they last for the run.
bool gInstancePreviewsOff = false;

bool IsHighlightOff() { return (EditOptions().Flags & kHighlightInstancesOffBit) != 0; }

void StopHighlightEverywhere() {
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    for (TDoc* doc : dispatcher->Documents()) StopMatchHighlight(*doc);
}

void ToggleHighlightInstances() {
  const bool turnOff = !IsHighlightOff();
  EditOptions().Flags ^= kHighlightInstancesOffBit;
  MatchHighlightDisabled() = turnOff;
  if (!turnOff) return;
  StopHighlightEverywhere();
  ShowInformation(kHighlightOffMessage);
}

bool IsHeadingCollapsed(TDoc& doc, int32_t par) {
  const int32_t flag = GetParFormatField(doc.Paragraph(par).Format, TParProp::Collapsed);
  return flag != kUndefined32 && flag != 0;
}

bool OffersCollapse(TDoc& doc, int32_t par) { return IsHeadingCollapsed(doc, par) || IsCollapsibleHeading(doc, par); }

// The headings of the selected paragraphs; without one among them, the nearest heading above
// the selection, under which it lies.
std::vector<int32_t> HeadingsAtSelection(TDoc& doc) {
  std::vector<int32_t> headings;
  const int32_t mainEnd = doc.MainParagraphCount();
  TDocRange bounds{doc.Caret, doc.Caret};
  if (HasSelection(doc)) doc.Selection().GetBoundingRange(bounds);
  if (bounds.Start.Par >= mainEnd) return headings;
  for (int32_t par = bounds.Start.Par; par <= std::min(bounds.End.Par, mainEnd - 1); ++par)
    if (OffersCollapse(doc, par)) headings.push_back(par);
  if (headings.empty())
    for (int32_t par = bounds.Start.Par - 1; par >= 0; --par)
      if (OffersCollapse(doc, par)) {
        headings.push_back(par);
        break;
      }
  return headings;
}

bool WantsCollapsed(int32_t id) { return id == kCollapseAtSelection || id == kCollapseAll; }

// The headings the command would flip: those not yet in the state it asks for.
std::vector<int32_t> HeadingsToFlip(TDoc& doc, int32_t id) {
  std::vector<int32_t> candidates;
  if (id == kCollapseAll || id == kExpandAll) {
    for (int32_t par = 0; par < doc.MainParagraphCount(); ++par)
      if (OffersCollapse(doc, par)) candidates.push_back(par);
  } else {
    candidates = HeadingsAtSelection(doc);
  }
  std::vector<int32_t> flip;
  for (int32_t par : candidates)
    if (IsHeadingCollapsed(doc, par) != WantsCollapsed(id)) flip.push_back(par);
  return flip;
}

// Flips from the last heading to the first, so an outer heading is flipped after the inner
// ones it hides; a caret that ends up hidden goes to the first heading flipped.
void FlipHeadings(TDoc& doc, int32_t id) {
  const std::vector<int32_t> flip = HeadingsToFlip(doc, id);
  if (flip.empty()) return;
  const TDocPos caret = doc.Caret;
  for (auto it = flip.rbegin(); it != flip.rend(); ++it) ToggleCollapsedHeading(doc, *it);
  if (IsParagraphHidden(doc, caret.Par) || caret.Par != doc.Caret.Par) doc.Caret = TDocPos{flip.front(), 0};
  // No operation records the flags: the pages they change are laid out again here.
  ApplyPostActions(doc);
  RefreshFormAfterCommand(doc);
}

class THeadingHighlightCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override {
    return (id >= kHighlightInstances && id <= kInstancePreviews) || (id >= kCollapseAtSelection && id <= kExpandAll);
  }
  bool Allowed(int32_t id) override {
    if (id <= kInstancePreviews) return true;
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return false;  // reason 0: no document
    if (HeadingsToFlip(*doc, id).empty()) {
      RefuseCommand(Reason::NoObjectAtSelection);
      return false;
    }
    return true;
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    switch (id) {
      case kHighlightInstances: ToggleHighlightInstances(); break;
      case kExactInstances:
        MatchHighlightExact() = !MatchHighlightExact();
        StopHighlightEverywhere();
        break;
      case kEnterSelectsInstances: EditOptions().Flags ^= kEnterSelectsInstancesBit; break;
      case kInstancePreviews: gInstancePreviewsOff = !gInstancePreviewsOff; break;
      default:
        if (TDoc* doc = GetCommandTargetDoc()) FlipHeadings(*doc, id);
        break;
    }
    RequestUIUpdate();
  }
  int State(int32_t id) override {
    switch (id) {
      case kHighlightInstances: return IsHighlightOff() ? 0 : 1;
      case kExactInstances: return MatchHighlightExact() ? 1 : 0;
      case kEnterSelectsInstances: return (EditOptions().Flags & kEnterSelectsInstancesBit) ? 1 : 0;
      case kInstancePreviews: return gInstancePreviewsOff ? 0 : 1;
      default: return 0;
    }
  }
};

}  // namespace

bool InstancePreviewsOn() { return !gInstancePreviewsOff; }

void InstallHeadingHighlightCommands(TCommandManager& manager) {
  PutExecutorInFront<THeadingHighlightCommands>(manager, TCommandRange::EditInsert);
}

}  // namespace qlx
