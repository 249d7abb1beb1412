/*
 * Orders a style list by shown name and turns it into rows, flat or depth first by base style;
 * StyleTreeItems then writes those rows as indented text. A row holds an index and not a style, so
 * rows must be built again after the list changes.
 */
#include "ui/dialogs/styles/StyleTree.h"

#include "engine/model/formats/Style.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

std::string StyleRowName(const TStyle& style) {
  return platform::Utf16ToUtf8(style.DisplayName.empty() ? style.Name : style.DisplayName);
}

std::vector<TStyleRow> StyleRows(const TStyleList& styles, bool tree) {
  const int32_t count = styles.Count();
  std::vector<int32_t> sorted(static_cast<std::size_t>(count));
  for (int32_t i = 0; i < count; ++i) sorted[static_cast<std::size_t>(i)] = i;
  std::vector<String> names;
  for (int32_t i = 0; i < count; ++i) names.push_back(styles[i].DisplayName.empty() ? styles[i].Name : styles[i].DisplayName);
  // Names compare by UTF-16 code unit, so "Z" comes before "a"; equal names keep their list order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&names](int32_t a, int32_t b) { return names[std::size_t(a)] < names[std::size_t(b)]; });
  std::vector<TStyleRow> rows;
  if (!tree) {
    for (int32_t i : sorted) rows.push_back({i, 0});
    return rows;
  }
  std::vector<bool> placed(static_cast<std::size_t>(count), false);
  // Depth first from each root; a style is placed once even where a damaged file loops.
  auto place = [&](auto&& self, int32_t index, int32_t depth) -> void {
    placed[std::size_t(index)] = true;
    rows.push_back({index, depth});
    for (int32_t child : sorted)
      if (!placed[std::size_t(child)] && styles[child].BasedOn == index) self(self, child, depth + 1);
  };
  // A style is a root when its base is not found in the list.
  for (int32_t i : sorted)
    if (!placed[std::size_t(i)] && !styles.At(styles[i].BasedOn)) place(place, i, 0);
  // Styles left over hang on a loop: if A is based on B and B on A, A goes to the top level and B
  // to depth 1.
  for (int32_t i : sorted)
    if (!placed[std::size_t(i)]) place(place, i, 0);
  return rows;
}

std::vector<std::string> StyleTreeItems(const TStyleList& styles, const std::vector<TStyleRow>& rows) {
  std::vector<std::string> items;
  for (const TStyleRow& row : rows) items.push_back(std::string(std::size_t(row.Depth), ' ') + StyleRowName(styles[row.Index]));
  return items;
}

}  // namespace qlx
