// Bookmarks and locked ranges the user makes and removes by name or by selection (codes 28,
// 29 and 81), the name a new bookmark is offered, visiting bookmarks, and the history of
// links followed that Back and Forward retrace.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "engine/model/document/DocPos.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

struct TBookmarkNameArgs final : TOperationArgs {
  String Name;
};
struct TLockSelectionArgs final : TOperationArgs {
  bool Unlock = false;             // false: lock the selection; true: remove the listed locks
  std::vector<TObjHandle> Locks;
};

// One bookmark per selected range (the caret without a selection): the first takes the
// name, the others the name with "_2", "_3"... An existing bookmark of the name goes first.
void InsertBookmark(TDoc& doc, StringView name);
void RemoveBookmark(TDoc& doc, StringView name);
void LockSelection(TDoc& doc, const TLockSelectionArgs& args);
// The selected ranges, normalised, that locking would add: the non-empty ones that are not
// already exactly a locked range. Empty when locking the selection would change nothing.
std::vector<TDocRange> SelectedRangesToLock(TDoc& doc);

// A name for a bookmark over the range, from its text, not yet taken.
String SuggestBookmarkName(TDoc& doc, const TDocRange& range);
// Caret at the bookmark (its range selected when asked); false for an unknown name.
bool GoToBookmark(TDoc& doc, StringView name, bool select);
void GoToPreviousBookmark(TDoc& doc);
void GoToNextBookmark(TDoc& doc);

// The links followed in a document, by range object.
struct TLinkHistory {
  std::vector<TObjHandle> Entries;
  int32_t Current = -1;
  bool Moving = false;
};
TLinkHistory& LinkHistoryOf(TDoc& doc);
void PushLinkHistory(TDoc& doc, TObjHandle field);
bool CanGoBackInLinkHistory(TDoc& doc);
// Caret back at the field last followed; false when there is none left.
bool LinkHistoryBack(TDoc& doc);

// Registers codes 28, 29 and 81 (start-up).
void RegisterBookmarkOperations();

}  // namespace qlx
