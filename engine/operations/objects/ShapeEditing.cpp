/*
 * Finds shapes in the text, works out their drawing order, and swaps pictures and properties in
 * and out for the undo records. Drawing order goes through the installed hook: it gives a sorted
 * list, FloatingShapesByZOrder keeps the live floating shapes, and NextZOrder reads the top of a
 * group from those. Until a hook is installed that list is empty and new indexes start at 0. The
 * free functions that record go through Execute, while the TShapeModelEditing methods change the
 * document directly.
 */
#include "engine/operations/objects/ShapeEditing.h"

#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/SubOperation.h"

#include <algorithm>
#include <utility>

namespace qlx {

namespace {

// The floating shape a range object anchors, kNoObject for any other object.
TObjHandle AnchoredShape(const TDoc& doc, int32_t field) {
  const TField* f = doc.RangeObjectOf(field);
  return f && f->Kind == TRangeKind::ShapeAnchor ? f->Shape : kNoObject;
}

// Looks for the shape's object character or anchor mark in one paragraph.
bool FindInParagraph(TDoc& doc, int32_t par, TObjHandle shape, TShapeAnchor& out) {
  const TPar& p = doc.Paragraph(par);
  bool found = false;
  ForEachTextItem(
      p.Text.Data(), p.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t, const TTag& tag, int32_t pos) {
        // An inline shape's tag holds the shape handle itself, so Field stays kNoObject; callers
        // tell inline from floating by that.
        if (tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject) && tag.Value == shape) {
          out = TShapeAnchor{{par, pos}, kNoObject};
          found = true;
        } else if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin) && AnchoredShape(doc, tag.Value) == shape) {
          // Here the tag value is the range object's handle, which has to be resolved to its shape
          // before comparing.
          out = TShapeAnchor{{par, pos}, tag.Value};
          found = true;
        }
        return !found;
      });
  return found;
}

// Equal indexes fall back to the handle, which keeps the order definite: with Z 2 on handles 7 and
// 4, 4 comes first. A behind-text shape with Z 5 still precedes a body shape with Z 0.
bool ByDrawingOrder(const TShapeOrderEntry& a, const TShapeOrderEntry& b) {
  if (a.BehindText != b.BehindText) return a.BehindText;
  if (a.Z != b.Z) return a.Z < b.Z;
  return a.Shape < b.Shape;
}

}  // namespace

// ---------------------------------------------------------------- queries

bool FindShapeAnchor(TDoc& doc, TObjHandle shape, TShapeAnchor& out) {
  const TShape* s = doc.ShapeOf(shape);
  if (!s) return false;
  // The paragraph recorded when its tags were last normalised is the likely one; the text
  // may have moved since, so it is only a first guess.
  if (s->AnchorPar) {
    const int32_t hint = s->AnchorPar->GetIndex();
    if (hint >= 0 && FindInParagraph(doc, hint, shape, out)) return true;
  }
  // A wrong or absent guess costs a walk through the whole document; when that fails too, `out` is
  // left as it was.
  for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
    if (FindInParagraph(doc, p, shape, out)) return true;
  return false;
}

std::vector<TObjHandle> FloatingShapesByZOrder(TDoc& doc) {
  std::vector<TObjHandle> out;
  if (IShapeEditing* editing = ShapeEditing()) {
    for (const TShapeOrderEntry& e : editing->ShapesByZOrder(doc))
      if (e.HasZ && !e.Deleted) out.push_back(e.Shape);
  }
  return out;
}

int32_t NextZOrder(TDoc& doc, uint8_t layer) {
  const std::vector<TObjHandle> order = FloatingShapesByZOrder(doc);
  // Layer 3 sorts first, so the last entry is the top of the other layers, unless it is itself in
  // layer 3 and they are empty. With layer 3 at 0, 1 and the body at 0, 4, a body shape gets 5 and
  // a layer 3 shape gets 2.
  if (layer != 3) {
    if (order.empty()) return 0;
    const TShape* top = doc.ShapeOf(order.back());
    return !top || top->Layer == 3 ? 0 : top->Props.ZOrder + 1;
  }
  int32_t next = 0;
  for (TObjHandle h : order) {
    const TShape* s = doc.ShapeOf(h);
    if (!s || s->Layer != 3) break;
    next = s->Props.ZOrder + 1;
  }
  return next;
}

// Layer must be set beforehand, since it chooses the group. A shape already in the document's
// table is counted among the others.
void PlaceShapeOnTop(TDoc& doc, TShape& shape) {
  if (!shape.Props.IsFloating()) return;
  shape.Props.ZOrder = NextZOrder(doc, shape.Layer);
}

void RemoveShapeFromZOrder(TDoc& doc, TObjHandle shape) {
  const TShape* s = doc.ShapeOf(shape);
  // A deleted shape is already left out of the drawing order, so there is nothing to record.
  if (!s || !s->Props.IsFloating() || s->Deleted) return;
  auto op = std::make_unique<TRemoveShapeFromZOrderOperation>(doc);
  op->Shape = shape;
  Execute(std::move(op));
}

void RecordShapeSelection(TDoc& doc) {
  auto op = std::make_unique<TSelShapesOperation>(doc);
  op->Shapes = doc.SelectedShapes;
  Execute(std::move(op));
}

// ZOrder is copied unchanged and still reflects the source document's order; the copy has no place
// in the target's text yet.
TObjHandle CopyShapeInto(TDoc& target, TShape& source) {
  auto copy = std::make_unique<TShape>(&target);
  copy->Props = source.Props;
  copy->Layer = source.Layer;
  TDocGraphic& from = source.Graphic();
  // The copy reads the stored file, not the decoded picture, so the source need not stay
  // loaded for it.
  from.SetUnloaded(true);
  if (from.HasData()) {
    // On failure the copy is freed here, before the target has given it a handle.
    if (!copy->Graphic().StoreFile(from.FileName())) return kNoObject;
    copy->Graphic().SetKind(from.Kind());
  }
  return target.AddShape(std::move(copy));
}

TObjHandle FindLeastRecentlyUsedPicture(TDoc& doc, const TShape* skip) {
  TObjHandle best = kNoObject;
  uint32_t bestDraws = 0;
  for (TObjHandle h = 1; h <= doc.ShapeHandleCount(); ++h) {
    TShape* s = doc.ShapeOf(h);
    if (!s || s == skip || !s->Graphic().IsLoaded()) continue;
    // The strict comparison keeps the lowest handle on a tie: draw counts 5, 2, 2 on handles 1 to
    // 3 give 2.
    if (best == kNoObject || s->Graphic().DrawCount() < bestDraws) {
      best = h;
      bestDraws = s->Graphic().DrawCount();
    }
  }
  return best;
}

// ---------------------------------------------------------------- the hook

int32_t TShapeModelEditing::AnchorParagraph(TDoc& doc, TObjHandle shape) {
  TShapeAnchor anchor;
  return FindShapeAnchor(doc, shape, anchor) ? anchor.Pos.Par : -1;
}

// The old picture ends up in `held`, so the same call serves undo and redo. A missing shape or an
// empty or different held state changes nothing.
void TShapeModelEditing::ExchangeGraphic(TDoc& doc, TObjHandle shape, std::unique_ptr<THeldShapeState>& held) {
  TShape* s = doc.ShapeOf(shape);
  auto* graphic = dynamic_cast<THeldShapeGraphic*>(held.get());
  if (!s || !graphic || !graphic->Graphic) return;
  graphic->Graphic = s->ReplaceGraphic(std::move(graphic->Graphic));
  // The picture that leaves waits in the undo record on disk only.
  graphic->Graphic->SetUnloaded(true);
  s->FixedToLine = false;
}

void TShapeModelEditing::ExchangeProps(TDoc& doc, TObjHandle shape, std::unique_ptr<THeldShapeState>& held) {
  TShape* s = doc.ShapeOf(shape);
  auto* props = dynamic_cast<THeldShapeProps*>(held.get());
  if (!s || !props) return;
  std::swap(s->Props, props->Props);
  std::swap(s->Layer, props->Layer);
  // This follows the swap so that the rule's picture is made with the new properties in place.
  if (s->IsHorizontalRule()) s->MakeFillColorPicture();
  // Placed again by the next layout of its page.
  s->FixedToLine = false;
  s->InvalidateWrapRects();
}

// Inline and deleted shapes are listed too, marked by HasZ and Deleted; leaving them out is up to
// the reader of the list.
std::vector<TShapeOrderEntry> TShapeModelEditing::ShapesByZOrder(TDoc& doc) {
  std::vector<TShapeOrderEntry> out;
  for (TObjHandle h = 1; h <= doc.ShapeHandleCount(); ++h) {
    const TShape* s = doc.ShapeOf(h);
    if (!s) continue;
    // Shapes of headers and footers are drawn behind the body text: their group is the
    // layer the drawing order counts apart.
    out.push_back({h, s->Props.ZOrder, s->Props.IsFloating(), s->Layer == 3, s->Deleted});
  }
  std::stable_sort(out.begin(), out.end(), ByDrawingOrder);
  return out;
}

void TShapeModelEditing::SetZOrder(TDoc& doc, TObjHandle shape, int32_t z) {
  if (TShape* s = doc.ShapeOf(shape)) s->Props.ZOrder = z;
}

// The shape keeps its handle and its data, so clearing the flag brings it back, unlike
// DeleteShape.
void TShapeModelEditing::SetDeleted(TDoc& doc, TObjHandle shape, bool deleted) {
  if (TShape* s = doc.ShapeOf(shape)) s->Deleted = deleted;
}

void TShapeModelEditing::DeleteShape(TDoc& doc, TObjHandle shape) {
  // The handle leaves the selection first, so the selected list does not keep naming a shape that
  // is gone.
  std::erase(doc.SelectedShapes, shape);
  doc.DeleteShape(shape);
}

std::vector<TObjHandle> TShapeModelEditing::SelectedShapes(TDoc& doc) { return doc.SelectedShapes; }

void TShapeModelEditing::SetSelectedShapes(TDoc& doc, const std::vector<TObjHandle>& shapes) {
  doc.SelectedShapes = shapes;
}

void InstallShapeModelEditing() {
  // Static, because the hook keeps only a pointer; the object has no state of its own, so one
  // serves every document.
  static TShapeModelEditing editing;
  SetShapeEditing(&editing);
}

}  // namespace qlx
