#include "engine/operations/objects/ShapeOperations.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/ObjectSubOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationModes.h"
#include "engine/operations/objects/PictureFiles.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/objects/ShapeEditing.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/text/Typing.h"
#include "foundation/pictures/ColorReduction.h"
#include "foundation/pictures/PngImage.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace qlx {

namespace {

constexpr uint8_t kInsertPictureUndoName = 17;

// The program's status bar shows it.
THook<TPictureProgress> gProgressHook{"pictures: the progress of a long insertion", THookFiller::Program};
THook<TPictureProgress>& Progress() { return gProgressHook; }

void ShowProgress(const std::string& text) {
  if (Progress()) Progress()(text);
}

bool IsDraftView(const TDoc& doc) { return doc.ViewMode == 1 || doc.ViewMode == 2; }

bool IsDefined(const TRect& r) {
  return r.Left != kPropNone && r.Top != kPropNone && r.Right != kPropNone && r.Bottom != kPropNone;
}

// One entry for every shape, or one entry each.
template <class T>
const T* EntryFor(const std::vector<T>& entries, std::size_t i) {
  if (entries.size() == 1) return &entries.front();
  return i < entries.size() ? &entries[i] : nullptr;
}

int32_t OpenSubOperationCount(TDoc& doc) {
  const TOperation* op = History(doc).OpenOperation();
  return op ? op->Count() : 0;
}

void RecordProps(TDoc& doc, TObjHandle shape, int32_t anchorPar, TShapeProps props, uint8_t layer) {
  auto held = std::make_unique<THeldShapeProps>();
  held->Props = std::move(props);
  held->Layer = layer;
  auto op = std::make_unique<TFormatShapeOperation>(doc);
  op->Shape = shape;
  op->AnchorPar = anchorPar;
  op->Props = std::move(held);
  Execute(std::move(op));
}

// Takes the anchor's marks out and puts them in again, collapsed, at the new place. The
// shape keeps its place in the drawing order: it never leaves the text for good.
void MoveAnchorMarks(TDoc& doc, TObjHandle field, const TDocPos& to) {
  const TDocRange r = FieldRange(doc, field);
  RecordFieldMarkChange(doc, field, r.End.Par, 0, false, true, r.End.Offset);
  RecordFieldMarkChange(doc, field, r.Start.Par, 0, false, false, r.Start.Offset);
  RecordFieldMarkChange(doc, field, to.Par, 0, true, false, to.Offset);
  RecordFieldMarkChange(doc, field, to.Par, kMarkAfterAll, true, true, to.Offset);
}

bool ValidAnchorPos(TDoc& doc, const TDocPos& pos) {
  return pos.Par >= 0 && pos.Par < doc.ParagraphCount() && pos.Offset >= 0 &&
         pos.Offset < doc.Paragraph(pos.Par).Length;
}

TRect MovedToTop(const TRect& r) { return {r.Left, 0, r.Right, r.Bottom - r.Top}; }

// What the step does to the caret and the selection once it is over.
struct TSelectionOutcome {
  std::vector<TObjHandle> Shapes;
  bool Set = false;
  bool FloatingSelected = false;
  TDocPos Caret{};
  TDocPos SelectionEnd{};
};

// ---------------------------------------------------------------- mode 0

void SwitchToFloating(TDoc& doc, TObjHandle h, TShape& shape, const TShapeAnchor& anchor, TShapeProps next,
                      const TFormatShapeArgs& args, TSelectionOutcome& out) {
  const TPlacementKind kind = next.Placement;
  // A size the caller gave the floating rectangle (the picture dialog sizes it before the
  // switch) is kept; its bottom stays on the baseline the picture stood on.
  const TRect sized = next.FloatRect;
  next.Placement = TPlacementKind::Inline;
  next.SetFloating(shape, true, args.AnchorLine);
  next.Placement = kind;
  const int64_t width = int64_t{sized.Right} - sized.Left, height = int64_t{sized.Bottom} - sized.Top;
  if (IsDefined(sized) && width > 0 && height > 0 && width <= kMaxShapeSide && height <= kMaxShapeSide) {
    next.FloatRect.Right = static_cast<int32_t>(next.FloatRect.Left + width);
    next.FloatRect.Top = static_cast<int32_t>(next.FloatRect.Bottom - height);
  }
  const uint8_t layer = doc.GetStoryOfParagraph(anchor.Pos.Par) == TStory::HeadersFooters ? 3 : 0;
  next.ZOrder = NextZOrder(doc, layer);
  // The object character goes, the shape stays: the anchor takes it over.
  TDocPos end = anchor.Pos;
  ++end.Offset;
  DeleteText(doc, nullptr, anchor.Pos, end, DeleteFlag::CallerOwnsObjects);
  RecordProps(doc, h, anchor.Pos.Par, std::move(next), layer);
  auto field = NewField(TRangeKind::ShapeAnchor);
  field->Shape = h;
  const TObjHandle anchorField = doc.AddRangeObject(std::move(field));
  InsertRangeObject(doc, anchorField, anchor.Pos, anchor.Pos);
  // The shapes made floating by the step become the selection, in place of any before.
  if (!out.FloatingSelected) out.Shapes.clear();
  out.FloatingSelected = true;
  if (std::find(out.Shapes.begin(), out.Shapes.end(), h) == out.Shapes.end()) out.Shapes.push_back(h);
  out.Set = true;
  out.Caret = out.SelectionEnd = anchor.Pos;
}

void SwitchToInline(TDoc& doc, TObjHandle h, TShape& shape, const TShapeAnchor& anchor, TShapeProps next,
                    TSelectionOutcome& out) {
  next.Placement = shape.Props.Placement;
  next.SetFloating(shape, false, {});
  next.Placement = TPlacementKind::Inline;
  next.ZOrder = shape.Props.ZOrder;
  // The anchor leaves the drawing order and the text; the object character takes its place.
  RemoveField(doc, anchor.Field);
  TMemory text;
  AppendFormatTag(text, TTagKind::InlineObject, h);
  InsertTextAt(doc, text, anchor.Pos, InsertFlag::CallerOwnsObjects, doc.GetStoryOfParagraph(anchor.Pos.Par), 0);
  RecordProps(doc, h, anchor.Pos.Par, std::move(next), shape.Layer);
  std::erase(out.Shapes, h);
  out.Set = true;
  out.Caret = anchor.Pos;
  out.SelectionEnd = anchor.Pos;
  ++out.SelectionEnd.Offset;
}

void FormatShapeProps(TDoc& doc, TObjHandle h, const TShapeProps& entry, const TFormatShapeArgs& args,
                      TSelectionOutcome& out) {
  TShape* shape = doc.ShapeOf(h);
  TShapeAnchor anchor;
  if (!shape || !FindShapeAnchor(doc, h, anchor)) return;
  TShapeProps next = entry;
  if (next.Placement != TPlacementKind::Tight && next.Placement != TPlacementKind::Through) next.WrapPolygon.clear();
  const bool wasFloating = shape->Props.IsFloating();
  if (next.IsFloating() != wasFloating) {
    // Notes hold no floating shapes.
    if (doc.IsInNoteStory(anchor.Pos.Par)) return;
    if (wasFloating && anchor.Field == kNoObject) return;
    if (wasFloating)
      SwitchToInline(doc, h, *shape, anchor, std::move(next), out);
    else
      SwitchToFloating(doc, h, *shape, anchor, std::move(next), args, out);
    return;
  }
  // The drawing order has its own operations; a property list does not move the shape in it.
  next.ZOrder = shape->Props.ZOrder;
  if (next == shape->Props) return;
  RecordProps(doc, h, anchor.Pos.Par, std::move(next), shape->Layer);
}

// ---------------------------------------------------------------- modes 1-3

// Print Layout: the rectangle the window placed becomes offsets from the frames layout
// measured, so that the next layout places the shape there again.
void MoveInPrintLayout(TShapeProps& next, const TShapeMove& move) {
  next.SetProp(ShapeProp::PosH, 0);
  next.SetProp(ShapeProp::PosV, 0);
  next.FloatRect = CalcRelativeRect(move.Placed, move.Frame, next).Stored;
}

// A Draft view shows the shape at the top of its anchor paragraph, aligned in the anchor
// line's column; it stores what it shows, so that Print Layout places the shape alike: the
// alignment, the column and paragraph as frames, and the dropped x measured from the edge
// (or middle) it is aligned to. Without a dropped rectangle only the alignment changes.
void MoveInDraftView(TShapeProps& next, const TShapeMove& move) {
  const int32_t alignment = std::clamp(move.HorizontalRef, 1, 3);
  next.SetProp(ShapeProp::PosH, alignment);
  if (move.Placed.IsEmpty()) {
    if (IsDefined(next.FloatRect)) next.FloatRect = MovedToTop(next.FloatRect);
    return;
  }
  next.SetProp(ShapeProp::PosRelH, RefFrame::Column);
  next.SetProp(ShapeProp::PosRelV, RefFrame::Column);
  const int32_t columnLeft = move.Frame.BoxOffset.X + move.Frame.InsetLeft;
  const int32_t x = DraftAlignedX(alignment, move.Placed.Left, columnLeft, move.Frame.ColumnWidth);
  next.FloatRect = {x, 0, x + move.Placed.Width(), move.Placed.Height()};
}

// Print Layout: an aligned side keeps its alignment and takes the new size; an absolute
// side takes its offsets from the new rectangle.
void ResizeInPrintLayout(TShapeProps& next, const TShapeMove& move) {
  const int32_t posh = next.GetProp(ShapeProp::PosH);
  const int32_t posv = next.GetProp(ShapeProp::PosV);
  const TRect relative = CalcRelativeRect(move.Placed, move.Frame, next).Stored;
  TRect r = next.FloatRect;
  const bool defined = IsDefined(r);
  if (defined && posh >= 1 && posh <= 3) {
    r.Right = r.Left + move.Placed.Width();
  } else {
    r.Left = relative.Left;
    r.Right = relative.Right;
  }
  if (defined && posv >= 1 && posv <= 3) {
    r.Bottom = r.Top + move.Placed.Height();
  } else {
    r.Top = relative.Top;
    r.Bottom = relative.Bottom;
  }
  next.FloatRect = r;
}

void FormatShapePlace(TDoc& doc, TObjHandle h, const TShapeMove& move, uint8_t mode) {
  TShape* shape = doc.ShapeOf(h);
  TShapeAnchor anchor;
  if (!shape || !shape->Props.IsFloating() || !FindShapeAnchor(doc, h, anchor) || anchor.Field == kNoObject) return;
  TDocPos newAnchor = anchor.Pos;
  if (mode == ShapeFormatMode::Move || mode == ShapeFormatMode::MoveAnchor) {
    if (!ValidAnchorPos(doc, move.Anchor)) return;
    // A floating shape stays in the story it was anchored in.
    if (doc.GetStoryOfParagraph(move.Anchor.Par) != doc.GetStoryOfParagraph(anchor.Pos.Par)) return;
    newAnchor = move.Anchor;
  }
  TShapeProps next = shape->Props;
  const bool draft = IsDraftView(doc);
  if (mode == ShapeFormatMode::Move) {
    if (draft)
      MoveInDraftView(next, move);
    else
      MoveInPrintLayout(next, move);
  } else if (mode == ShapeFormatMode::ResizeInPlace) {
    if (draft) {
      next.FloatRect = MovedToTop(move.Placed);
      const int32_t posh = next.GetProp(ShapeProp::PosH);
      if (posh != 2 && posh != 3) next.SetProp(ShapeProp::PosH, 1);
    } else {
      ResizeInPrintLayout(next, move);
    }
  }
  const bool anchorMoves = !SamePos(newAnchor, anchor.Pos);
  if (next == shape->Props && !anchorMoves) return;
  if (anchorMoves) MoveAnchorMarks(doc, anchor.Field, newAnchor);
  if (next != shape->Props) RecordProps(doc, h, newAnchor.Par, std::move(next), shape->Layer);
}

// ---------------------------------------------------------------- mode 4

void FormatShapeZOrder(TDoc& doc, const std::vector<TObjHandle>& shapes, uint8_t step) {
  std::vector<TObjHandle> order;
  for (TObjHandle h : FloatingShapesByZOrder(doc))
    if (std::find(shapes.begin(), shapes.end(), h) != shapes.end()) order.push_back(h);
  // Forward and to the back start at the top, so each shape moves past ones not yet moved.
  if (step == ZOrderStep::BringForward || step == ZOrderStep::SendToBack) std::reverse(order.begin(), order.end());
  for (TObjHandle h : order) {
    const TShape* shape = doc.ShapeOf(h);
    if (!shape) continue;
    const int32_t z = shape->Props.ZOrder;
    // The neighbours in the shape's layer as they stand now. Indexes from files need not be
    // consecutive, so a step goes to the neighbour's index rather than one up or down.
    std::optional<int32_t> above, below;
    bool lowest = true;
    int32_t top = z;
    int32_t bottom = 0;
    for (TObjHandle other : FloatingShapesByZOrder(doc)) {
      const TShape* o = doc.ShapeOf(other);
      if (!o || other == h || o->Layer != shape->Layer) continue;
      const int32_t oz = o->Props.ZOrder;
      top = std::max(top, oz);
      bottom = std::min(bottom, oz);
      if (oz <= z) lowest = false;
      if (oz > z && (!above || oz < *above)) above = oz;
      if (oz < z && (!below || oz > *below)) below = oz;
    }
    int32_t target = z;
    switch (step) {
      case ZOrderStep::BringForward: target = above.value_or(z); break;
      case ZOrderStep::SendBackward: target = below.value_or(z); break;
      case ZOrderStep::BringToFront: target = top; break;
      case ZOrderStep::SendToBack: target = lowest ? z : bottom; break;
      default: return;
    }
    if (target == z) continue;
    auto op = std::make_unique<TChangeShapeZOrderOperation>(doc);
    op->Shape = h;
    op->Z = target;
    Execute(std::move(op));
  }
}

// ---------------------------------------------------------------- colours

std::string ProgressText(std::size_t index, std::size_t count) {
  if (count <= 1) return "Processing image ...";
  char text[64];
  std::snprintf(text, sizeof text, "Processing image %zu of %zu ...", index + 1, count);
  return text;
}

// The picture with its colours reduced, as a new PNG graphic of the shape; null when the
// picture cannot be read or stored.
std::unique_ptr<TDocGraphic> ReducedGraphic(TShape& shape, uint8_t depth) {
  platform::TBitmap bitmap;
  if (!shape.Graphic().CreateBitmap(bitmap)) return nullptr;
  platform::TBitmap reduced = ReduceBitmapColors(bitmap, depth);
  if (reduced.IsEmpty()) return nullptr;
  ReduceBitmapColorDepth(reduced);
  auto graphic = std::make_unique<TDocGraphic>(&shape);
  if (!graphic->StoreData(EncodePng(reduced))) return nullptr;
  graphic->SetKind(TPictureKind::Png);
  return graphic;
}

}  // namespace

void SetPictureProgress(TPictureProgress progress) { Progress() = std::move(progress); }

void FormatShape(TDoc& doc, const TFormatShapeArgs& args) {
  if (args.Shapes.empty()) return;
  const std::vector<TObjHandle> before = doc.SelectedShapes;
  TSelectionOutcome outcome;
  outcome.Shapes = before;
  const int32_t recordedBefore = OpenSubOperationCount(doc);
  if (args.Mode == ShapeFormatMode::ZOrder) {
    FormatShapeZOrder(doc, args.Shapes, args.ZOrderStep);
  } else {
    for (std::size_t i = args.Shapes.size(); i-- > 0;) {
      if (args.Mode == ShapeFormatMode::Properties) {
        if (const TShapeProps* entry = EntryFor(args.Props, i))
          FormatShapeProps(doc, args.Shapes[i], *entry, args, outcome);
      } else if (args.Mode <= ShapeFormatMode::MoveAnchor) {
        if (const TShapeMove* move = EntryFor(args.Moves, i)) FormatShapePlace(doc, args.Shapes[i], *move, args.Mode);
      }
    }
  }
  if (OpenSubOperationCount(doc) == recordedBefore && History(doc).OpenOperation()) return;
  // The selection is recorded around the changes, so undo and redo bring back the shapes
  // that were selected; the changes themselves never touch it, so recording it last is the
  // same as recording it first.
  doc.SelectedShapes = before;
  RecordShapeSelection(doc);
  doc.SelectedShapes = outcome.Shapes;
  RecordShapeSelection(doc);
  if (outcome.Set) {
    TPostActions& pa = CurrentPostActions(doc);
    pa.Caret = outcome.Caret;
    pa.Selection->SetSingleRange(outcome.Caret.Par, outcome.Caret.Offset, outcome.SelectionEnd.Par,
                                 outcome.SelectionEnd.Offset);
    History(doc).RestorePending = true;
  } else {
    KeepCaretAfterStep(doc, true);
  }
}

void ReducePictureColors(TDoc& doc, uint8_t depth) {
  depth = std::min<uint8_t>(depth, 7);
  const int32_t colours = 1 << (depth + 1);
  std::vector<TObjHandle> shapes;
  CollectSelectedObjects(doc, &shapes, nullptr, CollectFlag::Pictures | CollectFlag::HorizontalRules);
  for (TObjHandle h : doc.SelectedShapes)
    if (std::find(shapes.begin(), shapes.end(), h) == shapes.end()) shapes.push_back(h);
  std::vector<TObjHandle> todo;
  for (TObjHandle h : shapes)
    if (TShape* s = doc.ShapeOf(h); s && s->Graphic().HasData() && s->Graphic().GetColorCount() > colours)
      todo.push_back(h);
  if (todo.empty()) return;
  RecordShapeSelection(doc);
  for (std::size_t i = 0; i < todo.size(); ++i) {
    TShape& shape = *doc.ShapeOf(todo[i]);
    ShowProgress(ProgressText(i, todo.size()));
    std::unique_ptr<TDocGraphic> graphic = ReducedGraphic(shape, depth);
    if (!graphic) continue;
    auto held = std::make_unique<THeldShapeGraphic>();
    held->Graphic = std::move(graphic);
    auto op = std::make_unique<TChangeShapeGraphicOperation>(doc);
    op->Shape = todo[i];
    TShapeAnchor anchor;
    op->AnchorPar = FindShapeAnchor(doc, todo[i], anchor) ? anchor.Pos.Par : -1;
    op->Graphic = std::move(held);
    Execute(std::move(op));
    if (IsPictureMemoryHigh()) shape.Graphic().SetUnloaded(true);
  }
  ShowProgress({});
  KeepCaretAfterStep(doc, true);
  RecordShapeSelection(doc);
}

void RegisterShapeOperations() {
  InstallShapeModelEditing();
  RegisterOperation<TFormatShapeArgs>(OpCode::FormatShape,
                                      [](TDoc& doc, const TFormatShapeArgs& a) { FormatShape(doc, a); });
  RegisterOperation<TReducePictureColorsArgs>(
      OpCode::ReducePictureColors,
      [](TDoc& doc, const TReducePictureColorsArgs& a) { ReducePictureColors(doc, a.Depth); });
}

// ---------------------------------------------------------------- commands

namespace {

bool Recorded(const TDoc& doc) { return doc.ModeFlag(OpMode::LastOperationRecorded) != 0; }

// The new shape goes into the text as an object character, then (chained, so that one Undo
// takes both back) becomes floating. A shape the text never took is freed again.
bool InsertPictureShape(TDoc& doc, TObjHandle shape, const TInsertPictureOptions& options) {
  if (shape == kNoObject) return false;
  TInsertFormattedTextArgs insert;
  AppendFormatTag(insert.Text, TTagKind::InlineObject, shape);
  SetPendingUndoName(doc, kInsertPictureUndoName);
  const bool ran = PerformOperation(doc, OpCode::InsertFormattedText, insert);
  SetPendingUndoName(doc, kNoPendingUndoName);
  TShapeAnchor anchor;
  if (!ran || !Recorded(doc) || !FindShapeAnchor(doc, shape, anchor)) {
    if (!FindShapeAnchor(doc, shape, anchor)) doc.DeleteShape(shape);
    return false;
  }
  if (!options.Floating || options.Wrap == TPlacementKind::Inline) return true;
  TFormatShapeArgs args;
  args.Shapes = {shape};
  args.Mode = ShapeFormatMode::Properties;
  args.Props = {doc.ShapeOf(shape)->Props};
  args.Props.front().Placement = options.Wrap;
  args.AnchorLine = options.AnchorLine;
  PerformChained(doc, OpCode::FormatShape, args, kInsertPictureUndoName);
  return true;
}

}  // namespace

bool InsertPictureFromFile(TDoc& doc, const String& fileName, const TInsertPictureOptions& options) {
  return InsertPictureShape(doc, CreatePictureShapeFromFile(doc, fileName, options.Type, options.Flags), options);
}

bool InsertPictureFromBytes(TDoc& doc, std::string_view bytes, StringView name, const TInsertPictureOptions& options) {
  return InsertPictureShape(doc, CreatePictureShapeFromBytes(doc, bytes, name, options.Type, options.Flags), options);
}

bool DeleteSelectedPictures(TDoc& doc) {
  TDeleteTextArgs args;
  args.Fragment = &doc.Selection();
  args.Flags = DeleteFlag::SelectedShapes;
  return PerformOperation(doc, OpCode::DeleteText, args) && Recorded(doc);
}

bool ChangeShapeProps(TDoc& doc, const std::vector<TObjHandle>& shapes, const std::function<void(TShapeProps&)>& change,
                      TAnchorLineGeometry anchorLine) {
  TFormatShapeArgs args;
  args.Mode = ShapeFormatMode::Properties;
  args.AnchorLine = anchorLine;
  for (TObjHandle h : shapes) {
    const TShape* shape = doc.ShapeOf(h);
    if (!shape) continue;
    args.Shapes.push_back(h);
    args.Props.push_back(shape->Props);
    change(args.Props.back());
  }
  if (args.Shapes.empty()) return false;
  // With one shape a single entry would stand for all; the lists match here anyway.
  return PerformOperation(doc, OpCode::FormatShape, args) && Recorded(doc);
}

bool SetShapeWrap(TDoc& doc, const std::vector<TObjHandle>& shapes, TPlacementKind kind, TWrapSide side) {
  return ChangeShapeProps(doc, shapes, [&](TShapeProps& p) {
    p.Placement = kind;
    p.WrapSide = side;
  });
}

bool SetShapeAspectLock(TDoc& doc, const std::vector<TObjHandle>& shapes, bool locked) {
  return ChangeShapeProps(doc, shapes, [&](TShapeProps& p) { p.SetProp(ShapeProp::LockAspectRatio, locked ? 1 : 0); });
}

bool ScaleShapes(TDoc& doc, const std::vector<TObjHandle>& shapes, int32_t scaleX, int32_t scaleY) {
  scaleX = std::clamp(scaleX, 1, 10000);
  scaleY = std::clamp(scaleY, 1, 10000);
  return ChangeShapeProps(doc, shapes, [&](TShapeProps& p) {
    p.AutoFit = false;
    p.ScaleX = scaleX;
    p.ScaleY = scaleY;
    // A floating shape shows the size of its rectangle.
    if (p.IsFloating() && IsDefined(p.FloatRect)) {
      p.FloatRect.Right = p.FloatRect.Left + static_cast<int32_t>(int64_t{p.NaturalWidth} * scaleX / 100);
      p.FloatRect.Bottom = p.FloatRect.Top + static_cast<int32_t>(int64_t{p.NaturalHeight} * scaleY / 100);
    }
  });
}

bool ResetShapeSize(TDoc& doc, const std::vector<TObjHandle>& shapes) { return ScaleShapes(doc, shapes, 100, 100); }

bool MoveFloatingShape(TDoc& doc, TObjHandle shape, const TDocPos& anchor, const TRect& placed,
                       const TPlacementFrame& frame) {
  TFormatShapeArgs args;
  args.Shapes = {shape};
  args.Mode = ShapeFormatMode::Move;
  args.Moves = {TShapeMove{anchor, 1, placed, frame}};
  return PerformOperation(doc, OpCode::FormatShape, args) && Recorded(doc);
}

bool ResizeShapeByHandle(TDoc& doc, TObjHandle h, int32_t handle, TSize dragSize, const TPlacementFrame& frame) {
  const TShape* shape = doc.ShapeOf(h);
  if (!shape || handle < 1 || handle > 8) return false;
  const bool locked = shape->Props.GetProp(ShapeProp::LockAspectRatio) > 0;
  if (shape->Props.IsFloating()) {
    // Only a shape layout has placed can be dragged.
    if (shape->PlacedRect.Width() <= 0 || shape->PlacedRect.Height() <= 0) return false;
    const TRect resized = CalcResizedRect(shape->PlacedRect, shape->GetViewRect(), handle, dragSize, locked);
    TFormatShapeArgs args;
    args.Shapes = {h};
    args.Mode = ShapeFormatMode::ResizeInPlace;
    args.Moves = {TShapeMove{{}, 1, resized, frame}};
    return PerformOperation(doc, OpCode::FormatShape, args) && Recorded(doc);
  }
  // An inline picture has no place of its own on the page: its size is its scales.
  const TShapeProps& p = shape->Props;
  if (p.NaturalWidth <= 0 || p.NaturalHeight <= 0) return false;
  int32_t sx = 100;
  int32_t sy = 100;
  shape->GetScale(sx, sy);
  const TRect shown{0, 0, static_cast<int32_t>(int64_t{p.NaturalWidth} * sx / 100),
                    static_cast<int32_t>(int64_t{p.NaturalHeight} * sy / 100)};
  const TRect resized = CalcResizedRect(shown, doc.TwipsRectToPixels(shown), handle, dragSize, locked);
  const auto scale = [](int32_t size, int32_t natural) {
    return static_cast<int32_t>(std::clamp<int64_t>((int64_t{size} * 100 + natural / 2) / natural, 1, 10000));
  };
  return ScaleShapes(doc, {h}, scale(resized.Width(), p.NaturalWidth), scale(resized.Height(), p.NaturalHeight));
}

bool ChangeZOrder(TDoc& doc, const std::vector<TObjHandle>& shapes, uint8_t step) {
  TFormatShapeArgs args;
  args.Shapes = shapes;
  args.Mode = ShapeFormatMode::ZOrder;
  args.ZOrderStep = step;
  return PerformOperation(doc, OpCode::FormatShape, args) && Recorded(doc);
}

}  // namespace qlx
