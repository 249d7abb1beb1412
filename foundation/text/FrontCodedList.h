// Front-coded word lists: a stored line may begin, in each of its two tab-separated columns,
// with a character of code 14-31 that stands for the first (code - 13) characters of the same
// column of the line before. Expanding restores the full lines; both wide and byte lists work.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

namespace qlx {

// Expands every line after the first, in order, in place.
void ExpandFrontCodedList(std::vector<String>& lines);
void ExpandFrontCodedList(std::vector<std::string>& lines);
// Word-group lists code item by item instead: every comma-separated item may begin with such
// a character, standing for the start of the item before it (the previous item of the line,
// or the last item of the line before).
void ExpandFrontCodedItems(std::vector<std::string>& lines);

}  // namespace qlx
