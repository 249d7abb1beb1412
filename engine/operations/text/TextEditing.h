// The text primitives every editing operation changes text through: insert a run of tagged
// text or plain UTF-16 text at a position, delete a range or every range of a fragment, and
// replace a range. Each records its change as sub-operations in the open operation (none
// opened here), lifts the marks of range objects that survive the edit and puts them back
// afterwards, and leaves the caret at the end of the change. Operation codes 16 (delete
// text) and 17 (replace a range by text) run through these.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocObjectTable.h"
#include "engine/model/document/DocPos.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/operations/text/FontFallback.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/text/Memory.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

// Flags of InsertTextAt and InsertPlainText.
namespace InsertFlag {
inline constexpr uint32_t FormatRestored = 0x1;   // the text already restores the format at its end
inline constexpr uint32_t SelectInserted = 0x2;   // the inserted text becomes the selection to restore
inline constexpr uint32_t CallerOwnsObjects = 0x4;
inline constexpr uint32_t SmartSpacing = 0x40;
inline constexpr uint32_t KeepBreaksInTables = 0x4000;
inline constexpr uint32_t AnyFontCovers = 0x10000;
}  // namespace InsertFlag

// Flags of DeleteText.
namespace DeleteFlag {
inline constexpr uint32_t CallerOwnsObjects = 0x4;
inline constexpr uint32_t NoJoinFormat = 0x8;
inline constexpr uint32_t KeepNotes = 0x10;
inline constexpr uint32_t BracketFromEnd = 0x20;
inline constexpr uint32_t SmartSpacing = 0x40;
inline constexpr uint32_t SmartSpacingPerRange = 0x80;
inline constexpr uint32_t MayTakeLastMark = 0x100;
inline constexpr uint32_t EndAsGiven = 0x200;
inline constexpr uint32_t ListItemFormat = 0x800;
inline constexpr uint32_t KeepSections = 0x1000;
inline constexpr uint32_t SelectedShapes = 0x8000;
}  // namespace DeleteFlag

// Document mode flags the primitives read and push.
namespace EditMode {
inline constexpr uint8_t EnclosingBracketsInsert = 79;  // an enclosing replacement brackets range objects
inline constexpr uint8_t EnclosingBracketsDelete = 80;
inline constexpr uint8_t WholeStory = 81;               // the whole current story is being deleted
inline constexpr uint8_t CallerBrackets = 82;
inline constexpr uint8_t KeepReplacedHyperlink = 83;
inline constexpr uint8_t MultiParagraphInsert = 86;
inline constexpr uint8_t WholeCellDeletion = 141;
inline constexpr uint8_t TableNormalizationSuspended = 142;
inline constexpr uint8_t CellMarksDeletable = 146;
}  // namespace EditMode

// What the deletions of one DeleteText call share: the formats of the first deleted
// character and of the text that followed, and the table paragraphs to normalise.
struct TDeleteState {
  TCharFormat DeletedFirst{};
  TCharFormat DeletedFollow{};
  int32_t Deleted = 0;
  std::vector<int32_t> TablePars;
  // A range was refused by a table rule (it would swallow a table's start or a cell's end).
  bool Refused = false;
};

// Inserts tagged text (fragment form: paragraphs ended by 0x1D 0x1E and their format) at a
// position of the story; parCount is the number of paragraph ends in it. Returns the end of
// the inserted text, which also becomes the caret.
TDocPos InsertTextAt(TDoc& doc, const TMemory& text, const TDocPos& pos, uint32_t flags, TStory story, int32_t parCount);
// Inserts plain text: line ends become paragraphs, control characters the document's own
// marks, the rest takes the typing format (the format at the position when none is given).
TDocPos InsertPlainText(TDoc& doc, StringView text, const TDocPos& pos, uint32_t flags,
                        const TCharFormat* typingFormat = nullptr);
// The object code a character of plain text becomes when it is inserted (a tab, a break, a
// nonbreaking space or hyphen, an optional hyphen), or 0 when it stays a character.
char16_t PlainTextSpecialCode(char16_t c);
// Deletes every non-empty range of the fragment, or start..end without one. True when
// anything was deleted; refused (when given) says whether a table rule refused a range.
bool DeleteText(TDoc& doc, const TCompoundFragment* fragment, const TDocPos& start, const TDocPos& end, uint32_t flags,
                bool* refused = nullptr);
// One range of DeleteText.
bool DeleteRange(TDoc& doc, TDocPos start, TDocPos end, uint32_t flags, TDeleteState& state);
void ReplaceRangeByTaggedText(TDoc& doc, const TDocPos& start, const TDocPos& end, const TMemory& text, int32_t parCount,
                              uint32_t flags);
// The new text takes typingFormat when given, else the format of the first replaced character.
void ReplaceTextRange(TDoc& doc, const TDocPos& start, const TDocPos& end, StringView text, uint32_t flags,
                      const TCharFormat* typingFormat = nullptr);

// Appends a section-break tag to tagged text for the main story: a new section (returned)
// ends at the break, a copy of the section that holds paragraph par, with the break kind.
// The first break of a text also takes that section's headers and footers.
TObjHandle AppendSectionBreak(TDoc& doc, TMemory& buffer, int32_t par, int32_t kind, bool first);

// Whether a paragraph ends a table cell (whether it lies in a table or ends a row: TableQueries.h).
bool IsCellEndParagraph(const TDoc& doc, int32_t par);

// Argument records of codes 16 and 17.
struct TDeleteTextArgs final : TOperationArgs {
  const TCompoundFragment* Fragment = nullptr;  // not owned; nil: Start..End
  TDocPos Start{};
  TDocPos End{};
  uint32_t Flags = 0;
};
struct TReplaceTextArgs final : TOperationArgs {
  TDocPos Start{};
  TDocPos End{};
  String Text;
  uint32_t Flags = 0;
};

// Registers codes 16 and 17 with the dispatcher (start-up).
void RegisterTextEditingOperations();

}  // namespace qlx
