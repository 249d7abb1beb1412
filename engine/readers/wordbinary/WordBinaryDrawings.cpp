// Pictures, drawn objects and text boxes of Word binary documents. An inline picture is
// character 1 whose run names a picture header (PICF) in the picture stream, followed by a
// metafile or by drawing records with the picture; a floating picture is character 8 whose
// anchor entry (FSPA) names a shape of the drawing group, which points into the picture
// store. Text boxes keep their text in stories of their own, read before the main text;
// each box's paragraphs join the text where the box is anchored.
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldTypes.h"
#include "engine/model/shapes/OfficeArtIds.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/wordbinary/OfficeArtReader.h"
#include "engine/readers/loader/ReaderSupport.h"
#include "engine/readers/wordbinary/WordBinaryReaderState.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <unordered_map>

namespace qlx {

// What the reader keeps about drawings: the drawing group once parsed, the text-box
// texts with the paragraphs of each box, and where the text-box story began.
struct TWordDrawingState {
  bool GroupParsed = false;
  TArtDrawingGroup Group;
  std::unordered_map<uint32_t, size_t> ShapeOfSpid;  // the first shape of each id
  // The anchor table of the story being read, by CP (the first entry of a CP first).
  int32_t AnchorsStory = -1;
  std::vector<std::pair<uint32_t, uint64_t>> Anchors;
  // [0] the main text's boxes, [1] the headers' boxes; box i's paragraphs at index i.
  std::array<std::vector<std::vector<std::unique_ptr<TPar>>>, 2> BoxPars;
  // Where each box of the story being read ends (relative to the story), sorted by CP and
  // then by box.
  std::vector<std::pair<uint32_t, size_t>> BoxEnds;
  TPar* AnchorBefore = nullptr;    // the paragraph the text-box story interrupted
  TCharFormat FormatBefore;
  int32_t FirstBoxPar = 0;
};

void TWordDrawingStateDeleter::operator()(TWordDrawingState* state) const { delete state; }

TWordDrawingState& TWordReader::DrawingState() {
  if (!Drawings) Drawings.reset(new TWordDrawingState());
  return *Drawings;
}

namespace {

constexpr uint64_t kPicfSize = 68;
constexpr uint64_t kFspaSize = 26;
constexpr uint64_t kTextBoxEntrySize = 22;
constexpr int32_t kMaxScalePercent = 1000;
constexpr int16_t kMappingLinkedA = 98;  // linked pictures: no picture of their own
constexpr int16_t kMappingLinkedB = 99;
constexpr uint8_t kHeaderShapeLayer = 3;
constexpr int32_t kDefaultRuleColor = 0x808080;
constexpr uint32_t kSpidDrawingStep = 1024;
constexpr int64_t kMaxPictureCropTwips = 0x7FFF;  // as far as a picture header's crop reaches

// The shape properties an inline picture's records set, and those a floating shape's set.
constexpr int32_t kInlineShapeKeys[] = {120, 385, 443, 508, 915, 916, 917, 918, 946, 947, 948};
constexpr int32_t kFloatingShapeKeys[] = {120, 900, 901, 902, 903, 911, 912, 913, 914, 944};

struct TWordFspa {
  uint32_t Spid = 0;
  TRect Rect{};
  uint32_t RelH = 0, RelV = 0, Wrap = 0, WrapSide = 0;
  bool Behind = false;
};

// What the records of a shape gave: its properties, the picture, and a text box.
struct TWordArtShape {
  std::vector<int32_t> Pairs;
  TArtPicture Picture;
  Bytes WrapPolygon;
  int32_t TextBox = -1;
  int32_t StoreEntry = -1;
  int32_t Ordinal = 0;
  // The crop of a picture frame as fractions (1/65536) of the picture: left, top, right, bottom.
  TRect CropFractions{0, 0, 0, 0};
};

void ApplyDrawingProps(const std::vector<TArtProperty>& props, std::span<const int32_t> keys, TWordArtShape& shape) {
  for (const TArtProperty& prop : props) {
    const int32_t key = prop.Key();
    if (prop.IsComplex()) continue;
    if (key == OfficeArt::kPropProtection) {
      if ((prop.Value & OfficeArt::kLockAspectRatioBit) != 0) shape.Pairs.insert(shape.Pairs.end(), {ShapeProp::LockAspectRatio, 1});
    } else if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
      shape.Pairs.insert(shape.Pairs.end(), {key, static_cast<int32_t>(prop.Value)});
    }
  }
}

// A wrap polygon's data: a 6-byte array header (count, allocated count, element size) and
// the vertices, two 32-bit values each.
Bytes DrawingWrapPolygon(std::string_view data) {
  if (data.size() < 6) return {};
  const auto elementSize = static_cast<uint16_t>(static_cast<uint8_t>(data[4]) | static_cast<uint8_t>(data[5]) << 8);
  if (elementSize != 8) return {};
  std::string_view vertices = data.substr(6);
  const size_t count = std::min<size_t>(vertices.size() / 8, kMaxWrapPolygonVertices);
  return Bytes(vertices.substr(0, count * 8));
}

// Throws for a damaged compressed picture; false when there is no picture.
bool DecodeDrawingBlip(std::string_view space, TArtPicture& picture) {
  switch (DecodeArtBlip(space, picture)) {
    case TArtPictureResult::Picture: return true;
    case TArtPictureResult::Damaged: throw TWordFileFault{};
    default: return false;
  }
}

// The picture of a store entry: its blip follows the entry, or lies in "WordDocument" at
// the entry's delay offset. An offset outside the stream names no picture.
bool ReadStoreEntryPicture(std::string_view body, const TByteView& delayStream, bool floating, TArtPicture& picture) {
  const std::optional<TArtStoreEntry> entry = ReadArtStoreEntry(body);
  if (!entry) return false;
  if (floating && entry->DelayOffset > 0) {
    if (!delayStream.Holds(entry->DelayOffset, entry->Size)) return false;
    return DecodeDrawingBlip(delayStream.Slice(entry->DelayOffset, entry->Size), picture);
  }
  return DecodeDrawingBlip(entry->Embedded, picture);
}

// The records after an inline picture's header: the shape container's properties, then the
// store entry with the picture; anything else ends them.
void ReadInlineArt(std::string_view data, const TByteView& delayStream, TWordArtShape& shape) {
  ForEachArtRecord(data, [&](const TArtRecord& record) {
    if (record.Type == OfficeArt::kSpContainer) {
      ForEachArtRecord(record.Body, [&](const TArtRecord& child) {
        if (child.Type == OfficeArt::kOpt || child.Type == OfficeArt::kSecondaryOpt || child.Type == OfficeArt::kTertiaryOpt)
          ApplyDrawingProps(ReadArtProperties(child.Body), kInlineShapeKeys, shape);
        return true;
      });
      return true;
    }
    if (record.Type == OfficeArt::kBse) ReadStoreEntryPicture(record.Body, delayStream, false, shape.Picture);
    return false;
  });
}

bool InnermostFieldIsShapeField(TWordReader& r) {
  if (r.C.OpenFields.empty()) return false;
  const TField* field = r.Doc.RangeObjectOf(r.C.OpenFields.back());
  return field != nullptr && field->Kind == TRangeKind::Field && field->FieldType() == TFieldType::Shape;
}

// The pairs a file gave, over those a new shape starts with.
void AddDrawingPairs(TShapeProps& props, const std::vector<int32_t>& pairs) {
  std::vector<int32_t> all = props.Pairs();
  all.insert(all.end(), pairs.begin(), pairs.end());
  props.SetPairs(all);
}

// An inline picture's size from its goal size and its scale in tenths of a per cent. A scale
// beyond what a shape holds (other writers keep a small bitmap's pixel size as the goal and
// scale it up many times) goes into the size instead, so the picture shows as large as its
// file says.
void InlineDrawingSize(int32_t goal, uint16_t tenths, int32_t& natural, int32_t& scale) {
  const int32_t percent = tenths / 10;
  if (percent > kMaxScalePercent) {
    natural = static_cast<int32_t>(int64_t{goal} * percent / 100);
    scale = 100;
    return;
  }
  natural = goal;
  scale = std::max(1, percent);
}

// Puts the picture into a new shape and the shape into the text: floating ones through an
// anchor range, inline ones as an object. A shape without a picture is dropped.
void PlaceDrawingShape(TWordReader& r, TWordArtShape& art, std::unique_ptr<TShape> shape, bool floating) {
  TShapeProps& props = shape->Props;
  if (shape->IsHorizontalRule()) {
    props.SetPropIfMissing(ShapeProp::FillColor, kDefaultRuleColor);
    props.SetPropIfMissing(ShapeProp::AlignHR, 1);
    if (!shape->MakeFillColorPicture()) return;
  } else {
    if (art.Picture.Kind == TPictureKind::None || !shape->Graphic().StoreData(art.Picture.Data)) return;
    shape->Graphic().SetKind(art.Picture.Kind);
  }
  props.NaturalWidth = std::max(1, props.NaturalWidth);
  props.NaturalHeight = std::max(1, props.NaturalHeight);
  if (r.StoryRead == kStoryHeaders) shape->Layer = kHeaderShapeLayer;
  const TObjHandle handle = r.Doc.AddShape(std::move(shape));
  if (!floating) {
    r.CurPar->AppendTag(TTagKind::InlineObject, handle);
    return;
  }
  auto anchor = NewField(TRangeKind::ShapeAnchor);
  anchor->Shape = handle;
  const TObjHandle range = r.Doc.AddRangeObject(std::move(anchor));
  r.CurPar->AppendTag(TTagKind::RangeBegin, range);
  r.CurPar->AppendTag(TTagKind::RangeEnd, range);
}

// A floating picture's crop, kept as an inline picture's: twips of the picture's size, which
// for a floating picture is the size of its frame. Negative fractions add a margin.
TRect FloatingDrawingCrop(const TRect& fractions, int32_t width, int32_t height) {
  const auto twips = [](int32_t fraction, int32_t size) {
    const int64_t v = int64_t{fraction} * std::max(0, size) / 65536;
    return static_cast<int32_t>(std::clamp<int64_t>(v, -kMaxPictureCropTwips, kMaxPictureCropTwips));
  };
  return {twips(fractions.Left, width), twips(fractions.Top, height), twips(fractions.Right, width),
          twips(fractions.Bottom, height)};
}

TWordFspa ReadFspa(const TByteView& plc, uint64_t at) {
  TWordFspa fspa;
  fspa.Spid = plc.U32(at);
  fspa.Rect = {static_cast<int32_t>(plc.U32(at + 4)), static_cast<int32_t>(plc.U32(at + 8)),
               static_cast<int32_t>(plc.U32(at + 12)), static_cast<int32_t>(plc.U32(at + 16))};
  const uint16_t flags = plc.U16(at + 20);
  fspa.RelH = (flags >> 1) & 3;
  fspa.RelV = (flags >> 3) & 3;
  fspa.Wrap = (flags >> 5) & 15;
  fspa.WrapSide = (flags >> 9) & 15;
  fspa.Behind = (flags & 0x4000) != 0;
  return fspa;
}

// The shape `spid` of the drawing group with what its properties say: the picture-frame
// shape's properties, picture and text box. False when the group has no such shape.
bool FindDrawingShape(const TWordDrawingState& drawings, uint32_t spid, const TByteView& delayStream, TWordArtShape& art) {
  const TArtDrawingGroup& group = drawings.Group;
  const auto found = drawings.ShapeOfSpid.find(spid);
  if (found == drawings.ShapeOfSpid.end()) return false;
  {
    const TArtShape& shape = group.Shapes[found->second];
    art.Ordinal = shape.Ordinal;
    for (const TArtProperty& prop : shape.Props) {
      if (prop.Key() == OfficeArt::kPropTextId && !prop.IsComplex()) art.TextBox = static_cast<int32_t>(prop.Value >> 16) - 1;
      if (shape.Type != OfficeArt::kShapePictureFrame) continue;
      if (prop.IsBlip() && !prop.IsComplex() && prop.Value >= 1 && prop.Value <= group.StoreEntries.size())
        art.StoreEntry = static_cast<int32_t>(prop.Value) - 1;
      if (prop.Key() == OfficeArt::kPropWrapPolygon && prop.IsComplex()) art.WrapPolygon = DrawingWrapPolygon(prop.Complex);
      if (!prop.IsComplex()) {
        const auto fraction = static_cast<int32_t>(prop.Value);
        switch (prop.Key()) {
          case OfficeArt::kPropCropFromLeft: art.CropFractions.Left = fraction; break;
          case OfficeArt::kPropCropFromTop: art.CropFractions.Top = fraction; break;
          case OfficeArt::kPropCropFromRight: art.CropFractions.Right = fraction; break;
          case OfficeArt::kPropCropFromBottom: art.CropFractions.Bottom = fraction; break;
          default: break;
        }
      }
    }
    if (shape.Type == OfficeArt::kShapePictureFrame) {
      ApplyDrawingProps(shape.Props, kFloatingShapeKeys, art);
      if (art.StoreEntry >= 0)
        ReadStoreEntryPicture(group.StoreEntries[static_cast<size_t>(art.StoreEntry)], delayStream, true, art.Picture);
    }
  }
  return true;
}

}  // namespace

void TWordReader::ReadInlinePicture() {
  if (Run.Ole || Run.PicLocation < 0) return;
  const TByteView stream(W97 ? DataStream : Word.Data);
  const auto at = static_cast<uint64_t>(Run.PicLocation);
  const uint32_t lcb = stream.U32(at);
  if (lcb < kPicfSize) throw TWordFileFault{};
  const TByteView picf(stream.Slice(at, lcb));
  const uint16_t headerSize = picf.U16(4);
  const auto mapping = static_cast<int16_t>(picf.U16(6));
  if (headerSize > lcb) throw TWordFileFault{};

  auto shape = std::make_unique<TShape>(&Doc);
  TShapeProps& props = shape->Props;
  // A picture scale of the text's own replaces the header's.
  const uint16_t scaleX = PictureScale[0] != 0 ? PictureScale[0] : picf.U16(32);
  const uint16_t scaleY = PictureScale[1] != 0 ? PictureScale[1] : picf.U16(34);
  InlineDrawingSize(picf.S16(28), scaleX, props.NaturalWidth, props.ScaleX);
  InlineDrawingSize(picf.S16(30), scaleY, props.NaturalHeight, props.ScaleY);
  shape->Crop = {picf.S16(36), picf.S16(38), picf.S16(40), picf.S16(42)};

  TWordArtShape art;
  const std::string_view data = picf.Data.substr(headerSize);
  if (mapping >= 1 && mapping <= 8) {
    art.Picture.Kind = TPictureKind::Metafile;
    art.Picture.Wmf = true;
    art.Picture.Data.assign(data);
  } else if (mapping != kMappingLinkedA && mapping != kMappingLinkedB && W97) {
    ReadInlineArt(data, Word, art);
  }
  AddDrawingPairs(props, art.Pairs);
  props.Placement = TPlacementKind::Inline;
  PlaceDrawingShape(*this, art, std::move(shape), false);
}

void TWordReader::ReadFloatingShape(uint32_t cp) {
  if (!W97 || Run.Ole) return;
  const bool header = StoryRead == kStoryHeaders;
  TWordDrawingState& d = DrawingState();
  const TFcLcb& where = header ? FibData.PlcSpaHdr : FibData.PlcSpaMom;
  if (where.Lcb < 4) return;
  const TByteView plc(Table.Slice(where.Fc, where.Lcb));
  const uint64_t count = (plc.Size() - 4) / (4 + kFspaSize);
  if (d.AnchorsStory != StoryRead) {
    d.AnchorsStory = StoryRead;
    d.Anchors.clear();
    for (uint64_t i = 0; i < count; ++i) d.Anchors.emplace_back(plc.U32(i * 4), i);
    std::stable_sort(d.Anchors.begin(), d.Anchors.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  const uint32_t relative = cp - StoryBase(StoryRead);
  const auto anchor = std::lower_bound(d.Anchors.begin(), d.Anchors.end(), std::make_pair(relative, uint64_t{0}));
  if (anchor == d.Anchors.end() || anchor->first != relative) return;
  const TWordFspa fspa = ReadFspa(plc, (count + 1) * 4 + anchor->second * kFspaSize);

  if (!d.GroupParsed) {
    d.GroupParsed = true;
    if (FibData.DggInfo.Lcb > 0) d.Group = ParseArtDrawingGroup(Table.Slice(FibData.DggInfo.Fc, FibData.DggInfo.Lcb));
    for (size_t i = 0; i < d.Group.Shapes.size(); ++i) d.ShapeOfSpid.emplace(d.Group.Shapes[i].Spid, i);
  }
  // A shape the group does not know under its own id may be there under the id of the
  // drawing before.
  TWordArtShape art;
  bool found = false;
  for (uint32_t spid = fspa.Spid;; spid -= kSpidDrawingStep) {
    art = {};
    found = FindDrawingShape(d, spid, Word, art);
    if ((found && (art.StoreEntry >= 0 || art.TextBox >= 0)) || spid < kSpidDrawingStep + 1) break;
  }
  if (!found) return;

  if (art.StoreEntry >= 0) {
    auto shape = std::make_unique<TShape>(&Doc);
    TShapeProps& props = shape->Props;
    AddDrawingPairs(props, art.Pairs);
    props.NaturalWidth = fspa.Rect.Right - fspa.Rect.Left;
    props.NaturalHeight = fspa.Rect.Bottom - fspa.Rect.Top;
    props.ZOrder = art.Ordinal;
    shape->Crop = FloatingDrawingCrop(art.CropFractions, props.NaturalWidth, props.NaturalHeight);
    const bool floating = fspa.Wrap != 0 && (StoryRead == kStoryMain || header) && !InnermostFieldIsShapeField(*this);
    if (floating) {
      props.Placement = static_cast<TPlacementKind>(fspa.Wrap <= 5 ? fspa.Wrap : 2);
      props.WrapSide = static_cast<TWrapSide>(fspa.WrapSide <= 3 ? fspa.WrapSide : 0);
      props.FloatRect = fspa.Rect;
      props.SetProp(ShapeProp::PosRelH, static_cast<int32_t>(fspa.RelH));
      props.SetProp(ShapeProp::PosRelV, static_cast<int32_t>(fspa.RelV));
      if (fspa.Behind) props.SetProp(ShapeProp::BehindDocument, 1);
      props.WrapPolygon = art.WrapPolygon;
    }
    PlaceDrawingShape(*this, art, std::move(shape), floating);
    return;
  }
  if (art.TextBox < 0 || (StoryRead != kStoryMain && !header)) return;
  auto& lists = d.BoxPars[header ? 1 : 0];
  if (static_cast<size_t>(art.TextBox) >= lists.size()) return;
  std::vector<std::unique_ptr<TPar>> pars = std::move(lists[static_cast<size_t>(art.TextBox)]);
  lists[static_cast<size_t>(art.TextBox)].clear();
  if (pars.empty()) return;
  // The first paragraph of the box continues the anchor's paragraph, the others follow it,
  // and the anchor's text goes on in a paragraph of its own.
  const int32_t tableLevel = GetParFormatField(CurPar->Format, TParProp::TableLevel);
  for (auto& par : pars) SetParFormatField(par->Format, TParProp::TableLevel, tableLevel);
  const TCharFormat& defaults = DefaultCharFormat();
  for (int p = 0; p < kCharPropCount; ++p)
    if (PrevFormat[p] != defaults[p]) CurPar->AppendTag(static_cast<uint8_t>(p), defaults[p]);
  CurPar->Text.Append(pars.front()->Text.Data(), pars.front()->Text.Size());
  CurPar->RecountLength();
  CurPar->TextChanged();
  CurPar->Format = pars.front()->Format;
  for (size_t i = 1; i < pars.size(); ++i) CurPar = &Doc.AppendParagraph(TargetStory, std::move(pars[i]));
  StartParagraph();
  WriteCharTags();
}

// --- text-box stories ---

void TWordReader::BeginTextBoxStory() {
  TWordDrawingState& d = DrawingState();
  d.BoxEnds.clear();
  const TFcLcb& where = StoryRead == kStoryTextBoxes ? FibData.PlcftxbxTxt : FibData.PlcfHdrtxbxTxt;
  // Without the table of box ends no text reaches a box: the story's text is dropped.
  ReadWordTableOrPassOver(
      [&] {
        if (where.Lcb < 4) return;
        const TByteView plc(Table.Slice(where.Fc, where.Lcb));
        const uint64_t boxes = (plc.Size() - 4) / (4 + kTextBoxEntrySize);
        for (uint64_t i = 1; i <= boxes; ++i) d.BoxEnds.emplace_back(plc.U32(i * 4), static_cast<size_t>(i - 1));
        std::stable_sort(d.BoxEnds.begin(), d.BoxEnds.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      },
      [&] { d.BoxEnds.clear(); });
  // The boxes are read into paragraphs of their own after the current one, which the main
  // text then continues.
  d.AnchorBefore = CurPar;
  d.FormatBefore = PrevFormat;
  Par = {};
  StartParagraph();
  CurPar->Format = DefaultParFormat();
  d.FirstBoxPar = CurPar->GetIndex();
}

void TWordReader::HandleTextBoxEnd(uint32_t cp) {
  TWordDrawingState& d = DrawingState();
  const uint32_t relative = cp - StoryBase(StoryRead);
  // Boxes that end where the one before them ends are empty: the first one takes the text.
  const auto end = std::lower_bound(d.BoxEnds.begin(), d.BoxEnds.end(), std::make_pair(relative, size_t{0}));
  if (end == d.BoxEnds.end() || end->first != relative) return;
  auto& lists = d.BoxPars[StoryRead == kStoryTextBoxes ? 0 : 1];
  const size_t box = end->second;
  if (lists.size() <= box) lists.resize(box + 1);
  // The box's paragraphs, each ended by its mark, are those before the current one.
  const int32_t current = CurPar->GetIndex();
  for (int32_t i = d.FirstBoxPar; i < current; ++i) lists[box].push_back(Doc.RemoveParagraph(d.FirstBoxPar));
  // A box's text ends with a mark of its own after its last paragraph, as header texts do.
  if (lists[box].size() > 1 && lists[box].back()->Length == 1 && !WordParHoldsRangeTag(*lists[box].back()))
    lists[box].pop_back();
}

void TWordReader::EndTextBoxStory() {
  TWordDrawingState& d = DrawingState();
  // What no box claimed, and the paragraph the story left open, go.
  const int32_t last = Doc.GetStoryEnd(TStory::Main);
  for (int32_t i = last; i >= d.FirstBoxPar; --i) Doc.RemoveParagraph(i);
  CurPar = d.AnchorBefore;
  C.CurPar = CurPar;
  PrevFormat = d.FormatBefore;
}

}  // namespace qlx
