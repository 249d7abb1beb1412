/*
 * Holds the fixed table of the program's optional prompts, pairing each text with the set of
 * buttons its dialog offers, and gives read-only access to it. A message's identifier is its row
 * position, so nothing in a row names its own number and the lookups index the table directly
 * instead of searching. Callers can take the whole table as a span or ask for the buttons or the
 * text of one identifier. Both single-row lookups reduce the identifier in the same way and have a
 * fallback for one past the end of the table, so they need no earlier check by the caller. The
 * data is constant and built at compile time, so there is no set-up call and no order of use to
 * respect.
 */
#include "foundation/settings/OptionalMessages.h"

namespace qlx {

namespace {

// Identifiers are stored in the settings (one recorded answer per entry), so entries are only
// ever appended, never reordered.
constexpr std::array<TOptionalMessage, kOptionalMessageCount> kCatalogue = {{
    /* 0 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "File \"%s\" is used by another program. Make a copy?"},
    /* 1 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "You are trying to open \"%s\". This document is already being edited in Quillora.\rDo you want to ignore all possible changes made to the currently open document and revert to the version of \"%0:s\" that was last saved on your hard drive?"},
    /* 2 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "\"%s\" contains formatting which will be lost as a result of saving as \"%s\".\r\rPress \"Yes\" to save in format \"%1:s\".\r\rPress \"No\" to select another format."},
    /* 3 */ {MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Cancel,
             "Document \"%s\" has been edited by another application. Saving will discard all changes made to that document by the other application. Save document?"},
    /* 4 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Quillora has found Safe Copies (%d). Restore documents?"},
    /* 5 */ {MsgDlgButtons::No | MsgDlgButtons::Ignore,
             "Quillora has detected potential problems regarding the page size specified for this document. In order to print documents properly in two-sided mode, Quillora needs to know the size of the paper sheets actually loaded in your printer tray.\r\rIf the format of the paper sheets in your printer tray and the document page size match, please click \"Ignore\".\r\rIf the format of the paper sheets in your printer tray and the document page size do not match, please click \"No\" to specify the size of the paper sheets actually loaded in your printer tray."},
    /* 6 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Style with name \"%s\" is absent from the document style list.\rAdd as new style to the document style list using the formatting of the selected text?"},
    /* 7 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "The \"%s\" font is unavailable on this system. Use this font anyway?"},
    /* 8 */ {MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Cancel,
             "The Windows clipboard contains uncoded data copied from an encrypted document. Do you want to leave that data available to other applications?"},
    /* 9 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "You have just created an envelope with the following delivery address:\r\r%s\r\rThis address is absent from your Quillora Address Book(s).\rWould you like to add it to one of your Address Books?"},
    /* 10 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Quillora has finished checking the current selection. Would you like to spellcheck the remainder of this document?"},
    /* 11 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Opening %s\r\rSome files can contain viruses or otherwise be harmful to your computer.\rIt is important to be certain that this file is from a trustworthy source.\r\rWould you like to open this file?"},
    /* 12 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Quillora is removing a Table of Contents.\r\rWould you like the corresponding bookmarks to be removed too?"},
    /* 13 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "The active document has envelope(s) attached. Would you like to print the attached envelope(s) too?"},
    /* 14 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Quillora has reached one end of the document.\rWould you like to relaunch searching from the other end of this document?"},
    /* 15 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Do you want to remove this header/footer and use that of the previous section instead?"},
    /* 16 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Are you sure that you want to delete the selected address(es)?"},
    /* 17 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Are you sure that you want to delete the \"%s\" clip?"},
    /* 18 */ {MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Cancel,
             "One or more margins are set outside the printable area of the default printer.\r\rIf you click \"Yes\", Quillora will set minimal values for these margins, and return you to the \"Page Settings\" dialog.\r\rIf you click \"No\", the current margin values will be kept, and the \"Page Settings\" dialog will be closed.\r\rIf you click \"Cancel\", no change will be made to the current margin values and you will be returned to the \"Page Settings\" dialog."},
    /* 19 */ {MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Cancel,
             "The margins of section %d are set outside the printable area of your printer. Fragments of your document might not print correctly if you print it as is.\r\rClick \"Yes\" if you want Quillora to print your document with additional scaling so that none of it gets cut off. Note that the page text and graphics will print with a slightly smaller size.\r\rClick \"No\" if you still want to print your document as is. Please bear in mind that some portions of your document might not print correctly.\r\rClick \"Cancel\" if you want to abort printing, and adjust your document margins manually."},
    /* 20 */ {MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Cancel,
             "One or more of your document page margins are too small for the current printing options. Fragments of your document might not print if you print it as is with the current printing options.\r\rClick \"Yes\" if you want Quillora to print your document with additional scaling so that none of it gets cut off. Note that the page text and graphics will print with a slightly smaller size.\r\rClick \"No\" if you still want to print your document as is. Please bear in mind that some portions of your document might not print correctly.\r\rClick \"Cancel\" if you want to abort printing, and adjust your document margins manually."},
    /* 21 */ {MsgDlgButtons::OK,
             "Sorry but the hyphenation module currently doesn't support the \"%s\" language."},
    /* 22 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Do you want to switch off automatic hyphenation for this document, and proceed with manual hyphenation?"},
    /* 23 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Quillora has finished checking the current selection. Would you like to spellcheck the remainder of this header/footer?"},
    /* 24 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Quillora has finished checking the body of this document. Would you like to spellcheck its headers and footers now?"},
    /* 25 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Quillora has finished checking the active header/footer. Would you like to spellcheck the other headers/footers of this document now?"},
    /* 26 */ {MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Cancel,
             "The \"%s\" bookmark could not be found in this document.\r\rClick \"Yes\" if you still want to create a hyperlink to this non-existent bookmark.\r\rClick \"No\" to choose a target from the existing bookmarks."},
    /* 27 */ {MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Cancel,
             "Quillora is about to paste clipboard data into the Scrapo Bank.\r\rPress \"Yes\" if you want the clipboard data to be appended to the current Scrapo Bank contents.\r\rPress \"No\" if you want the clipboard data to be inserted into the Scrapo Bank at its current insertion point."},
    /* 28 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "No calculable expression is currently selected in this document.\rWould you like Quillora to try to detect, then select such an expression in the document?"},
    /* 29 */ {MsgDlgButtons::OK,
             "A word of caution. You have associated the \"%s\" style with the highlighted list format. From now on, the list-formatting properties of the target style will automatically be used in combination with those of any other style(s) already associated with the chosen list format.\r\rOf course, you can use the top panel in this dialog to make changes to any level belonging to this list format. But be aware that such changes might affect other styles already associated with this list format.\r\rIf you want to adjust the list formatting options of the target style without affecting other related styles, you must first dissociate the target style from the highlighted list format. Use the dedicated buttons on the right (bottom half of this dialog)."},
    /* 30 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Quillora has finished searching the selection.\rWould you like to search the remainder of this document?"},
    /* 31 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "One or several hyperlinks in this document are referring to bookmarks that no longer exist. Would you like Quillora to select these hyperlinks?\r\rWhen they are selected, you can deactivate, or delete them all at one go.\r\rIf you want to deal with these hyperlinks one by one, do no forget to format the multiple selection in any suitable way first so that you do not lose track of the hyperlinks."},
    /* 32 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "The Quillora Vurad Urar feature needs Spellcheck-As-You-Type (Tools | Options > Spellcheck) to be active.\r\rDo you want to enable Spellcheck-As-You-Type?"},
    /* 33 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Spellcheck-As-You-Type is required by the Quillora Vurad Urar feature (Tools | Vurad Urar). Disabling Spellcheck-As-You-Type will also disable Vurad Urar.\r\rDo you still want to disable Spellcheck-As-You-Type?"},
    /* 34 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Spellcheck-As-You-Type is now enabled. Would you like to also enable the Quillora Vurad Urar feature (Tools | Vurad Urar)?"},
    /* 35 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Are you sure that you want close this dialog without adding \"%s\" to the list?"},
    /* 36 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "The current selection includes several paragraphs with identical text. Would you like Quillora to select all the duplicate items?"},
    /* 37 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Currently, none of the document pages use this %s. Accordingly, it cannot be viewed or edited in the document window.\r\rTo view or edit this %0:s in the document window, please create the appropriate pages for Section %d, and try again. You might also need to adjust the settings at the bottom of the \"Section properties\" box."},
    /* 38 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "The bookmark that you just renamed was the target of one or several hypertext links present in this document. As a consequence, these hyperlinks are now inoperative.\r\rWould you like Quillora to update these hypertext links so that in the future they use the renamed bookmark as a target?"},
    /* 39 */ {MsgDlgButtons::OK,
             "Spellchecking complete.\r%d change(s) made.%s"},
    /* 40 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "The proofing module for language %s is unavailable or not completely installed.\r\rWould you like to download and install it now?"},
    /* 41 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "This document contains text that is potentially marked as belonging to a wrong language or dialect. As a result, the Quillora AutoCorrect, spellchecker, and various tools might work incorrectly regarding this document.\r\rDoes this document contain text belonging exclusively to the following language/dialect:\r\r%s"},
    /* 42 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "Opening multiple hyperlinks at once may take a long time and cause your computer to respond slowly.\r\rDo you want to proceed?"},
    /* 43 */ {MsgDlgButtons::OK,
             "The \"%s\" command is currently unavailable because %s."},
    /* 44 */ {MsgDlgButtons::Yes | MsgDlgButtons::No,
             "By default, Quillora creates eBooks in the EPUB format alone. To save your source documents to both the EPUB and the MOBI format, Quillora requires the KindleGen utility.\r\rWould you like Quillora to download & install KindleGen now?"},
    /* 45 */ {MsgDlgButtons::OK,
             "Quillora was denied full access to the following file(s):\r\r%s\r\rPlease make sure that Quillora is not blocked by your security software (antivirus, firewall, etc).\r\rYou might need to whitelist the home folder and the main executable of Quillora with your security software:\r\r%s\r%s"},
}};

}  // namespace

// Returns a view of the table itself, not a copy; the array has static storage, so the span stays
// valid for the whole run and nobody has to free it. The position in the span is the message
// identifier: element 4 is the Safe Copies question. Code that sorts or filters the rows must
// therefore carry the original index along. The span's length is kOptionalMessageCount, which has
// to grow with each appended row: with too small a count the array does not compile, while too
// large a count adds blank rows at the end that still count as valid positions.
std::span<const TOptionalMessage> OptionalMessageCatalogue() { return kCatalogue; }

// Gives the button set for one message as a bit mask, the MsgDlgButtons flags being joined with |,
// so a caller tests for a single button with & and not with ==. Row 3, for example, yields Yes, No
// and Cancel together, while row 21 yields OK alone. The mask says which buttons are offered, not
// which answer was recorded for the message; no recorded answer is read here.
uint16_t OptionalMessageButtons(uint8_t id) {
  // Only the low seven bits select the row, so an identifier gives the same result whether or not
  // its top bit is set: 0x84 (132) and 0x04 both become 4. Without the mask 132 would be taken as
  // a row number past the listed ones and get the fallback instead of row 4. The mask also limits
  // the index to 0 to 127, so rows added from position 128 on could not be reached through this
  // lookup, although the span would still show them.
  const uint8_t index = id & 0x7F;
  // The index is compared with the size before the array is read, because operator[] on std::array
  // is not required to check bounds. An index equal to the size is already outside, hence < and
  // not <=. An identifier with no row gets OK, so a dialog built from the result still has one
  // button to close it. OK alone does not reveal an unknown identifier, since real rows such as 21
  // and 39 use it too.
  return index < kCatalogue.size() ? kCatalogue[index].Buttons : MsgDlgButtons::OK;
}

// Returns the raw text of one message, with its placeholders not yet filled in; the caller
// supplies the arguments in the number and order the row expects. Besides %s and %d, some rows use
// indexed forms: row 1 repeats its first argument with %0:s, and row 2 names its second with %1:s.
// These are not printf conversions, so the text needs a formatter that knows them. Line breaks
// inside the texts are a bare \r, which matters to code that measures or splits them. The pointer
// refers to static storage and must not be freed or written through.
const char* OptionalMessageText(uint8_t id) {
  // Must stay the same reduction as in OptionalMessageButtons, or one identifier could show the
  // text of one row with the buttons of another. With both alike, 0x8E (142) becomes 14 in each,
  // giving the search question here and its Yes and No buttons there.
  const uint8_t index = id & 0x7F;
  // An index past the table yields an empty string and not a null pointer, so the result can go
  // straight to code that expects a terminated string. None of the listed rows has an empty text,
  // which makes this the way to recognise an identifier without a row; the button lookup cannot
  // show it. For example, 0x7F gives index 127, far beyond the last listed row, 45.
  return index < kCatalogue.size() ? kCatalogue[index].Text : "";
}

}  // namespace qlx
