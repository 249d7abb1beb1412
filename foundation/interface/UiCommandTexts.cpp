/*
 * Defines command and dialog texts as constant arrays of views over string literals, so a text
 * lives as long as the program and has no owner to free it. A reader picks a text by position and
 * fills in its placeholders itself; nothing here formats or checks a bound. The include matters
 * for linkage too: a const array at namespace scope stays private to its unit unless an extern
 * declaration comes first. The declared sizes reject one text too many at compile time, but one
 * too few compiles, shifts the texts behind the gap and leaves an empty view at the end.
 */
#include "foundation/interface/UiCommandTexts.h"

namespace qlx {

// The order is not grouped by line shape, so a thick variant cannot be computed from its plain
// one: dash is 6 and thick dash 11, but long dash is 15 and thick long dash 17, with double wave
// between them.
const std::array<std::string_view, 18> UnderlineKindTexts = {
    "not underline",
    "single underline",
    "word underline",
    "double underline",
    "dotted underline",
    "thick underline",
    "dash underline",
    "dash-dot underline",
    "dash-dot-dot underline",
    "wave underline",
    "thick dotted underline",
    "thick dash underline",
    "thick dash-dot underline",
    "thick dash-dot-dot underline",
    "heavy wave underline",
    "long dash underline",
    "double wave underline",
    "thick long dash underline",
};

// Each text takes exactly one string, the tab position. With "2 cm" filled in, index 0 gives "2
// cm" alone and index 2 gives "2 cm right".
const std::array<std::string_view, 5> TabStopTexts = {
    "%s",
    "%s centered",
    "%s right",
    "%s decimal",
    "%s bar",
};

// The first 19 names carry access keys, and their letters all differ; a new or changed key should
// keep it that way. The last four, from "Any Uppercase Letter" at index 19 on, have none.
const std::array<std::string_view, 23> FindSpecialCharNames = {
    "&Paragraph End Mark",
    "&Line Break",
    "Col&umn Break",
    "P&age Break",
    "Section &Break",
    "&Tab",
    "Pi&cture",
    "&Footnote Mark",
    "Endnote Mar&k",
    "&White Space",
    "Nonbreaking &Space",
    "Nonbreaking &Hyphen",
    "Optio&nal Hyphen",
    "Long &Dash",
    "Sho&rt Dash",
    "L&id Symbol",
    "An&y Character",
    "Any Di&git",
    "Any L&etter",
    "Any Uppercase Letter",
    "Any Lowercase Letter",
    "Find What Text",
    "Clipboard Contents",
};

// The numbering is independent of FindSpecialCharNames even where both name the same character:
// the long dash is 0 here and 13 there. From index 14 on the quotes come in pairs, left on the
// even index and right on the odd one, so 18 and 19 are the French pair.
const std::array<std::string_view, 22> SymbolSpecialCharNames = {
    "Long Dash",
    "Short Dash",
    "Nonbreaking Hyphen",
    "Optional Hyphen",
    "Nonbreaking Space",
    "Em Space",
    "En Space",
    "1/4 Em Space",
    "Copyright",
    "Registered",
    "Trademark",
    "Section",
    "Paragraph",
    "Dots",
    "Left Quote",
    "Right Quote",
    "Left Double Quote",
    "Right Double Quote",
    "Left French Quote",
    "Right French Quote",
    "Left German Quote",
    "Right German Quote",
};

// The program has no public site yet: the reserved ".example" domain keeps these links from
// ever leading to a site that someone else owns.
const std::array<std::string_view, 6> HelpWebAddresses = {
    "https://www.quillora.example/",
    "https://www.quillora.example/news/",
    "https://www.quillora.example/facebook/",
    "https://www.quillora.example/twitter/",
    "https://www.quillora.example/youtube/",
    "https://www.quillora.example/help/tips/",
};

// The "\r" in a name splits a long caption over two lines and is part of the text, so comparing
// index 12 with "Table of Contents" written with a space fails. The three custom categories sit at
// indexes 7 to 9, which makes the number in the caption the index minus 6.
const std::array<std::string_view, 33> CommandBarCategoryNames = {
    "File",
    "Edit",
    "Font",
    "Paragraph",
    "Insert",
    "View",
    "Tools",
    "Custom 1",
    "Custom 2",
    "Custom 3",
    "Hyperlink\rHistory",
    "Hyperlink",
    "Table of\rContents",
    "Index",
    "Document\rProject",
    "Header &\rFooter",
    "Bulleted List",
    "Numbered List",
    "View Side\rBy Side",
    "Table",
    "Picture",
    "Horizontal\rLine",
    "Footnote",
    "Endnote",
    "Footnote &\rEndnote",
    "Section\rBreak",
    "Spotlight",
    "Split",
    "Drop Cap",
    "Print\rPreview",
    "Help",
    "Document Bar",
    "All Commands",
};

// These are numbered apart from CommandBarCategoryNames, so index 0 means "Fonts" here but "File"
// there.
const std::array<std::string_view, 4> CommandBarGalleryNames = {
    "Fonts",
    "Font Sizes",
    "Font Colors",
    "Highlight Colors",
};

// Index 0 describes loading the format at the document location, index 1 loading it from a
// selection. Paragraphs are parted by "^p^p" here, while AutoSpellStateTexts uses "\r\r", so the
// two kinds of text need different handling before display.
const std::array<std::string_view, 2> FormatBrushHints = {
    "Click this command to start the Format Brush mode, and load the format at the current "
    "document location onto the Format Brush.^p^pYou can also start the Format Brush mode by "
    "choosing an item from the drop-down menu of this command.",
    "Click this command to start the Format Brush mode, and load the format of the current "
    "document selection onto the Format Brush. If entire paragraphs are selected, the Format "
    "Brush would pick both the font & paragraph formatting of the selection. Otherwise only the "
    "font formatting of the selected text gets picked.^p^pAlternatively, choose an item from the "
    "drop-down menu of this command to apply the corresponding formatting to the document "
    "selection without starting the Format Brush mode.",
};

// Reasons start in lower case and have no final period, so that they can follow a lead-in within a
// sentence. Four hold a placeholder: 57 and 59 take a number, 65 and 66 a style name; with 3
// filled in, 57 ends in "Heading 1".."Heading 3". Some long reasons are split into adjacent
// literals that the compiler joins, so watch the commas: losing the one after index 5 would merge
// the undo and redo reasons, move each later reason down by one and leave index 109 empty, all
// without a compile error.
const std::array<std::string_view, 110> DisabledReasons = {
    "there is no active document",
    "the active document doesn't require saving",
    "none of the open documents require saving",
    "the current view mode is not \"Print Layout\"",
    "the active document has only one page",
    "there is no operation to undo",
    "there is no operation to redo",
    "nothing is selected in the active document",
    "the selected fragment in the active document contains only \"end of row\" characters",
    "the clipboard contains no data in any of the supported formats",
    "all items of the current selection are visible in the document window",
    "the active document contains multiple selection",
    "single paragraph selected",
    "the selection contains tables",
    "the selection includes the last paragraph mark of a footnote/endnote",
    "the selection contains complex bookmarks and fields",
    "the selection contains page, column or section breaks",
    "the active document is Scrapo Bank",
    "the Scrapo Bank is empty or not loaded",
    "no font format was previously copied",
    "no paragraph format was previously copied",
    "the Format Brush mode is on",
    "a header/footer is being edited",
    "footnotes/endnotes are selected",
    "the Print Preview mode is on",
    "this window element is disabled under the Full Screen mode",
    "the Draft (wrap to window) view is on",
    "you do not have at least two open documents",
    "there are no more locations in the Hyperlink History to go to",
    "the active header/footer is the first header/footer in the document",
    "multiple hyperlinks selected",
    "selected hyperlinks already display their associated URLs in the document",
    "multiple notes selected",
    "list items of different levels selected",
    "current bullet size is too small",
    "current number size is too small",
    "current bullet size is too big",
    "current number size is too big",
    "no list items of level 2 or higher selected",
    "no list items of level 8 or lower selected",
    "the required level of the current style-controlled list is not associated with a paragraph "
    "style",
    "selected list items don't have a picture bullet",
    "current list is style-controlled",
    "selected list items are the beginning of the list",
    "there is no preceding numbered list to resume",
    "the current selection doesn't contain multiple cells",
    "selected cells cannot be merged",
    "nonadjacent rows selected",
    "only one row selected",
    "the table contains a single row",
    "selected table columns cannot be distributed evenly",
    "the table contains vertically merged cells, and the table rows have different number of cells",
    "the table contains vertically merged cells, and cell edges aren't identical in all rows",
    "all the table rows have a single cell",
    "the Table of Contents doesn't include automatic page references",
    "the document contains no paragraphs associated with the \"Heading 1\" style",
    "the document contains no paragraphs associated with the \"Heading 1\" or \"Heading 2\" style",
    "the document contains no paragraphs associated with the \"Heading 1\"..\"Heading %d\" style",
    "some of the selected headings are of level 1, and can't be promoted even further",
    "some of the selected headings are of level %d, and can't be demoted even further",
    "there are no bookmarks in the document",
    "there is only one section in the document",
    "no section selected in the Control Board above",
    "the first document section selected in the Control Board above",
    "the last document section selected in the Control Board above",
    "no paragraphs are formatted with the \"%s\" style, or such paragraphs are part of currently "
    "unavailable portions of the document",
    "the \"%s\" style is the default style and cannot be deleted",
    "no list selected in the Control Board above",
    "all the items of the list selected in the Control Board above, are selected in the document",
    "the document selection already belongs to the list selected in the Control Board above",
    "the Format Palette is empty",
    "the default Format Palette is already loaded",
    "no clip selected in the Control Board above",
    "the active document is newly created, and doesn't have a corresponding file on a disk yet",
    "no font or paragraph format was previously copied",
    "no misspelt word selected",
    "selection contains fragments associated with different languages",
    "no footnote selected",
    "no endnote selected",
    "no note selected",
    "there are no document windows to minimize",
    "there are no document windows previously minimized by the \"Minimize all\" command",
    "no table selected",
    "no picture selected",
    "selected pictures display in line with text",
    "selected pictures contain too few different colors",
    "no section break selected",
    "no bulleted list selected",
    "no automatic list selected",
    "no header/footer selected",
    "only the table's first row or a contiguous sequence of the table's top rows can be repeated "
    "as header rows",
    "multiple bookmarks are selected in the Control Board above",
    "there are no index entries in the document",
    "multiple index entries are selected in the Control Board above",
    "no Table of Contents selected",
    "no index selected",
    "no selection locked",
    "no fragment selected in the Control Board above",
    "the current selection in the active document is already locked",
    "no bookmark selected in the Control Board above",
    "the Spotlight mode is off",
    "there is no open document associated with this number",
    "the Split view is off",
    "selection contains collapsed headings",
    "it is inapplicable to the selected objects",
    "multiple pictures selected",
    "selected picture has no wrap points",
    "the first selected paragraph is blank, or begins with a space or special character",
    "paragraphs of different styles selected",
    "no documents selected that can be deleted",
};

// The index is a state number and not a sequence in time: "in progress" is 5, behind the three
// "complete" results at 2 to 4. Indexes 1, 3 and 4 also tell the user what a click does. In index
// 3, "\ror" is a line break followed by the word "or", since the escape ends after its one letter.
const std::array<std::string_view, 6> AutoSpellStateTexts = {
    "Automatic spellchecking disabled",
    "Click to start automatic spellchecking",
    "Automatic spellchecking complete. No misspelling to report",
    "Automatic spellchecking complete. Some words have no identifiable language (<none> "
    "marking)\ror belong to a language with no installed spellchecker.\r\rClick to move on to the "
    "next item",
    "Automatic spellchecking complete. Potential misspellings detected.\r\rClick to move on to "
    "the next item",
    "Automatic spellchecking in progress",
};

// Index 0 takes two strings, the text to replace and then its replacement; index 4 takes one, for
// which a QuoteStyleNames entry fits: "with “curly” quote". The hyphen rule has number 16, so
// slots 12 to 15 have to stay in the array, or that rule would move to another number.
const std::array<std::string_view, 17> AutoCorrectRuleNames = {
    "Replace\r\"%s\" with\r\"%s\"",
    "Correct two initial capitals",
    "Correct accidental use of Caps Lock key",
    "Capitalize first letter of sentence",
    "Replace \"straight\" quote\rwith %s quote",
    "Remove spare spaces or tabs",
    "Add missing spaces",
    "Replace ordinary space\rwith nonbreaking space",
    "Format ordinals with superscript",
    "Format fraction with super/subscript (½)",
    "Format hyperlink",
    "Replace manual bulleting or numbering with automatic",
    "",
    "",
    "",
    "",
    "Replace hyphens with horizontal line",
};

// Each name is written in the marks it describes. The two guillemet styles differ in direction,
// outward at index 1 and inward at index 3, so swapping the marks changes the meaning. The marks
// take several bytes in UTF-8: “curly” has 7 characters but 11 bytes, so size() must not be used
// as a character count.
const std::array<std::string_view, 4> QuoteStyleNames = {
    "“curly”",
    "«French»",
    "„German“",
    "»German guillemets«",
};

// The keys 12 and 10 are the Windows primary language numbers of French and Spanish, without the
// sublanguage: a full identifier such as 0x080C has to be masked with 0x3FF, giving 0x0C or 12,
// before it is compared. Loop up to OptionCount and not to the size of Captions, since the second
// set uses two of its three slots. The outer double braces are needed because std::array wraps a
// plain array of structs.
const std::array<TLanguageOptionSet, 2> LanguageOptionSets = {{
    {12, 3,
     {"Replace \"ae\" with \"æ\", \"oe\" with \"œ\"",
      "Separate thousands with spaces",
      "Accept unaccented UPPERCASE characters (EDITION)"}},
    {10, 2,
     {"Replace \"a\" and \"o\" in ordinals with \"ª\" and \"º\" (\"1o\" >> \"1º\")",
      "Replace ! and ? at the beginning of sentences with ¡ and ¿",
      ""}},
}};

// The singular "This section" at 3 and the plural "Selected sections" at 4 are separate choices,
// so neither can stand in for the other.
const std::array<std::string_view, 5> ApplyToRangeNames = {
    "Whole document",
    "This point forward",
    "Selected text",
    "This section",
    "Selected sections",
};

// Odd counts come first and even ones second, which suits a grid of two rows with four presets
// each: read down its columns, it runs 1, 2, 3, 4, 5, 6, Left, Right. An odd count n is at (n - 1)
// / 2 and an even one at 3 + n / 2, so 3 columns is index 1 and 4 columns is index 5.
const std::array<std::string_view, 8> ColumnPresetNames = {
    "1 column",
    "3 columns",
    "5 columns",
    "Left",
    "2 columns",
    "4 columns",
    "6 columns",
    "Right",
};

// Names and prompts alternate: target t has its name at 2t and its prompt at 2t + 1. The bookmark
// is target 4, so its texts are at 8 and 9; its prompt says "Choose" where the others ask for a
// number. A new target must add both texts, or names and prompts swap places behind it.
const std::array<std::string_view, 16> GoToTargetTexts = {
    "Page",
    "&Enter page number:",
    "Section",
    "&Enter section number:",
    "Paragraph",
    "&Enter paragraph number:",
    "Line",
    "&Enter line number:",
    "Bookmark",
    "&Choose bookmark:",
    "Footnote",
    "&Enter footnote number:",
    "Endnote",
    "&Enter endnote number:",
    "Table",
    "&Enter table number:",
};

// Index 0 is for a new entry, index 1 for changing an existing one.
const std::array<std::string_view, 2> IndexEntryDialogTitles = {
    "Mark Index Entry",
    "Modify Index Entry",
};

const std::array<std::string_view, 1> ListGalleryTitle = {
    "Bullets",
};

// The number is the count of fragments; the rest of the text does not change with it, so 1 gives
// "Selected fragments (1):".
const std::array<std::string_view, 2> FragmentCounterTexts = {
    "Selected fragments (%d):",
    "Locked fragments (%d):",
};

// The access keys are A and R; the ampersand is part of the text and has to be stripped where the
// caption is shown as plain text.
const std::array<std::string_view, 2> AddReplaceCaptions = {
    "&Add",
    "&Replace",
};

// Lower case lets a name stand in the middle of a sentence; a reader that starts a line with one
// has to capitalize it.
const std::array<std::string_view, 3> ListKindNames = {
    "simple bulleted",
    "simple numbered",
    "outline",
};

const std::array<std::string_view, 1> SelectObjectText = {
    "Select object",
};

}  // namespace qlx
