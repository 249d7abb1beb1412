// The rules that tie a document's sections to its paragraphs and pages: section bounds from
// the section breaks of the main story, the section that governs a paragraph, the section
// whose page settings a run of continuous sections shares, inherited header/footer slots,
// widening a range to whole sections, and the scopes a section or page dialog offers.
// The document supplies its paragraphs and section list; these rules need nothing else.
#pragma once

#include "engine/model/sections/Section.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qlx {

// A paragraph of the main story that ends with a section break, and the section the break
// ends (resolved from the break's handle by the document).
struct TSectionBreakAt {
  int32_t Par = 0;
  TSection* Section = nullptr;
};

// Sets index, first and last paragraph of every section: the sections ended by the breaks
// (in paragraph order), then lastSection from after the last break to the end of the main
// story (parCount paragraphs). Returns the sections in index order: the lookup list.
std::vector<TSection*> AssignSectionBounds(const std::vector<TSectionBreakAt>& breaks, TSection& lastSection,
                                           int32_t parCount);

// The section with FirstPar <= par <= LastPar in a lookup list; the last section when none
// holds it (paragraphs of the header/footer story outside editing); nullptr for no sections.
TSection* FindSectionOfParagraph(const std::vector<TSection*>& lookup, int32_t par);

// The first section of the run of sections joined by continuous breaks that the section
// belongs to: the one whose page settings the run shares.
TSection* FindPageFormatSection(const std::vector<TSection*>& lookup, const TSection& section);

// The container of a slot for a section: its own, else that of the nearest earlier section
// that has one; 0 when none has.
int32_t ResolveHeaderFooter(const std::vector<TSection*>& lookup, const TSection& section, THeaderFooterSlot slot);

struct TParSpan {
  int32_t First = 0;
  int32_t Last = 0;
};

// Widens paragraphs of the main story to whole sections: the start to the first paragraph of
// its page-format section; the end to the last paragraph of its section and on over every
// following section while the one it leaves ends with a continuous break.
TParSpan ExpandToSections(const std::vector<TSection*>& lookup, int32_t startPar, int32_t endPar, int32_t mainParCount);

// Page settings are shared by a run of sections joined by continuous breaks, so new page
// settings for some sections of a run must start and end on new pages. Given the sections
// that receive the page format (lookup positions first..last), the sections whose ending
// break has to become a new-page break: the one before first and last itself, each only
// when its break is continuous, and only when the new settings differ from those of any of
// the affected sections.
std::vector<TSection*> BreaksToSplitForPageChange(const std::vector<TSection*>& lookup, std::size_t first,
                                                  std::size_t last, const TPageFormat& newFormat);

// The scopes a page or section dialog applies to, numbered as the dialogs store them.
enum class TApplyScope : uint8_t {
  WholeDocument = 0,
  ThisPointForward = 1,
  SelectedText = 2,
  ThisSection = 3,
  SelectedSections = 4,
};
std::string_view ApplyScopeName(TApplyScope scope);

// What the choice of scopes depends on.
struct TApplyScopeFacts {
  bool HasSelection = false;
  int32_t SectionsTouched = 1;             // by the selection
  bool SelectionEndsInMainStory = false;
  bool SelectionIsWholeMainStory = false;  // one range covering exactly the main story
  int32_t SectionCount = 1;                // of the document
  bool CaretPastDocumentStart = false;
  bool CaretInMainStory = true;
};

struct TApplyScopeChoice {
  std::vector<TApplyScope> Scopes;  // in the order the list shows them
  TApplyScope Default = TApplyScope::WholeDocument;
};

// The scopes that apply, "Whole document" always last, and the first of them whose bit
// (1 << scope) is in the preferred set; "Whole document" when none is.
TApplyScopeChoice ChooseApplyScopes(const TApplyScopeFacts& facts, uint32_t preferredSet);

}  // namespace qlx
