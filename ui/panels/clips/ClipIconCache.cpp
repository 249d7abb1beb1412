/*
 * Supplies the clip list's icons, composed once per extension and background and then kept in
 * Icons. GetIcon turns a path into a key, and on a miss either loads the picture of an ".ico" file
 * or has PaintTypeIcon compose a cell of the type icon strip. The extension table and the strip
 * are read from resources on first use and stay for the life of the program, while Clear drops
 * just the finished icons.
 */
#include "ui/panels/clips/ClipIconCache.h"

#include "foundation/interface/Resources.h"
#include "foundation/pictures/PngImage.h"
#include "foundation/units/Scaling.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>

namespace qlx {
namespace {

constexpr int32_t kTypeIconCell = 16;

// The extension table the icon converter wrote: lines of "extension cell".
const std::unordered_map<std::string, int32_t>& TypeIconCells() {
  // Reading stops at the first entry that is not a word followed by an integer. A negative cell is
  // skipped, and for a repeated extension emplace keeps the first cell.
  static const std::unordered_map<std::string, int32_t> cells = [] {
    std::unordered_map<std::string, int32_t> table;
    const auto data = FindResource("FILEICONS", "FILEICONEXTENSIONS");
    if (!data) return table;
    std::istringstream lines{std::string(*data)};
    std::string extension;
    int32_t cell = 0;
    while (lines >> extension >> cell)
      if (cell >= 0) table.emplace(extension, cell);
    return table;
  }();
  return cells;
}

// The converter's strip: each icon on white in the top row and on black in the bottom one.
const platform::TBitmap* TypeIconStrip() {
  // A strip that is absent, fails to load or is under 32 pixels high leaves a null pointer, and
  // the static keeps that result, so loading is not tried again.
  static const std::unique_ptr<TPNGImage> strip = [] {
    auto png = std::make_unique<TPNGImage>();
    const auto data = FindResource("FILEICONS", "FILEICONS");
    if (!data || !png->LoadFromStream(*data).Ok() || png->Height() < 2 * kTypeIconCell) png.reset();
    return png;
  }();
  return strip.get();
}

// The icon of one cell laid on the background: its transparency is what tells the white and
// the black copy apart.
bool PaintTypeIcon(int32_t cell, TColor background, platform::TSurface& out) {
  const platform::TBitmap* strip = TypeIconStrip();
  // A cell beyond the strip falls back to cell 0: in a strip 48 pixels wide, cell 3 would end at
  // 64.
  if (!strip || (cell + 1) * kTypeIconCell > strip->Width()) cell = 0;
  if (!strip || kTypeIconCell > strip->Width() || !out.Allocate(kTypeIconCell, kTypeIconCell)) return false;
  const platform::TPixel ground = platform::ColorToPixel(background);
  for (int32_t y = 0; y < kTypeIconCell; ++y) {
    platform::TPixel* row = out.Row(y);
    for (int32_t x = 0; x < kTypeIconCell; ++x) {
      const platform::TRgb onWhite = strip->GetPixel(cell * kTypeIconCell + x, y);
      const platform::TRgb onBlack = strip->GetPixel(cell * kTypeIconCell + x, kTypeIconCell + y);
      platform::TPixel pixel = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t white = int32_t((onWhite >> shift) & 0xFF), black = int32_t((onBlack >> shift) & 0xFF);
        // White minus black is the transparency of this channel. With white 178, black 50 and a
        // ground of 200, clear is 128 and the result 50 + (200 * 128 + 127) / 255 = 150. Equal
        // copies give 0, an opaque pixel that keeps its own value.
        const int32_t clear = std::clamp(white - black, 0, 255);
        const int32_t under = int32_t((ground >> shift) & 0xFF);
        pixel |= platform::TPixel(std::min(255, black + (under * clear + 127) / 255)) << shift;
      }
      row[x] = pixel;
    }
  }
  return true;
}

String ClipIconExtensionOf(const String& path) {
  // A dot before the last slash belongs to a folder name, so "a.b/c" has no extension, nor has
  // "c."; "a/Pic.PNG" gives "png".
  const size_t slash = path.find_last_of(u'/');
  const size_t dot = path.find_last_of(u'.');
  if (dot == String::npos || (slash != String::npos && dot < slash) || dot + 1 == path.size()) return {};
  return platform::ToLower(path.substr(dot + 1));
}

}  // namespace

int32_t TClipIconCache::TypeIconCell(const String& extension) {
  const auto found = TypeIconCells().find(platform::Utf16ToUtf8(platform::ToLower(extension)));
  return found == TypeIconCells().end() ? 0 : found->second;
}

int32_t TClipIconCache::IconSize() const { return ScaleDesignPixels(kTypeIconCell); }

const platform::TSurface& TClipIconCache::GetIcon(const String& path, TColor background) {
  const String extension = ClipIconExtensionOf(path);
  const bool ownPicture = extension == u"ico";
  const std::pair<String, TColor> key{ownPicture ? platform::ToLower(path) : extension, background};
  if (auto hit = Icons.find(key); hit != Icons.end()) return *hit->second;
  auto icon = std::make_unique<platform::TSurface>();
  const int32_t size = IconSize();
  platform::TSurface picture;
  TSize natural;
  if (ownPicture && platform::LoadPictureForDisplay(path, {size, size}, picture, natural) && icon->Allocate(size, size)) {
    icon->Canvas().FillRect(icon->Bounds(), background);
    const TPoint at{(size - picture.Width()) / 2, (size - picture.Height()) / 2};
    icon->Canvas().CopyFrom({at.X, at.Y, at.X + picture.Width(), at.Y + picture.Height()}, picture, {0, 0});
  } else {
    platform::TSurface design;
    if (PaintTypeIcon(TypeIconCell(extension), background, design)) {
      if (size == kTypeIconCell) {
        icon->Allocate(size, size);
        icon->Canvas().CopyFrom(icon->Bounds(), design, {0, 0});
      } else if (icon->Allocate(size, size)) {
        icon->Canvas().StretchFrom(icon->Bounds(), design, design.Bounds(), platform::TStretchMode::Smooth);
      }
    }
  }
  // An icon that could not be made is stored too, as an unallocated surface, so callers test
  // IsAllocated before drawing. The reference stays valid until Clear, since the map owns the
  // surface through a pointer.
  icon->Flush();
  return *Icons.emplace(key, std::move(icon)).first->second;
}

}  // namespace qlx
