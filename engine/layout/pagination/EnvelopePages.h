// The pages of an envelope attached at the end of a document, found in its layout: the Print
// dialog offers to print them apart, and the envelope dialog changes rather than adds one.
#pragma once

#include <cstdint>

namespace qlx {

class TDoc;
class TPage;

// The envelope pages at the end of the laid-out document: the pages from the last backwards
// that hold a line in an envelope style, up to the first that holds none. The first page is
// never counted (a document of one page is printed whole). Lays the document out to its end.
int32_t CountTrailingEnvelopePages(TDoc& doc);
// Whether the laid-out page holds a line in an envelope style (a page of an attached envelope).
bool PageHoldsEnvelopeLine(TDoc& doc, const TPage& page);

}  // namespace qlx
