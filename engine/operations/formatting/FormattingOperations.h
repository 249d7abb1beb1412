// Character and paragraph formatting of a range or of the selection: apply a paragraph
// format (code 1), a character format (code 2), tab settings (code 6), reset either to the
// paragraph style's (code 7) and apply the format brush (code 4). Each records
// TFormatParsOperation, TFormatFontOperation or TFormatTabsOperation sub-operations, so one
// command is one undo step, and keeps the caret and selection where they were. The step
// commands (codes 3, 5, 8) are in FormatStepOperations.h.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocPos.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/tables/BrushedRowFormats.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

// What to format: an explicit range (positions name paragraphs of any story by their index
// in the document's flat list), else a fragment, else the document's selection. An empty
// fragment means the caret.
struct TFormatTarget {
  const TCompoundFragment* Fragment = nullptr;
  bool HasRange = false;
  TDocRange Range{};

  static TFormatTarget OfRange(const TDocRange& range);
  static TFormatTarget OfRange(int32_t startPar, int32_t startOffset, int32_t endPar, int32_t endOffset);
};

// Formats with every property undefined: the start of a request.
TCharFormat UndefinedCharRequest();
TParFormat UndefinedParRequest();

struct TFormatParagraphsArgs final : TOperationArgs {
  TFormatTarget Target;
  TParFormat Format = UndefinedParRequest();  // undefined properties stay as they are
};

namespace FormatFontOption {
inline constexpr uint8_t NoSelectionAfter = 1;  // the step restores no selection, only the caret
}  // namespace FormatFontOption

struct TFormatFontArgs final : TOperationArgs {
  TFormatTarget Target;
  TCharFormat Format = UndefinedCharRequest();  // undefined properties stay as they are
  uint8_t Options = 0;                          // FormatFontOption
};

struct TFormatTabsArgs final : TOperationArgs {
  int32_t DefaultTabWidth = 720;  // twips
  int32_t TabTable = 0x8000;      // low 16 bits: tab-table index; 0x8000 leaves tab tables alone
};

struct TResetFormattingArgs final : TOperationArgs {
  TFormatTarget Target;
  uint8_t Kind = 1;  // 0 paragraph formatting, anything else character formatting
  // The properties of that kind to set back (empty: every one). A left indent brings the
  // first-line indent with it, a line spacing its rule.
  std::vector<int32_t> Only;
};

// What the user picked up with the format brush (the command layer keeps it).
struct TFormatBrush {
  TCharFormat Chars = UndefinedCharRequest();
  TParFormat Pars = UndefinedParRequest();  // all undefined when the paragraph format was not taken
  String StyleName;                         // set when the brush carries a style
  TBrushedRows Rows;                        // the table rows it was picked up from
};
struct TFormatBrushArgs final : TOperationArgs {
  TFormatBrush Brush;
};

// Settings the formatting commands read; the command layer fills them from the options.
struct TFormattingSettings {
  bool FormatWholeWordAtCaret = false;  // with only a caret, format the word around it
  std::vector<int32_t> StandardFontSizes;  // half-points, ascending; empty: the default list
};
TFormattingSettings& FormattingSettings();

void FormatParagraphs(TDoc& doc, const TFormatTarget& target, const TParFormat& request);
void FormatFont(TDoc& doc, const TFormatTarget& target, const TCharFormat& request, uint8_t options);
// FormatFont over ranges already resolved (normalised, each non-empty).
void FormatFontInRanges(TDoc& doc, const std::vector<TDocRange>& ranges, TCharFormat request, uint8_t options);
void FormatTabs(TDoc& doc, const TFormatTabsArgs& request);
void ResetFormatting(TDoc& doc, const TFormatTarget& target, uint8_t kind, const std::vector<int32_t>& only = {});
void ApplyFormatBrush(TDoc& doc, const TFormatBrush& brush);

// The ranges a target stands for: an explicit range, or the fragment (the selection)
// normalised; positions are clamped into the document. Empty when the target is the caret.
std::vector<TDocRange> TargetRanges(TDoc& doc, const TFormatTarget& target);
// The paragraphs a target covers as ranges: the caret's paragraph when it is the caret.
std::vector<TDocRange> TargetParagraphRanges(TDoc& doc, const TFormatTarget& target);

// Applying a named style to paragraphs belongs to the style operations, which install it;
// reset: the character formatting goes back to the style's as well. Until one is installed
// a plain form runs: the style's resolved paragraph format, and with reset its resolved
// character format, over the target.
using TStyleApplier = void (*)(TDoc& doc, const TFormatTarget& target, int32_t styleIndex, bool reset);
void SetStyleApplier(TStyleApplier applier);
void ApplyStyleToTarget(TDoc& doc, const TFormatTarget& target, int32_t styleIndex, bool reset);


// Registers codes 1-8 with the dispatcher (start-up).
void RegisterFormattingOperations();

}  // namespace qlx
