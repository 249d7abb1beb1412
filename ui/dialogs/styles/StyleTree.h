// The rows in which the style dialogs and the styles panel show a style list: sorted by the
// name the user reads, either flat or as a tree in which each style is followed by the
// styles based on it. Also the items a form's tree control takes for those rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

class TStyle;
class TStyleList;

struct TStyleRow {
  int32_t Index;  // in the style list
  int32_t Depth;  // 0 for the top level
};

// Every style once. In tree mode the top level holds the styles without a base (and any
// whose base chain is damaged), each followed by its derived styles, recursively.
std::vector<TStyleRow> StyleRows(const TStyleList& styles, bool tree);
// The items of a form's tree control: each row's name indented by its depth.
std::vector<std::string> StyleTreeItems(const TStyleList& styles, const std::vector<TStyleRow>& rows);
std::string StyleRowName(const TStyle& style);

}  // namespace qlx
