// What a Word binary document says about itself: the associated strings of the table stream
// (both generations) and, for Word 97-2003, the summary property sets of the storage, whose
// texts are taken only in the code pages this reader trusts to name them.
#include "engine/readers/wordbinary/WordBinaryReaderState.h"
#include "engine/operations/statistics/EditingTime.h"
#include "platform/CodePages.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace qlx {

namespace {

constexpr uint32_t kTypeShort = 2;
constexpr uint32_t kTypeText = 30;
constexpr uint32_t kTypeFiletime = 64;
constexpr uint32_t kEditTimeProperty = 10;
// The editing time is a FILETIME duration: hundreds of nanoseconds.
constexpr uint64_t kFiletimeUnitsPerMinute = 600000000;
constexpr uint32_t kCodePageProperty = 1;
constexpr uint64_t kSectionListAt = 28;
// A real property set holds a few dozen properties.
constexpr uint32_t kMaxProperties = 1024;

bool TrustedCodePage(int codePage) {
  return (codePage >= 1250 && codePage <= 1257) || codePage == platform::kCodePageUtf8;
}

String Cut(std::string_view bytes, int codePage) {
  bytes = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
  return platform::DecodeCodePage(codePage, bytes);
}

// The string slots of the associated strings that name document information.
String* AssocTarget(TDoc& doc, uint64_t index) {
  switch (index) {
    case 2: return &doc.Title;
    case 3: return &doc.Subject;
    case 4: return &doc.Keywords;
    case 5: return &doc.Comments;
    case 6: return &doc.Author;
    case 7: return &doc.LastSavedBy;
    default: return nullptr;
  }
}

// Calls onText(property id, text) for every text property of the first section of a property
// set, decoded in the set's own code page; nothing when that code page is not a trusted one.
template <class TOnText>
void ForEachTextProperty(std::string_view stream, TOnText&& onText) {
  const TByteView set(stream);
  if (!set.Holds(0, kSectionListAt + 20) || set.U32(24) == 0) return;
  const uint32_t sectionAt = set.U32(kSectionListAt + 16);
  const uint32_t count = std::min(set.U32(uint64_t{sectionAt} + 4), kMaxProperties);
  auto valueAt = [&](uint32_t wanted) -> uint64_t {
    for (uint32_t i = 0; i < count; ++i) {
      const uint64_t entry = uint64_t{sectionAt} + 8 + uint64_t{i} * 8;
      if (set.U32(entry) == wanted) return uint64_t{sectionAt} + set.U32(entry + 4);
    }
    return 0;
  };
  const uint64_t codePageAt = valueAt(kCodePageProperty);
  if (codePageAt == 0 || set.U32(codePageAt) != kTypeShort) return;
  const int codePage = set.U16(codePageAt + 4);
  if (!TrustedCodePage(codePage)) return;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t entry = uint64_t{sectionAt} + 8 + uint64_t{i} * 8;
    const uint32_t id = set.U32(entry);
    const uint64_t at = uint64_t{sectionAt} + set.U32(entry + 4);
    if (set.U32(at) != kTypeText) continue;
    onText(id, Cut(set.Slice(at + 8, set.U32(at + 4)), codePage));
  }
}

// The summary set's editing time in whole minutes (rounded); nullopt when it has none.
std::optional<int32_t> EditingMinutesOfSummary(std::string_view stream) {
  const TByteView set(stream);
  if (!set.Holds(0, kSectionListAt + 20) || set.U32(24) == 0) return std::nullopt;
  const uint32_t sectionAt = set.U32(kSectionListAt + 16);
  const uint32_t count = std::min(set.U32(uint64_t{sectionAt} + 4), kMaxProperties);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t entry = uint64_t{sectionAt} + 8 + uint64_t{i} * 8;
    if (set.U32(entry) != kEditTimeProperty) continue;
    const uint64_t at = uint64_t{sectionAt} + set.U32(entry + 4);
    if (set.U32(at) != kTypeFiletime) return std::nullopt;
    const uint64_t units = set.U32(at + 4) | (uint64_t{set.U32(at + 8)} << 32);
    const uint64_t minutes =
        units / kFiletimeUnitsPerMinute + (units % kFiletimeUnitsPerMinute >= kFiletimeUnitsPerMinute / 2 ? 1 : 0);
    return static_cast<int32_t>(std::min<uint64_t>(minutes, INT32_MAX));
  }
  return std::nullopt;
}

}  // namespace

void TWordReader::ReadDocSummary() {
  if (FibData.SttbfAssoc.Lcb != 0) {
    const TByteView table(Table.Slice(FibData.SttbfAssoc.Fc, FibData.SttbfAssoc.Lcb));
    const int codePage = platform::SystemAnsiCodePage();
    if (W97 && table.U16(0) == kExtendedStrings) {
      const uint16_t count = table.U16(2);
      const uint16_t extra = table.U16(4);
      uint64_t at = 6;
      for (uint64_t i = 0; i < count; ++i) {
        const uint16_t units = table.U16(at);
        String text;
        for (uint64_t u = 0; u < units; ++u) text.push_back(static_cast<char16_t>(table.U16(at + 2 + u * 2)));
        at += 2 + uint64_t{units} * 2 + extra;
        if (String* target = AssocTarget(Doc, i); target && !text.empty()) *target = std::move(text);
      }
    } else {
      const uint64_t count = W97 ? table.U16(0) : UINT64_MAX;
      const uint16_t extra = W97 ? table.U16(2) : 0;
      uint64_t at = W97 ? 4 : 2;
      for (uint64_t i = 0; i < count && at < table.Size(); ++i) {
        const uint8_t length = table.U8(at);
        String text = Cut(table.Slice(at + 1, length), codePage);
        at += 1 + uint64_t{length} + extra;
        if (String* target = AssocTarget(Doc, i); target && !text.empty()) *target = std::move(text);
      }
    }
  }
  if (!W97) return;
  // The property sets are the storage's own: a damaged one leaves the associated strings.
  try {
    ForEachTextProperty(SummaryInfo, [&](uint32_t id, String text) {
      String* target = id == 2 ? &Doc.Title : id == 3 ? &Doc.Subject : id == 4 ? &Doc.Author
                     : id == 5 ? &Doc.Keywords : id == 6 ? &Doc.Comments : id == 8 ? &Doc.LastSavedBy : nullptr;
      if (target) *target = std::move(text);
    });
    ForEachTextProperty(DocSummaryInfo, [&](uint32_t id, String text) {
      String* target = id == 2 ? &Doc.Category : id == 14 ? &Doc.Manager : id == 15 ? &Doc.Company : nullptr;
      if (target) *target = std::move(text);
    });
    if (const std::optional<int32_t> minutes = EditingMinutesOfSummary(SummaryInfo)) SetFileEditingMinutes(Doc, *minutes);
  } catch (const TWordFileFault&) {
  }
}

}  // namespace qlx
