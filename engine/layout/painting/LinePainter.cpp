/*
 * Paints one laid-out text line onto a canvas. PaintLine checks the target, builds a TLinePaint
 * and runs the requested passes in the order background, text, decoration, so that highlights lie
 * under the glyphs and underlines and spelling waves over them. The constructor calls ScanLine,
 * which turns the tagged paragraph text into one item per character plus the paragraph's ranges;
 * the passes use the same character index for these items and for the line's Positions. FontFor
 * supplies the font and baseline of a run, and UnderlineGeometry the underline measures as plain
 * numbers.
 */
#include "engine/layout/painting/LinePainter.h"
#include "engine/layout/painting/TextSmoothing.h"
#include "platform/HookRegistry.h"

#include "engine/layout/lines/Line.h"
#include "engine/model/fields/NoteNumbering.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "engine/model/fonts/SharedFont.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "foundation/pictures/DrawingPrimitives.h"
#include "foundation/units/IntMath.h"
#include "foundation/pictures/LinePatterns.h"
#include "platform/Canvas.h"
#include "platform/Locale.h"
#include "platform/Surface.h"

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {

using platform::TCanvas;

constexpr TColor kLightGrey = 0xC0C0C0;
constexpr TColor kGrey = 0x808080;
constexpr int32_t kFieldSymbol = 57;
constexpr int32_t kFieldHyperlink = 88;

// kUndefined32 marks a property without a value; On counts such a property as off.
bool Defined(int32_t v) { return v != kUndefined32; }
bool On(const TCharFormat& f, TCharProp p) { return Defined(f[p]) && f[p] != 0; }

// One character of the line as the tag walk found it: its format and, for object tags,
// the special code and the tag's value.
struct TCharItem {
  int32_t Format = 0;   // index into TLineScan::Formats
  char16_t Special = 0; // 0 for literal text
  int32_t Value = 0;
  std::size_t Byte = 0; // object tags: where the tag starts in the paragraph's text
};

struct TRangeMark {
  int32_t Begin = 0;  // plain-text offsets within the paragraph
  int32_t End = 0;
  TRangeKind Kind = TRangeKind::Field;
  int32_t FieldType = 0;
  // False when no opening tag was met in this paragraph; Begin is then 0.
  bool HasBegin = false;
  // False when no closing tag was met; End then stays at the paragraph's length.
  bool HasEnd = false;
};

// The line's text, formats and the range objects of its paragraph.
struct TLineScan {
  std::vector<TCharFormat> Formats;
  std::vector<TCharItem> Items;
  String Text;
  std::vector<TRangeMark> Ranges;
};

// Compares with the last format alone, so a format that returns after another one gets a second
// entry. Equal neighbours share an index, and Text relies on that when it cuts runs.
int32_t FindOrAddFormat(std::vector<TCharFormat>& formats, const TCharFormat& f) {
  if (!formats.empty() && CharFormatsEqual(formats.back(), f)) return int32_t(formats.size()) - 1;
  formats.push_back(f);
  return int32_t(formats.size()) - 1;
}

// Shared by all line painting and filled through SetInlineObjectPainter.
THook<TInlineObjectPainter> gInlineObjectPainter{"line painter: inline pictures", THookFiller::Engine};

// Walks the line's tagged bytes for characters and formats, then the whole paragraph for ranges.
// Items and Text grow together, so index k means the same character in both.
TLineScan ScanLine(const TLine& line) {
  TLineScan scan;
  const TPar& par = *line.Par;
  // The walk starts in the middle of the paragraph, so the effect of property tags before the line
  // has to come from here.
  TCharFormat format = par.CharFormatAt(line.Start);
  const uint8_t* data = par.Text.Data();
  const std::size_t size = par.Text.Size();
  // Start and length are clamped to the stored text, so a negative or overlong tag range can't
  // read outside it.
  const std::size_t begin = std::min<std::size_t>(size, std::size_t(std::max(0, line.TagStart)));
  const std::size_t length = std::min<std::size_t>(size - begin, std::size_t(std::max(0, line.TagLength)));
  if (data != nullptr) {
    ForEachTextItem(
        data + begin, length,
        [&](std::size_t offset, std::size_t units, int32_t) {
          const int32_t f = FindOrAddFormat(scan.Formats, format);
          for (std::size_t i = 0; i < units; ++i) {
            scan.Items.push_back({f, 0, 0});
            // Text items count in 16-bit units of two bytes each: unit 3 of an item at offset 10
            // is read at offset 16.
            scan.Text += ReadUnitAt(data + begin, offset + 2 * i);
          }
          return true;
        },
        [&](std::size_t offset, const TTag& tag, int32_t) {
          if (IsPropertyTag(tag.Kind)) {
            // A property tag takes no character position; it changes the format of what follows.
            format[tag.Kind] = tag.Value;
          } else if (IsObjectTag(tag.Kind)) {
            const char16_t c = ObjectTagChar(tag);
            scan.Items.push_back({FindOrAddFormat(scan.Formats, format), c, tag.Value, begin + offset});
            scan.Text += c;
          }
          return true;
        });
  }
  // Range objects are matched over the whole paragraph: a field may open on an earlier line.
  TDoc* doc = par.Doc();
  if (doc != nullptr && data != nullptr) {
    std::vector<std::pair<TObjHandle, std::size_t>> open;
    ForEachTextItem(
        data, size, [](std::size_t, std::size_t, int32_t) { return true; },
        [&](std::size_t, const TTag& tag, int32_t pos) {
          if (!IsRangeTag(tag.Kind)) return true;
          const TField* field = doc->RangeObjectOf(tag.Value);
          if (field == nullptr) return true;
          if (tag.Kind == uint8_t(TTagKind::RangeBegin)) {
            // Keeps the index rather than a pointer, because scan.Ranges may reallocate while
            // ranges are open.
            open.emplace_back(tag.Value, scan.Ranges.size());
            // The range is taken to run to the paragraph's end until its closing tag turns up.
            scan.Ranges.push_back({pos, par.Length, field->Kind, field->Type, true, false});
            return true;
          }
          // Searches from the innermost open range outwards, so if one handle is open twice, the
          // later one closes first.
          auto it = std::find_if(open.rbegin(), open.rend(), [&](const auto& o) { return o.first == tag.Value; });
          if (it != open.rend()) {
            scan.Ranges[it->second].End = pos;
            scan.Ranges[it->second].HasEnd = true;
            // std::next(it).base() is the forward iterator to the same element that the reverse
            // iterator names, as erase needs it.
            open.erase(std::next(it).base());
          } else {
            // A closing tag without an opening one covers the paragraph from its start.
            scan.Ranges.push_back({0, pos, field->Kind, field->Type, false, true});
          }
          return true;
        });
  }
  return scan;
}

// Device geometry of a target: layout units, twips and UI units to pixels.
struct TScale {
  int32_t DpiX, DpiY, Zoom;
  // A layout unit is 1/16 of a pixel at 96 dpi: 1600 units at 96 dpi and zoom 100 give 100 pixels.
  double LayoutX(int32_t lu) const { return double(lu) * Zoom * DpiX / (100.0 * 96.0 * 16.0); }
  double LayoutY(int32_t lu) const { return double(lu) * Zoom * DpiY / (100.0 * 96.0 * 16.0); }
  // An inch has 1440 twips: 240 twips at 96 dpi and zoom 50 give 8 pixels.
  int32_t TwipsY(int32_t tw) const { return int32_t(std::lround(double(tw) * Zoom * DpiY / (100.0 * 1440.0))); }
  // The UI line unit: one pixel at 96 dpi, scaled with the target (not with the zoom).
  int32_t Unit() const { return std::max(1, int32_t(std::lround(DpiY / 96.0))); }
};

// Holds the state for painting one line. It keeps references to the line, the target and the
// options, so it must not outlive the PaintLine call that makes it.
class TLinePaint {
 public:
  // Dereferences the canvas here and the paragraph in ScanLine, so both must have been checked for
  // null by the caller.
  TLinePaint(TLine& line, TFontManager& fonts, const TLinePaintTarget& target, int32_t x, int32_t y,
             const TLinePaintOptions& options)
      : L(line), Fonts(fonts), T(target), C(*target.Canvas), X(x), Y(y), O(options),
        S{target.DpiX, target.DpiY, target.Zoom}, Scan(ScanLine(line)) {
    U = S.Unit();
    SpaceBefore = S.TwipsY(line.GetSpaceBefore());
    // Rounded to a whole pixel once; the text bottom is then measured from this rounded value, so
    // the passes share the same vertical edges.
    Baseline = Y + SpaceBefore + int32_t(std::lround(S.LayoutY(line.Ascent)));
    TextTop = Y + SpaceBefore;
    TextBottom = Baseline + int32_t(std::lround(S.LayoutY(line.Descent)));
    // Marks belong to the screen: on other targets they stay hidden even when ShowMarks is set.
    MarksShown = O.ShowMarks && T.Screen;
  }

  void Background();
  void Text();
  void Decoration();

 private:
  // Font is the one that draws, reduced for a superscript or subscript, while Ascent and Descent
  // stay those of the full-size font. Shadows, strikes and underlines are therefore sized by the
  // full font.
  struct TRunFont {
    TSharedFont* Font = nullptr;
    int32_t Baseline = 0;
    int32_t Ascent = 0;  // of the full-size font
    int32_t Descent = 0;
  };

  // The smaller count keeps the loops inside Items when the line's count and the scan disagree.
  int32_t Count() const { return std::min<int32_t>(L.Count, int32_t(Scan.Items.size())); }
  // Gives the left edge of character k; k + 1 gives its right edge. An index out of range clamps
  // to the first or last position, and a line without positions yields X.
  double ExactX(int32_t k) const {
    const int32_t n = int32_t(L.Positions.size());
    if (n == 0) return X;
    return X + S.LayoutX(L.Positions[std::clamp(k, 0, n - 1)]);
  }
  // Rounds the absolute position rather than a width, so the right edge of one character is the
  // left edge of the next.
  int32_t PixelX(int32_t k) const { return int32_t(std::lround(ExactX(k))); }
  // Dimming overrides the character's own colour; an undefined or automatic colour becomes the
  // option's automatic text colour.
  TColor TextColour(const TCharFormat& f) const {
    if (O.Dimmed) return kLightGrey;
    const int32_t c = f[TCharProp::Color];
    if (Defined(c) && uint32_t(c) != kColorAuto) return TColor(c) & 0xFFFFFF;
    return O.AutoTextColor;
  }
  TColor MarkColour(const TCharFormat& f) const { return O.Dimmed ? TextColour(f) : O.MarkColor; }
  TRunFont FontFor(const TCharFormat& f, bool smallCapsPiece);
  void DrawPiece(const TRunFont& font, int32_t first, const String& text, TColor colour, int32_t dx, int32_t dy);
  void DrawRun(int32_t first, int32_t count, int32_t dx, int32_t dy, TColor colour);
  void DrawRunWithEffects(int32_t first, int32_t count);
  void DrawStrike(int32_t first, int32_t count);
  void DrawMarkGlyph(int32_t k, char16_t glyph);
  void DrawNoteMark(int32_t k);
  void DrawTab(int32_t k);
  void DrawLineBreakArrow(int32_t k);
  void DrawBreakLine(int32_t k);
  void DrawBookmarkBracket(int32_t pos, bool begin, TColor colour);
  void DrawUnderlines();
  void DrawUnderlineSpan(const TCharFormat& f, int32_t x1, int32_t x2, int32_t baseline, int32_t ascent);
  void DrawSpellingWaves();
  bool IsLastParagraphMark(int32_t k) const {
    return Scan.Items[k].Special == SpecialChar::ParagraphMark;
  }

  TLine& L;
  TFontManager& Fonts;
  const TLinePaintTarget& T;
  TCanvas& C;
  int32_t X, Y;
  const TLinePaintOptions& O;
  TScale S;
  TLineScan Scan;
  int32_t U = 1;
  int32_t SpaceBefore = 0;
  int32_t Baseline = 0;
  int32_t TextTop = 0;
  int32_t TextBottom = 0;
  bool MarksShown = false;
};

// Returns the font, baseline and full-size metrics for a format. A superscript or subscript needs
// two fonts: the full-size one places it and the reduced one draws it. smallCapsPiece asks for the
// smaller capitals that DrawRun uses for lower-case letters.
TLinePaint::TRunFont TLinePaint::FontFor(const TCharFormat& f, bool smallCapsPiece) {
  TRunFont out;
  int32_t size = f[TCharProp::Size];
  // Sizes are in half-points, so an undefined or non-positive size falls back to 10 points.
  if (!Defined(size) || size <= 0) size = 20;
  const int32_t script = Defined(f[TCharProp::Script]) ? f[TCharProp::Script] : 0;
  const bool raised = script == 1 || script == 2;
  // A size of 24 half-points gives small capitals of MulDiv(24, 80, 100) = 19.
  const int32_t fullSize = smallCapsPiece ? MulDiv(size, 80, 100) : size;
  TSharedFont& full = Fonts.SelectSharedFont(f, PaintFontHeight(fullSize, S.DpiY, S.Zoom), false, nullptr);
  out.Font = &full;
  out.Ascent = full.Ascent();
  out.Descent = full.Descent();
  int32_t baseline = Baseline;
  const int32_t offset = Defined(f[TCharProp::Offset]) ? f[TCharProp::Offset] : 0;
  // The offset counts in points of 20 twips. Since y grows downwards, a positive offset is
  // subtracted to raise the text.
  baseline -= S.TwipsY(20 * offset);
  if (raised) {
    // 52% is 80% of 65%: the small-capital and script reductions are combined so that rounding
    // happens once.
    const int32_t reducedSize = smallCapsPiece ? MulDiv(size, 5200, 10000) : MulDiv(size, 65, 100);
    TSharedFont& reduced = Fonts.SelectSharedFont(f, PaintFontHeight(reducedSize, S.DpiY, S.Zoom), false, nullptr);
    out.Font = &reduced;
    // A superscript's top lines up with the full-size text's; a subscript's bottom with its descent.
    const int32_t top = script == 1 ? baseline - full.Ascent()
                                    : baseline + full.Descent() - (reduced.Ascent() + reduced.Descent());
    // With a baseline at 100, a full ascent of 20 and a reduced ascent of 13, a superscript's top
    // is 80 and its baseline 93.
    baseline = top + reduced.Ascent();
  }
  out.Baseline = baseline;
  return out;
}

// Draws text in one font, placing the characters by the line's Positions instead of the font's own
// widths, so the result follows the layout. The text must hold exactly one unit for each line
// character from first on. Empty text draws nothing.
void TLinePaint::DrawPiece(const TRunFont& font, int32_t first, const String& text, TColor colour, int32_t dx,
                           int32_t dy) {
  if (text.empty() || font.Font == nullptr) return;
  C.SetFont(font.Font->CanvasFont());
  C.SetTextColor(colour);
  C.SetTextAlign(platform::TTextAlign::Baseline);
  const int32_t n = int32_t(text.size());
  C.SetTextAntialias(DocumentTextSmoothing(T.Path));
  if (T.Path == TTextPath::Positioned) {
    // One entry more than there are characters: the last one is the end of the text. On this path
    // the offsets stay fractional.
    std::vector<double> starts(static_cast<std::size_t>(n) + 1);
    const double x0 = ExactX(first);
    for (int32_t i = 0; i <= n; ++i) starts[std::size_t(i)] = ExactX(first + i) - x0;
    C.DrawTextAtPositions(x0 + dx, double(font.Baseline + dy), text, starts);
  } else {
    std::vector<int32_t> advances(static_cast<std::size_t>(n));
    // Edges at 10.4, 15.8 and 21.2 round to 10, 16 and 21, so the advances are 6 and 5. Rounding
    // each width of 5.4 instead would give 5 and 5 and drift away from the layout.
    for (int32_t i = 0; i < n; ++i) advances[std::size_t(i)] = PixelX(first + i + 1) - PixelX(first + i);
    C.DrawText(PixelX(first) + dx, font.Baseline + dy, text, advances);
  }
}

// Small capitals: the lower-case letters upper-cased in the 80% font, the rest full size.
void TLinePaint::DrawRun(int32_t first, int32_t count, int32_t dx, int32_t dy, TColor colour) {
  const TCharFormat& f = Scan.Formats[std::size_t(Scan.Items[std::size_t(first)].Format)];
  // A view into Scan.Text, so a hyphen that Text writes there before the call is what gets drawn.
  const StringView original(Scan.Text.data() + first, std::size_t(count));
  const bool smallCaps = On(f, TCharProp::SmallCaps);
  if (!smallCaps && !On(f, TCharProp::AllCaps)) {
    DrawPiece(FontFor(f, false), first, String(original), colour, dx, dy);
    return;
  }
  const String upper = platform::ToUpper(original);
  // When upper-casing changes the length, the characters no longer pair up with the positions, so
  // the original text is drawn instead.
  const bool sameLength = upper.size() == original.size();
  if (!smallCaps || !sameLength) {
    DrawPiece(FontFor(f, false), first, sameLength ? upper : String(original), colour, dx, dy);
    return;
  }
  int32_t i = 0;
  while (i < count) {
    // A character counts as lower case when upper-casing changed it, so digits and spaces join the
    // full-size pieces: "aB1" is drawn as a small "A" and a full-size "B1".
    const bool lower = upper[std::size_t(i)] != original[std::size_t(i)];
    int32_t j = i + 1;
    while (j < count && (upper[std::size_t(j)] != original[std::size_t(j)]) == lower) ++j;
    DrawPiece(FontFor(f, lower), first + i, upper.substr(std::size_t(i), std::size_t(j - i)), colour, dx, dy);
    i = j;
  }
}

// Builds the effects from shifted copies of the run, back to front. The shadow comes first because
// the later copies must cover it.
void TLinePaint::DrawRunWithEffects(int32_t first, int32_t count) {
  const TCharFormat& f = Scan.Formats[std::size_t(Scan.Items[std::size_t(first)].Format)];
  const TColor colour = TextColour(f);
  const TRunFont font = FontFor(f, false);
  const int32_t height = font.Ascent + font.Descent;
  const bool outline = On(f, TCharProp::Outline);
  if (On(f, TCharProp::Shadow)) {
    // The shadow's shift is 4% of the font height, at least one pixel, plus one when an outline
    // widens the glyphs: a height of 50 gives 2, or 3 with an outline.
    const int32_t a = std::max(1, MulDiv(height, 4, 100)) + (outline ? 1 : 0);
    DrawRun(first, count, a, a, kLightGrey);
  }
  if (outline) {
    // Eight copies, each one pixel off, form a rim around the glyphs. The centre copy in the
    // background colour hollows them out and so has to come last.
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx)
        if (dx != 0 || dy != 0) DrawRun(first, count, dx, dy, colour);
    DrawRun(first, count, 0, 0, O.Background);
  } else if (On(f, TCharProp::Emboss) || On(f, TCharProp::Engrave)) {
    // Embossed text shifts up and left, engraved text down and right, which leaves the grey copy
    // showing as an edge on the opposite side. An outline takes precedence over both, and emboss
    // over engrave.
    const int32_t d = std::max(1, MulDiv(height, 2, 100)) * (On(f, TCharProp::Emboss) ? -1 : 1);
    DrawRun(first, count, 0, 0, kGrey);
    DrawRun(first, count, d, d, colour);
  } else {
    DrawRun(first, count, 0, 0, colour);
  }
}

void TLinePaint::DrawStrike(int32_t first, int32_t count) {
  const TCharFormat& f = Scan.Formats[std::size_t(Scan.Items[std::size_t(first)].Format)];
  const bool single = On(f, TCharProp::Strike);
  const bool twice = On(f, TCharProp::DoubleStrike);
  if (!single && !twice) return;
  const TRunFont font = FontFor(f, false);
  const int32_t runTop = font.Baseline - font.Ascent;
  // The bar starts 70% of the ascent below the run's top, or 60% when only the double strike is
  // on. With an ascent of 20, a double strike has bars one pixel thick at 12 and 14.
  const int32_t top = runTop + MulDiv(font.Ascent, single ? 70 : 60, 100);
  const int32_t bar = std::max(1, MulDiv(font.Ascent, 7, 100));
  const TRect rect{PixelX(first), top, PixelX(first + count), top + bar};
  C.FillRect(rect, TextColour(f));
  // When both properties are on, the single strike wins.
  if (twice && !single) C.FillRect(TRect{rect.Left, top + 2 * bar, rect.Right, top + 3 * bar}, TextColour(f));
}

// The automatic note number shows the note's current mark ("1", "iv", "*"), each character
// at its own width from the start of the room the formatter measured for it.
void TLinePaint::DrawNoteMark(int32_t k) {
  // The mark is looked up by the tag's byte position in the paragraph, which is why ScanLine
  // records Byte for object tags.
  const String text = AutoNoteMarkText(*L.Par, Scan.Items[std::size_t(k)].Byte);
  const TCharFormat& f = Scan.Formats[std::size_t(Scan.Items[std::size_t(k)].Format)];
  const TRunFont font = FontFor(f, false);
  if (text.empty() || font.Font == nullptr) return;
  std::vector<int32_t> advances;
  // The mark can have several characters but takes one position in the line, so the widths have to
  // come from the font and not from Positions.
  for (char16_t c : text) advances.push_back(font.Font->GetCharWidth(c));
  C.SetFont(font.Font->CanvasFont());
  C.SetTextColor(TextColour(f));
  C.SetTextAlign(platform::TTextAlign::Baseline);
  C.SetTextAntialias(DocumentTextSmoothing(T.Path));
  C.DrawText(PixelX(k), font.Baseline, text, advances);
}

// Draws one visible symbol for a special character or a space, at the symbol's natural width from
// the character's left edge. That width doesn't move the text after it, which is placed by
// Positions.
void TLinePaint::DrawMarkGlyph(int32_t k, char16_t glyph) {
  const TCharFormat& f = Scan.Formats[std::size_t(Scan.Items[std::size_t(k)].Format)];
  const TRunFont font = FontFor(f, false);
  C.SetFont(font.Font->CanvasFont());
  C.SetTextColor(MarkColour(f));
  C.SetTextAlign(platform::TTextAlign::Baseline);
  C.SetTextAntialias(DocumentTextSmoothing(T.Path));
  const int32_t advance = font.Font->GetCharWidth(glyph);
  const String text(1, glyph);
  C.DrawText(PixelX(k), font.Baseline, text, std::span<const int32_t>(&advance, 1));
}

// Fills the tab's width with its leader and then, when marks are shown, lays the arrow over it.
// The two are independent, so a tab can have either, both or neither.
void TLinePaint::DrawTab(int32_t k) {
  const TCharItem& item = Scan.Items[std::size_t(k)];
  const TCharFormat& f = Scan.Formats[std::size_t(item.Format)];
  const int32_t left = PixelX(k);
  const int32_t right = PixelX(k + 1);
  const int32_t width = right - left;
  // The tag's value packs the stop kind into bits 8 to 11 and the leader into bits 12 to 15:
  // 0x2100 means kind 1 and leader 2, a row of hyphens.
  const int32_t stopKind = (item.Value >> 8) & 0x0F;
  const int32_t leader = (item.Value >> 12) & 0x0F;
  if (leader >= 1 && leader <= 3 && width > 0) {
    static constexpr char16_t kLeaders[] = {u'.', u'-', u'_'};
    const char16_t c = kLeaders[leader - 1];
    TCharFormat plain = f;
    plain[TCharProp::SmallCaps] = 0;
    const TRunFont font = FontFor(plain, false);
    const int32_t cw = std::max(1, font.Font->GetCharWidth(c));
    int32_t n = width / cw;
    // The row ends at the right edge and the leftover falls on the left, so leaders of tabs that
    // end at the same place line up. A width of 50 with characters 8 wide gives 6 of them,
    // starting 2 pixels in.
    int32_t start = right - n * cw;
    // Stop kind 1 splits the leftover between both ends instead.
    if (stopKind == 1) start = left + (width - n * cw) / 2;
    if (c == u'_') {
      // Underscores start at the left edge and overrun the tab by about a fifth, at least one
      // character, so that the rule has no gap at its end; the clip below cuts off the excess.
      n += std::max(1, n / 5);
      start = left;
    }
    // A tab narrower than one leader character has n = 0 and gets no leader, except for
    // underscores, which have at least one by now.
    if (n > 0) {
      C.SaveClip();
      C.IntersectClipRect(TRect{left, TextTop, right, TextBottom + 1});
      C.SetFont(font.Font->CanvasFont());
      C.SetTextColor(TextColour(f));
      C.SetTextAlign(platform::TTextAlign::Baseline);
      C.SetTextAntialias(DocumentTextSmoothing(T.Path));
      C.DrawTextEqualAdvances(start, font.Baseline, String(std::size_t(n), c), cw);
      C.RestoreClip();
    }
  }
  if (MarksShown && width > 0) {
    // A small arrow centred in the tab: a shaft and a two-stroke head.
    const int32_t len = std::min(12 * U, width);
    // len is at most the tab's width, so in a narrow tab the shaft shrinks and stays inside.
    const int32_t ax = left + (width - len) / 2;
    const int32_t ay = (TextTop + TextBottom) / 2;
    const TColor colour = MarkColour(f);
    C.FillRect(TRect{ax, ay, ax + len, ay + U}, colour);
    C.FillRect(TRect{ax + len - 3 * U, ay - 2 * U, ax + len - U, ay}, colour);
    C.FillRect(TRect{ax + len - 3 * U, ay + U, ax + len - U, ay + 3 * U}, colour);
  }
}

// A return arrow in an 11 x 7 unit box centred on the character: a stem down the right,
// a foot to the left and a head at its end.
void TLinePaint::DrawLineBreakArrow(int32_t k) {
  const TCharFormat& f = Scan.Formats[std::size_t(Scan.Items[std::size_t(k)].Format)];
  const TColor colour = MarkColour(f);
  // Multiplying before halving keeps the odd unit width exact where possible: with U = 2, 11 * U /
  // 2 is 11, while 11 / 2 * U would be 10.
  const int32_t left = (PixelX(k) + PixelX(k + 1)) / 2 - 11 * U / 2;
  const int32_t top = (TextTop + TextBottom) / 2 - 7 * U / 2;
  C.FillRect(TRect{left + 9 * U, top, left + 10 * U, top + 5 * U}, colour);
  C.FillRect(TRect{left + U, top + 4 * U, left + 10 * U, top + 5 * U}, colour);
  C.FillRect(TRect{left + 2 * U, top + 3 * U, left + 3 * U, top + 6 * U}, colour);
  C.FillRect(TRect{left + 3 * U, top + 2 * U, left + 4 * U, top + 7 * U}, colour);
}

// A break shows its kind in small text centred in the break's width, with a dotted line on
// each side (two for a section break).
void TLinePaint::DrawBreakLine(int32_t k) {
  const TCharItem& item = Scan.Items[std::size_t(k)];
  const TCharFormat& f = Scan.Formats[std::size_t(item.Format)];
  // Index into kLabels: 0 for a page break, 1 for a column break, 2 to 5 for section breaks.
  int32_t label = 0;
  if (item.Special == SpecialChar::ColumnBreak) label = 1;
  if (item.Special == SpecialChar::SectionBreak) {
    label = 2;
    const TDoc* doc = L.Par->Doc();
    const TSection* section = doc != nullptr ? doc->SectionOf(item.Value) : nullptr;
    // BreakKind 0 to 3 selects labels 2 to 5, so kind 2 gives index 4, the even-page label. Values
    // outside that range clamp to the nearest, which keeps the index inside the table; without a
    // section the continuous label stays.
    if (section != nullptr) label = 2 + std::clamp(section->Columns.BreakKind, 0, 3);
  }
  static constexpr const char16_t* kLabels[] = {u"Page Break", u"Column Break", u"Section Break (Continuous)",
                                                u"Section Break (Next Page)", u"Section Break (Even Page)",
                                                u"Section Break (Odd Page)"};
  const StringView text = kLabels[label];
  TCharFormat labelFormat = DefaultCharFormat();
  // When Arial isn't found, the font of the default character format stays.
  const int32_t face = Fonts.FindFont(u"Arial");
  if (face != kNoFont) labelFormat[TCharProp::Font] = face;
  labelFormat[TCharProp::Size] = 16;
  TSharedFont& font = Fonts.SelectSharedFont(labelFormat, PaintFontHeight(16, S.DpiY, S.Zoom), false, nullptr);
  std::vector<int32_t> advances;
  int32_t labelWidth = 0;
  for (const char16_t c : text) {
    advances.push_back(font.GetCharWidth(c));
    labelWidth += advances.back();
  }
  const int32_t left = PixelX(k);
  // The range extends past the character's own right edge when the label needs it, leaving 30
  // pixels for the dotted lines. A label 70 wide starting from left = 10 makes right at least 110;
  // at exactly 110 the label starts at 25.
  const int32_t right = std::max(PixelX(k + 1), left + labelWidth + 30);
  const int32_t labelLeft = left + (right - left - labelWidth) / 2;
  const int32_t middle = (TextTop + TextBottom) / 2;
  const TColor colour = MarkColour(f);
  if (right - left - labelWidth > 2) {
    const bool twice = item.Special == SpecialChar::SectionBreak;
    for (const int32_t y : {middle, middle + 2 * U}) {
      DrawDottedHLine(C, left, labelLeft - 2, colour, y);
      DrawDottedHLine(C, labelLeft + labelWidth + 2, right, colour, y);
      if (!twice) break;
    }
  }
  C.SetFont(font.CanvasFont());
  C.SetTextColor(colour);
  C.SetTextAlign(platform::TTextAlign::Baseline);
  // Centres the font's height on the middle line: with an ascent of 12 and a descent of 4 the
  // baseline is 4 below the middle, and the text reaches from 8 above it to 8 below.
  C.DrawText(labelLeft, middle + (font.Ascent() - font.Descent()) / 2, text, advances);
}

void TLinePaint::DrawBookmarkBracket(int32_t pos, bool begin, TColor colour) {
  const int32_t x = PixelX(pos - L.Start);
  // An opening bracket extends to the right of the position and a closing one to the left: with U
  // = 1 and x = 100 they span 98 to 103 and 95 to 100.
  const int32_t left = begin ? x + U / 2 - 2 * U : x + U / 2 - 5 * U;
  const int32_t right = left + 5 * U;
  const int32_t barLeft = begin ? left : right - 2 * U;
  C.FillRect(TRect{barLeft, TextTop, barLeft + 2 * U, TextBottom}, colour);
  C.FillRect(TRect{left, TextTop, right, TextTop + 2 * U}, colour);
  C.FillRect(TRect{left, TextBottom - 2 * U, right, TextBottom}, colour);
}

// Paints in layers: highlights, field shading, then tabs and break marks, and bookmark brackets
// last. The filled rectangles have to come first, or they would cover the leaders and marks.
void TLinePaint::Background() {
  const int32_t n = Count();
  // Highlight: each run of one highlight colour, over the text height.
  for (int32_t i = 0; i < n;) {
    const int32_t h = Scan.Formats[std::size_t(Scan.Items[std::size_t(i)].Format)][TCharProp::Highlight];
    int32_t j = i + 1;
    auto stops = [&](int32_t k) {
      const char16_t s = Scan.Items[std::size_t(k)].Special;
      // Special codes 2 to 8 get no highlight and end the run of the characters before them.
      return (s >= 2 && s <= 8) || Scan.Formats[std::size_t(Scan.Items[std::size_t(k)].Format)][TCharProp::Highlight] != h;
    };
    // The search below starts at i + 1, so the first character needs its own test.
    if ((Scan.Items[std::size_t(i)].Special >= 2 && Scan.Items[std::size_t(i)].Special <= 8)) {
      ++i;
      continue;
    }
    while (j < n && !stops(j)) ++j;
    if (Defined(h) && uint32_t(h) != kColorAuto && h >= 0) {
      const TColor colour = O.Dimmed ? kLightGrey : TColor(h) & 0xFFFFFF;
      C.FillRect(TRect{PixelX(i), TextTop, PixelX(j), TextBottom}, colour);
    }
    // Characters without a highlight form runs too and are passed over here in one step.
    i = j;
  }
  // Field shading, except for symbols and hyperlinks.
  const bool shade = O.FieldShading == 2 || (O.FieldShading == 1 && MarksShown);
  if (shade && (T.Screen || O.FieldShading == 2)) {
    for (const TRangeMark& r : Scan.Ranges) {
      if (r.Kind != TRangeKind::Field || r.FieldType == kFieldSymbol || r.FieldType == kFieldHyperlink) continue;
      // Clips the range, held in paragraph offsets, to this line: a field from 5 to 30 on a line
      // that starts at 20 and has 15 characters gives a = 0 and b = 10.
      const int32_t a = std::max(r.Begin, L.Start) - L.Start;
      const int32_t b = std::min(r.End, L.Start + n) - L.Start;
      if (b <= a) continue;
      C.FillRect(TRect{PixelX(a), TextTop, PixelX(b), TextBottom}, kLightGrey);
    }
  }
  // Tabs are drawn with marks hidden too, because their leaders are part of the printed text; the
  // arrows and break labels are marks.
  for (int32_t k = 0; k < n; ++k) {
    const char16_t special = Scan.Items[std::size_t(k)].Special;
    if (special == SpecialChar::Tab) DrawTab(k);
    if (special == SpecialChar::LineBreak && MarksShown) DrawLineBreakArrow(k);
    if ((special == SpecialChar::PageBreak || special == SpecialChar::ColumnBreak ||
         special == SpecialChar::SectionBreak) && MarksShown)
      DrawBreakLine(k);
  }
  if (MarksShown) {
    for (const TRangeMark& r : Scan.Ranges) {
      if (r.Kind != TRangeKind::Bookmark) continue;
      const TColor colour = O.Dimmed ? TextColour(Scan.Formats.empty() ? DefaultCharFormat() : Scan.Formats[0])
                                     : O.MarkColor;
      // A range that is open at one side gets no bracket there. The comparison takes in the
      // position after the last character, so a bookmark that ends with the line still shows its
      // closing bracket.
      if (r.HasBegin && r.Begin >= L.Start && r.Begin <= L.Start + n) DrawBookmarkBracket(r.Begin, true, colour);
      if (r.HasEnd && r.End >= L.Start && r.End <= L.Start + n) DrawBookmarkBracket(r.End, false, colour);
    }
  }
}

// Walks the items from left to right, taking special characters one at a time and literal
// characters in runs of one format. Each branch has to advance i, or the loop would not end.
void TLinePaint::Text() {
  const int32_t n = Count();
  int32_t i = 0;
  while (i < n) {
    const TCharItem& item = Scan.Items[std::size_t(i)];
    if (item.Special == SpecialChar::InlineObject) {
      // The painter receives the object's left and right pixel edges and the line's baseline; with
      // none registered, the object's room stays blank.
      if (gInlineObjectPainter) gInlineObjectPainter(*L.Par, item.Value, PixelX(i), PixelX(i + 1), Baseline, T, O.Dimmed);
      ++i;
      continue;
    }
    if (item.Special != 0) {
      if (MarksShown) {
        switch (item.Special) {
          case SpecialChar::ParagraphMark: DrawMarkGlyph(i, u'\u00B6'); break;
          case SpecialChar::CellEnd:
          case SpecialChar::RowEnd: DrawMarkGlyph(i, u'\u00A4'); break;
          case SpecialChar::NonBreakingSpace: DrawMarkGlyph(i, u'\u00B0'); break;
          case SpecialChar::NonBreakingHyphen: DrawMarkGlyph(i, u'-'); break;
          default: break;
        }
      } else if (item.Special == SpecialChar::NonBreakingHyphen) {
        // With marks hidden, the character is replaced by a plain hyphen so that the ordinary run
        // drawing gives it font, colour and effects. Scan.Text is the painter's own copy, so the
        // paragraph isn't changed.
        Scan.Text[std::size_t(i)] = u'-';
        DrawRunWithEffects(i, 1);
      }
      // The note number is text and not a mark, so it is drawn whether or not marks are shown.
      if (item.Special == SpecialChar::AutoNoteNumber) DrawNoteMark(i);
      // An optional hyphen shows only where it broke the line (there it has a width).
      if (item.Special == SpecialChar::OptionalHyphen && PixelX(i + 1) > PixelX(i)) {
        Scan.Text[std::size_t(i)] = u'-';
        DrawRunWithEffects(i, 1);
      }
      ++i;
      continue;
    }
    // A run: literal characters of one format. Spaces shown as marks are drawn on their own.
    const bool spaceMark = MarksShown && O.SpaceDots;
    int32_t j = i;
    // Comparing format indices is enough, because ScanLine gives equal neighbours the same index.
    while (j < n && Scan.Items[std::size_t(j)].Special == 0 &&
           Scan.Items[std::size_t(j)].Format == item.Format && !(spaceMark && Scan.Text[std::size_t(j)] == u' '))
      ++j;
    // The first character passes the tests for code and format, so j stays at i only when it is a
    // space to be shown as a dot.
    if (j == i) {
      DrawMarkGlyph(i, u'\u00B7');
      ++i;
      continue;
    }
    DrawRunWithEffects(i, j - i);
    // Comes after the glyphs, so that the bar lies on top of them.
    DrawStrike(i, j - i);
    i = j;
  }
  // A line broken inside a word by hyphenation ends with a hyphen of the last run's font.
  if (L.Has(LineFlag::Hyphenated) && n > 0) {
    const TCharFormat& f = Scan.Formats[std::size_t(Scan.Items[std::size_t(n - 1)].Format)];
    const TRunFont font = FontFor(f, false);
    const int32_t advance = font.Font->GetCharWidth(u'-');
    C.SetFont(font.Font->CanvasFont());
    C.SetTextColor(TextColour(f));
    C.SetTextAlign(platform::TTextAlign::Baseline);
    // The hyphen ends at the line's last position instead of starting there, which keeps it inside
    // the measured line.
    C.DrawText(PixelX(n) - advance, font.Baseline, u"-", std::span<const int32_t>(&advance, 1));
  }
}

// Underlines: consecutive characters with the same kind and colour share one line, even
// across a change of font; word underlines leave spaces out.
void TLinePaint::DrawUnderlines() {
  const int32_t n = Count();
  // Returns the underline kind, with 0 for none; an undefined property counts as none.
  auto kindOf = [&](int32_t k) {
    const TCharFormat& f = Scan.Formats[std::size_t(Scan.Items[std::size_t(k)].Format)];
    const int32_t u = f[TCharProp::Underline];
    if (!Defined(u)) return 0;
    // The paragraph mark itself is never underlined.
    if (Scan.Items[std::size_t(k)].Special == SpecialChar::ParagraphMark) return 0;
    return u;
  };
  int32_t i = 0;
  while (i < n) {
    const int32_t kind = kindOf(i);
    if (kind == 0) {
      ++i;
      continue;
    }
    const TCharFormat& f0 = Scan.Formats[std::size_t(Scan.Items[std::size_t(i)].Format)];
    const int32_t colour = f0[TCharProp::UnderlineColor];
    const TColor text = TextColour(f0);
    const int32_t script = Defined(f0[TCharProp::Script]) ? f0[TCharProp::Script] : 0;
    int32_t j = i + 1;
    TCharFormat big = f0;
    // Tracks the font with the largest ascent in the span. Its metrics set the height and
    // thickness of the whole line, which would otherwise step at each change of size.
    TRunFont bigFont = FontFor(f0, false);
    while (j < n && kindOf(j) == kind) {
      const TCharFormat& f = Scan.Formats[std::size_t(Scan.Items[std::size_t(j)].Format)];
      const int32_t s = Defined(f[TCharProp::Script]) ? f[TCharProp::Script] : 0;
      // A span ends where the underline colour changes, where the text colour changes, since an
      // automatic underline follows it, and between subscript and other text, whose baselines
      // differ. Superscript and normal text stay together.
      if (f[TCharProp::UnderlineColor] != colour || TextColour(f) != text || (s == 2) != (script == 2)) break;
      const TRunFont font = FontFor(f, false);
      if (font.Ascent > bigFont.Ascent) {
        bigFont = font;
        big = f;
      }
      ++j;
    }
    // A subscript span follows its lowered baseline. Other spans take the lower of their font's
    // baseline and the line's, so a line doesn't climb with a superscript: baselines of 93 and 100
    // give 100. A positive offset raises the whole underline with the text.
    const int32_t baseline = Scan.Formats[std::size_t(Scan.Items[std::size_t(i)].Format)][TCharProp::Script] == 2
                                 ? bigFont.Baseline
                                 : std::max(bigFont.Baseline, Baseline - S.TwipsY(20 * std::max(0, Defined(big[TCharProp::Offset]) ? big[TCharProp::Offset] : 0)));
    // Kind 2 underlines words: the span is cut at spaces and at character codes below 12, and each
    // remaining piece is drawn as kind 1.
    if (kind == 2) {
      TCharFormat single = big;
      single[TCharProp::Underline] = 1;
      int32_t a = i;
      while (a < j) {
        auto isGap = [&](int32_t k) {
          const char16_t c = Scan.Text[std::size_t(k)];
          return c == u' ' || c < 12;
        };
        while (a < j && isGap(a)) ++a;
        int32_t b = a;
        while (b < j && !isGap(b)) ++b;
        if (b > a) DrawUnderlineSpan(single, PixelX(a), PixelX(b), baseline, bigFont.Ascent);
        a = b;
      }
    } else {
      DrawUnderlineSpan(big, PixelX(i), PixelX(j), baseline, bigFont.Ascent);
    }
    i = j;
  }
}

void TLinePaint::DrawUnderlineSpan(const TCharFormat& f, int32_t x1, int32_t x2, int32_t baseline, int32_t ascent) {
  if (x2 <= x1) return;
  const int32_t uc = f[TCharProp::UnderlineColor];
  // An automatic or undefined underline colour follows the text colour; dimming overrides both.
  const TColor colour =
      O.Dimmed ? kLightGrey : (Defined(uc) && uint32_t(uc) != kColorAuto ? TColor(uc) & 0xFFFFFF : TextColour(f));
  // The last argument is the smallest wave period, four line units, so that waves don't collapse
  // at small sizes.
  const TUnderlineGeometry g = UnderlineGeometry(f[TCharProp::Underline], ascent, On(f, TCharProp::Bold), 4 * U);
  // Zero thickness means that the kind has no geometry.
  if (g.Thickness <= 0) return;
  const int32_t y = baseline + g.Offset;
  // Draws one line of the underline in its wavy, solid or patterned form; a double underline calls
  // it again further down.
  auto bar = [&](int32_t top) {
    if (g.WavePeriod > 0) {
      TWavyLineSpec w;
      w.X1 = x1;
      w.X2 = x2;
      w.PenWidth = g.Thickness;
      w.Amplitude = g.WaveAmplitude;
      w.Period = g.WavePeriod;
      w.PhaseOrigin = -O.PatternOriginX;
      w.BaselineY = top;
      C.SaveClip();
      // The clip cuts the wave off at the span's ends and leaves room above and below: an
      // amplitude of 2 with a thickness of 1 allows 10 pixels above top and 10 below it.
      C.IntersectClipRect(TRect{x1, top - 4 * g.WaveAmplitude - 2 * g.Thickness, x2, top + 4 * g.WaveAmplitude + 2 * g.Thickness});
      DrawWavyLine(C, w, colour);
      C.RestoreClip();
      return;
    }
    if (g.Dash == 0) {
      C.FillRect(TRect{x1, top, x2, top + g.Thickness}, colour);
      return;
    }
    // Patterned: dash, then for dash-dot kinds the dots, each followed by a gap; the phase
    // is kept to the pattern origin.
    std::vector<std::pair<int32_t, bool>> pattern{{g.Dash, true}, {g.Gap, false}};
    // With two dots the pattern is dash, gap, dot, gap, dot, gap.
    for (int32_t d = 0; d < g.Dots; ++d) {
      pattern.push_back({g.Dot, true});
      pattern.push_back({g.Gap, false});
    }
    int32_t period = 0;
    for (const auto& p : pattern) period += p.first;
    // The modulo below would divide by zero without this check.
    if (period <= 0) return;
    // Steps back from x1 to the start of the period that holds it, so that neighbouring spans keep
    // their dashes in step. Adding the period before the second modulo corrects a negative
    // remainder: with origin 0 and period 10, x1 = 23 gives 20 and x1 = -3 gives -10.
    int32_t x = x1 - (((x1 - O.PatternOriginX) % period) + period) % period;
    while (x < x2) {
      for (const auto& [len, ink] : pattern) {
        if (ink) {
          // The first and last dashes can reach outside the span and are trimmed here: a dash from
          // 20 to 27 with x1 = 23 is filled from 23.
          const int32_t a = std::max(x, x1);
          const int32_t b = std::min(x + len, x2);
          if (b > a) C.FillRect(TRect{a, top, b, top + g.Thickness}, colour);
        }
        x += len;
      }
    }
  };
  bar(y);
  if (g.SecondGap > 0) bar(y + g.SecondGap);
}

void TLinePaint::DrawSpellingWaves() {
  if (O.Spelling == nullptr || !T.Screen || O.Dimmed || L.Par == nullptr) return;
  const std::vector<TSpellingMark>* found = O.Spelling->MarksForLine(L, O.InPageBox);
  if (found == nullptr) return;
  const std::vector<TSpellingMark>& marks = *found;
  const int32_t n = Count();
  const int32_t period = 4 * U;
  // Goes from the last mark to the first, so where two overlap, the one earlier in the list ends
  // up on top.
  for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
    if (it->Kind == kNoCheckerMarkKind) continue;
    const int32_t a = std::max(0, it->Start - L.Start);
    const int32_t b = std::min(it->End - L.Start, n);
    if (b <= a) continue;
    // Limits the columns to the surface, because the loop below makes one fill for each pixel
    // column.
    const int32_t x1 = std::max(PixelX(a), 0);
    const int32_t x2 = std::min(PixelX(b), C.Target().Width());
    for (int32_t x = x1; x < x2; ++x) {
      // The phase counts from the line's left edge, so the waves of neighbouring marks fit
      // together.
      const int32_t p = (((x - X) % period) + period) % period;
      const int32_t q = p % (period / 2);
      // Gives a triangle wave that rises in the first half of the period and dips in the second:
      // with U = 1 the period is 4 and t runs 0, -1, 0, 1.
      int32_t t = std::abs(q - period / 4) - period / 4;
      if (p >= period / 2) t = -t;
      const int32_t top = Baseline + 2 * U + t;
      // The mark's kind doubles as its colour in the low 24 bits.
      C.FillRect(TRect{x, top, x + 1, top + U}, TColor(it->Kind) & 0xFFFFFF);
    }
  }
}

// The waves come second and so lie on top where they meet an underline.
void TLinePaint::Decoration() {
  DrawUnderlines();
  DrawSpellingWaves();
}

}  // namespace

// An inch has 144 half-points, so 24 of them at 96 dpi and zoom 100 make 16 pixels, returned as
// -16. The size is at least 3 pixels however small the zoom.
int32_t PaintFontHeight(int32_t halfPoints, int32_t dpiY, int32_t zoom) {
  const double pixels = double(halfPoints) * dpiY * zoom / (100.0 * 144.0);
  return -std::max<int32_t>(3, int32_t(std::lround(pixels)));
}

// Turns an underline kind into pixel measures that are shares of the ascent a, with minimums that
// keep thickness, dashes and gaps visible at small sizes. Bold raises the thickness except for
// kind 6.
TUnderlineGeometry UnderlineGeometry(int32_t kind, int32_t a, bool bold, int32_t period) {
  TUnderlineGeometry g;
  // Shares are given in thousandths: with an ascent of 20, pct(120) is 2.4, rounded to 2.
  auto pct = [&](int32_t tenths) { return MulDiv(a, tenths, 1000); };
  auto thinPattern = [&] {
    g.Offset = std::max(1, pct(120));
    g.Thickness = std::max(1, pct(bold ? 90 : 70));
  };
  // Thick patterns start nearer the baseline than thin ones, at 8% of the ascent instead of 12%,
  // and are at least two pixels thick.
  auto thickPattern = [&] {
    g.Offset = std::max(1, pct(80));
    g.Thickness = std::max(2, pct(bold ? 130 : 110));
  };
  auto dashes = [&] {
    g.Dash = std::max(7, pct(600));
    g.Gap = std::max(2, pct(150));
  };
  auto dashDots = [&](int32_t dots) {
    g.Dash = std::max(7, pct(600));
    g.Dot = std::max(2, pct(120));
    g.Gap = g.Dot;
    g.Dots = dots;
  };
  auto longDashes = [&] {
    g.Dash = std::max(18, pct(1300));
    g.Gap = std::max(5, pct(350));
  };
  // Dots are made as short dashes with equal gaps; the Dot and Dots fields serve the dash-dot
  // kinds.
  auto dots = [&] {
    g.Dash = std::max(2, pct(40));
    g.Gap = g.Dash;
  };
  auto wave = [&](int32_t periodTenths, int32_t amplitudeTenths) {
    g.WavePeriod = std::max(period, pct(periodTenths));
    // Makes an odd period even, so that both halves of the wave have the same length: 7 becomes 8.
    g.WavePeriod += g.WavePeriod % 2;
    g.WaveAmplitude = std::max(1, pct(amplitudeTenths));
  };
  switch (kind) {
    case 1:
    case 2:
      g.Offset = std::max(1, pct(120));
      g.Thickness = std::max(1, pct(bold ? 110 : 70));
      break;
    case 3:
      g.Offset = std::max(1, pct(68));
      g.Thickness = std::max(1, pct(bold ? 53 : 33));
      // Measured from the top of the first line to the top of the second, not from the first
      // line's bottom edge. With an ascent of 30 the gap is 5 and the thickness 1, which leaves 4
      // clear pixels.
      g.SecondGap = std::max(2, pct(bold ? 163 : 155));
      break;
    case 4: thinPattern(); dots(); break;
    case 6:
      g.Offset = std::max(1, pct(70));
      g.Thickness = std::max(2, pct(120));
      break;
    case 7: thinPattern(); dashes(); break;
    case 9: thinPattern(); dashDots(1); break;
    case 10: thinPattern(); dashDots(2); break;
    case 11:
      g.Offset = pct(120);
      g.Thickness = std::max(1, pct(bold ? 40 : 30));
      wave(180, 60);
      break;
    case 20: thickPattern(); dots(); break;
    case 23: thickPattern(); dashes(); break;
    case 25: thickPattern(); dashDots(1); break;
    case 26: thickPattern(); dashDots(2); break;
    case 27:
      g.Offset = pct(120);
      g.Thickness = std::max(2, pct(bold ? 60 : 50));
      wave(180, 60);
      break;
    case 39: thinPattern(); longDashes(); break;
    case 43:
      g.Offset = pct(100);
      g.Thickness = std::max(1, pct(bold ? 40 : 30));
      wave(200, 40);
      g.SecondGap = std::max(2, pct(100));
      break;
    case 55: thickPattern(); longDashes(); break;
    // Tells DrawUnderlineSpan to draw nothing for a kind not listed above.
    default: g.Thickness = 0; break;
  }
  return g;
}

void SetInlineObjectPainter(TInlineObjectPainter painter) { gInlineObjectPainter = painter; }

void PaintLine(TLine& line, TFontManager& fonts, const TLinePaintTarget& target, int32_t x, int32_t y,
               uint32_t passes, const TLinePaintOptions& options) {
  // The painter's constructor dereferences the canvas and the paragraph, and without positions no
  // character could be placed.
  if (target.Canvas == nullptr || line.Par == nullptr || line.Positions.empty()) return;
  // A zero or negative resolution or zoom would give collapsed or mirrored geometry.
  if (target.DpiX <= 0 || target.DpiY <= 0 || target.Zoom <= 0) return;
  // The flag is set before the line is scanned and cleared after the last pass. A return added in
  // between would leave it set.
  line.Flags |= LineFlag::Painting;
  TLinePaint paint(line, fonts, target, x, y, options);
  // The passes are bits and can be requested in separate calls; each call scans the line anew.
  if (passes & PaintPass::Background) paint.Background();
  if (passes & PaintPass::Text) paint.Text();
  if (passes & PaintPass::Decoration) paint.Decoration();
  line.Flags &= ~LineFlag::Painting;
}

}  // namespace qlx
