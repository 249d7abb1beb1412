// The formatted disk pages (FKPs) of Word binary files: 512-byte pages that map runs of the
// text (file positions) to character properties (CHPX) or paragraph properties (PAPX). Runs
// are added in text order; identical property lists on one page are stored once, and a run
// that does not fit closes the page and starts the next.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qlx {

inline constexpr size_t kWordFkpPageSize = 512;

class TWordFkpPages {
 public:
  // paragraphs: PAPX pages (13-byte entries, properties led by the style index); otherwise CHPX.
  explicit TWordFkpPages(bool paragraphs) : Paragraphs(paragraphs) {}

  // The run [start, end) of the text stream has `properties`: a sprm list for CHPX pages (an
  // empty list for none), the 2-byte style index and the sprms for PAPX pages. Runs follow
  // one another without gaps. Lists longer than a page can hold must have been moved out by
  // the caller (at most 255 bytes for CHPX, 488 for PAPX).
  void AddRun(uint32_t start, uint32_t end, std::string_view properties);

  // Every page, the one under construction closed too.
  std::vector<Bytes> Finish();

  // The bin table (PlcfBte) of pages written from file offset `firstPageOffset` on (a multiple
  // of 512): the first page's first position, each page's last position, and page numbers.
  static Bytes BinTable(const std::vector<Bytes>& pages, uint32_t firstPageOffset);

 private:
  struct TStored {
    Bytes Properties;
    uint8_t Offset = 0;  // in 2-byte units
  };
  void ClosePage();
  size_t IndexBytes(size_t runs) const;
  // The page offset where an entry of `size` bytes would go, 0 when it does not fit.
  size_t PlaceFor(size_t size, size_t runsAfter) const;

  bool Paragraphs;
  std::vector<Bytes> Pages;
  Bytes Page = Bytes(kWordFkpPageSize, '\0');
  std::vector<uint32_t> Fcs;       // rgfc of the open page
  std::vector<uint8_t> Offsets;    // per run of the open page
  std::vector<TStored> Stored;     // entries of the open page, oldest first
  size_t Top = kWordFkpPageSize - 1;  // entries live below this offset
};

}  // namespace qlx
