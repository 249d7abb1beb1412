/*
 * Lays the program's toolbars side by side in one child window and handles them as a group.
 * BuildBars fills the bars from the toolbar manager's settings and ends in Layout, which places
 * what fits, hides the rest and works out Height; a resize runs Layout again. Layout also writes
 * Shown, a mask with one bit per toolbar index, which the state update and the command search
 * read, so both follow the latest layout.
 */
#include "ui/shell/CommandBarBand.h"

#include "platform/Canvas.h"
#include "ui/shell/CommandManager.h"
#include "ui/shell/IconStrip.h"
#include "ui/shell/ToolbarColors.h"
#include "ui/shell/ToolbarManager.h"

#include <algorithm>

namespace qlx {

TCommandBarBand::TCommandBarBand(platform::TWindow& parent) : TWindow(&parent, platform::TWindowKind::Child) {
  for (int index = 0; index < kToolbarCount; ++index) {
    auto bar = std::make_unique<TCommandBar>(this, index);
    bar->CanOverflow = index != kHelpToolbar;
    bar->IsContext = IsContextToolbar(index);
    bar->InBand = true;
    Bars[size_t(index)] = std::move(bar);
  }
}

TCommandBarBand::~TCommandBarBand() {
  HideRichHintWindow();
  for (auto& bar : Bars) bar.reset();
}

void TCommandBarBand::BuildBars() {
  TToolbarManager* toolbars = GetToolbarManager();
  if (!toolbars) return;
  TToolbarSettings& settings = toolbars->GetCurrentSettings();
  // The metrics must be set first: the icon strip takes its icon size from them, and Layout uses
  // their line width.
  SetupCommandBarMetrics(settings.CompactSpacing, settings.ButtonSize);
  SetupIconStrip(CommandBarMetrics().IconPixels);
  for (int index = 0; index < kToolbarCount; ++index) {
    TCommandBar& bar = *Bars[size_t(index)];
    bar.TooltipMode = index == kHelpToolbar ? 0 : settings.TooltipMode;
    bar.BuildButtons(toolbars->ToolbarCommands(index), 0, 0, settings.CommandRows, toolbars->GetToolbarWidth(index));
  }
  Layout();
}

void TCommandBarBand::Layout() {
  TToolbarManager* toolbars = GetToolbarManager();
  if (!toolbars) return;
  TToolbarContext context;
  TCommandManager* manager = GetCommandManager();
  context.Customizing = manager && manager->IsCustomizing();
  context.HasTargetDocument = GetCommandTargetDoc() != nullptr;
  // The document tabs and the context conditions come with the document window.
  Shown = toolbars->ShownToolbars(context) & ~(1u << kDocumentBarToolbar);
  const TCommandBarMetrics& m = CommandBarMetrics();
  const int32_t avail = ClientSize().Width;
  // Neighbouring bars overlap by one line, so each width counts without it and one line is added
  // back. With a line of 1 and widths of 100 and 50, total is 1 + 99 + 49 = 149.
  int32_t total = m.LinePixels;
  for (int index = 0; index < kToolbarCount; ++index)
    if (Shown & (1u << index)) total += toolbars->GetToolbarWidth(index) - m.LinePixels;
  int32_t x = 0;
  Height = 0;
  for (int index = 0; index < kToolbarCount; ++index) {
    TCommandBar& bar = *Bars[size_t(index)];
    const int32_t width = toolbars->GetToolbarWidth(index);
    // A bar goes in whole or not at all, except one at the left edge, which is cut to the window
    // instead. A narrower bar further on can still take the room a hidden one left.
    const bool fits = x + width <= avail || x == 0;
    if (!(Shown & (1u << index)) || !fits) {
      if (bar.Expanded()) bar.HideOverflow();
      bar.Hide();
      continue;
    }
    int32_t shownWidth = std::min(width, std::max(0, avail - x));
    // The Help toolbar takes what is left, so the band ends at the window's right edge.
    if (index == kHelpToolbar && total <= avail) shownWidth = width + (avail - total);
    bar.SetBounds({x, 0, x + shownWidth, bar.LayoutHeight()});
    bar.Show();
    Height = std::max(Height, bar.LayoutHeight());
    x += width - m.LinePixels;
  }
  Invalidate();
}

void TCommandBarBand::UpdateAllStates() {
  for (int index = 0; index < kToolbarCount; ++index)
    if (Shown & (1u << index)) Bars[size_t(index)]->UpdateButtonStates();
}

void TCommandBarBand::CollapseAll() {
  for (auto& bar : Bars)
    if (bar->Expanded()) bar->HideOverflow();
}

// Returns null and leaves item untouched when no bar in Shown has the command.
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
}

void TCommandBarBand::OnResize(TSize) { Layout(); }

}  // namespace qlx
