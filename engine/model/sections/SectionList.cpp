/*
 * Holds the rules that work on the lookup list, the sections in document order.
 * AssignSectionBounds builds that list from the section breaks and has to run first, because the
 * paragraph search, the walks along continuous breaks and the header/footer inheritance depend on
 * the order and bounds it sets. BreakKind describes the break at a section's end, so whether two
 * neighbours share page settings is read from the earlier one. ChooseApplyScopes needs no list and
 * decides from plain facts about selection and caret.
 */
#include "engine/model/sections/SectionList.h"

#include "foundation/interface/UiCommandTexts.h"

#include <algorithm>

namespace qlx {

namespace {

// The position of a section in the lookup list: its index when the list agrees, else a
// search, so a list rebuilt from a damaged document still answers.
int32_t PlaceInLookup(const std::vector<TSection*>& lookup, const TSection& section) {
  const int32_t i = section.Index;
  if (i >= 0 && static_cast<std::size_t>(i) < lookup.size() && lookup[static_cast<std::size_t>(i)] == &section)
    return i;
  const auto it = std::find(lookup.begin(), lookup.end(), &section);
  return it == lookup.end() ? -1 : static_cast<int32_t>(it - lookup.begin());
}

bool EndsContinuous(const TSection* s) { return s->Columns.BreakKind == SectionBreak::Continuous; }

}  // namespace

std::vector<TSection*> AssignSectionBounds(const std::vector<TSectionBreakAt>& breaks, TSection& lastSection,
                                           int32_t parCount) {
  std::vector<TSection*> lookup;
  int32_t next = 0;
  int32_t index = 0;
  for (const TSectionBreakAt& b : breaks) {
    // Skipping leaves next unchanged, so the paragraphs up to such a break fall to the following
    // section. Breaks at 4 and 9 in 15 paragraphs give 0-4, 5-9 and 10-14.
    if (!b.Section || b.Section == &lastSection) continue;
    b.Section->FirstPar = next;
    b.Section->LastPar = b.Par;
    b.Section->Index = index++;
    next = b.Par + 1;
  }
  lastSection.FirstPar = next;
  lastSection.LastPar = parCount - 1;
  lastSection.Index = index;

  for (const TSectionBreakAt& b : breaks)
    if (b.Section && b.Section != &lastSection) lookup.push_back(b.Section);
  lookup.push_back(&lastSection);
  // A damaged document may carry one section on two breaks; it keeps the later bounds and
  // appears once.
  std::stable_sort(lookup.begin(), lookup.end(),
                   [](const TSection* a, const TSection* b) { return a->Index < b->Index; });
  // Both entries of a repeated section carry the same Index, so the sort has made them neighbours,
  // as unique needs. Index can then have gaps against the list position, a case PlaceInLookup
  // meets by searching.
  lookup.erase(std::unique(lookup.begin(), lookup.end()), lookup.end());
  return lookup;
}

TSection* FindSectionOfParagraph(const std::vector<TSection*>& lookup, int32_t par) {
  if (lookup.empty()) return nullptr;
  // The search keeps the candidates in lo up to but not including hi, and relies on ascending
  // bounds that don't overlap. With 0-4, 5-9 and 10-14, paragraph 7 is found at once at mid 1.
  std::size_t lo = 0, hi = lookup.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    TSection* s = lookup[mid];
    if (par < s->FirstPar)
      hi = mid;
    else if (par > s->LastPar)
      lo = mid + 1;
    else
      return s;
  }
  return lookup.back();
}

TSection* FindPageFormatSection(const std::vector<TSection*>& lookup, const TSection& section) {
  int32_t i = PlaceInLookup(lookup, section);
  // A section that is not in the list has no known neighbours, so it stands for its own page
  // settings.
  if (i < 0) return const_cast<TSection*>(&section);
  while (i > 0 && EndsContinuous(lookup[static_cast<std::size_t>(i - 1)])) --i;
  return lookup[static_cast<std::size_t>(i)];
}

int32_t ResolveHeaderFooter(const std::vector<TSection*>& lookup, const TSection& section, THeaderFooterSlot slot) {
  if (section.Slot(slot) != 0) return section.Slot(slot);
  // A section at position 0, or one not in the list, starts the loop below zero and gets 0.
  for (int32_t i = PlaceInLookup(lookup, section) - 1; i >= 0; --i) {
    const int32_t container = lookup[static_cast<std::size_t>(i)]->Slot(slot);
    if (container != 0) return container;
  }
  return 0;
}

TParSpan ExpandToSections(const std::vector<TSection*>& lookup, int32_t startPar, int32_t endPar,
                          int32_t mainParCount) {
  TSection* first = FindSectionOfParagraph(lookup, startPar);
  TSection* last = FindSectionOfParagraph(lookup, endPar);
  if (!first || !last) return TParSpan{startPar, endPar};
  TParSpan span{FindPageFormatSection(lookup, *first)->FirstPar, last->LastPar};
  std::size_t i = static_cast<std::size_t>(std::max(PlaceInLookup(lookup, *last), 0));
  // Takes sections 0-4 and 5-9 ending continuous, 10-14 ending with a new page, then 15-20.
  // Paragraph 7 widens to 0-14: the start goes back over the first break, the end goes on over the
  // second and stops at the third.
  while (i + 1 < lookup.size() && EndsContinuous(lookup[i]) && span.Last < mainParCount - 1) {
    ++i;
    span.Last = lookup[i]->LastPar;
  }
  return span;
}

std::vector<TSection*> BreaksToSplitForPageChange(const std::vector<TSection*>& lookup, std::size_t first,
                                                  std::size_t last, const TPageFormat& newFormat) {
  std::vector<TSection*> out;
  if (first > last || last >= lookup.size()) return out;
  bool differs = false;
  for (std::size_t i = first; i <= last; ++i) differs = differs || PageSettingsDiffer(lookup[i]->PageFormat, newFormat);
  if (!differs) return out;
  // Only the two outer breaks matter; those between affected sections may stay continuous, as both
  // sides get the same format. For positions 1 to 2 of four continuous sections the result is 0
  // and 2.
  if (first > 0 && EndsContinuous(lookup[first - 1])) out.push_back(lookup[first - 1]);
  // The last section of the document ends with no break that could join a later one.
  if (last + 1 < lookup.size() && EndsContinuous(lookup[last])) out.push_back(lookup[last]);
  return out;
}

// The enum value is the index into the name table, so the two must keep the same order.
std::string_view ApplyScopeName(TApplyScope scope) { return ApplyToRangeNames[static_cast<std::size_t>(scope)]; }

TApplyScopeChoice ChooseApplyScopes(const TApplyScopeFacts& facts, uint32_t preferredSet) {
  TApplyScopeChoice choice;
  const auto bit = [](TApplyScope s) { return 1u << static_cast<unsigned>(s); };
  if (facts.HasSelection) {
    // Text spread over several sections cannot become sections of its own by default.
    if (facts.SectionsTouched > 1) preferredSet &= ~bit(TApplyScope::SelectedText);
    if (facts.SelectionEndsInMainStory && !facts.SelectionIsWholeMainStory)
      choice.Scopes.push_back(TApplyScope::SelectedText);
    if (facts.SectionCount > 1)
      choice.Scopes.push_back(facts.SectionsTouched > 1 ? TApplyScope::SelectedSections : TApplyScope::ThisSection);
  } else {
    if (facts.SectionCount > 1) choice.Scopes.push_back(TApplyScope::ThisSection);
    if (facts.CaretPastDocumentStart && facts.CaretInMainStory) choice.Scopes.push_back(TApplyScope::ThisPointForward);
  }
  choice.Scopes.push_back(TApplyScope::WholeDocument);
  // List order decides, not bit order: the first listed scope with its bit set wins.
  for (TApplyScope s : choice.Scopes) {
    if (preferredSet & bit(s)) {
      choice.Default = s;
      break;
    }
  }
  return choice;
}

}  // namespace qlx
