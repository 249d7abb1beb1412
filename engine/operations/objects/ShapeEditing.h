// The shape model as the undo records reach it: the document's shapes answer the shape
// sub-operations (their pictures, properties, drawing order, deleted state and the list of
// selected floating shapes), together with the drawing-order queries and the small shape
// chores that the picture operations share (finding an anchor, copying a shape into another
// document, the least recently drawn picture).
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "engine/model/document/DocPos.h"
#include "engine/model/shapes/ShapeProps.h"
#include "engine/operations/undo/ObjectSubOperations.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

class TDoc;
class TDocGraphic;
class TShape;

// The picture a graphic exchange holds while it is out of its shape.
struct THeldShapeGraphic final : THeldShapeState {
  std::unique_ptr<TDocGraphic> Graphic;
};
// The properties (and the drawing-order group, which a switch between inline and floating
// changes with them) a property exchange holds.
struct THeldShapeProps final : THeldShapeState {
  TShapeProps Props;
  uint8_t Layer = 0;
};

class TShapeModelEditing final : public IShapeEditing {
 public:
  int32_t AnchorParagraph(TDoc& doc, TObjHandle shape) override;
  void ExchangeGraphic(TDoc& doc, TObjHandle shape, std::unique_ptr<THeldShapeState>& held) override;
  void ExchangeProps(TDoc& doc, TObjHandle shape, std::unique_ptr<THeldShapeState>& held) override;
  std::vector<TShapeOrderEntry> ShapesByZOrder(TDoc& doc) override;
  void SetZOrder(TDoc& doc, TObjHandle shape, int32_t z) override;
  void SetDeleted(TDoc& doc, TObjHandle shape, bool deleted) override;
  void DeleteShape(TDoc& doc, TObjHandle shape) override;
  std::vector<TObjHandle> SelectedShapes(TDoc& doc) override;
  void SetSelectedShapes(TDoc& doc, const std::vector<TObjHandle>& shapes) override;
};

// Makes the document's shape model the one the shape sub-operations reach (start-up).
void InstallShapeModelEditing();

// Where a shape stands in the text: the object character of an inline shape, the begin mark
// of a floating shape's anchor. False when the shape is not in the text.
struct TShapeAnchor {
  TDocPos Pos{};
  TObjHandle Field = kNoObject;  // the anchor of a floating shape
};
bool FindShapeAnchor(TDoc& doc, TObjHandle shape, TShapeAnchor& out);

// Layer 3 (headers and footers) first, then the others, each by its drawing-order index;
// floating shapes only, those out of the text left out.
std::vector<TObjHandle> FloatingShapesByZOrder(TDoc& doc);
// The index a shape put on top of its layer gets.
int32_t NextZOrder(TDoc& doc, uint8_t layer);
// A floating shape goes on top of its layer (not recorded: for shapes not yet in the text).
void PlaceShapeOnTop(TDoc& doc, TShape& shape);
// Records the closing of a floating shape's gap in the drawing order.
void RemoveShapeFromZOrder(TDoc& doc, TObjHandle shape);
// Records the document's selected floating shapes as they are now, so that undo and redo
// restore them.
void RecordShapeSelection(TDoc& doc);
// A copy of the shape (properties and picture) for another document; kNoObject when its
// picture cannot be copied.
TObjHandle CopyShapeInto(TDoc& target, TShape& source);
// Of the document's loaded pictures other than `skip`, the least drawn; kNoObject when none.
TObjHandle FindLeastRecentlyUsedPicture(TDoc& doc, const TShape* skip);

}  // namespace qlx
