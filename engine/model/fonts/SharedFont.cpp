/*
 * Loads the font for a character format at one height and reports character advances from a cache.
 * Construction runs Realise, which loads a font, lets ReadMetrics derive the line-spacing values
 * and then describes the same font for the canvas. A width scale other than 100 runs Realise
 * again, with a width computed from the first result. After that the metrics stay fixed, and
 * GetCharWidth measures each code on its first request.
 */
#include "engine/model/fonts/SharedFont.h"

#include "engine/model/fonts/FontRegistry.h"
#include "foundation/units/IntMath.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

bool SameFontKey(const TCharFormat& key, const TCharFormat& format, int32_t height) {
  // The key's Size slot holds the font height, put there by the constructor, so it is compared
  // with height and not with the format's own size.
  return key[TCharProp::Font] == format[TCharProp::Font] && key[TCharProp::Size] == height &&
         key[TCharProp::Bold] == format[TCharProp::Bold] && key[TCharProp::Italic] == format[TCharProp::Italic] &&
         key[TCharProp::HScale] == format[TCharProp::HScale];
}

platform::FontQuality QualityForRenderingMode(int32_t mode) {
  switch (mode) {
    case 1:
      return platform::FontQuality::NonAntialiased;
    case 2:
    case 3:
    case 4:
      return platform::FontQuality::ClearType;
    default:
      return platform::FontQuality::Default;
  }
}

TSharedFont::TSharedFont(TFontManager& owner, const TCharFormat& format, int32_t height, StringView faceName,
                         uint8_t charSet, int32_t renderingMode)
    : Owner(owner), Key_(format) {
  Key_[TCharProp::Size] = height;
  platform::TFontDescription description;
  description.FaceName = String(faceName);
  description.Height = height;
  description.Weight = format[TCharProp::Bold] == 1 ? platform::kFontWeightBold : platform::kFontWeightNormal;
  description.Italic = (format[TCharProp::Italic] & 0xFF) != 0;
  description.CharSet = charSet == platform::FontCharSet::Symbol ? charSet : platform::FontCharSet::Default;
  description.Quality = QualityForRenderingMode(renderingMode);
  Realise(description);

  // A width scale is a font of its own: the average character width scaled, every advance
  // measured again at that width.
  const int32_t scale = format[TCharProp::HScale];
  // The first Realise has to come before this, because the scaled width starts from the average
  // width it measured: an average of 10 at scale 150 asks for 15. The lower bound of 1 keeps a
  // small scale from asking for width 0.
  if (scale != 100) {
    description.Width = std::max(1, MulDiv(Metric.AveCharWidth, scale, 100));
    Realise(description);
  }
  // Marks the codes 0-255 as not yet measured; the array has no initial values of its own.
  LowWidths.fill(kUndefined32);
}

void TSharedFont::Realise(const platform::TFontDescription& description) {
  Font = platform::TSystemFont::Create(description);
  ReadMetrics();
  // Cleared before the null check, so a second call that loads nothing leaves no canvas data from
  // the first font.
  CanvasFont_ = {};
  if (!Font) return;
  CanvasFont_.FilePath = platform::Utf16ToUtf8(Font->FilePath());
  CanvasFont_.FaceIndex = Font->FaceIndex();
  CanvasFont_.EmHeight = Font->EmHeightPixels();
  CanvasFont_.Bold = Font->Resolution().SyntheticBold;
  CanvasFont_.Italic = Font->Resolution().SyntheticItalic;
  if (Font->EmWidthPixels() != Font->EmHeightPixels() && Font->EmHeightPixels() > 0)
    CanvasFont_.WidthPercent = MulDiv(Font->EmWidthPixels(), 100, Font->EmHeightPixels());
  // Metric.Ascent already holds the line-spacing value here, so the font's own ascent comes from
  // the copy ReadMetrics kept.
  CanvasFont_.CellAscent = ReportedAscent;
  CanvasFont_.SymbolCodes = Font->MapsSymbolCodes();
}

void TSharedFont::ReadMetrics() {
  Metric = {};
  LineHeight_ = ExtraAscent_ = ReportedAscent = 0;
  if (!Font) return;
  Metric = Font->TextMetric();
  // Saved before Metric.Ascent is overwritten below.
  ReportedAscent = Metric.Ascent;
  // Lines are spaced by the font's horizontal-header values with the line gap split evenly
  // above and below, which is what keeps line heights the same on every system.
  const platform::TOutlineMetrics& outline = Font->OutlineMetrics();
  const int32_t gap = static_cast<int32_t>(outline.MacLineGap);
  // The odd unit of a gap goes to the descent. With ascent 20, descent -6 and gap 5, half is 2,
  // the ascent becomes 22, the descent 5 + 6 - 2 = 9, and the line height 31.
  const int32_t half = gap / 2;
  Metric.Ascent = outline.MacAscent + half;
  Metric.Descent = gap - outline.MacDescent - half;  // MacDescent is negative
  LineHeight_ = Metric.Ascent + Metric.Descent;
  ExtraAscent_ = Metric.Ascent - ReportedAscent;
}

int32_t TSharedFont::GetCharWidth(uint32_t code) {
  Owner.KeepMeasuringSelection(*this);
  if (code < LowWidths.size()) {
    int32_t& width = LowWidths[code];
    if (width == kUndefined32) width = MeasureChar(code);
    return width;
  }
  auto at = std::lower_bound(OtherCodes.begin(), OtherCodes.end(), code);
  // Kept as an index because inserting into OtherCodes invalidates the iterator, and the width
  // must go in at the same position to keep the two lists parallel.
  const auto index = at - OtherCodes.begin();
  if (at != OtherCodes.end() && *at == code) return OtherWidths[size_t(index)];
  const int32_t width = MeasureChar(code);
  OtherCodes.insert(at, code);
  OtherWidths.insert(OtherWidths.begin() + index, width);
  return width;
}

int32_t TSharedFont::MeasureChar(uint32_t code) const {
  // The typographic spaces are fractions of the em, whatever glyphs the face draws for them.
  const int32_t em = Metric.Height - Metric.InternalLeading;
  switch (code) {
    case 0x2002:
      return MulDiv(em, 50, 100);
    case 0x2005:
      return MulDiv(em, 25, 100);
    case 0x2003:
      return em;
    default:
      break;
  }
  if (!Font) return 0;
  const std::optional<platform::TAbcWidth> abc = Font->CharAbcWidth(code);
  // A code the font cannot measure has width 0, and GetCharWidth caches that like any other
  // result.
  return abc ? abc->Advance() : 0;
}

}  // namespace qlx
