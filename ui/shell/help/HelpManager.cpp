/*
 * Turns a help topic number into a page that the desktop's browser opens from local disk.
 * PageOfTopic searches a sorted table, and OpenHelpPage drops quick repeats, asks PageAddress for
 * a file address and hands it to OpenLinkAddress. PageAddress relies on WritePages, which copies
 * the embedded pages into a private folder once per manager, and then rewrites the hot-key page
 * from the current key settings. Between calls the manager keeps the folder name and the time of
 * the last opening, with a flag that says whether that time is valid.
 */
#include "ui/shell/help/HelpManager.h"

#include "foundation/forms/FormBase.h"
#include "foundation/interface/Resources.h"
#include "platform/Files.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"
#include "foundation/controls/HotKeyEdit.h"
#include "ui/shell/help/HelpCommands.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/HotKeyManager.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <vector>

namespace qlx {
namespace {

// Page may carry an anchor after '#', and it views a string literal, so copies of the view stay
// valid for the whole run.
struct THelpIndexEntry {
  uint32_t Topic;
  std::string_view Page;
};

// Help-context numbers in ascending order, for the binary search, with their pages.
constexpr THelpIndexEntry kHelpIndex[] = {
    {2500, "_doc_formats.htm"},
    {2700, "_organize_favorites.htm"},
    {3100, "save_as_web.htm"},
    {4000, "_page_settings.htm"},
    {4100, "_print.htm"},
    {6000, "find_replace.htm"},
    {6100, "_go_to.htm"},
    {7000, "_insert_symbol.htm"},
    {8000, "_date_and_time.htm"},
    {8050, "fields.htm"},
    {8150, "hyperlinks.htm"},
    {8200, "_toc.htm"},
    {8210, "_toc_entries.htm"},
    {9000, "_font_format.htm"},
    {9100, "_format_brush_font_format.htm"},
    {10000, "_par_format.htm"},
    {10100, "_format_brush_par_format.htm"},
    {11000, "_tabs.htm"},
    {12000, "_edit_style_list.htm"},
    {13000, "_edit_style.htm"},
    {14000, "_style_font_format.htm"},
    {15000, "_style_par_format.htm"},
    {15010, "lists_2.htm#_2_3"},
    {15100, "_columns.htm"},
    {16000, "_lang_coding.htm"},
    {17000, "_scale_font.htm"},
    {19000, "pictures.htm#dlg"},
    {20000, "spellchecking.htm#manual"},
    {20010, "power_type.htm"},
    {20020, "overused_words.htm"},
    {20030, "writing_target.htm"},
    {20100, "_autocorrect.htm"},
    {20150, "_autocorrect_options.htm"},
    {20175, "_autocorrect_rules.htm"},
    {20200, "_autocorrect_ordinals.htm"},
    {21000, "_page_numbering.htm"},
    {21900, "customize_hotkeys.htm"},
    {23000, "_sound_settings.htm"},
    {24000, "_general_settings.htm"},
    {24001, "_view_settings.htm"},
    {24002, "_edit_settings.htm"},
    {24003, "_loadsave_settings.htm"},
    {24004, "_colors_settings.htm"},
    {24005, "_spellcheck_settings.htm"},
    {24006, "_textlayout_settings.htm"},
    {24007, "_accessibility_settings.htm"},
    {24550, "_general_settings.htm#Measurements"},
    {24800, "_loadsave_settings.htm#SuperCmpctSave"},
    {24850, "_loadsave_settings.htm#SaveCaretPos"},
    {30000, "_spellcheck_systems.htm"},
    {31000, "backup_files.htm"},
    {35000, "_activate_window.htm"},
    {36000, "_print_envelopes.htm"},
    {36500, "_address_books.htm"},
    {37000, "_envelopes.htm"},
    {37200, "_organize_clip_lib.htm"},
    {37400, "_edit_folder_history.htm"},
    {37500, "_customize_hyph.htm"},
    {37510, "_hyphenation.htm"},
    {37520, "_manual_hyph.htm"},
    {37600, "footnotes.htm"},
    {37610, "ebook.htm#dlg"},
    {37620, "batch_conversion.htm"},
    {37630, "table_formatting.htm"},
    {37650, "_xe_new.htm"},
    {37651, "_xe_modify.htm"},
    {37655, "_index.htm"},
    {37700, "spotlight.htm"},
    {37800, "fast_navigation.htm"},
    {37900, "nav_tool.htm"},
    {37951, "personalize.htm#step1"},
    {37952, "personalize.htm#step2"},
    {37953, "personalize.htm#step3"},
    {37954, "personalize.htm#step4"},
    {37955, "personalize.htm#step5"},
    {37956, "personalize.htm#step6"},
    {37957, "personalize.htm#step7"},
    {37958, "personalize.htm#step8"},
    {37959, "personalize.htm#step9"},
    {38000, "toolbars.htm#customize"},
    {100070, "hotkeys.htm"},
    {100090, "support.htm"},
    {200000, "creating_documents.htm"},
    {201000, "doc_templates.htm"},
    {202000, "opening_documents.htm"},
    {203000, "closing_documents.htm"},
    {204000, "saving_documents.htm"},
    {205000, "securing_documents.htm"},
    {206000, "safeguard.htm"},
    {207000, "page_settings.htm"},
    {207100, "line_numbers.htm"},
    {209000, "printing_documents.htm"},
    {210000, "emailing_documents.htm"},
    {210500, "favorites.htm"},
    {210600, "doc_projects.htm"},
    {211000, "undo_redo.htm"},
    {212000, "clipboard.htm"},
    {212440, "control_board_headings.htm"},
    {212450, "control_board_bookmarks.htm"},
    {212455, "control_board_index.htm"},
    {212460, "control_board_sections.htm"},
    {212470, "control_board_styles.htm"},
    {212480, "control_board_lists.htm"},
    {212484, "control_board_reveal.htm"},
    {212485, "control_board_selection.htm"},
    {212488, "control_board_findreplace.htm"},
    {212490, "control_board_formatpal.htm"},
    {212500, "control_board_cliplib.htm"},
    {213000, "deleting_text.htm"},
    {214000, "selecting_text.htm"},
    {214100, "multiple_selection.htm"},
    {214200, "styles.htm"},
    {214300, "lists.htm"},
    {215000, "wheel_mouse.htm"},
    {215100, "zooming.htm"},
    {216000, "drag_and_drop.htm"},
    {217100, "saved_searches.htm"},
    {217200, "batch_find_replace.htm"},
    {218000, "scrapo_bank.htm"},
    {218050, "columns.htm"},
    {218100, "headers.htm"},
    {218120, "fields.htm"},
    {218125, "bookmarks.htm"},
    {218130, "address_books.htm"},
    {218131, "address_books.htm#entry"},
    {218150, "table_creating.htm"},
    {218180, "view_modes.htm"},
    {218200, "sidebyside.htm"},
    {218250, "split_view.htm"},
    {218300, "preview.htm"},
    {218400, "toc.htm"},
    {218500, "indexes.htm"},
    {218505, "_xe_new.htm"},
    {219000, "pictures.htm"},
    {219500, "dropcaps.htm"},
    {222000, "special_symbols.htm"},
    {222100, "control_board.htm"},
    {223000, "toolbars.htm"},
    {223100, "document_bar.htm"},
    {223150, "statusbar.htm"},
    {223200, "ruler.htm"},
    {224100, "format_brush.htm"},
    {225000, "formatting_font.htm"},
    {226000, "formatting_paragraphs.htm"},
    {226100, "paragraph_borders.htm"},
    {226900, "calculations.htm"},
    {227500, "autocorrect.htm"},
    {228000, "spellchecking.htm"},
    {228050, "thesaurus.htm"},
    {228100, "hyphenation.htm"},
    {231000, "sounds.htm"},
    {232000, "install_to.htm"},
    {233000, "factory_settings.htm"},
    {234000, "highlight_sel_instances.htm"},
    {250000, "online_info.htm"},
    {251000, "contact.htm"},
    {295000, "hotkeys_edit.htm"},
    {300000, "hotkeys_cursor.htm"},
};

// The pages the program ships: resources/help/<name>.htm, embedded as resources of type "HELP":
// the page of every topic of the index, the start page and the About page. The hot-key page is
// written by the program itself, from the keys in force when a page is opened.
constexpr std::string_view kStartPage = "index.htm";
constexpr std::string_view kHotKeysPage = "hotkeys.htm";
constexpr std::string_view kExtraHelpPages[] = {kStartPage, "about.htm"};
constexpr auto kHelpRepeatGuard = std::chrono::milliseconds(3000);

// Without a '#', find returns npos and substr keeps the whole name; "lists_2.htm#_2_3" gives
// "lists_2.htm".
std::string_view PageFileName(std::string_view page) { return page.substr(0, page.find('#')); }

// Several topics may share one page, so each file is added once: 24003, 24800 and 24850 all reduce
// to "_loadsave_settings.htm". The start and About pages are listed separately because no topic
// names them.
std::vector<std::string_view> ShippedHelpPages() {
  std::vector<std::string_view> pages(std::begin(kExtraHelpPages), std::end(kExtraHelpPages));
  for (const THelpIndexEntry& entry : kHelpIndex) {
    const std::string_view file = PageFileName(entry.Page);
    if (file != kHotKeysPage && std::find(pages.begin(), pages.end(), file) == pages.end()) pages.push_back(file);
  }
  return pages;
}

bool IsShippedHelpPage(std::string_view file) {
  // ShippedHelpPages leaves this page out, so it is accepted by name.
  if (file == kHotKeysPage) return true;
  const std::vector<std::string_view> pages = ShippedHelpPages();
  return std::find(pages.begin(), pages.end(), file) != pages.end();
}

// Quotes are left alone, so the result fits between tags but not inside an attribute value.
// Testing one source character at a time keeps the '&' of an added entity from being escaped
// again.
std::string EscapeHelpText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// The hot-key page: every command with a key, by name, with the keys in force now (the user's
// own where they changed them), in the order of the command numbers.
std::string HotKeysPageText() {
  std::string rows;
  if (const THotKeyManager* keys = GetHotKeyManager())
    for (const int32_t command : keys->CommandsWithHotKeys()) {
      std::string texts;
      for (const THotKeyCode code : keys->GetCommandHotKeys(command)) {
        const std::string text = HotKeyToText(code);
        if (text.empty()) continue;
        texts += (texts.empty() ? "" : ", ") + std::string("<kbd>") + EscapeHelpText(text) + "</kbd>";
      }
      std::string name = GetCommandName(command);
      // The '&' marks go before the escaping, because removing them afterwards would break the
      // entities that EscapeHelpText adds. "Save &As" is listed as "Save As".
      name.erase(std::remove(name.begin(), name.end(), '&'), name.end());
      if (!texts.empty() && !name.empty()) rows += "<tr><td>" + EscapeHelpText(name) + "</td><td>" + texts + "</td></tr>\n";
    }
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Hot keys</title>\n"
         "<style>body{font-family:sans-serif;max-width:44em;margin:2em auto;line-height:1.45;color:#222}"
         "h1{color:#1a3d7c}a{color:#1a4fa0}td{padding:.1em .8em .1em 0;vertical-align:top}"
         "kbd{border:1px solid #bbb;border-radius:3px;padding:0 .3em;background:#f4f4f4}</style></head>\n<body>\n"
         "<h1>Hot keys</h1>\n<p>The keys of the commands as they are set now, your own changes included. "
         "<a href=\"customize_hotkeys.htm\">Customizing hot keys</a> tells how to change them.</p>\n"
         "<table>\n" + rows + "</table>\n<p><a href=\"hotkeys_edit.htm\">Editing keys</a> · "
         "<a href=\"hotkeys_cursor.htm\">Cursor keys</a> · <a href=\"index.htm\">Contents</a></p>\n</body></html>\n";
}

// A file address for a path: every byte outside the unreserved set and "/" is escaped.
std::string FileAddressOf(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "file://";
  // The unsigned type matters: where char is signed, bytes above 127 would be negative, which
  // std::isalnum does not accept and which would spoil the table index. The UTF-8 bytes C3 A9
  // become "%C3%A9" and a space becomes "%20".
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::unique_ptr<THelpManager>& HelpManagerSlot() {
  static std::unique_ptr<THelpManager> manager;
  return manager;
}

}  // namespace

// An empty clock selects the steady clock, which never runs backwards, so changes to the system
// time do not disturb the repeat guard.
THelpManager::THelpManager(TClock clock)
    : Clock(clock ? std::move(clock) : TClock([] { return std::chrono::steady_clock::now(); })) {}

std::string THelpManager::PageOfTopic(uint32_t topic) {
  // lower_bound gives the first entry not below the topic, which may be a neighbour or the end:
  // 2600 lands on 2700 and yields an empty string, while 2700 matches. The table must stay in
  // ascending order or existing topics may be missed.
  const auto found = std::lower_bound(std::begin(kHelpIndex), std::end(kHelpIndex), topic,
                                      [](const THelpIndexEntry& e, uint32_t t) { return e.Topic < t; });
  return found != std::end(kHelpIndex) && found->Topic == topic ? std::string(found->Page) : std::string();
}

bool THelpManager::ShowHelpTopic(uint32_t topic) {
  const std::string page = PageOfTopic(topic);
  return !page.empty() && OpenHelpPage(page);
}

// The pages go into the private folder (mode 0700, checked to be the user's own) on first
// use, written afresh in each run so a page never comes from an older copy.
bool THelpManager::WritePages() {
  // A filled Folder doubles as the mark that the pages are written. It is set last, so after a
  // failure halfway the next call writes everything again.
  if (!Folder.empty()) return true;
  const String base = platform::PrivateTempFolder();
  if (base.empty()) return false;
  const String folder = base + u"/help/";
  if (!platform::MakePrivateFolder(folder)) return false;
  for (const std::string_view file : ShippedHelpPages()) {
    // Resources are named without the extension: the last four characters, ".htm", are cut, so
    // "fields.htm" is looked up as "fields". A new index entry must name a file that ends the same
    // way.
    const auto page = FindResource("HELP", file.substr(0, file.size() - 4));
    // One missing resource or failed write gives up the whole set, so no page opens from an
    // incomplete folder.
    if (!page || !platform::ReplacePrivateFileAtomically(folder + platform::Utf8ToUtf16(file), *page)) return false;
  }
  Folder = folder;
  return true;
}

String THelpManager::PageAddress(std::string_view page) {
  if (!WritePages()) return {};
  // Written afresh for every page opened, so it lists the keys as they are now.
  const std::string hotKeys = HotKeysPageText();
  if (!platform::ReplacePrivateFileAtomically(Folder + platform::Utf8ToUtf16(kHotKeysPage), hotKeys)) return {};
  const std::string_view file = PageFileName(page);
  // An unknown page falls back to the start page, and its anchor is dropped because it would mean
  // nothing there.
  const bool shipped = IsShippedHelpPage(file);
  std::string address = FileAddressOf(platform::Utf16ToUtf8(Folder) + std::string(shipped ? file : kStartPage));
  // The anchor is added after the escaping, since FileAddressOf would turn '#' into "%23" and make
  // it part of the file name. For "pictures.htm#dlg" the part from position 12 on, "#dlg", is
  // appended.
  if (shipped && file.size() < page.size()) address += page.substr(file.size());
  return platform::Utf8ToUtf16(address);
}

bool THelpManager::OpenHelpPage(std::string_view page) {
  const auto now = Clock();
  // Opened is needed because a default LastOpened is a real clock value, and an early first
  // request could fall within the guard. Any page is held back, not just the same one: after an
  // opening at 10.0 s, a request at 12.9 s is dropped and one at 13.0 s passes. A dropped request
  // does not extend the guard.
  if (Opened && now - LastOpened < kHelpRepeatGuard) return false;
  const String address = PageAddress(page.empty() ? kStartPage : page);
  // Failures return before LastOpened changes, so the user can try again at once.
  if (address.empty() || !OpenLinkAddress(address)) return false;
  PlaySoundEvent(SoundEvent::Help);
  LastOpened = now;
  Opened = true;
  return true;
}

THelpManager& GetHelpManager() {
  // Made at the first request and kept until the program ends, so the written folder and the
  // repeat guard are shared by whoever asks through here.
  if (!HelpManagerSlot()) HelpManagerSlot() = std::make_unique<THelpManager>();
  return *HelpManagerSlot();
}

void InstallHelpTopicViewer() {
  // The manager is looked up when a topic is asked for, so installing the viewer does not create
  // it. The result is dropped: a topic outside the index just opens nothing.
  SetHelpTopicViewer([](uint32_t topic) { GetHelpManager().ShowHelpTopic(topic); });
}

}  // namespace qlx
