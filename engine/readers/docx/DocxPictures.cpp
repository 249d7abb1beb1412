/*
 * Turns drawings, VML pictures, rules and text boxes into shapes, fields and paragraphs of the
 * document being read. ReadDrawing and VmlPicture take the size from their own kind of markup and
 * pass the image node to PictureShape, which finds the relationship, unpacks the bytes and returns
 * a shape not yet added to Doc. Relationships are looked up in Current, so Current must be the
 * part that holds the node; ReadPictureBullets switches it for that reason. A null shape means
 * there is nothing to insert, either because the picture was refused or because it is external and
 * lives on as a field.
 */
#include "engine/readers/docx/DocxReadState.h"
#include "engine/readers/loader/ReaderSupport.h"

#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/fields/Field.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/shapes/ShapeProps.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qlx {

namespace {

// 126720 twips, or 88 inches. It bounds both signs, so an offset and a size together stay far
// inside 32 bits.
constexpr int32_t kMaxDocxPictureTwips = 31680 * 4;
// Floating pictures in headers and footers lie on a layer of their own.
constexpr uint8_t kDocxHeaderFooterShapeLayer = 3;
// Each picture becomes a file of its own; a package may name one entry many times.
constexpr size_t kMaxDocxPictures = 4096;
// Rules without a colour of their own are drawn grey.
constexpr int32_t kDocxRuleColour = 0x808080;

int32_t DocxEmuToTwips(int64_t emu) {
  // The clamp works on the 64-bit quotient, before the cast, so a huge value ends at the limit
  // instead of wrapping. The division drops any fraction of a twip.
  return static_cast<int32_t>(std::clamp<int64_t>(emu / kEmuPerTwip, -kMaxDocxPictureTwips, kMaxDocxPictureTwips));
}

// Offsets and extents may exceed 32 bits in hostile files; they are read as 64-bit numbers.
std::optional<int64_t> DocxInt64(StringView text) {
  // The largest 64-bit number has 19 digits. A minus sign takes one of the 19 places, and a
  // 19-digit number that is still too large is refused by from_chars below.
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::string ascii;
  for (char16_t unit : text) {
    // Without this test the cast below would cut a wide character to its low byte, and U+0131
    // would pass as the digit 1.
    if (unit > 0x7F) return std::nullopt;
    ascii.push_back(static_cast<char>(unit));
  }
  int64_t value = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  // The whole text must be the number: "12pt", "1.5" and " 7" give nullopt, not the digits that
  // could be read.
  if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
  return value;
}

// A missing attribute and an unreadable one both give 0, which for an extent means that no size
// was given.
int64_t DocxEmuAttr(const TXmlNode& node, std::string_view name) {
  const StringView* value = node.FindAttribute(name);
  return value ? DocxInt64(*value).value_or(0) : 0;
}

// The comparison is exact and a missing attribute is false, so a caller that must tell "absent"
// from "off" has to test the pointer itself first.
bool IsDocxTrue(const StringView* value) { return value && (*value == u"1" || *value == u"true" || *value == u"on"); }

struct TDocxKeywordValue {
  std::string_view Name;
  int32_t Value;
};
// A word outside the table gives nullopt, which lets the caller leave the property unset instead
// of storing a made-up default.
template <size_t N>
std::optional<int32_t> DocxLookup(const TDocxKeywordValue (&table)[N], std::string_view name) {
  for (const TDocxKeywordValue& entry : table)
    if (entry.Name == name) return entry.Value;
  return std::nullopt;
}

// A horizontal rule drawn by a VML shape without a picture: its width in twips or a share
// of the line (tenths of a percent), its height, alignment and fill colour.
std::unique_ptr<TShape> DocxHorizontalRule(TDoc& doc, const TXmlNode& shape, int32_t width, int32_t height) {
  auto rule = std::make_unique<TShape>(&doc);
  TShapeProps& props = rule->Props;
  props.Placement = TPlacementKind::Inline;
  if (width > 0) props.SetProp(ShapeProp::WidthHR, width);
  if (height > 0) props.SetProp(ShapeProp::HeightHR, height);
  // 1000 is the full line, so 500 is half of it. A share that cannot be read also counts as full,
  // and one out of range is pulled to the nearest end: 1500 becomes 1000.
  int32_t percent = 1000;
  if (const StringView* share = shape.FindAttribute("o:hrpct"))
    percent = std::clamp(DocxInt64(*share).value_or(1000), int64_t{0}, int64_t{1000});
  props.SetProp(ShapeProp::PctHR, static_cast<int32_t>(percent));
  const Bytes align = shape.AttributeBytes("o:hralign");
  props.SetProp(ShapeProp::AlignHR, align == "center" ? 1 : align == "right" ? 2 : 0);
  const Bytes fill = shape.AttributeBytes("fillcolor");
  int32_t colour = kDocxRuleColour;
  // Only '#' followed by at least six characters is taken, and just those six are used, so text
  // after the digits does no harm. Colour names and short forms such as "#abc" keep the grey.
  if (fill.size() > 6 && fill[0] == '#') {
    const int32_t given = DocxColor(std::string_view(fill).substr(1, 6));
    if (given != kDocxNoColor) colour = given;
  }
  props.SetProp(ShapeProp::FillColor, colour);
  // The rule is shown through a picture made of its fill colour, so this comes after the colour is
  // set; without that picture the rule is dropped.
  if (!rule->MakeFillColorPicture()) return nullptr;
  return rule;
}

}  // namespace

// The sizes are twips, and 0 or less asks for the picture's own size. With forShape set, an
// external picture only yields null; without it, the link is also written into the current
// paragraph as a field. The caller owns the result and must add it to Doc.
std::unique_ptr<TShape> TDocxReadState::PictureShape(const TXmlNode& node, int32_t widthTwips, int32_t heightTwips,
                                                     bool forShape) {
  // The first attribute present decides, even if its relationship turns out to be missing. A
  // stored blip uses r:embed, a linked one r:link, and VML image data r:id.
  std::optional<String> id = node.Attribute("r:embed");
  if (!id) id = node.Attribute("r:link");
  if (!id) id = node.Attribute("r:id");
  if (!id) return nullptr;
  const std::optional<TDocxRelationship> relationship = Package.Relationship(*Current, *id);
  if (!relationship) return nullptr;
  if (relationship->External) {
    if (!forShape) ExternalPicture(relationship->Target);
    return nullptr;
  }
  // The limit is tested before the entry is unpacked, so once it is reached further pictures cost
  // no inflating.
  if (PicturesMade >= kMaxDocxPictures) return nullptr;
  std::optional<Bytes> bytes = Package.BytesByRelationship(*Current, *id);
  if (!bytes || bytes->size() < 8) return nullptr;
  TPictureKind kind = TPictureKind::None;
  // The kind is judged by the leading bytes, not by the part's name. An EMF carries its signature
  // at offset 40, hence the size test before the comparison.
  if (bytes->starts_with("\x89PNG")) kind = TPictureKind::Png;
  else if (bytes->starts_with("\xFF\xD8")) kind = TPictureKind::Jpeg;
  else if (bytes->size() > 44 && bytes->compare(40, 4, " EMF") == 0) kind = TPictureKind::Metafile;
  else if (bytes->starts_with("\xD7\xCD\xC6\x9A")) kind = TPictureKind::Metafile;
  if (kind == TPictureKind::None) {
    // GIF and BMP pictures are kept as PNG, the form the document stores bitmaps in.
    const TPictureFormat format = DetectPictureFormat(*bytes);
    // Every other format is dropped, as is a GIF or BMP that cannot be converted.
    if (format != TPictureFormat::Gif && format != TPictureFormat::Bmp) return nullptr;
    std::optional<Bytes> png = BitmapPictureToPng(*bytes);
    if (!png) return nullptr;
    *bytes = std::move(*png);
    kind = TPictureKind::Png;
  }
  auto shape = std::make_unique<TShape>(&Doc);
  TDocGraphic& graphic = shape->Graphic();
  if (!graphic.StoreData(*bytes)) return nullptr;
  graphic.SetKind(kind);
  // Counted only once the data is stored, so refused pictures do not use up the limit.
  ++PicturesMade;
  TShapeProps& props = shape->Props;
  // One missing side is enough to discard both, because a single side says nothing about the
  // other. A picture of 100 by 40 pixels becomes 1500 by 600 twips.
  if (widthTwips <= 0 || heightTwips <= 0) {
    // No size given: the picture's own pixels at 15 twips each. One that does not even
    // decode is no picture.
    if (!graphic.Load()) return nullptr;
    const TSize pixels = graphic.NaturalPixelSize();
    widthTwips = PixelsToTwips(pixels.Width);
    heightTwips = PixelsToTwips(pixels.Height);
  }
  // The size asked for is stored as the natural size at 100 percent, so the scale does not show
  // how far the picture was stretched from its pixels.
  props.ScaleX = props.ScaleY = 100;
  props.NaturalWidth = widthTwips;
  props.NaturalHeight = heightTwips;
  return shape;
}

// Takes null so that a PictureShape result can be passed straight in. The shape goes to Doc first,
// because the tag in the paragraph holds its handle.
void TDocxReadState::AppendInlineShape(std::unique_ptr<TShape> shape) {
  if (!shape) return;
  CurPar->AppendTag(TTagKind::InlineObject, Doc.AddShape(std::move(shape)));
}

void TDocxReadState::ExternalPicture(const String& target) {
  // A linked picture stays a link; the linked-picture rules decide whether it is ever read.
  String path = target;
  // Only "%20" is decoded; other escapes stay as written. Each replacement shortens the text by
  // two characters, so the loop ends.
  for (size_t at; (at = path.find(u"%20")) != String::npos;) path.replace(at, 3, u" ");
  const TObjHandle field = StartField(u"INCLUDEPICTURE \"" + path + u"\"");
  // Without a field there must be no result text and no end tag, or the paragraph would close a
  // range that was never opened.
  if (field == kNoObject) return;
  // The result holds one space until the linked-picture rules put the picture there.
  CurPar->AppendText(u" ");
  CurPar->AppendTag(TTagKind::RangeEnd, field);
}

// An inline picture becomes one tag in the text. An anchored one becomes a floating shape with its
// wrapping and position, tied to the text by an empty anchor field. A drawing without a blip, such
// as a chart, inserts nothing, since PictureShape finds no id on the empty node.
void TDocxReadState::ReadDrawing(const TXmlNode& drawing) {
  const TXmlNode& inlineNode = drawing.ChildByName("wp:inline");
  const TXmlNode& anchor = drawing.ChildByName("wp:anchor");
  const TXmlNode& frame = inlineNode.IsEmpty() ? anchor : inlineNode;
  if (frame.IsEmpty()) return;
  const TXmlNode& extent = frame.ChildByName("wp:extent");
  // Negative extents become 0, which makes PictureShape use the picture's own size. An extent of
  // 1828800 EMU is two inches and gives 2880 twips.
  const int32_t width = DocxEmuToTwips(std::max<int64_t>(DocxEmuAttr(extent, "cx"), 0));
  const int32_t height = DocxEmuToTwips(std::max<int64_t>(DocxEmuAttr(extent, "cy"), 0));
  const TXmlNode& blip = frame.Descendant({"a:graphic", "a:graphicData", "pic:pic", "pic:blipFill", "a:blip"});
  // Notes hold no floating pictures.
  if (!inlineNode.IsEmpty() || InNote) {
    AppendInlineShape(PictureShape(blip, width, height, false));
    return;
  }
  // Asked for with forShape set, so that a linked picture writes no field yet; the call below
  // writes it once it is clear that no floating shape can be made.
  std::unique_ptr<TShape> shape = PictureShape(blip, width, height, true);
  if (!shape) {
    AppendInlineShape(PictureShape(blip, width, height, false));  // an external one still becomes its field
    return;
  }
  TShapeProps& props = shape->Props;
  static constexpr std::pair<std::string_view, TPlacementKind> kWraps[] = {
      {"wp:wrapThrough", static_cast<TPlacementKind>(5)}, {"wp:wrapTight", static_cast<TPlacementKind>(4)},
      {"wp:wrapNone", static_cast<TPlacementKind>(3)},    {"wp:wrapSquare", static_cast<TPlacementKind>(2)},
      {"wp:wrapTopAndBottom", static_cast<TPlacementKind>(1)}};
  // Stands when the anchor names no wrapping, and equals the value for wp:wrapSquare. When several
  // wrap elements are present, the table's order decides, not the document's.
  props.Placement = static_cast<TPlacementKind>(2);
  // Pointing at the empty node instead of null lets the reads of wrapText and of the outline below
  // run without a test.
  const TXmlNode* wrapNode = &TXmlNode::Empty();
  for (const auto& [name, kind] : kWraps)
    if (const TXmlNode& found = anchor.ChildByName(name); !found.IsEmpty()) {
      props.Placement = kind;
      wrapNode = &found;
      break;
    }
  const Bytes wrapText = wrapNode->AttributeBytes("wrapText");
  props.WrapSide = static_cast<TWrapSide>(wrapText == "left" ? 1 : wrapText == "right" ? 2 : wrapText == "largest" ? 3 : 0);
  const auto offset = [&](const TXmlNode& position) -> std::optional<int32_t> {
    // An aligned position has no offset of its own; its keyword is stored further down as PosH or
    // PosV.
    if (!position.ChildByName("wp:align").IsEmpty()) return 0;
    const auto value = DocxInt64(position.ChildByName("wp:posOffset").Text);
    return value ? std::optional<int32_t>(DocxEmuToTwips(*value)) : std::nullopt;
  };
  const TXmlNode& positionH = anchor.ChildByName("wp:positionH");
  const TXmlNode& positionV = anchor.ChildByName("wp:positionV");
  const int32_t leftTwips = offset(positionH).value_or(0);
  const int32_t topTwips = offset(positionV).value_or(0);
  const auto clampTwips = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, -kMaxDocxPictureTwips, kMaxDocxPictureTwips));
  };
  // The far edges are added in 64 bits and then clamped. With a left edge at 126000 and a width of
  // 2880, the sum of 128880 is held at 126720.
  props.FloatRect = TRect{leftTwips, topTwips, clampTwips(static_cast<int64_t>(leftTwips) + width),
                          clampTwips(static_cast<int64_t>(topTwips) + height)};
  if (const auto z = DocxInt(anchor, "relativeHeight")) props.ZOrder = std::max(*z, 0);
  props.SetProp(ShapeProp::ShapeType, kPictureFrameShapeType);
  // A wrap outline of the picture's own (an edited one; the unedited outline is the frame).
  const TXmlNode& outline = wrapNode->ChildByName("wp:wrapPolygon");
  if (IsDocxTrue(outline.FindAttribute("edited"))) {
    const auto point = [](const TXmlNode& node) {
      return TPoint{DocxInt(node, "x").value_or(0), DocxInt(node, "y").value_or(0)};
    };
    // With start (0,0) and lines to (0,9), (9,9), (9,0) and (0,0), the four line ends are the
    // outline. Were the last one missing, the start would be put in front of the other three.
    const TPoint first = point(outline.ChildByName("wp:start"));
    std::vector<TPoint> points;
    for (const auto& child : outline.Children)
      if (child->Name == "wp:lineTo" && points.size() < static_cast<size_t>(kMaxWrapPolygonVertices))
        points.push_back(point(*child));
    // A closed outline ends where it starts; the start is then its last point.
    if (points.empty() || points.back().X != first.X || points.back().Y != first.Y) points.insert(points.begin(), first);
    // Fewer than three points enclose no area. The start may add one point beyond a full list, and
    // the outline is then left out whole instead of being cut.
    if (points.size() >= 3 && points.size() <= static_cast<size_t>(kMaxWrapPolygonVertices))
      props.WrapPolygon = WrapPolygonToBytes(points);
  }
  // Absent attributes leave the shape's defaults alone: behindDoc is stored only when true, while
  // layoutInCell and the aspect lock are stored as 0 too when the file says so.
  if (IsDocxTrue(anchor.FindAttribute("behindDoc"))) props.SetProp(ShapeProp::BehindDocument, 1);
  if (const StringView* inCell = anchor.FindAttribute("layoutInCell"))
    props.SetProp(ShapeProp::LayoutInCell, IsDocxTrue(inCell) ? 1 : 0);
  static constexpr TDocxKeywordValue kAlignH[] = {
      {"left", 1}, {"center", 2}, {"right", 3}, {"inside", 4}, {"outside", 5}};
  static constexpr TDocxKeywordValue kAlignV[] = {
      {"top", 1}, {"center", 2}, {"bottom", 3}, {"inside", 4}, {"outside", 5}};
  static constexpr TDocxKeywordValue kRelH[] = {
      {"margin", 0}, {"page", 1}, {"column", 2}, {"character", 3}, {"leftMargin", 4}, {"rightMargin", 5},
      {"insideMargin", 6}, {"outsideMargin", 7}};
  static constexpr TDocxKeywordValue kRelV[] = {
      {"margin", 0}, {"page", 1}, {"paragraph", 2}, {"line", 3}, {"topMargin", 4}, {"bottomMargin", 5},
      {"insideMargin", 6}, {"outsideMargin", 7}};
  // The alignment is the text of a child element, while the reference frame is an attribute of the
  // position itself. Words unknown to the tables leave the property unset.
  if (const auto v = DocxLookup(kAlignH, platform::Utf16ToUtf8(positionH.ChildByName("wp:align").Text)))
    props.SetProp(ShapeProp::PosH, *v);
  if (const auto v = DocxLookup(kRelH, positionH.AttributeBytes("relativeFrom"))) props.SetProp(ShapeProp::PosRelH, *v);
  if (const auto v = DocxLookup(kAlignV, platform::Utf16ToUtf8(positionV.ChildByName("wp:align").Text)))
    props.SetProp(ShapeProp::PosV, *v);
  if (const auto v = DocxLookup(kRelV, positionV.AttributeBytes("relativeFrom"))) props.SetProp(ShapeProp::PosRelV, *v);
  static constexpr std::pair<std::string_view, int32_t> kDistances[] = {{"distL", ShapeProp::WrapDistLeft},
                                                                        {"distT", ShapeProp::WrapDistTop},
                                                                        {"distR", ShapeProp::WrapDistRight},
                                                                        {"distB", ShapeProp::WrapDistBottom}};
  // Unlike the sizes, these distances stay in EMU, so 114300 is stored as it is; only negative or
  // oversized values are pulled into range.
  for (const auto& [attribute, key] : kDistances)
    if (anchor.FindAttribute(attribute))
      props.SetProp(key, static_cast<int32_t>(std::clamp<int64_t>(DocxEmuAttr(anchor, attribute), 0, 0x7FFFFFFF)));
  const TXmlNode& locks = frame.Descendant({"wp:cNvGraphicFramePr", "a:graphicFrameLocks"});
  if (const StringView* lock = locks.FindAttribute("noChangeAspect"))
    props.SetProp(ShapeProp::LockAspectRatio, IsDocxTrue(lock) ? 1 : 0);
  // Has to happen before the next line, which moves the shape away.
  if (InHeaderFooter) shape->Layer = kDocxHeaderFooterShapeLayer;
  // The order matters: the anchor field needs the shape's handle, and the tags need the field's.
  // Nothing lies between the two tags, so the field marks a place and holds no text.
  const TObjHandle handle = Doc.AddShape(std::move(shape));
  auto anchorField = NewField(TRangeKind::ShapeAnchor);
  anchorField->Shape = handle;
  const TObjHandle field = Doc.AddRangeObject(std::move(anchorField));
  CurPar->AppendTag(TTagKind::RangeBegin, field);
  CurPar->AppendTag(TTagKind::RangeEnd, field);
}

// Reads the size from the style text, then returns either the picture or, when there is no image,
// a horizontal rule. Bullets take pictures only. The caller adds the result to Doc.
std::unique_ptr<TShape> TDocxReadState::VmlPicture(const TXmlNode& pict, bool asBullet) {
  const TXmlNode& shape = pict.ChildByEitherName("v:shape", "v:rect");
  const TXmlNode& image = shape.ChildByName("v:imagedata");
  const bool rule = image.IsEmpty() && shape.AttributeBytes("o:hr") == "t";
  if (image.IsEmpty() && (!rule || asBullet)) return nullptr;
  // "width:72pt;height:1in": points or inches.
  int32_t width = 0, height = 0;
  const Bytes style = shape.AttributeBytes("style");
  size_t start = 0;
  // The test includes the end so that the last item is read without a closing ';'. An empty style
  // gives one empty item, which is skipped, and the loop ends.
  while (start <= style.size()) {
    const size_t end = std::min(style.find(';', start), style.size());
    const Bytes item = style.substr(start, end - start);
    start = end + 1;
    const size_t colon = item.find(':');
    if (colon == Bytes::npos || item.find(':', colon + 1) != Bytes::npos) continue;
    const Bytes name = item.substr(0, colon);
    const Bytes value = item.substr(colon + 1);
    // The last two characters are the unit, so a value must be longer than that: "72pt" leaves
    // "72".
    if (value.size() <= 2 || (name != "width" && name != "height")) continue;
    double number = 0;
    const Bytes digits = value.substr(0, value.size() - 2);
    const auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars also accepts "inf" and "nan". A NaN would pass through the clamps below, and its
    // cast to an integer would be undefined.
    if (error != std::errc() || ptr != digits.data() + digits.size() || !std::isfinite(number)) continue;
    // "1.5in" gives 2160 twips and "72pt" gives 1440.
    const double twips = number * (value.ends_with("in") ? 1440.0 : 20.0);
    const auto rounded = static_cast<int32_t>(std::clamp<double>(std::nearbyint(std::clamp(twips, -1e9, 1e9)),
                                                                 -kMaxDocxPictureTwips, kMaxDocxPictureTwips));
    (name == "width" ? width : height) = rounded;
  }
  if (rule) return DocxHorizontalRule(Doc, shape, width, height);
  // A bullet is a picture of the package; a linked one has no place in the list table.
  return PictureShape(image, width, height, asBullet);
}

void TDocxReadState::ReadPictureBullets() {
  if (!NumberingPart) return;
  const TDocxPart* saved = Current;
  // Bullet pictures are named by the numbering part's own relationships, and the same id in
  // another part may mean another picture. The loop must not return early, because Current is put
  // back only after it.
  Current = NumberingPart;
  for (const auto& child : NumberingPart->Tree().Children) {
    if (child->Name != "w:numPicBullet") continue;
    const String id = child->Attribute("w:numPicBulletId").value_or(String());
    const TXmlNode& pict = child->ChildByName("w:pict");
    // A later bullet replaces an earlier one of the same id only if it yields a shape; one that
    // fails leaves the earlier one in place.
    if (id.empty() || pict.IsEmpty()) continue;
    // The last bullet of an id is the one that counts.
    if (std::unique_ptr<TShape> shape = VmlPicture(pict, true)) PictureBullets[id] = Doc.AddShape(std::move(shape));
  }
  Current = saved;
}

// A text box is taken from the fallback, where its paragraphs lie at a fixed VML path. Once such a
// box is found the choice is not read, even if ReadTextBox then skips it, so the content cannot
// appear twice.
void TDocxReadState::ReadAlternateContent(const TXmlNode& node) {
  const TXmlNode& fallback = node.ChildByName("mc:Fallback");
  const TXmlNode& box = fallback.Descendant({"w:pict", "v:shape", "v:textbox", "w:txbxContent"});
  if (!box.IsEmpty()) {
    ReadTextBox(box);
    return;
  }
  // Otherwise the choice holds the content the run shows (a drawing or a picture).
  const TXmlNode& choice = node.ChildByName("mc:Choice");
  const TXmlNode& source = choice.IsEmpty() ? fallback : choice;
  for (const auto& child : source.Children) ReadRunChild(*child);
}

// Boxes inside another box, in notes, in headers and footers or met while Side is set are skipped
// whole.
void TDocxReadState::ReadTextBox(const TXmlNode& txbxContent) {
  // The box's paragraphs join the text where the box is anchored: the first continues the
  // anchor paragraph, the others follow it, and the anchor's remaining runs go on in a new
  // paragraph with the first box paragraph's format.
  if (InTextBox || Side || InNote || InHeaderFooter) return;
  std::vector<const TXmlNode*> paragraphs;
  for (const auto& child : txbxContent.Children)
    if (child->Name == "w:p") paragraphs.push_back(child);
  if (paragraphs.empty()) return;
  InTextBox = true;
  // Remembers how many fields were open before the box. If two were open then and three are now,
  // only the third is closed below.
  const size_t openFields = Fields.size();
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    const TXmlNode& paragraph = *paragraphs[i];
    // The first one restates the anchor paragraph's format as its own.
    StartParagraphFormat(paragraph.ChildByName("w:pPr"), i > 0);
    ReadChildren(paragraph);
    // The paragraph mark would otherwise carry the format of the box's last run.
    MakeCharFormatUndefined(RunFmt);
    EmitRunFormat();
    AppendSpecial(SpecialChar::ParagraphMark);
    NewParagraph();
  }
  // Fields left open in the box are ended here, innermost first, so that none reaches into the
  // text after it. Entries without a field object are only removed.
  while (Fields.size() > openFields) {
    if (Fields.back().Field != kNoObject) EndField(Fields.back().Field, Fields.back().ResultPar, Fields.back().ResultLength);
    Fields.pop_back();
  }
  InTextBox = false;
  StartParagraphFormat(paragraphs.front()->ChildByName("w:pPr"), true);
}

}  // namespace qlx
