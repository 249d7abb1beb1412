/*
 * Runs the commands that need a header or footer being edited. EditingWindow is the gate for both
 * Allowed and Run: it gives null unless the target document has a form whose view is in that
 * editing. Switching and walking derive the current zone from the edited container, look up
 * another container and hand it to EditHeaderFooter.
 */
#include "ui/document/commands/HeaderFooterCommands.h"

#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/HeaderFooterEditing.h"
#include "ui/document/commands/ViewOptionCommands.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/RefreshRequest.h"

namespace qlx {
namespace {

constexpr int32_t kHideBodyText = 7300, kSwitchHeaderFooter = 7350, kShowPrevious = 7400, kShowNext = 7401,
                  kCloseHeaderFooter = 7410;

TDocForm* EditingWindow() {
  TDoc* doc = GetCommandTargetDoc();
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TDocForm* form = doc && dispatcher ? dispatcher->FormOf(*doc) : nullptr;
  return form && form->View().EditingHeaderFooter() ? form : nullptr;
}

// The zone of the edited page that shows the edited container.
TPageZone ZoneOfEditedContainer(TDocForm& form) {
  TDocView& view = form.View();
  // Only an exact match with the page's footer container gives Footer; every other outcome counts
  // as Header.
  return ContainerOfZone(view, view.EditedPage(), TPageZone::Footer) == view.EditedHeaderFooter() ? TPageZone::Footer
                                                                                                    : TPageZone::Header;
}

void SwitchHeaderFooter(TDocForm& form) {
  TDocView& view = form.View();
  const int32_t page = view.EditedPage();
  const TPageZone other = ZoneOfEditedContainer(form) == TPageZone::Header ? TPageZone::Footer : TPageZone::Header;
  // When the page has no container for the other zone, the editing stays where it is.
  if (TField* container = ContainerOfZone(view, page, other)) EditHeaderFooter(form, *container, page);
}

// Walks the pages before (after) the edited one to the first whose header (footer) is
// another one; forward, pages are laid out as the walk needs them.
void ShowAdjacentHeaderFooter(TDocForm& form, int32_t step) {
  TDocView& view = form.View();
  TDoc& doc = form.Document();
  const TPageZone zone = ZoneOfEditedContainer(form);
  const TField* current = view.EditedHeaderFooter();
  // Backward from page 0 the first step gives -1, so the loop ends at once. Forward, the loop
  // condition sets no limit; the page count check below does.
  for (int32_t page = view.EditedPage() + step; page >= 0; page += step) {
    if (page >= DocLayout(doc).PageCount()) {
      // With 5 pages laid out, page index 5 is the first one missing. If the count still does not
      // exceed it after paginating, the walk ends and the editing is unchanged.
      Paginate(doc, 0, page);
      if (page >= DocLayout(doc).PageCount()) return;
    }
    TField* container = ContainerOfZone(view, page, zone);
    // Pages that share the current container, or have none in this zone, are passed over.
    if (container && container != current) {
      EditHeaderFooter(form, *container, page);
      return;
    }
  }
}

class THeaderFooterCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override {
    return id == kHideBodyText || id == kSwitchHeaderFooter || id == kShowPrevious || id == kShowNext ||
           id == kCloseHeaderFooter;
  }
  // The program's rules have asked for a header or footer being edited.
  bool Allowed(int32_t) override { return EditingWindow() != nullptr; }
  void Run(int32_t id, const TVarCommandParam*) override {
    TDocForm* form = EditingWindow();
    if (!form) return;
    switch (id) {
      case kHideBodyText:
        BodyTextHiddenWhileEditingHeaderFooter() = !BodyTextHiddenWhileEditingHeaderFooter();
        // The flag is program-wide, so the views of all documents are rearranged, not just this
        // form's.
        RearrangeAllDocumentViews();
        break;
      case kSwitchHeaderFooter: SwitchHeaderFooter(*form); break;
      case kShowPrevious: ShowAdjacentHeaderFooter(*form, -1); break;
      case kShowNext: ShowAdjacentHeaderFooter(*form, 1); break;
      // The toggle can only close here, since EditingWindow has just confirmed that editing is on.
      case kCloseHeaderFooter: ToggleHeaderFooterEditing(*form); break;
      default: break;
    }
    RequestUIUpdate();
  }
  int State(int32_t id) override { return id == kHideBodyText && BodyTextHiddenWhileEditingHeaderFooter() ? 1 : 0; }
};

}  // namespace

bool& BodyTextHiddenWhileEditingHeaderFooter() {
  // Starts false and lasts for the run; callers change the setting by writing through the returned
  // reference.
  static bool hidden = false;
  return hidden;
}

void InstallHeaderFooterCommands(TCommandManager& manager) {
  PutExecutorInFront<THeaderFooterCommands>(manager, TCommandRange::View);
}

}  // namespace qlx
