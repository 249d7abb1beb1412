// The records of a table row: TTableRowFormat (the row header and up to 63 TTableCell
// records) and TTableRow, the object a row-end mark names by handle. The document owns its
// rows for as long as it lives, so a row-end mark held by an undo record always finds its row.
#pragma once

#include "engine/model/formats/BorderSets.h"
#include "engine/model/document/ModelConstants.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace qlx {

inline constexpr int kMaxRowCells = 63;
// The column of row-end marks, right of every cell.
inline constexpr int32_t kRowEndColumn = 0x3FFFFFFF;

enum class TCellSide : uint8_t { Left = 0, Top = 1, Right = 2, Bottom = 3 };
// Table borders of a row: the four outer sides, then inside horizontal and inside vertical.
enum class TTableBorder : uint8_t { Left = 0, Top = 1, Right = 2, Bottom = 3, InsideH = 4, InsideV = 5 };

struct TTableCell {
  int32_t Right = kUndefined32;  // right boundary, twips in the row's coordinate; undefined = not yet set
  std::array<int32_t, 4> Margins{kUndefined32, kUndefined32, kUndefined32, kUndefined32};  // undefined = table default
  uint8_t RelativeWidth = 0;
  uint8_t VerticalAlign = 0;  // 0 top, 1 centre, 2 bottom
  uint8_t MergeKind = 0;      // 1 = first cell of a vertical merge
  uint8_t Merged = 0;         // takes part in a vertical merge
  std::array<TBorder, 4> Borders{};
  uint32_t Shading = kColorAuto;       // kColorAuto = none
  uint32_t PatternColor = kColorAuto;
  int32_t ShadingPercent = 0;          // hundredths of a percent
  int32_t Scratch = 0;                 // working state of Insert Cells only

  // Continues the merged cell above it and is not drawn.
  bool IsContinuation() const { return Merged != 0 && MergeKind == 0; }
  bool StartsMerge() const { return Merged != 0 && MergeKind != 0; }
  TBorder& Border(TCellSide s) { return Borders[static_cast<std::size_t>(s)]; }
  const TBorder& Border(TCellSide s) const { return Borders[static_cast<std::size_t>(s)]; }
  // Takes another cell's look (margins, alignment, borders and shading), keeping its own place
  // and merging.
  void TakeLookOf(const TTableCell& other) {
    Margins = other.Margins;
    VerticalAlign = other.VerticalAlign;
    Borders = other.Borders;
    Shading = other.Shading;
    PatternColor = other.PatternColor;
    ShadingPercent = other.ShadingPercent;
  }
};

// The cells of a row, kept only as far as they are written: a row may hold 63 cells but
// most have a handful, and a document keeps every row for its lifetime. A cell never
// written reads as a default cell, exactly as in a fully stored record. Storage grows in
// blocks that never move, so a reference to one cell stays valid while later cells are added.
class TRowCells {
 public:
  TRowCells() = default;
  TRowCells(const TRowCells& other);
  TRowCells& operator=(const TRowCells& other);
  TRowCells(TRowCells&&) noexcept = default;
  TRowCells& operator=(TRowCells&&) noexcept = default;

  static constexpr std::size_t size() { return kMaxRowCells; }
  TTableCell& operator[](std::size_t i) {
    assert(i < size());
    std::unique_ptr<TBlock>& block = Blocks[i / kBlockCells];
    if (!block) block = std::make_unique<TBlock>();
    return (*block)[i % kBlockCells];
  }
  const TTableCell& operator[](std::size_t i) const {
    assert(i < size());
    const std::unique_ptr<TBlock>& block = Blocks[i / kBlockCells];
    return block ? (*block)[i % kBlockCells] : DefaultCell();
  }

  // Index iterators over all 63 cells; iterating a non-const row stores every cell.
  template <typename Cells, typename Cell>
  class TIterator {
   public:
    TIterator(Cells* cells, std::size_t index) : Owner(cells), Index(index) {}
    Cell& operator*() const { return (*Owner)[Index]; }
    TIterator& operator++() { ++Index; return *this; }
    bool operator==(const TIterator& other) const { return Index == other.Index; }
   private:
    Cells* Owner;
    std::size_t Index;
  };
  TIterator<TRowCells, TTableCell> begin() { return {this, 0}; }
  TIterator<TRowCells, TTableCell> end() { return {this, size()}; }
  TIterator<const TRowCells, const TTableCell> begin() const { return {this, 0}; }
  TIterator<const TRowCells, const TTableCell> end() const { return {this, size()}; }

  // Whether every cell of the two rows is identical (CellsIdentical). Cells neither row has
  // written are default cells on both sides and are not compared one by one: rows are compared
  // whenever a loaded table is settled, and most write a handful of their 63 cells.
  bool IdenticalTo(const TRowCells& other) const;

 private:
  static constexpr std::size_t kBlockCells = 4;
  using TBlock = std::array<TTableCell, kBlockCells>;
  static const TTableCell& DefaultCell();
  std::array<std::unique_ptr<TBlock>, (kMaxRowCells + kBlockCells - 1) / kBlockCells> Blocks;
};

struct TTableRowFormat {
  int32_t Alignment = 0;       // table alignment: 0 left, 1 centre, 2 right
  int32_t LeftEdge = 0;        // left boundary of the first cell
  int32_t Height = 0;          // 0 automatic, negative exact, positive at least
  int32_t PreferredWidth = 0;  // fiftieths of a percent (5000 = 100%); 0 none
  std::array<int32_t, 4> DefaultMargins{};  // left, top, right, bottom
  std::array<TBorder, 6> Borders{};
  uint32_t Shading = kColorAuto;
  uint32_t PatternColor = kColorAuto;
  int32_t ShadingPercent = 0;
  int32_t CellCount = 0;       // 1 to 63
  uint8_t CannotSplit = 0;
  uint8_t HeaderRow = 0;       // repeated at the top of each page
  int32_t ReferenceWidth = 0;  // twips the percentage refers to
  TRowCells Cells;

  // The count clamped to the cells the record can hold, so a damaged count never reads past them.
  int32_t Count() const { return CellCount < 0 ? 0 : (CellCount > kMaxRowCells ? kMaxRowCells : CellCount); }
  // Cell i spans from its left edge (the row's for cell 0) to its own right boundary.
  int32_t CellLeft(int32_t i) const { return i == 0 ? LeftEdge : Cells[static_cast<std::size_t>(i - 1)].Right; }
  TTableCell& Cell(int32_t i) { return Cells[static_cast<std::size_t>(i)]; }
  const TTableCell& Cell(int32_t i) const { return Cells[static_cast<std::size_t>(i)]; }
};

// Value equality of every field (borders with their carried extras): "nothing to change".
bool BordersIdentical(const TBorder& a, const TBorder& b);
bool CellsIdentical(const TTableCell& a, const TTableCell& b);
bool RowFormatsIdentical(const TTableRowFormat& a, const TTableRowFormat& b);

// The row format new tables start from when nothing else supplies one: preferred width
// 100%, left and right cell margins 108 twips, no shading, `cells` cells whose boundaries
// are not set yet and whose four borders are single lines 10 twips wide in the automatic colour.
TTableRowFormat TemplateRowFormat(int32_t cells);

class TTableRow {
 public:
  TTableRowFormat Format;
  int32_t RowIndex = 0;  // index in its table, set by the layout
};

}  // namespace qlx
