// Turns the document's character and paragraph formats into the property modifiers (sprms)
// of Word binary files: the run properties of CHPX entries, the paragraph properties of PAPX
// entries and style definitions, and the table properties a row-end paragraph carries. The
// caller supplies the numbering of fonts and styles that the file uses.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/formats/ParFormat.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>

namespace qlx {

struct TBorder;
struct TTableRowFormat;

// Little-endian appends to a byte string.
inline void AppendWordU8(Bytes& out, uint32_t v) { out.push_back(static_cast<char>(v & 0xFF)); }
inline void AppendWordU16(Bytes& out, uint32_t v) {
  AppendWordU8(out, v);
  AppendWordU8(out, v >> 8);
}
inline void AppendWordU32(Bytes& out, uint32_t v) {
  AppendWordU16(out, v & 0xFFFF);
  AppendWordU16(out, v >> 16);
}
inline void StoreWordU16(Bytes& out, size_t at, uint32_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void StoreWordU32(Bytes& out, size_t at, uint32_t v) {
  StoreWordU16(out, at, v & 0xFFFF);
  StoreWordU16(out, at + 2, v >> 16);
}

// The index 1-16 of the nearest of the 16 basic colours (0 for the automatic colour); a tie
// goes to the lower index. `excluded` (an index, or 0) is skipped unless the colour is exactly it.
uint8_t NearestBasicColor(int32_t color, uint8_t excluded = 0);
// True when the colour is exactly one of the 16 basic colours.
bool IsBasicColor(int32_t color);
// The 4-byte and 8-byte border descriptors; a border of style 255 (none) is 0xFFFFFFFF.
uint32_t EncodeBrc80(const TBorder& border);
void AppendBrc(Bytes& out, const TBorder& border);

// What the encoders need to know about the file being written.
struct TWordSprmContext {
  // The font's number in the file's font table.
  std::function<uint16_t(int32_t fontHandle)> FontNumber;
  // The file index (istd) of a document style.
  std::function<uint16_t(int32_t styleIndex)> StyleIstd;
  // The output number of a list (its LFO index), 0 when it is not written.
  std::function<uint16_t(int32_t listHandle)> ListNumber;
  // The resolved tab stops of a tab table index (empty for none).
  bool DocumentHasTables = false;
};

// The CHPX sprms of every defined property of `format`, in property order.
void EncodeCharFormat(const TWordSprmContext& context, const TCharFormat& format, Bytes& out);

// The PAPX sprms (without the style index) of every defined property of `format`.
// `styleTabs` is the tab table the paragraph's style brings: the tab sprm deletes its stops
// that the format lacks and adds the format's own. For a style definition it holds the
// stops of the based-on ancestors.
void EncodeParFormat(const TWordSprmContext& context, const TParFormat& format, int32_t styleTabs, bool paragraphStyleIsHeading,
                     Bytes& out);

// Where a row lies: an outer table's row ends with a cell mark, a nested table's with a
// paragraph mark that the nested-table properties make its row end.
enum class TWordRowDepth : uint8_t { Outer, Nested };

// The table sprms of a row that a row-end paragraph closes: `cells` of its cells.
void EncodeTableRow(const TTableRowFormat& row, int32_t cells, bool wholeRow, TWordRowDepth depth, Bytes& out);

// The mark of a nested table's cell end: a paragraph mark that ends an inner cell.
void EncodeNestedCellEnd(Bytes& out);

}  // namespace qlx
