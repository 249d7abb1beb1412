#include "engine/layout/lines/LineFormatter.h"

#include "engine/layout/lines/LineFormatterState.h"

#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/MeasuringFont.h"
#include "engine/layout/lines/ParagraphLines.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/fonts/KerningPairs.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/fonts/SharedFont.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/model/paragraphs/TextBufferStack.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/units/IntMath.h"
#include "foundation/units/Scaling.h"
#include "foundation/text/TabTables.h"
#include "platform/CharClass.h"
#include "platform/Locale.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace qlx {

using namespace linefmt;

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

bool IsLowerCaseLetter(char16_t c) { return UpperCaseChar(c) != c; }


TLineLayoutServices gLineLayoutServices;
TLineLayoutServices& LineLayoutServices() { return gLineLayoutServices; }

// The state of one FormatLine call, shared by its inner steps.



TLineFormatter::TLineFormatter(TPar& par, const TZoomState* zoom)
    : Par(par),
      Doc(par.Doc()),
      Fonts([]() -> TFontManager& {
        TFontManager* f = LineLayoutServices().Fonts ? LineLayoutServices().Fonts : GetFontManager();
        if (!f) throw std::logic_error("the line formatter measures with the font registry");
        return *f;
      }()),
      Services(LineLayoutServices()) {
  if (zoom) {
    Zoom = *zoom;
    ZoomPtr = &Zoom;
  }
  if (Services.DecimalSeparator == 0) Services.DecimalSeparator = platform::DecimalSeparator();
}

int32_t TLineFormatter::ToLayoutX(int32_t twips) const { return TwipsToScreenPixels(ApplyZoomX(twips, ZoomPtr)); }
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
  L.Positions.resize(static_cast<std::size_t>(L.Count) + 1);
  L.LastFootnoteRef = r.BreakFootnote;
  L.LastEndnoteRef = r.BreakEndnote;
  if (r.BreakHyphenated) L.Flags |= LineFlag::Hyphenated;
  else L.Flags &= ~LineFlag::Hyphenated;
  if (r.TabPending && r.TabCount >= L.Count) r.TabPending = false;
  // Back at the line start the character put in by character-break mode is gone again: the
  // first character must go in once more.
  if (L.Count == 0) r.Flags &= ~kCharBreak;
  if (r.Flags & kSnapshotPending) {
    L.Ascent = r.Snap.Ascent;
    L.Descent = r.Snap.Descent;
    L.TextAscent = r.Snap.TextAscent;
    if (r.Wrap) {
      r.Wrap->BandHeight = r.Snap.BandHeight;
      for (TRect& piece : r.Wrap->Pieces) piece.Bottom = piece.Top + r.Wrap->BandHeight;
    }
    Format = r.Snap.Format;
    r.Flags &= ~kSnapshotPending;
    SelectFont();
  }
}

void TLineFormatter::LineEndHyphen(TRun& r) {
  TLine& L = r.L;
  if (L.Count <= 0) return;
  if (L.Has(LineFlag::Hyphenated) || r.Text[L.Start + L.Count - 1] == SpecialChar::OptionalHyphen)
    L.Positions.back() = SaturateToInt32(int64_t{L.Positions.back()} + CharWidth(u'-'));
}

void TLineFormatter::FinishLineMetrics(TRun& r) {
  TLine& L = r.L;
  if (L.Ascent == 0 && L.Descent == 0) {
    L.Ascent = static_cast<int16_t>(FontAscent);
    L.TextAscent = static_cast<int16_t>(FontAscent);
    L.Descent = static_cast<int16_t>(FontDescent);
  }
  if (r.Wrap && L.TagLength > 0) {
    SelectFont();
    // The band may have grown with the line's content: its start must still be free.
    if (!WrapFits(r, L.Positions.front(), L.Ascent, L.Descent, L.TextAscent)) {
      r.Span.Offset -= static_cast<std::size_t>(L.TagLength);
      r.Span.Left += static_cast<std::size_t>(L.TagLength);
      L.TagLength = 0;
    }
  }
}

int TLineFormatter::EndHere(TRun& r, char16_t c) {
  (void)c;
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
  const bool restart = TryHyphenate(r);
  Rewind(r);
  if (restart) {
    r.Pos = static_cast<std::size_t>(r.L.TagLength);
    return kRestart;
  }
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
    int32_t boundary = at + 1 - r.WordStart;
    for (int32_t o : r.OptionalHyphens)
      if (o < at) --boundary;
    if (std::binary_search(r.Points.begin(), r.Points.end(), boundary)) {
      const int32_t zone = Doc ? Doc->HyphenationZone : 0;
      hyphenPoint = zone == 0 || zone < L.MaxWidth - ToTwipsX(L.Positions[static_cast<std::size_t>(r.LastBreak)]);
    }
  }
  const int64_t testWidth = int64_t{w} + (hyphenPoint ? CharWidth(u'-') : 0);
  if (r.Flags & kNoKern) r.PendingKern = 0;
  const bool forced = Services.ForcedBreakPar == &Par && L.Start + L.Count == Services.ForcedBreakPosition;
  if (L.Count > 0 && (L.Has(LineFlag::Rule) || (r.Flags & kRuleObject) || forced)) return EndHere(r, c);

  const bool blank = IsBreakingBlank(c) || c == SpecialChar::NonBreakingSpace;
  if (blank) {
    ascent = textAscent = descent = 0;
  } else {
    const int32_t offset = PropOr(Format, TCharProp::Offset, 0);
    const int32_t spacing = ParProp(Par, TParProp::LineSpacing, 240);
    const bool exact = spacing < 0 && ParProp(Par, TParProp::LineSpacingMultiple, 1) == 0;
    if (offset != 0 && !exact && !L.Has(LineFlag::DropCap)) {
      const int32_t o = ToLayoutX(SaturateToInt32(int64_t{offset} * 20));
      ascent = SaturateToInt32(std::max<int64_t>(0, int64_t{ascent} + o));
      descent = SaturateToInt32(std::max<int64_t>(0, int64_t{descent} - o));
    }
    if (L.Count == 0 || ascent > L.Ascent || descent > L.Descent) r.Flags |= kMetricsChanged;
  }

  // Widths come from files too: the arithmetic saturates rather than wraps.
  const int32_t reach = SaturateToInt32(r.Pen() + testWidth + r.PendingKern);
  bool fits = true;
  // The low half of a surrogate pair stays with its high half: a line never splits a pair.
  const bool pairTail = IsLowSurrogate(c) && L.Count > 0 && IsHighSurrogate(r.Text[L.Start + L.Count - 1]);
  if (!MeasureOnly && !pairTail)
    fits = r.Wrap ? WrapFits(r, reach, ascent, descent, textAscent) : ToTwipsX(reach) <= L.MaxWidth;

  const bool breakingBlank = IsBreakingBlank(c) && !IsNonBreakingSpace(c);
  if (fits) {
    if ((r.Flags & (kFitted | kRuleObject)) && L.Count > 0) return EndHere(r, c);
  } else if (breakingBlank) {
    if (c == SpecialChar::Tab && (r.Flags & kHanging)) return EndHere(r, c);
    r.Flags |= kHanging;  // a blank at the limit hangs past it
  } else {
    const bool bandFree = !r.Wrap || (!(r.Flags & kRightBlocked) && !BandBlockedFromLeft(r));
    if (bandFree && ((r.Flags & (kHanging | kCharBreak)) || (L.Count > 0 && r.LastBreak == 0))) return EndHere(r, c);
    if (!r.Wrap && r.LastBreak == 0) {
      r.Flags |= kCharBreak;  // the first character always goes in
    } else {
      return BreakAtLast(r);
    }
  }

  // Case A: add.
  L.Positions.back() = SaturateToInt32(int64_t{r.Pen()} + r.PendingKern);
  const int32_t width = (w < 0 || c == SpecialChar::OptionalHyphen) ? 0 : w;
  L.Positions.push_back(SaturateToInt32(int64_t{r.Pen()} + width));
  ++L.Count;
  L.Ascent = ClampMetric(std::max<int32_t>(L.Ascent, ascent));
  L.Descent = ClampMetric(std::max<int32_t>(L.Descent, descent));
  L.TextAscent = ClampMetric(std::max<int32_t>(L.TextAscent, textAscent));
  r.Pos += unitBytes;
  const bool opportunity = hyphenPoint || breakingBlank || (IsHyphenChar(c) && c != SpecialChar::NonBreakingHyphen) ||
                           IsIdeograph(c);
  if (opportunity) {
    r.LastBreak = L.Count;
    r.BreakFootnote = L.LastFootnoteRef;
    r.BreakEndnote = L.LastEndnoteRef;
    r.Flags &= ~kSnapshotPending;
    L.TagLength = static_cast<int32_t>(r.Pos);
    r.BreakHyphenated = hyphenPoint;
  }
  // Only a line that ends at a hyphenation point shows the added hyphen: a rewind to the
  // last opportunity puts the mark back. A line measured again keeps the mark its layout gave.
  if (hyphenPoint) L.Flags |= LineFlag::Hyphenated;
  else if (!MeasureOnly) L.Flags &= ~LineFlag::Hyphenated;
  r.Flags &= ~kNoKern;
  return kAdded;
}

int TLineFormatter::AddLiteral(TRun& r, char16_t u) {
  TLine& L = r.L;
  if (r.Flags & kReselect) {
    SelectFont();
    r.Flags &= ~kReselect;
  }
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
    r.Flags |= kReselect;
  }
  if (r.Flags & kSymbol) {
    // Only the first character after a SYMBOL field's start is drawn in the symbol font.
    TakeSnapshot(r);
    Format[TCharProp::Font] = r.SymbolRestoreFont;
    r.Flags &= ~kSymbol;
    r.Flags |= kReselect;
  }
  // A surrogate pair is measured as its code point on the high unit; no break splits it.
  uint32_t code = c;
  const std::size_t at = r.Span.Offset + r.Pos;
  if (IsHighSurrogate(c) && r.Pos + 3 < r.Span.Left) {
    const char16_t low = ReadUnitAt(r.Data, at + 2);
    if (IsLowSurrogate(low)) code = 0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (low - 0xDC00);
  }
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
    if (face.empty()) return;
    r.SymbolRestoreFont = Format[TCharProp::Font];
    TakeSnapshot(r);
    Format[TCharProp::Font] = Fonts.FindOrAddFont(face, platform::FontCharSet::Default);
    r.Flags |= kReselect | kSymbol;
    return;
  }
  if (kind == static_cast<uint8_t>(TTagKind::RangeEnd)) {
    TField* field = Doc ? Doc->RangeObjectOf(tag.Value) : nullptr;
    if (!field || field->Kind != TRangeKind::NoteReference) return;
    const TField* note = field->Linked();
    if (note && note->NoteKind == kEndnote) r.L.LastEndnoteRef = field;
    else r.L.LastFootnoteRef = field;
    return;
  }
  if (!IsPropertyTag(kind)) return;
  if (kind == 0 && (r.Flags & kSymbol)) {
    r.SymbolRestoreFont = tag.Value;
    return;
  }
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

namespace {

// The room positions are built in: a line's own list is sized once at the end, so its
// paragraph keeps no unused room per line (a long document holds a great many lines) and
// building a long line costs no regrowth.
std::vector<int32_t>& PositionScratch() {
  static std::vector<int32_t> scratch;
  return scratch;
}

}  // namespace

void TLineFormatter::FormatLine(TLine& line, TTaggedTextRest& span, TWrapContext* wrap) {
  // Taken out while in use, so a nested call (a list label) simply works in a list of its own.
  std::vector<int32_t> work = std::move(PositionScratch());
  std::vector<int32_t> own = std::move(line.Positions);
  work.clear();
  line.Positions = std::move(work);
  [&] {
    TRun r{line, span, wrap, Par.Text.Data(), nullptr};
    TTextBufferGuard guard;
    r.Text = Par.GetPlainText();
    TLine& L = line;
    r.Flags = L.Has(LineFlag::BandStart) ? kMetricsChanged : 0;
    L.Count = 0;
    L.TagLength = 0;
    L.Positions.clear();
    L.Positions.push_back(LineOriginX(L, wrap));
    if (!wrap || L.Has(LineFlag::BandStart) || L.Index == 0) {
      L.Ascent = L.TextAscent = L.Descent = 0;
    } else {
      const TLine& previous = *Par.Lines[static_cast<std::size_t>(L.Index - 1)];
      L.Ascent = previous.Ascent;
      L.TextAscent = previous.TextAscent;
      L.Descent = previous.Descent;
    }
    if (L.Index == 1 && (Par.Flags & ParFlag::StartsWithDropCap)) r.Flags |= kReselect;
    if (static_cast<uint32_t>(PropOr(Format, TCharProp::Highlight, static_cast<int32_t>(kColorAuto))) != kColorAuto)
      L.Flags |= LineFlag::Highlight;

    const std::size_t size = Par.Text.Size();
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
    L.TagLength = static_cast<int32_t>(span.Left);
    r.Advance(span.Left);
    FinishLineMetrics(r);
  }();
  const std::size_t size = line.Positions.size();
  // A line from the pool keeps the list it had when its room is about right; else it is new.
  if (own.capacity() >= size && own.capacity() <= size + size / 4 + 8)
    own.assign(line.Positions.begin(), line.Positions.end());
  else
    own = std::vector<int32_t>(line.Positions.begin(), line.Positions.end());
  PositionScratch() = std::move(line.Positions);
  line.Positions = std::move(own);
}

}  // namespace qlx
