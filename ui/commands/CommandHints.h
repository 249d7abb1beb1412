// What the program says about a command: its short hint (tooltip, status text, list entry),
// its name, the rich tooltip built from the hints, hot key, state notes and the reason it is
// unavailable, the categories that group commands for the toolbars and dialogs, and the few
// captions that follow the program's state. The hint tables are packed resources searched in
// place.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

namespace HintFlag {
inline constexpr uint32_t AppendHotKey = 1;
inline constexpr uint32_t EmptyWhenUnknown = 2;
inline constexpr uint32_t AppendCategory = 4;
}  // namespace HintFlag

inline constexpr int kCommandCategoryCount = 32;

// The short hint (UTF-8); "Unknown command" for an identifier without one unless flag 2.
std::string GetCommandHint(int32_t id, uint32_t flags = 0);
// The short hint, else the caption menus give the command (with its access key); empty when
// the command has neither.
std::string GetCommandName(int32_t id);
// The extended hint as stored (with its help-topic suffix); empty when there is none.
std::string GetCommandExtHint(int32_t id);
// The text of the command's first hot key; empty when it has none.
std::string GetHotKeyText(int32_t id);
// The rich tooltip in the rich-label markup, and the help context of its topic (0 for none).
std::string GetRichHint(int32_t id, int32_t& helpContext);

// The commands of a category in display order (empty for the custom ones and bad indexes).
const std::vector<int32_t>& CategoryCommands(int category);
// The category's name with its line break as a carriage return.
std::string CategoryName(int category);
// The categories the command dialogs (hot keys, the toolbar palette) offer, in index order:
// those that list commands, without the classic and custom ones.
std::vector<int> ListedCommandCategories();
// The first category, in index order, that lists the command; -1 when none does.
int FirstCategoryOf(int32_t id);
// Toolbar numbers 1-32 as stored to the category each shows; 255 for any other number.
uint8_t CategoryOfToolbar(int toolbarNumber);

// Every command of the categories in the set (bit i = category i) that the list lacks, with
// its hint: for the dialogs that list commands.
struct TCommandListEntry {
  std::string Text;
  int32_t Command;
};
void AddCategoryCommands(std::vector<TCommandListEntry>& list, uint32_t categorySet);

// The caption of the edit command whose item follows what the clipboard holds.
std::string GetEditCommandCaption(int32_t id);

// Formatting states the rich hint describes; the check-state unit fills it from the target
// document (no document: all false).
struct THintFormattingContext {
  bool HasDocument = false;
  bool HasSelection = false;
  bool FormatBrushOn = false;
  bool FormatWithoutSelection = false;
};
THintFormattingContext CurrentHintContext();

}  // namespace qlx
