// The running counts of characters and words that the status bar shows, counted in short
// slices while the program is idle. Each paragraph's counts are kept with a fingerprint of
// its text; once a sweep has counted the whole document, the paragraphs' change log tells
// which paragraphs an edit touched, and only those are counted again.
#pragma once

#include "engine/model/paragraphs/ParChangeLog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace qlx {

class TDoc;
class TPar;

struct TCountTotals {
  int32_t CharsWithoutSpaces = 0;
  int32_t CharsWithSpaces = 0;
  int32_t Words = 0;
  bool operator==(const TCountTotals&) const = default;
};

class TBackgroundStatistics {
 public:
  using TClock = std::function<uint32_t()>;  // milliseconds

  // Counts paragraphs from the last one of the endnote story down to the first until the
  // budget is spent (at least one paragraph per call). Returns true when the sweep ended in
  // this call and the totals were published. After a restart, a document counted whole
  // before has only the paragraphs changed since then counted again, in this one call.
  bool Step(TDoc& doc, const TClock& clock, uint32_t budgetMs);
  // The document's text may have changed: the next step starts a new sweep.
  void Restart(const TDoc& doc);
  bool SweepDone(const TDoc& doc) const;
  // The totals of the last finished sweep (of the selection when there is one); none before
  // the first one.
  std::optional<TCountTotals> Totals(const TDoc& doc) const;
  // Drops what is kept for a closed document.
  void Forget(const TDoc& doc);

 private:
  struct TParCounts {
    std::size_t Fingerprint = 0;
    TCountTotals Counts;
    uint32_t Sweep = 0;
  };
  struct TDocCounting {
    int32_t Cursor = kStartOver;
    uint32_t Sweep = 0;
    std::unordered_map<const TPar*, TParCounts> Cache;
    std::optional<TCountTotals> Totals;
    // The whole document's totals of the last sweep, kept up to date by the recounts.
    TCountTotals DocumentTotals;
    // The paragraphs changed since the last sweep or recount began, and whether the counts
    // kept with them cover the whole document (a sweep ended since it was last begun).
    std::unique_ptr<TParChangeReader> Changes;
    bool CountedWhole = false;
  };
  static constexpr int32_t kStartOver = 0x7FFFFFFF;

  const TCountTotals& CountsOf(TDoc& doc, TDocCounting& state, int32_t par);
  void Publish(TDoc& doc, TDocCounting& state);
  bool RecountChanged(TDoc& doc, TDocCounting& state);
  TCountTotals SelectionTotals(TDoc& doc, TDocCounting& state);

  std::unordered_map<const TDoc*, TDocCounting> Documents;
};

// The program's counter, fed by the idle pass.
TBackgroundStatistics& BackgroundStatistics();

}  // namespace qlx
