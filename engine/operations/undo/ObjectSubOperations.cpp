#include "engine/operations/undo/ObjectSubOperations.h"
#include "platform/HookRegistry.h"

#include "engine/operations/undo/InPlaceEdits.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/PostActions.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/Shape.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationModes.h"

#include <algorithm>
#include <utility>

namespace qlx {

namespace {

THook<IShapeEditing*> gShapeEditing{"undo: shape changes", THookFiller::Engine};

// The flag the undo history sets while it undoes: two kinds tell their direction by it.
bool Undoing(const TDoc& doc) { return doc.ModeFlag(OpMode::UndoInProgress) != 0; }

// The document's selected-shapes list is the current one (the window reads this).
constexpr uint8_t kSelectedShapesCurrent = 18;

void RelayoutAnchor(TDoc& doc, int32_t par) {
  if (par >= 0 && par < doc.ParagraphCount()) MarkRelayoutFrom(doc, par);
}

}  // namespace

// ---------------------------------------------------------------- document properties

TDocProps GetDocProps(const TDoc& doc) {
  TDocProps p;
  p.Texts = {doc.Title, doc.Subject, doc.Author, doc.Manager, doc.Company, doc.Category, doc.Keywords, doc.Comments};
  return p;
}

void SetDocProps(TDoc& doc, const TDocProps& p) {
  doc.Title = p.Texts[TDocProps::Title];
  doc.Subject = p.Texts[TDocProps::Subject];
  doc.Author = p.Texts[TDocProps::Author];
  doc.Manager = p.Texts[TDocProps::Manager];
  doc.Company = p.Texts[TDocProps::Company];
  doc.Category = p.Texts[TDocProps::Category];
  doc.Keywords = p.Texts[TDocProps::Keywords];
  doc.Comments = p.Texts[TDocProps::Comments];
}

void TChangeDocPropsOperation::Undo() {
  TDocProps current = GetDocProps(Doc);
  SetDocProps(Doc, Props);
  Props = std::move(current);
}

// ---------------------------------------------------------------- shapes

void SetShapeEditing(IShapeEditing* editing) { gShapeEditing = editing; }
IShapeEditing* ShapeEditing() { return gShapeEditing; }

void TChangeShapeGraphicOperation::Undo() {
  if (gShapeEditing) gShapeEditing->ExchangeGraphic(Doc, Shape, Graphic);
  RelayoutAnchor(Doc, AnchorPar);
}

void TSelShapesOperation::Undo() {
  if (gShapeEditing) gShapeEditing->SetSelectedShapes(Doc, Shapes);
  Doc.SetModeFlag(kSelectedShapesCurrent, true);
}

void TFormatShapeOperation::Undo() {
  if (gShapeEditing) gShapeEditing->ExchangeProps(Doc, Shape, Props);
  // An inline picture's size is part of its line: its paragraph is laid out anew, not only
  // the pages placed again with the old lines.
  const TShape* shape = Doc.ShapeOf(Shape);
  if (shape && !shape->Props.IsFloating() && AnchorPar >= 0 && AnchorPar < Doc.ParagraphCount()) {
    // Its lines are stale as after a text edit: when another request of the step makes
    // pagination run instead of the in-place re-layout, pagination lays them out again.
    TPar& anchor = Doc.Paragraph(AnchorPar);
    anchor.Flags &= static_cast<uint16_t>(~ParFlag::LaidOut);
    MarkTextChangedInPlace(Doc, AnchorPar);
  }
  else
    RelayoutAnchor(Doc, AnchorPar);
}

void TRemoveShapeFromZOrderOperation::Undo() {
  if (!gShapeEditing) return;
  const std::vector<TShapeOrderEntry> shapes = gShapeEditing->ShapesByZOrder(Doc);
  const auto self = std::find_if(shapes.begin(), shapes.end(), [&](const TShapeOrderEntry& e) { return e.Shape == Shape; });
  if (self == shapes.end() || !self->HasZ) return;
  // Removing closes the gap above the shape; undoing opens it again at the same value, so
  // the shape finds its old place when it comes back.
  const bool reopen = Undoing(Doc);
  for (const TShapeOrderEntry& e : shapes) {
    if (e.Shape == Shape || e.Deleted || !e.HasZ) continue;
    if (reopen && e.Z >= self->Z) gShapeEditing->SetZOrder(Doc, e.Shape, e.Z + 1);
    if (!reopen && e.Z > self->Z) gShapeEditing->SetZOrder(Doc, e.Shape, e.Z - 1);
  }
  RelayoutAnchor(Doc, gShapeEditing->AnchorParagraph(Doc, Shape));
}

void TChangeShapeZOrderOperation::Undo() {
  if (!gShapeEditing) return;
  const std::vector<TShapeOrderEntry> shapes = gShapeEditing->ShapesByZOrder(Doc);
  const auto self = std::find_if(shapes.begin(), shapes.end(), [&](const TShapeOrderEntry& e) { return e.Shape == Shape; });
  if (self == shapes.end()) return;
  const int32_t taken = Z;
  gShapeEditing->SetZOrder(Doc, Shape, taken);
  Z = self->Z;
  // The shapes of the layer between the two places close up in their old order, around the
  // number the shape now holds; the same walk from the other side puts them back.
  const int32_t lo = std::min(taken, Z);
  const int32_t hi = std::max(taken, Z);
  int32_t next = lo;
  for (const TShapeOrderEntry& e : shapes) {
    if (e.Shape == Shape || e.Deleted || !e.HasZ || e.BehindText != self->BehindText) continue;
    if (e.Z < lo || e.Z > hi) continue;
    if (next == taken) ++next;
    gShapeEditing->SetZOrder(Doc, e.Shape, next++);
  }
  RelayoutAnchor(Doc, gShapeEditing->AnchorParagraph(Doc, Shape));
}

}  // namespace qlx
