// Formatting that belongs to sections rather than paragraphs: page size, orientation and
// margins (code 0), the column block (code 27), the six header/footer references, the note
// options, and the merging of two sections when the break between them goes (code 45).
// Each records one exchange sub-operation. The section-editing provider that applying a
// dialog's scope calls (TDoc::ApplySectionFormat) is installed from here as well.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/DocObjectTable.h"
#include "engine/model/document/DocPos.h"
#include "engine/model/sections/PageFormat.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/undo/OperationDispatcher.h"

#include <array>
#include <cstdint>

namespace qlx {

class TDoc;

// Page request: kUndefined32 (int32 fields) and kUndefined8 (byte fields) keep the
// section's value.
struct TPageSettingsArgs final : TOperationArgs {
  TPageFormat Request;
  TDocRange Range{};  // the paragraphs whose sections change
};
// Column request: ColumnCount kUndefined32 keeps the section's columns; EqualColumns
// kUndefined32 keeps, -1 evens out the columns; SeparatorLine kUndefined32 keeps; a break
// kind of 255 keeps the section's break.
inline constexpr int32_t kKeepBreakKind = 255;
inline constexpr int32_t kEvenOutColumns = -1;
struct TFormatSectionsArgs final : TOperationArgs {
  TDocRange Range{};
  TSectColumns Request;
};
struct TMergeSectionsArgs final : TOperationArgs {
  TObjHandle Target = kNoObject;  // takes the source's formatting
  TObjHandle Source = kNoObject;
};

// A page request with every field left as the section has it.
TPageFormat KeepAllPageRequest();
// A column request that keeps everything.
TSectColumns KeepAllColumnsRequest();

void ChangePageSettings(TDoc& doc, const TPageFormat& request, const TDocRange& range);
void FormatSections(TDoc& doc, const TDocRange& range, const TSectColumns& request);
void SetSectionHeadersFooters(TDoc& doc, TObjHandle section, const std::array<int32_t, kHeaderFooterSlotCount>& slots);
// The note options of the sections over the range and the document's two reference formats;
// reference and number marks of a class whose format changes are formatted anew.
void FormatNotes(TDoc& doc, const TDocRange& range, const TNoteOptions& footnotes, const TNoteOptions& endnotes,
                 const TCharFormat& footnoteReference, const TCharFormat& endnoteReference);
void MergeSections(TDoc& doc, TObjHandle target, TObjHandle source);
// Deletes a section's paragraphs through the mark of its break; the last section, which
// has no break, goes from the end of the paragraph before it, and the section before it
// exchanges its formatting with it, so the text that stays keeps its own pages. The caret
// goes to where the section was. False when the document has one section or the text
// could not be deleted (then the caller takes back what the step recorded).
bool DeleteSection(TDoc& doc, TObjHandle section);

// The even layout of a section's columns over the text width: equal widths, each column
// but the last followed by the spacing.
void FillEqualColumnWidths(TSectColumns& columns, int32_t textWidth);

// Registers codes 0, 27 and 45 and installs the section-editing provider (start-up).
void RegisterSectionOperations();

}  // namespace qlx
