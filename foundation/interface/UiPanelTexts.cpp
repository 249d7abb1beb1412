/*
 * Holds the panel texts as constant arrays whose position is the only link between a number and
 * its text. Many arrays run in parallel: one header/footer number serves five of them, and one
 * scope number serves the formatting reports, so a reordering has to be made in each array of the
 * group. Placeholders differ between such parallel arrays, in number and in type, so the arguments
 * must be chosen for the array and not just for the index. The Unicode block table is the
 * exception: it is searched by character range and not by a fixed number.
 */
#include "foundation/interface/UiPanelTexts.h"

namespace qlx {

// The groups are numbered in this order, from breaks at 0 to footnotes/endnotes at 6; a group
// inserted in the middle renumbers those after it.
const std::array<std::string_view, 7> SectionPanelGroupNames = {
    "Breaks",
    "Page Settings",
    "Column Settings",
    "Page Numbering",
    "Line Numbers",
    "Headers/Footers",
    "Footnotes/Endnotes",
};

// Even comes before odd, as in the header and footer arrays below. The names are in lower case to
// fit inside a sentence.
const std::array<std::string_view, 4> SectionBreakKindNames = {
    "continuous section break",
    "next page section break",
    "even page section break",
    "odd page section break",
};

const std::array<std::string_view, 2> OrientationNames = {
    "portrait orientation",
    "landscape orientation",
};

// This order is the reverse of NoteNumberingDescriptions: restarting on each page is 0 here and 2
// there, so an index i of one array corresponds to 2 - i in the other. Only the restart by
// section, 1, is the same in both.
const std::array<std::string_view, 3> NoteRestartNames = {
    "restart numbering each page",
    "restart numbering each section",
    "continuous numbering",
};

// Sets the order that the next four arrays share: even header, odd header, even footer, odd
// footer, first header, first footer. For even and odd pages the index is 2 * footer + odd, so an
// odd footer is 2 + 1 = 3; the first-page texts break this pattern and follow at 4 and 5. Each
// text takes two strings, the alternatives around "or".
const std::array<std::string_view, 6> BlankHeaderFooterTexts = {
    "Blank Even Page header. %s or %s",
    "Blank Odd Page header. %s or %s",
    "Blank Even Page footer. %s or %s",
    "Blank Odd Page footer. %s or %s",
    "Blank First Page header. %s or %s",
    "Blank First Page footer. %s or %s",
};

// Same order as BlankHeaderFooterTexts, but with one string to fill in and not two.
const std::array<std::string_view, 6> NoOwnHeaderFooterTexts = {
    "No own Even Page header. %s",
    "No own Odd Page header. %s",
    "No own Even Page footer. %s",
    "No own Odd Page footer. %s",
    "No own First Page header. %s",
    "No own First Page footer. %s",
};

// Same order and the same two strings as BlankHeaderFooterTexts; just the word "Blank" is left
// out.
const std::array<std::string_view, 6> HeaderFooterTexts = {
    "Even Page header. %s or %s",
    "Odd Page header. %s or %s",
    "Even Page footer. %s or %s",
    "Odd Page footer. %s or %s",
    "First Page header. %s or %s",
    "First Page footer. %s or %s",
};

// Takes four values in this order: the section number, the same number again, the name of the
// section whose header or footer is used, and a closing text without its period. Index 1 with 3,
// 3, "Section 1" and "Create own Odd Page header for Section 3" says that Section 3 uses the Odd
// Page header of Section 1 and then offers to create one. Passing the number once would shift a
// string into the second "%d". The first-page texts are in the singular, so they cannot be made
// from the others by swapping a word.
const std::array<std::string_view, 6> UndefinedHeaderFooterTexts = {
    "Section %d has no defined individual Even Page header. The Even pages of Section %d are "
    "currently using the Even Page header of %s. %s.",
    "Section %d has no defined individual Odd Page header. The Odd pages of Section %d are "
    "currently using the Odd Page header of %s. %s.",
    "Section %d has no defined individual Even Page footer. The Even pages of Section %d are "
    "currently using the Even Page footer of %s. %s.",
    "Section %d has no defined individual Odd Page footer. The Odd pages of Section %d are "
    "currently using the Odd Page footer of %s. %s.",
    "Section %d has no defined individual First Page header. The First page of Section %d is "
    "currently using the First Page header of %s. %s.",
    "Section %d has no defined individual First Page footer. The First page of Section %d is "
    "currently using the First Page footer of %s. %s.",
};

// Takes one number, the section's. There is no final period, which lets the text fill the last
// slot of UndefinedHeaderFooterTexts, where the period follows.
const std::array<std::string_view, 6> CreateOwnHeaderFooterTexts = {
    "Create own Even Page header for Section %d",
    "Create own Odd Page header for Section %d",
    "Create own Even Page footer for Section %d",
    "Create own Odd Page footer for Section %d",
    "Create own First Page header for Section %d",
    "Create own First Page footer for Section %d",
};

// Index 0 or 1 tells header from footer and is not the six-way number used above: footers are 2, 3
// and 5 there, so the number has to be mapped first.
const std::array<std::string_view, 2> HeaderFooterWords = {
    "header",
    "footer",
};

// The string is a noun phrase in lower case, without an article of its own being supplied:
// "footer" in index 3 gives "Click to delete footer". Create at 0 and create own at 2 are
// different actions, so their hints must not be exchanged.
const std::array<std::string_view, 4> SectionPanelHints = {
    "Click to create %s for highlighted section",
    "Click to view %s",
    "Click to create own %s for highlighted section",
    "Click to delete %s",
};

// Footnote positions; endnotes have their own array, EndnotePositionNames, so a position number
// means nothing without the kind of note.
const std::array<std::string_view, 2> NotePositionNames = {
    "below text",
    "bottom of page",
};

// Continuing is 0, by section 1 and by page 2, the opposite direction to NoteRestartNames; do not
// index both with the same number.
const std::array<std::string_view, 3> NoteNumberingDescriptions = {
    "numbering continues from previous section",
    "numbering restarts with each new section",
    "numbering restarts on each new page",
};

// Index 0 is the end of the section and 1 the end of the document, unrelated to the two footnote
// positions with the same numbers.
const std::array<std::string_view, 2> EndnotePositionNames = {
    "end of section",
    "end of document",
};

// The phrase has no leading space, so the text it is appended to has to supply one.
const std::array<std::string_view, 2> RevealPositionWords = {
    "at current cursor position",
    "of current selection",
};

// Header is 0 and footer 1, as in HeaderFooterWords. As above, the space before the phrase comes
// from the caller.
const std::array<std::string_view, 2> RevealHeaderFooterWords = {
    "of active header",
    "of active footer",
};

// "Styles" at 2 and "Unused styles" at 6 are separate groups, so a difference in styles has to be
// assigned to one of them by number and not by searching for the word.
const std::array<std::string_view, 8> CompareFormattingGroupNames = {
    "Font formatting",
    "Paragraph formatting",
    "Styles",
    "Language",
    "Objects and special characters",
    "Fields",
    "Unused styles",
    "Broken bookmark links",
};

// Sets the scope order of the report texts: document, header, footer, selection, cursor position.
// Values are filled in as a number, a string and a second string; the number stands between the
// codes \x02 and \x03, inside the markup. Take care when editing the codes: a hex escape swallows
// every hex digit after it, so \x01 directly followed by a word starting with "a" to "f" would
// become another character. End the literal after the code and open a new one in that case.
const std::array<std::string_view, 5> RevealFormattedWithTexts = {
    "\rThe document is formatted with \x01\x02%d\x03%s\x01%s.",
    "\rThe active header is formatted with \x01\x02%d\x03%s\x01%s.",
    "\rThe active footer is formatted with \x01\x02%d\x03%s\x01%s.",
    "\rThe selection is formatted with \x01\x02%d\x03%s\x01%s.",
    "\rThe text at current cursor position is formatted with \x01\x02%d\x03%s\x01%s.",
};

// Has four scopes where the other report arrays have five: the cursor position, 4, has no text,
// and std::array does not check the bound of operator[], so that scope must be kept out. The final
// "\r" makes the list that follows start on its own line.
const std::array<std::string_view, 4> RevealIncludesTexts = {
    "\rThe document includes:\r",
    "\rThe active header includes:\r",
    "\rThe active footer includes:\r",
    "\rThe selection includes:\r",
};

// Same five scopes as RevealFormattedWithTexts. These are complete sentences with nothing to fill
// in; they open without "\r" and close with the code \x0F.
const std::array<std::string_view, 5> RevealFontSummaryTexts = {
    "The font formatting of the document completely corresponds to the font formatting of the "
    "associated paragraph style(s).\x0F",
    "The font formatting of the active header completely corresponds to the font formatting of "
    "the associated paragraph style(s).\x0F",
    "The font formatting of the active footer completely corresponds to the font formatting of "
    "the associated paragraph style(s).\x0F",
    "The font formatting of the selection completely corresponds to the font formatting of the "
    "associated paragraph style(s).\x0F",
    "The font formatting of the text at current cursor position completely corresponds to the "
    "font formatting of the associated paragraph style(s).\x0F",
};

// The paragraph counterpart of RevealFontSummaryTexts, index for index, so one scope number
// selects both sentences.
const std::array<std::string_view, 5> RevealParSummaryTexts = {
    "The paragraph formatting of the document completely corresponds to the paragraph formatting "
    "of the associated paragraph style(s).\x0F",
    "The paragraph formatting of the active header completely corresponds to the paragraph "
    "formatting of the associated paragraph style(s).\x0F",
    "The paragraph formatting of the active footer completely corresponds to the paragraph "
    "formatting of the associated paragraph style(s).\x0F",
    "The paragraph formatting of the selection completely corresponds to the paragraph formatting "
    "of the associated paragraph style(s).\x0F",
    "The paragraph formatting of the text at current cursor position completely corresponds to "
    "the paragraph formatting of the associated paragraph style(s).\x0F",
};

// Singular first: a count of 1 takes index 0, other counts, zero among them, index 1. Using the
// count itself as the index would be wrong from 0 on.
const std::array<std::string_view, 2> FragmentWords = {
    "fragment",
    "fragments",
};

// Takes a number and one string, the language name, one string fewer than RevealFormattedWithTexts
// although the codes around them are the same. The last text is split just before "language" to
// keep the line short; the space stays with the first half.
const std::array<std::string_view, 5> RevealLanguageTexts = {
    "\rThe document is marked as belonging to the \x01\x02%d\x03%s\x01 language.",
    "\rThe active header is marked as belonging to the \x01\x02%d\x03%s\x01 language.",
    "\rThe active footer is marked as belonging to the \x01\x02%d\x03%s\x01 language.",
    "\rThe selection is marked as belonging to the \x01\x02%d\x03%s\x01 language.",
    "\rThe text at current cursor position is marked as belonging to the \x01\x02%d\x03%s\x01 "
    "language.",
};

// Enclosed in \x0F on both sides, unlike the summaries above, which have it only at the end. It
// covers all five scopes, including the cursor position that RevealIncludesTexts lacks.
const std::array<std::string_view, 5> RevealNoObjectsTexts = {
    "\x0F\rThe document contains no objects or special characters.\x0F",
    "\x0F\rThe active header contains no objects or special characters.\x0F",
    "\x0F\rThe active footer contains no objects or special characters.\x0F",
    "\x0F\rThe selection contains no objects or special characters.\x0F",
    "\x0F\rThe text at current cursor position contains no objects or special characters.\x0F",
};

// Plural names in lower case for the object counts of the report. The numbering is its own: the
// long dash is 7 here but 0 in SymbolSpecialCharNames. Inline and floating pictures are two kinds,
// 13 and 14, so a total of pictures has to add both.
const std::array<std::string_view, 21> RevealObjectKindNames = {
    "section breaks",
    "column breaks",
    "page breaks",
    "line breaks",
    "tab characters",
    "nonbreaking spaces",
    "nonbreaking hyphens",
    "long dashes",
    "short dashes",
    "Em spaces",
    "En spaces",
    "thin spaces",
    "optional hyphens",
    "inline pictures",
    "floating pictures",
    "horizontal lines",
    "tables",
    "footnote references",
    "endnote references",
    "hyperlinks",
    "drop caps",
};

// Both prompts use N as access key, so the key stays the same whichever kind of note is shown.
const std::array<std::string_view, 2> NoteSelectPrompts = {
    "Select foot&note:",
    "Select end&note:",
};

// Ranges are inclusive at both ends, ascending and free of overlap, so a character has at most one
// block: U+20AC falls in 0x20A0 to 0x20CF, "Currency Symbols". Keep new rows in order, or a search
// that relies on it fails. There are gaps, for example 0x07C0 to 0x08FF, and nothing below 0x0020
// or above 0xFFEF, so a lookup has to cope with finding none. Surrogates have rows of their own; a
// character beyond U+FFFF must not be looked up by its separate UTF-16 halves, which would name a
// surrogate block.
const std::array<TUnicodeBlock, 120> UnicodeBlocks = {{
    {0x0020, 0x007F, "Basic Latin"},
    {0x0080, 0x00FF, "Latin-1"},
    {0x0100, 0x017F, "Latin Extended-A"},
    {0x0180, 0x024F, "Latin Extended-B"},
    {0x0250, 0x02AF, "IPA Extensions"},
    {0x02B0, 0x02FF, "Spacing Modifier Letters"},
    {0x0300, 0x036F, "Combining Diacritical Marks"},
    {0x0370, 0x03FF, "Greek and Coptic"},
    {0x0400, 0x04FF, "Cyrillic"},
    {0x0500, 0x052F, "Cyrillic Supplementary"},
    {0x0530, 0x058F, "Armenian"},
    {0x0590, 0x05FF, "Hebrew"},
    {0x0600, 0x06FF, "Arabic"},
    {0x0700, 0x074F, "Syriac"},
    {0x0750, 0x077F, "Arabic Supplement"},
    {0x0780, 0x07BF, "Thaana"},
    {0x0900, 0x097F, "Devanagari"},
    {0x0980, 0x09FF, "Bengali"},
    {0x0A00, 0x0A7F, "Gurmukhi"},
    {0x0A80, 0x0AFF, "Gujarati"},
    {0x0B00, 0x0B7F, "Oriya"},
    {0x0B80, 0x0BFF, "Tamil"},
    {0x0C00, 0x0C7F, "Telugu"},
    {0x0C80, 0x0CFF, "Kannada"},
    {0x0D00, 0x0D7F, "Malayalam"},
    {0x0D80, 0x0DFF, "Sinhala"},
    {0x0E00, 0x0E7F, "Thai"},
    {0x0E80, 0x0EFF, "Lao"},
    {0x0F00, 0x0FFF, "Tibetan"},
    {0x1000, 0x109F, "Myanmar"},
    {0x10A0, 0x10FF, "Georgian"},
    {0x1100, 0x11FF, "Hangul Jamo"},
    {0x1200, 0x137F, "Ethiopic"},
    {0x1380, 0x139F, "Ethiopic Supplement"},
    {0x13A0, 0x13FF, "Cherokee"},
    {0x1400, 0x167F, "Unified Canadian Aboriginal Syllabics"},
    {0x1680, 0x169F, "Ogham"},
    {0x16A0, 0x16FF, "Runic"},
    {0x1700, 0x171F, "Tagalog"},
    {0x1720, 0x173F, "Hanunoo"},
    {0x1740, 0x175F, "Buhid"},
    {0x1760, 0x177F, "Tagbanwa"},
    {0x1780, 0x17FF, "Khmer"},
    {0x1800, 0x18AF, "Mongolian"},
    {0x1900, 0x194F, "Limbu"},
    {0x1950, 0x197F, "Tai Le"},
    {0x1980, 0x19DF, "New Tai Lue"},
    {0x19E0, 0x19FF, "Khmer Symbols"},
    {0x1A00, 0x1A1F, "Buginese"},
    {0x1D00, 0x1D7F, "Phonetic Extensions"},
    {0x1D80, 0x1DBF, "Phonetic Extensions Supplement"},
    {0x1DC0, 0x1DFF, "Combining Diacritical Marks Supplement"},
    {0x1E00, 0x1EFF, "Latin Extended Additional"},
    {0x1F00, 0x1FFF, "Greek Extended"},
    {0x2000, 0x206F, "General Punctuation"},
    {0x2070, 0x209F, "Superscripts and Subscripts"},
    {0x20A0, 0x20CF, "Currency Symbols"},
    {0x20D0, 0x20FF, "Combining Diacritical Marks for Symbols"},
    {0x2100, 0x214F, "Letterlike Symbols"},
    {0x2150, 0x218F, "Number Forms"},
    {0x2190, 0x21FF, "Arrows"},
    {0x2200, 0x22FF, "Mathematical Operators"},
    {0x2300, 0x23FF, "Miscellaneous Technical"},
    {0x2400, 0x243F, "Control Pictures"},
    {0x2440, 0x245F, "Optical Character Recognition"},
    {0x2460, 0x24FF, "Enclosed Alphanumerics"},
    {0x2500, 0x257F, "Box Drawing"},
    {0x2580, 0x259F, "Block Elements"},
    {0x25A0, 0x25FF, "Geometric Shapes"},
    {0x2600, 0x26FF, "Miscellaneous Symbols"},
    {0x2700, 0x27BF, "Dingbats"},
    {0x27C0, 0x27EF, "Miscellaneous Mathematical Symbols-A"},
    {0x27F0, 0x27FF, "Supplemental Arrows-A"},
    {0x2800, 0x28FF, "Braille Patterns"},
    {0x2900, 0x297F, "Supplemental Arrows-B"},
    {0x2980, 0x29FF, "Miscellaneous Mathematical Symbols-B"},
    {0x2A00, 0x2AFF, "Supplemental Mathematical Operators"},
    {0x2B00, 0x2BFF, "Miscellaneous Symbols and Arrows"},
    {0x2C00, 0x2C5F, "Glagolitic"},
    {0x2C80, 0x2CFF, "Coptic"},
    {0x2D00, 0x2D2F, "Georgian Supplement"},
    {0x2D30, 0x2D7F, "Tifinagh"},
    {0x2D80, 0x2DDF, "Ethiopic Extended"},
    {0x2E00, 0x2E7F, "Supplemental Punctuation"},
    {0x2E80, 0x2EFF, "CJK Radicals Supplement"},
    {0x2F00, 0x2FDF, "Kangxi Radicals"},
    {0x2FF0, 0x2FFF, "Ideographic Description Characters"},
    {0x3000, 0x303F, "CJK Symbols and Punctuation"},
    {0x3040, 0x309F, "Hiragana"},
    {0x30A0, 0x30FF, "Katakana"},
    {0x3100, 0x312F, "Bopomofo"},
    {0x3130, 0x318F, "Hangul Compatibility Jamo"},
    {0x3190, 0x319F, "Kanbun"},
    {0x31A0, 0x31BF, "Bopomofo Extended"},
    {0x31C0, 0x31EF, "CJK Strokes"},
    {0x31F0, 0x31FF, "Katakana Phonetic Extensions"},
    {0x3200, 0x32FF, "Enclosed CJK Letters and Months"},
    {0x3300, 0x33FF, "CJK Compatibility"},
    {0x3400, 0x4DBF, "CJK Unified Ideographs Extension A"},
    {0x4DC0, 0x4DFF, "Yijing Hexagram Symbols"},
    {0x4E00, 0x9FFF, "CJK Unified Ideographs"},
    {0xA000, 0xA48F, "Yi Syllables"},
    {0xA490, 0xA4CF, "Yi Radicals"},
    {0xA700, 0xA71F, "Modifier Tone Letters"},
    {0xA800, 0xA82F, "Syloti Nagri"},
    {0xAC00, 0xD7AF, "Hangul Syllables"},
    {0xD800, 0xDB7F, "High Surrogates"},
    {0xDB80, 0xDBFF, "High Private Use Surrogates"},
    {0xDC00, 0xDFFF, "Low Surrogates"},
    {0xE000, 0xF8FF, "Private Use Area"},
    {0xF900, 0xFAFF, "CJK Compatibility Ideographs"},
    {0xFB00, 0xFB4F, "Alphabetic Presentation Forms"},
    {0xFB50, 0xFDFF, "Arabic Presentation Forms-A"},
    {0xFE00, 0xFE0F, "Variation Selectors"},
    {0xFE10, 0xFE1F, "Vertical Forms"},
    {0xFE20, 0xFE2F, "Combining Half Marks"},
    {0xFE30, 0xFE4F, "CJK Compatibility Forms"},
    {0xFE50, 0xFE6F, "Small Form Variants"},
    {0xFE70, 0xFEFF, "Arabic Presentation Forms-B"},
    {0xFF00, 0xFFEF, "Halfwidth and Fullwidth Forms"},
}};

// The list order is words to ignore, inflected forms, homophones, unwanted words;
// OverusedEditLabels follows it. The string is the content shown after the heading.
const std::array<std::string_view, 4> OverusedListHeadings = {
    "Words to ignore: %s",
    "Inflected forms: %s",
    "Homophones: %s",
    "Unwanted words: %s",
};

// In the last label the single ampersand marks the access key U, while the doubled one shows as a
// literal "&".
const std::array<std::string_view, 4> OverusedEditLabels = {
    "Word to &ignore:",
    "&Inflected forms:",
    "&Homophones:",
    "&Unwanted words && phrases:",
};

// There are three hints for four lists: the examples at 1 and 2 fit the inflected forms and
// homophones at the same indexes above, and the unwanted words, 3, have no hint, so index 3 must
// not be used here. The examples show the input form: one set per line, words parted by a comma
// without a space.
const std::array<std::string_view, 3> OverusedInputHints = {
    "Enter word pairs.\rSeparate words with a comma.\r\rExample: problem,problematic",
    "Enter sets of two or more words.\rSeparate words with a "
    "comma.\r\rExamples:\rclose,closing\rbad,worse,worst",
    "Enter sets of two or more words.\rSeparate words with a "
    "comma.\r\rExamples:\rI,eye\rallusion,elusion,illusion",
};

// Only the first two are plain sort orders; the others concern grouping and what is reported, so
// the array as a whole is not a list of exclusive sort keys.
const std::array<std::string_view, 6> OverusedSortChoices = {
    "Sort in alphabetical order",
    "Sort by frequency",
    "Bring unwanted words to top",
    "Group inflected forms",
    "Report numerals",
    "Report phrases",
};

// Only the command for cells has an ellipsis, the usual sign that a choice follows before anything
// is done.
const std::array<std::string_view, 4> TableDeleteCommandTexts = {
    "Delete Cells...",
    "Delete Columns",
    "Delete Rows",
    "Delete Table",
};

const std::array<std::string_view, 2> TableInsertCommandTexts = {
    "Insert Table",
    "Convert Text to Table",
};

// The order lets the index be read as two bits, 1 for inside and 2 for outside borders: 1 + 2 = 3
// sets all, and 0 removes all.
const std::array<std::string_view, 4> BorderPresetNames = {
    "Remove all borders",
    "Set inside borders",
    "Set outside borders",
    "Set all borders",
};

// Mixed and unspecified are different answers: index 0 means that several border types occur,
// index 1 that none is given.
const std::array<std::string_view, 2> BorderStateTexts = {
    "Mix of different border types",
    "No border specified",
};

// The "-" at index 2 divides copying from pasting and takes up a number, so the paste commands are
// 3 and 4. Code that runs through the array must not treat it as a command.
const std::array<std::string_view, 5> BorderClipboardCommandTexts = {
    "Copy Border",
    "Copy All Borders",
    "-",
    "Paste Border",
    "Paste All Borders",
};

// The widths do not grow in even steps, so a width cannot be computed from its index: 3 is 1 pt, 4
// is 1 ½ pt and 5 is 2 ¼ pt. The table of values used with these names has to keep the same order.
const std::array<std::string_view, 9> BorderWidthNames = {
    "¼ pt",
    "½ pt",
    "¾ pt",
    "1 pt",
    "1 ½ pt",
    "2 ¼ pt",
    "3 pt",
    "4 ½ pt",
    "6 pt",
};

const std::array<std::string_view, 9> CustomizableElementNames = {
    "Toolbars style",
    "Toolbar buttons",
    "Document Bar",
    "Toolbars autohide",
    "The Control Board",
    "Colors",
    "Rulers",
    "Document text",
    "Backup Files",
};

// The scope widens with the index, from the current document to all of them.
const std::array<std::string_view, 3> SearchScopeNames = {
    "Search current document",
    "Search selected documents",
    "Search all documents",
};

const std::array<std::string_view, 2> SavedSearchDialogTitles = {
    "Edit Saved Searches",
    "Choose Saved Search",
};

// Index 0 means no drop cap. The access keys N, D and M differ, so the three choices can share one
// dialog.
const std::array<std::string_view, 3> DropCapPositionNames = {
    "&None",
    "&Dropped",
    "In &margin",
};

}  // namespace qlx
