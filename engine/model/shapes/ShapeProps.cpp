/*
 * Keeps a shape's properties as a flat list of key and value pairs sorted by key, and converts
 * them to and from text, bytes and RTF. The kNamed table ties RTF names to keys and supplies the
 * value read when a pair is absent. Lookups by key go through the binary search in PairIndex, so
 * code that changes Pairs_ must keep the order. SetFloating carries a shape's visible size between
 * scale percentages and the floating rectangle, and LoadPicProps reads properties by loading a
 * scratch document.
 */
#include "engine/model/shapes/ShapeProps.h"

#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/Shape.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace qlx {

namespace {

// The third field is what GetProp returns for an absent pair, and kPropNone there means the
// property has no default. Changing a default also changes which values SetProp drops, and so the
// meaning of pairs left out earlier. Both lookups scan the whole table, so they do not depend on
// the order of its rows.
constexpr std::array<TShapePropName, 24> kNamed{{
    {"alignHR", ShapeProp::AlignHR, 0},
    {"dxHeightHR", ShapeProp::HeightHR, kPropNone},
    {"dxWidthHR", ShapeProp::WidthHR, kPropNone},
    {"dxWrapDistLeft", ShapeProp::WrapDistLeft, 114305},
    {"dxWrapDistRight", ShapeProp::WrapDistRight, 114305},
    {"dyWrapDistBottom", ShapeProp::WrapDistBottom, 0},
    {"dyWrapDistTop", ShapeProp::WrapDistTop, 0},
    {"fBehindDocument", ShapeProp::BehindDocument, 0},
    {"fFilled", ShapeProp::Filled, kPropNone},
    {"fHorizRule", ShapeProp::HorizRule, kPropNone},
    {"fillColor", ShapeProp::FillColor, 0xFFFFFF},
    {"fLayoutInCell", ShapeProp::LayoutInCell, 1},
    {"fLine", ShapeProp::Line, kPropNone},
    {"fLockAspectRatio", ShapeProp::LockAspectRatio, 0},
    {"fNoshadeHR", ShapeProp::NoShadeHR, kPropNone},
    {"fStandardHR", ShapeProp::StandardHR, kPropNone},
    {"pctHR", ShapeProp::PctHR, kPropNone},
    {"pib", ShapeProp::Pib, kPropNone},
    {"posh", ShapeProp::PosH, 0},
    {"posrelh", ShapeProp::PosRelH, 2},
    {"posrelv", ShapeProp::PosRelV, 2},
    {"posv", ShapeProp::PosV, 0},
    {"pWrapPolygonVertices", ShapeProp::WrapPolygonVertices, kPropNone},
    {"shapeType", ShapeProp::ShapeType, kPropNone},
}};

const TShapePropName* FindByKey(int32_t key) {
  for (const auto& p : kNamed)
    if (p.Key == key) return &p;
  return nullptr;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Pairs stay sorted by key; the position of `key`, or where it would go.
std::size_t PairIndex(const std::vector<int32_t>& pairs, int32_t key) {
  // Positions count pairs, not elements, so callers double the result. With keys 5, 9 and 12, a
  // search for 9 tries pair 1, then pair 0, and returns 1; a search for 20 returns 3, one past the
  // last pair, which is why callers check the bound before comparing keys.
  std::size_t lo = 0;
  std::size_t hi = pairs.size() / 2;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (pairs[mid * 2] < key)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// Truncates toward zero, unlike a rounding division: 1501 * 50 / 100 gives 750. A zero divisor
// yields 0, and results beyond 32 bits are clamped.
int32_t MulDivChecked(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  const int64_t r = a * b / c;
  return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN + 1, INT32_MAX));
}

}  // namespace

std::span<const TShapePropName> NamedShapeProps() { return kNamed; }

int32_t ShapePropKeyOfName(std::string_view name) {
  for (const auto& p : kNamed)
    if (name == p.Name) return p.Key;
  return -1;
}

const char* ShapePropNameOfKey(int32_t key) {
  const TShapePropName* p = FindByKey(key);
  return p ? p->Name : nullptr;
}

int32_t ShapePropDefault(int32_t key) {
  const TShapePropName* p = FindByKey(key);
  return p ? p->Default : kPropNone;
}

std::optional<int32_t> ParseShapePropValue(std::string_view text) {
  text = TrimBlanks(text);
  bool negative = false;
  // The sign is taken off by hand because the unsigned from_chars accepts none; a second sign, as
  // in "--5", therefore fails below.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // Rejects empty text, a lone sign, numbers too large for 64 bits and anything left after the
  // digits, such as "12x".
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Unsigned values up to 0xFFFFFFFF are accepted as their 32-bit pattern (colours).
  if (negative ? magnitude > 0x80000000ull : magnitude > 0xFFFFFFFFull) return std::nullopt;
  // Negating as unsigned keeps -2147483648 well defined, where negating a signed value would
  // overflow. Without a sign, 4294967295 becomes the pattern of -1.
  const uint32_t bits = negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(magnitude))
                                 : static_cast<uint32_t>(magnitude);
  return static_cast<int32_t>(bits);
}

std::string FormatShapePropValue(int32_t value) { return std::to_string(value); }

std::optional<std::vector<TPoint>> ParseWrapPolygonVertices(std::string_view text) {
  text = TrimBlanks(text);
  // Cuts the next field off the front of text. Once the text is used up it returns empty fields,
  // which fail to parse, so a list shorter than its count is refused.
  const auto nextField = [&text]() -> std::string_view {
    const auto semi = text.find(';');
    const std::string_view field = text.substr(0, semi);
    text = semi == std::string_view::npos ? std::string_view() : text.substr(semi + 1);
    return TrimBlanks(field);
  };
  const auto elementSize = ParseShapePropValue(nextField());
  const auto count = ParseShapePropValue(nextField());
  // The count is checked before the reserve, so a huge or negative number in the text cannot drive
  // the allocation.
  if (!elementSize || !count || *count < 0 || *count > kMaxWrapPolygonVertices) return std::nullopt;
  std::vector<TPoint> points;
  points.reserve(static_cast<std::size_t>(*count));
  for (int32_t i = 0; i < *count; ++i) {
    std::string_view v = nextField();
    // The length test comes first: it keeps front and back off an empty view and the subtraction
    // below from wrapping round.
    if (v.size() < 2 || v.front() != '(' || v.back() != ')') return std::nullopt;
    v = v.substr(1, v.size() - 2);
    const auto comma = v.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto x = ParseShapePropValue(v.substr(0, comma));
    const auto y = ParseShapePropValue(v.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    points.push_back({*x, *y});
  }
  // More vertices than the count announced make the whole value invalid, though one closing
  // semicolon is accepted.
  if (!TrimBlanks(text).empty()) return std::nullopt;
  return points;
}

std::string FormatWrapPolygonVertices(const std::vector<TPoint>& points) {
  // The points (0,0) and (5,-3) give "8;2;(0,0);(5,-3)", which ParseWrapPolygonVertices reads back
  // to the same points.
  std::string out = "8;" + std::to_string(points.size());
  for (const TPoint& p : points) out += ";(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
  return out;
}

Bytes WrapPolygonToBytes(const std::vector<TPoint>& points) {
  Bytes out;
  out.reserve(points.size() * 8);
  // Writes the low byte first whatever the machine's byte order: 258 becomes 2, 1, 0, 0. A point
  // takes 8 bytes, X before Y, and WrapPolygonFromBytes relies on that layout.
  const auto put = [&out](int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  };
  for (const TPoint& p : points) {
    put(p.X);
    put(p.Y);
  }
  return out;
}

std::vector<TPoint> WrapPolygonFromBytes(const Bytes& bytes) {
  const auto get = [&bytes](std::size_t at) {
    uint32_t v = 0;
    // The cast to uint8_t stops a byte of 0x80 or more from spreading its sign into the higher
    // bits.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return static_cast<int32_t>(v);
  };
  std::vector<TPoint> points;
  // A tail shorter than 8 bytes is ignored.
  for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) points.push_back({get(at), get(at + 4)});
  return points;
}

const std::vector<TPoint>& DefaultWrapPolygon() {
  // The starting corner and direction matter, because HasWrapPolygon compares bytes: the same
  // square listed from another corner would count as the shape's own polygon.
  static const std::vector<TPoint> square{
      {kWrapPolygonRange, 0}, {kWrapPolygonRange, kWrapPolygonRange}, {0, kWrapPolygonRange}, {0, 0}};
  return square;
}

// --- pairs ---

bool TShapeProps::HasProp(int32_t key) const {
  const std::size_t i = PairIndex(Pairs_, key);
  return i * 2 < Pairs_.size() && Pairs_[i * 2] == key;
}

int32_t TShapeProps::GetProp(int32_t key) const {
  const std::size_t i = PairIndex(Pairs_, key);
  if (i * 2 < Pairs_.size() && Pairs_[i * 2] == key) return Pairs_[i * 2 + 1];
  return ShapePropDefault(key);
}

void TShapeProps::SetProp(int32_t key, int32_t value) {
  // The aspect-ratio lock and layout-in-cell are kept even at their default, because a
  // stored value says the file chose it, which the writers pass on.
  if (value == ShapePropDefault(key) && key != ShapeProp::LockAspectRatio && key != ShapeProp::LayoutInCell)
    value = kPropNone;
  // Storing kPropNone or a dropped default removes the pair, so SetProp(PosRelH, 2) leaves HasProp
  // false while GetProp still returns 2.
  if (value == kPropNone) {
    RemoveProp(key);
    return;
  }
  const std::size_t i = PairIndex(Pairs_, key);
  if (i * 2 < Pairs_.size() && Pairs_[i * 2] == key) {
    Pairs_[i * 2 + 1] = value;
    return;
  }
  const auto at = Pairs_.begin() + static_cast<std::ptrdiff_t>(i * 2);
  Pairs_.insert(at, {key, value});
}

void TShapeProps::SetPropIfMissing(int32_t key, int32_t value) {
  if (!HasProp(key)) SetProp(key, value);
}

void TShapeProps::RemoveProp(int32_t key) {
  const std::size_t i = PairIndex(Pairs_, key);
  if (i * 2 < Pairs_.size() && Pairs_[i * 2] == key) {
    const auto at = Pairs_.begin() + static_cast<std::ptrdiff_t>(i * 2);
    Pairs_.erase(at, at + 2);
  }
}

void TShapeProps::SetPairs(const std::vector<int32_t>& keyValuePairs) {
  Pairs_.clear();
  // The input may be in any order: pairs are inserted at their sorted place, a later duplicate
  // replaces an earlier one, and kPropNone removes it. An odd last element is ignored. Unlike
  // SetProp, values equal to their default are kept.
  for (std::size_t i = 0; i + 1 < keyValuePairs.size(); i += 2) {
    const int32_t key = keyValuePairs[i];
    const int32_t value = keyValuePairs[i + 1];
    if (value == kPropNone) {
      RemoveProp(key);
      continue;
    }
    const std::size_t at = PairIndex(Pairs_, key);
    if (at * 2 < Pairs_.size() && Pairs_[at * 2] == key)
      Pairs_[at * 2 + 1] = value;
    else
      Pairs_.insert(Pairs_.begin() + static_cast<std::ptrdiff_t>(at * 2), {key, value});
  }
}

bool TShapeProps::HasWrapPolygon() const {
  // 24 bytes are three points, the fewest that enclose an area.
  if (WrapPolygon.size() < 24) return false;
  return WrapPolygon != WrapPolygonToBytes(DefaultWrapPolygon());
}

std::vector<TPoint> TShapeProps::WrapPolygonOrDefault() const {
  if (!HasWrapPolygon() || WrapPolygon.size() / 8 > static_cast<std::size_t>(kMaxWrapPolygonVertices))
    return DefaultWrapPolygon();
  return WrapPolygonFromBytes(WrapPolygon);
}

// --- inline and floating ---

void TShapeProps::SetFloating(TShape& shape, bool floating, const TAnchorLineGeometry& anchor) {
  // Nothing is converted when the state already matches. The scale and the picture are read from
  // shape while the sizes come from this object, so shape must be the owner of these properties.
  if (floating == IsFloating()) return;
  if (floating) {
    SetProp(ShapeProp::ShapeType, kPictureFrameShapeType);
    int32_t scaleX = 100;
    int32_t scaleY = 100;
    shape.GetScale(scaleX, scaleY);
    const int32_t width = MulDivChecked(NaturalWidth, scaleX, 100);
    const int32_t height = MulDivChecked(NaturalHeight, scaleY, 100);
    // Relative to the paragraph, with the picture's bottom on the baseline it stood on.
    const auto clamped = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN + 1, INT32_MAX)); };
    FloatRect.Left = anchor.CharX;
    // The top may be negative, above the paragraph. A 3000 x 1500 picture at 50% is 1500 x 750;
    // with the baseline at 900 it spans 150 to 900.
    FloatRect.Top = clamped(int64_t{anchor.BaselineOffset} - height);
    FloatRect.Right = clamped(int64_t{FloatRect.Left} + width);
    FloatRect.Bottom = clamped(int64_t{FloatRect.Top} + height);
    // Paragraph alignments 1 and 2 become positions 2 and 3, others 0. A position already stored
    // wins.
    if (!HasProp(ShapeProp::PosH)) SetProp(ShapeProp::PosH, anchor.ParAlignment == 1 ? 2 : anchor.ParAlignment == 2 ? 3 : 0);
    SetPropIfMissing(ShapeProp::PosV, 0);
    SetPropIfMissing(ShapeProp::PosRelH, 2);
    SetPropIfMissing(ShapeProp::PosRelV, 2);
    SetPropIfMissing(ShapeProp::LayoutInCell, 1);
    // Cleared only after GetScale has read it; the fitted scale now lives on in the size of the
    // floating rectangle.
    AutoFit = false;
    return;
  }
  // The lock on the aspect ratio survives the change to inline, as do pairs whose keys are not in
  // the table.
  for (const auto& p : kNamed)
    if (p.Key != ShapeProp::LockAspectRatio) RemoveProp(p.Key);
  const TSize pixels = shape.Graphic().NaturalPixelSize();
  // 15 twips per pixel is 1440 / 96. The minimum of one pixel keeps the divisors below from being
  // zero.
  NaturalWidth = std::max(1, pixels.Width) * 15;
  NaturalHeight = std::max(1, pixels.Height) * 15;
  // The visible size is kept: the floating rectangle becomes scale percentages. An
  // undefined rectangle (a shape never placed) keeps the natural size.
  const bool defined = FloatRect.Left != kPropNone && FloatRect.Right != kPropNone &&
                       FloatRect.Top != kPropNone && FloatRect.Bottom != kPropNone;
  if (defined) {
    // A 200 pixel wide picture is 3000 twips, so a rectangle 1500 wide gives 50%. Even an empty
    // rectangle leaves at least 1%.
    ScaleX = std::max(1, MulDivChecked(int64_t{FloatRect.Right} - FloatRect.Left, 100, NaturalWidth));
    ScaleY = std::max(1, MulDivChecked(int64_t{FloatRect.Bottom} - FloatRect.Top, 100, NaturalHeight));
  }
  // Reset last, since the scales above are computed from it.
  FloatRect = TRect{kPropNone, kPropNone, kPropNone, kPropNone};
}

// --- RTF text ---

void TShapeProps::WriteRtfProps(std::string& out) const {
  // Pairs go out in key order, and keys without a name are skipped because RTF identifies a
  // property by its name.
  for (std::size_t i = 0; i + 1 < Pairs_.size(); i += 2) {
    const char* name = ShapePropNameOfKey(Pairs_[i]);
    if (!name) continue;
    out += "{\\sp{\\sn ";
    out += name;
    out += "}{\\sv ";
    out += FormatShapePropValue(Pairs_[i + 1]);
    out += "}}";
  }
}

bool TShapeProps::LoadPicProps(std::string_view rtfGroups) {
  // The groups are wrapped in the smallest document holding one picture; the three closing braces
  // added below end the property group, the picture and the document.
  std::string text = "{\\rtf1\\ansi{\\pict{\\*\\picprop";
  text.append(rtfGroups);
  text += "}}}";
  auto scratch = NewDoc();
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (!scratch->LoadDocument(options)) return false;
  const TShape* first = scratch->FirstShape();
  if (!first) return false;
  // Runs only after a successful load, so on failure these properties stay unchanged, and while
  // scratch is alive, because it owns the shape.
  Assign(first->Props);
  return true;
}

}  // namespace qlx
