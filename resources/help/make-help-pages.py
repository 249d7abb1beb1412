#!/usr/bin/python3
# Writes the help pages the program ships (one .htm page per topic of the help index) from the
# topic table below: each page says what its dialog, panel or feature is for, its controls and
# keys where it has its own, and links the related commands (their names come from the command
# table, ../commandhints/command-names.txt) and the related topics. The hot-key list is not
# written here: the program writes hotkeys.htm itself, from the keys as they are set now.
# Usage: make-help-pages.py (writes next to itself)
import html
import os

HERE = os.path.dirname(os.path.abspath(__file__))
STYLE = ("body{font-family:sans-serif;max-width:44em;margin:2em auto;line-height:1.45;color:#222}"
         "h1{color:#1a3d7c}a{color:#1a4fa0}dt{font-weight:bold;margin-top:.6em}"
         "kbd{border:1px solid #bbb;border-radius:3px;padding:0 .3em;background:#f4f4f4}")


def without_access_marks(caption):
    """A menu caption as the reader sees it: "&&" is an ampersand, a single "&" marks the access key."""
    return caption.replace("&&", "\0").replace("&", "").replace("\0", "&")


def command_names():
    names = {}
    with open(os.path.join(HERE, "..", "commandhints", "command-names.txt"), encoding="utf-8") as f:
        for line in f:
            key, text = line.rstrip("\n").split("\t", 1)
            names[int(key)] = without_access_marks(text)
    return names


# page: (title, what it is for, [(control, what it does)], [keys], [command ids], [related pages])
T = {}
# page: the dialogs it describes, in order: (anchor, caption, [command ids that open it], what it
# is for, [(control caption, what it does)], [keys]). A dialog's F1 opens the page it is on.
DIALOGS = {}


def topic(page, title, purpose, controls=(), keys=(), commands=(), related=()):
    T[page] = (title, purpose, list(controls), list(keys), list(commands), list(related))


def dialog(page, anchor, caption, opened_by, purpose, controls, keys=(), heading=None):
    """A dialog's section; `heading` names a part of a dialog (a page of it) instead of "The ... dialog". A control
    may carry a third item, the anchor a topic opens it at."""
    DIALOGS.setdefault(page, []).append((anchor, caption, list(opened_by), purpose, list(controls), list(keys),
                                         heading or "The %s dialog" % caption))


def command_pages():
    """The page (and anchor) that describes the dialog each command opens."""
    pages = {}
    for page, dialogs in DIALOGS.items():
        for anchor, _caption, opened_by, _purpose, _controls, _keys, _heading in dialogs:
            for command in opened_by:
                pages.setdefault(command, page + "#" + anchor)
    return pages


# Dialogs ------------------------------------------------------------------------------------
topic("_font_format.htm", "The Font dialog",
      "Sets the character format of the selected text, or of the text you type next when nothing is selected: "
      "the font, its size and style, underline, colours, effects and the spacing between the characters.",
      [],
      ["Ctrl+D opens this dialog", "Ctrl+B, Ctrl+I and Ctrl+U switch bold, italic and underline"],
      [12000, 12120, 12140, 12160, 12180, 12200, 12240, 12220, 12320], ["formatting_font.htm", "format_brush.htm"])
topic("_par_format.htm", "The Paragraph dialog",
      "Sets the format of the selected paragraphs: alignment, indents, spacing, line spacing, the page flow "
      "(keep with next, keep lines together, page break before) and the paragraph's outline level.",
      [],
      ["Ctrl+L, Ctrl+E, Ctrl+R and Ctrl+J align left, centered, right and justified"],
      [9000, 9080, 9081, 9082, 9083, 9100, 9120, 9180, 9200, 9220, 9270, 9271, 9272],
      ["formatting_paragraphs.htm", "_tabs.htm", "paragraph_borders.htm"])
topic("find_replace.htm", "Find and Replace",
      "Finds text in the document, with or without its format, and replaces it one instance at a time or all at once. "
      "The same search is available in the Control Board's Find/Replace panel.",
      [],
      ["Ctrl+F opens Find", "Ctrl+H opens Replace", "F3 finds the next instance"],
      [3640, 3660, 3680], ["control_board_findreplace.htm", "saved_searches.htm", "batch_find_replace.htm"])
topic("_print.htm", "The Print dialog",
      "Prints the active document: the printer, the pages, two-sided printing and booklets, the number of copies "
      "and how many pages go on each sheet. Fields are updated first when the General page of the Options dialog "
      "asks for it.",
      [], [], [280, 290, 260], ["printing_documents.htm", "preview.htm", "page_settings.htm", "_print_envelopes.htm"])
dialog("_print.htm", "dlg", "Print", [280],
       "Chooses what to print and how, then prints when you press OK.",
       [("Printer", "The printer the document goes to."),
        ("Name", "The printers of the computer; the desktop's default printer is chosen first."),
        ("Properties...", "The chosen printer's own settings: paper tray, quality, colour and the like."),
        ("Status, Where", "Whether the chosen printer is ready, and where it is."),
        ("Print to file", "Writes the printout to a file (you choose its name) instead of sending it to the printer."),
        ("Page range", "Which pages to print."),
        ("All pages", "Every page of the document (the number in brackets says how many), without envelopes added "
         "to the document."),
        ("Current page", "The page of the caret (its number in brackets)."),
        ("Selection", "Only the selected text, laid out on pages of its own; available when text is selected."),
        ("Pages", "The pages typed: numbers and ranges separated by commas, such as 1,3,7-14."),
        ("All pages in range, Odd pages only, Even pages only", "The list below the range: print every page of it, "
         "or only its odd or even pages (to print the two sides of the paper by hand)."),
        ("Reverse page order (... 3, 2, 1)", "Prints the last page first, for printers that stack their sheets "
         "face up."),
        ("Two-sided printing", "Prints on both sides of the paper, the way Options... says your printer does it: by "
         "itself (a duplex printer), or one side first and then the other after you put the sheets back in."),
        ("Options...", "A short wizard asks how the chosen printer prints on both sides: whether it is a duplex "
         "printer, then the binding to use or how it takes sheets in and sends them out, one question a page, each "
         "choice beside a picture of what it means. The answers are kept for that printer."),
        ("Print booklets", "With two-sided printing: prints the pages in the order that, folded in the middle, makes a "
         "booklet; the list beside pages per booklet splits a long document into several booklets (Max makes one)."),
        ("Print cut lines", "With booklets of several pages per sheet: marks where to cut the sheets."),
        ("Copies", "How many copies."),
        ("Number of copies", "From 1 up."),
        ("Collate", "With several copies of several pages: each copy is printed whole before the next; cleared, "
         "each page's copies come together."),
        ("Zoom", "How the pages are laid on the paper."),
        ("Pages per sheet", "Prints 1, 2, 4, 6, 8 or 16 pages reduced on one sheet."),
        ("Actual paper size", "The paper to print on, when it differs from the document's page size: the pages are "
         "made smaller or larger to fit it; Same as document page size prints them as they are."),
        ("OK, Cancel", "OK prints; Cancel closes the dialog without printing.")],
       ["Ctrl+P opens this dialog"])
topic("_page_settings.htm", "The Page Setup dialog",
      "Sets the paper size, the orientation, the margins and the header and footer distances of the section that "
      "holds the caret, or of the whole document.",
      [],
      [], [260, 265, 6020], ["page_settings.htm", "headers.htm", "columns.htm"])
topic("_sound_settings.htm", "The Sounds dialog",
      "Chooses the sound scheme, switches single events on and off and gives single events a wave file of your own. "
      "Every change is heard at once; OK keeps the changes, Cancel puts back the scheme, the switched-off events and "
      "your own sounds as they were when the dialog opened.",
      [("Sound scheme", "Browse... chooses a scheme file; Remove uses no scheme. A damaged file is reported and you decide whether to keep it."),
       ("Events", "A small picture before each event tells whether it has a sound of the scheme or one of your own, and whether it is switched off."),
       ("Custom sound", "Browse... gives the chosen event a wave file of your own; Clear takes it away again."),
       ("Play", "Plays the event's sound, even when the event is switched off. A double click on an event does the same."),
       ("Enabled, Enable All, Disable All", "Switch the chosen event, or every listed event, on or off.")],
      [], [641], ["sounds.htm"])
topic("_insert_symbol.htm", "The Insert Symbol window",
      "Inserts characters that the keyboard does not type: symbols, letters of other alphabets, arrows. "
      "Choose a font and a character and insert it; a character can also get a hot key of its own.",
      [],
      [], [6000, 3580], ["special_symbols.htm"])
topic("_go_to.htm", "The Go To dialog",
      "Moves the caret to a page, a line, a section, a bookmark, a footnote, a table or another object of the document.",
      [],
      ["Ctrl+G opens this dialog"], [4500], ["bookmarks.htm", "fast_navigation.htm"])
topic("_date_and_time.htm", "The Date and Time dialog",
      "Inserts the current date or time in one of many formats, as plain text or as a field that updates itself.",
      [],
      [], [3520, 3540, 3560], ["fields.htm"])
topic("_tabs.htm", "The Tabs dialog",
      "Sets the tab stops of the selected paragraphs: their positions, alignment and leaders, and the default stop distance.",
      [],
      [], [], ["_par_format.htm", "ruler.htm"])
topic("_columns.htm", "The Columns dialog",
      "Sets the number of newspaper columns of the section, their widths and the space between them, with or without a line between.",
      [],
      [], [15600], ["columns.htm", "page_settings.htm"])
topic("_edit_style_list.htm", "The Styles dialog",
      "Lists the styles of the document, creates, modifies and deletes them and applies them to the selection.",
      [],
      [], [9300, 9310, 9600, 9601, 9610, 9625], ["styles.htm", "_edit_style.htm", "control_board_styles.htm"])
topic("_edit_style.htm", "The Style dialog",
      "Defines one style: its name, the style it is based on, the style of the next paragraph, its hot key and its font and paragraph format.",
      [],
      [], [9601], ["styles.htm", "_style_font_format.htm", "_style_par_format.htm"])
topic("_style_font_format.htm", "Font format of a style",
      "The Font... button of the Edit Style (or New Style) dialog opens the Font Format dialog for the style: the "
      "character format that all text of the style takes unless the text has a format of its own. A setting left "
      "empty (a check box grey) is not part of the style: the text takes it from the style the style is based on.",
      [], [], [9300, 9601], ["_edit_style.htm", "_font_format.htm", "styles.htm", "_style_par_format.htm"])
topic("_style_par_format.htm", "Paragraph format of a style",
      "The Paragraph... button of the Edit Style (or New Style) dialog opens the Paragraph Format dialog for the "
      "style: the paragraph format of every paragraph of the style. A setting left empty is taken from the style "
      "the style is based on. A heading style keeps the outline level of its heading.",
      [], [], [9300, 9601], ["_edit_style.htm", "_par_format.htm", "styles.htm", "_style_font_format.htm"])
topic("_format_brush_font_format.htm", "Font format of a Format Palette item",
      "An item of the Format Palette (a panel of the Control Board) keeps a format to apply with a click or to load "
      "into the Format Brush. The item's Font... command opens the Font Format dialog on the character format the "
      "item keeps. Only the settings you fill in belong to the item: a setting left empty (a check box grey) leaves "
      "that part of the text's format as it is when the item is applied.",
      [], [], [15811, 702], ["control_board_formatpal.htm", "format_brush.htm", "_font_format.htm",
                             "_format_brush_par_format.htm"])
topic("_format_brush_par_format.htm", "Paragraph format of a Format Palette item",
      "The item's Paragraph... command opens the Paragraph Format dialog on the paragraph format a Format Palette "
      "item keeps. Only the settings you fill in belong to the item: a setting left empty leaves that part of the "
      "paragraphs' format as it is when the item is applied, by a click or by the Format Brush.",
      [], [], [15812, 702], ["control_board_formatpal.htm", "format_brush.htm", "_par_format.htm",
                             "_format_brush_font_format.htm"])
topic("_doc_formats.htm", "Document formats",
      "Chooses the format a document is saved in (the program's own format, RTF, Word documents, plain text, web "
      "pages and others) and the format of new documents.", [], [], [200], ["saving_documents.htm", "opening_documents.htm"])
topic("_organize_favorites.htm", "Organize Favorites",
      "Adds, renames, orders and removes the documents and folders of the Favorites list.", [], [], [1260],
      ["favorites.htm"])
topic("save_as_web.htm", "Saving as a web page",
      "Saves the document as a web page (HTML) that any browser opens: its text, formats, tables, lists and "
      "pictures. After you choose the file name the Save As Web Page dialog asks for the page's title and its "
      "background. Pictures are written as files beside the page.", [], [], [230],
      ["saving_documents.htm", "_doc_formats.htm", "hyperlinks.htm"])
topic("_toc.htm", "The Table of Contents dialog",
      "Inserts or modifies a table of contents built from the headings of the document: the levels it shows, page numbers "
      "and their alignment, the leader and the entries' styles.",
      [],
      [], [4600, 4601, 4620, 4630], ["toc.htm", "_toc_entries.htm"])
topic("_toc_entries.htm", "Table of Contents entries",
      "Chooses which styles make entries of the table of contents and at which level.", [], [], [4601], ["_toc.htm", "toc.htm"])
topic("lists_2.htm", "List formats",
      "The format of a list: bullet or number style, its start value, the indent of each level and the text after the number.",
      [], [], [9320, 9321, 9322, 9561], ["lists.htm"])
topic("_lang_coding.htm", "Language and encoding",
      "Sets the language of the selected text (for spelling, hyphenation and the thesaurus) and the text encoding of plain-text files.",
      [], [], [12440], ["spellchecking.htm", "hyphenation.htm"])
topic("_scale_font.htm", "Scale Font",
      "Proportional font scaling makes every font size of the selected text larger or smaller by one percentage, "
      "so that text of several sizes keeps its proportions: at 150 %, a heading of 16 points becomes 24, the body "
      "text of 10 points 15 and a superscript of 6 points 9. Format - Proportional Font Scaling... (Ctrl+Alt+S) "
      "opens the Proportional Font Scaling dialog; with nothing selected the percentage applies to the text you type "
      "next at the caret. Each new size is rounded to the nearest half point and kept between 1 and 1000 points. "
      "Grow font size and Shrink font size (Ctrl+] and Ctrl+[) instead step every size to the next size of the "
      "font size list. While the Format Brush is on, the command is not available.",
      [], ["Ctrl+Alt+S: Proportional Font Scaling...", "Ctrl+], Ctrl+[: Grow and Shrink font size"],
      [12300, 12240, 12220, 12000], ["formatting_font.htm", "_font_format.htm", "styles.htm", "format_brush.htm"])
topic("power_type.htm", "Power Type",
      "Completes words you type often: after the first letters the program offers the word, and a key accepts it.",
      [], [], [], ["autocorrect.htm"])
topic("overused_words.htm", "Overused Words",
      "Marks the words the document uses more often than good style allows, so that you can vary them.", [], [], [890],
      ["spellchecking.htm"])
topic("writing_target.htm", "Writing target",
      "A writing target is an amount of text you mean to add to a document: so many words, or so many "
      "characters with or without spaces. Only what you add counts: when you set the target, the program counts what "
      "the document holds already and measures your progress from there. The Writing target panel of the status "
      "bar shows it, for example \"350 of 1,000 words\"; when you reach the target it shows the whole amount and the "
      "Writing target reached sound of the sound scheme plays, once. A click on the panel opens the Writing Target "
      "dialog; when the panel is not shown, switch it on with Tools - Customize Status Bar.... Each document has its "
      "own target, saved with it in the formats that keep it (the program's own, RTF and Word documents), so that it "
      "is there again when you open the document; the amount and kind you chose last are offered for the next one.",
      [], [], [644, 600], ["statusbar.htm", "sounds.htm", "_sound_settings.htm"])
topic("autocorrect.htm", "AutoCorrect",
      "AutoCorrect mends common typing slips as you type. After each character you type (a space or a punctuation mark "
      "ending a word, most often), the program tries its rules on what you just typed, in a fixed order: the replacement list (an abbreviation or "
      "a frequent misspelling becomes the text set for it), two initial capitals (\"THe\" becomes \"The\"), an "
      "accidental Caps Lock (\"hELLO\" becomes \"Hello\"), a capital at the start of a sentence, typographic quotes, "
      "spare and missing spaces around punctuation, ordinals (1st) and fractions (1/2) raised and lowered, Internet "
      "addresses made hyperlinks, a typed bullet or number made an automatic list, and a line of hyphens made a "
      "horizontal line. Each rule is switched on and off in Tools - AutoCorrect Options..., which holds a set of "
      "rules and a replacement list for each language; the language of the text decides which set applies. "
      "Autocorrect as you type, at the top of that dialog, switches correcting while typing off as a whole.",
      [("Taking a correction back", "A correction joins the step of the character that set it off, so Edit - Undo "
        "(Ctrl+Z) right after it takes back the character together with the correction."),
       ("Exceptions", "Exceptions... in the AutoCorrect Options dialog lists the abbreviations after which no "
        "capital follows and the words with two capitals that are meant; Other Exceptions... and Ordinals... hold "
        "the other lists the rules read."),
       ("Over a whole document", "Tools - AutoCorrect runs the rules over the selection, or over the document from "
        "the caret, and asks about each correction before it makes it.")],
      [], [850, 860],
      ["_autocorrect_options.htm", "_autocorrect.htm", "_autocorrect_rules.htm", "_autocorrect_ordinals.htm",
       "spellchecking.htm", "undo_redo.htm", "lists.htm"])
topic("thesaurus.htm", "The thesaurus",
      "The thesaurus finds words of like meaning, so that you can vary your wording or find the exact word. Put the "
      "caret in a word (or select it) and choose Tools - Thesaurus... or press Shift+F7: the Thesaurus dialog looks "
      "the word up in the thesaurus of the word's language, which its title names. It lists the meanings of the "
      "word, each with its words of like meaning; click one to look that up in turn, and go back to the word "
      "before with the back link. Insert puts the chosen word in place of the word of the document, as one step "
      "Edit - Undo takes back; Close changes nothing. The language of the text is set with Tools - Language.... "
      "Thesaurus... shows on the Tools menu only while it can be used: a document is open and no picture or other "
      "object is selected.",
      [], ["Shift+F7: Thesaurus"], [880, 12440],
      ["spellchecking.htm", "_lang_coding.htm", "autocorrect.htm", "undo_redo.htm"])
topic("statusbar.htm", "The status bar",
      "The status bar at the bottom of the main window tells about the active document, in panels you choose with "
      "Tools - Customize Status Bar... (or a right click on the bar). View - Status Bar shows and hides the whole "
      "bar. When the window is too narrow for all the panels, the bar leaves out the writing and count panels "
      "first, from the writing target down, keeping the view buttons and the zoom. While the program "
      "reports the progress of a long task, or a message, the bar shows that instead. Resting the mouse on a panel "
      "shows its hint; a click on most panels runs the command that goes with them.",
      [("Caret position", "The page and section of the caret (\"Sec 1/3\"); a click opens Go To, to go to another "
        "place of the document. The second position panel shows the line and column."),
       ("Modified", "Shows \"Modified\" while the document has changes not yet saved; a click saves them."),
       ("Ins / Ovr", "Insert or overwrite mode; a click switches between them, as the Insert key does."),
       ("Language", "The language of the text at the caret; a click changes it, and a right click offers options."),
       ("Spelling", "The letters ABC with a sign of the state of automatic spellchecking; its hint tells the state. A "
        "click moves on to the next item to check, or starts automatic spellchecking while it is stopped; a right "
        "click offers the spelling options."),
       ("Chars, Words, File size", "Counts for the document; a click opens the dialog with the detailed statistics."),
       ("Writing time and speed", "How long you have written and how fast; a right click offers their options."),
       ("Writing target", "Your progress toward the number of words or characters set; a click sets or changes the "
        "target."),
       ("View buttons, zoom slider and zoom", "Switch between Draft View, Draft View (wrap to window) and Print "
        "Layout; drag the slider or click its minus and plus to zoom; a click on the zoom level opens the Zoom "
        "dialog."),
       ("Color mode", "The colours the document is shown in; a click offers the colour modes.")],
      [], [644, 6140, 600],
      ["writing_target.htm", "_lang_coding.htm", "spellchecking.htm", "undo_redo.htm", "saving_documents.htm"])
topic("_autocorrect.htm", "AutoCorrect over a document",
      "The AutoCorrect command runs every AutoCorrect rule over the selection, or over the document from the caret, "
      "and asks about each correction it would make, so that you decide.",
      [], [], [850], ["autocorrect.htm", "_autocorrect_options.htm", "_autocorrect_rules.htm", "_autocorrect_ordinals.htm"])
topic("_autocorrect_options.htm", "AutoCorrect options",
      "Switches the corrections AutoCorrect makes on and off: capitals at the start of sentences, two initial capitals, "
      "quotes, the replacement list and others.", [], [], [850], ["_autocorrect.htm", "autocorrect.htm"])
topic("_autocorrect_rules.htm", "AutoCorrect rules",
      "The exceptions AutoCorrect keeps: abbreviations after which no capital follows, words with two capitals that are meant.",
      [], [], [850], ["_autocorrect.htm"])
topic("_autocorrect_ordinals.htm", "AutoCorrect ordinals",
      "When \"Format ordinals (1st, 2nd, etc) with superscript\" is checked in the AutoCorrect Options dialog, a "
      "number followed by one of the endings of this list is an ordinal, and AutoCorrect raises the ending as you "
      "type (1st, 22nd, 103rd). The list belongs to the language the AutoCorrect Options dialog is for.", [], [],
      [860], ["_autocorrect_options.htm", "autocorrect.htm", "_autocorrect.htm"])
topic("_page_numbering.htm", "Page numbering",
      "The format of the page numbers of the section (1, 2, 3; i, ii, iii; A, B, C ...) and the number the section starts with.",
      [], [], [15700, 15750, 3570, 3571], ["headers.htm"])
topic("customize_hotkeys.htm", "Customizing hot keys",
      "Gives any command, style, symbol, font or colour a key combination of your own, or takes one away. "
      "The Hot Keys page of the help lists the keys as they are set now.",
      [],
      [], [], ["hotkeys.htm", "hotkeys_edit.htm", "hotkeys_cursor.htm"])
OPTIONS_PAGES = (("_general_settings.htm", "General"), ("_view_settings.htm", "View"), ("_edit_settings.htm", "Edit"),
                 ("_loadsave_settings.htm", "Load/Save"), ("_colors_settings.htm", "Colors"),
                 ("_spellcheck_settings.htm", "Spellcheck"), ("_textlayout_settings.htm", "Text Layout"),
                 ("_accessibility_settings.htm", "Accessibility"))
for page, name in OPTIONS_PAGES:
    topic(page, "Options: the %s page" % name,
          "One page of the Options dialog (Tools - Options): choose the page in the list at the dialog's left. The "
          "settings apply to the program as a whole and are kept between runs; OK keeps the changes of every page, "
          "Cancel puts every setting back as it was when the dialog opened. F1 opens the help of the page shown.",
          [], [], [640], [p for p, _ in OPTIONS_PAGES if p != page] + ["factory_settings.htm"])
topic("_spellcheck_systems.htm", "Spelling checkers",
      "Lists the spelling checkers for each language: the program's own lexicons, the desktop's dictionaries and modules "
      "you add, and which one checks each language.", [], [], [800], ["spellchecking.htm"])
topic("backup_files.htm", "Backup files",
      "When you save, the program can keep the previous version of the file as a backup copy; this sets whether and where.",
      [], [], [123], ["safeguard.htm", "saving_documents.htm"])
topic("_activate_window.htm", "Activate Window",
      "Each open document has a window of its own. The Window menu lists the first nine open documents, numbered 1 "
      "to 9, with a tick before the active one: choose one to bring its window to the front, or press Alt with its "
      "number. With more than nine documents open, the menu ends in Other..., which opens the Activate Window dialog "
      "listing them all; so does Alt+0 (the command Activate document) at any time while a document is open. The "
      "Document Bar offers the same choice with a click on a document's button.",
      [], ["Alt+1 ... Alt+9: bring the document of that number in the Window menu to the front",
           "Alt+0: Activate Window, the list of every open document"],
      [90100, 90105, 90106, 90107, 90108, 90109, 90110, 90111, 90112, 90113],
      ["document_bar.htm", "sidebyside.htm", "split_view.htm", "opening_documents.htm", "closing_documents.htm"])
topic("_print_envelopes.htm", "Printing envelopes",
      "The Print button of the Envelopes dialog, or File - Print in a document that holds envelopes added with Add to "
      "Document, asks where and how often to print them. The envelope is printed on the printer's envelope paper "
      "that fits it best.", [], [], [1200], ["_envelopes.htm", "address_books.htm", "printing_documents.htm"])
topic("_address_books.htm", "Address books",
      "Keeps the addresses you insert into letters and envelopes: add, edit and remove entries and books.", [], [],
      [5100], ["address_books.htm", "_envelopes.htm"])
topic("_envelopes.htm", "The Envelope dialog",
      "Prepares an envelope: the delivery and return addresses, the envelope size and the fonts.", [], [], [],
      ["_print_envelopes.htm", "address_books.htm"])
topic("_organize_clip_lib.htm", "Organize the Clip Library",
      "The Clip Library keeps pieces of text, tables and pictures you use again and again, each as a file of its "
      "own in the Clip Library folder; the subfolders of that folder are the library's folders, and the Clip "
      "Library panel of the Control Board shows them. The library is organized by the commands of that panel and "
      "by the Clip Library Options dialog, where you find its folder and open it in the desktop's file manager.",
      [("Adding clips", "Add document selection to Clip Library keeps the selected text as a document in the "
        "library, or a picture selected alone as a picture file. A Save As dialog opens in the folder you used last, "
        "with a name made from the text; choose another subfolder of the library or another format there. A place "
        "outside the library folder is refused. The folders Images and Tables are made the first time; Quick Tables "
        "are the clips of the Tables folder."),
       ("Renaming a clip", "Rename clip opens the Rename Clip dialog on the chosen clip's name. The name may not "
        "be blank or longer than 128 characters, may not start with a dot, nor hold any of \" * / : < > ? \\ |, and "
        "no other clip of the folder may have it; the extension stays. A clip open as a document is closed first, "
        "and opened again under the new name."),
       ("Deleting a clip", "Delete clip (or the Delete key in the panel's list) asks first, then moves the clip's "
        "file to the desktop's trash, from where it can be restored. A clip open as a document is closed first."),
       ("Changing a clip", "Edit clip opens a text clip as a document of its own (save it to change the clip) and "
        "a picture in the desktop's program for pictures."),
       ("Folders", "New folders, and moving clips between folders, are made in the desktop's file manager: View... "
        "in the Clip Library Options dialog opens the library folder there. The panel shows the changes the next "
        "time it is shown."),
       ("Clip names as you type", "With Replace clip names As-You-Type checked, type an asterisk and at least three "
        "letters of a clip's name (*let): a yellow list offers the clips whose names match, and Enter inserts the "
        "one highlighted in place of what you typed, as one step that Edit - Undo takes back. Two asterisks (**) "
        "list the library's folders instead, and three (***) the clips of the folder chosen in the panel.")],
      [], [5215, 5250, 5210, 5212, 5205, 5200, 5213],
      ["control_board_cliplib.htm", "control_board.htm", "clipboard.htm", "scrapo_bank.htm"])
topic("_edit_folder_history.htm", "Folder history",
      "The program's Open and Save As dialogs have a Folders box that lists the folders you opened or saved "
      "documents in most recently, the last one first, so that you go back to a folder with one click. Below the "
      "folders, the box offers Remove Obsolete (takes away the folders that no longer exist), Remove All (empties "
      "the list, even a locked one) and Edit History List..., which opens the Edit Folder History List dialog.",
      [("How long the list is", "As many folders as Number of items in the histories on the General page of the "
        "Options dialog says. Automatically remove obsolete files and folders from histories, on the same page, "
        "drops folders that no longer exist, and the folders box under Histories to clear on program close empties "
        "the list every time the program closes.")],
      [], [120, 200], ["opening_documents.htm", "saving_documents.htm", "_general_settings.htm", "favorites.htm"])
dialog("_edit_folder_history.htm", "dlg", "Edit Folder History List", [],
       "Changes the folders of the history list by hand: add the folders you use often, take away the ones you do "
       "not, and lock the list so that it stays as you made it.",
       [("The list", "The folders of the history, in the order the Folders box shows them."),
        ("Add...", "Chooses a folder in the desktop's folder dialog and adds it at the end of the list; a folder "
         "the list holds already is chosen instead of being added twice."),
        ("Remove", "Takes the chosen folder out of the list (the folder itself stays on the disk)."),
        ("Locked", "While it is checked, the list keeps its folders: the folders you open and save in are no "
         "longer added, and the list is neither shortened nor cleared of obsolete folders, except by Remove All."),
        ("OK, Cancel", "OK keeps the list and the lock; Cancel leaves the list as it was.")])
topic("hyphenation.htm", "Hyphenation",
      "Hyphenation breaks long words at the end of a line, so that justified text has fewer wide gaps and ragged text "
      "a less ragged edge. The hyphens it draws are no part of the text: they come and go as the lines change. "
      "Tools - Hyphenation... opens the Hyphenation dialog for the language of the text at the caret (its title "
      "names it): there Automatically hyphenate document switches automatic hyphenation on and off, "
      "Hyphenate words in CAPS lets words in capitals be broken too, Hyphenation zone sets how far from the right "
      "indent a word may end before the next one is broken, and Limit consecutive hyphens to keeps hyphens off too "
      "many lines in a row. Customize... keeps words you want hyphenated your own way, or not at all; Manual... "
      "goes through the words that could be broken and lets you choose each hyphen. Toggle automatic hyphenation "
      "switches it on and off without the dialog.",
      [("Optional hyphen", "Shift+Alt+- marks where a word may break; it shows only when the word is broken "
        "there."),
       ("Nonbreaking hyphen", "Ctrl+Shift+- is a hyphen a line never breaks at, for names and numbers that must "
        "stay whole.")],
      ["Shift+Alt+-: optional hyphen", "Ctrl+Shift+-: nonbreaking hyphen"],
      [870, 875, 3009, 3008],
      ["_hyphenation.htm", "_customize_hyph.htm", "_manual_hyph.htm", "_lang_coding.htm", "formatting_paragraphs.htm"])
topic("_customize_hyph.htm", "Customize hyphenation",
      "Words you want hyphenated your own way, or not at all.", [], [], [870], ["hyphenation.htm"])
topic("_hyphenation.htm", "The Hyphenation dialog",
      "Switches automatic hyphenation on and off and sets the hyphenation zone and the number of hyphens in a row.",
      [], [], [870], ["hyphenation.htm", "_manual_hyph.htm"])
topic("_manual_hyph.htm", "Manual hyphenation",
      "Goes through the words of the document that could be hyphenated at the end of a line and lets you choose "
      "each hyphen. It starts from the Manual... button of the Hyphenation dialog (Tools - Hyphenation) and stops at "
      "each word in turn.", [], [], [870],
      ["hyphenation.htm", "_hyphenation.htm", "_customize_hyph.htm"])
topic("footnotes.htm", "Footnotes and endnotes",
      "Inserts footnotes at the bottom of the page and endnotes at the end of the document or section, with their numbering.",
      [], [], [5050, 5051, 5052, 5074, 5057, 5058, 5059], ["fields.htm"])
topic("ebook.htm", "Saving as an eBook",
      "Saves the document as an eBook (EPUB) with its title, author, cover and table of contents.", [], [], [231],
      ["saving_documents.htm"])
topic("batch_conversion.htm", "Batch conversion",
      "Converts many documents at once from one format to another.", [], [], [233], ["_doc_formats.htm"])
topic("table_formatting.htm", "Table properties",
      "The format of a table, its rows, columns and cells: widths, heights, alignment, cell margins, borders and "
      "shading. The Table Properties dialog sets them all; the table bar has buttons for the most used ones.", [], [],
      [16000, 16100, 16170, 16180, 16156, 16155, 16190], ["table_creating.htm"])
topic("_xe_new.htm", "New index entry",
      "Marks the selected text as an entry of the index, with its subentry and page format.", [], [], [5300],
      ["indexes.htm", "_index.htm"])
topic("_xe_modify.htm", "Modify an index entry", "Changes the text and format of an index entry.", [], [], [5330],
      ["indexes.htm"])
topic("_index.htm", "The Index dialog",
      "Inserts or modifies the index built from the index entries: columns, page-number alignment and style.", [], [],
      [5295, 5330, 5331], ["indexes.htm", "_xe_new.htm"])
topic("spotlight.htm", "Spotlight",
      "Dims everything but the paragraph or lines you work on, to help concentration.", [], [], [8120, 8121], ["view_modes.htm"])
topic("fast_navigation.htm", "Fast navigation",
      "Remembers up to ten places, in any of the open documents, under the digits 0 to 9, and goes back to one with "
      "Ctrl and its digit, even from another document. Tap Ctrl three times quickly in a document window: the Fast "
      "Navigation window opens with ten digit buttons. A digit key or a click on a button marks the selection of the "
      "active document under that digit and closes the window; a digit that holds a place already is emptied "
      "instead, and the window stays. A digit's button tells, when the mouse rests on it, the document and page of "
      "its place. A digit that holds no place leaves Ctrl with the digit to its ordinary hot key. Fast navigation is "
      "switched on and off on the Edit page of the Options dialog.",
      [("The digit buttons", "1 to 9 and 0: a marked digit is drawn blue, an empty one yellow. Click a button, or "
        "press its digit, to mark or empty it."),
       ("Esc", "Closes the window and marks nothing.")],
      ["Ctrl, Ctrl, Ctrl (three quick taps) opens the Fast Navigation window",
       "Ctrl+1 ... Ctrl+9, Ctrl+0 go to the place marked under the digit"], [640],
      ["bookmarks.htm", "_go_to.htm", "_edit_settings.htm", "nav_tool.htm"])
topic("nav_tool.htm", "The navigation tool", "Browses the document by object: the next page, heading, table, picture, note or edit.",
      [], [], [], ["fast_navigation.htm"])
topic("toolbars.htm", "Toolbars",
      "The toolbars show the most used commands as buttons with pictures. Each toolbar can be shown or hidden, placed at the "
      "top or at the left, and customized: add, remove and reorder buttons, choose the button size and compact spacing. "
      "Context toolbars (for tables, lists, pictures, notes ...) appear while the caret is in such an object. Resting the "
      "mouse on a button shows its name, its hot key and a short explanation.",
      [], [], [38000], ["control_board.htm", "statusbar.htm"])
topic("lists.htm", "Bulleted and numbered lists",
      "A list is a run of paragraphs that each begin with a bullet or a number the program draws and counts; you "
      "never type them. Format - Bullets makes the selected paragraphs (or the caret's) a bulleted list, Format - "
      "Numbering a numbered one, and Outline list an outline whose levels are numbered 1, 1.1, 1.1.1 and so on. "
      "Each takes the format chosen for it in the List Gallery. Format - List Format... opens the List dialog, to "
      "set the bullet or number style, the start value, the indents and what follows the bullet or number, for up "
      "to nine levels. Promote list item and Demote list item move the item one level up or down the outline. "
      "Start new list numbers the item from the start value again; Resume previous list carries on the numbering "
      "of the list before it, and is disabled when there is none like it before. Convert to manual list turns the "
      "drawn bullets and numbers into ordinary text. A right click on a bullet offers Choose Bullet Symbol..., "
      "Choose Bullet Picture... and Remove Bullets; on a number, Remove Numbering. List commands other than "
      "Bullets, Numbering and Outline list are disabled while the caret stands in no list. A list that a style "
      "gives its paragraphs is changed through that style (Format - Style..., Modify, List): the program offers "
      "to open it. The Lists tab of the Control Board lists the list formats of the document.",
      [], ["Ctrl+Shift+B: Bullets"],
      [9320, 9321, 9322, 9315, 9340, 9341, 9350, 9351, 9380, 9530, 9531, 9535, 9536, 9562, 9564],
      ["lists_2.htm", "control_board_lists.htm", "styles.htm", "formatting_paragraphs.htm"])
topic("toc.htm", "Tables of contents",
      "A table of contents lists the headings of the document with the pages they begin on. Insert - Table of "
      "Contents... opens the Table Of Contents dialog: it inserts the table at the caret, built from the "
      "paragraphs whose styles or outline levels the Entries... button names. The "
      "table is a field: the program builds it, and you do not edit its text. When the headings or the pages "
      "change, Update entire Table of Contents builds it again from the headings as they are now, and Update page "
      "numbers only keeps its entries and brings their page numbers up to date. A right click on the table offers "
      "Modify Table of Contents... and Update Entire Table of Contents. Select Table of Contents selects the whole "
      "table, Copy Table of Contents puts it on the clipboard, Delete Table of Contents removes it, and Deactivate "
      "Table of Contents leaves its text as ordinary text that is no longer updated. Each of these is one step that "
      "Edit - Undo takes back. The Headings tab of the Control Board shows the same headings as an outline to "
      "move through the document.",
      [], [], [4600, 4601, 4620, 4630, 4640, 4645, 4650, 4655],
      ["_toc.htm", "_toc_entries.htm", "styles.htm", "control_board_headings.htm", "fields.htm"])
topic("indexes.htm", "Indexes",
      "An index lists terms of the document in alphabetical order, each with the pages it stands on. Build it in "
      "two steps. First mark the entries: select a term and choose Insert - Mark Index Entry... (Shift+Alt+X); the "
      "Mark Index Entry dialog marks it here, or every instance of it with Mark All. A mark is a hidden field. Then put the caret where the index goes and choose Insert - Index...: the "
      "Index dialog sets its columns, the alignment of its page numbers and its language, and inserts it. An "
      "index is a field: after the text changes, Update index builds it again from the marks as they are now. A "
      "right click on an index offers Update Index and Modify Index.... The Index tab of the Control Board lists the "
      "marked entries, to go to, edit and delete them. An index entry with an identifier goes into a separate index "
      "that collects that identifier only, such as an index of names.",
      [], ["Shift+Alt+X: Mark Index Entry..."], [5300, 5295, 5331, 5330],
      ["_xe_new.htm", "_index.htm", "control_board_index.htm", "fields.htm"])
topic("columns.htm", "Newspaper columns",
      "Newspaper columns set the text of a section in two or more columns side by side: the text fills the first "
      "column down to the bottom of the page, then goes on at the top of the next. Insert - Columns... opens the "
      "Columns dialog, which sets how many columns the section has, their widths, the space between them and a line "
      "between them, for the section of the caret, the selected sections or the whole document. Columns belong to "
      "the section: to set only part of a document in columns, put a section break (Insert section break, "
      "continuous) before and after it. Insert column break (Ctrl+Shift+Enter) ends the column at the caret, and "
      "the text after it starts at the top of the next column. Page view shows the columns as they print; draft "
      "view shows the text in one column.",
      [], ["Ctrl+Shift+Enter: Insert column break"], [15600, 3022, 3080, 15670],
      ["_columns.htm", "page_settings.htm", "view_modes.htm", "control_board_sections.htm"])
topic("sounds.htm", "Sounds",
      "The program can play a short sound for the things that happen as you work, so that you hear what you did "
      "without looking: the program starting and closing, a document created, opened, saved, closed or printed, a "
      "message that opens (a warning, an error, a question), text cut, copied, pasted or deleted, Undo and Redo, "
      "bold, italic and underline switched on, the alignment changed, a hyperlink followed, a search that finds text, "
      "a possible misspelling or an AutoCorrect correction as you type, the ruler's tab stops and margins moved, "
      "the margin bell near the end of a line, each key typed, a safe copy written, and the writing target reached, "
      "among others. A sound scheme (a .qsn file) holds the sounds of the events it covers. The program ships its "
      "own scheme, Basic.qsn, which it keeps in your user folder. At first no scheme is chosen, so the program is "
      "silent but for the desktop's alert at messages, until you choose a scheme in the Sounds dialog, or tick the "
      "typewriter sounds in the Personalize wizard, which chooses Basic.qsn.",
      [("Choosing sounds", "Sound Settings..., on the drop-down of the toolbar's Settings button, opens the Sounds "
        "dialog: there you choose another scheme or none, switch single events off or on, give an event a wave file "
        "(.wav) of your own in place of the scheme's, and play an event's sound to hear it. The choices are kept "
        "with your settings."),
       ("Typing sounds", "The Keystroke event sounds every key you type, as a typewriter does; switch it off in "
        "the Sounds dialog like any other event."),
       ("Messages", "A message whose event has no sound in the scheme still plays the desktop's own alert."),
       ("Many sounds at once", "Up to six sounds play at the same time; the sounds of a held key (deleting, "
        "copying, pasting) do not pile up, and the sounds of a misspelling, an AutoCorrect correction, a safe copy "
        "and the margin bell are always heard."),
       ("A damaged scheme", "When the chosen scheme cannot be read, the program asks whether to keep it for "
        "another try later; No goes without a scheme.")],
      [], [641], ["_sound_settings.htm", "personalize.htm", "writing_target.htm", "factory_settings.htm",
                  "statusbar.htm"])
topic("about.htm", "About Quillora",
      "Help - About Quillora opens the About box: the program's name and the version you run, who wrote it, and "
      "the components it is built on: the PC1 cipher that protects encrypted documents, the JPEG library that reads "
      "and writes pictures, and the zlib compression library. OK closes it. Opening it plays the About sound of the "
      "sound scheme. Tell the version it shows when you write about a problem. Help - Check for Updates asks the "
      "update server whether a newer version exists; it is available only in an installation that names its "
      "update server and the key its updates are signed with.",
      [], [], [101220, 101210],
      ["support.htm", "contact.htm", "online_info.htm", "sounds.htm"])
topic("support.htm", "Support",
      "Help with the program starts here, in this help, which comes with the program and needs no network. F1 in "
      "any dialog opens the page that tells of its controls; Help - Help (F1 in the document) opens the contents; "
      "Help - Hot Keys (Shift+F1) lists the keys of the commands as they are set now, your own included. When you report a problem, tell the version "
      "(Help - About Quillora shows it), what you did step by step, the message the program showed, word for "
      "word, and, if you may share it, the document it happened with. The command Technical Support opens the "
      "support page of the program's web site in your web browser.",
      [], ["F1: Help", "Shift+F1: Help - Hot Keys"], [100000, 100070, 100090, 101220],
      ["contact.htm", "online_info.htm", "about.htm", "hotkeys.htm", "statusbar.htm"])
topic("contact.htm", "Contact",
      "To write to the program's makers, open the support page of the program's web site with the command "
      "Technical Support, or the program's web site with Help - Home Site; both open in your web browser. Say which "
      "version you run (Help - About Quillora shows it), and for a fault, what you did, what you expected and what "
      "happened instead: the Support page tells what helps most.",
      [], [], [100090, 101120, 101220], ["support.htm", "online_info.htm", "about.htm"])
topic("online_info.htm", "Information on the web",
      "Help - Home Site opens the program's web site in the desktop's web browser, and Help - Latest News its news "
      "page. The drop-down of the toolbar's Home Site button also offers QuillTips, short tips to work faster. The "
      "pages of the program on social networks open with their own commands (Quillora on Facebook, on Twitter, on "
      "YouTube), which are on no menu: put them on a toolbar with Customize Toolbars, or give them hot keys in the "
      "Hot Keys dialog. These commands need a network and a web browser; when no browser can open the address, the "
      "program says so. This help itself opens from your own computer.",
      [], [], [101120, 101121, 101125, 101122, 101123, 101124],
      ["support.htm", "contact.htm", "toolbars.htm", "customize_hotkeys.htm"])
topic("formatting_font.htm", "Formatting characters",
      "The character format is the font, its size, bold, italic, underline, strikeout, the colour, the highlight "
      "behind the text, superscript and subscript, and the spacing and offset of the characters. It applies to the "
      "selected text, or, with nothing selected, to the text you type next at the caret. The Format menu switches "
      "bold, italic, underline, strikeout, superscript and subscript on and off; a second time switches it off "
      "again. Format - Font... (Ctrl+D) opens the Font dialog, which sets everything at once. The toolbar's Font and "
      "Font Size boxes (Ctrl+Shift+F and Ctrl+Shift+P put the caret in them) set the font and size; Grow and Shrink "
      "font size change the size a point at a time, or to the next size of the list. Compress text and Expand text "
      "bring the letters closer or farther apart; Offset up and Offset down raise or lower them from the line. Reset "
      "font format (Ctrl+Space) takes away the direct character format, leaving that of the paragraph's style. "
      "Copy font format and Paste font format carry a format from one text to another, as the Format Brush does "
      "with the mouse. Each change is one step that Edit - Undo takes back.",
      [], ["Ctrl+B: Bold", "Ctrl+I: Italic", "Ctrl+U: Underline", "Ctrl+Shift+W: Word underline",
           "Ctrl+K, S: Strikeout", "Ctrl+Shift+=: Superscript", "Ctrl+=: Subscript", "Ctrl+]: Grow font size",
           "Ctrl+[: Shrink font size", "Ctrl+Alt+Left, Ctrl+Alt+Right: Compress text, Expand text",
           "Ctrl+Alt+Up, Ctrl+Alt+Down: Offset up, Offset down", "Ctrl+Space: Reset font format",
           "Ctrl+Shift+C, Ctrl+Shift+V: Copy and Paste font format"],
      [12000, 12120, 12140, 12160, 12161, 12170, 12180, 12200, 12240, 12220, 12340, 12360, 12380, 12400, 12320,
       12020, 12040, 704, 705, 12300],
      ["_font_format.htm", "format_brush.htm", "styles.htm", "_scale_font.htm", "formatting_paragraphs.htm"])
topic("formatting_paragraphs.htm", "Formatting paragraphs",
      "The paragraph format is the alignment, the indents, the spacing before and after, the line spacing, the page "
      "flow (keep with next, keep lines together, page break before), the tab stops and the borders and shading. "
      "It applies to every paragraph the selection touches, or to the paragraph of the caret. The Format menu aligns "
      "left, centered, right and justified and sets single, 1.5 or double line spacing; Format - Paragraph... "
      "(Ctrl+Shift+G) opens the Paragraph dialog, which sets everything at once. Increase and Decrease left indent "
      "move the paragraph's left edge by a quarter of an inch; the first-line commands indent or outdent the first "
      "line. The spacing commands set 12 points of space before or after the paragraph, or take it away again when "
      "it is there. Reset "
      "paragraph format (Ctrl+Q) takes away the direct format, leaving that of the paragraph's style. Format - "
      "Tabs... sets the tab stops and Format - Borders and Shading... the lines around paragraphs; the ruler shows "
      "the indents and tab stops and sets them with the mouse. Each change is one step that Edit - Undo takes back.",
      [], ["Ctrl+L, Ctrl+E, Ctrl+R, Ctrl+J: Align left, centered, right, justified",
           "Ctrl+1, Ctrl+5, Ctrl+2: Single, 1.5 and double line spacing", "Ctrl+M, Ctrl+Shift+M: Increase and "
           "decrease left indent", "Ctrl+T, Ctrl+Shift+T: Increase and decrease first line outdent",
           "Shift+Alt+M: Add/remove first line indent", "Ctrl+0, Ctrl+Shift+0, Shift+Alt+0: Add/remove spacing "
           "before, after, before and after", "Ctrl+Q: Reset paragraph format",
           "Shift+Alt+C, Shift+Alt+V: Copy and Paste paragraph format"],
      [9000, 9080, 9081, 9082, 9083, 9180, 9200, 9220, 9100, 9120, 9140, 9160, 9170, 9240, 9243, 9246, 9260, 9020,
       9040, 9280, 9285, 3590],
      ["_par_format.htm", "_tabs.htm", "paragraph_borders.htm", "ruler.htm", "styles.htm", "formatting_font.htm"])
topic("printing_documents.htm", "Printing documents",
      "File - Print... (Ctrl+P) opens the Print dialog: choose the printer, the pages, the number of copies, "
      "two-sided printing or a booklet, and how many pages go on each sheet, then press OK. File - Print Preview "
      "(Ctrl+F2) shows the pages as they will print, to check them first. The paper size, orientation and margins "
      "come from File - Page Settings... for each section. Fields such as page numbers and dates are updated before "
      "printing when the General page of the Options dialog asks for it. Envelopes print from Tools - Mailing - "
      "Envelopes....",
      [], ["Ctrl+P: Print", "Ctrl+F2: Print Preview"], [280, 290, 260, 1200],
      ["_print.htm", "preview.htm", "page_settings.htm", "_envelopes.htm", "_general_settings.htm"])
topic("special_symbols.htm", "Special symbols",
      "View - Special Symbols shows the marks that stand in the text but do not print, so that you see how it is "
      "built: a pilcrow (¶) at the end of each paragraph, a bent arrow at each line break, an arrow for each tab, "
      "a small degree sign for each nonbreaking space, a dotted line labelled Page Break, Column Break or Section Break "
      "(with its kind) where a break stands, a currency sign (¤) at the end of each table cell and row, and brackets around bookmarks. The View page of the "
      "Options dialog adds to them: spaces shown as dots, the marks of the paragraph flow settings in the left "
      "margin, and fields shaded only while the symbols show. The command switches the marks on and off; they never "
      "print and are not saved with the document. The keys below type the special characters themselves; "
      "Insert - Symbol... inserts any character of a font.",
      [], ["Ctrl+Shift+8: View - Special Symbols", "Shift+Enter: line break", "Ctrl+Enter: page break",
           "Ctrl+Shift+Enter: column break", "Ctrl+Shift+Space: nonbreaking space",
           "Ctrl+Shift+-: nonbreaking hyphen", "Shift+Alt+-: optional hyphen", "Ctrl+Alt+-: long dash",
           "Ctrl+-: short dash"],
      [6000, 3001, 3002, 3022, 3007, 3008, 3009, 3011, 3012, 3580],
      ["_view_settings.htm", "_insert_symbol.htm", "bookmarks.htm", "hotkeys_edit.htm"])
topic("multiple_selection.htm", "Multiple selection",
      "A multiple selection is made of several separate pieces of text selected at once, so that one command "
      "formats, copies or deletes them together. Hold Ctrl and double-click a word to add that word to the "
      "selection: the pieces already selected stay selected, and the new word joins them. A double-click without "
      "Ctrl starts a new selection of one word again. A plain Ctrl+click outside the selection selects the "
      "sentence under the mouse instead, and Ctrl+click in the selection bar left of the text selects the whole "
      "document. When the pieces lie far apart, Show more selections scrolls the window to the next "
      "selected piece that is out of view; it is disabled when nothing is selected, or when every selected piece "
      "is already in the window. To build a selection piece by piece with commands rather than the mouse, the "
      "Selection tab of the Control Board locks fragments of the document into one selection, with Lock "
      "selection, Include in locked selection and Exclude from locked selection.",
      [], ["Ctrl+double-click: adds the word to the selection"],
      [8050, 5350, 5351, 5352],
      ["selecting_text.htm", "control_board_selection.htm", "hotkeys_cursor.htm", "clipboard.htm"])
topic("creating_documents.htm", "Creating documents",
      "Create a new document (Ctrl+N) opens a new, empty, untitled document in a window of its own, in the "
      "default document format. When \"Always show templates window when creating new documents\" is ticked on "
      "the General page of the Options dialog, it asks for a template first instead, as Create new document from "
      "template does. Create new document from template lets you choose one of the document templates; the new "
      "document starts with the template's text, styles and page settings and has the template's format, but "
      "it is untitled: the template's own file is never changed by it, and the first save asks for a name. "
      "Create new RTF document, Create new MS Word DOC document and Create new MS Word DOCX document make an "
      "empty document of that format whatever the default is. Document templates opens a template itself for "
      "editing, and Save document as template stores the active document as a new template. A new document "
      "cannot be created while the largest number of documents the program keeps open at once are open: close "
      "one first.",
      [], ["Ctrl+N: Create a new document"],
      [100, 105, 1000, 1001, 1002, 125, 205],
      ["doc_templates.htm", "opening_documents.htm", "saving_documents.htm", "_doc_formats.htm"])
topic("doc_templates.htm", "Document templates",
      "A document template is an ordinary document kept in the Templates folder of the program's user "
      "folder (or any of its subfolders); new documents start from it, with its text, styles and page settings. The program makes "
      "the folder when it is first needed, and says so if it cannot. Create new document from template opens the "
      "Choose Document Template window on that folder; the chosen template is read into a new, untitled document "
      "of the template's own format, and the template's file stays as it was. A file chosen outside the folder is "
      "refused: the program tells you where templates should be stored and asks again. Document templates opens "
      "the chosen template's own file for editing, so that saving it changes the template; it is not added to the "
      "recent documents. Save document as template opens the Save Document As Template window on the folder, in "
      "the default format, and saves the active document there as a template; a place outside the folder is "
      "refused with a warning. To be asked for a template on every Create a new document (Ctrl+N), tick "
      "\"Always show templates window when creating new documents\" on the General page of the Options dialog.",
      [], [], [105, 125, 205, 100, 15500],
      ["creating_documents.htm", "saving_documents.htm", "_doc_formats.htm", "styles.htm", "page_settings.htm"])
dialog("doc_templates.htm", "apply", "Apply Document Template", [15500],
       "Tools - Apply Document Template... gives the active document the styles and the page settings of a template "
       "or of another document, keeping its text: every style of that document is brought in (a style of the same "
       "name takes the other's format), and the page size, orientation and margins of its first section go to the "
       "whole active document.",
       [("Choose the document whose styles and page settings you wish to apply to the active document", "The "
         "templates of the Templates folder (shown as Template \"name\"), the other open documents that have a "
         "file, and the Scrapo Bank. A double click applies the one chosen and closes the dialog."),
        ("Enable preview", "While it is checked, the document shows the chosen template applied at once, each time "
         "you choose another, so that you see the result before you decide. The setting is kept for the next time."),
        ("OK, Cancel", "OK applies the chosen template as one step that Edit - Undo takes back; Cancel takes the preview away and leaves the document as it was.")])
topic("favorites.htm", "Favorites",
      "Favorites are links to the documents you open often, kept in the program's Favorites folder; the folder "
      "holds no documents of its own, only links to them. The Favorites menu lists them, and choosing one opens "
      "its document. Add to Favorites adds the active document; it is disabled while no document is open. When "
      "the document belongs to the open project, the program asks whether to add the project instead. When the "
      "Favorites folder has subfolders, the Add to Favorites dialog asks in which folder the link goes (Choose a "
      "folder); otherwise it goes to the top at once. Organize Favorites opens the Organize Favorites dialog: "
      "View... opens the folder in the desktop's own file manager, to rename, move or delete links and make "
      "subfolders; Add Documents... adds links to the documents you choose; Remove Obsolete deletes the links "
      "whose documents no longer exist.",
      [], [], [1245, 1260, 1270],
      ["_organize_favorites.htm", "opening_documents.htm", "creating_documents.htm"])
topic("securing_documents.htm", "Securing documents",
      "A document saved as an Encrypted Document (*.cod) cannot be opened without its password. Choose Save As, "
      "pick Encrypted Documents (*.cod) as the format and a name: the Specify Password dialog asks for the password "
      "to use to open the document in future. Type it in Enter password and again in Re-enter password; passwords "
      "are case sensitive. A blank password, one that is too short, or two entries that differ are refused with a "
      "message, and the dialog stays open. Suggest this password when creating other encrypted documents offers it "
      "again the next time. Cancel leaves the document unsaved. Later saves of the document keep its password "
      "without asking. When you open an encrypted document, the Specify Password dialog asks for its password; "
      "Try opening all encrypted documents with this password lets the program try the same password on the "
      "others you open. Passwords are held encrypted in memory for the current working session only and are never "
      "written to disk.",
      [], [], [200],
      ["saving_documents.htm", "_doc_formats.htm", "opening_documents.htm"])
topic("sidebyside.htm", "Side by side",
      "View Side by Side shows two open documents next to each other, to compare them. The active document is one "
      "of the two; with exactly two documents open the other is the second, and with more the View Side by Side "
      "With ... dialog asks which. The command is disabled while fewer than two documents are open. While the "
      "documents are side by side, View Side by Side ends the view again, as Close Side by Side does; the other "
      "side-by-side commands work only during it. Synchronized scrolling makes the two documents scroll together "
      "or each on its own. Tile horizontally puts one above the other, Tile vertically one beside the other. "
      "Restore side by side arranges the two windows side by side again, and Swap windows "
      "exchanges their places. To see two parts of one document at once, use the split view instead.",
      [], [], [90400, 90401, 90402, 90403, 90405, 90406, 90407],
      ["split_view.htm", "_activate_window.htm", "view_modes.htm"])
dialog("securing_documents.htm", "save", "Specify Password", [],
       "Asked when an encrypted document is saved for the first time (Save As with Encrypted Documents (*.cod) as "
       "the format): the password that will open the document.",
       [("Enter password", "The password, from 8 to 64 characters; capitals and small letters are told apart. The "
         "characters show as dots."),
        ("Show password", "Shows the typed characters of both boxes, or hides them again."),
        ("Re-enter password", "The same password again, to be sure of it."),
        ("Suggest this password when creating other encrypted documents.", "The next encrypted document you save "
         "in this session finds the password filled in."),
        ("OK, Cancel", "OK saves the document encrypted; a blank or too short password, or two entries that differ, "
         "is refused with a message and the dialog stays. Cancel leaves the document unsaved.")],
       heading="The Specify Password dialog when saving")
dialog("securing_documents.htm", "open", "Specify Password", [],
       "Asked when you open an encrypted document: the password it was saved with.",
       [("This document is password-protected. Specify password", "The box for the password; it may not be blank."),
        ("Show password", "Shows the typed characters, or hides them again."),
        ("Try opening all encrypted documents with this password.", "The program tries this password first on the "
         "other encrypted documents you open in this session, and asks only when it does not fit."),
        ("OK, Cancel", "OK opens the document with the password; Cancel does not open it.")],
       heading="The Specify Password dialog when opening")
dialog("clipboard.htm", "special", "Paste Special", [3400],
       "Pastes what the clipboard holds in a form you choose, for example text copied from a web page as plain text "
       "without its formats.",
       [("Paste contents of clipboard as", "The forms the clipboard offers now, among Plain Text, Rich Text Format, "
         "HTML, Bitmap (a picture) and Files (the contents of files copied in the file manager). The list follows "
         "the clipboard while the dialog is open; the form chosen last is chosen again when it is there."),
        ("OK, Cancel", "OK pastes in the chosen form at the caret, or in place of the selection, as one step that "
         "Edit - Undo takes back; Cancel pastes nothing.")])
# Pages of features ---------------------------------------------------------------------------
topic("doc_projects.htm", "Document projects",
      "A document project keeps a set of documents that belong together (the chapters of a book, the parts of a "
      "report) so that they open, save and close together. The project is a small file (.qdpr) that lists the "
      "documents, by their places relative to the project file, and remembers which one was active. While a project "
      "is open, the title bar of the main window names it: Project \"Book\". The commands are on the File menu, "
      "submenu Document Project.",
      [("New Document Project...", "Asks where to save the project file (New project.qdpr is proposed) and makes "
        "the documents open now the project's documents. A project open before is closed first, with its documents, "
        "after asking whether to save it."),
       ("Open Document Project...", "Chooses a project file and opens it: the documents open now are closed first "
        "(each with unsaved changes asks, and a Cancel leaves everything as it was), then the project's documents "
        "open, and the one that was active comes to the front. A document of the list that cannot be opened is "
        "left out. A project file also opens from File - Open, from Favorites and from the command line."),
       ("Save Document Project", "Saves every changed document of the project, then the list of the documents open "
        "now; when a document is not saved (you cancel its Save As, for example), the list is not written either."),
       ("Save Document Project As...", "Saves the project under another name, which then is the open project."),
       ("Close Document Project", "Asks whether to save the project (Yes saves every document and the list, No "
        "saves nothing, Cancel keeps it open), then closes it with its documents. Close document project, but leave "
        "documents open (on no menu: put it on a toolbar or give it a hot key) closes only the project."),
       ("Closing the program", "An open project is written with the documents open at that moment, so the next "
        "Open Document Project finds them as you left them."),
       ("From the Document Bar", "Choose documents on the Document Bar (Shift+click, Ctrl+click) and choose Save As "
        "Document Project... on its right-click menu: the chosen documents make a new project file, without "
        "changing the open project. Untitled documents are saved first.")],
      [], [1311, 1312, 1313, 1314, 1315, 1316, 1428],
      ["opening_documents.htm", "closing_documents.htm", "saving_documents.htm", "document_bar.htm", "favorites.htm"])
topic("emailing_documents.htm", "Sending documents by email",
      "File - Send by E-mail... hands the active document to your desktop's mail program as the attachment of a new "
      "message, which opens there for you to address, write and send. The program sends nothing itself: it asks the "
      "desktop's mail helper (xdg-email) to open the mail program the desktop uses, so the message goes out from your "
      "own account. The commands are available whenever a document is open.",
      [("What is attached", "A document saved and unchanged since is attached as its file. A document with unsaved "
        "changes, or one never saved, is written to a fresh copy first, in its own format, so that the attachment "
        "holds exactly what you see; your file on disk stays as it is and the document stays modified. A document "
        "never saved is attached as Document with the extension of its format."),
       ("Zipped", "Send document by email Zipped packs the document into one zip file (named after the document) "
        "and attaches that, which keeps large documents small and their pictures together."),
       ("All documents", "Send all documents by email attaches every open document to one message; Send all "
        "documents by email Zipped packs them all into one zip file, Documents.zip. Two documents of the same name "
        "are attached as, for example, Report.docx and Report (1).docx."),
       ("From the Document Bar", "Choose documents on the Document Bar with Shift+click and Ctrl+click, then Send By "
        "Email... or Send By Email Zipped... on the bar's right-click menu sends just those."),
       ("When it cannot be sent", "Without the mail helper the program says so (it comes with the xdg-utils package "
        "of your system); save the document then and attach it in your mail program yourself. A copy that cannot be "
        "written is reported as an error launching the mail client.")],
      [], [300, 305, 320, 325, 1423, 1424],
      ["saving_documents.htm", "document_bar.htm", "_doc_formats.htm", "closing_documents.htm"])
topic("calculations.htm", "Calculations in the text",
      "Calculate (Alt+=) works out arithmetic written in the document, such as 12.50 + 3 x 4 or (200 - 15%) / 3. "
      "Select the expression and choose Calculate: the four operations, parentheses, percentages, powers and a few "
      "currency words are understood. Where the result goes follows the Edit option The \"Calculate\" tool: by "
      "default it is put onto the clipboard as plain text, ready to paste, and the document stays as it was; with "
      "the option set to replace the selection, the result is typed in place of the selection, as one step that "
      "Edit - Undo takes back. With several parts selected at once (see Multiple selection), each part is worked "
      "out and their sum is the result. Without a selection the command asks whether to detect the expression around the caret; when "
      "it finds one, it selects it and stops there, so that you can check it and choose Calculate again. When it "
      "finds none, it says so and asks you to select the expression yourself. An expression it cannot read is "
      "reported with the place of the error, and the document stays as it was.",
      [], ["Alt+=: Calculate"], [4120], ["multiple_selection.htm", "undo_redo.htm", "_edit_settings.htm"])
topic("saved_searches.htm", "Saved searches",
      "A search you run often can be kept under a name and set up again with one click: its Find what and Replace "
      "with texts, the formats it looks for and replaces with, and its options Whole words, Exact match and Use "
      "wildcards. The saved searches are kept with your settings between runs, and they are the steps of a batch "
      "find and replace. They live in the options menu of the Find/Replace panel of the Control Board: the button "
      "with three bars at the top right of the panel (its hint reads Search options), submenu Saved Searches, which "
      "lists them by name in alphabetical order.",
      [("Saving a search", "Fill in the panel (or the Find/Replace dialog) as you want the search, then choose Save "
        "Current Search.... The Save Search As... dialog proposes the Find what text as the name; type another if "
        "you like and press OK. The replacement text and format are saved only while the panel shows its Replace "
        "part. A name may not be blank; when a saved search has the name already, the program asks whether to "
        "replace it, and when the same search is saved already under another name, it asks whether to save it "
        "again."),
       ("Using a saved search", "Choose its name in the submenu: its texts, formats and options fill the "
        "Find/Replace panel and dialog, in place of what they held. Nothing is searched yet: press Find Next, "
        "Replace or Replace All as for any search. The search direction is not part of a saved search."),
       ("Changing them", "Edit Saved Searches... opens the Edit Saved Searches dialog, to read what each one does, "
        "rename it and delete it.")],
      [], [3678, 3679, 3640, 3641, 3682],
      ["find_replace.htm", "control_board_findreplace.htm", "batch_find_replace.htm"])
dialog("saved_searches.htm", "dlg", "Edit Saved Searches", [3679],
       "Lists your saved searches, to look at, rename and delete them. The changes take effect when you press OK. "
       "The same dialog, called Choose Saved Search and without its Rename... and Delete buttons, opens from the "
       "Add... button of the Edit Batch Find & Replace dialog, to choose the search to add.",
       [("Saved searches", "The saved searches, in alphabetical order. Choose one to see its description; in the "
         "Choose Saved Search dialog a double click chooses it."),
        ("Rename...", "Gives the chosen search another name, in the Rename Search dialog. A name may not be blank, "
         "hold a vertical bar (|), or be the name of another saved search (capitals and small letters count as the "
         "same)."),
        ("Delete", "Deletes the chosen search at once; Cancel still brings it back."),
        ("Description", "What the chosen search does: the text it finds and replaces with, the formats, and its "
         "options (whole words, exact match, use wildcards)."),
        ("OK, Cancel", "OK keeps the list as it is now; Cancel puts back every search renamed or deleted since the "
         "dialog opened.")])
topic("batch_find_replace.htm", "Batch find and replace",
      "A batch find and replace is a named list of saved searches, in order, that runs as one command: each search of "
      "it replaces all its instances in turn, without asking, so that a whole set of clean-ups (double spaces, "
      "quotes, the spelling of a name ...) is made at once. Make the saved searches first (see Saved searches), then "
      "put them together in the Edit Batch Find & Replace dialog. The batches are kept with your settings between "
      "runs. They live in the options menu of the Find/Replace panel of the Control Board (the button with three "
      "bars at the panel's top right), submenu Batch Find & Replace, which lists them by name.",
      [("Running a batch", "Choose the batch's name in the submenu. It runs in every document the box at the top "
        "of the panel names: Search current document, Search selected documents or Search all documents. In each "
        "document every search runs from the start of the document to its end, as Replace All; the direction set in "
        "the panel does not count. A message then tells how many instances were replaced in all. The Find/Replace "
        "panel gets back the texts and options it held before."),
       ("Undo", "In each document the whole batch is one step: Edit - Undo (Ctrl+Z) in that document takes back "
        "every replacement the batch made there."),
       ("A missing search", "When a batch names a saved search that has since been deleted or renamed, the batch "
        "does not run: the program names the missing search and opens the Edit Batch Find & Replace dialog on it.")],
      [], [3682, 3678, 3679],
      ["saved_searches.htm", "find_replace.htm", "control_board_findreplace.htm", "undo_redo.htm"])
dialog("batch_find_replace.htm", "dlg", "Edit Batch Find & Replace", [3682],
       "Makes, changes and deletes batches: the upper list holds the batches, the lower one the saved searches of "
       "the batch chosen above, in the order they run.",
       [("Batch Find & Replace", "The batches, by name in alphabetical order; choose one to see its searches below."),
        ("New...", "Makes a new, empty batch; the New Batch Find & Replace dialog asks for its name, which may not "
         "be blank, hold a vertical bar (|), or be the name of another batch."),
        ("Rename...", "Gives the chosen batch another name."),
        ("Duplicate As...", "Makes a copy of the chosen batch, with its searches, under a new name."),
        ("Delete", "The button beside the upper list deletes the chosen batch; the one beside the lower list takes "
         "the chosen search out of the batch (the saved search itself stays)."),
        ("Included saved searches", "The saved searches of the chosen batch, in the order they run. Resting the "
         "mouse on the list shows what the chosen search does."),
        ("Add...", "Adds a saved search at the end of the batch, chosen in the Choose Saved Search dialog. When "
         "there are no saved searches yet, the program says to save searches first."),
        ("Move Up, Move Down", "Move the chosen search one place earlier or later in the batch."),
        ("OK, Cancel", "OK keeps the batches; it refuses a batch without searches, or one that names a saved search "
         "that no longer exists, and shows it. Cancel forgets every change made in the dialog.")],
       heading="The Edit Batch Find & Replace dialog")
topic("factory_settings.htm", "Factory settings",
      "The program keeps your settings between runs in its settings file: the options of the Options dialog, the "
      "toolbars and the status bar, the hot keys, the sound choices, the recent documents and folders, and what "
      "the dialogs remember. When the program misbehaves, a setting may be the cause. Factory Settings..., on the "
      "drop-down of the toolbar's Settings button, opens the Factory Settings dialog: there you first try the "
      "program as it was installed, without touching your settings, and then, if that helps, go back to the factory "
      "settings for good.",
      [("Trying first", "The test copy is a second window of the program that starts with the factory settings "
        "and writes no settings when it closes, so whatever you change in it is forgotten. Open a document in it "
        "and do what misbehaved. Only one test copy runs at a time: while one runs, the button starts no other."),
       ("Switching for good", "The program closes (asking, as always, about documents with unsaved changes) and "
        "starts again with the factory settings, which then replace yours in the settings file. Other running copies "
        "of the program must be closed first; the program asks you to close them. Your documents, and the files you "
        "keep in the program's user folder such as templates and clips, stay as they are.")],
      [], [647, 640], ["_general_settings.htm", "customize_hotkeys.htm", "toolbars.htm", "sounds.htm", "support.htm"])
topic("highlight_sel_instances.htm", "Highlighting instances of the selected text",
      "When you select a word or a phrase, the program tints its other instances in the document window, so that "
      "you see at a glance where else the text is used, and the status bar counts them: a panel in its row "
      "reads, for example, \"The document contains 7 instances of the selected text.\" While a long document is "
      "still being counted, a moving marker follows the number. The instances are found whether they are written "
      "in capitals or small letters, unless Exact Match is on.",
      [("Which selections", "The selection must be one piece of text within one paragraph that begins and ends at "
        "the edges of words, holds at least one letter or digit and is at most 255 characters long: a word, several "
        "words, a name. A selection that starts or ends inside a word, crosses a paragraph end, is made of several "
        "pieces, or holds only spaces or punctuation lights up nothing."),
       ("Where they are looked for", "In the text of the document and its notes; headers and footers are left "
        "out."),
       ("When they show", "The tint comes a moment after the selection stops changing, so that it does not follow "
        "every step of a drag or of Shift with the arrow keys. Any change of the selection or of the text takes it "
        "away, and it comes back for the new selection after the pause. The Select commands (the word, the line, "
        "the sentence ...) light up the instances too. While Spotlight is on, the instances show when Spotlight "
        "has settled on the new place. Print preview does not show them."),
       ("Exact Match", "With the switch Exact Match on, only the instances written in the same capitals and small "
        "letters as the selection light up and are counted. Switching it either way starts the search again."),
       ("Selecting the instances with Enter", "With the switch The Enter Key Selects Highlighted Instances on, "
        "Enter pressed while the instances are lit selects them all at once, as one multiple selection, and types "
        "no paragraph end; you can then format them, or type over them, together. While nothing is lit, Enter "
        "works as ever."),
       ("The count's links", "Once counted, the number is a link: click it to select all the instances at once, "
        "as Enter does with the switch below; while the pointer rests on it, the document shows them all selected "
        "for a moment, unless Mouse Hover Previews is off. [...] opens the switches of this page (Highlight "
        "Instances of Selected Text, Exact Match, The Enter Key Selects Highlighted Instances and Mouse Hover "
        "Previews); [?] opens this page; [X] ends the count and takes the tint away until the selection changes."),
       ("Switching it off and on", "The command Highlight Instances of Selected Text switches the highlighting "
        "and the count off, and says where to switch them on again: the check box Highlight instances of "
        "selected text on the Edit page of the Options dialog (Tools - Options...). Besides the menu of the "
        "count's [...] link, you can put it on a toolbar with Customize Toolbars, or give it a hot key in the Hot "
        "Keys dialog.")],
      [], [5800, 5801, 5802, 5803, 640], ["_edit_settings.htm", "selecting_text.htm", "multiple_selection.htm", "find_replace.htm",
                        "statusbar.htm", "spotlight.htm"])
topic("ruler.htm", "The rulers",
      "The horizontal ruler above the document shows, for the caret's paragraph, the page's left and right margins, "
      "the paragraph's indents and its tab stops, on a scale in the measurement unit of the options; the vertical "
      "ruler at the left shows the page's top and bottom margins (in Print Layout view). View - Horizontal ruler and "
      "Vertical ruler show or hide them.",
      [("Indent markers", "Drag the indent markers to change the first-line, left and right indents of "
        "the selected paragraphs; the value shows in a hint while you drag, and letting go is one step for Undo."),
       ("Tab stops", "Click the ruler's text band to add a tab stop of the kind chosen in the ruler's tab "
        "selector; drag a stop to move it, or off the ruler to take it away."),
       ("Margins", "In Print Layout view, drag the boundary between a margin and the text band to change the margin "
        "of the section; on the vertical ruler, the top and bottom margins.")],
      [], [6060, 6065, 9280], ["_tabs.htm", "_par_format.htm", "page_settings.htm", "_general_settings.htm"])
topic("nav_tool.htm", "The navigation tool",
      "Browses the document by the kind of object you choose: Find (the next instance of the last search), graphic, "
      "heading, section, page, field, hyperlink, bookmark, footnote, endnote, repetition and overlong sentence (as "
      "the Overused Words window finds them) or table. Choose the kind with Select browse object; then the previous "
      "and next commands move the caret to the object before or after it. With Navigation tool in the vertical "
      "scrollbar of document window checked (the View page of the Options dialog), the tool's buttons stand at the "
      "foot of the vertical scroll bar.",
      [], ["Ctrl+Page Up and Ctrl+Page Down go to the previous and next object of the chosen kind"],
      [4227, 4230, 4231, 4232, 4233, 4234, 4235, 4236, 4237, 4238, 4239, 4240, 4241, 4242],
      ["fast_navigation.htm", "_go_to.htm", "_view_settings.htm", "overused_words.htm"])
topic("styles.htm", "Styles",
      "A style is a named set of paragraph and character format: Normal, Heading 1 to Heading 9 and the styles you "
      "make. Give paragraphs a style from the style box of the toolbar, the Style dialog or the Control Board's Styles "
      "panel; change the style, and every paragraph of it changes with it. A style is based on another and takes from "
      "it what it does not set itself, so that changing Normal changes the styles based on it. The Heading styles "
      "give the document its outline, which the Headings panel, the table of contents and the navigation tool use. "
      "Update style gives a style the format of the selected paragraph; a style can have a hot key, and can be "
      "linked to a list format so that its paragraphs are numbered. Styles can be taken from another document with "
      "Import styles.",
      [], ["Ctrl+Shift+S opens the style box of the toolbar"],
      [9300, 9310, 9060, 9600, 9601, 9610, 9625],
      ["_edit_style_list.htm", "_edit_style.htm", "control_board_styles.htm", "control_board_headings.htm", "toc.htm"])
dialog("styles.htm", "import", "Import Styles", [9625],
       "Brings styles of a template or of another document into the active document. It opens from Import styles "
       "(on the Styles panel of the Control Board) and from the Import... button of the Style dialog; the styles it "
       "brings replace styles "
       "of the same name, and the lists their paragraphs are numbered with come along.",
       [("Documents & templates to import from", "The templates of the Templates folder, the other open documents "
         "that have a file, and the Scrapo Bank. Choose one to see its styles."),
        ("Styles to import", "The styles of the chosen document, each with a check box: tick the ones to bring."),
        ("Select all", "Ticks every style of the list, or clears them all."),
        ("OK, Cancel", "OK brings the ticked styles (from Import styles, as one step that Edit - Undo takes back; "
         "from the Style dialog, into its list, kept when that dialog closes with OK); without a ticked style it "
         "asks you to choose some. Cancel brings nothing.")])
topic("page_settings.htm", "Page settings",
      "Each section of a document has its own page: the paper size and orientation, the margins, the distances of the "
      "header and footer, the layout of first, odd and even pages, line numbers and the vertical alignment of the "
      "text. File - Page Settings sets them for the section of the caret, the selected sections or the whole "
      "document; Change page orientation turns the pages between portrait and landscape at once. In Print Layout "
      "view the margins show as borders (View - Page margin borders) and on the rulers. A document "
      "prints on the paper its pages ask for; the Print dialog can print them on another paper, made to fit.",
      [], [], [260, 265, 6020, 15600, 15643],
      ["_page_settings.htm", "headers.htm", "columns.htm", "line_numbers.htm", "_print.htm", "control_board_sections.htm"])
topic("headers.htm", "Headers and footers",
      "Text repeated at the top (header) or bottom (footer) of every page of a section: a title, the author, page "
      "numbers, the date. In Print Layout view, double-click the band above a page's top margin or below its bottom "
      "margin to edit that page's header or footer; the body text is then dimmed (as the View page of the Options "
      "dialog says) and the keys and the mouse work in the header or footer. View - Header & Footer does the same "
      "from the caret's page; the commands below switch between header and footer, go to the previous or next one, "
      "and hide the document text while you work. A double click on the body "
      "text, or Close header/footer, goes back to where the caret stood before. Each section has six: the header and "
      "footer of its first page, of odd pages and of even pages, as its page settings choose; Same as previous makes "
      "a section use the headers and footers of the section before it. Page numbers and the number of pages are "
      "fields that each page fills in.",
      [], [], [7200, 7350, 7340, 7400, 7401, 7300, 7410, 3570, 3571, 15750],
      ["_page_numbering.htm", "page_settings.htm", "fields.htm", "control_board_sections.htm"])
topic("opening_documents.htm", "Opening documents",
      "File - Open shows the desktop's file dialog with a preview of the chosen document beside the list: its "
      "readable text, its first page or its properties, as you choose; the dialog keeps the folders you used last and "
      "can open a document read-only. The program opens its own documents, RTF, Word documents (DOC and DOCX), "
      "plain text, web pages and eBooks among others; a plain-text file asks for its encoding when the Load/Save page "
      "of the Options dialog says so. Documents also open from the File menu's list of recent documents, from "
      "Favorites, by dragging files from the file manager onto the window, and from the command line. A document "
      "already open is brought to the front rather than opened twice.",
      [], ["Ctrl+O opens File - Open"], [120, 1245, 1260, 1312],
      ["_loadsave_settings.htm", "favorites.htm", "_doc_formats.htm", "closing_documents.htm", "doc_projects.htm"])
topic("closing_documents.htm", "Closing documents",
      "File - Close closes the active document; Close All closes every open document. A document with unsaved "
      "changes asks first whether to save them: Yes saves (asking for a name when it has none), No closes without "
      "saving, Cancel keeps it open. Close All closes nothing when you cancel any of its questions. Close and "
      "Delete closes the document and moves its file to the trash, after asking. A document's safe copy is deleted "
      "when it closes. With Reload open documents at startup checked (the Load/Save page of the Options dialog), the "
      "documents open when the program closes open again at its next start.",
      [], ["Ctrl+W closes the active document"], [140, 160, 170, 360],
      ["saving_documents.htm", "safeguard.htm", "_loadsave_settings.htm", "document_bar.htm"])
topic("preview.htm", "Print preview",
      "Print preview shows the document's pages as they will come out of the printer, so that you can check the "
      "page breaks, the margins, the headers and footers and the notes before you print. File - Print Preview "
      "(Ctrl+F2) switches the document's own window to the preview; the command stays ticked on the menu while the "
      "preview is on, and choosing it again, Close Print Preview or Esc switches the window back. Each document "
      "window has its own preview: the other open documents stay as they are. A header or footer being edited is "
      "left first, since the preview shows whole pages.",
      [("What the preview shows", "The pages as in Print Layout view, whatever view the window was in, zoomed so "
        "that a whole page fits the window, in the colours they print in (the colour mode of the window is not "
        "applied). The working aids of the editing view are left out: the shading of the margins, the table "
        "gridlines, the frames of selected pictures, the tint of the instances of the selected text and of locked "
        "fragments, and the dimming of headers and footers; the Control Board is hidden and Spotlight is not shown."),
       ("Moving through the pages", "The scroll bars, the mouse wheel and the keys move through the pages as in "
        "the document; a zoom chosen in the preview lasts until the preview closes."),
       ("Commands not available in the preview", "The commands that only make sense in the editing view are "
        "disabled while the preview is on, and their hints say so: the view modes, Hide/Show white space, Page "
        "margin borders, Special Symbols, Gridlines, Spotlight, the Control Board and Show next misspelling. "
        "Automatic spellchecking waits until the preview closes."),
       ("Leaving the preview", "The window goes back to the view mode, zoom and scroll position it had before. Esc "
        "leaves Full Screen first when both are on."),
       ("Printing", "File - Print... (Ctrl+P) opens the Print dialog, from the preview as from the document.")],
      ["Ctrl+F2: Print Preview (on and off)", "Esc: leaves the preview", "Ctrl+P: Print..."],
      [290, 291, 280, 260], ["printing_documents.htm", "_print.htm", "view_modes.htm", "zooming.htm",
                             "page_settings.htm", "headers.htm"])
topic("view_modes.htm", "View modes",
      "How the document window shows the document. Print Layout View shows the pages as they print, with their "
      "margins, headers, footers, notes and the space between pages (Hide/Show white space leaves out the margins "
      "and the space between pages, to fit more text). Draft View shows the text as one long run with its formats, "
      "without page edges, lines wrapped to the page's width; Draft View (wrap to window) wraps the lines to the "
      "window instead. Full Screen gives the document the whole screen, hiding the parts of the window the View page "
      "of the Options dialog names. Each document keeps its view mode; new and opened documents start in the default "
      "view mode set on the View page of the Options dialog.",
      [], ["F9 switches Full Screen on and off"],
      [8101, 8100, 8102, 8110, 7000, 290], ["_view_settings.htm", "zooming.htm", "split_view.htm", "spotlight.htm",
                                            "preview.htm"])
topic("format_brush.htm", "The Format Brush",
      "Copies the format of one piece of text onto others with the mouse. Select text formatted as you want (or put "
      "the caret in it) and switch the Format Brush on (Format - Format Brush, or its toolbar button): the brush takes "
      "the text's font format, and its paragraph format when the selection crosses or takes in a paragraph's end. The mouse "
      "pointer becomes a brush; click a word or drag over text to give it the format, as often as you like, each "
      "time as one step that Edit - Undo takes back. While the brush is on, the font commands (bold, a font, a size, "
      "a colour ...) change what the brush carries instead of the document, and the command hints say so. Choose "
      "Format Brush again, or another mouse mode, to switch it off. Items of the Format Palette can be loaded into the "
      "brush too. Format - Copy font format and Paste font format (and the same for the paragraph format) do the same "
      "work through the keyboard.",
      [], ["Ctrl+Shift+C copies the font format, Ctrl+Shift+V pastes it",
           "Shift+Alt+C copies the paragraph format, Shift+Alt+V pastes it"],
      [702, 12020, 12040, 9020, 9040, 15830], ["control_board_formatpal.htm", "formatting_font.htm",
                                               "formatting_paragraphs.htm"])
topic("scrapo_bank.htm", "The Scrapo Bank",
      "A second clipboard that collects: each piece you append to it goes after the ones before, and Paste from "
      "Scrapo Bank inserts everything it holds at once, at the caret or into every range of a multiple selection. "
      "Append to Scrapo Bank adds the selection; Cut to Scrapo Bank adds it and deletes it from the document; Empty "
      "Scrapo Bank clears it. With Scrapo Bank collects clipboard data switched on, everything copied to the "
      "clipboard, in this program or another, is appended to it as well (as plain text, if you choose so). The bank "
      "is a document of its own, kept in your user folder between runs; the Scrapo Bank command shows it, to read or "
      "edit what it holds.",
      [], ["Ctrl+F8 appends the selection", "Shift+Alt+F8 cuts the selection to the bank",
           "Ctrl+Alt+F8 empties the bank", "Shift+F8 pastes from the bank", "F8 shows the bank"],
      [6400, 3440, 3445, 3460, 3480, 3485, 3486], ["clipboard.htm", "multiple_selection.htm"])
topic("document_bar.htm", "The Document Bar",
      "A bar with a button for every open document, in the order of the open documents: click a button to bring its "
      "document to the front. The name of a document with unsaved changes is red. View - Document Bar shows or hides "
      "the bar; the Document Bar commands place it embedded in the toolbars (one row of wide buttons, with the documents "
      "that do not fit on a second bar that ends in More... when even that is full) or at the top, bottom, left or "
      "right of the documents, and sets whether the names show their file extensions, whether the buttons are sorted, "
      "drawn upright or centred, and their maximum width. When the buttons do not fit, two arrow buttons scroll them. "
      "Shift- and Ctrl-clicks choose several documents for the commands that act on the chosen documents (save as "
      "Zip, send by email, combine into one document, word count, close). Text dragged from elsewhere and held over "
      "a button for a moment brings that document to the front, so that you can drop the text into it.",
      [], ["Shift+click and Ctrl+click choose several documents"],
      [6100, 6120, 6121, 6122, 6123, 6124, 6131, 6132, 6133, 6134, 6135, 1420, 1421, 1422, 1423, 1425, 1426, 1427],
      ["_view_settings.htm", "_loadsave_settings.htm", "closing_documents.htm", "doc_projects.htm"])
topic("split_view.htm", "Split view",
      "Shows two parts of one document at once, in two panes of its window, one above the other or side by side. "
      "View - Split splits the window; so does dragging the small box at the top of the vertical scroll bar down "
      "into the text. Only one pane is live (it has the caret and takes your typing); the other shows the document "
      "at its own place, and a click or the mouse wheel over it makes it the live one. Drag the bar between the "
      "panes to share the space anew (each pane keeps at least a fifth), or double-click it to close the split. Each "
      "pane keeps its own zoom. Split settings set the direction, whether the inactive pane is dimmed, and whether "
      "a link followed in one pane opens in the other.",
      [], [],
      [8125, 8126, 8127, 8128, 8129, 8130, 8131, 8132, 8133], ["sidebyside.htm", "view_modes.htm", "wheel_mouse.htm"])
topic("safeguard.htm", "Safeguarding against failures",
      "Safeguard protects your work against a crash of the program or of the computer, a killed process or a lost "
      "desktop session. While you work, the program writes a safe copy of each document that changed since its "
      "last safe copy, every few minutes, as the Load/Save page of the Options dialog says: Safeguard every ... "
      "minutes, from 1 to 120; unchecking it stops the safe copies. The copies are written by a second copy of the "
      "program in the background, so that typing goes on while they are written, and a safe copy is put in place "
      "only when it is complete. A document's safe copy is deleted when the document is closed, so safe copies are "
      "no backups.",
      [("After a failure", "The next start finds the safe copies left behind and, before it opens anything else, "
        "asks whether to restore them. Yes opens each document as its last safe copy held it, marked modified, "
        "under its own file name; a document never saved, or whose file is gone since, comes back untitled, so "
        "that Save asks where it goes. No deletes the safe copies, so the question comes once. Safe copies "
        "that another running copy of the program holds are left alone."),
       ("When the program meets an error", "Before anything else, it writes safe copies of every modified "
        "document, so that the next start can offer them."),
       ("Backup files", "Keeping the previous version of a document when you save it is another matter, set in "
        "the Backup Files dialog (the Backup Options... command); with it, timed backups can also be written at "
        "intervals.")],
      [], [123], ["_loadsave_settings.htm", "backup_files.htm", "saving_documents.htm", "sounds.htm"])
topic("hotkeys_edit.htm", "Editing keys",
      "The keys that type, delete, copy and undo, as the program ships them. Two-stroke keys are pressed one after "
      "the other: Ctrl+K, Y means Ctrl+K, then Y. Any of them can be changed in Tools - Hot Keys; the Hot keys page "
      "lists the keys as they are set now, your changes included.",
      [], ["Enter ends the paragraph; Shift+Enter breaks the line; Ctrl+Enter breaks the page; Ctrl+Shift+Enter "
           "breaks the column",
           "Tab inserts a tab (in a list item at its start it changes the level, as the Edit options say)",
           "Ctrl+Shift+Space inserts a nonbreaking space; Ctrl+Shift+- a nonbreaking hyphen; Shift+Alt+- an optional "
           "hyphen; Ctrl+- a short dash; Ctrl+Alt+- a long dash",
           "Insert switches between inserting and overwriting",
           "Backspace and Delete delete the character before and after the caret, or the selection; Ctrl+Backspace "
           "and Ctrl+Delete the word before and after it",
           "Ctrl+K, Y deletes the line; Ctrl+K, Backspace deletes to the line's start; Ctrl+K, Delete to its end",
           "Ctrl+C or Ctrl+Insert copies; Ctrl+X or Shift+Delete cuts; Ctrl+V or Shift+Insert pastes",
           "Ctrl+K, C duplicates the selection",
           "Ctrl+Z or Alt+Backspace undoes; Ctrl+Y or Ctrl+Shift+Z redoes",
           "Ctrl+Shift+U joins paragraphs; Ctrl+Shift+K, U splits them",
           "Shift+Alt+Up and Shift+Alt+Down move the paragraphs up and down",
           "Shift+F3 makes the selection upper case, Ctrl+F3 lower case, Ctrl+Shift+F3 inverts the capitals",
           "Ctrl+F finds; Ctrl+H replaces; F3 finds the next instance",
           "Ctrl+B, Ctrl+I and Ctrl+U: bold, italic and underline; Ctrl+Space resets the font format; Ctrl+Q resets "
           "the paragraph format",
           "Ctrl+L, Ctrl+E, Ctrl+R and Ctrl+J: left, centered, right and justified paragraphs; Ctrl+1, Ctrl+5 and "
           "Ctrl+2: single, 1.5 and double line spacing"],
      [3000, 3001, 3002, 3200, 3220, 3240, 3260, 3280, 3340, 3360, 3420, 3840, 3860, 642],
      ["hotkeys.htm", "hotkeys_cursor.htm", "customize_hotkeys.htm", "deleting_text.htm", "clipboard.htm"])
topic("hotkeys_cursor.htm", "Cursor keys",
      "The keys that move the caret and select. With Shift held, each movement selects the text it passes over.",
      [], ["Left, Right: a character; Ctrl+Left, Ctrl+Right: a word",
           "Up, Down: a line; Ctrl+Up, Ctrl+Down: a paragraph",
           "Home, End: the start and end of the line; Ctrl+Home, Ctrl+End: of the document",
           "Page Up, Page Down: a window's height",
           "Ctrl+A selects all; Ctrl+K, A inverts the selection",
           "Ctrl+K, T selects the word; Ctrl+K, L the line; Ctrl+K, E the sentence; Ctrl+K, P the paragraph; "
           "Ctrl+K, G the page; Ctrl+K, I the section",
           "F5 goes back through the places you edited last",
           "Ctrl+G opens Go To",
           "Ctrl+Num / and Ctrl+Num * go to the previous and next bookmark",
           "Alt+Left and Alt+Right go back and forward through the hyperlinks you followed",
           "Ctrl with a digit goes to the place of fast navigation marked under it"],
      [3740, 3745, 3760, 3780, 3785, 3800, 3805, 3810, 3820, 4500],
      ["hotkeys.htm", "hotkeys_edit.htm", "selecting_text.htm", "fast_navigation.htm", "_go_to.htm"])
topic("selecting_text.htm", "Selecting text",
      "The selection is the text the next command acts on: formatting, deleting, copying. Drag the mouse over text "
      "to select it; a double click selects a word. Shift with a click selects from "
      "the caret to the place clicked, and Shift with the cursor keys selects as the caret moves. A selection can also hold "
      "several separate pieces (multiple selection). Edit - Select has commands that select the word, "
      "sentence, line, paragraph, page or section of the caret, or invert the selection. Select whole words "
      "automatically (the Edit page of the Options dialog) makes a dragged selection take whole words.",
      [], ["Shift with the cursor keys selects", "Ctrl+A selects all", "Ctrl+K, T / L / E / P / G / I: the word, line, "
           "sentence, paragraph, page or section"],
      [3740, 3745, 3760, 3780, 3785, 3800, 3805, 3810],
      ["multiple_selection.htm", "hotkeys_cursor.htm", "control_board_selection.htm", "_edit_settings.htm"])
topic("deleting_text.htm", "Deleting text",
      "Backspace deletes the character before the caret and Delete the one after it; with text selected, either "
      "key deletes the selection instead, every piece of a multiple selection at once. Edit - Delete, and Delete on "
      "the right-click menu of the text, do the same as the Delete key. Ctrl with the two keys deletes a word, and "
      "the Ctrl+K keys delete a line or part of it. Every deletion is one step that Edit - Undo (Ctrl+Z) takes "
      "back, with the caret and the selection as they were; Cut (Ctrl+X) deletes the selection too, but keeps it on "
      "the clipboard to paste elsewhere. Each deletion plays the Delete sound of the sound scheme.",
      [("Paragraph ends", "Delete at the end of a paragraph joins the next paragraph to it; Backspace at the start "
        "of a paragraph joins it to the one before. The last paragraph mark of the document, of a note, or of a "
        "header or footer stays. Deleting everything that stands between two tables makes them one table."),
       ("Words", "Ctrl+Backspace deletes from the caret back to the start of the word (or of the word before, when "
        "the caret is at a word's start); Ctrl+Delete deletes forward to the start of the next word, so that the "
        "space after the word goes with it. With text selected, both start at the selection's start. In a table, a "
        "word deletion stops at the edge of the cell: it never takes a cell's end with it."),
       ("Lines", "Delete current line (Ctrl+K, Y) deletes the line of the caret as the window shows it, wrapped "
        "where the page wraps it; Delete to beginning of line (Ctrl+K, Backspace) deletes from the line's start to "
        "the caret, and Delete to end of line (Ctrl+K, Delete) from the caret to the line's end, leaving the "
        "paragraph mark and a line break that ends the line. A line that holds the last paragraph mark of a note "
        "is not deleted: the program says that a note goes away when you delete its reference mark in the text."),
       ("Typing over a selection", "What you type replaces the selected text, as one step. In overwrite mode (the "
        "Insert key, or Ovr on the status bar) each typed character replaces the character after the caret."),
       ("Group undo", "With Group undo checked on the Edit page of the Options dialog, Undo takes back the "
        "characters deleted one by one with Backspace or Delete a word at a time, rather than one at a time.")],
      ["Backspace or Shift+Backspace: the character before the caret, or the selection",
       "Delete: the character after the caret, or the selection",
       "Ctrl+Backspace, Ctrl+Delete: the word before or after the caret",
       "Ctrl+K, Y: the line; Ctrl+K, Backspace: to the line's start; Ctrl+K, Delete: to its end",
       "Ctrl+X or Shift+Delete: cut the selection to the clipboard", "Ctrl+Z: undo the deletion"],
      [3200, 3220, 3240, 3260, 3280, 3300, 3320, 3420, 3840],
      ["hotkeys_edit.htm", "undo_redo.htm", "clipboard.htm", "selecting_text.htm", "multiple_selection.htm",
       "scrapo_bank.htm", "_edit_settings.htm"])
topic("undo_redo.htm", "Undo and Redo",
      "Every change to a document is a step in its history: typing, deleting, formatting, inserting, pasting, "
      "dragging, and the OK of every dialog that changes the document. Edit - Undo (Ctrl+Z) takes back the last "
      "step and puts the selection and the caret back where they were before it; Edit - Redo (Ctrl+Y) does again "
      "what Undo took back. Undo as often as you like, back to the start of the history; Redo goes forward again "
      "until you make a new change, which drops the steps that were undone and not redone. Undo all and Redo all "
      "go through every step at once. Undo and Undo all are disabled when there is nothing to undo, Redo and Redo "
      "all when there is nothing to redo; each document has its own history, and closing the document ends it.",
      [("Group undo (the Edit page of the Options dialog)", "While it is checked, Undo takes back typing a word at "
        "a time (the word with the space before it) rather than one character at a time; deleting with Backspace "
        "or Delete goes back the same way."),
       ("Undo after save (the same page)", "While it is checked, the history survives saving, so changes made "
        "before the save can still be undone; unchecked, saving the document starts a new history."),
       ("The modified mark", "Undoing back to the state last saved makes the document unmodified again, and "
        "Redo past it modified once more; closing the document then asks to save only if it differs from its "
        "file."),
       ("Long steps", "A step that changed much of the document shows its progress while "
        "it is undone or redone, and is taken back as one step."),
       ("The view", "After Undo or Redo the window stays where it is, unless the step was one that moved the view "
        "to the caret, such as typing; then the caret is brought into view again.")],
      ["Ctrl+Z or Alt+Backspace undoes", "Ctrl+Y or Ctrl+Shift+Z redoes"],
      [3840, 3860, 3880, 3900],
      ["_edit_settings.htm", "hotkeys_edit.htm", "deleting_text.htm", "clipboard.htm", "saving_documents.htm"])
topic("clipboard.htm", "The clipboard",
      "Cut and Copy put the selection on the desktop's clipboard, Paste inserts what the clipboard holds at the "
      "caret or in place of the selection; this works between documents and between programs, with text, formatted "
      "text and pictures. Paste Special chooses the form to paste, such as plain text. In a table, the paste commands "
      "can add the clipboard's cells as new rows or columns, or fill the cells. Copy all formatting and Paste all "
      "formatting carry only the font and paragraph format from one text to another. With Clipboard History "
      "checked on the Edit page of the Options dialog, the program keeps a history of what was copied (content marked as "
      "secret, such as passwords, excepted). The Scrapo Bank "
      "is a second clipboard of the program's own that collects pieces one after another.",
      [], ["Ctrl+C or Ctrl+Insert copies", "Ctrl+X or Shift+Delete cuts", "Ctrl+V or Shift+Insert pastes",
           "Ctrl+Alt+Insert pastes in the format of the surrounding text"],
      [3420, 3340, 3360, 3380, 3381, 3382, 3383, 3384, 3400, 3510, 3511],
      ["scrapo_bank.htm", "drag_and_drop.htm", "_edit_settings.htm", "hotkeys_edit.htm"])
BOARD_PANEL_NOTE = ("The panel's buttons stand on the bar below its tabs; the same commands are on the panel's "
                    "right-click menu. F1 while the panel is current opens this page.")
topic("control_board.htm", "The Control Board",
      "A board of panels beside the document: Headings, Bookmarks, Index, Sections, Styles, Lists, Reveal Formatting, "
      "Selection, Find/Replace, Format Palette and Clip Library. View - Control Board shows or hides it. It stands at "
      "the left or the right of the documents, or as two boards, one on each side, each with panels of its own. Each "
      "board shows a title with its menu, help and close buttons, a row of tabs (one for each panel it holds), the "
      "current panel and the panel's command bar. Drag the board's inner edge to make it wider or narrower. The "
      "panels always show the active document.",
      [("The tabs", "Click a tab to make its panel current; the panel keeps its place and choices while another is "
        "shown."),
       ("The board's menu", "The settings button of the title: Position (Left, Right, Left & Right), Panels (which "
        "panels the board holds; a panel is on one board only) and Mouse Hover Previews (whether resting the pointer "
        "on an item of a panel shows that place in the document)."),
       ("Help", "Opens the page of the current panel."),
       ("Close", "Hides the board; View - Control Board shows it again.")],
      [], [6500, 6505, 6506, 6507, 6510],
      ["control_board_headings.htm", "control_board_bookmarks.htm", "control_board_index.htm",
       "control_board_sections.htm", "control_board_styles.htm", "control_board_lists.htm", "control_board_reveal.htm",
       "control_board_selection.htm", "control_board_findreplace.htm", "control_board_formatpal.htm",
       "control_board_cliplib.htm"])
topic("control_board_headings.htm", "Control Board: Headings",
      "The map of the active document: its headings, each indented by its level, with a box before a heading whose "
      "branch can be collapsed or expanded. A click on a heading goes there. Drag headings up or down to move them "
      "with the text below them, or sideways to change their levels; each move is one step that Edit - Undo takes "
      "back. With Mouse Hover Previews on, resting the pointer on a heading shows its place in the document; a "
      "heading cut off by the panel's width shows whole over its row. " + BOARD_PANEL_NOTE,
      [("Promote, Demote", "Raise or lower the level of the chosen headings."),
       ("Delete heading(s)", "Deletes the chosen headings; the other command deletes them with their body text."),
       ("Convert heading(s) to body text", "Makes the chosen headings ordinary paragraphs."),
       ("Select heading(s)", "Selects the headings in the document, or the headings with their body text."),
       ("The right-click menu", "Expand All, Collapse All, Show Levels (1 only ... All: how deep the map goes) and "
        "Send Map to Clipboard, which copies the map as text.")],
      [], [6582, 6583, 6570, 6571, 6575, 6580, 6581, 6550, 6551, 6585],
      ["control_board.htm", "styles.htm", "toc.htm"])
topic("control_board_bookmarks.htm", "Control Board: Bookmarks",
      "The bookmarks of the active document, sorted by name or by their place in the document. Choose several with "
      "Shift and Ctrl. A double click goes to a bookmark; typed letters find a name; Delete removes the chosen "
      "bookmarks (the text stays). With Mouse Hover Previews on, the bookmark under the pointer shows in the "
      "document. " + BOARD_PANEL_NOTE,
      [("New bookmark", "Names the selection or the caret's place as a new bookmark."),
       ("Rename, Delete", "Rename the chosen bookmark, or delete the chosen bookmarks."),
       ("Sort by name, Sort by location", "The order of the list."),
       ("Hyperlink to the bookmark", "Makes the selected text of the document a link to the chosen bookmark.")],
      ["Delete removes the chosen bookmarks"],
      [4531, 4530, 4532, 4533, 4534, 4535, 4536], ["bookmarks.htm", "hyperlinks.htm", "control_board.htm"])
topic("control_board_index.htm", "Control Board: Index",
      "The index entries of the active document, each by its entry text, alphabetically or in the order of the "
      "document. Choose several at once with Shift and Ctrl; a double click goes to an entry, Delete removes the "
      "chosen ones, typed letters find an entry, and with Mouse Hover Previews on the entry under the pointer shows "
      "in the document. " + BOARD_PANEL_NOTE,
      [("New index entry", "Marks the selected text as an entry (the Mark Index Entry dialog)."),
       ("Edit index entry", "Changes the chosen entry's text and format."),
       ("Delete index entry", "Removes the chosen entries from the document."),
       ("Sort alphabetically, Sort by location", "The order of the list."),
       ("Index", "Inserts the index built from the entries, or modifies it.")],
      ["Delete removes the chosen entries"], [5300, 5305, 5310, 5315, 5316, 5320, 5295, 5330],
      ["indexes.htm", "_xe_new.htm", "_index.htm", "control_board.htm"])
topic("control_board_sections.htm", "Control Board: Sections",
      "The sections of the active document as rows Section 1, Section 2 ..., and below them the description of the "
      "highlighted section: its break type, page settings, columns, page numbering, line numbers, notes and its "
      "headers and footers. Each part of the description is a link that opens the dialog to change it. The panel "
      "remembers for each document the highlighted section and where it was scrolled; with Mouse Hover Previews on, "
      "the section under the pointer shows in the document. The description's right-click menu expands or collapses "
      "all its groups. " + BOARD_PANEL_NOTE,
      [("Insert section break", "Starts a new section at the caret."),
       ("Change section break type", "Continuous, Next Page, Even Page or Odd Page: where the section starts."),
       ("Merge with previous, Merge with next", "Joins the highlighted section to the one before or after it."),
       ("Delete section", "Deletes the highlighted section with its text."),
       ("Select section", "Selects the section's text in the document.")],
      [], [15670, 15640, 15662, 15663, 15664, 15661, 15643], ["page_settings.htm", "columns.htm", "headers.htm",
                                                            "control_board.htm"])
topic("control_board_styles.htm", "Control Board: Styles",
      "The paragraph styles of the active document, as a gallery where each style is drawn in its own format, or as "
      "a tree by the style each is based on. A click highlights a style for the panel's commands; a double click "
      "applies it to the selected paragraphs. With Mouse Hover Previews on, resting the pointer on a style shows the "
      "selected paragraphs in it; with pop-up descriptions on, its hint describes the style. In the tree, drag a style "
      "onto another to base it on that one. " + BOARD_PANEL_NOTE,
      [("New style, Modify style", "Open the Edit Style dialog for a new style or the highlighted one."),
       ("Update style", "Gives the highlighted style the format of the selection."),
       ("Delete style", "Deletes the highlighted style; its paragraphs take the style it was based on."),
       ("Apply style", "Applies the highlighted style to the selection."),
       ("Select paragraphs", "Selects every paragraph of the highlighted style."),
       ("Import styles", "Takes styles from another document.")],
      [], [9600, 9601, 9609, 9610, 9615, 9620, 9625], ["styles.htm", "_edit_style.htm", "control_board.htm"])
topic("control_board_lists.htm", "Control Board: Lists",
      "The lists of the active document, in the order of their first paragraphs and then those only styles name, "
      "each drawn as a preview with its indents, under a box that shows one kind of list or all. Each preview names "
      "the styles linked to its levels. A click highlights a list for the panel's commands; a double click selects "
      "its paragraphs. With Mouse Hover Previews on, resting the pointer on a list selects its paragraphs in the "
      "document until the pointer leaves. " + BOARD_PANEL_NOTE,
      [("Include the selection in the list", "Makes the selected paragraphs items of the highlighted list."),
       ("New list", "Opens the List dialog to give the selection a list format of its own."),
       ("Use the list template", "Formats the selection as a new list in the highlighted list's format."),
       ("Edit list format", "Opens the List dialog on the highlighted list."),
       ("Remove list format", "Makes the highlighted list's paragraphs ordinary paragraphs."),
       ("Select list", "Selects the highlighted list's paragraphs.")],
      [], [9331, 9332, 9333, 9334, 9335, 9330], ["lists.htm", "lists_2.htm", "control_board.htm"])
topic("control_board_reveal.htm", "Control Board: Reveal Formatting",
      "Reports what the text is formatted with: the font, the paragraph, the style, the list, the section and the "
      "language, for the caret's place, the selection or the whole document (the box at the top chooses). Each part "
      "of the report is a link: it selects the pieces of text so formatted, or opens the Font, Paragraph, Style or "
      "Language dialog on them, or removes the direct formatting, leaving the style's. " + BOARD_PANEL_NOTE,
      [("Find similar formatting", "Selects the text formatted as the selection: by its font format, its paragraph "
        "format, or both."),
       ("Compare formatting", "Compares the formatting of two pieces of text: choose the first, then the second, and "
        "the report lists how they differ.")],
      [], [17000, 17001, 17002, 17005], ["formatting_font.htm", "formatting_paragraphs.htm", "control_board.htm"])
topic("control_board_selection.htm", "Control Board: Selection",
      "A numbered list of the pieces of the active document's selection (or of its locked fragments, when it has "
      "some), each shown by the start of its text. A double click goes to a piece; with Mouse Hover Previews on, the "
      "piece under the pointer shows in the document. Locked fragments keep a selection built piece by piece: lock "
      "the selection, add or take away pieces, and act on all of them at once. Highlight several fragments with Ctrl "
      "and Shift (with the mouse or the arrow keys, and Space). " + BOARD_PANEL_NOTE,
      [("Lock selection", "Keeps the current selection as locked fragments."),
       ("Include, Exclude", "Adds the document's selection to the locked fragments, or takes it out."),
       ("Delete locked fragment", "Deletes the highlighted fragments' text."),
       ("Copy locked fragment", "Copies the highlighted fragments' text."),
       ("Reselect", "Selects the locked fragments in the document again.")],
      [], [5350, 5351, 5352, 5353, 5354, 5355], ["multiple_selection.htm", "selecting_text.htm", "control_board.htm"])
topic("control_board_findreplace.htm", "Control Board: Find/Replace",
      "Finds text beside the document and lists every instance with the words around it, in the active document, "
      "the selected documents or all open documents at once. Click an instance to select it; resting the pointer on "
      "one shows it in its document. Select All and Replace All act on every instance of every document searched. "
      "When the search passed over collapsed headings, the panel says so, with links that select them or expand them "
      "to be searched too. Large documents fill the list as the search goes. Whether Ctrl+F opens this panel or the "
      "Find/Replace dialog is set on the Edit page of the Options dialog.",
      [("Find what, Replace with", "The text to find and the text to put in its place."),
       ("The options menu", "Whole Words, Exact Match and Use Wildcards (how the text matches, as in the Find/Replace "
        "dialog); Save Current Search... keeps the search to run it again later and Edit Saved Searches... changes "
        "the kept ones; Edit Batch Find & Replace... edits a list of replacements run in one step; Use Instead Of "
        "\"Find/Replace\" Dialog makes Ctrl+F open this panel.")],
      ["Ctrl+F opens the panel (or the dialog, as the options say)", "F3 finds the next instance"],
      [3640, 3641, 3645, 3678, 3679, 3682], ["find_replace.htm", "saved_searches.htm", "batch_find_replace.htm",
                                             "control_board.htm"])
topic("control_board_formatpal.htm", "Control Board: Format Palette",
      "Formats you keep: each item holds a font format, a paragraph format or both, and is drawn as a sample of "
      "them. A double click applies the item to the selection, or loads it into the Format Brush. Two buttons beside "
      "the list move the highlighted item; Pop-up descriptions shows each item's format in its hint. Each item can "
      "have a hot key of its own. " + BOARD_PANEL_NOTE,
      [("Add new format", "Adds an item; Pick new format from document adds the format of the selection."),
       ("Edit: Font..., Paragraph..., Name..., Hot Key...", "Change what the highlighted item holds, its name and its "
        "hot key."),
       ("Delete format", "Removes the highlighted item."),
       ("Apply highlighted format", "Applies the item to the selection."),
       ("Switch on Format Brush and load highlighted format", "Each later click or drag in the document applies the "
        "item, until the brush is switched off."),
       ("Restore default Format Palette", "Puts back the palette the program ships.")],
      [], [15800, 706, 15810, 15811, 15812, 15813, 15814, 15820, 15835, 15830, 15825],
      ["format_brush.htm", "_format_brush_font_format.htm", "_format_brush_par_format.htm", "control_board.htm"])
topic("control_board_cliplib.htm", "Control Board: Clip Library",
      "Pieces of text and pictures you keep as files of the Clip Library's folder: its folders as a tree, the clips "
      "of the chosen folder as a list with their icons (or, with Thumbnails checked, as small pictures in folders of "
      "pictures and symbols) and, with Show preview checked, a preview of the chosen clip; its Preview button shows "
      "the clip larger. A double click inserts the clip at the caret; so does dragging it into a document, where it "
      "goes in at the drop point. Either is one step that Edit - Undo takes back. " + BOARD_PANEL_NOTE,
      [("Insert clip", "Inserts the chosen clip at the caret."),
       ("Edit clip, Rename clip, Delete clip", "Open the chosen clip to change it, rename it, or delete it."),
       ("Copy to clipboard", "Copies the clip."),
       ("Add document selection to Clip Library", "Keeps the selection as a new clip in the chosen folder."),
       ("Clip Library Options", "The folder of the library and whether clip names typed are replaced by the clips.")],
      [], [5200, 5210, 5212, 5205, 5213, 5250, 5215], ["_organize_clip_lib.htm", "control_board.htm"])
topic("wheel_mouse.htm", "The mouse wheel",
      "The wheel scrolls the document window under the mouse pointer by as many lines a notch as the desktop's "
      "mouse settings say (or by a whole window when the desktop asks for pages). With the window split in two "
      "panes, the wheel over a pane scrolls that pane. Held down, the wheel (the middle button) starts automatic "
      "scrolling: a round mark shows where you pressed it, and the document scrolls towards the side you move the "
      "pointer to; sideways too, when the pages are wider than the window. Letting the button go ends it.",
      [], ["Wheel scrolls up and down", "Ctrl+wheel zooms in and out by 10%",
           "Middle button held: automatic scrolling"],
      [6196, 6195], ["zooming.htm", "split_view.htm", "_edit_settings.htm", "view_modes.htm"])
topic("drag_and_drop.htm", "Drag and drop",
      "Moves selected text to another place by dragging it with the mouse: point into the selection, press the left "
      "button, drag, and let go where the text should go. While you drag, the drop caret shows where the text will "
      "land and the status bar asks \"Move to where?   Hold the Ctrl key down to copy.\"; with Ctrl held it reads "
      "\"Copy to where?\", and Ctrl held as you let go copies the text instead of moving it. The move or copy is "
      "one step that Edit - Undo takes back, and the text dropped stays selected. The drop never replaces what is "
      "selected at the drop point: it goes in beside it.",
      [("Whole words", "When the dragged text is whole words, the spaces around it are mended at both ends: no "
        "double space is left where the words were, and none is missing where they land. A multiple selection "
        "moves all its pieces at once, each mended so."),
       ("Between windows and programs", "Text can be dragged to another document window, or out into another "
        "program; text, pictures and files dragged in from other programs or from the file manager are inserted the "
        "way Edit - Paste would insert them (the status bar then asks \"Insert to where?\"). Text dragged from "
        "elsewhere and held over a button of the Document Bar brings that document to the front."),
       ("Clips", "A clip dragged from the Clip Library panel of the Control Board is copied in at the drop point, "
        "as one step for Undo; the clip itself stays in the library."),
       ("What is refused", "A selection that holds the last paragraph mark of a footnote or endnote cannot be "
        "dragged, and a note reference cannot be dropped into a note: the program says so and leaves the text as "
        "it was."),
       ("Switching it off", "Drag & Drop, on the Edit page of the Options dialog, switches dragging text with the "
        "mouse on and off.")],
      ["Ctrl held at the drop copies instead of moving"],
      [], ["clipboard.htm", "selecting_text.htm", "multiple_selection.htm", "document_bar.htm",
           "control_board_cliplib.htm", "_edit_settings.htm", "undo_redo.htm"])
# Pages of features ---------------------------------------------------------------------------
FEATURES = [
    ("hotkeys.htm", "Hot keys", "The key combinations of the commands.", [], ["customize_hotkeys.htm"]),
    ("support.htm", "Support", "Where to get help with the program, and what to include when you report a problem.", [], ["contact.htm"]),
    ("creating_documents.htm", "Creating documents", "Creates a new, empty document or one from a template.", [100, 105, 125], ["doc_templates.htm"]),
    ("doc_templates.htm", "Document templates", "Documents that new documents start from, with their text, styles and page settings.", [105, 125], ["creating_documents.htm"]),
    ("opening_documents.htm", "Opening documents", "Opens existing documents of any supported format; the drop-down lists the recent ones.", [120], ["_doc_formats.htm", "favorites.htm"]),
    ("closing_documents.htm", "Closing documents", "Closes the active document or all of them; the program asks to save changes.", [160], ["saving_documents.htm"]),
    ("saving_documents.htm", "Saving documents", "Saves the document in its file, or under another name or format. Save As asks for a name and a format (the Document formats page tells which formats keep what). Before a file is replaced, the program can keep its previous version as a backup. The document properties (title, author, keywords and others) are saved with the document in the formats that hold them.", [180, 200, 220, 202], ["_doc_formats.htm", "backup_files.htm", "safeguard.htm"]),
    ("securing_documents.htm", "Securing documents", "Protects a document with a password, so that it cannot be opened without it.", [], ["saving_documents.htm"]),
    ("safeguard.htm", "Safeguard", "Writes safe copies of the open documents at intervals; after a failure the program offers to restore them.", [], ["backup_files.htm"]),
    ("page_settings.htm", "Page settings", "Paper size, orientation, margins, headers and footers of a section.", [260, 265], ["_page_settings.htm"]),
    ("line_numbers.htm", "Line numbers", "Numbers the lines of a section in the left margin; the numbers show in page view and in the printout and are no part of the text.", [], ["page_settings.htm"]),
    ("printing_documents.htm", "Printing documents", "Prints the document, part of it, or several copies.", [280, 290], ["_print.htm", "preview.htm"]),
    ("emailing_documents.htm", "Sending documents by email", "Hands the document to your mail program as an attachment.", [300], []),
    ("favorites.htm", "Favorites", "Documents and folders you open often, a click away.", [1260], ["_organize_favorites.htm"]),
    ("doc_projects.htm", "Document projects", "Opens, saves and closes a set of documents together.", [1311, 1312, 1313, 1314, 1315, 1316], []),
    ("undo_redo.htm", "Undo and Redo", "Takes back the last changes one step at a time, or all of them, and does them again.", [3840, 3860, 3880, 3900], []),
    ("clipboard.htm", "The clipboard", "Cuts, copies and pastes text, pictures and formats, also between programs.", [3420, 3340, 3360], ["scrapo_bank.htm", "drag_and_drop.htm"]),
    ("control_board_headings.htm", "Control Board: Headings", "The outline of the document's headings: click one to go there; promote, demote, move or delete headings with their text.", [6582, 6583, 6570, 6571, 6575, 6580, 6581], ["control_board.htm"]),
    ("control_board_bookmarks.htm", "Control Board: Bookmarks", "The bookmarks of the document: go to, rename, delete and sort them, or link the selection to one.", [4530, 4532, 4533, 4534, 4535, 4536], ["bookmarks.htm", "control_board.htm"]),
    ("control_board_index.htm", "Control Board: Index", "The index entries of the document, with commands to add, edit and delete them.", [5300, 5330], ["indexes.htm", "control_board.htm"]),
    ("control_board_sections.htm", "Control Board: Sections", "The sections of the document: insert breaks, merge, delete and select sections.", [15670, 15664, 15662, 15663, 15661], ["control_board.htm"]),
    ("control_board_styles.htm", "Control Board: Styles", "The styles of the document: create, modify, delete and apply them, or select their paragraphs.", [9600, 9601, 9610, 9625, 9615, 9620], ["styles.htm", "control_board.htm"]),
    ("control_board_lists.htm", "Control Board: Lists", "The list formats of the document and the list gallery: apply, edit and remove list formats.", [9332, 9333, 9334, 9335, 9331, 9330], ["lists.htm", "control_board.htm"]),
    ("control_board_reveal.htm", "Control Board: Reveal Formatting", "Shows the font and paragraph format at the caret and finds text formatted alike.", [17000, 17001, 17002, 17005], ["control_board.htm"]),
    ("control_board_selection.htm", "Control Board: Selection", "Locks fragments of the document into a selection you build piece by piece.", [5350, 5351, 5352, 5353, 5354, 5355], ["multiple_selection.htm", "control_board.htm"]),
    ("control_board_findreplace.htm", "Control Board: Find/Replace", "Find and replace in a panel beside the document, with the instances found listed.", [3640], ["find_replace.htm", "control_board.htm"]),
    ("control_board_formatpal.htm", "Control Board: Format Palette", "Formats you keep, applied to the selection with a click or loaded into the Format Brush.", [15800, 706, 15810, 15820, 15835, 15830], ["format_brush.htm", "control_board.htm"]),
    ("control_board_cliplib.htm", "Control Board: Clip Library", "Pieces of text and pictures you keep, inserted with a click or dragged into the document.", [5200, 5210, 5212, 5205, 5213, 5250, 5215], ["_organize_clip_lib.htm", "control_board.htm"]),
    ("deleting_text.htm", "Deleting text", "Deletes characters, words, lines and the selection.", [3200], ["hotkeys_edit.htm"]),
    ("selecting_text.htm", "Selecting text", "Selects text with the mouse or with Shift and the cursor keys.", [3740, 3745], ["multiple_selection.htm", "hotkeys_cursor.htm"]),
    ("multiple_selection.htm", "Multiple selection", "Selects several separate pieces of text at once, to format or copy them together.", [8050], ["selecting_text.htm"]),
    ("styles.htm", "Styles", "Named sets of character and paragraph format, applied in one step and changed in one place.", [9300, 9310], ["_edit_style_list.htm", "control_board_styles.htm"]),
    ("lists.htm", "Bulleted and numbered lists", "Turns paragraphs into bulleted, numbered or outline lists and sets their levels.", [9320, 9321, 9322, 9340, 9341, 9350, 9351], ["lists_2.htm", "control_board_lists.htm"]),
    ("wheel_mouse.htm", "The mouse wheel", "Scrolls the document; with Ctrl it zooms.", [], ["zooming.htm"]),
    ("zooming.htm", "Zooming", "Shows the document larger or smaller on the screen without changing it or its printout. The zoom belongs to each document window; the Zoom dialog sets it exactly or fits the page or the text into the window, and the zoom commands choose the common sizes at once.", [703, 6200, 6170, 6171, 6172, 6173, 6174], ["view_modes.htm", "wheel_mouse.htm"]),
    ("drag_and_drop.htm", "Drag and drop", "Moves or copies the selection by dragging it; Ctrl copies.", [], ["clipboard.htm"]),
    ("saved_searches.htm", "Saved searches", "Searches you keep and run again with a click.", [], ["find_replace.htm"]),
    ("batch_find_replace.htm", "Batch find and replace", "Runs a list of replacements over the document in one step.", [], ["find_replace.htm"]),
    ("scrapo_bank.htm", "The Scrapo Bank", "A second clipboard that collects pieces one after another, to paste them all together.", [6400, 3440, 3445, 3460, 3480, 3485], ["clipboard.htm"]),
    ("columns.htm", "Newspaper columns", "Sets text in two or more columns on the page.", [15600], ["_columns.htm"]),
    ("headers.htm", "Headers and footers", "Text repeated at the top or bottom of every page of a section, such as titles and page numbers.", [7200, 7350, 7340, 7300, 7410], ["_page_numbering.htm"]),
    ("fields.htm", "Fields", "Text the program fills in: page numbers, dates, document properties.", [3630, 3570, 3571], ["_date_and_time.htm"]),
    ("bookmarks.htm", "Bookmarks", "Named places in the document to go back to or to link to.", [4531, 4530, 4532, 4533], ["control_board_bookmarks.htm", "hyperlinks.htm"]),
    ("hyperlinks.htm", "Hyperlinks", "Links to web addresses, files or bookmarks; Ctrl+click follows a link.", [4540, 4541, 4550, 4555, 4560, 4565, 4561], ["bookmarks.htm"]),
    ("address_books.htm", "Address books", "Addresses kept for letters and envelopes.", [5100], ["_address_books.htm"]),
    ("table_creating.htm", "Creating tables", "A table holds text in cells arranged in rows and columns. Insert table puts a new table at the caret, or turns the selected text into one; rows, columns and cells are inserted, deleted, split and merged with the table commands; Convert table to text turns a table back into paragraphs. Table properties sets widths, alignment, borders and shading.", [15900, 15940, 16150, 16110, 16111, 16112, 16160], ["table_formatting.htm"]),
    ("view_modes.htm", "View modes", "Page view, draft view and full screen.", [7000, 8110], ["zooming.htm", "split_view.htm"]),
    ("sidebyside.htm", "Side by side", "Shows two documents next to each other, scrolling together if you wish.", [90400, 90401, 90405, 90406, 90407], ["split_view.htm"]),
    ("split_view.htm", "Split view", "Shows two parts of one document in two panes.", [8125, 8126, 8127], ["sidebyside.htm"]),
    ("preview.htm", "Print preview", "Shows the pages as they will print.", [290], ["printing_documents.htm"]),
    ("toc.htm", "Tables of contents", "A list of the headings with their page numbers, built and updated by the program.", [4600, 4601, 4620, 4630, 4640, 4645, 4650, 4655], ["_toc.htm"]),
    ("indexes.htm", "Indexes", "An alphabetical list of terms with the pages they appear on.", [5295, 5300, 5331], ["_index.htm", "_xe_new.htm"]),
    ("pictures.htm", "Pictures", "Inserts pictures from files or the clipboard and sets their size, wrapping and position.", [3600, 15001, 15045, 15046, 15047, 15049, 3700], []),
    ("dropcaps.htm", "Drop caps", "A large first letter that drops into the lines of the paragraph.", [3595, 15130, 15131, 15132], []),
    ("special_symbols.htm", "Special symbols", "Characters the keyboard does not type, inserted from the Insert Symbol window.", [6000, 3580], ["_insert_symbol.htm"]),
    ("control_board.htm", "The Control Board", "A panel beside the document with tabs for headings, bookmarks, styles, lists, sections, the Clip Library and more; it can stand at the left, the right or both.", [6500], ["control_board_headings.htm", "control_board_styles.htm", "control_board_cliplib.htm"]),
    ("document_bar.htm", "The document bar", "A tab for every open document; click one to bring it to the front.", [], ["_activate_window.htm"]),
    ("statusbar.htm", "The status bar", "Shows the page, line and column, the word count, the writing target and other panels you choose.", [], ["writing_target.htm"]),
    ("ruler.htm", "The ruler", "Shows and sets the margins, indents and tab stops with the mouse.", [6060, 6065], ["_tabs.htm"]),
    ("format_brush.htm", "The Format Brush", "Picks up the format of text and applies it to other text with a click.", [702, 12020, 12040, 9020, 9040], ["control_board_formatpal.htm"]),
    ("formatting_font.htm", "Formatting characters", "Fonts, sizes, styles, colours and effects of the text.", [12000, 12120, 12140, 12160, 12170, 704, 705], ["_font_format.htm"]),
    ("formatting_paragraphs.htm", "Formatting paragraphs", "Alignment, indents, spacing and flow of paragraphs.", [9000, 9080, 9081, 9082, 9083, 9100, 9120, 9285, 3590], ["_par_format.htm"]),
    ("paragraph_borders.htm", "Paragraph borders and shading", "Lines around paragraphs, between them and across the page, and the colour behind them. Borders and shading belong to the paragraph format: the Paragraph Borders & Shading dialog sets them for the selected paragraphs, a style can carry them, and the Format Brush copies them. A horizontal line is not a border but a line of its own that stands in a paragraph; the Horizontal Line dialog sets its format.", [9285], ["formatting_paragraphs.htm"]),
    ("calculations.htm", "Calculations", "Works out the selected arithmetic expression; the result goes onto the clipboard or replaces the selection, as the Edit options say.", [4120], []),
    ("autocorrect.htm", "AutoCorrect", "Corrects common typing errors while you type and expands abbreviations.", [850], ["_autocorrect.htm"]),
    ("spellchecking.htm", "Checking spelling", "Marks words the spelling checker does not know and offers corrections; the spelling dialog goes through them.", [800], ["_spellcheck_systems.htm", "thesaurus.htm"]),
    ("thesaurus.htm", "The thesaurus", "Words of like meaning for the word at the caret.", [880], ["spellchecking.htm"]),
    ("hyphenation.htm", "Hyphenation", "Breaks words at the end of lines by the rules of their language.", [870], ["_hyphenation.htm", "_customize_hyph.htm"]),
    ("sounds.htm", "Sounds", "The program plays a sound for events such as opening, saving, finding text or reaching the writing target. A sound scheme gives each event its sound; the program ships one of its own, and you may choose another scheme, switch single events off or give them a wave file of your own in the Sounds dialog.", [641], ["_sound_settings.htm"]),
    ("install_to.htm", "Installing a copy", "Copies the program with its settings to a removable drive, or from there to the computer.", [], []),
    ("highlight_sel_instances.htm", "Highlighting instances of the selection", "Tints every other instance of the selected text in the document.", [], ["find_replace.htm"]),
    ("online_info.htm", "Information on the web", "Where to read about the program on the web.", [], ["support.htm"]),
    ("contact.htm", "Contact", "How to write to the program's makers.", [], ["support.htm"]),
    ("hotkeys_edit.htm", "Editing keys", "Keys that edit: Backspace and Del delete a character, Ctrl with them a word; Ctrl+Z undoes, Ctrl+Y redoes; Ctrl+X, Ctrl+C and Ctrl+V cut, copy and paste.", [3200, 3840, 3860, 3420, 3340, 3360], ["hotkeys.htm"]),
    ("hotkeys_cursor.htm", "Cursor keys", "Keys that move the caret: the arrows by character and line, Ctrl with them by word and paragraph, Home and End to the line's ends, Ctrl+Home and Ctrl+End to the document's; with Shift they select.", [], ["hotkeys.htm", "selecting_text.htm"]),
]
for page, title, purpose, commands, related in FEATURES:
    if page not in T:
        topic(page, title, purpose, commands=commands, related=related)


# Dialogs that share the page of their feature -----------------------------------------------
OK_CANCEL = ("OK, Cancel", "OK applies every change of the dialog as one step that Edit - Undo takes back; Cancel "
             "closes the dialog and leaves the document as it was.")
dialog("paragraph_borders.htm", "borders", "Paragraph Borders & Shading", [9285],
       "Draws lines around the selected paragraphs, and between paragraphs that stand one below the other, and fills "
       "the colour behind them. The picture in the middle shows two paragraphs with their five lines: left, top, right, "
       "bottom and the line between them.",
       [("Border width to apply", "The width the next line you set takes, from ¼ pt to 6 pt; each width is drawn beside its number."),
        ("Border color to apply", "The colour the next line you set takes; Auto draws it in the colour of the text."),
        ("Click below to apply borders", "Click a line of the picture to set it with the chosen width and colour; clicking a "
         "line that already has them takes it away again. Hold the left button down on a line for a second to pick up its "
         "width and colour into the two lists. Resting the mouse on a line tells its width and colour. A right click on "
         "the picture offers Copy Border, Copy All Borders, Paste Border and Paste All Borders, to carry lines from one "
         "paragraph's dialog to another's."),
        ("None, Inside, Outside, All", "Remove every line; set only the line between the paragraphs; set only the four "
         "outside lines; set all five. The lines set take the chosen width and colour."),
        ("Border Spacing...", "Opens the Border Spacing dialog, for the distance between the text and each line. It is "
         "available once a line is set."),
        ("Shading", "The colour behind the paragraphs; (None) leaves them without one."),
        OK_CANCEL])
dialog("paragraph_borders.htm", "spacing", "Border Spacing", [],
       "Sets how far each line of the paragraph borders stands from the text. It opens from the Border Spacing... button "
       "of the Paragraph Borders & Shading dialog, and its values go back there.",
       [("Distance from text", "The four distances, in the measurement unit of the options."),
        ("Left, Top, Right, Bottom", "The distance of that side's line from the text."),
        ("OK, Cancel", "OK takes the distances back to the borders dialog; Cancel forgets them.")])
dialog("paragraph_borders.htm", "hline", "Horizontal Line", [3590, 15110],
       "A horizontal line is a line across the page that stands in a paragraph of its own. The dialog sets the line's "
       "width, thickness, colour and alignment when you insert one, and again when you double-click a line of the "
       "document or choose Horizontal line format with lines selected: then every selected line takes the new format.",
       [("Width", "How long the line is: a percentage of the text width (from 1 % to 100 %), or a length in the "
         "measurement unit, up to the width of the text."),
        ("Measure in", "Percent, or the measurement unit of the options: what the width is kept as, so that a line in "
         "percent follows the text width when the margins change."),
        ("Height", "The thickness of the line in points."),
        ("Color", "The colour of the line."),
        ("Alignment: left, center, right", "Where a line shorter than the text stands."),
        ("Don't display this dialog to create horizontal lines. Automatically use the default formatting.",
         "From then on Insert horizontal line inserts a line at once, with the default format. To have the dialog back, "
         "double-click any horizontal line of a document and clear this box."),
        ("Default...", "Asks whether the line's format shown now should become the default, the format new lines take."),
        OK_CANCEL])
dialog("saving_documents.htm", "properties", "Document Properties", [240],
       "The properties are texts that describe the document: they are saved with it in the formats that keep them "
       "(the program's own, RTF and Word documents) and shown by other programs and file managers that read them.",
       [("Title, Subject, Author, Manager, Company, Category, Keywords", "One line each, up to 2048 characters."),
        ("Comments", "Several lines of text; Enter starts a new line."),
        ("Editing time", "How long the document has been open for editing in all, as the file records it; it cannot be changed."),
        ("OK, Cancel", "OK keeps the texts as one step that Edit - Undo takes back; they are written with the document "
         "when it is next saved. Cancel leaves the properties as they were.")])
dialog("table_creating.htm", "insert", "Insert Table", [15900],
       "Inserts a new table at the caret. When text is selected, the same command converts that text into a table "
       "instead, and the dialog is called Convert Text to Table.",
       [("Table size: Number of columns", "From 1 to 63. When converting, the count follows the separator chosen; you "
         "may change it when each paragraph becomes a cell."),
        ("Table size: Number of rows", "From 1 to 16384 for a new table. When converting, the rows follow the text and "
         "the box only shows their number."),
        ("Separate text at", "Shown when converting text: what divides the text into cells. Paragraph end marks makes "
         "every paragraph a cell, filling the rows from left to right; Tab characters and Commas make every paragraph a "
         "row, divided at each tab or comma; Other divides at the character you type in its box, which may not be left "
         "empty. The dialog proposes the separator that every selected line holds equally often."),
        ("Paragraph end marks, Tab characters, Commas, Other", "The separators of Separate text at."),
        ("Default Properties", "A menu: Edit opens the default table, a document of its own whose table you format as "
         "new tables should look; Restore goes back to the built-in properties (available when you have edited them)."),
        ("OK, Cancel", "OK inserts or converts as one step that Edit - Undo takes back; the counts of a new table are "
         "remembered for the next one. Cancel changes nothing.")])
dialog("table_creating.htm", "totext", "Convert Table to Text", [16160],
       "Turns the table that holds the caret or the selection back into paragraphs of text.",
       [("Separate text with", "What stands between the texts of two cells of a row: Paragraph end marks puts each "
         "cell in a paragraph of its own; Tab characters and Commas keep each row in one paragraph; Other uses the "
         "character you type in its box, which may not be left empty. The choice is remembered."),
        ("Paragraph end marks, Tab characters, Commas, Other", "The separators of Separate text with."),
        ("OK, Cancel", "OK converts the table as one step that Edit - Undo takes back; Cancel leaves it.")])
dialog("table_creating.htm", "split", "Split Cells", [16111],
       "Divides each selected cell, or the cell that holds the caret, into several cells.",
       [("Number of columns", "How many cells side by side each cell becomes, from 1 to 63. A row cannot hold more "
         "than 63 cells: a split that would pass that is refused, and the dialog stays open."),
        ("Number of rows", "How many cells one below the other each cell becomes, from 1 to 63."),
        ("OK, Cancel", "OK splits as one step that Edit - Undo takes back, and remembers the counts; Cancel changes nothing.")])
dialog("table_creating.htm", "inscells", "Insert Cells", [15930],
       "Inserts new cells where the selected cells are, and asks which way the cells there move.",
       [("Shift cells right", "The new cells push the cells of their row to the right."),
        ("Shift cells down", "The new cells push the cells of their column down."),
        ("OK, Cancel", "OK inserts as one step that Edit - Undo takes back, and remembers the way chosen.")])
dialog("table_creating.htm", "delcells", "Delete Cells", [16150],
       "Deletes the selected cells, or the cell that holds the caret, and asks which cells close the gap. When whole "
       "rows, whole columns or the whole table are selected, they are deleted without the question.",
       [("Shift cells left", "The cells to the right of the deleted ones move left."),
        ("Shift cells up", "The cells below the deleted ones move up."),
        ("OK, Cancel", "OK deletes as one step that Edit - Undo takes back, and remembers the way chosen.")])
dialog("table_formatting.htm", "dlg", "Table Properties", [16000],
       "Formats the table that holds the caret, on six pages. The pages for rows, columns and cells work on the "
       "selected ones (or the one holding the caret), and the document shows every change at once, so you can see it "
       "while the dialog is open.",
       [("Table", "The page for the whole table."),
        ("Width", "On the Table page: the width of the table, in percent of the text width or in the measurement unit, "
         "as the list beside it chooses. On the Column and Cell pages: the width of the selected columns or cells, in "
         "percent of the table's width or in the unit."),
        ("Alignment: Left, Center, Right", "Where the table stands between the margins."),
        ("Indent from left", "How far a left-aligned table stands from the left margin."),
        ("Default cell margins: Left, Top, Right, Bottom", "The space between each cell's edges and its text, for every "
         "cell that has no margins of its own."),
        ("Row", "The page for the selected rows; its title tells which rows they are."),
        ("<< Previous, Next >>", "Select the row (or column) before or after the ones shown, and show its properties."),
        ("Specify height", "Gives the rows a height: at least the height typed (the row grows with its text) or exactly "
         "that height (text that does not fit is cut)."),
        ("Allow row to break across pages", "Lets a row that does not fit at the bottom of a page continue on the next; "
         "cleared, the whole row moves to the next page."),
        ("Repeat as header row at the top of each page", "Repeats the rows at the top of every page the table continues on."),
        ("Column", "The page for the selected columns: their width."),
        ("Cell", "The page for the selected cells."),
        ("Vertical alignment: Top, Center, Bottom", "Where the text of the cells stands between the cell's top and bottom."),
        ("Cell margins", "The space between the edges of the selected cells and their text."),
        ("Same as the whole table", "The cells take the default cell margins of the Table page; cleared, the Left, Top, "
         "Right and Bottom boxes give them their own."),
        ("Borders", "The page for the table's lines."),
        ("Modify borders of", "Whether the lines are changed for the selected cells (or the current cell) or for the "
         "whole table."),
        ("Border width to apply, Border color to apply", "The width and colour the next line you set takes."),
        ("Click below to apply borders", "A picture of the cells with their outside and inside lines: click a line to "
         "set it with the chosen width and colour, click it again to take it away. A right click offers Copy Border, "
         "Copy All Borders, Paste Border and Paste All Borders."),
        ("None, Inside, Outside, All", "Remove every line; set only the inside lines; set only the outside lines; set them all."),
        ("Shading", "The page for the colour behind the cells."),
        ("Modify shading of", "Whether the selected cells or the whole table take the colour."),
        ("Shading color", "The colour behind the cells."),
        ("Default...", "Makes the table's properties the ones new tables take (not available in the default table itself)."),
        ("OK, Cancel", "OK keeps every change as one step that Edit - Undo takes back; Cancel puts the table back as it "
         "was when the dialog opened.")],
       ["Ctrl+Page Down and Ctrl+Page Up show the next and the previous page, as in any dialog with pages"])


ZOOM_CHOICES = [("200%, 100%, 75%", "Show the document at that size."),
                ("Page width", "Fits the width of the page into the window."),
                ("Text width", "Fits the width of the text, without the margins, into the window."),
                ("Whole pages", "Fits a whole page into the window."),
                ("Two pages", "Shows two whole pages side by side.")]
dialog("zooming.htm", "zoom", "Zoom", [6200],
       "Sets the zoom of the active document. The document follows each choice at once, so you see the size before "
       "you keep it. In draft view the choices that fit pages (Page width, Whole pages, Two pages) are not available, "
       "and in draft view with wrapping Text width is not either.",
       [("Percentage", "The box at the top: any zoom from 10% to 500%; typing a number shows it at once.")] + ZOOM_CHOICES +
       [("Default...", "Opens the Default Zoom dialog, the zoom documents open with."),
        ("OK, Cancel", "OK keeps the zoom; Cancel puts back the zoom the document had when the dialog opened.")])
dialog("zooming.htm", "default", "Default Zoom", [],
       "Sets the zoom documents take when they open. It opens from the Default... button of the Zoom dialog.",
       [("Always open documents with specified zoom", "Every document opens at the zoom chosen below; cleared, each "
         "document opens at the zoom it was saved with.")] +
       [("Percentage", "The box below the check box: a zoom from 10% to 500%.")] + ZOOM_CHOICES +
       [("OK, Cancel", "OK keeps the default zoom for the documents you open from then on; Cancel leaves it as it was.")])
dialog("line_numbers.htm", "dlg", "Line Numbers", [],
       "Numbers the lines of the sections in the left margin, as legal documents and manuscripts often need. It opens "
       "from the Line Numbers... button of the Page Settings dialog (on its layout page) and from the Control Board's "
       "Sections panel, and works on the sections the selection meets, or the section of the caret. When those "
       "sections are numbered differently, a box left empty keeps what each section has.",
       [("Enable line numbering", "Numbers the lines; cleared, the lines have no numbers and the other controls are "
         "not available. It shows grey when some of the sections are numbered and others are not."),
        ("Start at", "The number of the first line, from 1 to 32767."),
        ("From text", "How far the numbers stand from the text, in the measurement unit of the options; Auto lets the "
         "program choose the distance."),
        ("Count by", "Which lines show their number: 1 numbers every line, 5 every fifth line, up to 100."),
        ("Numbering", "When the numbers start again."),
        ("Restart each page", "Every page starts again at Start at."),
        ("Restart each section", "Every section starts again at Start at."),
        ("Continuous", "The numbers run on through the document."),
        ("OK, Cancel", "OK applies the numbering as one step that Edit - Undo takes back (from Page Settings, together "
         "with that dialog's other settings); Cancel changes nothing.")])


dialog("_scale_font.htm", "dlg", "Proportional Font Scaling", [12300],
       "Makes every font size of the selection larger or smaller by one percentage, so that a heading, its text and "
       "its footnote marks keep their proportions to one another.",
       [("Scale by", "The percentage, from 1% to 1000%: 120% makes every size a fifth larger, 50% halves it. The value "
         "is remembered for the next time."),
        ("OK, Cancel", "OK scales the sizes as one step that Edit - Undo takes back (100% changes nothing); Cancel "
         "leaves them.")])
dialog("_lang_coding.htm", "dlg", "Language", [12440],
       "Sets the language of the selected text: the spelling checker, the hyphenation and "
       "the thesaurus work on each piece of text in its own language.",
       [("Languages", "The list of languages, the ones you chose most recently at the top. A tick before a language "
         "tells that a spelling checker for it is installed."),
        ("OK, Cancel", "OK gives the text the language as one step that Edit - Undo takes back; Cancel leaves it.")])
dialog("bookmarks.htm", "new", "New bookmark", [4531],
       "Gives the selection, or the place of the caret, a bookmark: a name to go back to with Go to bookmark, and to "
       "link to from a hyperlink or a page reference field.",
       [("Name", "The box of the dialog: the bookmark's name, proposed from the selected text. It may hold up to 40 "
         "letters, digits and underscores and may not begin with a digit; a reserved name is refused. When the "
         "document has a bookmark of that name already, the Control Board's Bookmarks panel shows it and the program "
         "asks whether to delete it first."),
        ("OK, Cancel", "OK inserts the bookmark as one step that Edit - Undo takes back; Cancel inserts nothing.")])
dialog("fields.htm", "dlg", "Field", [3630],
       "Inserts a field at the caret: a piece of text the program fills in and keeps up to date, such as the page "
       "number, the number of pages, a date, the document's title or a reference to the page of a bookmark.",
       [("Fields", "Every field the program can insert, by name; the text beside the list tells what the chosen one "
         "shows. A double click inserts it."),
        ("Formatting", "Whether the field's text keeps its case or shows in Uppercase, Lowercase, First capital or Title case."),
        ("Number format", "For fields that show a number: 1, 2, 3; a, b, c; A, B, C; i, ii, iii or I, II, III."),
        ("Date format, Time format", "For fields that show a date or a time: the formats of the language at the "
         "caret, each shown as it will look."),
        ("Style", "For a style reference: the style whose nearest paragraph the field shows."),
        ("Search the page from: top, bottom", "Whether a style reference takes the first or the last paragraph of that "
         "style on its page."),
        ("Bookmarks", "For a page reference: the bookmark whose page number the field shows."),
        ("Insert as hyperlink", "The field also works as a link: Ctrl+click goes to the bookmark or note."),
        ("Display relative position", "A page reference tells where the bookmark stands from the field: above or below it."),
        ("Reference to", "For a note reference: footnotes or endnotes."),
        ("Select footnote", "The note whose number the field shows."),
        ("Insert formatted", "The note number keeps the format of the note mark (superscript)."),
        ("OK, Cancel", "OK inserts the field as one step that Edit - Undo takes back; Cancel inserts nothing.")])


dialog("_go_to.htm", "dlg", "Go To", [4500],
       "A window that stays open beside the document while you move through it: it takes the caret to a page, "
       "section, paragraph, line, bookmark, footnote, endnote or table, by number or one after another.",
       [("Go to", "The kind of place. Page shows only in page view; Footnote, Endnote and Table have nothing to go to "
         "in a document without them."),
        ("Enter page number", "The number of the place; the label names the kind chosen (Enter section number, Enter "
         "paragraph number, Enter line number, Enter footnote number, Enter endnote number, Enter table number). A "
         "number with + or - in front counts from where the caret is: +2 goes two further, and the count stops at "
         "the first and the last."),
        ("Choose bookmark", "For bookmarks, the list of the document's bookmarks instead of a number."),
        ("Sort bookmarks by: Name, Location", "The order of that list: by name, or as they stand in the document."),
        ("Previous", "Goes to the place of that kind before the caret (with the number box empty)."),
        ("Next", "With the number box empty, goes to the next place of that kind; with a number typed (or a bookmark "
         "chosen) it reads Go and goes there."),
        ("Close", "Closes the window.")],
       ["Ctrl+G opens the window", "Enter presses Next or Go"])
dialog("_date_and_time.htm", "dlg", "Date & Time", [3520],
       "Inserts the current date or time at the caret, in the format you choose, and sets the formats the commands "
       "Insert current date and Insert current time use. The formats are those of a language, and each is shown as "
       "it looks today.",
       [("Available formats", "The date and time formats of the chosen language; a mark before a format tells that it "
         "is the default date or the default time. A double click inserts the format."),
        ("Default Date", "Makes the chosen date format the one Insert current date uses."),
        ("Default Time", "Makes the chosen time format the one Insert current time uses."),
        ("Edit...", "Opens the Edit Date/Time Format dialog for the chosen format (the first formats of the list cannot "
         "be edited)."),
        ("Restore...", "Asks, then gives the language its original formats back (available once you have edited one)."),
        ("Language", "The language whose formats the list shows: month and day names follow it."),
        ("Formatting", "The case of the letters: as the format has them, or all upper case, all lower case, first "
         "capital or title case."),
        ("Update automatically", "Inserts a field that shows the date or time of the moment the document is printed or "
         "its fields are updated, instead of fixed text."),
        ("OK, Cancel", "OK inserts the date or time as one step that Edit - Undo takes back, and keeps the default "
         "formats and your edits; Cancel inserts nothing and forgets the changes.")])
dialog("_date_and_time.htm", "edit", "Edit Date/Time Format", [],
       "Changes one format of the Date & Time dialog, from the Edit... button there.",
       [("Format", "The format, written with the elements listed below it; it may not be left empty."),
        ("Preview", "How the format shows the date and time of now."),
        ("Use the following elements to construct a date/time format", "The letters that stand for the day, the month, "
         "the year, the hours, the minutes and the rest; text in single quotation marks appears unchanged."),
        ("OK, Cancel", "OK takes the format back to the Date & Time dialog; Cancel forgets it.")])
dialog("_columns.htm", "dlg", "Columns", [15600],
       "Sets the text of the sections in newspaper columns: how many, how wide, how far apart, and whether a line "
       "stands between them. The preview shows the page as it will look.",
       [("Patterns: One, Two, Three, Left, Right", "Ready-made layouts: one, two or three equal columns, or two columns "
         "with the narrower one at the left or at the right."),
        ("Number of columns", "From 1 to 64."),
        ("Line between", "Draws a vertical line between the columns."),
        ("Width and spacing", "Each column's width and the space after it, three rows at a time; the scroll bar "
         "shows the others."),
        ("Col #", "The column number of each row."),
        ("Width, Spacing", "The width of the column and the space between it and the next one, in the measurement unit "
         "of the options."),
        ("Equal column width", "Makes all columns as wide as one another, with the same space between them."),
        ("Preview", "The page with the columns as set."),
        ("Apply to", "Which sections take the columns: the section of the caret, the selected sections or the whole "
         "document, as the list offers."),
        ("OK, Cancel", "OK applies the columns as one step that Edit - Undo takes back; Cancel changes nothing.")])
dialog("_tabs.htm", "dlg", "Tabs", [9280],
       "Sets the tab stops of the selected paragraphs, where Tab moves the text to. It also opens from the Tabs... "
       "button of the Paragraph dialog and of a style.",
       [("Tab positions", "The tab stops of the paragraphs, by position; choose one to change its alignment or leader."),
        ("Default tab positions", "The distance between the stops the program puts where a paragraph has none of its own."),
        ("Alignment: left, center, right, decimal, bar", "How text stands at the chosen stop: starting there, centred "
         "on it, ending there, with its decimal point there, or a vertical bar drawn at the stop."),
        ("Leader: 1 none, 2 .........., 3 ----------, 4 _____", "What fills the space before the stop: nothing, dots, "
         "dashes or a line."),
        ("Add...", "Asks for the position of a new stop (the Tab position dialog)."),
        ("Modify...", "Moves the chosen stop to another position."),
        ("Delete", "Removes the chosen stop."),
        ("OK, Cancel", "OK applies the stops as one step that Edit - Undo takes back; Cancel changes nothing.")])
dialog("_tabs.htm", "position", "Tab position", [],
       "Asks for the position of a tab stop, from Add... and Modify... of the Tabs dialog.",
       [("Tab position", "The position of the stop, in the measurement unit of the options."),
        ("OK, Cancel", "OK adds or moves the stop; Cancel leaves the stops as they were.")])
dialog("_page_numbering.htm", "insert", "Insert Page Numbers", [15750],
       "Puts the page number into the header or the footer of the section, where the preview shows it.",
       [("Position", "Top of page (Header) or Bottom of page (Footer)."),
        ("Alignment", "Left, Center, Right, or Inside and Outside: on facing pages, by the binding or by the outer edge."),
        ("Show number on first page", "Cleared, the first page of the section shows no number."),
        ("Format...", "Opens the Page Numbering Format dialog, for the kind of numbers and where they start."),
        ("Preview", "A page with the number where it will stand."),
        ("OK, Cancel", "OK inserts the number as one step that Edit - Undo takes back; Cancel inserts nothing.")])
dialog("_page_numbering.htm", "format", "Page Numbering Format", [15700],
       "Sets the kind of page numbers of the sections the selection meets, or of the caret's section, and the number "
       "they start with.",
       [("Default format", "1, 2, 3; a, b, c; A, B, C; i, ii, iii; I, II, III and the others the list shows."),
        ("Numbering", "Where the numbers of the section start."),
        ("Continue from previous section", "The numbers go on from the section before."),
        ("Start at", "The section starts at the number typed, from 1 to 32766."),
        ("OK, Cancel", "OK applies the format as one step that Edit - Undo takes back; Cancel changes nothing.")])


FORMAT_CLIPBOARD = [("Copy", "Keeps every setting the dialog shows now, while the program runs."),
                    ("Paste", "Puts the settings copied last into the dialog, here or in the same dialog for other "
                     "text: a quick way to give text the format of other text.")]
dialog("_font_format.htm", "dlg", "Font Format", [12000],
       "Sets the character format of the selected text, or of the text you type next when nothing is selected. A "
       "setting the selected pieces of text do not share shows empty (a check box grey), and stays as each piece has "
       "it unless you change it. The preview shows the result.",
       [("Font", "The page of the font, its size, colours and effects."),
        ("Font (the box and the list)", "The font family: type its name or choose it from the list."),
        ("Size", "The size in points, from 1 to 1000, in steps of a tenth; the list offers the usual sizes."),
        ("Font color", "The colour of the characters."),
        ("Highlight", "The colour behind the characters, as a marker pen."),
        ("Underline style", "(None), Words only (the words are underlined and the spaces between them are "
         "not), or one of the kinds of line the list shows: single, double, dotted, dashed, wavy and others."),
        ("Underline color", "The colour of the underline."),
        ("Bold, Italic", "The thickness and slant of the letters."),
        ("Strikeout, Dbl. strikeout", "A line, or two lines, through the characters."),
        ("Superscript, Subscript", "Smaller characters raised above or lowered below the line."),
        ("Small caps, All caps", "Lower-case letters shown as small capitals, or as capitals; the text itself keeps its case."),
        ("Shadow, Outline, Emboss, Engrave", "Effects of the letters' drawing."),
        ("Spacing", "The page of the width and position of the characters."),
        ("Scale", "Stretches or narrows the characters, from 1% to 600% of their width."),
        ("Spacing (the list and by)", "Normal, Expanded or Compressed: more or less space between the characters, by "
         "the points typed."),
        ("Location", "Normal, Upper or Lower: raises or lowers the characters from the line by the points typed, without "
         "making them smaller."),
        ("Kerning", "Fits pairs of letters such as AV closer together in fonts of the size typed (in points and greater)."),
        ("Preview", "A sample in the format as set: the selected text when there is one."),
        ("Default...", "Asks, then makes the font settings the default of the template new documents start from.")] +
       FORMAT_CLIPBOARD +
       [("OK, Cancel", "OK applies the format as one step that Edit - Undo takes back; Cancel leaves the text as it was.")],
       ["Ctrl+B, Ctrl+I and Ctrl+U switch bold, italic and underline without the dialog"])
dialog("_par_format.htm", "dlg", "Paragraph Format", [9000],
       "Sets the format of the selected paragraphs, or of the paragraph of the caret. A setting the paragraphs do not "
       "share shows empty (a check box grey), and stays as each paragraph has it unless you change it.",
       [("Indents & Intervals", "The page of alignment, indents and spacing."),
        ("Alignment", "Left, Centered, Right or Justified (both edges even)."),
        ("Outline level", "Body text, or Level 1 to Level 9: the level the paragraph takes in the outline, as a heading "
         "does, whatever its style."),
        ("Left, Right", "The indents from the left and the right margin, in the measurement unit of the options."),
        ("First line", "(none), Indent (the first line starts further in) or Outdent (a hanging indent: the other "
         "lines start further in), by the distance at at."),
        ("at", "The first line's indent or outdent."),
        ("Before, After", "The space above and below the paragraph."),
        ("Line spacing", "Single, 1.5 lines, Double; At least or Exactly the distance typed; or Multiple of single "
         "spacing by the number typed."),
        ("Don't add space between paragraphs of the same style", "Leaves out the space before and after between two "
         "paragraphs of one style, as in a list."),
        ("Line & Page Breaks", "The page of how the paragraph flows over pages."),
        ("Keep with next paragraph", "The paragraph stays on the page of the next one, as a heading should."),
        ("Keep lines together", "The paragraph is not split over two pages."),
        ("Page break before", "The paragraph starts a new page."),
        ("Widow/Orphan control", "No single first or last line of the paragraph stands alone on a page."),
        ("Do not hyphenate", "The paragraph's words are not hyphenated."),
        ("Suppress line numbers", "The paragraph's lines are not counted nor numbered when the section numbers its lines."),
        ("Default...", "Asks, then makes the paragraph settings the default of the template new documents start from."),
        ("More", "A menu: Tabs... opens the Tabs dialog and Borders & Shading... the Paragraph Borders & Shading dialog, "
         "for the same paragraphs.")] +
       FORMAT_CLIPBOARD +
       [("OK, Cancel", "OK applies the format as one step that Edit - Undo takes back; Cancel leaves the paragraphs as "
         "they were.")],
       ["Ctrl+L, Ctrl+E, Ctrl+R and Ctrl+J align left, centered, right and justified without the dialog"])
dialog("_page_settings.htm", "dlg", "Page Settings", [260],
       "Sets the margins, the paper and the layout of the section of the caret, of the selected sections or of the "
       "whole document, as Apply to chooses. The preview shows the page as set.",
       [("Margins", "The page of the margins."),
        ("Top, Bottom, Left, Right", "The margins: the space between the edges of the paper and the text, in the "
         "measurement unit of the options."),
        ("Mirror margins", "For pages printed on both sides: the left and right margins become inside and outside "
         "margins, mirrored on facing pages."),
        ("From edge: Header, Footer", "How far the header and the footer stand from the top and bottom edge of the paper."),
        ("Page Format", "The page of the paper."),
        ("Paper format", "The paper size by name; choosing one sets the width and height."),
        ("Width, Height", "The paper's size; a size of no name shows as a custom format."),
        ("Page orientation: Portrait, Landscape", "Upright or on its side: choosing the other swaps the width and height."),
        ("Layout", "The page of headers, footers and notes."),
        ("Headers and footers", "Which pages have headers and footers of their own."),
        ("Different odd and even", "Odd and even pages have different headers and footers."),
        ("Different first page", "The first page of the section has a header and footer of its own (or none)."),
        ("Suppress endnotes", "The section's endnotes are not printed at its end, but with the notes of the next section."),
        ("Line Numbers...", "Opens the Line Numbers dialog for the same sections."),
        ("Preview", "The page with its margins and paper as set."),
        ("Apply to", "Which sections take the settings, as the list offers: the section of the caret, the selected "
         "sections, or the whole document."),
        ("Default...", "Asks, then makes the page settings the default of the template new documents start from.")] +
       FORMAT_CLIPBOARD +
       [("OK, Cancel", "OK applies the settings as one step that Edit - Undo takes back; Cancel changes nothing.")])


dialog("hyperlinks.htm", "dlg", "Insert Hyperlink", [4540],
       "Makes the selected text a link, or inserts a new link at the caret. A link leads to a web address, a file, a "
       "bookmark of this document or a bookmark of another document. Opened on a link, the dialog is called Edit "
       "Hyperlink and changes that link.",
       [("Text to display", "The text the document shows for the link; with text selected, that text."),
        ("ScreenTip", "A text shown when the mouse rests on the link."),
        ("Enter the name of the file, bookmark, or Internet address to create a hyperlink to", "The link's target: a web "
         "address, the path of a file, or # followed by the name of a bookmark. It may not be left empty."),
        ("File...", "Chooses a file to link to."),
        ("Bookmark from the active document...", "Chooses one of this document's bookmarks (available when it has some)."),
        ("Bookmark from another document...", "Opens another document and chooses one of its bookmarks: the link leads "
         "to that place of that file."),
        ("Suggest relative file paths", "A file chosen with File... is written relative to this document's folder, so "
         "that the link still works when both are moved together."),
        ("Deactivate", "In Edit Hyperlink: turns the link back into plain text, at once."),
        ("OK, Cancel", "OK makes or changes the link as one step that Edit - Undo takes back; Cancel changes nothing.")],
       ["Ctrl+click on a link follows it"])
dialog("_toc.htm", "dlg", "Table Of Contents", [4600],
       "Inserts a table of contents at the caret, or changes the one the caret is in. The program builds it from the "
       "document's headings with their page numbers, and updates it when you ask. The preview shows how the table "
       "will look.",
       [("Preview", "The table of contents as set, with sample headings."),
        ("Options", "What the table shows and how."),
        ("Show title", "Puts a title above the table: the text in the box beside it."),
        ("Entries...", "Opens the Entries Of Table Of Contents dialog: which paragraphs make the entries."),
        ("Show page numbers", "Each entry shows the page of its heading."),
        ("Right align page numbers", "The page numbers stand at the right margin."),
        ("Tab leader", "What leads from an entry to its right-aligned page number: (none), dots, dashes or a line."),
        ("Use formats from", "This document's own table-of-contents styles, or those of a template that has them."),
        ("OK, Cancel", "OK inserts or changes the table as one step that Edit - Undo takes back; Cancel changes nothing.")])
dialog("_toc_entries.htm", "dlg", "Entries Of Table Of Contents", [],
       "Chooses the paragraphs that become entries of the table of contents, from the Entries... button of the Table "
       "Of Contents dialog.",
       [("Compose table of contents from", "Where the entries come from."),
        ("outline styles (Heading 1, Heading 2, etc)", "The heading styles make the entries, at their own levels."),
        ("Collect levels", "How many heading levels the table takes, from level 1 down."),
        ("include direct outline levels", "Also takes paragraphs whose outline level was set in the Paragraph Format dialog."),
        ("custom styles", "The styles you choose in the list make the entries."),
        ("TOC level", "For each style of the list, the level of its entries in the table; empty leaves the style out."),
        ("Collect entries from fragment marked by bookmark", "Takes entries only from the part of the document a "
         "bookmark spans; empty takes them from the whole document."),
        ("OK, Cancel", "OK takes the choices back to the Table Of Contents dialog; Cancel forgets them.")])
dialog("footnotes.htm", "dlg", "Footnote & Endnote", [5050, 5074],
       "Inserts a footnote or an endnote at the caret and sets how the notes are placed and numbered. Opened by Note "
       "options, it only sets the note options, and its first button is Apply instead of Insert.",
       [("Location", "Where the notes stand."),
        ("Footnotes", "The note to insert is a footnote; the list beside it says where footnotes stand: Bottom of page, or Below text "
         "(right after the page's last line)."),
        ("Endnotes", "The note to insert is an endnote; the list says where endnotes stand: End of section or End of document."),
        ("Format", "How the notes are marked."),
        ("Number format", "1, 2, 3; a, b, c; i, ii, iii and the others the list shows."),
        ("Custom mark", "A mark of your own instead of a number for the note you insert; Symbol... chooses it from "
         "the characters of a font."),
        ("Start at", "The number of the first note."),
        ("Font...", "The font format of the note marks."),
        ("Numbering", "Continuous, Restart each section, or (for footnotes) Restart each page."),
        ("Apply changes", "Which part of the document the settings are for."),
        ("Apply changes to", "The sections the settings go to, as the list offers: this point forward, the selected "
         "sections or the whole document."),
        ("Convert...", "Opens the Convert Notes dialog (when the document has notes)."),
        ("Insert, Apply", "Insert applies the settings and inserts the note; Apply applies the settings without "
         "inserting a note. Each is a step that Edit - Undo takes back."),
        ("Cancel", "Closes the dialog; after a conversion it reads Close, as the conversion is done.")])
dialog("footnotes.htm", "convert", "Convert Notes", [],
       "Turns footnotes into endnotes or the other way round, from the Convert... button of the Footnote & Endnote dialog.",
       [("Convert all footnotes to endnotes", "Every footnote becomes an endnote."),
        ("Convert all endnotes to footnotes", "Every endnote becomes a footnote."),
        ("Swap footnotes and endnotes", "Footnotes become endnotes and endnotes footnotes."),
        ("OK, Cancel", "OK converts as one step that Edit - Undo takes back; Cancel changes nothing.")])


dialog("_index.htm", "dlg", "Index", [5295],
       "Inserts an index at the caret, or changes the index the caret is in: an alphabetical list of the index "
       "entries marked in the document, each with the pages it stands on. The preview shows how it will look.",
       [("Type: indented, run-in", "Subentries on lines of their own, indented under their entry, or run on in the "
         "entry's paragraph."),
        ("Right-align page numbers", "The page numbers stand at the right edge of the column."),
        ("Tab leader", "What leads from an entry to its right-aligned page numbers."),
        ("Columns", "The number of columns of the index, from 1 to 4; Auto (or 0) takes the columns of the section."),
        ("Language", "The language whose alphabet orders the entries."),
        ("Index headings", "A heading with the letter before each letter's entries."),
        ("Identifier", "Collects only the entries marked with this identifier, for a separate index of names, places "
         "and so on; empty collects the entries without one."),
        ("Bookmark", "Collects only the entries within the part of the document this bookmark spans; empty takes the "
         "whole document."),
        ("Preview", "The index as set, with sample entries."),
        ("OK, Cancel", "OK inserts or changes the index as one step that Edit - Undo takes back; Cancel changes nothing.")])
XE_CONTROLS = [
    ("Index entry", "The entry's text, proposed from the selected text. Separate subentries with colons: "
     "\"mammals:bears\" makes bears a subentry of mammals."),
    ("Identifier", "Puts the entry in a separate index of that identifier (for an index of names, places ...); "
     "empty for the main index."),
    ("Current page", "The entry refers to the page it stands on."),
    ("Cross-reference", "The entry refers to another entry instead of a page: \"See\" and the text typed."),
    ("Page range", "The entry refers to the pages a bookmark spans, such as 12-15."),
    ("Bookmark", "The bookmark of the page range; the program asks when the document has no bookmark of that name."),
    ("Format page number in: bold, italic", "How the entry's page number shows in the index.")]
dialog("_xe_new.htm", "dlg", "Mark Index Entry", [5300],
       "Marks the selected text, or the place of the caret, as an entry of the index. The mark is a hidden field that "
       "the index collects when it is built or updated.",
       XE_CONTROLS +
       [("Mark", "Marks the entry here, as one step that Edit - Undo takes back."),
        ("Mark All", "Marks every instance of the selected text in the document with the same entry (with the page "
         "of each instance: only with Current page)."),
        ("Cancel", "Closes the dialog without marking.")])
dialog("_xe_modify.htm", "dlg", "Modify Index Entry", [5330],
       "Changes the index entry the caret is in: its text and what it refers to.",
       XE_CONTROLS +
       [("OK, Cancel", "OK changes the entry as one step that Edit - Undo takes back; Cancel leaves it.")])
dialog("_edit_style_list.htm", "dlg", "Style", [9300],
       "Lists the styles of the document, to apply one to the selection, or to create, change, delete and import "
       "styles. The changes to the styles are kept only when the dialog closes with OK or Apply.",
       [("Styles", "The paragraph and character styles of the document."),
        ("View as ...: tree, list", "The styles by the style each is based on, or in one alphabetical list."),
        ("New...", "Creates a new style: its name, the style it is based on and its format."),
        ("Modify...", "Changes the chosen style."),
        ("Delete", "Deletes the chosen style, after asking."),
        ("Import...", "Copies styles from another document or template."),
        ("Description", "What the chosen style's format is made of."),
        ("OK", "Keeps the changes made to the styles, without applying a style."),
        ("Apply", "Keeps the changes and applies the chosen style to the selection; a double click on a style does the "
         "same."),
        ("Cancel", "Forgets every change made to the styles in the dialog.")])


dialog("_hyphenation.htm", "dlg", "Hyphenation", [870],
       "Sets how the program hyphenates words at the ends of lines, for the language of the text at the caret (the "
       "dialog's title names it).",
       [("Automatically hyphenate document", "Words that do not fit at the end of a line are broken where the rules "
         "of their language allow, and the hyphen shows; cleared, only hyphens you type break words."),
        ("Hyphenate words in CAPS", "Words written in capitals are hyphenated too; cleared, they never are."),
        ("Hyphenation zone", "How close to the right margin a word must end for the program to try hyphenating it: a "
         "wider zone hyphenates less and leaves a more ragged edge, a narrower one hyphenates more."),
        ("Limit consecutive hyphens to", "How many lines in a row may end in a hyphen; 0 sets no limit."),
        ("Customize...", "Opens the list of words you want hyphenated your own way, or not at all."),
        ("Manual...", "Keeps these settings and goes through the document's words that could be hyphenated, so that "
         "you choose each hyphen."),
        ("OK, Cancel", "OK keeps the settings; Cancel puts them back, and the customized words too, as they were.")])
dialog("factory_settings.htm", "dlg", "Factory Settings", [647],
       "When the program misbehaves, your settings may be the cause. This dialog lets you try the program with the "
       "settings it was installed with, and go back to them for good if that helps.",
       [("Launch a test copy of Quillora with factory settings", "Starts a second copy of the program with the factory "
         "settings. It neither reads nor writes your settings, so trying it changes nothing."),
        ("Switch to factory settings", "Asks, then closes the program and starts it again with the factory settings, "
         "which replace yours. Other copies of the program must be closed first."),
        ("Close", "Closes the dialog and changes nothing.")])
dialog("_organize_favorites.htm", "dlg", "Organize Favorites", [1270],
       "The Favorites are links to documents you open often, kept in a folder of your own, whose subfolders group "
       "them. The File menu lists them.",
       [("Favorites folder", "Where the links are kept."),
        ("View...", "Opens the folder in the desktop's file manager, where you rename, move, group into subfolders and "
         "delete the links as with any file."),
        ("Add Documents...", "Chooses documents to add; when the folder has subfolders, the Add to Favorites dialog "
         "asks into which."),
        ("Remove Obsolete", "Removes the links whose documents no longer exist."),
        ("Close", "Closes the dialog.")])
dialog("_organize_favorites.htm", "add", "Add to Favorites", [],
       "Chooses the subfolder of the Favorites that new links go into.",
       [("Choose a folder", "The Favorites folder and its subfolders; a double click chooses one."),
        ("OK, Cancel", "OK adds the documents there; Cancel adds nothing.")])
dialog("_address_books.htm", "dlg", "Address Books", [5105],
       "An address book is a text file of addresses that the Envelopes dialog takes the addresses from. The books live in one folder; this dialog creates, edits and deletes them.",
       [("Address Book folder", "The folder that holds the address books."),
        ("View...", "Opens the folder in the desktop's file manager."),
        ("Available Address Books", "The books of the folder."),
        ("New...", "Creates a new, empty book: choose its name (it is kept in the folder)."),
        ("Edit...", "Opens the chosen book to add, change and remove addresses."),
        ("Delete", "Deletes the chosen book, after asking."),
        ("Close", "Closes the dialog.")])
dialog("batch_conversion.htm", "dlg", "Batch Conversion", [233],
       "Converts every document of the chosen types in a folder into another format at once, each into a file of its "
       "own in the target folder. The originals are not changed.",
       [("Convert all documents of the following types", "The kinds of file to convert, by extension: RTF, DOC, DOCX, "
         "ODT, COD (the program's encrypted documents) and TXT; at least one must be chosen."),
        ("RTF, DOC, DOCX, ODT, COD, TXT", "The types of Convert all documents of the following types."),
        ("from folder", "The folder the documents are in."),
        ("Browse...", "Chooses that folder, and beside to folder the target folder."),
        ("include subfolders", "Converts the documents of the folders inside it too."),
        ("Format", "The list between to the and format: RTF, DOC, DOCX, COD, TXT or EPUB (an eBook)."),
        ("to folder", "Where the converted files are put."),
        ("OK, Cancel", "OK converts the documents; Cancel converts nothing.")])


dialog("statusbar.htm", "customize", "Status Bar", [644],
       "Chooses the panels the status bar at the bottom of the window shows.",
       [("Check the items that you would like to be displayed on the status bar", "The panels: Caret position (page "
         "and section), Caret position (line and column), Modified, Insert/Overwrite mode, Status icons, Current "
         "language, Spellcheck status, Characters without spaces, Characters with spaces, Words, File size, Writing "
         "time, Writing speed, Writing target, buttons for Draft View, Draft View (wrap to window) and Print Layout "
         "View, Zoom slider, Zoom and Color mode. A click ticks or unticks an item."),
        ("Select all", "Ticks every item, or unticks them all."),
        ("OK, Cancel", "OK keeps the panels; Cancel leaves the bar as it was.")])
dialog("spotlight.htm", "settings", "Spotlight Settings", [8121],
       "The spotlight keeps the line or paragraph you write in clear and tones down the rest of the document, so "
       "that your eyes stay on your words. Spotlight switches it on and off; this dialog sets how it looks, and the "
       "preview shows the result as you choose.",
       [("Preview", "A page with the spotlight as set, and a blinking text cursor."),
        ("Spotlight: current line, current paragraph", "What the spotlight lights: the line or the paragraph of the caret."),
        ("Blurring outside the spotlight", "Blurs the text around it."),
        ("Dimming outside the spotlight", "Fades the text around it: light, moderate, strong or heavy."),
        ("Center spotlight vertically", "Keeps the spotlight in the middle of the window: the document scrolls instead."),
        ("Spotlight must be at least", "A least height for the spotlight, in pixels tall, so that a short line "
         "still shows the lines around it."),
        ("Hide the text cursor", "The caret does not show while the spotlight is on."),
        ("OK, Cancel", "OK keeps the settings; Cancel leaves them as they were.")])
dialog("backup_files.htm", "dlg", "Backup Files", [123],
       "The program can keep backup copies of your documents in a folder of their own, so that an earlier state "
       "can be taken back. This dialog sets when they are made, where they go and how many are kept, and tells how "
       "much disk space they take.",
       [("Back up every", "Makes backup copies at the interval chosen, from 1 minute to 24 hours; cleared, none are made."),
        ("Backup Folder", "The folder of the backups; it should hold nothing else."),
        ("Browse...", "Chooses another backup folder."),
        ("Each document has a separate backup sub-folder", "Keeps each document's copies in a folder of their own."),
        ("Maximum number of backup files for a document", "How many copies of one document are kept: the oldest go "
         "when there are more; Max keeps them all."),
        ("Automatically remove backup files older than", "Deletes copies older than the number of days typed (1 to 3650)."),
        ("View Backups...", "Opens the backup folder in the desktop's file manager."),
        ("Delete Backup Files...", "Opens the Delete Backup Files dialog."),
        ("OK, Cancel", "OK keeps the settings; Cancel leaves them as they were.")])
dialog("backup_files.htm", "delete", "Delete Backup Files", [],
       "Deletes every backup copy of the documents you tick, from the Delete Backup Files... button of the Backup "
       "Files dialog.",
       [("Choose documents whose backup files you want to delete", "The documents that have backups; a click or Space "
         "ticks or unticks one."),
        ("Select all", "Ticks every document, or unticks them all."),
        ("Delete", "Deletes the backups of the ticked documents."),
        ("Cancel", "Closes the dialog and deletes nothing.")])
dialog("_activate_window.htm", "dlg", "Activate Window", [90100],
       "Lists the open documents, to bring one of them to the front.",
       [("Documents", "The open documents, by the titles of their windows, a long title shortened in the middle; "
         "the active document is chosen when the dialog opens. A double click brings a document to the front."),
        ("OK, Cancel", "OK brings the chosen document's window to the front; Cancel leaves the windows as they are.")])
dialog("sidebyside.htm", "partner", "View Side by Side With ...", [90400],
       "With more than two documents open, View Side by Side asks which document to show beside the active one.",
       [("Documents", "The other open documents; a double click chooses one."),
        ("OK, Cancel", "OK shows the chosen document beside the active one; Cancel shows nothing.")])


dialog("customize_hotkeys.htm", "dlg", "Hot Keys", [642],
       "Gives commands, fonts, font sizes, font colours and highlight colours key combinations of your own, and takes "
       "keys away. The changes are kept only when the dialog closes with OK.",
       [("Categories", "The list at the left: the command categories, All Commands, and Fonts, Font Sizes, Font Colors "
         "and Highlight Colors, whose entries a key applies to the selection."),
        ("Commands", "The list beside it: the commands (or fonts, sizes, colours) of the category chosen, each with its keys."),
        ("Assigned hot keys", "The keys the chosen command has now."),
        ("Remove", "Takes the chosen key away from the command."),
        ("New hot key", "Press the key combination here; it may be a chord of two combinations pressed one after the "
         "other."),
        ("...", "Opens the Choose Hot Key dialog, a list of the combinations no command has."),
        ("Assign", "Gives the combination to the command."),
        ("Original hot keys", "The keys the command has when the program is installed."),
        ("Restore Original Hot Keys", "Gives the chosen command its original keys back."),
        ("Restore All...", "Asks, then gives every command its original keys back and removes the keys of fonts, sizes "
         "and colours."),
        ("Show All Assigned Hot Keys...", "Opens the Assigned Hot Keys dialog, every key with what it does."),
        ("OK, Cancel", "OK keeps the keys (when a new key was typed but not assigned, it asks first); Cancel forgets "
         "every change made in the dialog.")])
dialog("customize_hotkeys.htm", "choose", "Choose Hot Key", [],
       "Lists the key combinations that no command has, from the ... button of the Hot Keys dialog.",
       [("Free combinations", "The list; a double click chooses one."),
        ("OK, Cancel", "OK puts the chosen combination into New hot key; Cancel leaves it.")])
dialog("customize_hotkeys.htm", "assigned", "Assigned Hot Keys", [],
       "Shows every key combination in use, from Show All Assigned Hot Keys... of the Hot Keys dialog.",
       [("Hot keys, Commands", "Each combination beside the command, font, size or colour it gives."),
        ("Copy To Clipboard", "Copies the whole list as text, to print or keep it."),
        ("Close", "Closes the dialog.")])


dialog("dropcaps.htm", "dlg", "Drop Cap", [3595, 15130],
       "Makes the first letter of the paragraph a large initial that reaches down over several lines, or stands "
       "beside them in the margin.",
       [("Position", "How the letter stands; click one of the three pictures."),
        ("None", "No drop cap: the letter goes back into its line."),
        ("Dropped", "The letter reaches down beside the paragraph's first lines, which run around it."),
        ("In margin", "The letter stands in the left margin, beside the lines."),
        ("Lines to drop", "How many lines tall the letter is, from 1 to 10."),
        ("Distance from text", "The space between the letter and the text, in the measurement unit of the options."),
        ("Font", "The font of the letter; it may differ from the paragraph's."),
        ("OK, Cancel", "OK applies the drop cap as one step that Edit - Undo takes back; Cancel changes nothing.")])
dialog("writing_target.htm", "dlg", "Writing Target", [],
       "Sets how much text you mean to add to the document. It opens with a click on the Writing target panel of the "
       "status bar (the Status Bar dialog shows the panel); the panel then shows how far you have come, and a sound "
       "tells when you reach the target. What the document held before counts for nothing: only what you add does.",
       [("Set the target amount of text that you want to add to the document", "Sets a target; cleared, the document "
         "has none."),
        ("Amount", "The box below: how much text, from 10 to 1000000."),
        ("characters (without spaces), characters (with spaces), words", "What the amount counts."),
        ("OK, Cancel", "OK sets the target (changing only the amount keeps what you have written so far counting); "
         "Cancel leaves the target as it was.")])


dialog("toolbars.htm", "customize", "Customize Toolbars", [645],
       "While this window is open the toolbars are in customizing mode: drag buttons along a toolbar to reorder them, "
       "drag a button off its toolbar to remove it, and drag commands from the list of available commands onto a "
       "toolbar to add them. Every change shows at once.",
       [("Tool bands, Classic toolbars", "The style of the toolbars: bands of toolbars of their own, each for a kind of "
         "work, or one classic toolbar."),
        ("Enabled toolbars", "Tick the toolbars to show, untick those to hide."),
        ("customize context toolbars", "Lists, and lets you change, the toolbars that show only while the caret is in "
         "a table, a list, a picture or another object."),
        ("Button size", "Small, Normal or Large buttons."),
        ("Command rows", "How many rows of buttons the toolbars across the top have, from 1 to 5."),
        ("Icon brightness", "With the toolbars at a side: how bright the pictures are drawn, from 0 to 4."),
        ("More Options", "A menu: Compact button spacing, Toolbar names, Show previews, and the kind of tooltip: Brief "
         "tooltips, Advanced tooltips, or brief tooltips then advanced ones after a delay."),
        ("Restore Default", "Asks, then puts the toolbars back as they were when the program was installed."),
        ("Command category", "The category whose commands the list below shows."),
        ("Available commands", "The commands of the category, to drag onto a toolbar."),
        ("OK, Cancel", "OK keeps the toolbars as you made them and ends customizing; Cancel puts back the toolbars, "
         "their style and the document bar as they were when the window opened.")])
dialog("ebook.htm", "dlg", "Save As eBook", [231],
       "Saves the document as an eBook (EPUB), after you choose its file. The dialog asks for the book's information "
       "and how its pages, fonts, notes and lists are saved. The information is remembered for the document.",
       [("Book title", "The title readers show; it is the only field that may not be left empty."),
        ("Author, Subject, Description, Publisher", "The book's information, as readers and shops show it."),
        ("Identifier", "A unique identifier for the book, such as an ISBN."),
        ("Coverage", "The scope of the publication."),
        ("Rights", "A statement about rights."),
        ("Price", "For example USD 2.99."),
        ("Publication date", "As YYYY, YYYY-MM or YYYY-MM-DD."),
        ("Cover image", "(None), one of the document's pictures, or Load from file... for a picture file."),
        ("Save page margins", "Keeps margins around the pages; Setup... sets them in the Page margins dialog."),
        ("Setup...", "Opens the Page margins dialog."),
        ("Fonts", "Don't save (readers use their own fonts), Save, but don't embed (the font names are kept), or Save "
         "and embed (the font files go into the book)."),
        ("Exceptions...", "With Save and embed: opens the Font Embedding Exceptions dialog."),
        ("Number notes continuously", "Numbers the notes through the whole book."),
        ("Enclose note references in curly brackets", "Writes the note marks as {1}, {2} ..."),
        ("Save manual lists", "Keeps lists whose numbers or bullets were typed by hand."),
        ("Limit topic file size to 300 KB", "Divides the text into files of at most 300 KB, which some readers need."),
        ("Preview in eBook Reader...", "Writes a temporary copy of the book and opens it in the desktop's eBook "
         "reader; the file you chose is not written yet."),
        ("Save, Cancel", "Save writes the eBook; Cancel writes nothing.")])
dialog("ebook.htm", "margins", "Page margins", [],
       "The margins of the eBook's pages, from the Setup... button of the Save As eBook dialog.",
       [("Top, Left, Right, Bottom", "The four margins."),
        ("Units", "What the numbers count: %, in, cm, em, pt or px."),
        ("OK, Cancel", "OK keeps the margins; Cancel leaves them.")])
dialog("ebook.htm", "exceptions", "Font Embedding Exceptions", [],
       "Fonts never to embed in your eBooks, from the Exceptions... button of the Save As eBook dialog.",
       [("Check the boxes for the fonts that should never be embedded in your eBooks", "The fonts; a tick keeps the "
         "font out of every eBook."),
        ("Select all", "Ticks every font, or unticks them all."),
        ("OK, Cancel", "OK keeps the ticks; Cancel leaves them as they were.")])


dialog("spellchecking.htm", "manual", "Spellcheck", [800],
       "Goes through the document from the caret, stopping at each word the dictionaries of its language do not "
       "know, and at words written twice in a row. The title names the language checked. The dialog stands at the "
       "bottom of the window, so that the word it talks about stays in view, selected.",
       [("Missing from the dictionary", "The word found; for a word written twice the label reads Doubled words."),
        ("Suggested replacement", "The text that Change puts in the word's place: the first suggestion, or what you type."),
        ("Suggestions", "The list below: the dictionary's suggestions; a click puts one into the replacement box, a "
         "double click changes the word to it."),
        ("Change", "Replaces this instance with the replacement and goes on."),
        ("Change All", "Replaces every instance of the word in the document and goes on."),
        ("Ignore", "Leaves this instance and goes on."),
        ("Ignore All", "Leaves every instance of the word and goes on."),
        ("Add Document Word to Dictionary", "Adds the word as the document has it to the dictionary chosen below."),
        ("Add Replacement to Dictionary", "Adds the replacement you typed to that dictionary."),
        ("Dictionary", "The list beside Edit...: your dictionaries of the language, the one words are added to."),
        ("Edit...", "Opens the chosen dictionary's word list to change it."),
        ("Close", "Ends the check.")],
       ["Enter presses Change"])


dialog("pictures.htm", "dlg", "Picture", [15001],
       "Sets how the selected pictures stand in the text, where they stand on the page and how large they are. With "
       "several pictures selected the title counts them, and a setting they do not share shows empty until you "
       "change it.",
       [("Text Wrapping", "The page of how the text flows around the picture."),
        ("Wrapping style", "In line with text (the picture is a character of its line), Square, Tight, Through, Top "
         "and bottom, Behind text or In front of text; click the picture above a style or its button."),
        ("In line with text, Square, Tight, Through, Top and bottom, Behind text, In front of text", "The wrapping styles."),
        ("Wrap text: both sides, left only, right only, largest only", "For Square, Tight and Through: on which sides "
         "of the picture the text runs."),
        ("Distance from text: Top, Bottom, Left, Right", "The space kept between the picture and the text around it."),
        ("Position", "The page of where a picture that is not in line stands."),
        ("Horizontal, Vertical", "The position across and down the page."),
        ("Alignment", "Left, Centered or Right (Top, Centered or Bottom) relative to the margin, the page, the column, "
         "the paragraph or a margin, as the list relative to offers."),
        ("Absolute position", "A distance to the right of (or below) the margin, the page, the column, the paragraph or a "
         "margin, in the measurement unit of the options."),
        ("relative to, to the right of, below", "What the alignment or the distance is measured from."),
        ("Size", "The page of the picture's size."),
        ("Size: Width, Height", "The size the picture shows at, in the measurement unit of the options."),
        ("Scale: Width, Height", "The same size in percent of the picture's own size."),
        ("Lock aspect ratio", "Changing the width changes the height in proportion, and the other way round."),
        ("Zoom to fit page", "For pictures in line with text: the picture shrinks to fit the page when it is larger."),
        ("Info", "The kind of the pictures (JPEG, PNG or metafile), the space they take in the document and, for "
         "photographs and other bitmaps, their size in pixels."),
        ("OK, Cancel", "OK applies the settings as one step that Edit - Undo takes back; Cancel changes nothing.")])


dialog("lists_2.htm", "_2_3", "List", [9315],
       "Sets the list format of the selected paragraphs: simple bulleted, simple numbered, or an outline of up to nine "
       "levels, each bulleted or numbered. The preview shows the list as set. With paragraphs that are in no list, or "
       "in several, the dialog says so: choose a tab to make a list, or load one from the List Gallery below.",
       [("Simple bulleted, Simple numbered, Outline", "The tabs of the three kinds of list."),
        ("Level", "For an outline: the level whose format the panel shows, 1 to 9."),
        ("Level type: bulleted, numbered", "For an outline: whether the level has bullets or numbers."),
        ("Bullet", "The bullet character or picture."),
        ("Symbol...", "Chooses the bullet from the characters of a font."),
        ("Font Properties...", "The font format of the bullet."),
        ("Picture...", "Uses a picture file as the bullet."),
        ("Picture Size...", "Opens the Bullet Picture Size dialog."),
        ("Follow bullet with, Follow text with", "What stands between the bullet or number and the text: Tab, Space "
         "or Nothing."),
        ("Indent bullet at, Indent text at", "Where the bullet and the text of the item's lines begin, in the "
         "measurement unit of the options."),
        ("Number style", "(None), 1, 2, 3; I, II, III; i, ii, iii; A, B, C; a, b, c and the other styles the list offers."),
        ("Start at", "The number of the first item."),
        ("Text", "The number as it is written, with text around it such as \"Chapter 1:\" or \"1.)\"."),
        ("Insert level number", "For an outline: puts the number of a higher level into the text, for numbers such as 2.3."),
        ("Font...", "The font format of the number."),
        ("Restart after higher level", "The level's numbering starts again after each item of a higher level."),
        ("Legal style numbering", "The numbers of higher levels show as plain numbers (1.2.3) whatever their own style."),
        ("Number left-aligned at, Number center-aligned at, Number right-aligned at", "How the number stands at the "
         "position typed beside it."),
        ("Indent paragraph text at", "Where the text of the item's lines begins."),
        ("Apply changes to", "Which paragraphs take the format, as the list offers."),
        ("List Gallery", "Ready-made list formats: click one, then Load to take it into the dialog."),
        ("Load", "Takes the highlighted format of the gallery into the dialog."),
        ("Add to Gallery", "Keeps the format shown in the dialog in the gallery."),
        ("New..., Edit..., Delete", "Make a new format of the gallery, change the highlighted one, remove it."),
        ("<, >", "Move the highlighted format left or right in the gallery."),
        ("Default", "Makes the highlighted format the default one of its kind."),
        ("Restore", "Puts the gallery back as the program ships it."),
        ("Style-controlled list formats, Associate, Dissociate", "When the dialog is opened for a style: the list "
         "formats linked to the style, tied to it or set free."),
        ("OK, Cancel", "OK applies the list format as one step that Edit - Undo takes back; Cancel changes nothing.")])
dialog("lists_2.htm", "picsize", "Bullet Picture Size", [],
       "The size of a picture used as a bullet, from the Picture Size... button of the List dialog.",
       [("Variable size (relative to font size of corresponding paragraph end mark)", "The picture grows and shrinks "
         "with the text of its item."),
        ("Fixed size", "The picture is always the size typed."),
        ("Preview", "The bullet at the size chosen."),
        ("OK, Cancel", "OK keeps the size; Cancel leaves it.")])


def controls_of(page, leaving=()):
    """The controls of the first dialog of a page, without those named in `leaving`."""
    return [c for c in DIALOGS[page][0][4] if c[0] not in leaving]


dialog("_style_font_format.htm", "dlg", "Font Format", [],
       "The same dialog as Format - Font, for the style.",
       controls_of("_font_format.htm", ("OK, Cancel",)) +
       [("OK, Cancel", "OK keeps the format in the style (the Edit Style dialog's OK then applies it to the document, "
         "with every text of the style); Cancel leaves the style as it was.")])
dialog("_style_par_format.htm", "dlg", "Paragraph Format", [],
       "The same dialog as Format - Paragraph, for the style.",
       controls_of("_par_format.htm", ("OK, Cancel",)) +
       [("OK, Cancel", "OK keeps the format in the style (the Edit Style dialog's OK then applies it to every "
         "paragraph of the style); Cancel leaves the style as it was.")])
dialog("_format_brush_font_format.htm", "dlg", "Font Format", [15811],
       "The same dialog as Format - Font, for the palette item.",
       controls_of("_font_format.htm", ("OK, Cancel",)) +
       [("OK, Cancel", "OK keeps the format in the item, and the palette is saved with it; Cancel leaves the item "
         "as it was. The document is not changed either way.")])
dialog("_format_brush_par_format.htm", "dlg", "Paragraph Format", [15812],
       "The same dialog as Format - Paragraph, for the palette item.",
       controls_of("_par_format.htm", ("OK, Cancel",)) +
       [("OK, Cancel", "OK keeps the format in the item, and the palette is saved with it; Cancel leaves the item "
         "as it was. The document is not changed either way.")])
dialog("_manual_hyph.htm", "dlg", "Manual Hyphenation", [],
       "Shows one word at a time in large letters, the title naming the word's language. Red lines mark where the "
       "language's rules would hyphenate it; the parts of the word where a hyphen may not go (too near its start or "
       "end) are grey. The word's place in the document is selected behind the dialog.",
       [("Click where you want to insert a hyphen", "Click between two letters of the word to choose the place of "
         "the hyphen; the dialog first proposes the place the rules suggest."),
        ("Hyphenate", "Puts an optional hyphen at the chosen place: the word breaks there when it ends a line, and "
         "the hyphen shows only then. The dialog goes on to the next word."),
        ("Don't Hyphenate", "Leaves the word as it is and goes on to the next word."),
        ("Customize...", "Opens the Customize Hyphenation dialog, to teach the language how to hyphenate this word "
         "(or not to) from now on; the red lines show the new rule."),
        ("Cancel", "Stops going through the words; the hyphens put in so far stay.")])
dialog("_print_envelopes.htm", "dlg", "Print Envelopes", [],
       "Prints the envelopes: the one the Envelopes dialog shows, or the envelopes of the document.",
       [("Printer", "The printer to use."),
        ("Name", "The printers of the computer; the program proposes the one last used for envelopes."),
        ("Copies", "How many of each envelope."),
        ("Number of copies", "From 1 to 9999."),
        ("Collate", "With several envelopes and several copies: each set of envelopes is printed whole before the next."),
        ("OK, Cancel", "OK prints; Cancel prints nothing.")])
dialog("save_as_web.htm", "dlg", "Save As Web Page", [230],
       "Asks for what a web page holds besides the text, after the file name is chosen. The document keeps the "
       "answers while it is open, so that the next save proposes them again.",
       [("Title", "The title of the page, which a browser shows in its tab and its bookmarks; it starts as the "
         "title of the document's properties, or else the file name."),
        ("Keywords", "Words that describe the page, for search engines."),
        ("Author", "The author's name, kept in the page."),
        ("Store pictures in a separate folder", "The pictures go into a folder beside the page, named after it "
         "(page_files); cleared, they are written next to the page, in its own folder."),
        ("Background", "The background of the page in a browser (not of the document)."),
        ("Preview", "How text looks on the background chosen."),
        ("Color", "A colour behind the whole page, or none."),
        ("Picture", "A picture (PNG) repeated over the page's background; type its path or choose it."),
        ("Browse...", "Chooses the background picture."),
        ("Clear", "Takes the background picture away."),
        ("Preview in Browser...", "Writes the page to a temporary file and opens it in the desktop's browser, to see "
         "it as a reader will."),
        ("Save", "Saves the web page."),
        ("Cancel", "Saves nothing.")])
dialog("_autocorrect_ordinals.htm", "dlg", "AutoCorrect Ordinals", [],
       "Opens from the Ordinals... button of the AutoCorrect Options dialog: the endings that make a number an "
       "ordinal in the dialog's language (st, nd, rd, th in English).",
       [("Superscript ordinals terminated with", "The endings: type one in the box and add it, or choose one in the "
         "list to delete it."),
        ("Add", "Adds the ending typed to the list."),
        ("Delete", "Removes the chosen ending."),
        ("Delete All", "Empties the list, so that no ending is raised."),
        ("Load From File...", "Reads the endings from a text file, one a line, in place of the list."),
        ("Save To File...", "Writes the list to a text file."),
        ("OK, Cancel", "OK keeps the list (Cancel in the AutoCorrect Options dialog still takes it back); Cancel "
         "leaves it as it was.")])
dialog("address_books.htm", "editor", "Edit Address Book", [],
       "The Edit... button of the Address Books dialog opens a book in this dialog (its title names the book). The "
       "same dialog, titled Choose Address From Address Book or Choose Addresses, lets the Envelopes dialog take an "
       "address, or several, from a book.",
       [("Address Book", "When choosing: the book whose addresses the list shows."),
        ("Addresses", "The book's addresses, by their first lines. When several may be chosen, hold Ctrl and click "
         "to choose more, or press Ctrl+A to choose all."),
        ("Selected Address", "The whole of the address chosen in the list."),
        ("New...", "Types a new address into the book."),
        ("Modify...", "Changes the chosen address."),
        ("Delete", "Removes the chosen addresses from the book, after asking."),
        ("Import Addresses", "Adds addresses from another address book of the program, or from a CSV "
         "file (as address books of other programs save them), to this one."),
        ("Manage Address Books...", "Opens the Address Books dialog, to create, edit or delete books."),
        ("OK, Cancel", "When editing: OK saves the book, Cancel forgets the changes. When choosing: OK takes the "
         "chosen addresses, Cancel takes none.")])
dialog("address_books.htm", "csv", "Import Addresses from CSV File", [],
       "Import Addresses - From a CSV file... in the Edit Address Book dialog asks for a CSV file (as other address "
       "books and spreadsheets save them, the names of the columns in its first line) and opens this dialog, to say "
       "which columns make the address and how they are arranged on its lines.",
       [("Select items to import", "The columns of the file, each with a check box: tick the ones the addresses "
         "should hold (a name, a street, a town ...)."),
        ("Specify import order", "The ticked columns as boxes on the lines of the address: drag a box with the "
         "mouse to another place, or to another line; a bar shows where it would go. The scroll bar below moves "
         "along a long line."),
        ("Sample imported address", "The first address of the file as it will be imported."),
        ("OK, Cancel", "OK adds every address of the file to the book, arranged so, and remembers the arrangement "
         "for the next import; the program then says how many it imported. Cancel imports nothing.")],
       heading="The Import Addresses from CSV File dialog")
dialog("address_books.htm", "entry", "New Address", [],
       "Holds one address of a book. New... in the Edit Address Book dialog opens it empty, titled New Address; "
       "Modify... (or a double click on an address) opens it on the chosen address, titled Modify Address. After an "
       "envelope is printed to a delivery address that no book holds yet, the program offers to keep it, and this "
       "dialog then also asks for the book to keep it in.",
       [("Address Title (e.g., \"Milky Way Co.\" or \"My Home Address\")", "The name the address is listed by. It "
         "may not be left empty; the first line of the address is offered when the program keeps a delivery "
         "address."),
        ("Address", "The lines of the address, as they are printed on the envelope. It may not be left empty."),
        ("Example", "Shows how an address is laid out, one line under the other."),
        ("Address Book", "Shown only when the program keeps a delivery address: the book the address goes into. The "
         "book chosen last is offered again. Books made or removed in a file manager meanwhile show as soon as you "
         "come back to the dialog."),
        ("OK, Cancel", "OK takes the address into the book (the Edit Address Book dialog saves the book when you "
         "press its OK); Cancel leaves the book as it was.")],
       heading="The New Address and Modify Address dialogs")


topic("personalize.htm", "The Dedir Iraruveroduvido wizard",
      "Goes in nine steps through the settings that change the look of the program most: the toolbars, the "
      "Document Bar, the Control Board, the colours, the rulers, the font of new documents and backup files. The "
      "program offers it when it starts for the first time; Tools - Dedir iraruveroduvido opens it at any time. Each "
      "choice acts at once on the main window behind the wizard, and the part of the window a step is about blinks "
      "in a red frame, so that you see what you choose. The list at the left shows the steps and the one you are at.",
      [], [], [620],
      ["toolbars.htm", "document_bar.htm", "control_board.htm", "_colors_settings.htm", "ruler.htm",
       "backup_files.htm", "sounds.htm"])
PERSONALIZE_BUTTONS = [
    ("More Info...", "Opens the help page of the part of the window the step is about (on the steps that have one)."),
    ("< Back", "Goes back to the step before."),
    ("Next >, Finish", "Goes on to the next step; on the last step Finish keeps every choice and closes the wizard."),
    ("Cancel", "Asks, then puts back every setting the wizard changed and closes it.")]
for number, (title, purpose, controls) in enumerate([
        ("Toolbars style", "How the commands' buttons are arranged above the document.",
         [("Style of the toolbars", "One of the two styles; the window changes at once."),
          ("Tool bands", "The buttons stand in bands of tabs, one band for each group of commands."),
          ("Classic toolbars", "The buttons stand in toolbars one below the other, each of which can be shown or hidden.")]),
        ("Toolbar buttons", "The size of the toolbar buttons and the space between them.",
         [("Button size", "Small, Normal or Large buttons."),
          ("Small, Normal, Large", "The sizes; larger buttons are easier to hit and read."),
          ("Spacing", "How close the buttons stand."),
          ("Compact, Uncondensed", "Compact fits more buttons into a row; Uncondensed leaves more space between them.")]),
        ("Document Bar", "The bar with a tab for every open document.",
         [("Show Document Bar", "Shows the bar; cleared, it is hidden and the choices below with it."),
          ("Position", "Where the bar stands."),
          ("Embedded in the toolbars, Top, Bottom, Left, Right", "Within the toolbars, or along one side of the "
           "document area."),
          ("Hide Document Bar for single open document", "The bar shows only while more than one document is open.")]),
        ("Toolbars autohide", "Gives the document more room.",
         [("Enable toolbar autohide", "The toolbars give their place to the documents and float over them "
           "only while the mouse pointer is near the window's edge where they stand (the top, or the left or right "
           "side), going again once the pointer leaves.")]),
        ("The Control Board", "The panels beside the document: headings, bookmarks, styles, the Find/Replace panel "
         "and others.",
         [("Show Control Board", "Shows the Control Board; cleared, it is hidden."),
          ("Side", "Where it stands."),
          ("Left, Right, Left & Right", "At the left of the document, at its right, or a part on each side.")]),
        ("Colors", "The colours of the program and of documents on the screen (not in print).",
         [("Color mode", "The set of colours in use."),
          ("Light, Dark, Custom", "The light mode, the dark mode, or a mode of your own colours."),
          ("Automatic light/dark mode", "Follows the desktop: light or dark as the desktop's style is."),
          ("Document colors", "A colour preset for the document window in the chosen mode."),
          ("Main GUI color", "The colour of the program's bars and panels.")]),
        ("Rulers", "The rulers above and beside the document, which show and set margins, indents and tab stops.",
         [("Show the rulers", "Shows both rulers; cleared, hides them. A grey box means one ruler is shown.")]),
        ("Document text", "The font new documents start with.",
         [("Font", "The font of new documents; the sample shows it."),
          ("Size", "Its size, 8 to 16 points."),
          ("Play typewriter sounds when I type text in Quillora", "Each key you type clicks like a typewriter: the "
           "program's own sound scheme is used. The box shows only while no other sound scheme of your own is chosen.")]),
        ("Backup Files", "A copy of the previous version of a document, kept when you save it.",
         [("Enable automatic creation of Backup Files", "Keeps a backup copy each time a document is saved."),
          ("Customize...", "Opens the Backup Files dialog: where the copies go and how many are kept.")])], 1):
    dialog("personalize.htm", "step%d" % number, "Dedir Iraruveroduvido", [620] if number == 1 else [], purpose,
           controls + PERSONALIZE_BUTTONS, heading="Step %d: %s" % (number, title))


OPTIONS_BUTTONS = [
    ("Save to File..., Load from File...", "Below the pages: write all settings to a file, or read them from one (the "
     "program asks, then starts again with them)."),
    ("OK, Cancel", "OK keeps the changes of every page; Cancel puts every setting back as it was when the dialog opened.")]
dialog("_general_settings.htm", "page", "Options", [640],
       "Settings of documents, histories and units.",
       [("Create a new document at startup", "The program starts with an empty document."),
        ("Always show templates window when creating new documents", "New asks for the template each time."),
        ("Continuous numeration for new documents after restart", "New documents' names (Document 1, 2 ...) go on "
         "counting after the program starts again."),
        ("Document Formats & Templates...", "Opens the Document formats dialog: the format and template of new documents."),
        ("Defaults for", "Formatted documents or plain text documents: whose default format Font..., Paragraph... and "
         "Page... change. Each opens its dialog on the default template."),
        ("Font..., Paragraph..., Page...", "The default font format, paragraph format and page settings of new "
         "documents of the kind chosen in Defaults for."),
        ("Number of items in the histories", "How many recent files, folders and searches the lists keep, 0 to 30."),
        ("Automatically remove obsolete files and folders from histories", "Files and folders that no longer exist "
         "leave the lists."),
        ("Histories to clear on program close: files, folders, search", "The lists that are emptied when the program closes."),
        ("Show full filenames including paths", "The recent files of the File menu, the open documents of the Window "
         "menu and the hints of Fast Navigation show the files with their folders. Off, they show the names alone, "
         "except that two recent files of the same name keep their folders."),
        ("Update fields on print", "Fields are updated before a document is printed."),
        ("Address Books...", "Opens the Address Books dialog."),
        ("Measurement system", "Centimeters, Inches, Points, Picas or Millimeters: the unit of every distance the dialogs "
         "show and take.", "Measurements"),
        ("Optional Messages...", "Chooses the messages the program shows only when you want them."),
        ("User name", "Your name: the author the Save As eBook dialog proposes for a document that names none.")] + OPTIONS_BUTTONS,
       heading="The General page of the Options dialog")
dialog("_loadsave_settings.htm", "page", "Options", [],
       "Settings of opening and saving documents.",
       [("User files location", "The folder that holds your own files of the program."),
        ("Browse...", "Chooses another folder for them (not in a portable copy)."),
        ("Reload open documents at startup", "The documents open when the program closed open again."),
        ("Open hyperlinks to supported documents in Quillora", "A link to a document the program reads opens here, "
         "not in another program."),
        ("Download images from the Web", "Pictures that a web page names by their address are fetched when the page "
         "is opened; cleared, nothing is fetched."),
        ("Always show the \"File conversion\" dialog when opening plain text files", "Shows the File conversion "
         "dialog, for the encoding, whenever a plain text file is opened."),
        ("When saving new documents, suggest filename from document text", "Save As proposes a name taken from the "
         "document's first words."),
        ("Offer document properties on saving", "The Document Properties dialog opens when a new document is saved."),
        ("\"Save As\" dialog offers to save in same folder as the original document", "Save As starts in the "
         "document's own folder."),
        ("Save cursor position to document files", "The place of the caret is saved with the document, and the "
         "document opens there again.", "SaveCaretPos"),
        ("Save compact RTF documents", "RTF files are written in a more compact form.",
         "SuperCmpctSave"),
        ("Save binary graphic data to RTF documents", "With compact RTF: pictures are written as binary data "
         "rather than as text."),
        ("Double-click buttons of the Document Bar to save documents", "A double click on a document's tab saves it."),
        ("Save Plain Text Files As...", "Opens the Plain Text Files dialog: whether Save As shows the File "
         "Conversion dialog for plain text, or always uses the encoding and line ends chosen there."),
        ("Safeguard every", "Writes safe copies of the open documents every number of minutes typed (1 to 120), "
         "against system failure and crashes."),
        ("Backup Files...", "Opens the Backup Files dialog.")] + OPTIONS_BUTTONS,
       heading="The Load/Save page of the Options dialog")
dialog("_view_settings.htm", "page", "Options", [],
       "How documents look on the screen: special symbols, field shading, the default view mode, the layout of pages "
       "and what the Full Screen mode hides.",
       [("Display space characters as dots when the \"View | Special Symbols\" mode is on", "With Special Symbols "
         "shown, each space shows as a small dot; cleared, spaces stay blank."),
        ("Field shading", "When fields (dates, page numbers, tables of contents ...) show on a grey ground: never, "
         "only while the Special Symbols mode is on, or always."),
        ("Show paragraph formatting marks (\"Keep with next\", \"Keep lines together\", \"Page break before\", "
         "and \"Suppress line numbers\")", "With Special Symbols shown, a small mark in the left margin tells which "
         "of these paragraph settings a paragraph has."),
        ("Show placeholders instead of pictures for faster display", "Pictures show as empty frames of their size: "
         "long documents with many pictures scroll faster. Printing and saving are not affected."),
        ("Default view mode for", "The view mode a document opens in: choose formatted documents or plain text "
         "documents in the first list, then Draft, Draft (wrap to window), Print Layout or the view mode of the last "
         "active document in the second."),
        ("Centered Draft view", "In Draft view the text stands in the middle of the window rather than at its left edge."),
        ("Centered Print Layout view", "In Print Layout view the pages stand in the middle of the window."),
        ("One column of pages under the Print Layout view", "Pages always stand one below the other, even when the "
         "window is wide enough for several side by side."),
        ("Hide space between pages under the Print Layout view", "The top and bottom margins and the gap between "
         "pages are left out, so that more text fits on the screen."),
        ("Dim inactive headers/footers", "While you edit the body text, headers and footers show in a paler colour "
         "(and the body text does while you edit a header or footer)."),
        ("Heavier page margin borders", "The lines that show the page margins are drawn thicker."),
        ("Default Zoom...", "Opens the Default Zoom dialog: the zoom new and opened documents start with."),
        ("Show title page on its own under the \"Two pages\" zoom", "With two pages side by side, the first page stands "
         "alone, as the cover of a book does, and the pages after it pair as a book opens."),
        ("Navigation tool in the vertical scrollbar of document window", "Shows the navigation tool's buttons at the "
         "foot of the vertical scroll bar: they move to the previous or next page, heading, table and other objects."),
        ("Hide Document Bar for single document", "The Document Bar shows only while more than one document is open."),
        ("When the \"Full Screen\" mode is on, hide", "The parts of the window that View - Full Screen hides: main "
         "menu, toolbars, rulers, scrollbars, Control Board, Document Bar, status bar and Windows Taskbar (the "
         "desktop's panel). Whatever is left checked is hidden; cleared, it stays."),
        ("main menu, toolbars, rulers, scrollbars", "Hidden in Full Screen mode while checked."),
        ("Control Board, Document Bar, status bar, Windows Taskbar", "Hidden in Full Screen mode while checked.")]
       + OPTIONS_BUTTONS,
       heading="The View page of the Options dialog")
dialog("_edit_settings.htm", "page", "Options", [],
       "How typing, selecting, undoing and the clipboard behave, the fonts the lists offer, the look of new hyperlinks "
       "and the search tool.",
       [("Select whole words automatically", "A selection dragged with the mouse over more than one word grows to take "
         "whole words."),
        ("Drag & Drop", "Selected text can be dragged with the mouse to another place, or copied there with Ctrl held."),
        ("Discrete scrolling", "The mouse wheel and the scroll bar arrows move the text by whole lines."),
        ("Group undo", "Edit - Undo takes back a run of typing or deleting as one step rather than character by character."),
        ("Format without selection", "With nothing selected, a format command (bold, a font, a style ...) formats the "
         "whole word at the caret; cleared, it only sets the format of the text you type next."),
        ("Undo after save", "Edit - Undo can still take back changes made before the document was saved; cleared, "
         "saving empties the undo history."),
        ("Treat Internet addresses as words", "A web or mail address is selected, and moved over by Ctrl+Left and "
         "Ctrl+Right, as one word."),
        ("Find word at cursor", "Find and Replace start with the word at the caret in their Find what box."),
        ("Tab and Backspace change list levels", "In a list item, Tab at the start moves the item one level down "
         "and Backspace one level up."),
        ("Smart Cut & Paste", "Cutting and pasting words takes care of the spaces around them, so that no double "
         "space or missing space is left."),
        ("Use Ctrl+Click to follow hyperlink", "A link opens with Ctrl and a click; cleared, a plain click opens it."),
        ("Clipboard History", "The program keeps a history of what was copied (content marked as secret, such "
         "as passwords, excepted)."),
        ("Highlight instances of selected text", "When you select a word, its other instances in the window are marked too."),
        ("Fast navigation", "Switches fast navigation on: three quick taps of Ctrl open the Fast Navigation window, "
         "where a digit marks the place of the selection, and Ctrl with that digit goes back there."),
        ("My Favorite Fonts...", "Chooses the fonts you use most; they lead the font lists."),
        ("Font Sizes...", "Edits the sizes the font size lists offer."),
        ("Use My Favorite Fonts only", "The font lists offer your favourite fonts only."),
        ("Default formatting for hyperlinks", "The colour and the underline new links take: choose the colour in the "
         "box beside it, Auto for the colour of the colour scheme."),
        ("underline", "New links are underlined."),
        ("Always treat apostrophes as punctuation marks", "An apostrophe ends a word, so that Ctrl+Left and Ctrl+Right, "
         "double clicks and the spelling checker see \"don't\" as two words."),
        ("Automatically display wrap points after selecting pictures with the \"tight\" or \"through\" text "
         "wrapping style", "A picture the text flows tightly around shows the points of its wrap outline when you "
         "select it, ready to be dragged."),
        ("Automatically adjust size of inserted pictures", "A picture larger than the page is made smaller, to fit "
         "between the margins, when it is inserted."),
        ("Clickable automatic bullets/numbers", "A click on the bullet or number of an automatic list item selects "
         "it, so that it can be formatted on its own."),
        ("Ctrl+Home/Ctrl+End navigate within active subdocument only", "In a document project, Ctrl+Home and Ctrl+End "
         "go to the start and end of the part the caret is in rather than of the whole project."),
        ("Default search tool (Ctrl+F)", "What Ctrl+F opens: the Find/Replace panel of the Control Board or the "
         "Find/Replace dialog."),
        ("Collapsible headings", "Whether a heading can fold the text below it away (the triangle before it), and "
         "whether the folded state is saved with the document, or the feature is off."),
        ("The \"Calculate\" tool", "What Calculate (Alt+=) does with the result of the selected expression: puts it "
         "in place of the selection, or onto the clipboard."),
        ("Margin bell area", "While you type closer than this distance to the right margin, the margin bell sounds "
         "(when the sound scheme gives it a sound); 0 keeps it quiet.")]
       + OPTIONS_BUTTONS,
       heading="The Edit page of the Options dialog")
dialog("_colors_settings.htm", "page", "Options", [],
       "The colours of the program's window and of documents on the screen, for the light mode, the dark mode and a "
       "mode of your own. The colours of printed documents are not affected. The colours change at once, so that you "
       "see them while you choose.",
       [("Color mode", "Light, Dark or Custom: the mode in use, and the one whose colours the rest of the page edits. "
         "Choosing a mode here stops the program from following the desktop's light or dark choice; View - Color Mode "
         "switches modes too."),
        ("Main GUI color", "The colour of the program's bars, panels and buttons in this mode."),
        ("Document color preset", "A set of document colours the program ships: choosing one sets every colour of "
         "the list below."),
        ("Document colors", "The colours of the document window: the text whose colour is Auto, the selection, "
         "special symbols, the page and its margin, the space between pages, the borders and the rulers. Choose an "
         "item, then its colour in the box beside the list; System Color follows the desktop's colours."),
        ("Restore Default Colors", "Gives the chosen mode its original colours back; it is available only when they "
         "were changed.")]
       + OPTIONS_BUTTONS,
       heading="The Colors page of the Options dialog")
dialog("_spellcheck_settings.htm", "page", "Options", [],
       "How the spelling checker works, while you type and in Tools - Spellcheck, and which words it passes over.",
       [("Spellcheck As-You-Type", "Words are checked as you type them. Vurad Urar needs this check: switching it "
         "off asks whether to switch Vurad Urar off too, and switching it on offers to switch Vurad Urar on."),
        ("Underline misspellings", "Words the checker does not know get a wavy red underline; cleared, they are "
         "checked but not marked."),
        ("Ignore capitalized words", "Words that begin with a capital (often names) are not checked."),
        ("Ignore words with mixed case", "Words such as \"iPhone\" or \"McKay\", capitals inside them, are not checked."),
        ("Ignore all-caps words", "Words written all in capitals (often abbreviations) are not checked."),
        ("Ignore Internet and file addresses", "Web addresses, mail addresses and file paths are not checked."),
        ("Ignore words with numbers", "Words with a digit in them are not checked."),
        ("Report doubled words", "The same word written twice in a row (\"the the\") is reported."),
        ("Spellcheckers & Dictionaries...", "Opens the Spellcheckers & Dictionaries dialog: the checker of each "
         "language and your own dictionaries.")]
       + OPTIONS_BUTTONS,
       heading="The Spellcheck page of the Options dialog")
dialog("_textlayout_settings.htm", "page", "Options", [],
       "How justified paragraphs spread their lines. Both settings change the look of the screen and the printout, "
       "not the text.",
       [("Justify spaces on line with manual line break (Shift+Enter)", "A line ended by a manual line break in a "
         "justified paragraph is spread to both margins like the other lines; cleared, it stays at the left margin "
         "like a paragraph's last line."),
        ("Justify nonbreaking spaces (Ctrl+Shift+Space)", "Nonbreaking spaces widen like ordinary spaces when a line "
         "is justified; cleared, they keep their width.")]
       + OPTIONS_BUTTONS,
       heading="The Text Layout page of the Options dialog")
dialog("_accessibility_settings.htm", "page", "Options", [],
       "Makes the program easier to read and use: larger text and controls, the way document text is drawn, the "
       "marks of menu keys and the look of the text cursor.",
       [("Size of text and controls", "Enlarges the program's menus, bars, panels and dialogs from 100% to 150%, "
         "independently of the document's zoom."),
        ("Render document text using", "How the letters of documents are drawn on the screen: with the desktop's "
         "smoothing, without smoothing (sharper on some screens), or with smoothing of the screen's colour parts "
         "(sharpest on most flat screens). The text changes at once, so that you can compare."),
        ("Show keyboard accelerators", "When the underlined letters of menus and dialogs show: as the desktop does "
         "(often only while Alt is held), always or never."),
        ("Text Cursor Options...", "Opens the Text Cursor Options dialog: the thickness and colour of the text cursor, "
         "and a mark beside it that helps to find it."),
        ("Italic cursors and mouse pointers", "In italic text the text cursor and the mouse pointer lean with the "
         "letters.")]
       + OPTIONS_BUTTONS,
       heading="The Accessibility page of the Options dialog")


dialog("_insert_symbol.htm", "dlg", "Symbols & Characters", [3580],
       "A window that stays open beside the document: it inserts characters the keyboard does not type, keeps your "
       "favourite ones at hand and gives characters hot keys of their own. The same window, without pages, favourites "
       "and hot keys, chooses a character for other dialogs (a bullet, a note mark); there its buttons read OK and "
       "Cancel.",
       [("Character Map", "The page of every character of a font."),
        ("Font", "The font whose characters the map shows."),
        ("Subset", "Jumps to a block of the font's characters, such as Greek letters or arrows."),
        ("The map", "Click a character to choose it, double-click it to insert it."),
        ("Favorite symbols", "The characters you keep at hand, below the map; double-click one to insert it."),
        ("\u2193", "The arrow button: adds the chosen character to the favourite symbols."),
        ("\u00d7", "Removes the chosen favourite symbol."),
        ("Symbol code", "The code of the chosen character; type a code to choose that character."),
        ("decimal, hexadecimal", "How the code is written."),
        ("Hot key", "The key combination that inserts the chosen character while you type, if it has one."),
        ("Change...", "Gives the chosen character a hot key, or takes it away."),
        ("Special Characters", "The page of dashes, spaces, quotation marks and other typographic characters, by name."),
        ("Add to Clip Library", "Keeps the character as a clip of the Clip Library."),
        ("Send to Clipboard", "Copies the character to the clipboard."),
        ("Insert", "Inserts the chosen character at the caret, as one step that Edit - Undo takes back."),
        ("Close", "Closes the window.")])


dialog("_autocorrect_options.htm", "dlg", "AutoCorrect Options", [860],
       "Sets what AutoCorrect corrects while you type, for one language (the title names it), and edits its list of "
       "replacements. Cancel puts every setting and list back as it was when the dialog opened.",
       [("Autocorrect as you type", "Switches AutoCorrect on and off for the language."),
        ("Correct TWo INitial CApitals", "A word that starts with two capitals gets its second letter in lower case."),
        ("Capitalize first letter of sentences", "The first word of a sentence gets a capital."),
        ("Exceptions...", "Abbreviations after which no capital follows (such as \"approx.\"): each ends with a full "
         "stop, a question mark or an exclamation mark."),
        ("Correct accidental use of cAPS LOCK key", "A word typed as cAPITAL with Caps Lock on by mistake is set right."),
        ("Smart space management", "Puts and removes spaces around punctuation as the language's rules want."),
        ("Rules...", "Opens the Smart Space Management dialog: the characters that take a space before or after them, "
         "double spaces between sentences and non-breaking spaces."),
        ("Replace \"quotes\" with", "Straight quotation marks become the typographic ones chosen beside it."),
        ("\u201c \u201d, \u00ab \u00bb, \u201e \u201c, \u00bb \u00ab", "The kinds of quotation marks."),
        ("Format Internet addresses with hyperlinks", "A web or mail address typed becomes a link."),
        ("Format ordinals (1st, 2nd, etc) with superscript", "The ending of an ordinal number is raised."),
        ("Ordinals...", "The endings that make ordinals in the language, where it has such a list."),
        ("Supported File Extensions...", "The file extensions by which a file name in the text is recognized as one."),
        ("Format fractions (1/2) with superscript and subscript (\u00bd)", "A fraction typed as 1/2 is set as a small "
         "raised and lowered pair."),
        ("Other Exceptions...", "Words AutoCorrect leaves as typed."),
        ("Replace manual bulleting or numbering with automatic", "A paragraph you start with a bullet or a number "
         "of your own becomes an item of an automatic list when you end it."),
        ("Replace hyphens with horizontal line", "A short row of dashes typed as a paragraph of its own becomes a "
         "horizontal line when you end the paragraph."),
        ("More Options...", "Rules of the language itself, where it has some."),
        ("Replace text", "Replaces the words of the list below as you type them."),
        ("Replace, With", "An entry of the list: what you type and what it becomes; the \u03a9 button beside each box "
         "inserts a character from the character map. Up and Down in Replace move through the list."),
        ("Add, Replace, Delete", "Add the entry typed, change the entry of that Replace text to the new With text, "
         "remove the chosen entry."),
        ("Load From File..., Save To File...", "Read the whole list from a text file (one entry a line, the two texts "
         "separated by a tab), or write it to one."),
        ("Restore Default...", "Asks, then gives the language its original list back."),
        ("Spellchecker's \"Change All\" automatically adds associated words to this list", "When you change all "
         "instances of a misspelt word in the Spellcheck dialog, the pair is added to the list."),
        ("OK, Cancel", "OK keeps the settings (when an entry is typed but not added, it asks first); Cancel puts "
         "everything back.")])


dialog("_doc_formats.htm", "dlg", "Document Formats & Templates", [643],
       "Chooses the template each document format starts from, and the format new documents are saved in.",
       [("Document formats", "The formats the program saves; choose one to see its template."),
        ("Template", "The template new documents of the chosen format start from: its text, styles and page settings."),
        ("Change Template...", "Chooses another template file for the format."),
        ("Default format for new documents", "The format new documents are created in."),
        ("OK, Cancel", "OK keeps the choices; Cancel leaves them as they were.")])
dialog("_lang_coding.htm", "default", "Default Language", [12445],
       "Sets the language of all new text typed into the active document, whatever language the text at the caret has.",
       [("Associate all new text with the following language", "New text takes the language chosen in the list below "
         "(the languages used most recently at the top); cleared, the document sets no language for new text."),
        ("Default...", "Asks, then makes the language the default of the template new documents start from."),
        ("OK, Cancel", "OK sets the document's default language as one step that Edit - Undo takes back; Cancel "
         "changes nothing.")])
dialog("thesaurus.htm", "dlg", "Thesaurus", [880],
       "Looks up words of like meaning for the word at the caret, in the thesaurus of its language (the title names "
       "it), and puts the one you choose in its place.",
       [("Word", "The box at the top: the word looked up; type another word to look it up."),
        ("Words", "The list below it: the thesaurus' words that match; a click looks one up."),
        ("Definitions", "The meanings of the word, each with its words of like meaning; click one of them to look it "
         "up, and the back link to return to the word before."),
        ("Insert", "Puts the word looked up in place of the word of the document, as one step that Edit - Undo takes back."),
        ("Close", "Closes the dialog and changes nothing.")])
dialog("_organize_clip_lib.htm", "options", "Clip Library Options", [5215],
       "The Clip Library keeps pieces of text and pictures as files of a folder, in subfolders you make; the Control "
       "Board's Clip Library panel shows them.",
       [("Clip Library Folder", "The folder of the clips."),
        ("View...", "Opens the folder in the desktop's file manager, where you rename, move and delete clips and "
         "folders as with any file."),
        ("Replace clip names As-You-Type", "A clip's name typed in a document is replaced by the clip as you type."),
        ("Close", "Closes the dialog and keeps the setting.")])


dialog("install_to.htm", "dlg", "Install to Removable Drive", [660],
       "Copies the program with all its settings and your files: run from the computer, it makes a portable copy on a "
       "removable drive that runs on any computer and keeps its settings on the drive; run from a portable copy, the "
       "dialog is called Install to PC and makes a regular installation on the computer. The first page explains; "
       "Next > leads to the choice of the place.",
       [("Next >", "Shows the page where you choose the drive and the folder."),
        ("Drive", "The removable drives (or, to the PC, the fixed drives); with no removable drive connected the page "
         "asks you to connect one."),
        ("Folder", "The folder the copy goes into; the list below shows the drive's folders to choose from."),
        ("Browse...", "Chooses the folder in a folder dialog."),
        ("Install", "Copies the program, its settings and your files; the progress shows while it works. Files of an "
         "earlier copy in that place are replaced."),
        ("Cancel", "Closes the dialog without installing.")])


dialog("power_type.htm", "dlg", "Vurad Urar", [863],
       "Vurad Urar completes what you type: after the first letters of a word or phrase you typed before, it offers "
       "the rest, and a key takes it. The words come from what you type, for each language (the title names it); this "
       "dialog edits them and sets how the completion works. Cancel puts the list and the settings back.",
       [("Enable Vurad Urar", "Switches the completion on and off."),
        ("Typed words and phrases", "The words and phrases completion offers; type one in the box to add it."),
        ("Add", "Adds the text of the box to the list."),
        ("Delete, Delete All", "Remove the chosen entry, or every entry."),
        ("Load From File..., Save To File...", "Read the list from a text file, or write it to one."),
        ("Collect words for Vurad Urar", "Words you type are added to the list as you type them."),
        ("Exclude password-protected documents", "Words typed in documents protected by a password are not collected."),
        ("Suggestions must be longer than the typed word by at least", "A completion is offered only when it adds at "
         "least this many characters (1 to 20) to what you typed."),
        ("OK, Cancel", "OK keeps the list and the settings; Cancel puts them back as they were.")])


dialog("_envelopes.htm", "dlg", "Envelopes", [1200],
       "Prints envelopes, or adds an envelope to the document to print it later: one for an address you type or take "
       "from an address book, or one for each address of a list.",
       [("Create envelope for a single addressee", "One envelope, for the delivery address typed below."),
        ("Create envelopes for multiple addressees", "One envelope for each address chosen from an address book."),
        ("Print envelope(s) selected in the document", "Prints the envelopes added to the document before."),
        ("Delivery address", "The address the envelope goes to; the address-book button beside it takes one from an "
         "address book."),
        ("Delivery addresses", "For several addressees: the addresses chosen with the address-book button beside the box."),
        ("Return address", "The sender's address; the address-book button beside it takes one from an address book."),
        ("Omit", "Prints no return address."),
        ("Font...", "The font format of the delivery address (beside Delivery address) or of the return address."),
        ("Feed method", "How the envelope goes into the printer: click one of the pictures."),
        ("Face up, Face down", "Whether the envelope lies face up or face down in the feed."),
        ("Options", "The envelope's size and where the addresses stand on it."),
        ("Envelope size", "A standard size by name, or the Width and Height typed."),
        ("Width, Height", "The envelope's size, in the measurement unit of the options."),
        ("Delivery address: From left, From top", "Where the delivery address stands on the envelope."),
        ("Return address: From left, From top", "Where the return address stands on the envelope."),
        ("Preview", "The small picture shows the envelope as set; the Preview button shows it larger in a window of its own."),
        ("Print", "Prints the envelope or envelopes."),
        ("Add to Document", "Adds the envelope to the document, to print it later."),
        ("Close", "Closes the dialog without printing.")])


dialog("overused_words.htm", "dlg", "Overused Words", [890],
       "A window beside the document that helps vary your words, on three pages: words repeated close together, how "
       "often each word is used, and sentences that run too long. It selects each place it finds in the document, so "
       "that you can change it there while the window stays open.",
       [("Repetitions", "The page of the same word used again too soon."),
        ("Options", "What counts as a repetition."),
        ("Report inflected forms", "Forms of one word (write, wrote, written) count as the same word; Custom... edits "
         "the list of such forms of your own."),
        ("Report homophones", "Words that sound alike count as the same; Custom... edits the list of such words of your own."),
        ("Custom...", "The lists of inflected forms and homophones of your own, for the language."),
        ("Ignore repetitions separated by at least", "How many words apart (1 to 500) two uses of a word may stand "
         "before they no longer count."),
        ("Previous, Next", "Select the repetition before or after the caret."),
        ("Always Ignore", "Adds the word to the words to ignore, so that it is not reported again."),
        ("Words to Ignore...", "Edits the list of words never reported."),
        ("Frequencies", "The page of how often each word and phrase is used."),
        ("Words & phrases", "The document's words, or phrases, with how often each is used; the buttons above sort "
         "them from A to Z or by frequency (A-Z, 9-1), bring unwanted words to the top (!), group inflected forms (~), "
         "and show numerals (#) and phrases (\"\"). A right click offers Send to Clipboard, which copies the list."),
        ("Previous Occurence, Next Occurence", "Select the use of the chosen word before or after the caret."),
        ("Select All Occurences", "Selects every use of the chosen word at once."),
        ("Unwanted Words & Phrases...", "Edits the list of words and phrases you want to avoid; the ! button brings them "
         "to the top of the list."),
        ("+, \u2013", "Add the chosen word to the unwanted words, or take it out."),
        ("Overlong Sentences", "The page of sentences too long to read easily."),
        ("Sentences of at least", "How many words (2 to 500) make a sentence overlong."),
        ("Close", "Closes the window.")])


dialog("_autocorrect_rules.htm", "dlg", "Smart Space Management", [],
       "The rules of Smart space management, from the Rules... button of the AutoCorrect Options dialog: which "
       "characters take a space before or after them as you type.",
       [("Space BEFORE the following characters", "Characters that get a space in front of them; the \u03a9 button beside the box inserts a character from the character map."),
        ("Space AFTER the following characters", "Characters that get a space after them."),
        ("Allow double space between sentences", "Two spaces after a full stop are left as typed."),
        ("Use nonbreaking spaces when required", "Where the language keeps a space together with the mark beside it, "
         "the space does not break the line."),
        ("OK, Cancel", "OK keeps the rules; Cancel leaves them as they were.")])
dialog("_customize_hyph.htm", "dlg", "Customize Hyphenation", [],
       "Your own hyphenation of words, for one language (the title names it), from the Customize... button of the "
       "Hyphenation dialog. A word of this list is hyphenated only where its pattern says, whatever the language's "
       "rules would do; a word written without hyphens is never hyphenated.",
       [("Hyphenation pattern", "The word with a hyphen at every place it may break, such as com-bi-na-tion; typing "
         "another hyphenation of a word of the list chooses that word."),
        ("Add, Replace", "Adds the pattern to the list; for a word the list has already, the button reads Replace and "
         "changes its pattern."),
        ("Delete", "Removes the chosen pattern."),
        ("Load from File..., Save to File...", "Read patterns from a text file, or write the list to one."),
        ("OK, Cancel", "OK keeps the list; Cancel closes the dialog (Cancel in the Hyphenation dialog then puts "
         "the list back as it was).")])


dialog("_edit_style.htm", "dlg", "Edit Style", [],
       "Defines one style, from New... (the dialog is then called New Style) or Modify... of the Style dialog. What "
       "the style does not set itself it takes from the style it is based on.",
       [("Name", "The style's name; it may not be empty nor the name of another style."),
        ("Based on style", "The style whose format this one starts from; changing that style changes this one too."),
        ("Next paragraph style", "The style the next paragraph takes when you press Enter at the end of one of this style."),
        ("Hot key", "A key combination that applies the style while you type."),
        ("Font...", "The font format of the style, in the Font Format dialog."),
        ("Paragraph...", "The paragraph format of the style, in the Paragraph Format dialog."),
        ("Tabs...", "The tab stops of the style."),
        ("List...", "The list format of the style, in the List dialog."),
        ("Borders & Shading...", "The paragraph borders and shading of the style."),
        ("Description", "What the style's format is made of: the style it is based on and what it adds."),
        ("OK, Cancel", "OK keeps the style in the Style dialog's list; Cancel forgets the changes.")])


dialog("_spellcheck_systems.htm", "dlg", "Spellcheckers & Dictionaries", [],
       "Lists the spelling checkers installed, one for each language, with their dictionaries. It opens from the "
       "Spelling page of the Options dialog.",
       [("Spellcheckers", "The spelling checkers; choose one to see its dictionaries."),
        ("Uninstall", "Asks, then removes the chosen spelling checker and its files (only one installed in your own "
         "proofing folder)."),
        ("User dictionaries", "Your own word lists of the chosen checker: words added there are known as correct."),
        ("Add...", "Adds an existing dictionary file to the checker."),
        ("Remove", "Takes the chosen user dictionary from the checker."),
        ("New...", "Creates a new, empty user dictionary."),
        ("Edit...", "Opens the chosen user dictionary's words to change them."),
        ("Main dictionaries", "The dictionaries that come with the checker; they cannot be changed."),
        ("OK, Cancel", "OK keeps the changes; Cancel puts the dictionaries back as they were.")])


dialog("_autocorrect.htm", "dlg", "AutoCorrect", [850],
       "A small window that stops at each correction AutoCorrect would make over the document, with the text it "
       "suggests; the title names the language.",
       [("Suggested correction", "What the text would become."),
        ("Add to exceptions", "Never corrects this word again, and leaves it as it is here."),
        ("Options...", "Opens the AutoCorrect Options dialog of the language."),
        ("Accept", "Makes this correction and goes on."),
        ("Accept All", "Makes this correction and every later correction of the same kind without asking."),
        ("AutoCorrect All", "Makes this correction and every later one of any kind without asking."),
        ("Reject", "Leaves this text and goes on."),
        ("Reject All", "Leaves this text and every later correction of the same kind."),
        ("Cancel", "Stops the run.")])


dialog("find_replace.htm", "dlg", "Find/Replace", [3640, 3641],
       "A window beside the document that finds text, with or without a format, and replaces it. Find opens it on "
       "its Find page, Replace on its Replace page.",
       [("Find, Replace", "The two pages: finding only, or finding and replacing."),
        ("Find what", "The text to look for; the list keeps your recent searches."),
        ("Replace with", "The text that takes the place of each instance found."),
        ("^", "The button beside each box: a menu of special symbols to put into the text, such as a paragraph mark "
         "or a tab."),
        ("Format", "Beside each box: look for (or replace with) a format too; the Font..., Paragraph..., Style... and "
         "Language... buttons that then show set it."),
        ("Find Next", "Selects the next instance."),
        ("Find & Select All", "Selects every instance at once."),
        ("Replace", "Replaces the instance selected and finds the next."),
        ("Replace All", "Replaces every instance, as one step that Edit - Undo takes back."),
        ("More \u00bb, \u00ab Less", "Shows or hides the options below."),
        ("Options", "How the search matches."),
        ("Whole words", "Finds the text only as a whole word, not inside longer words."),
        ("Exact match", "Finds the text only in the same capitals and small letters."),
        ("Use wildcards", "Lets special characters in the text stand for any character or any run of characters."),
        ("Search direction", "Forward or Backward from the caret."),
        ("Search: selection, whole document", "Whether the search stays within the selection."),
        ("Close", "Closes the window.")],
       ["Ctrl+F opens Find", "Ctrl+H opens Replace", "F3 finds the next instance"])


dialog("_general_settings.htm", "messages", "Optional Messages", [],
       "Some questions the program asks can be switched off, with the answer it should then assume. The dialog "
       "opens from Optional Messages... on this page.",
       [("The following messages are optional. Uncheck boxes for the options that you do not want to be asked "
         "about", "The list of those questions, grouped by subject, a long one shortened (resting the mouse on it "
         "shows it whole). A checked question is asked; clear its box to have the program answer it for you."),
        ("The highlighted message will not be shown. Quillora will assume that your default answer is", "The "
         "answer the program gives in your place to the highlighted question while its box is clear."),
        ("OK, Cancel", "OK keeps the choices with the other options when the Options dialog closes with OK; Cancel "
         "forgets them.")],
       heading="The Optional Messages dialog")
dialog("_loadsave_settings.htm", "plaintext", "Plain Text Files", [],
       "How Save As writes a document as plain text. It opens from Save Plain Text Files As... on this page.",
       [("show the \"File Conversion\" dialog", "Every Save As to a plain-text format asks for the encoding and the "
         "line ends, in the File Conversion dialog."),
        ("always use the following options", "Save As writes with the encoding and line ends below, without asking."),
        ("Encoding", "UTF-8 with or without its byte-order mark, Unicode (little- or big-endian), or one of the "
         "Windows code pages for the languages of Europe and the Middle East."),
        ("End lines with", "CR / LF, CR only, LF only or LF / CR: the characters that end each line of the file; "
         "LF only is what Linux programs expect."),
        ("OK, Cancel", "OK keeps the choice with the other options when the Options dialog closes with OK; Cancel "
         "forgets it.")],
       heading="The Plain Text Files dialog")
dialog("_edit_settings.htm", "fontsizes", "Font Sizes", [],
       "The sizes the font size lists offer, and the steps Grow font size and Shrink font size go by. It opens from Font Sizes... on this page.",
       [("The box at the top", "A size in points, from 2 to 2000, in steps of a half point."),
        ("Add", "Adds the size of the box to the list, in its place by size."),
        ("Remove", "Takes the chosen size out of the list."),
        ("Restore Default", "Puts back the sizes the program ships: 8 to 72 points, then 96 and 144."),
        ("OK, Cancel", "OK keeps the list with the other options when the Options dialog closes with OK; Cancel "
         "forgets the changes.")],
       heading="The Font Sizes dialog")
dialog("_accessibility_settings.htm", "cursor", "Text Cursor Options", [],
       "How the text cursor (the caret) looks, so that it is easy to see. It opens from Text Cursor Options... on "
       "this page; the picture at the right shows both cursors blinking as the document windows draw them.",
       [("Standard text cursor", "The cursor while you insert text."),
        ("'Overwrite' text cursor", "The cursor in overwrite mode (the Insert key switches to it)."),
        ("Thickness", "The width of the cursor in pixels, from 1 to 20, or Auto."),
        ("Color", "The colour of the cursor; black draws it inverting what is under it, so it shows on any colour."),
        ("Text cursor indicator", "Draws a small mark beside the cursor, to find it quickly on a full page."),
        ("Size", "How large the indicator is."),
        ("OK, Cancel", "OK keeps the choices with the other options when the Options dialog closes with OK; Cancel "
         "forgets them.")],
       heading="The Text Cursor Options dialog")


dialog("hyperlinks.htm", "bookmarks", "Bookmarks", [],
       "Chooses the bookmark a hyperlink leads to. It opens from Bookmark from the active document... of the Insert "
       "Hyperlink dialog, or from Bookmark from another document... after you choose that document; the link then "
       "names the bookmark after a # sign.",
       [("Bookmark name", "The bookmark the link goes to. Typing finds the first bookmark whose name begins with "
         "what you typed; choosing one in the list below puts its name here. It may not be blank."),
        ("The list", "The bookmarks of the document; a double click chooses one and closes the dialog."),
        ("Name, Location", "Sort by: the list in alphabetical order, or in the order the bookmarks stand in the "
         "document. The choice is remembered."),
        ("OK, Cancel", "OK takes the bookmark into the Insert Hyperlink dialog; a name the document does not hold is "
         "refused. Cancel takes nothing.")])
dialog("find_replace.htm", "style", "Style", [],
       "Chooses the paragraph style that Find looks for, or that Replace gives the text it replaces. It opens from "
       "the Style... button that shows while Format is checked.",
       [("Style", "The style's name; typing finds the first style whose name begins with what you typed."),
        ("The list", "The styles of the active document; a double click chooses one and closes the dialog."),
        ("Description", "What the chosen style's format is made of."),
        ("OK, Cancel", "OK takes the style into the search; Cancel leaves the search as it was.")],
       heading="The Style dialog of a search")
dialog("opening_documents.htm", "conversion", "File Conversion", [],
       "Asked when a plain-text file is opened that holds more than plain ASCII characters and no mark of UTF-8 "
       "(a file answered for once is not asked about again), or at every plain-text file when the Load/Save page "
       "of the Options dialog says to ask; and, when the Plain Text Files dialog says so, each time a document is "
       "saved as plain text. The preview shows the text as it reads in the chosen encoding, so that you pick the one "
       "in which it reads right.",
       [("Choose the encoding of the text document", "When opening: the encodings the file may be written in: "
         "UTF-8, Unicode (little- or big-endian) and the Windows code pages of Europe and the Middle East. The one "
         "the program thinks likely is chosen first; a double click opens the file in the one clicked."),
        ("Choose the encoding to save the document in", "When saving: the encoding the file is written in; "
         "characters the chosen code page cannot hold show in the preview as they will be written."),
        ("End lines with", "When saving: CR / LF, CR only, LF only or LF / CR, the characters that end each line."),
        ("Preview", "The start of the text as it reads in the chosen encoding."),
        ("OK, Cancel", "OK opens or saves the file in the chosen encoding; Cancel neither opens nor saves it.")],
       heading="The File Conversion dialog")


dialog("spellchecking.htm", "addword", "Add Word To Dictionary", [],
       "Asked when you add a word written with capitals (such as Paris or NATO) to your user dictionary. The dialog "
       "explains: You are about to add a "
       "word containing capital letters to the current user dictionary. It is important to add this word with "
       "proper capitalization. Otherwise, Quillora might not be able to detect wrongly capitalized forms of this "
       "word nor suggest proper replacements in the future. Please select one of the following options, then "
       "click OK. A word all in small letters, a single letter and a word of mixed capitals (such as iPhone) are "
       "added without the question.",
       [("This word can be written entirely in lower case, and three capitalization patterns are possible for this "
         "word", "An ordinary word: it is accepted in small letters, with a capital first letter, and in capitals; "
         "the three forms show beside the choice."),
        ("The first letter of this word is always in upper case, and only two capitalization patterns are possible "
         "for this word", "A name: it is accepted with a capital first letter (and after a hyphen, and after an "
         "apostrophe where the language asks it) and in capitals, never in small letters."),
        ("This word is always written entirely in upper case", "An abbreviation: it is accepted in capitals only."),
        ("OK, Cancel", "OK adds the word in the form chosen; Cancel adds nothing.")],
       heading="The Add Word To Dictionary dialog")


dialog("_print.htm", "twosided", "Two-sided Printing Options", [],
       "The Options... button beside Two-sided printing in the Print dialog opens this short wizard, titled "
       "Two-sided Printing Options for the chosen printer. It asks how that printer handles paper, one question a "
       "page, each answer beside a picture of what it means, so that the pages come out in the right order on both "
       "sides. The answers are kept for that printer. The text at the top reads: In order to print the document "
       "pages in the correct order, Quillora requires the following information about your printer (please click on "
       "the appropriate radio button below).",
       [("This is not a duplex printer, ie it cannot print on both sides of a paper sheet automatically. Or this is "
         "a duplex printer but you want to print in single-sided mode.", "The program prints one side of the sheets "
         "first and asks you to put them back in for the other side; the next two pages ask how."),
        ("This is a duplex printer, ie it has full support for automatic double-sided printing (please check in "
         "your printer's manual).", "The printer turns the sheets by itself; the next page asks for the binding."),
        ("This printer prints on the front side of sheets from the input tray, This printer prints on the reverse "
         "side of sheets from the input tray", "Which side of a sheet in the input tray the printer prints on."),
        ("Help...", "Tells how to find out with a little test: mark the top of a sheet in the tray with a pencil, "
         "print a few words, and look on which side they came out."),
        ("This printer sends sheets to the output tray with the printed side facing UP, This printer sends sheets "
         "to the output tray with the printed side facing DOWN", "How the printed sheets land in the output tray."),
        ("Binding or stapling can be done either along the short or long edge of pages. With Quillora, the choice "
         "of short or long-edge book binding is actually determined by the page orientation.", "For a duplex "
         "printer: pages bound like a book."),
        ("You want to print tablets with the binding along the short edge of the pages. This option reverses the "
         "back side of the page so that the pages can be read calendar-style.", "For a duplex printer: pages bound "
         "at the top, like a calendar or a writing tablet."),
        ("< Back, Next >", "Go to the page before or the next one; on the last page Next > reads OK."),
        ("OK, Cancel", "OK keeps the answers for the printer; Cancel forgets them.")],
       heading="The Two-sided Printing Options wizard")


dialog("customize_hotkeys.htm", "item", "Hot key of a symbol or a palette item", [],
       "A symbol of the Insert Symbol window and an item of the Format Palette get their hot keys in a small dialog "
       "of their own, titled with what the key is for (a symbol, or a Format Palette item and its name). Its text "
       "says: Click the \"Hot key\" box above, and press the required hot key on your keyboard. Or click the three "
       "dots button in this dialog, to choose from the list of unused hot keys.",
       [("Hot key", "The box that takes the key combination you press. For a symbol it also takes two-stroke keys "
         "such as Ctrl+K, then a letter."),
        ("...", "Opens the Choose Hot Key dialog, the list of the key combinations nothing uses yet."),
        ("Clear", "Empties the box: the item has no hot key then."),
        ("OK, Cancel", "OK gives the item the key; when the key belongs to a command or another item already, the "
         "program asks first whether to take it from there. Cancel leaves the item's key as it was.")],
       heading="The hot key of a symbol or a Format Palette item")


def render_controls(controls, heading):
    out = ['<%s>Controls</%s>\n<dl>' % (heading, heading)]
    for control in controls:
        anchor = ' id="%s"' % control[2] if len(control) > 2 else ""
        out.append('<dt%s>%s</dt><dd>%s</dd>' % (anchor, html.escape(control[0]), html.escape(control[1])))
    out.append('</dl>')
    return out


def render_keys(keys, heading):
    return ['<%s>Keys</%s>\n<ul>' % (heading, heading) + "".join('<li>%s</li>' % html.escape(k) for k in keys) + '</ul>']


def command_item(command, names, page, linked):
    """A command's name, linked to the page of the dialog it opens when another page tells of it."""
    target = linked.get(command, "")
    if not target or target.split("#")[0] == page:
        return html.escape(names[command])
    return '<a href="%s">%s</a>' % (target, html.escape(names[command]))


def render_dialog(section, names):
    anchor, caption, opened_by, purpose, controls, keys, heading = section
    out = ['<h2 id="%s">%s</h2>' % (anchor, html.escape(heading)), '<p>%s</p>' % html.escape(purpose)]
    opening = [names[c] for c in opened_by if c in names]
    if opening:
        listed = ", ".join("<b>%s</b>" % html.escape(n) for n in opening)
        out.append('<p>Opens with: %s%s</p>' % (listed, "" if opening[-1].endswith(".") else "."))
    out += render_controls(controls, "h3")
    if keys:
        out += render_keys(keys, "h3")
    return out


def render(page, names, linked):
    title, purpose, controls, keys, commands, related = T[page]
    out = ['<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><title>%s</title>' % html.escape(title),
           '<style>%s</style></head>\n<body>' % STYLE, '<h1>%s</h1>' % html.escape(title),
           '<p>%s</p>' % html.escape(purpose)]
    if controls:
        out += render_controls(controls, "h2")
    if keys:
        out += render_keys(keys, "h2")
    for section in DIALOGS.get(page, []):
        out += render_dialog(section, names)
    listed = [c for c in commands if c in names]
    if listed:
        out.append('<h2>Commands</h2>\n<ul>' + "".join('<li>%s</li>' % command_item(c, names, page, linked)
                                                       for c in listed) + '</ul>')
    links = [r for r in related if r in T]
    out.append('<p>' + " · ".join('<a href="%s">%s</a>' % (r, html.escape(T[r][0])) for r in links) +
               (" · " if links else "") + '<a href="hotkeys.htm">Hot keys</a> · <a href="index.htm">Contents</a></p>')
    out.append('</body></html>\n')
    return "\n".join(out)


def main():
    names = command_names()
    linked = command_pages()
    for page in T:
        if page == "hotkeys.htm":
            continue  # written by the program from the keys in force
        with open(os.path.join(HERE, page), "w", encoding="utf-8") as f:
            f.write(render(page, names, linked))
    items = "".join('<li><a href="%s">%s</a></li>\n' % (p, html.escape(T[p][0])) for p in sorted(T, key=lambda p: T[p][0].lower()))
    with open(os.path.join(HERE, "index.htm"), "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><title>Quillora Help</title>\n'
                '<style>%s</style></head>\n<body>\n<h1>Quillora Word Processor Help</h1>\n'
                '<p>This help comes with the program and opens from your own computer: it needs no network. '
                'Press <b>F1</b> in a dialog to open its own page, or choose <b>Help | Help</b>.</p>\n'
                '<h2>Contents</h2>\n<ul>\n%s</ul>\n</body></html>\n'
                % (STYLE, items))


main()
