/*
 * Holds the wording behind the general interface as constant tables that code indexes with small
 * numbers, so changing a caption here needs no change in logic. The elements are views of string
 * literals, which live as long as the program, so nothing is allocated or freed and a view may be
 * kept. The header must stay included: its extern declarations give these const arrays external
 * linkage, and they make a changed array length a compile error until both sides agree. Too few
 * texts do compile, however, and leave empty views at the end. Many tables are parallel or come in
 * pairs, so one index picks matching texts from several of them.
 */
#include "foundation/interface/UiTexts.h"

namespace qlx {

const std::array<std::string_view, 4> MsgDlgCaptions = {
    "Warning",
    "Error",
    "Information",
    "Confirm",
};

// "N&o to All" takes O as its access key because N would clash with "&No" in a box that shows
// both.
const std::array<std::string_view, 11> DefaultMsgDlgButtonCaptions = {
    "&Yes",
    "&No",
    "OK",
    "Cancel",
    "&Abort",
    "&Retry",
    "&Ignore",
    "&All",
    "N&o to All",
    "Yes to &All",
    "&Help",
};

// The installer texts below spell the program's name out themselves, so a change here does not
// reach them.
const std::string_view AppTitle = "Quillora Word Processor";

const std::array<std::string_view, 2> FileDialogButtonCaptions = {
    "Open as\rread-only",
    "Move file",
};

// These are file names with their extension, not captions, so they are not wording to be
// translated.
const std::array<std::string_view, 2> TemplateDocumentNames = {
    "Normal.rtf",
    "Plain.rtf",
};

const std::array<std::string_view, 2> PageGapHints = {
    "Double-click to hide white space",
    "Double-click to show white space",
};

// Both wordings use S as the access key, so the key stays the same whichever one is shown.
const std::array<std::string_view, 2> DontAskAgainCaptions = {
    "Do not a&sk again",
    "Do not &show this message again",
};

// The index is the number of names minus 2, and each format holds one "%s" per name. Three names
// take index 1 and give "A, B, or C"; two names take index 0, which has no comma. Each name sits
// between its own "^b" and "^d", so the commas and "or" stay outside the highlighting.
const std::array<std::string_view, 5> HighlightedNameChoiceFormats = {
    "^b%s^d or ^b%s^d",
    "^b%s^d, ^b%s^d, or ^b%s^d",
    "^b%s^d, ^b%s^d, ^b%s^d, or ^b%s^d",
    "^b%s^d, ^b%s^d, ^b%s^d, ^b%s^d, or ^b%s^d",
    "^b%s^d, ^b%s^d, ^b%s^d, ^b%s^d, ^b%s^d, or ^b%s^d",
};

const std::array<std::string_view, 4> ZoomChoiceNames = {
    "Page Width",
    "Text Width",
    "Whole Pages",
    "Two Pages",
};

// The section breaks start at index 2, after the page and column breaks, so a section kind counted
// from zero needs 2 added to it here.
const std::array<std::string_view, 6> BreakKindNames = {
    "Page Break",
    "Column Break",
    "Section Break (Continuous)",
    "Section Break (Next Page)",
    "Section Break (Even Page)",
    "Section Break (Odd Page)",
};

// The seven access keys (I, Q, G, U, O, D, F) are all different; a reworded choice needs a letter
// that the other six do not use.
const std::array<std::string_view, 7> PictureWrapChoices = {
    "&In line\rwith text",
    "S&quare",
    "Ti&ght",
    "Thro&ugh",
    "T&op and\rbottom",
    "Behin&d\rtext",
    "In &front\rof text",
};

// Runs parallel to PictureVertBaseNames: indexes 0, 1, 6 and 7 read the same in both, while 2 to 5
// name the base for their own axis, so index 4 is "Left margin" here and "Top margin" there.
const std::array<std::string_view, 8> PictureHorzBaseNames = {
    "Margin",
    "Page",
    "Column",
    "Character",
    "Left margin",
    "Right margin",
    "Inside margin",
    "Outside margin",
};

const std::array<std::string_view, 8> PictureVertBaseNames = {
    "Margin",
    "Page",
    "Paragraph",
    "Line",
    "Top margin",
    "Bottom margin",
    "Inside margin",
    "Outside margin",
};

const std::array<std::string_view, 2> PictureFormatCountLabels = {
    "Graphic format",
    "Graphic formats",
};

const std::array<std::string_view, 2> PictureFileSizeLabels = {
    "Graphic file size",
    "Total graphic file size",
};

const std::array<std::string_view, 3> PictureKindNames = {
    "metafile",
    "PNG",
    "JPEG",
};

const std::array<std::string_view, 2> ShowHideMenuTexts = {
    "&Show",
    "&Hide",
};

// Index 0 offers to add the spacing and 1 to remove it, as in the next two pairs; the access key
// does not change with the state.
const std::array<std::string_view, 2> SpacingBeforeMenuTexts = {
    "Add Spacing &Before",
    "Remove Spacing &Before",
};

const std::array<std::string_view, 2> SpacingAfterMenuTexts = {
    "Add Spacing &After",
    "Remove Spacing &After",
};

// The doubled ampersand shows as one, so the user reads "Add Spacing Before & After" with S as the
// access key.
const std::array<std::string_view, 2> SpacingBeforeAfterMenuTexts = {
    "Add &Spacing Before && After",
    "Remove &Spacing Before && After",
};

// The index here is a direction, not a number of notes: 0 leads to the note, 1 leads back to its
// reference. GoToEndnoteMenuTexts works the same way.
const std::array<std::string_view, 2> GoToFootnoteMenuTexts = {
    "&Go To Footnote",
    "&Go To Footnote Reference",
};

const std::array<std::string_view, 2> GoToEndnoteMenuTexts = {
    "&Go To Endnote",
    "&Go To Endnote Reference",
};

// From here to DeleteEndnoteMenuTexts, index 0 is the singular and 1 the plural, and both forms of
// a pair share one access key.
const std::array<std::string_view, 2> SelectFootnoteRefMenuTexts = {
    "&Select Footnote Reference",
    "&Select Footnote References",
};

const std::array<std::string_view, 2> SelectEndnoteRefMenuTexts = {
    "&Select Endnote Reference",
    "&Select Endnote References",
};

const std::array<std::string_view, 2> SelectFootnoteMenuTexts = {
    "Se&lect Footnote",
    "Se&lect Footnotes",
};

const std::array<std::string_view, 2> SelectEndnoteMenuTexts = {
    "Selec&t Endnote",
    "Selec&t Endnotes",
};

const std::array<std::string_view, 2> ConvertToFootnoteMenuTexts = {
    "&Convert To Footnote",
    "&Convert To Footnotes",
};

const std::array<std::string_view, 2> ConvertToEndnoteMenuTexts = {
    "&Convert To Endnote",
    "&Convert To Endnotes",
};

const std::array<std::string_view, 2> DeleteFootnoteMenuTexts = {
    "&Delete Footnote",
    "&Delete Footnotes",
};

const std::array<std::string_view, 2> DeleteEndnoteMenuTexts = {
    "&Delete Endnote",
    "&Delete Endnotes",
};

// The outline wording comes first, so a flag that is true for an outline list has to be inverted
// before it is used as the index. The same holds for NumberedListMenuTexts.
const std::array<std::string_view, 2> BulletedListMenuTexts = {
    "Bulleted Outline &List",
    "Bulleted &List",
};

const std::array<std::string_view, 2> NumberedListMenuTexts = {
    "Numbered Outline &List",
    "Numbered &List",
};

const std::array<std::string_view, 3> DragDropPrompts = {
    "Move to where?   Hold the Ctrl key down to copy.",
    "Copy to where?",
    "Insert to where?",
};

// Index 0 is insert mode and 1 is overwrite, so the index is the overwrite state rather than an
// "insert is on" flag.
const std::array<std::string_view, 2> InsertModeIndicators = {
    "Ins",
    "Ovr",
};

// The scope order is whole document, selected documents, selection, and the next two tables share
// it, so one scope index serves all three.
const std::array<std::string_view, 3> StatCharsNoSpacesTexts = {
    "Number of characters (without spaces) in document",
    "Number of characters (without spaces) in selected documents",
    "Number of characters (without spaces) in selection",
};

const std::array<std::string_view, 3> StatCharsWithSpacesTexts = {
    "Number of characters (with spaces) in document",
    "Number of characters (with spaces) in selected documents",
    "Number of characters (with spaces) in selection",
};

const std::array<std::string_view, 3> StatWordsTexts = {
    "Number of words in document",
    "Number of words in selected documents",
    "Number of words in selection",
};

// File size has no text for a selection: scope index 2, valid in the three tables above, would
// read past the end here.
const std::array<std::string_view, 2> StatFileSizeTexts = {
    "Document file size",
    "Combined file size of selected documents",
};

// These name the status-bar items themselves, not what they display: item 3 is "Insert/Overwrite
// mode", while its "Ins" and "Ovr" come from InsertModeIndicators.
const std::array<std::string_view, 20> StatusBarItemNames = {
    "Caret position (page and section)",
    "Caret position (line and column)",
    "Modified",
    "Insert/Overwrite mode",
    "Status icons",
    "Current language",
    "Spellcheck status",
    "Characters without spaces",
    "Characters with spaces",
    "Words",
    "File size",
    "Writing time",
    "Writing speed",
    "Writing target",
    "Draft View",
    "Draft View (wrap to window)",
    "Print Layout View",
    "Zoom slider",
    "Zoom",
    "Color mode",
};

const std::array<std::string_view, 3> StatusBarDocStates = {
    "Safe Copy created",
    "Restored from Safe Copy",
    "Encrypted",
};

// Use one index for this and MarginRightLabels, or "Left" would be paired with "Outside".
const std::array<std::string_view, 2> MarginLeftLabels = {
    "&Left:",
    "I&nside:",
};

const std::array<std::string_view, 2> MarginRightLabels = {
    "&Right:",
    "&Outside:",
};

const std::array<std::string_view, 3> PrintPageRangeChoices = {
    "All pages in range",
    "Odd pages only",
    "Even pages only",
};

const std::array<std::string_view, 2> PagesPerSheetLabels = {
    "Pages per s&heet:",
    "Pages per s&heet side:",
};

// The index is not the page count, nor can the count be computed from it by doubling: index 2
// means 4 pages, 3 means 6 and 5 means 16.
const std::array<std::string_view, 6> PagesPerSheetChoices = {
    "1 page",
    "2 pages",
    "4 pages",
    "6 pages",
    "8 pages",
    "16 pages",
};

// The order matches the 0x00BBGGRR colour values, where channel i starts at bit 8 * i: red at 0,
// green at 8, blue (index 2) at 16.
const std::array<std::string_view, 3> ColorChannelLabels = {
    "R",
    "G",
    "B",
};

const std::array<std::string_view, 2> MoreLessCaptions = {
    "More",
    "Less",
};

// In this and the following Find tables, index 0 words the search side and 1 the side applied to
// found text. The "No" tables have no "%s" because there is nothing to name.
const std::array<std::string_view, 2> FindNoFontFormatTexts = {
    "No font format specified to search for",
    "No font format specified to format found text with",
};

const std::array<std::string_view, 2> FindFontFormatTexts = {
    "Search for %s",
    "Format found text with %s",
};

const std::array<std::string_view, 2> FindNoLanguageTexts = {
    "No language specified to search for",
    "No language specified to mark found text with",
};

const std::array<std::string_view, 2> FindLanguageTexts = {
    "Search for text marked with the \"%s\" language",
    "Mark found text with the \"%s\" language",
};

const std::array<std::string_view, 2> FindNoParFormatTexts = {
    "No paragraph format specified to search for",
    "No paragraph format specified to format found text with",
};

// The wording equals FindFontFormatTexts, so only the text put in for "%s" tells the user which
// kind of format is meant.
const std::array<std::string_view, 2> FindParFormatTexts = {
    "Search for %s",
    "Format found text with %s",
};

const std::array<std::string_view, 2> FindNoStyleTexts = {
    "No style specified to search for",
    "No style specified to apply to found text",
};

const std::array<std::string_view, 2> FindStyleTexts = {
    "Search for \"%s\" style",
    "Apply \"%s\" style to found text",
};

// The size entry supplies the unit itself, so its argument is the bare number: "12" gives "Font
// size (12 pt)".
const std::array<std::string_view, 4> FormatBrushItemTexts = {
    "Font (%s)",
    "Font size (%s pt)",
    "Font color (%s)",
    "Highlight color (%s)",
};

// Parallel to BrowseNextTexts, target by target; a new target must go into both tables at the same
// index.
const std::array<std::string_view, 13> BrowsePreviousTexts = {
    "Previous find",
    "Previous graphic",
    "Previous heading",
    "Previous section",
    "Previous page",
    "Previous field",
    "Previous hyperlink",
    "Previous bookmark",
    "Previous footnote",
    "Previous endnote",
    "Previous repetition",
    "Previous overlong sentence",
    "Previous table",
};

const std::array<std::string_view, 13> BrowseNextTexts = {
    "Next find",
    "Next graphic",
    "Next heading",
    "Next section",
    "Next page",
    "Next field",
    "Next hyperlink",
    "Next bookmark",
    "Next footnote",
    "Next endnote",
    "Next repetition",
    "Next overlong sentence",
    "Next table",
};

// In all the installer tables index 0 is the removable drive and 1 the PC, so one index selects
// the menu text, command, title, explanation, prompt and note.
const std::array<std::string_view, 2> InstallerMenuTexts = {
    "Install to removable drive",
    "Install to PC",
};

const std::array<std::string_view, 2> InstallerCommandTexts = {
    "Install to Removable Drive...",
    "Install to PC...",
};

const std::array<std::string_view, 2> InstallerDialogTitles = {
    "Install to Removable Drive",
    "Install to PC",
};

// Adjacent literals join into one text, so the commas alone separate the two elements. Losing the
// comma after the first would still compile, merging both texts and leaving element 1 empty. The
// space at the end of a piece keeps the words apart where the pieces meet.
const std::array<std::string_view, 2> InstallerExplanations = {
    "Installed on a removable drive (memory flash drive, external hard disk, etc), Quillora Word "
    "Processor becomes portable and will travel with you.\r\r\rOnce created, such a portable copy "
    "of Quillora can be run on any computer directly from the removable drive. No further install "
    "is required. Simply plug the removable drive into the host PC, then launch Quillora from the "
    "removable drive itself: Quillora will automatically use the settings stored on the removable "
    "drive. Any change to these settings will automatically be saved back to the removable drive. "
    "No traces will be left on the host PC.\r\r\rClick \"Next\" to proceed.",
    "This will install a non-portable copy of Quillora Word Processor on the current host "
    "computer.\r\rClick \"Next\" to proceed.",
};

const std::array<std::string_view, 2> InstallerFolderPrompts = {
    "Please choose the removable drive and the folder where you want to install Quillora:",
    "Please choose the fixed drive and the folder where you want to install Quillora:",
};

const std::array<std::string_view, 2> InstallerTransferNotes = {
    "All the settings and files of your standard copy of Quillora will automatically be "
    "transferred to that removable drive.\rIn effect, a portable clone of your current Quillora "
    "copy will be created on the removable drive.\r\rNote that Quillora files already present on "
    "the removable drive (if any) will be overwritten with the corresponding Quillora files from "
    "your PC.",
    "All the settings and files of your portable copy of Quillora will automatically be "
    "transferred to your PC. In effect, a non-portable clone of your portable Quillora copy will "
    "be created on your PC.\r\rNote that Quillora files already present on your PC (if any) will "
    "be overwritten with the corresponding Quillora files from the removable drive.",
};

const std::array<std::string_view, 7> DocFormatNames = {
    "Rich Text Format",
    "MS Word DOC",
    "MS Word DOCX",
    "OpenDocument ODF",
    "Encrypted Document",
    "Windows Write",
    "Plain Text",
};

// Same order as DocFormatNames. The part before the bar is shown to the user and the part after it
// is the pattern that selects files, so a changed extension must be changed in both places.
const std::array<std::string_view, 7> DocFormatFilters = {
    "Rich Text Format (*.rtf)|*.rtf",
    "MS Word DOC (*.doc)|*.doc",
    "MS Word DOCX (*.docx)|*.docx",
    "OpenDocument ODF (*.odt)|*.odt",
    "Encrypted Documents (*.cod)|*.cod",
    "Windows Write (*.wri)|*.wri",
    "Text Files (*.txt)|*.txt",
};

// Entry 2 follows Windows usage, where plain "Unicode" means little-endian UTF-16. From index 4
// on, the code page is the index plus 1246: 4 gives 1250 and 11 gives 1257. Inserting an entry
// before or among these breaks that relation.
const std::array<std::string_view, 12> TextEncodingNames = {
    "UTF-8 (without BOM)",
    "UTF-8 (with BOM)",
    "Unicode",
    "Unicode (Big-Endian)",
    "Windows-1250 (Central European)",
    "Windows-1251 (Cyrillic)",
    "Windows-1252 (Western European)",
    "Windows-1253 (Greek)",
    "Windows-1254 (Turkish)",
    "Windows-1255 (Hebrew)",
    "Windows-1256 (Arabic)",
    "Windows-1257 (Baltic)",
};

const std::array<std::string_view, 2> TextEncodingPrompts = {
    "Choose the &encoding of the text document:",
    "Choose the &encoding to save the document in:",
};

}  // namespace qlx
