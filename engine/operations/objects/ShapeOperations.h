// The editing operations on pictures and floating shapes: formatting a list of shapes
// (new properties with the switch between inline and floating, moving, resizing in place,
// moving the anchor, the drawing order) and reducing the colours of the selected pictures,
// each one undoable step; and the commands built on them and on the text operations:
// inserting a picture from a file or from memory (inline or floating), deleting pictures,
// moving and resizing a floating shape by the placement frames layout measured, wrap,
// scale, original size and the aspect-ratio lock.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "engine/model/document/DocPos.h"
#include "engine/model/shapes/FloatingShapes.h"
#include "engine/model/shapes/ShapeProps.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

class TDoc;

// Modes of operation code 85.
namespace ShapeFormatMode {
inline constexpr uint8_t Properties = 0;    // new properties (inline <-> floating included)
inline constexpr uint8_t Move = 1;          // to another place and anchor
inline constexpr uint8_t ResizeInPlace = 2; // moved or resized where it is anchored
inline constexpr uint8_t MoveAnchor = 3;    // only the anchor moves
inline constexpr uint8_t ZOrder = 4;
}  // namespace ShapeFormatMode

// The drawing-order steps of mode 4.
namespace ZOrderStep {
inline constexpr uint8_t BringForward = 0;
inline constexpr uint8_t SendBackward = 1;
inline constexpr uint8_t BringToFront = 2;
inline constexpr uint8_t SendToBack = 3;
}  // namespace ZOrderStep

// Where the document window dropped or resized one shape (modes 1-3): the new anchor, the
// alignment a Draft view chose, and the rectangle on the page (twips) with the frame layout
// measured for the anchor there, from which the stored offsets follow.
struct TShapeMove {
  TDocPos Anchor{};
  int32_t HorizontalRef = 1;  // Draft views: 1 left, 2 centre, 3 right
  TRect Placed{};
  TPlacementFrame Frame{};
};

// The record of code 85. Props (mode 0) and Moves (modes 1-3) hold one entry per shape, or
// one entry for all of them.
struct TFormatShapeArgs final : TOperationArgs {
  std::vector<TObjHandle> Shapes;
  uint8_t Mode = ShapeFormatMode::Properties;
  std::vector<TShapeProps> Props;
  std::vector<TShapeMove> Moves;
  uint8_t ZOrderStep = 0;
  // Mode 0, an inline picture becoming floating: where it stood in its line.
  TAnchorLineGeometry AnchorLine{};
};

// The record of code 56: 2^(Depth + 1) colours, Depth 0-7.
struct TReducePictureColorsArgs final : TOperationArgs {
  uint8_t Depth = 0;
};

void FormatShape(TDoc& doc, const TFormatShapeArgs& args);
void ReducePictureColors(TDoc& doc, uint8_t depth);

// Progress of the colour reduction ("Processing image ..."); the window shows it, and an
// empty text ends it. Without a display nothing is shown.
using TPictureProgress = std::function<void(const std::string& text)>;
void SetPictureProgress(TPictureProgress progress);

// Registers codes 85 and 56 and makes the document's shapes the model the shape
// sub-operations reach (start-up).
void RegisterShapeOperations();

// ---------------------------------------------------------------- commands

struct TInsertPictureOptions {
  uint8_t Type = 6;       // PictureType; 6 detects
  uint32_t Flags = 0;     // PictureFlag
  bool Floating = false;  // inserted as a floating shape with this wrap
  TPlacementKind Wrap = TPlacementKind::Square;
  TAnchorLineGeometry AnchorLine{};
};
// Inserts a picture at the caret (in place of the selection) as one step named "insert
// picture". False, with nothing changed, when the picture cannot be read (the user has been
// told unless the flags ask for silence) or the caret cannot take it.
bool InsertPictureFromFile(TDoc& doc, const String& fileName, const TInsertPictureOptions& options);
bool InsertPictureFromBytes(TDoc& doc, std::string_view bytes, StringView name, const TInsertPictureOptions& options);

// Deletes the selected floating shapes and the selected text with its inline pictures.
bool DeleteSelectedPictures(TDoc& doc);

// Runs code 85 on the shapes with properties made from each one's own by `change`.
bool ChangeShapeProps(TDoc& doc, const std::vector<TObjHandle>& shapes,
                      const std::function<void(TShapeProps&)>& change, TAnchorLineGeometry anchorLine = {});
// Wrap kind (inline switches the shape into the text) and side.
bool SetShapeWrap(TDoc& doc, const std::vector<TObjHandle>& shapes, TPlacementKind kind, TWrapSide side);
bool SetShapeAspectLock(TDoc& doc, const std::vector<TObjHandle>& shapes, bool locked);
// Scales in percent of the natural size; a floating shape keeps its top-left corner.
bool ScaleShapes(TDoc& doc, const std::vector<TObjHandle>& shapes, int32_t scaleX, int32_t scaleY);
// Back to the natural size (100%, no fitting).
bool ResetShapeSize(TDoc& doc, const std::vector<TObjHandle>& shapes);

// Moves a floating shape so that it is placed at `placed` on its page, anchored at
// `anchor`; `frame` is what layout measured for that anchor there.
bool MoveFloatingShape(TDoc& doc, TObjHandle shape, const TDocPos& anchor, const TRect& placed,
                       const TPlacementFrame& frame);
// Resizes a shape by dragging a handle (1-8) until its view rectangle measures `dragSize`
// pixels: a floating shape in place through its frame (the opposite edge stays), an
// inline picture by its scales. Corners keep the proportions of a locked shape.
bool ResizeShapeByHandle(TDoc& doc, TObjHandle shape, int32_t handle, TSize dragSize, const TPlacementFrame& frame);
bool ChangeZOrder(TDoc& doc, const std::vector<TObjHandle>& shapes, uint8_t step);

}  // namespace qlx
