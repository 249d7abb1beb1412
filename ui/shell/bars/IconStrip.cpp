#include "ui/shell/bars/IconStrip.h"

#include "foundation/colors/ControlTheme.h"
#include "foundation/pictures/PngImage.h"
#include "foundation/interface/Resources.h"
#include "platform/Bitmap.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {
namespace {

// The icon sizes the build draws the strips at (the converter's SIZES): the command bars'
// small, normal and large icons (20, 24, 28) at the design font and at a font a pixel taller
// (22, 26, 30), the even sizes up to 32, and every fourth size up to 48 for an interface
// enlarged up to 150% (where Adwaita's largest full-colour pictures end). The strip of size n is the resource
// "TOOLBARIMAGES<n>", its dark-mode twin "TOOLBARIMAGESDARK<n>".
constexpr int32_t kDrawnCells[] = {20, 22, 24, 26, 28, 30, 32, 36, 40, 44, 48};

struct TAlias {
  int32_t Command, Shows;
};
constexpr TAlias kImageAliases[] = {
    {291, 7410},     {4230, 3640},   {4231, 150200}, {4232, 150230}, {4233, 150233}, {4234, 100},
    {4235, 3630},    {4236, 4540},   {4237, 4531},   {4238, 5051},   {4239, 5052},   {4242, 15900},
    {4537, 4531},    {4548, 7410},    {5301, 5300},   {5303, 5300},   {5305, 4532},   {5310, 4533},   {5315, 4534},
    {5316, 4535},    {5320, 4530},   {8122, 7410},   {8128, 7410},   {9001, 9000},   {9002, 9000},
    {9301, 9300},    {9302, 9300},   {9502, 9332},   {9503, 9334},   {9504, 9335},   {9505, 6582},
    {9506, 6583},    {9535, 9335},   {9560, 9334},   {9562, 9330},   {9609, 9310},   {12001, 12000},
    {12002, 12000},  {12441, 12440}, {12442, 12440}, {15641, 15662}, {15642, 15663}, {15825, 9508},
    {90402, 90020},  {90403, 90040}, {150232, 5295}, {150234, 9300}, {150235, 9315}, {150238, 3640}, {150239, 702},
    {150240, 5250},
};
static_assert(std::size(kImageAliases) == 51);

const std::vector<int32_t>& CellCommands() {
  static const std::vector<int32_t> commands = [] {
    std::vector<int32_t> list;
    const auto data = FindResource("TOOLBARIMAGES", "TOOLBARIMAGECOMMANDS");
    if (!data) return list;
    for (size_t at = 0; at + 4 <= data->size(); at += 4) {
      const auto* p = reinterpret_cast<const unsigned char*>(data->data() + at);
      list.push_back(int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24));
    }
    return list;
  }();
  return commands;
}

platform::TSurface gStrip;
int32_t gCellSize = 0;

bool DecodeStrip(platform::TSurface& out, const std::string& name) {
  const auto data = FindResource("TOOLBARIMAGES", name);
  TPNGImage png;
  if (!data || !png.LoadFromStream(*data).Ok()) return false;
  const platform::TBitmap& bitmap = png;
  if (!out.Allocate(bitmap.Width(), bitmap.Height())) return false;
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) out.Row(y)[x] = bitmap.GetPixel(x, y) & 0xFFFFFF;
  return true;
}

}  // namespace

int32_t GetCommandImageIndex(int32_t id) {
  for (const TAlias& alias : kImageAliases)
    if (alias.Command == id) {
      id = alias.Shows;
      break;
    }
  const std::vector<int32_t>& cells = CellCommands();
  const auto found = std::find(cells.begin(), cells.end(), id);
  return found == cells.end() ? -1 : int32_t(found - cells.begin());
}

int32_t DrawnIconCellFor(int32_t iconPixels) {
  for (const int32_t drawn : kDrawnCells)
    if (drawn >= iconPixels) return drawn;
  return std::end(kDrawnCells)[-1];
}

namespace {

// The size the toolbar settings ask for; the strip of that size is decoded when an icon is
// first drawn, so start-up (and a run that never shows the bars) skips the work.
int32_t gWantedCell = 0;
bool gStripBuilt = false;  // for gWantedCell, successfully or not: a failure is not retried

// The dark-mode strip: row 0 the colours laid on black, row 1 (at y = cell size) the cover.
platform::TSurface gDarkStrip;

// The strip `base` for cells of iconPixels, with `rows` rows of cells: the build's drawing of
// that size as it is; for a size the build does not draw (an interface scaled with its font),
// the drawing of the next larger size reduced cell by cell, so neighbours never bleed into
// each other and no picture is blown up from a smaller one while a larger one exists.
bool BuildStrip(platform::TSurface& out, std::string_view base, int32_t iconPixels, int32_t rows) {
  const int32_t drawn = DrawnIconCellFor(iconPixels);
  const std::string name = std::string(base) + std::to_string(drawn);
  if (iconPixels == drawn) return DecodeStrip(out, name);
  platform::TSurface design;
  if (!DecodeStrip(design, name)) return false;
  const int32_t count = design.Width() / drawn;
  if (!out.Allocate(count * iconPixels, iconPixels * rows)) return false;
  platform::TCanvas& canvas = out.Canvas();
  canvas.FillRect(out.Bounds(), rows > 1 ? 0 : 0xFFFFFF);
  for (int32_t row = 0; row < rows; ++row)
    for (int32_t i = 0; i < count; ++i)
      canvas.StretchFrom({i * iconPixels, row * iconPixels, (i + 1) * iconPixels, (row + 1) * iconPixels}, design,
                         {i * drawn, row * drawn, (i + 1) * drawn, (row + 1) * drawn}, platform::TStretchMode::Smooth);
  out.Flush();
  return true;
}

void BuildIconStrip(int32_t iconPixels) {
  if (iconPixels <= 0 || (iconPixels == gCellSize && gStrip.IsAllocated())) return;
  if (!BuildStrip(gStrip, "TOOLBARIMAGES", iconPixels, 1)) return;
  gCellSize = iconPixels;
  if (!BuildStrip(gDarkStrip, "TOOLBARIMAGESDARK", iconPixels, 2)) gDarkStrip.Free();
}

void EnsureIconStrip() {
  if (gStripBuilt) return;
  gStripBuilt = true;
  BuildIconStrip(gWantedCell);
}

}  // namespace

void SetupIconStrip(int32_t iconPixels) {
  if (iconPixels == gWantedCell) return;
  gWantedCell = iconPixels;
  gStripBuilt = false;
}

const platform::TSurface& IconStripSurface() {
  EnsureIconStrip();
  return gStrip;
}

int32_t IconStripCellSize() {
  EnsureIconStrip();
  return gCellSize;
}

void DrawCommandImage(platform::TCanvas& canvas, const TRect& rect, int32_t imageIndex) {
  if (imageIndex > 0) EnsureIconStrip();
  if (imageIndex <= 0 || !gStrip.IsAllocated() || gCellSize <= 0) return;
  if ((imageIndex + 1) * gCellSize > gStrip.Width()) return;
  const int32_t x = rect.Left + (rect.Right - rect.Left - gCellSize) / 2;
  const int32_t y = rect.Top + (rect.Bottom - rect.Top - gCellSize) / 2;
  canvas.CopyFrom({x, y, x + gCellSize, y + gCellSize}, gStrip, {imageIndex * gCellSize, 0});
}

void LayCommandImageForDarkMode(platform::TSurface& surface, const TRect& rect, int32_t imageIndex, bool enabled) {
  if (imageIndex > 0) EnsureIconStrip();
  const int32_t cell = gCellSize;
  if (imageIndex <= 0 || !gDarkStrip.IsAllocated() || cell <= 0) return;
  if ((imageIndex + 1) * cell > gDarkStrip.Width() || 2 * cell > gDarkStrip.Height()) return;
  const int32_t left = rect.Left + (rect.Right - rect.Left - cell) / 2;
  const int32_t top = rect.Top + (rect.Bottom - rect.Top - cell) / 2;
  // A disabled picture is laid at a third of its strength, as the light strip's is greyed.
  const int32_t strength = enabled ? 256 : 96;
  for (int32_t y = 0; y < cell; ++y) {
    const int32_t ty = top + y;
    if (ty < 0 || ty >= surface.Height()) continue;
    const platform::TPixel* colours = gDarkStrip.Row(y) + imageIndex * cell;
    const platform::TPixel* covers = gDarkStrip.Row(cell + y) + imageIndex * cell;
    platform::TPixel* target = surface.Row(ty);
    for (int32_t x = 0; x < cell; ++x) {
      const int32_t tx = left + x;
      if (tx < 0 || tx >= surface.Width()) continue;
      const int32_t cover = int32_t(covers[x] & 0xFF) * strength / 256;
      platform::TPixel out = 0;
      for (const int shift : {16, 8, 0}) {
        const int32_t paint = int32_t((colours[x] >> shift) & 0xFF) * strength / 256;
        const int32_t under = int32_t((target[tx] >> shift) & 0xFF);
        out |= platform::TPixel(std::clamp(paint + under * (255 - cover) / 255, 0, 255)) << shift;
      }
      target[tx] = out;
    }
  }
}

bool PaintCommandPicture(platform::TSurface& picture, int32_t command) {
  const int32_t image = GetCommandImageIndex(command);
  const int32_t cell = IconStripCellSize();
  if (image < 0 || cell <= 0 || !picture.Allocate(cell, cell)) return false;
  picture.Canvas().FillRect(picture.Bounds(), ControlTheme().ButtonFace);
  DrawCommandImage(picture.Canvas(), picture.Bounds(), image);
  picture.Flush();
  return true;
}

}  // namespace qlx
