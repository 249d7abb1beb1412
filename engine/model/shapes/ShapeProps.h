// TShapeProps: the geometry of a picture, text box or horizontal rule (natural size, scales,
// placement kind, wrap side and polygon, floating rectangle, z-order) and its open list of
// drawing-object properties as sorted key and value pairs, with the defaults a missing key
// stands for, the names the RTF shape groups use and the text forms of their values.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

class TShape;

inline constexpr int32_t kPropNone = static_cast<int32_t>(0x80000000u);

// Keys of the properties the program reads and writes by name.
namespace ShapeProp {
inline constexpr int32_t ShapeType = 1;
inline constexpr int32_t LockAspectRatio = 120;
inline constexpr int32_t Pib = 260;
inline constexpr int32_t FillColor = 385;
inline constexpr int32_t Filled = 443;
inline constexpr int32_t Line = 508;
inline constexpr int32_t WrapPolygonVertices = 899;
inline constexpr int32_t WrapDistLeft = 900;
inline constexpr int32_t WrapDistTop = 901;
inline constexpr int32_t WrapDistRight = 902;
inline constexpr int32_t WrapDistBottom = 903;
inline constexpr int32_t PosH = 911;
inline constexpr int32_t PosRelH = 912;
inline constexpr int32_t PosV = 913;
inline constexpr int32_t PosRelV = 914;
inline constexpr int32_t PctHR = 915;
inline constexpr int32_t AlignHR = 916;
inline constexpr int32_t HeightHR = 917;
inline constexpr int32_t WidthHR = 918;
inline constexpr int32_t LayoutInCell = 944;
inline constexpr int32_t StandardHR = 946;
inline constexpr int32_t NoShadeHR = 947;
inline constexpr int32_t HorizRule = 948;
inline constexpr int32_t BehindDocument = 954;
}  // namespace ShapeProp

inline constexpr int32_t kPictureFrameShapeType = 75;
inline constexpr int32_t kEmuPerTwip = 635;
// Wrap polygons span 0..kWrapPolygonRange across the shape's rectangle on both axes.
inline constexpr int32_t kWrapPolygonRange = 21600;
// A wrap polygon may not have more vertices than this (drawn ones have tens); a longer one
// from a file is refused, and one already stored wraps as the default square.
inline constexpr int32_t kMaxWrapPolygonVertices = 4096;

struct TShapePropName {
  const char* Name;
  int32_t Key;
  int32_t Default;  // kPropNone when a missing key stands for nothing
};

// The 24 properties written by name, in name order.
std::span<const TShapePropName> NamedShapeProps();
// -1 when the name is not one of them (names compare exactly).
int32_t ShapePropKeyOfName(std::string_view name);
// nullptr for keys without a name.
const char* ShapePropNameOfKey(int32_t key);
int32_t ShapePropDefault(int32_t key);

// A property value as RTF writes it: a decimal integer with an optional sign that fits in
// 32 bits (colours and flags above 0x7FFFFFFF are accepted and wrap, as written by others).
std::optional<int32_t> ParseShapePropValue(std::string_view text);
std::string FormatShapePropValue(int32_t value);

// The text form of a wrap polygon, "8;<count>;(x,y);(x,y)...": the element size, the count
// and that many vertices. nullopt when the count disagrees with the vertices, is above
// kMaxWrapPolygonVertices, or a value is not a number.
std::optional<std::vector<TPoint>> ParseWrapPolygonVertices(std::string_view text);
std::string FormatWrapPolygonVertices(const std::vector<TPoint>& points);
// The byte buffer of a polygon (two little-endian 32-bit integers per vertex) and back;
// a trailing partial vertex is ignored.
Bytes WrapPolygonToBytes(const std::vector<TPoint>& points);
std::vector<TPoint> WrapPolygonFromBytes(const Bytes& bytes);
const std::vector<TPoint>& DefaultWrapPolygon();

// Placement kinds: inline, or floating with its kind of wrap.
enum class TPlacementKind : int32_t { Inline = 0, TopAndBottom = 1, Square = 2, None = 3, Tight = 4, Through = 5 };
enum class TWrapSide : int32_t { Both = 0, LeftOnly = 1, RightOnly = 2, Larger = 3 };

// Where a picture that becomes floating sits in its anchor line, measured by the layout
// (which owns lines): the anchor character's x from the line's left, the baseline's offset
// from the top of the paragraph's first line on that page, and the paragraph's alignment
// (0 left, 1 centred, 2 right, 3 justified), all in twips.
struct TAnchorLineGeometry {
  int32_t CharX = 0;
  int32_t BaselineOffset = 0;
  int32_t ParAlignment = 0;
};

class TShapeProps {
 public:
  int32_t NaturalWidth = 0;  // twips at 100%
  int32_t NaturalHeight = 0;
  int32_t ScaleX = 100;  // percent
  int32_t ScaleY = 100;
  bool AutoFit = false;
  int32_t FitScale = 100;
  TPlacementKind Placement = TPlacementKind::Inline;
  TWrapSide WrapSide = TWrapSide::Both;
  Bytes WrapPolygon;
  int32_t ZOrder = 0;
  // The picture is an eBook's cover: it gets a chapter file of its own when the book is made.
  bool Cover = false;
  TRect FloatRect{kPropNone, kPropNone, kPropNone, kPropNone};

  bool HasProp(int32_t key) const;
  int32_t GetProp(int32_t key) const;
  // A value equal to the key's default is not stored (except for the aspect-ratio lock and
  // the layout-in-cell flag, whose explicit defaults are kept); kPropNone removes the pair.
  void SetProp(int32_t key, int32_t value);
  void SetPropIfMissing(int32_t key, int32_t value);
  void RemoveProp(int32_t key);
  // Stored pairs, key then value, sorted by key.
  const std::vector<int32_t>& Pairs() const { return Pairs_; }
  // Takes pairs as a reader found them: sorted, a repeated key keeps its last value.
  void SetPairs(const std::vector<int32_t>& keyValuePairs);

  bool operator==(const TShapeProps& other) const = default;
  bool Equals(const TShapeProps& other) const { return *this == other; }
  void Assign(const TShapeProps& other) { *this = other; }

  // The shape has its own polygon: at least three vertices and not the default square.
  bool HasWrapPolygon() const;
  std::vector<TPoint> WrapPolygonOrDefault() const;

  bool IsFloating() const { return Placement != TPlacementKind::Inline; }
  // Switches between inline and floating (the caller sets the new placement kind after).
  // To floating, the picture keeps where it stood in its line; to inline, it keeps its
  // visible size as scale percentages of its natural size.
  void SetFloating(TShape& shape, bool floating, const TAnchorLineGeometry& anchor);

  // "{\sp{\sn name}{\sv value}}" for each stored pair whose key has a name, in key order.
  void WriteRtfProps(std::string& out) const;
  // Reads RTF shape-property groups through the installed document loader and takes the
  // first shape's properties. False (and nothing changed) when that does not give a shape.
  bool LoadPicProps(std::string_view rtfGroups);

 private:
  std::vector<int32_t> Pairs_;
};

}  // namespace qlx
