// The help pages as a user reads them: every link of every shipped page leads to a page and a
// place that exist, and the page F1 opens in a dialog tells of every control the dialog shows,
// by the caption the user sees on it.
#include "engine/model/document/Doc.h"
#include "engine/operations/tables/TableBuilding.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/forms/FormBase.h"
#include "foundation/settings/FileList.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/addresses/AddressBooksDialog.h"
#include "ui/dialogs/addresses/CsvImportDialog.h"
#include "ui/dialogs/conversion/FileConversionDialog.h"
#include "ui/dialogs/edit/PasteSpecialDialog.h"
#include "ui/dialogs/files/FolderHistoryDialog.h"
#include "ui/dialogs/files/PasswordDialogs.h"
#include "ui/dialogs/hotkeys/HotKeyDialog.h"
#include "ui/dialogs/insert/BookmarkChooser.h"
#include "ui/dialogs/proofing/AdjustWordCaseDialog.h"
#include "ui/dialogs/styles/StyleNameDialog.h"
#include "ui/dialogs/writing/WritingTargetDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "foundation/settings/OptionRecords.h"
#include "ui/document/keys/DocEditCommands.h"
#include "ui/document/printing/EnvelopePrinting.h"
#include "ui/document/printing/PrintDialog.h"
#include "ui/document/printing/TwoSidedOptionsWizard.h"
#include "ui/shell/help/HelpManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>
#include <set>
#include <string>
#include <vector>

namespace qlx {
namespace {

// The file a page's address names ("file:///..."), read whole.
std::string ReadHelpPage(THelpManager& help, const std::string& page) {
  const std::string address = platform::Utf16ToUtf8(help.PageAddress(page));
  const std::string prefix = "file://";
  if (address.rfind(prefix, 0) != 0) return {};
  const std::string path = address.substr(prefix.size(), address.find('#') - prefix.size());
  const auto text = platform::ReadWholeFile(platform::Utf8ToUtf16(path));
  return text ? *text : std::string();
}

// The text a reader sees: tags dropped, the entities the pages use decoded, runs of white
// space made one space.
std::string VisibleText(const std::string& page) {
  std::string plain;
  bool inTag = false;
  for (char c : page) {
    if (c == '<') inTag = true;
    else if (c == '>') inTag = false, plain += ' ';
    else if (!inTag) plain += c;
  }
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#x27;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities)
    for (size_t at = plain.find(entity); at != std::string::npos; at = plain.find(entity, at + 1))
      plain.replace(at, std::string(entity).size(), character);
  std::string text;
  for (char c : plain) {
    const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (space && (text.empty() || text.back() == ' ')) continue;
    text += space ? ' ' : c;
  }
  return text;
}

// A caption as the reader names the control: access marks gone ("&&" is an ampersand), lines
// joined, and the colon that leads to a field's box left out, and so is a count the dialog
// fills in, in brackets at the end ("All pages (3)").
std::string CaptionAsNamed(const std::string& caption) {
  std::string named;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') named += caption[++i];
      continue;
    }
    named += caption[i] == '\n' || caption[i] == '\r' ? ' ' : caption[i];
  }
  while (!named.empty() && (named.back() == ' ' || named.back() == ':')) named.pop_back();
  const size_t count = named.rfind(" (");
  if (count != std::string::npos && named.back() == ')' && count + 3 < named.size() &&
      std::all_of(named.begin() + count + 2, named.end() - 1, [](char c) { return c >= '0' && c <= '9'; }))
    named.erase(count);
  return named.substr(std::min(named.size(), named.find_first_not_of(' ')));
}

// Every link of every page the help holds: the page it names exists, and so does the place
// (an element's id) after its "#". No link leaves the help: it works without a network.
TEST(HelpPagesTest, EveryLinkOfEveryPageLeadsToAPageAndPlaceThatExist) {
  test::TFakeHome home;
  THelpManager help;
  ASSERT_FALSE(ReadHelpPage(help, "index.htm").empty());
  const std::filesystem::path folder = home.Home + "/state/Quillora/tmp/help";
  std::vector<std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".htm") pages.push_back(entry.path().filename().string());
  ASSERT_FALSE(pages.empty());
  for (const std::string& page : pages) {
    SCOPED_TRACE(page);
    const std::string text = ReadHelpPage(help, page);
    for (size_t at = text.find("href=\""); at != std::string::npos; at = text.find("href=\"", at + 1)) {
      const std::string target = text.substr(at + 6, text.find('"', at + 6) - at - 6);
      EXPECT_EQ(target.find(':'), std::string::npos) << target << " leaves the help";
      const size_t hash = target.find('#');
      const std::string file = hash == std::string::npos ? target : target.substr(0, hash);
      const std::string linked = file.empty() ? text : ReadHelpPage(help, file);
      EXPECT_TRUE(file.empty() || std::filesystem::exists(folder / file)) << target;
      if (hash != std::string::npos) {
        EXPECT_NE(linked.find("id=\"" + target.substr(hash + 1) + "\""), std::string::npos) << target;
      }
    }
  }
}

// Every topic that names a place on its page ("lists_2.htm#_2_3") finds that place there, so
// the browser opens the page at the dialog the topic is for.
TEST(HelpPagesTest, EveryPlaceATopicNamesExistsOnItsPage) {
  test::TFakeHome home;
  THelpManager help;
  int placed = 0;
  for (uint32_t topic = 1; topic <= 300000; ++topic) {
    const std::string page = THelpManager::PageOfTopic(topic);
    const size_t hash = page.find('#');
    if (hash == std::string::npos) continue;
    ++placed;
    SCOPED_TRACE(std::to_string(topic) + " " + page);
    const std::string text = ReadHelpPage(help, page.substr(0, hash));
    EXPECT_NE(text.find("id=\"" + page.substr(hash + 1) + "\""), std::string::npos);
  }
  EXPECT_GT(placed, 0) << "the index names no places: the check saw nothing";
}

// How to reach a dialog: what the document needs, the command, and the buttons (separated by
// spaces) that lead from the dialog the command opens to this one ("" when the command opens it).
enum class TDialogPlace { Text, SelectedText, InTable, WithNote, Misspelt, LongWords, AddressBook };
struct TDialogPageCase {
  const char* Caption;  // the dialog's title, which the case expects to see
  TDialogPlace Place;
  int32_t Command;
  const char* Through = "";
  // A list of the dialog that chooses what it shows (the page of a dialog of many pages), and
  // the item chosen there before the dialog is looked at; or a button (a wizard's Next) and
  // how many times it is pressed.
  const char* ChooseIn = "";
  int32_t Chosen = 0;
};

const TDialogPageCase kDialogPageCases[] = {
    {"Paragraph Borders & Shading", TDialogPlace::Text, 9285},
    {"Horizontal Line", TDialogPlace::Text, 3590},
    {"Document Properties", TDialogPlace::Text, 240},
    {"Insert Table", TDialogPlace::Text, 15900},
    {"Convert Text to Table", TDialogPlace::SelectedText, 15900},
    {"Convert Table to Text", TDialogPlace::InTable, 16160},
    {"Split Cells", TDialogPlace::InTable, 16111},
    {"Insert Cells", TDialogPlace::InTable, 15930},
    {"Delete Cells", TDialogPlace::InTable, 16150},
    {"Table Properties", TDialogPlace::InTable, 16000},
    {"Zoom", TDialogPlace::Text, 6200},
    {"Default Zoom", TDialogPlace::Text, 6200, "DefaultBtn"},
    {"Line Numbers", TDialogPlace::Text, 260, "LineNumBtn"},
    {"Proportional Font Scaling", TDialogPlace::Text, 12300},
    {"Language", TDialogPlace::Text, 12440},
    {"New bookmark", TDialogPlace::Text, 4531},
    {"Field", TDialogPlace::Text, 3630},
    {"Go To", TDialogPlace::Text, 4500},
    {"Date & Time", TDialogPlace::Text, 3520},
    {"Columns", TDialogPlace::Text, 15600},
    {"Tabs", TDialogPlace::Text, 9280},
    {"Tab position", TDialogPlace::Text, 9280, "AddTabStopBtn"},
    {"Insert Page Numbers", TDialogPlace::Text, 15750},
    {"Page Numbering Format", TDialogPlace::Text, 15700},
    {"Font Format", TDialogPlace::Text, 12000},
    {"Paragraph Format", TDialogPlace::Text, 9000},
    {"Page Settings", TDialogPlace::Text, 260},
    {"Insert Hyperlink", TDialogPlace::Text, 4540},
    {"Table Of Contents", TDialogPlace::Text, 4600},
    {"Entries Of Table Of Contents", TDialogPlace::Text, 4600, "EntrBtn"},
    {"Footnote & Endnote", TDialogPlace::Text, 5050},
    {"Footnote & Endnote", TDialogPlace::Text, 5074},
    {"Convert Notes", TDialogPlace::WithNote, 5050, "ConvertBtn"},
    {"Index", TDialogPlace::Text, 5295},
    {"Mark Index Entry", TDialogPlace::SelectedText, 5300},
    {"Style", TDialogPlace::Text, 9300},
    {"Hyphenation: English (United States)", TDialogPlace::Text, 870},
    {"Factory Settings", TDialogPlace::Text, 647},
    {"Organize Favorites", TDialogPlace::Text, 1270},
    {"Address Books", TDialogPlace::Text, 5105},
    {"Batch Conversion", TDialogPlace::Text, 233},
    {"Status Bar", TDialogPlace::Text, 644},
    {"Spotlight Settings", TDialogPlace::Text, 8121},
    {"Backup Files", TDialogPlace::Text, 123},
    {"Activate Window", TDialogPlace::Text, 90100},
    {"View Side by Side With ...", TDialogPlace::Text, 90400},
    {"Hot Keys", TDialogPlace::Text, 642},
    {"Choose Hot Key", TDialogPlace::Text, 642, "ChooseBtn"},
    {"Assigned Hot Keys", TDialogPlace::Text, 642, "ShowAllBtn"},
    {"Drop Cap", TDialogPlace::SelectedText, 3595},
    {"Customize Toolbars", TDialogPlace::Text, 645},
    {"Spellcheck - English (United States)", TDialogPlace::Misspelt, 800},
    {"List", TDialogPlace::Text, 9315},
    {"Symbols & Characters", TDialogPlace::Text, 3580},
    {"AutoCorrect Options: English (United States)", TDialogPlace::Text, 860},
    {"Document Formats & Templates", TDialogPlace::Text, 643},
    {"Default Language", TDialogPlace::Text, 12445},
    {"Thesaurus - English (United States)", TDialogPlace::Misspelt, 880},
    {"Clip Library Options", TDialogPlace::Text, 5215},
    {"Install to Removable Drive", TDialogPlace::Text, 660},
    {"Vurad Urar - English (United States)", TDialogPlace::Text, 863},
    {"Envelopes", TDialogPlace::Text, 1200},
    {"Overused Words", TDialogPlace::Text, 890},
    {"Smart Space Management", TDialogPlace::Text, 860, "RulesBtn"},
    {"Customize Hyphenation: English (United States)", TDialogPlace::Text, 870, "CustomizeBtn"},
    {"Edit Style", TDialogPlace::Text, 9300, "EditBtn"},
    {"Spellcheckers & Dictionaries", TDialogPlace::Text, 640, "SpellcheckersBtn"},
    {"Options", TDialogPlace::Text, 640, "", "CategoryLstBx", 0},
    {"Options", TDialogPlace::Text, 640, "", "CategoryLstBx", 1},
    {"Options", TDialogPlace::Text, 640, "", "CategoryLstBx", 2},
    {"Options", TDialogPlace::Text, 640, "", "CategoryLstBx", 3},
    {"Options", TDialogPlace::Text, 640, "", "CategoryLstBx", 4},
    {"Options", TDialogPlace::Text, 640, "", "CategoryLstBx", 5},
    {"Options", TDialogPlace::Text, 640, "", "CategoryLstBx", 6},
    {"Options", TDialogPlace::Text, 640, "", "CategoryLstBx", 7},
    {"AutoCorrect Ordinals", TDialogPlace::Text, 860, "OrdinalBtn"},
    {"Font Format", TDialogPlace::Text, 9300, "EditBtn FntBtn"},
    {"Paragraph Format", TDialogPlace::Text, 9300, "EditBtn ParBtn"},
    {"Manual Hyphenation: English (United States)", TDialogPlace::LongWords, 870, "ManBtn"},
    {"Edit Address Book - Addresses", TDialogPlace::AddressBook, 5105, "EditBtn"},
    {"New Address", TDialogPlace::AddressBook, 5105, "EditBtn NewBtn"},
    {"Modify Address", TDialogPlace::AddressBook, 5105, "EditBtn EditBtn"},
    {"Dedir Iraruveroduvido", TDialogPlace::Text, 620, "", "NextBtn", 0},
    {"Dedir Iraruveroduvido", TDialogPlace::Text, 620, "", "NextBtn", 1},
    {"Dedir Iraruveroduvido", TDialogPlace::Text, 620, "", "NextBtn", 2},
    {"Dedir Iraruveroduvido", TDialogPlace::Text, 620, "", "NextBtn", 3},
    {"Dedir Iraruveroduvido", TDialogPlace::Text, 620, "", "NextBtn", 4},
    {"Dedir Iraruveroduvido", TDialogPlace::Text, 620, "", "NextBtn", 5},
    {"Dedir Iraruveroduvido", TDialogPlace::Text, 620, "", "NextBtn", 6},
    {"Dedir Iraruveroduvido", TDialogPlace::Text, 620, "", "NextBtn", 7},
    {"Dedir Iraruveroduvido", TDialogPlace::Text, 620, "", "NextBtn", 8},
    {"Font Format", TDialogPlace::Text, 15811},
    {"Paragraph Format", TDialogPlace::Text, 15812},
    {"Edit Saved Searches", TDialogPlace::Text, 3679},
    {"Edit Batch Find & Replace", TDialogPlace::Text, 3682},
    {"Sounds", TDialogPlace::Text, 641},
    {"Find/Replace", TDialogPlace::Text, 3676},
    {"Apply Document Template", TDialogPlace::Text, 15500},
    {"Import Styles", TDialogPlace::Text, 9625},
    {"Optional Messages", TDialogPlace::Text, 640, "OptMsgBtn"},
    {"Plain Text Files", TDialogPlace::Text, 640, "PlainTextBtn"},
    {"Font Sizes", TDialogPlace::Text, 640, "FontSizesBtn"},
    {"Text Cursor Options", TDialogPlace::Text, 640, "TextCursorBtn"},
};

// The captions a user reads on the dialog as it stands: its buttons, boxes, groups, pages and
// the labels of its fields, on every page; the help button is the way to the page itself.
std::set<std::string> CaptionsShown(platform::TForm& form) {
  std::set<std::string> captions;
  const auto collect = [&] {
    for (const auto& [name, kind] : form.ControlList()) {
      if (name == platform::kHelpButton || !form.ShownWithForm(name)) continue;
      const std::string text = form.Text(name);
      const std::string caption = CaptionAsNamed(text);
      // A label names a field when it ends in a colon; other labels are notes the page need not repeat.
      const bool named = kind == platform::TControlKind::Button || kind == platform::TControlKind::CheckBox ||
                         kind == platform::TControlKind::RadioButton || kind == platform::TControlKind::GroupBox ||
                         (kind == platform::TControlKind::Label && !text.empty() && text.back() == ':');
      if (named && !caption.empty()) captions.insert(caption);
    }
  };
  std::vector<std::string> pageControls;
  for (const auto& [name, kind] : form.ControlList())
    if (kind == platform::TControlKind::PageControl && form.ShownWithForm(name)) pageControls.push_back(name);
  collect();
  for (const std::string& pages : pageControls) {
    const int32_t first = form.Value(pages);
    for (int32_t page = 0; page < form.ItemCount(pages); ++page) {
      form.SetValue(pages, page);
      platform::ProcessPendingEvents();
      captions.insert(CaptionAsNamed(form.Text(pages)));
      collect();
    }
    form.SetValue(pages, first);
  }
  return captions;
}

// What a dialog showed when it was opened: its title, its captions and the topics its F1 opened.
struct TDialogSeen {
  std::string Caption;
  std::set<std::string> Captions;
  std::vector<uint32_t> Topics;
};

void LookAtDialog(platform::TForm& form, const TDialogPageCase& c, TDialogSeen& seen) {
  if (*c.ChooseIn) {
    const auto controls = form.ControlList();
    const auto control = std::find_if(controls.begin(), controls.end(), [&](const auto& named) { return named.first == c.ChooseIn; });
    if (control != controls.end() && control->second == platform::TControlKind::Button)
      for (int32_t press = 0; press < c.Chosen; ++press) form.Click(c.ChooseIn);
    else
      form.SetValue(c.ChooseIn, c.Chosen);
    platform::ProcessPendingEvents();
  }
  seen.Caption = form.Caption();
  seen.Captions = CaptionsShown(form);
  form.Help();
}

// Opens the case's dialog as the user does and looks at it: a dialog with a loop of its own
// once it runs, a tool window (one the user works beside) once the command is done. Each is
// cancelled or closed, so the document is never changed by it.
TDialogSeen OpenAndLookAt(const TDialogPageCase& c) {
  TDialogSeen seen;
  SetHelpTopicViewer([&](uint32_t topic) { seen.Topics.push_back(topic); });
  std::set<platform::TForm*> before;
  for (platform::TForm* form : platform::OpenForms()) before.insert(form);
  std::vector<std::string> through;
  for (size_t at = 0; *c.Through && at != std::string::npos;) {
    const size_t space = std::string(c.Through).find(' ', at);
    through.push_back(std::string(c.Through).substr(at, space == std::string::npos ? space : space - at));
    at = space == std::string::npos ? space : space + 1;
  }
  size_t step = 0;
  platform::SetModalFormHook([&](platform::TForm& form) {
    if (!seen.Caption.empty()) return;  // a question the dialog asks is not the dialog
    if (form.Caption() == c.Caption && step == through.size()) LookAtDialog(form, c, seen);
    else if (step < through.size()) form.Click(through[step++]);
    if (form.IsOpen()) form.EndModal(platform::FormResult::Cancel);
  });
  ExecuteCommand(c.Command);
  platform::SetModalFormHook(nullptr);
  platform::ProcessPendingEvents();
  for (platform::TForm* form : platform::OpenForms()) {
    if (before.count(form) || form->Embedded()) continue;
    if (seen.Caption.empty() && form->Caption() == c.Caption) LookAtDialog(*form, c, seen);
    if (form->IsOpen()) form->CloseBox();
    if (form->IsOpen()) form->EndModal(platform::FormResult::Cancel);
  }
  platform::ProcessPendingEvents();
  InstallHelpTopicViewer();
  return seen;
}

void PrepareDialogPlace(TDialogPlace place) {
  ExecuteCommand(100);  // a new, empty document for each case
  TDoc* doc = GetActiveDoc();
  ASSERT_NE(doc, nullptr);
  if (place == TDialogPlace::SelectedText) {
    TTypeTextArgs typing;
    typing.Text = u"one,two";
    ASSERT_TRUE(PerformOperation(*doc, OpCode::TypeText, typing));
    ExecuteCommand(EditCmd::SelectAll);
  } else if (place == TDialogPlace::InTable) {
    TInsertTableArgs table;
    table.Rows = 2;
    table.Columns = 2;
    ASSERT_TRUE(PerformOperation(*doc, OpCode::InsertTable, table));
  } else if (place == TDialogPlace::WithNote) {
    ExecuteCommand(5051);  // Insert footnote
  } else if (place == TDialogPlace::AddressBook) {
    // A book of one address in the folder of the address books.
    const std::string folder = platform::Utf16ToUtf8(AddressBooksFolder());
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Addresses.txt", std::ios::binary) << "Home\r\nOne Street\r\n";
  } else if (place == TDialogPlace::LongWords) {
    // Lines of long words, so that words at the ends of lines could be hyphenated.
    TTypeTextArgs typing;
    for (int word = 0; word < 40; ++word) typing.Text += u"internationalization representatives ";
    ASSERT_TRUE(PerformOperation(*doc, OpCode::TypeText, typing));
  } else if (place == TDialogPlace::Misspelt) {
    TTypeTextArgs typing;
    typing.Text = u"qwxzv";
    ASSERT_TRUE(PerformOperation(*doc, OpCode::TypeText, typing));
  }
}

// The pages go into the private folder of the user the test runs as: a home of the test's own,
// so that the pages read back are the ones this build wrote, not the ones another run (another
// shard, another checkout's build) wrote over them meanwhile.
class HelpPagesOfDialogsTest : public test::THeadlessShellTest {
 protected:
  test::TFakeHome Home;
};

// F1 opened one page, and that page names every caption the dialog showed.
void ExpectPageNamesEveryCaption(THelpManager& help, const TDialogSeen& seen) {
  if (seen.Topics.size() != 1) {
    ADD_FAILURE() << "F1 opened " << seen.Topics.size() << " topics";
    return;
  }
  const std::string page = THelpManager::PageOfTopic(seen.Topics[0]);
  const std::string text = VisibleText(ReadHelpPage(help, page.substr(0, page.find('#'))));
  EXPECT_FALSE(text.empty()) << seen.Topics[0] << " " << page;
  for (const std::string& shown : seen.Captions)
    EXPECT_NE(text.find(shown), std::string::npos) << page << ": " << shown;
}

// Each dialog opened by its command as the user opens it; F1 names the page, and that page
// names every caption the dialog shows.
TEST_F(HelpPagesOfDialogsTest, ThePageOfEachDialogNamesEveryControlItShows) {
  THelpManager help;
  for (const TDialogPageCase& c : kDialogPageCases) {
    SCOPED_TRACE(std::string(c.Caption) + (*c.ChooseIn ? " " + std::to_string(c.Chosen) : std::string()));
    PrepareDialogPlace(c.Place);
    const TDialogSeen seen = OpenAndLookAt(c);
    EXPECT_EQ(seen.Caption, c.Caption);
    ExpectPageNamesEveryCaption(help, seen);
  }
}

// Looks at the first dialog `run` shows, and cancels it.
template <typename TRun>
TDialogSeen LookAtTheDialogOf(TRun run) {
  const TDialogPageCase any{"", TDialogPlace::Text, 0};
  TDialogSeen seen;
  SetHelpTopicViewer([&](uint32_t topic) { seen.Topics.push_back(topic); });
  platform::SetModalFormHook([&](platform::TForm& form) {
    if (seen.Caption.empty()) LookAtDialog(form, any, seen);
    if (form.IsOpen()) form.EndModal(platform::FormResult::Cancel);
  });
  run();
  platform::SetModalFormHook(nullptr);
  InstallHelpTopicViewer();
  return seen;
}

// Without a display the print command prints at once, so the Print dialog is opened as that
// command opens it on a display: for a document of three pages, with text selected, and a
// printer; and so is the dialog that prints envelopes.
TEST_F(HelpPagesOfDialogsTest, ThePagesOfThePrintDialogsNameEveryControlTheyShow) {
  THelpManager help;
  TPrintDialogInput input;
  input.PageCount = 3;
  input.HasSelection = true;
  input.Printers = {u"Office"};
  input.Printer = u"Office";
  TPrintOptions options;
  const TDialogSeen print = LookAtTheDialogOf([&] { EXPECT_FALSE(TPrintDialog(input, options).Execute()); });
  EXPECT_EQ(print.Caption, "Print");
  ExpectPageNamesEveryCaption(help, print);
  TEnvelopePrintForm envelopes({u"Office"}, u"Office");
  const TDialogSeen envelope = LookAtTheDialogOf([&] { envelopes.Form().ShowModal(); });
  EXPECT_EQ(envelope.Caption, "Print Envelopes");
  ExpectPageNamesEveryCaption(help, envelope);
}

// Dialogs that open from places no command reaches, each opened as that place opens it: the
// folder history from the folders box of the file dialogs, the writing target from its panel
// of the status bar, the two password dialogs from opening and saving an encrypted document, the
// File Conversion dialog from opening and saving plain text, and the style chooser from a button
// of the Find/Replace window; Paste Special, which its command opens only while the clipboard
// holds something, and the bookmark chooser, which the Insert Hyperlink dialog offers only for a
// document with bookmarks; the CSV import, which asks for its file in the file dialog first; and
// the question about a word's capitals, which adding a word to a user dictionary asks; and the
// two-sided printing wizard, from the Print dialog that a headless run does not show; and the hot
// key of a Format Palette item, from the item's menu on the palette.
TEST_F(HelpPagesOfDialogsTest, ThePagesOfDialogsOpenedOutsideTheMenusNameEveryControlTheyShow) {
  THelpManager help;
  PrepareDialogPlace(TDialogPlace::Text);
  TFileList folders(TFileListKind::Folders);
  folders.Items = {u"/tmp/"};
  const std::string folder = platform::Utf16ToUtf8(AddressBooksFolder());
  std::filesystem::create_directories(folder);
  const std::string csv = folder + "/Import.csv";
  std::ofstream(csv, std::ios::binary) << "Name,Street,Town\r\nAnn,One Street,Leeds\r\n";
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"Edit Folder History List", [&] { EXPECT_FALSE(EditFolderHistory(folders)); }},
      {"Writing Target", [] { ExecuteWritingTargetDialog(*GetActiveDoc()); }},
      {"Specify Password", [] { EXPECT_FALSE(ExecuteEncPswdForOpeningDialog()); }},
      {"Specify Password", [] { EXPECT_FALSE(ExecuteEncPswdForSavingDialog()); }},
      {"Paste Special", [] { int32_t format = 0; EXPECT_FALSE(ExecutePasteSpecialDialog(format)); }},
      {"File Conversion", [] { TFileConversionForm(std::string_view("caf\xE9"), 0, u"Sans").ShowModal(); }},
      {"File Conversion", [] { TFileConversionForm(String(u"caf\u00E9"), 0, uint8_t{0}, u"Sans").ShowModal(); }},
      {"Style", [] { String name; EXPECT_FALSE(ExecuteStyleNameDialog(name)); }},
      {"Bookmarks", [] { String name; EXPECT_FALSE(ExecuteBookmarkDialog(*GetActiveDoc(), name)); }},
      {"Import Addresses from CSV File", [&] { EXPECT_FALSE(ImportCsvAddresses(platform::Utf8ToUtf16(csv))); }},
      {"Add Word To Dictionary", [] { TAdjustWordCaseFrm(u"Paris", 1033).ShowModal(); }},
      {"Format Palette item (Bold)", [] {
         THotKeyCode key = 0;
         EXPECT_FALSE(ExecuteHotKeyDialog(key, "Format Palette item (Bold)", false));
       }},
      {"Two-sided Printing Options for \"Office\"", [] {
         TTwoSidedPrinterInfo printer;
         EXPECT_FALSE(ExecuteTwoSidedOptionsWizard(printer, u"Office"));
       }},
  };
  for (const auto& [caption, run] : cases) {
    SCOPED_TRACE(caption);
    const TDialogSeen seen = LookAtTheDialogOf(run);
    EXPECT_EQ(seen.Caption, caption);
    ExpectPageNamesEveryCaption(help, seen);
  }
}

}  // namespace
}  // namespace qlx
