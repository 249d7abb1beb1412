// The string-list editor: a modal dialog that edits one of the program's word lists (an edit
// for the entry, the sorted list, Add, Delete and Delete All), with the caller's check of each
// entry and a help text under the list. OK hands back the edited list, sorted.
#pragma once

#include "platform/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace qlx {

struct TStrListEditRequest {
  std::string Caption;
  std::string Label;     // over the list, with its access key
  std::string HelpText;  // under the list; lines break at "\n"
  int32_t HelpContext = 0;
  // Whether an entry may be added; none: every non-empty entry may.
  std::function<bool(const String& entry)> Accepts;
};

// True on OK, with the list replaced by the edited copy.
bool ExecuteStrListEditDialog(std::vector<String>& list, const TStrListEditRequest& request);

}  // namespace qlx
