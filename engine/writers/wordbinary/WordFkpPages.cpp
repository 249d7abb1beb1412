#include "engine/writers/wordbinary/WordFkpPages.h"

#include "engine/writers/wordbinary/WordBinarySprms.h"

#include <cstring>

namespace qlx {

namespace {

constexpr size_t kPapxIndexSize = 13;  // the offset byte and a zeroed 12-byte PHE

// The bytes of an entry as it sits on the page: a CHPX is its length byte and the list; a
// PAPX is a zero byte, its length in words and the list padded to whole words.
Bytes FkpEntryBytes(bool paragraphs, std::string_view properties) {
  Bytes entry;
  if (paragraphs) {
    AppendWordU8(entry, 0);
    AppendWordU8(entry, static_cast<uint32_t>((properties.size() + 1) / 2));
    entry.append(properties);
    if (entry.size() % 2 != 0) entry.push_back('\0');
  } else {
    AppendWordU8(entry, static_cast<uint32_t>(properties.size()));
    entry.append(properties);
  }
  return entry;
}

}  // namespace

size_t TWordFkpPages::IndexBytes(size_t runs) const {
  return (runs + 1) * 4 + runs * (Paragraphs ? kPapxIndexSize : 1);
}

size_t TWordFkpPages::PlaceFor(size_t size, size_t runsAfter) const {
  if (size > Top) return 0;
  const size_t at = (Top - size) & ~size_t{1};
  return at >= IndexBytes(runsAfter) ? at : 0;
}

void TWordFkpPages::AddRun(uint32_t start, uint32_t end, std::string_view properties) {
  if (end <= start) return;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const size_t runsAfter = Offsets.size() + 1;
    uint8_t offset = 0;
    bool fits = IndexBytes(runsAfter) <= Top;
    if (fits && (!properties.empty() || Paragraphs)) {
      // An identical list already on the page is shared.
      bool shared = false;
      for (auto it = Stored.rbegin(); it != Stored.rend(); ++it)
        if (it->Properties == properties) {
          offset = it->Offset;
          shared = true;
          break;
        }
      if (!shared) {
        const Bytes entry = FkpEntryBytes(Paragraphs, properties);
        const size_t at = PlaceFor(entry.size(), runsAfter);
        fits = at != 0;
        if (fits) {
          std::memcpy(Page.data() + at, entry.data(), entry.size());
          Top = at;
          offset = static_cast<uint8_t>(at / 2);
          Stored.push_back({Bytes(properties), offset});
        }
      }
    }
    if (fits) {
      if (Fcs.empty()) Fcs.push_back(start);
      Fcs.push_back(end);
      Offsets.push_back(offset);
      return;
    }
    // The run goes onto a new page; an empty page always holds one run.
    ClosePage();
  }
}

void TWordFkpPages::ClosePage() {
  if (Offsets.empty()) return;
  for (size_t i = 0; i < Fcs.size(); ++i) StoreWordU32(Page, i * 4, Fcs[i]);
  const size_t indexAt = Fcs.size() * 4;
  const size_t step = Paragraphs ? kPapxIndexSize : 1;
  for (size_t i = 0; i < Offsets.size(); ++i) Page[indexAt + i * step] = static_cast<char>(Offsets[i]);
  Page[kWordFkpPageSize - 1] = static_cast<char>(Offsets.size());
  Pages.push_back(std::move(Page));
  Page = Bytes(kWordFkpPageSize, '\0');
  Fcs.clear();
  Offsets.clear();
  Stored.clear();
  Top = kWordFkpPageSize - 1;
}

std::vector<Bytes> TWordFkpPages::Finish() {
  ClosePage();
  return std::move(Pages);
}

Bytes TWordFkpPages::BinTable(const std::vector<Bytes>& pages, uint32_t firstPageOffset) {
  Bytes plc;
  if (pages.empty()) return plc;
  const auto fcAt = [](const Bytes& page, size_t index) {
    const auto* p = reinterpret_cast<const uint8_t*>(page.data()) + index * 4;
    return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24));
  };
  AppendWordU32(plc, fcAt(pages.front(), 0));
  for (const Bytes& page : pages) AppendWordU32(plc, fcAt(page, static_cast<uint8_t>(page[kWordFkpPageSize - 1])));
  for (size_t i = 0; i < pages.size(); ++i)
    AppendWordU32(plc, static_cast<uint32_t>(firstPageOffset / kWordFkpPageSize + i));
  return plc;
}

}  // namespace qlx
