#include "platform/GlyphExtents.h"

#include "platform/Fonts.h"
#include "platform/Unicode.h"
#include "platform/posix/FontBackend.h"

#include <memory>
#include <string>

namespace qlx::platform {

namespace {

int64_t FloorDiv64Units(int64_t value) { return value >= 0 ? value / 64 : -((-value + 63) / 64); }
int64_t CeilDiv64Units(int64_t value) { return -FloorDiv64Units(-value); }

// A face of its own, so setting its size never disturbs the size a measuring font selected
// on the shared face. Callers ask for one font many times in a row: the last one is kept.
struct TExtentFace {
  String Path;
  int32_t Index = -1;
  std::unique_ptr<fontbackend::TFace> Face;
};

FT_Face ExtentFaceOf(const TSystemFont& font) {
  static TExtentFace cached;
  if (!cached.Face || cached.Path != font.FilePath() || cached.Index != font.FaceIndex()) {
    cached.Face = fontbackend::TFace::Open(Utf16ToUtf8(font.FilePath()), font.FaceIndex());
    cached.Path = font.FilePath();
    cached.Index = font.FaceIndex();
  }
  return cached.Face ? cached.Face->Get() : nullptr;
}

}  // namespace

std::optional<TGlyphExtent> GlyphExtent(const TSystemFont& font, char32_t code) {
  const uint32_t glyph = font.GlyphIndex(code);
  if (glyph == 0) return std::nullopt;
  FT_Face face = ExtentFaceOf(font);
  if (!face) return std::nullopt;
  if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(font.EmWidthPixels()), static_cast<FT_UInt>(font.EmHeightPixels())) != 0)
    return std::nullopt;
  if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return std::nullopt;
  const FT_Glyph_Metrics& m = face->glyph->metrics;
  if (m.height <= 0 || face->glyph->outline.n_points == 0) return std::nullopt;
  TGlyphExtent e;
  e.Ascent = static_cast<int32_t>(CeilDiv64Units(m.horiBearingY));
  e.Depth = static_cast<int32_t>(CeilDiv64Units(int64_t(m.height) - m.horiBearingY));
  return e;
}

}  // namespace qlx::platform
