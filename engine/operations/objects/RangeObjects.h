// The document's bookkeeping of its range objects: the list in order of their begin marks,
// kept lazily in step with the marks in the text, the nesting of objects, the bookmark name
// lists, the locked ranges, the look-ups other operations use, and the upkeep of marks when
// text is deleted or inserted over them. Marks change only through TInsDelFieldOperation,
// so every change here can be undone.
#pragma once

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocObjectTable.h"
#include "engine/model/document/DocPos.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/undo/SubOperation.h"
#include "platform/Types.h"

#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qlx {

// Document mode flags read by the range-object upkeep.
namespace RangeMode {
inline constexpr uint8_t SkipRescan = 52;
inline constexpr uint8_t WholeStoryDelete = 81;
inline constexpr uint8_t KeepExactCover = 84;
inline constexpr uint8_t HeaderFooterOrNoteBuild = 85;
inline constexpr uint8_t MultiParagraphInsert = 86;
inline constexpr uint8_t MovingParagraphs = 87;
inline constexpr uint8_t InclusiveLookup = 96;
}  // namespace RangeMode

inline constexpr int32_t kRescanWholeDocument = static_cast<int32_t>(0x80000000u);
inline constexpr int32_t kRescanToEnd = 0x7FFFFFFF;
inline constexpr int32_t kMarkAfterAll = 0x7FFFFFFF;
inline constexpr uint8_t kAnyFieldType = 255;
inline constexpr uint8_t kAnyKind = 255;

// A rescan taken in parts (UpdateRangeObjectsUntil): the marks read so far, in document
// order, and the next paragraph to read.
struct TRangeRescanProgress {
  struct TMark {
    TObjHandle Object;
    int32_t Par;
    int32_t Pos;
    bool Begin;
  };
  bool Started = false;
  // What the document looked like when the rescan began: any change starts it again.
  uint32_t Requests = 0;
  int32_t ParagraphCount = 0;
  uint32_t Operation = 0;
  bool Full = false;
  int32_t Next = 0;
  int32_t Last = -1;
  std::vector<TMark> Marks;
};

// Lists hold handles, so an object freed by the document resolves to nothing instead of
// dangling until the next rescan.
class TRangeObjectBook {
 public:
  bool Dirty = true;
  int32_t SpanFirst = kRescanWholeDocument;
  int32_t SpanLast = kRescanToEnd;
  std::vector<TObjHandle> RangeList;                         // by begin mark
  std::vector<std::pair<String, TObjHandle>> BookmarkOrder;  // document order, internal ones left out
  std::vector<std::pair<String, TObjHandle>> BookmarkSorted; // case-insensitive order
  std::vector<TObjHandle> LockList;
  std::vector<TObjHandle> IndexEntries;  // XE fields; valid until the next rescan
  bool IndexEntriesValid = false;
  bool IndexEntriesSorted = false;  // the order the list was made in
  TCompoundFragment LockedRanges;
  TCompoundFragment LockedRangesNormalized;
  // Enclosing objects at the end marks; the begin-mark one is TField::Parent.
  std::unordered_map<TObjHandle, TObjHandle> EndParent;
  // Marks detached before an edit: (object, 0 begin / 1 end), one list per open detach.
  std::vector<std::vector<std::pair<TObjHandle, uint8_t>>> Pending;
  std::unordered_map<TObjHandle, uint32_t> Scratch;
  // Records that may still put an object's marks back (mark records, held deleted text),
  // counted per object; an object nobody holds becomes an orphan, freed at the next quiet
  // moment unless its marks are back in the text by then.
  std::unordered_map<TObjHandle, int32_t> Holders;
  std::vector<TObjHandle> Orphans;

  // Counts the requests, so that a rescan taken in parts notices one made in between.
  uint32_t Requests = 0;
  TRangeRescanProgress Progress;

  // Widens the rescan request by a paragraph span (or the whole document).
  void Request(int32_t first, int32_t last);
};

TRangeObjectBook& RangeBook(TDoc& doc);

// Turns marks into positions when anything changed; gives the number of normalised
// locked ranges.
int32_t UpdateRangeObjects(TDoc& doc);
// The same rescan taken in parts: reads marks until the deadline and goes on where it stopped
// on the next call (or in UpdateRangeObjects), so that idle work never reads a long
// document's marks at once. True once the book is up to date.
bool UpdateRangeObjectsUntil(TDoc& doc, std::chrono::steady_clock::time_point deadline);
// Rescans and gives the object's range (empty for an unknown object).
TDocRange FieldRange(TDoc& doc, TObjHandle field);
// The enclosing object at the end mark (the one at the begin mark is TField::Parent).
TField* EndParentOf(TDoc& doc, TObjHandle field);
// Bookmark names in order of their marks, and a look-up by name without regard to case.
std::vector<String> BookmarkNamesInOrder(TDoc& doc);
std::vector<String> BookmarkNamesSorted(TDoc& doc);
// The names as the program's lists show them: by name or in order of their marks, as the
// option to sort bookmarks by name says.
std::vector<String> BookmarkNameList(TDoc& doc);
TField* FindBookmarkByName(TDoc& doc, StringView name);
const TCompoundFragment& LockedRanges(TDoc& doc);

// Objects overlapping the range, with the enclosing chains of the first and the last.
std::vector<TField*> CollectRangeObjectsAround(TDoc& doc, const TDocRange& range);
// The same objects with their handles, for a caller that keeps the handles: looking each
// object's handle up afterwards costs a hashed search per object of a long text.
struct TRangeObjectAround {
  TField* Field;
  TObjHandle Handle;
};
std::vector<TRangeObjectAround> CollectRangeObjectsWithHandlesAround(TDoc& doc, const TDocRange& range);
// The innermost object at the position of the field type (255 any) and kind (255 any kind
// but bookmarks, note and header/footer containers, locks and drop caps); types in the
// exclusion set (96 bits) are skipped. Its range goes to out when given.
TField* FindInnermostField(TDoc& doc, const TDocPos& pos, TDocRange* out, const uint32_t* excluded,
                           uint8_t type, uint8_t kind);
// The same choice among objects already collected around the position (one collection then
// serves look-ups of several kinds).
TField* FindInnermostFieldAmong(TDoc& doc, const std::vector<TField*>& around, const TDocPos& pos, TDocRange* out,
                                const uint32_t* excluded, uint8_t type, uint8_t kind);
// Appends, once each, the objects of the kind (-1 any) and type (255 any) that meet any
// range of the fragment, or the single range when there is no fragment.
void CollectFieldsInRange(TDoc& doc, const TCompoundFragment* fragment, const TDocRange& range,
                          std::vector<TField*>& list, uint8_t type, int kind);
// The XE fields in document order, or sorted by entry text (equal texts by position).
const std::vector<TObjHandle>& CollectIndexEntries(TDoc& doc, bool sorted);
TField* FindFieldOfTypeAt(TDoc& doc, const TDocPos& pos, uint8_t type);
TField* FindFieldOfClassAt(TDoc& doc, const TDocPos& pos, uint8_t kind);

// Inserts or removes one mark of a range object; order = how many marks already at the
// position stay in front of an inserted one.
class TInsDelFieldOperation final : public TSubOperation {
 public:
  // The record holds its object while it lives, so an undo can always put the marks back.
  TInsDelFieldOperation(TDoc& doc, TObjHandle field);
  ~TInsDelFieldOperation() override;
  void Undo() override;
  const TObjHandle Field;
  int32_t Par = 0;
  int32_t Offset = 0;
  int32_t Order = 0;
  bool Insert = true;  // what the next application does
  bool EndMark = false;
};

void RecordFieldMarkChange(TDoc& doc, TObjHandle field, int32_t par, int32_t order, bool insert, bool endMark,
                           int32_t offset);
// Both marks: the begin mark in front of marks already at its place, the end mark after them.
void InsertRangeObject(TDoc& doc, TObjHandle field, const TDocPos& start, const TDocPos& end);
// Removes both marks; the text stays.
void RemoveField(TDoc& doc, TObjHandle field);

// A record that can bring an object's marks back holds it; the last release leaves the
// object to FreeOrphanedRangeObjects.
void HoldRangeObject(TDoc& doc, TObjHandle field);
// Gives the holders left (0 = the object is now an orphan).
int32_t ReleaseRangeObject(TDoc& doc, TObjHandle field);
// Frees the objects no record holds whose marks are out of the text. It waits while an operation is open or running: field
// evaluation takes a field's marks out and puts the same object back within one step.
void FreeOrphanedRangeObjects(TDoc& doc);

// The upkeep around an edit from start to end: marks of objects that survive are lifted
// out and put back at the edit point afterwards; objects that go with the text lose both marks.
void DetachMarksBeforeEdit(TDoc& doc, const TDocPos& start, const TDocPos& end, bool inserting);
void ReattachMarksAfterEdit(TDoc& doc, const TDocPos& atStart, const TDocPos& others);

}  // namespace qlx
