#include "ui/shell/bars/ToolbarCustomizing.h"

#include "foundation/interface/MenuResources.h"
#include "platform/Application.h"
#include "platform/Unicode.h"
#include "ui/shell/commands/CommandHints.h"
#include "ui/shell/commands/CommandMenus.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/bars/ToolbarManager.h"

#include <algorithm>
#include <functional>
#include <string>

namespace qlx {
namespace {

TToolbarSettings* CurrentSettings() {
  TToolbarManager* toolbars = GetToolbarManager();
  return toolbars ? &toolbars->GetCurrentSettings() : nullptr;
}

bool ValidToolbar(int toolbar) { return toolbar >= 0 && toolbar < kToolbarCount; }

// The settings changed: they are kept at exit, and the band shows them now.
void SettingsChanged(TToolbarSettings& settings) {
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
  return MenuSafeCaption(platform::Utf8ToUtf16(name.empty() ? std::to_string(command) : name));
}

// The menu is opened from a bar that the change rebuilds: the change waits until the bar's
// mouse handling has finished.
void Later(std::function<void()> change) { platform::PostTask(std::move(change)); }

}  // namespace

std::vector<int32_t>& CustomToolbarCommands(int toolbar) {
  TToolbarSettings& settings = *CurrentSettings();
  auto& custom = settings.ToolbarCommands[size_t(toolbar)];
  if (!custom) custom = GetToolbarManager()->ToolbarCommands(toolbar);
  return *custom;
}

void ToggleToolbarHidden(int toolbar) {
  TToolbarSettings* settings = CurrentSettings();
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
  const auto it = std::find(list.begin(), list.end(), command);
  if (it == list.end()) return;
  list.erase(it);
  SettingsChanged(*settings);
}

void AddToolbarCommand(int toolbar, int32_t command) {
  TToolbarSettings* settings = CurrentSettings();
  if (!settings || !ValidToolbar(toolbar)) return;
  CustomToolbarCommands(toolbar).push_back(command);
  // A toolbar narrower than its new widest item is widened to it.
  TToolbarManager* toolbars = GetToolbarManager();
  int32_t& width = settings->ToolbarWidths[size_t(toolbar)];
  const int32_t minimum = toolbars->GetToolbarMinWidth(toolbar);
  if (toolbars->GetToolbarWidth(toolbar) < minimum) width = minimum;
  SettingsChanged(*settings);
}

void ResetToolbarCommands(int toolbar) {
  TToolbarSettings* settings = CurrentSettings();
  if (!settings || !ValidToolbar(toolbar)) return;
  settings->ToolbarCommands[size_t(toolbar)].reset();
  SettingsChanged(*settings);
}

void RestoreDefaultToolbars() {
  TToolbarSettings* settings = CurrentSettings();
  if (!settings) return;
  settings->SetDefaults();
  // The defaults are what a fresh start gives; nothing needs keeping, but the band changes.
  if (TMainForm* form = GetMainForm()) form->ApplyToolbarLayout();
}

void BuildToolbarCustomizeMenu(TMenuNode& menu, int toolbar, int32_t command) {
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
  if (add.Items.empty()) add.Add("(Empty)", 0).Enabled = false;
  TMenuNode& reset = menu.Add("Re&set Toolbar", 0);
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
