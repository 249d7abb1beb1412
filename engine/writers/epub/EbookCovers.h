// The cover of an eBook: the pictures of a document that may serve as its cover (flagged
// ones and pictures of at least 200 by 200 pixels in the main text), and which of them the
// document names as its cover, through the "_ebook_cover" bookmark or by its place.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;
class TShape;

inline constexpr char16_t kEbookCoverBookmark[] = u"_ebook_cover";

struct TAvailableCover {
  bool Selected = false;  // the document's current cover
  TObjHandle Shape = 0;   // a picture of the document (none for a file not loaded yet)
  int32_t ParIndex = -1;
  int32_t CharIndex = -1;
  String FileName;        // a picture chosen with "Load from file"; empty for the document's own
};

// Flagged as a cover, or shown at least 200 pixels wide and high at 96 pixels per inch.
bool IsCoverCandidate(const TShape& shape);
// At most ten candidates in text order (one more for a bookmarked picture beyond them); the
// bookmarked picture, else the first candidate, is Selected; an empty bookmark selects none.
std::vector<TAvailableCover> GetAvailableCovers(TDoc& doc);

// Writes the user's cover choice into the document as one undoable step ("Book cover"):
// a document's picture gets the "_ebook_cover" bookmark, a picture file goes into a new
// centred first paragraph (flagged as the cover and shrunk to the text area), and "none"
// is an empty bookmark at the start. Nothing happens, and false comes back, when the choice
// is the current cover; false too when a picture file cannot be read.
bool ApplyEbookCoverChoice(TDoc& doc, const TAvailableCover& choice);

}  // namespace qlx
