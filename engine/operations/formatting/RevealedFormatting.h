// The formatting of a fragment as an index: for every character property value, paragraph
// property value and special character, the ranges of text that carry it. The "Reveal
// formatting" panel shows it for the selection; Find Similar builds it for the whole text
// and selects what is formatted like the selection. Also the position where a find pass
// started.
#pragma once

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocObjectTable.h"
#include "engine/model/document/DocPos.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

class TDoc;

struct TRevealedEntry {
  int32_t Property = 0;  // character property 0-22, paragraph property (1 indents, 2 spacing), or a character code
  int32_t Value = 0;
  int32_t Second = 0;    // the first-line indent of property 1, the multiple flag of property 2
  int32_t Style = -1;    // relative to style: the paragraph style the values differ from
  TCompoundFragment Ranges;
  // Whether Ranges is in normal form (see TCompoundFragment::Normalize), once a reader asked and
  // told it here: -1 not known, 0 no, 1 yes. A kept analysis's entries outlive one report, and
  // after a keystroke the next report would otherwise walk every range of the whole text again
  // to ask; whatever changes Ranges in a kept analysis sets it back to -1. GUI thread only.
  mutable int8_t NormalForm = -1;
};

namespace RevealIndex {
inline constexpr int Chars = 0;
inline constexpr int Paragraphs = 1;
inline constexpr int Specials = 2;
}  // namespace RevealIndex

struct TRevealedFormatting {
  std::array<std::vector<TRevealedEntry>, 3> Index;
  std::vector<TDocRange> Tables;            // the tables the fragment touches
  std::vector<TObjHandle> RangeObjects;     // inside the fragment
  std::vector<TObjHandle> Shapes;           // anchored in its paragraphs
  std::vector<TObjHandle> BrokenReferences; // PAGEREF, NOTEREF and internal links to no bookmark

  const TRevealedEntry* Find(int index, int32_t property, int32_t value) const;
};

// relativeToStyle: only values that differ from the paragraph's style, kept apart per style.
// runFormat: the runs' own formats even where only the caret stands (Find Similar).
TRevealedFormatting CollectRevealedFormatting(TDoc& doc, const TCompoundFragment& fragment, bool relativeToStyle,
                                              bool runFormat = false);

// The same analysis, kept with the document's reveal state for the next call of its kind:
// for a fragment of whole paragraphs (the whole text) an edit inside a few stretches of
// paragraphs since then costs only the joining in of those stretches, not the whole text's
// ranges again. withObjects: also the tables, objects, shapes and broken references. Valid
// until the next call of its kind for the document changes it in place, which it does only
// while the caller no longer holds it.
std::shared_ptr<const TRevealedFormatting> KeptRevealedFormatting(TDoc& doc, const TCompoundFragment& fragment,
                                                                  bool relativeToStyle, bool withObjects);

// Both analyses of the Reveal Formatting report at once, the absolute one with the objects
// (withRelative: also the one relative to styles, else null): the paragraphs are compared
// with what was kept of them once for both.
struct TKeptRevealedAnalyses {
  std::shared_ptr<const TRevealedFormatting> Absolute, Relative;
  // When known: the styles of the fragment's paragraphs other than row ends, each once (the
  // fragment is then whole paragraphs).
  std::vector<int32_t> ParagraphStyles;
  bool ParagraphStylesKnown = false;
};
TKeptRevealedAnalyses KeptRevealedAnalyses(TDoc& doc, const TCompoundFragment& fragment, bool withRelative);

// Selects every fragment formatted like the selection (font, paragraph or both); answers the
// number of ranges selected, 0 after the message that there are none.
int32_t FindSimilarFormatting(TDoc& doc, bool font, bool paragraph);

// Where a find pass started; Par kUndefined32 while none is under way.
TDocRange FindStartPosition(TDoc& doc);
void ResetFindStartPosition(TDoc& doc);
void RememberFindStartPosition(TDoc& doc);

}  // namespace qlx
