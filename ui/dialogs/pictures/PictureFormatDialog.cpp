/*
 * Edits the wrapping, position and size of one or more pictures on copies of their properties, and
 * applies the copies that changed in a single operation on OK. EditPictureFormat fills the
 * entries, each with the copied properties, the page frame and the aspect, and compares them with
 * the shapes once the dialog closes. A control event goes through ControlChange or ControlClick
 * into the entries, then Refresh rewrites the controls from them, so the entries and not the
 * controls hold the state. FUpdating is set while Refresh writes, so that its own changes are not
 * taken for input. A value the pictures do not share shows blank, unchosen or grey, and stays as
 * each picture has it until the user sets it.
 */
#include "ui/dialogs/pictures/PictureFormatDialog.h"

#include "engine/layout/shapes/ShapeLayoutSource.h"
#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/Shape.h"
#include "engine/operations/objects/ShapeEditing.h"
#include "engine/operations/objects/ShapeOperations.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/pictures/PictureLayoutIllustrations.h"
#include "foundation/text/NumberTexts.h"
#include "foundation/units/IntMath.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <utility>

namespace qlx {
namespace {

using platform::TControlKind;

constexpr uint32_t kPictureFormatHelp = 19000;
// The limit of the distances and, with either sign, of the absolute positions: 31680 twips at 1440
// to the inch are 22 inches.
constexpr int32_t kPictureDistanceMaxTwips = 31680;
// Percentages. The lower bound also holds in SetPictureWidth and SetPictureHeight; the upper one
// limits just what can be typed as a scale, so a typed size can lead to a larger scale.
constexpr int32_t kPictureLeastScale = 5, kPictureMostScale = 1000;
constexpr TColor kChosenWrapFrame = 0x000000;

// The edits, in the order of the form's edit array.
enum TPictureEdit : size_t { TopDist, LeftDist, RightDist, BottomDist, HorAbs, VerAbs, Width, Height, ScaleX, ScaleY };
// Indexed by TPictureEdit, like the form's edit array: a new edit needs its name here at the same
// place as its enumerator, or values reach the wrong control. The four distances must stay first,
// because kPictureDistanceProps is indexed by the same numbers.
constexpr const char* kPictureEditNames[] = {"TDistEdt", "LDistEdt", "RDistEdt", "BDistEdt", "HorAbsEdit",
                                             "VerAbsEdit", "WidthEdit", "HeightEdit", "ScaleXEdit", "ScaleYEdit"};
// The distance edits and the properties they set, in EMU.
constexpr int32_t kPictureDistanceProps[] = {ShapeProp::WrapDistTop, ShapeProp::WrapDistLeft, ShapeProp::WrapDistRight,
                                             ShapeProp::WrapDistBottom};

// The index is the box number that PictureWrapBoxOf returns and ChoosePictureWrapBox takes. A line
// break splits the caption, and Arrange measures each part by itself to find the box width.
constexpr const char* kWrapStyleCaptions[] = {"&In line\nwith text", "S&quare", "Ti&ght", "Thro&ugh",
                                              "T&op and\nbottom", "Behin&d\ntext", "In &front\nof text"};
// The index is stored as the picture's WrapSide and compared with it on refresh, so the order must
// follow the values of TWrapSide.
constexpr const char* kWrapSideNames[] = {"BothSidesBtn", "LSideBtn", "RSideBtn", "LargestSideBtn"};
constexpr const char* kPicturePages[] = {"WrapPage", "PositionPage", "SizePage"};

// A reference list: its captions and the value of "posrelh" or "posrelv" each stands for.
struct TPictureReference {
  const char* Caption;
  int32_t Value;
};
// The values skip 3, so a list index is not the stored value: "Left margin" stands at index 3 and
// stores 4. ReferenceIndex translates back.
constexpr TPictureReference kHorizontalReferences[] = {{"Margin", 0},       {"Page", 1},         {"Column", 2},
                                                       {"Left margin", 4},  {"Right margin", 5}, {"Inside margin", 6},
                                                       {"Outside margin", 7}};
// Has no entry for the value 2, the paragraph. An aligned picture that carries it shows no choice
// in the box, since ReferenceIndex then gives -1.
constexpr TPictureReference kVerticalAlignReferences[] = {{"Margin", 0},        {"Page", 1},
                                                          {"Top margin", 4},    {"Bottom margin", 5},
                                                          {"Inside margin", 6}, {"Outside margin", 7}};
// Adds "Paragraph" with the value 2, which ChoosePosition sets when the user turns to an absolute
// position.
constexpr TPictureReference kVerticalAbsReferences[] = {{"Margin", 0},        {"Page", 1},          {"Paragraph", 2},
                                                        {"Top margin", 4},    {"Bottom margin", 5}, {"Inside margin", 6},
                                                        {"Outside margin", 7}};

// The controls of one direction of the Position page, with their captions.
struct TPositionControls {
  const char* Group;
  const char* GroupCaption;
  const char* AlignBtn;
  const char* AlignCaption;
  const char* AlignBox;
  // The list index plus one is the value stored under PosKey, so "Centered" at index 1 is stored
  // as 2.
  std::array<const char*, 3> Alignments;
  const char* AlignRelLbl;
  const char* AlignRelCaption;
  const char* AlignRelBox;
  const char* AbsBtn;
  const char* AbsCaption;
  const char* AbsRelLbl;
  const char* AbsRelCaption;
  const char* AbsRelBox;
  // Indexes both kPictureEditNames and the form's edit array.
  TPictureEdit AbsEdit;
  // The property that tells the two modes apart: 0 is an absolute position, 1 to 3 are the
  // alignments. Any other value leaves both radio buttons unchosen.
  int32_t PosKey;
  // What the position is measured from, holding a Value of the reference lists and not an index
  // into them.
  int32_t RelKey;
  // The spans view the constant arrays above, which last for the whole program, so nothing here
  // owns or frees them.
  std::span<const TPictureReference> AlignReferences;
  std::span<const TPictureReference> AbsReferences;
};
// Initialised by position, so the values must keep the order of the fields. The loops over both
// directions tell them apart by comparing addresses, so they must point at these two objects and
// not at copies.
const TPositionControls kHorizontalPosition{
    "HorGrpBx", "Horizontal", "HorAlignBtn", "&Alignment", "HorAlignBox", {"Left", "Centered", "Right"},
    "HorAlignRelLbl", "relati&ve to", "HorAlignRelBox", "HorAbsBtn", "A&bsolute position", "HorAbsRelLbl",
    "to the &right of", "HorAbsRelBox", HorAbs, ShapeProp::PosH, ShapeProp::PosRelH, kHorizontalReferences,
    kHorizontalReferences};
const TPositionControls kVerticalPosition{
    "VerGrpBx", "Vertical", "VerAlignBtn", "Align&ment", "VerAlignBox", {"Top", "Centered", "Bottom"},
    "VerAlignRelLbl", "relativ&e to", "VerAlignRelBox", "VerAbsBtn", "Ab&solute position", "VerAbsRelLbl", "belo&w",
    "VerAbsRelBox", VerAbs, ShapeProp::PosV, ShapeProp::PosRelV, kVerticalAlignReferences, kVerticalAbsReferences};

// Keeps the order of the list, so that an index chosen in the combo box can be used on the same
// list in ChooseReference.
std::vector<std::string> ReferenceCaptions(std::span<const TPictureReference> list) {
  std::vector<std::string> captions;
  for (const TPictureReference& r : list) captions.emplace_back(r.Caption);
  return captions;
}

// The reverse of reading list[index].Value; -1, which clears the combo box, for a value the list
// does not offer. In the horizontal list the value 4 gives index 3.
int32_t ReferenceIndex(std::span<const TPictureReference> list, int32_t value) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Value == value) return int32_t(i);
  return -1;
}

// Builds the control list with one-pixel bounds, because Arrange computes the real places from the
// measured captions once the form exists. The names are the link to the rest of the code:
// handlers, Arrange and Refresh find the controls by them.
platform::TFormSpec PictureFormatSpec(size_t count) {
  platform::TFormSpec spec;
  spec.Name = "ShpFormatForm";
  if (count > 1) {
    // Large enough for the longest count: "Pictures (2147483647)" takes 21 characters and the
    // terminator.
    char caption[32];
    std::snprintf(caption, sizeof caption, "Pictures (%d)", int(count));
    spec.Caption = caption;
  } else {
    spec.Caption = "Picture";
  }
  spec.HelpContext = kPictureFormatHelp;
  auto add = [&spec](const char* name, TControlKind kind, const char* caption, const char* parent,
                     std::vector<std::string> items = {}) {
    spec.Controls.push_back({.Name = name, .Kind = kind, .Caption = caption, .Items = std::move(items),
                             .Parent = parent, .Bounds = {0, 0, 1, 1}});
  };
  add("Pages", TControlKind::PageControl, "", "");
  add("WrapPage", TControlKind::Page, "Text Wrapping", "Pages");
  add("PositionPage", TControlKind::Page, "Position", "Pages");
  add("SizePage", TControlKind::Page, "Size", "Pages");

  add("StyleGrpBx", TControlKind::GroupBox, "Wrapping style", "WrapPage");
  // Other methods build these names from a prefix and a number, and ControlClick reads the style
  // from the last character, so the numbers must stay single digits in the order of
  // kWrapStyleCaptions.
  static const char* const kBoxNames[] = {"WrapImg0", "WrapImg1", "WrapImg2", "WrapImg3", "WrapImg4", "WrapImg5", "WrapImg6"};
  static const char* const kButtonNames[] = {"WrapBtn0", "WrapBtn1", "WrapBtn2", "WrapBtn3",
                                             "WrapBtn4", "WrapBtn5", "WrapBtn6"};
  for (size_t i = 0; i < 7; ++i) {
    add(kBoxNames[i], TControlKind::Custom, "", "StyleGrpBx");
    add(kButtonNames[i], TControlKind::RadioButton, kWrapStyleCaptions[i], "StyleGrpBx");
  }
  add("SideGrpBx", TControlKind::GroupBox, "Wrap text", "WrapPage");
  add("BothSidesBtn", TControlKind::RadioButton, "both &sides", "SideGrpBx");
  add("LSideBtn", TControlKind::RadioButton, "&left only", "SideGrpBx");
  add("RSideBtn", TControlKind::RadioButton, "&right only", "SideGrpBx");
  add("LargestSideBtn", TControlKind::RadioButton, "largest onl&y", "SideGrpBx");
  add("DistGrpBx", TControlKind::GroupBox, "Distance from text", "WrapPage");
  add("TDistLbl", TControlKind::Label, "&Top:", "DistGrpBx");
  add("TDistEdt", TControlKind::Edit, "", "DistGrpBx");
  add("BDistLbl", TControlKind::Label, "&Bottom:", "DistGrpBx");
  add("BDistEdt", TControlKind::Edit, "", "DistGrpBx");
  add("LDistLbl", TControlKind::Label, "L&eft:", "DistGrpBx");
  add("LDistEdt", TControlKind::Edit, "", "DistGrpBx");
  add("RDistLbl", TControlKind::Label, "Rig&ht:", "DistGrpBx");
  add("RDistEdt", TControlKind::Edit, "", "DistGrpBx");

  // Both directions come from the same steps; what differs between them is kept in the two
  // TPositionControls objects.
  for (const TPositionControls* c : {&kHorizontalPosition, &kVerticalPosition}) {
    add(c->Group, TControlKind::GroupBox, c->GroupCaption, "PositionPage");
    add(c->AlignBtn, TControlKind::RadioButton, c->AlignCaption, c->Group);
    add(c->AlignBox, TControlKind::ComboBox, "", c->Group, {c->Alignments.begin(), c->Alignments.end()});
    add(c->AlignRelLbl, TControlKind::Label, c->AlignRelCaption, c->Group);
    add(c->AlignRelBox, TControlKind::ComboBox, "", c->Group, ReferenceCaptions(c->AlignReferences));
    add(c->AbsBtn, TControlKind::RadioButton, c->AbsCaption, c->Group);
    add(kPictureEditNames[c->AbsEdit], TControlKind::Edit, "", c->Group);
    add(c->AbsRelLbl, TControlKind::Label, c->AbsRelCaption, c->Group);
    add(c->AbsRelBox, TControlKind::ComboBox, "", c->Group, ReferenceCaptions(c->AbsReferences));
  }

  add("SizeGrpBx", TControlKind::GroupBox, "Size", "SizePage");
  add("WidthLbl", TControlKind::Label, "&Width:", "SizeGrpBx");
  add("WidthEdit", TControlKind::Edit, "", "SizeGrpBx");
  add("HeightLbl", TControlKind::Label, "&Height:", "SizeGrpBx");
  add("HeightEdit", TControlKind::Edit, "", "SizeGrpBx");
  add("ScaleGrpBx", TControlKind::GroupBox, "Scale", "SizePage");
  add("ScaleXLbl", TControlKind::Label, "Wi&dth:", "ScaleGrpBx");
  add("ScaleXEdit", TControlKind::Edit, "", "ScaleGrpBx");
  add("ScaleYLbl", TControlKind::Label, "H&eight:", "ScaleGrpBx");
  add("ScaleYEdit", TControlKind::Edit, "", "ScaleGrpBx");
  add("LockAspectBox", TControlKind::CheckBox, "&Lock aspect ratio", "SizePage");
  add("ZoomPageBox", TControlKind::CheckBox, "Zoom to &fit page", "SizePage");
  add("InfoGrpBx", TControlKind::GroupBox, "Info", "SizePage");
  spec.Controls.push_back({.Name = "InfoLbl2", .Kind = TControlKind::Label, .Parent = "InfoGrpBx", .Bounds = {0, 0, 1, 1},
                           .WordWrap = true});
  return spec;
}

bool IsDefinedPictureRect(const TRect& r) {
  // One undefined side is enough to make the whole rectangle unusable, since sizes and moves need
  // both opposite edges.
  return r.Left != kPropNone && r.Top != kPropNone && r.Right != kPropNone && r.Bottom != kPropNone;
}

// a * b / c without overflow, saturated to 32 bits (0 for a zero divisor).
int32_t PictureMulDiv(int64_t a, int64_t b, int64_t c) { return c == 0 ? 0 : SaturateToInt32(a * b / c); }

// Rounds down, so 719 of 1440 gives 49. Without a natural size there is nothing to compare with,
// and the result is 100.
int32_t PercentOf(int32_t part, int32_t whole) { return whole > 0 ? PictureMulDiv(part, 100, whole) : 100; }

// A floating rectangle the layout has never given a size gets the shown size at its origin.
void EnsureFloatRect(TShapeProps& p) {
  if (IsDefinedPictureRect(p.FloatRect)) return;
  // Safe from circular reasoning only in this order of cases: with the rectangle still undefined,
  // PictureShownSize falls back to the natural size times the scale.
  const TSize shown = PictureShownSize(p);
  p.FloatRect = TRect{0, 0, shown.Width, shown.Height};
}

bool AspectLocked(const TShapeProps& p) { return p.GetProp(ShapeProp::LockAspectRatio) != 0; }

// Width over height as shown, so 2880 by 1440 gives 2.0; an empty side gives 1.0, which keeps
// later divisions by the aspect away from zero. The result is stored in the entry when the dialog
// is prepared and when the lock box is clicked, not on each typed size, so rounding does not add
// up while typing.
double CurrentAspect(const TShapeProps& p) {
  const TSize shown = PictureShownSize(p);
  return shown.Width > 0 && shown.Height > 0 ? double(shown.Width) / shown.Height : 1.0;
}

// Rounds to the nearest whole number, halves away from zero, and clamps before the cast, because
// converting an out-of-range value to 32 bits would not keep its size or sign.
int32_t RoundedPictureValue(double v) {
  return static_cast<int32_t>(std::clamp(std::lround(v), long(INT32_MIN + 1), long(INT32_MAX)));
}

// Where a floating picture stands on its page now, with the copy's properties: layout's
// frame and the stored rectangle, so that a change of reference can keep it there.
std::optional<TRect> PictureRectOnPage(const TPictureFormatEntry& e) {
  // Without a frame from layout, or with an undefined rectangle, the place on the page is unknown.
  // Callers then change the reference and leave the stored rectangle as it is.
  if (!e.HasPlacement || !IsDefinedPictureRect(e.Props.FloatRect)) return std::nullopt;
  return CalcPlacedRect(e.Props.FloatRect, e.Frame, e.Props).Rect;
}

// The value every picture of the list shares; nullopt when they differ or the list is empty.
template <class TValueOf>
std::optional<int32_t> SharedPictureValue(const std::vector<const TPictureFormatEntry*>& list, TValueOf valueOf) {
  std::optional<int32_t> shared;
  for (const TPictureFormatEntry* e : list) {
    // The first value is taken as the shared one and each later value is compared with it, so the
    // search stops at the first difference. An empty list never sets it, which callers show in the
    // same way as a mixed one.
    const int32_t v = valueOf(*e);
    if (shared && *shared != v) return std::nullopt;
    shared = v;
  }
  return shared;
}

}  // namespace

// The reverse of ChoosePictureWrapBox. The kind None covers two boxes, told apart by the
// behind-document property: 5 when it is above zero, otherwise 6. For the other kinds that
// property plays no part in the answer.
int PictureWrapBoxOf(const TShapeProps& p) {
  switch (p.Placement) {
    case TPlacementKind::Inline: return 0;
    case TPlacementKind::Square: return 1;
    case TPlacementKind::Tight: return 2;
    case TPlacementKind::Through: return 3;
    case TPlacementKind::TopAndBottom: return 4;
    case TPlacementKind::None: return p.GetProp(ShapeProp::BehindDocument) > 0 ? 5 : 6;
  }
  // Reached just for a value outside the enumeration, which is shown as in line with text.
  return 0;
}

// Changes one entry's copy to a wrap style; the document's shape keeps its own properties until
// the operation runs. A box number outside the table leaves the entry untouched.
void ChoosePictureWrapBox(TPictureFormatEntry& e, int box) {
  static constexpr TPlacementKind kKinds[] = {TPlacementKind::Inline, TPlacementKind::Square, TPlacementKind::Tight,
                                              TPlacementKind::Through, TPlacementKind::TopAndBottom,
                                              TPlacementKind::None, TPlacementKind::None};
  if (box < 0 || box >= int(std::size(kKinds))) return;
  TShapeProps& p = e.Props;
  const TPlacementKind kind = kKinds[box];
  // Tight and through wrapping follow an outline, so one is traced from the graphic when the
  // picture has none. An existing polygon is kept, which preserves an outline that came with the
  // picture.
  if ((kind == TPlacementKind::Tight || kind == TPlacementKind::Through) && !p.HasWrapPolygon())
    p.WrapPolygon = WrapPolygonToBytes(e.Shape->Graphic().TraceWrapPolygon());
  const bool floating = kind != TPlacementKind::Inline;
  if (floating != p.IsFloating()) {
    // The copy switches as the step will, so that its size edits act on the right fields.
    p.SetFloating(*e.Shape, floating, {});
    // The frame was found for the old placement and says nothing about the new one. With the flag
    // cleared, PictureRectOnPage gives no place, and later changes of reference do not try to hold
    // the picture to a stale position.
    e.HasPlacement = false;
  }
  p.Placement = kind;
  if (box == 2 || box == 3 || box == 5) p.SetProp(ShapeProp::BehindDocument, 1);
  else p.RemoveProp(ShapeProp::BehindDocument);
}

// The size in twips the dialog treats as current. A floating picture takes it from its rectangle,
// any other, or one whose rectangle is still undefined, from the natural size and the scale.
// Widening to 64 bits before subtracting avoids overflow, and the clamp turns an inverted
// rectangle into 0.
TSize PictureShownSize(const TShapeProps& p) {
  if (p.IsFloating() && IsDefinedPictureRect(p.FloatRect))
    return {int32_t(std::clamp<int64_t>(int64_t{p.FloatRect.Right} - p.FloatRect.Left, 0, kMaxShapeSide)),
            int32_t(std::clamp<int64_t>(int64_t{p.FloatRect.Bottom} - p.FloatRect.Top, 0, kMaxShapeSide))};
  return {PictureMulDiv(p.NaturalWidth, p.ScaleX, 100), PictureMulDiv(p.NaturalHeight, p.ScaleY, 100)};
}

// Writes a width where the picture keeps it: the right edge of a floating rectangle, or the
// horizontal scale of an inline picture. With the aspect locked the height follows from e.Aspect,
// so 2880 twips at an aspect of 2 give a height of 1440. The left and top edges stay in place.
void SetPictureWidth(TPictureFormatEntry& e, int32_t twips) {
  TShapeProps& p = e.Props;
  if (p.IsFloating()) {
    EnsureFloatRect(p);
    p.FloatRect.Right = p.FloatRect.Left + twips;
    if (AspectLocked(p) && e.Aspect > 0) p.FloatRect.Bottom = p.FloatRect.Top + RoundedPictureValue(twips / e.Aspect);
    return;
  }
  // An inline width is stored as a percentage of the natural width, so without one it cannot be
  // expressed and the request is dropped.
  if (p.NaturalWidth <= 0) return;
  // The percentage is whole and rounded down: 720 of 1440 gives 50, while 14 of 1440 gives 0 and
  // is raised to 5.
  p.ScaleX = std::max(kPictureLeastScale, PercentOf(twips, p.NaturalWidth));
  // The height scale is derived from the shown width and the aspect, not copied from the width
  // scale, so a picture that is already distorted keeps its shape. A natural size of 2000 by 1000
  // with an aspect of 1 and a width scale of 50 shows 1000 wide, and the height scale becomes 2000
  // * 50 / (1000 * 1) = 100.
  if (AspectLocked(p) && p.NaturalHeight > 0 && e.Aspect > 0)
    p.ScaleY = std::max(kPictureLeastScale,
                        RoundedPictureValue(double(p.NaturalWidth) * p.ScaleX / (p.NaturalHeight * e.Aspect)));
}

// The counterpart of SetPictureWidth: the height is set first and a locked width follows by
// multiplying with the aspect.
void SetPictureHeight(TPictureFormatEntry& e, int32_t twips) {
  TShapeProps& p = e.Props;
  if (p.IsFloating()) {
    EnsureFloatRect(p);
    p.FloatRect.Bottom = p.FloatRect.Top + twips;
    if (AspectLocked(p)) p.FloatRect.Right = p.FloatRect.Left + RoundedPictureValue(twips * e.Aspect);
    return;
  }
  if (p.NaturalHeight <= 0) return;
  p.ScaleY = std::max(kPictureLeastScale, PercentOf(twips, p.NaturalHeight));
  // With a natural size of 2000 by 1000, an aspect of 2 and a height scale of 25, the width scale
  // becomes 1000 * 25 * 2 / 2000 = 25.
  if (AspectLocked(p) && p.NaturalWidth > 0)
    p.ScaleX = std::max(kPictureLeastScale,
                        RoundedPictureValue(double(p.NaturalHeight) * p.ScaleY * e.Aspect / p.NaturalWidth));
}

// A floating picture keeps its size in the rectangle, so the percentage is turned into twips of
// the natural size and handed to the width or height setter. RefreshSize works the percentage out
// again from that size when it shows it.
void SetPictureScale(TPictureFormatEntry& e, bool horizontal, int32_t percent) {
  TShapeProps& p = e.Props;
  if (p.IsFloating()) {
    if (horizontal) SetPictureWidth(e, PictureMulDiv(p.NaturalWidth, percent, 100));
    else SetPictureHeight(e, PictureMulDiv(p.NaturalHeight, percent, 100));
    return;
  }
  // The scale is set as typed; the locked side follows through the size it stands for.
  if (horizontal) {
    SetPictureWidth(e, PictureMulDiv(p.NaturalWidth, percent, 100));
    // Going through twips rounds down twice: 33 percent of 1441 is 475, and 475 of 1441 is 32
    // percent. Storing the typed number afterwards keeps it at 33.
    p.ScaleX = percent;
  } else {
    SetPictureHeight(e, PictureMulDiv(p.NaturalHeight, percent, 100));
    p.ScaleY = percent;
  }
}

// Builds the text of the Info group from all the pictures: the formats with their counts, the
// stored size in bytes, and the pixel size when it is one and the same for all. Two JPEGs and a
// PNG give "Graphic formats: JPEG (2), PNG (1)", a single kind gives its name without a count.
std::string PictureSummaryText(const std::vector<TPictureFormatEntry>& pictures) {
  // Kinds in the order the summary names them: JPEG, PNG, metafile.
  struct TKindCount {
    TPictureKind Kind;
    const char* Name;
    int Count = 0;
  };
  TKindCount kinds[] = {{TPictureKind::Jpeg, "JPEG"}, {TPictureKind::Png, "PNG"}, {TPictureKind::Metafile, "metafile"}};
  uint64_t bytes = 0;
  bool bitmapsOnly = true;
  std::optional<TSize> pixels;
  bool samePixels = true;
  for (const TPictureFormatEntry& e : pictures) {
    TDocGraphic& graphic = e.Shape->Graphic();
    for (TKindCount& k : kinds)
      if (graphic.Kind() == k.Kind) ++k.Count;
    bytes += graphic.StoredSize();
    if (graphic.Kind() != TPictureKind::Png && graphic.Kind() != TPictureKind::Jpeg) {
      // One picture that is neither PNG nor JPEG rules out the pixel line for the whole list, but
      // the loop goes on because the counts and the bytes still need the rest.
      bitmapsOnly = false;
      continue;
    }
    if (!bitmapsOnly || !samePixels) continue;
    const TSize size = graphic.NaturalPixelSize();
    // Each bitmap is compared with the one before it; after the first difference the flag stays
    // false and no further pixel sizes are asked for.
    if (pixels && (pixels->Width != size.Width || pixels->Height != size.Height)) samePixels = false;
    pixels = size;
  }
  std::string formatName, formats;
  int present = 0;
  for (const TKindCount& k : kinds) {
    if (k.Count == 0) continue;
    ++present;
    if (!formats.empty()) formats += ", ";
    formats += std::string(k.Name) + " (" + std::to_string(k.Count) + ")";
    // Holds the last kind found, which is the right one when it is used, since the singular
    // wording is chosen for exactly one kind.
    formatName = k.Name;
  }
  std::string text = present == 1 ? "Graphic format: " + formatName : "Graphic formats: " + formats;
  text += std::string("\n\n") + (pictures.size() == 1 ? "Graphic file size" : "Total graphic file size") + ": " +
          IntToGroupedStr(int64_t(bytes)) + " bytes\n\n";
  if (bitmapsOnly && samePixels && pixels)
    text += "Original size in pixels: " + std::to_string(pixels->Width) + " x " + std::to_string(pixels->Height);
  return text;
}

// A static in the function, so the page lasts for the rest of the program run and is shared by
// every picture dialog opened in it.
int32_t& TShpFormatForm::RememberedPage() {
  static int32_t page = 0;
  return page;
}

// Works directly on the caller's entries. The edits get their ranges and are bound first, then the
// preview boxes and handlers are attached, then Arrange sizes everything, and Refresh comes last
// to fill the controls from the entries.
TShpFormatForm::TShpFormatForm(std::vector<TPictureFormatEntry>& pictures)
    : TStdDlgForm(PictureFormatSpec(pictures.size())), FPictures(pictures), FBound(Form()) {
  SetHelpTopic(kPictureFormatHelp);
  platform::TForm& f = Form();
  int32_t largestNatural = 0;
  for (const TPictureFormatEntry& e : FPictures)
    largestNatural = std::max({largestNatural, e.Props.NaturalWidth, e.Props.NaturalHeight});
  // Ten times the largest natural side of any picture in the list, but at least 14400 twips, so
  // that very small pictures can still be enlarged to a useful size.
  const int32_t sizeMax = PictureMulDiv(std::max(largestNatural, 1440), 10, 1);
  for (size_t i = 0; i < FEdits.size(); ++i) {
    TValEdit& edit = FEdits[i];
    if (i == ScaleX || i == ScaleY) {
      edit.SetSepDigits(0);
      edit.SetTailString("%");
      edit.Min = kPictureLeastScale;
      edit.Max = kPictureMostScale;
    } else {
      edit.UseMeasurementUnitTail();
      const bool position = i == HorAbs || i == VerAbs, size = i == Width || i == Height;
      edit.Max = TwipsToUnitHundredths(size ? sizeMax : kPictureDistanceMaxTwips);
      // A position may be negative, since a picture can stand left of or above its reference. A
      // size must be at least the smallest step, and a distance may be zero.
      edit.Min = position ? -edit.Max : size ? 1 : 0;
    }
    edit.SetBlank(true);
    FBound.Bind(kPictureEditNames[i], edit);
  }
  TIllustrationColours colours;
  colours.Page = ControlTheme().Window;
  // Done before Arrange, because placing the boxes can fire OnSized, and PaintWrapBoxes then reads
  // the illustrations.
  EnsurePictureLayoutImages(colours);
  for (size_t i = 0; i < FWrapBoxes.size(); ++i) {
    const std::string name = "WrapImg" + std::to_string(i);
    f.AttachWindow(name, FWrapBoxes[i]);
    // The pictures are drawn at the boxes' size, which is final only once their page shows.
    FWrapBoxes[i].OnSized = [this] { PaintWrapBoxes(FFramedWrapBox); };
    FWrapBoxes[i].OnPress = [this, i](platform::TMouseButton, TPoint) { ChooseWrapBox(int(i)); };
    // A double press sets the style first and confirms afterwards, so that OK already sees the new
    // choice.
    FWrapBoxes[i].OnDoublePress = [this, i](TPoint) {
      ChooseWrapBox(int(i));
      Confirm();
    };
  }
  // A double click on a wrap style or a side chooses it and acts as OK.
  f.OnDoubleClick = [this](const std::string& name) {
    const bool side = std::find(std::begin(kWrapSideNames), std::end(kWrapSideNames), name) != std::end(kWrapSideNames);
    if (!side && !name.starts_with("WrapBtn")) return;
    ControlClick(name);
    Confirm();
  };
  Arrange();
  f.OnChange = [this](const std::string& name) { ControlChange(name); };
  // Keeps the remembered number within the three pages. The change handler is already attached,
  // but the page control matches none of its cases.
  f.SetValue("Pages", std::clamp(RememberedPage(), 0, 2));
  Refresh();
}

// Every place follows from the measured captions: the wrap-style boxes share the width of the
// widest caption line, the labels of a group share the width of the widest, the edits hold
// the widest value, and the pages share the size of the fullest.
void TShpFormatForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  TDialogMeasure measure;
  const int32_t m = layout.Margin(), gap = layout.Gap(), row = layout.EditHeight();
  // Leaves a line for the group's caption above its first row.
  const int32_t groupTop = measure.LineHeight() + gap;
  // Measured with the sign, because the negative limit is the longest text a position edit has to
  // show; the other edits share the width.
  const int32_t editWidth = measure.Width(FormatMeasurement(-kPictureDistanceMaxTwips)) + 3 * gap;
  // Centres the label on its edit: with a row of 22 and a label of 14 pixels it starts 4 pixels
  // lower. Returns the edit's rectangle, from which callers take the bottom.
  const auto placeRow = [&](const char* label, const char* edit, int32_t left, int32_t top, int32_t labelWidth) {
    layout.Place(label, left, top + (row - layout.Height(label)) / 2, labelWidth);
    return layout.Place(edit, left + labelWidth + gap, top, editWidth, row);
  };

  // Text Wrapping: seven boxes of equal width in a row, each over its caption.
  int32_t boxWidth = ScaleDesignPixels(WrapIllustrationSize) + 2 * gap;
  for (const char* caption : kWrapStyleCaptions) {
    const std::string text(caption);
    // For "&In line\nwith text" the first pass takes characters 0 to 7 and continues at 9; the
    // second finds no further break, ends at 18 and sets the start to 19, past the end, which
    // stops the loop.
    for (size_t start = 0; start <= text.size();) {
      const size_t end = std::min(text.find('\n', start), text.size());
      boxWidth = std::max(boxWidth, measure.CheckWidth(text.substr(start, end - start)));
      start = end + 1;
    }
  }
  int32_t captionHeight = 0;
  for (size_t i = 0; i < 7; ++i) {
    const int32_t x = m + int32_t(i) * (boxWidth + gap);
    layout.Place("WrapImg" + std::to_string(i), x, groupTop, boxWidth, boxWidth);
    // Captions wrap to different heights; the tallest one sets the height of the whole group.
    captionHeight = std::max(captionHeight, layout.PlaceWrapped("WrapBtn" + std::to_string(i), x,
                                                                groupTop + boxWidth + gap, boxWidth).Height());
  }
  const int32_t styleWidth = 7 * boxWidth + 6 * gap + 2 * m;
  int32_t y = layout.Place("StyleGrpBx", m, m, styleWidth, groupTop + boxWidth + gap + captionHeight + m).Bottom + gap;
  int32_t x = m;
  const int32_t sideTop = groupTop;
  for (const char* side : kWrapSideNames) x = layout.Place(side, x, sideTop, layout.Width(side)).Right + 3 * gap;
  y = layout.Place("SideGrpBx", m, y, styleWidth, sideTop + row + m).Bottom + gap;
  const int32_t distLabel = layout.WidestOf({"TDistLbl", "BDistLbl", "LDistLbl", "RDistLbl"});
  placeRow("TDistLbl", "TDistEdt", m, groupTop, distLabel);
  const int32_t second = m + distLabel + gap + editWidth + 4 * gap;
  placeRow("LDistLbl", "LDistEdt", second, groupTop, distLabel);
  placeRow("BDistLbl", "BDistEdt", m, groupTop + row + gap, distLabel);
  const int32_t distBottom = placeRow("RDistLbl", "RDistEdt", second, groupTop + row + gap, distLabel).Bottom;
  y = layout.Place("DistGrpBx", m, y, styleWidth, distBottom + m).Bottom + m;
  // The pages share one size, so these two grow to the largest need while each page is laid out.
  int32_t contentWidth = styleWidth + 2 * m, contentHeight = y;

  // Position: two groups, each a row for alignment and a row for an absolute position.
  const int32_t radioWidth = layout.WidestOf({"HorAlignBtn", "HorAbsBtn", "VerAlignBtn", "VerAbsBtn"});
  const int32_t relLabel = layout.WidestOf({kHorizontalPosition.AlignRelLbl, kHorizontalPosition.AbsRelLbl,
                                            kVerticalPosition.AlignRelLbl, kVerticalPosition.AbsRelLbl});
  // Used for the alignment list and for the position edit below it, so the two rows line up. Two
  // row heights are added to the list's text for its drop-down button.
  const int32_t choiceWidth = std::max({editWidth, measure.Widest({"Centered", "Bottom"}) + 2 * row});
  const int32_t refWidth = measure.Widest({"Outside margin", "Bottom margin", "Paragraph"}) + 2 * row;
  const auto placeChoice = [&](const char* radio, const char* choice, const char* relLbl, const char* rel, int32_t top) {
    layout.Place(radio, m, top + (row - layout.Height(radio)) / 2, radioWidth);
    const int32_t cx = m + radioWidth + gap;
    layout.Place(choice, cx, top, choiceWidth, row);
    const int32_t lx = cx + choiceWidth + 2 * gap;
    layout.Place(relLbl, lx, top + (row - layout.Height(relLbl)) / 2, relLabel);
    return layout.Place(rel, lx + relLabel + gap, top, refWidth, row).Right;
  };
  int32_t groupRight = 0;
  y = m;
  for (const TPositionControls* c : {&kHorizontalPosition, &kVerticalPosition}) {
    // The right edge is taken from the first row alone, since both rows use the same column widths
    // and end at the same place.
    groupRight = placeChoice(c->AlignBtn, c->AlignBox, c->AlignRelLbl, c->AlignRelBox, groupTop);
    placeChoice(c->AbsBtn, kPictureEditNames[c->AbsEdit], c->AbsRelLbl, c->AbsRelBox, groupTop + row + 2 * gap);
    y = layout.Place(c->Group, m, y, groupRight + m, groupTop + 2 * row + 2 * gap + m).Bottom + gap;
  }
  // The edge is counted inside the group: one margin closes the group, and two more stand on
  // either side of it on the page.
  contentWidth = std::max(contentWidth, groupRight + 3 * m);
  contentHeight = std::max(contentHeight, y + m);

  // Size: the size and scale groups side by side, the two check boxes, then the summary.
  const int32_t sizeLabel = layout.WidestOf({"WidthLbl", "HeightLbl", "ScaleXLbl", "ScaleYLbl"});
  const int32_t sizeGroup = sizeLabel + gap + editWidth + 2 * m;
  placeRow("WidthLbl", "WidthEdit", m, groupTop, sizeLabel);
  const int32_t sizeBottom = placeRow("HeightLbl", "HeightEdit", m, groupTop + row + gap, sizeLabel).Bottom + m;
  layout.Place("SizeGrpBx", m, m, sizeGroup, sizeBottom);
  placeRow("ScaleXLbl", "ScaleXEdit", m, groupTop, sizeLabel);
  placeRow("ScaleYLbl", "ScaleYEdit", m, groupTop + row + gap, sizeLabel);
  y = layout.Place("ScaleGrpBx", m + sizeGroup + 2 * gap, m, sizeGroup, sizeBottom).Bottom + gap;
  y = layout.Place("LockAspectBox", m, y, layout.Width("LockAspectBox")).Bottom + gap;
  y = layout.Place("ZoomPageBox", m, y, layout.Width("ZoomPageBox")).Bottom + gap;
  // As wide as the two groups above or the fullest page so far, whichever is more, less a margin
  // on each side inside the Info group. The width must be known before the text is wrapped,
  // because the height follows from it.
  const int32_t infoWidth = std::max(2 * sizeGroup + 2 * gap, contentWidth - 2 * m) - 2 * m;
  // The summary stays the same while the dialog is open: its lines are measured once.
  f.SetText("InfoLbl2", PictureSummaryText(FPictures));
  const int32_t infoBottom = layout.PlaceWrapped("InfoLbl2", m, groupTop, infoWidth).Bottom;
  y = layout.Place("InfoGrpBx", m, y, infoWidth + 2 * m, infoBottom + m).Bottom + m;
  contentWidth = std::max(contentWidth, 2 * sizeGroup + 2 * gap + 2 * m);
  contentHeight = std::max(contentHeight, y);

  const TSize chrome = layout.Need("Pages");
  const TRect pages = layout.Place("Pages", m, m, contentWidth + 2 * gap, contentHeight + std::max(chrome.Height, 2 * row));
  const int32_t rowButtons = 3 * ScaleDesignPixels(DlgButtons().ButtonWidth) + 2 * ScaleDesignPixels(DlgButtons().Gap);
  // The window is never narrower than three buttons with their two gaps, even if the pages need
  // less.
  f.SetClientSize({std::max(pages.Right + m, rowButtons + 2 * m), pages.Bottom + 2 * gap + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

// Handles edits and combo boxes. Passing the edit's name to Refresh keeps that edit from being
// rewritten under the user's typing, while the values that depend on it are updated.
void TShpFormatForm::ControlChange(const std::string& name) {
  if (FUpdating) return;
  if (EditChanged(name)) {
    Refresh(name);
    return;
  }
  for (const TPositionControls* c : {&kHorizontalPosition, &kVerticalPosition}) {
    const bool horizontal = c == &kHorizontalPosition;
    if (name == c->AlignBox) {
      const int32_t index = Form().Value(name);
      // No choice in the list, shown as -1, must not be stored: adding one would give 0, which
      // means an absolute position.
      if (index < 0 || index > 2) return;
      for (TPictureFormatEntry& e : FPictures)
        if (e.Props.IsFloating()) e.Props.SetProp(c->PosKey, index + 1);
    } else if (name == c->AlignRelBox || name == c->AbsRelBox) {
      ChooseReference(horizontal, name == c->AlignRelBox);
    } else {
      continue;
    }
    Refresh();
    return;
  }
}

// A typed value goes to every picture it applies to; one that cannot be read yet waits.
bool TShpFormatForm::EditChanged(const std::string& name) {
  if (!FBound.Changed(name)) return false;
  size_t i = 0;
  while (i < FEdits.size() && name != kPictureEditNames[i]) ++i;
  if (i == FEdits.size() || !FEdits[i].IsValid() || FEdits[i].Blank()) return true;
  // Scales are plain percentages; the other edits are shown in the measurement unit and converted
  // to twips here.
  const int32_t value = i == ScaleX || i == ScaleY ? FEdits[i].Value() : FEdits[i].GetValueTwips();
  for (TPictureFormatEntry& e : FPictures) {
    TShapeProps& p = e.Props;
    switch (i) {
      case TopDist: case LeftDist: case RightDist: case BottomDist:
        // The edit's index picks the property directly, and the value is stored in EMU, 635 to the
        // twip: 180 twips become 114300.
        if (p.IsFloating()) p.SetProp(kPictureDistanceProps[i], PictureMulDiv(value, kEmuPerTwip, 1));
        break;
      case HorAbs: case VerAbs:
        if (!p.IsFloating()) break;
        EnsureFloatRect(p);
        // Moves both edges so that the size stays: a rectangle from 100 to 1540 moved to 500 ends
        // at 1940. Changing one edge alone would resize the picture.
        if (i == HorAbs) p.FloatRect = TRect{value, p.FloatRect.Top, value + PictureShownSize(p).Width, p.FloatRect.Bottom};
        else p.FloatRect = TRect{p.FloatRect.Left, value, p.FloatRect.Right, value + PictureShownSize(p).Height};
        break;
      case Width: SetPictureWidth(e, value); break;
      case Height: SetPictureHeight(e, value); break;
      default: SetPictureScale(e, i == ScaleX, value); break;
    }
  }
  return true;
}

// Handles radio buttons and check boxes. Clicks caused by Refresh are ignored, and a name that
// matches nothing leaves without a refresh.
void TShpFormatForm::ControlClick(const std::string& name) {
  if (FUpdating) return;
  platform::TForm& f = Form();
  if (name.starts_with("WrapBtn")) {
    ChooseWrapBox(name.back() - '0');
    return;
  }
  for (size_t side = 0; side < std::size(kWrapSideNames); ++side) {
    if (name != kWrapSideNames[side]) continue;
    // Inline pictures have no text beside them to direct, so in a mixed list they keep their
    // stored side.
    for (TPictureFormatEntry& e : FPictures)
      if (e.Props.IsFloating()) e.Props.WrapSide = static_cast<TWrapSide>(side);
    Refresh();
    return;
  }
  if (name == "HorAlignBtn" || name == "HorAbsBtn" || name == "VerAlignBtn" || name == "VerAbsBtn") {
    ChoosePosition(name.starts_with("Hor"), name.ends_with("AlignBtn"));
  } else if (name == "LockAspectBox") {
    const int32_t state = f.Value(name);
    // 2 is the grey state of a mixed list and carries no decision, so the pictures keep their own
    // settings.
    if (state == 2) return;
    for (TPictureFormatEntry& e : FPictures) {
      e.Props.SetProp(ShapeProp::LockAspectRatio, state);
      // Takes the proportions shown at this moment, so that a lock set after free resizing holds
      // the current shape and not the one the dialog opened with.
      e.Aspect = CurrentAspect(e.Props);
    }
    f.SetAllowGrey(name, false);
  } else if (name == "ZoomPageBox") {
    const int32_t state = f.Value(name);
    if (state == 2) return;
    for (TPictureFormatEntry& e : FPictures)
      if (!e.Props.IsFloating()) e.Props.AutoFit = state == 1;
    // Once the user has decided, all the pictures concerned agree and the grey state has no
    // further use.
    f.SetAllowGrey(name, false);
  } else {
    return;
  }
  Refresh();
}

// Refreshes once after all entries are changed, so the controls are never filled from a list that
// is half converted.
void TShpFormatForm::ChooseWrapBox(int box) {
  for (TPictureFormatEntry& e : FPictures) ChoosePictureWrapBox(e, box);
  Refresh();
}

// Alignment keeps an alignment the picture has (else left of the margin); an absolute
// position measures from the column (or the paragraph) so that the picture does not move.
void TShpFormatForm::ChoosePosition(bool horizontal, bool aligned) {
  const TPositionControls& c = horizontal ? kHorizontalPosition : kVerticalPosition;
  for (TPictureFormatEntry& e : FPictures) {
    TShapeProps& p = e.Props;
    if (!p.IsFloating()) continue;
    const int32_t pos = p.GetProp(c.PosKey);
    if (aligned) {
      // The picture is already aligned, so its alignment and reference both stay; in a mixed list
      // this leaves such pictures as they are.
      if (pos >= 1 && pos <= 3) continue;
      p.SetProp(c.PosKey, 1);
      p.SetProp(c.RelKey, 0);
      continue;
    }
    if (pos == 0) continue;
    // Must be read before the two properties change, because the place on the page is calculated
    // from the old mode and reference.
    const std::optional<TRect> placed = PictureRectOnPage(e);
    p.SetProp(c.PosKey, 0);
    p.SetProp(c.RelKey, 2);
    // Converts the page rectangle back to one measured from the new reference. Without a known
    // place the stored numbers stay and are simply read from the column or paragraph.
    if (placed) p.FloatRect = CalcRelativeRect(*placed, e.Frame, p).Stored;
  }
}

void TShpFormatForm::ChooseReference(bool horizontal, bool aligned) {
  const TPositionControls& c = horizontal ? kHorizontalPosition : kVerticalPosition;
  const std::span<const TPictureReference> list = aligned ? c.AlignReferences : c.AbsReferences;
  const int32_t index = Form().Value(aligned ? c.AlignRelBox : c.AbsRelBox);
  // Rejects an empty choice before it is used as an index into the list.
  if (index < 0 || size_t(index) >= list.size()) return;
  for (TPictureFormatEntry& e : FPictures) {
    TShapeProps& p = e.Props;
    if (!p.IsFloating()) continue;
    // An alignment decides the place anew from its reference, so there is no position to keep. For
    // an absolute position the old place is read before the reference changes.
    const std::optional<TRect> placed = aligned ? std::nullopt : PictureRectOnPage(e);
    p.SetProp(c.RelKey, list[size_t(index)].Value);
    if (placed) p.FloatRect = CalcRelativeRect(*placed, e.Frame, p).Stored;
  }
}

// Rewrites all three pages, because one change can reach across them: a new wrap style, for
// example, enables the position controls and changes which properties hold the size. `typing`
// names the edit to leave alone and is empty when there is none.
void TShpFormatForm::Refresh(const std::string& typing) {
  FUpdating = true;
  RefreshWrapping(typing);
  RefreshPosition(typing);
  RefreshSize(typing);
  FUpdating = false;
}

void TShpFormatForm::RefreshWrapping(const std::string& typing) {
  platform::TForm& f = Form();
  std::vector<const TPictureFormatEntry*> all;
  for (const TPictureFormatEntry& e : FPictures) all.push_back(&e);
  const std::optional<int32_t> box = SharedPictureValue(all, [](const TPictureFormatEntry& e) { return PictureWrapBoxOf(e.Props); });
  // An empty optional equals no number, so with mixed styles every button is cleared, and the -1
  // passed on below frames no box.
  for (int i = 0; i < 7; ++i) f.SetValue("WrapBtn" + std::to_string(i), box == i ? 1 : 0);
  PaintWrapBoxes(box.value_or(-1));
  // Mixed styles leave every control on for the pictures it applies to.
  const bool sides = !box || *box == 1 || *box == 2 || *box == 3;
  const bool topBottom = !box || *box == 1 || *box == 4;
  const std::optional<int32_t> side = SharedPictureValue(all, [](const TPictureFormatEntry& e) { return int32_t(e.Props.WrapSide); });
  for (size_t i = 0; i < std::size(kWrapSideNames); ++i) {
    f.SetEnabled(kWrapSideNames[i], sides);
    f.SetValue(kWrapSideNames[i], sides && side == int32_t(i) ? 1 : 0);
  }
  for (size_t i = TopDist; i <= BottomDist; ++i) {
    const bool enabled = i == TopDist || i == BottomDist ? topBottom : sides;
    f.SetEnabled(kPictureEditNames[i], enabled);
    // Finds the label from the edit's name: the first five characters of "TDistEdt" with "Lbl"
    // give "TDistLbl". The distance names must keep this pattern.
    f.SetEnabled(std::string(kPictureEditNames[i]).substr(0, 5) + "Lbl", enabled);
    if (typing == kPictureEditNames[i]) continue;
    const int32_t key = kPictureDistanceProps[i];
    const std::optional<int32_t> emu = SharedPictureValue(all, [key](const TPictureFormatEntry& e) { return e.Props.GetProp(key); });
    // A distance that does not apply shows as zero, but only in the control; the stored property
    // is not touched.
    if (!enabled) FEdits[i].SetValueTwips(0);
    else if (!emu) FEdits[i].SetBlank(true);
    else FEdits[i].SetValueTwips(*emu / kEmuPerTwip);
  }
}

// Looks at the floating pictures alone, since inline ones have no position of their own. With
// none, nothing is shared, so both directions end up unchosen, blank and disabled.
void TShpFormatForm::RefreshPosition(const std::string& typing) {
  platform::TForm& f = Form();
  std::vector<const TPictureFormatEntry*> floating;
  for (const TPictureFormatEntry& e : FPictures)
    if (e.Props.IsFloating()) floating.push_back(&e);
  const bool any = !floating.empty();
  for (const TPositionControls* c : {&kHorizontalPosition, &kVerticalPosition}) {
    const bool horizontal = c == &kHorizontalPosition;
    const std::optional<int32_t> pos =
        SharedPictureValue(floating, [c](const TPictureFormatEntry& e) { return e.Props.GetProp(c->PosKey); });
    const std::optional<int32_t> rel =
        SharedPictureValue(floating, [c](const TPictureFormatEntry& e) { return e.Props.GetProp(c->RelKey); });
    const bool aligned = pos && *pos >= 1 && *pos <= 3, absolute = pos && *pos == 0;
    f.SetValue(c->AlignBtn, aligned ? 1 : 0);
    f.SetValue(c->AbsBtn, absolute ? 1 : 0);
    // The reverse of the index plus one in ControlChange: a stored 2 selects index 1, "Centered".
    f.SetValue(c->AlignBox, aligned ? *pos - 1 : -1);
    f.SetValue(c->AlignRelBox, aligned && rel ? ReferenceIndex(c->AlignReferences, *rel) : -1);
    f.SetValue(c->AbsRelBox, absolute && rel ? ReferenceIndex(c->AbsReferences, *rel) : -1);
    for (const char* name : {c->AlignBtn, c->AbsBtn}) f.SetEnabled(name, any);
    for (const char* name : {c->AlignBox, c->AlignRelBox, c->AlignRelLbl}) f.SetEnabled(name, aligned);
    for (const char* name : {c->AbsRelBox, kPictureEditNames[c->AbsEdit], c->AbsRelLbl}) f.SetEnabled(name, absolute);
    if (typing == kPictureEditNames[c->AbsEdit]) continue;
    const std::optional<int32_t> edge = SharedPictureValue(floating, [horizontal](const TPictureFormatEntry& e) {
      return horizontal ? e.Props.FloatRect.Left : e.Props.FloatRect.Top;
    });
    TValEdit& edit = FEdits[c->AbsEdit];
    // Shown for a shared absolute position with a defined edge. An undefined rectangle would
    // otherwise put the marker value into the edit as if it were a measurement.
    if (absolute && edge && *edge != kPropNone) edit.SetValueTwips(*edge);
    else edit.SetBlank(true);
  }
}

// Size, scale and lock are compared over all pictures, but the zoom flag over the inline ones
// alone, as ControlClick sets it just for them.
void TShpFormatForm::RefreshSize(const std::string& typing) {
  platform::TForm& f = Form();
  std::vector<const TPictureFormatEntry*> all, inlined;
  for (const TPictureFormatEntry& e : FPictures) {
    all.push_back(&e);
    if (!e.Props.IsFloating()) inlined.push_back(&e);
  }
  const auto scaleOf = [](const TPictureFormatEntry& e, bool horizontal) {
    const TShapeProps& p = e.Props;
    if (!p.IsFloating()) return horizontal ? p.ScaleX : p.ScaleY;
    const TSize shown = PictureShownSize(p);
    // A floating picture's scale is worked out from its rectangle, so 720 twips shown of 1440
    // natural give 50, and 100 stands in where there is no natural size.
    return horizontal ? PercentOf(shown.Width, p.NaturalWidth) : PercentOf(shown.Height, p.NaturalHeight);
  };
  // In the order of the last four edits, which is why the loop below reads it at i - Width.
  const std::optional<int32_t> values[] = {
      SharedPictureValue(all, [](const TPictureFormatEntry& e) { return PictureShownSize(e.Props).Width; }),
      SharedPictureValue(all, [](const TPictureFormatEntry& e) { return PictureShownSize(e.Props).Height; }),
      SharedPictureValue(all, [&](const TPictureFormatEntry& e) { return scaleOf(e, true); }),
      SharedPictureValue(all, [&](const TPictureFormatEntry& e) { return scaleOf(e, false); }),
  };
  for (size_t i = Width; i <= ScaleY; ++i) {
    if (typing == kPictureEditNames[i]) continue;
    TValEdit& edit = FEdits[i];
    const std::optional<int32_t> v = values[i - Width];
    // Sizes outside the edits' ranges still show as they are.
    edit.CheckRange = false;
    if (!v) edit.SetBlank(true);
    else if (i == ScaleX || i == ScaleY) edit.SetValue(*v);
    else edit.SetValueTwips(*v);
    edit.CheckRange = true;
  }
  const std::optional<int32_t> locked =
      SharedPictureValue(all, [](const TPictureFormatEntry& e) { return AspectLocked(e.Props) ? 1 : 0; });
  // Allows the grey state before the value 2 may be set for a mixed list, and keeps it allowed
  // while the box still stands on grey.
  f.SetAllowGrey("LockAspectBox", !locked || f.Value("LockAspectBox") == 2);
  f.SetValue("LockAspectBox", locked.value_or(2));
  const std::optional<int32_t> zoom =
      SharedPictureValue(inlined, [](const TPictureFormatEntry& e) { return e.Props.AutoFit ? 1 : 0; });
  f.SetEnabled("ZoomPageBox", !inlined.empty());
  f.SetAllowGrey("ZoomPageBox", !inlined.empty() && !zoom);
  f.SetValue("ZoomPageBox", inlined.empty() ? 0 : zoom.value_or(2));
}

// Each box shows its style's illustration; the chosen one is framed.
void TShpFormatForm::PaintWrapBoxes(int chosen) {
  // Remembered so that a repaint after a change of size, which knows nothing of the pictures,
  // frames the same box again.
  FFramedWrapBox = chosen;
  for (size_t i = 0; i < FWrapBoxes.size(); ++i) {
    TPreviewBox& box = FWrapBoxes[i];
    box.FitBitmap();
    platform::TSurface& bitmap = box.Bitmap();
    // A box without a bitmap is passed over; its OnSized handler paints again once it has a size.
    if (!bitmap.IsAllocated()) continue;
    platform::TCanvas& canvas = bitmap.Canvas();
    canvas.FillRect(bitmap.Bounds(), ControlTheme().ButtonFace);
    const int32_t inset = ScaleDesignPixels(3);
    const TRect image{inset, inset, bitmap.Width() - inset, bitmap.Height() - inset};
    if (const platform::TBitmap* picture = WrapIllustrations[i].get(); picture && !picture->IsEmpty()) {
      // StretchFrom is given a surface, so the illustration is first copied into one pixel by
      // pixel and then scaled smoothly into the inset area.
      platform::TSurface source(picture->Width(), picture->Height());
      if (source.IsAllocated()) {
        for (int32_t py = 0; py < picture->Height(); ++py)
          for (int32_t px = 0; px < picture->Width(); ++px) source.Row(py)[px] = picture->GetPixel(px, py);
        canvas.StretchFrom(image, source, source.Bounds(), platform::TStretchMode::Smooth);
      }
    }
    if (int(i) == chosen) {
      canvas.FrameRect(bitmap.Bounds(), kChosenWrapFrame);
      // A second frame one pixel further in makes the border two pixels thick.
      canvas.FrameRect(TRect{1, 1, bitmap.Width() - 1, bitmap.Height() - 1}, kChosenWrapFrame);
    }
    bitmap.Flush();
    box.Invalidate();
  }
}

// The base class runs first and sets the modal result that is tested here. On OK an edit that
// fails validation resets the result to None, which takes the OK back. The page is remembered
// after a successful OK, not after Cancel.
void TShpFormatForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK) return;
  if (!ValidateValEdits()) {
    SetModalResult(platform::FormResult::None);
    return;
  }
  RememberedPage() = Form().Value("Pages");
}

// The entries are changed in place while the dialog is open, also when it ends with Cancel. On
// false the caller must therefore discard them and not compare or apply them.
bool ExecutePictureFormatDialog(std::vector<TPictureFormatEntry>& pictures) {
  if (pictures.empty()) return false;
  TShpFormatForm form(pictures);
  return form.ShowModal() == platform::FormResult::OK;
}

// Opens the dialog on the pictures that still exist and applies the result. Returns true when an
// operation was performed; Cancel, an empty list and an OK without changes all give false and
// leave the document's properties alone.
bool EditPictureFormat(TDoc& doc, const std::vector<TObjHandle>& pictures) {
  std::vector<TPictureFormatEntry> entries;
  for (TObjHandle h : pictures) {
    TShape* shape = doc.ShapeOf(h);
    if (!shape || shape->Deleted) continue;
    // The second member is a copy: the dialog edits it, and the shape's own properties stay as the
    // original to compare with.
    TPictureFormatEntry e{shape, shape->Props};
    if (shape->Props.IsFloating()) {
      // Pagination is carried through the anchor first, so that the picture has its place.
      TShapeAnchor anchor;
      if (SelectionVisibility().PaginateThrough && FindShapeAnchor(doc, h, anchor))
        SelectionVisibility().PaginateThrough(doc, anchor.Pos.Par);
      TRect placed;
      // The frame is filled in together with the flag and may be used just when the flag is true.
      // Inline pictures skip this block, so they start without a placement.
      e.HasPlacement = FindShapePlacement(doc, h, placed, e.Frame);
    }
    e.Aspect = CurrentAspect(e.Props);
    entries.push_back(std::move(e));
  }
  if (!ExecutePictureFormatDialog(entries)) return false;
  TFormatShapeArgs args;
  args.Mode = ShapeFormatMode::Properties;
  for (TPictureFormatEntry& e : entries) {
    // Compared before the copy is moved away. Leaving out unchanged pictures keeps them out of the
    // operation, and Shapes and Props grow together so that equal indexes belong to the same
    // picture.
    if (e.Props == e.Shape->Props) continue;
    args.Shapes.push_back(doc.HandleOf(e.Shape));
    args.Props.push_back(std::move(e.Props));
  }
  if (args.Shapes.empty()) return false;
  PerformOperation(doc, OpCode::FormatShape, args);
  return true;
}

}  // namespace qlx
