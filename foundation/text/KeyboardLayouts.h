// Keyboard layouts for converting text typed with the wrong layout: the layouts the desktop
// has (the system's XKB data, read at run time), or the character tables of a few common
// layouts the program ships when that data is missing; the list of layouts the user works
// with and which one is current; and the translation of a character into what the same key
// gives in another layout.
#pragma once

#include "foundation/text/XkbLayouts.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

// The layouts in the order the conversion offers them: first the ones the user switches
// between (the desktop's, by language identifier, current one first), then every other layout
// the desktop has; and the current one.
class TLayoutManager {
 public:
  // Reloads the list (a language stays when a layout serves it) and gives the index of the
  // current layout; -1 when the current layout is not in the list.
  int32_t LoadLayouts();
  int32_t Count() const { return static_cast<int32_t>(Layouts.size()); }
  // How many of the first layouts are the ones the user switches between.
  int32_t SwitchingCount() const { return Switching; }
  uint16_t Language(int32_t index) const;
  // As the desktop names the layout ("German"), else the name of its language.
  String Caption(int32_t index) const;
  int32_t CurrentIndex() const { return Current; }
  // The last layout of that language among the switching ones, else the first of the whole
  // list, else the current one.
  int32_t IndexOfLanguage(uint16_t language) const;
  // The character the key that gives `c` in layout `from` gives in layout `to` (with the
  // same Shift state); `c` itself when no key of `from` gives it or the key gives nothing
  // in `to`.
  char16_t TranslateChar(char16_t c, int32_t from, int32_t to) const;
  // Makes a layout the current one (the input layout that typing follows next).
  void ActivateLayout(int32_t index);

 private:
  std::vector<TKeyboardLayout> Layouts;
  int32_t Switching = 0;
  int32_t Current = 0;
};

TLayoutManager& LayoutManager();

// The layouts the desktop reports, by language identifier, current one first; an empty list
// puts the default back (the user's language and US English). Languages no layout serves are
// left out at the next LoadLayouts.
void SetInstalledKeyboardLayouts(std::vector<uint16_t> languages);

// Where the desktop's XKB data lies (the folder holding rules/ and symbols/); empty puts the
// system's folder back. Read again at the next LoadLayouts.
void SetKeyboardLayoutData(String folder);

// Whether a layout serves the language (the desktop's, or a table the program ships).
bool HasKeyboardLayoutTable(uint16_t language);

}  // namespace qlx
