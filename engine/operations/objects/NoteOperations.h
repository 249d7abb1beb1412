// Footnotes and endnotes: inserting a note at the caret (code 59) and converting notes from
// one class to the other (code 60). A note is a reference mark in the text linked to a
// container in the footnote or endnote story; the note text opens with a number mark. Note
// texts stay in the order of their references.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

inline constexpr int32_t kFootnoteTextStyleId = 29;
inline constexpr int32_t kEndnoteTextStyleId = 43;

struct TInsertNoteArgs final : TOperationArgs {
  String CustomMark;  // empty: numbered automatically
  String MarkFont;    // a symbol font for the custom mark, or empty
  uint8_t Story = 1;  // 1 footnote, 2 endnote
};
struct TConvertNotesArgs final : TOperationArgs {
  std::vector<TObjHandle> Containers;
};

void InsertNote(TDoc& doc, const TInsertNoteArgs& options);
void ConvertNotes(TDoc& doc, const std::vector<TObjHandle>& containers);
// The index of the built-in style of the id, imported from the program's default styles as
// a recorded change when the document lacks it; -1 when there is no such style.
int32_t EnsureBuiltInStyle(TDoc& doc, int32_t styleId);

// Registers codes 59 and 60 (start-up).
void RegisterNoteOperations();

}  // namespace qlx
