#include "platform/posix/GlyphCache.h"

#include "platform/SymbolCodes.h"
#include "platform/posix/FontBackend.h"

#include FT_OUTLINE_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

namespace qlx::platform::glyphcache {

namespace {

// The slant of synthetic italics, the tangent of about 12 degrees, as the outline path uses.
constexpr double kItalicSlant = 0.2126;
// Bounds that keep the caches small: a font with many glyphs in use starts over rather than
// growing without end, and so does the set of fonts.
constexpr size_t kMaxMasks = 8192;
constexpr size_t kMaxSets = 96;

using TSetKey = std::tuple<std::string, int32_t, int32_t, bool, int32_t, bool, TGlyphMode>;

std::map<TSetKey, std::shared_ptr<TGlyphSet>>& Sets() {
  thread_local std::map<TSetKey, std::shared_ptr<TGlyphSet>> sets;
  return sets;
}

FT_Fixed ToFixed(double value) { return FT_Fixed(std::lround(value * 65536.0)); }

}  // namespace

struct TGlyphSet::TImpl {
  std::shared_ptr<fontbackend::TFace> Face;
  FT_Size Size = nullptr;  // this set's own size of the shared face
  TGlyphMode Mode = TGlyphMode::Mono;
  bool Transformed = false;
  FT_Matrix Matrix{};
  bool SymbolCodes = false;
  bool SymbolFace = false;
  std::unordered_map<uint64_t, TGlyphMask> Masks;

  ~TImpl() {
    if (Size) FT_Done_Size(Size);
  }

  TGlyphMask Render(uint32_t glyph, int32_t phase) const;
};

TGlyphSet::TGlyphSet(std::unique_ptr<TImpl> impl) : Impl(std::move(impl)) {}
TGlyphSet::~TGlyphSet() = default;

std::shared_ptr<TGlyphSet> TGlyphSet::For(const TCanvasFont& font, TGlyphMode mode) {
  if (font.FilePath.empty() || font.EmHeight <= 0 || font.EmHeight > kMaxCachedEm) return nullptr;
  const int32_t widthPercent = std::clamp(font.WidthPercent, 1, 1000);
  auto& sets = Sets();
  const TSetKey key{font.FilePath, font.FaceIndex, font.EmHeight, font.Italic, widthPercent, font.SymbolCodes, mode};
  if (auto found = sets.find(key); found != sets.end()) return found->second;

  auto impl = std::make_unique<TImpl>();
  impl->Face = fontbackend::TFace::OpenShared(font.FilePath, font.FaceIndex);
  if (!impl->Face) return nullptr;
  FT_Face face = impl->Face->Get();
  if (FT_New_Size(face, &impl->Size) != 0) return nullptr;
  FT_Activate_Size(impl->Size);
  if (FT_Set_Pixel_Sizes(face, FT_UInt(font.EmHeight), FT_UInt(font.EmHeight)) != 0) return nullptr;
  impl->Mode = mode;
  impl->SymbolCodes = font.SymbolCodes;
  impl->SymbolFace = face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL;
  // A width scale narrows the outlines (advances stay as given); a synthetic slant leans
  // them right by their height above the baseline.
  impl->Transformed = widthPercent != 100 || font.Italic;
  impl->Matrix.xx = ToFixed(widthPercent / 100.0);
  impl->Matrix.xy = font.Italic ? ToFixed(kItalicSlant) : 0;
  impl->Matrix.yx = 0;
  impl->Matrix.yy = 0x10000;

  if (sets.size() >= kMaxSets) sets.clear();
  auto set = std::shared_ptr<TGlyphSet>(new TGlyphSet(std::move(impl)));
  sets.emplace(key, set);
  return set;
}

void TGlyphSet::ForgetAll() { Sets().clear(); }

uint32_t TGlyphSet::GlyphFor(char32_t code) const {
  FT_Face face = Impl->Face->Get();
  if (Impl->SymbolCodes) code = SymbolStandInCode(code);
  FT_UInt glyph = FT_Get_Char_Index(face, code);
  if (glyph == 0 && Impl->SymbolFace && code >= 0x20 && code <= 0xFF) glyph = FT_Get_Char_Index(face, 0xF000 + code);
  return glyph;
}

const TGlyphMask& TGlyphSet::Mask(uint32_t glyph, int32_t phase) {
  phase = std::clamp(phase, 0, kPhases - 1);
  const uint64_t key = uint64_t(glyph) * kPhases + uint64_t(phase);
  auto& masks = Impl->Masks;
  if (auto found = masks.find(key); found != masks.end()) return found->second;
  if (masks.size() >= kMaxMasks) masks.clear();
  return masks.emplace(key, Impl->Render(glyph, phase)).first->second;
}

// Loads the glyph's outline unhinted, so that every size is the same shape scaled (text at
// twice the zoom is twice as tall, to the pixel) and positions and advances stay layout's,
// then renders it at its phase. Monochrome rendering always runs with smart
// dropout control, whatever the font's own instructions ask: without it a stem thinner than
// a pixel that misses every pixel centre leaves no pixel at all, and an 8-point "i" at 72
// dots per inch disappears.
TGlyphMask TGlyphSet::TImpl::Render(uint32_t glyph, int32_t phase) const {
  TGlyphMask mask;
  FT_Face face = Face->Get();
  FT_Activate_Size(Size);
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return mask;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return mask;
  if (Transformed) FT_Outline_Transform(&slot->outline, &Matrix);
  if (phase != 0) FT_Outline_Translate(&slot->outline, FT_Pos(phase * 64 / kPhases), 0);
  const bool mono = Mode == TGlyphMode::Mono;
  if (mono) {
    slot->outline.flags &= ~FT_OUTLINE_IGNORE_DROPOUTS;
    // Stubs too: the tapered stem of a small "!" is all stub.
    slot->outline.flags |= FT_OUTLINE_SMART_DROPOUTS | FT_OUTLINE_INCLUDE_STUBS;
  }
  if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return mask;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.width == 0 || bitmap.rows == 0 || !bitmap.buffer) return mask;
  const bool bits = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  if (!bits && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return mask;
  mask.Left = slot->bitmap_left;
  mask.Top = -slot->bitmap_top;
  mask.Width = int32_t(bitmap.width);
  mask.Height = int32_t(bitmap.rows);
  mask.Coverage.resize(size_t(mask.Width) * size_t(mask.Height));
  for (int32_t y = 0; y < mask.Height; ++y) {
    // A negative pitch stores the rows bottom-up from the start of the buffer.
    const ptrdiff_t pitch = bitmap.pitch;
    const unsigned char* row = pitch >= 0 ? bitmap.buffer + ptrdiff_t(y) * pitch
                                          : bitmap.buffer + ptrdiff_t(mask.Height - 1 - y) * -pitch;
    uint8_t* out = mask.Coverage.data() + size_t(y) * size_t(mask.Width);
    for (int32_t x = 0; x < mask.Width; ++x)
      out[x] = bits ? ((row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0) : row[x];
  }
  return mask;
}

}  // namespace qlx::platform::glyphcache
