// The font-file reader of the embedding scan and the registry's cmap reader on arbitrary
// bytes: the input is read as a font or collection file and as a 'cmap' table. Nothing may
// crash or read outside the input.
#include "engine/model/fonts/FontCodePoints.h"
#include "engine/model/fonts/FontFileScan.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<qlx::TFontFileFace> faces;
  std::vector<qlx::TFontFileEntry> files;
  qlx::AddFontFileFaces(bytes, u"input", faces, files);
  bool hasTable = false;
  (void)qlx::CodePointsFromCmap(bytes, hasTable);
  return 0;
}
