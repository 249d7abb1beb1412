// The program's own resources: pictures drawn for the program and the built-in document
// templates, kept with their sources in resources/<type>/ and embedded at build time. A
// resource is found by its type ("PNG", "JPEG", "BMP", "DOCTEMPLATE") and its name (the file
// name without extension, "CAT", "NORMAL").
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace qlx {

namespace resources {
struct TEmbeddedResource {
  const char* Type;
  const char* Name;
  const unsigned char* Data;
  size_t Size;
};
// Ends with an entry whose type is null; defined in the generated unit.
extern const TEmbeddedResource kEmbedded[];
}  // namespace resources

// The bytes of the resource; nullopt when there is none of that type and name.
std::optional<std::string_view> FindResource(std::string_view type, std::string_view name);

}  // namespace qlx
