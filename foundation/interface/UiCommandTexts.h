// Texts of commands and their dialogs: formatting descriptions, special characters of the
// find and symbol dialogs, command-bar categories, the reasons a command is disabled,
// spelling and autocorrect texts, column presets and go-to targets.
// Texts are UTF-8. "&" marks an access key ("&&" is a literal ampersand), "\r" breaks a line,
// "\x01".."\x16" are rich-label markup codes and "%s", "%d" are filled in by the reader.
// Each array is indexed by the small number its reader defines, so order and length are fixed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qlx {

// Language-specific autocorrect options: the primary language, how many options it has and
// their captions (unused captions are empty).
struct TLanguageOptionSet {
  uint16_t PrimaryLanguage;
  int32_t OptionCount;
  std::array<std::string_view, 3> Captions;
};

// The web pages the help menu opens.
enum class THelpWebPage : uint8_t { Home, News, Facebook, Twitter, YouTube, Tips };

// Underline-kind texts.
extern const std::array<std::string_view, 18> UnderlineKindTexts;

// Tab-stop texts by alignment.
extern const std::array<std::string_view, 5> TabStopTexts;

// Special characters of the find dialog.
extern const std::array<std::string_view, 23> FindSpecialCharNames;

// Special characters of the symbol dialog.
extern const std::array<std::string_view, 22> SymbolSpecialCharNames;

// Web addresses opened by the help menu, indexed by THelpWebPage.
extern const std::array<std::string_view, 6> HelpWebAddresses;

// Command-bar category names.
extern const std::array<std::string_view, 33> CommandBarCategoryNames;

// Command-bar gallery names.
extern const std::array<std::string_view, 4> CommandBarGalleryNames;

// Format-brush hints.
extern const std::array<std::string_view, 2> FormatBrushHints;

// Reasons why a command is disabled.
extern const std::array<std::string_view, 110> DisabledReasons;

// Automatic spellchecking states.
extern const std::array<std::string_view, 6> AutoSpellStateTexts;

// Autocorrect rule names.
extern const std::array<std::string_view, 17> AutoCorrectRuleNames;

// Quote styles.
extern const std::array<std::string_view, 4> QuoteStyleNames;

// Languages with autocorrect options of their own (French, Spanish).
extern const std::array<TLanguageOptionSet, 2> LanguageOptionSets;

// Ranges of application.
extern const std::array<std::string_view, 5> ApplyToRangeNames;

// Column presets.
extern const std::array<std::string_view, 8> ColumnPresetNames;

// Go-to targets and prompts.
extern const std::array<std::string_view, 16> GoToTargetTexts;

// Index-entry dialog titles.
extern const std::array<std::string_view, 2> IndexEntryDialogTitles;

// List gallery title.
extern const std::array<std::string_view, 1> ListGalleryTitle;

// Fragment counters.
extern const std::array<std::string_view, 2> FragmentCounterTexts;

// Add/replace button captions.
extern const std::array<std::string_view, 2> AddReplaceCaptions;

// List kinds.
extern const std::array<std::string_view, 3> ListKindNames;

// Select-object text.
extern const std::array<std::string_view, 1> SelectObjectText;

}  // namespace qlx
