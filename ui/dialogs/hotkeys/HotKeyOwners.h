// Who holds a hot key, by the names the hot-key dialogs show, and the one rule by which a new
// owner takes a key: a reserved key is refused; a key held by a command, a font, size or colour
// binding, a Format Palette item or a symbol is taken from it only after the user agreed.
#pragma once

#include "ui/commands/HotKeyManager.h"

#include <functional>
#include <optional>
#include <string>

namespace qlx {

// The value lists of the hot-key manager: fonts, font sizes, font colours, highlight colours.
namespace HotKeyValueList {
inline constexpr int Fonts = 0, FontSizes = 1, FontColors = 2, HighlightColors = 3;
}

// The value as a list shows it: the font name, "10.5 pt", the colour's name ("Auto" for the
// automatic font colour, "(None)" for no highlight).
std::string HotKeyValueText(int list, const std::string& value);
// The binding's name in messages: "Font (Arial)", "Font size (10.5 pt)", "Font color (Red)".
std::string HotKeyValueOwnerName(int list, const std::string& value);
// The command's short name as the hot-key dialogs show it.
std::string HotKeyCommandName(int32_t command);

// A symbol's name in messages: "'Symbol' symbol #183".
std::string SymbolOwnerName(const TSymbolHotKey& symbol);

// Whoever holds a code, looked up as the hot-key dialogs look: a command, a value binding, a
// Format Palette item, a symbol. Style hot keys of documents are not owners here.
struct THotKeyOwner {
  std::string Name;              // as messages name it: "Bold", "Font (Arial)", "'Symbol' symbol #183"
  std::function<void()> GiveUp;  // takes the code away from this owner
};
std::optional<THotKeyOwner> OwnerOfHotKey(THotKeyManager& hotKeys, THotKeyCode code);

// Frees the code for `newOwner`: true when it may be given (nobody else has it, or its owner
// gave it up after the user said Yes); false after a refusal or No, with nothing changed.
bool TakeHotKeyFor(THotKeyCode code, const std::string& newOwner);

}  // namespace qlx
