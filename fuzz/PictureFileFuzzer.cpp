// Reads arbitrary bytes as a picture file the way Insert Picture does, with the type taken
// from the bytes and, by the first byte, a PNG left undecoded: a shape is made only for a
// picture that reads, and its natural size is always a positive number of twips.
#include "engine/model/document/Doc.h"
#include "engine/model/shapes/Shape.h"
#include "engine/operations/objects/PictureFiles.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto doc = qlx::NewDoc();
  uint32_t flags = qlx::PictureFlag::Silent;
  if (size > 0 && (data[0] & 1) != 0) flags |= qlx::PictureFlag::KeepUndecoded;
  const qlx::TObjHandle shape = qlx::CreatePictureShapeFromBytes(*doc, bytes, u"input.bmp", 6, flags);
  if (shape == qlx::kNoObject) {
    if (doc->ShapeCount() != 0) std::abort();
    return 0;
  }
  const qlx::TShape* s = doc->ShapeOf(shape);
  if (!s || !s->Graphic().HasData() || s->Props.NaturalWidth <= 0 || s->Props.NaturalHeight <= 0) std::abort();
  return 0;
}
