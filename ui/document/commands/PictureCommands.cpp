/*
 * Handles the commands on pictures, horizontal lines and drop caps in the selection: selecting,
 * copying, deleting, wrapping, positioning, layering and reducing colours. An executor claims the
 * ids, refuses those that do not fit the selection, runs the others and reports their check marks.
 * Most format changes go through FormatPictures, which edits copies of the properties and applies
 * the changed ones in a single operation. Many ids are consecutive, and their distance from the
 * first of the run serves as the argument. The checks use the same wrap, anchor and preset rules
 * as the commands that set them.
 */
#include "ui/document/commands/PictureCommands.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/shapes/ShapeLayoutSource.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/FloatingShapes.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/shapes/ShapeProps.h"
#include "engine/operations/formatting/DropCapOperations.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/objects/ShapeOperations.h"
#include "ui/dialogs/pictures/PictureFormatDialog.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/PictureSaving.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/shell/commands/BandDropDownCommands.h"
#include "ui/commands/AvailabilityReasons.h"
#include "ui/commands/ExecutorLayers.h"

#include <algorithm>
#include <vector>

namespace qlx {
namespace {

// The values are compared as ranges and subtracted from one another, so their order matters. Bring
// forward to send to back covers four ids, 15090 to 15093, though only the two ends have names,
// and the nine presets must stay consecutive.
constexpr int32_t kPictureFormat = 15000, kPictureLayoutMenu = 15001, kSelectPicture = 15045, kCopyPicture = 15046, kDeletePicture = 15047,
                  kPictureQualityMenu = 15049, kFirstColourCount = 15050, kLastColourCount = 15057,
                  kInLine = 15081, kSquare = 15082, kTopAndBottom = 15083, kBehindText = 15084,
                  kInFrontOfText = 15085, kTight = 15086, kThrough = 15087, kEditWrapPoints = 15088,
                  kResetWrapPoints = 15089, kBringForward = 15090, kSendToBack = 15093, kMoveWithText = 15095,
                  kFixOnPage = 15096, kFirstPreset = 15097, kLastPreset = 15105, kSelectLine = 15115,
                  kDeleteLine = 15120, kSelectDropCap = 15131;
constexpr int32_t kCopyCommand = 3340;

// Refusals of the picture rows.
constexpr uint8_t kPicturesInLine = 84;
constexpr uint8_t kNotOnePicture = 105;
constexpr uint8_t kNoOwnWrapPolygon = 106;

// Vertical position relative to: 0 the margin, 2 the paragraph (3 the line also moves).
constexpr int32_t kRelativeToMargin = 0, kRelativeToParagraph = 2, kRelativeToLine = 3;

bool IsPictureCommand(int32_t id) {
  return id == kPictureFormat || id == kPictureLayoutMenu || (id >= kSelectPicture && id <= kPictureQualityMenu) ||
         (id >= kFirstColourCount && id <= kLastColourCount) || (id >= kInLine && id <= kSendToBack) ||
         (id >= kMoveWithText && id <= kLastPreset) || id == kSelectLine || id == kDeleteLine || id == kSelectDropCap;
}

// The selected pictures (floating ones selected as objects, then those in the selected
// text) or the horizontal lines in the selected text, by handle.
std::vector<TObjHandle> PicturesOfSelection(TDoc& doc, uint32_t kinds = CollectFlag::Pictures) {
  // Pictures come from SelectedPictures, which also works with no text selected; other kinds are
  // searched for only in selected text. Nothing found gives an empty list, which the callers test
  // for.
  std::vector<TObjHandle> handles;
  if (kinds & CollectFlag::Pictures) {
    for (TShape* shape : SelectedPictures(doc)) handles.push_back(doc.HandleOf(shape));
  } else if (HasSelection(doc)) {
    CollectSelectedObjects(doc, &handles, nullptr, kinds);
  }
  return handles;
}

// The handle must name an existing shape of this document, because the result of ShapeOf is used
// without a test.
bool IsFloatingPicture(TDoc& doc, TObjHandle h) { return doc.ShapeOf(h)->Props.IsFloating(); }

// The command a shape's wrap answers to.
int32_t WrapCommandOf(const TShape& shape) {
  switch (shape.Props.Placement) {
    case TPlacementKind::Inline: return kInLine;
    case TPlacementKind::TopAndBottom: return kTopAndBottom;
    case TPlacementKind::Square: return kSquare;
    case TPlacementKind::Tight: return kTight;
    case TPlacementKind::Through: return kThrough;
    case TPlacementKind::None:
      // Behind and in front of the text share the placement None, and only this property tells
      // them apart; SetWrap writes the same pair.
      return shape.Props.GetProp(ShapeProp::BehindDocument) >= 1 ? kBehindText : kInFrontOfText;
  }
  return kInLine;
}

bool WrapsAlongOutline(const TShapeProps& props) {
  return props.Placement == TPlacementKind::Tight || props.Placement == TPlacementKind::Through;
}

// Tight and through wrap follow the picture's own outline: one is traced when the picture
// had none and did not wrap along an outline before.
void TraceOutlineIfMissing(TShape& shape, TShapeProps& props) {
  // The earlier wrap is read from the shape, not from the copy being changed, so the caller may
  // set the new placement before or after this call. An outline already in the copy is kept.
  if (props.HasWrapPolygon() || WrapsAlongOutline(shape.Props)) return;
  props.WrapPolygon = WrapPolygonToBytes(shape.Graphic().TraceWrapPolygon());
}

// The shape is re-anchored vertically to the margin or to its paragraph; its stored offsets
// follow so that it keeps its place on the page.
void SetVerticalAnchor(TDoc& doc, TObjHandle h, TShapeProps& props, int32_t relative) {
  // The new reference has to be in the properties before CalcRelativeRect reads them, or the
  // offsets would be worked out against the old one. If the shape has no placement in the layout,
  // only the reference changes and the stored offsets stay.
  props.SetProp(ShapeProp::PosRelV, relative);
  TRect placed;
  TPlacementFrame frame;
  if (FindShapePlacement(doc, h, placed, frame)) props.FloatRect = CalcRelativeRect(placed, frame, props).Stored;
}

// Changes a copy of each picture's properties; pictures whose copy did not change are left
// out, and the rest change in one step for Undo (none when nothing changed).
template <class TChange>
void FormatPictures(TDoc& doc, const std::vector<TObjHandle>& pictures, TChange change) {
  // Shapes and Props run in parallel: the entry at one index belongs to the handle at the same
  // index. The change function gets the handle, the untouched shape and the copy to edit, so it
  // can still read the old values from the shape while it writes the new ones.
  TFormatShapeArgs args;
  args.Mode = ShapeFormatMode::Properties;
  for (TObjHandle h : pictures) {
    TShape& shape = *doc.ShapeOf(h);
    TShapeProps props = shape.Props;
    change(h, shape, props);
    if (props == shape.Props) continue;
    args.Shapes.push_back(h);
    args.Props.push_back(std::move(props));
  }
  if (!args.Shapes.empty()) PerformOperation(doc, OpCode::FormatShape, args);
}

void SetWrap(TDoc& doc, int32_t id) {
  FormatPictures(doc, PicturesOfSelection(doc), [&](TObjHandle, TShape& shape, TShapeProps& p) {
    switch (id) {
      case kInLine: p.Placement = TPlacementKind::Inline; break;
      // Square, like the other wraps around text, leaves the behind-text property as it was;
      // WrapCommandOf reads it only for the placement None.
      case kSquare: p.Placement = TPlacementKind::Square; break;
      case kTopAndBottom: p.Placement = TPlacementKind::TopAndBottom; break;
      case kBehindText:
        p.Placement = TPlacementKind::None;
        p.SetProp(ShapeProp::BehindDocument, 1);
        break;
      case kInFrontOfText:
        p.Placement = TPlacementKind::None;
        p.RemoveProp(ShapeProp::BehindDocument);
        break;
      // Only the tight and through commands arrive here, since the caller passes just the ids from
      // in line to through.
      default:
        TraceOutlineIfMissing(shape, p);
        p.Placement = id == kTight ? TPlacementKind::Tight : TPlacementKind::Through;
        break;
    }
  });
}

void SetPositionPreset(TDoc& doc, int32_t id) {
  // The nine ids run down each column in turn. Command 15099 has distance 2, giving column 0 and
  // row 2, and is stored as PosH 1 and PosV 3; 15101 has distance 4 and becomes 2 and 2.
  // MatchesPreset repeats this sum, so the two must be changed together.
  const int32_t column = (id - kFirstPreset) / 3, row = (id - kFirstPreset) % 3;
  FormatPictures(doc, PicturesOfSelection(doc), [&](TObjHandle, TShape&, TShapeProps& p) {
    // A picture that wraps along its outline keeps that wrap; any other placement, in line
    // included, becomes square, since a preset position needs a floating picture.
    if (!WrapsAlongOutline(p)) {
      p.Placement = TPlacementKind::Square;
      p.RemoveProp(ShapeProp::BehindDocument);
    }
    p.SetProp(ShapeProp::PosH, column + 1);
    p.SetProp(ShapeProp::PosV, row + 1);
    p.SetProp(ShapeProp::PosRelH, kRelativeToMargin);
    p.SetProp(ShapeProp::PosRelV, kRelativeToMargin);
  });
}

void SetMoveWithText(TDoc& doc, bool moves) {
  std::vector<TObjHandle> floating = PicturesOfSelection(doc);
  // Pictures in line have no vertical anchor to change and are dropped first.
  std::erase_if(floating, [&](TObjHandle h) { return !IsFloatingPicture(doc, h); });
  FormatPictures(doc, floating, [&](TObjHandle h, TShape&, TShapeProps& p) {
    const int32_t relative = p.GetProp(ShapeProp::PosRelV);
    const bool movesNow = relative == kRelativeToParagraph || relative == kRelativeToLine;
    // A picture anchored to a line already counts as moving with the text, so it is not
    // re-anchored to the paragraph. Only a real switch between moving and fixed recalculates the
    // offsets.
    if (movesNow != moves) SetVerticalAnchor(doc, h, p, moves ? kRelativeToParagraph : kRelativeToMargin);
  });
}

// The one picture whose wrap outline the mouse edits: it wraps tightly (an outline is traced
// when it has none) and is the only selected object.
void EditWrapPoints(TDoc& doc) {
  const std::vector<TObjHandle> pictures = PicturesOfSelection(doc);
  if (pictures.size() != 1) return;
  // The handle is kept rather than a shape pointer, because the shape is looked up again once the
  // format operation has run.
  const TObjHandle picture = pictures.front();
  FormatPictures(doc, pictures, [&](TObjHandle, TShape& shape, TShapeProps& p) {
    // A picture already set to tight or through keeps its wrap and outline, so nothing changes and
    // no undo step is made.
    if (WrapsAlongOutline(p)) return;
    TraceOutlineIfMissing(shape, p);
    p.Placement = TPlacementKind::Tight;
  });
  // Tested after the format step: the picture becomes the only selected object only if it really
  // floats by then.
  if (IsFloatingPicture(doc, picture)) doc.SelectedShapes = {picture};
}

// The selection becomes the pictures (or lines) themselves; floating ones stay selected as
// objects.
bool SelectObjectsOfSelection(TDoc& doc, uint32_t kinds) {
  TCompoundFragment ranges;
  if (HasSelection(doc)) CollectSelectedObjects(doc, nullptr, &ranges, kinds);
  if (ranges.GetCount() == 0) {
    if (doc.SelectedShapes.empty() || !(kinds & CollectFlag::Pictures)) return false;
    // Only floating pictures: the text around them is no longer selected with them.
    const TDocPos caret = doc.Caret;
    // The list is copied before the selection collapses to the caret and written back afterwards,
    // so the pictures stay selected whatever SetSelection does with them.
    const std::vector<TObjHandle> shapes = doc.SelectedShapes;
    SetSelection(doc, caret.Par, caret.Offset, 0, caret.Offset, caret.Par);
    doc.SelectedShapes = shapes;
    return true;
  }
  // Selection and caret are written directly here, so the notification below has to follow both.
  // The caret goes to the end of the first range.
  doc.Selection() = ranges;
  doc.Caret = ranges.GetRange(0).End;
  NotifySelectionChanged(doc);
  return true;
}

void SelectDropCaps(TDoc& doc) {
  TCompoundFragment ranges;
  for (TObjHandle h : SelectedDropCaps(doc))
    if (const TField* cap = doc.RangeObjectOf(h)) ranges.AppendRange(cap->Range);
  // With no range found the old selection stays, and GetRange(0) is never asked for a range that
  // does not exist.
  if (ranges.GetCount() == 0) return;
  doc.Selection() = ranges;
  doc.Caret = ranges.GetRange(0).End;
  NotifySelectionChanged(doc);
}

void CopyPictures(TDoc& doc) {
  const TCompoundFragment before = doc.Selection();
  const TDocPos caret = doc.Caret;
  // This call narrows the selection, so the old ranges and caret are saved above it. When it fails
  // nothing has been changed, and there is nothing to copy or restore.
  if (!SelectObjectsOfSelection(doc, CollectFlag::Pictures)) return;
  // The ordinary Copy command does the work and acts on the current selection, so the old one may
  // be put back only after it.
  ExecuteCommand(kCopyCommand);
  doc.Selection() = before;
  doc.Caret = caret;
  NotifySelectionChanged(doc);
}

void DeleteObjects(TDoc& doc, uint32_t kinds) {
  // Narrowing comes first so that the text selected around the objects is no longer part of the
  // selection when the deletion runs.
  if (SelectObjectsOfSelection(doc, kinds)) DeleteSelectedPictures(doc);
}

// The layout and quality drop-downs open on the band, else under the main window's top left.
void OpenPictureMenu(int32_t id) {
  if (OpenBandDropDown(id)) return;
  if (TDocumentHost* host = GetDocumentHost())
    host->ShowCommandDropDownMenu(id, host->HostWindow().ClientToScreen({0, 0}));
}

// Every selected picture answers the same: 1 when the test holds for all, 0 when for none,
// 2 when they differ.
template <class TTest>
int AgreedState(TDoc& doc, const std::vector<TObjHandle>& pictures, TTest test) {
  // The value -1 stands for no answer yet. Answers of 1, 1, 0 end in 2 at the third picture, and
  // an empty list gives 0 rather than -1.
  int state = -1;
  for (TObjHandle h : pictures) {
    const int one = test(*doc.ShapeOf(h)) ? 1 : 0;
    if (state >= 0 && state != one) return 2;
    state = one;
  }
  return state < 0 ? 0 : state;
}

bool MatchesPreset(const TShapeProps& p, int32_t id) {
  // Tight and through count as well as square, because SetPositionPreset leaves those wraps in
  // place. For 15105 the distance is 8, so PosH and PosV must both be 3.
  const bool wraps = p.Placement == TPlacementKind::Square || WrapsAlongOutline(p);
  return wraps && p.GetProp(ShapeProp::PosRelH) == kRelativeToMargin && p.GetProp(ShapeProp::PosRelV) == kRelativeToMargin &&
         p.GetProp(ShapeProp::PosH) == (id - kFirstPreset) / 3 + 1 && p.GetProp(ShapeProp::PosV) == (id - kFirstPreset) % 3 + 1;
}

bool PictureCommandAllowed(TDoc& doc, int32_t id) {
  // Lines and drop caps are settled before the picture test, which would otherwise refuse them
  // whenever no picture is selected. Each refusal in this function sets its reason before
  // returning false.
  if (id == kSelectLine || id == kDeleteLine) {
    if (!PicturesOfSelection(doc, CollectFlag::HorizontalRules).empty()) return true;
    RefuseCommand(Reason::NoObjectAtSelection);
    return false;
  }
  if (id == kSelectDropCap) {
    if (!SelectedDropCaps(doc).empty()) return true;
    RefuseCommand(Reason::NoObjectAtSelection);
    return false;
  }
  // The colour counts were tested by the program's rules.
  if (id >= kFirstColourCount && id <= kLastColourCount) return true;
  const std::vector<TObjHandle> pictures = PicturesOfSelection(doc);
  if (pictures.empty()) {
    RefuseCommand(Reason::NoPictureSelected);
    return false;
  }
  const bool needsFloating = (id >= kBringForward && id <= kSendToBack) || id == kMoveWithText || id == kFixOnPage;
  // One floating picture is enough: in a mixed selection the command stays allowed, and the
  // running code drops the pictures in line.
  if (needsFloating && std::none_of(pictures.begin(), pictures.end(), [&](TObjHandle h) { return IsFloatingPicture(doc, h); })) {
    RefuseCommand(kPicturesInLine);
    return false;
  }
  if (id == kEditWrapPoints && pictures.size() != 1) {
    RefuseCommand(kNotOnePicture);
    return false;
  }
  // One picture with an outline of its own is enough here too; the others come out of the reset
  // unchanged and FormatPictures skips them.
  if (id == kResetWrapPoints &&
      std::none_of(pictures.begin(), pictures.end(), [&](TObjHandle h) { return doc.ShapeOf(h)->Props.HasWrapPolygon(); })) {
    RefuseCommand(kNoOwnWrapPolygon);
    return false;
  }
  return true;
}

void RunPictureCommand(TDoc& doc, int32_t id) {
  // Single commands return from the switch; the ids that work as a numbered run fall out of it to
  // the range tests below.
  switch (id) {
    case kPictureLayoutMenu:
    case kPictureQualityMenu: OpenPictureMenu(id); return;
    case kPictureFormat: EditPictureFormat(doc, PicturesOfSelection(doc)); return;
    case kSelectPicture: SelectObjectsOfSelection(doc, CollectFlag::Pictures); return;
    case kCopyPicture: CopyPictures(doc); return;
    case kDeletePicture: DeleteObjects(doc, CollectFlag::Pictures); return;
    case kSelectLine: SelectObjectsOfSelection(doc, CollectFlag::HorizontalRules); return;
    case kDeleteLine: DeleteObjects(doc, CollectFlag::HorizontalRules); return;
    case kSelectDropCap: SelectDropCaps(doc); return;
    case kEditWrapPoints: EditWrapPoints(doc); return;
    case kResetWrapPoints:
      FormatPictures(doc, PicturesOfSelection(doc), [](TObjHandle, TShape&, TShapeProps& p) { p.WrapPolygon.clear(); });
      return;
    case kMoveWithText:
    case kFixOnPage: SetMoveWithText(doc, id == kMoveWithText); return;
    default: break;
  }
  if (id >= kFirstColourCount && id <= kLastColourCount) {
    TReducePictureColorsArgs args;
    // The eight ids 15050 to 15057 give depths 0 to 7.
    args.Depth = static_cast<uint8_t>(id - kFirstColourCount);
    PerformOperation(doc, OpCode::ReducePictureColors, args);
  } else if (id >= kInLine && id <= kThrough) {
    SetWrap(doc, id);
  } else if (id >= kBringForward && id <= kSendToBack) {
    std::vector<TObjHandle> floating = PicturesOfSelection(doc);
    std::erase_if(floating, [&](TObjHandle h) { return !IsFloatingPicture(doc, h); });
    // The distance from bring forward, 0 to 3, selects the kind of move, and only floating
    // pictures are handed over.
    ChangeZOrder(doc, floating, static_cast<uint8_t>(id - kBringForward));
  } else if (id >= kFirstPreset && id <= kLastPreset) {
    SetPositionPreset(doc, id);
  }
}

int PictureCheckState(TDoc& doc, int32_t id) {
  const std::vector<TObjHandle> pictures = PicturesOfSelection(doc);
  if (id >= kInLine && id <= kThrough)
    return AgreedState(doc, pictures, [id](const TShape& s) { return WrapCommandOf(s) == id; });
  if (id == kMoveWithText || id == kFixOnPage) {
    std::vector<TObjHandle> floating = pictures;
    // Pictures in line are left out so that they cannot turn the answer into mixed; if none remain
    // the state is 0.
    std::erase_if(floating, [&](TObjHandle h) { return !IsFloatingPicture(doc, h); });
    return AgreedState(doc, floating, [id](const TShape& s) {
      const int32_t relative = s.Props.GetProp(ShapeProp::PosRelV);
      const bool moves = relative == kRelativeToParagraph || relative == kRelativeToLine;
      return moves == (id == kMoveWithText);
    });
  }
  if (id >= kFirstPreset && id <= kLastPreset)
    return AgreedState(doc, pictures, [id](const TShape& s) { return MatchesPreset(s.Props, id); });
  // Checked only while exactly one object is selected and it wraps along its outline, the state
  // EditWrapPoints leaves a floating picture in.
  if (id == kEditWrapPoints)
    return pictures.size() == 1 && doc.SelectedShapes.size() == 1 && WrapsAlongOutline(doc.ShapeOf(pictures[0])->Props) ? 1 : 0;
  return 0;
}

class TPictureCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return IsPictureCommand(id); }
  // A missing document returns false with no reason set; with a document the reason comes from
  // PictureCommandAllowed.
  bool Allowed(int32_t id) override {
    TDoc* doc = GetCommandTargetDoc();
    return doc && PictureCommandAllowed(*doc, id);  // reason 0 without a document
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    doc->OvertypeMulSelection = false;
    RunPictureCommand(*doc, id);
    RefreshFormAfterCommand(*doc);
  }
  int State(int32_t id) override {
    TDoc* doc = GetCommandTargetDoc();
    return doc ? PictureCheckState(*doc, id) : 0;
  }
};

}  // namespace

void InstallPictureCommands(TCommandManager& manager) { PutExecutorInFront<TPictureCommands>(manager, TCommandRange::Object); }

}  // namespace qlx
