#include "engine/operations/statistics/BackgroundStatistics.h"

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/statistics/DocumentStatistics.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"

#include <algorithm>

#include <string_view>
#include <unordered_set>
#include <vector>

namespace qlx {
namespace {

// The paragraph's tagged text hashed as it is stored: any change of its text (or of its
// formatting, which costs a recount of that paragraph alone) changes it, and no plain text
// is built for it, which halves what a sweep over unchanged text costs (the totals check
// every paragraph again in one go, outside the idle pass's slices).
std::size_t TextFingerprint(const TPar& par) {
  const auto* bytes = reinterpret_cast<const char*>(par.Text.Data());
  return std::hash<std::string_view>{}(std::string_view(bytes, bytes ? par.Text.Size() : 0));
}

// Adds (sign 1) or takes away (sign -1) one paragraph's counts.
void AddParagraphCounts(TCountTotals& totals, const TCountTotals& counts, int32_t sign) {
  totals.CharsWithoutSpaces += sign * counts.CharsWithoutSpaces;
  totals.CharsWithSpaces += sign * counts.CharsWithSpaces;
  totals.Words += sign * counts.Words;
}

// More changed paragraphs than this (a paste of a long text, a replace-all) are counted by a
// sweep in slices rather than at once.
constexpr std::size_t kMostParagraphsRecountedAtOnce = 256;

}  // namespace

const TCountTotals& TBackgroundStatistics::CountsOf(TDoc& doc, TDocCounting& state, int32_t par) {
  const TPar& paragraph = doc.Paragraph(par);
  const std::size_t fingerprint = TextFingerprint(paragraph);
  TParCounts& entry = state.Cache[&paragraph];
  if (entry.Sweep == 0 || entry.Fingerprint != fingerprint) {
    const TDocRange range{{par, 0}, {par, paragraph.Length}};
    const TDocStatistics stats = ComputeStatistics(doc, {range}, TStatisticsMode::WordsAndCharacters);
    // The document's totals are the sum of the kept counts at all times.
    if (entry.Sweep != 0) AddParagraphCounts(state.DocumentTotals, entry.Counts, -1);
    entry.Fingerprint = fingerprint;
    entry.Counts = {stats.CharsWithoutSpaces, stats.CharsWithSpaces, stats.Words};
    AddParagraphCounts(state.DocumentTotals, entry.Counts, 1);
  }
  entry.Sweep = state.Sweep;
  return entry.Counts;
}

// The totals add every paragraph's counts afresh: one edited while the sweep went past it is
// counted again here, so the published totals always match the text as it stands.
void TBackgroundStatistics::Publish(TDoc& doc, TDocCounting& state) {
  TCountTotals totals;
  const int32_t last = doc.GetStoryEnd(TStory::Endnotes);
  for (int32_t par = 0; par <= last; ++par) AddParagraphCounts(totals, CountsOf(doc, state, par), 1);
  // Paragraphs gone since the last sweep are not visited any more, and their counts leave
  // the document's totals with them.
  std::erase_if(state.Cache, [&](const auto& item) { return item.second.Sweep != state.Sweep; });
  state.DocumentTotals = totals;
  state.CountedWhole = true;
  state.Totals = HasSelection(doc) ? SelectionTotals(doc, state) : totals;
}

// The paragraphs the log names were changed, made or ended since the last look: their kept
// counts go (a pointer may name a paragraph that no longer exists, so it is only compared),
// and those that are in the counted stories now are counted again. False when the log no
// longer reaches back that far or names too many paragraphs: a sweep counts them.
bool TBackgroundStatistics::RecountChanged(TDoc& doc, TDocCounting& state) {
  std::vector<const TPar*> noted;
  if (!state.Changes->TakeChanged(noted)) return false;
  const std::unordered_set<const TPar*> changed(noted.begin(), noted.end());
  if (changed.size() > kMostParagraphsRecountedAtOnce) return false;
  for (const TPar* par : changed) {
    const auto kept = state.Cache.find(par);
    if (kept == state.Cache.end()) continue;
    AddParagraphCounts(state.DocumentTotals, kept->second.Counts, -1);
    state.Cache.erase(kept);
  }
  if (!changed.empty()) {
    const int32_t last = std::min(doc.GetStoryEnd(TStory::Endnotes), doc.ParagraphCount() - 1);
    for (int32_t par = 0; par <= last; ++par)
      if (changed.contains(&doc.Paragraph(par))) CountsOf(doc, state, par);
  }
  state.Totals = HasSelection(doc) ? SelectionTotals(doc, state) : state.DocumentTotals;
  return true;
}

// With a selection the status bar shows what is selected: whole paragraphs with their kept
// counts, a partly selected one with the counts of its selected part. A selection in a header
// or footer being edited lies outside the counted stories and is counted directly.
TCountTotals TBackgroundStatistics::SelectionTotals(TDoc& doc, TDocCounting& state) {
  TDocRange edited;
  if (GetEditedHeaderFooterRange(doc, edited)) {
    const TDocStatistics stats = ComputeStatistics(doc, StatisticsRanges(doc), TStatisticsMode::WordsAndCharacters);
    return {stats.CharsWithoutSpaces, stats.CharsWithSpaces, stats.Words};
  }
  TCompoundFragment selection(doc.Selection());
  NormalizeFragment(doc, selection);
  const int32_t last = doc.GetStoryEnd(TStory::Endnotes);
  TCountTotals totals;
  auto add = [&totals](const TCountTotals& counts) { AddParagraphCounts(totals, counts, 1); };
  for (int32_t i = 0; i < selection.GetCount(); ++i) {
    const TDocRange range = selection.GetRange(i);
    for (int32_t par = std::max(0, range.Start.Par); par <= range.End.Par && par < doc.ParagraphCount(); ++par) {
      const int32_t length = doc.Paragraph(par).Length;
      const int32_t from = par == range.Start.Par ? range.Start.Offset : 0;
      const int32_t to = par == range.End.Par ? range.End.Offset : length;
      if (from <= 0 && to >= length - 1 && par <= last) {
        add(CountsOf(doc, state, par));
        continue;
      }
      const TDocStatistics part =
          ComputeStatistics(doc, {TDocRange{{par, from}, {par, to}}}, TStatisticsMode::WordsAndCharacters);
      add({part.CharsWithoutSpaces, part.CharsWithSpaces, part.Words});
    }
  }
  return totals;
}

bool TBackgroundStatistics::Step(TDoc& doc, const TClock& clock, uint32_t budgetMs) {
  TDocCounting& state = Documents[&doc];
  if (state.Cursor < 0) return false;
  if (state.Cursor == kStartOver) {
    if (state.CountedWhole && RecountChanged(doc, state)) {
      state.Cursor = -1;
      return true;
    }
    // A sweep counts every paragraph whose text differs from what was counted, so the log
    // is read from its start on; until it ends, a restart needs a sweep again.
    state.CountedWhole = false;
    if (state.Changes) {
      std::vector<const TPar*> before;
      state.Changes->TakeChanged(before);
    } else {
      state.Changes = std::make_unique<TParChangeReader>();
    }
    ++state.Sweep;
    state.Cursor = doc.GetStoryEnd(TStory::Endnotes);
  }
  const uint32_t started = clock();
  do {
    if (state.Cursor < 0) break;
    if (state.Cursor < doc.ParagraphCount()) CountsOf(doc, state, state.Cursor);
    --state.Cursor;
  } while (clock() - started < budgetMs);
  if (state.Cursor >= 0) return false;
  Publish(doc, state);
  return true;
}

void TBackgroundStatistics::Restart(const TDoc& doc) { Documents[&doc].Cursor = kStartOver; }

bool TBackgroundStatistics::SweepDone(const TDoc& doc) const {
  const auto found = Documents.find(&doc);
  return found != Documents.end() && found->second.Cursor < 0;
}

std::optional<TCountTotals> TBackgroundStatistics::Totals(const TDoc& doc) const {
  const auto found = Documents.find(&doc);
  return found == Documents.end() ? std::nullopt : found->second.Totals;
}

void TBackgroundStatistics::Forget(const TDoc& doc) { Documents.erase(&doc); }

TBackgroundStatistics& BackgroundStatistics() {
  static TBackgroundStatistics counter;
  return counter;
}

}  // namespace qlx
