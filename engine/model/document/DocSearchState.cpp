
/*
 * Creates a document's search state on first use and resets the find panel's part of it.
 */
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocSearchState.h"

namespace qlx {

void TDocSearchStateDeleter::operator()(TDocSearchState* state) const { delete state; }

TDocSearchState& SearchStateOf(TDoc& doc) {
  if (!doc.SearchState) doc.SearchState.reset(new TDocSearchState);
  return *doc.SearchState;
}

bool ClearPanelResults(TDoc& doc) {
  if (!doc.SearchState) return false;
  TDocSearchState& s = *doc.SearchState;
  // Worked out before the resets below, which clear everything it reads. The searched ranges,
  // Mode, LastMatch and ResultsCollapsed keep their values.
  const bool shown = s.ShowsResults && s.PanelResults.GetCount() > 0 && !IsEmpty(&s.PanelResults);
  s.PanelResults.SetCount(0);
  s.PanelMatchRecords.clear();
  s.PanelResultTexts.clear();
  s.PanelNextParagraph = 0;
  s.PanelResume = TDocPos{};
  s.HasPanelResults = false;
  s.SkippedCollapsedParts.SetCount(0);
  s.ShowsResults = false;
  return shown;
}

}  // namespace qlx
