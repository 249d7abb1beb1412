#include "engine/writers/rtf/RtfPictureWriter.h"

#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/shapes/ShapeProps.h"
#include "engine/writers/rtf/RtfWriter.h"
#include "engine/writers/rtf/RtfWriterState.h"

#include <charconv>

namespace qlx {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendWord(std::string& out, std::string_view word, int64_t value) {
  out += '\\';
  out += word;
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Twips as hundredths of a millimetre, the unit of \picw and \pich.
int64_t TwipsToHmm(int32_t twips) { return (int64_t{twips} * 2540 + 720) / 1440; }

void AppendProp(std::string& out, std::string_view name, std::string_view value) {
  out += "{\\sp{\\sn ";
  out += name;
  out += "}{\\sv ";
  out += value;
  out += "}}";
}

// The named properties in key order, with the picture ("pib") and the wrap polygon put in
// at their keys' places, so that the output order never depends on how the shape was made.
void AppendShapeProps(std::string& out, const TShape& shape) {
  const TShapeProps& props = shape.Props;
  const std::string picture = RtfPictureGroup(shape, false);
  std::string polygon;
  if (props.HasWrapPolygon()) {
    // Writers close the polygon by repeating its first vertex; the reader drops it again.
    std::vector<TPoint> points = WrapPolygonFromBytes(props.WrapPolygon);
    points.push_back(points.front());
    polygon = FormatWrapPolygonVertices(points);
  }
  bool pictureDone = picture.empty();
  bool polygonDone = polygon.empty();
  const auto flushBefore = [&](int32_t key) {
    if (!pictureDone && key > ShapeProp::Pib) {
      AppendProp(out, "pib", picture);
      pictureDone = true;
    }
    if (!polygonDone && key > ShapeProp::WrapPolygonVertices) {
      AppendProp(out, "pWrapPolygonVertices", polygon);
      polygonDone = true;
    }
  };
  const std::vector<int32_t>& pairs = props.Pairs();
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const int32_t key = pairs[i];
    if (key == ShapeProp::Pib || key == ShapeProp::WrapPolygonVertices) continue;
    const char* name = ShapePropNameOfKey(key);
    if (!name) continue;
    flushBefore(key);
    AppendProp(out, name, FormatShapePropValue(pairs[i + 1]));
  }
  flushBefore(INT32_MAX);
}

class TShapeRtfPictureWriter final : public IRtfPictureWriter {
 public:
  void WriteInlinePicture(TRtfWriter& writer, int32_t handle) override {
    const TShape* shape = writer.Doc.ShapeOf(handle);
    if (!shape) return;
    // Readers pass over a bare picture in a SHAPE field's result (it repeats the field's
    // drawing object); there the picture goes out as that drawing object, which reads back
    // as an inline picture.
    if (writer.InnermostOpenFieldIs(static_cast<uint8_t>(TFieldType::Shape))) {
      if (!RtfPictureGroup(*shape, false).empty()) writer.Literal(RtfShapeGroup(*shape, false));
      return;
    }
    const std::string group = RtfPictureGroup(*shape, true);
    if (!group.empty()) writer.Literal(group);
  }

  void WriteShape(TRtfWriter& writer, int32_t handle, int32_t anchorPar) override {
    const TShape* shape = writer.Doc.ShapeOf(handle);
    if (!shape) return;
    writer.Literal(RtfShapeGroup(*shape, InHeaderFooter(writer.Doc, *shape, anchorPar)));
  }

  void WriteAllShapes(TRtfWriter& writer) override {
    for (const TShape* shape : writer.Doc.ShapesInOrder()) {
      if (!shape->Props.IsFloating()) continue;
      int32_t anchorPar = -1;
      if (const TField* anchor = writer.Doc.RangeObjectOf(shape->AnchorField)) anchorPar = anchor->Range.Start.Par;
      writer.Literal(RtfShapeGroup(*shape, InHeaderFooter(writer.Doc, *shape, anchorPar)));
    }
  }

 private:
  static bool InHeaderFooter(const TDoc& doc, const TShape& shape, int32_t anchorPar) {
    if (shape.Layer == 3) return true;
    return anchorPar >= 0 && anchorPar < doc.ParagraphCount() &&
           doc.GetStoryOfParagraph(anchorPar) == TStory::HeadersFooters;
  }
};

}  // namespace

bool TRtfWriter::InnermostOpenFieldIs(uint8_t type) const {
  for (auto it = OpenObjects.rbegin(); it != OpenObjects.rend(); ++it)
    if (it->Object && it->Object->Kind == TRangeKind::Field) return it->Object->Type == type;
  return false;
}

void InstallShapeRtfPictureWriter() {
  static TShapeRtfPictureWriter writer;
  InstallRtfPictureWriter(&writer);
}

std::string RtfPictureGroup(const TShape& shape, bool withPictureProps) {
  const TDocGraphic& graphic = shape.Graphic();
  if (!graphic.HasData() || graphic.Kind() == TPictureKind::None) return {};
  const std::optional<Bytes> bytes = graphic.ReadStoredBytes();
  if (!bytes || bytes->empty()) return {};
  const TShapeProps& props = shape.Props;
  std::string out = "{\\pict";
  if (withPictureProps && !props.Pairs().empty()) {
    out += "{\\*\\picprop ";
    props.WriteRtfProps(out);
    out += "}";
  }
  switch (graphic.Kind()) {
    case TPictureKind::Png: out += "\\pngblip"; break;
    case TPictureKind::Jpeg: out += "\\jpegblip"; break;
    default:
      // Metafiles go out as they are stored: enhanced ones as such, Windows ones in
      // mapping mode 8 (anisotropic), as their frame decides their size.
      out += DetectPictureFormat(*bytes) == TPictureFormat::Emf ? "\\emfblip" : "\\wmetafile8";
      break;
  }
  AppendWord(out, "picw", TwipsToHmm(props.NaturalWidth));
  AppendWord(out, "pich", TwipsToHmm(props.NaturalHeight));
  AppendWord(out, "picwgoal", props.NaturalWidth);
  AppendWord(out, "pichgoal", props.NaturalHeight);
  const TRect& crop = shape.Crop;
  if (crop.Left) AppendWord(out, "piccropl", crop.Left);
  if (crop.Top) AppendWord(out, "piccropt", crop.Top);
  if (crop.Right) AppendWord(out, "piccropr", crop.Right);
  if (crop.Bottom) AppendWord(out, "piccropb", crop.Bottom);
  if (props.AutoFit) {
    AppendWord(out, "picscalex", props.FitScale);
    AppendWord(out, "picscaley", props.FitScale);
    out += "\\zoomtofitpage";
  } else {
    if (props.ScaleX != 100) AppendWord(out, "picscalex", props.ScaleX);
    if (props.ScaleY != 100) AppendWord(out, "picscaley", props.ScaleY);
  }
  out += ' ';
  out.reserve(out.size() + bytes->size() * 2 + 1);
  for (const char b : *bytes) {
    const auto v = static_cast<uint8_t>(b);
    out += kHexDigits[v >> 4];
    out += kHexDigits[v & 0xF];
  }
  out += '}';
  return out;
}

std::string RtfShapeGroup(const TShape& shape, bool inHeaderFooter) {
  const TShapeProps& props = shape.Props;
  std::string out = "{\\shp{\\*\\shpinst";
  const TRect& r = props.FloatRect;
  if (r.Left != kPropNone) AppendWord(out, "shpleft", r.Left);
  if (r.Top != kPropNone) AppendWord(out, "shptop", r.Top);
  if (r.Right != kPropNone) AppendWord(out, "shpright", r.Right);
  if (r.Bottom != kPropNone) AppendWord(out, "shpbottom", r.Bottom);
  // The page rectangle goes out whenever a file gave one, also for shapes placed relative
  // to the page, so that it comes back as it was read.
  const TRect& page = shape.PageRect;
  if (page.Left != kPropNone) AppendWord(out, "shpleftpg", page.Left);
  if (page.Right != kPropNone) AppendWord(out, "shprightpg", page.Right);
  if (page.Top != kPropNone) AppendWord(out, "shptoppg", page.Top);
  if (page.Bottom != kPropNone) AppendWord(out, "shpbottompg", page.Bottom);
  AppendWord(out, "shpfhdr", inHeaderFooter ? 1 : 0);
  AppendWord(out, "shpwr", static_cast<int32_t>(props.Placement));
  AppendWord(out, "shpwrk", static_cast<int32_t>(props.WrapSide));
  AppendWord(out, "shpz", props.ZOrder);
  out += "\\shpbxignore\\shpbyignore";
  AppendShapeProps(out, shape);
  out += "}}";
  return out;
}

}  // namespace qlx
