// Bookmarks of Word binary documents: names from their string table, starts and ends from
// two position tables. A bookmark becomes a range object when the text reaches its start;
// its end goes to the paragraph that holds the end position, or to the one before when the
// end falls at the very start of a paragraph the bookmark did not begin in.
#include "engine/model/fields/Field.h"
#include "engine/readers/wordbinary/WordBinaryReaderState.h"
#include "platform/CodePages.h"

#include <algorithm>

namespace qlx {

namespace {


}  // namespace

void TWordReader::ReadBookmarks() {
  if (FibData.PlcfBkl.Lcb < 8 || FibData.PlcfBkf.Lcb < 8) return;
  const TByteView starts(Table.Slice(FibData.PlcfBkf.Fc, FibData.PlcfBkf.Lcb));
  const TByteView ends(Table.Slice(FibData.PlcfBkl.Fc, FibData.PlcfBkl.Lcb));
  const uint64_t count = ends.Size() / 4 - 1;
  // The start table holds a CP and a 4-byte FBKF per bookmark after the closing CP.
  const uint64_t startCount = std::min<uint64_t>(count, (starts.Size() - 4) / 8);
  Bookmarks.resize(startCount);
  for (uint64_t i = 0; i < startCount; ++i) {
    Bookmarks[i].EndLink = starts.U16((startCount + 1) * 4 + i * 4);
    BookmarkStarts.emplace_back(starts.U32(i * 4), static_cast<uint32_t>(i));
  }
  for (uint64_t i = 0; i < count; ++i) BookmarkEnds.emplace_back(ends.U32(i * 4), static_cast<uint32_t>(i));
  // The bookmark each end entry ends: the last one that names it.
  BookmarkOfEnd.assign(count, -1);
  for (uint64_t i = 0; i < startCount; ++i)
    if (Bookmarks[i].EndLink < count) BookmarkOfEnd[Bookmarks[i].EndLink] = static_cast<int32_t>(i);
  std::stable_sort(BookmarkStarts.begin(), BookmarkStarts.end());
  std::stable_sort(BookmarkEnds.begin(), BookmarkEnds.end());
  if (FibData.SttbfBkmk.Lcb == 0) return;
  // Names, while both the table and the bookmarks last.
  const TByteView names(Table.Slice(FibData.SttbfBkmk.Fc, FibData.SttbfBkmk.Lcb));
  try {
    if (W97 && names.U16(0) == kExtendedStrings) {
      const uint16_t extra = names.U16(4);
      uint64_t at = 6;
      for (uint64_t i = 0; i < std::min<uint64_t>(names.U16(2), Bookmarks.size()); ++i) {
        const uint16_t units = names.U16(at);
        for (uint64_t u = 0; u < units; ++u) Bookmarks[i].Name.push_back(static_cast<char16_t>(names.U16(at + 2 + u * 2)));
        at += 2 + uint64_t{units} * 2 + extra;
      }
    } else {
      const uint16_t extra = W97 ? names.U16(2) : 0;
      uint64_t at = W97 ? 4 : 2;
      for (uint64_t i = 0; i < Bookmarks.size() && at < names.Size(); ++i) {
        const uint8_t length = names.U8(at);
        Bookmarks[i].Name = platform::DecodeCodePage(1252, names.Slice(at + 1, length));
        at += 1 + uint64_t{length} + extra;
      }
    }
  } catch (const TWordFileFault&) {
    // A short name table leaves the later bookmarks without names.
  }
}

void TWordReader::HandleBookmarksAt(uint32_t cp) {
  auto range = [cp](const std::vector<std::pair<uint32_t, uint32_t>>& table) {
    return std::equal_range(table.begin(), table.end(), std::make_pair(cp, 0u),
                            [](const auto& a, const auto& b) { return a.first < b.first; });
  };
  for (auto [it, end] = range(BookmarkStarts); it != end; ++it) {
    TBookmark& mark = Bookmarks[it->second];
    if (mark.Handle != kNoObject || mark.Name.empty()) continue;
    // Names are unique in a document: a second bookmark of a name is dropped.
    if (!BookmarkNamesTaken.insert(mark.Name).second) continue;
    mark.Handle = Doc.AddRangeObject(NewBookmark(mark.Name));
    mark.StartPar = CurPar;
    mark.Open = true;
    CurPar->AppendTag(TTagKind::RangeBegin, mark.Handle);
  }
  for (auto [it, end] = range(BookmarkEnds); it != end; ++it) {
    const int32_t which = BookmarkOfEnd[it->second];
    if (which < 0) continue;
    TBookmark& mark = Bookmarks[static_cast<size_t>(which)];
    if (!mark.Open) continue;
    TPar* target = CurPar;
    const int32_t index = CurPar->GetIndex();
    if (CurPar->Length == 0 && mark.StartPar != CurPar && index > 0) target = &Doc.Paragraph(index - 1);
    target->AppendTag(TTagKind::RangeEnd, mark.Handle);
    mark.Open = false;
  }
}

void TWordReader::CloseOpenBookmarks() {
  for (TBookmark& mark : Bookmarks) {
    if (!mark.Open) continue;
    CurPar->AppendTag(TTagKind::RangeEnd, mark.Handle);
    mark.Open = false;
  }
}

}  // namespace qlx
