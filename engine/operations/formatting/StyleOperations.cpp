/*
 * Applies named styles to paragraphs, carries an edited style list through to the text, and
 * redefines, looks up and imports styles. An edited list goes in through a
 * TFormatStyleListOperation. ReapplyChangedStyles then compares the old list with the one now in
 * doc.Styles, maps old style indexes to new ones and passes runs of like paragraphs to ApplyStyle,
 * so the new list has to be installed before it runs. RegisterStyleOperations has to run first at
 * start-up, because it sets the hooks for applying and re-applying styles.
 */
#include "engine/operations/formatting/StyleOperations.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/formatting/CharFormatRuns.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "foundation/text/NameTables.h"
#include "foundation/text/WordChars.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <array>
#include <map>

namespace qlx {

namespace {

constexpr uint8_t kHyperlinkType = 88;
constexpr uint8_t kTocType = 13;
constexpr int kColorProp = static_cast<int>(TCharProp::Color);
constexpr int kUnderlineProp = static_cast<int>(TCharProp::Underline);
constexpr int kScriptProp = static_cast<int>(TCharProp::Script);

using TVarying = std::array<bool, kCharPropCount>;

bool IsNoteMarkObject(const TField* f) {
  return f && (f->Kind == TRangeKind::NoteReference || f->Kind == TRangeKind::NoteOwnMark);
}
bool IsHyperlinkObject(const TField* f) { return f && f->Kind == TRangeKind::Field && f->Type == kHyperlinkType; }

// Character properties whose value changes from one word of the paragraph to the next. A
// word is a run of non-separator characters or one object character; the format is tracked
// from the engine default as the tags change it.
TVarying VaryingWordProps(const TPar& par) {
  TVarying varying{};
  TCharFormat current;
  SetDefaultCharFormat(current);
  TCharFormat previousWord{};
  bool haveWord = false;
  bool inWord = false;
  // Compares the format at this word's start with that at the previous word's start, then keeps it
  // for the next comparison. With a bold first word and a plain second one, the second start finds
  // bold different and flags it; the first word has nothing to be compared with.
  const auto wordStarts = [&] {
    if (haveWord)
      for (int p = 0; p < kCharPropCount; ++p)
        if (previousWord[p] != current[p]) varying[static_cast<std::size_t>(p)] = true;
    previousWord = current;
    haveWord = true;
  };
  const uint8_t* data = par.Text.Data();
  ForEachTextItem(
      data, par.Text.Size(),
      [&](std::size_t offset, std::size_t units, int32_t) {
        for (std::size_t i = 0; i < units; ++i) {
          // Offsets count bytes and a text unit takes two of them, hence i * 2.
          const bool separator = IsWordSeparator(ReadUnitAt(data, offset + i * 2)) != 0;
          // A tag in the middle of a word changes the current format but is not compared there. It
          // counts as varying only if it still makes a difference when the next word starts.
          if (!separator && !inWord) wordStarts();
          inWord = !separator;
        }
        return true;
      },
      [&](std::size_t, const TTag& tag, int32_t) {
        if (IsPropertyTag(tag.Kind)) {
          // The kind of a property tag doubles as the index of its property in the character
          // format.
          current[tag.Kind] = tag.Value;
        } else if (IsObjectTag(tag.Kind)) {
          // An object is a word of its own: it is compared at once, and text right after it starts
          // another word.
          wordStarts();
          inWord = false;
        }
        return true;
      });
  return varying;
}

// Depths of hyperlinks (outside tables of contents) and note marks at the start of a
// paragraph: objects that began in earlier paragraphs.
struct TMarkDepths {
  int Hyperlinks = 0;
  int NoteMarks = 0;
};

TMarkDepths DepthsAtParagraphStart(TDoc& doc, int32_t par) {
  TMarkDepths d;
  // Nothing can begin before the first paragraph, so the depths are zero.
  if (par == 0) return d;
  const TDocPos at{par, 0};
  for (const auto& f : doc.RangeObjects()) {
    const TDocRange& r = f->Range;
    // Both comparisons are strict. An object that begins exactly at the paragraph start is left
    // out here because CutAtMarkBounds meets its begin tag and would count it a second time.
    if (!(ComparePos(r.Start, at) < 0 && ComparePos(at, r.End) < 0)) continue;
    // Links within a table of contents do not count, so their text takes the style's colour and
    // underline like ordinary text.
    if (IsHyperlinkObject(f.get()) && !FindFieldOfTypeAt(doc, at, kTocType)) ++d.Hyperlinks;
    if (IsNoteMarkObject(f.get())) ++d.NoteMarks;
  }
  return d;
}

// One piece of a paragraph between hyperlink and note-mark bounds, with its depths.
struct TMarkRun {
  int32_t From = 0;
  int32_t To = 0;
  TMarkDepths Depths;
};

// Walks the paragraph's range tags and closes a piece at each bound of a hyperlink or note mark.
// In a paragraph of length 10 with link tags at positions 3 and 7, starting at depth 0, the pieces
// are 0-3 at depth 0, 3-7 at depth 1 and 7-10 at depth 0.
std::vector<TMarkRun> CutAtMarkBounds(TDoc& doc, const TPar& par, TMarkDepths depths, bool inToc) {
  std::vector<TMarkRun> runs;
  TMarkRun run{0, 0, depths};
  const uint8_t* data = par.Text.Data();
  ForEachTextItem(
      data, par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t, const TTag& tag, int32_t pos) {
        if (!IsRangeTag(tag.Kind)) return true;
        const TField* f = doc.RangeObjectOf(tag.Value);
        const bool link = IsHyperlinkObject(f) && !inToc;
        const bool note = IsNoteMarkObject(f);
        if (!link && !note) return true;
        run.To = pos;
        // Two bounds at the same position leave no empty piece between them; only the depths move
        // on.
        if (run.To > run.From) runs.push_back(run);
        const int step = tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin) ? 1 : -1;
        // Stopping at zero matters for an end tag whose beginning was not counted: at -1 the next
        // link would bring the depth to 0 and be taken for plain text.
        if (link) run.Depths.Hyperlinks = std::max(0, run.Depths.Hyperlinks + step);
        if (note) run.Depths.NoteMarks = std::max(0, run.Depths.NoteMarks + step);
        run.From = pos;
        return true;
      });
  run.To = par.Length;
  // An empty paragraph still yields one empty piece, because the caller reads runs.back().
  if (run.To > run.From || runs.empty()) runs.push_back(run);
  return runs;
}

// Resolves the style twice: the full formats give the values to set, while the own formats,
// resolved from undefined, show which properties the style leaves open. Characters are formatted
// piece by piece, then the paragraph properties go to the whole target in one call.
void ApplyStyleWithReset(TDoc& doc, const TFormatTarget& target, int32_t styleIndex, const TCharFormat* charOverride,
                         const TParFormat* parOverride) {
  TCharFormat ownChars, fullChars;
  TParFormat ownPars, fullPars;
  if (const TStyle* style = doc.Styles.At(styleIndex)) {
    ResolveStyleFormats(*style, &ownChars, &ownPars, ResolveFlag::FromUndefined);
    ResolveStyleFormats(*style, &fullChars, &fullPars, 0);
  } else {
    // An index without a style applies the engine defaults, with every character property treated
    // as left open.
    MakeCharFormatUndefined(ownChars);
    fullChars = DefaultCharFormat();
    fullPars = DefaultParFormat();
  }
  // An override may hold undefined fields, which leave the text as it is. The own formats still
  // come from the style, so varying properties are judged by the style and not by the override.
  if (charOverride) fullChars = *charOverride;
  if (parOverride) fullPars = *parOverride;
  SetParFormatField(fullPars, TParProp::Style, styleIndex);
  // A style never moves a paragraph into or out of a table.
  SetParFormatFieldUndefined(fullPars, static_cast<int>(TParProp::TableLevel));
  doc.TypingFormatChanged = false;

  // The depths below are counted from the ranges of the document's objects, so those are brought
  // up to date first.
  UpdateRangeObjects(doc);
  for (const TDocRange& r : TargetParagraphRanges(doc, target)) {
    TMarkDepths depths = DepthsAtParagraphStart(doc, r.Start.Par);
    for (int32_t p = r.Start.Par; p <= r.End.Par && p < doc.ParagraphCount(); ++p) {
      const bool inToc = FindFieldOfTypeAt(doc, TDocPos{p, 0}, kTocType) != nullptr;
      // Measured before the paragraph's first piece is formatted, since formatting changes the
      // very tags this reads.
      const TVarying varying = VaryingWordProps(doc.Paragraph(p));
      const std::vector<TMarkRun> runs = CutAtMarkBounds(doc, doc.Paragraph(p), depths, inToc);
      for (const TMarkRun& run : runs) {
        TCharFormat request = fullChars;
        // If one word of a paragraph is bold and the style leaves bold open, bold varies and the
        // word keeps it. If the whole paragraph is bold, nothing varies and the style's full value
        // replaces it.
        for (int prop = 0; prop < kCharPropCount; ++prop)
          if (varying[static_cast<std::size_t>(prop)] && ownChars[prop] == kUndefined32) request[prop] = kUndefined32;
        if (run.Depths.Hyperlinks > 0) {
          request[kColorProp] = kUndefined32;
          request[kUnderlineProp] = kUndefined32;
        }
        if (run.Depths.NoteMarks > 0) request[kScriptProp] = kUndefined32;
        if (run.To <= run.From) continue;
        TDocRange part;
        MakeRangeInPar(p, run.From, run.To, part);
        FormatFontInRanges(doc, {part}, request, 0);
      }
      depths = runs.back().Depths;
    }
  }
  FormatParagraphs(doc, target, fullPars);
}

// ---- re-applying changed styles after a new style list became current ----

// For every old style: the index of the new style its paragraphs take, or -1 when nothing
// needs doing.
std::vector<int32_t> MapOldStylesToNew(const TStyleList& oldStyles, const TStyleList& newStyles,
                                       const TFormatStyleListInfo& info) {
  std::vector<int32_t> map(static_cast<std::size_t>(oldStyles.Count()), -1);
  for (int32_t i = 0; i < oldStyles.Count(); ++i) {
    const TStyle& old = oldStyles[i];
    // Styles are matched by name, since indexes may shift between the lists.
    int32_t target = newStyles.IndexOfStyleName(old.Name);
    if (target < 0) {
      std::vector<int32_t> chain;
      oldStyles.CollectBasedOnChain(i, chain);
      // A style that is gone hands its paragraphs to the first style of its based-on chain whose
      // name is in the new list, and failing that to style 0.
      for (int32_t base : chain)
        if ((target = newStyles.IndexOfStyleName(oldStyles[base].Name)) >= 0) break;
      if (target < 0) target = 0;
    }
    const bool changed = info.IsChanged(old.Name);
    // An unchanged style still needs work when its index moved: if old style 2 was deleted and
    // style 3 is now style 2, paragraphs with index 3 must be given 2.
    map[static_cast<std::size_t>(i)] = (!changed && target == i) ? -1 : target;
  }
  return map;
}

void ReapplyRun(TDoc& doc, int32_t first, int32_t last, int32_t oldIndex, int32_t newIndex, const TStyleList& oldStyles,
                const TFormatStyleListInfo& info) {
  // Option 2 leaves out runs that already carry the new index, so a changed definition does not
  // reach them.
  if (info.Options & 2) {
    bool allAlready = true;
    for (int32_t p = first; p <= last && allAlready; ++p)
      allAlready = GetParFormatField(doc.Paragraph(p).Format, TParProp::Style) == newIndex;
    if (allAlready) return;
  }
  const TFormatTarget target = TFormatTarget::OfRange(first, 0, last, doc.Paragraph(last).Length);
  const TStyle* newStyle = doc.Styles.At(newIndex);
  const TStyle* oldStyle = oldStyles.At(oldIndex);
  const bool changed = oldStyle && info.IsChanged(oldStyle->Name);
  // The full reset is used when either style is missing, when the definition did not change and
  // the paragraphs merely move to another index, or when option 4 asks for it.
  if (!newStyle || !oldStyle || !changed || (info.Options & 4)) {
    ApplyStyle(doc, target, newIndex, true);
    return;
  }
  // Only what the new definition changed goes to the text, so local formatting survives.
  TCharFormat oldChars, newChars;
  TParFormat oldPars, newPars;
  ResolveStyleFormats(*oldStyle, &oldChars, &oldPars, 0);
  ResolveStyleFormats(*newStyle, &newChars, &newPars, 0);
  // If the old style was 10 point bold and the new one is 12 point bold, bold becomes undefined
  // here and just the size is sent to the text.
  UndefineEqualCharProps(newChars, oldChars);
  UndefineEqualParProps(newPars, oldPars);
  // If the old style had a list, both indents go to the text even where the two definitions agree,
  // because the comparison above has dropped them in that case.
  if (oldStyle->HasListFormat()) {
    TParFormat resolved;
    ResolveStyleFormats(*newStyle, nullptr, &resolved, 0);
    CopyParFormatField(newPars, static_cast<int>(TParProp::FirstIndent), resolved);
    CopyParFormatField(newPars, static_cast<int>(TParProp::LeftIndent), resolved);
  }
  SetParFormatField(newPars, TParProp::Style, newIndex);
  SetParFormatFieldUndefined(newPars, static_cast<int>(TParProp::TableLevel));
  ApplyStyle(doc, target, newIndex, true, &newChars, &newPars);
}

void ReapplyChangedStyles(TDoc& doc, const TStyleList& oldStyles, const TFormatStyleListInfo& info) {
  if (!info.ChangedNames.empty()) {
    const std::vector<int32_t> map = MapOldStylesToNew(oldStyles, doc.Styles, info);
    // Pairs a paragraph's present style index with its target; an index outside the old list gets
    // -1 and is left alone.
    const auto mapOf = [&](int32_t p) {
      const int32_t s = GetParFormatField(doc.Paragraph(p).Format, TParProp::Style);
      return s >= 0 && s < static_cast<int32_t>(map.size()) ? std::pair{s, map[static_cast<std::size_t>(s)]}
                                                            : std::pair{s, -1};
    };
    const int32_t n = doc.ParagraphCount();
    int32_t p = 0;
    // Goes forward once and steps past each run after re-applying it. Reading a paragraph again
    // would take its new index for an old one: with 3 mapped to 2 and 2 mapped to 1, it would end
    // up at 1.
    while (p < n) {
      const auto [oldIndex, newIndex] = mapOf(p);
      int32_t last = p;
      while (last + 1 < n && mapOf(last + 1) == std::pair{oldIndex, newIndex}) ++last;
      if (newIndex >= 0) ReapplyRun(doc, p, last, oldIndex, newIndex, oldStyles, info);
      p = last + 1;
    }
  }
  // Independent of the changes above, option 1 sets a style index on the default target without
  // resetting its formatting.
  if ((info.Options & 1) && info.StyleToApply >= 0) {
    TParFormat request = UndefinedParRequest();
    SetParFormatField(request, TParProp::Style, info.StyleToApply);
    FormatParagraphs(doc, TFormatTarget{}, request);
  }
}

void ApplyStyleHook(TDoc& doc, const TFormatTarget& target, int32_t styleIndex, bool reset) {
  ApplyStyle(doc, target, styleIndex, reset);
}

// Removes from `def` what the base gives anyway.
void KeepDifferencesFromBase(const TDoc& doc, const TStyle& style, TCharFormat& chars, TParFormat& pars) {
  TCharFormat baseChars = DefaultCharFormat();
  TParFormat basePars = DefaultParFormat();
  // A style without a base is compared with the engine defaults instead.
  if (const TStyle* base = doc.Styles.At(style.BasedOn)) ResolveStyleFormats(*base, &baseChars, &basePars, 0);
  UndefineEqualParProps(pars, basePars);
  UndefineEqualCharProps(chars, baseChars);
}

}  // namespace

void ApplyStyle(TDoc& doc, const TFormatTarget& target, int32_t styleIndex, bool reset, const TCharFormat* charOverride,
                const TParFormat* parOverride) {
  if (!reset) {
    TParFormat request = UndefinedParRequest();
    SetParFormatField(request, TParProp::Style, styleIndex);
    FormatParagraphs(doc, target, request);
    return;
  }
  ApplyStyleWithReset(doc, target, styleIndex, charOverride, parOverride);
}

void FormatDocumentStyles(TDoc& doc, const TFormatTarget& target, std::unique_ptr<TFormatStyleListInfo> info) {
  if (!info) return;
  // Read before the info is moved away, as the pointer is null afterwards.
  const int32_t toApply = info->StyleToApply;
  if (info->Styles.Count() > 0) {
    // The sub-operation opens its own nested operation for the paragraph changes it causes.
    Execute(std::make_unique<TFormatStyleListOperation>(doc, std::move(info)));
  }
  // Comes after the list is installed, because the index refers to the new list.
  if (toApply >= 0) ApplyStyle(doc, target, toApply, true);
}

void UpdateStyleFromSelection(TDoc& doc, int32_t styleIndex, bool full) {
  if (doc.ParagraphCount() == 0) return;
  const TPar& caretPar = doc.Paragraph(std::clamp(doc.Caret.Par, 0, doc.ParagraphCount() - 1));
  if (styleIndex < 0) styleIndex = GetParFormatField(caretPar.Format, TParProp::Style);
  const TStyle* style = doc.Styles.At(styleIndex);
  if (!style) return;
  TParFormat pars = caretPar.Format;
  TCharFormat chars = TypingFormatAt(doc);
  KeepDifferencesFromBase(doc, *style, chars, pars);
  // Set after the comparison with the base so that it stays in the definition even if the base has
  // the same level. A heading with style id 1 gets outline level 0.
  if (style->IsHeading()) SetParFormatField(pars, TParProp::OutlineLevel, style->StyleId - 1);
  // The field keeps the value the style's own definition has, not the index copied from the caret
  // paragraph.
  SetParFormatField(pars, TParProp::Style, GetParFormatField(style->ParFormat, TParProp::Style));
  if (GetParFormatField(caretPar.Format, TParProp::List) > 0) {
    // A list item keeps its list and level in the definition; open indents take the base's.
    TParFormat basePars = DefaultParFormat();
    if (const TStyle* base = doc.Styles.At(style->BasedOn)) ResolveStyleFormats(*base, nullptr, &basePars, 0);
    if (IsParFormatFieldUndefined(pars, static_cast<int>(TParProp::ListLevel)))
      SetParFormatField(pars, TParProp::ListLevel, 0);
    for (int prop : {static_cast<int>(TParProp::FirstIndent), static_cast<int>(TParProp::LeftIndent)})
      if (IsParFormatFieldUndefined(pars, prop)) CopyParFormatField(pars, prop, basePars);
  }
  // Table level, collapsed state and language come from the spot where the caret stands, so they
  // stay out of the definition.
  SetParFormatFieldUndefined(pars, static_cast<int>(TParProp::TableLevel));
  SetParFormatFieldUndefined(pars, static_cast<int>(TParProp::Collapsed));
  chars[TCharProp::Language] = kUndefined32;

  auto info = std::make_unique<TFormatStyleListInfo>(&doc);
  // The edit goes into the info's list; the document's own list changes when the operation runs.
  TStyle& working = info->Styles[styleIndex];
  working.ParFormat = pars;
  working.CharFormat = chars;
  info->AddChangedStyle(styleIndex);
  // ReapplyRun reads these: 4 takes the full reset, 2 returns early for runs that already have the
  // style's index.
  info->Options = full ? 4 : 2;
  FormatDocumentStyles(doc, TFormatTarget{}, std::move(info));
}

void RegisterStyleOperations() {
  SetStyleApplier(ApplyStyleHook);
  SetStyleReapplier(ReapplyChangedStyles);
  RegisterOperation<TApplyStyleArgs>(OpCode::ApplyStyle, [](TDoc& doc, const TApplyStyleArgs& a) {
    ApplyStyle(doc, TFormatTarget{}, a.StyleIndex, a.Reset);
  });
  RegisterOperation<TFormatDocumentStylesArgs>(
      OpCode::FormatDocumentStyles,
      [](TDoc& doc, const TFormatDocumentStylesArgs& a) { FormatDocumentStyles(doc, TFormatTarget{}, std::move(a.Info)); },
      [](const TFormatDocumentStylesArgs& a) -> uint8_t { return a.StyleListGiven() ? 8 : 7; });
  RegisterOperation<TUpdateStyleArgs>(OpCode::UpdateStyleFromSelection, [](TDoc& doc, const TUpdateStyleArgs& a) {
    UpdateStyleFromSelection(doc, a.StyleIndex, true);
  });
}

int32_t StyleIndexOfId(const TStyleList& styles, int32_t id) {
  const int32_t byId = styles.IndexOfStyleId(id);
  // An id outside the name table has no standard name to try, so the result of the id search
  // stands, -1 included.
  if (byId >= 0 || id < 0 || id >= static_cast<int32_t>(StyleIdNames.size())) return byId;
  return styles.IndexOfName(platform::Utf8ToUtf16(std::string(StyleIdNames[static_cast<std::size_t>(id)])));
}

// A list an imported style names belongs to the other document, so the reference goes.
void ImportStylesById(TDoc& doc, const TDoc& source, const std::vector<int32_t>& ids, bool replace) {
  auto info = std::make_unique<TFormatStyleListInfo>(&doc);
  TImportStylesInfo import;
  import.Options = kImportReplaceSameName;
  import.Source = &source.Styles;
  for (int32_t id : ids) {
    const int32_t from = StyleIndexOfId(source.Styles, id);
    // Skips ids the source lacks and, unless replacing, those the document already has by id or
    // standard name.
    if (from < 0 || (!replace && StyleIndexOfId(doc.Styles, id) >= 0)) continue;
    import.Queue.push_back(from);
  }
  // With nothing to import no operation is executed, so nothing is recorded.
  if (import.Queue.empty()) return;
  // The sink enters the changed styles in the info; without any changed names ReapplyChangedStyles
  // would leave the paragraphs as they are.
  TStyleStepSink sink(*info);
  if (!info->Styles.ImportStyles(import, &sink, false)) return;
  for (int32_t index : import.Result) {
    TStyle& style = info->Styles[index];
    const int32_t list = GetParFormatField(style.ParFormat, TParProp::List);
    if (list != kUndefined32 && list != 0) SetParFormatField(style.ParFormat, TParProp::List, kUndefined32);
  }
  Execute(std::make_unique<TFormatStyleListOperation>(doc, std::move(info)));
}

}  // namespace qlx
