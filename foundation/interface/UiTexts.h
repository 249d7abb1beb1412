// The program's general interface texts: message-box captions and buttons, menu and
// status-bar texts, statistics, printing choices, the installer's texts and the names of
// document formats and text encodings.
// Texts are UTF-8. "&" marks an access key ("&&" is a literal ampersand), "\r" breaks a line,
// "\x01".."\x16" are rich-label markup codes and "%s", "%d" are filled in by the reader.
// Each array is indexed by the small number its reader defines, so order and length are fixed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qlx {

// Message-box captions by type 0-3.
extern const std::array<std::string_view, 4> MsgDlgCaptions;

// Message-box button captions.
extern const std::array<std::string_view, 11> DefaultMsgDlgButtonCaptions;

// Application title.
extern const std::string_view AppTitle;

// Captions of the file dialog's extra buttons.
extern const std::array<std::string_view, 2> FileDialogButtonCaptions;

// Names of the two built-in template documents.
extern const std::array<std::string_view, 2> TemplateDocumentNames;

// Hints of the page-gap double click.
extern const std::array<std::string_view, 2> PageGapHints;

// Captions of the "do not ask again" check box.
extern const std::array<std::string_view, 2> DontAskAgainCaptions;

// Formats joining 2 to 6 highlighted names with "or" in messages.
extern const std::array<std::string_view, 5> HighlightedNameChoiceFormats;

// Zoom choices.
extern const std::array<std::string_view, 4> ZoomChoiceNames;

// Break kinds.
extern const std::array<std::string_view, 6> BreakKindNames;

// Picture wrapping choices.
extern const std::array<std::string_view, 7> PictureWrapChoices;

// Horizontal position bases of a picture.
extern const std::array<std::string_view, 8> PictureHorzBaseNames;

// Vertical position bases of a picture.
extern const std::array<std::string_view, 8> PictureVertBaseNames;

// Picture statistics labels (singular, plural).
extern const std::array<std::string_view, 2> PictureFormatCountLabels;

// Picture statistics labels.
extern const std::array<std::string_view, 2> PictureFileSizeLabels;

// Picture kinds.
extern const std::array<std::string_view, 3> PictureKindNames;

// Show/hide menu texts.
extern const std::array<std::string_view, 2> ShowHideMenuTexts;

// Menu texts, spacing before.
extern const std::array<std::string_view, 2> SpacingBeforeMenuTexts;

// Menu texts, spacing after.
extern const std::array<std::string_view, 2> SpacingAfterMenuTexts;

// Menu texts, spacing before and after.
extern const std::array<std::string_view, 2> SpacingBeforeAfterMenuTexts;

// Menu texts, go to footnote.
extern const std::array<std::string_view, 2> GoToFootnoteMenuTexts;

// Menu texts, go to endnote.
extern const std::array<std::string_view, 2> GoToEndnoteMenuTexts;

// Menu texts, select footnote references.
extern const std::array<std::string_view, 2> SelectFootnoteRefMenuTexts;

// Menu texts, select endnote references.
extern const std::array<std::string_view, 2> SelectEndnoteRefMenuTexts;

// Menu texts, select footnotes.
extern const std::array<std::string_view, 2> SelectFootnoteMenuTexts;

// Menu texts, select endnotes.
extern const std::array<std::string_view, 2> SelectEndnoteMenuTexts;

// Menu texts, convert to footnotes.
extern const std::array<std::string_view, 2> ConvertToFootnoteMenuTexts;

// Menu texts, convert to endnotes.
extern const std::array<std::string_view, 2> ConvertToEndnoteMenuTexts;

// Menu texts, delete footnotes.
extern const std::array<std::string_view, 2> DeleteFootnoteMenuTexts;

// Menu texts, delete endnotes.
extern const std::array<std::string_view, 2> DeleteEndnoteMenuTexts;

// Menu texts, bulleted lists.
extern const std::array<std::string_view, 2> BulletedListMenuTexts;

// Menu texts, numbered lists.
extern const std::array<std::string_view, 2> NumberedListMenuTexts;

// Drag-and-drop prompts.
extern const std::array<std::string_view, 3> DragDropPrompts;

// Status-bar insert/overtype indicator.
extern const std::array<std::string_view, 2> InsertModeIndicators;

// Statistics: characters without spaces.
extern const std::array<std::string_view, 3> StatCharsNoSpacesTexts;

// Statistics: characters with spaces.
extern const std::array<std::string_view, 3> StatCharsWithSpacesTexts;

// Statistics: words.
extern const std::array<std::string_view, 3> StatWordsTexts;

// Statistics: file size.
extern const std::array<std::string_view, 2> StatFileSizeTexts;

// Status-bar item names.
extern const std::array<std::string_view, 20> StatusBarItemNames;

// Status-bar document states.
extern const std::array<std::string_view, 3> StatusBarDocStates;

// Margin labels, left or inside.
extern const std::array<std::string_view, 2> MarginLeftLabels;

// Margin labels, right or outside.
extern const std::array<std::string_view, 2> MarginRightLabels;

// Page-range choices of printing.
extern const std::array<std::string_view, 3> PrintPageRangeChoices;

// Pages-per-sheet labels.
extern const std::array<std::string_view, 2> PagesPerSheetLabels;

// Pages-per-sheet choices.
extern const std::array<std::string_view, 6> PagesPerSheetChoices;

// Colour channel labels.
extern const std::array<std::string_view, 3> ColorChannelLabels;

// More/less button captions.
extern const std::array<std::string_view, 2> MoreLessCaptions;

// Find format: no font format.
extern const std::array<std::string_view, 2> FindNoFontFormatTexts;

// Find format: font format.
extern const std::array<std::string_view, 2> FindFontFormatTexts;

// Find format: no language.
extern const std::array<std::string_view, 2> FindNoLanguageTexts;

// Find format: language.
extern const std::array<std::string_view, 2> FindLanguageTexts;

// Find format: no paragraph format.
extern const std::array<std::string_view, 2> FindNoParFormatTexts;

// Find format: paragraph format.
extern const std::array<std::string_view, 2> FindParFormatTexts;

// Find format: no style.
extern const std::array<std::string_view, 2> FindNoStyleTexts;

// Find format: style.
extern const std::array<std::string_view, 2> FindStyleTexts;

// Format-brush item texts.
extern const std::array<std::string_view, 4> FormatBrushItemTexts;

// Browse targets, previous.
extern const std::array<std::string_view, 13> BrowsePreviousTexts;

// Browse targets, next.
extern const std::array<std::string_view, 13> BrowseNextTexts;

// Installer menu texts.
extern const std::array<std::string_view, 2> InstallerMenuTexts;

// Installer command texts.
extern const std::array<std::string_view, 2> InstallerCommandTexts;

// Installer dialog titles.
extern const std::array<std::string_view, 2> InstallerDialogTitles;

// Installer explanations.
extern const std::array<std::string_view, 2> InstallerExplanations;

// Installer folder prompts.
extern const std::array<std::string_view, 2> InstallerFolderPrompts;

// Installer transfer notes.
extern const std::array<std::string_view, 2> InstallerTransferNotes;

// Document format names by format code 0-6.
extern const std::array<std::string_view, 7> DocFormatNames;

// File-dialog filters by format code.
extern const std::array<std::string_view, 7> DocFormatFilters;

// Plain-text encodings.
extern const std::array<std::string_view, 12> TextEncodingNames;

// Encoding prompts (open, save).
extern const std::array<std::string_view, 2> TextEncodingPrompts;

}  // namespace qlx
