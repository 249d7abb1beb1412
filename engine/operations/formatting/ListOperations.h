// The editing operations on bulleted and numbered lists: put the selected paragraphs into a
// list (dropping labels the user typed by hand), take them out, remove a list from the whole
// document, restart numbering with a copy, turn labels into text, change a definition and
// grow or shrink labels. Beside them stand the queries the list commands use. Every change
// is recorded through paragraph, font and list sub-operations; numbers are recomputed by the
// list renumbering afterwards.
#pragma once

#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocObjectTable.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/undo/OperationDispatcher.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

class TDoc;

// Codes 51, 53, 54 and 55: the list they work with.
struct TListArgs final : TOperationArgs {
  TObjHandle List = kNoObject;
};

// Code 57. Changed (optional, not owned) learns whether any level's size would change;
// without Apply nothing is recorded (the command asks whether it is enabled).
struct TListLabelSizeArgs final : TOperationArgs {
  bool Grow = true;
  bool* Changed = nullptr;
  bool Apply = true;
};

// Code 58: the list and the definition that replaces it (copied when applied).
struct TFormatAutoListArgs final : TOperationArgs {
  TObjHandle List = kNoObject;
  std::shared_ptr<const TAutoList> Definition;
};

// Which paragraphs ListParagraphs looks at.
namespace ListScope {
inline constexpr int HeaderFooter = 3;
inline constexpr int MainAndNotes = 0;
inline constexpr int WholeDocument = 1;
}  // namespace ListScope

// The paragraphs of a list, in document order, as indexes and as whole-paragraph ranges.
std::vector<int32_t> ListParagraphIndexes(const TDoc& doc, TObjHandle list, int scope);
TCompoundFragment ListParagraphs(const TDoc& doc, TObjHandle list, int scope);

// Per level, the paragraph format common to the list's paragraphs there (style, list and
// level undefined) and the label format: the mark's properties that differ from the text's.
struct TListLevelFormats {
  std::array<TParFormat, kListLevelCount> Pars;
  std::array<TCharFormat, kListLevelCount> Chars;
  std::array<bool, kListLevelCount> Found{};
};
TListLevelFormats CollectListLevelFormats(const TDoc& doc, TObjHandle list);

// Whether every paragraph of the list (at the level, or any level for kUndefined32 or a
// single-level list) lies within the selected paragraphs; false for a list without any.
bool IsListFullySelected(TDoc& doc, TObjHandle list, int32_t level);
bool IsListUsedByStyle(const TDoc& doc, TObjHandle list);
// The list of a nearby paragraph that a new list equal to the definition should continue;
// kNoObject when none. fragment null: the selection.
TObjHandle FindListToContinue(TDoc& doc, const TAutoList& definition, const TCompoundFragment* fragment);
// False when the selection's common style carries a list: such paragraphs are formatted
// through their style. The question offering the style's list format is asked through the
// installed hook (which may open the style's list dialog).
using TStyleListQuestion = void (*)(TDoc& doc, int32_t styleIndex);
void SetStyleListQuestion(TStyleListQuestion question);
bool CanFormatListDirectly(TDoc& doc);
// After a paste: each list the paste added whose paragraphs lie next to an equal list that
// was there before joins that list. The record of added lists is cleared.
void JoinPastedLists(TDoc& doc, std::vector<TObjHandle>& addedLists);

// The operations behind codes 51-55, 57 and 58 (each records into the open operation).
void ApplyList(TDoc& doc, TObjHandle list);
void RemoveListFormatting(TDoc& doc);
void RemoveList(TDoc& doc, TObjHandle list);
void RestartList(TDoc& doc, TObjHandle list);
void ConvertListNumbersToText(TDoc& doc, TObjHandle list);
bool ChangeListLabelSize(TDoc& doc, bool grow, bool apply);
void FormatAutoList(TDoc& doc, TObjHandle list, const TAutoList& definition);

// The label size step: 15 % of the size, at least 4 half-points, kept within 8-144.
int32_t SteppedLabelSize(int32_t halfPoints, bool grow);

// Registers codes 51-55, 57 and 58 (start-up).
void RegisterListOperations();

}  // namespace qlx
