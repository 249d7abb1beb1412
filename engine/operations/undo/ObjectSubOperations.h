// The sub-operations that change document objects other than text: the user texts of the
// document properties, floating shapes (picture, properties, selection, drawing order) and
// table row formats. They keep handles and copies only. Shapes and table rows live in their
// own units; those install the narrow hooks declared here, and without a hook the kinds
// change nothing but their own bookkeeping.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "engine/operations/undo/SubOperation.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace qlx {

// ---------------------------------------------------------------- document properties

// The eight user texts of the document properties, in their stored order. The automatic
// properties (dates, revision, last editor) are the document's own and never exchanged.
struct TDocProps {
  enum : std::size_t { Title, Subject, Author, Manager, Company, Category, Keywords, Comments, Count };
  std::array<String, Count> Texts;
};
TDocProps GetDocProps(const TDoc& doc);
void SetDocProps(TDoc& doc, const TDocProps& props);

class TChangeDocPropsOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  TDocProps Props;
};

// ---------------------------------------------------------------- shapes

// State of a shape that the shape unit defines (its picture, its properties); the sub-
// operations only hold it and hand it back.
class THeldShapeState {
 public:
  virtual ~THeldShapeState() = default;
};

// A floating shape as the drawing order sees it.
struct TShapeOrderEntry {
  TObjHandle Shape = kNoObject;
  int32_t Z = 0;
  bool HasZ = true;         // inline shapes have no place in the drawing order
  bool BehindText = false;  // the layer: behind the text or in front of it
  bool Deleted = false;     // out of the text (its anchor or object character deleted)
};

// What the shape kinds need of the shape model, installed by the shape unit at start-up
// (not owned). A handle that names no shape (any more) is ignored by every call.
class IShapeEditing {
 public:
  virtual ~IShapeEditing() = default;
  // The paragraph the shape is anchored in; -1 when unknown.
  virtual int32_t AnchorParagraph(TDoc& doc, TObjHandle shape) = 0;
  // Exchanges the shape's picture with the held one, unloads the held picture, and takes the
  // shape out of the shape list and in again.
  virtual void ExchangeGraphic(TDoc& doc, TObjHandle shape, std::unique_ptr<THeldShapeState>& held) = 0;
  // Exchanges the shape's properties with the held ones; a horizontal rule rebuilds its
  // picture; the shape is to be placed again.
  virtual void ExchangeProps(TDoc& doc, TObjHandle shape, std::unique_ptr<THeldShapeState>& held) = 0;
  // The document's shapes sorted by drawing order (the shape list is sorted on the way).
  virtual std::vector<TShapeOrderEntry> ShapesByZOrder(TDoc& doc) = 0;
  virtual void SetZOrder(TDoc& doc, TObjHandle shape, int32_t z) = 0;
  // A shape whose anchor or object character left the text is flagged as deleted.
  virtual void SetDeleted(TDoc& doc, TObjHandle shape, bool deleted) = 0;
  // Frees a shape held only by text that an undo record drops.
  virtual void DeleteShape(TDoc& doc, TObjHandle shape) = 0;
  // The document's list of selected floating shapes.
  virtual std::vector<TObjHandle> SelectedShapes(TDoc& doc) = 0;
  virtual void SetSelectedShapes(TDoc& doc, const std::vector<TObjHandle>& shapes) = 0;
};
void SetShapeEditing(IShapeEditing* editing);
IShapeEditing* ShapeEditing();

class TChangeShapeGraphicOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  TObjHandle Shape = kNoObject;
  std::unique_ptr<THeldShapeState> Graphic;
  int32_t AnchorPar = 0;
};

// Sets the selection of floating shapes; both directions set the same list.
class TSelShapesOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  std::vector<TObjHandle> Shapes;
};

class TFormatShapeOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  TObjHandle Shape = kNoObject;
  int32_t AnchorPar = 0;
  std::unique_ptr<THeldShapeState> Props;
};

// Closes the shape's gap in the drawing order of the other shapes, and opens it again when
// the document is undoing.
class TRemoveShapeFromZOrderOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  TObjHandle Shape = kNoObject;
};

// Moves a shape to another place in the drawing order of its layer; the shapes between the
// two places close up.
class TChangeShapeZOrderOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  TObjHandle Shape = kNoObject;
  int32_t Z = 0;
};

}  // namespace qlx
