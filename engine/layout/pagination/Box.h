// Layout boxes: the tree of one laid-out page. A page holds its header box, one band per run
// of a section on the page (each with one column box per column), and its footer box; columns
// hold area boxes (body, footnotes, endnotes), areas hold paragraph-flow boxes with the placed
// lines, and table parts with their cell boxes. Boxes come from per-kind pools; page
// snapshots make layout steps undoable by recording four numbers per box.
#pragma once

#include "engine/layout/shapes/FloatingShapeSource.h"
#include "engine/model/document/DocPos.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace qlx {

class TCompoundFragment;
class TDoc;
class TField;
class TLine;

namespace BoxFlag {
inline constexpr uint32_t Band = 0x00000001;
inline constexpr uint32_t Column = 0x00000002;
inline constexpr uint32_t Area = 0x00000004;
inline constexpr uint32_t Flow = 0x00000008;
inline constexpr uint32_t Table = 0x00000010;
inline constexpr uint32_t Cell = 0x00000020;
inline constexpr uint32_t CellStarts = 0x00000040;
inline constexpr uint32_t CellComplete = 0x00000080;
inline constexpr uint32_t FirstRowCell = 0x00000100;
inline constexpr uint32_t RowEnd = 0x00000200;
inline constexpr uint32_t HiddenCell = 0x00000400;
inline constexpr uint32_t TableStart = 0x00000800;
inline constexpr uint32_t TableEnd = 0x00001000;
inline constexpr uint32_t KeepShapes = 0x00002000;
inline constexpr uint32_t Footer = 0x00004000;
inline constexpr uint32_t RepeatedHeaders = 0x00008000;  // also on a table part below repeated header rows
inline constexpr uint32_t DropCap = 0x00010000;
}  // namespace BoxFlag

enum class TBoxKind : uint8_t { Box = 0, Cell = 1, Table = 2, Page = 3 };

// Area codes; a box with kNoArea belongs to whatever area encloses it.
namespace BoxArea {
inline constexpr uint8_t Body = 0;
inline constexpr uint8_t Footnotes = 1;
inline constexpr uint8_t Endnotes = 2;
inline constexpr uint8_t HeaderFooter = 3;
inline constexpr uint8_t None = 255;
}  // namespace BoxArea

inline constexpr int32_t kUnlimitedHeight = 0x7FFFFFFF;

// A set of area codes for the line queries; empty means every area.
class TAreaSet {
 public:
  TAreaSet() = default;
  TAreaSet(std::initializer_list<uint8_t> areas) {
    for (uint8_t a : areas) Bits |= 1u << a;
  }
  bool Empty() const { return Bits == 0; }
  // A box of no area of its own always qualifies.
  bool Admits(uint8_t area) const { return Bits == 0 || area == BoxArea::None || (area < 8 && (Bits & (1u << area))); }

 private:
  uint32_t Bits = 0;
};

class TBox {
 public:
  TBox() = default;
  TBox(const TBox&) = delete;
  TBox& operator=(const TBox&) = delete;
  // Detaches the listed lines and destroys the children.
  virtual ~TBox();

  // Not owned: a paragraph owns its lines. A released line leaves nullptr in its slot.
  std::vector<TLine*> Lines;
  // Owned: released through ReleaseBox (or destroyed with this box).
  std::vector<TBox*> Children;

  TDoc* Doc = nullptr;
  uint32_t Flags = 0;
  TBoxKind Kind = TBoxKind::Box;
  uint8_t Area = BoxArea::None;
  uint8_t HitDepth = 0;
  uint8_t ColumnIndex = 255;
  TBox* Parent = nullptr;
  TBox* Root = nullptr;       // the page
  TRect Bounds{};             // twips, in the parent
  TRect DeviceBounds{};       // pixels at the document's zoom
  int32_t MaxHeight = kUnlimitedHeight;
  TRect Insets{};             // twips: left, top, right, bottom distances of the content
  TRect DeviceInsets{};
  uint16_t SeparatorLength = 0;
  uint16_t TailSpace = 0;
  int32_t FillHeight = 0;     // flow boxes: y at which the next line goes
  int32_t HitDX = 0;
  int32_t HitDY = 0;

  bool Has(uint32_t flag) const { return (Flags & flag) != 0; }
  int32_t Width() const { return Bounds.Width(); }
  int32_t Height() const { return Bounds.Height(); }
  int32_t ContentHeight() const { return Bounds.Height() - Insets.Top - Insets.Bottom; }
  int32_t ContentWidth() const { return Bounds.Width() - Insets.Left - Insets.Right; }

  // Appends a child (taken with NewBox) and hands it back.
  TBox* Add(TBox* child);
  // Puts a line in the next slot of Lines; the line records box and slot.
  void AddLine(TLine& line);
  // Detaches the lines from the given slot on and cuts the list there.
  void TruncateLines(std::size_t count);

  // --- tree queries ---
  bool HasAncestor(const TBox* other) const;
  bool IsInFooter() const;
  TBox* GetColumnBox();
  TBox* GetFlowBox();
  TBox* GetCellBox();
  TBox* GetTableBox();
  // The column's child of that area, appended (body width, column insets) when missing.
  TBox* GetAreaBox(uint8_t area);
  // The page holds no body line before this box and this box holds none.
  bool IsAtPageTop();
  bool IsEmpty() const;
  bool LinesWithinParagraphs(TAreaSet areas, const TDocRange& range) const;

  // --- line queries (a box with lines is a leaf) ---
  TLine* FindFirstLine(TAreaSet areas = {}) const;
  TLine* FindLastLine(TAreaSet areas = {}) const;
  std::vector<TLine*> CollectLines(TAreaSet areas = {}) const;
  int32_t CountLines(TAreaSet areas = {}) const;

  // --- geometry ---
  // Asks this box to give `child` `amount` more twips of height, growing upward as needed.
  // Returns whether the request succeeded; `granted` receives what the child got.
  bool GrowChild(TBox& child, int32_t amount, bool force, int32_t* granted = nullptr);
  void StackTop();
  void StackBottom();
  void StackCentre();
  // The text width for a paragraph laid out in this box: the content width.
  int32_t GetTextWidth() const;
  // Device rectangles from the twip ones, recursively.
  void UpdateDeviceRects();

  // Twips offset of this box's origin from the ancestor's (nullptr = the root).
  TPoint OffsetToAncestor(const TBox* ancestor) const;
  // The same in device pixels.
  TPoint DeviceOffsetToAncestor(const TBox* ancestor) const;

  // The box below this one nearest to a point (device pixels relative to this box): among
  // boxes with lines (all boxes with includeEmpty), one containing the point, else the one
  // with the deepest containing ancestor and the smallest distance. Hidden cells and boxes of
  // areas outside the set are skipped with their subtrees. nullptr when none qualifies.
  TBox* FindNearestBox(int32_t x, int32_t y, TAreaSet areas, bool includeEmpty);
};

// The cell box of a table part.
class TCellBox : public TBox {
 public:
  int32_t CellIndex = 0;  // -1 for the row-end box
  TDocRange CellRange{};
  TDocRange RowRange{};
  int32_t MergeLastRow = 0;
  int32_t RowSequence = 0;
  // The row's height: above 0 the least height, below 0 the exact height, 0 automatic.
  int32_t RowHeight = 0;
  uint8_t VerticalAlignment = 0;  // 0 top, 1 centre, 2 bottom
  // The borders after collapsing with the neighbours, per side (left, top, right, bottom,
  // twips): the width the shared edge is drawn with, and this cell's own width where it
  // draws that side (0: another cell or nothing draws it). Both 0 for the row-end box. A
  // merged cell carries its first cell's top and sides and its last cell's bottom.
  std::array<int32_t, 4> BorderCollapsed{};
  std::array<int32_t, 4> BorderEffective{};
  void AlignContent();
};

// One page part of a table.
class TTableBox : public TBox {
 public:
  int32_t FirstParagraph = 0;
  TRect CellExtent{};
  TRect DeviceCellExtent{};
  int32_t HeaderRowCount = 0;
  int32_t HeaderRowsHeight = 0;
  int32_t HeaderRowsEnd = 0;
};

class TSection;

// A floating shape placed on a page: its rectangle in page twips and where it is anchored.
struct TPlacedShape {
  int32_t Shape = 0;     // the shape's handle
  TRect Rect{};          // page twips
  TDocPos Anchor{};      // the anchoring position
  uint8_t Area = 0;      // area of the box it was placed from
  TShapeAnchorFrame Frame{};  // where its anchor stood, so a drag can place it again
};

// The root of a page tree.
class TPage : public TBox {
 public:
  ~TPage() override;

  int32_t PageIndex = 0;
  TSection* Section = nullptr;
  TField* HeaderField = nullptr;
  TField* FooterField = nullptr;
  TBox* HeaderBox = nullptr;  // children of the page, not owned separately
  TBox* FooterBox = nullptr;
  int32_t NextFootnoteNumber = 0;
  int32_t NextEndnoteNumber = 0;
  TCompoundFragment* PendingFootnotes = nullptr;  // owned (pool); nullptr when none
  TCompoundFragment* PendingEndnotes = nullptr;
  std::vector<TPlacedShape> Shapes;
  std::vector<int32_t> WrapShapes;  // shapes of a running shape-wrap retry loop
  std::vector<TRect> ShapeRects;

  // Snapshots: the stack of recorded states of the page tree.
  void PushSnapshot();
  // Sets the page back to the top snapshot, which stays on the stack.
  void RestoreSnapshot();
  void DropSnapshot();
  // Drops the snapshot at a stack index (0 = the oldest), keeping the ones above it.
  void DropSnapshotAt(int32_t index);
  // Drops the snapshots above the index, restores that one and drops it.
  void RollBackTo(int32_t index);
  int32_t SnapshotDepth() const { return static_cast<int32_t>(Snapshots.size()); }
  // Drops every snapshot and gives back the room the stack took: for a page whose contents
  // were released, which nothing lays out again.
  void ReleaseSnapshots();

  int32_t GetBodyTop() const;
  int32_t GetBodyBottom() const;
  // The smallest line index of that paragraph among the page's lines; 0x7FFFFFFF when none.
  int32_t FirstLineOfParagraph(int32_t par) const;
  // The line's place among the page's lines on its side of the header/footer divide (header
  // and footer lines are counted apart from the others); -1 when the page does not hold it.
  int32_t GetLineIndex(const TLine& line) const;
  // The section of the paragraph of the page's first body or note line; nullptr when none.
  TSection* GetSection() const;
  bool HasPendingNotes() const;

 private:
  friend void ReleaseBox(TBox* box);
  struct TSnapshotEntry {
    TBox* Box;
    int32_t LineCount;
    int32_t Bottom;
    int32_t FillHeight;
  };
  struct TSnapshot {
    std::vector<TSnapshotEntry> Entries;
    int32_t NextFootnoteNumber = 0;
    int32_t NextEndnoteNumber = 0;
    TCompoundFragment* Footnotes = nullptr;  // owned clone
    TCompoundFragment* Endnotes = nullptr;
    std::vector<TPlacedShape> Shapes;
  };
  void Record(TBox& box, std::vector<TSnapshotEntry>& out);
  void ClearSnapshots();
  std::vector<TSnapshot> Snapshots;
};

// --- the pools ---
// A box of the kind (kind Page takes the document as parent), not yet added to the parent.
TBox* NewBox(TBox* parent, TBoxKind kind);
TPage* NewPage(TDoc* doc);
// Returns a box tree to the pools (or frees it when the heap is large). nullptr is ignored.
void ReleaseBox(TBox* box);
void ReleaseChildBoxes(TBox& box);
int32_t PooledBoxCount(TBoxKind kind);
// Frees every pooled box (shutdown, tests).
void ReleaseBoxPools();

}  // namespace qlx
