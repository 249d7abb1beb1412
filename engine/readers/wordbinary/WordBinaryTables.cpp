// Tables of Word binary documents: the table properties of a row's end paragraph (cell
// boundaries, cell descriptors, borders, shading, merges, paddings and widths) are gathered
// in a row state; the row's end mark turns it into a table row of the document, and the cell
// marks before it end the cells.
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/loader/ReaderSupport.h"
#include "engine/readers/wordbinary/WordBinaryReaderState.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr uint32_t kWordAutoColor = 0xFF000000;
constexpr int32_t kNoBorderLine = 255;
constexpr int32_t kMaxBrcType = 27;  // line styles beyond it read as a single line

constexpr std::array<uint32_t, 17> kTableIcoPalette = {
    kWordAutoColor, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF, 0xFFFFFF,
    0x800000,       0x808000, 0x008000, 0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0};

uint32_t TableIcoColor(uint32_t index) { return index < kTableIcoPalette.size() ? kTableIcoPalette[index] : kWordAutoColor; }

// A 10-byte SHD: the foreground when its pattern is solid, else the background.
uint32_t DecodeShd(const TByteView& bytes, uint64_t at) {
  const uint32_t fore = bytes.U32(at);
  const uint32_t back = bytes.U32(at + 4);
  return bytes.U16(at + 8) == 1 ? fore : back;
}

TTableCell UndefinedWordCell() {
  TTableCell cell;
  cell.Margins = {kUndefined32, kUndefined32, kUndefined32, kUndefined32};
  for (TBorder& border : cell.Borders) border.Color = static_cast<int32_t>(kWordAutoColor);
  cell.Shading = kColorAuto;
  return cell;
}

// The cells [first, lim) of a range operand, cut to the cells a row can hold.
std::pair<int32_t, int32_t> CellRange(const TByteView& bytes, int32_t count) {
  const int32_t first = bytes.U8(0);
  const int32_t lim = std::min<int32_t>(bytes.U8(1), std::min(count, kMaxRowCells));
  return {first, lim};
}

constexpr std::array<TCellSide, 4> kTcSides = {TCellSide::Top, TCellSide::Left, TCellSide::Bottom, TCellSide::Right};
constexpr std::array<TTableBorder, 6> kTableSides = {TTableBorder::Top,    TTableBorder::Left,    TTableBorder::Bottom,
                                                     TTableBorder::Right, TTableBorder::InsideH, TTableBorder::InsideV};

}  // namespace

// Line styles past the known ones (the picture borders among them) read as a single line.
int32_t WordBrcLineStyle(uint32_t type) { return type > kMaxBrcType ? 1 : static_cast<int32_t>(type); }

// The border of a 4-byte BRC80: width in eighths of a point, line style, colour index, space
// in points. All bits set is "no border", which differs from a zero border (style 0).
TBorder DecodeWordBrc80(uint32_t brc) {
  TBorder border;
  if (brc == 0) return border;
  if (brc == 0xFFFFFFFF) {
    border.Style = kNoBorderLine;
    border.Color = static_cast<int32_t>(kWordAutoColor);
    return border;
  }
  border.Width = static_cast<int32_t>(brc & 0xFF) * 20 / 8;
  border.Style = WordBrcLineStyle((brc >> 8) & 0xFF);
  border.Color = static_cast<int32_t>(TableIcoColor((brc >> 16) & 0xFF));
  border.Space = static_cast<int32_t>((brc >> 24) & 0x1F) * 20;
  return border;
}

// The 8-byte BRC: an exact colour first, then width, line style and space as in a BRC80.
TBorder DecodeWordBrc(const TByteView& bytes, uint64_t at) {
  TBorder border;
  const uint32_t rest = bytes.U32(at + 4);
  if (rest == 0) return border;
  if (rest == 0xFFFFFFFF) {
    border.Style = kNoBorderLine;
    border.Color = static_cast<int32_t>(kWordAutoColor);
    return border;
  }
  border.Color = static_cast<int32_t>(bytes.U32(at));
  border.Width = static_cast<int32_t>(bytes.U8(at + 4)) * 20 / 8;
  border.Style = WordBrcLineStyle(bytes.U8(at + 5));
  border.Space = static_cast<int32_t>(bytes.U8(at + 6) & 0x1F) * 20;
  return border;
}

// The 2-byte border of Word 6/95: line width in 0.75 points, a line kind, a colour index and
// a space in points. Widths 6 and 7 stand for the dotted and the dashed hairline.
TBorder DecodeWordBrc6(uint16_t brc) {
  TBorder border;
  if (brc == 0) return border;
  if (brc == 0xFFFF) {
    border.Style = kNoBorderLine;
    border.Color = static_cast<int32_t>(kWordAutoColor);
    return border;
  }
  const int32_t width = brc & 7;
  border.Width = width >= 6 ? 15 : width * 15;
  border.Style = width == 6 ? 6 : width == 7 ? 22 : (brc >> 3) & 3;
  border.Color = static_cast<int32_t>(TableIcoColor((brc >> 6) & 0x1F));
  border.Space = static_cast<int32_t>(brc >> 11) * 20;
  return border;
}

TWordRowState::TWordRowState() {
  for (TBorder& border : Format.Borders) border.Color = static_cast<int32_t>(kWordAutoColor);
  Format.Shading = kColorAuto;
  for (TTableCell& cell : Format.Cells) cell = UndefinedWordCell();
}

bool TWordReader::ApplyTableSprm(uint16_t code, std::string_view operand, TWordRowState& row) {
  const TByteView bytes(operand);
  const int32_t count = row.CellCount == kUndefined32 ? 0 : row.CellCount;
  try {
    switch (code) {
      case 0x5400: row.Format.Alignment = bytes.U8(0); return true;
      case 0x9601: {
        const int32_t gap = row.Gap == kUndefined32 ? 0 : row.Gap;
        const int32_t shift = bytes.S16(0) - gap - row.Bounds[0];
        for (int32_t& b : row.Bounds) b += shift;
        return true;
      }
      case 0x9602: {
        const int32_t gap = bytes.S16(0);
        row.Bounds[0] += (row.Gap == kUndefined32 ? 0 : row.Gap) - gap;
        row.Gap = gap;
        return true;
      }
      case 0x3403: row.Format.CannotSplit = bytes.U8(0) != 0 ? 1 : 0; return true;
      case 0x3404: row.Format.HeaderRow = bytes.U8(0) != 0 ? 1 : 0; return true;
      case 0x9407: row.Format.Height = bytes.S16(0); return true;
      case 0xD608: {
        // A 16-bit size, the cell count, the boundaries, then one descriptor per cell.
        const uint8_t cells = bytes.U8(2);
        // More cells than a row holds: the row keeps the first ones.
        const int32_t kept = std::min<int32_t>(cells, kMaxRowCells);
        row.CellCount = kept;
        for (int32_t i = 0; i <= kept; ++i) row.Bounds[static_cast<size_t>(i)] = bytes.S16(3 + uint64_t(i) * 2);
        const uint64_t tcAt = 3 + (uint64_t{cells} + 1) * 2;
        const uint64_t tcSize = W97 ? 20 : 10;
        for (int32_t i = 0; i < kept; ++i) {
          const uint64_t at = tcAt + uint64_t(i) * tcSize;
          if (!bytes.Holds(at, tcSize)) break;
          TTableCell& cell = row.Format.Cell(i);
          if (W97) {
            const uint16_t flags = bytes.U16(at);
            cell.Merged = (flags & 0x60) != 0 ? 1 : 0;
            cell.MergeKind = (flags & 0x40) != 0 ? 1 : 0;
            cell.VerticalAlign = static_cast<uint8_t>((flags >> 7) & 3);
            cell.RelativeWidth = ((flags >> 14) & 3) == 1 ? 1 : 0;
            for (size_t s = 0; s < kTcSides.size(); ++s) cell.Border(kTcSides[s]) = DecodeWordBrc80(bytes.U32(at + 4 + s * 4));
          } else {
            for (size_t s = 0; s < kTcSides.size(); ++s) cell.Border(kTcSides[s]) = DecodeWordBrc6(bytes.U16(at + 2 + s * 2));
          }
        }
        return true;
      }
      case 0xD605:
      case 0xD613: {
        const uint64_t size = code == 0xD613 ? 8 : (W97 ? 4 : 2);
        for (size_t s = 0; s < kTableSides.size(); ++s) {
          const uint64_t at = s * size;
          if (!bytes.Holds(at, size)) break;
          row.Format.Borders[static_cast<size_t>(kTableSides[s])] =
              size == 8 ? DecodeWordBrc(bytes, at) : size == 4 ? DecodeWordBrc80(bytes.U32(at)) : DecodeWordBrc6(bytes.U16(at));
        }
        return true;
      }
      case 0xD609: {
        for (int32_t i = 0; i < std::min<int32_t>(static_cast<int32_t>(bytes.Size() / 2), kMaxRowCells); ++i) {
          const uint16_t shd = bytes.U16(uint64_t(i) * 2);
          const uint32_t ico = (shd >> 10) == 1 ? (shd & 0x1F) : ((shd >> 5) & 0x1F);
          row.Format.Cell(i).Shading = ico == 0 ? kColorAuto : TableIcoColor(ico);
        }
        return true;
      }
      case 0xD612: {
        for (int32_t i = 0; i < std::min<int32_t>(static_cast<int32_t>(bytes.Size() / 10), kMaxRowCells); ++i)
          row.Format.Cell(i).Shading = DecodeShd(bytes, uint64_t(i) * 10);
        return true;
      }
      case 0xD660: row.Format.Shading = DecodeShd(bytes, 0); return true;
      case 0xD61A:
      case 0xD61B:
      case 0xD61C:
      case 0xD61D: {
        // One colour per cell for one side: exact colours where the cell descriptors could
        // only name the nearest of the sixteen.
        const TCellSide side = kTcSides[static_cast<size_t>(code - 0xD61A)];
        for (int32_t i = 0; i < std::min<int32_t>(static_cast<int32_t>(bytes.Size() / 4), kMaxRowCells); ++i)
          row.Format.Cell(i).Border(side).Color = static_cast<int32_t>(bytes.U32(uint64_t(i) * 4));
        return true;
      }
      case 0xD662: {
        // Four line styles per cell (top, left, bottom, right) beyond those a cell descriptor holds.
        for (int32_t i = 0; i < std::min<int32_t>(static_cast<int32_t>(bytes.Size() / 4), kMaxRowCells); ++i)
          for (size_t s = 0; s < kTcSides.size(); ++s) {
            const int32_t style = bytes.U8(uint64_t(i) * 4 + s);
            row.Format.Cell(i).Border(kTcSides[s]).Style = WordBrcLineStyle(static_cast<uint32_t>(style));
          }
        return true;
      }
      case 0xD620:
      case 0xD62F: {
        // One border for the chosen sides (bits: top, left, bottom, right) of a range of cells.
        const uint64_t size = code == 0xD62F ? 8 : (W97 ? 4 : 2);
        if (!bytes.Holds(3, size)) return true;
        const TBorder border = size == 8 ? DecodeWordBrc(bytes, 3) : size == 4 ? DecodeWordBrc80(bytes.U32(3)) : DecodeWordBrc6(bytes.U16(3));
        const auto [first, lim] = CellRange(bytes, kMaxRowCells);
        const uint8_t sides = bytes.U8(2);
        for (int32_t i = first; i < lim; ++i)
          for (size_t s = 0; s < kTcSides.size(); ++s)
            if ((sides & (1u << s)) != 0) row.Format.Cell(i).Border(kTcSides[s]) = border;
        return true;
      }
      case 0xD62B: {
        const int32_t itc = bytes.U8(0);
        if (itc >= kMaxRowCells) return true;
        TTableCell& cell = row.Format.Cell(itc);
        switch (bytes.U8(1)) {
          case 0: cell.Merged = cell.MergeKind = 0; break;
          case 1: cell.Merged = 1; cell.MergeKind = 0; break;
          case 3: cell.Merged = 1; cell.MergeKind = 1; break;
          default: break;
        }
        return true;
      }
      case 0xD62C: {
        const auto [first, lim] = CellRange(bytes, kMaxRowCells);
        for (int32_t i = first; i < lim; ++i) row.Format.Cell(i).VerticalAlign = bytes.U8(2);
        return true;
      }
      case 0xD632:
      case 0xD634: {
        const auto [first, lim] = CellRange(bytes, kMaxRowCells);
        const uint8_t sides = bytes.U8(2);
        const int32_t width = bytes.U16(4);
        // Margins are kept left, top, right, bottom; the operand's bits are top, left,
        // bottom, right.
        static constexpr std::array<std::pair<uint8_t, size_t>, 4> kSides = {{{1, 1}, {2, 0}, {4, 3}, {8, 2}}};
        for (const auto& [bit, index] : kSides) {
          if ((sides & bit) == 0) continue;
          if (code == 0xD634) row.Format.DefaultMargins[index] = width;
          else
            for (int32_t i = first; i < lim; ++i) row.Format.Cell(i).Margins[index] = width;
        }
        return true;
      }
      case 0xF614: row.Format.PreferredWidth = bytes.U8(0) == 2 ? bytes.U16(1) : 0; return true;
      case 0x7621: {
        const int32_t at = bytes.U8(0);
        const int32_t added = std::min<int32_t>(bytes.U8(1), kMaxRowCells - count);
        const int32_t width = bytes.S16(2);
        if (added <= 0 || at > count) return true;
        for (int32_t i = count - 1; i >= at; --i) row.Format.Cell(i + added) = row.Format.Cell(i);
        for (int32_t i = count; i >= at; --i) row.Bounds[static_cast<size_t>(i + added)] = row.Bounds[static_cast<size_t>(i)];
        for (int32_t i = 0; i < added; ++i) {
          row.Format.Cell(at + i) = UndefinedWordCell();
          row.Bounds[static_cast<size_t>(at + i + 1)] = row.Bounds[static_cast<size_t>(at + i)] + width;
        }
        for (int32_t i = at + added + 1; i <= count + added; ++i) row.Bounds[static_cast<size_t>(i)] += added * width;
        row.CellCount = count + added;
        return true;
      }
      case 0x5622: {
        const auto [first, lim] = CellRange(bytes, count);
        if (first >= lim) return true;
        const int32_t removed = lim - first;
        const int32_t width = row.Bounds[static_cast<size_t>(lim)] - row.Bounds[static_cast<size_t>(first)];
        for (int32_t i = first; i + removed < count; ++i) row.Format.Cell(i) = row.Format.Cell(i + removed);
        for (int32_t i = first + 1; i + removed <= count; ++i)
          row.Bounds[static_cast<size_t>(i)] = row.Bounds[static_cast<size_t>(i + removed)] - width;
        row.CellCount = count - removed;
        return true;
      }
      case 0x7623: {
        const auto [first, lim] = CellRange(bytes, count);
        if (first >= lim) return true;
        const int32_t width = bytes.S16(2);
        std::array<int32_t, kMaxRowCells> widths{};
        for (int32_t i = 0; i < count; ++i)
          widths[static_cast<size_t>(i)] = row.Bounds[static_cast<size_t>(i + 1)] - row.Bounds[static_cast<size_t>(i)];
        for (int32_t i = first; i < lim; ++i) widths[static_cast<size_t>(i)] = width;
        for (int32_t i = 0; i < count; ++i)
          row.Bounds[static_cast<size_t>(i + 1)] = row.Bounds[static_cast<size_t>(i)] + widths[static_cast<size_t>(i)];
        return true;
      }
      default: return false;
    }
  } catch (const TWordFileFault&) {
    // A table property shorter than its kind: what it held before the end stays.
    return true;
  }
}

void TWordReader::CellEnd() {
  // A row of more cells than a row can hold continues as plain paragraphs.
  if (CellEndsInRow >= kMaxTableRowCells) {
    EndParagraph();
    return;
  }
  ++CellEndsInRow;
  CurPar->AppendTag(TTagKind::CellEnd, 0);
  StartParagraph();
}

void TWordReader::RowEnd() {
  const TWordRowState& state = Par.Row;
  CellEndsInRow = 0;
  if (state.CellCount == kUndefined32 || state.CellCount <= 0) {
    // A row end without a table definition ends an ordinary paragraph.
    SetParFormatField(CurPar->Format, TParProp::TableLevel, 0);
    EndParagraph();
    return;
  }
  auto row = std::make_unique<TTableRow>();
  TTableRowFormat& format = row->Format;
  format = state.Format;
  const int32_t gap = state.Gap == kUndefined32 ? 0 : state.Gap;
  // The gap is the cells' default left and right margin unless a default padding says else.
  if (format.DefaultMargins[0] == 0) format.DefaultMargins[0] = gap;
  if (format.DefaultMargins[2] == 0) format.DefaultMargins[2] = gap;
  format.LeftEdge = state.Bounds[0];
  format.CellCount = state.CellCount;
  for (int32_t i = 0; i < format.Count(); ++i) format.Cell(i).Right = state.Bounds[static_cast<size_t>(i + 1)];
  CurPar->Text.Clear();
  CurPar->TextChanged();
  CurPar->RecountLength();
  CurPar->AppendTag(TTagKind::RowEnd, static_cast<int32_t>(Doc.AddTableRow(std::move(row))));
  StartParagraph();
}

}  // namespace qlx
