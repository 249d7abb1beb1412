// Fonts realised with FreeType, measured the way the classic desktop system measures: the
// text metrics from the OS/2 and hhea tables scaled and rounded per value, advances from the
// hinted glyphs in whole pixels, kerning from the legacy table or else from GPOS.
#include "platform/Fonts.h"

#include "platform/SymbolCodes.h"
#include "platform/Unicode.h"
#include "platform/posix/FontBackend.h"
#include "platform/posix/FontFallback.h"
#include "platform/posix/SfntTables.h"

#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <map>

namespace qlx::platform {

using fontbackend::MulDivRound;

namespace {

// Sizes beyond this are no text size; the bound keeps products of file values and sizes
// well inside 64 bits and FreeType's size limits.
constexpr int64_t kMaxPixels = 16384;
// A zero height asks for "a default size": a 16-pixel cell, the usual dialog size.
constexpr int32_t kDefaultCellHeight = 16;
constexpr size_t kMaxKerningPairs = size_t(1) << 20;

struct TVerticalExtent {
  int64_t Ascent = 0;   // font units above the baseline
  int64_t Descent = 0;  // font units below it (positive)
};

// The extent the classic system sizes cells by: usWinAscent and usWinDescent, else the
// hhea values, else the bounding box, else the em.
TVerticalExtent CellExtent(FT_Face face, const TT_OS2* os2, const TT_HoriHeader* hhea) {
  if (os2 && int64_t(os2->usWinAscent) + os2->usWinDescent > 0) return {os2->usWinAscent, os2->usWinDescent};
  if (hhea && int64_t(hhea->Ascender) - hhea->Descender > 0) return {hhea->Ascender, -int64_t(hhea->Descender)};
  if (int64_t(face->bbox.yMax) - face->bbox.yMin > 0) return {face->bbox.yMax, -int64_t(face->bbox.yMin)};
  return {face->units_per_EM, 0};
}

int64_t FloorDiv64(int64_t value) { return value >= 0 ? value / 64 : -((-value + 63) / 64); }
int64_t CeilDiv64(int64_t value) { return -FloorDiv64(-value); }

// Unscaled kerning pairs per font file and face, shared by every size of that face.
using TPairList = std::vector<TKerningPair>;
std::map<std::pair<String, int32_t>, std::shared_ptr<const TPairList>>& KerningCache() {
  thread_local std::map<std::pair<String, int32_t>, std::shared_ptr<const TPairList>> cache;
  return cache;
}

}  // namespace

namespace fontbackend {
void ClearKerningCache() { KerningCache().clear(); }
}  // namespace fontbackend

class TSystemFontImpl {
 public:
  ~TSystemFontImpl() {
    for (auto& [key, fallback] : Fallbacks)
      if (fallback.Size) FT_Done_Size(fallback.Size);
    if (Size) FT_Done_Size(Size);
  }

  TFontDescription Description;
  TFontResolution Resolution;
  std::shared_ptr<fontbackend::TFace> Face;
  FT_Size Size = nullptr;  // this font's size of the shared face
  fontbackend::TFaceTraits Traits;
  TTextMetric Metric;
  TOutlineMetrics Outline;
  int32_t EmHeight = 1;
  int32_t EmWidth = 1;
  uint32_t UnitsPerEm = 1;

  bool Realise();
  // The shared face, set to this font's size.
  FT_Face Activate() const {
    FT_Activate_Size(Size);
    return Face->Get();
  }
  std::shared_ptr<const TPairList> UnscaledPairs() const;
  // The face that draws a character this one lacks, set to this font's em; nullptr when no
  // installed face has it.
  FT_Face ActivateFallbackFor(char32_t code) const;

 private:
  struct TFallbackSize {
    std::shared_ptr<fontbackend::TFace> Face;
    FT_Size Size = nullptr;
  };
  mutable fontfallback::TFaceCoverage* Coverage = nullptr;
  mutable std::map<const fontfallback::TFallbackFace*, TFallbackSize> Fallbacks;

  void ComputeSizes(const TT_OS2* os2, const TVerticalExtent& cell);
  void ComputeTextMetric(const TT_OS2* os2, const TT_HoriHeader* hhea, const TVerticalExtent& cell);
  void ComputeOutlineMetrics(const TT_OS2* os2, const TT_HoriHeader* hhea);
  TPairList ReadPairs() const;
  int32_t RequestedHeight() const { return Description.Height == 0 ? kDefaultCellHeight : Description.Height; }
  int32_t ScaleY(int64_t units) const { return MulDivRound(units, EmHeight, UnitsPerEm); }
  int32_t ScaleX(int64_t units) const { return MulDivRound(units, EmWidth, UnitsPerEm); }
};

FT_Face TSystemFontImpl::ActivateFallbackFor(char32_t code) const {
  if (!Coverage) Coverage = &fontfallback::TFaceCoverage::For(Utf16ToUtf8(Resolution.FilePath), Resolution.FaceIndex);
  const fontfallback::TFallbackFace* chosen = Coverage->FallbackFor(code);
  if (!chosen) return nullptr;
  auto [it, added] = Fallbacks.try_emplace(chosen);
  TFallbackSize& fallback = it->second;
  if (added) {
    // The same em as this font, so the stand-in's characters sit in the line as the
    // desktop draws them; the canvas draws them at that size too.
    fallback.Face = fontbackend::TFace::OpenShared(chosen->FilePath, chosen->FaceIndex);
    if (fallback.Face && FT_New_Size(fallback.Face->Get(), &fallback.Size) == 0) {
      FT_Activate_Size(fallback.Size);
      if (FT_Set_Pixel_Sizes(fallback.Face->Get(), FT_UInt(EmWidth), FT_UInt(EmHeight)) != 0) {
        FT_Done_Size(fallback.Size);
        fallback.Size = nullptr;
      }
    }
  }
  if (!fallback.Size) return nullptr;
  FT_Activate_Size(fallback.Size);
  return fallback.Face->Get();
}

// The em in pixels: a negative height is the em itself; a positive one is the cell
// (ascent + descent), so the em is the cell's share of it.
void TSystemFontImpl::ComputeSizes(const TT_OS2* os2, const TVerticalExtent& cell) {
  const int64_t height = RequestedHeight();
  const int64_t cellUnits = cell.Ascent + cell.Descent;
  int64_t em = height < 0 ? -height : MulDivRound(std::min(height, kMaxPixels), UnitsPerEm, cellUnits);
  EmHeight = static_cast<int32_t>(std::clamp<int64_t>(em, 1, kMaxPixels));
  EmWidth = EmHeight;
  // A width asks for that average character width: the horizontal em is scaled so that
  // the face's own average comes out at it.
  if (Description.Width > 0 && os2 && os2->xAvgCharWidth > 0) {
    const int64_t width = std::min<int64_t>(Description.Width, kMaxPixels);
    EmWidth = static_cast<int32_t>(std::clamp<int64_t>(MulDivRound(width, UnitsPerEm, os2->xAvgCharWidth), 1, kMaxPixels));
  }
}

void TSystemFontImpl::ComputeTextMetric(const TT_OS2* os2, const TT_HoriHeader* hhea,
                                        const TVerticalExtent& cell) {
  TTextMetric& tm = Metric;
  const int64_t cellUnits = cell.Ascent + cell.Descent;
  const int32_t height = RequestedHeight();
  if (height > 0 && height <= kMaxPixels) {
    // A cell height is kept exactly: the ascent is its rounded share, the descent the rest.
    tm.Ascent = MulDivRound(cell.Ascent, height, cellUnits);
    tm.Descent = height - tm.Ascent;
  } else {
    tm.Ascent = ScaleY(cell.Ascent);
    tm.Descent = ScaleY(cell.Descent);
  }
  tm.Height = tm.Ascent + tm.Descent;
  tm.InternalLeading = std::max(0, tm.Height - EmHeight);
  // The line gap beyond what the cell already holds of the hhea extent.
  if (hhea) {
    const int64_t hheaExtent = int64_t(hhea->Ascender) - hhea->Descender;
    const int64_t gap = std::max<int64_t>(0, int64_t(hhea->Line_Gap) - (cellUnits - hheaExtent));
    tm.ExternalLeading = ScaleY(gap);
    tm.MaxCharWidth = ScaleX(hhea->advance_Width_Max);
  } else {
    tm.MaxCharWidth = ScaleX(Face->Get()->max_advance_width);
  }
  if (os2 && os2->xAvgCharWidth > 0) {
    tm.AveCharWidth = ScaleX(os2->xAvgCharWidth);
  } else {
    FT_Face face = Activate();
    FT_UInt glyph = FT_Get_Char_Index(face, 'x');
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0)
      tm.AveCharWidth = static_cast<int32_t>((face->glyph->advance.x + 32) >> 6);
  }
  if (Resolution.SyntheticBold) {
    tm.MaxCharWidth += 1;
    tm.Weight = std::max(Description.Weight, kFontWeightBold);
  } else {
    tm.Weight = Traits.Weight;
  }
  tm.Italic = Description.Italic;
  tm.Underlined = Description.Underline;
  tm.StruckOut = Description.StrikeOut;
  tm.PitchAndFamily = Traits.TextMetricPitchAndFamily();
  const auto& sets = Traits.CharSets;
  tm.CharSet = std::find(sets.begin(), sets.end(), Description.CharSet) != sets.end()
                   ? Description.CharSet
                   : sets.front();
  // Symbol faces number their characters from U+F000; the block reports them as bytes.
  const char16_t symbolBase = Traits.IsSymbol ? 0xF000 : 0;
  auto fromFont = [&](uint16_t code) -> char16_t {
    return code >= symbolBase ? char16_t(code - symbolBase) : char16_t(code);
  };
  tm.FirstChar = os2 ? fromFont(os2->usFirstCharIndex) : 0x20;
  tm.LastChar = os2 ? fromFont(os2->usLastCharIndex) : 0xFF;
  tm.BreakChar = os2 && os2->version >= 2 && os2->usBreakChar ? fromFont(os2->usBreakChar) : 0x20;
  tm.DefaultChar = os2 && os2->version >= 2 && os2->usDefaultChar
                       ? fromFont(os2->usDefaultChar)
                       : char16_t(tm.FirstChar > 0 ? tm.FirstChar - 1 : 0);
}

void TSystemFontImpl::ComputeOutlineMetrics(const TT_OS2* os2, const TT_HoriHeader* hhea) {
  TOutlineMetrics& om = Outline;
  FT_Face face = Face->Get();
  om.EmSquare = UnitsPerEm;
  if (hhea) {
    om.MacAscent = ScaleY(hhea->Ascender);
    om.MacDescent = ScaleY(hhea->Descender);
    om.MacLineGap = static_cast<uint32_t>(std::max(0, ScaleY(hhea->Line_Gap)));
  } else {
    // A Type 1 face has no such table: FreeType's own extent (from its bounding box) and
    // line height stand in, or lines set in it would all share one baseline.
    om.MacAscent = ScaleY(face->ascender);
    om.MacDescent = ScaleY(face->descender);
    om.MacLineGap = static_cast<uint32_t>(std::max(0, ScaleY(face->height) - (om.MacAscent - om.MacDescent)));
  }
  if (os2) {
    om.Ascent = ScaleY(os2->sTypoAscender);
    om.Descent = ScaleY(os2->sTypoDescender);
    om.LineGap = static_cast<uint32_t>(std::max(0, ScaleY(os2->sTypoLineGap)));
    om.StrikeoutSize = ScaleY(os2->yStrikeoutSize);
    om.StrikeoutPosition = ScaleY(os2->yStrikeoutPosition);
    if (os2->version >= 2) {
      om.XHeight = ScaleY(os2->sxHeight);
      om.CapEmHeight = ScaleY(os2->sCapHeight);
    }
  } else {
    om.Ascent = om.MacAscent;
    om.Descent = om.MacDescent;
    om.LineGap = om.MacLineGap;
  }
  om.UnderscoreSize = ScaleY(face->underline_thickness);
  om.UnderscorePosition = ScaleY(face->underline_position);
}

bool TSystemFontImpl::Realise() {
  FT_Face face = Face->Get();
  Traits = Face->Traits();
  UnitsPerEm = face->units_per_EM;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version == 0xFFFF) os2 = nullptr;
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  const TVerticalExtent cell = CellExtent(face, os2, hhea);
  ComputeSizes(os2, cell);
  if (FT_New_Size(face, &Size) != 0) return false;
  FT_Activate_Size(Size);
  if (FT_Set_Pixel_Sizes(face, FT_UInt(EmWidth), FT_UInt(EmHeight)) != 0) return false;
  ComputeTextMetric(os2, hhea, cell);
  ComputeOutlineMetrics(os2, hhea);
  return true;
}

// Glyph pairs from the legacy table when it has any, else from GPOS, turned into pairs of
// the UTF-16 characters that map to those glyphs.
TPairList TSystemFontImpl::ReadPairs() const {
  FT_Face face = Face->Get();
  const uint32_t glyphCount = static_cast<uint32_t>(face->num_glyphs);
  std::vector<std::pair<uint16_t, char16_t>> glyphChars;  // sorted by glyph, then character
  std::vector<bool> mapped(glyphCount, false);
  FT_UInt glyph = 0;
  for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0 && code <= 0xFFFF;
       code = FT_Get_Next_Char(face, code, &glyph)) {
    if (glyph >= glyphCount) continue;
    glyphChars.emplace_back(static_cast<uint16_t>(glyph), static_cast<char16_t>(code));
    mapped[glyph] = true;
  }
  std::sort(glyphChars.begin(), glyphChars.end());

  std::vector<sfnt::TGlyphPair> glyphPairs;
  if (auto kern = Face->Table(FontTableTag('k', 'e', 'r', 'n'))) glyphPairs = sfnt::ReadKernTable(*kern, glyphCount);
  if (glyphPairs.empty()) {
    if (auto gpos = Face->Table(FontTableTag('G', 'P', 'O', 'S'))) glyphPairs = sfnt::ReadGposPairs(*gpos, mapped);
  }

  auto charsOf = [&](uint16_t g) {
    auto first = std::lower_bound(glyphChars.begin(), glyphChars.end(), std::pair<uint16_t, char16_t>(g, 0));
    auto last = first;
    while (last != glyphChars.end() && last->first == g) ++last;
    return std::pair(first, last);
  };
  TPairList pairs;
  for (const sfnt::TGlyphPair& pair : glyphPairs) {
    auto [firstBegin, firstEnd] = charsOf(pair.First);
    auto [secondBegin, secondEnd] = charsOf(pair.Second);
    for (auto a = firstBegin; a != firstEnd; ++a)
      for (auto b = secondBegin; b != secondEnd && pairs.size() < kMaxKerningPairs; ++b)
        pairs.push_back({a->second, b->second, pair.Amount});
  }
  std::sort(pairs.begin(), pairs.end(), [](const TKerningPair& a, const TKerningPair& b) {
    return a.First != b.First ? a.First < b.First : a.Second < b.Second;
  });
  return pairs;
}

std::shared_ptr<const TPairList> TSystemFontImpl::UnscaledPairs() const {
  auto& cache = KerningCache();
  const auto key = std::pair(Resolution.FilePath, Resolution.FaceIndex);
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  auto pairs = std::make_shared<const TPairList>(ReadPairs());
  cache.emplace(key, pairs);
  return pairs;
}

// --- TSystemFont --------------------------------------------------------------------------

TSystemFont::TSystemFont(std::unique_ptr<TSystemFontImpl> impl) : Impl(std::move(impl)) {}
TSystemFont::~TSystemFont() = default;

namespace {
// Opens the resolution's file and sizes it. A font made straight from a file learns its
// face name and what it must synthesise from the file itself.
std::unique_ptr<TSystemFontImpl> Realise(const TFontDescription& description, TFontResolution resolution,
                                         bool fromFile) {
  auto impl = std::make_unique<TSystemFontImpl>();
  impl->Description = description;
  impl->Face = fontbackend::TFace::OpenShared(Utf16ToUtf8(resolution.FilePath), resolution.FaceIndex);
  if (!impl->Face) return nullptr;
  if (fromFile) {
    const fontbackend::TFaceTraits& traits = impl->Face->Traits();
    resolution.FaceName = traits.FamilyName;
    resolution.SyntheticBold = description.Weight >= 600 && traits.Weight < 600;
    resolution.SyntheticItalic = description.Italic && !traits.Italic;
  }
  impl->Resolution = std::move(resolution);
  if (!impl->Realise()) return nullptr;
  return impl;
}
}  // namespace

std::unique_ptr<TSystemFont> TSystemFont::Create(const TFontDescription& description) {
  TFontResolution resolution = ResolveFontFace(description.FaceName, description.Weight, description.Italic);
  if (!resolution.Found) return nullptr;
  auto impl = Realise(description, std::move(resolution), false);
  if (!impl) return nullptr;
  return std::unique_ptr<TSystemFont>(new TSystemFont(std::move(impl)));
}

std::unique_ptr<TSystemFont> TSystemFont::CreateFromFile(const String& path, int32_t faceIndex,
                                                         const TFontDescription& description) {
  TFontResolution resolution;
  resolution.Found = true;
  resolution.FilePath = path;
  resolution.FaceIndex = faceIndex;
  auto impl = Realise(description, std::move(resolution), true);
  if (!impl) return nullptr;
  return std::unique_ptr<TSystemFont>(new TSystemFont(std::move(impl)));
}

const TFontDescription& TSystemFont::Description() const { return Impl->Description; }
const TFontResolution& TSystemFont::Resolution() const { return Impl->Resolution; }
const TTextMetric& TSystemFont::TextMetric() const { return Impl->Metric; }
const TOutlineMetrics& TSystemFont::OutlineMetrics() const { return Impl->Outline; }
int32_t TSystemFont::EmHeightPixels() const { return Impl->EmHeight; }
int32_t TSystemFont::EmWidthPixels() const { return Impl->EmWidth; }
const String& TSystemFont::FilePath() const { return Impl->Resolution.FilePath; }
int32_t TSystemFont::FaceIndex() const { return Impl->Resolution.FaceIndex; }

bool TSystemFont::MapsSymbolCodes() const {
  return Impl->Description.CharSet == FontCharSet::Symbol && !Impl->Traits.IsSymbol;
}

uint32_t TSystemFont::GlyphIndex(char32_t code) const {
  FT_Face face = Impl->Face->Get();
  if (MapsSymbolCodes()) code = SymbolStandInCode(code);
  FT_UInt glyph = FT_Get_Char_Index(face, code);
  if (glyph == 0 && Impl->Traits.IsSymbol && code >= 0x20 && code <= 0xFF)
    glyph = FT_Get_Char_Index(face, 0xF000 + code);
  return glyph;
}

std::optional<TAbcWidth> TSystemFont::CharAbcWidth(char32_t code) const {
  FT_Face face = Impl->Activate();
  FT_UInt glyph = GlyphIndex(code);
  // A character the face lacks is measured in the face the canvas draws it with.
  if (glyph == 0 && !Impl->Traits.IsSymbol) {
    if (FT_Face fallback = Impl->ActivateFallbackFor(MapsSymbolCodes() ? SymbolStandInCode(code) : code)) {
      face = fallback;
      glyph = FT_Get_Char_Index(face, MapsSymbolCodes() ? SymbolStandInCode(code) : code);
    } else {
      face = Impl->Activate();
    }
  }
  if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return std::nullopt;
  const FT_Glyph_Metrics& m = face->glyph->metrics;
  // Hinted metrics lie on the pixel grid already; the rounding only absorbs what an
  // unhinted face leaves between.
  const int64_t advance = (int64_t(m.horiAdvance) + 32) >> 6;
  TAbcWidth abc;
  if (m.width > 0 && face->glyph->outline.n_points > 0) {
    const int64_t left = FloorDiv64(m.horiBearingX);
    const int64_t right = CeilDiv64(int64_t(m.horiBearingX) + m.width);
    abc.A = static_cast<int32_t>(left);
    abc.B = static_cast<uint32_t>(right - left);
  }
  // Synthetic bold thickens every glyph by a pixel, and the advance grows with it.
  if (Impl->Resolution.SyntheticBold && abc.B > 0) abc.B += 1;
  const int64_t bold = Impl->Resolution.SyntheticBold ? 1 : 0;
  abc.C = static_cast<int32_t>(advance + bold - abc.A - int64_t(abc.B));
  return abc;
}

std::vector<TKerningPair> TSystemFont::KerningPairs() const {
  auto unscaled = Impl->UnscaledPairs();
  std::vector<TKerningPair> pairs(*unscaled);
  for (TKerningPair& pair : pairs) pair.Amount = MulDivRound(pair.Amount, Impl->EmWidth, Impl->UnitsPerEm);
  return pairs;
}

std::optional<Bytes> TSystemFont::FontTable(uint32_t tag) const { return Impl->Face->Table(tag); }

}  // namespace qlx::platform
