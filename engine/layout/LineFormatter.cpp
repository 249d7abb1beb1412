/*
 * Lays out one line at a time from a paragraph's tagged text. Begin sets the starting format and
 * tab stops; each FormatLine call then takes text from the front of the span, measures it, fills
 * the line's positions, metrics and flags, and moves the span past what it used. Format carries
 * over to the next line, so lines must be formatted in order. AddChar decides whether a character
 * fits, and an overflow rewinds to the last break opportunity. FinishLine comes afterwards, to
 * align the positions and set the height. With a wrap context, fitting also means staying clear of
 * the excluded rectangles.
 */
#include "engine/layout/LineFormatter.h"

#include "engine/layout/Line.h"
#include "engine/layout/MeasuringFont.h"
#include "engine/layout/ParagraphLines.h"
#include "engine/model/Doc.h"
#include "engine/model/Field.h"
#include "engine/model/FieldCodes.h"
#include "engine/model/FontRegistry.h"
#include "engine/model/KerningPairs.h"
#include "engine/model/ModelConstants.h"
#include "engine/model/Par.h"
#include "engine/model/SharedFont.h"
#include "engine/model/TaggedText.h"
#include "engine/model/TextBufferStack.h"
#include "foundation/GlobalManagers.h"
#include "foundation/IntMath.h"
#include "foundation/Scaling.h"
#include "foundation/TabTables.h"
#include "platform/CharClass.h"
#include "platform/Locale.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace qlx {

namespace {

// Working flags of one FormatLine call.
constexpr uint32_t kReselect = 0x0001;
// Snap holds the state from before the first change since the last break opportunity.
constexpr uint32_t kSnapshotPending = 0x0002;
// A blank has gone past the limit, so the next character that does not fit ends the line where it
// stands.
constexpr uint32_t kHanging = 0x0004;
// The line's first character was too wide and went in all the same.
constexpr uint32_t kCharBreak = 0x0008;
// The overflowing word is being laid out again with its hyphenation points. The flag stays set for
// the rest of the call, so a line is hyphenated once at most.
constexpr uint32_t kHyphenMode = 0x0010;
constexpr uint32_t kFitted = 0x0020;
constexpr uint32_t kRuleObject = 0x0040;
constexpr uint32_t kSymbol = 0x0080;
// WrapFits has to work out the band's height again.
constexpr uint32_t kMetricsChanged = 0x0100;
constexpr uint32_t kPageBreakAtEnd = 0x0200;
// A shape met the piece being filled, as opposed to the text passing the right limit.
constexpr uint32_t kRightBlocked = 0x0400;
// The next character to go in takes no kerning.
constexpr uint32_t kNoKern = 0x0800;

constexpr int32_t kMaxHyphenationWord = 48;

// Outcomes of adding a character: it went in; the line was rewound for hyphenation and goes
// on; the line ends (the caller finishes it); the line was finished already.
constexpr int kAdded = 0;
constexpr int kRestart = 1;
constexpr int kStop = 2;
constexpr int kFinished = 3;

bool Defined(int32_t v) { return v != kUndefined32; }
int32_t PropOr(const TCharFormat& f, TCharProp p, int32_t fallback) {
  const int32_t v = f[p];
  return Defined(v) ? v : fallback;
}
int32_t ParProp(const TPar& par, TParProp p, int32_t fallback) {
  const int32_t v = GetParFormatField(par.Format, p);
  return Defined(v) ? v : fallback;
}

// Rectangles that merely touch do not meet: 0 to 100 and 100 to 200 are clear of each other.
bool Meets(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// A test on the numbering of SpecialChar: the codes from ParagraphMark to PageBreak have to stay
// together.
bool IsControlBreak(char16_t c) { return c >= SpecialChar::ParagraphMark && c <= SpecialChar::PageBreak; }

// The glyphs of formatting marks, which the mark characters are measured with.
char16_t MarkGlyph(char16_t code) {
  switch (code) {
    case SpecialChar::ParagraphMark: return u'\u00B6';
    case SpecialChar::CellEnd:
    case SpecialChar::RowEnd: return u'\u00A4';
    default: return u' ';
  }
}

}  // namespace

// Includes blanks that do not allow a break, such as 0x00A0. Code looking for a break opportunity
// must also ask IsNonBreakingSpace, as AddChar does.
bool IsBreakingBlank(char16_t c) {
  if (c == SpecialChar::Tab || c == 0x000B || c == 0x0020 || c == 0x00A0 || c == 0x1680) return true;
  return (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool IsNonBreakingSpace(char16_t c) {
  return c == 0x000B || c == 0x00A0 || c == 0x202F || c == 0xFEFF || c == SpecialChar::NonBreakingSpace;
}

bool IsHyphenChar(char16_t c) {
  return c == SpecialChar::NonBreakingHyphen || c == SpecialChar::OptionalHyphen || c == u'-' || c == 0x2010 ||
         c == 0x2011 || c == 0x2013 || c == 0x2014 || c == 0x2015;
}

bool IsIdeograph(char16_t c) {
  return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x2FF0 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F);
}

char16_t UpperCaseChar(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  if (IsHighSurrogate(c) || IsLowSurrogate(c)) return c;
  const String upper = platform::ToUpper(StringView(&c, 1));
  // A character whose capital is more than one unit keeps its own form: a line counts units.
  return upper.size() == 1 ? upper[0] : c;
}

// A letter that UpperCaseChar leaves as it is counts as not lower case, so in small capitals it
// keeps its full size.
bool IsLowerCaseLetter(char16_t c) { return UpperCaseChar(c) != c; }

namespace {
bool IsQuoteChar(char16_t c) {
  return c == 0x22 || c == 0x27 || c == 0x60 || c == 0xAB || c == 0xBB || (c >= 0x2018 && c <= 0x2019) ||
         (c >= 0x201C && c <= 0x201E);
}
// Optional hyphens and both halves of a surrogate pair belong to the word, so neither cuts it in
// two.
bool IsWordUnit(char16_t c) {
  return c == SpecialChar::OptionalHyphen || platform::IsCharAlphaNumeric(c) || IsHighSurrogate(c) ||
         IsLowSurrogate(c);
}
}  // namespace

TLineLayoutServices& LineLayoutServices() {
  static TLineLayoutServices services;
  return services;
}

// The state of one FormatLine call, shared by its inner steps.
struct TLineFormatter::TRun {
  TLine& L;
  TTextSpan& Span;
  TWrapContext* Wrap;
  uint8_t* Data;
  const char16_t* Text;  // the paragraph's plain text
  std::size_t Pos = 0;   // bytes into the span
  uint32_t Flags = 0;
  // The line's character count at the last break opportunity; 0 while there is none.
  int32_t LastBreak = 0;
  // The note references as they stood at LastBreak. Rewind puts them back, so a reference that
  // moves to the next line is not counted on this one.
  TField* BreakFootnote = nullptr;
  TField* BreakEndnote = nullptr;
  bool BreakHyphenated = false;  // the last opportunity is a hyphenation point
  struct {
    int16_t Ascent = 0, Descent = 0, TextAscent = 0;
    int32_t BandHeight = 0;
    TCharFormat Format{};
  } Snap;
  // A centred, right or decimal tab is on the line with width 0, waiting for the text that follows
  // it.
  bool TabPending = false;
  // The tab's index in the line.
  int32_t TabCount = 0;
  // From the tab's left edge to its stop, in layout units.
  int32_t TabDistance = 0;
  uint8_t TabAlign = 0;
  // Kerning between the last character on the line and the one being added. It is applied to the
  // last character's right edge, once the new one is accepted.
  int32_t PendingKern = 0;
  int32_t SymbolRestoreFont = kNoFont;
  // The word being laid out again with its hyphenation points.
  int32_t WordStart = 0;
  // Counted in characters from WordStart without the optional hyphens. AddChar searches them by
  // halving, so they must be in ascending order.
  std::vector<int32_t> Points;
  std::vector<int32_t> OptionalHyphens;  // paragraph offsets inside the word

  int32_t Pen() const { return L.Positions.back(); }
  // Moves the start of the span; Pos is left alone, so this belongs at the end of a line.
  void Advance(std::size_t bytes) {
    Span.Offset += bytes;
    Span.Left -= bytes;
  }
};


TLineFormatter::TLineFormatter(TPar& par, const TZoomState* zoom)
    : Par(par),
      Doc(par.Doc()),
      Fonts([]() -> TFontManager& {
        // A font manager set in the services goes before the program's own.
        TFontManager* f = LineLayoutServices().Fonts ? LineLayoutServices().Fonts : GetFontManager();
        if (!f) throw std::logic_error("the line formatter measures with the font registry");
        return *f;
      }()),
      Services(LineLayoutServices()) {
  // The zoom is copied, so the caller's object need not outlive the constructor. ZoomPtr points
  // into this formatter.
  if (zoom) {
    Zoom = *zoom;
    ZoomPtr = &Zoom;
  }
  if (Services.DecimalSeparator == 0) Services.DecimalSeparator = platform::DecimalSeparator();
}

int32_t TLineFormatter::ToLayoutX(int32_t twips) const { return TwipsToScreenPixels(ApplyZoomX(twips, ZoomPtr)); }
// Undoes ToLayoutX in reverse order: first back to twips, then the zoom is taken out.
int32_t TLineFormatter::ToTwipsX(int32_t layout) const { return RemoveZoomX(ScreenPixelsToTwips(layout), ZoomPtr); }
int32_t TLineFormatter::ToTwipsY(int32_t layout) const { return RemoveZoomY(ScreenPixelsToTwips(layout), ZoomPtr); }

void TLineFormatter::Begin(const TCharFormat& startFormat) {
  Format = startFormat;
  TTabManager* tabs = Services.Tabs ? Services.Tabs : GetTabManager();
  static TTabManager fallback;
  if (!tabs) tabs = &fallback;
  TTabContext context;
  context.TabIndex = ParProp(Par, TParProp::TabTable, 0);
  context.RightIndent = ParProp(Par, TParProp::RightIndent, 0);
  context.DefaultTabWidth = Doc ? Doc->DefaultTabInterval : 720;
  tabs->PrepareTabStops(context);
  TabStops = tabs->WorkTable();
  // TabStops is the table the next stop is looked up in, while OwnStops holds just those the
  // paragraph's own table lists. AddTab needs both to tell a set stop from a default one.
  OwnStops = context.TabIndex > 0 && tabs->TableAt(context.TabIndex) ? *tabs->TableAt(context.TabIndex) : TTabTable{};
  SelectFont();
}

void TLineFormatter::SelectFontWith(const TCharFormat& format, bool smallCapsReduced) {
  // The measuring format holds size and kerning threshold at the measuring scale: 16 times
  // the screen size in layout, the zoomed size while re-measuring at the zoom.
  TCharFormat measuring = format;
  int32_t size = PropOr(format, TCharProp::Size, 20);
  if (size <= 0) size = 20;
  measuring[TCharProp::Size] = ApplyZoomY(size, ZoomPtr);
  const int32_t threshold = PropOr(format, TCharProp::Kerning, 0);
  measuring[TCharProp::Kerning] = threshold > 0 ? ApplyZoomY(threshold, ZoomPtr) : 0;
  uint32_t flags = MeasureFlag::Kerning | MeasureFlag::Script;
  if (smallCapsReduced) flags |= MeasureFlag::SmallCaps;
  const TMeasuringFont m = SelectMeasuringFont(Doc, measuring, flags, Fonts, nullptr);
  Font = m.Font;
  FontAscent = m.Ascent;
  FontDescent = m.Descent;
  Kerning = m.Kerning;
}

void TLineFormatter::SelectFont() { SelectFontWith(Format, true); }

int32_t TLineFormatter::CharWidth(uint32_t c) { return Font ? Font->GetCharWidth(c) : 0; }

// The first change after an opportunity saves the state. Later calls must not save again, because
// by then the values include part of the word that a rewind takes off.
void TLineFormatter::TakeSnapshot(TRun& r) {
  if (r.Flags & kSnapshotPending) return;
  r.Snap.Ascent = r.L.Ascent;
  r.Snap.Descent = r.L.Descent;
  r.Snap.TextAscent = r.L.TextAscent;
  r.Snap.BandHeight = r.Wrap ? r.Wrap->BandHeight : 0;
  r.Snap.Format = Format;
  r.Flags |= kSnapshotPending;
}

void TLineFormatter::Rewind(TRun& r) {
  TLine& L = r.L;
  L.Count = r.LastBreak;
  // Positions holds one entry more than there are characters: a break after 12 characters keeps
  // 13.
  L.Positions.resize(static_cast<std::size_t>(L.Count) + 1);
  L.LastFootnoteRef = r.BreakFootnote;
  L.LastEndnoteRef = r.BreakEndnote;
  if (r.BreakHyphenated) L.Flags |= LineFlag::Hyphenated;
  else L.Flags &= ~LineFlag::Hyphenated;
  // A pending tab behind the break goes to the next line with its text; one before the break still
  // waits for its alignment.
  if (r.TabPending && r.TabCount >= L.Count) r.TabPending = false;
  // Without a snapshot no format change or object came after the break, so format and metrics are
  // still right.
  if (r.Flags & kSnapshotPending) {
    L.Ascent = r.Snap.Ascent;
    L.Descent = r.Snap.Descent;
    L.TextAscent = r.Snap.TextAscent;
    if (r.Wrap) {
      r.Wrap->BandHeight = r.Snap.BandHeight;
      // The pieces follow the height the band had before the removed text.
      for (TRect& piece : r.Wrap->Pieces) piece.Bottom = piece.Top + r.Wrap->BandHeight;
    }
    Format = r.Snap.Format;
    r.Flags &= ~kSnapshotPending;
    SelectFont();
  }
}

// Widens the waiting tab by n, now that the text after it is known. With the tab at 1000, the stop
// 600 further on and 400 of text, a right tab grows by 200 and the text ends at 1600; a centred
// one grows by 400 and the text's middle lies at 1600.
void TLineFormatter::FinishPendingTab(TRun& r) {
  if (!r.TabPending) return;
  r.TabPending = false;
  TLine& L = r.L;
  auto& P = L.Positions;
  const int32_t k = r.TabCount;
  if (k >= L.Count) return;
  const int32_t a = P[static_cast<std::size_t>(k)];
  const int32_t w = r.Pen() - a;
  const int32_t d = r.TabDistance;
  int32_t n = 0;
  auto asRight = [&] { return w < d ? d - w : 0; };
  switch (r.TabAlign) {
    case 1: n = w < 2 * d ? (2 * d - w) / 2 : 0; break;
    // The left edge of the first decimal separator is put on the stop: with the stop at 1600 and
    // the separator at 1250, the tab grows by 350. Text without a separator is aligned as at a
    // right tab.
    case 3: {
      n = asRight();
      for (int32_t j = k + 1; j < L.Count; ++j)
        if (r.Text[L.Start + j] == Services.DecimalSeparator) {
          n = d + a - P[static_cast<std::size_t>(j)];
          break;
        }
      break;
    }
    default: n = asRight(); break;
  }
  // Text that already reaches past the stop stays where it is.
  if (n <= 0) return;
  // The shift begins with the tab's right edge, so the tab widens and the text behind it moves
  // along.
  for (std::size_t i = static_cast<std::size_t>(k) + 1; i < P.size(); ++i) P[i] += n;
}

void TLineFormatter::LineEndHyphen(TRun& r) {
  TLine& L = r.L;
  if (L.Count <= 0) return;
  // The last character's right edge makes room for the hyphen shown at the line's end. The
  // character count stays the same.
  if (L.Has(LineFlag::Hyphenated) || r.Text[L.Start + L.Count - 1] == SpecialChar::OptionalHyphen)
    L.Positions.back() += CharWidth(u'-');
}

void TLineFormatter::FinishLineMetrics(TRun& r) {
  TLine& L = r.L;
  // Blanks add no height in AddChar, so a line of nothing but blanks takes the height of the
  // current font.
  if (L.Ascent == 0 && L.Descent == 0) {
    L.Ascent = static_cast<int16_t>(FontAscent);
    L.TextAscent = static_cast<int16_t>(FontAscent);
    L.Descent = static_cast<int16_t>(FontDescent);
  }
  if (r.Wrap && L.TagLength > 0) {
    SelectFont();
    // The band may have grown with the line's content: its start must still be free.
    if (!WrapFits(r, L.Positions.front(), L.Ascent, L.Descent, L.TextAscent)) {
      // The text goes back to the span and TagLength becomes 0, so the caller finds the span as it
      // was before this line. This relies on Advance having been called with TagLength already.
      r.Span.Offset -= static_cast<std::size_t>(L.TagLength);
      r.Span.Left += static_cast<std::size_t>(L.TagLength);
      L.TagLength = 0;
    }
  }
}

bool TLineFormatter::BandBlockedFromLeft(const TRun& r) const {
  const TWrapContext& w = *r.Wrap;
  // A band that is already split counts as blocked, as does one that a shape meets anywhere to the
  // right of 0. AddChar then goes back to the last opportunity instead of breaking inside a word.
  if (w.Pieces.size() != 1) return true;
  const TRect strip{0, w.BandTop, INT32_MAX / 2, w.BandTop + std::max(w.BandHeight, 1)};
  for (const TRect& e : w.Exclusions)
    if (Meets(strip, e)) return true;
  return false;
}

// Tests whether the line may reach x within the band, growing the band's height and the last piece
// as needed. On failure NextX tells where the text could go on: past the shapes in the way, at the
// right limit when this band is used up, or kBandBlocked when an earlier piece no longer fits.
bool TLineFormatter::WrapFits(TRun& r, int32_t x, int32_t ascent, int32_t descent, int32_t textAscent) {
  TWrapContext& w = *r.Wrap;
  TLine& L = r.L;
  r.Flags &= ~kRightBlocked;
  if (w.Pieces.empty()) return true;
  // An undefined x stands for the right limit, that is, for taking all the rest of the band.
  const int32_t c = x == kUndefined32 ? w.RightLimit : ToTwipsX(x);
  w.MinWidth = c - w.Pieces.back().Left;
  bool overflow = false;
  if (c > w.RightLimit) {
    // Once the band has a height, passing the limit is a plain failure. A band without one yet
    // goes on, because a word too wide for the column still has to go somewhere.
    if (w.BandHeight > 0) {
      w.NextX = w.RightLimit;
      return false;
    }
    overflow = true;
  }
  const int32_t length = Par.Length;
  // The last line of a bordered paragraph also needs room for the space below it. The line counts
  // as last when at most one character before the paragraph mark is still to come, unless that
  // character is a break.
  const bool lastLine = GetParFormatField(Par.Format, TParProp::Borders) > 0 &&
                        (L.Start + L.Count >= length - 1 ||
                         (L.Start + L.Count == length - 2 && !(r.Text[length - 2] == SpecialChar::ColumnBreak ||
                                                               r.Text[length - 2] == SpecialChar::LineBreak ||
                                                               r.Text[length - 2] == SpecialChar::PageBreak)));
  if ((r.Flags & kMetricsChanged) || lastLine) {
    int32_t a = std::max<int32_t>(L.Ascent, ascent);
    int32_t d = std::max<int32_t>(L.Descent, descent);
    int32_t ta = std::max<int32_t>(L.TextAscent, textAscent);
    if (L.HasListLabel()) {
      const TLine& label = *Par.Label()->Lines.front();
      a = std::max<int32_t>(a, label.Ascent);
      d = std::max<int32_t>(d, label.Descent);
      ta = std::max<int32_t>(ta, label.TextAscent);
    }
    int32_t h = LineHeightFor(L, a, d, ta) + L.GetSpaceBefore();
    if (lastLine && Services.Spacing) h += Services.Spacing->BorderSpaceBelow(Par);
    // Within an attempt the band can grow but not shrink; Rewind brings back the smaller height
    // from the snapshot.
    w.BandHeight = std::max(w.BandHeight, h);
    r.Flags &= ~kMetricsChanged;
  }
  const std::vector<TRect> saved = w.Pieces;
  TRect& last = w.Pieces.back();
  last.Right = std::max(last.Right, c);
  // A piece without width would slip past a shape that begins exactly at its left edge.
  if (last.Right == last.Left) ++last.Right;
  for (TRect& piece : w.Pieces) piece.Bottom = piece.Top + w.BandHeight;
  bool fail = false;
  // A taller band may now run into shapes that the earlier pieces cleared when it was lower.
  for (std::size_t i = 0; i + 1 < w.Pieces.size() && !fail; ++i)
    for (const TRect& e : w.Exclusions)
      if (Meets(w.Pieces[i], e)) {
        fail = true;
        w.NextX = kBandBlocked;
        break;
      }
  if (!fail) {
    TRect test = last;
    // Text past the limit is accepted just where no shape meets the band between 0 and the text's
    // end.
    if (overflow && test.Left > 0) test.Left = 0;
    for (auto e = w.Exclusions.rbegin(); e != w.Exclusions.rend(); ++e) {
      if (!Meets(test, *e)) continue;
      fail = true;
      w.NextX = e->Right;
      r.Flags |= kRightBlocked;
      // Past every shape a thin strip at the new start still meets.
      for (bool moved = true; moved;) {
        moved = false;
        // Shapes side by side are passed in turn: with one from 100 to 200 and another from 200 to
        // 260, a start at 200 moves on to 260.
        const TRect strip{w.NextX, w.BandTop, w.NextX + 1, w.BandTop + std::max(w.BandHeight, 1)};
        for (const TRect& other : w.Exclusions)
          if (Meets(strip, other)) {
            w.NextX = other.Right;
            moved = true;
          }
      }
      break;
    }
  }
  // A failed test must leave the pieces as they were, for the text already placed in them.
  if (fail) w.Pieces = saved;
  return !fail;
}

int32_t TLineFormatter::LineHeightFor(const TLine& line, int32_t ascent, int32_t descent, int32_t textAscent) const {
  (void)line;
  const int32_t h = ToTwipsY(ascent + descent);
  int32_t s = ParProp(Par, TParProp::LineSpacing, 240);
  const bool multiple = ParProp(Par, TParProp::LineSpacingMultiple, 1) != 0;
  // Multiples count in 240ths, and the extra goes by the text's height, not by that of pictures.
  // At 360, a plain line of 276 gets 138 more and becomes 414.
  if (multiple) {
    if (s == 0) s = 240;
    int32_t height = h;
    if (s != 240) height += MulDiv(ToTwipsY(textAscent + descent), s - 240, 240);
    return std::max(height, 1);
  }
  // A negative value is an exact height, a positive one a minimum: -300 gives 300 for any content,
  // while 300 gives 300 for a line of 276 and 400 for a line of 400.
  return s < 0 ? -s : std::max(h, s);
}

int32_t TLineFormatter::LineOriginX(const TLine& line, const TWrapContext* wrap) const {
  if (line.Has(LineFlag::DropCap)) return 0;
  int32_t pieceLeft = 0;
  if (wrap && !wrap->Pieces.empty()) {
    pieceLeft = ToLayoutX(wrap->Pieces.back().Left);
    // A line that goes on to the right of a shape starts at its piece's edge; indents and list
    // label apply where the band starts.
    if (!line.Has(LineFlag::BandStart)) return pieceLeft;
  }
  int32_t x = ParLineStartX(Par, line.Start, ZoomPtr);
  // The indent holds unless a shape pushes the piece further right.
  if (wrap && !wrap->Pieces.empty()) x = std::max(x, pieceLeft);
  const char16_t first = line.Start < Par.Length ? Par.GetChar(line.Start) : 0;
  // The list label stands before the text, so the text starts after its width. A line that begins
  // with a column or page break makes no room for it.
  if (line.HasListLabel() && first != SpecialChar::ColumnBreak && first != SpecialChar::PageBreak) {
    const TLine& label = *Par.Label()->Lines.front();
    // FIXME: centred and right-aligned numbers subtract the label shift that list
    // renumbering sets; the label paragraph carries none yet.
    int32_t width = label.Positions.empty() ? 0 : label.Positions.back() - label.Positions.front();
    if (Zoom.ZoomScaled) width = SixteenthsToWhole(width);
    x += width;
  }
  return x;
}

int32_t TLineFormatter::NoteMarkWidth(const TRun& r) {
  const TField* mark = nullptr;
  const int32_t index = Par.GetIndex();
  if (Doc && index >= 0 && Doc->IsInNoteStory(index)) {
    // In a note the number is the note's own: the container that starts at the paragraph.
    ForEachTextItem(
        r.Data, Par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return false; },
        [&](std::size_t, const TTag& tag, int32_t) {
          if (tag.Kind != static_cast<uint8_t>(TTagKind::RangeBegin)) return !IsObjectTag(tag.Kind);
          const TField* f = Doc->RangeObjectOf(tag.Value);
          if (f && f->Kind == TRangeKind::NoteContainer) {
            mark = f->Linked();
            return false;
          }
          return true;
        });
  } else if (Doc) {
    const std::size_t size = Par.Text.Size();
    // In the body the number's tag comes before the end of its reference range, so the range tags
    // right behind it are read. The first one that belongs to a note reference decides.
    for (std::size_t o = r.Span.Offset + r.Pos + kTagSize; IsTagAt(r.Data, size, o); o += kTagSize) {
      const TTag tag = ReadTagAt(r.Data, o);
      if (!IsRangeTag(tag.Kind)) continue;
      const TField* f = Doc->RangeObjectOf(tag.Value);
      if (!f || f->Kind != TRangeKind::NoteReference) continue;
      if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeEnd)) mark = f;
      break;
    }
  }
  // A number that has no text yet is measured as a question mark.
  const String text = mark && !mark->MarkText.empty() ? mark->MarkText : String(u"?");
  int32_t width = 0;
  for (char16_t c : text) width += CharWidth(c);
  return width;
}

// Looks up the hyphenation points of the word at the overflow and switches to hyphen mode. It
// changes nothing on the line itself: on true the caller rewinds, and FormatLine adds the word
// again with its points.
bool TLineFormatter::TryHyphenate(TRun& r) {
  TLine& L = r.L;
  IHyphenator* hyphenator = Services.Hyphenator;
  if (!hyphenator || !Doc || (r.Flags & kHyphenMode)) return false;
  if (ParProp(Par, TParProp::NoHyphenation, 0) != 0 || Doc->AutoHyphenation == 0) return false;
  // Counts the hyphenated lines directly above in this paragraph. With a limit of 2 and two such
  // lines, this one is not hyphenated.
  if (Doc->HyphenationLimit > 0) {
    int32_t above = 0;
    for (int32_t i = L.Index - 1; i >= 0 && i < static_cast<int32_t>(Par.Lines.size()); --i) {
      if (!Par.Lines[static_cast<std::size_t>(i)]->Has(LineFlag::Hyphenated)) break;
      ++above;
    }
    if (above >= Doc->HyphenationLimit) return false;
  }
  const int32_t lineEnd = L.Start + L.Count;
  const int32_t breakAt = L.Start + r.LastBreak;
  int32_t back = 0;
  for (int guard = 0; guard < 64; ++guard) {
    const int32_t at = lineEnd - back;
    // Grows from the overflowing character to both ends of its word. On a separator both stay
    // equal, which fails the length test below.
    int32_t ws = at, we = at;
    if (at >= 0 && at < Par.Length && IsWordUnit(r.Text[at])) {
      while (ws > 0 && IsWordUnit(r.Text[ws - 1])) --ws;
      while (we < Par.Length && IsWordUnit(r.Text[we])) ++we;
    }
    // The word must have begun on this line and reach past the last opportunity; otherwise
    // hyphenating it gains nothing here.
    if (we - ws > 1 && ws < lineEnd && we > breakAt) {
      bool optionalInLine = false;
      String word;
      std::vector<int32_t> optional;
      for (int32_t i = ws; i < we; ++i) {
        if (r.Text[i] == SpecialChar::OptionalHyphen) {
          // The hyphenator gets the word without optional hyphens. Their places are kept, because
          // the points count without them while the line counts with them.
          optional.push_back(i);
          if (i < lineEnd) optionalInLine = true;
          continue;
        }
        word += r.Text[i];
      }
      // Addresses and paths are never hyphenated: the characters round the word tell.
      const bool address = (ws > 0 && (r.Text[ws - 1] == u'@' || r.Text[ws - 1] == u'/' || r.Text[ws - 1] == u'\\' ||
                                        r.Text[ws - 1] == u'.')) ||
                           (we < Par.Length && (r.Text[we] == u'@' || r.Text[we] == u'/' || r.Text[we] == u'\\'));
      // An optional hyphen already on the line is a break of the word's own, and it goes before
      // the automatic ones.
      if (optionalInLine || address) return false;
      const uint16_t language =
          static_cast<uint16_t>(PropOr(Par.CharFormatAt(std::min(ws + 1, Par.Length - 1)), TCharProp::Language, 0));
      if (language == 0x400) return false;
      if ((language & 0x3FF) == 9 && word.size() > 2) {
        // English possessives and elisions: "dog's" hyphenates as "dog", "nothin'" as "nothing".
        const std::size_t n = word.size();
        if (IsQuoteChar(word[n - 2]) && (word[n - 1] == u's' || word[n - 1] == u'S')) word.resize(n - 2);
      }
      // A closing quote is no part of the word, except after n, where it stands for the g.
      if (!word.empty() && IsQuoteChar(word.back())) {
        const bool afterN = word.size() > 1 && (word[word.size() - 2] == u'n' || word[word.size() - 2] == u'N');
        if (afterN) word.back() = u'g';
        else word.pop_back();
      }
      if (!hyphenator->HasData(language)) return false;
      if (word.empty() || static_cast<int32_t>(word.size()) > kMaxHyphenationWord) return false;
      std::vector<int32_t> points = hyphenator->Hyphenate(word, language);
      // A word without any lower-case letter counts as capitals, so one of digits alone does too.
      const bool allCaps = std::none_of(word.begin(), word.end(), [](char16_t c) { return IsLowerCaseLetter(c); });
      if (points.empty() || (allCaps && !Doc->HyphenationCapitals)) return false;
      r.WordStart = ws;
      r.Points = std::move(points);
      r.OptionalHyphens = std::move(optional);
      // The added word takes no kerning on its first character.
      r.Flags |= kHyphenMode | kNoKern;
      return true;
    }
    // The overflow may have come on punctuation: try the word before the separators.
    if (ws > breakAt && ws > 0 && !IsWordUnit(r.Text[ws - 1]) && !IsBreakingBlank(r.Text[ws - 1])) {
      // When "word)," overflows on the comma, this goes back over the bracket and the next round
      // looks at the word itself. Blanks stop it, as does the last opportunity.
      int32_t s = ws;
      while (s > breakAt && s > 0 && !IsWordUnit(r.Text[s - 1]) && !IsBreakingBlank(r.Text[s - 1])) --s;
      if (s <= breakAt || s >= ws) return false;
      back = lineEnd - (s - 1);
      continue;
    }
    return false;
  }
  return false;
}

int TLineFormatter::EndHere(TRun& r, char16_t c) {
  (void)c;
  // With no opportunity on the line, hyphenation is the one way to break inside the word at a
  // proper place. If that fails, the line ends before the character that was to be added.
  if (r.LastBreak == 0 && !(r.Flags & kRuleObject) && TryHyphenate(r)) {
    Rewind(r);
    r.Pos = static_cast<std::size_t>(r.L.TagLength);
    return kRestart;
  }
  r.L.TagLength = static_cast<int32_t>(r.Pos);
  r.Advance(r.Pos);
  return kStop;
}

int TLineFormatter::BreakAtLast(TRun& r) {
  // Must come before Rewind: TryHyphenate takes the overflow position from the line's count, which
  // Rewind cuts back.
  const bool restart = TryHyphenate(r);
  Rewind(r);
  if (restart) {
    r.Pos = static_cast<std::size_t>(r.L.TagLength);
    return kRestart;
  }
  // Rewind does not touch TagLength, which still holds the bytes used up to the last opportunity.
  r.Advance(static_cast<std::size_t>(r.L.TagLength));
  LineEndHyphen(r);
  return kStop;
}

// Adds c to the line, or ends the line (kStop), or rewinds it to the last break opportunity
// to lay the overflowing word out again with its hyphenation points (kRestart).
int TLineFormatter::AddChar(TRun& r, char16_t c, int32_t w, int32_t ascent, int32_t textAscent, int32_t descent,
                             std::size_t unitBytes) {
  TLine& L = r.L;
  bool hyphenPoint = false;
  if ((r.Flags & kHyphenMode) && c != SpecialChar::OptionalHyphen) {
    const int32_t at = L.Start + L.Count;
    // The number of the word's characters up to and including this one. With the word at 40 and
    // this character at 44 it is 5; an optional hyphen at 42 makes it 4.
    int32_t boundary = at + 1 - r.WordStart;
    for (int32_t o : r.OptionalHyphens)
      if (o < at) --boundary;
    if (std::binary_search(r.Points.begin(), r.Points.end(), boundary)) {
      const int32_t zone = Doc ? Doc->HyphenationZone : 0;
      // Hyphenates just where breaking at the last opportunity would leave more than the zone.
      // With a zone of 360 and a width of 9000, a break at 8800 leaves 200 and is good enough; one
      // at 8500 leaves 500 and the point is used.
      hyphenPoint = zone == 0 || zone < L.MaxWidth - ToTwipsX(L.Positions[static_cast<std::size_t>(r.LastBreak)]);
    }
  }
  // The hyphen must fit as well, or the line could not end at this point.
  const int32_t testWidth = w + (hyphenPoint ? CharWidth(u'-') : 0);
  if (r.Flags & kNoKern) r.PendingKern = 0;
  const bool forced = Services.ForcedBreakPar == &Par && L.Start + L.Count == Services.ForcedBreakPosition;
  // A horizontal rule shares its line with nothing, and a forced break ends the line here. The
  // count test keeps the line from ending empty, which would make no progress.
  if (L.Count > 0 && (L.Has(LineFlag::Rule) || (r.Flags & kRuleObject) || forced)) return EndHere(r, c);

  const bool blank = IsBreakingBlank(c) || c == SpecialChar::NonBreakingSpace;
  if (blank) {
    ascent = textAscent = descent = 0;
  } else {
    // Raised text reaches further up and less far down, lowered text the other way. Exact line
    // spacing and drop caps ignore the shift, as their height does not come from the characters.
    const int32_t offset = PropOr(Format, TCharProp::Offset, 0);
    const int32_t spacing = ParProp(Par, TParProp::LineSpacing, 240);
    const bool exact = spacing < 0 && ParProp(Par, TParProp::LineSpacingMultiple, 1) == 0;
    if (offset != 0 && !exact && !L.Has(LineFlag::DropCap)) {
      const int32_t o = ToLayoutX(offset * 20);
      ascent = std::max(0, ascent + o);
      descent = std::max(0, descent - o);
    }
    if (L.Count == 0 || ascent > L.Ascent || descent > L.Descent) r.Flags |= kMetricsChanged;
  }

  const int32_t reach = r.Pen() + testWidth + r.PendingKern;
  bool fits = true;
  // Measuring alone knows no limit, so the paragraph is not broken for width.
  if (!MeasureOnly) fits = r.Wrap ? WrapFits(r, reach, ascent, descent, textAscent) : ToTwipsX(reach) <= L.MaxWidth;

  const bool breakingBlank = IsBreakingBlank(c) && !IsNonBreakingSpace(c);
  if (fits) {
    // A rule or a picture fitted to the area starts a line of its own, even where it would fit
    // behind the text.
    if ((r.Flags & (kFitted | kRuleObject)) && L.Count > 0) return EndHere(r, c);
  } else if (breakingBlank) {
    // A tab after blanks that already hang goes to the next line, where it has stops to reach.
    if (c == SpecialChar::Tab && (r.Flags & kHanging)) return EndHere(r, c);
    r.Flags |= kHanging;  // a blank at the limit hangs past it
  } else {
    const bool bandFree = !r.Wrap || (!(r.Flags & kRightBlocked) && !BandBlockedFromLeft(r));
    // Ends the line before this character when a blank hangs past the limit, or when there was no
    // place to break at all, as in a word longer than the line.
    if (bandFree && ((r.Flags & (kHanging | kCharBreak)) || (L.Count > 0 && r.LastBreak == 0))) return EndHere(r, c);
    if (!r.Wrap && r.LastBreak == 0) {
      r.Flags |= kCharBreak;  // the first character always goes in
    } else {
      // Near shapes this is taken even without an opportunity. The line is then rewound to
      // nothing, and NextX from WrapFits tells the caller where to try again.
      return BreakAtLast(r);
    }
  }

  // Case A: add.
  L.Positions.back() += r.PendingKern;
  // A stop behind the pen gives a tab of negative width, which counts as 0. An optional hyphen was
  // tested with its full width but takes none inside the line; LineEndHyphen adds it when the line
  // ends there.
  const int32_t width = (w < 0 || c == SpecialChar::OptionalHyphen) ? 0 : w;
  L.Positions.push_back(r.Pen() + width);
  ++L.Count;
  L.Ascent = static_cast<int16_t>(std::max<int32_t>(L.Ascent, ascent));
  L.Descent = static_cast<int16_t>(std::max<int32_t>(L.Descent, descent));
  L.TextAscent = static_cast<int16_t>(std::max<int32_t>(L.TextAscent, textAscent));
  r.Pos += unitBytes;
  const bool opportunity = hyphenPoint || breakingBlank || (IsHyphenChar(c) && c != SpecialChar::NonBreakingHyphen) ||
                           IsIdeograph(c);
  if (opportunity) {
    // The break lies after this character. All that Rewind needs is stored here, and the old
    // snapshot is dropped, so the next change saves the state as of this point.
    r.LastBreak = L.Count;
    r.BreakFootnote = L.LastFootnoteRef;
    r.BreakEndnote = L.LastEndnoteRef;
    r.Flags &= ~kSnapshotPending;
    L.TagLength = static_cast<int32_t>(r.Pos);
    r.BreakHyphenated = hyphenPoint;
  }
  // Only a line that ends at a hyphenation point shows the added hyphen: a rewind to the
  // last opportunity puts the mark back.
  if (hyphenPoint) L.Flags |= LineFlag::Hyphenated;
  else L.Flags &= ~LineFlag::Hyphenated;
  r.Flags &= ~kNoKern;
  return kAdded;
}

int TLineFormatter::AddLiteral(TRun& r, char16_t u) {
  TLine& L = r.L;
  if (r.Flags & kReselect) {
    SelectFont();
    r.Flags &= ~kReselect;
  }
  // Both kinds of capitals are measured by their capital letters, and kerning looks up the pair in
  // that form too.
  const bool caps = PropOr(Format, TCharProp::SmallCaps, 0) != 0 || PropOr(Format, TCharProp::AllCaps, 0) != 0;
  const char16_t c = caps ? UpperCaseChar(u) : u;
  r.PendingKern = 0;
  if (L.Count > 0 && Kerning) {
    char16_t previous = r.Text[L.Start + L.Count - 1];
    if (caps) previous = UpperCaseChar(previous);
    r.PendingKern = FindKerningAmount(*Kerning, previous, c);
  }
  const int32_t spacingTwips = PropOr(Format, TCharProp::Spacing, 0);
  const int32_t spacing = spacingTwips != 0 ? ToLayoutX(spacingTwips) : 0;
  if (PropOr(Format, TCharProp::SmallCaps, 0) != 0 && !IsLowerCaseLetter(u)) {
    // Only lower-case letters take the reduced capitals; everything else stays full size.
    SelectFontWith(Format, false);
    // The next character may be a reduced capital again.
    r.Flags |= kReselect;
  }
  if (r.Flags & kSymbol) {
    // Only the first character after a SYMBOL field's start is drawn in the symbol font.
    TakeSnapshot(r);
    // This character is measured with the symbol font, selected above; changing Format affects the
    // one after it.
    Format[TCharProp::Font] = r.SymbolRestoreFont;
    r.Flags &= ~kSymbol;
    r.Flags |= kReselect;
  }
  // A surrogate pair is measured as its code point on the high unit; no break splits it.
  uint32_t code = c;
  const std::size_t at = r.Span.Offset + r.Pos;
  // The low unit must lie wholly within the span. The units D83D and DE00 make the code point
  // 1F600.
  if (IsHighSurrogate(c) && r.Pos + 3 < r.Span.Left) {
    const char16_t low = ReadUnitAt(r.Data, at + 2);
    if (IsLowSurrogate(low)) code = 0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (low - 0xDC00);
  }
  // The low unit takes a position of width 0, so that positions and text units still match one to
  // one.
  const int32_t width = IsLowSurrogate(c) ? 0 : spacing + CharWidth(code);
  return AddChar(r, c, width, FontAscent, FontAscent, FontDescent, 2);
}

void TLineFormatter::ApplyTag(TRun& r, const TTag& tag) {
  const uint8_t kind = tag.Kind;
  if (kind == static_cast<uint8_t>(TTagKind::RangeBegin)) {
    TField* field = Doc ? Doc->RangeObjectOf(tag.Value) : nullptr;
    if (!field || field->Kind != TRangeKind::Field || field->FieldType() != TFieldType::Symbol) return;
    String face;
    ParseSymbolFieldCode(field->Code, face, [this](StringView name) {
      const TRegFont* f = Fonts.Font(Fonts.FindFont(name));
      return f && f->IsSymbol;
    });
    // A field that names no symbol font leaves the format alone.
    if (face.empty()) return;
    r.SymbolRestoreFont = Format[TCharProp::Font];
    TakeSnapshot(r);
    Format[TCharProp::Font] = Fonts.FindOrAddFont(face, platform::FontCharSet::Default);
    r.Flags |= kReselect | kSymbol;
    return;
  }
  // Range ends have no width, but the end of a note reference tells that its note belongs to this
  // line.
  if (kind == static_cast<uint8_t>(TTagKind::RangeEnd)) {
    TField* field = Doc ? Doc->RangeObjectOf(tag.Value) : nullptr;
    if (!field || field->Kind != TRangeKind::NoteReference) return;
    const TField* note = field->Linked();
    if (note && note->NoteKind == kEndnote) r.L.LastEndnoteRef = field;
    else r.L.LastFootnoteRef = field;
    return;
  }
  if (!IsPropertyTag(kind)) return;
  // A font change between the field's start and its character must not replace the symbol font. It
  // is kept for the text after that character.
  if (kind == 0 && (r.Flags & kSymbol)) {
    r.SymbolRestoreFont = tag.Value;
    return;
  }
  // Must come before Format changes, so that a rewind restores the format at the break.
  TakeSnapshot(r);
  Format[kind] = tag.Value;
  // Colour, character style and language change no measurement.
  if (kind == static_cast<uint8_t>(TCharProp::Color) || kind == static_cast<uint8_t>(TCharProp::CharStyle) ||
      kind == static_cast<uint8_t>(TCharProp::Language))
    return;
  if (kind == static_cast<uint8_t>(TCharProp::Highlight) && static_cast<uint32_t>(tag.Value) != kColorAuto)
    r.L.Flags |= LineFlag::Highlight;
  r.Flags |= kReselect;
}

int TLineFormatter::AddBreak(TRun& r, char16_t code) {
  TLine& L = r.L;
  r.Flags &= ~kPageBreakAtEnd;
  const int32_t viewMode = Doc ? Doc->ViewMode : 0;
  const int32_t index = Par.GetIndex();
  const bool lastOfStory = !Doc || index < 0 || index >= Doc->GetStoryEnd(Doc->GetStoryOfParagraph(index));
  if (viewMode == 0 && code == SpecialChar::PageBreak && L.Start + L.Count == Par.Length - 2 && !lastOfStory) {
    // Only the paragraph mark follows: the line takes it too, so the break ends the page
    // without an empty line after it.
    r.Flags |= kPageBreakAtEnd;
    L.Flags |= LineFlag::PageBreakAtEnd;
  }
  FinishPendingTab(r);
  LineEndHyphen(r);
  // In these two views a page, column or section break stands on a line of its own, so the text
  // before it ends here and the break is taken by the next call.
  if ((viewMode == 1 || viewMode == 2) && code != SpecialChar::LineBreak && L.Count > 0) {
    L.TagLength = static_cast<int32_t>(r.Pos);
    r.Advance(r.Pos);
    return kStop;
  }
  int32_t width = 0;
  int32_t ascent = FontAscent, descent = FontDescent;
  if (code == SpecialChar::LineBreak) {
    width = ApplyZoomX(11, ZoomPtr);
  } else {
    TCharFormat sans;
    SetDefaultSansCharFormat(sans);
    sans[TCharProp::Font] = Fonts.ArialFont();
    sans[TCharProp::Size] = 16;
    // Breaks other than a line break are measured in a fixed small font, so their height does not
    // depend on the text around them.
    SelectFontWith(sans, false);
    ascent = FontAscent;
    descent = FontDescent;
    const int32_t align = ParProp(Par, TParProp::Alignment, 0);
    // In left-aligned and justified paragraphs the break fills the rest of the line. With centred
    // or right alignment it keeps the minimum width, since a full line would leave FinishLine no
    // room to move the text.
    if ((align == 0 || align == 3) && !(r.Flags & kPageBreakAtEnd)) width = ToLayoutX(L.MaxWidth) - r.Pen();
    width = std::max(width, ApplyZoomX(150, ZoomPtr));
    SelectFont();
  }
  L.Positions.push_back(r.Pen() + width);
  ++L.Count;
  L.Ascent = static_cast<int16_t>(std::max<int32_t>(L.Ascent, ascent));
  L.Descent = static_cast<int16_t>(std::max<int32_t>(L.Descent, descent));
  L.TextAscent = static_cast<int16_t>(std::max<int32_t>(L.TextAscent, ascent));
  if (code == SpecialChar::SectionBreak) L.Flags |= LineFlag::SectionBreak;
  if (r.Flags & kPageBreakAtEnd) return kAdded;  // the caller steps past the tag
  r.Pos += kTagSize;
  const std::size_t size = Par.Text.Size();
  // Ranges that end right at the break are closed on this line, so a note reference among them
  // counts here and not on the next line.
  while (r.Pos < r.Span.Left && IsTagAt(r.Data, size, r.Span.Offset + r.Pos) &&
         ReadTagAt(r.Data, r.Span.Offset + r.Pos).Kind == static_cast<uint8_t>(TTagKind::RangeEnd)) {
    ApplyTag(r, ReadTagAt(r.Data, r.Span.Offset + r.Pos));
    r.Pos += kTagSize;
  }
  L.TagLength = static_cast<int32_t>(r.Pos);
  r.Advance(r.Pos);
  FinishLineMetrics(r);
  // Nothing may follow a break in its band, so the next piece is sent to the right limit.
  if (r.Wrap && WrapFits(r, kUndefined32, L.Ascent, L.Descent, L.TextAscent)) r.Wrap->NextX = r.Wrap->RightLimit;
  return kFinished;
}

int TLineFormatter::AddTab(TRun& r) {
  TLine& L = r.L;
  FinishPendingTab(r);
  if (r.Flags & kReselect) {
    SelectFont();
    r.Flags &= ~kReselect;
  }
  // One unit past the pen, so a tab that already stands on a stop goes to the next.
  const int32_t g = ToTwipsX(r.Pen() + 1);
  TTabStopParts stop = DecodeTabStop(NextTabStop(TabStops, g));
  const int32_t first = ParProp(Par, TParProp::FirstIndent, 0);
  const int32_t left = ParProp(Par, TParProp::LeftIndent, 0);
  if (L.Index == 0 && first < 0 && g < left &&
      (left < stop.Position || OwnStops.empty() || !HasTabStop(OwnStops, stop.Position))) {
    // A hanging indent: the first tab of the paragraph goes to the left indent.
    stop = {left, 0, 0};
  }
  // In a list label each tab acts as a left tab.
  if (Par.Flags & ParFlag::ListLabel) stop.Kind = 0;
  const int32_t d = ToLayoutX(stop.Position) - r.Pen();
  // The painter draws the leader from the tab's own tag.
  r.Data[r.Span.Offset + r.Pos + 4] = static_cast<uint8_t>(stop.Kind + 16 * stop.Leader);
  int step;
  if (stop.Kind == 0) {
    step = AddChar(r, SpecialChar::Tab, d, FontAscent, FontAscent, FontDescent, kTagSize);
  } else {
    // The width depends on text not yet read, so the tab goes in with width 0 and FinishPendingTab
    // widens it later. TabCount has to be read before AddChar raises the count.
    r.TabPending = true;
    r.TabCount = L.Count;
    r.TabDistance = d;
    r.TabAlign = stop.Kind;
    step = AddChar(r, SpecialChar::Tab, 0, FontAscent, FontAscent, FontDescent, kTagSize);
    if (step != kAdded) r.TabPending = false;  // the tab is not on the line
  }
  // The earlier tab was settled at the top, so just the metrics are left to do here.
  if (step == kStop) {
    FinishLineMetrics(r);
    return kFinished;
  }
  return step;
}

int TLineFormatter::AddObjectChar(TRun& r, char16_t code) {
  TLine& L = r.L;
  r.PendingKern = 0;
  if (code == SpecialChar::ParagraphMark || code == SpecialChar::CellEnd || code == SpecialChar::RowEnd) {
    FinishPendingTab(r);
    if (r.Flags & kReselect) {
      SelectFont();
      r.Flags &= ~kReselect;
    }
    // Marks always fit: they never start a line of their own.
    L.Positions.push_back(r.Pen() + CharWidth(MarkGlyph(code)));
    ++L.Count;
    L.Ascent = static_cast<int16_t>(std::max<int32_t>(L.Ascent, FontAscent));
    L.Descent = static_cast<int16_t>(std::max<int32_t>(L.Descent, FontDescent));
    L.TextAscent = static_cast<int16_t>(std::max<int32_t>(L.TextAscent, FontAscent));
    r.Pos += kTagSize;
    return kAdded;
  }
  if (code == SpecialChar::SectionBreak || code == SpecialChar::ColumnBreak || code == SpecialChar::LineBreak ||
      code == SpecialChar::PageBreak)
    return AddBreak(r, code);
  if (code == SpecialChar::Tab) return AddTab(r);
  if (r.Flags & kReselect) {
    SelectFont();
    r.Flags &= ~kReselect;
  }
  int32_t width = 0;
  // Codes not named here have no width of their own. The optional hyphen's width serves the fit
  // test and is not kept.
  if (code == SpecialChar::NonBreakingSpace) width = CharWidth(u' ');
  else if (code == SpecialChar::NonBreakingHyphen || code == SpecialChar::OptionalHyphen) width = CharWidth(u'-');
  else if (code == SpecialChar::AutoNoteNumber) width = NoteMarkWidth(r);
  const int32_t spacingTwips = PropOr(Format, TCharProp::Spacing, 0);
  if (spacingTwips != 0) width += ToLayoutX(spacingTwips);
  return AddChar(r, code, width, FontAscent, FontAscent, FontDescent, kTagSize);
}

int TLineFormatter::AddInlineObject(TRun& r, TObjHandle shape) {
  TLine& L = r.L;
  if (r.Flags & kReselect) {
    SelectFont();
    r.Flags &= ~kReselect;
  }
  TakeSnapshot(r);
  // The object may be taller than the band, so WrapFits must look at the height.
  r.Flags |= kMetricsChanged;
  r.PendingKern = 0;
  TInlineObjectInfo info = Services.InlineObjects ? Services.InlineObjects->Describe(Par, shape) : TInlineObjectInfo{};
  if (info.HorizontalRule) r.Flags |= kRuleObject;
  int32_t sx = info.ScaleX, sy = info.ScaleY;
  if (Par.Flags & ParFlag::ListLabel) {
    // A picture in a list label has a scale of its own; without one it is shown at full size.
    sx = sy = info.LabelScale > 0 ? info.LabelScale : 100;
  } else if (info.HorizontalRule) {
    if (!MeasureOnly) {
      const int32_t avail = L.MaxWidth - ToTwipsX(L.Positions.front());
      int32_t width = info.RuleWidth;
      // The share is in thousandths of the free width: 500 of 9000 gives 4500. Without a usable
      // share the stored width counts, unless it is under a hundredth of the free width or beyond
      // it, in which case the rule fills the line.
      if (info.RulePercent >= 10 && info.RulePercent <= 1000) width = MulDiv(avail, info.RulePercent, 1000);
      else if (width < avail / 100 || width > avail) width = avail;
      // A height outside 2 to 31680 becomes 30, and 100 is added in each case, so such a rule
      // takes 130.
      const int32_t height = (info.RuleHeight < 2 || info.RuleHeight > 31680 ? 30 : info.RuleHeight) + 100;
      info.Width = width;
      info.Height = height;
      if (Services.InlineObjects) Services.InlineObjects->StoreSize(shape, width, height, 100, 100);
    }
    sx = sy = 100;
  } else if (info.FitToArea && info.Width > 0 && info.Height > 0) {
    // The smaller of the two percentages keeps the picture inside both limits. At 6000 by 4000
    // with 3000 free each way they are 50 and 75, so it is shown at 50.
    const int32_t scale =
        std::max(0, std::min(MulDiv(L.MaxWidth, 100, info.Width), MulDiv(info.LimitHeight, 100, info.Height)));
    if (Services.InlineObjects) Services.InlineObjects->StoreSize(shape, info.Width, info.Height, scale, scale);
    sx = sy = scale;
    r.Flags |= kFitted;
  }
  const int32_t height = ScaledTwipsToScreenPixels(ApplyZoomY(info.Height, ZoomPtr), sy);
  const int32_t width = ScaledTwipsToScreenPixels(ApplyZoomX(info.Width, ZoomPtr), sx);
  // The object stands on the baseline: its height goes into the ascent, while the text ascent
  // stays that of the font, so that multiple line spacing does not scale pictures.
  const int step = AddChar(r, SpecialChar::InlineObject, width, height, FontAscent, 0, kTagSize);
  if (step == kAdded) {
    r.Flags |= kMetricsChanged;
    if (r.Flags & kFitted) L.Flags |= LineFlag::FittedPicture;
    if (info.HorizontalRule) {
      L.Ascent = static_cast<int16_t>(height);
      L.Descent = 0;
      L.TextAscent = L.Ascent;
      L.Flags |= LineFlag::Rule;
    }
  }
  // Cleared even when the object did not go in, because it is then described again at its next
  // try.
  r.Flags &= ~(kFitted | kRuleObject);
  if (step == kStop) {
    FinishPendingTab(r);
    FinishLineMetrics(r);
    return kFinished;
  }
  return step;
}

void TLineFormatter::FormatLine(TLine& line, TTextSpan& span, TWrapContext* wrap) {
  TRun r{line, span, wrap, Par.Text.Data(), nullptr};
  TTextBufferGuard guard;
  r.Text = Par.GetPlainText();
  TLine& L = line;
  // A line that starts a band has to give it a height first.
  r.Flags = L.Has(LineFlag::BandStart) ? kMetricsChanged : 0;
  L.Count = 0;
  L.TagLength = 0;
  L.Positions.clear();
  L.Positions.reserve(static_cast<std::size_t>(std::clamp(Par.Length - L.Start, 0, 80)) + 2);
  // The first position is the line's left edge; each character then adds its right edge.
  L.Positions.push_back(LineOriginX(L, wrap));
  if (!wrap || L.Has(LineFlag::BandStart) || L.Index == 0) {
    L.Ascent = L.TextAscent = L.Descent = 0;
  } else {
    // The line goes on beside its neighbour in the same band, so it starts with that line's
    // metrics.
    const TLine& previous = *Par.Lines[static_cast<std::size_t>(L.Index - 1)];
    L.Ascent = previous.Ascent;
    L.TextAscent = previous.TextAscent;
    L.Descent = previous.Descent;
  }
  // The line after the drop cap selects its font anew from Format.
  if (L.Index == 1 && (Par.Flags & ParFlag::StartsWithDropCap)) r.Flags |= kReselect;
  if (static_cast<uint32_t>(PropOr(Format, TCharProp::Highlight, static_cast<int32_t>(kColorAuto))) != kColorAuto)
    L.Flags |= LineFlag::Highlight;

  const std::size_t size = Par.Text.Size();
  // At least one whole two-byte unit must be left. After kRestart the loop goes on from the Pos
  // that the rewind set.
  while (r.Pos + 1 < span.Left) {
    const std::size_t at = span.Offset + r.Pos;
    const char16_t u = ReadUnitAt(r.Data, at);
    int step = kAdded;
    if (u != kTagLeadUnit) {
      step = AddLiteral(r, u);
    } else {
      if (!IsTagAt(r.Data, size, at) || r.Pos + kTagSize > span.Left) break;  // a damaged tail
      const TTag tag = ReadTagAt(r.Data, at);
      if (tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) {
        step = AddInlineObject(r, tag.Value);
      } else if (IsObjectTag(tag.Kind)) {
        step = AddObjectChar(r, ObjectTagChar(tag));
        // AddBreak has left this tag in place, so that the paragraph mark behind it still joins
        // the line.
        if (step == kAdded && (r.Flags & kPageBreakAtEnd) && ObjectTagChar(tag) == SpecialChar::PageBreak) {
          r.Pos += kTagSize;
        }
      } else {
        ApplyTag(r, tag);
        r.Pos += kTagSize;
      }
    }
    if (step == kFinished) return;
    if (step == kStop) {
      FinishPendingTab(r);
      FinishLineMetrics(r);
      return;
    }
  }
  FinishPendingTab(r);
  LineEndHyphen(r);
  // The text has run out, so the line takes all that is left, including tags without width and a
  // damaged tail.
  L.TagLength = static_cast<int32_t>(span.Left);
  r.Advance(span.Left);
  FinishLineMetrics(r);
}

// Spreads the free width over the blanks of a line. Blanks at its start and all text up to its
// last tab keep their places, or the text would leave its indent or tab stops.
void TLineFormatter::Justify(TLine& L, int32_t extra, int32_t end) {
  TTextBufferGuard guard;
  const char16_t* text = Par.GetPlainText() + L.Start;
  auto& P = L.Positions;
  int32_t p = 0;
  while (p < end && IsBreakingBlank(text[p]) && text[p] != SpecialChar::Tab) ++p;
  for (int32_t i = end - 1; i >= p; --i)
    if (text[i] == SpecialChar::Tab) {
      p = i + 1;  // text before the last tab keeps its place
      break;
    }
  // A non-breaking space can be kept rigid by the services, and in front of closing punctuation it
  // stays rigid in any case.
  auto stretchable = [&](int32_t i) {
    if (text[i] == u' ') return true;
    if (text[i] != SpecialChar::NonBreakingSpace || !Services.JustifyNonBreakingSpaces) return false;
    const char16_t next = i + 1 < L.Count ? text[i + 1] : 0;
    return next != u'!' && next != u',' && next != u'.' && next != u':' && next != u';' && next != u'?';
  };
  int32_t n = 0;
  for (int32_t i = p; i <= end - 2; ++i)
    if (stretchable(i)) ++n;
  if (n == 0) return;
  // The loop below moves just the last character's left edge, so its width is kept to set the
  // right edge afterwards.
  const int32_t lastWidth = P[static_cast<std::size_t>(L.Count)] - P[static_cast<std::size_t>(L.Count) - 1];
  int32_t m = 0;
  int64_t acc = 0;
  for (int32_t l = p + 1; l <= L.Count - 1; ++l) {
    if (m < n && stretchable(l - 1)) {
      ++m;
      // The cumulative share, rounded half to even, so the spaces differ by one unit at most.
      const int64_t num = int64_t{m} * extra;
      int64_t q = num / n;
      const int64_t rem = num % n;
      // For 10 units over 4 spaces the running totals are 2, 5, 8 and 10, so the spaces grow by 2,
      // 3, 3 and 2.
      if (rem * 2 > n || (rem * 2 == n && (q & 1))) ++q;
      acc = q;
    }
    P[static_cast<std::size_t>(l)] += static_cast<int32_t>(acc);
  }
  P[static_cast<std::size_t>(L.Count)] = P[static_cast<std::size_t>(L.Count) - 1] + lastWidth;
}

void TLineFormatter::FinishLine(TLine& L) {
  if (L.Has(LineFlag::DropCap)) {
    // A drop cap is neither aligned nor measured by its characters; its height comes from its line
    // spacing.
    L.Height = std::abs(ParDropCapLineSpacing(Par)) + L.GetSpaceBefore();
    return;
  }
  TTextBufferGuard guard;
  const char16_t* text = Par.GetPlainText() + L.Start;
  if (L.Count > 0 && static_cast<int32_t>(L.Positions.size()) == L.Count + 1) {
    int32_t mode = ParProp(Par, TParProp::Alignment, 0);
    // A horizontal rule goes by its own alignment, not the paragraph's. Anything but centred or
    // right counts as left.
    if (L.Has(LineFlag::Rule)) {
      mode = 0;
      for (int32_t i = 0; i < L.Count; ++i)
        if (text[i] == SpecialChar::InlineObject && Services.InlineObjects) {
          const int32_t ruleAlign = RuleShapeAlign(L);
          mode = (ruleAlign == 1 || ruleAlign == 2) ? ruleAlign : 0;
          break;
        }
    }
    if (mode != 0) {
      int32_t end = L.Count;
      while (end > 0 && IsControlBreak(text[end - 1])) --end;
      while (end > 0 && text[end - 1] == u' ') --end;
      // The free width is measured from the end of the visible text, so breaks and spaces behind
      // it hang out to the right. Text that already passes the limit gives 0 and is not moved.
      const int32_t extra = std::max(0, ToLayoutX(L.MaxWidth) - L.Positions[static_cast<std::size_t>(end)]);
      if (mode == 1 || mode == 2) {
        const int32_t shift = mode == 1 ? extra / 2 : extra;
        // The left edge moves as well, so that all widths stay as they were.
        for (int32_t& x : L.Positions) x += shift;
      } else if (mode == 3 && !L.IsLastOfParagraph() &&
                 (Services.JustifyLinesEndingWithLineBreak || text[L.Count - 1] != SpecialChar::LineBreak)) {
        Justify(L, extra, end);
      }
    }
  }
  // The label shares the baseline, so a taller number must raise the line before its height is
  // worked out.
  if (!MeasureOnly && L.HasListLabel()) {
    const TLine& label = *Par.Label()->Lines.front();
    L.Ascent = std::max(L.Ascent, label.Ascent);
    L.TextAscent = std::max(L.TextAscent, label.TextAscent);
  }
  L.Height = LineHeightFor(L, L.Ascent, L.Descent, L.TextAscent);
  if ((L.IsLastOfParagraph() || L.Has(LineFlag::LastBand)) && Services.Spacing)
    L.Height += Services.Spacing->BorderSpaceBelow(Par) + Services.Spacing->SpaceAfter(Par);
  // Added after the line height, so that line spacing does not scale the space before, after or at
  // the border.
  L.Height += L.GetSpaceBefore();
}

// Reads the line's own bytes, so TagStart and TagLength must be set. The first inline object
// decides, and 0 comes back when there is none. FinishLine makes sure that the object service
// exists before calling.
int32_t TLineFormatter::RuleShapeAlign(const TLine& L) const {
  const std::size_t begin = static_cast<std::size_t>(std::max(L.TagStart, 0));
  const std::size_t end = std::min(Par.Text.Size(), begin + static_cast<std::size_t>(std::max(L.TagLength, 0)));
  for (std::size_t o = begin; o + 1 < end;) {
    if (!IsTagAt(Par.Text.Data(), end, o)) {
      o += 2;
      continue;
    }
    const TTag tag = ReadTagAt(Par.Text.Data(), o);
    if (tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject))
      return Services.InlineObjects->Describe(Par, tag.Value).RuleAlign;
    o += kTagSize;
  }
  return 0;
}

}  // namespace qlx
