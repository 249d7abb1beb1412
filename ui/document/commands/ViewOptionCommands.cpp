/*
 * Flips the program-wide view switches and brings the open windows into line with them. The
 * switches live in one static object behind ViewSwitches; the rulers keep their state behind
 * functions of their own. A command changes a switch, then RearrangeAllDocumentViews tells the
 * document windows to arrange themselves again, at which point their painters take the new values
 * through ApplyViewSwitches. The zoom box and the scroll to further selected items share the
 * executor but change no switch.
 */
#include "ui/document/commands/ViewOptionCommands.h"

#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/painting/PagePainter.h"
#include "engine/layout/view/ViewScrolling.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/Shape.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/forms/MessageDialogs.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/commands/HeaderFooterCommands.h"
#include "ui/commands/AvailabilityReasons.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/document/window/RefreshRequest.h"

#include <vector>

namespace qlx {
namespace {

constexpr int32_t kSpecialSymbols = 6000, kMarginBorders = 6020, kHorizontalRuler = 6060, kVerticalRuler = 6065,
                  kHorizontalScrollBar = 6080, kVerticalScrollBar = 6081, kStatusBarWidth = 6141, kZoomBox = 6160,
                  kZoomDialog = 6200, kShowMoreSelections = 8050, kGridlines = 16100;
// The zoom box of the toolbar band.
constexpr int32_t kZoomBoxItem = 206100;
// All selected items are already in the window.
constexpr uint8_t kAllSelectedItemsVisible = 10;

// Gives null when there is no dispatcher, so callers test the result.
TDocForm* WindowOfDocument(TDoc& doc) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return dispatcher ? dispatcher->FormOf(doc) : nullptr;
}

// The selected ranges and the anchors of the selected floating shapes, in document order.
std::vector<TDocRange> SelectedItems(TDoc& doc) {
  std::vector<TDocRange> items;
  if (HasSelection(doc))
    for (int32_t i = 0; i < doc.Selection().GetCount(); ++i) items.push_back(doc.Selection().GetRange(i));
  for (TObjHandle handle : doc.SelectedShapes) {
    const TShape* shape = doc.ShapeOf(handle);
    // A handle without a shape, or a shape without an anchor paragraph, has no place in the text
    // to scroll to and is passed over.
    if (!shape || !shape->AnchorPar) continue;
    const TDocPos anchor{shape->AnchorPar->GetIndex(), shape->AnchorOffset};
    // The anchor is widened to one character so that the range is not empty: an anchor at offset
    // 12 becomes 12 to 13.
    items.push_back({anchor, {anchor.Par, anchor.Offset + 1}});
  }
  return items;
}

bool AnyItemOutOfView(TDocForm& form, const std::vector<TDocRange>& items) {
  for (const TDocRange& item : items)
    if (!IsRangeOnScreen(form.View(), item)) return true;
  return false;
}

// Scrolls to the first item out of view that starts below the window, or else to the first
// one out of view, so repeating the command walks through all of them.
void ScrollToNextSelectedItem(TDocForm& form) {
  TDocView& view = form.View();
  const std::vector<TDocRange> items = SelectedItems(form.Document());
  // The window's bottom edge separates what still lies ahead from what was scrolled past; it is
  // compared with the point's Top below.
  const int32_t bottom = view.VisibleRect().Bottom;
  const TCaretPoint* wrapTarget = nullptr;
  TCaretPoint first{}, below{};
  bool haveFirst = false, haveBelow = false;
  for (const TDocRange& item : items) {
    if (IsRangeOnScreen(view, item)) continue;
    TDocPos start = item.Start;
    TCaretPoint point;
    // An item whose start has no point in the layout cannot be a target, so it is skipped.
    if (!PosToPoint(view, start, point)) continue;
    // Remembered in case nothing lies below the window, which makes the walk begin again with the
    // first hidden item.
    if (!haveFirst) {
      first = point;
      haveFirst = true;
    }
    // The search stops at the first such item. With items at 100, 900 and 1500 and a window
    // showing 400 to 800, 900 is taken; once the window has passed 1500, 100 comes next.
    if (point.Top >= bottom) {
      below = point;
      haveBelow = true;
      break;
    }
  }
  if (haveBelow)
    wrapTarget = &below;
  else if (haveFirst)
    wrapTarget = &first;
  // Stays null when the items are on screen or have no point; the view then does not move.
  if (!wrapTarget) return;
  form.ScrollViewTo(ComputeScrollToShow(view, CaretRectOf(*wrapTarget), ShowMode::NearTop));
}

// The zoom box opens on the band; without one the Zoom dialog stands in, and when that is
// not there either the user is told why instead of nothing happening.
void OpenZoomBox() {
  if (TDocumentHost* host = GetDocumentHost(); host && host->OpenBandDropDown(kZoomBoxItem)) return;
  if (ExecuteCommand(kZoomDialog)) return;
  // The reason is read after ExecuteCommand has failed, so that it belongs to the Zoom dialog's
  // refusal.
  if (TCommandManager* manager = GetCommandManager()) ShowInformation(manager->GetUnavailableReasonText());
}

void RelayoutMainWindow() {
  if (TDocumentHost* host = GetDocumentHost()) host->ApplyToolbarLayout();
}

bool IsViewSwitchCommand(int32_t id) {
  switch (id) {
    case kSpecialSymbols: case kMarginBorders: case kHorizontalRuler: case kVerticalRuler: case kHorizontalScrollBar:
    case kVerticalScrollBar: case kStatusBarWidth: case kZoomBox: case kShowMoreSelections: return true;
    default: return false;
  }
}

class TViewSwitchCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return IsViewSwitchCommand(id); }
  bool Allowed(int32_t id) override {
    // The status bar belongs to the main window, so this switch works with no document open. It is
    // tested before the document is asked for.
    if (id == kStatusBarWidth) return GetDocumentHost() != nullptr;
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return false;  // reason 0: no document
    if (id != kShowMoreSelections) return true;
    const std::vector<TDocRange> items = SelectedItems(*doc);
    if (items.empty()) {
      RefuseCommand(Reason::NothingSelected);
      return false;
    }
    TDocForm* form = WindowOfDocument(*doc);
    // The command is offered just while there is something to scroll to. A document without a
    // window falls through to the refusal below.
    if (form && AnyItemOutOfView(*form, items)) return true;
    RefuseCommand(kAllSelectedItemsVisible);
    return false;
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    TViewSwitches& switches = ViewSwitches();
    switch (id) {
      case kSpecialSymbols: switches.SpecialSymbols = !switches.SpecialSymbols; break;
      case kMarginBorders: switches.MarginBorders = !switches.MarginBorders; break;
      case kHorizontalRuler: SetHorizontalRulerShown(!HorizontalRulerShown()); break;
      case kVerticalRuler: SetVerticalRulerShown(!VerticalRulerShown()); break;
      // Exclusive-or flips one bit and leaves the other: 3, both bars shown, becomes 2, the
      // vertical bar alone.
      case kHorizontalScrollBar: switches.ScrollBars ^= ScrollBarBit::Horizontal; break;
      case kVerticalScrollBar: switches.ScrollBars ^= ScrollBarBit::Vertical; break;
      case kStatusBarWidth:
        switches.StatusBarFullWidth = !switches.StatusBarFullWidth;
        // The width affects the main window's layout and not the pages, so the toolbar layout is
        // applied again and the document views are left as they are.
        RelayoutMainWindow();
        RequestUIUpdate();
        return;
      case kZoomBox: OpenZoomBox(); return;
      case kShowMoreSelections:
        if (TDoc* doc = GetCommandTargetDoc())
          if (TDocForm* form = WindowOfDocument(*doc)) ScrollToNextSelectedItem(*form);
        RequestUIUpdate();
        return;
      default: return;
    }
    // Reached by the cases that end in break, the switches seen inside the document windows. The
    // others return before this.
    RearrangeAllDocumentViews();
    RequestUIUpdate();
  }
  int State(int32_t id) override {
    const TViewSwitches& switches = ViewSwitches();
    switch (id) {
      case kSpecialSymbols: return switches.SpecialSymbols ? 1 : 0;
      case kMarginBorders: return switches.MarginBorders ? 1 : 0;
      case kHorizontalRuler: return HorizontalRulerShown() ? 1 : 0;
      case kVerticalRuler: return VerticalRulerShown() ? 1 : 0;
      case kHorizontalScrollBar: return switches.ScrollBars & ScrollBarBit::Horizontal ? 1 : 0;
      case kVerticalScrollBar: return switches.ScrollBars & ScrollBarBit::Vertical ? 1 : 0;
      case kStatusBarWidth: return switches.StatusBarFullWidth ? 1 : 0;
      // The zoom box and the scroll command are actions without an on or off state.
      default: return 0;
    }
  }
};

// Table gridlines stand with the table commands but are a view switch like the others.
class TGridlinesCommand final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return id == kGridlines; }
  // Allowed with no document open: the switch is kept for the program, and the rearranging simply
  // finds no windows.
  bool Allowed(int32_t) override { return true; }
  void Run(int32_t, const TVarCommandParam*) override {
    ViewSwitches().Gridlines = !ViewSwitches().Gridlines;
    RearrangeAllDocumentViews();
    RequestUIUpdate();
  }
  int State(int32_t) override { return ViewSwitches().Gridlines ? 1 : 0; }
};

}  // namespace

// The object is made at the first call and lives as long as the program. Callers get a reference
// and change it in place, and nothing is redrawn until they call RearrangeAllDocumentViews.
TViewSwitches& ViewSwitches() {
  static TViewSwitches switches;
  return switches;
}

// Rulers, scroll bars and the status bar are not page painting and so are not copied. The hiding
// of the body text comes from the header and footer commands, not from TViewSwitches.
void ApplyViewSwitches(TPagePaintOptions& options) {
  const TViewSwitches& switches = ViewSwitches();
  options.Lines.ShowMarks = switches.SpecialSymbols;
  options.ShowTextBoundaries = switches.MarginBorders;
  options.ShowGridlines = switches.Gridlines;
  options.HideBodyWhileEditingHeaderFooter = BodyTextHiddenWhileEditingHeaderFooter();
}

void RearrangeAllDocumentViews() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!dispatcher) return;
  // Each window's page painter takes the switches when the window arranges itself.
  for (TDoc* doc : dispatcher->Documents())
    if (TDocForm* form = doc ? dispatcher->FormOf(*doc) : nullptr) form->ViewModeChanged();
}

void InstallViewOptionCommands(TCommandManager& manager) {
  PutExecutorInFront<TViewSwitchCommands>(manager, TCommandRange::View);
  // The gridlines id, 16100, belongs to the Object range, so it needs an executor apart from the
  // View one.
  PutExecutorInFront<TGridlinesCommand>(manager, TCommandRange::Object);
  // The hover preview shows the formatting marks as the windows do.
  TViewStateServices& services = ViewStateServices();
  // Both services ignore the document they are given, because the switch holds for the whole
  // program; toggling for one document changes the others too.
  services.SpecialSymbolsShown = [](TDoc&) { return ViewSwitches().SpecialSymbols; };
  services.ToggleSpecialSymbols = [](TDoc&) {
    ViewSwitches().SpecialSymbols = !ViewSwitches().SpecialSymbols;
    RearrangeAllDocumentViews();
  };
}

}  // namespace qlx
