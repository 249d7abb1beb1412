// Floating shapes as geometry: where a shape lands on its page from its stored offsets and
// reference frames, and back when it is moved; the rectangles text must keep out of (wrap
// distances, wrap side, wrap polygons turned into bands with tight wrap closing concave
// gaps); and resize handles and resizing. Pure functions of the values layout hands in, so
// the box layout, the line formatter and the document window share one set of rules.
#pragma once

#include "engine/model/shapes/ShapeProps.h"
#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qlx {

class TShape;

// The largest side a shape is laid out or painted at (about 180 inches).
inline constexpr int32_t kMaxShapeSide = 1 << 18;

enum class TLayoutView : uint8_t { PrintLayout, Draft, DraftWrapped };
enum class TAnchorArea : uint8_t { Body, Header, Footer };

// Reference frames of "posrelh" and "posrelv".
namespace RefFrame {
inline constexpr int32_t Margin = 0;
inline constexpr int32_t Page = 1;
inline constexpr int32_t Column = 2;     // horizontal; vertical: paragraph
inline constexpr int32_t Character = 3;  // horizontal; vertical: line
inline constexpr int32_t NearMarginArea = 4;  // left or top margin area
inline constexpr int32_t FarMarginArea = 5;   // right or bottom margin area
inline constexpr int32_t Inside = 6;
inline constexpr int32_t Outside = 7;
}  // namespace RefFrame

// What layout knows about the page and the anchor when it places a shape, in twips.
struct TPlacementFrame {
  int32_t PageWidth = 0;
  int32_t PageHeight = 0;
  int32_t PageIndex = 0;  // the first page has index 0
  // The section's margins as stored; swapped here on odd page indexes when mirrored.
  int32_t LeftMargin = 0;
  int32_t RightMargin = 0;
  bool MirrorMargins = false;
  int32_t TopMargin = 0;
  int32_t BottomMargin = 0;
  int32_t BodyTop = 0;           // the larger of the top margin and the header's bottom
  int32_t BodyBottomMargin = 0;  // the page's body bottom margin
  TAnchorArea Area = TAnchorArea::Body;
  bool InTable = false;
  TLayoutView View = TLayoutView::PrintLayout;
  // The anchor box's content width in Print Layout or a table, the section's text width in
  // Draft, the view's text width in Draft wrapped to the window.
  int32_t ColumnWidth = 0;
  int32_t ParLeftIndent = 0;
  int32_t ParRightIndent = 0;
  int32_t AnchorBoxTop = 0;  // the anchor box's Bounds top
  // The sum of the Bounds left and top of the boxes from the anchor box up to the page,
  // after the area boxes are stacked.
  TPoint BoxOffset{};
  int32_t InsetLeft = 0;  // the anchor box's left and top Insets
  int32_t InsetTop = 0;
  // The anchor line's top, or the top of the paragraph's first line on this page.
  int32_t AnchorLineTop = 0;
};

struct TFrames {
  int32_t Horizontal = 0;
  int32_t Vertical = 0;
};

// Inside and outside frames by page side, and the margin frame of a header or footer anchor.
TFrames MirrorReferenceFrames(TFrames frames, int32_t pageIndex, TAnchorArea area, int32_t posv);

struct TPlacement {
  TRect Rect;                  // in the page, twips
  int32_t DraftAlignment = 0;  // Draft views: 1 left, 2 centre, 3 right; else 0
};

// Places a shape from its stored rectangle (the floating rectangle: offsets from its
// frames) and its properties.
TPlacement CalcPlacedRect(const TRect& stored, const TPlacementFrame& frame, const TShapeProps& props);

// Draft views show a floating shape at the left, the centre or the right of its anchor
// line's column (content edges, page twips). A shape dropped at `placed` takes the nearest:
// 1 when its left edge is nearest the column's left, 2 its middle the column's middle, 3 its
// right edge the column's right; a tie goes to the earlier.
int32_t NearestDraftAlignment(const TRect& placed, int32_t columnLeft, int32_t columnWidth);
// The x kept with that alignment: the dropped left edge measured from the column's left
// edge, from its middle (half its width; a negative width counts as none) or from its
// right edge.
int32_t DraftAlignedX(int32_t alignment, int32_t placedLeft, int32_t columnLeft, int32_t columnWidth);

struct TRelativePlacement {
  TRect Stored;           // the floating rectangle to keep
  int32_t VerticalOffset = 0;  // what was subtracted from the top
};

// The inverse, for a shape moved to `placed`: character and line frames become column and
// paragraph (written back to the properties, as are the frames of a table anchor).
TRelativePlacement CalcRelativeRect(const TRect& placed, const TPlacementFrame& frame, TShapeProps& props);

// The rectangle text keeps out of, for a shape at `rect` in a box `boxWidth` wide: grown by
// the wrap distances and stretched to the box edge on the sides the wrap side closes.
// nullopt for shapes text does not wrap around (inline, or no wrap).
std::optional<TRect> ApplyWrapDistances(const TRect& rect, int32_t boxWidth, const TShapeProps& props,
                                        TPlacementKind wrapKind);

// The wrap polygon (own or default) of a shape placed at `placed` as band rectangles in units
// of 8 twips from the rectangle's top-left corner; with tight wrap the gaps between
// rectangles of one band are closed too.
std::vector<TRect> GetWrapRects(const TShapeProps& props, const TRect& placed, TPlacementKind wrapKind);
// Band rectangles of a polygon filled by the winding rule (exposed for tests).
std::vector<TRect> PolygonToBandRects(const std::vector<TPoint>& polygon);

// What the line formatter asks about floating shapes: the rectangles (twips, the box's
// coordinates) that text of a line spanning [top, bottom) may not enter.
class IShapeExclusions {
 public:
  virtual ~IShapeExclusions() = default;
  virtual void CollectExclusions(int32_t top, int32_t bottom, std::vector<TRect>& out) const = 0;
};

struct TBandSpan {
  int32_t Left = 0;
  int32_t Right = 0;
  friend bool operator==(const TBandSpan&, const TBandSpan&) = default;
};

// The exclusions of the shapes on one page or column.
class TFloatingExclusions final : public IShapeExclusions {
 public:
  void Clear() { Rects.clear(); }
  void AddRect(const TRect& rect) { Rects.push_back(rect); }
  // Adds what the shape excludes at `placed` (twips in the box): its wrap rectangle, or for
  // tight and through wrap its polygon's bands. `cache` (the shape's wrap rectangles) is
  // used when filled and filled when empty.
  void AddShape(const TShapeProps& props, TPlacementKind wrapKind, const TRect& placed, int32_t boxWidth,
                std::vector<TRect>* cache = nullptr);
  // The same for a placed shape of the document, through its own cache.
  void AddShape(TShape& shape, bool draftView, int32_t boxWidth);

  void CollectExclusions(int32_t top, int32_t bottom, std::vector<TRect>& out) const override;
  // The stretches of [left, right) free for a line spanning [top, bottom), at least
  // `minWidth` wide, left to right.
  std::vector<TBandSpan> FreeSpans(int32_t top, int32_t bottom, int32_t left, int32_t right,
                                   int32_t minWidth = 1) const;
  // The lowest bottom among exclusions crossing [top, bottom): where a line that fits
  // nowhere tries again. nullopt when nothing crosses.
  std::optional<int32_t> NextClearTop(int32_t top, int32_t bottom) const;
  const std::vector<TRect>& All() const { return Rects; }

 private:
  std::vector<TRect> Rects;
};

struct TResizeHandle {
  int32_t Number = 0;  // 1 top-left ... 8 bottom-right, row by row
  TRect Square;
};

// The handles of a shape shown at `view` (pixels): the corners always, the middles of the
// top and bottom edges when it is three handles wide, of the sides when three tall. None
// while the wrap outline is edited.
std::vector<TResizeHandle> GetResizeHandles(const TRect& view, int32_t handleSize, bool editingWrapOutline = false);

// The placed rectangle after dragging `handle` until the view rectangle measured `dragSize`
// (pixels). A corner of a shape with a locked aspect ratio scales both sides alike; edge
// handles change one side only. Each side at least 72 twips; the opposite edge stays.
TRect CalcResizedRect(const TRect& placed, const TRect& view, int32_t handle, TSize dragSize, bool lockAspect);

}  // namespace qlx
