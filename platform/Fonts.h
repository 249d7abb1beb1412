// The font service of the platform layer: which scalable faces are installed, which file
// realises a face name (with metric-compatible stand-ins for faces that documents name but
// Linux lacks), and fonts made from a description that measure text exactly as the classic
// desktop system reports it: the text-metric block, A+B+C widths and kerning pairs, all in
// whole pixels and the same on every run. Measuring needs no window.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qlx::platform {

// Character-set numbers as fonts, documents and the registry speak of them.
namespace FontCharSet {
constexpr uint8_t Ansi = 0;
constexpr uint8_t Default = 1;  // "whatever the face offers": resolves to Ansi or Symbol
constexpr uint8_t Symbol = 2;
constexpr uint8_t ShiftJis = 128;
constexpr uint8_t Hangul = 129;
constexpr uint8_t Johab = 130;
constexpr uint8_t Gb2312 = 134;
constexpr uint8_t ChineseBig5 = 136;
constexpr uint8_t Greek = 161;
constexpr uint8_t Turkish = 162;
constexpr uint8_t Vietnamese = 163;
constexpr uint8_t Hebrew = 177;
constexpr uint8_t Arabic = 178;
constexpr uint8_t Baltic = 186;
constexpr uint8_t Russian = 204;
constexpr uint8_t Thai = 222;
constexpr uint8_t EastEurope = 238;
constexpr uint8_t Oem = 255;
}  // namespace FontCharSet

// The pitch-and-family byte of a font description: pitch in bits 0-1, family in bits 4-7.
namespace FontPitch {
constexpr uint8_t Default = 0x00;
constexpr uint8_t Fixed = 0x01;
constexpr uint8_t Variable = 0x02;
}  // namespace FontPitch
namespace FontFamily {
constexpr uint8_t DontCare = 0x00;
constexpr uint8_t Roman = 0x10;       // serif
constexpr uint8_t Swiss = 0x20;       // sans serif
constexpr uint8_t Modern = 0x30;      // fixed pitch
constexpr uint8_t Script = 0x40;
constexpr uint8_t Decorative = 0x50;  // also pictorial and symbol faces
}  // namespace FontFamily

// The pitch-and-family byte of the text metrics uses other low bits. Note the historical
// twist kept by every consumer of the block: bit 0 set means VARIABLE pitch.
namespace TextMetricPitch {
constexpr uint8_t VariablePitch = 0x01;
constexpr uint8_t Vector = 0x02;
constexpr uint8_t TrueType = 0x04;
constexpr uint8_t Device = 0x08;
}  // namespace TextMetricPitch

constexpr int32_t kFontWeightNormal = 400;
constexpr int32_t kFontWeightBold = 700;

// One installed face as the enumeration reports it (one entry per face name). Listing reads
// only fontconfig's cache; what needs the face's own tables comes from FontFaceClass.
struct TFontFace {
  String Name;                    // the face (family) name, at most 31 characters
  bool IsSymbol = false;          // a symbol face: its character set is Symbol
  bool FixedPitch = false;
  String FilePath;                // the file of the face's regular style
  int32_t FaceIndex = 0;          // index of the face inside a collection file
};

// What a face's own tables say about it: the classic character sets (from the OS/2 code
// page bits) and the serif/sans class. Reading them opens the font file, so they are read
// only when first asked for and then kept while the file is unchanged.
struct TFontFaceClass {
  uint8_t CharSet = 0;            // the first character set the face supports
  std::vector<uint8_t> CharSets;  // every character set it supports, CharSet first
  uint8_t PitchAndFamily = 0;     // description form: FontPitch | FontFamily
  uint8_t TextMetricPitchAndFamily = 0;  // text-metric form: TextMetricPitch | FontFamily
};
// A face that cannot be read any more gets the class its listing implies: Ansi (or Symbol),
// no family class.
TFontFaceClass FontFaceClass(const TFontFace& face);

// Every scalable face installed, sorted by name without regard to case. Bitmap faces and
// vertical ("@" names) faces are left out. Cached: the list stays valid until the next
// RefreshFontList, RegisterFontFile or UnregisterFontFiles.
const std::vector<TFontFace>& EnumerateFontFaces();

// Every scalable font file installed (and registered), sorted, each once: what a document
// exporter may embed fonts from.
std::vector<String> ListFontFiles();

// Forgets what was enumerated and resolved, after fonts were added or removed.
void RefreshFontList();

// Makes a font file visible to this process only (a portable copy brings its own fonts).
bool RegisterFontFile(const String& path);
// Removes every file RegisterFontFile added.
void UnregisterFontFiles();

// What the face name of a description turns into.
struct TFontResolution {
  bool Found = false;          // false only when no usable font exists at all
  String FaceName;             // the face actually used
  bool Installed = false;      // the requested face itself is installed (not stood in for)
  String FilePath;
  int32_t FaceIndex = 0;
  bool SyntheticBold = false;    // bold asked for, the face has no bold file
  bool SyntheticItalic = false;  // italic asked for, the face has no italic file
};

// Resolves a face name and style to a file: the installed face itself when there is one,
// else a metric-compatible stand-in (Arial -> Liberation Sans and the like), else what
// fontconfig offers. Bold is weight >= 600.
TFontResolution ResolveFontFace(StringView faceName, int32_t weight = kFontWeightNormal,
                                bool italic = false);

// How the canvas smooths a font's glyphs, with the classic numbers. Widths never change
// with it: every quality measures with the same whole-pixel advances.
enum class FontQuality : uint8_t {
  Default = 0,
  NonAntialiased = 3,
  ClearType = 5,  // subpixel smoothing
};

// The description a font is created from.
struct TFontDescription {
  String FaceName;
  // Negative: the em height in pixels. Positive: the cell height (ascent + descent).
  // Zero: a default size.
  int32_t Height = 0;
  int32_t Width = 0;       // average character width in pixels; 0 = the face's own
  int32_t Escapement = 0;  // baseline angle in tenths of a degree (drawing only)
  int32_t Weight = kFontWeightNormal;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  uint8_t CharSet = FontCharSet::Default;
  FontQuality Quality = FontQuality::Default;
};

// The text-metric block, in pixels.
struct TTextMetric {
  int32_t Height = 0;  // Ascent + Descent
  int32_t Ascent = 0;
  int32_t Descent = 0;
  int32_t InternalLeading = 0;  // Height minus the em height
  int32_t ExternalLeading = 0;
  int32_t AveCharWidth = 0;
  int32_t MaxCharWidth = 0;
  int32_t Weight = 0;
  int32_t Overhang = 0;
  int32_t DigitizedAspectX = 96;
  int32_t DigitizedAspectY = 96;
  char16_t FirstChar = 0;
  char16_t LastChar = 0;
  char16_t DefaultChar = 0;
  char16_t BreakChar = 0;
  bool Italic = false;
  bool Underlined = false;
  bool StruckOut = false;
  uint8_t PitchAndFamily = 0;  // text-metric form
  uint8_t CharSet = 0;
};

// The outline metrics a layout reads beyond the text metrics, in pixels (EmSquare in
// font units). Mac values come from the hhea table; MacDescent is negative.
struct TOutlineMetrics {
  uint32_t EmSquare = 0;
  int32_t Ascent = 0;   // typographic ascender
  int32_t Descent = 0;  // typographic descender (negative)
  uint32_t LineGap = 0;
  int32_t MacAscent = 0;
  int32_t MacDescent = 0;
  uint32_t MacLineGap = 0;
  int32_t XHeight = 0;
  int32_t CapEmHeight = 0;
  int32_t UnderscoreSize = 0;
  int32_t UnderscorePosition = 0;  // above the baseline (negative: below)
  int32_t StrikeoutSize = 0;
  int32_t StrikeoutPosition = 0;
};

// A+B+C widths of one character: A is the space before the glyph's black box, B its width,
// C the space after; A + B + C is the advance.
struct TAbcWidth {
  int32_t A = 0;
  uint32_t B = 0;
  int32_t C = 0;
  int32_t Advance() const { return A + static_cast<int32_t>(B) + C; }
  friend bool operator==(const TAbcWidth&, const TAbcWidth&) = default;
};

struct TKerningPair {
  char16_t First = 0;
  char16_t Second = 0;
  int32_t Amount = 0;  // pixels, added to the first character's advance
  friend bool operator==(const TKerningPair&, const TKerningPair&) = default;
};

// Table tags for FontTable, big-endian packed like the file stores them.
constexpr uint32_t FontTableTag(char a, char b, char c, char d) {
  return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) |
         (uint32_t(uint8_t(c)) << 8) | uint32_t(uint8_t(d));
}

class TSystemFontImpl;

// A font realised from a description at one size. It holds the opened face of its file
// (shared with the other sizes of that face, each font owning its own size) and one
// FreeType library per thread stands behind them. Measuring is deterministic: the same
// description gives the same numbers on every run. GUI thread only.
class TSystemFont {
 public:
  // Resolves the face name (see ResolveFontFace) and loads the chosen file. nullptr only
  // when no font can be loaded at all.
  static std::unique_ptr<TSystemFont> Create(const TFontDescription& description);
  // Loads a given file and face, ignoring the description's face name. nullptr when the
  // file is missing, truncated or not a font.
  static std::unique_ptr<TSystemFont> CreateFromFile(const String& path, int32_t faceIndex,
                                                     const TFontDescription& description);
  ~TSystemFont();
  TSystemFont(const TSystemFont&) = delete;
  TSystemFont& operator=(const TSystemFont&) = delete;

  const TFontDescription& Description() const;
  const TFontResolution& Resolution() const;
  const TTextMetric& TextMetric() const;
  const TOutlineMetrics& OutlineMetrics() const;

  // The pixel sizes the glyphs are scaled to (em height and the horizontal em, which differs
  // only when a width was asked for). The canvas renders at the same sizes.
  int32_t EmHeightPixels() const;
  int32_t EmWidthPixels() const;
  // The file and face the glyphs come from, so that drawing uses what measuring used.
  const String& FilePath() const;
  int32_t FaceIndex() const;

  // True when the description asks for the symbol character set and the face used is no
  // symbol face but a stand-in: the symbol font's codes (0x20-0xFF and U+F020-U+F0FF) are
  // then looked up at their Unicode places (see SymbolCodes.h), for measuring and drawing.
  bool MapsSymbolCodes() const;
  // The glyph that shows `code` (0: the missing-glyph box). Symbol faces also answer codes
  // 0x20-0xFF from their U+F020-U+F0FF mapping, as documents address them.
  uint32_t GlyphIndex(char32_t code) const;
  // Widths of one code point, hinted and in whole pixels. nullopt when the glyph cannot
  // be loaded.
  std::optional<TAbcWidth> CharAbcWidth(char32_t code) const;
  // Every kerning pair the font defines between UTF-16 characters, scaled to this size,
  // ascending by first, then second character.
  std::vector<TKerningPair> KerningPairs() const;
  // The raw bytes of a table (tag 0: the whole file); nullopt when the font has none.
  std::optional<Bytes> FontTable(uint32_t tag) const;

 private:
  explicit TSystemFont(std::unique_ptr<TSystemFontImpl> impl);
  std::unique_ptr<TSystemFontImpl> Impl;
};

}  // namespace qlx::platform
