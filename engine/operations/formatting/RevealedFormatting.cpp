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
#include <cassert>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>

namespace qlx {

namespace {

constexpr uint8_t kIndexingFormatting = 88;  // mode flag held while the index is built

bool SameStory(const TDoc& doc, int32_t a, int32_t b) { return doc.GetStoryOfParagraph(a) == doc.GetStoryOfParagraph(b); }

}  // namespace

// Entries are found by their key rather than by walking the list: a long text has thousands
// of runs, each entering every property it sets.
struct TRevealEntryKey {
  int32_t Property, Value, Second, Style;
  bool operator==(const TRevealEntryKey&) const = default;
};
struct TRevealEntryKeyHash {
  std::size_t operator()(const TRevealEntryKey& k) const {
    const uint64_t a = (static_cast<uint64_t>(static_cast<uint32_t>(k.Property)) << 32) | static_cast<uint32_t>(k.Value);
    const uint64_t b = (static_cast<uint64_t>(static_cast<uint32_t>(k.Second)) << 32) | static_cast<uint32_t>(k.Style);
    return std::hash<uint64_t>()(a * 0x9E3779B97F4A7C15ull ^ b);
  }
};
using TRevealEntryMap = std::unordered_map<TRevealEntryKey, std::size_t, TRevealEntryKeyHash>;

namespace {

// Whether run, the first range of a stretch or a paragraph, joins last, the range before it of
// the same entry: it goes on where last ends, in the same story, also across a row end.
bool RevealRangeContinues(const TDoc& doc, const TDocRange& last, const TDocRange& run) {
  if (!SameStory(doc, last.End.Par, run.Start.Par)) return false;
  if (last.End.Par == run.Start.Par) return last.End.Offset >= run.Start.Offset;
  if (run.Start.Offset != 0) return false;
  const int32_t before = run.Start.Par - 1;
  if (last.End.Par == before && last.End.Offset >= doc.Paragraph(before).Length) return true;
  // Across a row end: the last range reached the paragraph before it.
  return before >= 1 && IsRowEndParagraph(doc, before) && last.End.Par >= before - 1 &&
         last.End.Offset >= doc.Paragraph(last.End.Par).Length;
}

class TRevealBuilder {
 public:
  TRevealBuilder(TDoc& doc, TRevealedFormatting& out, bool relative, bool runFormat, bool hasSelection)
      : Doc(doc), Out(out), Relative(relative), RunFormat(runFormat), HasSelection(hasSelection) {}

  // The entries' positions in the lists by key, for keeping with the lists.
  std::array<TRevealEntryMap, 3> TakeEntryPositions() { return std::move(Entries); }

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
        auto [at, added] = Entries[index].try_emplace(TRevealEntryKey{e.Property, e.Value, e.Second, e.Style}, list.size());
        if (added) {
          list.push_back(TRevealedEntry{e.Property, e.Value, e.Second, e.Style, {}, -1});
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
  void Enter(int index, int32_t property, int32_t value, int32_t second, int32_t style, int32_t par, int32_t from,
             int32_t to) {
    std::vector<TRevealedEntry>& list = Out.Index[static_cast<std::size_t>(index)];
    const TRevealEntryKey key{property, value, second, Relative ? style : -1};
    auto [at, added] = Entries[static_cast<std::size_t>(index)].try_emplace(key, list.size());
    if (added) {
      list.push_back(TRevealedEntry{property, value, second, key.Style, {}, -1});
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

  bool Continues(const TDocRange& last, const TDocRange& run) const { return RevealRangeContinues(Doc, last, run); }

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
  std::array<TRevealEntryMap, 3> Entries;
  std::unordered_map<int32_t, TParFormat> StylePars;
  std::unordered_map<int32_t, TCharFormat> StyleChars;
  bool Relative;
  bool RunFormat;
  bool HasSelection;
};

}  // namespace

// The analysis of a long text is kept per stretch of whole paragraphs, so that after an edit
// only the stretch with the edited paragraph is read again and the others are joined as they
// were. A stretch ends before a paragraph whose address falls on one in 16 values (so an
// inserted or removed paragraph moves no other stretch's ends) or after 256 paragraphs, never
// inside a table row. Stretches are short because a keystroke reads its whole stretch again,
// and the stretch a keystroke lands in is more often a long one than not. It is trusted while
// it holds the same paragraphs, none of which was noted as changed (texts and formats are
// noted), and, for its rows, the same merged cells.
constexpr int32_t kRevealStretchLimit = 256;
// Stretches analysed again that are joined into the kept join one by one.
constexpr std::size_t kRevealRejoinLimit = 8;

struct TRevealStretchPar {
  const TPar* Par;
  TParFormat Format;
  int32_t Length;
};

struct TRevealStretch {
  // What every analysis asks of every stretch comes first, together, and is read where it
  // stands: its first and last paragraphs and its count (whether it holds the same paragraphs),
  // and its lowest and highest paragraph addresses (most stretches are told apart from the
  // edited paragraphs by them alone). Reading them from the lists below cost a cache miss each
  // per stretch, thousands of them after each keystroke on a long text.
  const TPar* FirstPar = nullptr;
  const TPar* LastPar = nullptr;
  const TPar* LowestPar = nullptr;
  const TPar* HighestPar = nullptr;
  int32_t Count = 0;
  uint64_t Pass = 0;  // the last analysis that used it
  uint64_t Made = 0;  // which analysing of a stretch made it, counted over the cache's life
  // Which taking of paragraphs, formats, rows and cells below it holds: the same for the two
  // kinds of stretch when they were taken from the document as it stood once, so that an
  // analysis of both kinds at once compares the paragraphs with them only once.
  uint64_t Shape = 0;
  // Its rows, also checked on every analysis (their cells may have been merged or split).
  std::vector<int32_t> RowEnds;   // its row-end paragraphs, counted from its first
  std::vector<TObjHandle> RowHandles;  // the rows they end (kNoObject for none), in order
  std::vector<bool> MergedCells;  // the continuation flag of every cell of its rows, in order
  std::vector<TRevealStretchPar> Pars;
  std::vector<const TPar*> SortedPars;  // the paragraphs' addresses in order, for the changed ones
  // Its table paragraphs that follow no table paragraph of their story, counted from its first
  // (its first paragraph when that is one): where the walk for tables finds a table.
  std::vector<int32_t> TableRunStarts;
  // The last paragraph of each of those runs within the stretch, counted from its first.
  std::vector<int32_t> TableRunEnds;
  std::vector<int32_t> Styles;  // the styles of its paragraphs other than row ends, each once
  std::array<std::vector<TRevealedEntry>, 3> Index;
};

// The joined analysis of a fragment of whole paragraphs, kept with the stretches it was joined
// from, so that after an edit inside one stretch only that stretch's part is joined again.
struct TRevealKeptJoin {
  std::vector<TDocRange> Fragment;                // the fragment's ranges
  std::vector<std::pair<int32_t, int32_t>> Plan;  // its stretches: first paragraph, count
  std::vector<uint64_t> Made;                     // the Made of each stretch as it was joined
  uint64_t Pass = 0;                              // the analysis that last used it
  std::shared_ptr<TRevealedFormatting> Result;
  std::array<TRevealEntryMap, 3> Positions;       // the entries' places in Result by key
  // Where the stretches of the plan were kept when it was last used, so that the next use
  // finds each without looking it up, while no stretch of the kind went meanwhile (Erasures).
  std::vector<TRevealStretch*> Kept;
  uint64_t KeptErasures = ~uint64_t{0};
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
  return (spread >> 60) == 0 && !InsideTableRow(doc, par - 1);
}

std::vector<bool> MergedCellsOfRows(const TDoc& doc, int32_t first, const std::vector<int32_t>& rowEnds) {
  std::vector<bool> cells;
  for (int32_t rowEnd : rowEnds)
    if (const TTableRow* row = RowOfRowEndParagraph(doc, first + rowEnd))
      for (int32_t c = 0; c < row->Format.Count(); ++c) cells.push_back(row->Format.Cell(c).IsContinuation());
  return cells;
}

// Compared in words where it stands.
bool SameParFormatBytes(const TParFormat& a, const TParFormat& b) {
  static_assert(sizeof(a.Bytes) % sizeof(uint64_t) == 0);
  uint64_t differ = 0;
  for (std::size_t at = 0; at < sizeof(a.Bytes); at += sizeof(uint64_t)) {
    uint64_t x, y;
    std::memcpy(&x, a.Bytes.data() + at, sizeof x);
    std::memcpy(&y, b.Bytes.data() + at, sizeof y);
    differ |= x ^ y;
  }
  return differ == 0;
}

std::vector<TObjHandle> RowHandlesOf(const TDoc& doc, int32_t first, const std::vector<int32_t>& rowEnds) {
  std::vector<TObjHandle> handles;
  for (int32_t rowEnd : rowEnds) {
    const TTableRow* row = RowOfRowEndParagraph(doc, first + rowEnd);
    handles.push_back(row != nullptr ? doc.HandleOf(row) : kNoObject);
  }
  return handles;
}

// Whether the rows' cells are merged as the stretch found them, in rows found as listed.
template <class RowAt>
bool StretchMergedCellsHold(const TRevealStretch& stretch, RowAt&& rowAt) {
  std::size_t cell = 0;
  for (std::size_t i = 0; i < stretch.RowEnds.size(); ++i)
    if (const TTableRow* row = rowAt(i))
      for (int32_t c = 0; c < row->Format.Count(); ++c, ++cell)
        if (cell >= stretch.MergedCells.size() || stretch.MergedCells[cell] != row->Format.Cell(c).IsContinuation()) return false;
  return cell == stretch.MergedCells.size();
}

// The same texts end the same rows; their cells may have been merged or split meanwhile, which
// no note tells: compared where they stand on every analysis. A row-end paragraph none of
// whose changes was noted keeps its mark, so its row is found by the handle the stretch kept,
// without reading the paragraph's text.
bool StretchRowsHold(const TRevealStretch& stretch, const TDoc& doc) {
  return stretch.RowHandles.size() == stretch.RowEnds.size() &&
         StretchMergedCellsHold(stretch, [&](std::size_t i) { return doc.TableRowOf(stretch.RowHandles[i]); });
}

// The same, each row found from its paragraph's mark: for the check with assertions.
[[maybe_unused]] bool StretchRowsHoldWhereRead(const TRevealStretch& stretch, const TDoc& doc, int32_t first) {
  return StretchMergedCellsHold(stretch, [&](std::size_t i) { return RowOfRowEndParagraph(doc, first + stretch.RowEnds[i]); });
}

// Whether a stretch none of whose paragraphs was noted since it was last used holds paragraphs
// [first, first + count): its paragraphs are still in the list and in order (taking one out or
// putting it back is noted), so with its first and last ones in place and as many paragraphs
// between, no other came in between.
bool StretchEndsInPlace(const TRevealStretch& stretch, const TDoc& doc, int32_t first, int32_t count) {
  return stretch.Count == count && count > 0 && stretch.FirstPar == &doc.Paragraph(first) &&
         stretch.LastPar == &doc.Paragraph(first + count - 1);
}

// Whether the stretch holds the paragraphs as they stand, each read and compared: what the
// notes of changed paragraphs tell without reading them, checked in builds with assertions.
[[maybe_unused]] bool StretchHoldsEveryParagraph(const TRevealStretch& stretch, const TDoc& doc, int32_t first,
                                                 int32_t count) {
  if (static_cast<int32_t>(stretch.Pars.size()) != count) return false;
  for (int32_t i = 0; i < count; ++i) {
    const TRevealStretchPar& kept = stretch.Pars[static_cast<std::size_t>(i)];
    const TPar& par = doc.Paragraph(first + i);
    if (kept.Par != &par || kept.Length != par.Length || !SameParFormatBytes(kept.Format, par.Format)) return false;
  }
  return StretchRowsHoldWhereRead(stretch, doc, first);
}

// Whether the styles are still those kept, compared where they stand.
bool SameStyleFormats(const TDoc& doc, const std::vector<TStyleFormats>& kept) {
  if (static_cast<int32_t>(kept.size()) != doc.Styles.Count()) return false;
  for (int32_t i = 0; i < doc.Styles.Count(); ++i) {
    const TStyleFormats& k = kept[static_cast<std::size_t>(i)];
    const TStyle& style = doc.Styles[i];
    if (k.BasedOn != style.BasedOn || k.Chars.Props != style.CharFormat.Props || k.Pars.Bytes != style.ParFormat.Bytes) return false;
  }
  return true;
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
  // Starts an analysis: takes the paragraphs noted as changed since the last one, to be
  // checked against each stretch when the stretch is next used (so that an edit costs a look
  // at the stretches it meets, not at every stretch), and forgets the stretches relative to
  // styles when a style's formats changed.
  void Refresh(const TDoc& doc) {
    ++Pass;
    for (std::size_t kind = 0; kind < Used.size(); ++kind) Used[kind] = 0;
    std::vector<const TPar*> changed;
    // More changes than the log keeps (a document read, a replace-all): everything is read again.
    if (!Changes.TakeChanged(changed)) {
      Forget();
    } else if (!changed.empty()) {
      std::sort(changed.begin(), changed.end());
      changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
      PendingCount += changed.size();
      Pending.push_back({Pass, std::move(changed)});
      // The stretches of a kind left unused for long keep the notes from going: past that
      // many, they go, and their paragraphs are read again when next asked for.
      if (PendingCount > kRevealPendingChangeLimit) {
        const std::size_t laggard = Blocking(0) <= Blocking(1) ? 0 : 1;
        Stretches[laggard].clear();
        ++Erasures[laggard];
        TrimPending();
        if (PendingCount > kRevealPendingChangeLimit) Forget();
      }
    }
    if (!SameStyleFormats(doc, Styles)) {
      Stretches[1].clear();
      ++Erasures[1];
      Styles = StyleFormatsOf(doc);
    }
  }

  // Whether a kept stretch holds a paragraph noted as changed since it was last used.
  bool ChangedSinceUsed(const TRevealStretch& stretch) const {
    for (auto batch = Pending.rbegin(); batch != Pending.rend() && batch->Pass > stretch.Pass; ++batch)
      if (HoldsChanged(stretch, batch->Pars)) return true;
    return false;
  }

  // After the stretches of a kind unused by this analysis and the kept join went: the notes
  // every kept stretch has been checked against go too.
  void StretchesDropped(bool relative, uint64_t oldestKept) {
    OldestUse[relative ? 1 : 0] = oldestKept;
    TrimPending();
  }

  std::array<std::unordered_map<const TPar*, TRevealStretch>, 2> Stretches;  // absolute, relative to styles
  std::array<TRevealKeptJoin, 2> Joins;
  uint64_t Pass = 0;
  uint64_t Made = 0;
  uint64_t Shapes = 0;
  // How many stretches of each kind this analysis used: when that is all of them, none goes.
  std::array<std::size_t, 2> Used{};
  // Counts the times stretches of a kind went: a stretch's address holds while it stays.
  std::array<uint64_t, 2> Erasures{};
  // The analysis under way makes both kinds at once: what one kind's stretch found of the
  // paragraphs holds for the other kind's stretch of the same paragraphs.
  bool BothKinds = false;
  // How many entries the last analysis of each kind found: the next one makes room for them at
  // once, since growing the lists copies every fragment in them.
  std::array<std::array<std::size_t, 3>, 2> EntryCounts{};

 private:
  static constexpr std::size_t kRevealPendingChangeLimit = 4096;

  struct TChangeBatch {
    uint64_t Pass;                    // the analysis that took them
    std::vector<const TPar*> Pars;    // sorted, each once
  };

  // The analysis before which the kept stretches of a kind were last used (none kept: no bound).
  uint64_t Blocking(std::size_t kind) const {
    return Stretches[kind].empty() ? std::numeric_limits<uint64_t>::max() : OldestUse[kind];
  }

  void TrimPending() {
    const uint64_t oldest = std::min(Blocking(0), Blocking(1));
    while (!Pending.empty() && Pending.front().Pass <= oldest) {
      PendingCount -= Pending.front().Pars.size();
      Pending.pop_front();
    }
  }

  void Forget() {
    for (auto& map : Stretches) map.clear();
    for (uint64_t& erasures : Erasures) ++erasures;
    Pending.clear();
    PendingCount = 0;
  }

  // An edit notes a few paragraphs; a stretch holds many: each changed one is looked for.
  static bool HoldsChanged(const TRevealStretch& stretch, const std::vector<const TPar*>& changed) {
    const std::vector<const TPar*>& pars = stretch.SortedPars;
    if (stretch.LowestPar == nullptr || changed.back() < stretch.LowestPar || changed.front() > stretch.HighestPar) return false;
    if (std::upper_bound(changed.begin(), changed.end(), stretch.HighestPar) ==
        std::lower_bound(changed.begin(), changed.end(), stretch.LowestPar))
      return false;
    for (const TPar* par : changed)
      if (std::binary_search(pars.begin(), pars.end(), par)) return true;
    return false;
  }

  TParChangeReader Changes;
  std::deque<TChangeBatch> Pending;
  std::size_t PendingCount = 0;
  std::array<uint64_t, 2> OldestUse{};  // per kind: no kept stretch was last used before it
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
  stretch.TableRunStarts.clear();
  stretch.TableRunEnds.clear();
  stretch.Styles.clear();
  for (int32_t p = first; p < first + count; ++p) {
    const TPar& par = doc.Paragraph(p);
    builder.IndexPart(p, 0, par.Length);
    stretch.Pars.push_back({&par, par.Format, par.Length});
    if (IsRowEndParagraph(doc, p)) stretch.RowEnds.push_back(p - first);
    else if (const int32_t style = GetParFormatField(par.Format, TParProp::Style); style >= 0 && style != kUndefined32 &&
             std::find(stretch.Styles.begin(), stretch.Styles.end(), style) == stretch.Styles.end())
      stretch.Styles.push_back(style);
    if (IsTableParagraph(doc, p)) {
      if (p == first || !IsTableParagraph(doc, p - 1) || !SameStory(doc, p - 1, p)) stretch.TableRunStarts.push_back(p - first);
      if (p == first + count - 1 || !IsTableParagraph(doc, p + 1) || !SameStory(doc, p, p + 1)) stretch.TableRunEnds.push_back(p - first);
    }
  }
  for (auto& entries : local.Index)
    for (TRevealedEntry& e : entries)
      for (int32_t i = 0; i < e.Ranges.GetCount(); ++i) {
        e.Ranges.GetRange(i).Start.Par -= first;
        e.Ranges.GetRange(i).End.Par -= first;
      }
  stretch.Index = std::move(local.Index);
  stretch.SortedPars.clear();
  for (const TRevealStretchPar& par : stretch.Pars) stretch.SortedPars.push_back(par.Par);
  std::sort(stretch.SortedPars.begin(), stretch.SortedPars.end());
  stretch.LowestPar = stretch.SortedPars.empty() ? nullptr : stretch.SortedPars.front();
  stretch.HighestPar = stretch.SortedPars.empty() ? nullptr : stretch.SortedPars.back();
  stretch.FirstPar = stretch.Pars.empty() ? nullptr : stretch.Pars.front().Par;
  stretch.LastPar = stretch.Pars.empty() ? nullptr : stretch.Pars.back().Par;
  stretch.Count = count;
  stretch.MergedCells = MergedCellsOfRows(doc, first, stretch.RowEnds);
  stretch.RowHandles = RowHandlesOf(doc, first, stretch.RowEnds);
}

// The paragraph after the stretch that starts at p, within paragraphs [p, end).
int32_t RevealStretchEnd(const TDoc& doc, int32_t p, int32_t end) {
  int32_t next = p + 1;
  while (next < end && !StartsRevealStretch(doc, next) && (next - p < kRevealStretchLimit || InsideTableRow(doc, next - 1)))
    ++next;
  return next;
}

// The absolute stretch of the same paragraphs, when an analysis of both kinds at once found
// it in this pass (so it holds the document as it stands); else null.
// known: where it may be kept (null when not known).
const TRevealStretch* StretchCheckedThisPass(TRevealedFormattingCache& cache, const TPar* first, int32_t count,
                                             const TRevealStretch* known) {
  if (!cache.BothKinds) return nullptr;
  const TRevealStretch* found = known;
  if (found == nullptr || found->FirstPar != first) {
    const auto& absolute = cache.Stretches[0];
    const auto at = absolute.find(first);
    found = at == absolute.end() ? nullptr : &at->second;
  }
  if (found == nullptr || found->Pass != cache.Pass || found->Count != count) return nullptr;
  return found;
}

// The stretches a kept join had for each step of the plan, when their addresses still hold;
// else null.
const std::vector<TRevealStretch*>* KeptStretchesOfPlan(const TRevealedFormattingCache& cache, const TRevealKeptJoin& join,
                                                        bool relative, const std::vector<std::pair<int32_t, int32_t>>& plan) {
  if (join.KeptErasures != cache.Erasures[relative ? 1 : 0] || join.Kept.size() != plan.size() || join.Plan != plan)
    return nullptr;
  return &join.Kept;
}

TRevealStretch* StepOf(const std::vector<TRevealStretch*>* stretches, std::size_t step) {
  return stretches != nullptr ? (*stretches)[step] : nullptr;
}

// The kept stretches lie apart on the heap, and a keystroke's analysis asks thousands of them
// whether they still hold: the heads of those a few steps ahead are fetched while the current
// one is checked, so that the checks do not wait on memory one stretch after another.
constexpr std::size_t kRevealStretchLookAhead = 6;
void PrefetchStretchHeads(const std::vector<TRevealStretch*>* known, const std::vector<TRevealStretch*>* absolutes,
                          std::size_t step) {
  for (const std::vector<TRevealStretch*>* stretches : {known, absolutes}) {
    if (stretches == nullptr) continue;
    const TRevealStretch* stretch = (*stretches)[step];
    const char* head = reinterpret_cast<const char*>(stretch);
    const char* end = reinterpret_cast<const char*>(&stretch->Pars);
    for (const char* at = head; at < end; at += 64) __builtin_prefetch(at, 0, 3);
  }
}

// The kept stretch of paragraphs [first, first + count), analysed again when it no longer holds.
// known, knownAbsolute: where it and the absolute stretch of the same paragraphs may be kept
// (a kept join's last use found them there); null when not known. A kept stretch always
// begins with the paragraph it is kept under, which tells a stretch found there from another.
TRevealStretch& CurrentStretch(TDoc& doc, TRevealedFormattingCache& cache, bool relative, int32_t first, int32_t count,
                               TRevealStretch* known = nullptr, const TRevealStretch* knownAbsolute = nullptr) {
  const TPar* firstPar = &doc.Paragraph(first);
  const bool found = known != nullptr && known->FirstPar == firstPar;
  TRevealStretch& stretch = found ? *known : cache.Stretches[relative ? 1 : 0][firstPar];
  const TRevealStretch* checked = relative ? StretchCheckedThisPass(cache, firstPar, count, knownAbsolute) : nullptr;
  const bool shared = checked != nullptr && stretch.Shape == checked->Shape && stretch.Count == count;
  // Every change of a paragraph's text or format is noted, as are its making, its end and its
  // moves: a stretch none of whose paragraphs was noted holds them as they stand.
  const bool holds = shared || (StretchEndsInPlace(stretch, doc, first, count) && !cache.ChangedSinceUsed(stretch) &&
                                StretchRowsHold(stretch, doc));
  assert((!holds || shared || StretchHoldsEveryParagraph(stretch, doc, first, count)) &&
         "every change of a paragraph's format or text is noted");
  if (!holds) {
    AnalyzeStretch(doc, first, count, relative, stretch);
    stretch.Made = ++cache.Made;
    // Taken from the same document as the checked stretch: the same paragraphs.
    stretch.Shape = checked != nullptr ? checked->Shape : ++cache.Shapes;
  } else if (checked != nullptr) {
    // Both hold the document as it stands: the next analysis of both kinds compares once.
    stretch.Shape = checked->Shape;
  }
  if (stretch.Pass != cache.Pass) ++cache.Used[relative ? 1 : 0];
  stretch.Pass = cache.Pass;
  return stretch;
}

// Drops the stretches of a kind that neither this analysis nor the kept join's last one used.
void DropUnusedStretches(TRevealedFormattingCache& cache, bool relative) {
  auto& stretches = cache.Stretches[relative ? 1 : 0];
  // Most analyses use every kept stretch (the whole text's report after a keystroke): then
  // none goes, and the stretches are not walked.
  if (stretches.size() == cache.Used[relative ? 1 : 0]) {
    cache.StretchesDropped(relative, cache.Pass);
    return;
  }
  const uint64_t joined = cache.Joins[relative ? 1 : 0].Pass;
  const std::size_t before = stretches.size();
  for (auto it = stretches.begin(); it != stretches.end();)
    it = it->second.Pass != cache.Pass && it->second.Pass != joined ? stretches.erase(it) : std::next(it);
  if (stretches.size() != before) ++cache.Erasures[relative ? 1 : 0];
  cache.StretchesDropped(relative, std::min(cache.Pass, joined));
}

// Paragraphs [first, end), whole, through the kept stretches.
void IndexWholeParagraphs(TDoc& doc, TRevealBuilder& builder, TRevealedFormattingCache& cache, bool relative,
                          int32_t first, int32_t end) {
  for (int32_t p = first; p < end;) {
    const int32_t next = RevealStretchEnd(doc, p, end);
    // A stretch that ends inside a row is not kept: its rows' merged cells are not all in it.
    if (InsideTableRow(doc, next - 1)) {
      for (int32_t q = p; q < next; ++q) builder.IndexPart(q, 0, doc.Paragraph(q).Length);
    } else {
      builder.AppendStretch(CurrentStretch(doc, cache, relative, p, next - p).Index, p);
    }
    p = next;
  }
}

// The stretches of a fragment whose ranges are whole paragraphs, in order and apart, none
// ending inside a table row; false for any other fragment.
bool WholeParagraphStretches(const TDoc& doc, const TCompoundFragment& fragment,
                             std::vector<std::pair<int32_t, int32_t>>& plan) {
  plan.clear();
  int32_t after = 0;  // the paragraph after the last range
  for (int32_t i = 0; i < fragment.GetCount(); ++i) {
    const TDocRange& r = fragment.GetRange(i);
    if (r.Start.Par < after || r.End.Par < r.Start.Par || r.End.Par >= doc.ParagraphCount() || r.Start.Offset != 0 ||
        doc.Paragraph(r.Start.Par).Length == 0 || r.End.Offset != doc.Paragraph(r.End.Par).Length)
      return false;
    for (int32_t p = r.Start.Par; p <= r.End.Par;) {
      const int32_t next = RevealStretchEnd(doc, p, r.End.Par + 1);
      if (InsideTableRow(doc, next - 1)) return false;
      plan.emplace_back(p, next - p);
      p = next;
    }
    after = r.End.Par + 1;
  }
  return !plan.empty();
}

std::vector<TDocRange> RangesOfFragment(const TCompoundFragment& f) {
  std::vector<TDocRange> ranges;
  for (int32_t i = 0; i < f.GetCount(); ++i) ranges.push_back(f.GetRange(i));
  return ranges;
}

bool SameRanges(const std::vector<TDocRange>& kept, const TCompoundFragment& f) {
  if (static_cast<int32_t>(kept.size()) != f.GetCount()) return false;
  for (int32_t i = 0; i < f.GetCount(); ++i)
    if (ComparePos(kept[static_cast<std::size_t>(i)].Start, f.GetRange(i).Start) != 0 ||
        ComparePos(kept[static_cast<std::size_t>(i)].End, f.GetRange(i).End) != 0)
      return false;
  return true;
}

// Whether the fragment's cut into stretches is the absolute kept join's, given the fragment is
// the join's. Cutting it afresh asks every stretch's end paragraphs whether they lie in a table
// row, a cache miss each on a long text; a stretch none of whose paragraphs was noted since it
// was used cuts as it cut then (its paragraphs, and the one after it, are where they were), so
// only the stretches with noted paragraphs are cut again, from their first paragraph, which
// must still be theirs. Within an analysis under way (the cache refreshed).
bool KeptPlanHolds(const TDoc& doc, const TRevealedFormattingCache& cache, const TCompoundFragment& fragment) {
  const TRevealKeptJoin& join = cache.Joins[0];
  const std::vector<TRevealStretch*>* kept = KeptStretchesOfPlan(cache, join, false, join.Plan);
  if (kept == nullptr || join.Plan.empty()) return false;
  int32_t range = 0;
  for (std::size_t step = 0; step < join.Plan.size(); ++step) {
    const auto [first, count] = join.Plan[step];
    while (range < fragment.GetCount() && fragment.GetRange(range).End.Par < first) ++range;
    if (range == fragment.GetCount() || first >= doc.ParagraphCount()) return false;
    const TRevealStretch& stretch = *(*kept)[step];
    if (stretch.FirstPar != &doc.Paragraph(first)) return false;
    if (StretchEndsInPlace(stretch, doc, first, count) && !cache.ChangedSinceUsed(stretch)) continue;
    const int32_t end = first + count;
    if (end > doc.ParagraphCount() || RevealStretchEnd(doc, first, fragment.GetRange(range).End.Par + 1) != end ||
        InsideTableRow(doc, end - 1))
      return false;
  }
  return true;
}

// Joins every stretch of the plan afresh.
void JoinStretchesAfresh(TDoc& doc, TRevealedFormattingCache& cache, bool relative, TRevealKeptJoin& join) {
  auto result = std::make_shared<TRevealedFormatting>();
  TRevealBuilder builder(doc, *result, relative, false, true);
  std::array<std::size_t, 3>& entryCounts = cache.EntryCounts[relative ? 1 : 0];
  for (std::size_t index = 0; index < result->Index.size(); ++index) result->Index[index].reserve(entryCounts[index] + 16);
  join.Made.clear();
  join.Kept.clear();
  const std::vector<TRevealStretch*>* absolutes = relative ? KeptStretchesOfPlan(cache, cache.Joins[0], false, join.Plan) : nullptr;
  for (std::size_t step = 0; step < join.Plan.size(); ++step) {
    const auto [first, count] = join.Plan[step];
    TRevealStretch& stretch = CurrentStretch(doc, cache, relative, first, count, nullptr, StepOf(absolutes, step));
    builder.AppendStretch(stretch.Index, first);
    join.Made.push_back(stretch.Made);
    join.Kept.push_back(&stretch);
  }
  join.KeptErasures = cache.Erasures[relative ? 1 : 0];
  for (std::size_t index = 0; index < result->Index.size(); ++index) entryCounts[index] = result->Index[index].size();
  join.Positions = builder.TakeEntryPositions();
  join.Result = std::move(result);
}

// One entry's ranges with what a stretch of paragraphs [first, first + count) now holds of it
// (added, counted from first; null for nothing) in place of what it held, joined at its ends as
// joining every stretch afresh joins them. False when that cannot be told without joining
// afresh: the entry's first range lies in the stretch (the entries are listed by where they
// begin), or a special character's range runs over the stretch's ends. written: the ranges
// written anew, [first, end); empty when none was.
bool RejoinEntryRanges(const TDoc& doc, TCompoundFragment& ranges, const TCompoundFragment* added, int32_t first,
                       int32_t count, bool specials, std::pair<int32_t, int32_t>& written) {
  written = {0, 0};
  const int32_t n = ranges.GetCount();
  const TDocPos a{first, 0}, b{first + count, 0};
  auto rangeAt = [&ranges](int32_t i) -> const TDocRange& { return ranges.GetRange(i); };
  // [lo, hi): the ranges that reach into the stretch (the ranges are in order and apart).
  const TDocRange* all = n > 0 ? &ranges.GetRange(0) : nullptr;
  const TDocRange* reaching = std::partition_point(all, all + n, [&a](const TDocRange& r) { return ComparePos(r.End, a) < 0; });
  const TDocRange* beyond = std::partition_point(reaching, all + n, [&b](const TDocRange& r) { return ComparePos(r.Start, b) < 0; });
  const auto lo = static_cast<int32_t>(reaching - all), hi = static_cast<int32_t>(beyond - all);
  const bool inside = lo < hi;
  const bool hasAdded = added != nullptr && added->GetCount() > 0;
  if (!inside && !hasAdded) return true;
  const bool crossesStart = inside && ComparePos(rangeAt(lo).Start, a) < 0;
  const bool crossesEnd = inside && ComparePos(rangeAt(hi - 1).End, b) >= 0;
  if (lo == 0 && !crossesStart) return false;
  if (specials && (crossesStart || crossesEnd)) return false;
  std::vector<TDocRange> window;
  auto join = [&](const TDocRange& run) {
    if (!window.empty() && RevealRangeContinues(doc, window.back(), run)) {
      if (ComparePos(run.End, window.back().End) > 0) window.back().End = run.End;
    } else {
      window.push_back(run);
    }
  };
  int32_t from = lo, to = hi;  // the ranges replaced
  if (crossesStart) {
    // What the stretches before it joined ends with the paragraph before it.
    TDocRange head = rangeAt(lo);
    head.End = TDocPos{first - 1, doc.Paragraph(first - 1).Length};
    window.push_back(head);
  } else {
    from = lo - 1;
    window.push_back(rangeAt(from));
  }
  if (hasAdded) {
    TDocRange run = added->GetRange(0);
    run.Start.Par += first;
    run.End.Par += first;
    join(run);
    for (int32_t i = 1; i < added->GetCount(); ++i) {
      run = added->GetRange(i);
      run.Start.Par += first;
      run.End.Par += first;
      window.push_back(run);
    }
  }
  if (crossesEnd) {
    join(TDocRange{b, rangeAt(hi - 1).End});
  } else if (hi < n) {
    join(rangeAt(hi));
    to = hi + 1;
  }
  const std::size_t unit = sizeof(TDocRange);
  written = {from, from + static_cast<int32_t>(window.size())};
  if (static_cast<int32_t>(window.size()) == to - from) {
    for (std::size_t i = 0; i < window.size(); ++i) ranges.GetRange(from + static_cast<int32_t>(i)) = window[i];
  } else {
    ranges.Delete(static_cast<std::size_t>(from) * unit, static_cast<std::size_t>(to - from) * unit);
    ranges.Insert(static_cast<std::size_t>(from) * unit, window.data(), window.size() * unit);
  }
  return true;
}

// What is known of a kept entry's form after its ranges [written.first, written.second) were
// written anew (before: its count of ranges until then): ranges in normal form stay so when the
// written ones and their neighbours are; the rest is left to the reader to find (-1).
int8_t NormalFormAfterRejoin(const TRevealedEntry& entry, int32_t before, std::pair<int32_t, int32_t> written) {
  const TCompoundFragment& ranges = entry.Ranges;
  const int32_t n = ranges.GetCount();
  if (n <= 1) return 1;
  if (entry.NormalForm != 1 || before <= 1) return -1;
  const int32_t from = std::max(0, written.first - 1), to = std::min(n - 1, written.second);
  for (int32_t i = from; i <= to; ++i) {
    const TDocRange& r = ranges.GetRange(i);
    if (ComparePos(r.Start, r.End) >= 0) return 0;
    if (i + 1 < n && ComparePos(ranges.GetRange(i + 1).Start, r.End) <= 0) return 0;
  }
  return 1;
}

// Puts what a stretch analysed again holds into the kept join in place of what it held.
bool RejoinStretch(const TDoc& doc, TRevealKeptJoin& join, const TRevealStretch& stretch, int32_t first, int32_t count) {
  // A row end at either end joins over it in ways the ranges alone do not tell.
  if (IsRowEndParagraph(doc, first) || IsRowEndParagraph(doc, first + count)) return false;
  for (std::size_t index = 0; index < stretch.Index.size(); ++index) {
    std::unordered_map<std::size_t, const TCompoundFragment*> added;
    for (const TRevealedEntry& e : stretch.Index[index]) {
      const auto at = join.Positions[index].find(TRevealEntryKey{e.Property, e.Value, e.Second, e.Style});
      if (at == join.Positions[index].end()) return false;  // a kind first met here
      added.emplace(at->second, &e.Ranges);
    }
    std::vector<TRevealedEntry>& entries = join.Result->Index[index];
    for (std::size_t e = 0; e < entries.size(); ++e) {
      const auto at = added.find(e);
      const int32_t before = entries[e].Ranges.GetCount();
      std::pair<int32_t, int32_t> written;
      if (!RejoinEntryRanges(doc, entries[e].Ranges, at == added.end() ? nullptr : at->second, first, count,
                             index == RevealIndex::Specials, written))
        return false;
      if (written.first < written.second || before != entries[e].Ranges.GetCount())
        entries[e].NormalForm = NormalFormAfterRejoin(entries[e], before, written);
    }
  }
  return true;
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

void ClearRevealedObjects(TRevealedFormatting& out) {
  out.Tables.clear();
  out.RangeObjects.clear();
  out.Shapes.clear();
  out.BrokenReferences.clear();
}

// The table that holds paragraph par, as TableRangeOfParagraph finds it: the walk over the
// whole text meets every table, and an edit has left none of them remembered. Paragraphs
// [par, through] are known to be table paragraphs of one story (a run a kept stretch found).
TDocRange RevealTableAt(const TDoc& doc, int32_t par, int32_t through) {
  const TStory story = doc.GetStoryOfParagraph(par);
  const int32_t storyStart = doc.GetStoryStart(story), storyEnd = doc.GetStoryEnd(story);
  int32_t first = par;
  while (first > storyStart && IsTableParagraph(doc, first - 1)) --first;
  int32_t last = std::clamp(through, par, storyEnd);
  while (last < storyEnd && IsTableParagraph(doc, last + 1)) ++last;
  return TDocRange{{first, 0}, {last, doc.Paragraph(last).Length}};
}

// The tables, objects and shapes of the fragment, and references to missing bookmarks.
// tableRuns: when given, the runs of table paragraphs in a story of the fragment, in order,
// by their first and last paragraph (the kept stretches know them); a document without shapes
// then needs no walk over every paragraph, nor over every paragraph of its tables.
void CollectRevealedObjects(TDoc& doc, const TCompoundFragment& fragment, TRevealedFormatting& out,
                            const std::vector<std::pair<int32_t, int32_t>>* tableRuns = nullptr) {
  ClearRevealedObjects(out);
  // The ranges come in order as a rule, and so do their tables: one met before is looked for
  // only when it does not begin after every table met so far.
  int32_t lastTableStart = -1;
  // Handles are the object table's slots, from 0: a flag per slot rather than a hashed set, as
  // the whole text holds thousands of notes and fields.
  std::vector<bool> objectsSeen;
  const bool walkRunsOnly = tableRuns != nullptr && doc.ShapeCount() == 0;
  for (int32_t i = 0; i < fragment.GetCount(); ++i) {
    const TDocRange& r = fragment.GetRange(i);
    int32_t tableEnd = -1;  // the last paragraph of the table met last
    // through: the last paragraph known to be in the same table, when one is.
    auto meetTableAt = [&](int32_t p, int32_t through) {
      if (p <= tableEnd || !IsTableParagraph(doc, p)) return;
      const TDocRange t = RevealTableAt(doc, p, through);
      tableEnd = t.End.Par;
      const bool seen = t.Start.Par <= lastTableStart &&
                        std::any_of(out.Tables.begin(), out.Tables.end(), [&t](const TDocRange& met) { return met.Start.Par == t.Start.Par; });
      if (seen) return;
      lastTableStart = std::max(lastTableStart, t.Start.Par);
      out.Tables.push_back(t);
    };
    if (walkRunsOnly) {
      // Within a run only its first paragraph finds a table the walk would not have met.
      auto run = std::lower_bound(tableRuns->begin(), tableRuns->end(), r.Start.Par,
                                  [](const std::pair<int32_t, int32_t>& a, int32_t par) { return a.first < par; });
      for (; run != tableRuns->end() && run->first <= r.End.Par && run->first < doc.ParagraphCount(); ++run)
        meetTableAt(run->first, run->second);
    } else {
      for (int32_t p = r.Start.Par; p <= r.End.Par && p < doc.ParagraphCount(); ++p) {
        meetTableAt(p, p);
        for (TObjHandle s : doc.Paragraph(p).AnchoredShapes)
          if (std::find(out.Shapes.begin(), out.Shapes.end(), s) == out.Shapes.end()) out.Shapes.push_back(s);
      }
    }
    // The objects that overlap the range (or hold it, when it is empty), each once.
    for (const auto& [f, h] : CollectRangeObjectsWithHandlesAround(doc, r)) {
      const bool meets = IsRangeEmpty(r) ? IsPosInRangeInclusive(r.Start, f->Range)
                                         : ComparePos(f->Range.Start, r.End) < 0 && ComparePos(r.Start, f->Range.End) < 0;
      if (!meets || h < 0) continue;
      const auto slot = static_cast<std::size_t>(h);
      if (slot >= objectsSeen.size()) objectsSeen.resize(slot + 1);
      if (objectsSeen[slot]) continue;
      objectsSeen[slot] = true;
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
  // What this analysis did not use is dropped: it keeps the stretches of the scope last shown
  // and those of the kept join.
  DropUnusedStretches(cache, relativeToStyle);
  doc.PopModeFlag();
  CollectRevealedObjects(doc, fragment, out);
  return out;
}

namespace {

// The kept join of a kind brought up to the document, for a fragment of whole-paragraph
// stretches (the plan), within an analysis under way (the cache refreshed, its pass counted).
std::shared_ptr<TRevealedFormatting> CurrentKeptJoin(TDoc& doc, TRevealedFormattingCache& cache, bool relativeToStyle,
                                                     std::vector<std::pair<int32_t, int32_t>> plan,
                                                     const TCompoundFragment& fragment) {
  TRevealKeptJoin& join = cache.Joins[relativeToStyle ? 1 : 0];
  // The kept join is changed in place only while no one else holds it (a shown report's links).
  bool rejoined = join.Result && join.Result.use_count() == 1 && join.Plan == plan && SameRanges(join.Fragment, fragment);
  if (rejoined) {
    // The stretches made again since the join, by this analysis or any other in between.
    std::vector<std::size_t> analysed;
    std::vector<TRevealStretch*> kept(plan.size());
    const std::vector<TRevealStretch*>* known = KeptStretchesOfPlan(cache, join, relativeToStyle, plan);
    const std::vector<TRevealStretch*>* absolutes = relativeToStyle ? KeptStretchesOfPlan(cache, cache.Joins[0], false, plan) : nullptr;
    for (std::size_t i = 0; i < plan.size(); ++i) {
      if (i + kRevealStretchLookAhead < plan.size()) PrefetchStretchHeads(known, absolutes, i + kRevealStretchLookAhead);
      kept[i] = &CurrentStretch(doc, cache, relativeToStyle, plan[i].first, plan[i].second, StepOf(known, i),
                                StepOf(absolutes, i));
      if (kept[i]->Made != join.Made[i]) analysed.push_back(i);
    }
    join.Kept = std::move(kept);
    join.KeptErasures = cache.Erasures[relativeToStyle ? 1 : 0];
    // Past a few stretches (a style changed, a replace-all) joining afresh costs no more.
    rejoined = analysed.size() <= kRevealRejoinLimit;
    for (std::size_t k = 0; rejoined && k < analysed.size(); ++k) {
      const auto [first, count] = plan[analysed[k]];
      const TRevealStretch& stretch = *join.Kept[analysed[k]];
      rejoined = RejoinStretch(doc, join, stretch, first, count);
      join.Made[analysed[k]] = stretch.Made;
    }
  }
  if (!rejoined) {
    join.Plan = std::move(plan);
    join.Fragment = RangesOfFragment(fragment);
    JoinStretchesAfresh(doc, cache, relativeToStyle, join);
  }
  join.Pass = cache.Pass;
  DropUnusedStretches(cache, relativeToStyle);
  return join.Result;
}

TRevealedFormattingCache& RefreshedRevealCache(TDoc& doc) {
  TRevealState& state = RevealStateOf(doc);
  if (!state.Analysis) state.Analysis = std::make_shared<TRevealedFormattingCache>();
  TRevealedFormattingCache& cache = *state.Analysis;
  cache.Refresh(doc);
  return cache;
}

}  // namespace

std::shared_ptr<const TRevealedFormatting> KeptRevealedFormatting(TDoc& doc, const TCompoundFragment& fragment,
                                                                  bool relativeToStyle, bool withObjects) {
  std::vector<std::pair<int32_t, int32_t>> plan;
  if (!WholeParagraphStretches(doc, fragment, plan)) {
    auto out = std::make_shared<TRevealedFormatting>(CollectRevealedFormatting(doc, fragment, relativeToStyle));
    if (!withObjects) ClearRevealedObjects(*out);
    return out;
  }
  doc.PushModeFlagOn(kIndexingFormatting);
  TRevealedFormattingCache& cache = RefreshedRevealCache(doc);
  const std::shared_ptr<TRevealedFormatting> result = CurrentKeptJoin(doc, cache, relativeToStyle, std::move(plan), fragment);
  doc.PopModeFlag();
  if (withObjects) CollectRevealedObjects(doc, fragment, *result);
  else ClearRevealedObjects(*result);
  return result;
}

TKeptRevealedAnalyses KeptRevealedAnalyses(TDoc& doc, const TCompoundFragment& fragment, bool withRelative) {
  std::vector<std::pair<int32_t, int32_t>> plan;
  // The same fragment as the kept join's (the whole text again, after an edit): its cut is
  // checked where the edit left it rather than made again over every stretch.
  TRevealedFormattingCache* refreshed = nullptr;
  const TRevealState& state = RevealStateOf(doc);
  if (state.Analysis && state.Analysis->Joins[0].Result && SameRanges(state.Analysis->Joins[0].Fragment, fragment)) {
    refreshed = &RefreshedRevealCache(doc);
    if (KeptPlanHolds(doc, *refreshed, fragment)) plan = refreshed->Joins[0].Plan;
  }
#ifndef NDEBUG
  std::vector<std::pair<int32_t, int32_t>> walked;
  assert((plan.empty() || (WholeParagraphStretches(doc, fragment, walked) && walked == plan)) &&
         "the kept cut into stretches is the one made afresh");
#endif
  if (plan.empty() && !WholeParagraphStretches(doc, fragment, plan)) {
    return {KeptRevealedFormatting(doc, fragment, false, true),
            withRelative ? KeptRevealedFormatting(doc, fragment, true, false) : nullptr};
  }
  doc.PushModeFlagOn(kIndexingFormatting);
  TRevealedFormattingCache& cache = refreshed != nullptr ? *refreshed : RefreshedRevealCache(doc);
  TKeptRevealedAnalyses out;
  const std::shared_ptr<TRevealedFormatting> absolute = CurrentKeptJoin(doc, cache, false, plan, fragment);
  if (withRelative) {
    // The document stands as the absolute kind found it: its stretches vouch for the paragraphs.
    cache.BothKinds = true;
    const std::shared_ptr<TRevealedFormatting> relative = CurrentKeptJoin(doc, cache, true, plan, fragment);
    cache.BothKinds = false;
    ClearRevealedObjects(*relative);
    out.Relative = relative;
  }
  doc.PopModeFlag();
  // The absolute stretches of the plan hold the paragraphs' formats as they stand.
  std::vector<std::pair<int32_t, int32_t>> tableRuns;
  bool known = true;
  const std::vector<TRevealStretch*>* absolutes = KeptStretchesOfPlan(cache, cache.Joins[0], false, plan);
  for (std::size_t step = 0; step < plan.size(); ++step) {
    const int32_t first = plan[step].first;
    const TRevealStretch* stretch = StepOf(absolutes, step);
    if (stretch == nullptr || stretch->FirstPar != &doc.Paragraph(first)) {
      const auto at = cache.Stretches[0].find(&doc.Paragraph(first));
      stretch = at == cache.Stretches[0].end() ? nullptr : &at->second;
    }
    if (stretch == nullptr || stretch->Pass != cache.Pass) {
      known = false;
      break;
    }
    for (std::size_t run = 0; run < stretch->TableRunStarts.size(); ++run)
      tableRuns.emplace_back(first + stretch->TableRunStarts[run], first + stretch->TableRunEnds[run]);
    for (int32_t style : stretch->Styles)
      if (std::find(out.ParagraphStyles.begin(), out.ParagraphStyles.end(), style) == out.ParagraphStyles.end())
        out.ParagraphStyles.push_back(style);
  }
  out.ParagraphStylesKnown = known;
  CollectRevealedObjects(doc, fragment, *absolute, known ? &tableRuns : nullptr);
  out.Absolute = absolute;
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
