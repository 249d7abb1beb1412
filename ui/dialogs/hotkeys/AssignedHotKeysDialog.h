// "Assigned Hot Keys": every hot key in force with what it runs, sorted, the keys a user
// changed or bound to a value in bold; the rows can be copied to the clipboard as text.
#pragma once

#include <string>
#include <vector>

namespace qlx {

struct TAssignedHotKeyRow {
  std::string Key;
  std::string Owner;
  bool Bold = false;
};

// The rows in list order: sorted by their text, each text once.
std::vector<TAssignedHotKeyRow> CollectAssignedHotKeys();

void ShowAssignedHotKeys();

}  // namespace qlx
