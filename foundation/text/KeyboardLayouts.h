// Keyboard layouts for converting text typed with the wrong layout: the program ships the
// character tables of a few common layouts (the desktop's own keymaps cannot be read
// portably), keeps the list of layouts the user works with and which one is current, and
// translates a character into what the same key gives in another layout.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

// The layouts the user switches between, by language identifier, in the desktop's order,
// and the current one. The list starts as US English plus the layout of the user's language
// when the program has its table; the desktop service or the options may set it.
class TLayoutManager {
 public:
  // Reloads the list (only languages the program has a table for stay) and gives the index
  // of the current layout; -1 when the current layout is not in the list.
  int32_t LoadLayouts();
  int32_t Count() const { return static_cast<int32_t>(Layouts.size()); }
  uint16_t Language(int32_t index) const;
  int32_t CurrentIndex() const { return Current; }
  // The last layout of that language, else the current one.
  int32_t IndexOfLanguage(uint16_t language) const;
  // The character the key that gives `c` in layout `from` gives in layout `to` (with the
  // same Shift state); `c` itself when no key of `from` gives it or the key gives nothing
  // in `to`.
  char16_t TranslateChar(char16_t c, int32_t from, int32_t to) const;
  // Makes a layout the current one (the input layout that typing follows next).
  void ActivateLayout(int32_t index);

 private:
  std::vector<uint16_t> Layouts;
  int32_t Current = 0;
};

TLayoutManager& LayoutManager();

// The layouts the desktop reports, by language identifier, current one first; an empty list
// puts the default back. Languages without a table are left out at the next LoadLayouts.
void SetInstalledKeyboardLayouts(std::vector<uint16_t> languages);

// Whether the program has a table for the language's layout.
bool HasKeyboardLayoutTable(uint16_t language);

}  // namespace qlx
