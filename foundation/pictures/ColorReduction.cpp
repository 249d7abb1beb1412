/*
 * Counts a bitmap's colours and rebuilds it with a palette, either exactly or by approximation.
 * The exact path collects the distinct colours, sorts them and maps each pixel through a hash
 * table; above 256 colours it leaves a 24-bit bitmap. The approximating path makes two passes over
 * the pixels: the first, skipped for two colours, feeds an octree that yields the palette, and the
 * second picks an index for each pixel through a cached lookup, with the error carried to
 * neighbours when dithering is on. Both paths convert the source bitmap to 24 bits first.
 */
#include "foundation/pictures/ColorReduction.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace qlx {

using platform::BlueOf;
using platform::GreenOf;
using platform::MakeRgb;
using platform::RedOf;
using platform::TBitmap;
using platform::TRgb;

bool PaletteNoFourBit = false;

namespace {

constexpr TRgb kWhite = 0xFFFFFF;

// One cell of the colour cube. The sums and the count are filled only in leaves, and their
// quotient is the leaf's palette colour; inner nodes own their children and keep zeros until they
// are merged.
struct TOctreeNode {
  bool Leaf = false;
  uint32_t Pixels = 0;
  uint64_t Red = 0, Green = 0, Blue = 0;
  std::array<std::unique_ptr<TOctreeNode>, 8> Children;
};

// Builds a palette of at most `MaxColours` entries, merging the deepest nodes first as it
// goes, so that the tree never holds more leaves than that.
class TColorQuantizer {
 public:
  // The list holds the address of Root_, so a quantizer must not be moved once it is built.
  explicit TColorQuantizer(size_t maxColours) : MaxColours_(maxColours) { Reducible_[0].push_back(&Root_); }

  void Add(TRgb colour) {
    TOctreeNode* node = &Root_;
    for (int level = 0; level < 8 && !node->Leaf; ++level) {
      const int bit = 7 - level;
      // One bit of each channel, from the highest down, picks the child: 0xFF8000 goes to child 4
      // + 2 + 0 = 6 at the root, then to child 4, since bit 6 is set in red alone.
      const int index = ((RedOf(colour) >> bit) & 1) * 4 + ((GreenOf(colour) >> bit) & 1) * 2 + ((BlueOf(colour) >> bit) & 1);
      auto& child = node->Children[index];
      if (!child) {
        child = std::make_unique<TOctreeNode>();
        if (level + 1 == 8) {
          child->Leaf = true;
          ++Leaves_;
        } else {
          Reducible_[level + 1].push_back(child.get());
        }
      }
      node = child.get();
    }
    ++node->Pixels;
    node->Red += RedOf(colour);
    node->Green += GreenOf(colour);
    node->Blue += BlueOf(colour);
    // One colour adds at most one leaf, but merging a node with a single child frees none, so
    // merging repeats until the count fits.
    while (Leaves_ > MaxColours_ && Reduce()) {
    }
  }

  std::vector<TRgb> Palette() const {
    std::vector<TRgb> palette;
    Collect(Root_, palette);
    // Pictures with few colours leave entries over; they are filled with black so that the size is
    // fixed.
    palette.resize(MaxColours_, 0);
    return palette;
  }

 private:
  // Merges the newest node of the deepest non-empty level into a leaf.
  bool Reduce() {
    // The levels below the chosen one have no nodes left to merge, so all children of the chosen
    // node are leaves and no pointer in the lists refers to a node destroyed here.
    int level = 7;
    while (level > 0 && Reducible_[level].empty()) --level;
    if (Reducible_[level].empty()) return false;
    TOctreeNode* node = Reducible_[level].back();
    Reducible_[level].pop_back();
    size_t children = 0;
    for (auto& child : node->Children) {
      if (!child) continue;
      node->Pixels += child->Pixels;
      node->Red += child->Red;
      node->Green += child->Green;
      node->Blue += child->Blue;
      child.reset();
      ++children;
    }
    node->Leaf = true;
    Leaves_ = Leaves_ + 1 - children;
    return true;
  }

  static void Collect(const TOctreeNode& node, std::vector<TRgb>& palette) {
    if (node.Leaf) {
      const uint64_t n = node.Pixels;
      palette.push_back(n == 0 ? 0 : MakeRgb(static_cast<uint32_t>(node.Red / n), static_cast<uint32_t>(node.Green / n),
                                             static_cast<uint32_t>(node.Blue / n)));
      return;
    }
    for (const auto& child : node.Children)
      if (child) Collect(*child, palette);
  }

  TOctreeNode Root_;
  size_t Leaves_ = 0;
  size_t MaxColours_;
  std::array<std::vector<TOctreeNode*>, 8> Reducible_;
};

// Nearest palette colour by the sum of channel differences, cached per 15-bit cell: every
// colour of a cell maps to the entry found for the first colour looked up in it.
class TColorLookup {
 public:
  // Palette colours claim their own cells first, the lowest index winning a shared cell, so an
  // entry alone in its cell is found without a search.
  explicit TColorLookup(const std::vector<TRgb>& palette) : Palette_(palette) {
    Cache_.fill(-1);
    for (size_t i = 0; i < palette.size(); ++i) {
      int16_t& cell = Cache_[Cell(palette[i])];
      if (cell < 0) cell = static_cast<int16_t>(i);
    }
  }
  int Nearest(int r, int g, int b) {
    int16_t& cell = Cache_[Cell(MakeRgb(r, g, b))];
    if (cell >= 0) return cell;
    int best = 0, bestDistance = 1 << 30;
    for (size_t i = 0; i < Palette_.size(); ++i) {
      const int distance = std::abs(r - RedOf(Palette_[i])) + std::abs(g - GreenOf(Palette_[i])) + std::abs(b - BlueOf(Palette_[i]));
      if (distance < bestDistance) best = static_cast<int>(i), bestDistance = distance;
    }
    cell = static_cast<int16_t>(best);
    return best;
  }
  const std::vector<TRgb>& Palette() const { return Palette_; }

 private:
  // Five bits per channel: white lands in 31 + 31 * 32 + 31 * 1024 = 32767, the last cell.
  static size_t Cell(TRgb c) { return (RedOf(c) >> 3) + (GreenOf(c) >> 3) * 32 + (BlueOf(c) >> 3) * 1024; }
  std::vector<TRgb> Palette_;
  std::array<int16_t, 32768> Cache_;
};

// Serpentine Sierra error diffusion (weights out of 32) over three error rows per channel.
class TDitherer {
 public:
  TDitherer(int32_t width, TColorLookup& lookup, bool dither) : Width_(width), Lookup_(lookup), Dither_(dither) {
    for (auto& rows : Errors_)
      for (auto& row : rows) row.assign(static_cast<size_t>(width) + 4, 0);
  }
  int Direction() const { return Direction_; }

  int Pick(int32_t column, TRgb colour) {
    if (!Dither_) return Lookup_.Nearest(RedOf(colour), GreenOf(colour), BlueOf(colour));
    // Two spare columns on each side let the weights reach two pixels past either edge without a
    // bounds check.
    const size_t at = static_cast<size_t>(column) + 2;
    int v[3] = {RedOf(colour), GreenOf(colour), BlueOf(colour)};
    for (int c = 0; c < 3; ++c) v[c] = std::clamp(v[c] + (Errors_[c][0][at] + 16) / 32, 0, 255);
    const int index = Lookup_.Nearest(v[0], v[1], v[2]);
    const TRgb chosen = Lookup_.Palette()[static_cast<size_t>(index)];
    const int error[3] = {v[0] - RedOf(chosen), v[1] - GreenOf(chosen), v[2] - BlueOf(chosen)};
    const int d = Direction_;
    for (int c = 0; c < 3; ++c) {
      const int a = error[c];
      // Offsets are multiplied by the direction, so the pattern is mirrored on rows drawn from
      // right to left. The weights add up to 32, the divisor used when the errors are read back.
      auto spread = [&](int row, int offset, int weight) { Errors_[c][row][static_cast<size_t>(static_cast<int>(at) + offset * d)] += weight * a; };
      spread(0, 1, 5), spread(0, 2, 3);
      spread(1, -2, 2), spread(1, -1, 4), spread(1, 0, 5), spread(1, 1, 4), spread(1, 2, 2);
      spread(2, -1, 2), spread(2, 0, 3), spread(2, 1, 2);
    }
    return index;
  }

  void NextRow() {
    for (auto& rows : Errors_) {
      // The next row's errors move to row 0, and the used row is cleared to become the farthest
      // one.
      std::rotate(rows.begin(), rows.begin() + 1, rows.end());
      std::fill(rows[2].begin(), rows[2].end(), 0);
    }
    Direction_ = -Direction_;
  }

 private:
  int32_t Width_;
  TColorLookup& Lookup_;
  bool Dither_;
  int Direction_ = 1;
  std::array<std::array<std::vector<int32_t>, 3>, 3> Errors_;  // [channel][row]
};

}  // namespace

void CountBitmapColors(const TBitmap& bitmap, std::vector<TRgb>& colours) {
  std::unordered_set<TRgb> seen(colours.begin(), colours.end());
  for (int32_t y = bitmap.Height(); y-- > 0;) {
    for (int32_t x = bitmap.Width(); x-- > 0;) {
      const TRgb c = bitmap.GetPixel(x, y);
      if (seen.insert(c).second) colours.push_back(c);
    }
    if (colours.size() > 256) break;
  }
  if (bitmap.Transparent && seen.insert(kWhite).second) colours.push_back(kWhite);
}

void ReduceBitmapColorDepth(TBitmap& bitmap) {
  bitmap.ConvertTo(24);
  std::vector<TRgb> colours;
  CountBitmapColors(bitmap, colours);
  if (colours.size() > 256 || bitmap.IsEmpty()) return;
  if (PaletteNoFourBit && colours.size() >= 3 && colours.size() <= 16) {
    // Filling up to 17 colours forces 8 bits: with 3 colours, 14 unused values from 0 upwards are
    // added.
    std::unordered_set<TRgb> present(colours.begin(), colours.end());
    for (TRgb filler = 0; colours.size() < 17; ++filler)
      if (!present.count(filler)) colours.push_back(filler);
  }
  std::sort(colours.begin(), colours.end());
  const int bits = colours.size() <= 2 ? 1 : colours.size() <= 16 ? 4 : 8;
  std::unordered_map<TRgb, uint32_t> indexOf;
  for (size_t i = 0; i < colours.size(); ++i) indexOf[colours[i]] = static_cast<uint32_t>(i);
  TBitmap reduced;
  if (!reduced.Create(bitmap.Width(), bitmap.Height(), bits)) return;
  reduced.SetPalette(colours);
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      TRgb c = bitmap.GetPixel(x, y);
      // White is sure to be in the table, because counting adds it for transparent bitmaps; `at`
      // would throw otherwise.
      if (bitmap.Transparent && c == bitmap.TransparentColor) c = kWhite;
      reduced.SetIndex(x, y, indexOf.at(c));
    }
  bitmap = std::move(reduced);
}

TBitmap ReduceBitmapColors(TBitmap& bitmap, int code, const std::function<void(int)>& rowDone, TDithering dithering) {
  code = std::clamp(code, 0, 7);
  bitmap.ConvertTo(24);
  const size_t n = size_t{1} << (code + 1);
  std::vector<TRgb> palette;
  if (code == 0) {
    palette = {0x000000, kWhite};
  } else {
    TColorQuantizer quantizer(n);
    for (int32_t y = bitmap.Height(); y-- > 0;)
      for (int32_t x = 0; x < bitmap.Width(); ++x) quantizer.Add(bitmap.GetPixel(x, y));
    palette = quantizer.Palette();
  }
  TColorLookup lookup(palette);
  TDitherer ditherer(bitmap.Width(), lookup, code >= 5 && dithering == TDithering::ByPaletteSize);
  TBitmap result;
  if (!result.Create(bitmap.Width(), bitmap.Height(), 8)) return result;
  result.SetPalette(palette);
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    // Rows alternate direction with the ditherer, which has to be told of each row's end after its
    // last pixel.
    const bool forward = ditherer.Direction() > 0;
    for (int32_t i = 0; i < bitmap.Width(); ++i) {
      const int32_t x = forward ? i : bitmap.Width() - 1 - i;
      result.SetIndex(x, y, static_cast<uint32_t>(ditherer.Pick(x, bitmap.GetPixel(x, y))));
    }
    ditherer.NextRow();
    if (rowDone) rowDone(y + 1);
  }
  return result;
}

}  // namespace qlx
