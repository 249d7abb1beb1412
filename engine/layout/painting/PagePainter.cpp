#include "engine/layout/painting/PagePainter.h"
#include "engine/layout/painting/TextSmoothing.h"

#include "engine/layout/painting/BorderSegments.h"
#include "engine/layout/pagination/BoxLayout.h"
#include "engine/layout/pagination/Box.h"
#include "engine/layout/painting/CellPaintStyle.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/painting/HeaderFooterLabels.h"
#include "engine/layout/pagination/LayoutFieldPages.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/LineFormatter.h"
#include "engine/layout/shapes/PageShapePainter.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/lines/ParagraphLineBuilder.h"
#include "engine/layout/lines/ParagraphLines.h"
#include "engine/model/formats/BorderSets.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/sections/Section.h"
#include "engine/model/fonts/SharedFont.h"
#include "foundation/pictures/GraphicsUtilities.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <optional>
#include <string>

namespace qlx {

namespace {

using platform::TCanvas;

constexpr TColor kPageLightGrey = 0xC0C0C0;
constexpr TColor kGridGrey = 0x808080;
// A note separator: 16 twips thick, two inches long at most.
constexpr int32_t kSeparatorThickness = 16;
constexpr int32_t kSeparatorLength = 2880;
constexpr int32_t kGridlineWidth = 10;

int32_t ScaleTwips(int32_t twips, int32_t dpi, int32_t zoom) {
  const int64_t v = int64_t(twips) * dpi * zoom;
  // Half up, symmetric around 0, so that mirrored edges stay mirrored.
  const int64_t pixels = (2 * (v < 0 ? -v : v) + 144000) / 288000;
  return int32_t(v < 0 ? -pixels : pixels);
}

int32_t Prop(const TPar& par, TParProp p) {
  const int32_t v = GetParFormatField(par.Format, p);
  return v == kUndefined32 ? 0 : v;
}

int32_t BordersOf(const TPar& par) {
  if (par.Flags & ParFlag::ListLabel) return 0;
  return std::max(0, Prop(par, TParProp::Borders));
}

bool Visible(const TBorder& b) { return b.Style != kBorderStyleNone && b.Style != kUndefined32; }

// A run of neighbouring paragraphs of one story with the same border set shares one border
// box, the rule the layout reserves the border space by: the top border over the first, the
// between border under each but the last, the bottom border under the last.
bool SameBorderGroup(const TDoc& doc, int32_t a, int32_t b) {
  if (a < 0 || b < 0 || a >= doc.ParagraphCount() || b >= doc.ParagraphCount()) return false;
  if (doc.GetStoryOfParagraph(a) != doc.GetStoryOfParagraph(b)) return false;
  const int32_t borders = BordersOf(doc.Paragraph(a));
  return borders > 0 && borders == BordersOf(doc.Paragraph(b));
}

class TPagePaint {
 public:
  TPagePaint(TPage& page, TFontManager& fonts, const TPageTarget& target, int32_t x, int32_t y,
             const TPagePaintOptions& options)
      : Page(page), Fonts(fonts), T(target), O(options), C(*target.Canvas), X0(x), Y0(y) {
    OnScreen = T.Screen && !O.PrintPreview;
    PrintLayout = O.View == TPageView::PrintLayout;
    U = std::max(1, (T.DpiY + 48) / 96);
    DimHeaderFooter = OnScreen && O.DimInactive && PrintLayout && !O.EditingHeaderFooter;
    DimBody = OnScreen && O.DimInactive && O.EditingHeaderFooter;
    LineTarget.Canvas = &C;
    LineTarget.DpiX = T.DpiX;
    LineTarget.DpiY = T.DpiY;
    LineTarget.Zoom = T.Zoom;
    LineTarget.Path = T.Path;
    LineTarget.Screen = OnScreen;
  }

  void Run();

 private:
  int32_t DX(int32_t twips) const { return X0 + TargetPixelsX(twips, T); }
  int32_t DY(int32_t twips) const { return Y0 + TargetPixelsY(twips, T); }
  TRect Device(const TRect& r) const { return {DX(r.Left), DY(r.Top), DX(r.Right), DY(r.Bottom)}; }
  int32_t ThickX(int32_t twips) const { return std::max(1, TargetPixelsX(twips, T)); }
  int32_t ThickY(int32_t twips) const { return std::max(1, TargetPixelsY(twips, T)); }
  // Layout units (sixteenths of a screen pixel at 100%) to target pixels.
  int32_t LayoutX(int32_t lu) const {
    return int32_t((int64_t(lu) * T.Zoom * T.DpiX * 2 + 153600) / 307200);
  }
  int32_t LayoutY(int32_t lu) const {
    return int32_t((int64_t(lu) * T.Zoom * T.DpiY * 2 + 153600) / 307200);
  }
  bool Meets(const TRect& r, int32_t slack = 0) const {
    return r.Right + slack > ClipBounds.Left && r.Left - slack < ClipBounds.Right &&
           r.Bottom + slack > ClipBounds.Top && r.Top - slack < ClipBounds.Bottom;
  }
  TColor TextColour() const { return O.Lines.AutoTextColor; }
  TColor BorderColour(int32_t colour, bool dimmed) const {
    if (dimmed) return kPageLightGrey;
    return uint32_t(colour) == kColorAuto ? TextColour() : TColor(colour) & 0xFFFFFF;
  }

  void PaintMarginShading();
  void PaintHeaderFooter(TBox& box, bool footer);
  void PaintBox(TBox& box, TPoint origin, bool headerFooter);
  void PaintChildren(TBox& box, TPoint origin, bool headerFooter);
  void PaintFlow(TBox& flow, TPoint origin, bool dimmed, bool headerFooter);
  void PaintParagraphFrame(TLine& line, const TBox& flow, TPoint origin, bool dimmed, bool borders);
  void PaintListLabel(TLine& line, int32_t x, int32_t y, const TLinePaintOptions& options);
  void PaintLineNumber(TLine& line, int32_t x, int32_t y, bool dimmed);
  void PaintCellBackground(TCellBox& cell, TPoint origin, bool dimmed);
  // A cell box painted in a table part: its own, or a repeated header row's borrowed from
  // the part that holds the table's start, moved by `shift`.
  struct TPartCell {
    TCellBox* Cell;
    TPoint Shift;
  };
  std::vector<TPartCell> CellsOfPart(TBox& table);
  void PaintTable(TBox& table, TPoint origin, bool headerFooter, bool dimmed);
  void PaintTableBorders(TBox& table, const std::vector<TPartCell>& cells, TPoint origin, bool dimmed);
  void PaintSegment(const TBorderSegment& s, const TRect& part, bool dimmed);
  void PaintNoteSeparator(TBox& area, TPoint origin);
  void PaintColumnSeparators(TBox& band, TPoint origin);
  void PaintTextBoundaries();
  void PaintHeaderFooterLabels();
  void PaintLabel(const String& text, int32_t x, int32_t y, bool above, bool alignRight);
  void Shapes(TShapeLayer layer, TShapePass pass);

  TPage& Page;
  TFontManager& Fonts;
  const TPageTarget& T;
  const TPagePaintOptions& O;
  TCanvas& C;
  int32_t X0, Y0;
  int32_t U = 1;
  bool OnScreen = true;
  bool PrintLayout = true;
  bool DimHeaderFooter = false;
  bool DimBody = false;
  TRect ClipBounds{};
  TLinePaintTarget LineTarget;
};

void TPagePaint::Run() {
  const TRect page = Device(TRect{0, 0, Page.Width(), Page.Height()});
  C.SaveClip();
  C.IntersectClipRect(page);
  ClipBounds = C.ClipRegion().Bounds();
  if (ClipBounds.IsEmpty()) {
    C.RestoreClip();
    return;
  }
  if (O.PageColor != kNoPaint) C.FillRect(page, O.PageColor & 0xFFFFFF);
  if (OnScreen && PrintLayout && !Page.IsEmpty()) PaintMarginShading();

  const bool hideBody = OnScreen && O.EditingHeaderFooter && O.HideBodyWhileEditingHeaderFooter;
  Shapes(TShapeLayer::HeaderFooter, TShapePass::BehindText);
  for (TBox* child : Page.Children)
    if (child != nullptr && (child == Page.HeaderBox || child == Page.FooterBox))
      PaintHeaderFooter(*child, child == Page.FooterBox);
  Shapes(TShapeLayer::HeaderFooter, TShapePass::InFrontOfText);
  if (!hideBody) {
    Shapes(TShapeLayer::Body, TShapePass::BehindText);
    for (TBox* child : Page.Children)
      if (child != nullptr && child != Page.HeaderBox && child != Page.FooterBox)
        PaintBox(*child, {child->Bounds.Left, child->Bounds.Top}, false);
    Shapes(TShapeLayer::Body, TShapePass::InFrontOfText);
  }
  if (OnScreen && PrintLayout && !Page.IsEmpty()) {
    if (O.ShowTextBoundaries) PaintTextBoundaries();
    if (O.EditingHeaderFooter) PaintHeaderFooterLabels();
  }
  // FIXME: the handles of the table under the mouse, the table resize guides and the anchor
  // glyph of selected shapes need the view's mouse and drag state, which the options do not
  // carry yet.
  if (OnScreen) Shapes(TShapeLayer::Body, TShapePass::SelectionFrames);
  if (O.PageEdgeColor != kNoPaint) {
    for (int32_t i = 0; i < U; ++i)
      C.FrameRect(TRect{page.Left + i, page.Top + i, page.Right - i, page.Bottom - i}, O.PageEdgeColor & 0xFFFFFF);
  }
  C.RestoreClip();
}

void TPagePaint::Shapes(TShapeLayer layer, TShapePass pass) {
  if (O.Shapes == nullptr) return;
  const bool dimmed = layer == TShapeLayer::HeaderFooter ? DimHeaderFooter : DimBody;
  O.Shapes->PaintShapes(Page, layer, pass, T, X0, Y0, dimmed);
}

// The four margin strips in the colour mode's margin colour, the corners a shade apart so the
// text area's corners stay visible.
void TPagePaint::PaintMarginShading() {
  if (O.MarginColor == kNoPaint || Page.Section == nullptr) return;
  const TPageFormat& pf = Page.Section->PageFormat;
  const int32_t w = Page.Width();
  const int32_t h = Page.Height();
  int32_t top = Page.GetBodyTop();
  int32_t bottom = h - Page.GetBodyBottom();
  if (O.EditingHeaderFooter) {
    top = 0;
    bottom = h;
  }
  const int32_t left = pf.LeftMargin;
  const int32_t right = w - pf.RightMargin;
  const TColor colour = O.MarginColor & 0xFFFFFF;
  C.FillRect(Device({left, 0, right, top}), colour);
  C.FillRect(Device({left, bottom, right, h}), colour);
  C.FillRect(Device({0, top, left, bottom}), colour);
  C.FillRect(Device({right, top, w, bottom}), colour);
  TColor corner = colour;
  if (colour != 0xFFFFFF) {
    corner = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int32_t c = int32_t((colour >> shift) & 0xFF);
      corner |= TColor(c >= 64 ? c - 4 : c + 4) << shift;
    }
  }
  C.FillRect(Device({0, 0, left, top}), corner);
  C.FillRect(Device({right, 0, w, top}), corner);
  C.FillRect(Device({0, bottom, left, h}), corner);
  C.FillRect(Device({right, bottom, w, h}), corner);
}

// Pagination keeps only the size of a header or footer: its paragraphs are laid out for the
// page being painted and released afterwards, since one header shows on many pages.
void TPagePaint::PaintHeaderFooter(TBox& box, bool footer) {
  const TField* field = footer ? Page.FooterField : Page.HeaderField;
  const bool layOut = box.Children.empty() && field != nullptr && Page.Doc != nullptr &&
                      Meets(Device(box.Bounds), 8 * U);
  const TRect bounds = box.Bounds;
  const int32_t maxHeight = box.MaxHeight;
  // The header or footer being edited keeps its lines on the page it is edited on.
  std::optional<TEditedHeaderFooterGuard> edited;
  if (layOut && DocLayout(*Page.Doc).EditedHeaderFooter == field) edited.emplace(DocLayout(*Page.Doc));
  if (layOut) {
    TDoc& doc = *Page.Doc;
    TDocRange range = field->Range;
    if (range.Start.Par < 0 || range.End.Par >= doc.ParagraphCount() || range.Start.Par > range.End.Par) return;
    // The header's fields show this page's number, not the last page laid out. They ask the
    // layout which page they are on: a print job answers for its whole run, the screen here
    // for each header or footer it paints.
    std::optional<TLayoutFieldContext> pageFields;
    if (!DocLayout(doc).FieldContext) pageFields.emplace(doc);
    PrepareHeaderFooterForPage(DocLayout(doc), range, Page.PageIndex);
    box.Bounds.Bottom = box.Bounds.Top;
    box.MaxHeight = kUnlimitedHeight;
    LayoutBox(DocLayout(doc), box, range);
    box.Bounds = bounds;
    if (footer) box.StackBottom();
    else box.StackTop();
  }
  PaintBox(box, {box.Bounds.Left, box.Bounds.Top}, true);
  if (layOut) {
    ReleaseChildBoxes(box);
    box.Bounds = bounds;
    box.MaxHeight = maxHeight;
  }
}

void TPagePaint::PaintBox(TBox& box, TPoint origin, bool headerFooter) {
  if (box.Has(BoxFlag::HiddenCell)) return;
  const TRect device = Device(TRect{origin.X, origin.Y, origin.X + box.Width(), origin.Y + box.Height()});
  // Paragraph borders may reach a little outside a flow box; lines are checked one by one.
  if (!box.Has(BoxFlag::Flow) && !Meets(device, 8 * U)) return;
  const bool dimmed = headerFooter ? DimHeaderFooter : DimBody;

  const bool realCell = box.Kind == TBoxKind::Cell && !box.Has(BoxFlag::RowEnd) &&
                        static_cast<TCellBox&>(box).CellIndex >= 0;
  if (realCell) PaintCellBackground(static_cast<TCellBox&>(box), origin, dimmed);
  if (box.Has(BoxFlag::Flow)) PaintFlow(box, origin, dimmed, headerFooter);
  if (realCell) {
    // Text never spills over the cell's edges into its neighbours.
    C.SaveClip();
    C.IntersectClipRect(device);
    PaintChildren(box, origin, headerFooter);
    C.RestoreClip();
  } else if (box.Kind == TBoxKind::Table) {
    PaintTable(box, origin, headerFooter, dimmed);
  } else {
    PaintChildren(box, origin, headerFooter);
  }

  const bool inColumn = box.Parent != nullptr && box.Parent->Has(BoxFlag::Column);
  if (inColumn && box.Has(BoxFlag::Area) && box.Insets.Top > 0 &&
      ((box.Area == BoxArea::Footnotes && O.FootnoteSeparator) || (box.Area == BoxArea::Endnotes && O.EndnoteSeparator)))
    PaintNoteSeparator(box, origin);
  if (box.Has(BoxFlag::Band) && box.SeparatorLength > 0) PaintColumnSeparators(box, origin);
}

void TPagePaint::PaintChildren(TBox& box, TPoint origin, bool headerFooter) {
  for (TBox* child : box.Children)
    if (child != nullptr)
      PaintBox(*child, {origin.X + child->Bounds.Left, origin.Y + child->Bounds.Top}, headerFooter);
}

void TPagePaint::PaintFlow(TBox& flow, TPoint origin, bool dimmed, bool headerFooter) {
  TLinePaintOptions options = O.Lines;
  options.Dimmed = options.Dimmed || dimmed;
  options.InPageBox = headerFooter;
  const int32_t x = DX(origin.X + flow.Insets.Left);
  auto lineRect = [&](const TLine& line) {
    const int32_t top = origin.Y + line.Top;
    return TRect{DX(origin.X), DY(top), DX(origin.X + flow.Width()), DY(top + line.Height)};
  };
  // Shading under every line first, so no line's shading covers the descenders of the one
  // above; then the text; then the borders over both.
  for (TLine* line : flow.Lines)
    if (line != nullptr && line->Par != nullptr && Meets(lineRect(*line), 5))
      PaintParagraphFrame(*line, flow, origin, options.Dimmed, false);
  for (TLine* line : flow.Lines) {
    if (line == nullptr || line->Par == nullptr) continue;
    const TRect r = lineRect(*line);
    if (!Meets(r, 5)) continue;
    if (line->HasListLabel()) PaintListLabel(*line, x, r.Top, options);
    PaintLine(*line, Fonts, LineTarget, x, r.Top, PaintPass::All, options);
    if (line->LineNumber > 0) PaintLineNumber(*line, x, r.Top, options.Dimmed);
  }
  for (TLine* line : flow.Lines)
    if (line != nullptr && line->Par != nullptr && Meets(lineRect(*line), 5))
      PaintParagraphFrame(*line, flow, origin, options.Dimmed, true);
}

// The part of a paragraph's border box (and shading) that one line covers. Space before the
// first paragraph of a border group and space after the last lie outside the box; inside a
// group the boxes of neighbouring lines meet, so the verticals and the shading run on.
void TPagePaint::PaintParagraphFrame(TLine& line, const TBox& flow, TPoint origin, bool dimmed, bool borders) {
  TPar& par = *line.Par;
  if (par.Flags & ParFlag::ListLabel) return;
  const int32_t shading = Prop(par, TParProp::Shading);
  const int32_t setIndex = BordersOf(par);
  const bool shaded = GetParFormatField(par.Format, TParProp::Shading) != kUndefined32 && shading >= 0;
  if (borders ? setIndex == 0 : !shaded) return;
  const TBorderSet& set = GetBorderSet(setIndex);
  const TBorder& lb = set[TBorderSide::Left];
  const TBorder& rb = set[TBorderSide::Right];
  const bool hasLeft = setIndex > 0 && Visible(lb);
  const bool hasRight = setIndex > 0 && Visible(rb);

  TDoc* doc = par.Doc();
  const int32_t index = par.GetIndex();
  const bool firstOfGroup = doc == nullptr || !SameBorderGroup(*doc, index - 1, index);
  const bool lastOfGroup = doc == nullptr || !SameBorderGroup(*doc, index, index + 1);
  const bool dropCap = !par.Lines.empty() && par.Lines.front()->Has(LineFlag::DropCap);
  const bool firstText = line.Index == (dropCap ? 1 : 0);
  const bool lastLine = line.Index + 1 == int32_t(par.Lines.size());

  const int32_t contentLeft = origin.X + flow.Insets.Left;
  const int32_t contentRight = origin.X + flow.Width() - flow.Insets.Right;
  const int32_t first = Prop(par, TParProp::FirstIndent);
  int32_t left = contentLeft + std::min(0, first) + Prop(par, TParProp::LeftIndent);
  int32_t right = contentRight - Prop(par, TParProp::RightIndent);
  if (hasLeft) left -= lb.Width + lb.Space;
  if (hasRight) right += rb.Width + rb.Space;
  const int32_t lineTop = origin.Y + line.Top;
  const int32_t lineBottom = lineTop + line.Height;
  const IParagraphSpacing* spacing = LineLayoutServices().Spacing;
  const int32_t spaceAfter = lastLine && spacing != nullptr ? spacing->SpaceAfter(par) : 0;
  int32_t top = lineTop;
  int32_t bottom = lineBottom;
  if (firstText && firstOfGroup) top += line.GetSpaceBefore() - ParBorderSpaceAbove(par);
  if (lastLine && lastOfGroup) bottom -= spaceAfter;
  if (bottom <= top || right <= left) return;
  const TRect frame = Device({left, top, right, bottom});

  if (!borders) {
    const TColor colour = TColor(shading) & 0xFFFFFF;
    C.FillRect(frame, dimmed ? LightenColor(colour) : colour);
    return;
  }
  const int32_t leftWidth = hasLeft ? ThickX(lb.Width) : 0;
  const int32_t rightWidth = hasRight ? ThickX(rb.Width) : 0;
  if (hasLeft) C.FillRect({frame.Left, frame.Top, frame.Left + leftWidth, frame.Bottom}, BorderColour(lb.Color, dimmed));
  if (hasRight)
    C.FillRect({frame.Right - rightWidth, frame.Top, frame.Right, frame.Bottom}, BorderColour(rb.Color, dimmed));
  const TBorder& tb = set[TBorderSide::Top];
  if (firstText && firstOfGroup && Visible(tb))
    C.FillRect({frame.Left, frame.Top, frame.Right, frame.Top + ThickY(tb.Width)}, BorderColour(tb.Color, dimmed));
  const TBorder& bb = set[TBorderSide::Bottom];
  if (lastLine && lastOfGroup && Visible(bb))
    C.FillRect({frame.Left, frame.Bottom - ThickY(bb.Width), frame.Right, frame.Bottom}, BorderColour(bb.Color, dimmed));
  // The between border lies in the space the layout keeps under each paragraph but the last
  // of the group, between the verticals.
  const TBorder& between = set[TBorderSide::Between];
  if (lastLine && !lastOfGroup && Visible(between)) {
    const int32_t y = DY(lineBottom - spaceAfter - between.Width);
    C.FillRect({frame.Left + leftWidth, y, frame.Right - rightWidth, y + ThickY(between.Width)},
               BorderColour(between.Color, dimmed));
  }
}

// A list label ends where its owner's text starts and sits on the owner line's baseline; its
// line borrows the owner line's metrics for the call.
void TPagePaint::PaintListLabel(TLine& line, int32_t x, int32_t y, const TLinePaintOptions& options) {
  TPar* label = line.Par->Label();
  if (label == nullptr || label->Lines.empty() || label->Lines.front() == nullptr || line.Positions.empty()) return;
  TLine& labelLine = *label->Lines.front();
  if (labelLine.Positions.empty()) return;
  const TLine saved = labelLine;
  labelLine.Index = line.Index;
  labelLine.Ascent = line.Ascent;
  labelLine.TextAscent = line.TextAscent;
  labelLine.Descent = line.Descent;
  labelLine.Height = line.Height;
  const int32_t labelX = x + LayoutX(line.Positions.front()) - LayoutX(labelLine.Positions.back());
  PaintLine(labelLine, Fonts, LineTarget, labelX, y, PaintPass::All, options);
  labelLine.Index = saved.Index;
  labelLine.Ascent = saved.Ascent;
  labelLine.TextAscent = saved.TextAscent;
  labelLine.Descent = saved.Descent;
  labelLine.Height = saved.Height;
}

// Numbers that are multiples of the section's count-by value, right-aligned at the numbering
// distance left of the text column, on the line's baseline, in the paragraph's first font.
void TPagePaint::PaintLineNumber(TLine& line, int32_t x, int32_t y, bool dimmed) {
  TDoc* doc = line.Par->Doc();
  const TSection* section = doc != nullptr ? doc->GetSectionOfParagraph(line.Par->GetIndex()) : nullptr;
  if (section == nullptr) section = Page.Section;
  if (section == nullptr) return;
  const TPageFormat& pf = section->PageFormat;
  const int32_t countBy = std::max(1, pf.LineNumberingCountBy);
  if (line.LineNumber % countBy != 0) return;
  int32_t distance = pf.LineNumberingDistance;
  if (distance <= 0) distance = section->Columns.ColumnCount > 1 ? 180 : 360;
  TCharFormat format = DefaultCharFormat();
  const TCharFormat own = line.Par->CharFormatAt(0);
  format[TCharProp::Font] = own[TCharProp::Font];
  if (own[TCharProp::Size] != kUndefined32) format[TCharProp::Size] = own[TCharProp::Size];
  const int32_t size = format[TCharProp::Size] > 0 ? format[TCharProp::Size] : 20;
  TSharedFont& font = Fonts.SelectSharedFont(format, PaintFontHeight(size, T.DpiY, T.Zoom), false, nullptr);
  const std::string digits = std::to_string(line.LineNumber);
  const String text(digits.begin(), digits.end());
  std::vector<int32_t> advances;
  int32_t width = 0;
  for (const char16_t c : text) {
    advances.push_back(font.GetCharWidth(c));
    width += advances.back();
  }
  const int32_t baseline = y + TargetPixelsY(line.GetSpaceBefore(), T) + LayoutY(line.Ascent);
  C.SetFont(font.CanvasFont());
  C.SetTextColor(dimmed ? kPageLightGrey : TextColour());
  C.SetTextAlign(platform::TTextAlign::Baseline);
  C.SetTextAntialias(DocumentTextSmoothing(T.Path));
  C.DrawText(x - TargetPixelsX(distance, T) - width, baseline, text, advances);
}

void TPagePaint::PaintCellBackground(TCellBox& cell, TPoint origin, bool dimmed) {
  if (Page.Doc == nullptr) return;
  const TCellPaintStyle style = CellPaintStyleOf(*Page.Doc, cell, O.Cells);
  if (style.Shading == kColorAuto) return;
  const TColor colour = TColor(style.Shading) & 0xFFFFFF;
  C.FillRect(Device({origin.X, origin.Y, origin.X + cell.Width(), origin.Y + cell.Height()}),
             dimmed ? LightenColor(colour) : colour);
}

bool IsRealCell(const TBox* box) {
  return box != nullptr && box->Kind == TBoxKind::Cell && !box->Has(BoxFlag::HiddenCell) &&
         !box->Has(BoxFlag::RowEnd) && static_cast<const TCellBox*>(box)->CellIndex >= 0;
}

TTableBox* FindTableStart(TBox& box, int32_t firstPar) {
  if (box.Kind == TBoxKind::Table && box.Has(BoxFlag::TableStart) &&
      static_cast<TTableBox&>(box).FirstParagraph == firstPar)
    return &static_cast<TTableBox&>(box);
  for (TBox* child : box.Children)
    if (child != nullptr)
      if (TTableBox* found = FindTableStart(*child, firstPar)) return found;
  return nullptr;
}

// A continuation part keeps room for the table's header rows above its first row; their cell
// boxes stay in the part that holds the table's start, and are painted again from there.
std::vector<TPagePaint::TPartCell> TPagePaint::CellsOfPart(TBox& table) {
  std::vector<TPartCell> cells;
  auto& part = static_cast<TTableBox&>(table);
  if (Page.Doc != nullptr && !table.Has(BoxFlag::TableStart) && table.Has(BoxFlag::RepeatedHeaders) &&
      part.HeaderRowCount > 0) {
    const TDocLayout& layout = DocLayout(*Page.Doc);
    TTableBox* start = nullptr;
    for (int32_t i = std::min(Page.PageIndex, layout.PageCount() - 1); i >= 0 && start == nullptr; --i)
      if (TPage* page = layout.Page(i); page != nullptr && page != &Page) start = FindTableStart(*page, part.FirstParagraph);
    if (start != nullptr) {
      const TPoint shift{part.Insets.Left - start->Insets.Left, 0};
      for (TBox* child : start->Children)
        if (IsRealCell(child) && static_cast<TCellBox*>(child)->RowRange.End.Par <= part.HeaderRowsEnd)
          cells.push_back({static_cast<TCellBox*>(child), shift});
    }
  }
  for (TBox* child : table.Children)
    if (IsRealCell(child)) cells.push_back({static_cast<TCellBox*>(child), {0, 0}});
  return cells;
}

void TPagePaint::PaintTable(TBox& table, TPoint origin, bool headerFooter, bool dimmed) {
  const std::vector<TPartCell> cells = CellsOfPart(table);
  for (const TPartCell& c : cells)
    if (c.Cell->Parent != &table)
      PaintBox(*c.Cell, {origin.X + c.Cell->Bounds.Left + c.Shift.X, origin.Y + c.Cell->Bounds.Top + c.Shift.Y},
               headerFooter);
  PaintChildren(table, origin, headerFooter);
  PaintTableBorders(table, cells, origin, dimmed);
}

// Every real cell's edges become segments; where cells share an edge the stronger border wins
// each stretch, and corners are lengthened by half the crossing border so lines join.
void TPagePaint::PaintTableBorders(TBox& table, const std::vector<TPartCell>& cells, TPoint origin, bool dimmed) {
  if (Page.Doc == nullptr) return;
  const bool gridlines = OnScreen && O.ShowGridlines;
  TBorderSegments segments(gridlines);
  for (const TPartCell& c : cells) {
    TCellBox& cell = *c.Cell;
    TCellPaintStyle style = CellPaintStyleOf(*Page.Doc, cell, O.Cells);
    // A side whose line style was never set has no line, as layout gives it no width: readers
    // leave the sides a file does not mention that way, and those tables have no borders.
    for (TBorder& side : style.Borders)
      if (side.Style == 0) side.Style = kBorderStyleNone;
    const TPoint at{origin.X + c.Shift.X, origin.Y + c.Shift.Y};
    const TRect r = Device({at.X + cell.Bounds.Left, at.Y + cell.Bounds.Top, at.X + cell.Bounds.Right,
                            at.Y + cell.Bounds.Bottom});
    auto width = [&](TCellSide side, bool vertical) {
      const TBorder& b = style.Borders[std::size_t(side)];
      if (b.Style == kBorderStyleNone) return gridlines ? 1 : 0;
      return vertical ? ThickX(b.Width) : ThickY(b.Width);
    };
    const int32_t wl = width(TCellSide::Left, true), wr = width(TCellSide::Right, true);
    const int32_t wt = width(TCellSide::Top, false), wb = width(TCellSide::Bottom, false);
    const TBorder* b = style.Borders.data();
    segments.Add(TSegmentAxis::Vertical, r.Left, r.Top - std::min(wl, wt) / 2, r.Bottom + (std::min(wl, wb) + 1) / 2, b[0]);
    segments.Add(TSegmentAxis::Vertical, r.Right, r.Top - std::min(wr, wt) / 2, r.Bottom + (std::min(wr, wb) + 1) / 2, b[2]);
    // Draft views show a cell's top and bottom only where the cell starts and completes.
    const bool top = PrintLayout || (cell.Has(BoxFlag::CellStarts) &&
                                     (!cell.Has(BoxFlag::FirstRowCell) || table.Has(BoxFlag::TableStart)));
    const bool bottom = PrintLayout || cell.Has(BoxFlag::CellComplete);
    if (top) segments.Add(TSegmentAxis::Horizontal, r.Top, r.Left - std::min(wt, wl) / 2, r.Right + (std::min(wt, wr) + 1) / 2, b[1]);
    if (bottom)
      segments.Add(TSegmentAxis::Horizontal, r.Bottom, r.Left - std::min(wb, wl) / 2, r.Right + (std::min(wb, wr) + 1) / 2, b[3]);
  }
  const TRect part = Device({origin.X, origin.Y, origin.X + table.Width(), origin.Y + table.Height()});
  for (const TBorderSegment& s : segments.InPaintOrder()) PaintSegment(s, part, dimmed);
}

void TPagePaint::PaintSegment(const TBorderSegment& s, const TRect& part, bool dimmed) {
  const bool horizontal = s.Axis == TSegmentAxis::Horizontal;
  const bool gridline = s.Border.Style == kBorderStyleNone;
  const int32_t width = gridline ? kGridlineWidth : s.Border.Width;
  const int32_t t = horizontal ? ThickY(width) : ThickX(width);
  // Centred on its line, but kept inside the table part.
  const int32_t lo = horizontal ? part.Top : part.Left;
  const int32_t hi = horizontal ? part.Bottom : part.Right;
  int32_t near = s.Position - t / 2;
  if (near + t > hi) near = hi - t;
  if (near < lo) near = lo;
  const int32_t a = std::max(s.Start, horizontal ? part.Left : part.Top);
  const int32_t b = std::min(s.End, horizontal ? part.Right : part.Bottom);
  if (a >= b) return;
  const TRect bar = horizontal ? TRect{a, near, b, near + t} : TRect{near, a, near + t, b};
  if (gridline) {
    const TPoint from = horizontal ? TPoint{a, near} : TPoint{near, a};
    const TPoint to = horizontal ? TPoint{b, near} : TPoint{near, b};
    C.DrawLine(from, to, kGridGrey, platform::TPenStyle::Dotted);
    return;
  }
  if (s.Border.Style == kUndefined32) {
    C.FillRect(bar, kPageLightGrey);
    return;
  }
  C.FillRect(bar, BorderColour(s.Border.Color, dimmed));
}

void TPagePaint::PaintNoteSeparator(TBox& area, TPoint origin) {
  const int32_t content = area.ContentWidth();
  int32_t length = std::min(kSeparatorLength, content);
  // A note area that continues notes of the previous page gets a separator across the column.
  if (Page.Doc != nullptr && Page.PageIndex > 0) {
    const TDocLayout& layout = DocLayout(*Page.Doc);
    const TPage* previous = layout.Page(Page.PageIndex - 1);
    const TCompoundFragment* pending = previous == nullptr ? nullptr
                                       : area.Area == BoxArea::Footnotes ? previous->PendingFootnotes
                                                                          : previous->PendingEndnotes;
    if (!IsEmpty(pending)) length = content;
  }
  if (length <= 0) return;
  const int32_t left = origin.X + area.Insets.Left;
  const int32_t t = ThickY(kSeparatorThickness);
  const int32_t middle = DY(origin.Y + area.Insets.Top / 2);
  const TColor colour = OnScreen ? kPageLightGrey : TextColour();
  C.FillRect({DX(left), middle - t / 2, DX(left + length), middle - t / 2 + t}, colour);
}

void TPagePaint::PaintColumnSeparators(TBox& band, TPoint origin) {
  std::vector<TBox*> columns;
  for (TBox* child : band.Children)
    if (child != nullptr && child->Has(BoxFlag::Column)) columns.push_back(child);
  const TColor colour = OnScreen && O.EditingHeaderFooter ? kPageLightGrey : TextColour();
  for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
    const TBox& column = *columns[i];
    const int32_t edge = DX(origin.X + column.Bounds.Right);
    const int32_t top = DY(origin.Y + column.Bounds.Top);
    const int32_t bottom = DY(origin.Y + column.Bounds.Top + band.SeparatorLength);
    if (OnScreen) {
      C.FillRect({edge - U, top, edge, bottom}, colour);
    } else {
      const int32_t w = ThickX(kSeparatorThickness);
      C.FillRect({edge - w / 2, top, edge - w / 2 + w, bottom}, colour);
    }
  }
}

void TPagePaint::PaintTextBoundaries() {
  if (Page.Section == nullptr) return;
  const TPageFormat& pf = Page.Section->PageFormat;
  const TColor colour = O.TextBoundaryColor & 0xFFFFFF;
  const TRect page = Device({0, 0, Page.Width(), Page.Height()});
  if (!O.EditingHeaderFooter) {
    const int32_t top = DY(Page.GetBodyTop()) - U;
    const int32_t bottom = DY(Page.Height() - Page.GetBodyBottom());
    C.DrawLine({page.Left, top}, {page.Right, top}, colour, platform::TPenStyle::Dotted);
    C.DrawLine({page.Left, bottom}, {page.Right, bottom}, colour, platform::TPenStyle::Dotted);
  }
  const int32_t left = DX(pf.LeftMargin) - U;
  const int32_t right = DX(Page.Width() - pf.RightMargin) + U;
  C.DrawLine({left, page.Top}, {left, page.Bottom}, colour, platform::TPenStyle::Dotted);
  C.DrawLine({right, page.Top}, {right, page.Bottom}, colour, platform::TPenStyle::Dotted);
}

// While a header or footer is edited: dotted lines around both boxes and their names.
void TPagePaint::PaintHeaderFooterLabels() {
  TDoc* doc = Page.Doc;
  const TSection* section = Page.Section;
  if (doc == nullptr || section == nullptr) return;
  const TColor colour = O.HeaderFooterBoundaryColor & 0xFFFFFF;
  const TRect page = Device({0, 0, Page.Width(), Page.Height()});
  const int32_t sectionNumber = [&] {
    const auto& order = doc->SectionsInOrder();
    const auto it = std::find(order.begin(), order.end(), section);
    return it == order.end() ? 1 : int32_t(it - order.begin()) + 1;
  }();
  for (const bool footer : {false, true}) {
    const TBox* box = footer ? Page.FooterBox : Page.HeaderBox;
    const TField* field = footer ? Page.FooterField : Page.HeaderField;
    const int32_t top = footer ? (box ? box->Bounds.Top : Page.Height() - section->PageFormat.BottomMargin)
                               : (box ? box->Bounds.Top : section->PageFormat.HeaderDistance);
    const int32_t bottom = footer ? (box ? box->Bounds.Bottom : Page.Height() - section->PageFormat.FooterDistance)
                                  : (box ? box->Bounds.Bottom : section->PageFormat.TopMargin);
    C.DrawLine({page.Left, DY(top) - U}, {page.Right, DY(top) - U}, colour, platform::TPenStyle::Dotted);
    C.DrawLine({page.Left, DY(bottom)}, {page.Right, DY(bottom)}, colour, platform::TPenStyle::Dotted);
    // The label names the kind of page (first of its section, even, odd) as pagination
    // chose the header for it; a header taken over from an earlier section says so.
    const TSection& first = *doc->SectionsInOrder().front();
    const TLine* firstLine = Page.FindFirstLine({BoxArea::Body});
    const bool firstPage = firstLine != nullptr && firstLine->Par != nullptr && firstLine->Index == 0 &&
                           firstLine->Par->GetIndex() == section->FirstPar;
    const bool facing = first.PageFormat.FacingPages != 0;
    const THeaderFooterSlot slot = HeaderFooterSlotForPage(footer, firstPage, (Page.PageIndex + 1) % 2 == 0, facing,
                                                           section->PageFormat.DifferentFirstPage != 0);
    const String name = HeaderFooterLabelText(slot, facing, sectionNumber, int32_t(doc->SectionsInOrder().size()));
    const TObjHandle handle = field != nullptr ? doc->HandleOf(field) : 0;
    bool own = false;
    for (int32_t s = 0; s < kHeaderFooterSlotCount; ++s)
      own = own || (handle != 0 && section->Slot(THeaderFooterSlot(s)) == int32_t(handle));
    const int32_t offset = 4 * U;
    const int32_t labelLeft = O.ShowTextBoundaries ? DX(section->PageFormat.LeftMargin) : page.Left;
    PaintLabel(name, labelLeft + offset, footer ? DY(bottom) : DY(top) - U, !footer, false);
    if (field != nullptr && !own) PaintLabel(u"Same as Previous", page.Right - offset, footer ? DY(bottom) : DY(top) - U, !footer, true);
  }
}

// A label in the 8-point interface font (7 points at half size or less), above or below y.
void TPagePaint::PaintLabel(const String& text, int32_t x, int32_t y, bool above, bool alignRight) {
  TCharFormat format = DefaultCharFormat();
  const int32_t face = Fonts.FindFont(u"Arial");
  if (face != kNoFont) format[TCharProp::Font] = face;
  const int32_t points = HeaderFooterLabelPoints(T.Zoom);
  format[TCharProp::Size] = 2 * points;
  // The interface font follows the target's resolution, not the zoom.
  TSharedFont& font = Fonts.SelectSharedFont(format, PaintFontHeight(2 * points, T.DpiY, 100), false, nullptr);
  std::vector<int32_t> advances;
  int32_t width = 0;
  for (const char16_t c : text) {
    advances.push_back(font.GetCharWidth(c));
    width += advances.back();
  }
  const int32_t baseline = above ? y - font.Descent() - U : y + font.Ascent() + U;
  C.SetFont(font.CanvasFont());
  C.SetTextColor(TextColour());
  C.SetTextAlign(platform::TTextAlign::Baseline);
  C.SetTextAntialias(DocumentTextSmoothing(TTextPath::Advances));
  C.DrawText(alignRight ? x - width : x, baseline, text, advances);
}

}  // namespace

int32_t TargetPixelsX(int32_t twips, const TPageTarget& target) { return ScaleTwips(twips, target.DpiX, target.Zoom); }
int32_t TargetPixelsY(int32_t twips, const TPageTarget& target) { return ScaleTwips(twips, target.DpiY, target.Zoom); }

TSize PagePixelSize(const TPage& page, const TPageTarget& target) {
  return {TargetPixelsX(page.Width(), target), TargetPixelsY(page.Height(), target)};
}

void PaintPage(TPage& page, TFontManager& fonts, const TPageTarget& target, int32_t x, int32_t y,
               const TPagePaintOptions& options) {
  if (target.Canvas == nullptr || target.DpiX <= 0 || target.DpiY <= 0 || target.Zoom <= 0) return;
  TPagePaint(page, fonts, target, x, y, options).Run();
}

}  // namespace qlx
