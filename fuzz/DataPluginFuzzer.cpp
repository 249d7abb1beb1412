// Feeds arbitrary bytes to the data-plugin reader as a sound-scheme container, then walks
// every element and its nested elements and reads their data: nothing may crash, hang, or
// read outside an element.
#include "foundation/packages/DataPlugin.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void Walk(const qlx::TDPElementList& list, int depth) {
  for (const auto& element : list.Elements()) {
    if (element.DataStart > element.DataEnd || element.DataEnd > element.Plugin->Size()) __builtin_trap();
    const std::string data = element.ReadDataAsString();
    if (data.size() != element.DataSize()) __builtin_trap();
    (void)list.ReadString(element.Name, "");
    if (depth < 8)
      if (const auto nested = qlx::TDPElementList::Nested(element)) Walk(*nested, depth + 1);
  }
  (void)list.FindByName("SOUND");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  qlx::TDataPlugin plugin;
  // Without a message-box backend the "not a valid data plugin" box is answered silently.
  if (plugin.OpenBytes(u"fuzz.dat", std::string(reinterpret_cast<const char*>(data), size), 0xAFE54C04))
    Walk(plugin.Elements(), 0);
  return 0;
}
