#include "engine/operations/objects/RangeObjects.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/objects/ContentsAndIndex.h"
#include "engine/operations/undo/ObjectSubOperations.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/settings/OptionRecords.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <cwctype>
#include <unordered_set>

namespace qlx {

void TRangeObjectBookDeleter::operator()(TRangeObjectBook* book) const { delete book; }

void TRangeObjectBook::Request(int32_t first, int32_t last) {
  if (!Dirty) {
    SpanFirst = first;
    SpanLast = last;
  } else if (SpanFirst != kRescanWholeDocument) {
    if (first == kRescanWholeDocument) {
      SpanFirst = first;
    } else {
      SpanFirst = std::min(SpanFirst, first);
      SpanLast = std::max(SpanLast, last);
    }
  }
  Dirty = true;
  ++Requests;
}

TRangeObjectBook& RangeBook(TDoc& doc) {
  if (!doc.RangeObjectBook) doc.RangeObjectBook.reset(new TRangeObjectBook);
  return *doc.RangeObjectBook;
}

namespace {

String Folded(StringView s) {
  String out(s);
  for (auto& c : out)
    if (c < 0x80) c = static_cast<char16_t>(std::towlower(c));
  return out;
}

bool IsInternal(const TField& f) { return (f.Flags & FieldFlag::InternalBookmark) != 0; }

// One paragraph's marks: each begin or end tag with its character position.
template <class Fn>
void ForEachMark(const TPar& par, Fn&& fn) {
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t o, const TTag& tag, int32_t pos) {
        if (IsRangeTag(tag.Kind)) fn(o, tag, pos);
        return true;
      });
}

}  // namespace

namespace {

// The rescan's first and last paragraph, as the book asks for them.
void RescanSpan(const TRangeObjectBook& book, int32_t count, int32_t& first, int32_t& last) {
  const bool full = book.SpanFirst == kRescanWholeDocument;
  first = full ? 0 : std::clamp(book.SpanFirst, 0, count);
  last = (full || book.SpanLast == kRescanToEnd) ? count - 1 : std::min(book.SpanLast, count - 1);
}

// Where the rescan stands: a rescan taken in parts keeps what it read so far here, valid only
// while the book was asked for nothing new and the document kept its paragraphs.
TRangeRescanProgress& RescanProgressFor(TDoc& doc, TRangeObjectBook& book) {
  TRangeRescanProgress& progress = book.Progress;
  const int32_t count = doc.ParagraphCount();
  const uint32_t operation = LastOperationId(doc);
  if (progress.Started && progress.Requests == book.Requests && progress.ParagraphCount == count &&
      progress.Operation == operation)
    return progress;
  progress.Started = true;
  progress.Requests = book.Requests;
  progress.ParagraphCount = count;
  progress.Operation = operation;
  progress.Full = book.SpanFirst == kRescanWholeDocument;
  RescanSpan(book, count, progress.Next, progress.Last);
  progress.Marks.clear();
  return progress;
}

// Reads the marks of the paragraphs still to be read, stopping at the deadline when one is
// given; true once every paragraph of the span is read.
constexpr int32_t kParagraphsBetweenClockLooks = 32;
bool ReadRescanMarks(TDoc& doc, TRangeRescanProgress& progress,
                     const std::optional<std::chrono::steady_clock::time_point>& deadline) {
  for (int32_t sinceLook = 0; progress.Next <= progress.Last; ++progress.Next) {
    if (deadline && ++sinceLook == kParagraphsBetweenClockLooks) {
      sinceLook = 0;
      if (std::chrono::steady_clock::now() >= *deadline) return false;
    }
    const int32_t p = progress.Next;
    TPar& par = doc.Paragraph(p);
    par.NormalizeTags();
    ForEachMark(par, [&](std::size_t, const TTag& tag, int32_t pos) {
      progress.Marks.push_back({tag.Value, p, pos, tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin)});
    });
  }
  return true;
}

// Turns the marks read into the objects' positions and, for a whole rescan, the lists in
// order of their marks and the nesting of objects.
void ApplyRescanMarks(TDoc& doc, TRangeObjectBook& book, const TRangeRescanProgress& progress) {
  const bool full = progress.Full;
  std::vector<TField*> stack{nullptr};
  std::size_t nRange = 0, nLock = 0, nNames = 0;
  bool namesChanged = false;
  for (const TRangeRescanProgress::TMark& mark : progress.Marks) {
    TField* f = doc.RangeObjectOf(mark.Object);
    if (!f) continue;
    if (mark.Begin) {
      MakePos(mark.Par, mark.Pos, f->Range.Start);
      if (!full) continue;
      f->Parent = stack.back();
      book.EndParent[mark.Object] = kNoObject;
      if (nRange < book.RangeList.size()) book.RangeList[nRange] = mark.Object;
      else book.RangeList.push_back(mark.Object);
      ++nRange;
      stack.push_back(f);
      if (f->Kind == TRangeKind::Bookmark && !IsInternal(*f)) {
        if (nNames < book.BookmarkOrder.size()) {
          auto& e = book.BookmarkOrder[nNames];
          if (e.first != f->Code || e.second != mark.Object) namesChanged = true;
          e = {f->Code, mark.Object};
        } else {
          book.BookmarkOrder.emplace_back(f->Code, mark.Object);
          namesChanged = true;
        }
        ++nNames;
      }
      if (f->Kind == TRangeKind::Locked) {
        if (nLock < book.LockList.size()) book.LockList[nLock] = mark.Object;
        else book.LockList.push_back(mark.Object);
        ++nLock;
      }
    } else {
      MakePos(mark.Par, mark.Pos, f->Range.End);
      if (!full) continue;
      auto at = std::find(stack.begin() + 1, stack.end(), f);
      if (at != stack.end()) stack.erase(at);
      book.EndParent[mark.Object] = doc.HandleOf(stack.back());
    }
  }
  if (full) {
    book.RangeList.resize(nRange);
    book.LockList.resize(nLock);
    if (namesChanged || nNames != book.BookmarkOrder.size()) {
      book.BookmarkOrder.resize(nNames);
      book.BookmarkSorted = book.BookmarkOrder;
      std::stable_sort(book.BookmarkSorted.begin(), book.BookmarkSorted.end(),
                       [](const auto& a, const auto& b) { return Folded(a.first) < Folded(b.first); });
    }
  }
  book.LockedRanges.Clear();
  for (auto it = book.LockList.rbegin(); it != book.LockList.rend(); ++it)
    if (TField* f = doc.RangeObjectOf(*it)) book.LockedRanges.AppendRange(f->Range);
  book.LockedRangesNormalized = book.LockedRanges;
  book.LockedRangesNormalized.Normalize();
  book.Dirty = false;
  book.IndexEntriesValid = false;
  book.SpanFirst = kRescanWholeDocument;
  book.SpanLast = kRescanToEnd;
}

// Reads on (until the deadline, when given) and applies the marks once all are read.
bool RescanRangeObjects(TDoc& doc, const std::optional<std::chrono::steady_clock::time_point>& deadline) {
  TRangeObjectBook& book = RangeBook(doc);
  if (!book.Dirty) return true;
  TRangeRescanProgress& progress = RescanProgressFor(doc, book);
  const bool readBefore = progress.Next > progress.Last;
  if (!ReadRescanMarks(doc, progress, deadline)) return false;
  // Applying walks every mark read once more: when reading took the time given, the next
  // call applies them.
  if (!readBefore && deadline && std::chrono::steady_clock::now() >= *deadline) return false;
  ApplyRescanMarks(doc, book, progress);
  progress.Started = false;
  progress.Marks.clear();
  return true;
}

}  // namespace

int32_t UpdateRangeObjects(TDoc& doc) {
  RescanRangeObjects(doc, std::nullopt);
  return RangeBook(doc).LockedRangesNormalized.GetCount();
}

bool UpdateRangeObjectsUntil(TDoc& doc, std::chrono::steady_clock::time_point deadline) {
  return RescanRangeObjects(doc, deadline);
}

TDocRange FieldRange(TDoc& doc, TObjHandle field) {
  UpdateRangeObjects(doc);
  const TField* f = doc.RangeObjectOf(field);
  return f ? f->Range : TDocRange{};
}

TField* EndParentOf(TDoc& doc, TObjHandle field) {
  UpdateRangeObjects(doc);
  auto& map = RangeBook(doc).EndParent;
  auto at = map.find(field);
  return at == map.end() ? nullptr : doc.RangeObjectOf(at->second);
}

std::vector<String> BookmarkNamesInOrder(TDoc& doc) {
  UpdateRangeObjects(doc);
  std::vector<String> out;
  for (auto& e : RangeBook(doc).BookmarkOrder) out.push_back(e.first);
  return out;
}

std::vector<String> BookmarkNamesSorted(TDoc& doc) {
  UpdateRangeObjects(doc);
  std::vector<String> out;
  for (auto& e : RangeBook(doc).BookmarkSorted) out.push_back(e.first);
  return out;
}

std::vector<String> BookmarkNameList(TDoc& doc) {
  return (LoadSaveOptions().Flags & kLoadSaveSortBookmarksByName) ? BookmarkNamesSorted(doc) : BookmarkNamesInOrder(doc);
}

TField* FindBookmarkByName(TDoc& doc, StringView name) {
  if (!doc.ModeFlag(RangeMode::SkipRescan)) UpdateRangeObjects(doc);
  const auto& sorted = RangeBook(doc).BookmarkSorted;
  const String key = Folded(name);
  auto at = std::lower_bound(sorted.begin(), sorted.end(), key,
                             [](const auto& e, const String& k) { return Folded(e.first) < k; });
  return at != sorted.end() && Folded(at->first) == key ? doc.RangeObjectOf(at->second) : nullptr;
}

const TCompoundFragment& LockedRanges(TDoc& doc) {
  UpdateRangeObjects(doc);
  return RangeBook(doc).LockedRangesNormalized;
}

namespace {

// The objects of a list ordered by start that overlap the range: those starting before the
// range's start may still reach into it, so the walk goes back over every one that starts in
// time and keeps those that reach. `at(i)` is the object at an index; false when the walk met
// an index whose object is gone (the caller then works on the list without such gaps). The
// indices of the objects that reach go to out.
template <class At>
bool CollectRangeObjectsOverlapping(At&& at, int32_t n, const TDocRange& range, std::vector<int32_t>& out) {
  bool whole = true;
  auto field = [&](int32_t i) -> TField* {
    TField* f = at(i);
    if (!f) whole = false;
    return f;
  };
  auto lowerBound = [&](const TDocPos& p) {
    int32_t first = 0, count = n;
    while (count > 0 && whole) {
      const int32_t step = count / 2, mid = first + step;
      TField* f = field(mid);
      if (f && ComparePos(f->Range.Start, p) < 0) {
        first = mid + 1;
        count -= step + 1;
      } else {
        count = step;
      }
    }
    return first;
  };
  int32_t s = lowerBound(range.Start);
  int32_t e = lowerBound(range.End);
  s = std::min(s, n - 1);
  int32_t from = s;
  if (from > 0) --from;
  auto reaches = [&](int32_t i) {
    TField* f = field(i);
    return f && ComparePos(f->Range.Start, range.End) <= 0 && ComparePos(f->Range.End, range.Start) >= 0;
  };
  while (whole && from > 0 && reaches(from - 1)) --from;
  e = std::max(e, s);
  int32_t to = e;
  while (whole && to < n && reaches(to)) ++to;
  for (int32_t i = from; whole && i < to; ++i) {
    field(i);
    out.push_back(i);
  }
  return whole;
}

}  // namespace

std::vector<TRangeObjectAround> CollectRangeObjectsWithHandlesAround(TDoc& doc, const TDocRange& range) {
  UpdateRangeObjects(doc);
  const std::vector<TObjHandle>& handles = RangeBook(doc).RangeList;
  std::vector<TRangeObjectAround> out;
  if (handles.empty()) return out;
  // Searched in place: listing every object of a long document on each call made background
  // checking quadratic. An object deleted since the last scan leaves a gap in the handles;
  // then the search runs again over the objects that are still there.
  std::vector<int32_t> found;
  const bool whole = CollectRangeObjectsOverlapping([&](int32_t i) { return doc.RangeObjectOf(handles[i]); },
                                                    static_cast<int32_t>(handles.size()), range, found);
  if (whole) {
    out.reserve(found.size());
    for (int32_t i : found) out.push_back({doc.RangeObjectOf(handles[static_cast<std::size_t>(i)]), handles[static_cast<std::size_t>(i)]});
  } else {
    std::vector<TRangeObjectAround> list;
    for (TObjHandle h : handles)
      if (TField* f = doc.RangeObjectOf(h)) list.push_back({f, h});
    if (list.empty()) return out;
    found.clear();
    CollectRangeObjectsOverlapping([&](int32_t i) { return list[static_cast<std::size_t>(i)].Field; },
                                   static_cast<int32_t>(list.size()), range, found);
    for (int32_t i : found) out.push_back(list[static_cast<std::size_t>(i)]);
  }
  if (out.empty()) return out;
  auto listed = [&out](const TField* f) {
    return std::any_of(out.begin(), out.end(), [f](const TRangeObjectAround& o) { return o.Field == f; });
  };
  std::vector<TRangeObjectAround> front;
  for (TField* p = out.front().Field->Parent; p; p = p->Parent)
    if (!listed(p)) front.insert(front.begin(), {p, doc.HandleOf(p)});
  out.insert(out.begin(), front.begin(), front.end());
  for (TField* p = EndParentOf(doc, out.back().Handle); p; p = EndParentOf(doc, doc.HandleOf(p)))
    if (!listed(p)) out.push_back({p, doc.HandleOf(p)});
  return out;
}

std::vector<TField*> CollectRangeObjectsAround(TDoc& doc, const TDocRange& range) {
  std::vector<TField*> out;
  const std::vector<TRangeObjectAround> around = CollectRangeObjectsWithHandlesAround(doc, range);
  out.reserve(around.size());
  for (const TRangeObjectAround& o : around) out.push_back(o.Field);
  return out;
}

TField* FindInnermostField(TDoc& doc, const TDocPos& pos, TDocRange* out, const uint32_t* excluded, uint8_t type,
                           uint8_t kind) {
  return FindInnermostFieldAmong(doc, CollectRangeObjectsAround(doc, TDocRange{pos, pos}), pos, out, excluded, type, kind);
}

TField* FindInnermostFieldAmong(TDoc& doc, const std::vector<TField*>& around, const TDocPos& pos, TDocRange* out,
                                const uint32_t* excluded, uint8_t type, uint8_t kind) {
  const bool inclusive = doc.ModeFlag(RangeMode::InclusiveLookup) || kind == 2 || kind == 5;
  TField* best = nullptr;
  for (TField* f : around) {
    const auto k = static_cast<uint8_t>(f->Kind);
    if (kind == kAnyKind ? (k == 1 || k == 2 || k == 5 || k == 6 || k == 8) : k != kind) continue;
    if (type != kAnyFieldType && f->Type != type) continue;
    if (excluded && f->Type <= 95 && (excluded[f->Type / 32] >> (f->Type % 32) & 1)) continue;
    const bool inside = inclusive ? IsPosInRangeInclusive(pos, f->Range) : IsPosInRange(pos, f->Range);
    if (!inside) continue;
    if (!best || (ComparePos(best->Range.Start, f->Range.Start) <= 0 && ComparePos(f->Range.End, best->Range.End) <= 0))
      best = f;
  }
  if (best && out) *out = best->Range;
  return best;
}

void CollectFieldsInRange(TDoc& doc, const TCompoundFragment* fragment, const TDocRange& range,
                          std::vector<TField*>& list, uint8_t type, int kind) {
  // A whole document's notes and fields run to thousands: the ones listed are looked up, not
  // searched for.
  std::unordered_set<const TField*> listed(list.begin(), list.end());
  auto collect = [&](const TDocRange& r) {
    for (TField* f : CollectRangeObjectsAround(doc, r)) {
      if (kind >= 0 && static_cast<int>(f->Kind) != kind) continue;
      if (type != kAnyFieldType && f->Type != type) continue;
      // A collapsed range meets the objects it lies in; otherwise the spans must overlap.
      const bool meets = IsRangeEmpty(r) ? IsPosInRangeInclusive(r.Start, f->Range)
                                         : ComparePos(f->Range.Start, r.End) < 0 && ComparePos(r.Start, f->Range.End) < 0;
      if (meets && listed.insert(f).second) list.push_back(f);
    }
  };
  if (!fragment) {
    collect(range);
    return;
  }
  for (int32_t i = 0; i < fragment->GetCount(); ++i) collect(fragment->GetRange(i));
}

const std::vector<TObjHandle>& CollectIndexEntries(TDoc& doc, bool sorted) {
  TRangeObjectBook& book = RangeBook(doc);
  // The list is kept in the order last asked for: a caller asking for the other order gets
  // it made anew.
  if (book.Dirty || !book.IndexEntriesValid || book.IndexEntriesSorted != sorted) {
    UpdateRangeObjects(doc);
    book.IndexEntries.clear();
    for (TObjHandle h : book.RangeList)
      if (const TField* f = doc.RangeObjectOf(h); f && f->Kind == TRangeKind::Field && f->Type == 4)
        book.IndexEntries.push_back(h);
    if (sorted) {
      // Alphabetically as the generated index lists them; equal keys in document order.
      const uint16_t language = IndexSortLanguage(doc);
      std::stable_sort(book.IndexEntries.begin(), book.IndexEntries.end(), [&](TObjHandle a, TObjHandle b) {
        const TField& fa = *doc.RangeObjectOf(a);
        const TField& fb = *doc.RangeObjectOf(b);
        if (const int c = CompareIndexEntryCodes(language, fa.Code, fb.Code); c != 0) return c < 0;
        return ComparePos(fa.Range.Start, fb.Range.Start) < 0;
      });
    }
    book.IndexEntriesValid = true;
    book.IndexEntriesSorted = sorted;
  }
  return book.IndexEntries;
}

TField* FindFieldOfTypeAt(TDoc& doc, const TDocPos& pos, uint8_t type) {
  return FindInnermostField(doc, pos, nullptr, nullptr, type, 0);
}

TField* FindFieldOfClassAt(TDoc& doc, const TDocPos& pos, uint8_t kind) {
  return FindInnermostField(doc, pos, nullptr, nullptr, kAnyFieldType, kind);
}

TInsDelFieldOperation::TInsDelFieldOperation(TDoc& doc, TObjHandle field) : TSubOperation(doc), Field(field) {
  HoldRangeObject(doc, field);
}

TInsDelFieldOperation::~TInsDelFieldOperation() { ReleaseRangeObject(Doc, Field); }

void HoldRangeObject(TDoc& doc, TObjHandle field) {
  if (field != kNoObject) ++RangeBook(doc).Holders[field];
}

int32_t ReleaseRangeObject(TDoc& doc, TObjHandle field) {
  TRangeObjectBook& book = RangeBook(doc);
  auto at = book.Holders.find(field);
  if (at == book.Holders.end()) return 0;
  if (--at->second > 0) return at->second;
  book.Holders.erase(at);
  book.Orphans.push_back(field);
  return 0;
}

void FreeOrphanedRangeObjects(TDoc& doc) {
  TRangeObjectBook& book = RangeBook(doc);
  if (book.Orphans.empty() || !book.Pending.empty() || TDoc::GuardedOperationDepth() > 0) return;
  if (doc.UndoHistory && !doc.UndoHistory->OpenStack.empty()) return;
  std::vector<TObjHandle> orphans = std::move(book.Orphans);
  book.Orphans.clear();
  book.Request(kRescanWholeDocument, kRescanToEnd);
  UpdateRangeObjects(doc);
  std::vector<TObjHandle> inText = book.RangeList;
  std::sort(inText.begin(), inText.end());
  std::sort(orphans.begin(), orphans.end());
  orphans.erase(std::unique(orphans.begin(), orphans.end()), orphans.end());
  bool freed = false;
  for (TObjHandle h : orphans) {
    const TField* f = doc.RangeObjectOf(h);
    if (!f || book.Holders.count(h) || std::binary_search(inText.begin(), inText.end(), h)) continue;
    // A floating-shape anchor goes without its shape: the shape may live on as an inline
    // object (or in deleted text an undo step holds), and the document frees it at the end.
    book.EndParent.erase(h);
    doc.DeleteRangeObject(h);
    freed = true;
  }
  if (freed) book.Request(kRescanWholeDocument, kRescanToEnd);
}

void TInsDelFieldOperation::Undo() {
  if (Par < 0 || Par >= Doc.ParagraphCount()) return;
  TPar& par = Doc.Paragraph(Par);
  const uint8_t kind = static_cast<uint8_t>(EndMark ? TTagKind::RangeEnd : TTagKind::RangeBegin);
  if (Insert) {
    // The place: the first item at the character position, then past `Order` marks there.
    std::size_t where = par.Text.Size();
    bool found = false;
    int32_t seen = 0;
    ForEachTextItem(
        par.Text.Data(), par.Text.Size(),
        [&](std::size_t o, std::size_t units, int32_t pos) {
          if (pos + static_cast<int32_t>(units) <= Offset) return true;
          if (!found) where = o + static_cast<std::size_t>(std::max(0, Offset - pos)) * 2;
          found = true;
          return false;
        },
        [&](std::size_t o, const TTag& tag, int32_t pos) {
          if (pos < Offset) return true;
          if (pos > Offset || IsObjectTag(tag.Kind)) {
            if (!found) where = o;
            found = true;
            return false;
          }
          if (!found) where = o;
          found = true;
          if (IsRangeTag(tag.Kind)) {
            if (seen == Order) {
              where = o;
              return false;
            }
            ++seen;
            where = o + kTagSize;
          }
          return true;
        });
    InsertFormatTag(par.Text, where, kind, Field);
  } else {
    std::size_t where = par.Text.Size();
    int32_t order = 0, lastPos = -1;
    ForEachMark(par, [&](std::size_t o, const TTag& tag, int32_t pos) {
      if (where != par.Text.Size()) return;
      if (pos != lastPos) order = 0;
      lastPos = pos;
      if (tag.Kind == kind && tag.Value == Field) {
        where = o;
        Offset = pos;
        Order = order;
      } else {
        ++order;
      }
    });
    if (where == par.Text.Size()) return;
    par.Text.Delete(where, kTagSize);
  }
  par.TextChanged();
  // The lines hold byte ranges of the text, which the mark has just shifted: they are built
  // again, or the text after the mark would fall off the end of its line.
  par.Flags &= static_cast<uint16_t>(~ParFlag::LaidOut);
  Insert = !Insert;
  // The begin mark decides whether the object stands in the text; out of it, the object is
  // held by the history until its marks come back or the record that keeps it goes.
  if (!EndMark) Doc.SetRangeObjectHeld(Field, Insert);
  if (!EndMark)
    if (const TField* f = Doc.RangeObjectOf(Field); f && f->Kind == TRangeKind::ShapeAnchor && f->Shape != kNoShape)
      if (IShapeEditing* shapes = ShapeEditing()) shapes->SetDeleted(Doc, f->Shape, Insert);
  RangeBook(Doc).Request(kRescanWholeDocument, kRescanToEnd);
  MarkRelayoutFrom(Doc, Par);
}

void RecordFieldMarkChange(TDoc& doc, TObjHandle field, int32_t par, int32_t order, bool insert, bool endMark,
                           int32_t offset) {
  auto sub = std::make_unique<TInsDelFieldOperation>(doc, field);
  sub->Par = par;
  sub->Order = order;
  sub->Insert = insert;
  sub->EndMark = endMark;
  sub->Offset = offset;
  Execute(std::move(sub));
}

void InsertRangeObject(TDoc& doc, TObjHandle field, const TDocPos& start, const TDocPos& end) {
  RecordFieldMarkChange(doc, field, start.Par, 0, true, false, start.Offset);
  RecordFieldMarkChange(doc, field, end.Par, kMarkAfterAll, true, true, end.Offset);
}

void RemoveField(TDoc& doc, TObjHandle field) {
  const TDocRange r = FieldRange(doc, field);
  // A shape anchor takes its shape out of the drawing order; the shape is hidden while
  // the anchor's begin mark is out of the text.
  if (const TField* f = doc.RangeObjectOf(field); f && f->Kind == TRangeKind::ShapeAnchor && f->Shape != kNoShape) {
    auto order = std::make_unique<TRemoveShapeFromZOrderOperation>(doc);
    order->Shape = f->Shape;
    Execute(std::move(order));
  }
  RecordFieldMarkChange(doc, field, r.End.Par, 0, false, true, r.End.Offset);
  RecordFieldMarkChange(doc, field, r.Start.Par, 0, false, false, r.Start.Offset);
}

namespace {

bool KeepMark(TDoc& doc, const TField& f, bool endMark, bool inserting, bool emptyEdit) {
  const auto k = f.Kind;
  if (k == TRangeKind::ShapeAnchor)
    return (!emptyEdit || doc.ModeFlag(RangeMode::HeaderFooterOrNoteBuild) || doc.ModeFlag(RangeMode::MultiParagraphInsert)) &&
           !doc.ModeFlag(RangeMode::WholeStoryDelete);
  const bool multi = doc.ModeFlag(RangeMode::MultiParagraphInsert);
  if (inserting) {
    const bool entry = k == TRangeKind::Bookmark || (k == TRangeKind::Field && f.Type == 4);
    const bool zeroLength = IsRangeEmpty(f.Range);
    if (endMark && !(entry && zeroLength && multi)) return false;
    if (doc.ModeFlag(RangeMode::HeaderFooterOrNoteBuild)) return true;
    if (entry && !multi) return false;
    if (k == TRangeKind::NoteContainer || k == TRangeKind::HeaderFooter || k == TRangeKind::Locked) return false;
    if (k == TRangeKind::DropCap) return multi;
    return true;
  }
  if (!doc.ModeFlag(RangeMode::MovingParagraphs)) return true;
  return k == TRangeKind::NoteContainer || k == TRangeKind::HeaderFooter;
}

}  // namespace

void DetachMarksBeforeEdit(TDoc& doc, const TDocPos& start, const TDocPos& endIn, bool inserting) {
  UpdateRangeObjects(doc);
  TRangeObjectBook& book = RangeBook(doc);
  book.Pending.emplace_back();
  if (book.RangeList.empty()) return;
  book.Scratch.clear();
  TDocPos end = endIn;
  if (end.Par + 1 < doc.ParagraphCount() && end.Offset >= doc.Paragraph(end.Par).Length) MakeParStartPos(end.Par + 1, end);
  struct TFound {
    TObjHandle Field;
    bool End;
  };
  std::vector<TFound> found;
  for (int32_t p = start.Par; p <= end.Par && p < doc.ParagraphCount(); ++p) {
    ForEachMark(doc.Paragraph(p), [&](std::size_t, const TTag& tag, int32_t pos) {
      if (p == start.Par && pos < start.Offset) return;
      if (p == end.Par && pos > end.Offset) return;
      TField* f = doc.RangeObjectOf(tag.Value);
      if (!f) return;
      const bool isEnd = tag.Kind == static_cast<uint8_t>(TTagKind::RangeEnd);
      book.Scratch[tag.Value] |= isEnd ? 2u : 1u;
      MakePos(p, pos, isEnd ? f->Range.End : f->Range.Start);
      found.push_back({tag.Value, isEnd});
    });
  }
  const bool emptyEdit = SamePos(start, end);
  for (const TFound& m : found) {
    TField* f = doc.RangeObjectOf(m.Field);
    const uint32_t bits = book.Scratch[m.Field];
    if (!f || bits == 0) continue;
    const bool atS = SamePos(f->Range.Start, start);
    const bool atE = SamePos(f->Range.End, end);
    const bool both = bits == 3;
    if (both && !atS && !atE) continue;  // wholly inside: goes with the text
    bool keep = KeepMark(doc, *f, m.End, inserting, emptyEdit);
    if (inserting && !keep) continue;  // stays in front of the inserted text
    if (keep && both && !inserting &&
        (!IsRangeEmpty(f->Range) || (atS && start.Offset == 0 && start.Par != end.Par)) &&
        (atS != atE || (atS && atE && !doc.ModeFlag(RangeMode::KeepExactCover))))
      keep = false;
    if (keep) {
      const TDocPos& at = m.End ? f->Range.End : f->Range.Start;
      RecordFieldMarkChange(doc, m.Field, at.Par, 0, false, m.End, at.Offset);
      book.Pending.back().emplace_back(m.Field, m.End ? 1 : 0);
    } else {
      book.Scratch[m.Field] = 0;
      RemoveField(doc, m.Field);
    }
  }
}

void ReattachMarksAfterEdit(TDoc& doc, const TDocPos& atStart, const TDocPos& others) {
  TRangeObjectBook& book = RangeBook(doc);
  if (book.Pending.empty()) return;
  auto pending = std::move(book.Pending.back());
  book.Pending.pop_back();
  for (auto [handle, which] : pending) {
    TField* f = doc.RangeObjectOf(handle);
    if (!f) continue;
    const TDocPos& was = which ? f->Range.End : f->Range.Start;
    TDocPos to = SamePos(was, atStart) ? atStart : others;
    if (which == 1 && to.Offset == 0 && to.Par > 0 && to.Par - 1 < doc.ParagraphCount()) {
      const bool entryOrAnchor = (f->Kind == TRangeKind::Field && f->Type == 4) || f->Kind == TRangeKind::ShapeAnchor;
      const bool bookmarkLeading = f->Kind == TRangeKind::Bookmark && f->Range.Start.Par == to.Par && f->Range.Start.Offset == 0;
      if (to.Par >= doc.ParagraphCount() || (!entryOrAnchor && !bookmarkLeading))
        MakePos(to.Par - 1, doc.Paragraph(to.Par - 1).Length - 1, to);
    }
    RecordFieldMarkChange(doc, handle, to.Par, kMarkAfterAll, true, which == 1, to.Offset);
  }

}

}  // namespace qlx
