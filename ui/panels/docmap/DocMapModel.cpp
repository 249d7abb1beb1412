/*
 * Keeps one heading list for each document and turns it into the rows, selections and edits of the
 * map. RefreshHeadingList fills or replaces the list held in DocMapLists; the row, selection and
 * span functions read it by heading index, and the editing functions turn those indices into
 * paragraph indices inside one edit step or operation. Collapsed and selected marks are bits on
 * the paragraphs, reached only after a check that the paragraph still stands at its recorded
 * index, so a stale item reads as unmarked. The edits change the document and not the list's
 * indices or levels, which stay old until a later refresh.
 */
#include "ui/panels/docmap/DocMapModel.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/fields/Field.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/formats/Style.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/objects/ContentsAndIndex.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/undo/EditFixups.h"
#include "engine/operations/undo/InPlaceEdits.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"

#include <algorithm>
#include <map>
#include <memory>

namespace qlx {

namespace {

constexpr uint8_t kDocMapDragUndoName = 21;      // "Drag & Drop"
constexpr uint8_t kDocMapFormatUndoName = 5;     // "format paragraph"
constexpr uint32_t kDocMapDeleteFlags = 256;

// The level of the built-in heading style the paragraph has (0 for "heading 1"), or -1.
int32_t DocMapHeadingStyleLevel(const TDoc& doc, const TPar& par) {
  // A style index that finds no style counts as no heading. Callers must test for -1 before
  // comparing with a limit, since -1 is below every limit.
  const TStyle* style = doc.Styles.At(GetParFormatField(par.Format, TParProp::Style));
  return style != nullptr && style->IsHeading() ? style->StyleId - 1 : -1;
}

// Each list is a heap object of its own, so the address HeadingListOf hands out, which the map
// control keeps, holds until ForgetHeadingListsExcept erases the entry.
std::map<const TDoc*, std::unique_ptr<TDocMapItems>>& DocMapLists() {
  static std::map<const TDoc*, std::unique_ptr<TDocMapItems>> lists;
  return lists;
}

// The item's paragraph when it still stands where the list put it (an edit since the last
// refresh may have moved or freed it: the stored pointer is only compared, never followed).
TPar* DocMapParagraphOf(const TDocMapItem& item) {
  TPar* par = item.Paragraph;
  TDoc* doc = item.Doc;
  // Unlike the paragraph, the document is followed here, so an item must not be asked about once
  // its document is freed. The range test comes before Paragraph() because the text may have
  // become shorter since the list was built.
  if (par == nullptr || doc == nullptr) return nullptr;
  if (item.ParagraphIndex < 0 || item.ParagraphIndex >= doc->MainParagraphCount()) return nullptr;
  return &doc->Paragraph(item.ParagraphIndex) == par ? par : nullptr;
}

// An item whose paragraph moved or went away answers false, the same as an unmarked heading.
bool DocMapFlag(const TDocMapItem& item, uint16_t flag) {
  const TPar* par = DocMapParagraphOf(item);
  return par != nullptr && (par->Flags & flag) != 0;
}

// Does nothing for a stale item, so a caller that needs to know whether the mark was taken has to
// read it back, as SetSelected does.
void SetDocMapFlag(const TDocMapItem& item, uint16_t flag, bool on) {
  if (TPar* par = DocMapParagraphOf(item)) par->Flags = static_cast<uint16_t>(on ? par->Flags | flag : par->Flags & ~flag);
}

// Where a paragraph index ends up when the paragraphs [start, start + length) move to before
// target (target outside the block).
int32_t IndexAfterBlockMove(int32_t index, int32_t start, int32_t length, int32_t target) {
  // A block moving down pulls the paragraphs it jumps over up by its length. With start 2, length
  // 3 and target 8, paragraph 6 becomes 3.
  if (start < target && index >= start + length && index < target) return index - length;
  // A block moving up pushes them down: with start 8, length 2 and target 3, paragraph 5 becomes
  // 7.
  if (target < start && index >= target && index < start) return index + length;
  // Paragraphs outside the stretch between block and target stay. An index inside the block also
  // comes back unchanged, so ask only about paragraphs outside it.
  return index;
}

// After an edit that changed only one heading's text in place: that heading's text is taken
// again, the rest of the list stands. False when the list does not hold the paragraph as it
// is (the whole list is then built again).
bool RetakeHeadingText(TDoc& doc, TDocMapItems& list, int32_t par, bool& changed, int32_t& index) {
  if (par < 0 || par >= doc.MainParagraphCount()) return false;
  // The binary search needs the items in ascending paragraph order, which is how BuildHeadingList
  // adds them.
  const auto at = std::lower_bound(list.Items.begin(), list.Items.end(), par,
                                   [](const TDocMapItem& item, int32_t p) { return item.ParagraphIndex < p; });
  if (at == list.Items.end() || at->ParagraphIndex != par) return false;
  TPar& paragraph = doc.Paragraph(par);
  // A replaced paragraph object or another outline level is more than a change of text, and the
  // level may alter rows and branches, so the caller has to build the whole list.
  if (at->Paragraph != &paragraph || ParagraphOutlineLevel(doc, paragraph) != at->Level) return false;
  // Built exactly as in BuildHeadingList, placeholder included; otherwise the comparison below
  // would report a change where there is none.
  String text = GetNumberedParagraphText(doc, par);
  if (text.empty()) text = TextlessHeadingText();
  changed = text != at->Text;
  if (changed) at->Text = std::move(text);
  index = static_cast<int32_t>(at - list.Items.begin());
  return true;
}

}  // namespace

bool TDocMapItems::Collapsed(int32_t i) const { return DocMapFlag((*this)[i], kParFlagMapCollapsed); }
bool TDocMapItems::Selected(int32_t i) const { return DocMapFlag((*this)[i], kParFlagMapSelected); }
void TDocMapItems::SetCollapsed(int32_t i, bool on) { SetDocMapFlag((*this)[i], kParFlagMapCollapsed, on); }
// Marks the paragraph first and then keeps the sorted list of selected headings in step. While
// that list is not known it is left alone, since the next question builds it from the marks.
void TDocMapItems::SetSelected(int32_t i, bool on) {
  SetDocMapFlag((*this)[i], kParFlagMapSelected, on);
  if (!SelectedKnown) return;
  const auto at = std::lower_bound(SelectedHeadings.begin(), SelectedHeadings.end(), i);
  const bool listed = at != SelectedHeadings.end() && *at == i;
  // The mark is read back instead of relying on `on`: a stale item takes no mark and so must not
  // be listed. Inserting at the lower bound keeps the list ascending and free of duplicates.
  if (Selected(i) && !listed) SelectedHeadings.insert(at, i);
  if (!Selected(i) && listed) SelectedHeadings.erase(at);
}

// The first question scans every heading; later ones only drop entries that lost their mark. A
// mark set other than through SetSelected is therefore not noticed until ForgetSelectedHeadings is
// called.
const std::vector<int32_t>& TDocMapItems::KnownSelectedHeadings() const {
  if (!SelectedKnown) {
    SelectedHeadings.clear();
    for (int32_t i = 0; i < Count(); ++i)
      if (Selected(i)) SelectedHeadings.push_back(i);
    SelectedKnown = true;
    return SelectedHeadings;
  }
  // Runs at each question because an edit may have shortened the list or replaced a paragraph in
  // between. It costs one check for each selected heading.
  std::erase_if(SelectedHeadings, [this](int32_t i) { return i >= Count() || !Selected(i); });
  return SelectedHeadings;
}

int32_t TDocMapItems::CountSelected() const { return static_cast<int32_t>(KnownSelectedHeadings().size()); }

void TDocMapItems::ClearSelection() {
  const std::vector<int32_t> selected = KnownSelectedHeadings();
  // The marks are cleared directly, since SetSelected would search and shrink the list once for
  // each heading.
  for (const int32_t i : selected) SetDocMapFlag((*this)[i], kParFlagMapSelected, false);
  // The question above left SelectedKnown set, so the emptied list counts as the full answer and
  // no new scan follows.
  SelectedHeadings.clear();
}

String TextlessHeadingText() { return u"_textless heading_"; }
String NoHeadingText() { return u"<No heading in document>"; }

bool DocMapHeadingCutOff(const TRect& textBox, const TRect& visible, int32_t mapLeftOnScreen, int32_t textHeight) {
  if (textBox.Right > visible.Right) return true;
  if (textBox.Left < visible.Left && mapLeftOnScreen > 10) return true;
  // A third of the text's height may be hidden before the row counts as cut: with a height of 15,
  // 5 hidden pixels pass and 6 do not.
  return textBox.Bottom - visible.Bottom > textHeight / 3;
}

// Reads the main text from first to last paragraph, so the items come out in ascending
// ParagraphIndex order. The binary searches in RetakeHeadingText and FindHeadingAtParagraph rely
// on that.
TDocMapItems BuildHeadingList(TDoc& doc) {
  TDocMapItems list;
  const int32_t count = doc.MainParagraphCount();
  list.ParagraphCount = count;
  for (int32_t p = 0; p < count; ++p) {
    TPar& par = doc.Paragraph(p);
    const int32_t level = ParagraphOutlineLevel(doc, par);
    if (level == kDocMapBodyLevel) continue;
    TDocMapItem item;
    item.Text = GetNumberedParagraphText(doc, p);
    if (item.Text.empty()) item.Text = TextlessHeadingText();
    item.ParagraphIndex = p;
    item.Paragraph = &par;
    item.Doc = &doc;
    item.Level = level;
    // Equal levels mean no pending change: ApplyNewLevels skips such a heading until a sideways
    // drag gives it another NewLevel.
    item.NewLevel = level;
    list.Items.push_back(std::move(item));
  }
  return list;
}

// Paragraph pointers are left out of the comparison, so a caller that keeps the old list must take
// over the new pointers itself.
bool SameHeadings(const TDocMapItems& a, const TDocMapItems& b) {
  if (a.Count() != b.Count()) return false;
  for (int32_t i = 0; i < a.Count(); ++i)
    if (a[i].ParagraphIndex != b[i].ParagraphIndex || a[i].Level != b[i].Level || a[i].Text != b[i].Text) return false;
  return true;
}

TDocMapItems& HeadingListOf(TDoc& doc) {
  std::unique_ptr<TDocMapItems>& list = DocMapLists()[&doc];
  // A list made here has a ParagraphCount of 0, so the next refresh of a document with main text
  // sees a different count and builds it, even if the changed flag is not set.
  if (!list) list = std::make_unique<TDocMapItems>();
  return *list;
}

// Tries the cheapest way first: nothing to do, then one heading's text, then a full build that is
// dropped if it equals the old list. The list object itself is never exchanged once made, so
// pointers to it stay good.
bool RefreshHeadingList(TDoc& doc, int32_t* retakenText) {
  if (retakenText) *retakenText = -1;
  std::unique_ptr<TDocMapItems>& list = DocMapLists()[&doc];
  const int32_t editedHeading = TakeHeadingEditedInPlace(doc);
  // A load replaces the paragraphs without edits: a list of another paragraph count is stale too.
  const bool sameCount = list && list->ParagraphCount == doc.MainParagraphCount();
  if (sameCount && doc.ModeFlag(kHeadingsChangedModeFlag) == 0) return false;
  doc.SetModeFlag(kHeadingsChangedModeFlag, false);
  bool textChanged = false;
  int32_t retaken = -1;
  // Only tried with an unchanged paragraph count, because an added or removed paragraph shifts the
  // indices of the headings after it. If the retake fails, the full build below follows.
  if (sameCount && editedHeading != kUndefined32 && RetakeHeadingText(doc, *list, editedHeading, textChanged, retaken)) {
    if (textChanged && retakenText) *retakenText = retaken;
    // True together with an index in retakenText tells the panel that one row is enough to redraw.
    // An unchanged text gives false and leaves -1 there.
    return textChanged;
  }
  TDocMapItems fresh = BuildHeadingList(doc);
  if (list && SameHeadings(*list, fresh)) {
    // The same headings, but the paragraph objects may have been replaced.
    for (int32_t i = 0; i < fresh.Count(); ++i) (*list)[i].Paragraph = fresh[i].Paragraph;
    list->ParagraphCount = fresh.ParagraphCount;
    list->ForgetSelectedHeadings();
    return false;
  }
  if (!list) {
    list = std::make_unique<TDocMapItems>(std::move(fresh));
    return true;
  }
  // The list object stays (the map holds it); its headings are replaced, its view state kept.
  list->Items = std::move(fresh.Items);
  list->ForgetSelectedHeadings();
  list->ParagraphCount = fresh.ParagraphCount;
  // A shorter list may no longer have the current heading; an empty one brings the index to -1,
  // which means none.
  list->CurrentIndex = std::min(list->CurrentIndex, list->Count() - 1);
  return true;
}

// Open documents are recognised by address alone. References got from HeadingListOf for a dropped
// document end here, so holders must let go of them or only compare them.
void ForgetHeadingListsExcept(const std::vector<TDoc*>& open) {
  auto& lists = DocMapLists();
  for (auto it = lists.begin(); it != lists.end();) {
    if (std::find(open.begin(), open.end(), it->first) == open.end()) {
      ForgetHeadingEditedInPlace(it->first);
      // erase returns the following entry, so the iterator is advanced only in the other branch.
      it = lists.erase(it);
    } else {
      ++it;
    }
  }
}

int32_t FindHeadingAtParagraph(const TDocMapItems& items, int32_t par, int32_t limit) {
  // The headings are in paragraph order: the last one at or before the paragraph, then back
  // to the nearest listed one.
  const auto after = std::upper_bound(items.Items.begin(), items.Items.end(), par,
                                      [](int32_t p, const TDocMapItem& item) { return p < item.ParagraphIndex; });
  // The upper bound is the first heading after the paragraph, so the search starts one before it.
  // With headings at paragraphs 0, 4 and 9 and the caret in 6, the bound is index 2 and the search
  // starts at 1.
  for (auto i = static_cast<int32_t>(after - items.Items.begin()) - 1; i >= 1; --i)
    if (items[i].Level <= limit) return i;
  // The first heading also serves text that stands before it, so a caret above all headings still
  // gets a row when that heading is within the limit.
  if (items.Count() > 0 && items[0].Level <= limit) return 0;
  return -1;
}

int32_t MapReferenceParagraph(TDoc& doc) {
  const int32_t par = doc.Caret.Par;
  const int32_t mainCount = doc.MainParagraphCount();
  if (par >= 0 && par < mainCount) return par;
  if (par >= 0 && par < doc.ParagraphCount() && doc.IsInNoteStory(par)) {
    // A note's paragraphs follow the paragraph of its reference.
    UpdateRangeObjects(doc);
    // A note can have several paragraphs, so the search walks back from the caret to the one where
    // the note's container is found, and stops on leaving the note text.
    for (int32_t p = par; p >= 0 && doc.IsInNoteStory(p); --p) {
      TField* container = FindFieldOfClassAt(doc, TDocPos{p, 0, 0, 0}, static_cast<uint8_t>(TRangeKind::NoteContainer));
      if (container != nullptr && container->Linked() != nullptr)
        return std::clamp(container->Linked()->Range.Start.Par, 0, std::max(0, mainCount - 1));
    }
  }
  // Also reached when no container was found. Past the main text this gives its last paragraph;
  // the inner max keeps the bounds in order if there are no main paragraphs.
  return std::clamp(par, 0, std::max(0, mainCount - 1));
}

std::vector<int32_t> DocMapRows(const TDocMapItems& items, int32_t limit) {
  std::vector<int32_t> rows;
  for (int32_t i = 0; i < items.Count(); ++i) {
    // Tested before the collapsed mark, so a collapsed heading below the limit hides nothing more.
    if (items[i].Level > limit) continue;
    rows.push_back(i);
    if (!items.Collapsed(i)) continue;
    // Advancing i itself skips the branch. With levels 0, 1, 2, 0 and the first heading collapsed,
    // the rows are headings 0 and 3.
    const int32_t level = items[i].Level;
    while (i + 1 < items.Count() && items[i + 1].Level > level) ++i;
  }
  return rows;
}

// Looks at levels and not at collapsed marks, so a collapsed heading keeps its expand box. With
// levels 0, 2, 1 and limit 1, the 2 is passed over and the 1 gives true.
bool HasListedSubHeadings(const TDocMapItems& items, int32_t index, int32_t limit) {
  for (int32_t j = index + 1; j < items.Count() && items[j].Level > items[index].Level; ++j)
    if (items[j].Level <= limit) return true;
  return false;
}

int32_t ShownHeadingFor(const TDocMapItems& items, int32_t index) {
  if (index < 0 || index >= items.Count()) return index;
  int32_t shown = index;
  // The deepest level the next ancestor can have. For the last of levels 0, 1, 2 it is 1, then 0
  // after the middle one. Each collapsed ancestor overwrites the one before, so the outermost
  // wins.
  int32_t sought = items[index].Level - 1;
  for (int32_t j = index - 1; j >= 0 && sought >= 0; --j) {
    if (items[j].Level > sought) continue;
    if (items.Collapsed(j)) shown = j;
    if (items[j].Level == 0) break;
    sought = items[j].Level - 1;
  }
  return shown;
}

std::vector<int32_t> SelectedHeadingsWithBranches(const TDocMapItems& items, int32_t limit) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < items.Count(); ++i) {
    // A selected heading already taken with the collapsed branch of an earlier one is not taken a
    // second time.
    if (!items.Selected(i) || (!out.empty() && out.back() >= i)) continue;
    out.push_back(i);
    // An expanded heading brings only itself, since its sub-headings have rows of their own and
    // can be selected there.
    if (!items.Collapsed(i)) continue;
    for (int32_t j = i + 1; j < items.Count() && items[j].Level > items[i].Level; ++j)
      if (items[j].Level <= limit) out.push_back(j);
  }
  return out;
}

int32_t HeadingBlockLength(TDoc& doc, int32_t heading, int32_t limit) {
  // The main text's final paragraph stays where it is: the text always ends with it.
  const int32_t end = doc.MainParagraphCount() - 1;
  int32_t p = heading + 1;
  for (; p < end; ++p) {
    const TPar& par = doc.Paragraph(p);
    const int32_t styleLevel = DocMapHeadingStyleLevel(doc, par);
    // Either the heading style or the outline level is enough to end the block. Headings deeper
    // than the limit have no row and travel with the text: a heading at 3 with the next listed one
    // at 7 gives a length of 4.
    if ((styleLevel >= 0 && styleLevel <= limit) || ParagraphOutlineLevel(doc, par) <= limit) break;
  }
  return std::max(1, p - heading);
}

bool MoveSelectedHeadings(TDoc& doc, TDocMapItems& items, int32_t limit, int32_t insertRow) {
  const std::vector<int32_t> rows = DocMapRows(items, limit);
  const std::vector<int32_t> selected = SelectedHeadingsWithBranches(items, limit);
  if (selected.empty() || insertRow < 0) return false;
  struct TBlock {
    int32_t Start, Length;
  };
  std::vector<TBlock> blocks;
  // All blocks are measured before the edit starts, because the list's paragraph indices are out
  // of date after the first move. One heading in a table, or at the final paragraph, refuses the
  // whole drop.
  for (int32_t i : selected) {
    const int32_t start = items[i].ParagraphIndex;
    if (start >= doc.MainParagraphCount() - 1 || IsTableParagraph(doc, start)) return false;
    blocks.push_back({start, HeadingBlockLength(doc, start, limit)});
  }
  int32_t target = insertRow < static_cast<int32_t>(rows.size()) ? items[rows[static_cast<std::size_t>(insertRow)]].ParagraphIndex
                                                                  : doc.MainParagraphCount() - 1;
  // Paragraphs cannot go into the middle of a table.
  if (target < doc.MainParagraphCount() && IsTableParagraph(doc, target)) return false;
  int32_t firstMoved = -1;
  const bool recorded = PerformEditStep(doc, kDocMapDragUndoName, [&](TDoc& d) {
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      const TBlock block = blocks[b];
      // A block that touches the target already stands there. With start 4 and length 3, a target
      // from 4 to 7 leaves it in place and becomes 7, so the next block lands behind it.
      if (block.Start <= target && target <= block.Start + block.Length) {
        target = block.Start + block.Length;
        continue;
      }
      MoveParagraphBlock(d, block.Start, block.Start + block.Length - 1, target);
      // Moving down, the block ends at the target: start 2, length 3 and target 8 puts it at 5.
      // Moving up, it begins there.
      if (firstMoved < 0) firstMoved = block.Start < target ? target - block.Length : target;
      for (std::size_t later = b + 1; later < blocks.size(); ++later)
        blocks[later].Start = IndexAfterBlockMove(blocks[later].Start, block.Start, block.Length, target);
      // After a move down the target already lies just behind the block; after a move up it has to
      // be pushed past it. Either way the next block follows and the headings keep their order.
      if (block.Start > target) target += block.Length;
    }
    // When no block had to move, the caret and the selection stay as they were.
    if (firstMoved < 0) return;
    const TDocPos caret{firstMoved, 0, 0, 0};
    d.Caret = caret;
    d.Selection().Clear();
    CurrentPostActions(d).Caret = caret;
  });
  if (recorded) items.ClearSelection();
  return recorded;
}

bool ApplyNewLevels(TDoc& doc, TDocMapItems& items, const std::vector<int32_t>& headings) {
  if (headings.empty()) return false;
  return PerformEditStep(doc, kDocMapDragUndoName, [&](TDoc& d) {
    for (int32_t i : headings)
      if (items[i].NewLevel != items[i].Level)
        SetParagraphOutlineLevel(d, items[i].ParagraphIndex, items[i].ParagraphIndex, std::clamp(items[i].NewLevel, 0, 8));
    KeepCaretAfterStep(d, true);
  });
}

bool CanShiftHeadingLevels(const TDocMapItems& items, int32_t limit, int32_t delta) {
  const std::vector<int32_t> selected = SelectedHeadingsWithBranches(items, limit);
  if (selected.empty()) return false;
  // All or nothing: with limit 2 and delta 1, a single selected heading at level 2 would reach 3
  // and refuses the shift for all of them, so relative levels are never squeezed together.
  return std::all_of(selected.begin(), selected.end(), [&](int32_t i) {
    const int32_t level = items[i].Level + delta;
    return level >= 0 && level <= limit;
  });
}

bool ShiftHeadingLevels(TDoc& doc, TDocMapItems& items, int32_t limit, int32_t delta) {
  if (!CanShiftHeadingLevels(items, limit, delta)) return false;
  const std::vector<int32_t> selected = SelectedHeadingsWithBranches(items, limit);
  return PerformEditStep(doc, kDocMapFormatUndoName, [&](TDoc& d) {
    // The levels come from the list and not from the document. The check above has already kept
    // each result within 0..limit, so no clamp is needed.
    for (int32_t i : selected) SetParagraphOutlineLevel(d, items[i].ParagraphIndex, items[i].ParagraphIndex, items[i].Level + delta);
    KeepCaretAfterStep(d, true);
  });
}

// Hidden branches of collapsed headings come along, so headings without a row of their own become
// body text too.
bool ConvertHeadingsToBodyText(TDoc& doc, TDocMapItems& items, int32_t limit) {
  const std::vector<int32_t> selected = SelectedHeadingsWithBranches(items, limit);
  if (selected.empty()) return false;
  return PerformEditStep(doc, kDocMapFormatUndoName, [&](TDoc& d) {
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
      SetParagraphOutlineLevel(d, items[*it].ParagraphIndex, items[*it].ParagraphIndex, kDocMapBodyLevel);
    KeepCaretAfterStep(d, true);
  });
}

std::vector<std::pair<int32_t, int32_t>> SelectedHeadingSpans(TDoc& doc, const TDocMapItems& items, int32_t limit,
                                                              bool withText) {
  std::vector<std::pair<int32_t, int32_t>> spans;
  for (int32_t i : SelectedHeadingsWithBranches(items, limit)) {
    const int32_t first = items[i].ParagraphIndex;
    // The list may be older than the last edit; a heading past the end of the main text is left
    // out.
    if (first >= doc.MainParagraphCount()) continue;
    // The last paragraph is inclusive: a heading at 5 with a block of 4 gives 5 to 8 with its
    // text, and 5 to 5 without.
    const int32_t last = first + (withText ? HeadingBlockLength(doc, first, limit) : 1) - 1;
    // Adjacent or overlapping spans are joined, so 5-8 and 9-10 become 5-10, while 5-5 and 9-9
    // stay apart. This needs the headings in ascending order, as SelectedHeadingsWithBranches
    // gives them.
    if (!spans.empty() && spans.back().second + 1 >= first) spans.back().second = std::max(spans.back().second, last);
    else spans.emplace_back(first, last);
  }
  return spans;
}

namespace {

TCompoundFragment HeadingSpansFragment(TDoc& doc, const std::vector<std::pair<int32_t, int32_t>>& spans) {
  TCompoundFragment fragment;
  fragment.SetCount(0);
  for (const auto& [first, last] : spans)
    fragment.AppendRange(TDocRange{TDocPos{first, 0, 0, 0}, TDocPos{last, doc.Paragraph(last).Length, 0, 0}});
  return fragment;
}

}  // namespace

bool DeleteSelectedHeadings(TDoc& doc, TDocMapItems& items, int32_t limit, bool withText) {
  const auto spans = SelectedHeadingSpans(doc, items, limit, withText);
  if (spans.empty()) return false;
  // The arguments hold only a pointer to the fragment, so it has to live until the operation
  // returns.
  const TCompoundFragment fragment = HeadingSpansFragment(doc, spans);
  TDeleteTextArgs args;
  args.Fragment = &fragment;
  args.Flags = kDocMapDeleteFlags;
  const bool done = PerformOperation(doc, OpCode::DeleteText, args);
  // A deletion that was not carried out leaves the map's selection as it was.
  if (done) items.ClearSelection();
  return done;
}

void SelectHeadingsInDocument(TDoc& doc, const TDocMapItems& items, int32_t limit, bool withText) {
  const auto spans = SelectedHeadingSpans(doc, items, limit, withText);
  if (spans.empty()) return;
  const TCompoundFragment fragment = HeadingSpansFragment(doc, spans);
  ExpandCollapsedHeadingsIn(doc, fragment);
  bool first = true;
  for (const auto& [from, to] : spans) {
    // The first span replaces the document's old selection and the later ones are added to it.
    SetSelection(doc, from, 0, first ? 0 : SelectFlag::AddRange, doc.Paragraph(to).Length, to);
    first = false;
  }
  // The caret goes to the start of the first span, although the last span was selected last.
  doc.Caret = TDocPos{spans.front().first, 0, 0, 0};
}

String DocMapAsText(const TDocMapItems& items, int32_t limit) {
  const std::vector<int32_t> rows = DocMapRows(items, limit);
  if (rows.empty()) return NoHeadingText();
  String text;
  for (int32_t i : rows) {
    // Breaks stand between rows only, so the text has none at its end: "A" at level 0 and "B" at
    // level 1 give A, a line break, a tab and B.
    if (!text.empty()) text += u"\r\n";
    text.append(static_cast<std::size_t>(items[i].Level), u'\t');
    text += items[i].Text;
  }
  return text;
}

}  // namespace qlx
