// The desktop's keyboard layouts, read at run time from the system's XKB data (Debian's
// xkeyboard-config, below /usr/share/X11/xkb): the list of layouts with their names and
// languages from rules/evdev.xml, and for each layout the characters its 47 character keys
// give without and with Shift, from symbols/<layout>. The files are outside input: their
// sizes, the depth and number of include statements and the names they give are bounded,
// and anything that does not read leaves a key without a character rather than failing.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

// The character keys of a full keyboard, row by row from the digits row down (the key left
// of 1, the twelve keys of the digits row, the twelve letter keys of the top row and the key
// above Enter, the eleven of the home row, the ten of the bottom row): index i is the same
// physical key in every layout.
inline constexpr std::size_t kLayoutKeyCount = 47;
// A key that gives no character with that Shift state.
inline constexpr char16_t kNoLayoutCharacter = 0xFFFF;

struct TKeyboardLayout {
  std::string Name;        // the XKB name ("de"); empty for a table the program ships
  String Caption;          // as the desktop names it ("German")
  uint16_t Language = 0;   // Windows language identifier; 0 when unknown
  std::u16string Plain = std::u16string(kLayoutKeyCount, kNoLayoutCharacter);
  std::u16string Shifted = std::u16string(kLayoutKeyCount, kNoLayoutCharacter);
};

// Every layout of the data below `root` (the folder holding rules/ and symbols/) whose
// symbols give a character to at least one key, in the order of the rules' list; empty when
// the data is missing or does not read.
std::vector<TKeyboardLayout> ReadXkbLayouts(const String& root);

// The keys of one symbols file's block: `variant` names it, empty takes the file's default
// block (its first when none is marked). False when the file or the block is missing.
bool ReadXkbSymbols(const String& root, std::string_view file, std::string_view variant, TKeyboardLayout& layout);

// The character a keysym name stands for ("adiaeresis", "U20AC", "0x100263a", and a dead
// key as its spacing accent); kNoLayoutCharacter for none.
char16_t KeysymCharacter(std::string_view name);

// The folder of the system's XKB data.
String SystemXkbDataFolder();

}  // namespace qlx
