#include "engine/operations/formatting/FormatStepOperations.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/CharFormatRuns.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/SubOperation.h"
#include "foundation/units/IntMath.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"

#include <algorithm>
#include <optional>
#include <set>

namespace qlx {

namespace {

THook<TPageCounter> gPageCounter{"formatting: the page count of Shrink Page Count", THookFiller::Engine};
THook<TListGalleryProvider> gListGallery{"lists: the List Gallery", THookFiller::Program};

// Each level of a multi-level list made from a single-level one sits this much further in.
constexpr int32_t kListLevelIndentStep = 360;

// A layout state held while the document is paginated again and again.
constexpr uint8_t kRepeatedPaginationFlag = 17;

// Automatic spacing before or after a paragraph.
constexpr int32_t kAutoSpacing = -20;
constexpr int32_t kSpacingStep = 60;
constexpr int32_t kAutoSpacingGrown = 340;

int32_t Clamp64(int64_t v, int32_t lo, int32_t hi) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi));
}

int32_t Defined(int32_t v) { return v == kUndefined32 ? 0 : v; }

const std::vector<int32_t>& StandardSizes() {
  const std::vector<int32_t>& own = FormattingSettings().StandardFontSizes;
  return own.empty() ? DefaultFontSizes() : own;
}

// Undoes what the open operation recorded so far and leaves it empty, so the step records
// nothing. The dispatcher closes whatever operation is open when the step returns.
void DiscardOpenOperation(TDoc& doc) {
  TOperation* open = History(doc).OpenOperation();
  if (open == nullptr) return;
  const uint8_t name = open->UndoName;
  std::unique_ptr<TOperation> op = EndOperation(doc);
  op->Undo();
  op.reset();
  BeginOperation(doc, name);
}

// Paragraph indexes of a target in document order, each once.
std::vector<int32_t> TargetParagraphs(TDoc& doc, const TFormatTarget& target) {
  std::set<int32_t> pars;
  for (const TDocRange& r : TargetParagraphRanges(doc, target))
    for (int32_t p = r.Start.Par; p <= r.End.Par; ++p) pars.insert(p);
  return {pars.begin(), pars.end()};
}

TFormatTarget ParagraphSpan(int32_t first, int32_t last) { return TFormatTarget::OfRange(first, 0, last, 0); }

// The value a paragraph step compares to group paragraphs into runs.
std::pair<int32_t, int32_t> StepKey(const TParFormat& f, uint8_t kind) {
  switch (kind) {
    case ParagraphStep::LeftIndent:
    case ParagraphStep::LeftIndentKeepFirst:
      return {GetParFormatField(f, TParProp::FirstIndent), GetParFormatField(f, TParProp::LeftIndent)};
    case ParagraphStep::LessSpaceBefore:
    case ParagraphStep::MoreSpaceBefore:
      return {GetParFormatField(f, TParProp::SpaceBefore), 0};
    default:
      return {GetParFormatField(f, TParProp::SpaceAfter), 0};
  }
}

// The request that steps one run of paragraphs whose first paragraph is p.
TParFormat ParagraphStepRequest(TDoc& doc, int32_t p, uint8_t kind, int32_t step) {
  TParFormat request = UndefinedParRequest();
  const TParFormat& cur = doc.Paragraph(p).Format;
  const TSection* s = doc.GetPageFormatSection(p);
  const TPageFormat pf = s != nullptr ? s->PageFormat : TPageFormat{};
  const int32_t textWidth = std::max(pf.PageWidth - pf.LeftMargin - pf.RightMargin, 0);
  const int32_t maxSpacing = static_cast<int32_t>(static_cast<int64_t>(pf.PageHeight) * 4 / 10);
  const int32_t f = Defined(GetParFormatField(cur, TParProp::FirstIndent));
  const int32_t l = Defined(GetParFormatField(cur, TParProp::LeftIndent));
  switch (kind) {
    case ParagraphStep::LeftIndent: {
      // Both lines move; a hanging first line must not cross the margin.
      int64_t nl = std::max<int64_t>(static_cast<int64_t>(l) + step, f < 0 ? -static_cast<int64_t>(f) : 0);
      nl = std::min<int64_t>({nl, textWidth, INT16_MAX});
      SetParFormatField(request, TParProp::FirstIndent, f);
      SetParFormatField(request, TParProp::LeftIndent, static_cast<int32_t>(nl));
      break;
    }
    case ParagraphStep::LeftIndentKeepFirst: {
      const int32_t nl = Clamp64(static_cast<int64_t>(l) + step, 0, std::min<int32_t>(textWidth, INT16_MAX));
      SetParFormatField(request, TParProp::FirstIndent, Clamp64(static_cast<int64_t>(l) + f - nl, INT16_MIN + 1, INT16_MAX));
      SetParFormatField(request, TParProp::LeftIndent, nl);
      break;
    }
    case ParagraphStep::LessSpaceBefore:
    case ParagraphStep::LessSpaceAfter: {
      const TParProp prop = kind == ParagraphStep::LessSpaceBefore ? TParProp::SpaceBefore : TParProp::SpaceAfter;
      const int32_t v = Defined(GetParFormatField(cur, prop));
      SetParFormatField(request, prop, v == kAutoSpacing ? 0 : std::max(0, v - kSpacingStep));
      break;
    }
    case ParagraphStep::MoreSpaceBefore:
    case ParagraphStep::MoreSpaceAfter: {
      const TParProp prop = kind == ParagraphStep::MoreSpaceBefore ? TParProp::SpaceBefore : TParProp::SpaceAfter;
      const int32_t v = Defined(GetParFormatField(cur, prop));
      SetParFormatField(request, prop, std::min(v == kAutoSpacing ? kAutoSpacingGrown : v + kSpacingStep, maxSpacing));
      break;
    }
    default:
      break;
  }
  return request;
}

// Gives a single-level list the first gallery definition of its kind (bulleted or
// numbered) as a recorded change, keeping its own level 0 and indenting the levels from the
// paragraph's indents. False when the gallery offers none.
bool MakeListMultiLevel(TDoc& doc, TObjHandle list, const TParFormat& parFormat) {
  const TAutoList* current = doc.List(list);
  if (gListGallery == nullptr || current == nullptr) return false;
  const bool bullets = IsBulletListStyle(current->Levels[0].Style);
  const TAutoList* model = nullptr;
  for (const TAutoList* candidate : gListGallery()) {
    if (candidate == nullptr || candidate->IsSingleLevel()) continue;
    const bool sameKind = std::all_of(candidate->Levels.begin(), candidate->Levels.end(),
                                      [&](const TListLevel& l) { return IsBulletListStyle(l.Style) == bullets; });
    if (sameKind) {
      model = candidate;
      break;
    }
  }
  if (model == nullptr) return false;
  std::unique_ptr<TAutoList> next = CloneAutoList(*model);
  next->Levels[0] = current->Levels[0];
  const int32_t first = Defined(GetParFormatField(parFormat, TParProp::FirstIndent));
  const int32_t left = Defined(GetParFormatField(parFormat, TParProp::LeftIndent));
  for (int32_t i = 0; i < kListLevelCount; ++i) {
    TParFormat& levelFormat = next->Levels[static_cast<std::size_t>(i)].LevelFormat;
    SetParFormatField(levelFormat, TParProp::FirstIndent, first);
    SetParFormatField(levelFormat, TParProp::LeftIndent, Clamp64(int64_t{left} + int64_t{kListLevelIndentStep} * i, INT16_MIN + 1, INT16_MAX));
  }
  auto sub = std::make_unique<TFormatAutoListOperation>(doc);
  sub->List = list;
  sub->Held = std::move(next);
  Execute(std::move(sub));
  return true;
}

// Moves each listed paragraph one list level up (lower number) or down.
void StepListLevel(TDoc& doc, const TFormatTarget& target, bool deeper) {
  for (int32_t p : TargetParagraphs(doc, target)) {
    const TParFormat& cur = doc.Paragraph(p).Format;
    const int32_t list = GetParFormatField(cur, TParProp::List);
    const TAutoList* def = list > 0 ? doc.List(list) : nullptr;
    if (def == nullptr) continue;
    const int32_t level = std::clamp(Defined(GetParFormatField(cur, TParProp::ListLevel)), 0, kListLevelCount - 1);
    if (deeper ? level >= kListLevelCount - 1 : level <= 0) continue;
    const int32_t newLevel = level + (deeper ? 1 : -1);
    const TStyle* style = doc.Styles.At(GetParFormatField(cur, TParProp::Style));
    if (style != nullptr && style->HasListFormat()) {
      // A list style: the style of the same list at the neighbouring level, if there is one.
      const int32_t other = doc.Styles.IndexOfListLevel(list, newLevel);
      if (other >= 0) ApplyStyleToTarget(doc, ParagraphSpan(p, p), other, false);
      continue;
    }
    if (def->IsSingleLevel() && newLevel >= 1 && !MakeListMultiLevel(doc, list, cur)) continue;
    TParFormat request = UndefinedParRequest();
    SetParFormatField(request, TParProp::ListLevel, newLevel);
    // The other paragraphs of the list at the new level set the indents when they agree.
    std::optional<std::pair<int32_t, int32_t>> shared;
    bool agree = true;
    for (int32_t q = 0; q < doc.ParagraphCount() && agree; ++q) {
      const TParFormat& o = doc.Paragraph(q).Format;
      if (q == p || GetParFormatField(o, TParProp::List) != list || GetParFormatField(o, TParProp::ListLevel) != newLevel)
        continue;
      const std::pair<int32_t, int32_t> indents{GetParFormatField(o, TParProp::FirstIndent),
                                                GetParFormatField(o, TParProp::LeftIndent)};
      if (!shared) shared = indents;
      else agree = *shared == indents;
    }
    if (shared && agree) {
      SetParFormatField(request, TParProp::FirstIndent, shared->first);
      SetParFormatField(request, TParProp::LeftIndent, shared->second);
    }
    FillUndefinedParProps(request, def->Levels[static_cast<std::size_t>(newLevel)].LevelFormat);
    FormatParagraphs(doc, ParagraphSpan(p, p), request);
  }
}

}  // namespace

int32_t SteppedFontValue(int32_t property, int32_t value, int32_t step, const std::vector<int32_t>& standardSizes) {
  const int64_t v = value, s = step;
  switch (property) {
    case 1: {
      int64_t out = v;
      if (step == kFontSizeStepDown) {
        for (int32_t size : standardSizes)
          if (size < v && (out == v || size > out)) out = size;
      } else if (step == kFontSizeStepUp) {
        for (int32_t size : standardSizes)
          if (size > v && (out == v || size < out)) out = size;
      } else if (step >= -1999 && step <= 1999) {
        out = v + s;
      } else {
        // 2000 + n means n per cent, rounded half away from zero; worked in 64 bits so a
        // large step cannot overflow.
        const int64_t product = v * (s - 2000);
        out = product < 0 ? (product - 50) / 100 : (product + 50) / 100;
      }
      return Clamp64(out, 2, 2000);
    }
    case 19:
      return Clamp64(s + 2 * static_cast<int64_t>(MulDiv(value, 1, 2)), -20000, 20000);
    case 20:
      return Clamp64(v + s, -1000, 1000);
    default:
      return value;
  }
}

void StepFontProperty(TDoc& doc, const TFormatTarget& target, int32_t property, int32_t step) {
  if (property != 1 && property != 19 && property != 20) return;
  const std::vector<int32_t>& sizes = StandardSizes();
  TCharFormat request = UndefinedCharRequest();
  const std::vector<TDocRange> ranges = TargetRanges(doc, target);
  if (ranges.empty()) {
    request[property] = SteppedFontValue(property, TypingFormatAt(doc)[property], step, sizes);
    FormatFont(doc, target, request, 0);
    return;
  }
  const std::optional<TCharFormat> common = CommonCharFormat(doc, ranges);
  if (common && (*common)[property] != kUndefined32) {
    request[property] = SteppedFontValue(property, (*common)[property], step, sizes);
    FormatFontInRanges(doc, ranges, request, 0);
    return;
  }
  // Several values: every run of one value is stepped from its own value.
  struct TRun {
    TDocRange Range;
    int32_t Value;
  };
  std::vector<TRun> runs;
  for (const TDocRange& r : ranges)
    ForEachRangePart(doc, r, [&](int32_t p, int32_t from, int32_t to) {
      ForEachFormatRun(doc.Paragraph(p), from, to, [&](int32_t a, int32_t b, const TCharFormat& f) {
        if (!runs.empty() && runs.back().Range.End.Par == p && runs.back().Range.End.Offset == a &&
            runs.back().Value == f[property]) {
          runs.back().Range.End.Offset = b;
          return;
        }
        TDocRange run;
        MakeRangeInPar(p, a, b, run);
        runs.push_back({run, f[property]});
      });
    });
  for (const TRun& run : runs) {
    request[property] = SteppedFontValue(property, run.Value, step, sizes);
    FormatFontInRanges(doc, {run.Range}, request, 0);
  }
}

void StepParagraphProperty(TDoc& doc, const TFormatTarget& target, uint8_t kind, int32_t step) {
  if (kind == ParagraphStep::ListLevelUp || kind == ParagraphStep::ListLevelDown) {
    StepListLevel(doc, target, kind == ParagraphStep::ListLevelDown);
    return;
  }
  if (kind > ParagraphStep::MoreSpaceAfter) return;
  doc.UpdateSectionBounds();
  const std::vector<int32_t> pars = TargetParagraphs(doc, target);
  // Runs of consecutive paragraphs with the same current value; a section starts a new run.
  std::size_t i = 0;
  while (i < pars.size()) {
    const int32_t first = pars[i];
    const auto key = StepKey(doc.Paragraph(first).Format, kind);
    std::size_t j = i + 1;
    while (j < pars.size() && pars[j] == pars[j - 1] + 1 && StepKey(doc.Paragraph(pars[j]).Format, kind) == key) {
      const TSection* s = doc.GetSectionOfParagraph(pars[j]);
      if (s != nullptr && s->FirstPar == pars[j]) break;
      ++j;
    }
    const TParFormat request = ParagraphStepRequest(doc, first, kind, step);
    FormatParagraphs(doc, ParagraphSpan(first, pars[j - 1]), request);
    i = j;
  }
}

void SetListGalleryProvider(TListGalleryProvider provider) { gListGallery = provider; }

void SetPageCounter(TPageCounter counter) { gPageCounter = counter; }
TPageCounter PageCounter() { return gPageCounter; }

bool ShrinkPageCount(TDoc& doc) {
  // Without an open operation the steps could not be taken back when they do not help.
  if (gPageCounter == nullptr || History(doc).OpenOperation() == nullptr || doc.MainParagraphCount() == 0) return false;
  int32_t pages = gPageCounter(doc);
  // One page cannot become fewer: stepping every size down to the smallest, with the layout
  // run after each step, would take long on a large document only to be taken back.
  if (pages <= 1) {
    DiscardOpenOperation(doc);
    return false;
  }
  doc.PushModeFlagOn(kRepeatedPaginationFlag);
  doc.PushModeFlagOn(DocMode::NoClientRectRefresh);
  doc.PushModeFlagOff(DocMode::CaretActive);
  const TCompoundFragment keptSelection(doc.Selection());
  const TDocPos keptCaret = doc.Caret;
  TDocRange whole;
  const int32_t lastMain = doc.GetStoryEnd(TStory::Main);
  MakeRange(doc.GetStoryStart(TStory::Main), 0, lastMain, doc.Paragraph(lastMain).Length, whole);
  bool shrunk = false;
  // Each round lowers at least one size until all are at the smallest, so the rounds are
  // bounded by the largest size.
  for (int round = 0; round <= 2000; ++round) {
    doc.Selection().SetSingleRange(whole.Start.Par, whole.Start.Offset, whole.End.Par, whole.End.Offset);
    const std::optional<TCharFormat> common = CommonCharFormat(doc, {whole});
    if (!common || (*common)[TCharProp::Size] == 2) break;
    const int32_t before = pages;
    StepFontProperty(doc, TFormatTarget{}, 1, -1);
    pages = gPageCounter(doc);
    if (pages != before) {
      shrunk = pages < before;
      break;
    }
  }
  if (!shrunk) {
    DiscardOpenOperation(doc);
    gPageCounter(doc);
  }
  doc.Selection().Assign(keptSelection);
  doc.Selection().Block = keptSelection.Block;
  doc.Caret = keptCaret;
  if (shrunk) KeepCaretAfterStep(doc, true);
  doc.PopModeFlags(3);
  return shrunk;
}

void RegisterFormatStepOperations() {
  RegisterOperation<TStepFontArgs>(OpCode::StepFontProperty, [](TDoc& doc, const TStepFontArgs& a) {
    StepFontProperty(doc, a.Target, a.Property, a.Step);
  });
  RegisterOperation<TNoArgs>(OpCode::ShrinkPageCount, [](TDoc& doc, const TNoArgs&) {
    if (!ShrinkPageCount(doc)) ShowInformation("Cannot shrink page count.");
  });
  RegisterOperation<TStepParagraphArgs>(
      OpCode::StepParagraphProperty,
      [](TDoc& doc, const TStepParagraphArgs& a) { StepParagraphProperty(doc, a.Target, a.Kind, a.Step); },
      [](const TStepParagraphArgs& a) -> uint8_t {
        return a.Kind == ParagraphStep::ListLevelUp || a.Kind == ParagraphStep::ListLevelDown ? 57 : 5;
      });
}

}  // namespace qlx
