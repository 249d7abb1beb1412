// Edit commands that work on where the caret stands on the laid-out pages: deleting the
// caret's line or the part of it before or after the caret, selecting the line or the page,
// centring the document horizontally in its window and going back to the most recent edit
// positions, in this document or another open one.
#pragma once

#include "engine/model/document/DocPos.h"
#include "ui/commands/CommandManager.h"

#include <cstdint>

namespace qlx {

class TDoc;

// The laid-out line that holds the position, as character offsets of its paragraph: the
// first character and the end after its last one (the paragraph's mark or a closing break
// included). False when the paragraph cannot be laid out.
struct TLineSpan {
  int32_t Par = 0;
  int32_t Start = 0;
  int32_t End = 0;
  bool LastOfParagraph = false;
  bool EndsWithBreak = false;
};
bool LaidOutLineAt(TDoc& doc, const TDocPos& pos, TLineSpan& out);

void InstallCaretPlaceCommands(TCommandManager& manager);

}  // namespace qlx
