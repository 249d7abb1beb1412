// Applying section and page formatting to the scope a dialog chose ("Whole document",
// "This point forward", "Selected text", "This section", "Selected sections"). The document
// decides which sections are meant and where new section breaks must go; the changes
// themselves are editing operations, recorded for undo, so they go through an interface
// that the editing layer installs.
#pragma once

#include "engine/model/document/DocPos.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/model/sections/PageFormat.h"
#include "engine/model/sections/Section.h"
#include "engine/model/sections/SectionList.h"

#include <cstdint>

namespace qlx {

class TDoc;

enum class TSectionApplyMode : uint8_t { PageSettings = 0, SectionSettings = 1, Both = 2, Notes = 3 };

// The note settings a scope takes: the footnote and endnote options of its sections and the
// document's two reference formats.
struct TNoteFormatting {
  TNoteOptions Footnotes;
  TNoteOptions Endnotes;
  TCharFormat FootnoteReference{};
  TCharFormat EndnoteReference{};
};

// What applying section formatting needs of the editing operations.
class ISectionEditing {
 public:
  virtual ~ISectionEditing() = default;
  // Opens one undoable operation; EndOperation closes it (post-actions and commit when it
  // changed anything and the document has a window) and tells whether it recorded changes.
  // Note settings are a step of their own kind for Undo.
  virtual void BeginOperation(TDoc& doc, TSectionApplyMode mode) = 0;
  virtual bool EndOperation(TDoc& doc) = 0;
  // A caret inside a table leaves it: the table is split above the caret's row.
  virtual void SplitTableBeforeCaretRow(TDoc& doc) = 0;
  // Range ends inside a table move to the table's start or end.
  virtual void MoveRangeOutOfTables(TDoc& doc, TDocRange& range) = 0;
  // Inserts a new-page section break at the position; returns the paragraph the text
  // after the break now starts, or -1 when nothing was inserted.
  virtual int32_t InsertSectionBreak(TDoc& doc, const TDocPos& at) = 0;
  virtual void ChangePageSettings(TDoc& doc, const TPageFormat& format, const TDocRange& range) = 0;
  virtual void ChangeSectionBreak(TDoc& doc, int32_t paragraph, int32_t kind) = 0;
  virtual void FormatSections(TDoc& doc, const TSectColumns& columns, const TDocRange& range) = 0;
  virtual void FormatNotes(TDoc& doc, const TNoteFormatting& notes, const TDocRange& range) = 0;
};

// Installed once by the editing layer (not owned); nullptr removes it.
void SetSectionEditing(ISectionEditing* editing);
ISectionEditing* SectionEditing();

}  // namespace qlx
