/*
 * Scans the embedded table linearly for the first case-sensitive match; the returned view points
 * at uncopied table bytes.
 */
#include "foundation/interface/Resources.h"

namespace qlx {

std::optional<std::string_view> FindResource(std::string_view type, std::string_view name) {
  for (const auto* r = resources::kEmbedded; r->Type; ++r)
    if (type == r->Type && name == r->Name) return std::string_view(reinterpret_cast<const char*>(r->Data), r->Size);
  return std::nullopt;
}

}  // namespace qlx
