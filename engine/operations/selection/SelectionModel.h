// The selection of a document: how it is set (SetSelection, the one entry every part of the
// program uses), how ranges are brought into the canonical form that everybody sees (marks,
// cells, whole rows, touching ranges joined), how a multiple selection grows range by range,
// how text under collapsed headings stays out, and what is recomputed after each change.
// What the view, the window and the outline own (repaints, refreshes, collapsed blocks)
// arrives through TSelectionServices; without them the model works alone.
#pragma once

#include "platform/HookRegistry.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocPos.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/document/ModelConstants.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qlx {

class TDoc;
class TDocViewState;

// Document mode flags the selection model reads.
namespace SelectionMode {
inline constexpr uint8_t NoRepaintOnChange = 17;
inline constexpr uint8_t KeepSelectedShapes = 18;
inline constexpr uint8_t CaretFormatStale = 35;
inline constexpr uint8_t KeepTypingFormat = 36;
inline constexpr uint8_t NoEdgeRules = 88;
inline constexpr uint8_t KeepTypingCounter = 127;
inline constexpr uint8_t InsertAtParagraphEnd = 129;
inline constexpr uint8_t TypingRun = 130;
inline constexpr uint8_t KeepTypingRun = 131;
inline constexpr uint8_t KeepTypingContext = 137;
inline constexpr uint8_t WholeTableRows = 144;
}  // namespace SelectionMode

// Flags of SetSelection.
namespace SelectFlag {
inline constexpr uint32_t NoUiRefresh = 1;
inline constexpr uint32_t ForgetOld = 2;   // replace without remembering the old selection
inline constexpr uint32_t AddRange = 4;    // add to the kept base (multiple selection)
inline constexpr uint32_t Silent = 8;      // no old copy, no notification
}  // namespace SelectFlag
inline constexpr int32_t kParagraphEnd = 0x7FFFFFFF;

// What the insertion point carries (UpdateInsertionFormat, InsertionFormat.h).
struct TInsertionState {
  TCharFormat Format = DefaultCharFormat();
  TCharFormat Before = DefaultCharFormat();
  TCharFormat After = DefaultCharFormat();
  uint32_t TypingHighlight = kColorAuto;
  uint32_t TypingFontColor = kColorAuto;
};

// The selection state beside the selection fragment the document holds.
class TSelectionState {
 public:
  TCompoundFragment Unfiltered;  // as the user made it, collapsed text included
  TCompoundFragment KeptBase;    // the ranges of a multiple selection made so far
  TDocPos Anchor{};
  // With a selection, the formats common to it; without, the caret's.
  TParFormat CaretParFormat = DefaultParFormat();
  TCharFormat CaretCharFormat = DefaultCharFormat();
  TInsertionState Insertion;
  bool SelectionChanged = false;       // read and cleared by the typing path
  bool FoundOccurrence = false;        // the overused-words window's occurrence is selected
  bool FoundBySearch = false;          // a search made the selection (the find engine sets it)
  int32_t BackgroundPassPos = 0x7FFFFFFF;
  // Where a find pass started; Start.Par kUndefined32 while none is under way.
  TDocRange FindStart{{kUndefined32, 0}, {kUndefined32, 0}};
  // Hover preview, match highlight and split panes (ViewStates.h), made on first use.
  std::shared_ptr<TDocViewState> ViewState;
};
TSelectionState& SelectionStateOf(TDoc& doc);

// The selection was made by a search (cleared by any other selection change).
inline bool FoundBySearch(TDoc& doc) { return SelectionStateOf(doc).FoundBySearch; }
inline void SetFoundBySearch(TDoc& doc, bool found) { SelectionStateOf(doc).FoundBySearch = found; }

// What the model asks of the view, the window and the outline. Every member may be empty.
struct TSelectionServices {
  // Blocks of paragraphs hidden under collapsed headings: (first, last), in order.
  THook<std::function<std::vector<std::pair<int32_t, int32_t>>(TDoc&)>> CollapsedBlocks{
      "selection: blocks under collapsed headings", THookFiller::Engine};
  // The header or footer being edited; false when none is.
  THook<std::function<bool(TDoc&, TDocRange&)>> EditedHeaderFooter{"selection: the header or footer being edited",
                                                                  THookFiller::Program};
  THook<std::function<void(TDoc&, const TCompoundFragment&)>> Repaint{"selection: a part of the view repainted",
                                                                     THookFiller::Program};
  THook<std::function<void(TDoc&)>> RepaintAll{"selection: the view repainted", THookFiller::Program};
  THook<std::function<void(TDoc&)>> RequestUiRefresh{"selection: the interface's refresh", THookFiller::Program};
  // Hides the typing pop-ups, stops the other-instances highlight, clears the typing
  // counters and the pending autocorrect context, and the side panel's working fragment.
  THook<std::function<void(TDoc&)>> HideTypingPopups{"selection: the typing pop-ups hidden", THookFiller::Program};
  THook<std::function<void(TDoc&)>> StopInstanceHighlight{"selection: the highlight of other instances stopped",
                                                         THookFiller::Program};
  THook<std::function<void(TDoc&)>> ClearTypingCounters{"selection: the typing counters cleared",
                                                       THookFiller::Program};
  THook<std::function<void(TDoc&)>> ClearTypingContext{"selection: autocorrect's pending context cleared",
                                                      THookFiller::Program};
  THook<std::function<void(TDoc&)>> ClearPanelFragment{"selection: the side panel's fragment cleared",
                                                      THookFiller::Program};
  // Places the caret (geometry and line hint are the layout's); none: the position is stored,
  // and the document window locates it after the command.
  THook<std::function<void(TDoc&, const TDocPos&)>> SetCaretAtParChar{"selection: the caret placed by the layout",
                                                                     THookFiller::Optional};
};
TSelectionServices& SelectionServices();

// --- canonical form ---
// One range; tableVariant keeps an end at offset 0 of a table paragraph.
void NormalizeRange(TDoc& doc, TDocRange& range, bool tableVariant);
void NormalizeFragment(TDoc& doc, TCompoundFragment& fragment);
// Cuts every range at the table cells it runs through (one range per cell part).
void SplitRangesAtCells(TDoc& doc, TCompoundFragment& fragment);
// Ranges that cross cells become blocks of cells, or whole rows.
void SnapSelectionToCells(TDoc& doc);
bool AreFragmentsEqual(TDoc& doc, const TCompoundFragment& a, const TCompoundFragment& b);
// Replaces the fragment by its gaps inside the enclosing range.
void InvertFragmentWithin(TDoc& doc, TCompoundFragment& fragment, const TDocRange& enclosing);

// --- collapsed headings ---
void RemoveCollapsedRanges(TDoc& doc, TCompoundFragment& fragment);
bool ExtendRangesOverCollapsedText(TDoc& doc, TCompoundFragment& fragment);

// --- setting the selection ---
// An end offset of kParagraphEnd means the end of the paragraph.
void SetSelection(TDoc& doc, int32_t startPar, int32_t startOffset, uint32_t flags, int32_t endOffset, int32_t endPar);
void ClearSelection(TDoc& doc, uint32_t flags);
void SelectAll(TDoc& doc);
void BeginAddSelectionRange(TDoc& doc);
void InvertSelection(TDoc& doc);
void NotifySelectionChanged(TDoc& doc);
void MoveAnchorToNearerEnd(TDoc& doc);
void MoveCaretToSelectionStart(TDoc& doc);
// The one or two pieces that differ between the old range and the selection's bounds.
void RepaintSelectionChange(TDoc& doc, const TDocRange& old);

}  // namespace qlx
