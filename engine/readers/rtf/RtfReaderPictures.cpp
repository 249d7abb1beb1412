// Pictures and drawing objects of the RTF reader: \pict groups become inline pictures (or the
// picture of the shape being read), \shp groups floating pictures anchored in the text, their
// \sp properties the shape's properties, and the list-picture table the pictures of picture
// bullets. Every size, count and byte run from the file is bounded before it is used.
#include "engine/model/formats/AutoList.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/shapes/ShapeProps.h"
#include "engine/readers/rtf/RtfReaderState.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace qlx {

#define KW(name) RtfKeywordId(TRtfKw::name)

namespace {

// Picture data beyond this is not a picture a document can show; the picture is dropped
// rather than let a file make the reader hold gigabytes.
constexpr size_t kMaxRtfPictureBytes = size_t{128} << 20;
// Picture sizes and shape rectangles beyond this many twips (about 22 metres) are nonsense.
constexpr int32_t kMaxPictureTwips = 0x7FFFFF;
constexpr int32_t kTextBoxShapeType = 202;
constexpr uint8_t kHeaderFooterShapeLayer = 3;
// The grey of a horizontal rule that names no colour of its own.
constexpr int32_t kDefaultHorizontalRuleColor = 0x808080;


int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Collects hexadecimal pairs across text tokens; other characters between pairs (line ends,
// blanks) are passed over.
struct THexCollector {
  std::string& Out;
  size_t Limit;
  int High = -1;
  bool Overflow = false;
  void Feed(std::string_view text) {
    for (const char c : text) {
      const int v = HexValue(c);
      if (v < 0) continue;
      if (High < 0) {
        High = v;
        continue;
      }
      if (Out.size() >= Limit) {
        Overflow = true;
        return;
      }
      Out.push_back(static_cast<char>((High << 4) | v));
      High = -1;
    }
  }
};

int32_t ClampPictureTwips(int32_t v) { return std::clamp(v, -kMaxPictureTwips, kMaxPictureTwips); }

// The names a \sn may give, compared without regard to case.
int32_t ShapeKeyOfName(std::string_view name) {
  for (const TShapePropName& p : NamedShapeProps()) {
    const std::string_view known = p.Name;
    if (known.size() == name.size() &&
        std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return p.Key;
  }
  return -1;
}

// "(x,y)" groups anywhere in the text; other characters are ignored, as writers differ in
// what they put between the groups.
std::vector<TPoint> ScanPolygonPoints(std::string_view text) {
  std::vector<TPoint> points;
  bool open = false;
  bool second = false;
  std::string x, y;
  for (const char c : text) {
    if (c == '(') {
      open = true;
      second = false;
      x.clear();
      y.clear();
    } else if (!open) {
      continue;
    } else if (c == ',') {
      second = true;
    } else if (c == ')') {
      open = false;
      int32_t px = 0, py = 0;
      const auto rx = std::from_chars(x.data(), x.data() + x.size(), px);
      const auto ry = std::from_chars(y.data(), y.data() + y.size(), py);
      const bool numbers = !x.empty() && !y.empty() && rx.ec == std::errc() && ry.ec == std::errc() &&
                           rx.ptr == x.data() + x.size() && ry.ptr == y.data() + y.size();
      if (numbers) {
        if (points.size() >= static_cast<size_t>(kMaxWrapPolygonVertices)) return {};  // refused whole
        points.push_back({px, py});
      }
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      std::string& part = second ? y : x;
      if (part.size() < 12) part.push_back(c);
    }
  }
  return points;
}

}  // namespace

bool TRtfReader::InnermostFieldIsShape() const {
  if (OpenFields.empty()) return false;
  const TField* field = Doc.RangeObjectOf(OpenFields.back());
  return field && field->Kind == TRangeKind::Field && field->FieldType() == TFieldType::Shape;
}

// --- \pict ---

void TRtfReader::ReadPict(int depth) {
  // A SHAPE field's result repeats the picture of its drawing object; only the object counts.
  if (!InShape && InnermostFieldIsShape()) {
    SkipGroupAt(depth);
    return;
  }
  std::unique_ptr<TShape> fresh;
  TShape* shape = CurShape;
  if (!shape) {
    fresh = std::make_unique<TShape>(&Doc);
    shape = fresh.get();
  }
  const bool ok = ReadRtfPicture(depth, *shape);
  if (!fresh) {
    if (!ok) shape->Graphic().SetKind(TPictureKind::None);
    return;
  }
  if (!ok || SkipText) {
    // A picture bullet that cannot be read keeps its place in the list table's picture list,
    // so that the levels naming the pictures after it still get their own.
    if (InListPicture && !SkipText) ListPictures.push_back(kNoObject);
    return;  // the new shape goes with `fresh`
  }
  const TObjHandle handle = Doc.AddShape(std::move(fresh));
  if (InListPicture)
    ListPictures.push_back(handle);
  else
    CurPar->AppendTag(TTagKind::InlineObject, handle);
}

bool TRtfReader::ReadRtfPicture(int depth, TShape& shape) {
  PictureBytes.clear();
  JpegCopy.clear();
  PictureTooLarge = false;
  TPictureFormat format = TPictureFormat::Unknown;
  TShapeProps& props = shape.Props;
  shape.Crop = TRect{0, 0, 0, 0};
  int32_t goalWidth = 0, goalHeight = 0;
  THexCollector hex{PictureBytes, kMaxRtfPictureBytes};
  const auto scale = [](int32_t n) { return n <= 0 ? 1 : std::min<int32_t>(n, 1000); };
  for (;;) {
    const TRtfToken t = Next();
    if (ClosesGroup(t, depth)) break;
    switch (t.Kind) {
      case TRtfTokenKind::ControlWord: {
        const int kw = t.Keyword;
        if (kw == KW(Emfblip)) format = TPictureFormat::Emf;
        else if (kw == KW(Wmetafile)) format = TPictureFormat::Wmf;
        else if (kw == KW(Jpegblip)) format = TPictureFormat::Jpeg;
        else if (kw == KW(Pngblip)) format = TPictureFormat::Png;
        else if (kw == KW(Picwgoal)) goalWidth = ClampPictureTwips(t.Number);
        else if (kw == KW(Pichgoal)) goalHeight = ClampPictureTwips(t.Number);
        else if (kw == KW(Picscalex)) props.ScaleX = scale(t.Number);
        else if (kw == KW(Picscaley)) props.ScaleY = scale(t.Number);
        else if (kw == KW(Zoomtofitpage)) props.AutoFit = true;
        // Device-independent bitmaps have no word in the keyword table; they are read by
        // name and kept as PNG, the form the document stores bitmaps in. Device-dependent
        // bitmaps (\wbitmap) cannot be shown and stay unread.
        else if (kw == kRtfUnknownKeyword && t.Word == "dibitmap") format = TPictureFormat::Dib;
        // Crops have no words in the table either; they are kept as read.
        else if (kw == kRtfUnknownKeyword && t.Word == "piccropl") shape.Crop.Left = ClampPictureTwips(t.Number);
        else if (kw == kRtfUnknownKeyword && t.Word == "piccropt") shape.Crop.Top = ClampPictureTwips(t.Number);
        else if (kw == kRtfUnknownKeyword && t.Word == "piccropr") shape.Crop.Right = ClampPictureTwips(t.Number);
        else if (kw == kRtfUnknownKeyword && t.Word == "piccropb") shape.Crop.Bottom = ClampPictureTwips(t.Number);
        break;
      }
      case TRtfTokenKind::Binary:
        if (PictureBytes.size() + t.Bytes.size() > kMaxRtfPictureBytes)
          PictureTooLarge = true;
        else
          PictureBytes.append(t.Bytes);
        break;
      case TRtfTokenKind::Text:
        hex.Feed(t.Bytes);
        break;
      case TRtfTokenKind::GroupOpen: {
        const TRtfToken first = Next();
        if (ClosesGroup(first, t.Depth)) {
          if (first.Kind == TRtfTokenKind::End) PutBack(first);
          break;  // an empty group
        }
        const bool starred = first.Kind == TRtfTokenKind::ControlSymbol && first.Symbol == '*';
        const TRtfToken word = starred ? Next() : first;
        if (word.Is(TRtfKw::Jpegdata)) {
          ReadJpegCopy(t.Depth);
          format = TPictureFormat::Jpeg;
        } else if (word.Is(TRtfKw::Picprop)) {
          TShape* saved = CurShape;
          CurShape = &shape;
          ReadPicProps(t.Depth);
          CurShape = saved;
        } else {
          PutBack(word);
          SkipGroupAt(t.Depth);
        }
        break;
      }
      default: break;
    }
  }
  if (hex.Overflow) PictureTooLarge = true;
  if (PictureTooLarge) return false;

  TDocGraphic& graphic = shape.Graphic();
  if (shape.IsHorizontalRule()) {
    // A horizontal rule is drawn from its properties; a picture beside them is only a
    // preview for other programs.
    props.SetPropIfMissing(ShapeProp::FillColor, kDefaultHorizontalRuleColor);
    props.SetPropIfMissing(ShapeProp::AlignHR, 1);
    if (!shape.MakeFillColorPicture()) return false;
    if (goalWidth > 0) props.NaturalWidth = goalWidth;
    if (goalHeight > 0) props.NaturalHeight = goalHeight;
    return true;
  }
  if (format == TPictureFormat::Unknown || (PictureBytes.empty() && JpegCopy.empty())) return false;
  bool stored = false;
  switch (format) {
    case TPictureFormat::Emf:
    case TPictureFormat::Wmf:
      stored = graphic.StoreData(PictureBytes);
      if (stored) graphic.SetKind(TPictureKind::Metafile);
      break;
    case TPictureFormat::Jpeg:
      stored = graphic.StoreData(JpegCopy.empty() ? PictureBytes : JpegCopy);
      if (stored) graphic.SetKind(TPictureKind::Jpeg);
      break;
    case TPictureFormat::Png:
      stored = graphic.StoreData(PictureBytes);
      if (stored) graphic.SetKind(TPictureKind::Png);
      break;
    case TPictureFormat::Dib:
      stored = DetectPictureFormat(PictureBytes) == TPictureFormat::Dib && graphic.StorePicture(PictureBytes);
      break;
    default: break;
  }
  JpegCopy.clear();
  if (!stored) return false;
  if (goalWidth <= 0 || goalHeight <= 0) {
    // No size asked for: the picture's own pixels at 15 twips each. A picture that does not
    // even decode is no picture.
    if (!graphic.Load()) return false;
    const TSize pixels = graphic.NaturalPixelSize();
    props.ScaleX = props.ScaleY = 100;
    goalWidth = ClampPictureTwips(pixels.Width * kTwipsPerPixel);
    goalHeight = ClampPictureTwips(pixels.Height * kTwipsPerPixel);
  }
  props.NaturalWidth = goalWidth;
  props.NaturalHeight = goalHeight;
  if (props.AutoFit) props.FitScale = props.ScaleX;
  return true;
}

void TRtfReader::ReadJpegCopy(int depth) {
  JpegCopy.clear();
  THexCollector hex{JpegCopy, kMaxRtfPictureBytes};
  for (;;) {
    const TRtfToken t = Next();
    if (ClosesGroup(t, depth)) break;
    if (t.Kind == TRtfTokenKind::Text) hex.Feed(t.Bytes);
    else if (t.Kind == TRtfTokenKind::GroupOpen) SkipGroupAt(t.Depth);
  }
  if (hex.Overflow) PictureTooLarge = true;
}

void TRtfReader::ReadPicProps(int depth) {
  const bool saved = InPicProps;
  InPicProps = true;
  PushState();
  SkipText = true;
  ParseBody(depth);
  PopState();
  InPicProps = saved;
}

// --- \shp ---

void TRtfReader::ReadShape(int depth) {
  if (InNoteStory() || InListPicture) {
    // Notes hold no floating shapes: the object's picture, if any, becomes inline (or, in
    // the list-picture table, a picture bullet).
    PushState();
    ParseBody(depth);
    PopState();
    return;
  }
  if (InShape) {
    SkipGroupAt(depth);  // a shape inside a shape (a group's member) is not read
    return;
  }
  auto shape = std::make_unique<TShape>(&Doc);
  shape->Props.RemoveProp(ShapeProp::ShapeType);
  CurShape = shape.get();
  InShape = true;
  PushState();
  ParseBody(depth);
  PopState();
  CurShape = nullptr;
  InShape = false;

  TShapeProps& props = shape->Props;
  if (props.GetProp(ShapeProp::ShapeType) != kPictureFrameShapeType || !shape->Graphic().HasData() ||
      shape->Graphic().Kind() == TPictureKind::None)
    return;  // text boxes leave their text only; other drawings are not kept
  if (InnermostFieldIsShape()) {
    props.Placement = TPlacementKind::Inline;
    CurPar->AppendTag(TTagKind::InlineObject, Doc.AddShape(std::move(shape)));
    return;
  }
  if (props.Placement == TPlacementKind::Inline) props.Placement = TPlacementKind::Square;
  if (InHeaderFooter) shape->Layer = kHeaderFooterShapeLayer;
  const TObjHandle handle = Doc.AddShape(std::move(shape));
  auto anchor = NewField(TRangeKind::ShapeAnchor);
  anchor->Shape = handle;
  const TObjHandle field = AddRangeObject(std::move(anchor));
  CurPar->AppendTag(TTagKind::RangeBegin, field);
  CurPar->AppendTag(TTagKind::RangeEnd, field);
}

bool TRtfReader::HandleShapeWord(int kw, const TRtfToken& t) {
  if (!CurShape || !InShape) return false;
  TShapeProps& props = CurShape->Props;
  const int32_t n = ClampPictureTwips(t.Number);
  switch (kw) {
    case KW(Shpleft): props.FloatRect.Left = n; return true;
    case KW(Shptop): props.FloatRect.Top = n; return true;
    case KW(Shpright): props.FloatRect.Right = n; return true;
    case KW(Shpbottom): props.FloatRect.Bottom = n; return true;
    case KW(Shpleftpg): CurShape->PageRect.Left = n; return true;
    case KW(Shptoppg): CurShape->PageRect.Top = n; return true;
    case KW(Shprightpg): CurShape->PageRect.Right = n; return true;
    case KW(Shpbottompg): CurShape->PageRect.Bottom = n; return true;
    case KW(Shpwr):
      // 1 top and bottom, 2 square, 3 none, 4 tight, 5 through; others float as square.
      props.Placement = static_cast<TPlacementKind>(t.Number >= 1 && t.Number <= 5 ? t.Number : 2);
      return true;
    case KW(Shpwrk): props.WrapSide = static_cast<TWrapSide>(t.Number >= 0 && t.Number <= 3 ? t.Number : 0); return true;
    case KW(Shpz): props.ZOrder = std::max<int32_t>(t.Number, 0); return true;
    default: return false;
  }
}

void TRtfReader::ReadShapeText(int depth) {
  if (!CurShape || CurShape->Props.GetProp(ShapeProp::ShapeType) != kTextBoxShapeType) {
    SkipGroupAt(depth);
    return;
  }
  // The text of a text box stays in the flow where the box was anchored; pictures in it
  // are inline pictures of that text, not the box's picture.
  TShape* saved = CurShape;
  CurShape = nullptr;
  InShape = false;
  PushState();
  ParseBody(depth);
  PopState();
  CurShape = saved;
  InShape = true;
}

void TRtfReader::ReadShapePropName(int depth) {
  const String name = ReadText(depth);
  ShapePropName.clear();
  for (const char16_t c : name) {
    if (c == u' ' || c == u'\r' || c == u'\n') continue;
    if (ShapePropName.size() >= 64) break;
    ShapePropName.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
}

void TRtfReader::ReadShapePropValue(int depth) {
  const int32_t key = ShapeKeyOfName(ShapePropName);
  bool accepted = false;
  if (InNoteStory())
    accepted = key >= 0 && (key == ShapeProp::Pib || InPicProps);
  else
    accepted = CurShape != nullptr && key >= 0;
  if (!accepted) {
    SkipGroupAt(depth);
    return;
  }
  if (key == ShapeProp::Pib) {
    // Its \pict fills the current shape; a picture inside a picture's own properties would
    // only overwrite the one being read.
    if (InPicProps)
      SkipGroupAt(depth);
    else
      ParseBody(depth);
    return;
  }
  if (!CurShape) {
    SkipGroupAt(depth);
    return;
  }
  const String text = ReadText(depth);
  std::string ascii;
  ascii.reserve(text.size());
  for (const char16_t c : text) ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  if (key == ShapeProp::WrapPolygonVertices) {
    CurShape->Props.WrapPolygon = WrapPolygonToBytes(ScanPolygonPoints(ascii));
    return;
  }
  if (const std::optional<int32_t> value = ParseShapePropValue(ascii)) CurShape->Props.SetProp(key, *value);
}

// --- picture bullets ---

void TRtfReader::ReadListPictures(int depth) {
  TShape* saved = CurShape;
  const bool savedShape = InShape;
  CurShape = nullptr;
  InShape = false;
  InListPicture = true;
  PushState();
  SkipText = false;
  ParseBody(depth);
  PopState();
  InListPicture = false;
  CurShape = saved;
  InShape = savedShape;
}

void TRtfReader::ResolveListPictures() {
  if (ListPictures.empty()) return;
  for (const TObjHandle handle : DocLists) {
    TAutoList* list = Doc.List(handle);
    if (!list) continue;
    for (int k = 0; k < list->LevelsInUse(); ++k) {
      TListLevel& level = list->Levels[static_cast<size_t>(k)];
      if (!level.PicturePending) continue;
      if (level.PendingPicture >= 0 && level.PendingPicture < static_cast<int32_t>(ListPictures.size()))
        level.PictureBullet = ListPictures[static_cast<size_t>(level.PendingPicture)];
      level.PicturePending = 0;
    }
  }
}

}  // namespace qlx
