// What a document keeps for find and replace: the ranges being searched and how they were
// chosen (the whole document, the selection, or the rest of the document after the
// selection), the last whole match, and the find panel's results (the found parts, the whole
// matches, their display texts and where collection goes on).
#pragma once

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocPos.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

namespace SearchMode {
inline constexpr uint8_t WholeDocument = 0;
inline constexpr uint8_t Selection = 1;
inline constexpr uint8_t Remainder = 2;
}  // namespace SearchMode

// One whole match of the find panel's results (context included).
struct TMatchRecord {
  int32_t StartPar = 0;
  int32_t StartOffset = 0;
  int32_t EndPar = 0;
  int32_t EndOffset = 0;
};

class TDocSearchState {
 public:
  TCompoundFragment SearchFragment;
  uint8_t Mode = SearchMode::WholeDocument;
  TDocRange LastMatch{};

  // The find panel's results: the found parts in document order, the whole matches and the
  // display text of each, the paragraph where collection goes on (-1 when complete).
  TCompoundFragment PanelResults;
  std::vector<TMatchRecord> PanelMatchRecords;
  std::vector<String> PanelResultTexts;
  int32_t PanelNextParagraph = 0;
  // Where the next slice goes on (inside PanelNextParagraph when a slice ended there).
  TDocPos PanelResume{};
  bool HasPanelResults = false;
  // The panel shows the document's results folded away (several documents searched).
  bool ResultsCollapsed = false;
  // The collapsed parts the panel's search passed over.
  TCompoundFragment SkippedCollapsedParts;
  // The results are tinted in the document (the find results layer).
  bool ShowsResults = false;
};

TDocSearchState& SearchStateOf(TDoc& doc);

// Drops the panel's results of the document (the pattern or options changed); the caller
// repaints when they were shown.
bool ClearPanelResults(TDoc& doc);

}  // namespace qlx
