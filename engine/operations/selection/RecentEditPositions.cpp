/*
 * Keeps a small fixed array of text positions shared by all documents and moves a document's caret
 * from one to the next. Remembering a position first removes its duplicate and the stale entries,
 * then fills an empty slot or overwrites the oldest. Navigation sorts a copy by document key and
 * position, so slot order has no meaning there and the array stays unchanged while the user walks
 * through it.
 */
#include "engine/operations/selection/RecentEditPositions.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"

#include <algorithm>

namespace qlx {

namespace {

THook<std::function<TDoc*(int32_t)>> gOpenDocumentLookupHook{"recent edit positions: the open document of a key", THookFiller::Program};
THook<std::function<TDoc*(int32_t)>>& OpenDocumentLookup() { return gOpenDocumentLookupHook; }

bool DocumentOpen(int32_t key) { return !OpenDocumentLookup() || OpenDocumentLookup()(key) != nullptr; }

bool InHeadersAndFooters(TDoc& doc, int32_t par) {
  return par >= doc.GetStoryStart(TStory::HeadersFooters) && par < doc.ParagraphCount();
}

}  // namespace

std::array<TEditPositionEntry, kEditPositionCount>& RecentEditPositions() {
  static std::array<TEditPositionEntry, kEditPositionCount> ring;
  return ring;
}

void SetOpenDocumentLookup(std::function<TDoc*(int32_t key)> lookup) { OpenDocumentLookup() = std::move(lookup); }

void ForgetEditPosition(TDoc& doc, const TDocPos& pos) {
  for (TEditPositionEntry& e : RecentEditPositions())
    if (e.DocKey == doc.SerialNumber() && SamePos(e.Pos, pos)) e = TEditPositionEntry{};
}

void RememberEditPosition(TDoc& doc, const TDocPos& pos, uint32_t tick) {
  ForgetEditPosition(doc, pos);
  // The duplicate is already gone here, so a position in a header or footer is dropped without
  // being stored again.
  if (InHeadersAndFooters(doc, pos.Par)) return;
  auto& ring = RecentEditPositions();
  for (TEditPositionEntry& e : ring)
    if (e.DocKey != 0 && (!DocumentOpen(e.DocKey) || (e.DocKey == doc.SerialNumber() && InHeadersAndFooters(doc, e.Pos.Par))))
      e = TEditPositionEntry{};
  // The highest-numbered empty entry, else the oldest (the higher-numbered on equal times).
  int chosen = -1;
  for (int i = static_cast<int>(kEditPositionCount) - 1; i >= 0 && chosen < 0; --i)
    if (ring[static_cast<std::size_t>(i)].DocKey == 0) chosen = i;
  if (chosen < 0) {
    // Starting at the top index with a strict comparison settles ties: times 7, 3, 9, 3, 8 choose
    // index 3.
    chosen = static_cast<int>(kEditPositionCount) - 1;
    for (int i = chosen - 1; i >= 0; --i)
      if (ring[static_cast<std::size_t>(i)].Time < ring[static_cast<std::size_t>(chosen)].Time) chosen = i;
  }
  ring[static_cast<std::size_t>(chosen)] = TEditPositionEntry{doc.SerialNumber(), pos, tick & 0x7FFFFFFFu};
}

TEditPositionEntry NextRecentLocation(TDoc& doc) {
  std::array<TEditPositionEntry, kEditPositionCount> sorted = RecentEditPositions();
  for (TEditPositionEntry& e : sorted)
    if (e.DocKey != 0 && !DocumentOpen(e.DocKey)) e = TEditPositionEntry{};
  const auto before = [](const TEditPositionEntry& a, const TEditPositionEntry& b) {
    return a.DocKey != b.DocKey ? a.DocKey < b.DocKey : ComparePos(a.Pos, b.Pos) < 0;
  };
  std::sort(sorted.begin(), sorted.end(), before);
  const TEditPositionEntry here{doc.SerialNumber(), doc.Caret, 0};
  // The strict comparison passes over an entry exactly at the caret; it can come back only through
  // the wrap-around below.
  for (const TEditPositionEntry& e : sorted)
    if (e.DocKey != 0 && before(here, e)) return e;
  for (const TEditPositionEntry& e : sorted)
    if (e.DocKey != 0) return e;
  return {};
}

bool NavigateRecentLocations(TDoc& doc) {
  const TEditPositionEntry next = NextRecentLocation(doc);
  // Text removed since the entry was stored can leave its paragraph beyond the end of the
  // document.
  if (next.DocKey != doc.SerialNumber() || next.Pos.Par >= doc.ParagraphCount()) return false;
  doc.Selection().Clear();
  doc.Caret = next.Pos;
  return true;
}

}  // namespace qlx
