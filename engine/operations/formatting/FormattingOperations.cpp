#include "engine/operations/formatting/FormattingOperations.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/PostActions.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/CharFormatRuns.h"
#include "engine/operations/formatting/FormatStepOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/SubOperation.h"

#include <algorithm>
#include <memory>

namespace qlx {

namespace {

THook<TStyleApplier> gStyleApplier{"formatting: the style applier", THookFiller::Engine};

constexpr int kFirstIndent = static_cast<int>(TParProp::FirstIndent);
constexpr int kLeftIndent = static_cast<int>(TParProp::LeftIndent);

TDocPos ClampPos(const TDoc& doc, const TDocPos& pos) {
  TDocPos out;
  out.Par = std::clamp(pos.Par, 0, doc.ParagraphCount() - 1);
  out.Offset = std::clamp(pos.Offset, 0, doc.Paragraph(out.Par).Length);
  return out;
}

TDocRange ClampRange(const TDoc& doc, const TDocRange& r) {
  TDocRange out{ClampPos(doc, r.Start), ClampPos(doc, r.End)};
  if (ComparePos(out.End, out.Start) < 0) std::swap(out.Start, out.End);
  return out;
}

// A current format value that a damaged record left undefined counts as 0.
int32_t ValueOrZero(int32_t v) { return v == kUndefined32 ? 0 : v; }

// Indents are 16-bit fields whose lowest value is the undefined marker; a combined indent
// must not wrap around into another value.
int32_t ClampIndent(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT16_MIN + 1, INT16_MAX)); }

// A paragraph holding nothing but the end-of-row mark of a table.
bool IsRowEndParagraph(const TPar& par) { return par.Length == 1 && par.GetChar(0) == SpecialChar::RowEnd; }

// The items of one paragraph's entry: the requested values that differ from the current
// ones. Indents are combined so that what the user sees as the left edge stays put.
std::vector<TFormatParsOperation::TItem> ChangedParItems(const TPar& par, const TParFormat& requestIn) {
  TParFormat request = requestIn;
  if (IsRowEndParagraph(par)) {
    // Row ends keep the engine's fixed format; only their nesting level is their own.
    request = DefaultTableParFormat();
    CopyParFormatField(request, static_cast<int>(TParProp::TableLevel), par.Format);
  }
  std::vector<TFormatParsOperation::TItem> items;
  auto record = [&](int field, int32_t value) {
    if (GetParFormatField(par.Format, field) != value) items.push_back({static_cast<uint8_t>(field), value});
  };
  const int32_t f = GetParFormatField(request, kFirstIndent);
  const int32_t l = GetParFormatField(request, kLeftIndent);
  const int32_t fc = ValueOrZero(GetParFormatField(par.Format, kFirstIndent));
  const int32_t lc = ValueOrZero(GetParFormatField(par.Format, kLeftIndent));
  if (f != kUndefined32 && l != kUndefined32) {
    record(kFirstIndent, f);
    record(kLeftIndent, l);
  } else if (l != kUndefined32) {
    // The stored left indent is where the body lines start; a hanging first line sits left
    // of it, and the requested left edge is the leftmost line.
    record(kLeftIndent, fc < 0 ? ClampIndent(int64_t{l} - fc) : l);
  } else if (f != kUndefined32) {
    const int32_t leftEdge = fc < 0 ? ClampIndent(int64_t{lc} + fc) : lc;
    record(kFirstIndent, f);
    record(kLeftIndent, f < 0 ? ClampIndent(int64_t{leftEdge} - f) : leftEdge);
  }
  for (int n = 2; n < kParPropCount; ++n) {
    if (n == static_cast<int>(TParProp::Collapsed)) continue;
    const int32_t v = GetParFormatField(request, n);
    if (v != kUndefined32) record(n, v);
  }
  return items;
}

// Of two effects that cannot show together, the one the request switches on clears the
// other; going from the highest property down, the higher-numbered of a requested pair wins.
void ApplyExclusiveEffects(TCharFormat& r) {
  auto clear = [&](TCharProp p) { r[p] = 0; };
  auto on = [&](TCharProp p) { return r[p] != kUndefined32 && r[p] > 0; };
  for (int n = kCharPropCount - 1; n >= 0; --n) {
    const auto p = static_cast<TCharProp>(n);
    if (!on(p)) continue;
    switch (p) {
      case TCharProp::Strike: clear(TCharProp::DoubleStrike); break;
      case TCharProp::DoubleStrike: clear(TCharProp::Strike); break;
      case TCharProp::SmallCaps: clear(TCharProp::AllCaps); break;
      case TCharProp::AllCaps: clear(TCharProp::SmallCaps); break;
      case TCharProp::Shadow:
      case TCharProp::Outline:
        clear(TCharProp::Emboss);
        clear(TCharProp::Engrave);
        break;
      case TCharProp::Emboss:
        clear(TCharProp::Shadow);
        clear(TCharProp::Outline);
        clear(TCharProp::Engrave);
        break;
      case TCharProp::Engrave:
        clear(TCharProp::Shadow);
        clear(TCharProp::Outline);
        clear(TCharProp::Emboss);
        break;
      default:
        break;
    }
  }
}

// True when every character of the range already has every requested value.
bool RangeAlreadyHas(const TDoc& doc, const TDocRange& range, const TCharFormat& request) {
  const std::optional<TCharFormat> common = CommonCharFormat(doc, {range});
  if (!common) return true;
  for (int n = 0; n < kCharPropCount; ++n)
    if (request[n] != kUndefined32 && (*common)[n] != request[n]) return false;
  return true;
}

// With only a caret: the word around it when the whole-word option is on and the caret lies
// strictly inside the word, else the paragraph mark of an empty paragraph, else nothing.
std::optional<TDocRange> RangeAtCaret(TDoc& doc, const TDocPos& at) {
  if (doc.ParagraphCount() == 0) return std::nullopt;
  const TDocPos caret = ClampPos(doc, at);
  if (FormattingSettings().FormatWholeWordAtCaret) {
    // FIXME: a language change from the language menu finds the word with the spelling
    // checker's word scan and takes it from its start to its end, once that scan exists.
    if (auto word = WordAtPos(doc, caret); word && word->Start.Offset < caret.Offset && caret.Offset < word->End.Offset)
      return word;
  }
  const TPar& par = doc.Paragraph(caret.Par);
  if (par.Length == 1) {
    TDocRange mark;
    MakeRangeInPar(caret.Par, 0, 1, mark);
    return mark;
  }
  return std::nullopt;
}

// The style's effective formats, from the engine defaults; none when there is no style.
void ResolvedStyleFormats(const TDoc& doc, int32_t styleIndex, TCharFormat& chars, TParFormat& pars) {
  if (const TStyle* style = doc.Styles.At(styleIndex)) {
    ResolveStyleFormats(*style, &chars, &pars, 0);
  } else {
    chars = DefaultCharFormat();
    pars = DefaultParFormat();
  }
}

void ApplyStylePlain(TDoc& doc, const TFormatTarget& target, int32_t styleIndex, bool reset) {
  if (!reset) {
    TParFormat request = UndefinedParRequest();
    SetParFormatField(request, TParProp::Style, styleIndex);
    FormatParagraphs(doc, target, request);
    return;
  }
  TCharFormat chars;
  TParFormat pars;
  ResolvedStyleFormats(doc, styleIndex, chars, pars);
  SetParFormatField(pars, TParProp::Style, styleIndex);
  SetParFormatFieldUndefined(pars, static_cast<int>(TParProp::TableLevel));
  doc.TypingFormatChanged = false;
  std::vector<TDocRange> ranges;
  for (const TDocRange& r : TargetParagraphRanges(doc, target)) {
    TDocRange whole;
    MakeRange(r.Start.Par, 0, r.End.Par, doc.Paragraph(r.End.Par).Length, whole);
    ranges.push_back(whole);
  }
  FormatFontInRanges(doc, ranges, chars, 0);
  FormatParagraphs(doc, target, pars);
}

}  // namespace

TFormatTarget TFormatTarget::OfRange(const TDocRange& range) {
  TFormatTarget t;
  t.HasRange = true;
  t.Range = range;
  return t;
}

TFormatTarget TFormatTarget::OfRange(int32_t startPar, int32_t startOffset, int32_t endPar, int32_t endOffset) {
  TDocRange r;
  MakeRange(startPar, startOffset, endPar, endOffset, r);
  return OfRange(r);
}

TCharFormat UndefinedCharRequest() {
  TCharFormat f;
  MakeCharFormatUndefined(f);
  return f;
}

TParFormat UndefinedParRequest() {
  TParFormat f;
  MakeParFormatUndefined(f);
  return f;
}

TFormattingSettings& FormattingSettings() {
  static TFormattingSettings settings;
  return settings;
}

std::vector<TDocRange> TargetRanges(TDoc& doc, const TFormatTarget& target) {
  std::vector<TDocRange> out;
  if (doc.ParagraphCount() == 0) return out;
  if (target.HasRange) {
    const TDocRange r = ClampRange(doc, target.Range);
    if (!IsRangeEmpty(r)) out.push_back(r);
    return out;
  }
  TCompoundFragment fragment(target.Fragment != nullptr ? *target.Fragment : doc.Selection());
  fragment.Normalize();
  for (int32_t i = 0; i < fragment.GetCount(); ++i) {
    const TDocRange r = ClampRange(doc, fragment.GetRange(i));
    if (!IsRangeEmpty(r)) out.push_back(r);
  }
  return out;
}

std::vector<TDocRange> TargetParagraphRanges(TDoc& doc, const TFormatTarget& target) {
  std::vector<TDocRange> out = TargetRanges(doc, target);
  if (out.empty() && doc.ParagraphCount() > 0) {
    // The caret, or the empty range given: its paragraph.
    const TDocPos at = ClampPos(doc, target.HasRange ? target.Range.Start : doc.Caret);
    TDocRange r;
    MakeCollapsedRange(at.Par, at.Offset, r);
    out.push_back(r);
  }
  return out;
}

void FormatParagraphs(TDoc& doc, const TFormatTarget& target, const TParFormat& request) {
  if (IsParFormatUndefined(request)) return;
  bool recorded = false;
  for (const TDocRange& r : TargetParagraphRanges(doc, target)) {
    auto sub = std::make_unique<TFormatParsOperation>(doc);
    for (int32_t p = r.Start.Par; p <= r.End.Par; ++p) {
      std::vector<TFormatParsOperation::TItem> items = ChangedParItems(doc.Paragraph(p), request);
      if (!items.empty()) sub->Entries.push_back({p, std::move(items)});
    }
    if (sub->Entries.empty()) continue;
    Execute(std::move(sub));
    recorded = true;
  }
  if (recorded) KeepCaretAfterStep(doc, true);
}

void FormatFontInRanges(TDoc& doc, const std::vector<TDocRange>& ranges, TCharFormat request, uint8_t options) {
  if (request[TCharProp::Highlight] == static_cast<int32_t>(kColorAny)) request[TCharProp::Highlight] = kUndefined32;
  if (IsCharFormatUndefined(request)) return;
  ApplyExclusiveEffects(request);
  if (doc.TypingFormatChanged) FillUndefinedCharProps(request, doc.TypingFormat);
  bool recorded = false;
  for (const TDocRange& r : ranges) {
    if (RangeAlreadyHas(doc, r, request)) continue;
    auto sub = std::make_unique<TFormatFontOperation>(doc);
    sub->Range = r;
    sub->NewValues = request;
    Execute(std::move(sub));
    recorded = true;
  }
  if (recorded) KeepCaretAfterStep(doc, (options & FormatFontOption::NoSelectionAfter) == 0);
}

void FormatFont(TDoc& doc, const TFormatTarget& target, const TCharFormat& requestIn, uint8_t options) {
  TCharFormat request = requestIn;
  if (request[TCharProp::Highlight] == static_cast<int32_t>(kColorAny)) request[TCharProp::Highlight] = kUndefined32;
  if (IsCharFormatUndefined(request)) return;
  std::vector<TDocRange> ranges = TargetRanges(doc, target);
  if (ranges.empty()) {
    if (std::optional<TDocRange> r = RangeAtCaret(doc, target.HasRange ? target.Range.Start : doc.Caret)) {
      ranges.push_back(*r);
    } else {
      // The caret alone: the next typed character takes the format; nothing is recorded.
      ApplyExclusiveEffects(request);
      TCharFormat typing = TypingFormatAt(doc);
      ApplyDefinedCharProps(typing, request);
      doc.TypingFormat = typing;
      doc.TypingFormatChanged = true;
      return;
    }
  }
  FormatFontInRanges(doc, ranges, request, options);
}

void FormatTabs(TDoc& doc, const TFormatTabsArgs& request) {
  const auto tabTable = static_cast<int16_t>(request.TabTable & 0xFFFF);
  const bool keepTables = tabTable == static_cast<int16_t>(0x8000);
  // A width of zero or less would give a tab stop at every position; it leaves the
  // document's width as it is.
  const int32_t width = request.DefaultTabWidth > 0 ? request.DefaultTabWidth : doc.DefaultTabInterval;
  auto sub = std::make_unique<TFormatTabsOperation>(doc);
  if (!IsEmpty(&doc.Selection())) {
    sub->Fragment->Assign(doc.Selection());
  } else {
    sub->Fragment->SetSingleRange(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
  }
  bool tablesChange = false;
  if (!keepTables) {
    for (const TDocRange& r : TargetParagraphRanges(doc, TFormatTarget{}))
      for (int32_t p = r.Start.Par; p <= r.End.Par && !tablesChange; ++p)
        tablesChange = GetParFormatField(doc.Paragraph(p).Format, TParProp::TabTable) != tabTable;
  }
  if (width == doc.DefaultTabInterval && !tablesChange) return;
  sub->DefaultTab = width;
  sub->TabTable = tablesChange ? tabTable : static_cast<int16_t>(0x8000);
  Execute(std::move(sub));
  KeepCaretAfterStep(doc, true);
}

namespace {

// A reset limited to some properties leaves every other one of the style's values undefined,
// so the text keeps whatever it has there.
void KeepOnlyResetCharProps(TCharFormat& chars, const std::vector<int32_t>& only) {
  if (only.empty()) return;
  for (int p = 0; p < kCharPropCount; ++p)
    if (std::find(only.begin(), only.end(), p) == only.end()) chars[p] = kUndefined32;
}

void KeepOnlyResetParProps(TParFormat& pars, const std::vector<int32_t>& only) {
  if (only.empty()) return;
  auto listed = [&](int p) { return std::find(only.begin(), only.end(), p) != only.end(); };
  // The stored left indent counts a negative first-line indent in, and a spacing means nothing
  // without its rule: each goes back with its partner.
  auto wanted = [&](int p) {
    return listed(p) || (p == static_cast<int>(TParProp::FirstIndent) && listed(static_cast<int>(TParProp::LeftIndent))) ||
           (p == static_cast<int>(TParProp::LineSpacingMultiple) && listed(static_cast<int>(TParProp::LineSpacing)));
  };
  for (int p = 0; p < kParPropCount; ++p)
    if (!wanted(p)) SetParFormatFieldUndefined(pars, p);
}

}  // namespace

void ResetFormatting(TDoc& doc, const TFormatTarget& target, uint8_t kind, const std::vector<int32_t>& only) {
  if (doc.ParagraphCount() == 0) return;
  std::vector<TDocRange> ranges = TargetRanges(doc, target);
  if (ranges.empty()) {
    TDocRange caret;
    const TDocPos at = ClampPos(doc, target.HasRange ? target.Range.Start : doc.Caret);
    MakeCollapsedRange(at.Par, at.Offset, caret);
    ranges.push_back(caret);
  }
  // Parts: the first paragraph's piece, runs of whole paragraphs of one style, the last
  // paragraph's piece; each part takes the style of its first paragraph.
  std::vector<TDocRange> parts;
  auto styleOf = [&](int32_t p) { return GetParFormatField(doc.Paragraph(p).Format, TParProp::Style); };
  for (const TDocRange& r : ranges) {
    if (r.Start.Par == r.End.Par) {
      parts.push_back(r);
      continue;
    }
    TDocRange part;
    MakeRange(r.Start.Par, r.Start.Offset, r.Start.Par, doc.Paragraph(r.Start.Par).Length, part);
    parts.push_back(part);
    for (int32_t p = r.Start.Par + 1; p < r.End.Par;) {
      int32_t q = p;
      while (q + 1 < r.End.Par && styleOf(q + 1) == styleOf(p)) ++q;
      MakeRange(p, 0, q, doc.Paragraph(q).Length, part);
      parts.push_back(part);
      p = q + 1;
    }
    MakeRange(r.End.Par, 0, r.End.Par, r.End.Offset, part);
    parts.push_back(part);
  }
  for (const TDocRange& part : parts) {
    TCharFormat chars;
    TParFormat pars;
    ResolvedStyleFormats(doc, styleOf(part.Start.Par), chars, pars);
    KeepOnlyResetCharProps(chars, only);
    KeepOnlyResetParProps(pars, only);
    if (kind != 0) {
      FormatFont(doc, TFormatTarget::OfRange(part), chars, 0);
    } else {
      // Resetting a paragraph's look must not take it out of its table.
      SetParFormatFieldUndefined(pars, static_cast<int>(TParProp::TableLevel));
      FormatParagraphs(doc, TFormatTarget::OfRange(part), pars);
    }
  }
}

void SetStyleApplier(TStyleApplier applier) { gStyleApplier = applier; }

void ApplyStyleToTarget(TDoc& doc, const TFormatTarget& target, int32_t styleIndex, bool reset) {
  if (gStyleApplier != nullptr) gStyleApplier(doc, target, styleIndex, reset);
  else ApplyStylePlain(doc, target, styleIndex, reset);
}

void ApplyFormatBrush(TDoc& doc, const TFormatBrush& brush) {
  // The selection's paragraphs, or the caret's paragraph.
  const TFormatTarget paragraphs{};
  if (!brush.StyleName.empty()) {
    const int32_t style = doc.Styles.IndexOfDisplayName(brush.StyleName);
    if (style >= 0) ApplyStyleToTarget(doc, paragraphs, style, true);
    return;
  }
  FormatFont(doc, TFormatTarget{}, brush.Chars, 0);
  if (!IsParFormatUndefined(brush.Pars)) FormatParagraphs(doc, paragraphs, brush.Pars);
  PaintBrushedRows(doc, brush.Rows);
}

void RegisterFormattingOperations() {
  RegisterOperation<TFormatParagraphsArgs>(OpCode::FormatParagraphs, [](TDoc& doc, const TFormatParagraphsArgs& a) {
    FormatParagraphs(doc, a.Target, a.Format);
  });
  RegisterOperation<TFormatFontArgs>(OpCode::FormatFont, [](TDoc& doc, const TFormatFontArgs& a) {
    FormatFont(doc, a.Target, a.Format, a.Options);
  });
  RegisterOperation<TFormatBrushArgs>(OpCode::ApplyFormatBrush,
                                      [](TDoc& doc, const TFormatBrushArgs& a) { ApplyFormatBrush(doc, a.Brush); });
  RegisterOperation<TFormatTabsArgs>(OpCode::FormatTabs, FormatTabs);
  RegisterOperation<TResetFormattingArgs>(
      OpCode::ResetFormatting,
      [](TDoc& doc, const TResetFormattingArgs& a) { ResetFormatting(doc, a.Target, a.Kind, a.Only); },
      [](const TResetFormattingArgs& a) -> uint8_t { return a.Kind == 0 ? 5 : 9; });
  RegisterFormatStepOperations();
}

}  // namespace qlx
