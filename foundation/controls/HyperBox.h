// A read-only, scrollable rich text whose markup is made of control characters: links with
// identifiers and hints, bold, colours, expand boxes, check boxes, glyphs, colour swatches,
// indents, centring and rules. Side panels and trees fill it with such text; it lays the
// text out into lines for a width, paints them onto a canvas and tells which link lies under
// a point, so that the owning control only forwards size, paint and mouse events.
#pragma once

#include "foundation/controls/RichTextFonts.h"
#include "platform/Canvas.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace qlx {

// The markup units.
namespace HyperCode {
inline constexpr char16_t Link = 1;          // opens or closes an active link
inline constexpr char16_t IdStart = 2;       // digits [":" digits] up to IdEnd
inline constexpr char16_t IdEnd = 3;
inline constexpr char16_t Hint = 4;          // hint text up to the next 4
inline constexpr char16_t InactiveLink = 5;  // a link that behaves as plain text
inline constexpr char16_t CollapseBox = 6;
inline constexpr char16_t ExpandBox = 7;
inline constexpr char16_t Unchecked = 8;
inline constexpr char16_t Checked = 9;
inline constexpr char16_t BoxSpace = 11;
inline constexpr char16_t Bold = 12;
inline constexpr char16_t LineBreak = 13;
inline constexpr char16_t TextColor = 14;    // digits up to the next 14; none: the default
inline constexpr char16_t AltColor = 15;
inline constexpr char16_t BackColor = 16;    // digits up to the next 16; none: the default
inline constexpr char16_t Rule = 17;
inline constexpr char16_t Glyph = 18;        // digits up to the next 18
inline constexpr char16_t Swatch = 19;       // digits up to the next 19
inline constexpr char16_t Indent1 = 20;
inline constexpr char16_t Indent2 = 21;
inline constexpr char16_t Centred = 22;
inline constexpr char16_t NoBreakSpace = 0xA0;
}  // namespace HyperCode

// Link markup: FormatHyperBoxLinkId gives 1 2 id 3 caption 1; FormatHyperBoxLink adds a
// sub-identifier ("\1\2id:sub\3caption\1").
String FormatHyperBoxLinkId(int32_t id, StringView caption);
String FormatHyperBoxLink(int32_t id, int32_t subId, StringView caption);
// The header of a collapsible group of a panel's report: the expand or collapse box as link
// `group`, then the bold title (with ":" when expanded) as an inactive link of the same id.
String FormatHyperBoxGroupHeader(int32_t group, StringView title, bool expanded);

struct THyperBoxHLink {
  bool Inactive = false;
  size_t StartPos = 0;  // offset of the opening marker
  size_t EndPos = 0;    // offset of the closing marker
  int32_t Id = 0;
  int32_t SubId = 0;
  std::string Hint;     // UTF-8
};

// The layout state carried from line to line.
struct THyperState {
  bool Bold = false;
  bool Indent1 = false;
  bool Indent2 = false;
  bool Centred = false;
  TColor Text = 0;
  TColor Back = 0xFFFFFF;
};

struct THyperBoxLine {
  size_t Start = 0;              // offset in the text
  std::vector<int32_t> Widths;   // one per UTF-16 unit; 0 for codes
  int32_t Width = 0;
  THyperState State;             // at the line start
  size_t End() const { return Start + Widths.size(); }
};

class THyperBox {
 public:
  explicit THyperBox(platform::TFontDescription font = DefaultRichTextFont());

  String Text;
  // Lays the text out for a width (pixels of the control), rebuilds the links and decides
  // whether the scroll bar shows.
  void LayoutText(int32_t width);

  const std::vector<THyperBoxLine>& Lines() const { return Lines_; }
  const std::vector<THyperBoxHLink>& Links() const { return Links_; }
  int32_t GetLineHeight();
  int32_t MaxLineWidth() const { return MaxLineWidth_; }
  bool ScrollBarVisible() const { return ScrollBarVisible_; }

  // The link under a point of the control, or nullptr; the link spanning a text offset.
  const THyperBoxHLink* LinkAtPoint(int32_t x, int32_t y);
  const THyperBoxHLink* LinkAtIndex(size_t position) const;

  // Paints the control (its size: the last laid-out width and the height given).
  void Paint(platform::TCanvas& canvas, TPoint origin, int32_t height);

  // Mouse, forwarded by the owning control in its own coordinates.
  void MouseMove(TPoint point);
  void MouseDown(TPoint point);
  void MouseUp(TPoint point);
  void DoubleClick(TPoint point);
  void CancelMode();
  void MouseLeave();
  const THyperBoxHLink* HotLink() const { return HotLink_; }
  // The scroll bar moved to a position: returns the position clamped to the lines (the bar
  // takes it back); TopLine follows it, and the owner repaints when TopLine changed.
  int32_t ScrollBarChanged(int32_t position);
  // One tick of the drag's auto-scroll with the pointer at y (control coordinates, height of
  // the control given): true when TopLine moved.
  bool AutoScroll(int32_t pointerY, int32_t controlHeight);
  // The hint for a point: only active links have one, and only when OnLinkHint supplies text.
  std::string HintAt(TPoint point);

  int32_t TopLine = 0;
  int32_t VisibleLines = INT_MAX;  // INT_MAX: the box never scrolls
  int32_t TopMargin = 4;
  int32_t HorizontalOffset = 0;
  int32_t ScrollBarWidth = 17;
  bool LinkStyle = true;
  bool Border = true;
  TColor BackColor = 0xFFFFFF;
  TColor TextColor = 0x000000;
  TColor LinkColor = 0xFF0000;
  TColor HotLinkColor = 0x0000FF;
  TColor AltColor = 0xA0A0A0;

  std::function<void(const THyperBoxHLink& link, TPoint point, bool doubleClick)> OnLinkClick;
  std::function<void(const THyperBoxHLink& link, TColor& color)> OnGetLinkColor;
  std::function<void()> OnHotLinkChange;
  // Fills the hint text of a link (its Id and SubId tell what it stands for); false: no hint.
  std::function<bool(const THyperBoxHLink& link, std::string& text)> OnLinkHint;
  // The width in pixels of a link's hint box, its lines wrapped to it; 0 (or no function):
  // the box is as wide as the hint's longest line.
  std::function<int32_t(const THyperBoxHLink& link)> OnLinkHintWidth;
  // Draws glyph n of the shared glyph strip into the rectangle (lit: inside the hot or pressed
  // link); without it a glyph leaves its 16 pixels empty.
  std::function<void(platform::TCanvas& canvas, int32_t glyph, const TRect& place, bool lit)> DrawGlyph;

 private:
  struct TSizes {
    int32_t Box = 9, BoxSpacing = 4, Check = 13, CheckSpacing = 5, LeftMargin = 8, Indent1 = 12, Line = 1;
    int32_t Glyph = 16, Swatch = 12;
  };

  void BuildLines(int32_t available);
  void BuildLinks();
  int32_t LineLeft(const THyperBoxLine& line) const;
  bool Lit(const THyperBoxHLink* link) const;
  void PaintLine(platform::TCanvas& canvas, const THyperBoxLine& line, int32_t x, int32_t y);
  void UpdateHotLink(TPoint point);
  int32_t LastTopLine() const;

  TRichTextFonts Fonts;
  TSizes Sizes;
  std::vector<THyperBoxLine> Lines_;
  std::vector<THyperBoxHLink> Links_;
  int32_t LayoutWidth = 0;
  int32_t LineHeight = 0;
  int32_t MaxLineWidth_ = 0;
  bool ScrollBarVisible_ = false;
  const THyperBoxHLink* HotLink_ = nullptr;
  const THyperBoxHLink* PressedLink = nullptr;
  // A new layout dropped the hot link before the owner heard it go.
  bool HotLinkDropped = false;
};

}  // namespace qlx
