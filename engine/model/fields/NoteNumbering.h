// Note numbering: the automatic numbers of note reference marks, the own marks at the start
// of note text, and the text an automatic note number shows. Pagination numbers the notes of
// each paragraph it places; a loaded document is numbered once in text order.
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <cstdint>

namespace qlx {

class TDoc;
class TPar;

// From the tags just before byte offset fromByte of the paragraph's text on, each
// automatically numbered note reference takes the counter of its note kind in the
// paragraph's section's numbering format, and the counter is raised; a custom mark records
// the counter less one. The notes whose mark text changed are to be laid out again. True
// when any mark text changed.
bool NumberNotes(TPar& par, std::size_t fromByte, int32_t& footnoteCounter, int32_t& endnoteCounter);
// In a note's text: the note's own marks take the mark text of its automatically numbered
// reference. True when any changed.
bool SyncNoteMarks(TPar& par);
// The text the automatic note number whose tag starts at byte offset tagByte shows: in a
// note, the mark of the note that starts in the paragraph; elsewhere, of the reference mark
// it stands in. "?" when there is none.
String AutoNoteMarkText(const TPar& par, std::size_t tagByte);
// Numbers the document's automatically numbered notes in text order, restarting where a
// section asks for it, and brings the notes' own marks in line.
void NumberDocumentNotes(TDoc& doc);

}  // namespace qlx
