// Texts of the side panels (sections, reveal formatting, compare formatting), the Unicode
// block names, the overused-words analysis, table and border commands, searches and drop caps.
// Texts are UTF-8. "&" marks an access key ("&&" is a literal ampersand), "\r" breaks a line,
// "\x01".."\x16" are rich-label markup codes and "%s", "%d" are filled in by the reader.
// Each array is indexed by the small number its reader defines, so order and length are fixed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qlx {

// A Unicode block: its first and last code point and its name.
struct TUnicodeBlock {
  uint16_t First;
  uint16_t Last;
  std::string_view Name;
};

// Section panel group names.
extern const std::array<std::string_view, 7> SectionPanelGroupNames;

// Section-break kinds.
extern const std::array<std::string_view, 4> SectionBreakKindNames;

// Orientations.
extern const std::array<std::string_view, 2> OrientationNames;

// Note numbering restarts.
extern const std::array<std::string_view, 3> NoteRestartNames;

// Section panel: blank headers and footers.
extern const std::array<std::string_view, 6> BlankHeaderFooterTexts;

// Section panel: missing own headers and footers.
extern const std::array<std::string_view, 6> NoOwnHeaderFooterTexts;

// Section panel: headers and footers.
extern const std::array<std::string_view, 6> HeaderFooterTexts;

// Section panel: undefined headers and footers.
extern const std::array<std::string_view, 6> UndefinedHeaderFooterTexts;

// Section panel: create own header or footer.
extern const std::array<std::string_view, 6> CreateOwnHeaderFooterTexts;

// Header/footer words.
extern const std::array<std::string_view, 2> HeaderFooterWords;

// Section panel hints.
extern const std::array<std::string_view, 4> SectionPanelHints;

// Note positions.
extern const std::array<std::string_view, 2> NotePositionNames;

// Note numbering descriptions.
extern const std::array<std::string_view, 3> NoteNumberingDescriptions;

// Endnote positions.
extern const std::array<std::string_view, 2> EndnotePositionNames;

// Reveal panel: position words.
extern const std::array<std::string_view, 2> RevealPositionWords;

// Reveal panel: header/footer words.
extern const std::array<std::string_view, 2> RevealHeaderFooterWords;

// Compare-formatting group names.
extern const std::array<std::string_view, 8> CompareFormattingGroupNames;

// Reveal panel: formatting summaries.
extern const std::array<std::string_view, 5> RevealFormattedWithTexts;

// Reveal panel: inclusion headers.
extern const std::array<std::string_view, 4> RevealIncludesTexts;

// Reveal panel: font formatting summaries.
extern const std::array<std::string_view, 5> RevealFontSummaryTexts;

// Reveal panel: paragraph formatting summaries.
extern const std::array<std::string_view, 5> RevealParSummaryTexts;

// Fragment words.
extern const std::array<std::string_view, 2> FragmentWords;

// Reveal panel: language summaries.
extern const std::array<std::string_view, 5> RevealLanguageTexts;

// Reveal panel: no-objects summaries.
extern const std::array<std::string_view, 5> RevealNoObjectsTexts;

// Reveal panel: object kinds.
extern const std::array<std::string_view, 21> RevealObjectKindNames;

// Note selection prompts.
extern const std::array<std::string_view, 2> NoteSelectPrompts;

// Unicode blocks sorted by range, for binary search by code point.
extern const std::array<TUnicodeBlock, 120> UnicodeBlocks;

// Overused-words list headings.
extern const std::array<std::string_view, 4> OverusedListHeadings;

// Overused-words edit labels.
extern const std::array<std::string_view, 4> OverusedEditLabels;

// Overused-words input hints.
extern const std::array<std::string_view, 3> OverusedInputHints;

// Overused-words sort and report choices.
extern const std::array<std::string_view, 6> OverusedSortChoices;

// Table delete commands.
extern const std::array<std::string_view, 4> TableDeleteCommandTexts;

// Table insert commands.
extern const std::array<std::string_view, 2> TableInsertCommandTexts;

// Border presets.
extern const std::array<std::string_view, 4> BorderPresetNames;

// Border states.
extern const std::array<std::string_view, 2> BorderStateTexts;

// Border clipboard commands.
extern const std::array<std::string_view, 5> BorderClipboardCommandTexts;

// Border widths.
extern const std::array<std::string_view, 9> BorderWidthNames;

// Customisable element names.
extern const std::array<std::string_view, 9> CustomizableElementNames;

// Search scopes.
extern const std::array<std::string_view, 3> SearchScopeNames;

// Saved-search dialog titles.
extern const std::array<std::string_view, 2> SavedSearchDialogTitles;

// Drop-cap positions.
extern const std::array<std::string_view, 3> DropCapPositionNames;

}  // namespace qlx
