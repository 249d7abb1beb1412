/*
 * Turns a cursor number into something a window can show, either a shape of the system or a small
 * picture drawn here. ApplyDocCursor asks for the system shape first and turns to the picture only
 * when there is none. A picture starts as strokes in a TCursorSketch, which SketchDocCursor fills
 * along with the hot spot; Render then makes a surface of it. The result stays in a table indexed
 * by cursor number, so each number is sketched at most once and later calls reuse the surface.
 */
#include "ui/document/window/DocCursors.h"

#include "platform/Surface.h"

#include <array>
#include <cstdlib>
#include <memory>

namespace qlx {
namespace {

constexpr int32_t kCursorSide = 32;
constexpr platform::TPixel kCursorInk = 0xFF000000u;
constexpr platform::TPixel kCursorHalo = 0xFFFFFFFFu;

// A cursor picture is drawn as an ink mask; every clear pixel next to ink becomes a white
// halo, so the cursor shows on dark and light text alike.
class TCursorSketch {
 public:
  TCursorSketch() { Ink.fill(false); }
  // Dots outside the square are dropped, so the shapes built on this may run over the edge without
  // checking their own coordinates.
  void Dot(int32_t x, int32_t y) {
    if (x >= 0 && y >= 0 && x < kCursorSide && y < kCursorSide) Ink[size_t(y * kCursorSide + x)] = true;
  }
  // Bresenham's line, both ends included; err tells which axis steps next, and a diagonal step
  // moves both. Line(0, 0, 3, 1) sets (0,0), (1,0), (2,1) and (3,1). Equal ends give a single dot.
  void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int32_t err = dx + dy;
    for (;;) {
      Dot(x0, y0);
      if (x0 == x1 && y0 == y1) break;
      const int32_t e2 = 2 * err;
      if (e2 >= dy) { err += dy; x0 += sx; }
      if (e2 <= dx) { err += dx; y0 += sy; }
    }
  }
  // The right and bottom edges are exclusive: Fill(13, 13, 18, 18) covers 13 to 17 both ways, and
  // an empty range draws nothing.
  void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = left; x < right; ++x) Dot(x, y);
  }
  // Takes exclusive right and bottom edges like Fill, while Line includes its ends; hence the
  // subtracted ones.
  void Frame(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Line(left, top, right - 1, top);
    Line(left, bottom - 1, right - 1, bottom - 1);
    Line(left, top, left, bottom - 1);
    Line(right - 1, top, right - 1, bottom - 1);
  }
  void Ring(int32_t cx, int32_t cy, int32_t r) {
    for (int32_t y = -r; y <= r; ++y)
      for (int32_t x = -r; x <= r; ++x) {
        const int32_t d = x * x + y * y;
        // Keeps the points farther from the centre than r - 1 and no farther than r. For r = 3 the
        // squared distance must be 5 to 9, so (2,1) is drawn and (2,0) is not.
        if (d <= r * r && d > (r - 1) * (r - 1)) Dot(cx + x, cy + y);
      }
  }
  // A filled arrow head with its tip at (x, y) pointing in the direction (dx, dy), one of
  // the four axes.
  void Head(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t size) {
    // Step i goes back from the tip against the direction, and j spreads to both sides across it.
    // The rows are 1, 3, 5, 7 dots wide for size 4.
    for (int32_t i = 0; i < size; ++i)
      for (int32_t j = -i; j <= i; ++j) Dot(x - dx * i + dy * j, y - dy * i + dx * j);
  }
  void ArrowLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Line(x0, y0, x1, y1);
    // Only the signs of the difference reach Head, so the line must run along one axis; the head
    // sits at the second point.
    Head(x1, y1, x1 > x0 ? 1 : (x1 < x0 ? -1 : 0), y1 > y0 ? 1 : (y1 < y0 ? -1 : 0), 4);
  }
  // The usual pointer, its tip at (x, y); mirrored points to the upper right (the selection bar).
  void Pointer(int32_t x, int32_t y, bool mirrored) {
    const int32_t s = mirrored ? -1 : 1;
    // The left edge is straight and the rows widen by two dots every three rows, up to 7 dots to
    // the side in the last one. Mirroring flips the sign of the sideways offsets only, so the tip
    // stays at (x, y).
    for (int32_t row = 0; row < 12; ++row) Line(x, y + row, x + s * (row * 2 / 3), y + row);
    Line(x + s * 3, y + 11, x + s * 6, y + 16);
    Line(x + s * 4, y + 11, x + s * 7, y + 16);
  }
  void Caret(int32_t x, int32_t y, bool italic) {
    // Leaning moves the top 3 dots right and the foot 3 left, so the middle of the stem stays at x
    // and the upright and italic carets can share a hot spot.
    const int32_t slant = italic ? 3 : 0;
    Line(x - 2 + slant, y, x + 2 + slant, y);
    Line(x + slant, y, x - slant, y + 16);
    Line(x - 2 - slant, y + 16, x + 2 - slant, y + 16);
  }
  std::unique_ptr<platform::TSurface> Render() const {
    auto image = std::make_unique<platform::TSurface>();
    image->Allocate(kCursorSide, kCursorSide);
    for (int32_t y = 0; y < kCursorSide; ++y)
      for (int32_t x = 0; x < kCursorSide; ++x) image->Row(y)[x] = Pixel(x, y);
    return image;
  }

 private:
  bool At(int32_t x, int32_t y) const {
    // Points outside count as clear, which lets Pixel look at the neighbours of edge pixels.
    return x >= 0 && y >= 0 && x < kCursorSide && y < kCursorSide && Ink[size_t(y * kCursorSide + x)];
  }
  platform::TPixel Pixel(int32_t x, int32_t y) const {
    if (At(x, y)) return kCursorInk;
    // Diagonal neighbours count too. A pixel with no ink around it gets 0, which is fully
    // transparent.
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx)
        if (At(x + dx, y + dy)) return kCursorHalo;
    return 0;
  }
  std::array<bool, kCursorSide * kCursorSide> Ink{};
};

// The small marks beside a caret or arrow that name the active mouse tool.
void DrawToolBadge(TCursorSketch& s, int32_t tool) {
  // The badges keep to the lower right, from column 18 and row 16 on, clear of the caret and the
  // pointers they accompany. Tool 0 draws no badge.
  switch (tool) {
    case 1:  // format brush: a brush head on a handle
      s.Fill(20, 18, 28, 23);
      s.Line(24, 23, 24, 30);
      break;
    case 2:  // highlight: a marker with a slanted tip
      s.Frame(19, 20, 25, 30);
      s.Line(19, 20, 22, 16);
      s.Line(24, 20, 22, 16);
      break;
    case 3:  // font colour: the letter A
      s.Line(18, 30, 22, 18);
      s.Line(22, 18, 26, 30);
      s.Line(20, 25, 24, 25);
      break;
    default:
      break;
  }
}

// For each direction 0 draws the head up or left, 2 the one down or right, and 1 both. With both
// at 1 a filled square marks the centre; still draws all four heads without that square.
void DrawWheelScroll(TCursorSketch& s, int32_t vertical, int32_t horizontal, bool still) {
  s.Ring(15, 15, 5);
  s.Dot(15, 15);
  if (still || vertical != 2) s.Head(15, 3, 0, -1, 4);
  if (still || vertical != 0) s.Head(15, 27, 0, 1, 4);
  if (still || horizontal != 2) s.Head(3, 15, -1, 0, 4);
  if (still || horizontal != 0) s.Head(27, 15, 1, 0, 4);
  if (!still && vertical == 1 && horizontal == 1) s.Fill(13, 13, 18, 18);
}

// Describes the drawn cursor of a number; false for none.
bool SketchDocCursor(int32_t number, TCursorSketch& s, TPoint& hot) {
  using namespace DocCursor;
  // This default fits the pointer drawn with its tip at (1, 1); cases drawing something else set
  // their own hot spot.
  hot = {1, 1};
  const auto caret = [&](bool italic, int32_t tool) {
    s.Caret(8, 4, italic);
    DrawToolBadge(s, tool);
    hot = {8, 12};
  };
  const auto arrow = [&](int32_t tool) {
    s.Pointer(1, 1, false);
    DrawToolBadge(s, tool);
  };
  const auto selLine = [&](int32_t tool) {
    s.Pointer(16, 1, true);
    DrawToolBadge(s, tool);
    hot = {16, 1};
  };
  // Nine consecutive numbers encode vertical * 3 + horizontal. Number 35 is offset 5, so vertical
  // 1 and horizontal 2: heads up, down and right.
  if (number >= WheelScroll00 && number < WheelScroll00 + 9) {
    DrawWheelScroll(s, (number - WheelScroll00) / 3, (number - WheelScroll00) % 3, false);
    hot = {15, 15};
    return true;
  }
  switch (number) {
    case DragText: case DupText: case DragRemove:
      s.Pointer(1, 1, false);
      s.Frame(10, 18, 22, 26);
      if (number == DupText) { s.Line(24, 22, 30, 22); s.Line(27, 19, 27, 25); }
      if (number == DragRemove) { s.Line(23, 18, 30, 25); s.Line(30, 18, 23, 25); }
      return true;
    case ItalicCaret: caret(true, 0); return true;
    case SelLine: selLine(0); return true;
    // The number after each tool's caret is its italic form, which is why the constants leave a
    // gap there.
    case BrushCaret: case BrushCaret + 1: caret(number == BrushCaret + 1, 1); return true;
    case BrushArrow: arrow(1); return true;
    case BrushSelLine: selLine(1); return true;
    case HighlightCaret: case HighlightCaret + 1: caret(number == HighlightCaret + 1, 2); return true;
    case HighlightArrow: arrow(2); return true;
    case HighlightSelLine: selLine(2); return true;
    case FontColorCaret: case FontColorCaret + 1: caret(number == FontColorCaret + 1, 3); return true;
    case FontColorArrow: arrow(3); return true;
    case FontColorSelLine: selLine(3); return true;
    case Hand: case Fist:
      s.Frame(8, 12, 24, 26);  // the palm
      // The fingers start at row 4 for the open hand and at row 9 for the fist, and both end
      // overlapping the palm's top edge.
      for (int32_t f = 0; f < 4; ++f) s.Frame(8 + f * 4, number == Hand ? 4 : 9, 12 + f * 4, 13);
      s.Line(7, 16, 4, 12);  // the thumb
      hot = {16, 16};
      return true;
    case MagnGlass:
      s.Ring(12, 12, 8);
      s.Line(9, 12, 15, 12);
      s.Line(12, 9, 12, 15);
      s.Line(18, 18, 27, 27);
      s.Line(19, 18, 28, 27);
      hot = {12, 12};
      return true;
    case FormatPick:
      s.Line(3, 28, 14, 17);
      s.Line(4, 28, 15, 17);
      s.Fill(15, 10, 22, 17);
      s.Fill(20, 5, 27, 12);
      hot = {3, 28};
      return true;
    case WheelScroll11Still: DrawWheelScroll(s, 1, 1, true); hot = {15, 15}; return true;
    case ShiftHorizontal:
      s.ArrowLine(15, 15, 3, 15);
      s.ArrowLine(16, 15, 28, 15);
      hot = {15, 15};
      return true;
    case SelectBullet:
      s.ArrowLine(2, 15, 26, 15);
      s.Fill(27, 12, 31, 19);
      hot = {26, 15};
      return true;
    case Footnote:
      s.Pointer(1, 1, false);
      s.Line(20, 18, 22, 16);
      s.Line(22, 16, 22, 26);
      s.Line(19, 26, 25, 26);
      return true;
    case HideWhiteSpace: case ShowWhiteSpace:
      s.Line(4, 15, 27, 15);
      // Hiding points the arrows at the line, showing points them away from it.
      if (number == HideWhiteSpace) { s.ArrowLine(15, 3, 15, 13); s.ArrowLine(15, 27, 15, 17); }
      else { s.ArrowLine(15, 13, 15, 3); s.ArrowLine(15, 17, 15, 27); }
      hot = {15, 15};
      return true;
    case SelectTableCell: case SelectTableCell + 1: case SelectTableCell + 2: case SelectTableCell + 3:
      for (int32_t i = 0; i < 9; ++i) s.Line(4 + i, 12 - i, 12 + i, 12 - i + 8);  // a solid arrow to the upper right
      s.Line(8, 18, 3, 26);
      // The offset within the four numbers is the tool itself: 48 gives 2, the highlight badge.
      DrawToolBadge(s, number - SelectTableCell);
      hot = {12, 4};
      return true;
    case SelectTableColumn: case SelectTableColumn + 1: case SelectTableColumn + 2: case SelectTableColumn + 3:
      s.Fill(14, 2, 18, 16);
      s.Head(16, 24, 0, 1, 8);
      DrawToolBadge(s, number - SelectTableColumn);
      hot = {16, 24};
      return true;
    case SpotlightCaret:
      s.Caret(8, 4, false);
      s.Ring(8, 12, 10);
      hot = {8, 12};
      return true;
    case SelectPicture: case MovePicture:
      s.Pointer(1, 1, false);
      s.Frame(14, 16, 30, 30);
      if (number == MovePicture) {
        s.ArrowLine(22, 23, 22, 17);
        s.ArrowLine(22, 23, 28, 23);
      }
      return true;
    case MoveAnchor:
      s.Ring(15, 5, 3);
      s.Line(15, 8, 15, 26);
      s.Line(10, 12, 20, 12);
      s.Line(7, 22, 15, 27);
      s.Line(23, 22, 15, 27);
      hot = {15, 15};
      return true;
    case AddWrapPoint: case DeleteWrapPoint: case MoveWrapPoint:
      s.Line(15, 2, 15, 28);
      s.Line(2, 15, 28, 15);
      s.Frame(12, 12, 19, 19);
      if (number == AddWrapPoint) { s.Line(21, 25, 29, 25); s.Line(25, 21, 25, 29); }
      if (number == DeleteWrapPoint) s.Line(21, 25, 29, 25);
      hot = {15, 15};
      return true;
    default:
      return false;
  }
}

// Image owns the finished picture and stays null for a number that has no sketch.
struct TDrawnCursor {
  std::unique_ptr<platform::TSurface> Image;
  TPoint Hot{};
  // Tells a slot not yet asked for from one that turned out to have no picture.
  bool Tried = false;
};

std::array<TDrawnCursor, DocCursor::Count>& DrawnCursors() {
  // The array never changes size, so pointers to its surfaces stay valid while the table lives.
  static std::array<TDrawnCursor, DocCursor::Count> cursors;
  return cursors;
}

}  // namespace

bool DocCursorSystemShape(int32_t number, platform::TCursorShape& shape) {
  using platform::TCursorShape;
  switch (number) {
    case DocCursor::SizeNESW: shape = TCursorShape::SizeNESW; return true;
    case DocCursor::SizeNS: shape = TCursorShape::SizeNS; return true;
    case DocCursor::SizeNWSE: shape = TCursorShape::SizeNWSE; return true;
    case DocCursor::SizeWE: shape = TCursorShape::SizeWE; return true;
    case DocCursor::Wait: shape = TCursorShape::Wait; return true;
    case DocCursor::No: shape = TCursorShape::No; return true;
    case DocCursor::IBeam: shape = TCursorShape::IBeam; return true;
    case DocCursor::SystemHand: shape = TCursorShape::Hand; return true;
    // The names cross over: this one is called after the bar, the platform shape after the
    // movement.
    case DocCursor::HorizontalSplit: shape = TCursorShape::SplitV; return true;  // the bar moves up and down
    case DocCursor::VerticalSplit: shape = TCursorShape::SplitH; return true;
    case DocCursor::MoveTable: shape = TCursorShape::SizeAll; return true;
    default:
      break;
  }
  // Set even when the answer is false, so a caller that finds no picture either can still show the
  // arrow.
  shape = TCursorShape::Arrow;
  return number <= DocCursor::Arrow || number >= DocCursor::Count;
}

bool DocCursorImage(int32_t number, const platform::TSurface*& image, TPoint& hotSpot) {
  // Guards the table index; on any false return image and hotSpot are left untouched.
  if (number <= 0 || number >= DocCursor::Count) return false;
  TDrawnCursor& cursor = DrawnCursors()[size_t(number)];
  if (!cursor.Tried) {
    cursor.Tried = true;
    TCursorSketch sketch;
    if (SketchDocCursor(number, sketch, cursor.Hot)) cursor.Image = sketch.Render();
  }
  if (!cursor.Image) return false;
  // The surface remains the table's property; the caller only borrows it.
  image = cursor.Image.get();
  hotSpot = cursor.Hot;
  return true;
}

void ApplyDocCursor(platform::TWindow& window, int32_t number) {
  platform::TCursorShape shape;
  const platform::TSurface* image = nullptr;
  TPoint hot;
  // The order matters: the first call sets shape on every path, so the fallback never reads it
  // unset.
  if (!DocCursorSystemShape(number, shape) && DocCursorImage(number, image, hot))
    window.SetCursorImage(*image, hot);
  else
    window.SetCursor(shape);
}

}  // namespace qlx
