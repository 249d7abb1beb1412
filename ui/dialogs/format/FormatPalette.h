// The Format Palette: the user's named formats, each a character format, a paragraph format
// and an optional hot key. The palette is a hidden document whose style list holds the
// items (style 0 is not shown; item k is style k + 1), so it is stored as that document's
// RTF text in the settings and falls back to the built-in palette. An item is drawn by the
// document painters from its text laid out in those formats, so the sample looks as the
// text will. Applying an item formats the selection as one step; loading it fills the
// Format Brush.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/formats/ParFormat.h"
#include "platform/Surface.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qlx {

class TDoc;
class TStyle;

// The height of an item's picture in design pixels, in the panel's list and the Format
// Brush's drop-down alike.
inline constexpr int32_t kPaletteItemDesignHeight = 28;

// The frames an item is drawn with.
struct TPaletteItemLook {
  int32_t Inset = 1;       // of the blue frame
  bool ShowHotKey = false;
  bool RedFrames = false;  // the item the Format Brush carries
  bool BlueFrame = false;  // the selected item
};

class TFormatPalette {
 public:
  // The stored palette when the settings hold one that loads, else the built-in one.
  TFormatPalette();
  ~TFormatPalette();

  int32_t Count() const;
  // Item k, or null outside 0..Count()-1.
  TStyle* Item(int32_t k) const;
  TDoc& Document() { return *Doc; }

  // Replaces the palette by the RTF text's style list; a text that does not load leaves an
  // empty palette and false.
  bool LoadFromRtf(std::string_view text);
  // The built-in palette; the palette then counts as unchanged.
  void LoadDefault();
  // The palette document as RTF text (empty when it could not be written).
  std::string SaveToRtf();
  // Puts the palette's RTF text where the settings save takes it, when it changed.
  void StoreInSettings();
  bool Modified() const { return Modified_; }
  void MarkModified() { Modified_ = true; }

  // A new item, all undefined but the given character format, named "Format %d" with the
  // smallest free number; its index.
  int32_t AddFormat(const TCharFormat* format);
  bool DeleteFormat(int32_t k);
  // Moves item k one place up (-1) or down (+1); false at the ends.
  bool MoveFormat(int32_t k, int32_t step);
  // The item with the hot key, or -1.
  int32_t IndexOfHotKey(uint32_t key) const;
  // Whether the Format Brush's formats are item k's.
  bool MatchesFormatClipboards(int32_t k) const;

  // The item's label: its name, with the hot key in brackets when asked and it has one.
  String ItemLabel(int32_t k, bool showHotKey) const;
  // The item's sample line width in pixels + 10 (the measuring of the command bar's list).
  int32_t MeasureItem(int32_t k, bool showHotKey);
  // Draws item k into the bitmap, filling it.
  void DrawItem(platform::TSurface& bitmap, int32_t k, const TPaletteItemLook& look);
  // The hidden document laid out with item k's sample as its one paragraph (the drawing's
  // source, open for measuring). Given the item's size, a sample with paragraph borders has
  // its box fitted inside the item; with none, it is laid out on a page too wide to wrap.
  TDoc& LayOutSample(int32_t k, bool showHotKey, TSize itemPixels = {});

 private:
  void LayOutSampleText(const TStyle& item, const String& text, int32_t textWidthPixels, const TParFormat& pars,
                        int32_t marginTwips = 0);

  std::unique_ptr<TDoc> Doc;
  std::unique_ptr<TDoc> Sample;
  bool Modified_ = true;
};

// The program's palette, made on first need.
TFormatPalette& FormatPalette();
bool FormatPaletteMade();
// Frees the palette, its changes put where the settings save takes them.
void FreeFormatPalette();

// The formats an item gives the text: its character format, and its paragraph format
// without style and list.
TCharFormat PaletteItemCharFormat(const TStyle& item);
TParFormat PaletteItemParFormat(const TStyle& item);

// The check of a new item name (the item at `k` may keep its own): the refusal, or empty.
std::string FormatNameProblem(const TFormatPalette& palette, int32_t k, StringView name);

// Item k's formats applied to the document's selection as one step.
void ApplyPaletteFormat(TDoc& doc, int32_t k);
// The Format Brush switched on (when off) and loaded with item k's formats.
void LoadPaletteFormatIntoBrush(int32_t k);
// Item k as a hot key or the Format Brush's drop-down uses it: applied to the document's
// selection when it has one and the brush is off, else loaded into the brush.
void UsePaletteItem(TDoc* doc, int32_t k);
// The hot-key dispatcher's step: UsePaletteItem with the item that has the key. False when
// no item has it.
bool RunPaletteHotKey(TDoc* doc, uint32_t key);

}  // namespace qlx
