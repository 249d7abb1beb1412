/*
 * Makes, removes and visits named bookmarks and locked ranges, both held as range objects of the
 * document, and keeps a list of followed links for each document. Lookups by name, list or range
 * run after UpdateRangeObjects, so a new function here has to call it before it reads the range
 * book. The navigation functions find a target range and hand it to PlaceCaretAt, which replaces
 * the selection. The link history lives outside the document, keyed by its serial number, and is
 * checked against the live range objects whenever Back is asked for.
 */
#include "engine/operations/objects/BookmarkOperations.h"
#include "engine/operations/selection/SelectionQueries.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "foundation/text/WordChars.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace qlx {

namespace {

constexpr std::size_t kSuggestedNameLength = 40;

// The digits are plain ASCII, so copying them unit by unit into the UTF-16 string is a correct
// conversion: base "Intro" and 3 give "Intro_3".
String WithNumber(StringView base, int n) {
  String out(base);
  const std::string digits = "_" + std::to_string(n);
  out.append(digits.begin(), digits.end());
  return out;
}

// Bookmarks in document order, with their ranges.
std::vector<std::pair<TObjHandle, TDocRange>> BookmarksInOrder(TDoc& doc) {
  UpdateRangeObjects(doc);
  std::vector<std::pair<TObjHandle, TDocRange>> out;
  for (const auto& [name, handle] : RangeBook(doc).BookmarkOrder) out.emplace_back(handle, FieldRange(doc, handle));
  return out;
}

// The caret ends at the start of the range even when the range is selected; an empty range only
// moves the caret.
void PlaceCaretAt(TDoc& doc, const TDocRange& range, bool select) {
  // A cleared selection still holds one empty range: the bookmark's range replaces it, so
  // the selection is that range alone.
  doc.Selection().Clear();
  if (select && !IsRangeEmpty(range))
    doc.Selection().SetSingleRange(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset);
  doc.Caret = range.Start;
}

// A function-local static, so the map exists from the first use on. Elements of an unordered_map
// keep their address when it grows, so a TLinkHistory reference stays valid while other documents
// get theirs.
std::unordered_map<int32_t, TLinkHistory>& LinkHistories() {
  static std::unordered_map<int32_t, TLinkHistory> histories;
  return histories;
}

}  // namespace

void InsertBookmark(TDoc& doc, StringView name) {
  if (name.empty()) return;
  UpdateRangeObjects(doc);
  // The old bookmark goes before the loop, so that the first range can take the bare name.
  if (TField* old = FindBookmarkByName(doc, name)) RemoveField(doc, doc.HandleOf(old));
  int suffix = 2;
  bool first = true;
  for (const TDocRange& r : SelectedRangesOrCaret(doc)) {
    String own(name);
    if (!first) {
      // Repeated for each further range so that the lookup sees the bookmarks just inserted. With
      // three ranges, the name "A" and an existing "A_2", the new ones are "A", "A_3" and "A_4".
      UpdateRangeObjects(doc);
      while (FindBookmarkByName(doc, WithNumber(name, suffix))) ++suffix;
      own = WithNumber(name, suffix++);
    }
    first = false;
    InsertRangeObject(doc, doc.AddRangeObject(NewBookmark(own)), r.Start, r.End);
  }
  KeepCaretAfterStep(doc, true);
}

void RemoveBookmark(TDoc& doc, StringView name) {
  UpdateRangeObjects(doc);
  if (TField* bookmark = FindBookmarkByName(doc, name)) {
    RemoveField(doc, doc.HandleOf(bookmark));
    KeepCaretAfterStep(doc, true);
  }
}

std::vector<TDocRange> SelectedRangesToLock(TDoc& doc) {
  UpdateRangeObjects(doc);
  // Both ends must match: a range that only overlaps a lock, or lies inside one, still counts as
  // lockable.
  const auto alreadyLocked = [&](const TDocRange& r) {
    for (TObjHandle lock : RangeBook(doc).LockList) {
      const TDocRange l = FieldRange(doc, lock);
      if (SamePos(l.Start, r.Start) && SamePos(l.End, r.End)) return true;
    }
    return false;
  };
  TCompoundFragment selection(doc.Selection());
  selection.Normalize();
  std::vector<TDocRange> ranges;
  for (int32_t i = 0; i < selection.GetCount(); ++i) {
    const TDocRange& r = selection.GetRange(i);
    if (!IsRangeEmpty(r) && !alreadyLocked(r)) ranges.push_back(r);
  }
  return ranges;
}

// Unlocking ignores the selection and works from the listed handles; one that no longer resolves
// to a locked range is skipped.
void LockSelection(TDoc& doc, const TLockSelectionArgs& args) {
  UpdateRangeObjects(doc);
  if (args.Unlock) {
    for (TObjHandle lock : args.Locks)
      if (const TField* f = doc.RangeObjectOf(lock); f && f->Kind == TRangeKind::Locked) RemoveField(doc, lock);
    KeepCaretAfterStep(doc, true);
    return;
  }
  // Kept apart from toLock: the caret rule below needs the whole selection, and the selection is
  // cleared even when all its ranges were locked before.
  std::vector<TDocRange> ranges;
  TCompoundFragment selection(doc.Selection());
  selection.Normalize();
  for (int32_t i = 0; i < selection.GetCount(); ++i)
    if (!IsRangeEmpty(selection.GetRange(i))) ranges.push_back(selection.GetRange(i));
  if (ranges.empty()) return;
  const std::vector<TDocRange> toLock = SelectedRangesToLock(doc);
  // Last range first, so that an insertion cannot shift the positions of the ranges still waiting.
  for (auto it = toLock.rbegin(); it != toLock.rend(); ++it)
    InsertRangeObject(doc, doc.AddRangeObject(NewField(TRangeKind::Locked)), it->Start, it->End);
  // The caret stays inside the selection it was in, else goes to the selection's start.
  const bool inside = std::any_of(ranges.begin(), ranges.end(), [&](const TDocRange& r) {
    return ComparePos(r.Start, doc.Caret) <= 0 && ComparePos(doc.Caret, r.End) <= 0;
  });
  if (!inside) doc.Caret = ranges.front().Start;
  doc.Selection().Clear();
}

String SuggestBookmarkName(TDoc& doc, const TDocRange& range) {
  String text;
  if (range.Start.Par >= 0 && range.Start.Par < doc.ParagraphCount()) {
    const String plain = doc.Paragraph(range.Start.Par).PlainText();
    // Only the first paragraph supplies text: a range that runs on into later ones is cut at the
    // end of that paragraph.
    const int32_t end = range.End.Par == range.Start.Par ? range.End.Offset : static_cast<int32_t>(plain.size());
    for (int32_t i = std::max(0, range.Start.Offset); i < end && i < static_cast<int32_t>(plain.size()); ++i)
      if (plain[static_cast<std::size_t>(i)] >= 32) text += plain[static_cast<std::size_t>(i)];
  }
  // The cut comes before the underscore for a leading digit and before any number, so the final
  // name can be longer than 40 units.
  if (text.size() > kSuggestedNameLength) text.resize(kSuggestedNameLength);
  for (char16_t& c : text)
    if (IsWordSeparator(c) || IsQuotationMark(c)) c = u'_';
  if (!text.empty() && text[0] >= u'0' && text[0] <= u'9') text.insert(text.begin(), u'_');
  while (!text.empty() && text.back() == u'_') text.pop_back();
  UpdateRangeObjects(doc);
  if (!text.empty() && !FindBookmarkByName(doc, text)) return text;
  // Text that trims away to nothing falls back to "Bookmark", which is offered only with a number,
  // from "Bookmark_1" on. A taken "Summary" becomes "Summary_1", or "Summary_2" if that is taken
  // too.
  const String base = text.empty() ? String(u"Bookmark") : text;
  for (int n = 1;; ++n)
    if (!FindBookmarkByName(doc, WithNumber(base, n))) return WithNumber(base, n);
}

bool GoToBookmark(TDoc& doc, StringView name, bool select) {
  UpdateRangeObjects(doc);
  TField* bookmark = FindBookmarkByName(doc, name);
  if (!bookmark) return false;
  PlaceCaretAt(doc, FieldRange(doc, doc.HandleOf(bookmark)), select);
  return true;
}

void GoToPreviousBookmark(TDoc& doc) {
  const auto bookmarks = BookmarksInOrder(doc);
  if (bookmarks.empty()) return;
  TDocPos from = doc.Caret;
  if (doc.Selection().GetCount() > 0) from = doc.Selection().GetRange(0).Start;
  // Finds the first bookmark that ends at or after the starting point; the target is the one
  // before it. With ends at 5, 20 and 40 in one paragraph, 25 stops at index 2 and goes to index
  // 1, while 3 stops at index 0 and wraps to the last.
  std::size_t stop = bookmarks.size();
  for (std::size_t i = 0; i < bookmarks.size(); ++i)
    if (ComparePos(bookmarks[i].second.End, from) >= 0) {
      stop = i;
      break;
    }
  const std::size_t target = (stop == 0 || stop == bookmarks.size()) ? bookmarks.size() - 1 : stop - 1;
  PlaceCaretAt(doc, bookmarks[target].second, false);
}

void GoToNextBookmark(TDoc& doc) {
  const auto bookmarks = BookmarksInOrder(doc);
  if (bookmarks.empty()) return;
  TDocPos from = doc.Caret;
  if (doc.Selection().GetCount() > 0) from = doc.Selection().GetRange(0).End;
  // Strictly after, so a bookmark starting at the caret is passed over; without a later one the
  // search wraps to the first.
  for (const auto& [handle, range] : bookmarks)
    if (ComparePos(range.Start, from) > 0) {
      PlaceCaretAt(doc, range, false);
      return;
    }
  PlaceCaretAt(doc, bookmarks.front().second, false);
}

TLinkHistory& LinkHistoryOf(TDoc& doc) { return LinkHistories()[doc.SerialNumber()]; }

void PushLinkHistory(TDoc& doc, TObjHandle field) {
  TLinkHistory& h = LinkHistoryOf(doc);
  if (h.Moving) return;
  if (h.Current >= 0 && h.Entries[static_cast<std::size_t>(h.Current)] == field) return;
  // A new link discards the entries that Back has already left: with entries a, b, c and Current
  // 0, pushing d leaves a, d and Current 1. Current is -1 or a valid index, and -1 empties the
  // list here.
  h.Entries.resize(static_cast<std::size_t>(h.Current + 1));
  h.Entries.push_back(field);
  h.Current = static_cast<int32_t>(h.Entries.size()) - 1;
}

bool CanGoBackInLinkHistory(TDoc& doc) {
  TLinkHistory& h = LinkHistoryOf(doc);
  UpdateRangeObjects(doc);
  const std::vector<TObjHandle>& live = RangeBook(doc).RangeList;
  for (int32_t i = h.Current; i >= 0; --i)
    if (std::find(live.begin(), live.end(), h.Entries[static_cast<std::size_t>(i)]) != live.end()) return true;
  return false;
}

// Goes to the entry at Current and then steps below it, so with a, b and Current 1 the calls visit
// b, then a, then return false. Entries whose range object is gone are skipped for good, unlike in
// CanGoBackInLinkHistory, which leaves Current alone.
bool LinkHistoryBack(TDoc& doc) {
  TLinkHistory& h = LinkHistoryOf(doc);
  UpdateRangeObjects(doc);
  const std::vector<TObjHandle>& live = RangeBook(doc).RangeList;
  const auto alive = [&](int32_t i) {
    return std::find(live.begin(), live.end(), h.Entries[static_cast<std::size_t>(i)]) != live.end();
  };
  while (h.Current >= 0 && !alive(h.Current)) --h.Current;
  if (h.Current < 0) return false;
  const TDocRange r = FieldRange(doc, h.Entries[static_cast<std::size_t>(h.Current)]);
  // A field in a header or footer leaves the caret where it is, yet the entry is used up and the
  // result is true.
  if (doc.GetStoryOfParagraph(r.Start.Par) != TStory::HeadersFooters) PlaceCaretAt(doc, TDocRange{r.Start, r.Start}, false);
  --h.Current;
  return true;
}

void RegisterBookmarkOperations() {
  RegisterOperation<TBookmarkNameArgs>(OpCode::InsertBookmark,
                                       [](TDoc& doc, const TBookmarkNameArgs& a) { InsertBookmark(doc, a.Name); });
  RegisterOperation<TBookmarkNameArgs>(OpCode::RemoveBookmark,
                                       [](TDoc& doc, const TBookmarkNameArgs& a) { RemoveBookmark(doc, a.Name); });
  RegisterOperation<TLockSelectionArgs>(OpCode::LockSelection, LockSelection);
}

}  // namespace qlx
