// The five most recent places where text was changed, shared by all documents: text changes
// fill the ring and "Navigate among recent locations" walks through it.
#pragma once

#include "engine/model/document/DocPos.h"

#include <array>
#include <cstdint>
#include <functional>

namespace qlx {

class TDoc;

struct TEditPositionEntry {
  int32_t DocKey = 0;  // the document's serial number; 0 = empty
  TDocPos Pos{};
  uint32_t Time = 0;
};
inline constexpr std::size_t kEditPositionCount = 5;
std::array<TEditPositionEntry, kEditPositionCount>& RecentEditPositions();

// Which documents are open, by key; the document manager installs it. Without one every
// entry's document counts as open.
void SetOpenDocumentLookup(std::function<TDoc*(int32_t key)> lookup);

void RememberEditPosition(TDoc& doc, const TDocPos& pos, uint32_t tick);
void ForgetEditPosition(TDoc& doc, const TDocPos& pos);
// The entry the command goes to from the document's caret: the next one after it in
// (document, position) order, wrapping around; an empty entry when there is none.
TEditPositionEntry NextRecentLocation(TDoc& doc);
// The command within one document: the caret goes to the next entry when it is this
// document's. True when the caret moved.
bool NavigateRecentLocations(TDoc& doc);

}  // namespace qlx
