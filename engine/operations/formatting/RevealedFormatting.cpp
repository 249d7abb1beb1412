#include "engine/operations/formatting/RevealedFormatting.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/formats/Style.h"
#include "engine/model/paragraphs/ParChangeLog.h"
#include "engine/operations/formatting/CharFormatRuns.h"
#include "engine/operations/formatting/RevealState.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/forms/MessageDialogs.h"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace qlx {

namespace {

constexpr uint8_t kIndexingFormatting = 88;  // mode flag held while the index is built

bool SameStory(const TDoc& doc, int32_t a, int32_t b) { return doc.GetStoryOfParagraph(a) == doc.GetStoryOfParagraph(b); }

class TRevealBuilder {
 public:
  TRevealBuilder(TDoc& doc, TRevealedFormatting& out, bool relative, bool runFormat, bool hasSelection)
      : Doc(doc), Out(out), Relative(relative), RunFormat(runFormat), HasSelection(hasSelection) {}

  void IndexPart(int32_t par, int32_t from, int32_t to) {
    if (IsRowEndParagraph(Doc, par)) {
      ExtendOverRowEnd(par);
      return;
    }
    if (IsTableParagraph(Doc, par) && IsMergedCellContinuation(Doc, par)) return;
    const TPar& p = Doc.Paragraph(par);
    const int32_t style = GetParFormatField(p.Format, TParProp::Style);
    IndexParagraphFormat(par, from, to, style);
    IndexCharacters(par, from, to, style);
  }

  // The entries of a stretch of whole paragraphs worked out before, their ranges counted from
  // the stretch's first paragraph, joined to the entries as the walk over each of its
  // paragraphs would have joined them.
  void AppendStretch(const std::array<std::vector<TRevealedEntry>, 3>& stretch, int32_t first) {
    if (IsRowEndParagraph(Doc, first)) ExtendOverRowEnd(first);
    for (std::size_t index = 0; index < stretch.size(); ++index)
      for (const TRevealedEntry& e : stretch[index]) {
        std::vector<TRevealedEntry>& list = Out.Index[index];
        auto [at, added] = Entries[index].try_emplace(TEntryKey{e.Property, e.Value, e.Second, e.Style}, list.size());
        if (added) {
          list.push_back(TRevealedEntry{e.Property, e.Value, e.Second, e.Style, {}});
          list.back().Ranges.SetCount(0);
        }
        TCompoundFragment& ranges = list[at->second].Ranges;
        const int32_t count = e.Ranges.GetCount();
        if (count == 0) continue;
        int32_t i = 0;
        // Within the stretch its ranges were joined already; only the first may continue
        // what came before it.
        TDocRange run = e.Ranges.GetRange(0);
        run.Start.Par += first;
        run.End.Par += first;
        if (ranges.GetCount() > 0 && Continues(ranges.LastRange(), run)) {
          TDocRange& last = ranges.LastRange();
          if (ComparePos(run.End, last.End) > 0) last.End = run.End;
          i = 1;
        }
        int32_t to = ranges.GetCount();
        ranges.SetCount(to + count - i);
        for (; i < count; ++i, ++to) {
          TDocRange& copy = ranges.GetRange(to);
          copy = e.Ranges.GetRange(i);
          copy.Start.Par += first;
          copy.End.Par += first;
        }
      }
  }

 private:
  // Entries are found by their key rather than by walking the list: a long text has
  // thousands of runs, each entering every property it sets.
  struct TEntryKey {
    int32_t Property, Value, Second, Style;
    bool operator==(const TEntryKey&) const = default;
  };
  struct TEntryKeyHash {
    std::size_t operator()(const TEntryKey& k) const {
      const uint64_t a = (static_cast<uint64_t>(static_cast<uint32_t>(k.Property)) << 32) | static_cast<uint32_t>(k.Value);
      const uint64_t b = (static_cast<uint64_t>(static_cast<uint32_t>(k.Second)) << 32) | static_cast<uint32_t>(k.Style);
      return std::hash<uint64_t>()(a * 0x9E3779B97F4A7C15ull ^ b);
    }
  };

  void Enter(int index, int32_t property, int32_t value, int32_t second, int32_t style, int32_t par, int32_t from,
             int32_t to) {
    std::vector<TRevealedEntry>& list = Out.Index[static_cast<std::size_t>(index)];
    const TEntryKey key{property, value, second, Relative ? style : -1};
    auto [at, added] = Entries[static_cast<std::size_t>(index)].try_emplace(key, list.size());
    if (added) {
      list.push_back(TRevealedEntry{property, value, second, key.Style, {}});
      list.back().Ranges.SetCount(0);
    }
    TRevealedEntry* entry = &list[at->second];
    const TDocRange run{TDocPos{par, from}, TDocPos{par, to}};
    if (entry->Ranges.GetCount() > 0 && Continues(entry->Ranges.LastRange(), run)) {
      TDocRange& last = entry->Ranges.LastRange();
      if (ComparePos(run.End, last.End) > 0) last.End = run.End;
      return;
    }
    entry->Ranges.AppendRange(run);
  }

  // The style's own formats, resolved once per style for the whole walk; null for no style.
  const TParFormat* StyleParFormat(int32_t style) {
    const TStyle* s = Doc.Styles.At(style);
    if (s == nullptr) return nullptr;
    auto [at, added] = StylePars.try_emplace(style);
    if (added) ResolveStyleFormats(*s, nullptr, &at->second, 0);
    return &at->second;
  }
  const TCharFormat* StyleCharFormat(int32_t style) {
    const TStyle* s = Doc.Styles.At(style);
    if (s == nullptr) return nullptr;
    auto [at, added] = StyleChars.try_emplace(style);
    if (added) ResolveStyleFormats(*s, &at->second, nullptr, 0);
    return &at->second;
  }

  bool Continues(const TDocRange& last, const TDocRange& run) const {
    if (!SameStory(Doc, last.End.Par, run.Start.Par)) return false;
    if (last.End.Par == run.Start.Par) return last.End.Offset >= run.Start.Offset;
    if (run.Start.Offset != 0) return false;
    const int32_t before = run.Start.Par - 1;
    if (last.End.Par == before && last.End.Offset >= Doc.Paragraph(before).Length) return true;
    // Across a row end: the last range reached the paragraph before it.
    return before >= 1 && IsRowEndParagraph(Doc, before) && last.End.Par >= before - 1 &&
           last.End.Offset >= Doc.Paragraph(last.End.Par).Length;
  }

  void ExtendOverRowEnd(int32_t par) {
    if (par == 0) return;
    const int32_t before = par - 1;
    const int32_t beforeEnd = Doc.Paragraph(before).Length;
    for (int index : {RevealIndex::Chars, RevealIndex::Paragraphs})
      for (TRevealedEntry& e : Out.Index[static_cast<std::size_t>(index)])
        if (e.Ranges.GetCount() > 0 && e.Ranges.LastRange().End.Par == before && e.Ranges.LastRange().End.Offset == beforeEnd)
          e.Ranges.LastRange().End = TDocPos{par, 1};
  }

  void IndexParagraphFormat(int32_t par, int32_t from, int32_t to, int32_t style) {
    TParFormat f = Doc.Paragraph(par).Format;
    if (Relative)
      if (const TParFormat* resolved = StyleParFormat(style)) UndefineEqualParProps(f, *resolved);
    const int32_t end = std::max(to, from);
    const int32_t left = GetParFormatField(f, TParProp::LeftIndent);
    if (left != kUndefined32) Enter(RevealIndex::Paragraphs, 1, left, GetParFormatField(f, TParProp::FirstIndent), style, par, from, end);
    const int32_t spacing = GetParFormatField(f, TParProp::LineSpacing);
    if (spacing != kUndefined32)
      Enter(RevealIndex::Paragraphs, 2, spacing, GetParFormatField(f, TParProp::LineSpacingMultiple), style, par, from, end);
    for (int n = 4; n < kParPropCount; ++n) {
      if (n >= 18 && n <= 21) continue;
      const int32_t v = GetParFormatField(f, n);
      if (v != kUndefined32) Enter(RevealIndex::Paragraphs, n, v, 0, style, par, from, end);
    }
  }

  void IndexCharacters(int32_t par, int32_t from, int32_t to, int32_t style) {
    const TPar& p = Doc.Paragraph(par);
    const TCharFormat* styleChars = Relative ? StyleCharFormat(style) : nullptr;
    auto enterRun = [&](int32_t a, int32_t b, const TCharFormat& format) {
      for (int n = 0; n < kCharPropCount; ++n) {
        if (n == static_cast<int>(TCharProp::CharStyle) || format[n] == kUndefined32) continue;
        if (styleChars != nullptr && (*styleChars)[n] == format[n]) continue;
        Enter(RevealIndex::Chars, n, format[n], 0, style, par, a, b);
      }
    };
    if (from == to && !HasSelection && !RunFormat) {
      enterRun(from, to, TypingFormatAt(Doc));
    } else if (from == to) {
      enterRun(from, to, p.CharFormatAt(from));
    } else {
      ForEachFormatRun(p, from, to, enterRun);
    }
    const String plain = p.PlainText();
    for (int32_t i = from; i < to && i < static_cast<int32_t>(plain.size()); ++i) {
      const char16_t c = plain[static_cast<std::size_t>(i)];
      int32_t code = -1;
      switch (c) {
        case SpecialChar::SectionBreak: case SpecialChar::ColumnBreak: case SpecialChar::LineBreak:
        case SpecialChar::PageBreak: case SpecialChar::Tab: case SpecialChar::NonBreakingSpace:
        case SpecialChar::NonBreakingHyphen: case SpecialChar::OptionalHyphen: case 0x2002: case 0x2003: case 0x2005:
        case 0x2013: case 0x2014:
          code = c;
          break;
        case SpecialChar::InlineObject:
          code = 10;
          break;
        default:
          break;
      }
      if (code >= 0) Enter(RevealIndex::Specials, code, code, 0, style, par, i, i + 1);
    }
  }

  TDoc& Doc;
  TRevealedFormatting& Out;
  std::array<std::unordered_map<TEntryKey, std::size_t, TEntryKeyHash>, 3> Entries;
  std::unordered_map<int32_t, TParFormat> StylePars;
  std::unordered_map<int32_t, TCharFormat> StyleChars;
  bool Relative;
  bool RunFormat;
  bool HasSelection;
};

}  // namespace

// The analysis of a long text is kept per stretch of whole paragraphs, so that after an edit
// only the stretch with the edited paragraph is read again and the others are joined as they
// were. A stretch ends before a paragraph whose address falls on one in 128 values (so an
// inserted or removed paragraph moves no other stretch's ends) or after 1024 paragraphs, never
// inside a table row. It is trusted while it holds the same paragraphs, none of which was
// noted as changed, with the same formats and lengths and, for its rows, the same merged cells.
constexpr int32_t kRevealStretchLimit = 1024;

struct TRevealStretchPar {
  const TPar* Par;
  TParFormat Format;
  int32_t Length;
};

struct TRevealStretch {
  std::vector<TRevealStretchPar> Pars;
  std::vector<int32_t> RowEnds;   // its row-end paragraphs, counted from its first
  std::vector<bool> MergedCells;  // the continuation flag of every cell of its rows, in order
  std::array<std::vector<TRevealedEntry>, 3> Index;
  uint64_t Pass = 0;
};

struct TStyleFormats {
  int32_t BasedOn;
  TCharFormat Chars;
  TParFormat Pars;
  bool operator==(const TStyleFormats& other) const {
    return BasedOn == other.BasedOn && Chars.Props == other.Chars.Props && Pars.Bytes == other.Pars.Bytes;
  }
};

namespace {

bool InsideTableRow(const TDoc& doc, int32_t par) {
  return IsTableParagraph(doc, par) && !IsRowEndParagraph(doc, par);
}

bool StartsRevealStretch(const TDoc& doc, int32_t par) {
  const uint64_t spread = (reinterpret_cast<uintptr_t>(&doc.Paragraph(par)) >> 4) * 0x9E3779B97F4A7C15ull;
  return (spread >> 57) == 0 && !InsideTableRow(doc, par - 1);
}

std::vector<bool> MergedCellsOfRows(const TDoc& doc, int32_t first, const std::vector<int32_t>& rowEnds) {
  std::vector<bool> cells;
  for (int32_t rowEnd : rowEnds)
    if (const TTableRow* row = RowOfRowEndParagraph(doc, first + rowEnd))
      for (int32_t c = 0; c < row->Format.Count(); ++c) cells.push_back(row->Format.Cell(c).IsContinuation());
  return cells;
}

bool StretchHolds(const TRevealStretch& stretch, const TDoc& doc, int32_t first, int32_t count) {
  if (static_cast<int32_t>(stretch.Pars.size()) != count) return false;
  for (int32_t i = 0; i < count; ++i) {
    const TRevealStretchPar& kept = stretch.Pars[static_cast<std::size_t>(i)];
    const TPar& par = doc.Paragraph(first + i);
    if (kept.Par != &par || kept.Length != par.Length || kept.Format.Bytes != par.Format.Bytes) return false;
  }
  // The same texts end the same rows; their cells may have been merged or split meanwhile.
  return stretch.RowEnds.empty() || stretch.MergedCells == MergedCellsOfRows(doc, first, stretch.RowEnds);
}

std::vector<TStyleFormats> StyleFormatsOf(const TDoc& doc) {
  std::vector<TStyleFormats> styles;
  for (int32_t i = 0; i < doc.Styles.Count(); ++i)
    styles.push_back({doc.Styles[i].BasedOn, doc.Styles[i].CharFormat, doc.Styles[i].ParFormat});
  return styles;
}

}  // namespace

class TRevealedFormattingCache {
 public:
  // Forgets the stretches with paragraphs noted as changed since the last analysis, and the
  // stretches relative to styles when a style's formats changed.
  void Refresh(const TDoc& doc) {
    Changed.clear();
    // More changes than the log keeps (a document read, a replace-all): everything is read again.
    if (!Changes.TakeChanged(Changed)) {
      for (auto& map : Stretches) map.clear();
    } else if (!Changed.empty()) {
      std::sort(Changed.begin(), Changed.end());
      Changed.erase(std::unique(Changed.begin(), Changed.end()), Changed.end());
      for (auto& map : Stretches)
        for (auto it = map.begin(); it != map.end();)
          it = HoldsChanged(it->second) ? map.erase(it) : std::next(it);
    }
    std::vector<TStyleFormats> styles = StyleFormatsOf(doc);
    if (styles != Styles) {
      Stretches[1].clear();
      Styles = std::move(styles);
    }
  }

  std::array<std::unordered_map<const TPar*, TRevealStretch>, 2> Stretches;  // absolute, relative to styles
  uint64_t Pass = 0;
  // How many entries the last analysis of each kind found: the next one makes room for them at
  // once, since growing the lists copies every fragment in them.
  std::array<std::array<std::size_t, 3>, 2> EntryCounts{};

 private:
  bool HoldsChanged(const TRevealStretch& stretch) const {
    for (const TRevealStretchPar& par : stretch.Pars)
      if (std::binary_search(Changed.begin(), Changed.end(), par.Par)) return true;
    return false;
  }

  TParChangeReader Changes;
  std::vector<const TPar*> Changed;
  std::vector<TStyleFormats> Styles;
};

namespace {

// The entries of paragraphs [first, first + count), whole, with their ranges counted from first.
void AnalyzeStretch(TDoc& doc, int32_t first, int32_t count, bool relative, TRevealStretch& stretch) {
  TRevealedFormatting local;
  TRevealBuilder builder(doc, local, relative, false, true);
  stretch.Pars.clear();
  stretch.Pars.reserve(static_cast<std::size_t>(count));
  stretch.RowEnds.clear();
  for (int32_t p = first; p < first + count; ++p) {
    const TPar& par = doc.Paragraph(p);
    builder.IndexPart(p, 0, par.Length);
    stretch.Pars.push_back({&par, par.Format, par.Length});
    if (IsRowEndParagraph(doc, p)) stretch.RowEnds.push_back(p - first);
  }
  for (auto& entries : local.Index)
    for (TRevealedEntry& e : entries)
      for (int32_t i = 0; i < e.Ranges.GetCount(); ++i) {
        e.Ranges.GetRange(i).Start.Par -= first;
        e.Ranges.GetRange(i).End.Par -= first;
      }
  stretch.Index = std::move(local.Index);
  stretch.MergedCells = MergedCellsOfRows(doc, first, stretch.RowEnds);
}

// Paragraphs [first, end), whole, through the kept stretches.
void IndexWholeParagraphs(TDoc& doc, TRevealBuilder& builder, TRevealedFormattingCache& cache, bool relative,
                          int32_t first, int32_t end) {
  auto& stretches = cache.Stretches[relative ? 1 : 0];
  for (int32_t p = first; p < end;) {
    int32_t next = p + 1;
    while (next < end && !StartsRevealStretch(doc, next) &&
           (next - p < kRevealStretchLimit || InsideTableRow(doc, next - 1)))
      ++next;
    // A stretch that ends inside a row is not kept: its rows' merged cells are not all in it.
    if (InsideTableRow(doc, next - 1)) {
      for (int32_t q = p; q < next; ++q) builder.IndexPart(q, 0, doc.Paragraph(q).Length);
    } else {
      TRevealStretch& stretch = stretches[&doc.Paragraph(p)];
      if (!StretchHolds(stretch, doc, p, next - p)) AnalyzeStretch(doc, p, next - p, relative, stretch);
      stretch.Pass = cache.Pass;
      builder.AppendStretch(stretch.Index, p);
    }
    p = next;
  }
}

// The ranges of a that also lie in b (both in document order, normalised).
TCompoundFragment IntersectFragments(const TCompoundFragment& a, const TCompoundFragment& b) {
  TCompoundFragment out;
  out.SetCount(0);
  for (int32_t i = 0; i < a.GetCount(); ++i)
    for (int32_t j = 0; j < b.GetCount(); ++j) {
      const TDocRange& x = a.GetRange(i);
      const TDocRange& y = b.GetRange(j);
      const TDocPos start = ComparePos(x.Start, y.Start) > 0 ? x.Start : y.Start;
      const TDocPos end = ComparePos(x.End, y.End) < 0 ? x.End : y.End;
      if (ComparePos(start, end) < 0) out.AppendRange(TDocRange{start, end});
    }
  return out;
}

// Range ends at offset 0 go back to the previous paragraph's end; starts after a final mark
// go to the next paragraph; empty ranges go.
void CleanSimilarResult(TDoc& doc, TCompoundFragment& f) {
  TCompoundFragment out;
  out.SetCount(0);
  for (int32_t i = 0; i < f.GetCount(); ++i) {
    TDocRange r = f.GetRange(i);
    if (r.End.Offset == 0 && r.End.Par > r.Start.Par) r.End = TDocPos{r.End.Par - 1, doc.Paragraph(r.End.Par - 1).Length};
    if (r.Start.Offset >= doc.Paragraph(r.Start.Par).Length && r.Start.Par + 1 < doc.ParagraphCount())
      r.Start = TDocPos{r.Start.Par + 1, 0};
    if (ComparePos(r.Start, r.End) < 0) out.AppendRange(r);
  }
  f = out;
}

}  // namespace

const TRevealedEntry* TRevealedFormatting::Find(int index, int32_t property, int32_t value) const {
  for (const TRevealedEntry& e : Index[static_cast<std::size_t>(index)])
    if (e.Property == property && e.Value == value) return &e;
  return nullptr;
}

TRevealedFormatting CollectRevealedFormatting(TDoc& doc, const TCompoundFragment& fragment, bool relativeToStyle,
                                              bool runFormat) {
  TRevealedFormatting out;
  doc.PushModeFlagOn(kIndexingFormatting);
  TDocRange bounds{};
  if (fragment.GetCount() > 0) fragment.GetBoundingRange(bounds);
  TRevealBuilder builder(doc, out, relativeToStyle, runFormat, !IsRangeEmpty(bounds));
  TRevealState& state = RevealStateOf(doc);
  if (!state.Analysis) state.Analysis = std::make_shared<TRevealedFormattingCache>();
  TRevealedFormattingCache& cache = *state.Analysis;
  cache.Refresh(doc);
  ++cache.Pass;
  std::array<std::size_t, 3>& entryCounts = cache.EntryCounts[relativeToStyle ? 1 : 0];
  for (std::size_t index = 0; index < out.Index.size(); ++index) out.Index[index].reserve(entryCounts[index] + 16);
  for (int32_t i = 0; i < fragment.GetCount(); ++i) {
    const TDocRange& r = fragment.GetRange(i);
    for (int32_t p = std::max(0, r.Start.Par); p <= r.End.Par && p < doc.ParagraphCount(); ++p) {
      const int32_t length = doc.Paragraph(p).Length;
      const int32_t from = std::min(p == r.Start.Par ? r.Start.Offset : 0, length);
      const int32_t to = std::min(p == r.End.Par ? r.End.Offset : length, length);
      if (from == 0 && to == length && length > 0) {
        // The whole paragraphs from here on, as far as the range goes.
        int32_t last = std::min(r.End.Par, doc.ParagraphCount() - 1);
        if (last > p && last == r.End.Par && r.End.Offset < doc.Paragraph(last).Length) --last;
        IndexWholeParagraphs(doc, builder, cache, relativeToStyle, p, last + 1);
        p = last;
        continue;
      }
      builder.IndexPart(p, from, to);
    }
  }
  for (std::size_t index = 0; index < out.Index.size(); ++index) entryCounts[index] = out.Index[index].size();
  // What this analysis did not use is dropped: it keeps the stretches of the scope last shown.
  auto& stretches = cache.Stretches[relativeToStyle ? 1 : 0];
  for (auto it = stretches.begin(); it != stretches.end();)
    it = it->second.Pass != cache.Pass ? stretches.erase(it) : std::next(it);
  doc.PopModeFlag();
  // The tables, objects and shapes of the fragment, and references to missing bookmarks.
  std::set<int32_t> tableStarts;
  std::unordered_set<TObjHandle> objectsSeen;
  for (int32_t i = 0; i < fragment.GetCount(); ++i) {
    const TDocRange& r = fragment.GetRange(i);
    int32_t tableEnd = -1;  // the last paragraph of the table met last
    for (int32_t p = r.Start.Par; p <= r.End.Par && p < doc.ParagraphCount(); ++p) {
      if (p > tableEnd && IsTableParagraph(doc, p)) {
        const TDocRange t = TableRangeOfParagraph(doc, p);
        tableEnd = t.End.Par;
        if (tableStarts.insert(t.Start.Par).second) out.Tables.push_back(t);
      }
      for (TObjHandle s : doc.Paragraph(p).AnchoredShapes)
        if (std::find(out.Shapes.begin(), out.Shapes.end(), s) == out.Shapes.end()) out.Shapes.push_back(s);
    }
    std::vector<TField*> objects;
    CollectFieldsInRange(doc, nullptr, r, objects, 255, -1);
    for (TField* f : objects) {
      const TObjHandle h = doc.HandleOf(f);
      if (!objectsSeen.insert(h).second) continue;
      out.RangeObjects.push_back(h);
      if (f->Kind != TRangeKind::Field) continue;
      String bookmark;
      if (f->Type == 37 || f->Type == 72) {
        // The bookmark name is the first word after the keyword.
        const std::size_t space = f->Code.find(u' ');
        if (space != String::npos) {
          String rest = f->Code.substr(space + 1);
          while (!rest.empty() && rest.front() == u' ') rest.erase(rest.begin());
          bookmark = rest.substr(0, rest.find(u' '));
        }
      } else if (f->Type == 88) {
        const THyperlink link = ParseHyperlinkFieldCode(f->Code);
        if (link.Target.empty()) bookmark = link.Bookmark;
      }
      if (!bookmark.empty() && FindBookmarkByName(doc, bookmark) == nullptr) out.BrokenReferences.push_back(h);
    }
  }
  return out;
}

int32_t FindSimilarFormatting(TDoc& doc, bool font, bool paragraph) {
  // The whole main text and the notes.
  const int32_t last = doc.GetStoryEnd(TStory::Endnotes) >= doc.GetStoryStart(TStory::Main)
                           ? std::max(doc.GetStoryEnd(TStory::Main), doc.GetStoryEnd(TStory::Endnotes))
                           : doc.GetStoryEnd(TStory::Main);
  TCompoundFragment all;
  all.SetSingleRange(0, 0, last, doc.Paragraph(last).Length);
  const TRevealedFormatting index = CollectRevealedFormatting(doc, all, false, true);
  TDocRange bounds{};
  const bool hasSelection = doc.Selection().GetCount() > 0 && (doc.Selection().GetBoundingRange(bounds), !IsRangeEmpty(bounds));
  std::vector<TDocRange> selected;
  if (hasSelection)
    for (int32_t i = 0; i < doc.Selection().GetCount(); ++i) selected.push_back(doc.Selection().GetRange(i));
  bool started = false, failed = false;
  TCompoundFragment result;
  auto narrow = [&](const TRevealedEntry* entry) {
    if (failed) return;
    if (entry == nullptr) {
      failed = true;
      return;
    }
    result = started ? IntersectFragments(result, entry->Ranges) : entry->Ranges;
    started = true;
    if (result.GetCount() == 0) failed = true;
  };
  if (font) {
    const TCharFormat common = hasSelection ? CommonCharFormat(doc, selected).value_or(TCharFormat{}) : TypingFormatAt(doc);
    for (int n = 21; n >= 0; --n) {
      if (n == static_cast<int>(TCharProp::CharStyle) || common[n] == kUndefined32) continue;
      narrow(index.Find(RevealIndex::Chars, n, common[n]));
    }
  }
  if (paragraph && !failed) {
    TParFormat common = doc.Paragraph(hasSelection ? bounds.Start.Par : doc.Caret.Par).Format;
    if (hasSelection)
      for (int32_t p = bounds.Start.Par + 1; p <= bounds.End.Par; ++p) UndefineDifferingParProps(common, doc.Paragraph(p).Format);
    for (int n = 23; n >= 1; --n) {
      if (n == 3 || n == 15 || (n >= 18 && n <= 21)) continue;
      const int32_t v = GetParFormatField(common, n);
      if (v == kUndefined32) continue;
      if (n == 1 || n == 2) {
        const int32_t second = GetParFormatField(common, n == 1 ? TParProp::FirstIndent : TParProp::LineSpacingMultiple);
        const TRevealedEntry* match = nullptr;
        for (const TRevealedEntry& e : index.Index[RevealIndex::Paragraphs])
          if (e.Property == n && e.Value == v && e.Second == second) match = &e;
        narrow(match);
        continue;
      }
      if (n == 0) continue;
      narrow(index.Find(RevealIndex::Paragraphs, n, v));
    }
  }
  if (started && !failed) CleanSimilarResult(doc, result);
  TCompoundFragment comparison;
  if (hasSelection) comparison = doc.Selection();
  else if (!font && paragraph) comparison.SetSingleRange(doc.Caret.Par, 0, doc.Caret.Par, doc.Paragraph(doc.Caret.Par).Length);
  else comparison.SetSingleRange(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
  if (!started || failed || result.GetCount() == 0 || result.Equals(comparison)) {
    ShowInformation("The document contains no fragments formatted similarly to the current selection.");
    return 0;
  }
  doc.Selection() = result;
  doc.Caret = result.GetRange(0).Start;
  NotifySelectionChanged(doc);
  ShowInformationFmtInt("%d similarly formatted fragment(s) found.", result.GetCount());
  return result.GetCount();
}

TDocRange FindStartPosition(TDoc& doc) { return SelectionStateOf(doc).FindStart; }

void ResetFindStartPosition(TDoc& doc) {
  SelectionStateOf(doc).FindStart = TDocRange{{kUndefined32, 0}, {kUndefined32, 0}};
}

void RememberFindStartPosition(TDoc& doc) {
  TDocRange& start = SelectionStateOf(doc).FindStart;
  if (start.Start.Par == kUndefined32) start = TDocRange{doc.Caret, doc.Caret};
}

}  // namespace qlx
