// F1 in each dialog opens that dialog's own help page: the real program started as from the
// desktop's menu, the dialog opened from its menu item by access keys, F1 pressed in it. The
// desktop's opener (xdg-open) is a stand-in on the program's PATH that writes down the address
// it was given, so the test sees the very page the user's browser would show.
//
// Each dialog runs in a program of its own: the help opens one page per three seconds (a double
// press of F1 opens one browser tab), so a second dialog's F1 in the same run would be dropped.
#include "tests/support/ProgramOnDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace fs = std::filesystem;

struct TDialogHelpCase {
  const char* Name;     // the test's name
  // Keys that make the document the dialog needs ("" none): steps separated by "|", each
  // sent once the program has handled the one before and the keyboard is on its top window.
  const char* Prepare;
  const char* Keys;     // the menu item's access keys
  const char* Caption;  // the dialog's title
  const char* Page;     // the help page F1 must open, with its anchor
};

// The pages as the help's topic table gives them for each dialog.
const TDialogHelpCase kDialogHelpCases[] = {
    {"BatchConversion", "", "alt+f h", "Batch Conversion", "batch_conversion.htm"},
    {"OrganizeFavorites", "", "alt+f v o", "Organize Favorites", "_organize_favorites.htm"},
    {"PageSettings", "", "alt+f g", "Page Settings", "_page_settings.htm"},
    {"Print", "", "alt+f p", "Print", "_print.htm"},
    {"GoTo", "", "alt+e g", "Go To", "_go_to.htm"},
    {"InsertSymbol", "", "alt+i s", "Symbols & Characters", "_insert_symbol.htm"},
    {"DateAndTime", "", "alt+i d", "Date & Time", "_date_and_time.htm"},
    {"Hyperlink", "", "alt+i h", "Insert Hyperlink", "hyperlinks.htm"},
    {"Bookmarks", "", "alt+i b", "New bookmark", "bookmarks.htm"},
    {"Index", "", "alt+i x", "Index", "_index.htm"},
    {"MarkIndexEntry", "W o r d shift+Home", "alt+i m", "Mark Index Entry", "_xe_new.htm"},
    {"TableOfContents", "", "alt+i a", "Table Of Contents", "_toc.htm"},
    {"Field", "", "alt+i l", "Field", "fields.htm"},
    {"InsertTable", "", "alt+i t", "Insert Table", "table_creating.htm"},
    {"Columns", "", "alt+i c", "Columns", "_columns.htm"},
    {"NoteOptions", "", "alt+i o", "Footnote & Endnote", "footnotes.htm"},
    {"PageNumbers", "", "alt+i u", "Insert Page Numbers", "_page_numbering.htm"},
    {"Font", "", "alt+o f", "Font Format", "_font_format.htm"},
    {"Paragraph", "", "alt+o p", "Paragraph Format", "_par_format.htm"},
    {"Tabs", "", "alt+o t", "Tabs", "_tabs.htm"},
    {"BordersAndShading", "", "alt+o o", "Paragraph Borders & Shading", "paragraph_borders.htm"},
    {"ListFormat", "", "alt+o m", "List", "lists_2.htm#_2_3"},
    {"Style", "", "alt+o y", "Style", "_edit_style_list.htm"},
    {"DropCap", "W o r d", "alt+o a", "Drop Cap", "dropcaps.htm"},
    {"ProportionalFontScaling", "", "alt+o g", "Proportional Font Scaling", "_scale_font.htm"},
    {"Spellcheck", "q w x z v", "alt+t s", "Spellcheck - English (United States)", "spellchecking.htm#manual"},
    {"Language", "", "alt+t l", "Language", "_lang_coding.htm"},
    {"Hyphenation", "", "alt+t y", "Hyphenation: English (United States)", "_hyphenation.htm"},
    {"Thesaurus", "W o r d Left", "alt+t h", "Thesaurus - English (United States)", "thesaurus.htm"},
    {"AutoCorrectOptions", "", "alt+t p", "AutoCorrect Options: English (United States)", "_autocorrect_options.htm"},
    {"PowerType", "", "alt+t v", "Vurad Urar - English (United States)", "power_type.htm"},
    {"OverusedWords", "", "alt+t o", "Overused Words", "overused_words.htm"},
    {"Envelopes", "", "alt+t g e", "Envelopes", "_envelopes.htm"},
    {"AddressBooks", "", "alt+t g a", "Address Books", "_address_books.htm"},
    {"InstallToRemovableDrive", "", "alt+t r", "Install to Removable Drive", "install_to.htm"},
    {"HotKeys", "", "alt+t k", "Hot Keys", "customize_hotkeys.htm"},
    {"CustomizeToolbars", "", "alt+t c", "Customize Toolbars", "toolbars.htm#customize"},
    {"CustomizeStatusBar", "", "alt+t b", "Status Bar", "statusbar.htm"},
    {"Settings", "", "alt+t e", "Options", "_general_settings.htm"},
    {"DocumentProperties", "", "alt+f r", "Document Properties", "saving_documents.htm"},
    {"Zoom", "", "alt+v z", "Zoom", "zooming.htm"},
    {"HorizontalLine", "", "alt+i z", "Horizontal Line", "paragraph_borders.htm"},
    {"ApplyDocumentTemplate", "", "alt+t m", "Apply Document Template", "doc_templates.htm"},
    {"PersonalizeWizard", "", "alt+t i", "Dedir Iraruveroduvido", "personalize.htm#step1"},
    {"SplitCells", "alt+i t|Return", "alt+a s", "Split Cells", "table_creating.htm"},
    {"DeleteCells", "alt+i t|Return", "alt+a d", "Delete Cells", "table_creating.htm"},
    {"ConvertTableToText", "alt+i t|Return", "alt+a c", "Convert Table to Text", "table_creating.htm"},
    {"TableProperties", "alt+i t|Return", "alt+a p", "Table Properties", "table_formatting.htm"},
};

// A folder of stand-in desktop programs, made once for the test process and removed as it
// ends: xdg-open writes each address it gets on a line of "opened-addresses.txt" in the
// program's home.
struct TStandInPrograms {
  std::string Folder;
  TStandInPrograms() {
    std::string pattern = (fs::temp_directory_path() / "qlx-help-openers-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    const std::string opener = pattern + "/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$HOME/opened-addresses.txt\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    Folder = pattern;
  }
  ~TStandInPrograms() {
    std::error_code ignored;
    if (!Folder.empty()) fs::remove_all(Folder, ignored);
  }
};

const std::string& StandInProgramsFolder() {
  static const TStandInPrograms programs;
  return programs.Folder;
}

std::vector<std::string> OpenedAddresses(const std::string& home) {
  std::ifstream in(home + "/opened-addresses.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> lines;
  std::string all = text.str(), line;
  // Only whole lines: the stand-in may still be writing the last.
  for (size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(all.substr(at, end - at));
  return lines;
}

std::vector<std::string> PreparationSteps(const std::string& text) {
  std::vector<std::string> steps;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('|', at), text.size());
    steps.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return steps;
}

bool HasWindowTitled(const std::vector<test::TProgramWindow>& windows, const std::string& title) {
  return std::any_of(windows.begin(), windows.end(), [&](const auto& w) { return !w.Popup && w.Title == title; });
}

std::string WindowTitles(test::TProgramOnDisplay& program) {
  std::string text;
  for (const auto& window : program.Windows())
    if (!window.Popup) text += " \"" + window.Title + "\"";
  return text;
}

class DialogHelpKeyOnDisplayTest : public testing::TestWithParam<TDialogHelpCase> {};

TEST_P(DialogHelpKeyOnDisplayTest, F1OpensTheDialogsOwnPage) {
  const TDialogHelpCase& dialog = GetParam();
  ASSERT_FALSE(StandInProgramsFolder().empty());
  test::TProgramStart start;
  start.Environment = {"PATH=" + StandInProgramsFolder() + ":" + std::getenv("PATH")};
  test::TProgramOnDisplay program(start);
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("Doc01"));
  // A preparation step before another opens the dialog the next one answers (Insert Table,
  // then Enter); the last one closes it. Each waits for its window to come or go, as the
  // keys would otherwise reach the window below.
  const std::vector<std::string> steps = PreparationSteps(dialog.Prepare);
  const auto windowsShown = [](const std::vector<test::TProgramWindow>& windows) {
    return std::count_if(windows.begin(), windows.end(), [](const auto& w) { return !w.Popup; });
  };
  for (size_t step = 0; step < steps.size(); ++step) {
    program.Keys(steps[step]);
    ASSERT_TRUE(program.Settle());
    const bool dialogOpen = step + 1 < steps.size();
    ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) { return (windowsShown(windows) > 1) == dialogOpen; }))
        << "after \"" << steps[step] << "\", windows:" << WindowTitles(program);
    ASSERT_TRUE(program.WaitForKeyboard());
  }
  program.Keys(dialog.Keys);
  ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) { return HasWindowTitled(windows, dialog.Caption); }))
      << "the dialog \"" << dialog.Caption << "\" did not come; windows:" << WindowTitles(program) << "\n"
      << program.Output();
  ASSERT_TRUE(program.WaitForKeyboard());
  program.Keys("F1");
  // The program answers the input's echo once it has handled F1, and it starts the opener
  // while it handles the key; the wait is then for the opener to have written the address.
  ASSERT_TRUE(program.Settle());
  const bool opened = test::WaitUntil([&] { return !OpenedAddresses(program.Home()).empty(); }, std::chrono::seconds(60));
  ASSERT_TRUE(opened) << "F1 in \"" << dialog.Caption << "\" opened no page";
  const std::vector<std::string> addresses = OpenedAddresses(program.Home());
  ASSERT_EQ(addresses.size(), 1u);
  const std::string expected = "/state/Quillora/tmp/help/" + std::string(dialog.Page);
  EXPECT_EQ(addresses[0], "file://" + program.Home() + expected);
  // The dialog stays open over the browser.
  EXPECT_TRUE(HasWindowTitled(program.Windows(), dialog.Caption));
}

INSTANTIATE_TEST_SUITE_P(EachDialog, DialogHelpKeyOnDisplayTest, testing::ValuesIn(kDialogHelpCases),
                         [](const testing::TestParamInfo<TDialogHelpCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace qlx
