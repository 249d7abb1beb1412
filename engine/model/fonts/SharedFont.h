// One realised font for a character format at one height, shared by every document and view
// that asks for that key: its text metrics with the line-spacing ascent and descent layout
// uses, a width cache, and the canvas font painters draw with, taken from the very file
// that was measured.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "platform/Canvas.h"
#include "platform/Fonts.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

class TFontManager;

// True when a font made for `key` also realises `format` at `height`: the same face, bold,
// italic and width scale. Colours, underlines and the other properties are painted, not
// measured, so they never make a font of their own.
bool SameFontKey(const TCharFormat& key, const TCharFormat& format, int32_t height);

// The text-rendering option (0 default, 1 no smoothing, 2 subpixel, 3 and 4 the two modes of
// the hardware text path) as the quality fonts are made with.
platform::FontQuality QualityForRenderingMode(int32_t mode);

class TSharedFont {
 public:
  // Makes the font of `faceName` for the format at `height` (a font height as descriptions
  // take it: negative for the em height). `charSet` is the face's character set as the
  // registry knows it: for a symbol face that is not installed, the stand-in then shows the
  // symbol characters documents address. Never fails: when no font can be loaded at all the
  // metrics stay zero and every width is 0.
  TSharedFont(TFontManager& owner, const TCharFormat& format, int32_t height, StringView faceName,
              uint8_t charSet, int32_t renderingMode);
  TSharedFont(const TSharedFont&) = delete;
  TSharedFont& operator=(const TSharedFont&) = delete;

  const TCharFormat& Key() const { return Key_; }
  int32_t Height() const { return Key_[TCharProp::Size]; }

  // The text-metric block with Ascent and Descent replaced by the line-spacing values.
  const platform::TTextMetric& TextMetric() const { return Metric; }
  int32_t Ascent() const { return Metric.Ascent; }
  int32_t Descent() const { return Metric.Descent; }
  int32_t LineHeight() const { return LineHeight_; }
  // How far the line-spacing ascent reaches above the ascent the font reports.
  int32_t ExtraAscent() const { return ExtraAscent_; }
  // The ascent the font itself reports: where a top-aligned canvas puts the baseline.
  int32_t CellAscent() const { return ReportedAscent; }

  // The advance of one character code, measured once and then read from the cache.
  int32_t GetCharWidth(uint32_t code);

  // The font as a canvas draws it: the file and face that were measured, at the same sizes.
  const platform::TCanvasFont& CanvasFont() const { return CanvasFont_; }
  // The measuring font; nullptr when none could be loaded.
  const platform::TSystemFont* SystemFont() const { return Font.get(); }

  // Selections since the font was made (the registry trims the least used).
  int32_t UseCount = 0;

 private:
  void Realise(const platform::TFontDescription& description);
  void ReadMetrics();
  int32_t MeasureChar(uint32_t code) const;

  TFontManager& Owner;  // the registry that owns this font
  TCharFormat Key_;
  std::unique_ptr<platform::TSystemFont> Font;
  platform::TTextMetric Metric;
  int32_t LineHeight_ = 0;
  int32_t ExtraAscent_ = 0;
  int32_t ReportedAscent = 0;
  platform::TCanvasFont CanvasFont_;
  // Codes 0-255 by index (kUndefined32 until measured); other codes in two parallel sorted
  // lists, because a document uses few of them per font.
  std::array<int32_t, 256> LowWidths;
  std::vector<uint32_t> OtherCodes;
  std::vector<int32_t> OtherWidths;
};

}  // namespace qlx
