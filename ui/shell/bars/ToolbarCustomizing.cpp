/*
 * Edits the current toolbar settings and turns menu choices and drops into such edits. The edit
 * functions take the settings from the toolbar manager and do nothing when it does not exist or
 * the toolbar index is out of range. Command lists are changed through CustomToolbarCommands, so a
 * toolbar gets its own list at its first edit. Apart from restoring the defaults, a successful
 * edit ends in SettingsChanged, which marks the settings and lays out the band again. The context
 * menu only posts these calls, while a drop first resolves its screen point with
 * ToolbarDropPlaceAt.
 */
#include "ui/shell/bars/ToolbarCustomizing.h"

#include "foundation/interface/MenuResources.h"
#include "platform/Application.h"
#include "platform/Unicode.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/CommandMenus.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/bars/IconStrip.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/bars/ToolbarManager.h"

#include <algorithm>
#include <functional>
#include <string>

namespace qlx {
namespace {

// Null until the manager exists, else the set of the style in use: an edit made in the classic
// style leaves the band style's settings alone.
TToolbarSettings* CurrentSettings() {
  TToolbarManager* toolbars = GetToolbarManager();
  return toolbars ? &toolbars->GetCurrentSettings() : nullptr;
}

bool ValidToolbar(int toolbar) { return toolbar >= 0 && toolbar < kToolbarCount; }

// The settings changed: they are kept at exit, and the band shows them now.
void SettingsChanged(TToolbarSettings& settings) {
  // Without this mark SaveToText returns an empty string and the change is not stored. With no
  // main form the settings still change, only the layout step is left out.
  settings.Modified = true;
  if (TMainForm* form = GetMainForm()) form->ApplyToolbarLayout();
}

// A toolbar name with its line break shown as a space.
std::string ToolbarCaption(int toolbar) {
  std::string name = ToolbarName(toolbar);
  std::replace(name.begin(), name.end(), '\r', ' ');
  return MenuSafeCaption(platform::Utf8ToUtf16(name));
}

std::string CommandCaption(int32_t command) {
  const std::string name = GetCommandName(command);
  // A command without a name is shown by its number, so its menu entry still has text.
  return MenuSafeCaption(platform::Utf8ToUtf16(name.empty() ? std::to_string(command) : name));
}

// A toolbar narrower than its new widest item is widened to it.
void WidenToFit(TToolbarSettings& settings, int toolbar) {
  // GetToolbarWidth already raises a stored width to the minimum, so the test below holds only for
  // a toolbar with no stored width and too narrow a default: a default of 36 against a minimum of
  // 47 stores 47. Callers have checked the manager and the index.
  TToolbarManager* toolbars = GetToolbarManager();
  const int32_t minimum = toolbars->GetToolbarMinWidth(toolbar);
  if (toolbars->GetToolbarWidth(toolbar) < minimum) settings.ToolbarWidths[size_t(toolbar)] = minimum;
}

// The menu is opened from a bar that the change rebuilds: the change waits until the bar's
// mouse handling has finished.
void Later(std::function<void()> change) { platform::PostTask(std::move(change)); }

}  // namespace

// Needs a live manager and a valid index, since neither is checked here. An empty slot is filled
// with a copy of the built-in list, and from then on ToolbarCommands returns that copy. The
// reference is good until the slot is reset.
std::vector<int32_t>& CustomToolbarCommands(int toolbar) {
  TToolbarSettings& settings = *CurrentSettings();
  auto& custom = settings.ToolbarCommands[size_t(toolbar)];
  if (!custom) custom = GetToolbarManager()->ToolbarCommands(toolbar);
  return *custom;
}

void ToggleToolbarHidden(int toolbar) {
  TToolbarSettings* settings = CurrentSettings();
  // The document bar stays out of the hidden list: ShownToolbars clears hidden bits last, so an
  // entry here would override DocumentBarInBand.
  if (!settings || !ValidToolbar(toolbar) || toolbar == kDocumentBarToolbar) return;
  std::vector<int>& hidden = settings->HiddenToolbars;
  if (const auto it = std::find(hidden.begin(), hidden.end(), toolbar); it != hidden.end())
    hidden.erase(it);
  else
    hidden.push_back(toolbar);
  SettingsChanged(*settings);
}

void RemoveToolbarCommand(int toolbar, int32_t command) {
  TToolbarSettings* settings = CurrentSettings();
  if (!settings || !ValidToolbar(toolbar)) return;
  std::vector<int32_t>& list = CustomToolbarCommands(toolbar);
  // Only the first match goes. For a separator that occurs several times this could be the wrong
  // one, which is why DropToolbarCommand erases by position instead.
  const auto it = std::find(list.begin(), list.end(), command);
  if (it == list.end()) return;
  list.erase(it);
  SettingsChanged(*settings);
}

void AddToolbarCommand(int toolbar, int32_t command) {
  TToolbarSettings* settings = CurrentSettings();
  if (!settings || !ValidToolbar(toolbar)) return;
  // Appends without looking for a duplicate; the context menu offers only commands the list lacks.
  // The command must be in the list before WidenToFit measures the widest item.
  CustomToolbarCommands(toolbar).push_back(command);
  WidenToFit(*settings, toolbar);
  SettingsChanged(*settings);
}

void ResetToolbarCommands(int toolbar) {
  TToolbarSettings* settings = CurrentSettings();
  if (!settings || !ValidToolbar(toolbar)) return;
  // The slot is emptied rather than the vector cleared, because an empty custom list still counts
  // as custom and would show no commands. A stored width is kept.
  settings->ToolbarCommands[size_t(toolbar)].reset();
  SettingsChanged(*settings);
}

void RestoreDefaultToolbars() {
  TToolbarSettings* settings = CurrentSettings();
  if (!settings) return;
  // Clears Modified as well, so SettingsChanged must not follow: it would set the mark again.
  settings->SetDefaults();
  // The defaults are what a fresh start gives; nothing needs keeping, but the band changes.
  if (TMainForm* form = GetMainForm()) form->ApplyToolbarLayout();
}

std::vector<int32_t> ToolbarPaletteCommands(int toolbar, int category) {
  std::vector<int32_t> palette;
  TToolbarManager* toolbars = GetToolbarManager();
  if (!toolbars || !ValidToolbar(toolbar)) return palette;
  const std::vector<int32_t>& current = toolbars->ToolbarCommands(toolbar);
  for (int32_t id : CategoryCommands(category)) {
    if (std::find(current.begin(), current.end(), id) != current.end()) continue;
    if (std::find(palette.begin(), palette.end(), id) != palette.end()) continue;
    if (GetCommandImageIndex(id) >= 0 || IsToolbarCombo(id)) palette.push_back(id);
  }
  // Both dividers are offered even when the toolbar already holds them, as a list may repeat them.
  palette.push_back(kToolbarSeparator);
  palette.push_back(kToolbarRowBreak);
  return palette;
}

namespace {

// The place in the bar's list before which a point in its client area drops: before the
// first item of the point's row whose middle lies right of the point, else after that row.
size_t DropIndexInBar(const TCommandBar& bar, TPoint point, size_t listSize) {
  size_t after = 0;
  bool rowFound = false;
  for (const TBarItem& item : bar.Items()) {
    after = std::max(after, item.ListIndex + 1);
    if (point.Y < item.Bounds.Top || point.Y >= item.Bounds.Bottom) continue;
    // An item spanning X 10 to 30 has its middle at 20: a point at 19 drops before it, a point at
    // 20 moves on to the next item.
    if (point.X < (item.Bounds.Left + item.Bounds.Right) / 2) return item.ListIndex;
    rowFound = true;
  }
  return rowFound || bar.Items().empty() ? std::min(after, listSize) : listSize;
}

}  // namespace

TToolbarDropPlace ToolbarDropPlaceAt(TPoint screen) {
  TMainForm* form = GetMainForm();
  TToolbarManager* toolbars = GetToolbarManager();
  if (!form || !toolbars) return {};
  TCommandBarBand& band = form->Band();
  for (int index = 0; index < kToolbarCount; ++index) {
    if (index == kDocumentBarToolbar || !(band.ShownToolbars() >> index & 1u)) continue;
    TCommandBar& bar = band.Bar(index);
    if (!bar.IsVisible()) continue;
    const TPoint origin = bar.ClientToScreen({0, 0});
    const TSize size = bar.ClientSize();
    const TPoint point{screen.X - origin.X, screen.Y - origin.Y};
    // The right and bottom edges lie outside: in a bar 200 wide, X 199 hits and X 200 does not.
    if (point.X < 0 || point.Y < 0 || point.X >= size.Width || point.Y >= size.Height) continue;
    // The index counts the list as it is now, with a dragged button still in it;
    // DropToolbarCommand corrects for the removal.
    return {index, DropIndexInBar(bar, point, toolbars->ToolbarCommands(index).size())};
  }
  return {};
}

bool DropToolbarCommand(int32_t command, int fromToolbar, size_t fromIndex, TPoint screen) {
  TToolbarSettings* settings = CurrentSettings();
  if (!settings) return false;
  const TToolbarDropPlace place = ToolbarDropPlaceAt(screen);
  const bool fromBar = ValidToolbar(fromToolbar);
  if (place.Toolbar < 0) {
    // Dragged off the toolbars: the button leaves its toolbar.
    if (!fromBar) return false;
    std::vector<int32_t>& list = CustomToolbarCommands(fromToolbar);
    // The remembered place must still hold the dragged command, otherwise another button would be
    // erased.
    if (fromIndex >= list.size() || list[fromIndex] != command) return false;
    list.erase(list.begin() + std::ptrdiff_t(fromIndex));
    SettingsChanged(*settings);
    return true;
  }
  std::vector<int32_t>& target = CustomToolbarCommands(place.Toolbar);
  size_t index = std::min(place.Index, target.size());
  const bool divider = command == kToolbarSeparator || command == kToolbarRowBreak;
  if (fromBar && fromToolbar == place.Toolbar) {
    if (fromIndex >= target.size() || target[fromIndex] != command) return false;
    // A button at place 2 stays put both when dropped before itself (2) and before its right
    // neighbour (3).
    if (index == fromIndex || index == fromIndex + 1) return false;  // back where it was
    target.erase(target.begin() + std::ptrdiff_t(fromIndex));
    // Erasing moved the later items down by one. Moving A in A B C D to place 3 leaves B C D, and
    // inserting at 2 gives B C A D, with A still before D.
    if (index > fromIndex) --index;
  } else {
    // A toolbar shows a command once.
    if (!divider && std::find(target.begin(), target.end(), command) != target.end()) return false;
    if (fromBar) {
      // This list is not the target, so erasing from it does not shift the insertion index. The
      // duplicate test comes earlier so that a refused drop does not take the button from its
      // source.
      std::vector<int32_t>& source = CustomToolbarCommands(fromToolbar);
      if (fromIndex >= source.size() || source[fromIndex] != command) return false;
      source.erase(source.begin() + std::ptrdiff_t(fromIndex));
    }
  }
  target.insert(target.begin() + std::ptrdiff_t(index), command);
  WidenToFit(*settings, place.Toolbar);
  SettingsChanged(*settings);
  return true;
}

void BuildToolbarCustomizeMenu(TMenuNode& menu, int toolbar, int32_t command) {
  // Emptied first so that a reused node does not collect the entries twice; without a manager or
  // with a bad index the menu stays empty.
  menu.Clear();
  menu.IsPopupRoot = true;
  TToolbarSettings* settings = CurrentSettings();
  TToolbarManager* toolbars = GetToolbarManager();
  if (!settings || !toolbars || !ValidToolbar(toolbar)) return;
  // The toolbars the user may switch: the regular and custom ones.
  for (int index = 0; index < kToolbarCount; ++index) {
    if (IsContextToolbar(index) || index == kDocumentBarToolbar) continue;
    TMenuNode& item = menu.Add(ToolbarCaption(index), 0);
    const auto& hidden = settings->HiddenToolbars;
    item.Checked = std::find(hidden.begin(), hidden.end(), index) == hidden.end();
    // Both lambdas capture by value, so the posted change still has its arguments after the menu
    // node is gone. The other entries follow the same pattern.
    item.OnClick = [index](TMenuNode&) { Later([=] { ToggleToolbarHidden(index); }); };
  }
  menu.Add("-", 0);
  if (command != 0 && command != kToolbarSeparator && command != kToolbarRowBreak) {
    TMenuNode& remove = menu.Add("&Remove \"" + CommandCaption(command) + "\"", 0);
    remove.OnClick = [toolbar, command](TMenuNode&) { Later([=] { RemoveToolbarCommand(toolbar, command); }); };
  }
  // What the toolbar's built-in contents have and it lacks now.
  TMenuNode& add = menu.Add("&Add Command", 0);
  const std::vector<int32_t>& current = toolbars->ToolbarCommands(toolbar);
  for (int32_t id : DefaultToolbarCommands(toolbar)) {
    if (std::find(current.begin(), current.end(), id) != current.end()) continue;
    add.Add(CommandCaption(id), 0).OnClick = [toolbar, id](TMenuNode&) { Later([=] { AddToolbarCommand(toolbar, id); }); };
  }
  // Happens when nothing was removed, and for toolbars 7 to 9, whose default lists are empty.
  if (add.Items.empty()) add.Add("(Empty)", 0).Enabled = false;
  TMenuNode& reset = menu.Add("Re&set Toolbar", 0);
  // Enabled by the presence of a custom list, even one whose contents equal the built-in ones.
  reset.Enabled = settings->ToolbarCommands[size_t(toolbar)].has_value();
  reset.OnClick = [toolbar](TMenuNode&) { Later([=] { ResetToolbarCommands(toolbar); }); };
  menu.Add("Restore &Default", 0).OnClick = [](TMenuNode&) { Later(RestoreDefaultToolbars); };
}

void ShowToolbarCustomizeMenu(int toolbar, int32_t command, TPoint screenPoint) {
  TMenuNode menu;
  BuildToolbarCustomizeMenu(menu, toolbar, command);
  PopupMenuNode(menu, screenPoint);
}

}  // namespace qlx
