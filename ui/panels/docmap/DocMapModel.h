// The document map's model, without windows: the heading list of a document (every paragraph
// of the main text with an outline level, rebuilt only when an edit raised the document's
// headings-changed flag and kept when nothing differs), the rows the map shows for a level
// limit and the collapsed branches, the heading that holds a paragraph, and the edits the
// map makes: moving headings with their text, changing their levels, turning them into body
// text, deleting them, selecting them in the document and the map as plain text. Each edit is
// one step for Undo. The map's own state of a heading (collapsed, selected) lives on the
// heading paragraph, so it survives switching documents.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;
class TPar;

// Bits of a heading paragraph's flags (TPar::Flags) that hold the map's state of it, not
// saved: its branch collapsed in the map, the heading selected there.
inline constexpr uint16_t kParFlagMapCollapsed = 0x1000;
inline constexpr uint16_t kParFlagMapSelected = 0x2000;

inline constexpr int32_t kDocMapBodyLevel = 9;
inline constexpr int32_t kDocMapDeepestLevel = 8;
// InsertIndex and LevelOffset when there is none.
inline constexpr int32_t kDocMapNone = static_cast<int32_t>(0x80000000u);

struct TDocMapItem {
  String Text;
  int32_t ParagraphIndex = 0;
  // The heading's paragraph as the list was built; only compared, never followed, until the
  // document confirms it still holds it at ParagraphIndex (an edit may have freed it).
  TPar* Paragraph = nullptr;
  TDoc* Doc = nullptr;
  int32_t Level = 0;     // 0-8, level 1-9
  int32_t NewLevel = 0;  // the level shown during a sideways drag
};

struct TDocMapItems {
  std::vector<TDocMapItem> Items;
  int32_t CurrentIndex = -1;
  int32_t HorizontalScroll = 0;
  int32_t FirstVisibleRow = 0;
  int32_t ParagraphCount = 0;  // the main text's paragraphs when the list was built

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  const TDocMapItem& operator[](int32_t i) const { return Items[static_cast<std::size_t>(i)]; }
  TDocMapItem& operator[](int32_t i) { return Items[static_cast<std::size_t>(i)]; }
  bool Collapsed(int32_t i) const;
  bool Selected(int32_t i) const;
  void SetCollapsed(int32_t i, bool on);
  void SetSelected(int32_t i, bool on);
  int32_t CountSelected() const;
  void ClearSelection();
  // The headings were replaced, or their paragraphs may have been: the selected ones are
  // looked for again among all of them at the next question.
  void ForgetSelectedHeadings() const { SelectedKnown = false; }

 private:
  // The selected headings, so that following the caret looks at the few selected ones
  // instead of every heading of a long document. Kept by SetSelected; a heading whose
  // paragraph lost the mark otherwise (replaced, freed) drops out when next asked.
  mutable std::vector<int32_t> SelectedHeadings;
  mutable bool SelectedKnown = false;
  const std::vector<int32_t>& KnownSelectedHeadings() const;
};

// Whether the map cuts a heading's text off, so that resting on it shows the whole text: the
// text's box (client pixels) reaches past the right of the rows' visible part, or starts left
// of it while the map stands more than 10 pixels from the screen's left edge (a map at the
// very edge shows nothing further left), or the row is cut at the bottom by more than a
// third of the text's height.
bool DocMapHeadingCutOff(const TRect& textBox, const TRect& visible, int32_t mapLeftOnScreen, int32_t textHeight);

// The text a heading without text is listed with.
String TextlessHeadingText();
// "<No heading in document>".
String NoHeadingText();

// The heading list as the document stands (texts as the map lists them).
TDocMapItems BuildHeadingList(TDoc& doc);
// Same count, paragraph indices, levels and texts.
bool SameHeadings(const TDocMapItems& a, const TDocMapItems& b);

// The document's heading list: rebuilt when the document has none yet or its
// headings-changed flag is set; a rebuilt list equal to the old one is dropped. True when the
// list was replaced (it then keeps the old list's scroll values).
// When only one heading's text was taken again in place, `retakenText` (if given) receives
// its index, else -1.
bool RefreshHeadingList(TDoc& doc, int32_t* retakenText = nullptr);
// The list last built for the document (empty before the first refresh).
TDocMapItems& HeadingListOf(TDoc& doc);
// Forgets the lists of documents that are no longer open.
void ForgetHeadingListsExcept(const std::vector<TDoc*>& open);

// Among the headings after the first, the last one at or before the paragraph whose level
// is within the limit; else 0 when the first one's level is, else -1.
int32_t FindHeadingAtParagraph(const TDocMapItems& items, int32_t par, int32_t limit);
// The main-text paragraph the map follows for the caret (a note's reference paragraph for a
// caret in a note).
int32_t MapReferenceParagraph(TDoc& doc);

// The rows in display order: headings within the limit, without the branches of collapsed
// ones.
std::vector<int32_t> DocMapRows(const TDocMapItems& items, int32_t limit);
// Whether a later heading before the next one of the same or a higher level is listed.
bool HasListedSubHeadings(const TDocMapItems& items, int32_t index, int32_t limit);
// The heading that shows in a collapsed branch's place: its outermost collapsed ancestor.
int32_t ShownHeadingFor(const TDocMapItems& items, int32_t index);
// The selected headings in order, each collapsed one followed by its hidden branch.
std::vector<int32_t> SelectedHeadingsWithBranches(const TDocMapItems& items, int32_t limit);
// Number of paragraphs a heading moves with: itself and the text up to the next paragraph
// with a listed built-in heading style or a listed outline level, or up to the main text's
// final paragraph, which always stays last.
int32_t HeadingBlockLength(TDoc& doc, int32_t heading, int32_t limit);

// Moves the selected headings with their text to before the heading of the row (before the
// final paragraph when past the last row), as one step named "Drag & Drop". False when nothing moved.
bool MoveSelectedHeadings(TDoc& doc, TDocMapItems& items, int32_t limit, int32_t insertRow);
// Sets each heading's outline level to its NewLevel as one step named "Drag & Drop".
bool ApplyNewLevels(TDoc& doc, TDocMapItems& items, const std::vector<int32_t>& headings);
// Promote (-1) and demote (+1): possible when every selected heading stays within 0..limit.
bool CanShiftHeadingLevels(const TDocMapItems& items, int32_t limit, int32_t delta);
bool ShiftHeadingLevels(TDoc& doc, TDocMapItems& items, int32_t limit, int32_t delta);
bool ConvertHeadingsToBodyText(TDoc& doc, TDocMapItems& items, int32_t limit);
// The selected headings (with their text: their blocks) as paragraph spans (first, last).
std::vector<std::pair<int32_t, int32_t>> SelectedHeadingSpans(TDoc& doc, const TDocMapItems& items, int32_t limit,
                                                              bool withText);
bool DeleteSelectedHeadings(TDoc& doc, TDocMapItems& items, int32_t limit, bool withText);
// The spans become the document's selection (collapsed headings over them expanded).
void SelectHeadingsInDocument(TDoc& doc, const TDocMapItems& items, int32_t limit, bool withText);
// The rows, each on a line with one tab per level before its text.
String DocMapAsText(const TDocMapItems& items, int32_t limit);

}  // namespace qlx
