// The menus that split buttons and menu buttons of the toolbars drop down: built, each time
// they open, from the program's menu resource of the button's command (with the recent and
// favourite lists where the command has them), bound to the command manager and refreshed.
// The Paste button's menu also lists the clipboard history, whose entries paste when chosen;
// the Picture and File buttons list the recently inserted pictures and files, which insert again.
#pragma once

#include "foundation/interface/MenuResources.h"
#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace qlx {

// The clipboard history the Paste button's menu lists, installed by the start-up: the entries'
// captions, newest first, and the paste of entry `index` into the command's target document.
struct TClipboardHistorySource {
  std::function<std::vector<String>()> Captions;
  std::function<void(size_t index)> Paste;
};
TClipboardHistorySource& ClipboardHistorySource();

// The menu resource a button's drop-down is built from; empty when it has none here.
std::string_view DropDownResourceOf(int32_t command);
// Fills the menu for the button's command; an empty result gets one disabled "(Empty)" item
// ("(No history)" for inserted files).
void BuildDropDownMenu(TMenuNode& menu, int32_t command);
// Opens the drop-down of a button below it: a picker for the buttons that show pictures
// (underline, colours, columns, tables), else the menu.
void OpenToolbarDropDown(int32_t command, const TRect& buttonScreen);
// Builds and shows the drop-down below a button; true when an item was chosen.
bool ShowDropDownMenu(int32_t command, TPoint screenPoint);

}  // namespace qlx
