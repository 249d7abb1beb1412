/*
 * Lays the program's toolbars out as one strip, either in a row with scroll arrows at its ends or,
 * when the strip stands at a side, stacked. One bar per toolbar index lives as long as the band
 * and is only shown, hidden or refilled. BuildBars fills the bars from the settings and ends in
 * Layout, which works out the set of wanted toolbars (Shown), updates the border lines that depend
 * on it and then places the bars. Resizing and the arrows go through Layout too, so Shown,
 * FirstShown_, Height and DocBarSlot_ are up to date only after it has run.
 */
#include "ui/shell/bars/CommandBarBand.h"

#include "ui/shell/window/PersonalizeHighlight.h"
#include "engine/model/formats/AutoList.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/settings/OptionsHolder.h"

#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/DocBar.h"
#include "ui/shell/bars/IconStrip.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/bars/ToolbarColors.h"
#include "ui/shell/bars/ToolbarManager.h"

#include <algorithm>
#include <bit>

namespace qlx {

// A frameless arrow button at one end of the band.
class TBandScrollButton final : public platform::TWindow {
 public:
  TBandScrollButton(TCommandBarBand& band, bool forward)
      : TWindow(&band, platform::TWindowKind::Child), Band(band), IsForward(forward) {
    SetTakesFocus(false);
  }
  bool Enabled = true;

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect&) override {
    const TSize size = ClientSize();
    canvas.FillRect({0, 0, size.Width, size.Height}, ToolbarColors().Face);
    const TColor colour = Enabled ? 0x404040 : 0xC0C0C0;
    const int32_t cx = size.Width / 2, cy = size.Height / 2;
    // Five vertical lines make the arrow: the half-length falls from 4 at d = 0 to 0 at d = 4,
    // while x runs from cx - 2 to cx + 2, or the other way for the back arrow.
    for (int32_t d = 0; d < 5; ++d) {
      const int32_t x = IsForward ? cx - 2 + d : cx + 2 - d;  // the tall edge away from the point
      canvas.DrawLine({x, cy - (4 - d)}, {x, cy + (4 - d) + 1}, colour);
    }
  }
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState, TPoint) override {
    if (button == platform::TMouseButton::Left && Enabled) Band.ScrollBy(IsForward ? 1 : -1);
  }

 private:
  TCommandBarBand& Band;
  bool IsForward;
};

// The bars are created without commands; BuildBars has to run before they have anything to lay
// out.
TCommandBarBand::TCommandBarBand(platform::TWindow& parent) : TWindow(&parent, platform::TWindowKind::Child) {
  SetTakesFocus(false);
  Back = std::make_unique<TBandScrollButton>(*this, false);
  Forward = std::make_unique<TBandScrollButton>(*this, true);
  for (int index = 0; index < kToolbarCount; ++index) {
    auto bar = std::make_unique<TCommandBar>(this, index);
    bar->CanOverflow = index != kHelpToolbar;
    bar->IsContext = IsContextToolbar(index);
    bar->InBand = true;
    Bars[size_t(index)] = std::move(bar);
  }
}

// The bars go before the hint windows they share, so no bar is left that could still use a freed
// window.
TCommandBarBand::~TCommandBarBand() {
  for (auto& bar : Bars) bar.reset();
  FreeCommandBarHintWindows();
  Back.reset();
  Forward.reset();
}

platform::TWindow& TCommandBarBand::ScrollButton(bool forward) { return *(forward ? Forward : Back); }

void TCommandBarBand::ScrollBy(int step) {
  if (step < 0 && FirstShown_ > 0) --FirstShown_;
  if (step > 0) {
    // A forward step skips hidden toolbars: with 0, 3 and 5 shown, a step from 0 lands on 3.
    ++FirstShown_;
    while (FirstShown_ < kToolbarCount && !(Shown & (1u << FirstShown_))) ++FirstShown_;
    // With no shown toolbar further on, the loop runs to kToolbarCount, which is no valid index.
    FirstShown_ = std::min(FirstShown_, kToolbarCount - 1);
  }
  Layout();
}

// The order matters: the icon strip takes its size from the metrics just set, and the bars are
// laid out with both. Border changes need no rebuild here because every bar is built right after.
// Layout comes last since it reads the bars' new heights.
void TCommandBarBand::BuildBars() {
  TToolbarManager* toolbars = GetToolbarManager();
  if (!toolbars) return;
  TToolbarSettings& settings = toolbars->GetCurrentSettings();
  SetupCommandBarMetrics(settings.CompactSpacing, settings.ButtonSize);
  SetupIconStrip(CommandBarMetrics().IconPixels);
  ApplyBorderSides(false);
  for (int index = 0; index < kToolbarCount; ++index) {
    Bars[size_t(index)]->TooltipMode = index == kHelpToolbar ? 0 : settings.TooltipMode;
    BuildBar(index);
  }
  Layout();
}

// In the row it is the other way round: all toolbars share one number of rows and each has its own
// width. The bar's height may change, so the bars have to be placed again afterwards.
void TCommandBarBand::BuildBar(int index) {
  TToolbarManager* toolbars = GetToolbarManager();
  if (!toolbars) return;
  TCommandBar& bar = *Bars[size_t(index)];
  // At the side every toolbar takes the panel's width and its own number of rows.
  if (AtSide())
    bar.BuildButtons(toolbars->ToolbarCommands(index), 0, 0, toolbars->GetToolbarSideRows(index),
                     toolbars->GetSidePanelWidth());
  else
    bar.BuildButtons(toolbars->ToolbarCommands(index), 0, 0, toolbars->GetCurrentSettings().CommandRows,
                     toolbars->GetToolbarWidth(index));
}

// The border lines depend on Shown, so Layout calls this after setting Shown and before it reads
// any bar height.
void TCommandBarBand::ApplyBorderSides(bool rebuildMoved) {
  const TMainForm* form = GetMainForm();
  const bool autoHide = form && form->IsCommandBandAutoHide();
  for (int index = 0; index < kToolbarCount; ++index) {
    TCommandBar& bar = *Bars[size_t(index)];
    const uint8_t before = bar.BorderSides();
    const uint8_t after = ToolbarBorderSides(index, GetToolbarPosition(), autoHide, Shown);
    if (before == after) continue;
    bar.SetBorderSides(after);
    // Only lines that take room in the layout call for a rebuild; for the others a repaint is
    // enough.
    if (rebuildMoved && BorderChangeMovesItems(before, after))
      BuildBar(index);
    else
      bar.Invalidate();
  }
}

bool TCommandBarBand::AtSide() { return GetToolbarPosition() != 0; }

int32_t TCommandBarBand::SideWidth() {
  TToolbarManager* toolbars = GetToolbarManager();
  return toolbars ? toolbars->GetSidePanelWidth() : 0;
}

// At the left or right the shown toolbars stand one below another, each as wide as the
// panel; those that do not fit below the last are left out.
void TCommandBarBand::LayoutAtSide() {
  const TCommandBarMetrics& m = CommandBarMetrics();
  const int32_t width = ClientSize().Width, height = ClientSize().Height;
  int32_t y = 0;
  Height = 0;
  for (int index = 0; index < kToolbarCount; ++index) {
    TCommandBar& bar = *Bars[size_t(index)];
    const bool shown = Shown & (1u << index);
    const int32_t barHeight = bar.LayoutHeight();
    // The first bar is placed even when it is taller than the band. A bar that does not fit is
    // skipped, but later ones are still tried: at y = 250 in a height of 300, a bar of 80 is left
    // out and a following one of 40 is placed.
    if (!shown || (y > 0 && y + barHeight > height)) {
      if (bar.Expanded()) bar.HideOverflow();
      bar.Hide();
      continue;
    }
    bar.SetBounds({0, y, width, y + barHeight});
    // The toolbar only measures the place here; the document bar's own window covers it, so the
    // bar itself stays hidden.
    if (index == kDocumentBarToolbar) {
      DocBarSlot_ = {0, y, width, y + barHeight};
      bar.Hide();
    } else {
      bar.Show();
    }
    // Neighbours share a border line: with heights 60 and 40 and a line of 1, the second bar
    // stands from 59 to 99.
    y += barHeight - m.LinePixels;
    Height = y;
  }
  Scrolling_ = false;
  Back->Hide();
  Forward->Hide();
  ScrollTarget = -1;
  Invalidate();
}

void TCommandBarBand::Layout() {
  TToolbarManager* toolbars = GetToolbarManager();
  if (!toolbars) return;
  TToolbarContext context;
  TCommandManager* manager = GetCommandManager();
  context.Customizing = manager && manager->IsCustomizing();
  TDoc* doc = GetCommandTargetDoc();
  context.HasTargetDocument = doc != nullptr;
  context.ContextConditions = doc ? ContextToolbarConditions(*doc) : 0;
  // The document bar embedded in the band takes the document-bar toolbar's place; its own
  // window stands over that place (DocumentBarSlot).
  context.DocumentBarInBand = DocBarWanted() && DocBarPosition() == DocBarPlace::Embedded;
  const uint32_t before = Shown;
  Shown = toolbars->ShownToolbars(context);
  // Without an embedded document bar its bit is dropped, whatever the toolbar manager answered.
  if (!context.DocumentBarInBand) Shown &= ~(1u << kDocumentBarToolbar);
  DocBarSlot_ = {};
  // A context toolbar that just came is scrolled into view (the highest when several came).
  constexpr uint32_t kContextToolbars = 0x3FFFFC00u;  // 10-29
  // When nothing was shown before, as at the first layout, every toolbar would count as newly
  // arrived, so none is scrolled to.
  const uint32_t arrived = before != 0 ? Shown & ~before & kContextToolbars : 0;
  // Picks the highest set bit: with 10 and 12 arrived, 19 zeros lead and the target is 12.
  if (arrived && !context.Customizing) ScrollTarget = 31 - std::countl_zero(arrived);
  // ContextChanged compares with this value, so it must be the conditions this layout was made
  // from.
  LastContext = context.ContextConditions;
  ApplyBorderSides(true);
  if (AtSide()) {
    LayoutAtSide();
    return;
  }
  const TCommandBarMetrics& m = CommandBarMetrics();
  // The embedded document bar keeps its place at the right end while the toolbars before it
  // scroll, so the documents stay in reach.
  const bool docBar = Shown & (1u << kDocumentBarToolbar);
  const int32_t docBarWidth = docBar ? std::min(ClientSize().Width, toolbars->GetToolbarWidth(kDocumentBarToolbar)) : 0;
  // Leaves out the document bar, which is placed separately, and accepts -1, the value of
  // ScrollTarget when there is no target.
  auto shown = [this](int index) { return index >= 0 && index < kDocumentBarToolbar && (Shown & (1u << index)); };
  auto extent = [&](int index) { return toolbars->GetToolbarWidth(index); };
  // The width a run of shown toolbars takes, neighbours sharing their border line.
  auto runWidth = [&](int from, int to) {
    // Widths of 100 and 80 with a line of 1 give 1 + 99 + 79 = 179. A run without shown toolbars
    // still counts one line.
    int32_t total = m.LinePixels;
    for (int index = from; index <= to; ++index)
      if (shown(index)) total += extent(index) - m.LinePixels;
    return total;
  };
  int firstIndex = 0;
  while (firstIndex < kToolbarCount && !shown(firstIndex)) ++firstIndex;
  const int shownCount = std::popcount(Shown & ~(1u << kDocumentBarToolbar));
  const int32_t total = runWidth(0, kToolbarCount - 1);
  int32_t avail = ClientSize().Width - docBarWidth;
  // A single toolbar never scrolls; when too wide it is cut to the room there is.
  Scrolling_ = shownCount > 1 && avail < total;
  int32_t arrowSpace = 0;
  if (Scrolling_) {
    arrowSpace = ScaleDesignPixels(24);
    avail -= 2 * arrowSpace;
    FirstShown_ = std::max(FirstShown_, firstIndex);
    while (FirstShown_ < kToolbarCount && !shown(FirstShown_)) ++FirstShown_;
    if (shown(ScrollTarget)) {
      // The lowest start from which the run up to the target fits, else the highest below.
      int start = -1;
      // With 0, 1 and 12 shown, 300, 300 and 200 wide, a line of 1 and room for 550, the run from
      // 0 to the target 12 takes 798 and the one from 1 takes 499, so the start moves from 0 to 1.
      for (int from = FirstShown_; from <= ScrollTarget && start < 0; ++from)
        if (shown(from) && runWidth(from, ScrollTarget) <= avail) start = from;
      for (int from = FirstShown_ - 1; from >= 0 && start < 0; --from)
        if (shown(from) && runWidth(from, ScrollTarget) <= avail) start = from;
      if (start >= 0) FirstShown_ = start;
    }
    // No empty room at the end while earlier toolbars could use it.
    while (FirstShown_ > firstIndex && runWidth(FirstShown_, kToolbarCount - 1) < avail) {
      // Goes back one shown toolbar at a time. With room for 500 and a run of 300, an earlier
      // toolbar of 150 makes 449 and is taken in; one more of 100 would make 548 and ends the
      // loop.
      int previous = FirstShown_ - 1;
      while (previous > 0 && !shown(previous)) --previous;
      if (!shown(previous) || runWidth(previous, kToolbarCount - 1) > avail) break;
      FirstShown_ = previous;
    }
  } else {
    FirstShown_ = 0;
  }
  int32_t x = arrowSpace;
  Height = 0;
  bool stopped = false;
  bool anyBefore = false;
  for (int index = 0; index < kToolbarCount; ++index) {
    TCommandBar& bar = *Bars[size_t(index)];
    const bool before = index < FirstShown_;
    if (shown(index) && before) anyBefore = true;
    const int32_t width = extent(index);
    // The first toolbar placed is accepted at any width, so the row is not left empty in a narrow
    // window. Once one does not fit, all later ones stay out, even narrower ones, so the row has
    // no gaps in its order.
    const bool fits = !stopped && (x + width <= arrowSpace + avail || x == arrowSpace);
    if (!shown(index) || before || !fits) {
      if (shown(index) && !before) stopped = true;
      // The overflow window is closed along with its bar, so it does not stay open for a bar that
      // is hidden.
      if (bar.Expanded()) bar.HideOverflow();
      bar.Hide();
      continue;
    }
    int32_t shownWidth = std::min(width, std::max(0, arrowSpace + avail - x));
    // Without scrolling the Help toolbar takes what is left, so the band ends at the right edge.
    if (index == kHelpToolbar && !Scrolling_ && total <= avail) shownWidth = width + (avail - total);
    bar.SetBounds({x, 0, x + shownWidth, bar.LayoutHeight()});
    bar.Show();
    Height = std::max(Height, bar.LayoutHeight());
    x += width - m.LinePixels;
  }
  // The document bar's place spans the band's rows.
  if (docBar) {
    // The loop above hid this bar and did not count its height, so it is added here.
    Height = std::max(Height, Bars[size_t(kDocumentBarToolbar)]->LayoutHeight());
    DocBarSlot_ = {ClientSize().Width - docBarWidth, 0, ClientSize().Width, Height};
  }
  if (Scrolling_) {
    const int32_t side = ScaleDesignPixels(24);
    const int32_t top = std::max(0, (Height - side) / 2);
    Back->SetBounds({0, top, side, top + side});
    // The arrow stands just before the document bar: in a width of 800 with 200 for the document
    // bar and arrows of 24, avail is 552 and the arrow spans 576 to 600.
    Forward->SetBounds({arrowSpace + avail, top, arrowSpace + avail + side, top + side});
    // An arrow works only while a wanted toolbar is out of view on its side.
    Back->Enabled = anyBefore;
    Forward->Enabled = stopped;
    Back->Show();
    Forward->Show();
    Back->Invalidate();
    Forward->Invalidate();
  } else {
    Back->Hide();
    Forward->Hide();
  }
  // The target serves one layout only; if kept, it would pull the row back after the user scrolls
  // away.
  ScrollTarget = -1;
  Invalidate();
}

constexpr int32_t kChangeSectionBreakCommand = 15640;

// Each bit is the index of a toolbar the caret's place or the program's state calls for. Layout
// and ContextChanged both use this function, so their results can be compared directly.
uint32_t ContextToolbarConditions(TDoc& doc) {
  uint32_t bits = 0;
  // The caret may lie outside the paragraphs, so it is clamped; the document must have at least
  // one paragraph, or the range is invalid.
  const int32_t par = std::clamp(doc.Caret.Par, 0, doc.ParagraphCount() - 1);
  if (IsTableParagraph(doc, par)) bits |= 1u << kTableToolbar;
  // The list toolbars follow the paragraph at the caret: bulleted, else numbered.
  const TParFormat& format = doc.Paragraph(par).Format;
  const int32_t handle = GetParFormatField(format, TParProp::List);
  if (handle != kUndefined32 && handle > 0)
    if (const TAutoList* list = doc.List(handle)) {
      // An undefined or negative level counts as level 0.
      const int32_t level = std::max(0, GetParFormatField(format, TParProp::ListLevel));
      bits |= 1u << (list->IsBulletLevel(level == kUndefined32 ? 0 : level) ? kBulletListToolbar : kNumberedListToolbar);
    }
  // The section-break bar comes up wherever its commands can act: at a paragraph that ends
  // a section.
  if (TCommandManager* manager = GetCommandManager(); manager && manager->IsEnabled(kChangeSectionBreakCommand))
    bits |= 1u << kSectionBreakToolbar;
  if (DocStateFlags() & DocState::SideBySide) bits |= 1u << kSideBySideToolbar;
  return bits;
}

// Does not store the new conditions, so it keeps returning true until Layout has run.
bool TCommandBarBand::ContextChanged() {
  TDoc* doc = GetCommandTargetDoc();
  return (doc ? ContextToolbarConditions(*doc) : 0) != LastContext;
}

// Shown marks the toolbars that are wanted, not those in view, so bars scrolled out or left out
// for lack of room are refreshed too.
void TCommandBarBand::UpdateAllStates() {
  for (int index = 0; index < kToolbarCount; ++index)
    if (Shown & (1u << index)) Bars[size_t(index)]->UpdateButtonStates();
}

void TCommandBarBand::CollapseAll() {
  for (auto& bar : Bars)
    if (bar->Expanded()) bar->HideOverflow();
}

// The lowest toolbar index wins when several hold the command, and the bar returned may be out of
// view. The item pointer may be null and is written only on success.
TCommandBar* TCommandBarBand::FindCommand(int32_t command, size_t* item) {
  for (int index = 0; index < kToolbarCount; ++index) {
    if (!(Shown & (1u << index))) continue;
    TCommandBar& bar = *Bars[size_t(index)];
    const size_t found = bar.FindItem(command);
    if (found != SIZE_MAX) {
      if (item) *item = found;
      return &bar;
    }
  }
  return nullptr;
}

void TCommandBarBand::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  canvas.FillRect({0, 0, size.Width, size.Height}, ToolbarColors().Face);
  if (PersonalizeHighlighted(PersonalizeBit::Toolbars)) DrawPersonalizeHighlight(canvas, size);
}

void TCommandBarBand::OnResize(TSize) { Layout(); }

}  // namespace qlx
